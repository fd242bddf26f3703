#pragma once

#include "TestSupport.h"

#include "controls/TonquillLookAndFeel.h"
#include "controls/skins/Skin_Renderer.h"
#include "controls/skins/Skinned_Slider.h"

#include <gtest/gtest.h>

namespace tq_skin_test
{

/** A slider with the skins' extra face, as the edition's slider has. */
class Test_Slider : public juce::Slider, public qvr_gui::Skinned_Slider
{
public:
    Test_Slider(juce::Slider::SliderStyle style, double minimum, double maximum, double value, bool bipolar_flag = false)
        : juce::Slider(style, juce::Slider::NoTextBox), bipolar(bipolar_flag)
    {
        setRange(minimum, maximum, 1.0);
        setValue(value, juce::dontSendNotification);
    }

    bool is_bipolar() const override { return bipolar; }
    std::optional<juce::Colour> get_skin_mapping_colour() const override { return mapping; }
    bool shows_vu_scale() const override { return vu; }
    Value_Marker get_value_marker() const override { return marker; }

    bool bipolar = false;
    std::optional<juce::Colour> mapping;
    bool vu = false;
    Value_Marker marker;
};

/** Makes `skin` current for the test's lifetime and puts the empty record back afterwards. */
struct Current_Skin
{
    explicit Current_Skin(std::shared_ptr<qvr_app::Skin_Renderer> renderer, int index = 0)
    {
        qvr_app::set_current_skin({index, 0, std::move(renderer)});
    }
    ~Current_Skin() { qvr_app::set_current_skin({}); }
};

/** Paints `component` (sized to `w` x `h`, with the plug-in's look-and-feel) into a transparent
    image at `scale` device pixels per pixel. */
juce::Image paint(juce::Component& component, int w, int h, float scale = 1.0f, bool opaque_background = false);

/** The pixel at (x, y) as 0xAARRGGBB (un-premultiplied). */
juce::uint32 argb(const juce::Image& image, int x, int y);

/** True when every channel of `a` and `b` differs by at most `tolerance`. */
bool near(juce::uint32 a, juce::uint32 b, int tolerance = 2);

/** The one look-and-feel the tests paint with. */
qvr_gui::TonquillLookAndFeel& look_and_feel();

/** A fresh temporary folder, deleted with the object. */
struct Temp_Folder
{
    Temp_Folder();
    ~Temp_Folder();
    juce::File folder;
};

/** The plug-in's own log while it lives (a data root of its own, with the maker's folder the log
    lies in), and whatever reached juce::Logger meanwhile: a host's output must get nothing. */
struct Log_Capture : juce::Logger
{
    Log_Capture();
    ~Log_Capture() override;
    void logMessage(const juce::String& message) override { logger_lines.add(message); }

    /** The log's lines since the start or the last clear, without their time stamps. */
    juce::StringArray lines() const;
    /** Forgets the lines so far. */
    void clear();

    tq_test::TempDataRoot data;
    juce::StringArray logger_lines;
    juce::Logger* previous = nullptr;
};

} // namespace tq_skin_test
