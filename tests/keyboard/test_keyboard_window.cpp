// The main window's places filled with pages registered by a higher folder, and the keyboard
// page shown in the window's keyboard view and played against the simulated instrument.
#include "NoteLog.h"
#include "WindowRig.h"

#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "midi/arp/ArpRepeat.h"
#include "perform/Keyboard.h"
#include "perform/KeyboardPages.h"
#include "doubles/ScriptedDialogs.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"
#include "shell/gui/AudioProcessorEditor_Base.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>

using qvr_gui::Page_Registry;
using tq_window::Window_Rig;

using tq_keys::notes_of;

namespace
{
/** A page that records the window it was built for, the clicks it got and its deletion. */
struct Probe_Page : juce::Component
{
    explicit Probe_Page(qvr_gui::MainGUI_Base& w, int& deleted) : window(&w), deletions(deleted)
    {
        setName("Probe");
    }
    ~Probe_Page() override { ++deletions; }
    void mouseDown(const juce::MouseEvent&) override { ++clicks; }

    qvr_gui::MainGUI_Base* window;
    int& deletions;
    int clicks = 0;
};

/** Removes every page factory before and after a test. */
struct Registry_Scope
{
    Registry_Scope() { Page_Registry::clear(); }
    ~Registry_Scope() { Page_Registry::clear(); }
};

/** The component of `window` under the window point `p`. */
juce::Component* hit(juce::Component& window, juce::Point<int> p)
{
    return window.getComponentAt(p);
}

juce::MouseEvent mouse_event(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false);
}

/** Clicks `c` (a grid cell) with the left button. */
void click(juce::Component& c)
{
    const juce::Point<float> at{3.0f, 3.0f};
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::leftButtonModifier;
    c.mouseDown(mouse_event(c, at, juce::ModifierKeys::leftButtonModifier));
    juce::ModifierKeys::currentModifiers = {};
    c.mouseUp(mouse_event(c, at, {}));
}

} // namespace

TEST(WindowPages, ARegisteredPageIsBuiltIntoItsPlaceShownWithItsViewAndDeletedWithTheWindow)
{
    Registry_Scope registry;
    int deleted = 0;
    Probe_Page* keys = nullptr;
    Probe_Page* audition = nullptr;
    Page_Registry::set_factory("Keyboard",
                               [&](qvr_gui::MainGUI_Base& w)
                               {
                                   auto page = std::make_unique<Probe_Page>(w, deleted);
                                   keys = page.get();
                                   return std::unique_ptr<juce::Component>(std::move(page));
                               });
    // A place the window makes only in its late creation.
    Page_Registry::set_factory("Audition",
                               [&](qvr_gui::MainGUI_Base& w)
                               {
                                   auto page = std::make_unique<Probe_Page>(w, deleted);
                                   audition = page.get();
                                   return std::unique_ptr<juce::Component>(std::move(page));
                               });
    // A factory may decline: its place stays empty.
    Page_Registry::set_factory("Tuning", [](qvr_gui::MainGUI_Base&) { return std::unique_ptr<juce::Component>(); });
    {
        Window_Rig rig;
        auto& w = rig.base_window();
        ASSERT_NE(audition, nullptr);
        EXPECT_EQ(w.get_place_page("Audition"), audition);
        // The keyboard view is built when it is first shown (or its page first asked for).
        EXPECT_EQ(keys, nullptr);
        auto* place = w.find_place("Keyboard");
        ASSERT_NE(place, nullptr);
        EXPECT_TRUE(place->has_page());
        EXPECT_FALSE(place->isVisible()); // view 0: the synth page
        // A deferred page whose factory declines leaves its place empty.
        EXPECT_EQ(w.get_place_page("Tuning"), nullptr);
        EXPECT_FALSE(w.find_place("Tuning")->has_page());
        EXPECT_EQ(w.get_place_page("Motion"), nullptr); // no factory
        ASSERT_NE(w.find_place("Motion"), nullptr);
        EXPECT_EQ(w.find_place("Nowhere"), nullptr);

        w.show_view(qvr_gui::View::keyboard);
        w.resized();
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->window, &w);
        EXPECT_EQ(w.get_place_page("Keyboard"), keys);
        ASSERT_EQ(keys->getParentComponent(), place);
        EXPECT_TRUE(place->isVisible() && keys->isVisible());
        EXPECT_FALSE(place->getBounds().isEmpty());
        EXPECT_EQ(keys->getBounds(), place->getLocalBounds());
        // A click in the keyboard view reaches the page through its place.
        const auto centre = place->getBounds().getCentre();
        ASSERT_EQ(hit(w, centre), keys);
        keys->mouseDown(mouse_event(*keys, keys->getLocalPoint(&w, centre).toFloat(),
                                    juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ(keys->clicks, 1);
        // The page follows its place's size.
        w.setSize(w.getWidth() + 40, w.getHeight());
        EXPECT_EQ(keys->getBounds(), place->getLocalBounds());

        w.show_view(qvr_gui::View::synth);
        EXPECT_FALSE(place->isVisible());
        EXPECT_NE(hit(w, centre), keys);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 2); // the window deletes the pages it holds
}

TEST(WindowPages, WithoutARegisteredPageThePlaceLetsTheMouseThrough)
{
    Registry_Scope registry;
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* place = w.find_place("Keyboard");
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->get_page(), nullptr);
    w.show_view(qvr_gui::View::keyboard);
    w.resized();
    EXPECT_NE(hit(w, place->getBounds().getCentre()), place);
}

TEST(KeyboardWindow, TheKeysViewShowsTheKeyboardPageAndAKeyPlaysOnTheSynthesizersChannel)
{
    Registry_Scope registry;
    qvr_gui::register_keyboard_pages(); // as the plug-in's entry point does
    Window_Rig rig;
    rig.connect();
    auto& w = rig.base_window();
    auto* page = dynamic_cast<qvr_gui::Keyboard*>(w.get_place_page("Keyboard"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(w.get_place_page("Drumpad"), nullptr); // the edition asks for no drum pads
    // The window's keyboard options: one channel, "Synth 1".
    ASSERT_EQ(page->model().get_num_channels(), 1);
    EXPECT_EQ(page->model().channel_label(0), "Synth 1");

    w.show_view(qvr_gui::View::keyboard);
    w.resized();
    ASSERT_TRUE(page->isVisible() && page->getParentComponent()->isVisible());
    EXPECT_TRUE(page->get_piano().isVisible()); // the piano keys first

    // "ViewMode" "Iso": the note pads; a pad of middle C is pressed and released with the mouse,
    // found through the window as a click would be.
    page->get_list("ViewMode").setSelectedItemIndex(1, juce::sendNotificationSync);
    ASSERT_FALSE(page->get_piano().isVisible());
    int pad_index = -1;
    for (int i = 0; i < 64 && pad_index < 0; ++i)
        if (page->model().get_pad_note(i) == 60 && page->get_pad(i).isVisible())
            pad_index = i;
    ASSERT_NE(pad_index, -1);
    auto& pad = page->get_pad(pad_index);
    const juce::Point<int> at{pad.getWidth() / 2, 2};
    ASSERT_EQ(hit(w, w.getLocalPoint(&pad, at)), &pad);

    const int channel = rig.app->get_midi_processor()->get_port(0)->get_part_channel(0);
    ASSERT_GE(channel, 1);
    const auto ch = " ch" + juce::String(channel);
    rig.sim->clear_received();
    pad.mouseDown(mouse_event(pad, at.toFloat(), juce::ModifierKeys::leftButtonModifier));
    rig.sim->drain();
    EXPECT_EQ(notes_of(rig.sim->received_midi()), juce::StringArray{"on 60" + ch});
    pad.mouseUp(mouse_event(pad, at.toFloat(), {}));
    rig.sim->drain();
    EXPECT_EQ(notes_of(rig.sim->received_midi()), (juce::StringArray{"on 60" + ch, "off 60" + ch}));
    const auto received = rig.sim->received_midi();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().getRawData()[0], 0x90 | (channel - 1));
    EXPECT_EQ(received.front().getRawData()[1], 60);
    EXPECT_EQ(received.front().getRawData()[2], 100); // the "Vel" slider's value ("Vel Sens" off)
}

namespace
{
/** The plug-in instance with its own keyboard page shown in the keys view, note pads "Iso",
    "Major", root C, octave cell 5 (pad 56 is note 60), and "Major" as the chord of slot 0. */
struct Keys_View
{
    Keys_View()
    {
        Page_Registry::clear();
        qvr_gui::register_keyboard_pages();
        rig.connect();
        window = &rig.base_window();
        page = dynamic_cast<qvr_gui::Keyboard*>(window->get_place_page("Keyboard"));
        if (page == nullptr)
            return;
        window->show_view(qvr_gui::View::keyboard);
        window->resized();
        page->get_list("ViewMode").setSelectedItemIndex(1, juce::sendNotificationSync);
        page->get_list("Scale").setSelectedItemIndex(1, juce::sendNotificationSync);
        page->get_list("Root").setSelectedItemIndex(0, juce::sendNotificationSync);
        page->model().octave_chosen(5);
        page->get_button("Chords")->setToggleState(true, juce::sendNotificationSync);
        page->set_chord_latch(true);
        channel = rig.app->get_midi_processor()->get_port(0)->get_part_channel(0);
    }
    ~Keys_View() { Page_Registry::clear(); }

    void press(int pad)
    {
        auto& p = page->get_pad(pad);
        p.mouseDown(mouse_event(p, {5.0f, 2.0f}, juce::ModifierKeys::leftButtonModifier));
    }
    void release(int pad)
    {
        auto& p = page->get_pad(pad);
        p.mouseUp(mouse_event(p, {5.0f, 2.0f}, {}));
    }
    juce::StringArray lines(std::initializer_list<const char*> texts) const
    {
        juce::StringArray out;
        for (const auto* t : texts)
            out.add(juce::String(t) + " ch" + juce::String(channel));
        return out;
    }

    Window_Rig rig;
    qvr_gui::MainGUI_Base* window = nullptr;
    qvr_gui::Keyboard* page = nullptr;
    int channel = -1;
};
} // namespace

TEST(KeyboardWindow, AChordPadEndsItsOwnNotesEvenWhenTheSlotChangesWhileHeld)
{
    Keys_View v;
    ASSERT_NE(v.page, nullptr);
    ASSERT_GE(v.channel, 1);
    ASSERT_EQ(v.page->model().get_pad_note(56), 60);
    auto& chords = v.page->get_chord_grid();
    ASSERT_TRUE(chords.isVisible());
    ASSERT_EQ(chords.get_cell(0)->getText(), "Major");
    click(*chords.get_cell(0));
    v.rig.sim->clear_received();

    v.press(56);
    v.rig.sim->drain();
    EXPECT_EQ(notes_of(v.rig.sim->received_midi()), v.lines({"on 60", "on 64", "on 67"}));
    click(*chords.get_cell(1)); // "Minor" while the pad is held
    v.release(56);
    v.rig.sim->drain();
    EXPECT_EQ(notes_of(v.rig.sim->received_midi()),
              v.lines({"on 60", "on 64", "on 67", "off 60", "off 64", "off 67"}));
}

TEST(KeyboardWindow, ClosingTheEditorWithNotesHeldEndsThem)
{
    Keys_View v;
    ASSERT_NE(v.page, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor(qvr_audio_app::create_editor_for(*v.rig.processor));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(v.window->getParentComponent(), editor.get());
    click(*v.page->get_chord_grid().get_cell(0));
    v.rig.sim->clear_received();
    v.press(56); // held by the mouse when the host closes the editor
    v.rig.sim->drain();
    ASSERT_EQ(notes_of(v.rig.sim->received_midi()).size(), 3);

    editor.reset();
    v.rig.sim->drain();
    EXPECT_EQ(notes_of(v.rig.sim->received_midi()),
              v.lines({"on 60", "on 64", "on 67", "off 60", "off 64", "off 67"}));
    EXPECT_FALSE(v.page->get_pad(56).getToggleState());
}

TEST(KeyboardWindow, UnloadingThePlugInWithNotesHeldEndsThem)
{
    Keys_View v;
    ASSERT_NE(v.page, nullptr);
    click(*v.page->get_chord_grid().get_cell(0));
    v.page->model().set_hold(true); // "Hold": released pads keep sounding
    v.rig.sim->clear_received();
    v.press(56);
    v.release(56);
    v.rig.sim->drain();
    ASSERT_EQ(notes_of(v.rig.sim->received_midi()), v.lines({"on 60", "on 64", "on 67"}));

    v.rig.processor.reset(); // the host unloads the plug-in: the window and its pages go first
    v.rig.sim->drain();
    EXPECT_EQ(notes_of(v.rig.sim->received_midi()),
              v.lines({"on 60", "on 64", "on 67", "off 60", "off 64", "off 67"}));
}

namespace
{
/** The framework window with drum pads in its options (the edition asks for none). */
class Drum_Window : public qvr_gui::MainGUI_Base
{
public:
    Drum_Window(qvr_tq::Vire::App& app, const Options& o)
        : qvr_gui::MainGUI_Base(&app, nullptr, nullptr, nullptr, "about", 512, 4, o)
    {
        update_size();
    }
    void set_content_bounds(juce::Rectangle<int>) override {}
};
} // namespace

TEST(KeyboardWindow, TheDrumPadViewShowsTheDrumPadsOfTheWindowsOptions)
{
    Registry_Scope registry;
    qvr_gui::register_keyboard_pages();
    Window_Rig rig;
    qvr_gui::MainGUI_Base::Options o;
    o.show_drumpad = true;
    o.drumpad.notes = {36, 38, 42, 46};
    o.drumpad.names = {"Kick", "Snare", "Hat", "Open"};
    o.drumpad.colours = {"ffff0000", "ff00ff00", "ff0000ff", "ffffffff"};
    qvr_tq::Vire::App::set_gui_factory([o](qvr_tq::Vire::App& app) { return new Drum_Window(app, o); });
    rig.connect();
    auto& w = rig.base_window();
    EXPECT_EQ(w.find_place("Keyboard"), nullptr); // no keyboard asked for
    auto* page = dynamic_cast<qvr_gui::Keyboard*>(w.get_place_page("Drumpad"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getName(), "Drumpad");
    // Four pads: a 2 x 2 grid with the window's notes and colours.
    EXPECT_EQ(page->model().get_drum_columns(), 2);
    EXPECT_EQ(page->model().get_drum_rows(), 2);
    EXPECT_EQ(page->model().get_pad_note(1), 38);
    EXPECT_EQ(page->model().get_pad(0).colour, 0xffff0000u);
    EXPECT_EQ(page->model().get_pad(2).colour, 0xff0000ffu);

    w.show_view(qvr_gui::View::drum_pads);
    w.resized();
    ASSERT_TRUE(page->isVisible() && page->getParentComponent()->isVisible());
    auto& pad = page->get_pad(1);
    ASSERT_TRUE(pad.isVisible());
    const int channel = rig.app->get_midi_processor()->get_port(0)->get_part_channel(0);
    rig.sim->clear_received();
    pad.mouseDown(mouse_event(pad, {5.0f, 2.0f}, juce::ModifierKeys::leftButtonModifier));
    pad.mouseUp(mouse_event(pad, {5.0f, 2.0f}, {}));
    rig.sim->drain();
    ASSERT_EQ(notes_of(rig.sim->received_midi()).size(), 2);
    EXPECT_EQ(rig.sim->received_midi()[0].getNoteNumber(), 38);
    EXPECT_EQ(rig.sim->received_midi()[0].getChannel(), channel);
    w.show_view(qvr_gui::View::synth);
    EXPECT_FALSE(page->getParentComponent()->isVisible());
}

TEST(KeyboardWindow, TheArpeggiatorPlaysTheLitPadsAtTheTempoAndStopsWithNoHangingNote)
{
    /** A clock the test ticks itself, one call per millisecond. */
    tq_keys::Manual_Clock clock;
    Keys_View v;
    ASSERT_NE(v.page, nullptr);
    auto& arp = v.rig.app->get_midi_processor()->get_arp();
    arp.set_clock(&clock);
    auto& model = v.page->model();
    v.page->get_button("Chords")->setToggleState(false, juce::sendNotificationSync);
    model.set_arp_mode(true);
    model.set_hold(true);        // "Latch"
    model.tempo_released(100);   // "Tempo" 100
    model.arp_rate_chosen(7);    // "1/16": four steps per beat, 150 ms
    v.rig.sim->clear_received();

    for (int note : {60, 64, 67})
    {
        int pad = -1;
        for (int i = 63; i >= 0 && pad < 0; --i)
            if (model.get_pad_note(i) == note)
                pad = i;
        ASSERT_NE(pad, -1);
        v.press(pad);
        v.release(pad); // latched: it stays lit
    }
    EXPECT_TRUE(clock.on);
    std::vector<int> starts, notes;
    size_t seen = 0;
    for (int tick = 0; (int)starts.size() < 65 && tick < 20000; ++tick)
    {
        arp.hiResTimerCallback();
        v.rig.sim->drain();
        const auto received = v.rig.sim->received_midi();
        for (; seen < received.size(); ++seen)
            if (received[seen].isNoteOn())
            {
                EXPECT_EQ(received[seen].getChannel(), v.channel);
                starts.push_back(tick);
                notes.push_back(received[seen].getNoteNumber());
            }
    }
    ASSERT_EQ(starts.size(), 65u);
    const double step_ms = 60000.0 / 100.0 / 4.0;
    const double measured = (starts[64] - starts[0]) / 64.0;
    std::cout << "arpeggio step over 64 notes: " << measured << " ms (set " << step_ms << " ms)\n";
    EXPECT_NEAR(measured, step_ms, step_ms * 0.01);
    EXPECT_EQ((std::vector<int>(notes.begin(), notes.begin() + 6)), (std::vector<int>{60, 64, 67, 60, 64, 67}));

    // "Latch" off: the arpeggio stops and every note it started has ended.
    model.set_hold(false);
    for (int tick = 0; tick < 500; ++tick)
        arp.hiResTimerCallback();
    v.rig.sim->drain();
    std::map<int, int> open;
    for (const auto& m : v.rig.sim->received_midi())
        if (m.isNoteOn())
            ++open[m.getNoteNumber()];
        else if (m.isNoteOff())
            open[m.getNoteNumber()] = 0;
    for (const auto& [note, count] : open)
        EXPECT_EQ(count, 0) << "note " << note << " hangs";
    arp.set_clock(nullptr);
}

namespace
{
/** Scripted dialogs that answer the channel dialog with its third button, later on the message
    thread as real ones. */
struct Colour_Dialogs : qvr_platform::ScriptedDialogs
{
    void ask_text_with_extra(const juce::String& title, const juce::String&, const juce::String& field,
                             const juce::String& initial, const juce::String& ok, const juce::String& cancel,
                             const juce::String& extra,
                             std::function<void(int, juce::String)> on_answer) override
    {
        asked.add(title + "|" + field + "=" + initial + "|" + ok + "|" + cancel + "|" + extra);
        juce::MessageManager::callAsync([on_answer] { on_answer(2, {}); });
    }
    juce::StringArray asked;
};
} // namespace

TEST(KeyboardWindow, TheChannelDialogsColourButtonGivesAnExternalApplicationsChannelItsOwnColour)
{
    Registry_Scope registry;
    Window_Rig rig;
    auto& w = rig.base_window();
    Colour_Dialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    // The keyboard page as the window's factory builds it, in an external application, with two
    // channels of their own colours.
    qvr_gui::Keyboard page(qvr_gui::KeyboardModel::note_pads, w.get_keyboard_listener(), &rig.state());
    page.set_external(true);
    qvr_gui::KeyboardModel::Keyboard_Options options;
    options.channels = {1, 2};
    options.names = {"Synth 1", "Synth 2"};
    options.colours = {0xff808080u, 0xff404040u};
    page.restore_keyboard_state(options);
    w.addAndMakeVisible(page);
    page.setBounds(0, 0, 800, 400);

    page.open_channel_dialog();
    tq_test::pump_messages_until([&] { return w.colour_selector != nullptr; }, 1000);
    EXPECT_EQ(dialogs.asked, juce::StringArray{"Configure channel|Name=Synth 1|Ok|Cancel|Colour"});
    ASSERT_NE(w.colour_selector, nullptr) << "the main window's colour pop-up";
    EXPECT_EQ(w.colour_selector->getWidth(), 500);
    EXPECT_EQ(w.colour_selector->getHeight(), 350);

    // Each change is the current channel's own colour at once; the store waits for the close.
    w.colour_selector->setCurrentColour(juce::Colour(0xff2f7cf6u), juce::sendNotification);
    tq_test::pump_messages_until([&] { return page.model().get_channel(0).colour == 0xff2f7cf6u; }, 1000);
    EXPECT_EQ(page.model().get_channel(0).colour, 0xff2f7cf6u);
    EXPECT_EQ(page.model().get_channel(1).colour, 0xff404040u);
    ASSERT_GE(page.get_channels_grid().cell_colours.size(), 2);
    EXPECT_EQ(page.get_channels_grid().cell_colours[0], 0xff2f7cf6u) << "the channel's cell shows it";
    EXPECT_FALSE(rig.state().get_property("keyboard_channel_cols").toString().isNotEmpty());

    if (auto* box = w.colour_selector->findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
    tq_test::pump_messages_until([&] { return w.colour_selector == nullptr; }, 1000);
    EXPECT_EQ(rig.state().get_property("keyboard_channel_cols").toString(),
              juce::String((juce::int64)0xff2f7cf6u) + "," + juce::String((juce::int64)0xff404040u));
    w.removeChildComponent(&page);
}
