// The performance view: panels arranged in the main window's coordinates, its selector row and
// the custom-control morph.
#include "perform/PerformanceView.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "midi/VMacro.h"
#include "modulation/XYPanel.h"
#include "perform/PerformanceMixer.h"
#include "platform/Modifiers.h"
#include "window/MainGUI_Base.h"
#include "window/PanelSlot.h"

namespace qvr_gui
{

// Only state that needs no window is set up here. Placing the panels waits for set_processor, and
// the button row waits for create_selector.
PerformanceView::PerformanceView(XYPanel* xy, PerformControls* custom_controls, PerformanceMixer* performance_mixer,
                                 const juce::StringArray&, const juce::StringArray&, bool with_vmacro)
    : UIComponent_Base("PerformanceView"), xy_panel(xy), custom(custom_controls), mixer(performance_mixer),
      has_vmacro(with_vmacro)
{
    auto_button.setRadioGroupId(2);
    snap_button.setRadioGroupId(2);
    // These buttons flip on a click because handle_selector_click reads the new state back with
    // getToggleState to decide between on and off.
    for (auto* b : {&all_button, &morph_button, &mixer_button, &range_button, &banks_button, &select_button,
                    &global_button, &snap_button, &auto_button, &sliders_button})
        b->setClickingTogglesState(true);
    // patch_button exists only in the touch layouts, so the other methods test the pointer rather
    // than asking for the layout again.
    if (qvr_audio_app::is_mobile_layout())
    {
        patch_button = std::make_unique<TouchSelectButton>("XY Patch");
        patch_button->configure_for_view();
        patch_button->set_font_height(20);
        patch_button->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff00008bu));
        auto_button.enable_long_press(this);
    }
}

PerformanceView::~PerformanceView()
{
    // The panels placed in the window go with the view.
    for (juce::Component* c : {(juce::Component*)&morph_panel, (juce::Component*)&vmacro_sliders})
        if (auto* parent = c->getParentComponent())
            parent->removeChildComponent(c);
}

// addChildComponent leaves the component's visible flag as it was, so adopting shows nothing by
// itself; update_visibility decides that. A component that sits in another parent is moved out of
// it, and one already in the window is left alone, so repeated calls do no harm.
void PerformanceView::adopt(juce::Component& c) const
{
    if (window != nullptr && c.getParentComponent() != window)
        window->addChildComponent(c);
}

Selector_Base* PerformanceView::selector() const
{
    return window != nullptr ? window->get_main_selector() : nullptr;
}

namespace
{
// A panel sitting in a Panel_Slot is represented by the slot, so bounds and visibility must be set
// on the slot and not on the panel inside it. Without a slot the panel stands for itself, and a
// null panel gives null back.
juce::Component* item_of(juce::Component* panel)
{
    auto* place = panel != nullptr ? dynamic_cast<Panel_Slot*>(panel->getParentComponent()) : nullptr;
    return place != nullptr ? static_cast<juce::Component*>(place) : panel;
}
} // namespace

juce::Component* PerformanceView::xy_item() const
{
    return item_of(xy_panel);
}

juce::Component* PerformanceView::custom_item() const
{
    return item_of(custom);
}

// Without a window this answers true, but window_side_panel then answers `unchosen`, so callers
// get a defined pair of values in either case.
bool PerformanceView::window_synth_view() const
{
    return window == nullptr || window->is_synth_or_panel_view();
}

Side_Mode PerformanceView::window_side_panel() const
{
    return window != nullptr ? window->sub_panel_page() : Side_Mode::unchosen;
}

void PerformanceView::set_processor(qvr_app::MainGUI_Interface* gui, qvr_midi::MIDIProcessor* processor)
{
    UIComponent_Base::set_processor(gui, processor);
    // A window given earlier through set_window wins; the cast is the fallback. This has to come
    // before the first adopt, which does nothing while the window is null.
    if (window == nullptr)
        window = dynamic_cast<MainGUI_Base*>(gui);
    adopt(morph_panel);
    morph_panel.setVisible(false);
    morph_panel.toFront(false);
    // update_visibility shows the D-Ozara sliders for group 2 only, so this value makes them
    // appear from the start.
    if (has_vmacro)
        slider_group = 2;

    // The morph panel morphs the custom controls' stored value sets through this view.
    morph_panel.set_processor(gui, processor);
    // The name given here comes back as the first argument of morph(), which refuses other names.
    // Change both together.
    morph_panel.set_callback(this, "Perform");
    morph_panel.morph_slider.setSliderStyle(juce::Slider::LinearVertical);
    morph_panel.fill_preset_combos();
    morph_panel.setSize(55, 535);

    if (patch_button != nullptr && window != nullptr)
    {
        // The grid opens in the window; the button's position is taken in the selector it sits in.
        auto* bar = selector();
        patch_button->set_container(bar != nullptr ? static_cast<juce::Component*>(bar) : window, window);
        patch_button->client = this;
    }

    select_button.set_setting(get_app(), "selector_select");
    if (qvr_audio_app::is_mobile_layout())
    {
        select_button.getProperties().set("trigger_up_and_down", true);
        select_button.setClickingTogglesState(false);
    }

    if (mixer != nullptr)
    {
        adopt(*mixer);
        mixer->setVisible(true);
    }

    if (has_vmacro)
    {
        adopt(vmacro_sliders);
        juce::StringArray paths, names;
        juce::Array<int> colours;
        auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr;
        // The conditional yields a temporary array, and binding it to a const reference keeps it
        // alive until the end of this block.
        const auto& table = state != nullptr ? state->get_colours() : juce::Array<juce::uint32>();
        // An index outside the table, including the case of an empty table without an application
        // state, falls back to opaque white.
        const int colour = juce::isPositiveAndBelow(vmacro_colour_index, table.size())
                               ? (int)table[vmacro_colour_index]
                               : (int)0xffffffffu;
        // The three arrays run in parallel, one entry per slider. Paths count from 1 while the
        // engine's records count from 0: "/vm1/pos" belongs to record 0 in update_vmacro_names.
        for (int n = 1; n <= 8; ++n)
        {
            paths.add("/vm" + juce::String(n) + "/pos");
            names.add("D-Ozara " + juce::String(n));
            colours.add(colour);
        }
        vmacro_sliders.init(window, processor, 8, false, false, paths);
        vmacro_sliders.set_names(names);
        vmacro_sliders.set_colours(colours);
        // set_processor may run again, so the name is added only once. create_selector reads the
        // size of this list, so the name has to be in place before the row is built.
        group_names.addIfNotAlreadyThere("D-Ozara");
    }
}

void PerformanceView::create_selector(Selector_Base* bar, juce::Array<juce::TextButton*>&,
                                      juce::Array<juce::TextButton*>&, juce::Array<juce::TextButton*>&, bool)
{
    if (bar == nullptr)
        return;
    auto* row = bar->add_row(-1);
    // Each button gets the same grow factor, so the buttons share the row's width equally however
    // many of them are present.
    auto add = [row](juce::Component& c)
    {
        juce::FlexItem item(c);
        item.flexGrow = 1.0f;
        row->items.add(item);
    };
    if (mixer != nullptr)
        add(mixer_button);
    add(all_button);
    if (group_names.size() > 1)
        add(sliders_button);
    for (auto* b : {&morph_button, &range_button, &banks_button, &select_button, &global_button})
        add(*b);
    if (patch_button != nullptr)
        add(*patch_button);
    else
        add(placeholder); // the desktop keeps the button's place empty
    add(snap_button);
    add(auto_button);
    // The whole row goes into the selector as a single item that wraps the nested flex box.
    juce::FlexItem item;
    item.associatedFlexBox = row;
    item.flexGrow = 2.0f;
    bar->add_buttons(item, 0, juce::Colours::transparentBlack, 0, true);
    // The selector lays the select button out but does not adopt it.
    if (patch_button != nullptr)
        bar->addAndMakeVisible(*patch_button);
    // add_buttons puts the buttons into its radio group: "Snap" and "Auto" keep theirs.
    for (auto* b : {&all_button, &morph_button, &mixer_button, &range_button, &banks_button, &select_button,
                    &global_button, &sliders_button})
        b->setRadioGroupId(0);
    snap_button.setRadioGroupId(2);
    auto_button.setRadioGroupId(2);

    all_button.set_options({"All", "Slider", "XY"}, [this](int k) { choose_mode(k); });
    // The mixer mode (3) has no entry among the three options, so the button shows the mode that
    // will return afterwards. With view_mode 3 and saved_view_mode 1 it reads "Slider".
    all_button.option_index = juce::jlimit(0, 2, view_mode == mode_mixer ? saved_view_mode : view_mode);
    all_button.update_text_for_state(all_button.option_index);
    if (group_names.size() > 1)
        sliders_button.set_options(group_names,
                                    [this](int k)
                                    {
                                        slider_group = k;
                                        update_visibility();
                                    });
    if (qvr_audio_app::is_mobile_layout())
    {
        select_button.getProperties().set("trigger_up_and_down", true);
        select_button.setClickingTogglesState(false);
    }
    bar->enable(&all_button, view_mode != mode_mixer);
    bar->enable(&sliders_button, view_mode != mode_mixer);
}

// The option indices 0 to 2 equal the first three Mode values, so k is stored unchanged. Switching
// the mixer off also comes through here, which restores the column count for the returning mode.
void PerformanceView::choose_mode(int k)
{
    view_mode = k;
    if (xy_panel != nullptr)
        xy_panel->set_columns(k == mode_slider && qvr_audio_app::Layout::tablet ? 2 : 4);
    refresh_layout();
}

// The result tells whether the click counts as handled, not whether something happened: Morph,
// Select and Mixer do their work and still answer false.
bool PerformanceView::handle_selector_click(juce::Button* button)
{
    if (button == nullptr)
        return false;
    if (window != nullptr && window->selector_selected(button))
        return true;
    // The button has already toggled when its click arrives, so b is the new state, not the one
    // before the click.
    const bool b = button->getToggleState();
    if (button == &banks_button)
    {
        if (custom != nullptr)
        {
            custom->show_banks = b;
            custom->set_view_mode(-1);
        }
        return true;
    }
    if (button == &range_button)
    {
        if (custom != nullptr)
            custom->set_range_view(b);
        if (xy_panel != nullptr)
            xy_panel->show_ranges(b);
        if (!b && get_app() != nullptr)
            get_app()->auto_save_presets(-1, true, true, false);
        return true;
    }
    if (button == &global_button)
    {
        // The window takes precedence. The XY panel is told directly only when there is no window
        // to do it.
        if (window != nullptr)
            window->set_xy_global(b);
        else if (xy_panel != nullptr)
            xy_panel->load_assignments(b, true);
        return true;
    }
    if (button == &snap_button)
    {
        // On stores the current positions and values, off brings them back, so one on and off
        // cycle of the button is a complete snapshot and recall.
        snapshot(b);
        // The notification lets listeners react to Auto going off. With b false the Auto branch
        // does not touch Snap, so the two cannot keep switching each other.
        if (b)
            auto_button.setToggleState(false, juce::sendNotificationSync);
        return true;
    }
    if (button == &auto_button)
    {
        if (qvr_platform::modifiers().shift_down())
        {
            // Shift: the current positions become home; the button keeps its state.
            auto_button.setToggleState(!b, juce::dontSendNotification);
            set_home();
            return true;
        }
        set_auto_return(b);
        // Switching Snap off is more than a change of its look: when its click is handled, the
        // stored snapshot is restored.
        if (b)
            snap_button.setToggleState(false, juce::sendNotificationSync);
        return true;
    }
    if (button == &morph_button)
    {
        set_morph_shown(b);
        return false;
    }
    if (button == &select_button)
    {
        // Toggling is off for this button in the touch layouts, so b says nothing there. The
        // pointer state is used instead: the overlay is on while the button is held and ends with
        // the click sent on release.
        const bool on = qvr_audio_app::is_mobile_layout() ? juce::ModifierKeys::currentModifiers.isLeftButtonDown() : b;
        select_overlay = on;
        if (custom != nullptr)
            custom->set_edit_overlay(on);
        vmacro_sliders.set_edit_overlay(on);
        return false;
    }
    if (button == &mixer_button)
    {
        if (b)
        {
            // The mode is remembered so that switching the mixer off can return to it. From "XY"
            // (2), saved_view_mode becomes 2 and view_mode 3; switching off then calls
            // choose_mode(2).
            saved_view_mode = view_mode;
            view_mode = mode_mixer;
            if (xy_panel != nullptr)
                xy_panel->set_columns(4);
            refresh_layout();
        }
        else
            choose_mode(saved_view_mode);
        return false;
    }
    return false;
}

// This is the touch counterpart of a Shift click on "Auto", which also ends in set_home.
bool PerformanceView::long_press_clicked(juce::Component* control)
{
    if (control != &auto_button)
        return false;
    set_home();
    return true;
}

void PerformanceView::view_shown(View view)
{
    const bool on = view == View::perform;
    // show() runs only on a change. Being shown again while already visible just places the panels
    // anew, and staying hidden does nothing.
    if (is_shown() != on)
        show(on);
    else if (on)
        resized();
}

void PerformanceView::show(bool on)
{
    // The flag must be set before resized() and update_visibility(), since both read it to tell
    // whether the view or the side panel governs the shared panels.
    visible = on;
    setVisible(on);
    if (on)
    {
        for (juce::Component* panel : {(juce::Component*)xy_panel, (juce::Component*)custom})
            if (panel != nullptr)
            {
                auto* item = item_of(panel);
                adopt(*item);
                // Slot and panel are both made visible here because update_visibility switches
                // only the slot; a hidden panel inside it would stay unseen. The resized() call
                // below then hides whatever the current mode leaves out.
                item->setVisible(true);
                item->toFront(false); // over the view, which fills the page area
                panel->setVisible(true);
            }
        for (juce::Component* own : {(juce::Component*)&vmacro_sliders, (juce::Component*)&morph_panel})
            if (own->getParentComponent() == window)
                own->toFront(false);
        resized();
        return;
    }
    if (select_overlay)
        select_button.setToggleState(false, juce::sendNotificationSync);
    // A hidden view still has to work this out, because the side panel may go on showing the
    // custom controls or the XY panel.
    update_visibility();
}

// The flags computed here are the single source for what is shown, and resized() builds its layout
// from them. Example: a shown view in mode_slider gives custom_visible true and xy_visible false.
// Once the view is hidden, the mode no longer counts for these two, and the side panel's content
// together with the synth view decides.
void PerformanceView::update_visibility()
{
    const bool v = visible;
    const int m = view_mode, g = slider_group;
    const auto p = window_side_panel();
    const bool synth = window_synth_view();
    mixer_visible = v && m == mode_mixer;
    const bool slider_modes = (m == mode_all || m == mode_slider) && !mixer_visible;
    vmacro_visible = v && slider_modes && g == 2;
    custom_visible = v ? slider_modes : (shows_perform_controls(p) && synth);
    xy_visible = mixer_visible ? false : (v ? (m == mode_all || m == mode_xy) : (shows_xy(p) && synth));
    const bool morph_visible = v && morph_shown;
    if (auto* item = custom_item())
        item->setVisible(custom_visible);
    if (auto* item = xy_item())
        item->setVisible(xy_visible);
    morph_panel.setVisible(morph_visible);
    vmacro_sliders.setVisible(vmacro_visible);
    if (mixer != nullptr)
    {
        // The mixer may have been given another parent in the meantime, so it is taken back into
        // the window before it is shown.
        if (mixer_visible)
            adopt(*mixer);
        mixer->setVisible(mixer_visible);
    }
    if (auto* bar = selector())
    {
        bar->enable(&all_button, !mixer_visible);
        bar->enable(&sliders_button, !mixer_visible);
    }
}

juce::Array<int> PerformanceView::set_view_mode(int)
{
    refresh_layout();
    return {0, 0, 0, 1};
}

juce::Array<int> PerformanceView::refresh_layout()
{
    resized();
    return {0, 0, 1, 1};
}

void PerformanceView::set_morph_shown(bool on)
{
    morph_shown = on;
    refresh_layout();
}

void PerformanceView::resized()
{
    // This comes first because the flags it sets choose the items of the column below.
    update_visibility();
    // A hidden view must not move the shared panels, which the side panel may be using at this
    // moment.
    if (!visible)
        return;
    if (custom != nullptr)
        custom->set_slider_style(false, true);
    if (xy_panel != nullptr)
        xy_panel->set_display_mode(false);

    // The column holds either the mixer alone or the visible panels from top to bottom with equal
    // flex, so three panels get about a third of the height each. A gap of 2 pixels goes above a
    // panel only when another one precedes it.
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    if (mixer_visible && mixer != nullptr)
        column.items.add(juce::FlexItem(*mixer).withFlex(1.0f));
    else
    {
        if (vmacro_visible)
            column.items.add(juce::FlexItem(vmacro_sliders).withFlex(1.0f));
        if (auto* item = custom_item(); custom_visible && item != nullptr)
            column.items.add(
                juce::FlexItem(*item).withFlex(1.0f).withMargin({column.items.isEmpty() ? 0.0f : 2.0f, 0, 0, 0}));
        if (auto* item = xy_item(); xy_visible && item != nullptr)
            column.items.add(juce::FlexItem(*item).withFlex(1.0f).withMargin(
                {column.items.isEmpty() ? 0.0f : 2.0f, 2.0f, 0, 0}));
    }
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    // The morph panel takes a tenth of the width up to 50 pixels: about 40 in a view 400 wide, but
    // 50 in one 1000 wide, where the rest goes to the column.
    if (morph_shown)
        row.items.add(juce::FlexItem(morph_panel).withFlex(0.1f).withMaxWidth(50.0f).withMargin({0, 2.0f, 0, 0}));
    // This item has no component; it only reserves the area into which the column is laid out. It
    // must stay the last item, as its bounds are fetched with getLast().
    row.items.add(juce::FlexItem().withFlex(morph_shown ? 0.9f : 1.0f).withMargin({0, 2.0f, 0, 0}));
    row.performLayout(getLocalBounds().toFloat());
    // Box A takes the place the row gave it; the panels are the window's children, so every
    // rectangle moves by the view's own position.
    const auto a = row.items.getLast().currentBounds;
    column.performLayout(a);
    // With the view at (0, 40) in the window, a panel laid out at (2, 10) belongs at (2, 50).
    // Without a window, the view's position in its parent is used.
    const auto offset = window != nullptr ? window->getLocalPoint(this, juce::Point<int>()) : getPosition();
    // performLayout has already given the components bounds in the view's own coordinates; this
    // loop replaces them with the window's.
    for (auto& item : column.items)
        if (item.associatedComponent != nullptr)
            item.associatedComponent->setBounds(item.currentBounds.getSmallestIntegerContainer() + offset);
    // The guard matters: without the morph panel the first item of the row is the column's area,
    // not a morph strip.
    if (morph_shown)
        morph_panel.setBounds(row.items.getFirst().currentBounds.getSmallestIntegerContainer() + offset);
}

void PerformanceView::paint(juce::Graphics& g)
{
    // The controls over the view are transparent and caption themselves in the patch colours,
    // which are chosen for the dark pages (white by default): the view is dark too.
    g.fillAll(juce::Colour(0xff000000u));
}

void PerformanceView::update_vmacro_names()
{
    auto* engine = get_midi_processor();
    if (engine == nullptr || !has_vmacro)
        return;
    juce::StringArray names;
    for (int n = 0; n < 8; ++n)
    {
        auto* record = engine->get_vmacro(n);
        // A missing record adds an empty name instead of being skipped, so that later names stay
        // with their own sliders.
        names.add(record != nullptr ? record->name : juce::String());
    }
    vmacro_sliders.set_names(names);
}

// True means the name was this view's, even when nothing could be morphed; false is kept for
// foreign names.
bool PerformanceView::morph(const juce::String& name, int position, int force)
{
    if (name != "Perform")
        return false;
    if (custom == nullptr)
        return true;
    const int a = morph_panel.preset_1_box.getSelectedItemIndex();
    const int b = morph_panel.preset_2_box.getSelectedItemIndex();
    const int n = custom->count;
    // Both choosers need a selection within the slots, and the flat array must hold slot_count
    // sets of n values. The highest index read below is then slot_count * n - 1.
    if (a < 0 || b < 0 || a >= PerformControls::slot_count || b >= PerformControls::slot_count || n <= 0 ||
        (int)custom->snapshots.size() < PerformControls::slot_count * n)
        return true;
    const int p = juce::jlimit(0, 127, position);
    for (int i = 0; i < n; ++i)
    {
        if (custom->excluded[(size_t)i])
            continue;
        // The sets lie one after another, n values each: with n = 16, control 3 of set 1 is at
        // index 19.
        const int from = custom->snapshots[(size_t)(a * n + i)];
        const int to = custom->snapshots[(size_t)(b * n + i)];
        // A control with the same value in both sets is left where it is, unless force asks for it
        // to be set anyway.
        if (from == to && force == 0)
            continue;
        int value = to;
        // The full way ends on the second set's value itself; short of it the control moves
        // with the position, one step beyond the end value scaled by p / 127.
        if (p < 127)
        {
            // The cast to int drops the fraction, so aiming at the end value would reach it only
            // at 127. From 20 to 60 the target is 61: position 64 gives 20 + 20 = 40, and 126
            // gives 20 + 40 = 60. As q stays below 1, the extra step itself is not reached.
            const int target = to > from ? to + 1 : (to < from ? to - 1 : to);
            const double q = p / 127.0;
            value = from + (int)((target - from) * q);
        }
        // The notification is asynchronous, so the slider's listeners run later from the message
        // loop, not inside this loop.
        if (auto* slider = custom->slider_of(i))
            slider->setValue((double)value, juce::sendNotificationAsync);
    }
    return true;
}

void PerformanceView::set_exclude_mode(bool on)
{
    if (custom == nullptr)
        return;
    custom->set_exclude_mode(on);
}

void PerformanceView::snapshot(bool store)
{
    if (xy_panel != nullptr)
        xy_panel->snapshot(store);
    if (custom != nullptr)
        custom->snap_values(store);
    // The D-Ozara sliders are a member of the view, so unlike the two panels above they need no
    // null test, with or without has_vmacro.
    vmacro_sliders.snap_values(store);
}

void PerformanceView::set_auto_return(bool on)
{
    if (xy_panel != nullptr)
        xy_panel->set_auto_return(on);
    if (custom != nullptr)
        custom->set_spring_back(on);
    vmacro_sliders.set_spring_back(on);
}

// Only the home positions change here. Auto-return keeps its state, so a home can be set before it
// is switched on.
void PerformanceView::set_home()
{
    if (xy_panel != nullptr)
        xy_panel->set_home(-1, -1);
    if (custom != nullptr)
        custom->set_home_values();
    vmacro_sliders.set_home_values();
}

} // namespace qvr_gui
