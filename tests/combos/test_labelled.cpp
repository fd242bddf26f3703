// Note sliders and labelled controls: note texts and the text box, caption layout and colours,
// the dirty display from any thread, the highlight flash, the deferred mapping-mark refresh and
// the labelled control standing in for its inner control towards the parameter model.
#include "CombosSupport.h"
#include "ControlsSupport.h"
#include "IntegrationSupport.h"

#include "controls/NoteSlider.h"
#include "core/AppState.h"
#include "pages/LabeledControl.h"

#include <gtest/gtest.h>

#include <thread>

using qvr_gui::LabelMultiCombo;
using qvr_gui::LabelNoteSlider;
using qvr_gui::LabelSlider;
using qvr_gui::NoteSlider;

namespace
{
/** The slider's text box (the framework's label child). */
juce::Label* text_box(juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return label;
    return nullptr;
}

/** A stand-in for the main window that records its command messages. */
struct Window_Stub : juce::Component
{
    Window_Stub() : juce::Component("Main_GUI") {}
    void handleCommandMessage(int command) override
    {
        commands.add(command);
        times.add(juce::Time::getMillisecondCounter());
    }
    juce::Array<int> commands;
    juce::Array<juce::uint32> times;
};

juce::uint32 caption_background(const qvr_gui::LabeledControl& c)
{
    return c.label.findColour(juce::Label::backgroundColourId).getARGB();
}
} // namespace

TEST(NoteSlider, NoteNamesAndOctaves)
{
    NoteSlider slider("Note 1", 0, 0);
    const std::pair<double, const char*> cases[] = {{0, "C-2"},   {11, "B-2"}, {12, "C-1"}, {60, "C3"},
                                                    {61, "C#3"},  {127, "G8"}, {-1, ""},    {-13, ""},
                                                    {64.9, "E3"}, {23, "B-1"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(slider.getTextFromValue(value), juce::String(text)) << value;
    NoteSlider shifted("Note 2", 1, 1);
    EXPECT_EQ(shifted.getTextFromValue(60), "C4");
    EXPECT_EQ(shifted.getTextFromValue(0), "C-1");
}

TEST(NoteSlider, TextBoxTakesNumbersAndHasItsOwnLook)
{
    NoteSlider slider("Note 1", 0, 0);
    slider.setRange(0, 127, 1);
    slider.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 50, 20);
    EXPECT_EQ(&slider.getLookAndFeel(), slider.note_laf.get());
    auto* box = text_box(slider);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->getFont().isBold());
    EXPECT_EQ(box->getFont().getHeight(), 14.0f);
    EXPECT_EQ(box->findColour(juce::Label::textColourId).getARGB(), 0xffffffffu);
    slider.setValue(60, juce::dontSendNotification);
    EXPECT_EQ(box->getText(), "C3");

    box->setText("64", juce::sendNotificationSync);
    EXPECT_EQ(slider.getValue(), 64.0);
    // A note name has no leading digits (the box shows "E3" now, so another name is typed).
    box->setText("F#3", juce::sendNotificationSync);
    EXPECT_EQ(slider.getValue(), 0.0);
}

TEST(LabeledControl, CaptionLayoutByPosition)
{
    LabelSlider c("Cutoff", false, nullptr);
    c.setBounds(0, 0, 100, 80);
    // Without options the slider takes everything and the caption is hidden.
    EXPECT_EQ(c.slider.getBounds(), juce::Rectangle<int>(0, 0, 100, 80));
    EXPECT_FALSE(c.label.isVisible());
    EXPECT_EQ(c.get_value_control(), &c.slider);

    // Above, size from the font height.
    c.set_label_options(true, 0, -1, -1, 18, -1, "Cut");
    EXPECT_TRUE(c.label.isVisible());
    EXPECT_EQ(c.label.getBounds(), juce::Rectangle<int>(0, 0, 100, 18));
    EXPECT_EQ(c.slider.getBounds(), juce::Rectangle<int>(0, 18, 100, 62));
    EXPECT_EQ(c.label.getText(), "Cutoff");
    EXPECT_EQ(c.label.getFont().getHeight(), 18.0f);
    EXPECT_EQ(c.label.short_text, "Cut");
    EXPECT_TRUE(c.label.mouse_transparent);
    EXPECT_EQ(c.label.findColour(juce::Label::textColourId).getARGB(), 0xffffffffu);

    // Hidden: the slider takes everything; the other options stay for later.
    c.set_label_options(false, 1, 30, -1, -1, 4, {});
    EXPECT_FALSE(c.label.isVisible());
    EXPECT_EQ(c.slider.getBounds(), juce::Rectangle<int>(0, 0, 100, 80));
    EXPECT_EQ(c.label_position, 1);
    EXPECT_EQ(c.label_width, 30);
    EXPECT_EQ(c.colour_index, 4);

    // At the left within its width.
    c.set_label_options(true, 1, 30, -1, -1, -1, {});
    EXPECT_EQ(c.label.getBounds(), juce::Rectangle<int>(0, 0, 30, 80));
    EXPECT_EQ(c.slider.getBounds(), juce::Rectangle<int>(30, 0, 70, 80));
    // At the left, vertical, within the caption size.
    c.set_label_options(true, 2, -1, 20, -1, -1, {});
    EXPECT_TRUE(c.label.vertical_text);
    EXPECT_EQ(c.label.getBounds(), juce::Rectangle<int>(0, 0, 20, 80));
    // The section's first-control switch.
    c.set_label_visible(false);
    EXPECT_EQ(c.slider.getBounds(), juce::Rectangle<int>(0, 0, 100, 80));

    // A vertical bar slider draws its caption vertically; the slider writes its owner's caption.
    LabelNoteSlider n("Base", 0);
    n.note_slider.setSliderStyle(juce::Slider::LinearBarVertical);
    n.set_label_options(true, 0, -1, 20, 15, -1, {});
    EXPECT_TRUE(n.label.vertical_text);
    n.note_slider.set_label_text("Root");
    EXPECT_EQ(n.label.getText(), "Root");
    c.slider.set_label_text("Freq");
    EXPECT_EQ(c.label.getText(), "Freq");
}

TEST(LabeledControl, CaptionColoursComeFromTheColourTable)
{
    tq_test::Sim_Instance s(qvr_tq::Vire::Mode::vire);
    auto* state = s.app->get_app_state();
    while (state->get_colours().size() < 3)
        state->set_colour(state->get_colours().size(), 0xff000000u);
    state->set_colour(2, 0xff4080c0u);
    tq_controls::Counting_Page page(s.app, "Page");
    LabelMultiCombo c("Mode");
    const auto text_colour = [&] { return c.label.findColour(juce::Label::textColourId).getARGB(); };

    // Without an application nothing changes.
    c.label.setColour(juce::Label::textColourId, juce::Colour(0xff123456u));
    c.set_label_options(true, 0, -1, 20, 15, 2, {});
    EXPECT_EQ(text_colour(), 0xff123456u);

    page.addAndMakeVisible(c);
    c.set_label_options(true, 0, -1, 20, 15, 2, {});
    EXPECT_EQ(text_colour(), 0xff4080c0u);
    c.set_label_options(true, 0, -1, 20, 15, state->get_colours().size() + 3, {});
    EXPECT_EQ(text_colour(), 0xffffffffu);
    c.set_label_options(true, 0, -1, 20, 15, -1, {});
    EXPECT_EQ(text_colour(), 0xffffffffu);
    // A look-and-feel change applies the entry again.
    c.colour_index = 2;
    c.label.setColour(juce::Label::textColourId, juce::Colours::red);
    c.sendLookAndFeelChange();
    EXPECT_EQ(text_colour(), 0xff4080c0u);
}

TEST(LabeledControl, DirtyDisplayFromAnyThread)
{
    LabelSlider c("Cutoff", false, nullptr);
    c.show_dirty(true);
    EXPECT_EQ(caption_background(c), 0x80800080u);
    c.show_dirty(false);
    EXPECT_EQ(caption_background(c), 0x00000000u);

    // From another thread: only once the message thread handles it.
    std::thread([&c] { c.show_dirty(true); }).join();
    EXPECT_EQ(caption_background(c), 0x00000000u);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return caption_background(c) == 0x80800080u; }));

    // A control deleted before the message is handled is left alone.
    auto gone = std::make_unique<LabelMultiCombo>("Gone");
    std::thread([&gone] { gone->show_dirty(true); }).join();
    gone.reset();
    tq_test::settle();
}

TEST(LabeledControl, HighlightFadesOverTenTicks)
{
    LabelSlider c("Cutoff", false, nullptr);
    c.setBounds(0, 0, 20, 20);
    const auto overlay_alpha = [&]
    {
        juce::Image image(juce::Image::ARGB, 20, 20, true);
        juce::Graphics g(image);
        c.paintOverChildren(g);
        return (int)image.getPixelAt(10, 10).getAlpha();
    };
    c.start_highlight();
    EXPECT_TRUE(c.isTimerRunning());
    EXPECT_EQ(c.getTimerInterval(), 100);
    EXPECT_EQ(overlay_alpha(), 255);
    juce::Array<int> alphas;
    for (int tick = 0; tick < 10; ++tick)
    {
        c.timerCallback();
        alphas.add(juce::roundToInt((double)c.highlight_level * 255.0));
        if (tick == 4)
        {
            EXPECT_NEAR(overlay_alpha(), 127, 1); // drawn over the inner control at that opacity
        }
    }
    EXPECT_EQ(overlay_alpha(), 0);
    juce::StringArray shown;
    for (auto a : alphas)
        shown.add(juce::String(a));
    EXPECT_EQ(shown.joinIntoString(","), "229,204,178,153,127,102,76,51,25,0");
    EXPECT_FALSE(c.isTimerRunning());

    // A restart goes back to full opacity.
    c.start_highlight();
    c.timerCallback();
    c.timerCallback();
    c.start_highlight();
    EXPECT_EQ(overlay_alpha(), 255);
}

TEST(LabeledControl, MappingStatusTellsTheMainWindowOnlyForSliders)
{
    Window_Stub window;
    auto slider = std::make_unique<LabelSlider>("Cutoff", false, nullptr);
    LabelMultiCombo combo("Mode");
    LabelNoteSlider note("Base", 0);
    window.addAndMakeVisible(*slider);
    window.addAndMakeVisible(combo);
    window.addAndMakeVisible(note);

    const auto start = juce::Time::getMillisecondCounter();
    slider->update_mapping_status();
    combo.update_mapping_status();
    note.update_mapping_status();
    EXPECT_TRUE(window.commands.isEmpty());
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return !window.commands.isEmpty(); }, 1000));
    tq_test::pump_messages(200); // a bounded wait: the three controls ask for one command only
    EXPECT_EQ(window.commands, juce::Array<int>{-108});
    EXPECT_GE(window.times[0] - start, 140u); // not before 150 ms (timer granularity allowed)

    // A control deleted within the 150 ms causes nothing.
    window.commands.clear();
    slider->update_mapping_status();
    slider.reset();
    tq_test::pump_messages(300); // a bounded wait, well past the 150 ms: nothing may come
    EXPECT_TRUE(window.commands.isEmpty());
}

TEST(LabeledControl, StandsInForItsInnerControlTowardsTheModel)
{
    tq_test::Sim_Instance s(qvr_tq::Vire::Mode::vire);
    s.connect();
    tq_controls::Counting_Page page(s.app, "Page");
    page.setBounds(0, 0, 400, 300);
    auto& p = s.param("/filter/res");
    LabelSlider c("Resonance", false, &p);
    page.addAndMakeVisible(c);
    ASSERT_TRUE(page.add_control(&c, p.index));
    EXPECT_EQ(page.index_of_control(&c.slider), p.index);
    EXPECT_EQ(page.index_of_control(&c), -1);
    EXPECT_EQ(p.get_control(), &c);
    EXPECT_EQ(c.get_max(), 127);

    // A value from the synthesizer reaches the inner slider and sends nothing back.
    s.sim->turn_controller(1, 79, 90);
    ASSERT_TRUE(s.settle_until([&] { return p.get_value() == 90; }));
    s.table().refresh_controls(true);
    EXPECT_EQ((int)c.slider.getValue(), 90);
    s.deliver();
    s.sim->clear_received();

    // A move of the inner slider goes out as the parameter's controller.
    c.slider.setValue(64, juce::sendNotificationSync);
    const auto sent = tq_test::received_messages(s);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.joinIntoString(", "), "B0 4F 40");

    // Double-click reference and mapping marks are handed to the inner slider.
    c.set_double_click_value(true, 12.0);
    EXPECT_TRUE(c.slider.isDoubleClickReturnEnabled());
    EXPECT_EQ(c.slider.getDoubleClickReturnValue(), 12.0);
    c.set_mapping((juce::int64)1, 1, true);
    EXPECT_NE(c.slider.mapping_target, nullptr);
    EXPECT_NE(c.mapping_target, nullptr);
    c.set_mapping((juce::int64)0, 0, false);
    EXPECT_EQ(c.slider.mapping_target, nullptr);
    page.remove_control(&c);
}
