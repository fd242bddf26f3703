// A second start and the views of the main window. The edit buffer the first session left comes
// back with the edited state it had, marked where it differs from its slot's stored entry, and
// stays so when an editor attaches again; every view button,
// clicked before and after the synthesizer is connected, leaves the parameter values, their
// edited marks, the window's and the presets bar's dirty state and the synthesizer alone, and so
// does the user's page showing a cell narrower than its parameter. The window is built as the
// plug-in builds it.
#include "WindowTicks.h"
#include "MenuCapture.h"
#include "WindowRig.h"

#include "browser/Presets_UI.h"
#include "controls/UIControl.h"
#include "midi/MIDIProcessor.h"
#include "pages/LabeledControl.h"
#include "pages/layouts/CustomLayout.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "plugin/PageComposition.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"
#include "shell/AutoSave.h"
#include "window/PageRegistry.h"
#include "window/PresetsBarSeam.h"
#include "window/Setup.h"

#include <gtest/gtest.h>

#include <vector>

using tq_window::Window_Rig;

namespace
{
/** A view button of the window, the view it shows and the button that leads back to the synth
    page from there. */
struct Door
{
    const char* caption;
    qvr_gui::View view;
    const char* way_back;
};

// The desktop with "Perform" ticked in the settings offers every view of the edition: the MIDI
// monitor, the performance page, the custom layout, the keyboard, the synth page, the synth page
// with its modulation panel ("Mod", the edition's own button), the D-Ozara panel and the tuning
// page. The performance page and the custom layout take the selector over and offer "Back".
using qvr_gui::View;
const Door doors[] = {{"MIDI Mon", View::midi_monitor, "Synth"}, {"Perform", View::perform, "Back"},
                      {"User", View::user_layout, "Back"},       {"Keys", View::keyboard, "Synth"},
                      {"Synth", View::synth, "Synth"},           {"Mod", View::synth, "Synth"},
                      {"D-Ozara", View::dozara, "Synth"},        {"Tuning", View::tuning, "Synth"}};

/** What a view could change: every parameter's value, text and edited mark, the table's dirty
    state, the window's dirty indicator and the presets bar's Store alert. */
struct Patch_State
{
    std::vector<int> values;
    juce::StringArray texts;
    std::vector<bool> marks;
    bool edited = false, indicator = false, store_alert = false;

    static Patch_State of(Window_Rig& rig)
    {
        Patch_State s;
        auto& table = *rig.app->get_parameters();
        for (auto* p : table.get_parameter_list())
        {
            s.values.push_back(p->get_current_value());
            s.texts.add(p->get_text());
            s.marks.push_back(p->is_dirty());
        }
        auto& w = rig.base_window();
        s.edited = table.is_edited();
        s.indicator = w.dirty_indicator_shown();
        auto* bar = dynamic_cast<qvr_gui::Presets_UI*>(&w.get_presets_bar());
        EXPECT_NE(bar, nullptr) << "the plug-in's presets bar";
        s.store_alert = bar != nullptr && bar->is_alert_shown();
        return s;
    }
};

/** Names the differences between two states (empty: none). */
juce::String differences(qvr_midi::Parameters& table, const Patch_State& before, const Patch_State& after)
{
    juce::StringArray out;
    const auto& list = table.get_parameter_list();
    for (size_t i = 0; i < list.size() && i < before.values.size(); ++i)
    {
        const auto& path = list[i]->path;
        if (after.values[i] != before.values[i])
            out.add(path + " " + juce::String(before.values[i]) + " -> " + juce::String(after.values[i]));
        if (after.texts[(int)i] != before.texts[(int)i])
            out.add(path + " \"" + before.texts[(int)i] + "\" -> \"" + after.texts[(int)i] + "\"");
        if (after.marks[i] != before.marks[i])
            out.add(path + (after.marks[i] ? " marked edited" : " no longer marked edited"));
    }
    if (after.edited != before.edited)
        out.add(after.edited ? "the patch became edited" : "the patch became unedited");
    if (after.indicator != before.indicator)
        out.add(after.indicator ? "the window shows the patch dirty" : "the window shows the patch clean");
    if (after.store_alert != before.store_alert)
        out.add(after.store_alert ? "the Store button turned red" : "the Store button lost its red");
    return out.joinIntoString("; ");
}

/** Lets the message loop run: the window's timers, posted commands and asynchronous updates, and
    what the instrument answers. */
void let_run(Window_Rig& rig)
{
    rig.settle();
}

/** Clicks the selector's button `caption` and checks that the patch, its edited state and the
    synthesizer stayed as they were. */
void click_and_check(Window_Rig& rig, const juce::String& caption, const juce::String& context)
{
    auto& w = rig.base_window();
    auto* button = tq_window::selector_button(w, caption);
    ASSERT_NE(button, nullptr) << context << ": no \"" << caption << "\" button";
    const auto before = Patch_State::of(rig);
    rig.sim->clear_received();
    tq_window::click(*button);
    let_run(rig);
    const auto after = Patch_State::of(rig);
    EXPECT_EQ(differences(*rig.app->get_parameters(), before, after), "") << context << ", \"" << caption << "\"";
    EXPECT_TRUE(rig.sim->received_midi().empty() && rig.sim->received_sysex().empty())
        << context << ", \"" << caption << "\": " << rig.sim->received_midi().size() << " messages and "
        << rig.sim->received_sysex().size() << " SysEx messages reached the synthesizer";
}

/** Every door, each followed by its way back to the synth page, and what they showed. */
void walk_through_the_doors(Window_Rig& rig, const juce::String& context)
{
    auto& w = dynamic_cast<qvr_tq::Vire::MainGUI&>(rig.base_window());
    for (const auto& door : doors)
    {
        click_and_check(rig, door.caption, context);
        EXPECT_EQ(w.current_view, door.view) << context << ", \"" << door.caption << "\"";
        EXPECT_EQ(w.mod_shown, juce::String(door.caption) == "Mod") << context << ", \"" << door.caption << "\"";
        click_and_check(rig, door.way_back, context + ", back from \"" + door.caption + "\"");
        EXPECT_EQ(w.current_view, qvr_gui::View::synth)
            << context << ", back from \"" << door.caption << "\"";
    }
}

/** What the first session of a user left: its data folder, and the values its patch kept away
    from their defaults. In it the synthesizer's patch was fetched, "Perform" was ticked
    in the settings and the edit buffer was auto-saved before the user quit. */
struct First_Session
{
    First_Session()
    {
        Window_Rig rig;
        auto& w = rig.base_window();
        rig.connect();
        auto* settings = dynamic_cast<qvr_gui::Setup*>(w.get_setup_component());
        EXPECT_NE(settings, nullptr);
        if (settings != nullptr)
            tq_window::click(settings->perform);
        const auto edit_buffer =
            rig.app->get_user_folder().getChildFile(qvr_audio_app::AutoSave::edit_buffer_file_name);
        EXPECT_TRUE(rig.settle_until([&] { return edit_buffer.existsAsFile(); }, 10000));
        // What a patch keeps: the values of the parameters presets hold, within their ranges.
        for (auto* p : rig.app->get_parameters()->get_parameter_list())
            if (const int v = p->get_current_value();
                p->bulk_a && v != p->get_default_midi_val() && v >= p->min && v <= p->max)
                left.emplace_back(p->path, v);
        edited = rig.app->get_parameters()->is_edited();
        rig.close_and_keep_data(folder);
    }
    ~First_Session() { folder.deleteRecursively(); }

    const juce::File folder = tq_test::unique_temp_folder("tq_first_session_");
    std::vector<std::pair<juce::String, int>> left;
    /** Whether the patch left differed from the current slot's stored entry. */
    bool edited = false;
};

/** Lets a second start come up: the window has started, wired its sections (its clock run to
    the wiring) and loaded the presets. */
void start_again(Window_Rig& rig)
{
    auto& w = rig.base_window();
    tq_test::run_to_control_wiring(w);
    ASSERT_TRUE(rig.settle_until([&] { return w.are_presets_loaded(); }, 10000))
        << "the presets were not loaded within 10 s";
    let_run(rig);
}
} // namespace

TEST(ViewDoors, ShowingAViewChangesNeitherThePatchNorItsEditedStateAndSendsNothing)
{
    tq_window::Product_Pages pages;
    First_Session first;
    Window_Rig rig(false, {}, first.folder);
    start_again(rig);
    juce::StringArray offered;
    for (const auto& door : doors)
        offered.add(door.caption);
    ASSERT_EQ(tq_window::selector_captions(rig.base_window()), offered)
        << "the table holds every view button the window offers";

    walk_through_the_doors(rig, "before the synthesizer is connected");
    rig.connect();
    let_run(rig);
    walk_through_the_doors(rig, "with the synthesizer connected");
}

TEST(ViewDoors, TheRestoredEditBufferKeepsItsEditedStateAndAnEditorAttachingAgainKeepsIt)
{
    tq_window::Product_Pages pages;
    First_Session first;
    ASSERT_GT(first.left.size(), 20u) << "the synthesizer's patch moved parameters away from their defaults";
    ASSERT_TRUE(first.edited) << "the synthesizer's patch differs from the current slot's entry";
    Window_Rig rig(false, {}, first.folder);
    start_again(rig);
    auto& w = rig.base_window();
    auto& table = *rig.app->get_parameters();
    auto* store = rig.app->get_presets();
    ASSERT_NE(store, nullptr);
    auto* entry = store->get_preset(store->get_current_index());
    ASSERT_NE(entry, nullptr);
    // The rig's window has attached once the way an editor attaches again; a further editor
    // attaches the same way.
    for (int attached : {1, 2})
    {
        if (attached == 2)
        {
            w.postCommandMessage(qvr_gui::MainGUI_Base::command_reattach);
            ASSERT_TRUE(rig.settle_until(tq_window::message_marker()));
            let_run(rig);
        }
        juce::StringArray changed, marked_equal;
        for (const auto& [path, value] : first.left)
            if (const int now = table.find(path)->get_current_value(); now != value)
                changed.add(path + " " + juce::String(value) + " -> " + juce::String(now));
        // A mark says that the value differs from the slot's stored entry.
        int marked = 0;
        for (auto* p : table.get_parameter_list())
            if (p->is_dirty())
            {
                ++marked;
                if (entry->loads_parameter(*p, {}) && entry->value_to_load(*p) == p->get_current_value())
                    marked_equal.add(p->path);
            }
        const auto state = Patch_State::of(rig);
        EXPECT_EQ(changed.joinIntoString("; "), "") << "attached " << attached;
        EXPECT_GT(marked, 0) << "attached " << attached;
        EXPECT_EQ(marked_equal.joinIntoString(" "), "") << "attached " << attached;
        EXPECT_TRUE(state.edited) << "attached " << attached;
        EXPECT_TRUE(state.indicator) << "attached " << attached;
        EXPECT_TRUE(state.store_alert) << "attached " << attached;
    }
}

TEST(ViewDoors, ACustomLayoutCellNarrowerThanItsParameterNeitherEditsThePatchNorSends)
{
    tq_window::Product_Pages pages;
    Window_Rig rig;
    auto& w = rig.base_window();
    rig.connect();
    tq_test::run_to_control_wiring(w);
    auto* settings = dynamic_cast<qvr_gui::Setup*>(w.get_setup_component());
    ASSERT_NE(settings, nullptr);
    tq_window::click(settings->perform);
    let_run(rig);
    click_and_check(rig, "User", "the user's page");
    auto* page = w.get_custom_layout();
    ASSERT_NE(page, nullptr);

    // Filter key tracking: CC 75, 0..127, a knob on the synth page.
    auto& table = *rig.app->get_parameters();
    auto* p = table.find("/filter/key_track");
    ASSERT_NE(p, nullptr);
    auto* knob = qvr_gui::get_labelled_slider(p->get_control());
    ASSERT_NE(knob, nullptr) << "the synth page shows the parameter";
    const int kept = p->get_current_value();
    // A range that leaves the synthesizer's value out.
    const int low = kept > 64 ? 0 : 96, high = kept > 64 ? 32 : 127;

    // The user picks the parameter for the first cell from the picker's menu and narrows its range.
    tq_test::Menu_Capture choice;
    choice.pick = [](const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().text == "Key Track")
                return it.getItem().itemID;
        return 0;
    };
    auto* edit = tq_window::selector_button(w, "Edit");
    ASSERT_NE(edit, nullptr);
    tq_window::click(*edit);
    ASSERT_TRUE(page->edit_mode);
    tq_window::click(*page->param_combos[0]);
    let_run(rig);
    ASSERT_EQ(page->param_combos[0]->getText(), "Filter Keytrack");
    page->min_sliders[0]->setValue(low, juce::sendNotificationSync);
    page->max_sliders[0]->setValue(high, juce::sendNotificationSync);

    // Leaving edit mode shows the cell: its control is limited to the range, the patch is not.
    click_and_check(rig, "Edit", "leaving edit mode");
    ASSERT_FALSE(page->edit_mode);
    ASSERT_FALSE(page->controls.empty());
    auto* cell = qvr_gui::get_labelled_slider(page->controls[0]->as_component());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getMinimum(), low);
    EXPECT_EQ(cell->getMaximum(), high);
    EXPECT_EQ(cell->getValue(), kept > 64 ? high : low) << "the cell shows the nearest value it can";
    EXPECT_EQ(p->get_current_value(), kept);
    EXPECT_EQ(knob->getValue(), kept);

    // The page shown again after a page switch, and the synthesizer's own knob moving the
    // parameter outside the cell's range: the parameter takes the synthesizer's value, and nothing
    // goes back.
    const auto before = Patch_State::of(rig);
    rig.sim->clear_received();
    page->selection_clicked(&page->page_selector, 1, "[Page 2]", 0);
    page->selection_clicked(&page->page_selector, 0, "Page 1", 0);
    let_run(rig);
    EXPECT_EQ(differences(table, before, Patch_State::of(rig)), "") << "showing the page again";
    const int outside = kept > 64 ? 100 : 10;
    rig.sim->turn_controller(1, 75, outside);
    let_run(rig);
    EXPECT_EQ(p->get_current_value(), outside);
    EXPECT_EQ(knob->getValue(), outside);
    cell = qvr_gui::get_labelled_slider(page->controls[0]->as_component());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getValue(), kept > 64 ? high : low);
    EXPECT_TRUE(rig.sim->received_midi().empty())
        << rig.sim->received_midi().size() << " messages reached the synthesizer";

    // A move of the cell's own control inside its range is an edit: it is sent, and the synth
    // page's knob follows.
    const int moved = (low + high) / 2;
    cell->setValue(moved, juce::sendNotificationSync);
    let_run(rig);
    EXPECT_EQ(p->get_current_value(), moved);
    EXPECT_EQ(knob->getValue(), moved);
    bool sent = false;
    for (const auto& m : rig.sim->received_midi())
        sent = sent || (m.isController() && m.getControllerNumber() == 75 && m.getControllerValue() == moved);
    EXPECT_TRUE(sent) << "the move reached the synthesizer";
}
