// The Vire and Zurezu main window.
#include "editor/VireMainGUI.h"

#include "window/TabletSetup.h"
#include "window/VireSetup.h"

#include "controls/TonquillLookAndFeel.h"
#include "core/AppState.h"
#include "core/Layout.h"
#include "device/VireApp.h"
#include "device/VireAppState.h"
#include "device/VirePreset.h"
#include "device/VireSysexProcessor.h"
#include "device/VireWavetables.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/Presets.h"

namespace qvr_tq::Vire
{

namespace
{
// This is a free function because the constructor needs the answer before the base class, and so
// any member, exists. An application state of another type counts as the Vire.
bool zurezu_mode_of(App& app)
{
    auto* state = dynamic_cast<AppState*>(app.get_app_state());
    return state != nullptr && state->zurezu_mode;
}

juce::String about_text_of(App& app)
{
    return app.get_app_name(true) + " " + app.get_version_string();
}

MainGUI::Options zurezu_options(MainGUI::Options options, bool zurezu)
{
    if (zurezu)
    {
        options.part_mode = 3;
        options.first_part = 1;
    }
    return options;
}
} // namespace

MainGUI::Options MainGUI::make_options()
{
    Options o;
    o.show_keyboard = true;
    o.show_drumpad = false;
    o.layout_flag = false;
    o.show_both_button = false;
    o.allow_midi_monitor = true;
    o.show_macro_button = false;
    o.show_mod_button = false;
    o.vmacro_count = 0;
    o.second_count = 40;
    o.part_mode = 1;
    o.first_part = 0;
    // The keyboard's defaults (channel 1, "Synth 1") with its last two switches on as well.
    o.keyboard.flags[2] = o.keyboard.flags[3] = true;
    return o;
}

juce::Array<juce::uint32> MainGUI::default_colours(juce::uint32 button_colour)
{
    // A colour's position is its index in the colour table, so the order must stay and new entries
    // belong at the end. The button colour stands at 0 and again at 10 of the 12 entries.
    return {button_colour, 0xff2f7cf6, 0xfff06a6a, 0xffc89ed1, 0xffc89eff, 0xffd89eb1,
            0xffe89ecf,    0xff00bdb4, 0xff00d295, 0xff40ca61, button_colour, 0xff007ff0};
}

juce::StringArray MainGUI::help_tips()
{
    return {"In WAVE, L loads and S saves a wave as a .syx file and the arrow uploads it; a highlighted slot has "
            "not been uploaded yet.",
            "In WAVE, UPLOAD ALL sends every wave; AUTO UPLOAD sends a wave as soon as it changes.",
            "In the Wave Editor, draw the wave or set its 128 harmonics with the LEVEL and PHASE bars.",
            "In TUNING, LOAD reads Scala .scl and .kbm files; AUTO UPLOAD sends the table as you edit it.",
            "A patch's tuning setting of 0 is standard tuning; 1-16 selects a tuning table.",
            "Tick PERFORM in Settings to show the PERFORM, USER and KEYS buttons."};
}

juce::StringArray MainGUI::tablet_layout_names()
{
    // Positions 2 and 4 line up with the sub-page numbers that Env::build_pages() and
    // LFO::one_place() test, so the names and those numbers must change together.
    return {"Default", "Osc", "Env", "FX", "LFO & Global"};
}

juce::String MainGUI::long_press_text()
{
    return juce::StringArray{"Section options - SECTION button or macro headers",
                             "Unmap XY control - MAP button",
                             "Unmap custom control - MAP button",
                             "Toggle Patch/Global XY - XY button on the Synth screen",
                             "Rename patch - STORE button or patch in patches screen",
                             "Init bank - INIT ALL button in patches screen",
                             "Fetch bank - FETCH ALL button in patches screen",
                             "Upload bank - UPLOAD ALL button in patches screen",
                             "Autoreset values - hold AUTO whilst holding controls at required values",
                             "Rename User Layout - Page button",
                             "Store & Name Snapshot - Snapshot button"}
        .joinIntoString("\n");
}

MainGUI::MainGUI(App& app)
    : qvr_gui::MainGUI_Base(&app, new Setup(&app), new qvr_gui::Selector_Base(juce::Colours::black), nullptr,
                            about_text_of(app), 512, 4, zurezu_options(make_options(), zurezu_mode_of(app))),
      zurezu(zurezu_mode_of(app))
{
    // The component keeps the framework's name "Main_GUI": controls find the window by it.
    // Only the selector's buttons take clicks; its empty stretch lets them through to the page.
    if (main_selector != nullptr)
        main_selector->setInterceptsMouseClicks(false, true);

    // The unique_ptr members own the pages; synth_pages only lists their bare pointers, the single
    // patch first and then parts A and B.
    single_page = std::make_unique<SynthMain>(&app, this, 0);
    synth_pages.add(single_page.get());
    if (zurezu)
    {
        part_a_page = std::make_unique<SynthMain>(&app, this, 1);
        part_b_page = std::make_unique<SynthMain>(&app, this, 2);
        synth_pages.add(part_a_page.get());
        synth_pages.add(part_b_page.get());
        if (auto* patches = app.get_presets(); patches != nullptr)
            if (auto* first = patches->get_preset(0, true, true, true))
                patch_name = first->get_name(false);
        part_names_probe = std::make_shared<std::function<bool()>>([this] { return part_names_edited(); });
        if (auto* table = app.get_parameters())
            table->add_edit_probe(part_names_probe);
        const auto key = app.get_command_key_name();
        const auto tip = "SHIFT-click to change colour; " + key + "-click to copy part; SHIFT+" + key +
                         "-click to paste part";
        if (auto* synth = door_button(qvr_gui::Door_Id::synth))
            synth->setTooltip(tip);
        part_a_button.setTooltip(tip);
        part_b_button.setTooltip(tip);
        bind_synth_menu();
    }
    for (auto* page : synth_pages)
    {
        // Each page in the list was made as a SynthMain above, so the static cast holds. The
        // reference cast on the next line throws if the wave section is not a WaveView.
        static_cast<SynthMain*>(page)->set_osc_listener(this);
        dynamic_cast<WaveView&>(static_cast<SynthMain*>(page)->section(Section::wave)).listener = this;
    }

    // The edition's colours; a table that already holds entries keeps its indexes.
    if (auto* state = app.get_app_state())
    {
        const auto defaults = default_colours(state->button_colour);
        juce::Array<juce::uint32> missing;
        // Only the tail is added: a table with 10 entries gets defaults 10 and 11 and keeps its
        // own 0 to 9.
        for (int i = state->get_colours().size(); i < defaults.size(); ++i)
            missing.add(defaults[i]);
        if (!missing.isEmpty())
            state->add_colour_keys(missing);
        // Each colour is stored as a decimal number. Going through a 64-bit integer keeps it
        // positive: 0xff2f7cf6 becomes 4281302262, where a signed 32-bit value would turn
        // negative. Properties that exist already are left alone.
        for (int i = 0; i < defaults.size(); ++i)
            state->set_property_if_missing("colour_" + juce::String(i),
                                           juce::String((juce::int64)state->get_colours()[i]));
    }

    // The touch layouts' settings page around the settings panel.
    if (qvr_audio_app::is_mobile_layout())
    {
        auto panel = std::make_unique<qvr_gui::TabletSetup>(dynamic_cast<qvr_gui::Setup*>(get_setup_component()),
                                                            tablet_layout_names(), long_press_text());
        panel->set_main_window(this);
        // addChildComponent() does not make the panel visible, so it stays hidden until something
        // shows it. Moving the unique_ptr afterwards does not move the panel itself, so the child
        // link stays valid.
        addChildComponent(*panel);
        tablet_setup = std::move(panel);
    }

    status_bar_height = qvr_audio_app::Layout::tablet ? 30 : 20;
    help_font_height = 23;
    vire_status_bar = std::make_unique<StatusBar>(*this, nullptr);
    attach_status_bar(vire_status_bar.get(), status_bar_height);
    vire_status_bar->set_version_text(about_text);
    update_size();
}

MainGUI::~MainGUI()
{
    unbind_synth_menu();
    detach_status_bar();
    // The docked component leaves the bar before the bar is deleted, so it is not left attached to
    // a parent that is going away.
    if (vire_status_bar != nullptr && vire_status_bar->docked_component != nullptr)
        vire_status_bar->removeChildComponent(vire_status_bar->docked_component);
    vire_status_bar.reset();
    // The list is emptied before the pages are deleted, so it holds no dangling pointers.
    synth_pages.clear();
    part_b_page.reset();
    part_a_page.reset();
    single_page.reset();
}

int MainGUI::content_width() const
{
    // Zurezu mode is 50 larger each way: 1750 by 750 against 1700 by 700.
    return zurezu ? 1750 : 1700;
}

int MainGUI::content_height() const
{
    return zurezu ? 750 : 700;
}

juce::uint32 MainGUI::get_patch_colour(int slot) const
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (state == nullptr)
        return 0;
    // Slot -1 shares entry 0. A slot outside the table gives 0, as does a missing application
    // state.
    if (slot == -1)
        slot = 0;
    return juce::isPositiveAndBelow(slot, state->get_colours().size()) ? state->get_colours()[slot] : 0u;
}

juce::String MainGUI::get_vmacro_name(int id) const
{
    if (id >= 1024 && id <= 1031)
        return "VMacro";
    return get_section_name(id);
}

void MainGUI::set_tablet_layout(int index)
{
    single_page->set_tablet_page(index);
}

void MainGUI::set_content_bounds(juce::Rectangle<int> area)
{
    // The pages can share one area because update_visibility() shows at most one of them at a
    // time.
    for (auto* page : {single_page.get(), part_a_page.get(), part_b_page.get()})
        if (page != nullptr)
            page->setBounds(area);
    if (vire_status_bar != nullptr && vire_status_bar->docked_component != nullptr)
    {
        vire_status_bar->dock_presets_bar = true;
        vire_status_bar->resized();
    }
}

void MainGUI::show_view(qvr_gui::View view)
{
    // The base class goes first, since the next step reads the current_view it leaves behind. Part
    // -1 is selected whenever that is not the synth view.
    qvr_gui::MainGUI_Base::show_view(view);
    // The view shown now decides ("back" may return to the keyboard or another full view).
    select_part(current_view == qvr_gui::View::synth ? current_part : -1, false, true);
}

juce::Array<int> MainGUI::show_synth_pages()
{
    // All pages become visible children here, one on top of the other; selecting part 0 afterwards
    // makes the single patch the current one.
    for (auto* page : synth_pages)
        addAndMakeVisible(page);
    select_part(0, true, false);
    return {1, 1};
}

void MainGUI::update_visibility()
{
    qvr_gui::MainGUI_Base::update_visibility();
    // A page needs the synth view with no wave shown, and current_part picks which: 0 the single
    // patch, 1 part A, 2 part B. The vmacros and vmods panels below depend on their own view and
    // on mod_shown instead.
    const bool synth_area = current_view == qvr_gui::View::synth && !wave_shown;
    single_page->setVisible(synth_area && current_part == 0);
    if (part_a_page != nullptr)
        part_a_page->setVisible(synth_area && current_part == 1);
    if (part_b_page != nullptr)
        part_b_page->setVisible(synth_area && current_part == 2);
    if (vmacros != nullptr)
        vmacros->setVisible(current_view == qvr_gui::View::dozara && !mod_shown);
    if (vmods != nullptr)
        vmods->setVisible(current_view == qvr_gui::View::vmod && !mod_shown);
}

//==================================================================================================
// Wavetables and the key latch

std::pair<bool, juce::String> MainGUI::load_wavetable(int oscillator, juce::InputStream& stream)
{
    auto* patches = app != nullptr ? app->get_presets() : nullptr;
    // The cast gives null when the current patch is not of this edition's preset type, and the
    // result is then false with an empty text.
    auto* preset = patches != nullptr ? dynamic_cast<Preset*>(&patches->get_current(false)) : nullptr;
    if (preset == nullptr)
        return {false, {}};
    // Only a wavetable file the SysEx layer accepts, read whole, is taken.
    if (!Wavetable::load_wavetable_syx(stream))
        return {false, {}};
    auto result = preset->load_wave_data(oscillator, stream);
    if (result.first)
        if (auto* table = app->get_parameters())
            table->refresh_controls(false);
    return result;
}

void MainGUI::clear_fixed_wave(int oscillator)
{
    auto* patches = app != nullptr ? app->get_presets() : nullptr;
    if (auto* preset = patches != nullptr ? dynamic_cast<Preset*>(&patches->get_current(false)) : nullptr)
        preset->clear_wavetable(oscillator);
    if (auto* table = app != nullptr ? app->get_parameters() : nullptr)
        table->refresh_controls(false);
}

bool MainGUI::check_wave_file(juce::InputStream& stream)
{
    return Wavetable::load_wavetable_syx(stream);
}

bool MainGUI::send_wave(int slot, const juce::MemoryBlock& image)
{
    auto* midi = app != nullptr ? app->get_midi_processor() : nullptr;
    auto* sysex = midi != nullptr ? dynamic_cast<Sysex_Processor*>(midi->get_sysex_processor()) : nullptr;
    // False covers a missing MIDI processor, a SysEx processor of another type, and a send that
    // send_wave() itself refuses.
    return sysex != nullptr && sysex->send_wave(slot, image);
}

void MainGUI::reset_key_latch()
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    auto* mp = app != nullptr ? app->get_midi_processor() : nullptr;
    auto* latch = table != nullptr ? table->find("/arp/keylatch") : nullptr;
    if (latch == nullptr || mp == nullptr)
        return;
    // The present setting must be read before the first send below overwrites it. An unset value
    // falls back to the stored one and, if that is unset too, to 0.
    int v = latch->get_value();
    if (v == qvr_midi::unset_value)
        v = latch->get_stored_value();
    if (v == qvr_midi::unset_value)
        v = 0;
    // The latch goes to 0 and then back to its former state: a value of 1 sends 0 then 1, a value
    // of 0 sends 0 twice. A 10 ms pause follows each send, so the calling thread is blocked for
    // about 20 ms.
    mp->set_param_and_send(latch->aux_number, -1, latch->index, 0, true, true);
    juce::Thread::sleep(10);
    mp->set_param_and_send(latch->aux_number, -1, latch->index, v != 0 ? 1 : 0, true, true);
    juce::Thread::sleep(10);
}

void MainGUI::handleCommandMessage(int command_id)
{
    // Command 10 switches to single and 11 to multi. Both end here without reaching the base
    // class, and the application state is brought into step before the status bar is laid out
    // again.
    if (command_id == 10 || command_id == 11)
    {
        // The synthesizer switched itself: follow it without telling it back.
        set_edit_multi(command_id == 11, false);
        if (auto* state = app != nullptr ? dynamic_cast<AppState*>(app->get_app_state()) : nullptr)
            state->multi_view = command_id == 11;
        if (vire_status_bar != nullptr)
            vire_status_bar->resized();
        repaint();
        return;
    }
    // This command does not end here: after the part's information is shown it still goes on to
    // the base class. A part index below 0 shows nothing.
    if (command_id == command_dump_applied && zurezu && multi_mode)
        if (auto* page = get_synth_page(-1))
            if (const int part = page->get_part_index(false); part >= 0)
                show_part_info(part);
    qvr_gui::MainGUI_Base::handleCommandMessage(command_id);
}

qvr_app::MainGUI_Interface* create_main_gui(App& app)
{
    return new MainGUI(app); // registers itself with the application, which owns it
}

void register_main_gui()
{
    // No window is built here; the application calls these factories later, so they have to be
    // registered before it creates its window.
    App::set_gui_factory([](App& app) { return create_main_gui(app); });
    App::set_look_and_feel_factory([] { return new qvr_gui::TonquillLookAndFeel(); });
    qvr_gui::register_default_look_and_feel(); // the application makes that look the default
}

} // namespace qvr_tq::Vire
