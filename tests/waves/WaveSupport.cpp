/*
 * Gives the wave tests typed access to an instance's state and store, and builds the bytes they
 * compare against, joining one header and five blocks from the simulator into file form.
 */
#include "WaveSupport.h"

namespace tq_test
{

qvr_tq::Vire::AppState& vire_state(Sim_Instance& s)
{
    return dynamic_cast<qvr_tq::Vire::AppState&>(*s.app->get_app_state());
}

qvr_tq::Vire::Wavetables& wave_store(Sim_Instance& s)
{
    return dynamic_cast<qvr_tq::Vire::Wavetables&>(
        *dynamic_cast<qvr_tq::Vire::App&>(*s.app).get_wavetables());
}

Fake_Window& install_window(Sim_Instance& s)
{
    auto* window = new Fake_Window;
    s.app->set_main_gui(window);
    return *window;
}

void put(std::vector<juce::uint8>& image, int offset, std::initializer_list<int> bytes)
{
    // Overwrites in place without growing the vector, so offset plus the byte count must fit
    // within image.
    for (int b : bytes)
        image[(size_t)offset++] = (juce::uint8)b;
}

std::vector<juce::uint8> wave_file_of(const tq_sim::Synth_Simulator& sim, int slot)
{
    auto file = sim.wave_header_of(slot);
    file[14] = 0;
    for (int k = 0; k < 5; ++k)
    {
        auto block = sim.wave_block_of(slot, k);
        block[14] = 0;
        file.insert(file.end(), block.begin(), block.end());
    }
    return file;
}

} // namespace tq_test
