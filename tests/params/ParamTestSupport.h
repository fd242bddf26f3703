#pragma once

#include "params/Parameters.h"
#include "core/AppState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tq_test
{

/** An engine the tests script: its settings are plain members, its sends are recorded. */
class FakeEngine : public qvr_midi::ParameterEngine
{
public:
    FakeEngine() : state(std::make_unique<qvr_app::AppState>("Tonquill-Vire", "Vire", "Vire")) {}

    qvr_app::AppState* get_app_state() const override { return state.get(); }
    int get_current_device() const override { return device; }
    int get_current_part() const override { return part; }
    bool is_nrpn_pair_mode() const override { return pair_mode; }
    bool midi_sets_dirty() const override { return sets_dirty; }
    bool is_sysex_eight_bit() const override { return eight_bit; }
    void set_controller_applied(bool) override { ++controller_applied; }
    int get_part_channel(int, int) const override { return channel_entry; }
    int get_display_mode() const override { return display_mode; }
    void log_text(const juce::String& text) override { log.add(text); }
    bool has_sysex_processor() const override { return true; }
    void send_current_patch() override { ++patches_sent; }

    bool set_param_and_send(int index, int value, int port, int channel) override
    {
        sends.push_back({index, value, port, channel});
        return true;
    }

    struct Send
    {
        int index, value, port, channel;
    };

    std::unique_ptr<qvr_app::AppState> state;
    int device = 1, part = 0;
    bool pair_mode = false, sets_dirty = true, eight_bit = false;
    int controller_applied = 0, channel_entry = 0, display_mode = 0, patches_sent = 0;
    std::vector<Send> sends;
    juce::StringArray log;
};

/** A table linked to a fake engine, with a helper that builds and registers one record. */
struct TableFixture
{
    TableFixture() { table.set_engine(&engine); }
    ~TableFixture() { table.set_engine(nullptr); }

    /** Registers `record` (defaults: patch format, part 0) and answers the registered copy. */
    qvr_midi::Parameter& add(qvr_midi::Parameter record)
    {
        auto& d = table.get_defaults();
        if (d.sysex_kind == -1)
            d.set_device(1, 0);
        record.add_to(table);
        return *table.get_parameter(table.size() - 1);
    }

    FakeEngine engine;
    qvr_midi::Parameters table{"Test"};
};

/** A component that is also a parameter control and records what the model tells it. */
class FakeControl : public juce::Component, public qvr_midi::Parameter::Control_Interface
{
public:
    void set_value(int value, bool notify) override { values.push_back(value); }
    void show_dirty(bool dirty) override { dirty_marks.push_back(dirty); }
    void set_double_click_value(bool enabled, double value) override
    {
        marker_shown = enabled;
        marker_value = value;
    }
    void xy_update(Control_Interface*, int value) override { xy_values.push_back(value); }

    std::vector<int> values, xy_values;
    std::vector<bool> dirty_marks;
    bool marker_shown = false;
    double marker_value = 0.0;
};

} // namespace tq_test
