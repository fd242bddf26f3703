// Setting up the main window the first time an editor needs it, and the look-and-feel.
#include "shell/AudioApp_Base.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameters.h"
#include "platform/Modifiers.h"
#include "core/DefaultLookAndFeel.h"
#include "core/Helpers.h"
#include "core/Layout.h"
#include "core/ProcessFlag.h"
#include "core/ProcessWide.h"

namespace qvr_audio_app
{
namespace
{
struct ColourEntry
{
    int id;
    juce::uint32 argb;
};

/** The framework's look-and-feel colours, in the order they are set (column by column). */
constexpr ColourEntry look_and_feel_colours[] = {
    // first column
    {0x1001312, 0xFF800080},
    {0x1001400, 0xFFFFFFFF},
    {0x1001500, 0xFF000000},
    {0x1001310, 0xFF404040},
    {0x1000100, 0xFF303030},
    {0x1000101, 0xFF60606F},
    {0x1000102, 0xFFFFFFFF},
    {0x1000103, 0xFFFFFFFF},
    {0x1000B00, 0xFF202020},
    {0x1000A00, 0xFFFFFFFF},
    {0x1000E00, 0xFFFFFFFF},
    {0x1000C00, 0xFF555555},
    {0x1000D00, 0xFF555555},
    // second column
    {0x1000AF0, 0xFF202020},
    {0x1000AF1, 0xFFFFFFFF},
    {0x1001B00, 0xFF303030},
    {0x1001C00, 0xFFFFFFFF},
    {0x1001C10, 0xFFFFFFFF},
    {0x1000281, 0xFFF0F8FF},
    {0x1000283, 0xFFFFFFFF},
    {0x1000284, 0xFF000000},
    {0x1000201, 0xFFFFFFFF},
    {0x1000200, 0x00000000},
    {0x1000206, 0x00000000},
    {0x1000202, 0xFFFFFFFF},
    // third column
    {0x1000203, 0xFF000000},
    {0x1000850, 0xFFFFFFFF},
    {0x1000541, 0xFFFFFFFF},
    {0x1000500, 0xFF555555},
    {0x1000503, 0xFF808080},
    {0x1001800, 0xFF181818},
    {0x1001820, 0xFFFFFFFF},
    {0x1001810, 0xFFFFFFFF},
    {0x1001900, 0xFF202020},
    {0x1001A00, 0xFFFF0000},
    {0x1000700, 0xFF181818},
    {0x1000900, 0xFF2A4FC0},
    {0x1000600, 0xFFFFFFFF},
    {0x1006502, 0xFFFFFFFF},
};

} // namespace

void AudioApp_Base::set_colours(juce::LookAndFeel& laf)
{
    for (const auto& entry : look_and_feel_colours)
        laf.setColour(entry.id, juce::Colour(entry.argb));
}

juce::LookAndFeel* AudioApp_Base::create_look_and_feel()
{
    // Components keep using the object once they have it: it is created once per application.
    if (look_and_feel != nullptr)
        return look_and_feel.get();
    look_and_feel.reset(new_look_and_feel());
    if (look_and_feel == nullptr)
        return nullptr;
    set_colours(*look_and_feel);
    if (!process_flag("tqcontrol"))
        qvr_app::make_default_look_and_feel(*look_and_feel);
    return look_and_feel.get();
}

bool AudioApp_Base::ensure_gui(juce::AudioProcessorEditor* editor, bool attach)
{
    // The window's XY pads and performance controls name their host parameters as it is made
    // and restored: the host hears of the new names once, when the window is ready.
    const Host_Display_Hold hold(*this);
    // The MIDI engine's tuning-table store, created once with the edition's number of tables.
    auto* mp = midi_processor.get();
    if (mp != nullptr)
        mp->init_tuning_tables(settings.num_tuning_tables);
    bool created = false;

    if (main_gui == nullptr)
    {
        if ((parameters == nullptr || parameters->size() == 0) && !external)
            return false;
        create_look_and_feel();
        create_gui(true);
        if (main_gui == nullptr)
            return false; // this build has no main window

        // The zoom of this plug-in format, unless Shift is held (a way back from a bad zoom).
        if (!external && !qvr_platform::modifiers().shift_down())
        {
            const auto key = "zoom_" + get_plugin_format_name();
            if (auto* file = properties_store.get_user_settings(); file != nullptr && file->containsKey(key))
                main_gui->set_scale((float)file->getDoubleValue(key), false, true, false);
        }

        create_gui(false);
        main_gui->take_look_and_feel(look_and_feel.get());
        if (!external)
        {
            main_gui->restore_state(properties_store.get_user_settings());
            main_gui->presets_loaded();
        }
        if (mp != nullptr)
            if (auto* port0 = mp->get_port(0))
            {
                main_gui->port_mode_changed(port0->get_status() == 0);
                port0->set_status(port0->get_status(), true);
            }
        if (parameters != nullptr)
        {
            if (is_mobile_layout())
            {
                const auto* state = ProcessWide::get_app_state();
                auto setting = [state](const char* key)
                { return state != nullptr && static_cast<bool>(state->get_property_or(key, false)); };
                parameters->set_display_options(setting("show_vals"), setting("show_val"),
                                                setting("show_vals_above"));
            }
            else if (mp != nullptr)
                parameters->set_display_options(mp->get_show_vals(), mp->get_show_val(),
                                                mp->get_show_vals_above());
        }
        created = true;
    }

    auto* component = main_gui->get_component();
    if (component != nullptr && editor != nullptr)
    {
        if (component->getParentComponent() != editor)
            editor->addChildComponent(component);
        if (attach)
            component->setVisible(true);
    }
    gui_shown = true;

    if (!external && mp != nullptr)
    {
        if (auto* sysex = mp->get_sysex_processor(); sysex != nullptr && sysex->has_patch_format())
        {
            mp->current_kind = 1;
            mp->current_part = 0;
        }
        if (parameters != nullptr)
            parameters->show_reference_values();
    }

    // Again with the window: the learned map binds the controls that exist now (the ports the
    // engine's start opened stay as they are).
    restore_learned_controllers();

    const bool start_up = ProcessWide::is_standalone || (ProcessWide::is_plugin() && created);
    if (component != nullptr)
    {
        component->postCommandMessage(start_up ? -100 : -106);
        // A plug-in's window made for the editor that opens now is also attached to it, as a
        // window made earlier is when an editor opens (the editor takes the window's size).
        if (start_up && created && editor != nullptr && ProcessWide::is_plugin())
            component->postCommandMessage(-106);
    }
    return true;
}

void AudioApp_Base::open_chosen_ports()
{
    auto* mp = midi_processor.get();
    if (mp == nullptr || app_state == nullptr)
        return;
    // The control surface chosen earlier (the older key only when the newer one is empty).
    auto port2_name = app_state->get_property("midi_port_2").toString();
    if (port2_name.isEmpty())
        port2_name = app_state->get_property("midi_in_2").toString();
    if (port2_name.isNotEmpty() && port2_name != "[None]")
        if (auto* port2 = mp->get_port(2))
            port2->open_input_by_name(port2_name, true);

    if (app_state->get_flag("enable_midi_routing") ||
        static_cast<bool>(app_state->get_property_or("enable_midi_routing", false)))
    {
        open_virtual_port(5, "tonquillroutein", true);
        open_virtual_port(6, "tonquillrouteout", false);
    }
}

void AudioApp_Base::restore_learned_controllers()
{
    auto* mp = midi_processor.get();
    if (mp == nullptr || app_state == nullptr)
        return;
    const auto learned = app_state->get_property("midi_map_2").toString();
    if (learned.isNotEmpty())
        mp->restore_learned_map(juce::StringArray::fromTokens(learned, ",", ""));
}

bool AudioApp_Base::start_engine()
{
    auto* mp = midi_processor.get();
    if (engine_started || mp == nullptr)
        return false;
    engine_started = true;
    mp->init_tuning_tables(settings.num_tuning_tables);
    // The engine edits the patch, part 0, from the start (an editor's window says so again).
    if (!external)
        if (auto* sysex = mp->get_sysex_processor(); sysex != nullptr && sysex->has_patch_format())
        {
            mp->current_kind = 1;
            mp->current_part = 0;
        }
    open_chosen_ports();
    restore_learned_controllers();
    // The first fetch waits for the handshake (the engine's update after it, or the editor's
    // start-up, whichever comes first).
    mp->start();
    loader_start.startTimer(loader_start_delay_ms);
    return true;
}

} // namespace qvr_audio_app
