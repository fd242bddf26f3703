// The main window: construction and teardown, size and zoom, the 50 ms timer, the command
// messages with the start-up sequence, the stored state and the refresh after a restored state.
#include "window/MainGUI_Base.h"
#include "platform/Border.h"

#include "controls/TextPictures.h"
#include "window/Setup.h"

#include "controls/MyLabel.h"
#include "controls/MyTextButton.h"
#include "core/AppState.h"
#include "core/Helpers.h"
#include "core/Layout.h"
#include "core/ProcessFlag.h"
#include "core/ProcessWide.h"
#include "core/Skins.h"
#include "core/Xml.h"
#include "midi/KeyboardOutput.h"
#include "midi/MIDIProcessor.h"
#include "pages/layouts/CustomLayout.h"
#include "params/Parameters.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"
#include "shell/gui/AudioProcessorEditor_Base.h"
#include "pages/UIComponent_Section.h"
#include "window/Doors.h"
#include "window/PageRegistry.h"
#include "window/PerformHooks.h"
#include "window/PresetsBarSeam.h"
#include "window/SynthMain_Base.h"
#include "window/WindowPage.h"
#include "pages/PageGlobals.h"

namespace qvr_gui
{

namespace
{
using qvr_audio_app::process_flag;
} // namespace

MainGUI_Base::MainGUI_Base(qvr_app::AudioApp_Interface* application, juce::Component* settings_panel,
                           juce::Component* selector, juce::Component* performance_mixer,
                           const juce::String& about, int, int, const Options& window_options)
    : UIComponent_Base(application, "Main_GUI"), options(window_options), about_text(about),
      setup(settings_panel), main_selector(selector), mixer(performance_mixer), self(this)
{
    setOpaque(true);
    setWantsKeyboardFocus(true); // a click in the window gives its shortcuts the keys
    main_gui = this;

    // The button bar: a button for each door of the view row and of the tabs, then one for each
    // command, each with its caption as name and text.
    for (const auto& row : window_doors())
        if (row.kind != Door_Kind::side_panel)
            door_buttons[static_cast<size_t>(row.id)] = bar_buttons.add(new MyTextButton(row.caption));
    for (const auto& row : bar_commands())
        command_buttons[static_cast<size_t>(row.command)] =
            bar_buttons.add(new MyTextButton(row.caption));

    // Registration with the application and the component list.
    ui_components.add(this);
    if (app != nullptr)
        app->set_main_gui(this);

    // Hidden children in z-order, then the sub panel.
    for (auto* child : std::initializer_list<juce::Component*>{&tuning, &motion, &synth_seq, &midi_monitor,
                                                                &favourites, &skip_help_button, &spinner})
        addChildComponent(child);
    addAndMakeVisible(sub_panel);
    skip_help_button.addListener(this);

    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (state != nullptr && state->get_flag("has_patch_browse"))
        addChildComponent(preset_browser);

    // The keyboard's notes go to the synthesizer through the MIDI processor.
    if (auto* mp = app != nullptr ? app->get_midi_processor() : nullptr)
        keyboard_output = std::make_unique<qvr_midi::KeyboardOutput>(*mp);

    // The keyboard and drum-pad views, built when first shown (from the window's options and the
    // settings).
    if (options.show_keyboard)
    {
        auto place = std::make_unique<Panel_Slot>("Keyboard");
        addChildComponent(*place);
        fill_place(*place, true);
        keyboard = std::move(place);
    }
    if (options.show_drumpad)
    {
        auto place = std::make_unique<Panel_Slot>("Drumpad");
        addChildComponent(*place);
        fill_place(*place, true);
        drumpad = std::move(place);
    }

    // Button settings.
    door_button(Door_Id::synth)->setTooltip("SHIFT-click to change colour");
    command_button(Bar_Command::both)->setRadioGroupId(0);

    // A tablet simulation forces the tablet layout.
    if (process_flag("ipad_sim") || process_flag("android_pad_sim"))
    {
        qvr_audio_app::Layout::tablet = true;
        qvr_audio_app::Layout::phone = false;
    }

    addChildComponent(seq_sliders);
    if (process_flag("sysex_test"))
        addAndMakeVisible(command_button(Bar_Command::sysex));

    if (qvr_audio_app::is_mobile_layout())
    {
        extra_combo.addListener(this);
        if (state != nullptr)
            extra_combo.setColour(juce::ComboBox::backgroundColourId,
                                  juce::Colour(state->accent_colour).darker(0.8f));
        fill_extra_combo();
        addChildComponent(extra_combo);
        extra_combo.setVisible(extra_combo.getNumItems() > 0);
    }

    // The performance mixer: built and owned, not placed on screen by this window.
    if (mixer == nullptr)
        mixer = Page_Registry::create("PerformanceMixer", *this);

    startTimer(timer_period_ms);

    // Settings read at construction.
    if (state != nullptr)
    {
        Page_Globals::ui_dim = (float)(double)state->get_property_with_default("ui_dim", 1.0);
        Page_Globals::animate_lfo = (bool)state->get_property_with_default("animate_lfo", false);
        status_bar_height = (int)state->get_property_with_default("status_bar_h", 20);
        button_bar_height = (int)state->get_property_with_default("button_bar_h", 20);
    }

    if (auto* processor = get_processor())
        processor->add_listener(this);

    // The pages of the higher folders that the composition registered for the fixed places. The
    // tuning page (128 rows of controls read from the tuning tables), the window's own favourites
    // and the organiser's browser (read from the stores) are built when first opened.
    for (auto* place : {&tuning, &motion, &synth_seq, &midi_monitor, &favourites, &spinner, &sub_panel, &presets_ui,
                        &tab_selector, &perform_controls, &preset_browser, &seq_sliders, &xy_panel})
        fill_place(*place, place == &tuning || place == &favourites || place == &preset_browser);
    // The side panel completes itself with the other pages once the window is built.
    if (auto* side = dynamic_cast<UIComponent_Base*>(sub_panel.get_page()))
        ui_components.add(side);
    if (spinner.get_page() == nullptr)
        spinner.set_page(std::make_unique<Spinner>());
    // The edition sizes the window (update_size) once its content is known.
}

MainGUI_Base::~MainGUI_Base()
{
    stopTimer();
    removeMouseListener(&early_wiring);
    if (auto* processor = get_processor())
        processor->remove_listener(this);
    // The panels, in the teardown order of the window.
    tablet_setup.reset();
    audition.reset();
    vmacros.reset();
    vmods.reset();
    perform_panel.reset();
    bar_buttons.clear();
    part_buttons.clear();
    expand_button.reset();
    patches_button.reset();
    mixer.reset();
    drumpad.reset();
    keyboard.reset();
    keyboard_output.reset();
    custom_layout.reset();
    main_selector.reset();
    setup.reset();
    synth_pages.clear();
    part_pages.clear();
    sections.clear();
    ui_components.clear();
    rand_labels.clear();
}

qvr_audio_app::AudioProcessor_Base* MainGUI_Base::get_processor() const
{
    auto* base = dynamic_cast<qvr_audio_app::AudioApp_Base*>(app);
    return base != nullptr ? base->get_processor() : nullptr;
}

qvr_midi::Keyboard_Listener* MainGUI_Base::get_keyboard_listener() const noexcept
{
    return keyboard_output.get();
}

CustomLayout* MainGUI_Base::get_custom_layout() const
{
    return custom_layout != nullptr ? dynamic_cast<CustomLayout*>(custom_layout->get_page()) : nullptr;
}

void MainGUI_Base::fill_place(Panel_Slot& place, bool deferred)
{
    if (deferred && Page_Registry::has_factory(place.getName()))
        place.defer_page([this, name = place.getName()] { return Page_Registry::create(name, *this); });
    else if (auto page = Page_Registry::create(place.getName(), *this))
        place.set_page(std::move(page));
}

juce::Array<Panel_Slot*> MainGUI_Base::get_places() const
{
    auto& w = const_cast<MainGUI_Base&>(*this);
    juce::Array<Panel_Slot*> places;
    // The places the window holds, added or not (yet, or for this layout), then any other.
    for (auto* place : std::initializer_list<Panel_Slot*>{
             &w.tuning, &w.motion, &w.synth_seq, &w.midi_monitor, &w.favourites, &w.spinner, &w.sub_panel,
             &w.presets_ui, &w.tab_selector, &w.perform_controls, &w.preset_browser, &w.seq_sliders, &w.xy_panel,
             w.keyboard.get(), w.drumpad.get(), w.custom_layout.get(), w.vmacros.get(), w.vmods.get(),
             w.perform_panel.get(), w.audition.get()})
        if (place != nullptr)
            places.add(place);
    for (auto* child : getChildren())
        if (auto* place = dynamic_cast<Panel_Slot*>(child))
            places.addIfNotAlreadyThere(place);
    return places;
}

Panel_Slot* MainGUI_Base::find_place(const juce::String& name) const
{
    for (auto* place : get_places())
        if (place->getName() == name)
            return place;
    return nullptr;
}

void MainGUI_Base::for_each_page(const std::function<void(Window_Page&)>& visit) const
{
    for (auto* place : get_places())
        if (auto* page = dynamic_cast<Window_Page*>(place->get_built_page()))
            visit(*page);
}

juce::Component* MainGUI_Base::get_place_page(const juce::String& name) const
{
    auto* place = find_place(name);
    return place != nullptr ? place->get_page() : nullptr;
}

juce::TextButton* MainGUI_Base::door_button(Door_Id id) const
{
    return door_buttons[static_cast<size_t>(id)];
}

juce::TextButton* MainGUI_Base::command_button(Bar_Command command) const
{
    return command_buttons[static_cast<size_t>(command)];
}

const Door* MainGUI_Base::door_of(const juce::Button* button) const
{
    for (const auto& row : window_doors())
        if (button != nullptr && door_button(row.id) == button)
            return &row;
    return nullptr;
}

juce::String MainGUI_Base::get_section_name(int group, bool) const
{
    for (auto* s : sections)
        if (s != nullptr && s->group_index == group)
            return s->getName();
    return "Unknown";
}

//==================================================================================================
// Size and zoom

void MainGUI_Base::get_natural_size(int& width, int& height) const
{
    if (qvr_audio_app::is_mobile_layout())
    {
        const auto area = qvr_audio_app::Layout::get_screen_area();
        width = area.getWidth();
        height = area.getHeight();
        return;
    }
    // The content size of the current view, with the sub panel when it is open.
    const auto size = get_content_size();
    width = size[0];
    height = size[1];
}

void MainGUI_Base::update_size()
{
    get_natural_size(requested_width, requested_height);
    setSize(juce::jmax(1, requested_width), juce::jmax(1, requested_height));
}

void MainGUI_Base::set_scale(float new_scale, bool, bool no_apply, bool skip_if_busy)
{
    // A request of the editor's frame is not taken while the window changes its scale itself, nor
    // in full screen, where the screen is shown at its own size and the user's zoom waits.
    if (skip_if_busy && (changing_scale || full_screen))
        return;
    if (!std::isfinite(new_scale) || new_scale <= 0.0f)
        return;
    // A request of the editor (skip_if_busy) comes from a frame that already has its size.
    const juce::ScopedValueSetter<bool> from_frame(frame_resizing, skip_if_busy);
    // A frame at the size the user's zoom takes on this display (lowered where the display is
    // smaller) shows that zoom: the window takes the frame's scale and the zoom stays the user's,
    // for a larger display later. So does a frame at a size no zoom of the slider gives: its own
    // limits reach further, and a window manager may hand it a size nobody asked for (one its
    // limits then raise to their least). Any other size of the frame is the user's drag: a new zoom.
    if (skip_if_busy && (frame_shows_zoom(new_scale) || !zoom_in_range(new_scale)))
    {
        if (!no_apply)
            apply_scale(new_scale * scale);
        return;
    }
    // A zoom from the settings may be anything: it is kept within the slider's range.
    zoom = (float)juce::jlimit(min_zoom, max_zoom, (double)new_scale);
    if (!no_apply)
        apply_scale(zoom * scale);
}

qvr_audio_app::AudioProcessorEditor_Base* MainGUI_Base::editor_frame() const
{
    return dynamic_cast<qvr_audio_app::AudioProcessorEditor_Base*>(getParentComponent());
}

bool MainGUI_Base::zoom_in_range(float value)
{
    // The slider's values are whole steps of 0.05: a frame a pixel off an end still counts.
    constexpr double slack = 0.001;
    return value >= min_zoom - slack && value <= max_zoom + slack;
}

bool MainGUI_Base::frame_shows_zoom(float frame_scale) const
{
    auto* frame = editor_frame();
    const int natural = frame != nullptr ? frame->get_natural_width() : 0;
    if (natural <= 0)
        return false;
    const double fitted = frame->fitting_scale(
        juce::jlimit(qvr_audio_app::AudioProcessorEditor_Base::minimum_scale, 2.0, (double)(zoom * scale)));
    // Both sizes are whole pixels: one pixel apart is the same size.
    return std::abs((int)(natural * fitted) - (int)(natural * (double)frame_scale)) <= 1;
}

void MainGUI_Base::set_zoom(float factor, bool store_only, bool keep_in_full_screen)
{
    if (full_screen && keep_in_full_screen)
        return;
    set_scale(factor, false, store_only, false);
}

void MainGUI_Base::zoom_changed(float value)
{
    pending_zoom = value;
    if (!zoom_pending.exchange(true))
        postCommandMessage(command_zoom);
}

void MainGUI_Base::apply_scale(float factor)
{
    const juce::ScopedValueSetter<bool> busy(changing_scale, true);
    if (qvr_audio_app::is_mobile_layout())
    {
        auto& desktop = juce::Desktop::getInstance();
        if (std::abs(desktop.getGlobalScaleFactor() - factor) > std::numeric_limits<float>::epsilon())
            desktop.setGlobalScaleFactor(factor);
        return;
    }
    // The editor's frame follows, within its limits and the display's user area (its own drag
    // already has this size); the window shows the scale the frame could take.
    // The zoom the user chose stays as it is when the display is too small for it: it comes back
    // on a display where it fits.
    if (!full_screen && !frame_resizing)
        if (auto* frame = editor_frame())
            factor = (float)frame->follow_scale(factor);
    setTransform(juce::AffineTransform::scale(factor));
    zoom_deadline = qvr_platform::millis() + zoom_settle_ms;
    zoom_pending_store = true;
}

//==================================================================================================
// State

void MainGUI_Base::read_state(const juce::XmlElement& element)
{
    using qvr_audio_app::ProcessWide;
    auto* mp = app != nullptr ? app->get_midi_processor() : nullptr;
    if (mp != nullptr && mp->load_with_settings.load() &&
        (ProcessWide::is_standalone || ProcessWide::is_vst2) && element.hasAttribute("zoom"))
    {
        // A state file may hold anything: the zoom stays within the zoom slider's range.
        const double value = element.getDoubleAttribute("zoom", zoom);
        if (std::isfinite(value))
            zoom = (float)juce::jlimit(min_zoom, max_zoom, value);
    }
    presets_loaded();
}

void MainGUI_Base::save_state(juce::PropertiesFile* properties)
{
    if (properties == nullptr)
        return;
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (state == nullptr || !state->get_flag("tqcontrol"))
        properties->setValue("zoom_" + qvr_audio_app::get_plugin_format_name(), (double)zoom);
    for_each_page([properties](Window_Page& page) { page.save_window_state(*properties); });
}

void MainGUI_Base::restore_state(juce::PropertiesFile* properties)
{
    // The "Synth" button and the part buttons take their patch colours (the default colour
    // while the colour table is empty).
    apply_patch_colour(door_button(Door_Id::synth), 0);
    for (int i = 0; i < part_buttons.size(); ++i)
        apply_patch_colour(part_buttons[i], i + options.first_part);

    if (properties != nullptr)
        for_each_page([properties](Window_Page& page) { page.restore_window_state(*properties); });
}

std::unique_ptr<juce::XmlElement> MainGUI_Base::parse_stored_xml(juce::String text, const juce::String& root)
{
    // A text saved as UTF-16 keeps its byte-order mark in front of the document.
    if (text.startsWithChar((juce::juce_wchar)0xfeff))
        text = text.substring(1);
    // JUCE's parser forgives a missing final '>': a cut-off text is refused here.
    if (!text.trimEnd().endsWithChar('>') || qvr_app::xml_limits_fault(text).isNotEmpty())
        return nullptr;
    juce::XmlDocument document(text);
    auto xml = document.getDocumentElement();
    if (xml == nullptr || document.getLastParseError().isNotEmpty() || !xml->hasTagName(root))
        return nullptr;
    return xml;
}

void MainGUI_Base::presets_loaded_async()
{
    // The flag is read by the -107 handler on the message thread.
    presets_loaded_flag = true;
    postCommandMessage(command_presets_loaded);
}

void MainGUI_Base::shown()
{
    // A window that comes back keeps its last frame, and every change since asked to repaint its
    // part of it; a skin chosen meanwhile (the skin is the process's, another instance may have
    // changed it) repaints all of it.
    if (qvr_app::get_current_skin().renderer.get() != drawn_skin)
        repaint();
}

void MainGUI_Base::refresh_from_edit_buffer(int, bool)
{
    if (auto* table = app != nullptr ? app->get_parameters() : nullptr)
        table->refresh_controls(false);
    repaint();
}

void MainGUI_Base::plugin_state_changed(bool)
{
    if (auto* table = app != nullptr ? app->get_parameters() : nullptr)
        table->refresh_controls(false);
    repaint();
}

//==================================================================================================
// Timer and commands

void MainGUI_Base::timerCallback()
{
    qvr_platform::at_border("main window timer", [&]
    {
        if (!juce::MessageManager::existsAndIsCurrentThread())
            return;
        auto* mp = app != nullptr ? app->get_midi_processor() : nullptr;

        // A zoom change that has settled is stored with the other settings.
        if (zoom_pending_store && (int32_t)(qvr_platform::millis() - zoom_deadline) >= 0)
        {
            zoom_pending_store = false;
            if (app != nullptr)
                app->save_auto_save(true);
        }

        // New MIDI-monitor lines reach a visible monitor through the message queue.
        if (mp != nullptr)
        {
            const int added = mp->get_monitor().take_pending_count();
            if (added > 0)
            {
                monitor_count += added;
                if (current_view == View::midi_monitor || sub_panel_id == Side_Mode::midi_monitor)
                    midi_monitor_dirty = true;
            }
        }
        if (midi_monitor_dirty)
        {
            midi_monitor_dirty = false;
            postCommandMessage(command_monitor);
        }

        // Values the synthesizer or the host changed reach the controls.
        if (mp != nullptr && mp->refresh_enabled.load() && mp->get_controller_applied())
        {
            mp->set_controller_applied(false);
            if (auto* table = app->get_parameters())
                table->refresh_controls(true);
        }

        // The deferred control wiring, one second after the start-up.
        if (start_countdown > 0 && --start_countdown == 0)
            attach_control_values();
    });
}

void MainGUI_Base::handleCommandMessage(int command_id)
{
    switch (command_id)
    {
    case command_startup:
        start_up();
        break;
    case command_dump_applied:
        update_all(true, true);
        break;
    case command_zoom:
        zoom_pending = false;
        if (!full_screen)
            set_zoom(pending_zoom, false);
        break;
    case command_wavetables:
        wavetables_changed();
        break;
    case command_monitor:
        if (auto* page = dynamic_cast<UIComponent_Base*>(midi_monitor.get_page()))
            page->update_layout(); // the monitor page catches up with the queue
        midi_monitor.repaint();
        break;
    case command_preset_names:
        get_presets_bar().postCommandMessage(1);
        break;
    case command_reattach:
        reattach();
        break;
    case command_presets_loaded:
        browse_enabled = presets_loaded_flag.load();
        door_button(Door_Id::tab_browse)->setEnabled(browse_enabled);
        if (auto* panel = get_side_panel())
            panel->set_presets_loaded(browse_enabled);
        break;
    case command_relayout:
        // Every labelled control whose mapping changed asks for it: the requests of one burst
        // (a host setting every parameter flashes dozens of controls at once) share one layout,
        // made once the requests waiting behind this one have been handled.
        if (!relayout_pending)
        {
            relayout_pending = true;
            juce::MessageManager::callAsync(
                [window = juce::Component::SafePointer<MainGUI_Base>(this)]
                {
                    if (window == nullptr)
                        return;
                    window->relayout_pending = false;
                    window->update_page_options();
                });
        }
        break;
    default:
        break;
    }
}

void MainGUI_Base::start_up()
{
    using qvr_audio_app::ProcessWide;
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    auto* mp = app != nullptr ? app->get_midi_processor() : nullptr;
    auto* bar = get_presets_bar_interface();
    // A restored state waiting to be sent replaces the synthesizer's patch: it is not fetched.
    const bool pending = app != nullptr && app->take_pending_flag(false);
    const bool device_ready = mp != nullptr && mp->is_device_ready();

    // Without a synthesizer to ask, the live patch is the store's first one (not sent); a patch
    // restored from the last session or from the host stays.
    if (!pending && !device_ready && bar != nullptr && !app->has_restored_patch())
        bar->select_preset(0, false, true, false);

    // The desktop window takes the zoom its settings hold.
    if (!qvr_audio_app::is_mobile_layout() && state != nullptr && state->get_flag("has_setup"))
        set_zoom(zoom, false);

    if (process_flag("tqcontrol"))
    {
        // The remote-control layout explains its basic operation once instead of the help.
        if (state != nullptr && !static_cast<bool>(state->get_property_or("tqcontrol_basicopshown", false)))
        {
            state->set_property("tqcontrol_basicopshown", true);
            qvr_platform::dialogs().show_message(
                juce::MessageBoxIconType::NoIcon, "Basic Operation",
                "1. To return to the synth selection screen, short-press on the icon in the top left corner of the "
                "screen.\n\n2. To enter setup for this synth, long-press on the icon.",
                {}, {});
        }
        if (mp != nullptr)
            mp->fetch_after_start(false);
    }
    else
    {
        // The help opens at the start unless the user turned that off, and always after an update;
        // then the window shows.
        if (state != nullptr &&
            (!static_cast<bool>(state->get_property_or("skip_help_at_startup", false)) ||
             state->get_property_or("last_version_run", "").toString() != running_version))
        {
            show_help(true);
            state->set_property("last_version_run", running_version);
        }
        setVisible(true);
        if (ProcessWide::is_standalone)
            fit_standalone_editor();

        // A plug-in shows the host's current program and the patch's name, clean.
        if (ProcessWide::is_plugin() && app != nullptr)
        {
            const int program = app->get_current_program();
            if (bar != nullptr)
                bar->show_preset_index(program);
            auto* store = app->get_presets();
            auto* preset = store != nullptr && program >= 0 && program < store->size()
                               ? store->get_preset(program, false, false, false)
                               : nullptr;
            if (auto* table = app->get_parameters(); table != nullptr && preset != nullptr)
                table->get_current_patch().set_name(preset->get_name());
            // While the host's state waits to be applied, the name field says so.
            if (auto* status = get_status_bar(); status != nullptr && pending)
                status->set_patch_name(app->get_pending_text());
        }
        else if (app != nullptr && app->has_restored_patch())
        {
            // The standalone program restored the patch of its last session: it is the current
            // patch, under the name it had.
            auto* store = app->get_presets();
            auto* edit_buffer = store != nullptr ? store->get_work_preset(0) : nullptr;
            if (auto* table = app->get_parameters(); table != nullptr && edit_buffer != nullptr)
                table->get_current_patch().set_name(edit_buffer->get_name());
        }

        // The synthesizer's patch, once it has answered the handshake.
        if (mp != nullptr)
            mp->fetch_after_start(pending);

        // The pages that keep data of a patch take those of the patch the synthesizer holds.
        if (!pending && device_ready && app != nullptr)
            if (auto* store = app->get_presets())
            {
                const int program = app->get_current_program();
                for_each_page([store, program](Window_Page& page)
                              { page.synth_program_at_start(*store, program); });
            }
    }
    // The engine starts with the instance; told again, it sends the remote its names and values.
    if (app != nullptr)
        app->start_engine();
    if (mp != nullptr)
        mp->start();
    // The sections build their header page buttons.
    build_section_pages();
    // The patch is older than the window (the engine starts with the instance, a restored patch
    // may equal what the table held): every control shows its value now.
    if (auto* table = app != nullptr ? app->get_parameters() : nullptr)
        table->refresh_controls(false);
    // A patch restored from the last session shows whether it differs from its slot's entry.
    if (app != nullptr && app->has_restored_patch())
        update_all(true, true);
    // The live patch is the session's now: closing keeps it, even before the first timed save.
    if (app != nullptr)
        app->live_patch_set_up();

    // The learned controls show their marks; the control wiring waits a second.
    for_each_page([](Window_Page& page) { page.refresh_mapping_display(); });
    start_countdown = start_countdown_ticks;
    addMouseListener(&early_wiring, true);
    // The standalone program returns to full screen when it was left there.
    if (ProcessWide::is_standalone && state != nullptr &&
        static_cast<bool>(state->get_property_or("full_screen", false)))
        set_full_screen(true);
    // A first start chooses the image skin (4), once.
    if (state != nullptr && !static_cast<bool>(state->get_property_or("default_skin_set", false)))
    {
        state->set_property("skin", 4);
        state->set_property("default_skin_set", true);
    }
    // The desktop looks for an update.
    if (!qvr_audio_app::is_mobile_layout())
        run_update_check();
    // A plug-in's pages follow the view the window was left in.
    if (ProcessWide::is_plugin())
        update_visibility();
    // The loading began with the application's start-up; asked again, the loader reports to
    // this window when it ends (a loader that already finished reads its loaded store once more).
    if (app != nullptr)
        app->load_presets_in_bg(true);

    // A door that leads nowhere is an error of the composition, not an empty page to show.
    if (mp != nullptr)
        for (const auto& door : doors_without_page())
            mp->log_text("Main window: the door " + door + " leads to no page", true, true);
}

namespace
{
/** Whether a place named `name` among the descendants of `root` has a page (built or deferred). */
bool page_in(juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (auto* place = dynamic_cast<Panel_Slot*>(child); place != nullptr && place->getName() == name)
            return place->has_page();
        if (page_in(*child, name))
            return true;
    }
    return false;
}
} // namespace

juce::StringArray MainGUI_Base::doors_without_page() const
{
    // Whether the page `name` exists; a deferred page counts without being built.
    auto page_of = [this](const juce::String& name) -> bool
    {
        if (name == synth_page)
            return current_synth_page() != nullptr;
        if (name == settings_page)
            return get_setup_component() != nullptr;
        // The side panel's own pages first: the window keeps a "Favourites" place of its own that
        // no door shows.
        if (auto* side = get_side_panel(); side != nullptr && side->get_page(name) != nullptr)
            return true;
        if (auto* place = find_place(name); place != nullptr && place->has_page())
            return true;
        return sub_panel.get_page() != nullptr && page_in(*sub_panel.get_page(), name);
    };
    juce::StringArray missing;
    for (const auto& row : window_doors())
    {
        if (!offers(row.offer))
            continue;
        int found = 0, named = 0;
        for (const char* name : row.pages.names)
            if (name != nullptr)
            {
                ++named;
                found += page_of(name) ? 1 : 0;
            }
        if (row.pages.rule == Page_Rule::all ? found < named : found == 0)
            missing.add(juce::String(row.caption) + " (" + describe_pages(row) + ")");
    }
    return missing;
}

void MainGUI_Base::run_update_check()
{
    if (app == nullptr)
        return;
    // The request runs on the checker's worker thread; the result comes back on the message
    // thread, and only while the window still exists.
    app->check_for_update_then(false, false,
                               [safe = SafePointer<MainGUI_Base>(this)]
                               {
                                   if (safe != nullptr)
                                       safe->update_check_finished();
                               });
}

void MainGUI_Base::show_update_text(const juce::String& text)
{
    if (auto* settings_panel = dynamic_cast<Setup*>(get_setup_component()))
        settings_panel->set_update_text(text);
}

void MainGUI_Base::update_check_finished()
{
    if (app == nullptr)
        return;
    const auto update_text = app->get_update_text();
    if (update_text.isNotEmpty())
        show_update_text(update_text);
    auto* state = app->get_app_state();
    const auto skipped = state != nullptr ? state->get_property_or("skip_download", "").toString() : juce::String();
    if (update_text.isNotEmpty() && skipped != juce::String(app->get_latest_version()) &&
        status_bar != nullptr)
        show_update_notice(update_text);
}

void MainGUI_Base::reattach()
{
    if (auto* table = app != nullptr ? app->get_parameters() : nullptr)
        table->fetch_host_state();
    // The editor may already have closed again.
    if (auto* editor = dynamic_cast<qvr_audio_app::AudioProcessorEditor_Base*>(
            app != nullptr ? app->get_active_editor() : nullptr))
    {
        editor->set_main_gui(this);
        editor->attach_main_gui(true);
    }
    // The size of what the window shows now (the sub panel may have opened meanwhile).
    int width = 0, height = 0;
    get_natural_size(width, height);
    set_window_size(width, height);
    set_zoom(zoom, false);
    update_visibility();
}

//==================================================================================================
// Help

void MainGUI_Base::show_help(bool on)
{
    help_shown = on;
    for (auto* page : synth_pages)
    {
        page->setEnabled(!on);
        page->set_dimmed(on);
    }
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    const bool skip = state != nullptr && static_cast<bool>(state->get_property_or("skip_help_at_startup", false));
    skip_help_button.setVisible(on && !skip);
    if (auto* bar = get_status_bar())
        bar->help_button.setToggleState(on, juce::dontSendNotification);
    if (on)
        skip_help_button.toFront(false);
    repaint();
}

//==================================================================================================
// Painting

void MainGUI_Base::paint(juce::Graphics& g)
{
    drawn_skin = qvr_app::get_current_skin().renderer.get();
    g.fillAll(juce::Colours::black);
}

void MainGUI_Base::paintOverChildren(juce::Graphics& g)
{
    if (!help_shown)
        return;
    // Each line is drawn 80 pixels in from its place and under the status bar, left-justified
    // without ellipsis; a highlighted line is green.
    const juce::Font font((float)help_font_height);
    for (const auto& line : help_lines)
        draw_text(g, line.text, {line.x + 80, line.y + status_bar_height, 1600, 20}, font,
                  juce::Colour(line.highlight ? 0xff008000u : 0xffffffffu), juce::Justification::centredLeft,
                  false);
}

} // namespace qvr_gui
