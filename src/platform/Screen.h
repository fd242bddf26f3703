#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace qvr_platform
{

/** The screen the layouts are sized to. The JUCE implementation asks the main display; a
    stand-in with given metrics serves tests. Message thread only. */
class Screen
{
public:
    /** What the main display reports about itself. */
    struct Metrics
    {
        juce::Rectangle<int> total_area; ///< the whole display
        juce::Rectangle<int> user_area;  ///< the display minus task bars
        double dpi = 0.0;                ///< dots per inch
        double scale = 1.0;              ///< the display's scale factor
    };

    virtual ~Screen() = default;

    /** The user area (the screen minus task bars) of the main display, or an empty rectangle
        when no display is available (no X server). */
    virtual juce::Rectangle<int> main_user_area() const = 0;

    /** The main display's metrics, or nullopt when there is no display (no X server, or JUCE
        knows no primary display). */
    virtual std::optional<Metrics> main_display() const = 0;
};

/** The screen in use: the installed one, or the main display as JUCE reports it. */
Screen& screen();

/** Installs `replacement` for the whole process (tests); nullptr restores the real display. The
    replacement must outlive its use. Answers the screen installed before (null: the real one). */
Screen* set_screen(Screen* replacement) noexcept;

/** Installs a screen for the lifetime of this object; the one installed before comes back when
    it goes. */
class ScopedScreen
{
public:
    explicit ScopedScreen(Screen& replacement) noexcept : previous(set_screen(&replacement)) {}
    ~ScopedScreen() { set_screen(previous); }
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;

private:
    Screen* previous;
};

/** The real main display, as JUCE's desktop reports it. */
class JuceScreen : public Screen
{
public:
    juce::Rectangle<int> main_user_area() const override;
    std::optional<Metrics> main_display() const override;
};

} // namespace qvr_platform
