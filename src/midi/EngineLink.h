#pragma once

#include "params/ParameterEngine.h"

#include <atomic>

namespace qvr_midi
{
class MIDIProcessor;
class Parameters;

/** Links a MIDI processor and a parameter table both ways: the table reaches the engine through
    this object (its ParameterEngine), and the engine reaches the real parameter records through a
    TableParameterSeam that the link installs. The application owns the link and unlinks it (by
    deleting it) before it deletes either side. Message thread. */
class EngineLink : public ParameterEngine
{
public:
    EngineLink(MIDIProcessor& engine, Parameters& table);
    /** Takes itself out of the table. */
    ~EngineLink() override;

    EngineLink(const EngineLink&) = delete;
    EngineLink& operator=(const EngineLink&) = delete;

    qvr_app::AudioApp_Interface* get_app() const override;
    int get_current_device() const override;
    int get_current_part() const override;
    bool is_nrpn_pair_mode() const override;
    bool midi_sets_dirty() const override;
    void set_controller_applied(bool applied) override;
    bool set_param_and_send(int index, int value, int port, int channel) override;
    int get_part_channel(int port, int part) const override;
    int get_inter_message_delay() const override;
    int get_display_mode() const override;
    void log_text(const juce::String& text) override;
    bool has_sysex_processor() const override;
    bool is_started() const override;

    int get_remote_mode() const override;
    bool send_parameter(Parameter& parameter, bool force) override;
    int get_last_sent_value(const Parameter& parameter) const override;
    void forget_sent_value(Parameter& parameter) override;
    void set_external_change() override { external_change = true; }

    /** Whether the host changed values since the flag was last taken (clears it). */
    bool take_external_change() noexcept { return external_change.exchange(false); }

private:
    /** The channel (1 to 16) the parameter is sent on, -1 when none. */
    int channel_of(const Parameter& parameter) const;

    MIDIProcessor& engine;
    Parameters& table;
    std::atomic<bool> external_change{false};
};

} // namespace qvr_midi
