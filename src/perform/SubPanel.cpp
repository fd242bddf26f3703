// The main window's side panel: its row of doors, the views it owns or borrows, and its layout.
#include "perform/SubPanel.h"

#include "browser/PresetBrowser.h"
#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "midi/MIDIProcessor.h"
#include "modulation/XYPanel.h"
#include "pages/FlexItems.h"
#include "params/Parameters.h"
#include "perform/MIDI_Monitor.h"
#include "perform/PerformControls.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"
#include "window/Setup.h"
#include "window/TabletSetup.h"

namespace qvr_gui
{

namespace
{

/** Runs ui_post_create of a registered page, when it is one. */
void post_create(juce::Component* page)
{
    // Casting a null pointer yields null, so a place without a page is passed over.
    if (auto* p = dynamic_cast<UIComponent_Base*>(page))
        p->ui_post_create();
}
} // namespace

// Builds the buttons and panels but selects no view; ui_post_create does that once the window
// exists. The door table must have side-panel rows for side_settings and side_browse, because
// their buttons are used here directly. The window must outlive the panel, which keeps a reference
// to it.
SubPanel::SubPanel(MainGUI_Base& window, Listener* panel_listener)
    : UIComponent_Base(window.get_app(), "SubPanel"), main_window(window), listener(panel_listener)
{
    for (const auto& row : window_doors())
        if (row.kind == Door_Kind::side_panel)
        {
            // Both arrays grow together: a button and its door share one index, on which button(),
            // buttonClicked() and resized() rely.
            buttons.add(new MyTextButton(row.caption));
            button_doors.add(row.id);
        }

    auto* processor = main_window.get_app() != nullptr ? main_window.get_app()->get_midi_processor() : nullptr;
    rand_controls.set_processor(&main_window, processor);
    morph_controls.set_processor(&main_window, processor);
    // Undo refreshes the window's pages; the exclusion marks show on its sections.
    auto* w = &main_window;
    rand_controls.set_window_hooks({[w] { w->refresh_pages(true, true); },
                                    [w](bool on, int mode) { w->show_excluded_controls(on, mode); }});
    morph_controls.show_excluded_controls = [w](bool on, int mode) { w->show_excluded_controls(on, mode); };
    // When the registry creates nothing for the name, the place stays empty, and the code that
    // uses its page tests for null.
    for (auto* place : {&favourites, &browser})
        if (auto page = Page_Registry::create(place->getName(), main_window))
            place->set_page(std::move(page));

    // Added without being shown; update_visibility turns on those that belong to the mode.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&rand_controls, &morph_controls, &favourites,
                                                                       &browser, &rand_label, &morph_label})
        addChildComponent(c);
    // The buttons as visible children: the settings door's first, then the row's order.
    juce::Array<MyTextButton*> children{button(Door_Id::side_settings)};
    // The settings button is already in the list, so it is skipped when its turn comes.
    for (auto* b : buttons)
        children.addIfNotAlreadyThere(b);
    for (auto* b : children)
    {
        addAndMakeVisible(b);
        b->addListener(this);
        // JUCE looks for radio partners among the children of the same parent. Together with the
        // toggling below, a click lights one button of the row and switches off the one lit
        // before.
        b->setRadioGroupId(1);
        b->setClickingTogglesState(true);
    }
    for (auto* label : {&rand_label, &morph_label})
    {
        label->setJustificationType(juce::Justification::centred);
        label->setFont(juce::Font(20.0f));
    }
    // exclude_changed does not say which panel sent it, so the two panels report to different
    // objects: the randomise panel to this one, the morph panel to morph_exclusion.
    rand_controls.add_listener(this);
    morph_controls.add_listener(&morph_exclusion);
    // Stays disabled until set_presets_loaded(true).
    button(Door_Id::side_browse)->setEnabled(false);
}

// Detaches before the members go. morph_exclusion is declared last and so destroyed first, while
// morph_controls still exists. Borrowed views need no step here, as a juce::Component releases its
// children without deleting them.
SubPanel::~SubPanel()
{
    rand_controls.remove_listener(this);
    morph_controls.remove_listener(&morph_exclusion);
    for (auto* b : buttons)
        b->removeListener(this);
}

MyTextButton* SubPanel::button(Door_Id id) const
{
    const int index = button_doors.indexOf(id);
    return index >= 0 ? buttons[index] : nullptr;
}

void SubPanel::ui_post_create()
{
    post_create(favourites.get_page());
    morph_controls.ui_post_create();

    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    // Without an app state every feature counts as absent.
    auto flag = [state](const char* key) { return state != nullptr && state->get_flag(key); };
    has_xy = flag("has_xy");
    has_rand = flag("has_rand");
    has_morph = flag("has_morph");
    has_favourites = flag("has_favourites");
    has_patch_browse = flag("has_patch_browse");

    // The preset browser and the randomise panel are completed only with their feature on, so the
    // flags have to be read first.
    if (has_patch_browse)
        post_create(browser.get_page());
    if (has_rand)
        rand_controls.ui_post_create();

    // On the desktop the settings page is the panel's alone from the start: the window neither
    // places nor shows it.
    if (!qvr_audio_app::is_mobile_layout())
        if (auto* settings = get_settings_view(); settings != nullptr && settings->getParentComponent() != this)
            addChildComponent(settings);

    const auto* process_state = qvr_audio_app::ProcessWide::get_app_state();
    if (process_state != nullptr && process_state->get_flag("tqcontrol"))
        mode = Side_Mode::hide;
    else
    {
        // A missing state or setting counts as false and leads to "Hide". The button is lit
        // without notification, so buttonClicked and apply_mode do not run: the listener hears of
        // the layout through resized() below, but gets no set_sub_panel_shown.
        const bool shown = state != nullptr && static_cast<bool>(state->get_property_or("show_sub_panel", false));
        const auto& row = door(shown ? Door_Id::side_settings : Door_Id::side_hide);
        button(row.id)->setToggleState(true, juce::dontSendNotification);
        mode = row.mode;
    }
    // The buttons the features offer and the restored view take their places.
    resized();
}

void SubPanel::buttonClicked(juce::Button* clicked)
{
    // The radio partner switched off by this click reports too: only the lit button counts.
    if (!clicked->getToggleState())
        return;
    // Button index and door index are the same. Clicking the lit button again keeps it lit, as it
    // is in a radio group, and applies the same mode once more.
    const int index = buttons.indexOf(static_cast<MyTextButton*>(clicked));
    if (index < 0)
        return;
    mode = door(button_doors[index]).mode;
    apply_mode();
}

// Does from code what a click does. A mode without a door, or whose door has no button here, is
// ignored and the current view stays.
void SubPanel::show_mode(Side_Mode new_mode)
{
    const auto* row = side_door_of(new_mode);
    auto* b = row != nullptr ? button(row->id) : nullptr;
    if (b == nullptr)
        return;
    // Both tests are needed: after a start with "tqcontrol" the mode is already hide but no button
    // is lit, so a request for hide must still go through to light it.
    if (new_mode == mode && b->getToggleState())
        return;
    // Sent without notification, because buttonClicked would otherwise apply the mode as well.
    b->setToggleState(true, juce::dontSendNotification);
    mode = new_mode;
    apply_mode();
}

// Common end of buttonClicked and show_mode, which both set the mode first. The browser and the
// listener are told before the layout, so it starts from their new state.
void SubPanel::apply_mode()
{
    if (is_randomise_mode(mode))
        set_exclusion_display();
    if (auto* page = browser.get_page())
    {
        // Set on each change of mode, so the page also learns when it is no longer the chosen
        // view.
        page->getProperties().set("shown", mode == Side_Mode::browse);
        // The browser builds its filters and list the first time it shows.
        if (auto* preset_browser = dynamic_cast<PresetBrowser*>(page))
            preset_browser->set_shown(mode == Side_Mode::browse);
    }
    if (listener != nullptr)
    {
        listener->set_sub_panel_shown(mode != Side_Mode::hide);
        if (mode == Side_Mode::hide)
            listener->sub_panel_resized(true);
    }
    resized();
    update_visibility();
}

void SubPanel::set_exclusion_display()
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    if (table == nullptr)
        return;
    // The toggle states of the two buttons are the source here; the table just receives the
    // resulting display.
    const bool rand_on = rand_controls.exclude_button.getToggleState();
    const bool morph_on = morph_controls.exclude_button.getToggleState();
    // A control shows one mark at a time: the display switched off goes first.
    for (const bool on : {false, true})
    {
        // The last argument is 1 for the randomise marks and 2 for the morph marks. With randomise
        // on and morph off, the first pass clears 2 and the second sets 1; set first, the new
        // marks could be wiped by the clearing. With both off, the first pass clears both and the
        // second does nothing.
        if (rand_on == on)
            table->set_exclude_mode(on ? qvr_midi::Parameters::exclusion_colour : 0, on, 1);
        if (morph_on == on)
            table->set_exclude_mode(on ? qvr_midi::Parameters::exclusion_colour : 0, on, 2);
    }
}

void SubPanel::exclude_changed(bool on)
{
    // Switched off without notification, so the morph panel does not report back. Switching
    // randomise exclusion off leaves the morph button alone.
    if (on)
        morph_controls.exclude_button.setToggleState(false, juce::dontSendNotification);
}

void SubPanel::Morph_Exclusion::exclude_changed(bool on)
{
    // The mirror case: morph exclusion going on puts out the randomise button, again silently.
    if (on)
        panel.rand_controls.exclude_button.setToggleState(false, juce::dontSendNotification);
}

void SubPanel::preset_names_changed(const juce::StringArray& names)
{
    // The names may come before ui_post_create has read the flags.
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (state != nullptr && state->get_flag("has_rand"))
        rand_controls.set_preset_names(names);
    if (state != nullptr && state->get_flag("has_morph"))
        morph_controls.set_preset_names(names);
}

void SubPanel::set_presets_loaded(bool loaded)
{
    // Affects the button alone: a browser already on view stays there.
    if (auto* b = button(Door_Id::side_browse))
        b->setEnabled(loaded);
}

juce::Component* SubPanel::get_settings_view() const
{
    if (!qvr_audio_app::is_mobile_layout())
        return main_window.get_setup_component();
    // In the touch layouts the settings page sits inside the tablet page. If that page is absent
    // or of another class, the cast gives null and so does this method.
    auto* tablet = dynamic_cast<TabletSetup*>(main_window.get_tablet_setup());
    return tablet != nullptr ? tablet->get_setup_component() : nullptr;
}

Panel_Slot* SubPanel::borrowed(const char* place) const
{
    return main_window.find_place(place);
}

void SubPanel::adopt(juce::Component* view)
{
    // Adding a component to a new parent takes it out of the old one but passes no ownership, so a
    // borrowed view still belongs to the window.
    if (view != nullptr && view->getParentComponent() != this)
        addChildComponent(view);
    if (view != nullptr)
        view->setVisible(true);
}

void SubPanel::update_visibility()
{
    // The window may hold a borrowed view in a place of its own. Only children of this panel are
    // switched, since hiding the others would blank a page the window is showing.
    auto own = [this](juce::Component* c) { return c != nullptr && c->getParentComponent() == this; };
    const bool rand = mode == Side_Mode::randomise || mode == Side_Mode::randomise_and_morph;
    const bool morph = mode == Side_Mode::morph || mode == Side_Mode::randomise_and_morph;
    // In full screen the settings page shows only under the synth page.
    if (auto* settings = get_settings_view(); own(settings))
        settings->setVisible(mode == Side_Mode::settings &&
                             (!main_window.full_screen || is_synth_view(main_window.current_view)));
    auto* xy = borrowed("XYPanel");
    if (own(xy))
        xy->setVisible(shows_xy(mode));
    if (auto* perform = borrowed("Perform"); own(perform))
        perform->setVisible(shows_perform_controls(mode));
    if (auto* monitor = borrowed("MIDI_Monitor"); own(monitor))
        monitor->setVisible(mode == Side_Mode::midi_monitor);
    rand_controls.setVisible(rand);
    rand_label.setVisible(rand);
    morph_controls.setVisible(morph);
    morph_label.setVisible(morph);
    favourites.setVisible(mode == Side_Mode::favourites);
    browser.setVisible(mode == Side_Mode::browse);
    // The XY pads come into the panel with its next layout.
    if (shows_xy(mode) && xy != nullptr && !own(xy) && has_xy && !qvr_audio_app::is_mobile_layout() &&
        !laying_out)
        resized();
}

void SubPanel::resized()
{
    // Restores the former value on leaving, so a nested layout does not clear the flag of the
    // outer one.
    const juce::ScopedValueSetter<bool> busy(laying_out, true);
    // The button row: the doors the window offers, each of equal width.
    juce::FlexBox row;
    for (int i = 0; i < buttons.size(); ++i)
    {
        auto* b = buttons[i];
        // A door that is not offered gets no item, so the remaining buttons share the full width.
        const bool offered = main_window.offers(door(button_doors[i]).offer);
        b->setVisible(offered);
        if (offered)
            row.items.add(grown(*b));
    }

    // The column: the row at most the window's button-bar height, then the content.
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    juce::FlexItem row_item(row);
    row_item.flexGrow = 1.0f;
    row_item.maxHeight = (float)main_window.get_button_bar_height();
    row_item.margin = juce::FlexItem::Margin(0, 0, 5, 0);
    column.items.add(row_item);

    // The content of the mode.
    juce::FlexBox content, stack;
    // Filled for the randomise and morph modes alone, but declared here because the item made from
    // it refers to it until performLayout has run.
    stack.flexDirection = juce::FlexBox::Direction::column;
    switch (mode)
    {
    case Side_Mode::settings:
        if (auto* settings = get_settings_view())
        {
            // Repeated at each layout, so a page that the window has taken elsewhere comes back.
            adopt(settings);
            content.items.add(grown(*settings).withMargin(juce::FlexItem::Margin(0, 5, 0, 10)));
        }
        break;
    case Side_Mode::xy:
    case Side_Mode::perform_controls:
    case Side_Mode::xy_and_perform:
    {
        // In the touch layouts the pads and performance controls are not borrowed, and the area
        // under the buttons stays empty.
        if (qvr_audio_app::is_mobile_layout())
            break;
        auto* xy = borrowed("XYPanel");
        auto* perform = borrowed("Perform");
        if (shows_xy(mode) && has_xy && xy != nullptr)
        {
            adopt(xy);
            auto item = grown(*xy).withMargin(juce::FlexItem::Margin(0, 10, 0, 0));
            // Caps the width of the pads at 780 with "has_control_rhm" and at 600 without it;
            // space beyond that can go to the performance controls beside them.
            item.maxWidth = app != nullptr && app->get_app_state() != nullptr &&
                                    app->get_app_state()->get_flag("has_control_rhm")
                                ? 780.0f
                                : 600.0f;
            content.items.add(item);
            if (auto* pads = dynamic_cast<XYPanel*>(xy->get_page()))
                pads->set_display_mode(true);
            if (on_xy_shown)
                on_xy_shown(xy->get_page());
        }
        if (shows_perform_controls(mode) && perform != nullptr)
        {
            adopt(perform);
            content.items.add(grown(*perform).withMargin(juce::FlexItem::Margin(0, 5, 0, 0)));
            if (auto* controls = dynamic_cast<PerformControls*>(perform->get_page()))
                controls->set_slider_style(true, false);
        }
        break;
    }
    case Side_Mode::randomise:
    case Side_Mode::morph:
    case Side_Mode::randomise_and_morph:
        // Each test leaves out the mode that lacks the pair, so the combined mode passes both and
        // stacks randomise above morph.
        if (mode != Side_Mode::morph)
        {
            stack.items.add(grown(rand_label));
            stack.items.add(grown(rand_controls, 2.0f));
        }
        if (mode != Side_Mode::randomise)
        {
            stack.items.add(grown(morph_label));
            stack.items.add(grown(morph_controls, 2.0f));
        }
        content.items.add(juce::FlexItem(stack).withFlex(1.0f));
        break;
    case Side_Mode::favourites:
        content.items.add(grown(favourites));
        break;
    case Side_Mode::browse:
        content.items.add(grown(browser));
        break;
    case Side_Mode::midi_monitor:
        if (auto* monitor = borrowed("MIDI_Monitor"))
        {
            adopt(monitor);
            content.items.add(grown(*monitor));
            // The monitor is refreshed at each layout in this mode, hence also when the panel is
            // resized.
            if (auto* page = dynamic_cast<MIDI_Monitor*>(monitor->get_page()))
                page->refresh();
        }
        break;
    // These modes have no view here, so the button row stands alone. They are listed instead of
    // using a default, which lets a compiler with enum warnings report a mode that was forgotten.
    case Side_Mode::unchosen:
    case Side_Mode::hide:
    case Side_Mode::motion:
    case Side_Mode::seq:
        break;
    }

    // The listener hears of the new layout; the column is laid out over the panel.
    if (listener != nullptr)
        listener->sub_panel_resized(true);
    column.items.add(juce::FlexItem(content).withFlex(1.0f));
    // Up to here the boxes merely describe the layout; this call sets the bounds.
    column.performLayout(getLocalBounds());
    // Views adopted for an earlier mode remain children of the panel, so they have to be hidden
    // once the new ones are in place.
    update_visibility();
}

void SubPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
}

// Searches the two places first, where a matching name gives the page or null if the place is
// empty, and then the randomise and morph panels. Borrowed views are not found here.
juce::Component* SubPanel::get_page(const juce::String& name) const
{
    for (const auto* place : {&favourites, &browser})
        if (place->getName() == name)
            return place->get_page();
    // The panels it owns (this method answers what it holds, not a view of it).
    auto& self = const_cast<SubPanel&>(*this);
    for (auto* panel : std::initializer_list<juce::Component*>{&self.rand_controls, &self.morph_controls})
        if (panel->getName() == name)
            return panel;
    return nullptr;
}

void register_sub_panel()
{
    // The window is passed twice, as the owner of the borrowed views and as the listener. The
    // panel is built when the registry is asked for "SubPanel", so this must have run by then.
    Page_Registry::set_factory("SubPanel", [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               { return std::make_unique<SubPanel>(window, &window); });
}

} // namespace qvr_gui
