// The D-Ozara panel: eight virtual macros, each moving up to four destinations.
#include "modulation/VMacros.h"

#include "controls/ParameterMenu.h"
#include "core/AppState.h"
#include "core/Helpers.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "midi/VMacro.h"
#include "modulation/ModulationListen.h"
#include "pages/LabeledControl.h"
#include "params/Parameters.h"
#include "presets/Preset.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{

namespace
{
using modulation::listen;
// Indexed by slot number, so slot 2 of the first macro has the path "/vm1/destc". The order must
// match the slots of the macro's record and the page buttons A to D.
const char* const letters[] = {"a", "b", "c", "d"};

/** Whether a preset is being applied to `table`: its values then arrive as the preset holds them,
    and the D-Ozaras take them without moving any destination. */
bool preset_being_applied(const qvr_midi::Parameters* table)
{
    return table != nullptr && table->is_applying_preset();
}

/** A value in the parameter's range, so that set_val takes it. */
int in_range(const qvr_midi::Parameter& p, int v)
{
    // The upper limit never falls below the lower one, as jlimit requires: with a range of 0 to
    // 127, 200 becomes 127, and a range whose max lies below its min yields min.
    return juce::jlimit(p.min, juce::jmax(p.min, p.max), v);
}
} // namespace

//==================================================================================================
// Destination tab

VMacroTab::VMacroTab(qvr_app::AudioApp_Interface* app, VMacro& owner, int macro, int slot, int group,
                     const juce::StringArray& dest_texts, const std::vector<qvr_midi::Parameter*>& destinations,
                     Listener* listener)
    : UIComponent_Section(app, "/vm" + juce::String(macro + 1) + "/dest" + letters[slot],
                          juce::String("Dest ") + juce::String(letters[slot]).toUpperCase(), group, {}),
      macro_index(macro), slot_index(slot), macro(owner), dest_params(destinations), tab_listener(listener)
{
    // The other methods address these controls by position: 0 is the destination chooser, 1 the
    // start, 2 the end and 3 the depth. Changing their order breaks the loops over 1 to 3 and the
    // slider lookups.
    add_section_controls(4);
    start = get_param("/start");
    end = get_param("/end");
    depth = get_param("/depth");
    auto* dest = get_param("/dest");

    if (auto* chooser = dynamic_cast<LabelMultiCombo*>(control_component(0)))
    {
        SelectionComponent::Options options;
        options.fill_combo = true;
        // Each slot offers every destination, and most slots are never opened: the combo fills
        // its own list when first asked.
        chooser->combo.set_fill_on_demand(true);
        chooser->combo.set_items(6, 10, dest_texts, options);
        chooser->combo.setSelectedItemIndex(0, juce::dontSendNotification);
        // The chooser opens the parameter menu of the destinations, by section; a choice maps
        // back to its place in the destination list.
        chooser->combo.set_menu_callbacks(
            [this](juce::PopupMenu& menu)
            {
                if (auto* table = get_table())
                {
                    juce::Array<qvr_midi::Parameter*> listed;
                    for (auto* p : dest_params)
                        listed.add(p);
                    add_parameter_menu(menu, table->get_parameter_menu(listed));
                }
            },
            [this](int result) { return destination_of_menu_result(result); });
    }
    // Start, end and depth mean nothing without a destination, so they stay disabled until
    // take_destination or handleCommandMessage gets one.
    for (int i = 1; i <= 3; ++i)
        if (auto* c = control_component(i))
            c->setEnabled(false);
    // A destination arrives in one of two ways. While a preset is applied, take_destination only
    // records it, because start, end and depth come from the preset too. Otherwise it goes through
    // handleCommandMessage on the message thread, which also gives a new destination its full
    // range. Nothing is called at once here: the panel's constructor syncs all slots when it has
    // built them.
    listen(
        dest, this,
        [this](int d)
        {
            if (preset_being_applied(get_table()))
                take_destination(d);
            else
                modulation::on_message_thread(*this, d, [this](int v) { handleCommandMessage(v); });
        },
        false);
    // Start, end and depth re-apply the stored position (the parameter calls on the message
    // thread); a preset being applied holds the destinations' values itself.
    auto member = [this](int field)
    {
        // One handler serves three parameters: field 0 writes the slot's start, 1 its end and
        // anything else its depth. The slot is written before set_pos runs, so the position is
        // re-applied with the new value.
        return [this, field](int v)
        {
            auto* r = record();
            if (r == nullptr)
                return;
            auto& s = r->slots[(size_t)slot_index];
            (field == 0 ? s.start : field == 1 ? s.end : s.depth) = v;
            if (!preset_being_applied(get_table()))
                r->set_pos(r->position, true);
        };
    };
    listen(start, this, member(0), false);
    listen(end, this, member(1), false);
    listen(depth, this, member(2), false);
}

// Turns a menu result into an index of the destination list. Result 1 is "None", and other entries
// carry the parameter's table index plus 1000, so result 1042 finds the destination whose index is
// 42. A result that matches nothing gives -1.
int VMacroTab::destination_of_menu_result(int result) const
{
    if (result == 1)
        return 0; // "None"
    for (size_t d = 1; d < dest_params.size(); ++d)
        if (dest_params[d] != nullptr && dest_params[d]->index + 1000 == result)
            return (int)d;
    return -1;
}

// Records a destination without changing the start, end or depth values and without moving
// anything, unlike handleCommandMessage. It serves presets being applied and the sync from the
// table. An index of 0 or outside the list leaves the slot without a parameter and its three
// controls disabled.
void VMacroTab::take_destination(int d)
{
    auto* p = d > 0 && d < (int)dest_params.size() ? dest_params[(size_t)d] : nullptr;
    for (int i = 1; i <= 3; ++i)
        if (auto* c = control_component(i))
            c->setEnabled(p != nullptr);
    show_range_of(p);
    if (auto* r = record())
    {
        r->slots[(size_t)slot_index].parameter = p;
        r->update_name();
    }
    // Remembered so that a later command message with the same destination doesn't reset start and
    // end.
    current_dest = d;
    if (tab_listener != nullptr)
        tab_listener->destination_changed();
    macro.refresh_name();
}

// Sets the start and end sliders to the destination's range. While a preset is applied, a value
// outside that range widens it instead of being clipped: for a destination of 0 to 1 and a start
// of 100, the slider spans 0 to 100. Outside a preset it would span 0 to 1.
void VMacroTab::show_range_of(const qvr_midi::Parameter* destination)
{
    // A slot without a destination spans 0 to 127, as its start and end parameters then do.
    const int low = destination != nullptr ? destination->min : 0;
    const int high = destination != nullptr ? destination->max : 127;
    const bool applying = preset_being_applied(get_table());
    for (auto [i, parameter] : {std::pair{1, start}, std::pair{2, end}})
        if (auto* slider = get_section_slider(i))
        {
            const int v = parameter != nullptr ? parameter->get_current_value() : qvr_midi::unset_value;
            const bool keep = applying && v != qvr_midi::unset_value;
            // The maximum is at least one above the destination's minimum, so a destination whose
            // min and max are both 5 still gives the slider a usable range of 5 to 6.
            slider->setRange(keep ? juce::jmin(low, v) : low, juce::jmax(low + 1, high, keep ? v : low), 1.0);
            // A narrower range clipped the slider: it shows its parameter's value again.
            if (v != qvr_midi::unset_value)
                slider->setValue(v, juce::dontSendNotification);
        }
}

// Applies the current destination's range again. Ranges widened during a preset shrink back only
// if this runs once the preset is no longer being applied.
void VMacroTab::show_range()
{
    show_range_of(current_dest > 0 && current_dest < (int)dest_params.size() ? dest_params[(size_t)current_dest]
                                                                             : nullptr);
}

// Copies the table's values into the record without calling set_pos, so no destination moves. An
// unset destination counts as "None", while an unset start, end or depth leaves the slot's stored
// value as it was.
void VMacroTab::sync_from_parameters()
{
    auto value_of = [](const qvr_midi::Parameter* p, int otherwise)
    {
        const int v = p != nullptr ? p->get_current_value() : qvr_midi::unset_value;
        return v != qvr_midi::unset_value ? v : otherwise;
    };
    take_destination(value_of(get_param("/dest"), 0));
    if (auto* r = record())
    {
        auto& s = r->slots[(size_t)slot_index];
        s.start = value_of(start, s.start);
        s.end = value_of(end, s.end);
        s.depth = value_of(depth, s.depth);
    }
}

VMacroTab::~VMacroTab() = default;

// Null when there is no MIDI processor, so each caller checks the result before touching a slot.
qvr_midi::VMacro_Data* VMacroTab::record()
{
    auto* midi = get_midi_processor();
    return midi != nullptr ? midi->get_vmacro(macro_index) : nullptr;
}

// The command id is the destination index itself, which is why negative ids are free for the base
// class. This is the live route: a destination that differs from the current one gets new start
// and end values, whereas take_destination leaves them alone.
void VMacroTab::handleCommandMessage(int d)
{
    if (d < 0)
    {
        UIComponent_Section::handleCommandMessage(d);
        return;
    }
    for (int i = 1; i <= 3; ++i)
        if (auto* c = control_component(i))
            c->setEnabled(d != 0);
    // Without this test, choosing the present destination again would run the whole assignment;
    // now it only refreshes the enabled state and the name.
    if (d != current_dest)
    {
        auto* r = record();
        if (d == 0)
            show_range_of(nullptr);
        if (r != nullptr && d == 0)
        {
            // With no parameter in the slot, later position changes have nothing to move here. The
            // start, end and depth values stay in the record.
            r->slots[(size_t)slot_index].parameter = nullptr;
            r->update_name();
        }
        else if (r != nullptr && d < (int)dest_params.size() && dest_params[(size_t)d] != nullptr)
        {
            auto* p = dest_params[(size_t)d];
            auto& s = r->slots[(size_t)slot_index];
            // When the record already points at this parameter, its start, end and depth are kept.
            // A different one starts with its full range, so a destination of 0 to 63 gets start 0
            // and end 63, and takes the depth the slider shows now.
            const bool same = s.parameter == p;
            auto* depth_slider = get_section_slider(3);
            const int new_start = same ? s.start : p->min;
            const int new_end = same ? s.end : p->max;
            const int new_depth = same ? s.depth : (depth_slider != nullptr ? (int)depth_slider->getValue() : s.depth);
            // The slot moves to its new destination first, so that re-applying the position while
            // start and end take their new values never moves the old destination.
            s.parameter = p;
            s.depth = new_depth;
            // Start and end took the destination's range with it (the table's rule).
            for (auto [i, parameter, value] : {std::tuple{1, start, new_start}, std::tuple{2, end, new_end}})
            {
                // The range comes before the value, since a slider clips what it is given to the
                // range it has at that moment.
                if (auto* slider = get_section_slider(i))
                    slider->setRange(p->min, juce::jmax(p->min + 1, p->max), 1.0);
                if (parameter == nullptr)
                    continue;
                // Setting the parameter can run the listener from the constructor, which writes
                // the slot and re-applies the position. That is why the slot needs its new
                // parameter and depth before this loop.
                parameter->set_val(in_range(*parameter, value), false, true);
                if (auto* slider = get_section_slider(i))
                    slider->setValue(value, juce::dontSendNotification);
            }
            // Written again after the loop because set_val received values limited to the
            // parameters' own ranges, and the listener stores what it receives. This also fills
            // the slot when a start or end parameter doesn't exist.
            s.start = new_start;
            s.end = new_end;
            r->update_name();
            repaint();
        }
        if (tab_listener != nullptr)
            tab_listener->destination_changed();
        current_dest = d;
    }
    macro.refresh_name();
}

// A change the base class turns down stops here. An accepted one refreshes the marks of the whole
// macro, including the sibling tabs.
bool VMacroTab::value_changed(int index, int value)
{
    if (!UIComponent_Section::value_changed(index, value))
        return false;
    macro.update_dirty_state(true, false);
    return true;
}

void VMacroTab::update_dirty_state(bool update, bool unused)
{
    UIComponent_Section::update_dirty_state(update, unused);
    // Passing true tells the macro that the call comes from a tab, so it updates its own marks and
    // doesn't call back into the tabs.
    macro.update_dirty_state(update, true);
}

void VMacroTab::resized()
{
    // The parent is null until the macro has been added to a panel; colour index 0 is used then.
    auto* parent = dynamic_cast<VMacros*>(macro.getParentComponent());
    set_colour_index(parent != nullptr ? parent->colour_index : 0, 0.8f);
    const bool row = qvr_audio_app::Layout::tablet && tabbed;
    for (int i = 1; i <= 3; ++i)
        if (auto* slider = get_section_slider(i))
            slider->setSliderStyle(row ? juce::Slider::LinearHorizontal : juce::Slider::RotaryVerticalDrag);
    if (row)
        layout_rows(0, {{0.5f, 1.0f, 1.0f, 1.0f}});
    else
        layout_rows(0, {{1.0f}, {1.0f, 1.0f, 1.0f}}, {1.0f, 2.0f});
}

//==================================================================================================
// One D-Ozara

namespace
{
// The index counts from 0 while the "/vm" paths count from 1, hence the offset. The path handed to
// the section already contains the number.
UIComponent_Section::Options macro_options(int index)
{
    UIComponent_Section::Options o;
    o.instance = index;
    o.instance_offset = 1;
    o.number_path = false;
    o.space_before_number = !qvr_audio_app::is_mobile_layout();
    return o;
}
} // namespace

VMacro::VMacro(qvr_app::AudioApp_Interface* app, VMacros& owner, int macro_index, const juce::StringArray& dest_texts,
               const std::vector<qvr_midi::Parameter*>& dest_params, float page_width)
    : UIComponent_Section(app, "/vm" + juce::String(macro_index + 1) + "/pos", qvr_audio_app::is_mobile_layout() ? "VM" : "D-Ozara",
                          1024, macro_options(macro_index)),
      index(macro_index), panel(owner)
{
    name_label.addListener(this);
    add_section_controls(1);
    for (int s = 0; s < 4; ++s)
    {
        // The group number is distinct for every tab of the panel: macro index 2 with slot 3 gives
        // 1032 + 8 + 3 = 1043, and the eight macros together fill 1032 to 1063.
        tabs.push_back(std::make_unique<VMacroTab>(app, *this, index, s, 1032 + 4 * index + s, dest_texts,
                                                   dest_params, this));
        addAndMakeVisible(*tabs.back());
    }
    colour_index = owner.colour_index;
    set_pages({"A", "B", "C", "D"}, false, {page_width, page_width, page_width, page_width}, true, false, -1);
    pages_choose_tabs();

    auto* table = get_table();
    position = table != nullptr ? table->find("/vm" + juce::String(index + 1) + "/pos") : nullptr;
    listen(
        position, this,
        [this](int p)
        {
            // A preset being applied holds the destinations' values: the position is only taken.
            if (preset_being_applied(get_table()))
            {
                // Only the record is written, limited to 0 to 127. Calling set_pos here would
                // overwrite destination values the preset has just set.
                if (auto* r = record())
                    r->position = juce::jlimit(0, 127, p);
            }
            else
                modulation::on_message_thread(*this, p, [this](int v) { handleCommandMessage(v); });
        },
        false);

    addAndMakeVisible(name_label);
    name_label.setEditable(true, false, false);
    if (auto* r = record())
        name_label.setText(r->name, juce::dontSendNotification);
    // The section was constructed on "/vm1/pos" (for the first macro); from here its path is the
    // prefix that the position and the four slots share.
    path = "/vm" + juce::String(index + 1) + "/";
    // A control that shares the position slider's value (the performance view's D-Ozara slider)
    // moves the position as the slider itself does.
    listen_to_controls();

    header_combo->set_colour_provider(
        [this](const juce::StringArray&, int, int)
        {
            juce::Array<juce::Colour> colours;
            const auto on = colour_table_entry(panel.colour_index);
            // The selector lists all eight macros, so this colours every entry and not just this
            // macro's. All eight must exist by the time it runs. It reads the any_in_use flags
            // that update_tab_colours leaves behind.
            for (int i = 0; i < 8; ++i)
                colours.add(panel.macro(i).any_in_use ? on : juce::Colour(0xff585858u));
            return colours;
        });
    show_tab(0);
    update_tab_colours();
}

VMacro::~VMacro()
{
    name_label.removeListener(this);
    // The tabs hold a reference to this macro and use it as their listener, so they are destroyed
    // while it is still whole.
    tabs.clear();
}

qvr_midi::VMacro_Data* VMacro::record()
{
    auto* midi = get_midi_processor();
    return midi != nullptr ? midi->get_vmacro(index) : nullptr;
}

// A non-negative id is a new position. This is the route that moves the destinations, with the
// panel's send setting passed on to set_pos.
void VMacro::handleCommandMessage(int p)
{
    if (p < 0)
    {
        UIComponent_Section::handleCommandMessage(p);
        return;
    }
    if (auto* r = record())
        r->set_pos(p, panel.send);
}

// Reads the slots first and then the position, which is assigned directly so that nothing moves.
// An unset position becomes 0. The name and button colours come last because they depend on the
// destinations just taken.
void VMacro::sync_from_parameters()
{
    for (auto& t : tabs)
        t->sync_from_parameters();
    if (auto* r = record(); r != nullptr && position != nullptr)
    {
        const int p = position->get_current_value();
        r->position = p != qvr_midi::unset_value ? juce::jlimit(0, 127, p) : 0;
    }
    refresh_name();
    update_tab_colours();
}

void VMacro::notify_owner(int page, bool on)
{
    if (!on)
        return;
    // The tabbed desktop header leads with "Mixer", which shows no destination tab.
    const bool leading_mixer = tabbed && !qvr_audio_app::Layout::tablet;
    // With "Mixer" in front, the pages are one ahead of the tabs: page 2 is "B" and shows tab 1,
    // and page 0 gives -1, which matches no tab.
    show_tab(leading_mixer ? page - 1 : page);
}

// Has to run after each set_pages call, to put the page buttons into one radio group and switch on
// the one for the shown tab. With "Mixer" leading, tab 2 belongs to button 3. It reads tabbed, so
// that must already hold the new mode.
void VMacro::pages_choose_tabs()
{
    // A click switches its page on and the others off; only the page switched on chooses.
    for (auto& b : page_buttons)
    {
        b->setClickingTogglesState(true);
        b->setRadioGroupId(1);
    }
    const bool leading_mixer = tabbed && !qvr_audio_app::Layout::tablet;
    const int page = juce::jmax(0, shown_tab) + (leading_mixer ? 1 : 0);
    if (page < (int)page_buttons.size())
        page_buttons[(size_t)page]->setToggleState(true, juce::dontSendNotification);
}

// Calling set_tabbed with the mode already in force makes the panel redo its visibility and bounds
// for the newly selected macro.
void VMacro::header_combo_changed(int item)
{
    panel.selected = juce::jlimit(0, 7, item);
    panel.set_tabbed(panel.tabbed);
}

// A phone shows all four tabs together in a grid, so t only chooses on the other layouts.
void VMacro::show_tab(int t)
{
    shown_tab = t;
    for (int i = 0; i < (int)tabs.size(); ++i)
        tabs[(size_t)i]->setVisible(i == t || qvr_audio_app::Layout::phone);
}

// The tabs are reached through the base class version on purpose: their own override calls back
// into this method.
void VMacro::update_dirty_state(bool update, bool from_tab)
{
    UIComponent_Section::update_dirty_state(update, from_tab);
    if (!from_tab)
        for (auto& t : tabs)
            t->UIComponent_Section::update_dirty_state(update, false);
}

bool VMacro::is_dirty(bool full)
{
    if (UIComponent_Section::is_dirty(full))
        return true;
    if (auto* r = record(); r != nullptr && r->name_edited())
        return true;
    for (auto& t : tabs)
        if (t->is_dirty(full))
            return true;
    return false;
}

// Without a record the last known name stays. After an edit this puts the stored name into the
// label, whatever was typed.
void VMacro::refresh_name()
{
    if (auto* r = record())
        current_name = r->name;
    name_label.setText(current_name, juce::dontSendNotification);
}

void VMacro::labelTextChanged(juce::Label* label)
{
    if (label != &name_label)
    {
        UIComponent_Section::labelTextChanged(label);
        return;
    }
    const auto text = name_label.getText();
    // The order matters: the panel's name_changed stores the text in the record, refresh_name
    // reads it back, and only then can the dirty check see the edited name.
    listeners.call([this, &text](Listener& l) { l.name_changed(index, text); });
    refresh_name();
    update_dirty_state(true, false);
}

void VMacro::update_tab_colours()
{
    any_in_use = false;
    auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr;
    const auto first = colour_table_entry(0);
    const auto off = juce::Colour(state != nullptr ? state->button_colour : 0xffffffffu);
    for (int i = 0; i < 4 && i < (int)page_buttons.size(); ++i)
    {
        auto* table = get_table();
        auto* dest = table != nullptr ? table->find("/vm" + juce::String(index + 1) + "/dest" + letters[i] + "/dest")
                                      : nullptr;
        const bool in_use = dest != nullptr && dest->get_current_value() != 0;
        juce::Colour on_colour(0xffd3d3d3u), colour = off;
        if (in_use)
        {
            any_in_use = true;
            on_colour = first;
            // Scales a colour channel to a little over half for the button's off state, so 255
            // becomes 134. The alpha value is kept.
            auto dim = [](juce::uint8 c) { return (juce::uint8)(int)(c * 0.5263158); };
            colour = juce::Colour(dim(first.getRed()), dim(first.getGreen()), dim(first.getBlue()), first.getAlpha());
        }
        auto& b = *page_buttons[(size_t)i];
        b.setColour(juce::TextButton::buttonOnColourId, on_colour);
        b.setColour(juce::TextButton::buttonColourId, colour);
        b.setColour(juce::TextButton::textColourOnId, qvr_app::contrasting_text_colour(on_colour));
        b.setColour(juce::TextButton::textColourOffId, qvr_app::contrasting_text_colour(colour));
        b.getProperties().set("in_use", in_use);
        b.repaint();
    }
}

void VMacro::set_tabbed(bool t)
{
    // The selector names the D-Ozara shown, also when this one was tabbed before and another
    // was chosen meanwhile.
    if (t)
        header_combo->setSelectedItemIndex(panel.selected, juce::dontSendNotification);
    // Leaves pages, combo and layout alone when the mode is unchanged. The panel relies on this,
    // as it calls here on each of its own resizes.
    if (t == tabbed)
        return;
    const bool tablet = qvr_audio_app::Layout::tablet;
    if (t && tablet)
        set_pages({"A", "B", "C", "D"}, true, {0.7f, 0.7f, 0.7f, 0.7f}, true, false, -1);
    else if (t)
        set_pages({"Mixer", "A", "B", "C", "D"}, true, {1.2f, 0.5f, 0.5f, 0.5f, 0.5f}, false, false, -1);
    else
        set_pages({"A", "B", "C", "D"}, true, {0.5f, 0.5f, 0.5f, 0.5f}, false, false, -1);
    if (t)
        set_combo_items({"1", "2", "3", "4", "5", "6", "7", "8"}, 4, 2, true, 50);
    else
        set_combo_items({}, 0, 0, true, -1);
    for (auto& tab : tabs)
        if (tab->tabbed != t)
        {
            tab->set_first_control_flag(!t);
            tab->tabbed = t;
            // Called directly because the tab's layout depends on the mode, and setting bounds of
            // the same size would not trigger it.
            tab->resized();
        }
    name_label.setVisible(!t);
    if (auto* slider = get_section_slider(0))
        slider->setSliderStyle(t ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);
    // Selected again because set_combo_items has just replaced the list.
    header_combo->setSelectedItemIndex(panel.selected, juce::dontSendNotification);
    // Set before the next two calls, since both pages_choose_tabs and resized read it.
    tabbed = t;
    pages_choose_tabs();
    resized();
}

void VMacro::resized()
{
    apply_colour(colour_table_entry(panel.colour_index));
    const auto body = layout_header();
    auto* slider = control_component(0);
    const juce::FlexItem::Margin m(0, 5, 5, 5); // top, right, bottom, left
    juce::Rectangle<int> tab_area;
    if (qvr_audio_app::Layout::phone)
    {
        juce::FlexBox row;
        row.items.add(juce::FlexItem().withFlex(1.0f).withMargin(juce::FlexItem::Margin(0, 5, 5, 5)));
        row.items.add(juce::FlexItem().withFlex(8.0f).withMargin(juce::FlexItem::Margin(0, 0, 5, 5)));
        row.performLayout(body);
        if (slider != nullptr)
            slider->setBounds(row.items[0].currentBounds.toNearestInt());
        const auto grid = row.items[1].currentBounds.toNearestInt();
        const int w = grid.getWidth() / 2, h = grid.getHeight() / 2;
        // Tabs A and B form the top row, C and D the bottom one. The left tabs are 2 pixels
        // narrower, which leaves the gap between the columns.
        for (int i = 0; i < 4; ++i)
            tabs[(size_t)i]->setBounds(grid.getX() + (i % 2) * w, grid.getY() + (i / 2) * h, w - (i % 2 == 0 ? 2 : 0), h);
        return;
    }
    if (tabbed)
    {
        juce::FlexBox row;
        row.items.add(juce::FlexItem().withFlex(1.0f).withMargin(m));
        row.items.add(juce::FlexItem().withFlex(8.0f).withMargin(m));
        row.performLayout(body.reduced(5, 0).withTrimmedBottom(5));
        if (slider != nullptr)
            slider->setBounds(row.items[0].currentBounds.toNearestInt());
        tab_area = row.items[1].currentBounds.toNearestInt();
    }
    else
    {
        juce::FlexBox column;
        column.flexDirection = juce::FlexBox::Direction::column;
        column.items.add(juce::FlexItem().withFlex(6.0f).withMargin(m));
        column.items.add(juce::FlexItem().withFlex(1.0f).withMargin(m));
        column.items.add(juce::FlexItem().withFlex(1.0f).withMaxHeight(15.0f).withMargin(m));
        column.performLayout(body);
        tab_area = column.items[0].currentBounds.toNearestInt();
        if (slider != nullptr)
            slider->setBounds(column.items[1].currentBounds.toNearestInt());
        name_label.setBounds(column.items[2].currentBounds.toNearestInt());
    }
    // The four tabs share tab A's rectangle; the one chosen last stays visible.
    for (auto& tab : tabs)
        tab->setBounds(tab_area);
    // Applies the visibility again, because the layout may have changed between phone, with all
    // tabs shown, and the others, with one.
    show_tab(shown_tab);
}

//==================================================================================================
// The panel

VMacros::VMacros(qvr_app::AudioApp_Interface* app, qvr_midi::Parameters& table, int colour, float page_width)
    : UIComponent_Base(app, "VMacros"), colour_index(colour)
{
    // dest_texts and dest_params run in parallel, and their shared index is the value of a slot's
    // "/dest" parameter. Entry 0 is "None" with a null pointer, so the first candidate is 1.
    // Anything added to one list must be added to the other.
    dest_texts.add("None");
    dest_params.push_back(nullptr);
    for (auto* p : table.get_macro_candidates())
    {
        if (p == nullptr)
            continue;
        auto text = modulation::display_name(*p, " ");
        // Brackets mark a flagged parameter that has neither a controller number nor an NRPN.
        if (p->bracket_sysex_only && p->cc < 0 && !p->has_nrpn())
            text = "[" + text + "]";
        dest_texts.add(text);
        dest_params.push_back(p);
    }
    for (int i = 0; i < 8; ++i)
    {
        macros.push_back(std::make_unique<VMacro>(app, *this, i, dest_texts, dest_params, page_width));
        macros.back()->add_listener(this);
        addAndMakeVisible(*macros.back());
    }
    // The table may hold a patch already (an edit buffer restored at start): the D-Ozaras take
    // what their choosers show.
    sync_from_parameters();
    // A D-Ozara renamed since the patch was taken or stored is an edit of the patch.
    names_probe = std::make_shared<std::function<bool()>>([this] { return any_renamed(); });
    // The probe captures this panel and walks its macros, so it must not be called once the panel
    // is gone.
    table.add_edit_probe(names_probe);
}

bool VMacros::any_renamed() const
{
    for (const auto& m : macros)
        if (auto* r = m->record(); r != nullptr && r->name_edited())
            return true;
    return false;
}

void VMacros::sync_from_parameters()
{
    for (auto& m : macros)
        m->sync_from_parameters();
}

VMacros::~VMacros()
{
    // The macros refer to the panel and call it as a listener, so they are detached and destroyed
    // before its other members go.
    for (auto& m : macros)
        m->remove_listener(this);
    macros.clear();
}

// Reached from a macro's labelTextChanged, which reads the name back from the record right after
// this returns.
void VMacros::name_changed(int index, const juce::String& text)
{
    auto* midi = get_midi_processor();
    if (auto* r = midi != nullptr ? midi->get_vmacro(index) : nullptr)
        r->set_name(text);
    // The performance view shows the names on its D-Ozara sliders.
    if (auto* window = dynamic_cast<MainGUI_Base*>(get_main_gui()))
        if (auto* names = dynamic_cast<Window_Page*>(window->get_place_page("PerformanceView")))
            names->vmacro_records_changed();
}

// Alone, the selected macro switches to its tabbed form and fills the panel, while the others are
// only hidden and keep the form they had. Back in the grid, every macro returns to the untabbed
// form before the grid is laid out.
void VMacros::set_tabbed(bool t)
{
    tabbed = t;
    for (int i = 0; i < (int)macros.size(); ++i)
    {
        auto& m = *macros[(size_t)i];
        if (t)
        {
            m.setVisible(i == selected);
            if (i == selected)
            {
                m.set_tabbed(true);
                m.setBounds(getLocalBounds());
            }
        }
        else
        {
            m.set_tabbed(false);
            m.setVisible(true);
        }
    }
    // All eight again: each takes its place in the grid (the one shown alone held the panel).
    if (!t)
        lay_out_grid();
}

void VMacros::lay_out_grid()
{
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    // Declared outside the loop because a FlexItem made from a FlexBox only refers to it: both
    // rows must still exist when the column performs the layout. Macro 6 is item 2 of row 1.
    juce::FlexBox rows[2];
    for (int r = 0; r < 2; ++r)
    {
        for (int i = 0; i < 4; ++i)
            rows[r].items.add(
                juce::FlexItem(*macros[(size_t)(r * 4 + i)])
                    .withFlex(1.0f)
                    .withMargin(juce::FlexItem::Margin(0, i > 0 ? 5.0f : 0.0f, r == 0 ? 5.0f : 0.0f, 0)));
        column.items.add(juce::FlexItem(rows[r]).withFlex(1.0f));
    }
    column.performLayout(getLocalBounds());
}

void VMacros::update_names()
{
    for (auto& m : macros)
        m->refresh_name();
}

void VMacros::presets_loaded(qvr_midi::Preset& held)
{
    held.load_vmacros();
}

void VMacros::after_fetch(qvr_midi::Preset& edit, qvr_midi::Preset& reference)
{
    Window_Page::after_fetch(edit, reference);
    // Each record is given its own current position, so the macros' positions stay as fetched.
    for (auto& m : macros)
        if (auto* r = m->record())
            r->place_unkept_destinations(r->position);
}

// Has to run after the preset has been applied: until then show_range still widens the ranges to
// fit the values. The names and button colours are then read afresh from the records and the
// table.
void VMacros::vmacro_records_changed()
{
    // The patch is in place: start and end show their destinations' exact ranges again.
    for (auto& m : macros)
        for (int t = 0; t < qvr_midi::VMacro_Data::num_slots; ++t)
            m->tab(t).show_range();
    update_names();
    for (auto& m : macros)
        m->update_tab_colours();
    repaint();
}

void VMacros::update_dirty_marks(bool update)
{
    for (auto& m : macros)
        m->update_dirty_state(update);
}

bool VMacros::any_dirty(bool full)
{
    for (auto& m : macros)
        if (m->is_dirty(full))
            return true;
    return false;
}

void VMacros::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000u));
}

void VMacros::resized()
{
    // The grid, or the D-Ozara shown alone over the whole panel.
    set_tabbed(tabbed);
}

} // namespace qvr_gui
