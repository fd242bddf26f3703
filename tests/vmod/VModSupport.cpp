#include "VModSupport.h"

#include "modulation/ModulationPages.h"
#include "perform/PerformPages.h"
#include "window/PageRegistry.h"

namespace tq_vmod
{

namespace
{
/** The edition fixes its feature flags when it builds its state: the test switches the V-Mod
    feature on afterwards, through the operations the edition's constructors use. */
struct Flag_Access : qvr_app::AppState
{
    static auto setter() { return &Flag_Access::set_flag; }
};
struct Rebuild_Access : qvr_audio_app::AudioApp_Base
{
    static auto rebuild() { return &Rebuild_Access::rebuild_parameter_table; }
};
} // namespace

Modulation_Window::Modulation_Window() : rig(false, {})
{
    // The V-Mod feature, off in this edition, switched on before the table is built again.
    qvr_app::AppState& state = rig.state();
    (state.*Flag_Access::setter())("has_vmod", true);
    (rig.app->*Rebuild_Access::rebuild())(true);
    // The composition's registrations, before the window is built.
    qvr_gui::Page_Registry::clear();
    qvr_gui::register_perform_pages();
    qvr_gui::register_modulation_pages();
    rig.connect();
    sources().get_clock().set_hand_driven(true);
    auto& w = rig.base_window();
    w.setSize(1200, 800);
    w.attach_control_values(); // the window's deferred wiring, without waiting for its timer
}

Modulation_Window::~Modulation_Window()
{
    qvr_gui::Page_Registry::clear();
}

qvr_midi::Parameter& Modulation_Window::param(const juce::String& path) const
{
    auto* p = table().find(path);
    if (p == nullptr)
        throw std::runtime_error(("no parameter " + path).toStdString());
    return *p;
}

std::vector<int> Modulation_Window::received_cc(int cc) const
{
    std::vector<int> values;
    for (const auto& m : rig.sim->received_midi())
        if (m.isController() && m.getControllerNumber() == cc)
            values.push_back(m.getControllerValue());
    return values;
}

void Modulation_Window::run_clock(int ms)
{
    for (int t = 0; t <= ms; t += qvr_midi::ModulationSources::clock_interval_ms)
        sources().get_clock().tick(clock_ms + (juce::uint32)t);
    clock_ms += (juce::uint32)ms + 10;
    rig.sim->drain();
}

} // namespace tq_vmod
