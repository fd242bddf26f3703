// The main window's side panel: its seven view buttons, the views it owns or borrows, and its
// layout.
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
    if (auto* p = dynamic_cast<UIComponent_Base*>(page))
        p->ui_post_create();
}
} // namespace

const std::array<const char*, 7> SubPanel::captions = {
    "Hide", "Settings", "XY / Performance", "Randomise / Morph", "Favourites", "Browse", "MIDI Monitor"};

int SubPanel::mode_of(const juce::String& caption)
{
    static const int modes[] = {0, 1, 4, 7, 10, 11, 12};
    for (size_t i = 0; i < captions.size(); ++i)
        if (caption == captions[i])
            return modes[i];
    return -1;
}

SubPanel::SubPanel(MainGUI_Base& window, Listener* panel_listener)
    : UIComponent_Base(window.get_app(), "SubPanel"), main_window(window), listener(panel_listener)
{
    for (const auto* caption : captions)
        buttons.add(new MyTextButton(caption));

    auto* processor = main_window.get_app() != nullptr ? main_window.get_app()->get_midi_processor() : nullptr;
    rand_controls.set_processor(&main_window, processor);
    morph_controls.set_processor(&main_window, processor);
    // Undo refreshes the window's pages; the exclusion marks show on its sections.
    auto* w = &main_window;
    rand_controls.set_window_hooks({[w] { w->refresh_pages(true, true); },
                                    [w](bool on, int mode) { w->show_excluded_controls(on, mode); }});
    morph_controls.show_excluded_controls = [w](bool on, int mode) { w->show_excluded_controls(on, mode); };
    for (auto* place : {&favourites, &browser})
        if (auto page = Page_Registry::create(place->getName(), main_window))
            place->set_page(std::move(page));

    for (juce::Component* c : std::initializer_list<juce::Component*>{&rand_controls, &morph_controls, &favourites,
                                                                       &browser, &rand_label, &morph_label})
        addChildComponent(c);
    for (const char* caption : {"Settings", "Hide", "XY / Performance", "Randomise / Morph", "Favourites", "Browse",
                                "MIDI Monitor"})
    {
        auto* b = button(caption);
        addAndMakeVisible(b);
        b->addListener(this);
        b->setRadioGroupId(1);
        b->setClickingTogglesState(true);
    }
    for (auto* label : {&rand_label, &morph_label})
    {
        label->setJustificationType(juce::Justification::centred);
        label->setFont(juce::Font(20.0f));
    }
    rand_controls.add_listener(this);
    morph_controls.add_listener(&morph_exclusion);
    button("Browse")->setEnabled(false);
}

SubPanel::~SubPanel()
{
    rand_controls.remove_listener(this);
    morph_controls.remove_listener(&morph_exclusion);
    for (auto* b : buttons)
        b->removeListener(this);
}

MyTextButton* SubPanel::button(const juce::String& caption)
{
    for (auto* b : buttons)
        if (b->getName() == caption)
            return b;
    return nullptr;
}

void SubPanel::ui_post_create()
{
    post_create(favourites.get_page());
    morph_controls.ui_post_create();

    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    auto flag = [state](const char* key) { return state != nullptr && state->get_flag(key); };
    has_xy = flag("has_xy");
    has_rand = flag("has_rand");
    has_morph = flag("has_morph");
    has_favourites = flag("has_favourites");
    has_patch_browse = flag("has_patch_browse");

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
        mode = 0;
    else
    {
        const bool shown = state != nullptr && static_cast<bool>(state->get_property_or("show_sub_panel", false));
        button(shown ? "Settings" : "Hide")->setToggleState(true, juce::dontSendNotification);
        mode = shown ? 1 : 0;
    }
    // The buttons the features offer and the restored view take their places.
    resized();
}

void SubPanel::buttonClicked(juce::Button* clicked)
{
    // The radio partner switched off by this click reports too: only the lit button counts.
    if (!clicked->getToggleState())
        return;
    const int new_mode = mode_of(clicked->getName());
    if (new_mode < 0)
        return;
    mode = new_mode;
    apply_mode();
}

void SubPanel::show_mode(int new_mode)
{
    const char* caption = nullptr;
    switch (new_mode)
    {
    case 0: caption = "Hide"; break;
    case 1: caption = "Settings"; break;
    case 2: case 3: case 4: caption = "XY / Performance"; break;
    case 5: case 6: case 7: caption = "Randomise / Morph"; break;
    case 10: caption = "Favourites"; break;
    case 11: caption = "Browse"; break;
    case 12: caption = "MIDI Monitor"; break;
    default: return;
    }
    if (new_mode == mode && button(caption)->getToggleState())
        return;
    button(caption)->setToggleState(true, juce::dontSendNotification);
    mode = new_mode;
    apply_mode();
}

void SubPanel::apply_mode()
{
    if (mode >= 5 && mode <= 7)
        set_exclusion_display();
    if (auto* page = browser.get_page())
    {
        page->getProperties().set("shown", mode == 11);
        // The browser builds its filters and list the first time it shows.
        if (auto* preset_browser = dynamic_cast<PresetBrowser*>(page))
            preset_browser->set_shown(mode == 11);
    }
    if (listener != nullptr)
    {
        listener->set_sub_panel_shown(mode != 0);
        if (mode == 0)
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
    const bool rand_on = rand_controls.exclude_button.getToggleState();
    const bool morph_on = morph_controls.exclude_button.getToggleState();
    // A control shows one mark at a time: the display switched off goes first.
    for (const bool on : {false, true})
    {
        if (rand_on == on)
            table->set_exclude_mode(on ? qvr_midi::Parameters::exclusion_colour : 0, on, 1);
        if (morph_on == on)
            table->set_exclude_mode(on ? qvr_midi::Parameters::exclusion_colour : 0, on, 2);
    }
}

void SubPanel::exclude_changed(bool on)
{
    if (on)
        morph_controls.exclude_button.setToggleState(false, juce::dontSendNotification);
}

void SubPanel::Morph_Exclusion::exclude_changed(bool on)
{
    if (on)
        panel.rand_controls.exclude_button.setToggleState(false, juce::dontSendNotification);
}

void SubPanel::take_preset_names(const juce::StringArray& names)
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
    if (auto* b = button("Browse"))
        b->setEnabled(loaded);
}

juce::Component* SubPanel::get_settings_view() const
{
    if (!qvr_audio_app::is_mobile_layout())
        return main_window.get_setup_component();
    auto* tablet = dynamic_cast<TabletSetup*>(main_window.get_tablet_setup());
    return tablet != nullptr ? tablet->get_setup_component() : nullptr;
}

Panel_Slot* SubPanel::borrowed(const char* place) const
{
    return main_window.find_place(place);
}

bool SubPanel::monitor_allowed() const
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    return main_window.get_options().allow_midi_monitor && state != nullptr &&
           static_cast<bool>(state->get_property_or("show_midi_monitor", false));
}

void SubPanel::adopt(juce::Component* view)
{
    if (view != nullptr && view->getParentComponent() != this)
        addChildComponent(view);
    if (view != nullptr)
        view->setVisible(true);
}

void SubPanel::update_visibility()
{
    auto own = [this](juce::Component* c) { return c != nullptr && c->getParentComponent() == this; };
    // In full screen the settings page shows only under the synth page (views 0, 6 and 7).
    const int view = main_window.current_view;
    const bool synth_view = view == 0 || view == 6 || view == 7;
    if (auto* settings = get_settings_view(); own(settings))
        settings->setVisible(mode == 1 && (!main_window.full_screen || synth_view));
    auto* xy = borrowed("XYPanel");
    if (own(xy))
        xy->setVisible(mode == 2 || mode == 4);
    if (auto* perform = borrowed("Perform"); own(perform))
        perform->setVisible(mode == 3 || mode == 4);
    if (auto* monitor = borrowed("MIDI_Monitor"); own(monitor))
        monitor->setVisible(mode == 12);
    rand_controls.setVisible(mode == 5 || mode == 7);
    rand_label.setVisible(mode == 5 || mode == 7);
    morph_controls.setVisible(mode == 6 || mode == 7);
    morph_label.setVisible(mode == 6 || mode == 7);
    favourites.setVisible(mode == 10);
    browser.setVisible(mode == 11);
    // The XY pads come into the panel with its next layout.
    if ((mode == 2 || mode == 4) && xy != nullptr && !own(xy) && has_xy && !qvr_audio_app::is_mobile_layout() && !laying_out)
        resized();
}

void SubPanel::resized()
{
    const juce::ScopedValueSetter<bool> busy(laying_out, true);
    // The button row: the buttons the features offer, each of equal width.
    juce::FlexBox row;
    const bool present[] = {true, true, has_xy, has_rand || has_morph, has_favourites, has_patch_browse,
                            monitor_allowed()};
    for (size_t i = 0; i < captions.size(); ++i)
    {
        auto* b = button(captions[i]);
        b->setVisible(present[i]);
        if (present[i])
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
    stack.flexDirection = juce::FlexBox::Direction::column;
    switch (mode)
    {
    case 1:
        if (auto* settings = get_settings_view())
        {
            adopt(settings);
            content.items.add(grown(*settings).withMargin(juce::FlexItem::Margin(0, 5, 0, 10)));
        }
        break;
    case 2:
    case 3:
    case 4:
    {
        if (qvr_audio_app::is_mobile_layout())
            break;
        auto* xy = borrowed("XYPanel");
        auto* perform = borrowed("Perform");
        if (mode != 3 && has_xy && xy != nullptr)
        {
            adopt(xy);
            auto item = grown(*xy).withMargin(juce::FlexItem::Margin(0, 10, 0, 0));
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
        if (mode != 2 && perform != nullptr)
        {
            adopt(perform);
            content.items.add(grown(*perform).withMargin(juce::FlexItem::Margin(0, 5, 0, 0)));
            if (auto* controls = dynamic_cast<PerformControls*>(perform->get_page()))
                controls->set_slider_style(true, false);
        }
        break;
    }
    case 5:
    case 6:
    case 7:
        if (mode != 6)
        {
            stack.items.add(grown(rand_label));
            stack.items.add(grown(rand_controls, 2.0f));
        }
        if (mode != 5)
        {
            stack.items.add(grown(morph_label));
            stack.items.add(grown(morph_controls, 2.0f));
        }
        content.items.add(juce::FlexItem(stack).withFlex(1.0f));
        break;
    case 10:
        content.items.add(grown(favourites));
        break;
    case 11:
        content.items.add(grown(browser));
        break;
    case 12:
        if (auto* monitor = borrowed("MIDI_Monitor"))
        {
            adopt(monitor);
            content.items.add(grown(*monitor));
            if (auto* page = dynamic_cast<MIDI_Monitor*>(monitor->get_page()))
                page->refresh();
        }
        break;
    default:
        break;
    }

    // The listener hears of the new layout; the column is laid out over the panel.
    if (listener != nullptr)
        listener->sub_panel_resized(true);
    column.items.add(juce::FlexItem(content).withFlex(1.0f));
    column.performLayout(getLocalBounds());
    update_visibility();
}

void SubPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
}

juce::Component* SubPanel::get_page(const juce::String& name) const
{
    for (const auto* place : {&favourites, &browser})
        if (place->getName() == name)
            return place->get_page();
    return nullptr;
}

void register_sub_panel()
{
    Page_Registry::set_factory("SubPanel", [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               { return std::make_unique<SubPanel>(window, &window); });
}

} // namespace qvr_gui
