// The keyboard page played with mouse events through the real MIDI engine and its arpeggiator
// clock, as the simulated instrument receives it.
#include "NoteLog.h"
#include "ControlsSupport.h"
#include "IntegrationSupport.h"
#include "KeyboardTestSupport.h"

#include "midi/KeyboardOutput.h"
#include "midi/arp/ArpRepeat.h"
#include "perform/Keyboard.h"
#include "device/VireApp.h"
#include "editor/VireMainGUI.h"
#include "shell/gui/AudioProcessorEditor_Base.h"

#include <gtest/gtest.h>

#include <map>

using qvr_gui::KeyboardModel;
using qvr_tq::Vire::Mode;
using tq_test::Sim_Instance;

using tq_keys::all_notes_ended;
using tq_keys::Manual_Clock;
using tq_keys::notes_of;

namespace
{
/** A note-pad page in "Iso", "Major", root C, octave cell 5 (pad 56 is note 60). */
struct Played_Page
{
    // Only the addresses of `out` and `settings` go to the page, which keeps working through them.
    // View 1 is "Iso" and scale 1 is the major scale, so the page is in a known layout before the
    // tests name pads by number.
    explicit Played_Page(Sim_Instance& s) : out(s.midi()), page(KeyboardModel::note_pads, &out, &settings)
    {
        page.setBounds(0, 0, 800, 640);
        page.restore_keyboard_state(tq_keys::one_channel());
        page.model().view_mode_changed(1);
        page.model().scale_changed(1);
        page.model().octave_chosen(5);
    }
    void press(int pad, float y = 1.0f)
    {
        // The position is local to the pad. Passing it as both the current and the mouse-down
        // position makes this a press without a drag.
        auto& p = page.get_pad(pad);
        p.mouseDown(tq_controls::mouse_event(p, {5.0f, y}, juce::ModifierKeys::leftButtonModifier, {5.0f, y}));
    }
    /** Clicks cell `cell` of a grid with the left button. */
    static void click(juce::Component& cell)
    {
        // The modifiers are set globally as well as in the event, so a cell that reads the current
        // state also sees the left button down. They are cleared before `mouseUp`, so the release
        // reports no button and nothing carries over into the next click.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::leftButtonModifier;
        cell.mouseDown(tq_controls::mouse_event(cell, {3.0f, 3.0f}, juce::ModifierKeys::leftButtonModifier, {3.0f, 3.0f}));
        juce::ModifierKeys::currentModifiers = {};
        cell.mouseUp(tq_controls::mouse_event(cell, {3.0f, 3.0f}, {}, {3.0f, 3.0f}));
    }
    void release(int pad)
    {
        auto& p = page.get_pad(pad);
        p.mouseUp(tq_controls::mouse_event(p, {5.0f, 1.0f}, {}, {5.0f, 1.0f}));
    }

    // The declaration order matters: members are destroyed in reverse, so the page goes first,
    // while the output and the settings it points to still exist. A page destroyed with notes held
    // needs that output to end them.
    tq_keys::Memory_State settings;
    qvr_midi::KeyboardOutput out;
    qvr_gui::Keyboard page;
};
} // namespace

TEST(KeyboardSim, ChordPadByMouseSendsEveryNoteOffEvenWhenTheSlotChanges)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    Played_Page p(s);
    // The page plays on its own channel 1, and the output maps that to a channel of the
    // instrument. The expected lines are built from the mapped number, not from a fixed one.
    const int channel = p.out.map_channel(1);
    ASSERT_GE(channel, 1);
    const auto ch = " ch" + juce::String(channel);
    // "Latch" on, then the chord grid's first cell: "Major".
    p.page.model().set_chords(true);
    p.page.set_chord_latch(true);
    p.page.resized();
    auto& chords = p.page.get_chord_grid();
    ASSERT_TRUE(chords.isVisible());
    ASSERT_EQ(chords.get_cell(0)->getText(), "Major");
    Played_Page::click(*chords.get_cell(0));
    ASSERT_EQ(p.page.model().get_current_chord_slot(), 0);
    ASSERT_EQ(p.page.model().get_pad_note(56), 60);
    // The log grows until it is cleared. Clearing it here lets the two comparisons below name its
    // whole content.
    s.sim->clear_received();

    p.press(56);
    s.deliver();
    EXPECT_EQ(notes_of(s.sim->received_midi()), (juce::StringArray{"on 60" + ch, "on 64" + ch, "on 67" + ch}));
    EXPECT_TRUE(p.page.get_pad(56).getToggleState());

    // While the pad is held another chord cell ("Minor") is chosen.
    Played_Page::click(*chords.get_cell(1));
    EXPECT_EQ(p.page.model().get_current_chord_slot(), 1);
    // The release must end the notes that were started, not those of the chord now chosen. Working
    // them out again from "Minor" would send an off for 63 and leave 64 sounding. The log was not
    // cleared, so the three note-ons come first in the expected list.
    p.release(56);
    s.deliver();
    EXPECT_EQ(notes_of(s.sim->received_midi()), (juce::StringArray{"on 60" + ch, "on 64" + ch, "on 67" + ch,
                                                                   "off 60" + ch, "off 64" + ch, "off 67" + ch}));
    EXPECT_FALSE(p.page.get_pad(56).getToggleState());
}

// Checks the messages one by one without a page, calling the output directly and comparing raw
// bytes after delivery.
TEST(KeyboardSim, OutputBytesOnTheSynthesizersChannel)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    qvr_midi::KeyboardOutput out(s.midi());
    const int channel = out.map_channel(1);
    ASSERT_EQ(channel, s.midi().get_port(0)->get_part_channel(0));
    EXPECT_EQ(out.map_channel(16), channel); // a part without a channel plays on part 0's
    s.sim->clear_received();
    // A velocity of 200 is above the MIDI maximum and must arrive limited to 127, the 7f in the
    // expected bytes.
    out.note_on(1, 60, 200);
    out.note_off(1, 60);
    // 8192 is the centre of the 14-bit bend range. It splits into a low seven bits of 0 and a high
    // seven bits of 64, sent low part first as 00 40.
    out.pitch_bend(1, 8192);
    out.poly_aftertouch(1, 61, 40);
    out.expression(1, 64);
    s.deliver();
    const auto received = s.sim->received_midi();
    ASSERT_EQ(received.size(), 5u);
    // Status bytes carry the channel counted from 0, while JUCE counts from 1.
    const int c = channel - 1;
    EXPECT_EQ(juce::String::toHexString(received[0].getRawData(), 3), juce::String::toHexString(0x90 | c) + " 3c 7f");
    // The note-off is checked by its meaning, so its exact status byte and release velocity are
    // left open.
    EXPECT_TRUE(received[1].isNoteOff() && received[1].getNoteNumber() == 60);
    EXPECT_EQ(juce::String::toHexString(received[2].getRawData(), 3), juce::String::toHexString(0xe0 | c) + " 00 40");
    EXPECT_EQ(juce::String::toHexString(received[3].getRawData(), 3), juce::String::toHexString(0xa0 | c) + " 3d 28");
    // Expression is controller 11, hence 0b, followed by the value 64 as 40.
    EXPECT_EQ(juce::String::toHexString(received[4].getRawData(), 3), juce::String::toHexString(0xb0 | c) + " 0b 40");
}

TEST(KeyboardSim, ArpeggiatorPlaysLitPadsAtTheTempoAndStopsClean)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    Manual_Clock clock;
    auto& arp = s.midi().get_arp();
    // With the manual clock in place the test makes the timer callbacks itself, so the timing is
    // counted in ticks and does not depend on how fast the machine runs.
    arp.set_clock(&clock);
    Played_Page p(s);
    auto& model = p.page.model();
    model.set_arp_mode(true);
    model.set_hold(true); // "Latch"
    model.tempo_released(130);
    model.arp_rate_chosen(7); // "1/16": 4 steps per beat
    s.sim->clear_received();

    for (int note : {60, 64, 67})
    {
        int pad = -1;
        // Searches from the top pad down and stops at the first match, so if several pads carry
        // the note the highest-numbered one is pressed. A result of -1 means that no pad has it.
        for (int i = 63; i >= 0 && pad < 0; --i)
            if (model.get_pad_note(i) == note)
                pad = i;
        ASSERT_NE(pad, -1);
        p.press(pad);
        p.release(pad); // latched: the pad stays lit
    }
    // The releases must not have emptied the list. The label's brackets go with an arpeggio that
    // has notes: the same label is expected without them once "Latch" is off.
    ASSERT_EQ(model.get_channel(0).held_notes, (std::vector<int>{60, 64, 67}));
    EXPECT_EQ(model.channel_label(0), "[Synth 1]");
    EXPECT_TRUE(clock.on);

    // The clock ticks once per millisecond: note i starts at tick t[i].
    std::vector<int> starts;
    std::vector<int> notes;
    size_t seen = 0;
    // 65 starts enclose 64 steps of about 115.4 ms, roughly 7385 ticks. The limit of 20000 only
    // keeps a silent arpeggiator from looping for ever.
    for (int tick = 0; (int)starts.size() < 65 && tick < 20000; ++tick)
    {
        arp.hiResTimerCallback();
        s.deliver();
        const auto received = s.sim->received_midi();
        // `received` is the whole log each time, so `seen` remembers how far it has been read.
        // Without it earlier notes would be counted again on every tick.
        for (; seen < received.size(); ++seen)
            if (received[seen].isNoteOn())
            {
                starts.push_back(tick);
                notes.push_back(received[seen].getNoteNumber());
            }
    }
    ASSERT_EQ(starts.size(), 65u);
    const double step_ms = 60000.0 / 130.0 / 4.0;
    // Starts fall on whole ticks, so a single step can be off by up to a millisecond. Averaged
    // over 64 steps that error shrinks to about 0.02 ms, far inside the tolerance of 1 %, about
    // 1.15 ms.
    const double measured = (starts[64] - starts[0]) / 64.0;
    EXPECT_NEAR(measured, step_ms, step_ms * 0.01);
    EXPECT_EQ((std::vector<int>(notes.begin(), notes.begin() + 6)), (std::vector<int>{60, 64, 67, 60, 64, 67}));
    const int channel = p.out.map_channel(1);
    int on_other_channels = 0;
    for (const auto& m : s.sim->received_midi())
        on_other_channels += m.isNoteOnOrOff() && m.getChannel() != channel ? 1 : 0;
    EXPECT_EQ(on_other_channels, 0);

    // "Latch" off: the arpeggio stops at once and no note is left sounding.
    model.set_hold(false);
    // 500 ticks are more than four steps at this tempo, so an arpeggio still running would add
    // note-ons and break the count below.
    for (int tick = 0; tick < 500; ++tick)
        arp.hiResTimerCallback();
    s.deliver();
    const auto after = s.sim->received_midi();
    EXPECT_TRUE(all_notes_ended(after));
    size_t ons = 0;
    for (const auto& m : after)
        ons += m.isNoteOn() ? 1 : 0;
    EXPECT_EQ(ons, starts.size());
    EXPECT_EQ(model.channel_label(0), "Synth 1");
    // The clock is a local declared after the instance, so it is destroyed first. It has to be
    // detached while both exist.
    arp.set_clock(nullptr);
}

TEST(KeyboardSim, LeavingTheArpeggiatorWithLatchOnStopsItAndEndsEveryNote)
{
    // The mode ends by a click on "Arp" and by one on "Chords", each while "Latch" holds C, E, G.
    for (const char* off_button : {"Arp", "Chords"})
    {
        SCOPED_TRACE(off_button);
        Sim_Instance s(Mode::vire);
        s.connect();
        Manual_Clock clock;
        auto& arp = s.midi().get_arp();
        arp.set_clock(&clock);
        Played_Page p(s);
        auto& model = p.page.model();
        p.settings.set_flag("has_arp", true); // an application that offers the arpeggiator
        // The flag is set after the page was laid out, so the layout runs again before the "Arp"
        // button is expected to be visible.
        p.page.resized();
        auto click = [&p](const char* name)
        {
            // JUCE posts a triggered click as a message instead of handling it at once, so
            // `settle` has to follow before the result can be checked.
            p.page.get_button(name)->triggerClick();
            tq_test::settle();
        };
        auto& arp_toggle = *p.page.get_button("Arp");
        ASSERT_TRUE(arp_toggle.isVisible());
        click("Arp");
        ASSERT_TRUE(model.controls().arp);
        ASSERT_FALSE(model.controls().chords);
        // The button is looked up by its fixed name "Hold"; only its text changes to "Latch" in
        // arpeggiator mode.
        auto& hold = *p.page.get_button("Hold");
        ASSERT_EQ(hold.getButtonText(), "Latch");
        // A click on "Latch": it reports the press, and the release toggles it.
        auto& latch = static_cast<juce::Component&>(hold);
        const juce::Point<float> at(3.0f, 3.0f);
        // The events go through the `Component` reference because `juce::Button` declares its
        // mouse handlers protected, while they are public in the base class.
        latch.mouseDown(tq_controls::mouse_event(hold, at, juce::ModifierKeys::leftButtonModifier, at));
        latch.mouseUp(tq_controls::mouse_event(hold, at, {}, at));
        ASSERT_TRUE(model.controls().hold);
        ASSERT_TRUE(hold.getToggleState());
        model.arp_rate_chosen(7); // "1/16"
        for (int note : {60, 64, 67})
        {
            int pad = -1;
            for (int i = 63; i >= 0 && pad < 0; --i)
                if (model.get_pad_note(i) == note)
                    pad = i;
            ASSERT_NE(pad, -1);
            p.press(pad);
            p.release(pad); // latched: the pad stays lit
        }
        ASSERT_EQ(model.get_channel(0).held_notes, (std::vector<int>{60, 64, 67}));
        int ons = 0;
        // The count starts again from 0 on each tick because the whole log is read. Five starts
        // from three held notes mean the arpeggio has come round to repeating.
        for (int tick = 0; tick < 5000 && ons < 5; ++tick)
        {
            arp.hiResTimerCallback();
            s.deliver();
            ons = 0;
            for (const auto& m : s.sim->received_midi())
                ons += m.isNoteOn() ? 1 : 0;
        }
        ASSERT_GE(ons, 5) << "the arpeggio runs";

        // The mode goes off: the arpeggiator is emptied, "Hold" is the momentary button again,
        // no note starts any more and every note the arpeggio started has ended.
        click(off_button);
        // "Arp" switches its own mode off, while "Chords" has to end it by taking over. Both
        // passes must reach the same state.
        EXPECT_FALSE(model.controls().arp);
        EXPECT_FALSE(model.controls().hold);
        EXPECT_TRUE(model.get_channel(0).held_notes.empty());
        EXPECT_EQ(model.channel_label(0), "Synth 1");
        EXPECT_EQ(hold.getButtonText(), "Hold");
        EXPECT_FALSE(hold.getClickingTogglesState());
        EXPECT_FALSE(hold.getToggleState());
        // Messages still queued from before the switch are delivered first, so they fall below the
        // mark. After it, note-offs are allowed and only a new note-on fails.
        s.deliver();
        const size_t at_switch = s.sim->received_midi().size();
        for (int tick = 0; tick < 5000; ++tick)
            arp.hiResTimerCallback();
        s.deliver();
        const auto received = s.sim->received_midi();
        for (size_t i = at_switch; i < received.size(); ++i)
            EXPECT_FALSE(received[i].isNoteOn()) << "note " << received[i].getNoteNumber() << " started";
        EXPECT_TRUE(all_notes_ended(received));
        arp.set_clock(nullptr);
    }
}

TEST(KeyboardSim, ClosingThePluginsEditorEndsTheNotesOfThePageInItsWindow)
{
    qvr_tq::Vire::register_main_gui(); // the edition's window, as the plug-in's entry point does
    Sim_Instance s(Mode::vire);
    s.connect();
    std::unique_ptr<juce::AudioProcessorEditor> editor(qvr_audio_app::create_editor_for(*s.processor));
    ASSERT_NE(editor, nullptr);
    auto* gui = s.app->get_main_gui();
    ASSERT_NE(gui, nullptr);
    auto* window = gui->get_component();
    ASSERT_EQ(window->getParentComponent(), editor.get());
    Played_Page p(s);
    window->addChildComponent(p.page);
    // Slot 0 is "Major", so one press starts three notes.
    p.page.model().select_chord_slot(0);
    s.sim->clear_received();
    p.press(56);
    s.deliver();
    ASSERT_EQ(notes_of(s.sim->received_midi()).size(), 3);

    // The pad is never released. The window and the page outlive the editor, so the note-offs must
    // come from the window leaving it, not from the page being destroyed.
    editor.reset(); // the host closes the editor; the window stays with the application
    s.deliver();
    const auto lines = notes_of(s.sim->received_midi());
    const auto ch = " ch" + juce::String(p.out.map_channel(1));
    EXPECT_EQ(lines, (juce::StringArray{"on 60" + ch, "on 64" + ch, "on 67" + ch, "off 60" + ch, "off 64" + ch,
                                        "off 67" + ch}));
    window->removeChildComponent(&p.page);
    // The registered window is global state, so the factory is cleared for the tests that follow.
    qvr_tq::Vire::App::set_gui_factory(nullptr);
}

TEST(KeyboardSim, LeavingTheEditorOrGoingAwayEndsEveryHeldNote)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto count = [](const juce::StringArray& lines, const char* prefix)
    {
        int n = 0;
        for (const auto& l : lines)
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    };
    {
        // Plain components take the place of the editor and its window. They are declared before
        // the page and so outlive it.
        juce::Component editor, main_window;
        Played_Page p(s);
        editor.addChildComponent(main_window);
        main_window.addChildComponent(p.page);
        p.page.model().select_chord_slot(0);
        s.sim->clear_received();
        p.press(56);                                   // 60 64 67
        // Hold comes on only after the first press. The nine notes are thus held in three ways: by
        // a pad still down, by hold after a release, and by a piano key.
        p.page.model().set_hold(true);
        p.press(57, 30.0f);                            // 62 66 69, released but held
        p.release(57);
        p.page.get_piano_state().noteOn(1, 48, 0.5f); // 48 52 55 on the piano keys
        s.deliver();
        ASSERT_EQ(count(notes_of(s.sim->received_midi()), "on "), 9);

        // The editor closes: the main window, with the page, is taken out of it.
        editor.removeChildComponent(&main_window);
        s.deliver();
        const auto lines = notes_of(s.sim->received_midi());
        EXPECT_EQ(count(lines, "off "), 9);
        EXPECT_TRUE(all_notes_ended(s.sim->received_midi()));
        EXPECT_FALSE(p.page.get_pad(56).getToggleState());
        main_window.removeChildComponent(&p.page);
    }

    // A page going away with notes held (the plug-in unloads) ends them too.
    s.sim->clear_received();
    {
        Played_Page p(s);
        p.page.model().select_chord_slot(0);
        p.press(56);
        s.deliver();
    }
    // The page is gone, but the note-offs it sent while being destroyed still wait in the engine,
    // which belongs to `s`, and are delivered here.
    s.deliver();
    EXPECT_EQ(count(notes_of(s.sim->received_midi()), "off "), 3);
    EXPECT_TRUE(all_notes_ended(s.sim->received_midi()));
}
