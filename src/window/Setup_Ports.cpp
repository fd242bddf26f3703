// The settings panel's MIDI connection rows: the device pickers of the synthesizer (port 0) and
// the control surface (port 2), the channel combos, the status line of port 0, the activity
// lamps and the switch to the host's MIDI.
#include "window/Setup.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "platform/Dialogs.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{

const char* const Setup::multi_client_notice =
    "\n\nAs Windows MIDI drivers are not multi-client, Tonquill will not be able to connect if your DAW has the "
    "MIDI ports open at startup.";

// Shared grid for the device pickers. Callers still have to turn notify_on_build off themselves,
// as the three places that fill a popup do.
SelectionComponent::Options Setup::port_popup_options(int cell_width) const
{
    SelectionComponent::Options o;
    o.cell_width = cell_width;
    o.cell_height = 25;
    o.col_gap = 5;
    o.row_gap = 5;
    o.font_height = 16;
    return o;
}

// Discards the present combos and builds new ones, so pointers to the old ones must not be kept.
// The new combos have no bounds until update_layout() has made items for them.
void Setup::create_channel_combos()
{
    if (!options.has_channel_combos)
        return;
    for (auto* c : channel_combos)
        removeChildComponent(c);
    channel_combos.clear();
    auto* mp = get_midi_processor();
    auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr;
    for (int i = 0; i < options.num_channel_combos; ++i)
    {
        juce::String name;
        // The name list may be shorter than the number of combos; the rest get a numbered name.
        // With three combos and one name given, the others are "Midi Ch1" and "Midi Ch2", while a
        // lone unnamed combo has no number.
        if (i < options.channel_combo_names.size())
            name = options.channel_combo_names[i];
        else
            name = options.num_channel_combos >= 2 ? "Midi Ch" + juce::String(i) : juce::String("Midi Ch");
        auto* combo = new MultiCombo(name);
        SelectionComponent::Options grid;
        grid.notify_on_build = false; // building the list chooses nothing
        grid.font_height = 20;
        combo->set_popup_numbered(this, 4, 4, grid, 16);
        combo->set_left_caption(120, -1);
        combo->caption_height = 20;
        combo->setTooltip("MIDI Channel");
        combo->addListener(this);
        combo->setEnabled(options.channel_combos_enabled);
        // The port is the source of the selection. It is set silently, as the listener is already
        // attached and could otherwise take it for a user's choice.
        if (port0 != nullptr)
            combo->setSelectedItemIndex(port0->get_part_channel_index(i), juce::dontSendNotification);
        addAndMakeVisible(combo);
        channel_combos.add(combo);
    }
}

// Rescans the devices, refills the picker and then sets its text from the port, so the picker
// shows the port's device and not the last popup choice. An empty device name shows as "[None]".
void Setup::refresh_synth_ports()
{
    auto* mp = get_midi_processor();
    auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr;
    if (port0 == nullptr)
        return;
    port0->refresh_devices(false, false);
    const int rows = qvr_audio_app::Layout::phone ? 10 : 5;
    const int selected = synth_midi.getSelectedItemIndex();
    auto grid = port_popup_options(100);
    grid.notify_on_build = false;
    synth_midi.set_popup(window() != nullptr ? (juce::Component*)window() : (juce::Component*)this, 4, rows,
                         port0->get_device_names(true), grid);
    juce::ignoreUnused(selected);
    const auto name = port0->get_device_name();
    synth_midi.setText(name.isNotEmpty() ? name : juce::String("[None]"), juce::dontSendNotification);
}

void Setup::refresh_control_surface_ports()
{
    auto* mp = get_midi_processor();
    auto* port2 = mp != nullptr ? mp->get_port(2) : nullptr;
    if (port2 == nullptr)
        return;
    port2->refresh_devices(false, false);
    const int rows = qvr_audio_app::Layout::phone ? 10 : 5;
    auto grid = port_popup_options(100);
    grid.notify_on_build = false;
    control_surface_midi.set_popup(window() != nullptr ? (juce::Component*)window() : (juce::Component*)this, 4,
                                   rows, port2->get_device_names(true), grid);
    control_surface_midi.setText(mp->get_port_device_name(2), juce::dontSendNotification);
}

void Setup::warn_port_failed(const juce::String& name, bool input_only, bool output_failed)
{
    auto* s = state();
    // output_failed is tested first, since it means the input did open. The last case also covers
    // an input that failed before the output was tried, because switch_port() stops there.
    auto message = output_failed ? juce::String("Unable to open MIDI out: \n\n")
                   : input_only  ? juce::String("Unable to open MIDI in: \n\n")
                                 : juce::String("Unable to open MIDI in & MIDI out: \n\n");
    message += name;
    const auto synth = s != nullptr ? s->get_synth_name() : juce::String();
    if (synth != "Zoduduv" && plugin_build())
        message += multi_client_notice;
    qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, "Connect " + synth, message, {},
                                         {});
}

// Common part of select_port() and select_port_by_name(), which differ in how they open a device
// and in what they do on failure. A failed result has two meanings, told apart by changed: false
// means there is no such port and nothing was touched, true means the old device was closed and
// the new one did not open fully.
Setup::Switch Setup::switch_port(int port, const juce::String& name, bool input_only, bool& changed,
                                 bool& output_failed, const std::function<bool(qvr_midi::MIDIPort&)>& open_input,
                                 const std::function<bool(qvr_midi::MIDIPort&)>& open_output)
{
    changed = false;
    output_failed = false;
    auto* mp = get_midi_processor();
    auto* p = mp != nullptr ? mp->get_port(port) : nullptr;
    if (p == nullptr)
        return Switch::failed;
    if (name.isEmpty() || name == mp->get_port_device_name(port))
        return Switch::unchanged;

    // Both directions are closed before either is opened, even with input_only, so a failure from
    // here on leaves the old device disconnected.
    changed = true;
    mp->close_input(port, true);
    mp->close_output(port, true);
    bool result = open_input(*p);
    // The output is tried only once the input is open, so output_failed can be true only then.
    // Closing the half-open port is left to the callers.
    if (!input_only && result)
    {
        result = open_output(*p);
        output_failed = !result;
    }
    if (!result)
        return Switch::failed;
    p->set_wanted_device(name);
    return Switch::opened;
}

bool Setup::select_port(int port, int entry, const juce::String& name, bool input_only, bool& changed)
{
    bool output_failed = false;
    const auto done = switch_port(port, name, input_only, changed, output_failed,
                                  [entry](qvr_midi::MIDIPort& p) { return p.open_input_at(entry); },
                                  [entry](qvr_midi::MIDIPort& p) { return p.open_output_at(entry); });
    if (done != Switch::failed)
        return true;
    if (!changed)
        return false; // no such port
    // switch_port() has already closed both directions, which is all that "none" asks for, so a
    // failed open counts as success here and gives no warning.
    if (entry == 0)
        return true; // entry 0 is "none": nothing to open

    warn_port_failed(name, input_only, output_failed);
    // mp cannot be null here: changed is only set once switch_port() has found the port through
    // it.
    auto* mp = get_midi_processor();
    mp->close_input(port, false);
    mp->close_output(port, false);
    return false;
}

bool Setup::select_port_by_name(int port, const juce::String& name, bool input_only, bool& changed)
{
    bool output_failed = false;
    const auto done = switch_port(port, name, input_only, changed, output_failed,
                                  [&name](qvr_midi::MIDIPort& p) { return p.open_input_by_name(name, true); },
                                  [&name](qvr_midi::MIDIPort& p) { return p.open_output_by_name(name, true); });
    if (done != Switch::failed)
        return true;
    if (!changed)
        return false; // no such port

    // Choosing no device gives no warning, but unlike entry 0 in select_port() a failed open still
    // returns false.
    if (name != "[None]")
        warn_port_failed(name, input_only, output_failed);
    auto* mp = get_midi_processor();
    mp->close_input(port, true);
    mp->close_output(port, true);
    return false;
}

void Setup::set_use_host_midi(bool on)
{
    for (juce::Component* c : {(juce::Component*)&synth_midi, (juce::Component*)&control_surface_midi,
                               (juce::Component*)&midi_ch, (juce::Component*)&show_all_midi,
                               (juce::Component*)&rescan, (juce::Component*)&status_label})
        c->setEnabled(!on);
    if (auto* mp = get_midi_processor())
        mp->use_host_midi = on;
}

// Codes 1, 2, 3 and 5 share a text; get_status_colour() separates some of them. A new code has to
// be considered in both, and must stay below 16 to survive the packing in status_changed().
juce::String Setup::get_status_text(int code) const
{
    switch (code)
    {
    case 0:
        return "Connected";
    case 1:
    case 2:
    case 3:
    case 5:
        return "Failed to open MIDI input/output";
    case 4:
        return "Handshake failed";
    case 6:
        return "Sending handshake";
    case 7:
        return "Please select synth MIDI port in Synth MIDI - Control Surface MIDI port is for a MIDI controller, "
               "e.g. a knob and fader controller";
    default:
        return "Unknown";
    }
}

juce::Colour Setup::get_status_colour(int code)
{
    switch (code)
    {
    case 0:
        return juce::Colour(connected_colour);
    case 2:
    case 3:
        return juce::Colour(0xffff0000u);
    case 4:
        return juce::Colour(0xff800080u);
    case 5:
        return juce::Colour(0xff0000ffu);
    case 6:
        return juce::Colour(0xffb8860bu);
    default:
        return juce::Colour(0xff000000u);
    }
}

void Setup::set_status_text(int port, const juce::String& text)
{
    if (port == 0)
        status_label.setText(text, juce::dontSendNotification);
}

// Changes components, so it must run on the message thread; status_changed() sees to that.
void Setup::show_port_status(int port, int code)
{
#if JUCE_DEBUG
    // Screenshots of a debug build show a connected synthesizer; release builds ignore the flag.
    if (port == 0 && qvr_audio_app::ProcessWide::get_app_state() != nullptr &&
        qvr_audio_app::ProcessWide::get_app_state()->get_flag("do_screenshots"))
    {
        if (auto* s = state())
            synth_midi.setText(s->get_synth_name(), juce::dontSendNotification);
        code = 0;
    }
#endif
    const auto text = get_status_text(code);
    if (text.isNotEmpty())
        set_status_text(port, text);
    if (port == 0)
    {
        synth_midi.setColour(juce::ComboBox::backgroundColourId, get_status_colour(code));
        synth_midi.repaint();
        if (auto* w = window())
            w->set_connection_state(code == 0);
        status_label.setColour(juce::Label::backgroundColourId,
                               juce::Colour(code == 0 ? connected_colour : status_background));
        status_label.repaint();
        // Posted, not called: the receiver handles the code later, from the message loop.
        if (status_receiver != nullptr)
            status_receiver->postCommandMessage(code);
    }
    else if (port == 2)
    {
        control_surface_midi.setColour(juce::ComboBox::backgroundColourId, get_status_colour(code));
        control_surface_midi.repaint();
    }
}

void Setup::device_opened(int port, const juce::String& device, const juce::String& entry, bool is_input)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return; // the port posts its notifications to the message thread
    // Each port reacts to one direction only, port 0 to its output and port 2 to its input, so
    // opening both updates the picker once.
    if (port == 0 && !is_input)
        synth_midi.setText(entry.isNotEmpty() ? entry : device, juce::dontSendNotification);
    else if (port == 2 && is_input)
    {
        auto* mp = get_midi_processor();
        if (auto* port2 = mp != nullptr ? mp->get_port(2) : nullptr)
        {
            auto grid = port_popup_options(150);
            grid.notify_on_build = false;
            control_surface_midi.set_popup(window() != nullptr ? (juce::Component*)window()
                                                               : (juce::Component*)this,
                                           4, qvr_audio_app::Layout::phone ? 10 : 5,
                                           port2->get_device_names(true), grid);
        }
        control_surface_midi.setText(entry.isNotEmpty() ? entry : device, juce::dontSendNotification);
    }
}

// Off the message thread, port and code are packed into one number for handleCommandMessage():
// port 2 with code 4 is posted as 36, and there 36 / 16 gives 2 and 36 % 16 gives 4. This holds
// for codes 0 to 15.
void Setup::status_changed(int port, int code)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        show_port_status(port, code);
    else
        postCommandMessage(code + 16 * port);
}

void Setup::handleCommandMessage(int command_id)
{
    // -1 cannot clash with a packed status, which is not negative for a valid port and code. It
    // makes the channel combos show the port's channels again, without notifying their listener.
    if (command_id == -1)
    {
        auto* mp = get_midi_processor();
        if (auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr)
            for (int i = 0; i < channel_combos.size(); ++i)
                channel_combos[i]->setSelectedItemIndex(port0->get_part_channel_index(i), juce::dontSendNotification);
        return;
    }
    if (command_id >= 0)
        show_port_status(command_id / 16, command_id % 16);
}

// An index outside the array is ignored, and that test comes first because lamp_shown is indexed
// with it. The state is read from lamp_shown, not from the component, whose visibility belongs to
// the message thread.
void Setup::flash_lamp(int lamp)
{
    // Any thread: only a lamp that is shown lights; the lamp hands its repaint and timer to the
    // message thread itself.
    if (juce::isPositiveAndBelow(lamp, (int)lamps.size()) && lamp_shown[(size_t)lamp].load())
        lamps[(size_t)lamp].trigger();
}

} // namespace qvr_gui
