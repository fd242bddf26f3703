#pragma once

#include "midi/MIDIProcessor.h"

namespace qvr_tq::Vire
{
class Sysex_Processor;

/** The edition's MIDI engine: the framework engine with the Vire identity pattern on port 0, the
    identity check that tells the Vire from the Zurezu, the operation mode of the engine (its
    formats and the ".startup" value), the first fetch after the handshake, and the fetched dumps
    applied to the parameter table. */
class MIDIProcessor : public qvr_midi::MIDIProcessor
{
public:
    /** The Vire identity reply: 7E ?? 06 02 00 20 29 7E 00 00 00 ?? ?? ?? ??. */
    static const std::vector<juce::uint8> vire_identity;
    /** The Zurezu identity reply: 7E ?? 06 02 00 20 29 33 01 00 00 ?? ?? ?? ??. */
    static const std::vector<juce::uint8> zurezu_identity;

    /** Builds the device's SysEx processor, adopts the table, sets port 0's identity pattern and
        channel, registers the tuning format and creates the tuning store. */
    MIDIProcessor(qvr_app::AudioApp_Interface* app, qvr_app::Sequencer_Interface* sequencer,
                  qvr_midi::Parameters* parameters);
    ~MIDIProcessor() override;

    /** Accepts a Zurezu reply in Zurezu mode and a Vire reply in Vire mode (both exactly 15
        bytes); the port is not used. */
    bool check_identity(int port, const std::vector<juce::uint8>& reply) override;

    /** The operation mode of a port without handshake: select_operation_mode. */
    void after_handshake() override { select_operation_mode(); }

    /** Reads "startup" from the ".startup" store: empty or "vire" (any case) selects the Vire mode,
        anything else the Zurezu mode; the mode's formats are registered and "startup" written. */
    void select_operation_mode();

    /** The first fetch follows the handshake. */
    bool start_after_handshake() override { return true; }

    /** Nothing before the synthesizer has answered the handshake: no request goes to a device
        that is not identified, and the live patch stays as it is. The first call after that reads
        the ten user wavetables back (the current patch is requested when that ends, complete or
        abandoned). Later calls, unless `skip`, apply entry 0 of the current store and request the
        current patch (the current multi while the main window edits a Zurezu multi). */
    void fetch_current(bool skip) override;

    /** Requests the synthesizer's edit buffer: the multi while the main window edits a Zurezu
        multi, else the patch. */
    bool fetch_edit_buffer();

    /** A program change from the host: selects a program of the plug-in's own banks (bank 16 +
        b: bank b of the patch store; 32 and 33: the favourites) when the bank-select LSB is 0;
        otherwise, with `send`, forwards bank (as bank + 1 on CC 32) and program to the
        synthesizer unless it sent that program within the last 500 ms. Answers true. */
    bool select_program(int channel, int program, int extra, bool send);
    bool on_pc(int channel, int program, bool skip_echo, bool echo) override;

    /** CC 32 and program changes from the synthesizer: the bank (CC 32 = bank + 1; values outside
        the patch store's banks are ignored), then, with `act` and a main window, the preset
        bank x 128 + program selected at once, or after a refresh of the edit buffer 200 ms
        later with "track_pc_refresh". A change on a part's channel selects nothing while a
        Zurezu multi is edited. */
    void on_program_change(const juce::MidiMessage& message, bool act) override;

    /** Timer 1: the refresh after a program change from the synthesizer. */
    void timerCallback(int id) override;

    /** The refresh delay after a program change from the synthesizer. */
    static constexpr int pc_refresh_timer = 1;
    static constexpr int pc_refresh_ms = 200;

    /** Bank (0-based) of the last valid CC 32 from the synthesizer. */
    std::atomic<int> pc_bank{0};
    /** Program kept for the refresh after a program change. */
    std::atomic<int> pc_program{0};
    /** The next fetch_current starts the wavetable read-back. */
    std::atomic<bool> wave_fetch_pending{true};
    /** The last program change from the synthesizer came on the channel of part 1 or 2. */
    std::atomic<bool> pc_on_part_channel{false};

    /** Fetches a patch (kind 1) or multi (kind 2): memory bank x 128 + number, or the edit buffer
        when number is -1. */
    bool fetch(int kind, int bank, int number) override;
    /** Sends a preset's image to the edit buffer (the sent-value tables are forgotten first). */
    bool send_current(qvr_midi::Preset* preset, int kind, int part) override;
    /** Stores a preset's image in memory bank x 128 + number. */
    bool upload(qvr_midi::Preset* preset, int kind, int bank, int number) override;

    /** No per-parameter SysEx send: answers false and leaves `handled` alone. */
    bool auto_send(int port, int index, int value, bool& handled) override { return false; }

    /** An oscillator's "/wave" of 4 or more goes out as "/wave" 4 and then "/wavemore"
        (Wave_Coupling::send_wave); every other controller takes the normal path. */
    bool intercept_nrpn(int port, int channel, int index, int value) override;
    /** A received oscillator wave controller moves the model's one wave value as the synthesizer
        plays it (Wave_Coupling::received). */
    bool accept_controller(const juce::MidiMessage& message, qvr_midi::Parameter* parameter, int& value) override;

    /** Whether the engine runs in Zurezu mode. */
    bool is_zurezu_mode() const noexcept { return zurezu_mode.load(); }
    /** Switches the identity check and the SysEx header (the formats stay). */
    void set_zurezu_mode(bool on) noexcept;

    /** The device's SysEx processor. */
    Sysex_Processor& get_vire_sysex() const;

private:
    /** The engine's mode switches: the formats with the engine's header pattern, "startup" written
        and saved, and the monitor line "Operation mode: ...". */
    void set_vire();
    void set_zurezu();
    /** Lands a received dump: the edit buffer (index -1) of the current store (the multi store
        for kind 2), or entry `index` of that store. MIDI input thread. */
    bool store_received_dump(int kind, int index, const juce::uint8* image, int length);
    /** Names the read-back wavetables after the wave browser database's entries with the same
        digest (message thread). */
    void name_wavetables_from_database();
    /** The end of the wavetable read-back: command -103 to the main window, then the edit
        buffer is requested unless a plug-in already sent the patch its host restored. */
    void wave_readback_ended(bool complete);
    /** Selects preset `index` of the patch store in the presets bar (message thread); an index
        outside the store selects nothing. */
    void select_in_presets_bar(int index);
    bool multi_view() const;
    bool image_of(qvr_midi::Preset* preset, int kind, std::vector<juce::uint8>& image) const;

    std::atomic<bool> zurezu_mode{false};
    /** Expires with the processor: posted work for it does nothing afterwards. */
    std::shared_ptr<int> fetch_token = std::make_shared<int>(0);
};

} // namespace qvr_tq::Vire
