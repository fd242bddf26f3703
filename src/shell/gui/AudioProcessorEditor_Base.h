#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qvr_app
{
class MainGUI_Interface;
}

namespace qvr_audio_app
{
class AudioProcessor_Base;

/** The window the host opens for the plug-in. It is only a frame: the application's main window
    lives as long as the application and is attached to each new editor. The editor keeps the main
    window at its natural size times a scale and lets the host resize it within limits derived
    from that size. */
class AudioProcessorEditor_Base : public juce::AudioProcessorEditor
{
public:
    explicit AudioProcessorEditor_Base(AudioProcessor_Base& processor);
    ~AudioProcessorEditor_Base() override;

    /** Stores the main window this editor shows (not owned). */
    void set_main_gui(qvr_app::MainGUI_Interface* gui);
    /** The main window, or null once it has gone (its application was deleted first). */
    qvr_app::MainGUI_Interface* get_main_gui() const noexcept;

    /** Connects the stored main window to this editor; with `resize` takes its natural size. */
    void attach_main_gui(bool resize);

    /** Sets the natural size and the limits derived from it. */
    void set_gui_size(int width, int height);

    /** Takes the natural size times `scale` (truncated, as set_gui_size does), with the scale kept
        within the constrainer's limits and lowered where the window would not fit the display's
        user area (fitting_scale); answers the scale taken (`scale` itself before a natural size
        is known). */
    double follow_scale(double scale);

    /** The largest scale up to `scale` at which the window (the editor and what a desktop frame
        adds around it) fits the display's user area, not below minimum_scale; `scale` itself
        while the natural size or the display is unknown. */
    double fitting_scale(double scale) const;

    /** The bounds constrainer the host's resizing goes through. */
    juce::ComponentBoundsConstrainer& get_constrainer() noexcept { return constrainer; }

    /** The natural (unscaled) size. */
    int get_natural_width() const noexcept { return natural_width; }
    int get_natural_height() const noexcept { return natural_height; }

    static constexpr double minimum_scale = 0.4;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    /** What the desktop frame around the editor adds to its size (the standalone program's title
        bar and border, and a border the window manager draws); none when the editor itself is the
        top-level component. */
    juce::BorderSize<int> frame_border() const;
    /** Moves the standalone program's frame back within the display's user area when its last
        size change took it past an edge; a frame that fits stays where it is. */
    void keep_frame_on_screen();

    AudioProcessor_Base& owner;
    juce::TooltipWindow tooltip_window;
    qvr_app::MainGUI_Interface* main_gui = nullptr;
    juce::Component::SafePointer<juce::Component> main_gui_component;
    juce::ComponentBoundsConstrainer constrainer;
    int natural_width = 0, natural_height = 0;
};

/** The editor factory the plug-in hands to its processor: builds an AudioProcessorEditor_Base and
    attaches the application's main window to it. */
juce::AudioProcessorEditor* create_editor_for(AudioProcessor_Base& processor);

} // namespace qvr_audio_app
