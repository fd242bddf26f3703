// The section actions on the real parameter table: the header menu and its ids, keys, A/B
// compare, the slot pop-up with "Save Section", paste confirmation, the title's clicks.
#include "SectionSupport.h"

#include "ControlsSupport.h"
#include "TestSupport.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

using qvr_gui::UIComponent_Section;
using qvr_tq::Vire::Mode;
using tq_controls::Menu_Capture;
using tq_sections::options;
using tq_sections::Slider_Section;
using tq_sections::Window_Instance;

namespace
{
/** Dialogs that record what they were asked and answer as told. */
struct Scripted_Dialogs : qvr_platform::Dialogs
{
    // Closes at once: on_close, if there is one, has run by the time this returns.
    void show_message(juce::MessageBoxIconType, const juce::String& title, const juce::String&,
                      const juce::String&, std::function<void()> on_close) override
    {
        asked.add(title);
        if (on_close)
            on_close();
    }
    void ask_ok_cancel(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                       const juce::String& ok, const juce::String& cancel, std::function<void(bool)> on_answer) override
    {
        // The whole prompt goes into one line, so a single comparison covers title, text and both
        // buttons. The closing "|?" marks a question icon.
        asked.add(title + "|" + message + "|" + ok + "|" + cancel +
                  (icon == juce::MessageBoxIconType::QuestionIcon ? "|?" : ""));
        on_answer(answer_ok);
    }
    // The task is destroyed without being run.
    void run_with_progress(std::unique_ptr<qvr_platform::ProgressTask>) override {}
    void ask_text(const juce::String& title, const juce::String& message, const juce::String& field,
                  const juce::String& initial, const juce::String& ok, const juce::String& cancel,
                  std::function<void(int, juce::String)> on_answer) override
    {
        asked.add(title + "|" + message + "|" + field + "=" + initial + "|" + ok + "|" + cancel);
        // 1 stands for OK and 0 for Cancel. The text is handed over in both cases, so the caller
        // has to go by the number.
        on_answer(answer_ok ? 1 : 0, text);
    }
    juce::StringArray asked;
    bool answer_ok = true;
    juce::String text;
};

/** Moves every control of the section one step away from its stored value (the synthesizer
    hears the moves). */
void edit_all(Slider_Section& s)
{
    for (size_t i = 0; i < s.list.size(); ++i)
    {
        auto* p = s.list[i];
        const int stored = p->get_stored_value();
        // At the maximum the step goes down, since a step up would be clamped and leave no edit:
        // with a maximum of 127, stored 127 becomes 126 and stored 64 becomes 65. It starts from
        // the stored value, not the current one, so repeated calls give the same result. The
        // synchronous notification lets the listeners act before the next slider moves.
        s.slider((int)i).setValue(stored == p->max ? stored - 1 : stored + 1, juce::sendNotificationSync);
    }
}

/** Clicks a button and lets the click arrive. */
void click(juce::Button& b)
{
    // The wait ends when the toggle state changes, which suits buttons that toggle. With another
    // button it would run for the full 500 ms.
    const bool before = b.getToggleState();
    b.triggerClick();
    tq_test::pump_messages_until([&] { return b.getToggleState() != before; }, 500);
}

// The values in force now. Reset is checked by comparing them with stored_of(), Init by comparing
// them with defaults_of().
std::vector<int> values_of(const Slider_Section& s)
{
    std::vector<int> v;
    for (auto* p : s.list)
        v.push_back(p->get_value());
    return v;
}

std::vector<int> stored_of(const Slider_Section& s)
{
    std::vector<int> v;
    for (auto* p : s.list)
        v.push_back(p->get_stored_value());
    return v;
}

std::vector<int> defaults_of(const Slider_Section& s)
{
    std::vector<int> v;
    for (auto* p : s.list)
        v.push_back(p->get_default_midi_val());
    return v;
}

// An id that is not in the menu gives false, just like a disabled one, so a false result alone
// does not show that the entry exists. Entries of submenus are not searched.
bool item_enabled(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().isEnabled;
    return false;
}

bool item_ticked(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().isTicked;
    return false;
}

/** Chooses `id` from the option button's menu. */
void choose(UIComponent_Section& section, int id)
{
    // Has to be in place before the click and stay until the menu has opened, because the click
    // arrives later through the message loop. Id 0 stands for a menu closed without a choice.
    Menu_Capture capture(id);
    section.opt_button->triggerClick();
    tq_test::pump_messages_until([&] { return !capture.menus.empty(); }, 500);
}

const juce::StringArray filter_paths{"/filter/res", "/filter/overdrive", "/filter/postdrive"};
} // namespace

TEST(SectionActions, TheHeaderMenuFollowsTheOptionsAndTheCompareState)
{
    Window_Instance w(Mode::vire, false);
    auto o = options();
    o.has_menu = false;
    UIComponent_Section bare(w.s->app, "/filter", "Filter", 3, o);
    // Without a menu both the entries and the button that would open them are gone.
    EXPECT_TRUE(tq_controls::lines_of(bare.header_menu).isEmpty());
    EXPECT_FALSE(bare.opt_button->isVisible());

    UIComponent_Section section(w.s->app, "/filter", "Filter", 3, options());
    EXPECT_EQ(tq_controls::lines_of(section.header_menu),
              juce::StringArray({"1 Copy", "2 Paste", "-", "3 Load", "4 Save", "-", "5 Init", "6 Reset",
                                 "7 Rand Dials", "8 Rand All"}));
    // With A/B in the header the menu has no entry for it, as the list above shows. Moved out of
    // the header, it becomes entry 9 at the top, seen here after process_ab().
    section.ab_in_header = false;
    section.process_ab(true, true);
    EXPECT_EQ(tq_controls::lines_of(section.header_menu)[0], "9 A/B [x]");
    EXPECT_TRUE(item_ticked(section.header_menu, 9));
    // While comparing, everything from Load to Rand All is blocked. Copy and Paste stay, and so
    // does 9, the way back.
    for (int id : {3, 4, 5, 6, 7, 8})
        EXPECT_FALSE(item_enabled(section.header_menu, id)) << id;
    for (int id : {1, 2, 9})
        EXPECT_TRUE(item_enabled(section.header_menu, id)) << id;
    EXPECT_FALSE(section.rand_button->isEnabled());
    section.process_ab(false, true);
    EXPECT_TRUE(item_enabled(section.header_menu, 5));
}

TEST(SectionActions, MenuIdsInitResetCopyPasteAndRandomiseActOnTheTable)
{
    Window_Instance w;
    Slider_Section s(w, filter_paths);
    auto& section = *s.section;
    // Read before the first edit, as the reference for Reset.
    const auto stored = stored_of(s);

    edit_all(s);
    // Each action follows a fresh edit_all(), so the expected values cannot simply be left over
    // from the step before.
    choose(section, 5); // Init
    EXPECT_EQ(values_of(s), defaults_of(s));

    edit_all(s);
    choose(section, 6); // Reset
    EXPECT_EQ(values_of(s), stored);
    EXPECT_EQ(section.title_label->getText(), "Filter");

    edit_all(s);
    const auto edited = values_of(s);
    choose(section, 1); // Copy
    // The Reset between Copy and Paste takes the edit away, so the values that come back must be
    // from the copy.
    choose(section, 6);
    EXPECT_EQ(values_of(s), stored);
    choose(section, 2); // Paste: at once on the desktop
    EXPECT_EQ(values_of(s), edited);

    // A random value may happen to equal the old one, so the test counts undo snapshots instead of
    // comparing values. Each randomise action adds one.
    const int depth = w.s->table().get_snapshot_depth();
    choose(section, 7); // Rand Dials: an undo snapshot first
    EXPECT_EQ(w.s->table().get_snapshot_depth(), depth + 1);
    choose(section, 8); // Rand All
    EXPECT_EQ(w.s->table().get_snapshot_depth(), depth + 2);
    // Taken before the comparison replaces the values, so that leaving it can be checked against
    // them.
    const auto randomised = values_of(s);

    choose(section, 9); // A/B as a menu entry
    EXPECT_TRUE(section.ab_active);
    choose(section, 5); // refused while comparing
    EXPECT_TRUE(section.ab_active);
    choose(section, 0); // dismissed: nothing
    EXPECT_TRUE(section.ab_active);
    section.process_ab(false, false); // leaving the comparison brings the randomised edit back
    EXPECT_EQ(values_of(s), randomised);
}

TEST(SectionActions, ComparingPlaysTheStoredSectionAndRestoresTheEditExactly)
{
    Window_Instance w;
    Slider_Section s(w, filter_paths);
    auto& section = *s.section;
    const auto stored = stored_of(s);
    edit_all(s);
    const auto edited = values_of(s);
    // Throws away the messages from the edits, so that the first check below counts only what the
    // swap sent.
    w.received_sysex();

    // Each swap hands the synthesizer one patch image.
    const auto one_image = [&]
    {
        const auto dumps = w.received_sysex();
        // One message of full size is expected, not one for each of the three parameters. As the
        // call also empties the list, every swap is judged by itself.
        return dumps.size() == 1 && dumps[0].size() == 527;
    };
    click(*section.ab_button);
    EXPECT_TRUE(section.ab_active);
    EXPECT_EQ(values_of(s), defaults_of(s)); // no stored patch: the defaults
    EXPECT_TRUE(one_image());
    // The controls show the stored section while comparing, so they are locked until the edit is
    // back.
    for (auto& c : section.controls)
        EXPECT_FALSE(c->as_component()->isEnabled());
    EXPECT_FALSE(section.init_button->isEnabled());

    click(*section.ab_button);
    EXPECT_FALSE(section.ab_active);
    EXPECT_EQ(values_of(s), edited);
    EXPECT_TRUE(one_image());
    for (auto& c : section.controls)
        EXPECT_TRUE(c->as_component()->isEnabled());

    // Silent switches change the state and the enabling, never a value.
    section.process_ab(true, true);
    EXPECT_EQ(values_of(s), edited);
    EXPECT_TRUE(w.received_sysex().empty());
    section.process_ab(false, true);
    EXPECT_EQ(values_of(s), edited);
}

TEST(SectionActions, KeysCarryOutTheirMenuIds)
{
    Window_Instance w;
    Slider_Section s(w, filter_paths);
    auto& section = *s.section;
    const auto stored = stored_of(s);
    // Calls keyPressed() directly, so the section needs no keyboard focus. `c` is the typed
    // character and stays 0 for combinations with Ctrl.
    auto key = [&](int code, juce::ModifierKeys mods = {}, juce::juce_wchar c = 0)
    { return section.keyPressed(juce::KeyPress(code, mods, c), &section); };

    edit_all(s);
    EXPECT_TRUE(key('I', {}, 'i'));
    EXPECT_EQ(values_of(s), defaults_of(s));
    edit_all(s);
    // Same scheme as with the menu: copy the edit, reset, then paste it back.
    const auto edited = values_of(s);
    EXPECT_TRUE(key('C', {}, 'c'));
    EXPECT_TRUE(key('R', juce::ModifierKeys::ctrlModifier)); // Ctrl+R: Reset
    EXPECT_EQ(values_of(s), stored);
    EXPECT_TRUE(key('P', {}, 'p'));
    EXPECT_EQ(values_of(s), edited);
    const int depth = w.s->table().get_snapshot_depth();
    EXPECT_TRUE(key('R', {}, 'r'));
    EXPECT_TRUE(key('R', juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier)); // Shift wins
    // Plain R and Shift+Ctrl+R each take one snapshot, which makes depth + 2.
    EXPECT_EQ(w.s->table().get_snapshot_depth(), depth + 2);

    // Host shortcuts pass; other keys are not consumed.
    EXPECT_FALSE(key('C', juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE(key('S', juce::ModifierKeys::commandModifier));
    EXPECT_FALSE(key('X', {}, 'x'));

    EXPECT_TRUE(key('L', {}, 'l'));
    EXPECT_TRUE(section.select_popup->isVisible());
    EXPECT_TRUE(section.load_mode);
    // Load and Save share one pop-up, and `load_mode` decides what a chosen slot does. S switches
    // the open pop-up from loading to saving.
    EXPECT_TRUE(key('S', {}, 's'));
    EXPECT_FALSE(section.load_mode);

    // Arrows step the focused slider: 1, with Shift 10.
    w.window().addAndMakeVisible(section);
    auto& slider = s.slider(0);
    section.addAndMakeVisible(slider);
    slider.setWantsKeyboardFocus(true);
    slider.setValue(20, juce::sendNotificationSync);
    slider.grabKeyboardFocus();
    // A desktop may refuse the focus, for example when the window is not active. The arrow checks
    // are then skipped instead of failing.
    if (juce::Component::getCurrentlyFocusedComponent() == &slider)
    {
        EXPECT_TRUE(key(juce::KeyPress::upKey));
        // 20 + 1 = 21, and Shift with Down then gives 21 - 10 = 11.
        EXPECT_EQ((int)slider.getValue(), 21);
        EXPECT_TRUE(key(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier));
        EXPECT_EQ((int)slider.getValue(), 11);
    }
    w.window().removeChildComponent(&section);
}

TEST(SectionActions, SlotsSaveAskForANameOnlyForEmptySlotsAndLoadPastesTheirValues)
{
    Window_Instance w;
    Scripted_Dialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    Slider_Section s(w, filter_paths);
    auto& section = *s.section;
    auto* state = dynamic_cast<qvr_audio_app::AppState*>(w.s->app->get_app_state());
    ASSERT_NE(state, nullptr);
    const int kind = section.slot_kind;
    // Slots are kept per kind of section; without one for this kind the rest of the test would
    // mean nothing.
    ASSERT_GT(state->get_num_slots(kind), 0);

    edit_all(s);
    const auto edited = values_of(s);
    choose(section, 4); // Save
    EXPECT_TRUE(section.select_popup->isVisible());
    EXPECT_EQ(section.select_popup->getWidth(), 100);
    EXPECT_EQ(section.select_popup->getHeight(), 200);

    dialogs.text = "Bright, wide";
    // Stands in for a click on slot 2. The empty third argument is the slot's name, and an empty
    // name is what brings up the question.
    section.selection_clicked(section.select_popup.get(), 2, "", {});
    EXPECT_FALSE(section.select_popup->isVisible());
    EXPECT_EQ(dialogs.asked, juce::StringArray({"Save Section|Please enter name|Filename=|Ok|Cancel"}));
    EXPECT_EQ(state->get_section_name(kind, 2), "Bright wide"); // no delimiters in stored names
    // Slots hold values under the table's clipboard keys, not under parameter paths. The slot
    // filled by hand further down has to use the same keys.
    auto values = state->get_section_values(kind, 2);
    for (size_t i = 0; i < s.list.size(); ++i)
        EXPECT_EQ(values[w.s->table().get_clipboard_key(*s.list[i])], edited[i]);
    ASSERT_NE(state->get_properties(), nullptr);
    bool persisted = false;
    // Only the start of the key is compared, with the kind and the slot number, whatever may
    // follow them.
    for (const auto& key : state->get_properties()->getAllProperties().getAllKeys())
        persisted = persisted || key.startsWith("_section:" + juce::String(kind) + ":2");
    EXPECT_TRUE(persisted);

    // Onto a named slot: overwritten without asking.
    choose(section, 6); // Reset
    choose(section, 4);
    section.selection_clicked(section.select_popup.get(), 2, "Bright wide", {});
    // Still the one question from the first save. The section was reset in between and its values
    // differ from the edited ones by one step, so the stored value read back shows that the slot
    // was overwritten.
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(state->get_section_values(kind, 2)[w.s->table().get_clipboard_key(*s.list[0])],
              s.list[0]->get_stored_value());

    // Cancel in the prompt changes nothing; Ctrl clears the name only.
    dialogs.answer_ok = false;
    choose(section, 4);
    // The scripted answer is now 0 but still carries "Bright, wide" as its text. The name and
    // values stay empty only because the button number is respected.
    section.selection_clicked(section.select_popup.get(), 5, "", {});
    EXPECT_EQ(state->get_section_name(kind, 5), "");
    EXPECT_TRUE(state->get_section_values(kind, 5).empty());

    // Load: the slot's values come back.
    state->set_section_values(kind, 3, {});
    qvr_midi::Parameters::Clipboard slot;
    for (size_t i = 0; i < s.list.size(); ++i)
        slot[w.s->table().get_clipboard_key(*s.list[i])] = edited[i];
    // Filled by hand, so loading is tested apart from saving. The section still holds its stored
    // values from the Reset, so only the load can bring the edited ones back.
    state->set_section_values(kind, 3, slot);
    state->set_section_name(kind, 3, "Edited");
    choose(section, 3);
    EXPECT_TRUE(section.load_mode);
    section.selection_clicked(section.select_popup.get(), 3, "Edited", {});
    EXPECT_EQ(values_of(s), edited);
    // A dismissed pop-up does nothing.
    choose(section, 3);
    section.selection_clicked(section.select_popup.get(), -1, "", {});
    EXPECT_FALSE(section.select_popup->isVisible());

    section.selection_clicked(section.select_popup.get(), 2, "", juce::ModifierKeys::ctrlModifier); // hidden: ignored
    // Opens the pop-up again, since a choice is taken only while it is visible.
    choose(section, 4);
    section.selection_clicked(section.select_popup.get(), 2, "Bright wide", juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(state->get_section_name(kind, 2), "");
    EXPECT_FALSE(state->get_section_values(kind, 2).empty());
}

TEST(SectionActions, TouchPasteAsksFirstAndTheTitleRandomisesOrTogglesExclusions)
{
    Window_Instance w;
    Scripted_Dialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    tq_controls::Layout_Scope tablet(true);
    Slider_Section s(w, filter_paths);
    auto& section = *s.section;
    edit_all(s);
    const auto edited = values_of(s);
    // Runs the menu ids without opening a menu: 1 copies the edit, and the reset after it makes a
    // refused paste (stored values) differ from an accepted one (edited values).
    section.process_menu(1);
    section.reset();

    // The scripted dialog answers inside the call, so the values can be checked right after
    // process_menu() without pumping messages.
    dialogs.answer_ok = false;
    section.process_menu(2);
    EXPECT_EQ(dialogs.asked,
              juce::StringArray({"Confirm Paste|Are you sure you want to paste the current buffer?|Ok|Cancel|?"}));
    EXPECT_EQ(values_of(s), stored_of(s));
    dialogs.answer_ok = true;
    section.process_menu(2);
    EXPECT_EQ(values_of(s), edited);

    // The title: "Rand" randomises; otherwise in exclusion editing the group is toggled.
    auto& table = w.s->table();
    const int depth = table.get_snapshot_depth();
    section.label_clicked(section.title_label.get(), "Rand", {}, false);
    section.label_clicked(section.title_label.get(), "Rand All", {}, false);
    EXPECT_EQ(table.get_snapshot_depth(), depth + 2);

    auto* state = dynamic_cast<qvr_audio_app::AppState*>(w.s->app->get_app_state());
    // The mask is indexed by the group number within its hundred, so groups 3 and 103 would share
    // entry 3.
    const auto n = (size_t)(section.group_index % 100);
    // An entry past the end of the list counts as on. The first click must then lengthen the list
    // and write false, or the read of entry n below would be out of range.
    const bool before = n < table.randomise_sections.size() ? (bool)table.randomise_sections[n] : true;
    state->exclude_rand_mode = true;
    section.label_clicked(section.title_label.get(), "Filter", {}, false);
    EXPECT_EQ((bool)table.randomise_sections[n], !before);
    // A second click undoes the first, which leaves the mask as it was for the last check.
    section.label_clicked(section.title_label.get(), "Filter", {}, false);
    EXPECT_EQ((bool)table.randomise_sections[n], before);
    state->exclude_rand_mode = false;
    // With exclusion editing off, a click on the plain title must leave the whole mask alone, so
    // all of it is compared.
    const auto mask = table.randomise_sections;
    section.label_clicked(section.title_label.get(), "Filter", {}, false);
    EXPECT_EQ(table.randomise_sections, mask);
}

TEST(SectionActions, AVerticalHeaderPageReachesTheOwnerAndControlValuesReachTheTable)
{
    Window_Instance w;
    // Declared before the section that reports to it, and so destroyed after it.
    tq_sections::Recording_Page owner(w.s->app);
    UIComponent_Section section(&owner, "/osc", "Osc", 1, options());
    section.setBounds(0, 0, 300, 200);
    section.set_header(true, false);
    section.set_pages({"A", "B", "C"});
    // Id 102 selects page 2 from the menu; the owner gets the section's path, the page number and
    // the on state.
    choose(section, 102);
    EXPECT_EQ(owner.selections, juce::StringArray({"/osc:2:on"}));

    // The section listens to its controls' values once the window asks it to.
    Slider_Section s(w, filter_paths);
    s.section->listen_to_controls();
    auto& p = *s.list[0];
    // One step from the current value, downwards at the maximum, so the target is in range and
    // differs from what the table holds.
    const int target = p.get_value() == p.max ? p.max - 1 : p.get_value() + 1;
    // A juce::Value tells its listeners later, through the message loop, which is why the check
    // pumps messages until the table has the target.
    s.slider(0).getValueObject().setValue(target);
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return p.get_value() == target; }));
    // Ends the listening while the section and its controls still exist.
    s.section->stop_listening_to_controls();
}
