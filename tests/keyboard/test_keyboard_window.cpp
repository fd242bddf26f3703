// The main window's places filled with pages registered by a higher folder, and the keyboard
// page shown in the window's keyboard view and played against the simulated instrument.
#include "WindowRig.h"

#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "perform/Keyboard.h"
#include "perform/KeyboardPages.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

#include <gtest/gtest.h>

using qvr_gui::Page_Registry;
using tq_window::Window_Rig;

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

juce::StringArray notes_of(const std::vector<juce::MidiMessage>& messages)
{
    juce::StringArray out;
    for (const auto& m : messages)
        if (m.isNoteOn())
            out.add("on " + juce::String(m.getNoteNumber()) + " ch" + juce::String(m.getChannel()));
        else if (m.isNoteOff())
            out.add("off " + juce::String(m.getNoteNumber()) + " ch" + juce::String(m.getChannel()));
    return out;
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
        ASSERT_NE(keys, nullptr);
        ASSERT_NE(audition, nullptr);
        EXPECT_EQ(keys->window, &w);
        EXPECT_EQ(w.get_place_page("Keyboard"), keys);
        EXPECT_EQ(w.get_place_page("Audition"), audition);
        EXPECT_EQ(w.get_place_page("Tuning"), nullptr);
        EXPECT_EQ(w.get_place_page("Motion"), nullptr); // no factory
        ASSERT_NE(w.find_place("Motion"), nullptr);
        EXPECT_EQ(w.find_place("Nowhere"), nullptr);

        auto* place = w.find_place("Keyboard");
        ASSERT_EQ(keys->getParentComponent(), place);
        EXPECT_FALSE(place->isVisible()); // view 0: the synth page

        w.show_view(4);
        w.resized();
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

        w.show_view(0);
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
    w.show_view(4);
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

    w.show_view(4);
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
