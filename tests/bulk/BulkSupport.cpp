/*
 * Runs bulk jobs on the caller's thread against a simulated synth: the fixture fills the memory
 * slots before connecting and builds jobs over the patch store, while the runner answers a job's
 * waits by draining the simulator.
 */
#include "BulkSupport.h"

namespace tq_test
{

bool Drain_Runner::wait_for(juce::WaitableEvent& event, int ms)
{
    ++waits;
    // The count rises first, so it is at least 1 here and a cancel_in_wait of 0 cannot match. With
    // 2, the second wait sets stop and returns before the drain.
    if (cancel_in_wait == waits)
    {
        stop = true;
        return false;
    }
    s.sim->drain();
    if (event.wait(0))
        return true;
    timed_out_ms += ms;
    return false;
}

Bulk_Fixture::Bulk_Fixture()
{
    for (int i = 0; i < tq_sim::Synth_Simulator::memory_slots; ++i)
        s.sim->set_patch(i, tq_sim::Synth_Simulator::make_patch("P" + juce::String(i), i + 1));
    s.connect();
}

std::vector<juce::uint8> Bulk_Fixture::image_of(int index) const
{
    auto& p = preset(index);
    auto lock = p.lock_values();
    const auto& buffer = p.get_sysex();
    return std::vector<juce::uint8>(buffer.get_data(), buffer.get_data() + buffer.length);
}

std::vector<juce::uint8> Bulk_Fixture::encoded_image_of(int index) const
{
    return preset(index).rebuilt_sysex();
}

std::unique_ptr<qvr_gui::BulkPresetJob> Bulk_Fixture::job(qvr_gui::BulkPresetJob::Cmd command, int count,
                                                          int source_bank, int target_bank) const
{
    return std::make_unique<qvr_gui::BulkPresetJob>(s.app, s.app->get_midi_processor(), &store(), command,
                                                    count, 1, source_bank, target_bank);
}

} // namespace tq_test
