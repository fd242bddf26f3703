// The settings panel: its children, the settings it reads and writes, and what its buttons,
// combos, text fields and zoom slider do. The MIDI connection rows are in Setup_Ports.cpp and
// the layout in Setup_Layout.cpp.
#include "window/Setup.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "core/Skins.h"
#include "core/StartupMode.h"
#include "midi/osc/OSCLink.h"
#include "pages/PageGlobals.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Dialogs.h"
#include "presets/FileIO.h"
#include "shell/App_Base.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{

namespace
{
// Colours are written as 0xAARRGGBB, so the leading ff makes each of them opaque.
constexpr juce::uint32 azure = 0xfff0ffffu;
constexpr juce::uint32 white = 0xffffffffu;
constexpr juce::uint32 red = 0xffff0000u;
/** Where the user guides are published. */
constexpr const char* documentation_site = "https://docs.tonquill.example/guides/";
/** The years of the ownership notice on the version line. */
constexpr const char* copyright_years = "2016-2026";

// A free function rather than a member, because the constructor needs the name for its base class,
// before the panel itself exists. Without an application or its state the fixed name is used.
juce::String app_name_of(qvr_app::AudioApp_Interface* app)
{
    auto* s = app != nullptr ? app->get_app_state() : nullptr;
    return s != nullptr ? s->get_app_name() : juce::String("Tonquill-Vire");
}

// Silent by default: showing a stored value must not reach buttonClicked, which would treat it as
// a click and write the setting back.
void set_toggle(juce::Button& b, bool on, bool notify = false)
{
    b.setToggleState(on, notify ? juce::sendNotificationSync : juce::dontSendNotification);
}

/** An OSC port typed by the user: 1 to 65535, else -1. */
int port_number_of(const juce::String& text)
{
    const auto trimmed = text.trim();
    // The limit of five digits keeps the conversion to int from overflowing. The range is checked
    // afterwards: "70000" passes here but gives -1 below, as "0" does, while " 8000 " is trimmed
    // and gives 8000.
    if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789") || trimmed.length() > 5)
        return -1;
    const int value = trimmed.getIntValue();
    return value >= 1 && value <= 65535 ? value : -1;
}
} // namespace

// The launcher is a static function object that can be replaced, and launch_user_guide sends every
// address through it. Assigning another function therefore changes the behaviour for all panels of
// the process.
std::function<bool(const juce::URL&)> Setup::url_launcher = [](const juce::URL& url)
{ return url.launchInDefaultBrowser(); };

// Builds every child once and leaves the stored settings alone: the values set here are only
// starting values. read_settings later takes over the settings and the engine's state, and
// update_option_rows shows the rows that depend on the edition and the application.
Setup::Setup(qvr_app::AudioApp_Interface* application, const Options& panel_options)
    : UIComponent_Base(application, app_name_of(application)), options(panel_options)
{
    // Toggles, in the order of construction.
    for (auto* t : {&load_at_startup, &show_env, &show_env_controls, &animate_lfo, &auto_upload, &auto_send,
                    &write_global, &perform, &track_pc, &track_pc_refresh, &sync_on_upload, &midi_thru, &midi_in,
                    &enable_osc, &show_vals, &show_val, &show_vals_above, &fine_control, &show_all_midi,
                    &midi_sets_dirty, &phone_mode, &host_midi, &show_mapped, &combine_macros, &show_dirty,
                    &midi_monitor})
    {
        // The caption starts as the component's name. The lines below that set another caption
        // must therefore stay after this loop.
        t->setButtonText(t->getName());
        t->setColour(juce::ToggleButton::textColourId, juce::Colour(white)); // on the black panel
        addAndMakeVisible(t);
        t->addListener(this);
    }
    load_at_startup.setColour(juce::ToggleButton::textColourId, juce::Colour(white));
    show_env.setTooltip("Show envelope display");
    show_env_controls.setTooltip("Show envelope controls");
    animate_lfo.setTooltip("Animate the LFO displays");
    auto_upload.setTooltip("Auto upload patch to synth when storing");
    auto_send.setTooltip("Auto send patch to synth");
    auto_send.setColour(juce::ToggleButton::textColourId, juce::Colour(white));
    write_global.setColour(juce::ToggleButton::textColourId, juce::Colour(white));
    perform.setTooltip("Show performance controls");
    track_pc.setTooltip("Follow Program Change on synth");
    track_pc_refresh.setTooltip("Refresh editor after Program Change on synth");
    sync_on_upload.setTooltip("Update the editor's copy of a patch when it's uploaded to the synth");
    midi_thru.setTooltip("Process MIDI from DAW");
    midi_in.setTooltip("Process MIDI from Synth");
    for (auto* t : {&midi_thru, &midi_in, &enable_osc, &host_midi})
        t->setColour(juce::ToggleButton::textColourId, juce::Colour(azure));
    // Starting states until read_settings replaces them with the stored or running values.
    set_toggle(midi_thru, true);
    set_toggle(midi_in, true);
    set_toggle(enable_osc, false);
    show_vals.setButtonText("Show vals");
    show_vals.setTooltip("Show value of controls");
    show_val.setButtonText("Show val");
    show_val.setTooltip("Show value moving control");
    show_vals_above.setButtonText("Show vals above control");
    show_vals_above.setTooltip("Show value above control");
    show_all_midi.setTooltip("Show all MIDI devices - for use with MIDI hubs");
    show_all_midi.setColour(juce::ToggleButton::tickColourId, juce::Colour(red));
    set_toggle(show_all_midi, false);
    midi_sets_dirty.setTooltip("Incoming MIDI sets patch state to dirty");
    if (!qvr_audio_app::Layout::tablet)
        midi_sets_dirty.setButtonText("MIDI Dirty");
    host_midi.setTooltip("Use DAW Host MIDI connection");
    show_mapped.setTooltip("Show macro/mod mappings");
    combine_macros.setTooltip("Combine macross into single tab");
    show_dirty.setTooltip("Show dirty parameters");
    midi_monitor.setColour(juce::ToggleButton::textColourId, juce::Colour(white));
    // The first loop made every toggle visible, so hiding has to come after it. update_option_rows
    // shows many of these again, some of them only when the application state reports the matching
    // feature; read_settings decides about sync_on_upload.
    for (auto* hidden : {&show_env, &show_env_controls, &animate_lfo, &auto_upload, &auto_send, &perform,
                         &sync_on_upload, &fine_control, &host_midi, &show_mapped, &combine_macros, &show_dirty,
                         &midi_monitor, &phone_mode})
        hidden->setVisible(false);

    // Buttons.
    for (auto* b : {&rescan, &load, &save, &user_guide, &osc, &save_defaults, &check_updates})
    {
        b->setButtonText(b->getName());
        addAndMakeVisible(b);
        b->addListener(this);
    }
    rescan.setTooltip("Rescan MIDI Ports");
    save.setColour(juce::TextButton::textColourOffId, juce::Colour(white));
    save_defaults.setColour(juce::TextButton::textColourOffId, juce::Colour(white));
    // The button keeps its state between clicks, and buttonClicked hands that state to
    // show_osc_settings: down shows the OSC fields, up hides them.
    osc.setClickingTogglesState(true);
    if (qvr_audio_app::is_mobile_layout())
        osc.setVisible(false);

    // Combos.
    for (auto* c : {&synth_midi, &midi_ch, &control_surface_midi, &remote, &double_click, &skin, &plugin_mode})
    {
        // The listener is registered before the lists are filled, which is why the options below
        // switch off the notification while a list is built.
        addAndMakeVisible(c);
        c->addListener(this);
    }
    synth_midi.setTooltip("MIDI In/Out Port");
    synth_midi.set_left_caption(200, -1);
    synth_midi.caption_height = 20;
    control_surface_midi.setTooltip(
        "Optional MIDI port for connecting a control surface, e.g. a knob and fader controller");
    control_surface_midi.set_left_caption(200, -1);
    control_surface_midi.caption_height = 20;

    SelectionComponent::Options list_options;
    list_options.notify_on_build = false; // building the list chooses nothing
    remote.set_caption_text("Remote Mode");
    remote.set_left_caption(100, 15);
    // The position of an entry is the value that is stored and given to the engine as remote_mode.
    // Position 2, "Remote", also makes comboBoxChanged send all parameters, so the order must not
    // change without that test.
    remote.set_popup(this, 1, 3, {"Off", "Target", "Remote"}, list_options);
    double_click.set_caption_text("Double Click");
    double_click.set_left_caption(75, 15);
    // Here too the position is the value: comboBoxChanged writes it to dc_mode and read_settings
    // selects the entry by it, so a new entry belongs at the end.
    double_click.set_popup(this, 1, 4, {"Off", "Zero/Centre", "Default", "Patch"}, list_options);
    skin.set_caption_text("Skin");
    skin.set_left_caption(50, 15);
    // The skins are numbered from 0, as the settings file ("skin") and the README number them.
    skin.set_popup(this, 2, 4, {"0", "1", "2", "3", "4", "5", "6"}, list_options);
    skin.setSelectedItemIndex(0, juce::dontSendNotification);
    // An edition without mode names gets no mode combo: it is neither added nor filled, and
    // update_option_rows skips selecting an entry.
    if (!options.mode_names.isEmpty())
    {
        addAndMakeVisible(mode);
        mode.addListener(this);
        mode.set_popup(this, 1, options.mode_names.size(), options.mode_names, list_options);
        // Choosing the entry already shown stores it again and repeats the notice: the choice is
        // handled here rather than through the combo's change message.
        mode.set_on_select(
            [this](int index, const juce::String& text)
            {
                choose_mode(index, text);
                return false;
            });
    }
    // A copy, so that the larger font applies to this list alone while building it stays silent as
    // for the others.
    auto numbered = list_options;
    numbered.font_height = 20;
    plugin_mode.set_popup_numbered(this, 1, 4, numbered, 4);

    // OSC fields.
    using Field = std::tuple<juce::TextEditor*, const char*, const char*>;
    // Each row pairs a field with its tooltip and starting text. The text is set without a change
    // message, and the fields are added hidden because show_osc_settings decides when they appear.
    for (auto [field, tip, text] : {Field{&osc_host, "OSC Target IP", "127.0.0.1"},
                                    Field{&osc_out_port, "OSC Target Port", "8000"},
                                    Field{&osc_in_port, "OSC Receive Port", "6666"}})
    {
        field->setTooltip(tip);
        field->setText(text, false);
        field->setFont(juce::Font(12.0f));
        field->addListener(this);
        addChildComponent(field);
    }

    // Labels and lamps.
    version.setFont(juce::Font(20.0f));
    version.setColour(juce::Label::textColourId, juce::Colour(white));
    // A scale of 1 stops the label from squeezing the text horizontally when it is too long for
    // its width.
    version.setMinimumHorizontalScale(1.0f);
    addAndMakeVisible(version);
    status_label.setFont(juce::Font(20.0f));
    status_label.setColour(juce::Label::backgroundColourId, juce::Colour(status_background));
    addAndMakeVisible(status_label);
    for (auto& lamp : lamps)
        addChildComponent(lamp);

    // Zoom.
    zoom_slider.setTooltip("Zoom");
    zoom_slider.setSliderStyle(juce::Slider::LinearHorizontal);
    // The zoom runs from half size to one and a half times in steps of 0.05, which gives 21
    // positions.
    zoom_slider.setRange(0.5, 1.5, 0.05);
    zoom_slider.setValue(1.0, juce::dontSendNotification);
    // The text box is not read-only, so a zoom can also be typed.
    zoom_slider.setTextBoxStyle(juce::Slider::TextBoxLeft, false, 30, 20);
    zoom_slider.addListener(this);
    addAndMakeVisible(zoom_slider);

    create_channel_combos();
    // Comes last because it works on children set up above: it hides the OSC fields and their two
    // lamps and makes the three MIDI toggles that share their place visible.
    show_osc_settings(false);
}

// The engine holds plain pointers to this panel as listener, so the panel must be unregistered
// before any part of it is destroyed.
Setup::~Setup()
{
    detach_from_engine();
    channel_combos.clear();
}

// Null while there is no application or it has no state; the callers test for that and then skip
// the setting or use a fallback.
qvr_app::AppState* Setup::state()
{
    auto* a = get_app();
    return a != nullptr ? a->get_app_state() : nullptr;
}

// Prefers the window that update_option_rows was given. Before that call, or after a call with
// null, the window is looked up through the base class, and the result is null if that is not a
// MainGUI_Base.
MainGUI_Base* Setup::window()
{
    if (main_window != nullptr)
        return main_window;
    return dynamic_cast<MainGUI_Base*>(get_main_gui());
}

// The common end of the handlers that change an engine or layout setting. The engine is changed
// first and the save requested afterwards, so keep that order when adding a handler. Without an
// application nothing is saved.
void Setup::save_settings()
{
    if (auto* a = get_app())
        a->save_auto_save(true);
}

bool Setup::plugin_build() const
{
    return qvr_audio_app::ProcessWide::is_plugin();
}

// Looks only at direct children and returns the first match in child order, so of two children
// with the same name the later one is not found.
juce::Component* Setup::find_child(const juce::String& name) const
{
    for (auto* child : getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

//==================================================================================================
// Engine registration and reading the settings

void Setup::attach_to_engine(qvr_midi::MIDIProcessor* processor)
{
    // A null processor returns before the detach, so it leaves an existing registration in place;
    // detach_from_engine is the way to end one. On a mobile layout the panel does not listen at
    // all.
    if (processor == nullptr || qvr_audio_app::is_mobile_layout())
        return;
    // Attaching again, even to the same processor, first removes the old registration, so the
    // panel is not registered twice or with two engines.
    detach_from_engine();
    engine = processor;
    processor->add_listener(this);
    processor->add_port_listener(this);
}

void Setup::detach_from_engine()
{
    if (engine == nullptr)
        return;
    engine->remove_listener(this);
    engine->remove_port_listener(this);
    // Clearing the pointer makes a second detach harmless, for instance the destructor's after an
    // explicit one.
    engine = nullptr;
}

// Brings the controls in line with what is in force. A stored property wins over the engine's
// current value, which serves as fallback for a key never written. Without a processor or an
// application state the controls keep what they show.
void Setup::read_settings(qvr_midi::MIDIProcessor* processor)
{
    auto* s = state();
    if (processor == nullptr || s == nullptr)
        return;
    // Tests for the key rather than for a true value, so that a stored "off" is respected and does
    // not fall back to the engine's value.
    auto stored_flag = [s](const char* key, bool fallback)
    { return s->has_property(key) ? static_cast<bool>(s->get_property(key)) : fallback; };

    set_toggle(midi_thru, stored_flag("midi_thru", processor->midi_thru.load()));
    set_toggle(midi_in, stored_flag("midi_in", processor->midi_in.load()));
    set_toggle(midi_sets_dirty, stored_flag("midi_sets_dirty", processor->midi_sets_dirty.load()));

    // Values taken from the engine are already in force there: the controls only show them. The
    // value display options reach the table as a click would set them; nothing is written back.
    auto read_combo = [s](juce::ComboBox& combo, const char* key, int fallback)
    {
        // A stored index outside the list, such as 7 for a combo of four entries, is ignored and
        // the combo keeps its selection.
        const int index = s->has_property(key) ? (int)s->get_property(key) : fallback;
        if (juce::isPositiveAndBelow(index, combo.getNumItems()))
            combo.setSelectedItemIndex(index, juce::dontSendNotification);
    };
    read_combo(double_click, "dc_mode", processor->dc_mode.load());
    read_combo(remote, "remote_mode", processor->remote_mode.load());

    using Switch = std::tuple<juce::ToggleButton*, const char*, bool>;
    for (auto [button, key, fallback] : {Switch{&show_vals, "show_vals", processor->get_show_vals()},
                                         Switch{&show_vals_above, "show_vals_above", processor->get_show_vals_above()},
                                         Switch{&show_val, "show_val", processor->get_show_val()}})
        set_toggle(*button, stored_flag(key, fallback));
    // If both are stored as on, "Show vals" wins. This is settled before the options go to the
    // table, so the table gets at most one of the two.
    if (show_vals.getToggleState() && show_val.getToggleState())
        set_toggle(show_val, false); // the two exclude each other
    set_display_options();

    // Channels.
    auto* port0 = processor->get_port(0);
    // With channel combos and a stored "midi_chs_0" the single channel combo is left as it is.
    // Otherwise "midi_ch_0" decides, and only without that key is the port's own channel shown,
    // for editions with channel combos.
    if (!(channel_combos.size() > 0 && s->has_property("midi_chs_0")))
    {
        if (s->has_property("midi_ch_0"))
        {
            // Channels are stored from 1 and combo entries count from 0: a stored 10 selects entry
            // 9, and a stored 0 gives -1 and is ignored.
            const int index = (int)s->get_property("midi_ch_0") - 1;
            if (juce::isPositiveAndBelow(index, midi_ch.getNumItems()))
                midi_ch.setSelectedItemIndex(index, juce::dontSendNotification);
        }
        else if (options.has_channel_combos && port0 != nullptr)
            midi_ch.setSelectedItemIndex(juce::jmax(0, port0->channel.load() - 1), juce::dontSendNotification);
    }

    set_toggle(track_pc, stored_flag("track_pc", processor->track_pc.load()));
    // Shows the state of the link itself rather than a stored property; an engine without an OSC
    // link shows the toggle as off.
    auto* link = processor->get_osc_link();
    set_toggle(enable_osc, link != nullptr && link->is_enabled());
    // The toggle is the reverse of the port's flag: a port that filters its devices does not show
    // all of them.
    set_toggle(show_all_midi, port0 != nullptr && !port0->filtered);
    if (juce::isPositiveAndBelow(processor->skin.load(), skin.getNumItems()))
        skin.setSelectedItemIndex(processor->skin.load(), juce::dontSendNotification);
    set_toggle(track_pc_refresh, stored_flag("track_pc_refresh", false));
    set_toggle(sync_on_upload, stored_flag("sync_editor_on_upload", false));
    sync_on_upload.setVisible(options.has_sync_editor_on_upload);
    set_toggle(load_at_startup, stored_flag("plugin_load_at_startup", false));
    set_toggle(write_global, stored_flag("plugin_writes_auto_save", false));
    if (s->get_flag("has_midi_learn"))
        refresh_control_surface_ports();
}

//==================================================================================================
// Rows filled from the settings

bool Setup::upload_available()
{
    auto* s = state();
    return options.has_auto_upload && s != nullptr && s->get_flag("browser_has_upload");
}

// Rests on the same "browser_has_upload" flag as the upload row and differs only in the edition's
// option.
bool Setup::send_available()
{
    auto* s = state();
    return options.has_auto_send && s != nullptr && s->get_flag("browser_has_upload");
}

// Remembers the window and decides which optional rows appear. Each feature flag of the
// application state shows its row with the stored value, and a missing flag leaves the row as it
// was. Nothing here hides a row, so calling it again only adds rows or refreshes values.
void Setup::update_option_rows(MainGUI_Base* gui, qvr_midi::MIDIProcessor* processor)
{
    main_window = gui;
    // The slider shows the zoom the window was opened with.
    if (gui != nullptr)
    {
        zoom = (float)gui->get_zoom();
        zoom_slider.setValue(zoom, juce::dontSendNotification);
    }
    auto* s = state();
    if (s == nullptr)
        return;
    auto flag = [s](const char* key) { return static_cast<bool>(s->get_property_or(key, false)); };

    // Gives the setting a default of true only where nothing is stored; a user's stored "off"
    // stays.
    if (options.has_sync_editor_on_upload)
        s->set_property_if_missing("sync_editor_on_upload", true);
    update_layout();
    refresh_synth_ports();
    if (s->get_flag("has_midi_learn"))
        refresh_control_surface_ports();
    if (s->get_flag("has_host_midi"))
        host_midi.setVisible(true);
    if (processor != nullptr && juce::isPositiveAndBelow(processor->remote_mode.load(), remote.getNumItems()))
        remote.setSelectedItemIndex(processor->remote_mode.load(), juce::dontSendNotification);

    if (s->get_flag("has_envelope"))
    {
        set_toggle(show_env, flag("show_env"));
        set_toggle(show_env_controls, flag("show_env_controls"));
        show_env.setVisible(true);
        show_env_controls.setVisible(true);
    }
    if (s->get_flag("has_lfo_display"))
    {
        // The toggle follows the global that buttonClicked sets together with the property, not
        // the property itself.
        set_toggle(animate_lfo, Page_Globals::animate_lfo);
        animate_lfo.setVisible(true);
    }
    if (s->get_flag("has_extended_macro_mod_map"))
    {
        set_toggle(show_mapped, flag("show_macro_mod_map"));
        show_mapped.setVisible(true);
    }
    if (s->get_flag("has_combine_macros"))
    {
        set_toggle(combine_macros, flag("combine_macros"));
        combine_macros.setVisible(true);
    }
    set_toggle(show_dirty, flag("param_show_dirty"));
    set_toggle(midi_monitor, flag("show_midi_monitor"));
    midi_monitor.setColour(juce::ToggleButton::textColourId,
                           juce::Colour(midi_monitor.getToggleState() ? red : white));
    set_toggle(perform, flag("desktop_touch"));
    for (auto* b : {&show_dirty, &midi_monitor, &perform})
        b->setVisible(true);
    if (upload_available())
    {
        set_toggle(auto_upload, flag("auto_upload"));
        auto_upload.setVisible(true);
    }
    if (send_available())
    {
        set_toggle(auto_send, flag("auto_send"));
        auto_send.setVisible(true);
    }
    // The operation mode is read from the application's start-up properties, where choose_mode
    // writes it, and not from the application state like the other rows.
    if (!options.mode_names.isEmpty())
        if (auto* a = get_app())
            select_mode_entry(a->get_startup_property("startup", {}));
    // The layout runs a second time because rows have become visible since the first call.
    update_layout();
}

// The stored value is an entry's text. A text that matches no entry becomes entry 0 or 1 by the
// start-up rule, and the range check then covers a list too short for that index. The choice is
// shown silently, so no notice appears.
void Setup::select_mode_entry(const juce::String& stored)
{
    int index = options.mode_names.indexOf(stored);
    // A name that is none of the entries selects the mode the start-up rule gives it.
    if (index < 0)
        index = qvr_audio_app::is_vire_mode(stored) ? 0 : 1;
    if (juce::isPositiveAndBelow(index, mode.getNumItems()))
        mode.setSelectedItemIndex(index, juce::dontSendNotification);
}

void Setup::set_version_text(const juce::String& text)
{
    version.setText(app_name_of(get_app()) + " " + text + "  (c) " + copyright_years + " Tonquill",
                    juce::dontSendNotification);
    // The length of the text has changed, so the children are laid out again.
    update_layout();
}

// An empty text means there is nothing to announce, and the button keeps its caption and colour.
// There is no way back here: once set, the red button stays until something else changes it.
void Setup::set_update_text(const juce::String& text)
{
    if (text.isEmpty())
        return;
    check_updates.setButtonText("Update: " + text);
    check_updates.setColour(juce::TextButton::buttonColourId, juce::Colour(red));
}

juce::String Setup::get_user_guide_address() const
{
    auto* a = const_cast<Setup*>(this)->get_app();
    auto* s = a != nullptr ? a->get_app_state() : nullptr;
    const auto family = s != nullptr ? s->get_synth_family_name(true) : juce::String("Vire");
    const auto synth = s != nullptr ? s->get_synth_name() : juce::String("Vire");
    // The mobile guide is named after the synth itself, the desktop guide after its family. The
    // names are escaped because they become part of a file name in an address: a name "A B" turns
    // into "A%20B".
    if (qvr_audio_app::is_mobile_layout())
        return juce::String(documentation_site) + "Tonquill%20" + juce::URL::addEscapeChars(synth, false) +
               "%20Tablet%20User%20Guide.pdf";
    return juce::String(documentation_site) + "Tonquill%20" + juce::URL::addEscapeChars(family, false) +
           "%20User%20Guide.pdf";
}

void Setup::launch_user_guide()
{
    const juce::URL address(get_user_guide_address());
    // On the desktop the browser opens at once. On a mobile layout the user is asked first,
    // because going on leaves the application.
    if (!qvr_audio_app::is_mobile_layout())
    {
        url_launcher(address);
        return;
    }
    auto* s = state();
    const auto synth = s != nullptr ? s->get_synth_name() : juce::String("Vire");
    // The answer can arrive after the panel has been deleted. The safe pointer is then null and
    // nothing is launched.
    juce::Component::SafePointer<Setup> self(this);
    qvr_platform::dialogs().ask_ok_cancel(
        juce::MessageBoxIconType::QuestionIcon, "Launch User Guide",
        "Proceeding will exit Tonquill-" + synth +
            " and launch a Web Browser to view the User Guide. Do you wish to continue?",
        "Ok", "Cancel", [self, address](bool ok)
        {
            if (ok && self != nullptr)
                url_launcher(address);
        });
}

// Swaps two groups in the same area: the OSC fields with lamps 4 and 5 against the three MIDI
// toggles, so exactly one group is visible. lamp_shown is kept in step with the two lamps'
// visibility.
void Setup::show_osc_settings(bool on)
{
    osc_shown = on;
    for (juce::Component* c : {(juce::Component*)&osc_host, (juce::Component*)&osc_out_port,
                               (juce::Component*)&osc_in_port, (juce::Component*)&lamps[4],
                               (juce::Component*)&lamps[5]})
        c->setVisible(on);
    lamp_shown[4] = on;
    lamp_shown[5] = on;
    for (auto* t : {&midi_in, &midi_thru, &midi_sets_dirty})
        t->setVisible(!on);
}

// Acts on a mobile layout only and starts without a question. The completion function is empty, so
// nothing in this panel follows the load or save.
void Setup::load_or_save_all(bool do_load)
{
    if (!qvr_audio_app::is_mobile_layout())
        return;
    if (do_load)
        qvr_midi::FileIO::load_all("xml", get_app(), true, true, {});
    else
        qvr_midi::FileIO::save_all("xml", get_app(), true, true, {});
}

//==================================================================================================
// Listeners

void Setup::set_display_options()
{
    // Takes all three values from the toggles, not from the engine or the settings. A caller must
    // therefore have settled the toggles, including the exclusion of the two value displays,
    // before calling.
    if (auto* a = get_app())
        if (auto* table = a->get_parameters())
            table->set_display_options(show_vals.getToggleState(), show_val.getToggleState(),
                                       show_vals_above.getToggleState());
}

// Handles every button of the panel. A toggle has already changed when this runs, so its state is
// the new value. Engine switches are written to the processor and then saved, while editor options
// become properties of the application state through `put`. The engine, application and state may
// each be missing, and each use tests for that.
void Setup::buttonClicked(juce::Button* button)
{
    auto* mp = get_midi_processor();
    auto* s = state();
    auto* a = get_app();
    const bool on = button->getToggleState();
    auto put = [s](const char* key, bool value)
    {
        if (s != nullptr)
            s->set_property(key, value);
    };

    if (button == &midi_thru)
    {
        if (mp != nullptr)
        {
            mp->midi_thru = on;
            mp->pattern_play = false; // this edition has no pattern player to stop
        }
        save_settings();
    }
    else if (button == &midi_in)
    {
        if (mp != nullptr)
            mp->midi_in = on;
        save_settings();
    }
    else if (button == &enable_osc)
    {
        if (auto* link = mp != nullptr ? mp->get_osc_link() : nullptr)
        {
            link->set_enabled(on);
            link->open_osc(on);
        }
        save_settings();
    }
    else if (button == &rescan)
    {
        if (mp != nullptr)
            if (auto* port0 = mp->get_port(0))
            {
                // The name is taken before the refresh, so reopening does not depend on what the
                // refresh leaves in the port. If no device is open, the last selected name is
                // tried instead.
                const auto name = port0->get_device_name().isNotEmpty() ? port0->get_device_name()
                                                                        : port0->selected_device_name;
                mp->refresh_port(0);
                // The device is opened again when it is (still) there; a device that went away
                // leaves the port closed with its status.
                if (name.isNotEmpty() && name != "[None]")
                {
                    mp->close_input(0, true);
                    mp->close_output(0, true);
                    port0->open_input_by_name(name, true);
                    // The output is opened only when the input came up, so a device that has gone
                    // does not leave the port half connected.
                    if (port0->input_entry_open())
                        port0->open_output_by_name(name, true);
                }
            }
        refresh_synth_ports();
        refresh_control_surface_ports();
    }
    else if (button == &load)
    {
        juce::Component::SafePointer<Setup> self(this);
        qvr_platform::dialogs().ask_ok_cancel(
            juce::MessageBoxIconType::QuestionIcon, "Load All",
            "Proceeding will cause all settings and presets to be overwritten. Do you wish to continue?", "Ok",
            "Cancel",
            [self](bool ok)
            {
                // Cancel ends here, as does a panel deleted while the question was open.
                if (!ok || self == nullptr)
                    return;
                auto* application = self->get_app();
                qvr_midi::FileIO::load_all("xml", application, true, true,
                                           [application](bool loaded)
                                           {
                                               // The loaded presets are written to the auto-save
                                               // only after a successful load, so a failed or
                                               // cancelled one leaves the auto-save as it was.
                                               if (loaded && application != nullptr)
                                                   application->auto_save_presets(-1, false, true, false);
                                           });
            });
    }
    else if (button == &save)
        qvr_midi::FileIO::save_all("xml", a, true, true, {});
    else if (button == &check_updates)
    {
        if (a != nullptr)
            a->check_for_update(true, false);
    }
    else if (button == &save_defaults)
    {
        if (a != nullptr)
            a->auto_save_presets(-1, false, false, true);
    }
    else if (button == &show_vals)
    {
        if (on)
        {
            // Switching this on turns the other display off, both in its toggle and in the engine.
            // The toggle changes silently, so the handler does not run again for it. Switching off
            // leaves the other alone, so both may be off.
            set_toggle(show_val, false);
            if (mp != nullptr)
                mp->show_val = false;
        }
        if (mp != nullptr)
            mp->show_vals = on;
        set_display_options();
        save_settings();
    }
    else if (button == &show_vals_above)
    {
        set_display_options();
        if (mp != nullptr)
            mp->show_vals_above = on;
        save_settings();
    }
    else if (button == &show_val)
    {
        if (on)
        {
            // The same exclusion from the other side. The toggles are settled before
            // set_display_options reads them.
            set_toggle(show_vals, false);
            if (mp != nullptr)
                mp->show_vals = false;
        }
        if (mp != nullptr)
            mp->show_val = on;
        set_display_options();
        save_settings();
    }
    else if (button == &fine_control)
    {
        // Reaches the sliders that are bound to parameters at the moment of the click; controls of
        // another kind fail the cast and are passed over. The choice is not stored.
        if (auto* table = a != nullptr ? a->get_parameters() : nullptr)
            for (auto* p : table->get_parameter_list())
                if (auto* slider = p != nullptr ? dynamic_cast<juce::Slider*>(p->get_control()) : nullptr)
                {
                    slider->setVelocityBasedMode(on);
                    // Sensitivity 10 makes the slider react strongly to the speed of the mouse,
                    // with a threshold of 1 pixel and no offset. Holding Ctrl or Alt swaps between
                    // velocity and normal dragging.
                    if (on)
                        slider->setVelocityModeParameters(
                            10.0, 1, 0.0, true,
                            (juce::ModifierKeys::Flags)(juce::ModifierKeys::ctrlModifier |
                                                        juce::ModifierKeys::altModifier));
                }
    }
    else if (button == &show_all_midi)
    {
        if (on)
            qvr_platform::dialogs().show_message(
                juce::MessageBoxIconType::InfoIcon, "Show All MIDI",
                "This is provided for using Tonquill through MIDI hubs.\n\nFor direct connection please leave "
                "this disabled.",
                {}, {});
        if (auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr)
            if (port0->filtered != !on)
            {
                // The port's own name lists are handed back unchanged, so only the filter switch
                // differs.
                port0->set_filtered(!on, port0->include_names, port0->exclude_names);
                port0->refresh_devices(true, false);
            }
        refresh_synth_ports();
        save_settings();
    }
    else if (button == &midi_sets_dirty)
    {
        if (mp != nullptr)
            mp->midi_sets_dirty = on;
        save_settings();
    }
    else if (button == &user_guide)
        launch_user_guide();
    else if (button == &osc)
        show_osc_settings(on);
    else if (button == &track_pc)
    {
        // The engine owns the setting: it reads it for every program change and saves it with
        // its other settings.
        if (mp != nullptr)
            mp->track_pc = on;
        save_settings();
    }
    else if (button == &track_pc_refresh)
        put("track_pc_refresh", on);
    else if (button == &sync_on_upload)
        put("sync_editor_on_upload", on);
    else if (button == &phone_mode)
    {
        // Phone and tablet layout exclude each other. Leaving phone mode does not bring the tablet
        // layout back.
        qvr_audio_app::Layout::phone = on;
        if (on)
            qvr_audio_app::Layout::tablet = false;
        save_settings();
        if (auto* w = window())
            w->refresh_after_settings();
    }
    else if (button == &load_at_startup)
        put("plugin_load_at_startup", on);
    else if (button == &write_global)
        put("plugin_writes_auto_save", on);
    else if (button == &show_env || button == &show_env_controls)
    {
        put(button == &show_env ? "show_env" : "show_env_controls", on);
        if (auto* w = window())
            w->update_page_options();
    }
    else if (button == &animate_lfo)
    {
        put("animate_lfo", on);
        Page_Globals::animate_lfo = on;
        if (auto* w = window())
            w->repaint();
    }
    else if (button == &show_mapped)
    {
        put("show_macro_mod_map", on);
        if (auto* w = window())
            w->repaint();
    }
    else if (button == &show_dirty)
    {
        put("param_show_dirty", on);
        if (auto* table = a != nullptr ? a->get_parameters() : nullptr)
            table->show_dirty();
    }
    else if (button == &combine_macros)
    {
        put("combine_macros", on);
        // The window asks the opposite question, whether the tabs are separate, hence the
        // negation.
        if (auto* w = window())
            w->set_macro_tabs_separate(!on);
    }
    else if (button == &perform)
    {
        put("desktop_touch", on);
        if (auto* w = window())
            w->set_mode_and_notify(on);
    }
    else if (button == &auto_upload)
        put("auto_upload", on);
    else if (button == &auto_send)
        put("auto_send", on);
    else if (button == &host_midi)
    {
        put("use_host_midi", on);
        set_use_host_midi(on);
    }
    else if (button == &midi_monitor)
    {
        put("show_midi_monitor", on);
        // The property is written first, since the engine is then told to read the monitor setting
        // again.
        if (mp != nullptr)
            mp->reload_monitor_setting();
        midi_monitor.setColour(juce::ToggleButton::textColourId, juce::Colour(on ? red : white));
        qvr_platform::dialogs().show_message(juce::MessageBoxIconType::InfoIcon, "MIDI Monitor",
                                             "Please restart the application.", {}, {});
    }
}

// Handles every combo of the panel. The index is -1 when nothing is selected; the branches that
// store an index test for that, so an empty combo does not overwrite a valid engine value.
void Setup::comboBoxChanged(juce::ComboBox* combo)
{
    auto* mp = get_midi_processor();
    auto* a = get_app();
    const int index = combo->getSelectedItemIndex();

    if (combo == &synth_midi || combo == &control_surface_midi)
    {
        bool changed = false;
        const bool is_synth = combo == &synth_midi;
        // The synth connection is port 0 and the control surface port 2. Settings are saved only
        // if the selection succeeded and also changed something, so choosing the current device
        // again writes nothing.
        if (select_port(is_synth ? 0 : 2, index, combo->getText(), !is_synth, changed) && changed)
            save_settings();
    }
    else if (combo == &midi_ch)
    {
        // Entries count from 0 and channels from 1, so the first entry gives channel 1.
        if (auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr; port0 != nullptr && index >= 0)
            port0->channel = index + 1;
        // The save is requested even when no port took the value.
        save_settings();
    }
    else if (const int k = channel_combos.indexOf(static_cast<MultiCombo*>(combo)); k >= 0)
    {
        if (auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr; port0 != nullptr && index >= 0)
            port0->set_midi_channel(k, index + 1, true);
        save_settings();
    }
    else if (combo == &remote)
    {
        if (mp != nullptr && index >= 0)
        {
            // The mode is set before the parameters are sent, so that anything reading it during
            // the send already sees "Remote".
            mp->remote_mode = index;
            if (index == 2)
                if (auto* table = a != nullptr ? a->get_parameters() : nullptr)
                    table->send_all();
        }
        save_settings();
    }
    else if (combo == &double_click)
    {
        if (mp != nullptr && index >= 0)
            mp->dc_mode = index;
        if (auto* table = a != nullptr ? a->get_parameters() : nullptr)
            table->refresh_controls(false);
        save_settings();
    }
    else if (combo == &skin)
    {
        if (index >= 0)
        {
            auto* base = dynamic_cast<qvr_app::App_Base*>(a);
            // An application derived from App_Base looks the skin up through its own find_skin;
            // any other one uses the general lookup with the same index.
            qvr_app::set_current_skin(base != nullptr ? base->find_skin(index) : qvr_app::find_skin(index));
            // Sent after the skin has been set, because the components fetch their new look while
            // handling this call.
            if (auto* w = window())
                w->sendLookAndFeelChange();
            if (mp != nullptr)
                mp->skin = index;
        }
        save_settings();
    }
}

// Stores the text of the entry, not its index, which is what select_mode_entry looks for later.
// The running mode does not change, so the notice asks for a reload in a plug-in and a restart
// otherwise. It also appears when nothing was stored.
void Setup::choose_mode(int index, const juce::String& text)
{
    auto* a = get_app();
    if (a != nullptr && index >= 0)
        a->set_startup_property("startup", text);
    qvr_platform::dialogs().show_message(juce::MessageBoxIconType::NoIcon, "Operation Mode",
                                         juce::String("Please ") + (plugin_build() ? "reload plugin" : "restart") +
                                             ".",
                                         {}, {});
}

// Return and the loss of focus both lead here, so one edit can be applied twice, with the same
// result. An editor that is not one of the three OSC fields is ignored. The host is only trimmed,
// not checked, while a port must pass port_number_of.
void Setup::apply_osc_field(juce::TextEditor& editor)
{
    auto* mp = get_midi_processor();
    auto* link = mp != nullptr ? mp->get_osc_link() : nullptr;
    if (&editor != &osc_host && &editor != &osc_out_port && &editor != &osc_in_port)
        return;
    if (&editor == &osc_host)
    {
        if (link != nullptr)
            link->set_host(editor.getText().trim());
    }
    else
    {
        // A port is 1 to 65535: anything else keeps the port in use and marks the field.
        const int value = port_number_of(editor.getText());
        // The colour set here applies to text typed from now on, and the next call recolours what
        // is already in the field. A valid port turns a red field white again.
        editor.setColour(juce::TextEditor::textColourId, value > 0 ? juce::Colours::white : juce::Colours::red);
        editor.applyColourToAllText(value > 0 ? juce::Colours::white : juce::Colours::red);
        // Leaves before the link is touched and before anything is saved, so a mistyped port such
        // as "80a" has no effect beyond the red text.
        if (value <= 0)
            return;
        if (link != nullptr)
        {
            if (&editor == &osc_out_port)
                link->set_out_port(value);
            else
                link->set_in_port(value);
        }
    }
    // Opened after the new host or port has been set, so that the link opens with it.
    if (link != nullptr)
        link->open_osc(true);
    save_settings();
}

void Setup::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    apply_osc_field(editor);
}

void Setup::textEditorFocusLost(juce::TextEditor& editor)
{
    apply_osc_field(editor);
}

// The zoom is applied when the drag ends, not while the slider moves, so the window is not resized
// under the mouse. The value is kept in `zoom` and passed to the window before the settings are
// saved.
void Setup::sliderDragEnded(juce::Slider* slider)
{
    if (slider != &zoom_slider)
        return;
    zoom = (float)zoom_slider.getValue();
    if (auto* w = window())
        w->set_zoom(zoom, false);
    save_settings();
}

} // namespace qvr_gui
