// The main window's construction, settings, start-up, commands, deferred wiring, late creation
// and layout, on the real application (offscreen).
#include "HelpOverlay.h"
#include "WindowRig.h"
#include "ScaleRecorder.h"

#include "controls/MyLabel.h"
#include "core/AppState.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "pages/LabeledControl.h"
#include "pages/PageGlobals.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "perform/MIDI_Monitor.h"
#include "perform/PerformPages.h"
#include "window/PageRegistry.h"
#include "window/MainGUI_Base.h"
#include "window/SynthMain_Base.h"

#include <gtest/gtest.h>

using tq_window::Layout_Scope;
using tq_window::Window_Rig;

namespace
{
/** The framework window on its own: options given by the test, a content size of 800 by 400. */
class Test_Window : public qvr_gui::MainGUI_Base
{
public:
    /** The window takes `selector` (a main selector, or null for none). */
    Test_Window(qvr_tq::Vire::App& app, const Options& o, int parts, juce::Component* selector = nullptr)
        : qvr_gui::MainGUI_Base(&app, nullptr, selector, nullptr, "about", 512, 4, o), num_parts(parts)
    {
        update_size();
    }
    void set_content_bounds(juce::Rectangle<int> area) override { content_bounds = area; }
    int get_num_parts() override { return num_parts; }

    juce::Rectangle<int> content_bounds;
    int num_parts;
};

/** Builds Test_Windows for the instances made while it lives. */
struct Test_Window_Scope
{
    explicit Test_Window_Scope(qvr_gui::MainGUI_Base::Options o = {}, int parts = 1)
    {
        qvr_tq::Vire::App::set_gui_factory([o, parts](qvr_tq::Vire::App& app)
                                           { return new Test_Window(app, o, parts); });
    }
};

Test_Window& test_window(Window_Rig& rig)
{
    return dynamic_cast<Test_Window&>(rig.base_window());
}

juce::StringPairArray settings(std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::StringPairArray out;
    for (const auto& [key, value] : values)
        out.set(key, value);
    return out;
}

juce::StringArray child_names(juce::Component& c, bool visible)
{
    juce::StringArray names;
    for (auto* child : c.getChildren())
        if (child->isVisible() == visible)
            names.add(child->getName());
    return names;
}
} // namespace

TEST(MainWindowCore, ChildrenNamesAndButtonBar)
{
    // Help off, so that its button keeps its place in the z-order.
    Window_Rig rig(false, settings({{"skip_help_at_startup", "1"}, {"last_version_run", "2.1.0"}}));
    auto& w = rig.window();
    EXPECT_EQ(w.getName(), "Main_GUI") << "controls find the window by this name";

    // The hidden children of the constructor keep their order; the sub panel is shown.
    const juce::StringArray expected_hidden = {"Tuning", "Motion", "SynthSeq", "MIDI_Monitor", "Favourites",
                                               "Don't show Help at startup", "Spinner"};
    juce::StringArray hidden;
    for (auto* child : w.getChildren())
        if (expected_hidden.contains(child->getName()))
            hidden.add(child->getName());
    EXPECT_EQ(hidden.joinIntoString("|"), expected_hidden.joinIntoString("|"));
    for (const auto& name : {"Tuning", "Motion", "SynthSeq", "MIDI_Monitor", "Favourites", "Spinner"})
        EXPECT_TRUE(child_names(w, false).contains(name)) << name;
    EXPECT_TRUE(child_names(w, true).contains("SubPanel"));

    // A button for every door of the view row and of the tabs and for every command, each named
    // and captioned as its row says; the "Synth" tooltip; "Sysex" only under its flag.
    for (const auto& row : qvr_gui::window_doors())
    {
        auto* b = w.door_button(row.id);
        if (row.kind == qvr_gui::Door_Kind::side_panel)
            EXPECT_EQ(b, nullptr) << row.caption << ": the side panel's";
        else if (b == nullptr)
            ADD_FAILURE() << row.caption << ": no button";
        else
            EXPECT_EQ(b->getButtonText() + "|" + b->getName(), juce::String(row.caption) + "|" + row.caption);
    }
    for (const auto& row : qvr_gui::bar_commands())
    {
        auto* b = w.command_button(row.command);
        ASSERT_NE(b, nullptr) << row.caption;
        EXPECT_EQ(b->getButtonText(), juce::String(row.caption));
    }
    ASSERT_NE(w.door_button(qvr_gui::Door_Id::synth), nullptr);
    EXPECT_EQ(w.door_button(qvr_gui::Door_Id::synth)->getTooltip(), "SHIFT-click to change colour");
    EXPECT_EQ(w.command_button(qvr_gui::Bar_Command::sysex)->getParentComponent(), nullptr);

    // The "Randomise" and "Morph" captions are the side panel's: the window keeps none of its own
    // that could show beside or over it.
    for (const char* name : {"Randomise", "Morph", "RandControls", "MorphControls"})
        for (auto* child : w.getChildren())
            EXPECT_NE(child->getName(), name);
}

TEST(MainWindowCore, SettingsReadAtConstruction)
{
    struct Case
    {
        const char* what;
        bool vire;
        juce::StringPairArray values;
        int status_bar, button_bar;
        float ui_dim;
    };
    const Case cases[] = {
        {"framework defaults", false, {}, 20, 20, 1.0f},
        {"framework from the settings", false, settings({{"status_bar_h", "30"}, {"button_bar_h", "40"}, {"ui_dim", "0.5"}}),
         30, 40, 0.5f},
        {"the edition sets its own status bar height", true, settings({{"status_bar_h", "30"}, {"button_bar_h", "40"}}),
         20, 40, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Window_Rig rig(false, c.values);
        std::unique_ptr<Test_Window_Scope> scope;
        if (!c.vire)
            scope = std::make_unique<Test_Window_Scope>();
        auto& w = rig.base_window();
        EXPECT_EQ(w.get_status_bar_height(), c.status_bar);
        EXPECT_EQ(w.get_button_bar_height(), c.button_bar);
        EXPECT_FLOAT_EQ(qvr_gui::Page_Globals::ui_dim.load(), c.ui_dim);
    }
}

TEST(MainWindowCore, FirstStartShowsHelpAndStoresTheVersionAndSkin)
{
    struct Case
    {
        const char* what;
        juce::StringPairArray values;
        bool help;
    };
    const Case cases[] = {
        {"first start, empty store", {}, true},
        {"help skipped for this version", settings({{"skip_help_at_startup", "1"}, {"last_version_run", "2.1.0"}}),
         false},
        {"help skipped, but an older version ran last", settings({{"skip_help_at_startup", "1"}, {"last_version_run", "2.0.9"}}),
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Window_Rig rig(false, c.values);
        auto& w = rig.window();
        EXPECT_EQ(tq_test::help_shown(w), c.help);
        EXPECT_EQ(rig.state().get_property("last_version_run").toString(), "2.1.0");
        EXPECT_EQ((int)rig.state().get_property("skin"), 4);
        EXPECT_TRUE((bool)rig.state().get_property("default_skin_set"));
        if (c.help)
        {
            ASSERT_GE(w.help_lines.size(), 7);
            EXPECT_TRUE(w.help_lines[0].text.startsWith("1. Settings can be located"));
            EXPECT_TRUE(w.help_lines.getLast().text.endsWith(". Use the HELP button to toggle this display."));
            EXPECT_FALSE(w.get_single_page()->isEnabled()) << "the page is disabled under the help";
        }
    }
}

TEST(MainWindowCore, DeferredWiringRunsOnceTwentyTicksAfterStartUp)
{
    Window_Rig rig;
    // The window's timer is held from before its start-up: the test drives every tick.
    rig.app->ensure_gui(nullptr, false);
    auto& w = dynamic_cast<qvr_gui::MainGUI_Base&>(*rig.app->get_main_gui());
    w.stopTimer();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return rig.has_started(w); }));
    // The start-up arms the wiring: the sections listen to their controls' values 20 ticks later.
    rig.connect();
    auto* p = rig.app->get_parameters()->find("/filter/key_track");
    ASSERT_NE(p, nullptr);
    auto* knob = qvr_gui::get_labelled_slider(p->get_control());
    ASSERT_NE(knob, nullptr);

    // A value the control takes through its value object reaches the parameter (and the
    // synthesizer) only once the sections listen to it.
    int value = p->get_current_value() > 64 ? 10 : 100;
    auto move = [&](int v)
    {
        rig.sim->clear_received();
        knob->getValueObject().setValue(v);
        rig.settle();
    };
    for (int tick = 1; tick <= 19; ++tick)
        w.timerCallback();
    const int kept = p->get_current_value();
    move(value);
    EXPECT_EQ(p->get_current_value(), kept) << "not before the 20th tick";
    EXPECT_TRUE(rig.sim->received_midi().empty());
    w.timerCallback();
    move(++value);
    EXPECT_EQ(p->get_current_value(), value) << "from the 20th tick";
    EXPECT_EQ(rig.sim->received_midi().size(), 1u) << "the move went to the synthesizer once";
    for (int tick = 0; tick < 40; ++tick)
        w.timerCallback();
    move(++value);
    EXPECT_EQ(p->get_current_value(), value);
    EXPECT_EQ(rig.sim->received_midi().size(), 1u) << "exactly once";
}

TEST(MainWindowCore, CommandMessages)
{
    Window_Rig rig;
    auto& w = rig.window();
    using C = qvr_gui::MainGUI_Base::Command;

    // Two zoom moves before the handler runs make one -102, which applies the last value: the
    // window's scale goes straight there; a later move is applied again.
    auto scales = std::make_unique<tq_test::Scale_Recorder>(w);
    w.zoom_changed(0.8f);
    w.zoom_changed(0.9f);
    tq_test::settle();
    EXPECT_EQ(scales->taken, std::vector<float>({0.9f}));
    EXPECT_FLOAT_EQ(w.get_scale(), 0.9f);
    w.zoom_changed(1.1f);
    tq_test::settle();
    EXPECT_EQ(scales->taken, std::vector<float>({0.9f, 1.1f}));
    EXPECT_FLOAT_EQ(w.get_scale(), 1.1f);
    scales.reset();

    // -107 enables "Browse" once the loading has finished.
    ASSERT_TRUE(tq_test::pump_messages_until([&w] { return w.are_presets_loaded(); }));
    EXPECT_TRUE(w.door_button(qvr_gui::Door_Id::tab_browse)->isEnabled());

    // -106 re-attaches: the table reads the host's values again (a value the table took without
    // the host goes back); there is no second start-up (no help again).
    auto& table = *rig.app->get_parameters();
    auto* p = table.find("/filter/key_track");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->host_parameter, nullptr);
    const int host_value = p->get_value();
    p->set_val(host_value > 64 ? 10 : 100, false, false);
    w.show_help(false);
    w.postCommandMessage(C::command_reattach);
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_EQ(p->get_value(), host_value);
    EXPECT_FALSE(tq_test::help_shown(w));
}

TEST(MainWindowCore, NewMonitorLinesReachTheShownMonitorOnTheNextTick)
{
    // The composition's monitor page in its place.
    qvr_gui::Page_Registry::clear();
    qvr_gui::register_perform_pages();
    struct Cleared
    {
        ~Cleared() { qvr_gui::Page_Registry::clear(); }
    } cleared;
    Window_Rig rig;
    auto& w = rig.window();
    auto* monitor = dynamic_cast<qvr_gui::MIDI_Monitor*>(w.get_place_page("MIDI_Monitor"));
    ASSERT_NE(monitor, nullptr);
    auto shows = [monitor](const juce::String& text)
    {
        for (int r = 0; r < monitor->lines.getNumRows(); ++r)
            if (monitor->lines.get_row(r).text.contains(text))
                return true;
        return false;
    };

    // -104 has the monitor catch up; new monitor lines post it while the monitor is shown.
    w.show_view(qvr_gui::View::midi_monitor);
    w.stopTimer();
    rig.app->get_midi_processor()->log_text("a line", true);
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_FALSE(shows("a line")) << "the window's tick passes the news on";
    w.timerCallback();
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_TRUE(shows("a line"));

    // Hidden, the monitor is not told.
    w.show_view(qvr_gui::View::synth);
    rig.app->get_midi_processor()->log_text("another line", true);
    w.timerCallback();
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_FALSE(shows("another line"));
}

TEST(MainWindowCore, ARelayoutRequestFromAControlReachesTheWindow)
{
    // A control walks up its parents to the component named "Main_GUI" and posts -108 to it; the
    // edition's window keeps that name, so the request arrives: the sections marked for it lay
    // out their controls again.
    Window_Rig rig;
    auto& w = rig.window();
    auto& page = *w.get_single_page();
    auto& section = page.section(qvr_tq::Vire::Section::filter);
    section.getProperties().set("relayout_on_settings", true);
    section.setBounds(0, 0, 400, 300);
    juce::Component* placed = nullptr;
    for (auto* child : section.getChildren())
        if (child->isVisible() && !child->getBounds().isEmpty())
            placed = child;
    ASSERT_NE(placed, nullptr);
    const auto laid_out = placed->getBounds();
    placed->setBounds({});
    juce::Component* target = &section;
    while (target != nullptr && target->getName() != "Main_GUI")
        target = target->getParentComponent();
    ASSERT_EQ(target, &w);
    target->postCommandMessage(qvr_gui::MainGUI_Base::command_relayout);
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_EQ(placed->getBounds(), laid_out);
}

TEST(MainWindowLayout, LateCreationAndArrangement)
{
    Window_Rig rig;
    Test_Window_Scope scope;
    auto& w = test_window(rig);
    w.setSize(1800, 900);
    w.resized();

    juce::Component* audition = nullptr;
    juce::TextButton* expand = nullptr;
    for (auto* child : w.getChildren())
    {
        if (child->getName() == "Audition")
            audition = child;
        if (child->getName() == "expand")
            expand = dynamic_cast<juce::TextButton*>(child);
    }
    ASSERT_NE(audition, nullptr);
    EXPECT_EQ(audition->getBounds(), juce::Rectangle<int>(100, 30, 1600, 840));
    ASSERT_NE(expand, nullptr);
    EXPECT_EQ(expand->getButtonText(), "Full");
    EXPECT_FALSE(expand->isVisible());
    EXPECT_TRUE(child_names(w, false).contains("Tabs") || child_names(w, true).contains("Tabs"));

    // Without a status bar the area loses 20 pixels at the top, then the button bar; the content
    // ends one pixel above the area's bottom.
    EXPECT_EQ(w.get_page_rect(), juce::Rectangle<int>(0, 40, 1800, 360));
    EXPECT_EQ(w.content_bounds, juce::Rectangle<int>(0, 40, 1800, 359));

    // "show_info" off: the information labels are not shown.
    for (auto* child : w.getChildren())
    {
        if (dynamic_cast<juce::Label*>(child) != nullptr && child->getName().isEmpty())
        {
            EXPECT_FALSE(child->isVisible());
        }
    }
}

TEST(MainWindowLayout, TwoOrMorePartsOfferTheMultiChooser)
{
    // A window of two or more parts offers "Multi" in the main selector's row; one of one part
    // does not.
    for (const int parts : {1, 2})
    {
        SCOPED_TRACE(parts);
        Window_Rig rig;
        qvr_tq::Vire::App::set_gui_factory(
            [parts](qvr_tq::Vire::App& app)
            { return new Test_Window(app, {}, parts, new qvr_gui::Selector_Base(juce::Colours::black)); });
        auto& w = test_window(rig);
        qvr_tq::Vire::App::set_gui_factory(nullptr);
        w.rebuild_selector();
        EXPECT_EQ(tq_window::selector_captions(w).contains("Multi"), parts >= 2)
            << tq_window::selector_captions(w).joinIntoString(", ");
    }
}

TEST(MainWindowLayout, PhoneModeDoublesTheStatusBarAndKeepsTheTabletArrangement)
{
    Layout_Scope layout(true, true, true);
    Window_Rig rig;
    auto& w = rig.window();
    juce::Component bar;
    w.set_status_bar(&bar, 20);
    w.setSize(900, 500);
    w.resized();
    EXPECT_EQ(bar.getHeight(), 40) << "twice the status bar height with phone_mode";
    EXPECT_EQ(bar.getY(), 0) << "the tablet arrangement puts it at the top";
    EXPECT_TRUE(w.is_phone);
    w.set_status_bar(nullptr, 20);
}

TEST(MainWindowLayout, ASmallWindowNeverGetsNegativeSizes)
{
    Window_Rig rig;
    auto& w = rig.window();
    juce::Component bar;
    w.set_status_bar(&bar, 20);
    for (int h : {0, 5, 15, 30})
    {
        SCOPED_TRACE(h);
        w.setSize(300, h);
        w.resized();
        EXPECT_GE(bar.getHeight(), 0);
        EXPECT_GE(w.get_page_rect().getHeight(), 0);
        for (auto* child : w.getChildren())
            EXPECT_TRUE(child->getWidth() >= 0 && child->getHeight() >= 0) << child->getName();
    }
    w.set_status_bar(nullptr, 20);
}

TEST(MainWindowCore, ARandomiseLabelDeletedWithItsPageLeavesNoDanglingEntry)
{
    Window_Rig rig;
    auto& w = rig.window();
    auto label = std::make_unique<qvr_gui::MyLabel>("Section:Test", "Test", true, nullptr);
    w.rand_labels.add(label.get());
    label.reset();
    EXPECT_EQ(w.rand_labels.getLast().getComponent(), nullptr) << "the entry reads as empty";
}

// A section of each part, both showing the filter's resonance (controller 79; the Zurezu's parts A
// and B on channels 2 and 3). While "select_control_all" is 1 a move of part A's slider moves part
// B's parameter as its own slider would: the instrument hears part A, then part B, part B's slider
// shows the value and its section's title the edited mark. While it is 0 part B stays.
TEST(MainWindowParts, WithEveryPartOnAMoveOfOnePartsControlMovesTheOthers)
{
    Window_Rig rig(true);
    Test_Window_Scope scope({}, 2);
    auto& w = test_window(rig);
    ASSERT_EQ(w.get_num_parts(), 2);
    rig.connect();
    auto& table = *rig.app->get_parameters();
    std::vector<qvr_midi::Parameter*> res;
    std::vector<std::unique_ptr<qvr_gui::UIComponent_Section>> sections;
    for (int part = 0; part < 2; ++part)
    {
        auto* p = table.find("/t" + juce::String(part + 1) + "/filter/res");
        ASSERT_NE(p, nullptr);
        p->control_kind = 0;
        // Without a host nothing echoes host-routed values: these go straight to the instrument.
        p->host_routed = false;
        res.push_back(p);
        auto section = std::make_unique<qvr_gui::UIComponent_Section>(
            rig.app, "/filter", "Filter", p->group, qvr_gui::UIComponent_Section::Options{});
        section->set_section_part(part);
        section->setBounds(0, 0, 400, 200);
        section->create_controls({p}, false, false);
        sections.push_back(std::move(section));
    }
    ASSERT_EQ(sections[0]->controls.size(), 1u);
    ASSERT_EQ(sections[1]->controls.size(), 1u);
    auto* slider_a = dynamic_cast<juce::Slider*>(sections[0]->controls[0]->as_component());
    auto* slider_b = dynamic_cast<juce::Slider*>(sections[1]->controls[0]->as_component());
    ASSERT_NE(slider_a, nullptr);
    ASSERT_NE(slider_b, nullptr);
    EXPECT_EQ(res[0]->get_control(), slider_a);
    EXPECT_EQ(res[1]->get_control(), slider_b);
    sections[1]->reset(); // part B starts as stored: no edited mark
    rig.settle();
    ASSERT_FALSE(sections[1]->title_label->getText().startsWith("*"));

    auto controllers = [&]
    {
        rig.settle();
        juce::StringArray out;
        for (const auto& m : rig.sim->received_midi())
            if (m.isController())
                out.add(juce::String(m.getChannel()) + ":" + juce::String(m.getControllerNumber()) + "=" +
                        juce::String(m.getControllerValue()));
        rig.sim->clear_received();
        return out.joinIntoString(" ");
    };
    // A value neither part holds and part B has not stored.
    int value = 0;
    while (value == res[0]->get_current_value() || value == res[1]->get_current_value() ||
           value == res[1]->get_stored_value())
        ++value;
    const int part_b_before = res[1]->get_current_value();

    auto* state = rig.app->get_app_state();
    state->set_int_setting("select_control_all", 0);
    controllers();
    slider_a->setValue(value, juce::sendNotificationSync);
    EXPECT_EQ(controllers(), "2:79=" + juce::String(value));
    EXPECT_EQ(res[1]->get_current_value(), part_b_before) << "part B stays while the setting is 0";

    ++value;
    while (value == res[1]->get_current_value() || value == res[1]->get_stored_value())
        ++value;
    state->set_int_setting("select_control_all", 1);
    slider_a->setValue(value, juce::sendNotificationSync);
    EXPECT_EQ(controllers(), "2:79=" + juce::String(value) + " 3:79=" + juce::String(value));
    EXPECT_EQ(res[1]->get_current_value(), value);
    EXPECT_EQ((int)slider_b->getValue(), value);
    EXPECT_TRUE(sections[1]->title_label->getText().startsWith("*")) << sections[1]->title_label->getText();
    EXPECT_TRUE(w.check_dirty(false));
}
