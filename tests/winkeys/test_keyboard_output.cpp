// The keyboard's output through the main window: the bytes each call puts on the synthesizer's
// port, on the channel chosen in the settings panel; a note played with the mouse; the
// arpeggiator hand-off; and the settings the arpeggiator rows and note repeat take.
#include "../keyboard/NoteLog.h"
#include "KeysRig.h"

#include "midi/Keyboard_Listener.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "midi/arp/ArpRepeat.h"
#include "perform/Keyboard.h"
#include "shell/gui/AudioProcessorEditor_Base.h"
#include "window/MainGUI_Base.h"
#include "window/Setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using tq_winkeys::Keys_Rig;

using tq_keys::Manual_Clock;
using tq_keys::notes_of;

namespace
{
/** Chooses MIDI channel `channel` in the settings panel's "MIDI Ch" combo, as the user does. */
void choose_channel(Keys_Rig& r, int channel)
{
    auto* setup = dynamic_cast<qvr_gui::Setup*>(r.window().get_setup_component());
    ASSERT_NE(setup, nullptr);
    ASSERT_GE(setup->channel_combos.size(), 1);
    setup->channel_combos[0]->setSelectedItemIndex(channel - 1, juce::sendNotificationSync);
    ASSERT_EQ(r.rig.app->get_midi_processor()->get_port(0)->get_part_channel(0), channel);
}

/** The keys view of the window with the note pads ("Iso", "Major", root C, octave cell 5). */
qvr_gui::Keyboard& keys_view(Keys_Rig& r)
{
    auto& w = r.window();
    auto* page = dynamic_cast<qvr_gui::Keyboard*>(w.get_place_page("Keyboard"));
    if (page == nullptr)
        throw std::runtime_error("no keyboard page");
    w.show_view(qvr_gui::View::keyboard);
    w.resized();
    page->get_list("ViewMode").setSelectedItemIndex(1, juce::sendNotificationSync);
    page->get_list("Scale").setSelectedItemIndex(1, juce::sendNotificationSync);
    page->get_list("Root").setSelectedItemIndex(0, juce::sendNotificationSync);
    page->model().octave_chosen(5);
    return *page;
}

/** The visible pad of `note`, or null. */
qvr_gui::Keyboard::Pad* pad_of(qvr_gui::Keyboard& page, int note)
{
    for (int i = 0; i < 64; ++i)
        if (page.model().get_pad_note(i) == note && page.get_pad(i).isVisible())
            return &page.get_pad(i);
    return nullptr;
}
} // namespace

TEST(KeyboardOutput, EveryCallLeavesWithItsBytesOnTheChannelChosenInTheSettingsPanel)
{
    Keys_Rig r;
    choose_channel(r, 5);
    auto* out = r.window().get_keyboard_listener();
    ASSERT_NE(out, nullptr);

    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* bytes; // as the instrument receives them
    };
    const Case cases[] = {
        {"velocity above 127 is the loudest", [&] { out->note_on(1, 60, 200); }, "94 3c 7f"},
        {"velocity 64", [&] { out->note_on(1, 60, 64); }, "94 3c 40"},
        {"the note keeps its low 7 bits", [&] { out->note_on(1, 60 + 128, 64); }, "94 3c 40"},
        {"256 is no note off", [&] { out->note_on(1, 60, 256); }, "94 3c 7f"},
        {"300 is the loudest too", [&] { out->note_on(1, 60, 300); }, "94 3c 7f"},
        {"a part without a channel plays on part 0's", [&] { out->note_on(16, 62, 70); }, "94 3e 46"},
        {"pitch bend centre", [&] { out->pitch_bend(1, 8192); }, "e4 00 40"},
        {"expression is CC 11", [&] { out->expression(1, 100); }, "b4 0b 64"},
        {"the AT wheel is CC 80", [&] { out->at_controller(1, 33); }, "b4 50 21"},
        {"poly pressure", [&] { out->poly_aftertouch(1, 61, 40); }, "a4 3d 28"},
        {"a controller goes to channel 1, not the part's", [&] { out->controller(7, 100, false); }, "b0 07 64"},
        {"a drum controller goes to channel 10", [&] { out->controller(7, 101, true); }, "b9 07 65"},
        {"a drum pad without a channel plays on the current one", [&] { out->pad_note_on(-1, 36, 90); }, "94 24 5a"},
        {"a drum pad of keyboard channel 1 plays on the part's", [&] { out->pad_note_on(1, 38, 90); }, "94 26 5a"},
    };
    for (const auto& c : cases)
    {
        r.rig.sim->clear_received();
        c.call();
        r.deliver();
        EXPECT_EQ(tq_winkeys::short_messages(r.rig.sim->received_midi()), juce::StringArray{c.bytes}) << c.what;
    }

    // A note off ends the note on the part's channel, a pad's on the channel its note started on.
    r.rig.sim->clear_received();
    out->note_off(1, 60);
    out->pad_note_off(-1, 36);
    r.deliver();
    EXPECT_EQ(notes_of(r.rig.sim->received_midi()), (juce::StringArray{"off 60 ch5", "off 36 ch5"}));
}

TEST(KeyboardOutput, ANoteClickedOnTheKeysViewReachesTheInstrumentAndClosingTheEditorEndsAHeldOne)
{
    Keys_Rig r;
    choose_channel(r, 7);
    auto& page = keys_view(r);
    auto* pad = pad_of(page, 60);
    ASSERT_NE(pad, nullptr);
    // The pad is what a click at its place in the window hits.
    const juce::Point<int> at{pad->getWidth() / 2, 2};
    ASSERT_EQ(r.window().getComponentAt(r.window().getLocalPoint(pad, at)), pad);

    r.rig.sim->clear_received();
    pad->mouseDown(tq_winkeys::mouse_event(*pad, at.toFloat(), juce::ModifierKeys::leftButtonModifier));
    r.deliver();
    EXPECT_EQ(notes_of(r.rig.sim->received_midi()), juce::StringArray{"on 60 ch7"});
    pad->mouseUp(tq_winkeys::mouse_event(*pad, at.toFloat(), {}));
    r.deliver();
    EXPECT_EQ(notes_of(r.rig.sim->received_midi()), (juce::StringArray{"on 60 ch7", "off 60 ch7"}));

    // In the host's editor a key is held when the host closes the editor.
    std::unique_ptr<juce::AudioProcessorEditor> editor(qvr_audio_app::create_editor_for(*r.rig.processor));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(r.window().getParentComponent(), editor.get());
    r.rig.sim->clear_received();
    pad->mouseDown(tq_winkeys::mouse_event(*pad, at.toFloat(), juce::ModifierKeys::leftButtonModifier));
    r.deliver();
    ASSERT_EQ(notes_of(r.rig.sim->received_midi()), juce::StringArray{"on 60 ch7"});
    editor.reset();
    r.deliver();
    EXPECT_EQ(notes_of(r.rig.sim->received_midi()), (juce::StringArray{"on 60 ch7", "off 60 ch7"}));
    EXPECT_FALSE(pad->getToggleState());
}

TEST(KeyboardOutput, TheArpeggiatorHandOffPlaysOnThePortAndChannelOfItsRow)
{
    Keys_Rig r;
    choose_channel(r, 3);
    Manual_Clock clock;
    auto& arp = r.rig.app->get_midi_processor()->get_arp();
    arp.set_clock(&clock);
    auto& page = keys_view(r);
    auto& model = page.model();
    model.set_arp_mode(true);
    model.set_hold(true);      // "Latch"
    model.tempo_released(120); // four steps a beat at "1/16": 125 ms
    model.arp_rate_chosen(7);
    r.rig.sim->clear_received();
    for (int note : {60, 64})
    {
        auto* pad = pad_of(page, note);
        ASSERT_NE(pad, nullptr);
        pad->mouseDown(tq_winkeys::mouse_event(*pad, {4.0f, 2.0f}, juce::ModifierKeys::leftButtonModifier));
        pad->mouseUp(tq_winkeys::mouse_event(*pad, {4.0f, 2.0f}, {}));
    }
    ASSERT_TRUE(clock.on);
    for (int tick = 0; tick < 1000; ++tick)
        arp.hiResTimerCallback();
    r.deliver();
    const auto played = notes_of(r.rig.sim->received_midi());
    ASSERT_GE(played.size(), 8);
    EXPECT_EQ(played[0], "on 60 ch3");
    EXPECT_EQ(played.indexOf("on 64 ch3") >= 0, true);
    for (const auto& line : played)
        EXPECT_TRUE(line.endsWith(" ch3")) << line;

    // "Latch" off ends the arpeggio with nothing left sounding.
    model.set_hold(false);
    for (int tick = 0; tick < 300; ++tick)
        arp.hiResTimerCallback();
    r.deliver();
    EXPECT_TRUE(tq_keys::all_notes_ended(r.rig.sim->received_midi()));
    arp.set_clock(nullptr);
}

TEST(KeyboardOutput, ArpeggiatorRowsAndNoteRepeatTakeTheKeyboardsSettings)
{
    Keys_Rig r;
    Manual_Clock clock;
    auto& arp = r.rig.app->get_midi_processor()->get_arp();
    arp.set_clock(&clock);
    auto* out = r.window().get_keyboard_listener();
    ASSERT_NE(out, nullptr);

    // The rhythm: a list of 4 values changes steps 1 to 4 only; a list of 20 uses its first 16.
    out->set_arp_rhythm(2, std::vector<bool>(16, true));
    out->set_arp_rhythm(2, {false, true, false, false});
    auto steps = arp.get_row(1).step_flags;
    EXPECT_EQ((std::vector<bool>(steps.begin(), steps.begin() + 6)),
              (std::vector<bool>{false, true, false, false, true, true}));
    EXPECT_TRUE(steps[15]);
    std::vector<bool> twenty(20, false);
    twenty[15] = true;
    out->set_arp_rhythm(2, twenty);
    steps = arp.get_row(1).step_flags;
    EXPECT_EQ(std::count(steps.begin(), steps.end(), true), 1);
    EXPECT_TRUE(steps[15]);

    // A pending rate on an idle row is taken at once.
    out->set_arp_rate(2, 5, true);
    EXPECT_EQ(arp.get_row(1).rate_index, 5);
    EXPECT_EQ(arp.get_row(1).pending_rate, -1);

    // Rows are numbered 1 to 16: 0 and 17 reach no row.
    std::vector<int> gates;
    for (int i = 0; i < qvr_midi::ArpRepeat::num_rows; ++i)
        gates.push_back(arp.get_row(i).gate_percent);
    out->set_arp_gate(0, 90);
    out->set_arp_gate(17, 90);
    for (int i = 0; i < qvr_midi::ArpRepeat::num_rows; ++i)
        EXPECT_EQ(arp.get_row(i).gate_percent, gates[(size_t)i]) << i;
    out->set_arp_gate(16, 90);
    EXPECT_EQ(arp.get_row(15).gate_percent, 90);

    // Note repeat: a note starts the clock, note -1 stops the pad and the idle clock.
    out->set_repeat(0, 38, 100, 0);
    EXPECT_TRUE(arp.get_pad(0).active);
    EXPECT_TRUE(arp.is_running());
    EXPECT_TRUE(clock.on);
    for (int tick = 0; tick < 200; ++tick)
        arp.hiResTimerCallback();
    out->set_repeat(0, -1, -1, 0);
    tq_test::settle();
    EXPECT_FALSE(arp.get_pad(0).active);
    EXPECT_FALSE(arp.is_running());
    EXPECT_FALSE(clock.on);
    r.deliver();
    EXPECT_TRUE(tq_keys::all_notes_ended(r.rig.sim->received_midi()));
    arp.set_clock(nullptr);
}
