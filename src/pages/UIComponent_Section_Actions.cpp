// The section actions: the header menu, A/B compare, Init, Reset, randomise, copy and paste,
// the section slots, page selection, keys, the title's clicks, control value changes and the
// perform view of the touch layouts.
#include "pages/UIComponent_Section.h"

#include "controls/MySlider.h"
#include "controls/skins/Skin_Renderer.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "core/Skins.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Dialogs.h"

namespace qvr_gui
{

namespace
{
/** Menu ids of the header menu. */
enum Menu_Id
{
    // Ids start at 1 because a JUCE popup menu reports 0 when it is dismissed. The order matters
    // too: process_menu refuses the whole range from id_load to id_rand_all (3 to 8) in the
    // compare state, so an entry that edits the section belongs inside that range, and id_ab must
    // stay outside it or compare could not be left from the menu.
    id_copy = 1,
    id_paste = 2,
    id_load = 3,
    id_save = 4,
    id_init = 5,
    id_reset = 6,
    id_rand_dials = 7,
    id_rand_all = 8,
    id_ab = 9,
    // Results from here up are page choices and not commands: the menu callback subtracts this
    // base, so 102 selects page 2. Command ids must stay below it.
    id_first_page = 100
};

/** The table's A/B flag (exact clipboard paths) for a scope. */
struct Exact_Paths
{
    // Saves the flag before setting it, and the destructor puts that value back, so scopes can
    // nest and an early return still restores the table. The table is held by reference and must
    // outlive the object.
    explicit Exact_Paths(qvr_midi::Parameters& t) : table(t), before(t.clipboard_by_path) { t.clipboard_by_path = true; }
    ~Exact_Paths() { table.clipboard_by_path = before; }
    qvr_midi::Parameters& table;
    const bool before;
};

// Gives null both for a missing app and for an app whose state is not an AppState, so callers test
// one pointer before they touch the slots.
qvr_audio_app::AppState* slots_of(qvr_app::AudioApp_Interface* app)
{
    return app != nullptr ? dynamic_cast<qvr_audio_app::AppState*>(app->get_app_state()) : nullptr;
}
} // namespace

//==================================================================================================
// Header menu

bool UIComponent_Section::any_menu_entry() const
{
    // Separators don't count, so a menu holding nothing else is treated as empty.
    for (juce::PopupMenu::MenuItemIterator it(header_menu); it.next();)
        if (!it.getItem().isSeparator)
            return true;
    return false;
}

// The tick and the enabled flags are fixed when an item is added, so the menu has to be rebuilt
// after each change of ab_active; process_ab does this.
void UIComponent_Section::build_menu()
{
    header_menu.clear();
    if (has_menu)
    {
        const bool editable = !ab_active;
        if (!ab_in_header)
        {
            header_menu.addItem(id_ab, "A/B", true, ab_active);
            header_menu.addSeparator();
        }
        if (has_copy_paste)
        {
            // Copy and Paste stay enabled during compare, unlike the entries below them. Whether a
            // paste may go ahead is decided by paste_blocked() when it is chosen.
            header_menu.addItem(id_copy, "Copy");
            header_menu.addItem(id_paste, "Paste");
            header_menu.addSeparator();
        }
        if (has_load_save)
        {
            header_menu.addItem(id_load, "Load", editable);
            header_menu.addItem(id_save, "Save", editable);
            header_menu.addSeparator();
        }
        header_menu.addItem(id_init, "Init", editable);
        header_menu.addItem(id_reset, "Reset", editable);
        header_menu.addItem(id_rand_dials, "Rand Dials", editable);
        header_menu.addItem(id_rand_all, "Rand All", editable);
    }
    if (any_menu_entry())
    {
        opt_button->setVisible(true);
        // The menu is rebuilt on every A/B switch; the flag limits the listener registration to
        // the first time.
        if (!opt_listened)
        {
            opt_button->addListener(this);
            opt_listened = true;
        }
    }
}

// Shared by the header menu and the keyboard shortcuts, so a rule placed here covers both. Ids it
// doesn't know are ignored.
void UIComponent_Section::process_menu(int id)
{
    // The entries that edit the section are disabled in the compare state; keys reach this too,
    // so the same rule holds here.
    if (ab_active && id >= id_load && id <= id_rand_all)
        return;
    auto* table = get_table();
    switch (id)
    {
    case id_copy:
        if (table != nullptr)
            table->copy(group_index, group_path);
        break;
    case id_paste:
    {
        if (table == nullptr || paste_blocked())
            break;
        // The confirmation may be answered after this section is gone, so the lambda holds a
        // SafePointer and looks the table up again when it runs. The dirty state is refreshed only
        // if paste reports more than zero.
        auto paste = [safe = SafePointer<UIComponent_Section>(this)]
        {
            if (safe == nullptr)
                return;
            if (auto* t = safe->get_table())
                if (t->paste(true, true, juce::sendNotificationSync, safe->group_index, safe->group_path) > 0)
                    safe->update_dirty_state(true);
        };
        // Only the mobile layout with header buttons asks first; elsewhere the same lambda runs at
        // once.
        if (qvr_audio_app::is_mobile_layout() && header_buttons)
            qvr_platform::dialogs().ask_ok_cancel(juce::MessageBoxIconType::QuestionIcon, "Confirm Paste",
                                                  "Are you sure you want to paste the current buffer?", "Ok",
                                                  "Cancel", [paste](bool ok) {
                                                      if (ok)
                                                          paste();
                                                  });
        else
            paste();
        break;
    }
    case id_load:
        show_slot_popup(true);
        break;
    case id_save:
        show_slot_popup(false);
        break;
    case id_init:
        set_defaults();
        break;
    case id_reset:
        reset();
        break;
    case id_rand_dials:
        randomise(false);
        break;
    case id_rand_all:
        randomise(true);
        break;
    case id_ab:
        process_ab(!ab_active, false);
        break;
    default:
        break;
    }
}

//==================================================================================================
// Group operations

void UIComponent_Section::set_defaults()
{
    // Works on group_path, whereas the Init button in the header passes an empty path. The same
    // difference holds between reset() and the Reset button.
    if (auto* table = get_table())
        table->set_defaults(true, true, juce::sendNotificationSync, group_index, group_path);
    update_dirty_state(true);
}

void UIComponent_Section::reset()
{
    if (auto* table = get_table())
        table->reset(true, true, juce::sendNotificationSync, group_index, group_path);
    update_dirty_state(true);
}

// The window's randomiser is preferred, since it carries the user's settings. In the fallback the
// flag is inverted, because the table takes "Dials only" where this method takes "all".
void UIComponent_Section::randomise(bool all)
{
    auto* window = get_window();
    if (auto* randomiser = window != nullptr ? window->get_randomiser() : nullptr)
        randomiser->randomise(group_index, group_path, all, true);
    else if (auto* table = get_table())
        // Without the randomiser panel its default settings apply: "Abs", amount 100, no
        // affinity, clipping, "Dials only" on.
        table->randomise(0, 100, 0, 1, 0, !all, group_index, group_path, true, true, true);
    update_dirty_state(true);
}

void UIComponent_Section::highlight_control(qvr_midi::Parameter* parameter)
{
    if (parameter != nullptr)
        section_widgets::flash(parameter->get_control());
}

//==================================================================================================
// A/B compare

void UIComponent_Section::process_ab(bool on, bool silent)
{
    // Entering twice would be destructive: the second pass would record the already disabled
    // controls in saved_enabled and overwrite ab_store with the reset values.
    if (on == ab_active)
        return;
    // The button can still be lit when the state is left by the menu or by code. It is cleared
    // without notification so that this doesn't come back through buttonClicked.
    if (!on)
        ab_button->setToggleState(false, juce::dontSendNotification);
    for (auto* b : {rand_button.get(), init_button.get(), reset_button.get()})
        b->setEnabled(!on);

    if (!qvr_audio_app::is_mobile_layout() || header_buttons)
    {
        if (on)
        {
            // One entry is stored per existing control, in order, and gaps are skipped both here
            // and when restoring. With controls A, gap, B the list holds two entries and B finds
            // its own at index 1. A control beyond the end of the list is enabled.
            saved_enabled.clear();
            for (auto& control : controls)
                if (control != nullptr)
                {
                    auto* component = control->as_component();
                    saved_enabled.push_back(component->isEnabled());
                    component->setEnabled(false);
                }
        }
        else
        {
            size_t n = 0;
            for (auto& control : controls)
                if (control != nullptr)
                {
                    control->as_component()->setEnabled(n < saved_enabled.size() ? saved_enabled[n] : true);
                    ++n;
                }
        }
    }
    section_widgets::enable_envelopes(this, !on);

    // Must be set before build_menu, which reads it for the tick and the enabled flags.
    ab_active = on;
    build_menu();

    auto* table = get_table();
    // A silent switch changes only the look and the enabled states; the values, ab_store and the
    // synthesizer are left alone.
    if (silent || table == nullptr)
        return;
    // The values change in the table and the controls, and the synthesizer gets the whole
    // patch image once: one message for the swap, SysEx-only parameters included.
    {
        Exact_Paths exact(*table);
        if (on)
        {
            // The edited values have to be stored before the reset replaces them. Leaving compare
            // pastes ab_store back, so edits survive the round trip. A store of its own keeps this
            // apart from the user's Copy and Paste.
            ab_store.clear();
            table->copy(group_index, {}, &ab_store);
            table->reset(false, true, juce::sendNotificationSync, group_index, {});
        }
        else
            table->paste(false, true, juce::sendNotificationSync, group_index, {}, &ab_store);
    }
    // Runs after the exact path scope has ended, once all values are in place for either
    // direction.
    table->send_patch_image(true);
    update_dirty_state(true);
}

// Returns true when the click has been used up, even if nothing was switched, so the caller can
// tell a lamp click from a click on the rest of the title. The position is in the title label's
// coordinates.
bool UIComponent_Section::title_lamp_clicked(juce::Point<float> position)
{
    const auto skin = qvr_app::get_current_skin();
    if (!has_ab || skin.renderer == nullptr)
        return false;
    const auto area = skin.renderer->get_title_led_area(title_label->getLocalBounds().toFloat(), title,
                                                        title_label->getFont(),
                                                        title_label->getJustificationType());
    if (!area.contains(position))
        return false;
    // Only entering is refused for an unchanged section; leaving compare works whatever the dirty
    // state.
    if (!ab_active && !is_dirty(true))
        return true; // nothing to compare
    // The button is set first because process_ab changes ab_active; both lines must read the old
    // value to arrive at the same target.
    ab_button->setToggleState(!ab_active, juce::dontSendNotification);
    process_ab(!ab_active, false);
    title_label->repaint();
    return true;
}

//==================================================================================================
// Listeners

void UIComponent_Section::buttonClicked(juce::Button* button)
{
    auto* table = get_table();
    if (button == ab_button.get())
    {
        process_ab(button->getToggleState(), false);
        return;
    }
    // These buttons pass an empty path with the group, not group_path as the menu and the keys do.
    // Rand here is the dials-only form.
    if (button == rand_button.get() || button == init_button.get() || button == reset_button.get())
    {
        if (button == rand_button.get())
        {
            auto* window = get_window();
            if (auto* randomiser = window != nullptr ? window->get_randomiser() : nullptr)
                randomiser->randomise(group_index, {}, false, true);
            else if (table != nullptr)
                table->randomise(0, 100, 0, 1, 0, true, group_index, {}, true, true, true);
        }
        else if (table != nullptr && button == init_button.get())
            table->set_defaults(true, true, juce::sendNotificationSync, group_index, {});
        else if (table != nullptr)
            table->reset(true, true, juce::sendNotificationSync, group_index, {});
        // The dirty mark, title and header are refreshed directly here, in this order, so that the
        // title and the layout follow the new flag.
        dirty_shown = is_dirty(true);
        update_title();
        layout_header();
        return;
    }
    if (button == opt_button.get())
    {
        // The menu answers through a callback, by which time the section may have been deleted,
        // hence the SafePointer. A result of 0 means that nothing was chosen.
        present_menu(header_menu,
                     [safe = SafePointer<UIComponent_Section>(this)](int r)
                     {
                         if (safe == nullptr || r == 0)
                             return;
                         if (r >= id_first_page)
                             safe->notify_owner(r - id_first_page, true);
                         else
                             safe->process_menu(r);
                     });
        return;
    }
    for (size_t i = 0; i < page_buttons.size(); ++i)
        if (page_buttons[i].get() == button)
        {
            // The position in page_buttons is the page number handed to the owner, so the buttons
            // must be kept in page order.
            notify_owner((int)i, button->getToggleState());
            return;
        }
}

void UIComponent_Section::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo == header_combo.get())
        header_combo_changed(combo->getSelectedItemIndex());
}

void UIComponent_Section::labelTextChanged(juce::Label* label)
{
    label_text_changed(label);
}

// The label's text picks the action: the Rand captions randomise, while a click on other text
// switches the section in or out of randomising or morphing if one of those exclusion modes is on.
void UIComponent_Section::label_clicked(MyLabel*, const juce::String& text, juce::ModifierKeys, bool)
{
    if (text == "Rand" || text == "Rand Dials")
        randomise(false);
    else if (text == "Rand All")
        randomise(true);
    else
    {
        auto* state = slots_of(get_app());
        auto* table = get_table();
        if (state != nullptr && table != nullptr && group_index >= 0)
        {
            // The randomise mode wins if both modes are on. With neither, the mask is null and the
            // click only refreshes the dirty state.
            auto* mask = state->exclude_rand_mode    ? &table->randomise_sections
                         : state->exclude_morph_mode ? &table->morph_sections
                                                     : nullptr;
            if (mask != nullptr)
            {
                // The mask is indexed by the last two digits of the group index, so group 205 uses
                // entry 5. The check for a negative index above keeps the remainder from being
                // negative.
                const auto n = (size_t)(group_index % 100);
                // True means included, and missing entries count as included. With three entries
                // and n = 5 the mask grows to six, the new ones true, and the flip then makes
                // entry 5 false, which excludes the section.
                if (mask->size() <= n)
                    mask->resize(n + 1, true);
                (*mask)[n] = !(*mask)[n];
                table->save_section_exclusions(state->exclude_rand_mode);
                const bool excluded = !(*mask)[n];
                title_label->set_alt_colour(excluded ? juce::Colour(0xa0c080ffu) : juce::Colour(0xb0404040u), true);
                title_label->apply_colours();
            }
        }
    }
    update_dirty_state(true);
}

bool UIComponent_Section::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    const bool shift = mods.isShiftDown();
    const int step = shift ? 10 : 1;

    // Up and down are used up even when no slider or combo box has the focus. A slider moves by 1,
    // or by 10 with Shift.
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        const int direction = code == juce::KeyPress::upKey ? 1 : -1;
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (auto* slider = dynamic_cast<MySlider*>(focused))
        {
            slider->setValue(slider->getValue() + direction * step, juce::sendNotificationSync);
            return true;
        }
        // The sign is turned round because a list runs downwards: the up key passes -1 and so
        // moves towards the start. Shift makes no difference here.
        if (auto* combo = section_widgets::find_parent_combo(focused))
            section_widgets::nudge(*combo, -direction);
        return true;
    }

    const auto c = juce::CharacterFunctions::toUpperCase(key.getTextCharacter() != 0
                                                             ? key.getTextCharacter()
                                                             : (juce::juce_wchar)code);
    // Ctrl, Cmd or Alt with a letter belongs to the host (copy, save, ...), except the two
    // documented forms of R.
    const bool command = mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown();
    // Tested before the command check so that Ctrl+R gets through. Shift is looked at first, so
    // Ctrl+Shift+R gives Rand All, not Reset.
    if (c == 'R')
    {
        process_menu(shift ? id_rand_all : (mods.isCtrlDown() ? id_reset : id_rand_dials));
        return true;
    }
    if (command)
        return false;
    switch (c)
    {
    case 'C':
        process_menu(id_copy);
        return true;
    case 'I':
        // This calls set_defaults directly and not through process_menu, so it needs its own
        // compare check. The key still counts as handled; S below follows the same pattern.
        if (!ab_active)
            set_defaults();
        return true;
    case 'L':
        process_menu(id_load);
        return true;
    case 'P':
        process_menu(id_paste);
        return true;
    case 'S':
        if (!ab_active)
            show_slot_popup(false);
        return true;
    default:
        return false;
    }
}

void UIComponent_Section::valueChanged(juce::Value& value)
{
    // Moves are dropped until the engine has started.
    auto* engine = get_midi_processor();
    if (engine == nullptr || !engine->is_started())
        return;
    for (auto& control : controls)
    {
        if (control == nullptr)
            continue;
        auto* component = control->as_component();
        // Matches by the shared value source, not by the number held, since two controls may well
        // hold the same number.
        auto* own = section_widgets::value_of(component);
        if (own == nullptr || !own->refersToSameSourceAs(value))
            continue;
        if (auto* slider = get_slider(component))
            slider_moved(slider);
        else if (auto* combo = get_combo(component))
            combo_changed(combo);
        else if (auto* button = dynamic_cast<juce::TextButton*>(component))
        {
            auto* p = control->parameter;
            const int index = p != nullptr ? p->index : -1;
            if (index == -1)
                return;
            const bool on = button->getToggleState();
            const int v = on ? p->max : p->min;
            // A move to the value noted in expected_echo is taken as the echo of an earlier change
            // and dropped. A different value clears the note and goes on.
            if (v == p->expected_echo)
                return;
            p->expected_echo = qvr_midi::unset_value;
            // Sends only if the on/off state really changes. With min 0, max 127 and a current
            // value of 64 the parameter already counts as on, so switching the button on sends
            // nothing.
            if (on != (p->get_current_value() != 0))
                control_moved(index, v, false);
        }
        return;
    }
    // A radio's hidden slider is not among the section's value objects: its row reports moves
    // through the page's slider listener.
}

//==================================================================================================
// Section slots

void UIComponent_Section::show_slot_popup(bool load)
{
    // Kept until selection_clicked, which uses it to tell loading from saving.
    load_mode = load;
    section_widgets::exit_modal(*select_popup);
    auto* state = slots_of(get_app());
    juce::StringArray names;
    const int slots = state != nullptr ? state->get_num_slots(slot_kind) : 0;
    for (int j = 0; j < slots; ++j)
        names.add(state->get_section_name(slot_kind, j));
    auto* window = get_window();
    auto* container = window != nullptr ? window->get_content_component() : nullptr;
    section_widgets::configure_popup(*select_popup, names, 10, load, container, this);

    const bool touch = qvr_audio_app::is_mobile_layout();
    const int w = touch ? 200 : 100, h = touch ? 400 : 200;
    const auto* parent = getParentComponent();
    const juce::Point<int> origin = getPosition() + (parent != nullptr ? parent->getPosition() : juce::Point<int>());
    const int x0 = origin.x + opt_button->getX();
    const int y0 = origin.y + get_header_height() + 6;
    // Without a window the limits are so large that neither of the corrections below applies.
    const auto size = window != nullptr ? window->get_window_size() : juce::Point<int>(1 << 20, 1 << 20);
    int x = x0, y = y0;
    // On touch the popup is pulled left until its right edge is 100 past the button's left edge:
    // x0 = 700 with w = 200 in a window 800 wide gives 600.
    if (x0 + w > size.x)
        x = touch ? juce::jmax(0, x0 + 100 - w) : x0;
    // Too low to fit, it opens above the section instead: a section at y 500 with h = 200 puts it
    // at 300, and never above 0.
    if (y0 + h > size.y)
        y = juce::jmax(0, origin.y - h);
    select_popup->setBounds(x, y, w, h);
    select_popup->setVisible(true);
    select_popup->toFront(false);
    section_widgets::enter_modal(*select_popup);
}

void UIComponent_Section::selection_clicked(juce::Component*, int cell, const juce::String& text, int flags)
{
    const juce::ModifierKeys modifiers(flags);
    // A click that arrives after the popup was closed is ignored. A negative cell closes the popup
    // without a choice.
    if (!select_popup->isVisible())
        return;
    section_widgets::exit_modal(*select_popup);
    select_popup->setVisible(false);
    if (cell < 0)
        return;
    auto* state = slots_of(get_app());
    auto* table = get_table();
    if (state == nullptr || table == nullptr)
        return;
    if (load_mode)
    {
        auto values = state->get_section_values(slot_kind, cell);
        // An empty slot leaves the section as it is.
        if (!values.empty())
            table->paste(true, true, juce::sendNotificationSync, group_index, {}, &values);
        update_dirty_state(true);
        return;
    }
    const auto name = state->get_section_name(slot_kind, cell);
    // An unnamed slot, or Shift, asks for a name first. Ctrl on a named slot clears that name, and
    // a plain click overwrites the slot under the name it has.
    if (name.isEmpty() || modifiers.isShiftDown())
    {
        // The name dialog answers later, so the slot number waits in this member for
        // save_section_slot.
        pending_slot = cell;
        qvr_platform::dialogs().ask_text("Save Section", "Please enter name", "Filename", text, "Ok", "Cancel",
                                         [safe = SafePointer<UIComponent_Section>(this)](int result,
                                                                                        juce::String entered)
                                         {
                                             if (safe != nullptr)
                                                 safe->save_section_slot(result, entered);
                                         });
    }
    else if (modifiers.isCtrlDown())
        state->set_section_name(slot_kind, cell, {});
    else
    {
        pending_slot = cell;
        // A result of 1 stands for an accepted dialog, so both ways of saving share one method.
        save_section_slot(1, name);
    }
}

void UIComponent_Section::save_section_slot(int result, const juce::String& name)
{
    auto* state = slots_of(get_app());
    auto* table = get_table();
    if (result != 1 || state == nullptr || table == nullptr || pending_slot < 0)
        return;
    // The names are stored in a delimited settings value: keep them to one line of plain text.
    juce::String clean;
    // Control characters and the listed punctuation are dropped, not replaced: "Bass: 1|2" becomes
    // "Bass 12". Trimming comes before the cut to 64 characters, so leading blanks don't use up
    // the length.
    for (auto ch : name)
        if (ch >= 32 && ch != ':' && ch != ',' && ch != ';' && ch != '|' && ch != '=')
            clean += juce::String::charToString(ch);
    clean = clean.trim().substring(0, 64);
    state->set_section_name(slot_kind, pending_slot, clean);
    qvr_midi::Parameters::Clipboard values;
    table->copy(group_index, {}, &values);
    state->set_section_values(slot_kind, pending_slot, values);
    // Comes last so that the saved state has both the new name and the new values.
    state->save_sections();
}

//==================================================================================================
// Touch layouts

bool UIComponent_Section::long_press_clicked(juce::Component* component)
{
    if (component != title_label.get())
        return false;
    tablet_perform(true, false);
    return true;
}

void UIComponent_Section::long_press_released(juce::Component* component)
{
    if (component == title_label.get())
        tablet_perform(false, false);
}

void UIComponent_Section::tablet_perform(bool perform, bool from_owner)
{
    // Perform view is driven either by the owner or by the section's own long press, and calls
    // from the other side are ignored.
    if (from_owner != perform_by_owner)
        return;
    // In compare the controls are already disabled and saved_enabled holds the states that
    // process_ab will restore; saving again here would replace them with false.
    if (!ab_active)
    {
        if (perform)
        {
            saved_enabled.clear();
            for (auto& control : controls)
                if (control != nullptr)
                {
                    saved_enabled.push_back(control->as_component()->isEnabled());
                    control->as_component()->setEnabled(false);
                }
        }
        else
        {
            size_t n = 0;
            for (auto& control : controls)
                if (control != nullptr)
                {
                    control->as_component()->setEnabled(n < saved_enabled.size() ? saved_enabled[n] : true);
                    ++n;
                }
        }
    }
    const auto body = layout_header();
    const float m = perform_layout == 2 || qvr_audio_app::Layout::phone.load() ? 2.0f : 5.0f;

    // A juce::FlexItem made from a FlexBox only points to it, so buttons and spacer must stay
    // alive until outer.performLayout has run.
    juce::FlexBox buttons, outer, spacer;
    juce::Colour page_colour;
    const bool coloured = colour_index != -1;
    if (coloured)
        page_colour = darkened_colour_table_entry(colour_index, page_darken);
    auto add = [&](juce::TextButton& b)
    {
        buttons.items.add(juce::FlexItem(b).withFlex(1.0f).withMargin(m));
        if (coloured)
            b.setColour(juce::TextButton::buttonColourId, page_colour);
        section_widgets::set_font_size(b, get_font_height());
        b.toFront(false);
    };
    if (!pages_in_header)
        for (auto& b : page_buttons)
        {
            add(*b);
            b->setVisible(perform);
        }
    auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr;
    const bool tablet_perform_setting =
        state != nullptr && (bool)state->get_property_with_default("tablet_perform", false);
    if (!tablet_perform_setting)
    {
        if (header_buttons && !ab_in_header)
            add(*ab_button);
        add(*rand_button);
    }
    outer.flexDirection = juce::FlexBox::Direction::column;
    if (!header_buttons)
    {
        if (perform_layout == 2)
        {
            buttons.flexDirection = juce::FlexBox::Direction::column;
            outer.items.add(juce::FlexItem(buttons).withFlex(1.0f));
        }
        else
        {
            // The buttons share the body equally with an empty spacer, so in a body 200 high each
            // gets about 100. With no buttons only the spacer is laid out.
            if (!buttons.items.isEmpty())
                outer.items.add(juce::FlexItem(buttons).withFlex(1.0f));
            outer.items.add(juce::FlexItem(spacer).withFlex(1.0f));
        }
    }
    else
    {
        if (perform_layout != 0)
            buttons.flexDirection = juce::FlexBox::Direction::column;
        outer.items.add(juce::FlexItem(buttons).withFlex(1.0f));
    }
    outer.performLayout(body);

    for (auto* b : {ab_button.get(), rand_button.get(), init_button.get(), reset_button.get()})
        b->toFront(false);
    for (auto* b : {rand_button.get(), init_button.get(), reset_button.get()})
    {
        if (b->getParentComponent() == nullptr)
            addChildComponent(*b);
        b->setVisible(perform);
    }
    // An A/B button that lives in the header keeps its visibility when the perform view comes and
    // goes.
    if (!(header_buttons && ab_in_header))
        ab_button->setVisible(perform);
}

} // namespace qvr_gui
