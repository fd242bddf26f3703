/*
 * Builds a running plug-in instance on in-memory MIDI devices with a simulated instrument, and
 * lets tests drive its custom layout page. The window is created on first use, since page(),
 * layout(), connect() and wire() all go through window(). connect() and settle() drain the
 * simulator while messages are pumped, so both sides of an exchange advance. The free functions
 * choose parameters from the page's own list and put them into cells through its picker callback.
 */
#include "LayoutRig.h"

#include "SimControllerMap.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "pages/LabeledControl.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "perform/PerformPages.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

namespace tq_layout
{

Instance::Instance(juce::StringPairArray settings)
    : devices(std::make_unique<qvr_platform::InMemoryMidiDevices>(qvr_platform::InMemoryMidiDevices::Delivery::manual)),
      scoped(std::make_unique<qvr_platform::ScopedMidiDeviceService>(*devices))
{
    qvr_tq::Vire::register_main_gui();
    qvr_gui::register_custom_layout_page(); // as the composition registers it for the "User" view
    // Written before the processor exists, so that its start-up finds them; an empty array leaves
    // what an earlier instance stored.
    if (!settings.getAllKeys().isEmpty())
        tq_test::preset_user_properties(settings, "Tonquill-Vire");
    // JUCE gives this type to processors constructed next on this thread, so it is set just before
    // construction and put back right after, or later processors would inherit it.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    app = processor->get_app();
    processor->post_create();
    sim = std::make_unique<tq_sim::Synth_Simulator>(*devices, "Vire", tq_sim::Mode::vire);
}

Instance::~Instance()
{
    // Reset by hand because reverse member order would destroy the simulator before the processor.
    // The devices, which the simulator refers to, go last of all.
    processor.reset();
    sim.reset();
    // These registrations are static rather than owned by the instance, so they are cleared here;
    // each new Instance registers again.
    qvr_tq::Vire::App::set_gui_factory(nullptr);
    qvr_gui::Page_Registry::set_factory("CustomLayout", {});
}

qvr_gui::MainGUI_Base& Instance::window()
{
    if (app->get_main_gui() == nullptr)
    {
        app->ensure_gui(nullptr, false);
        // The start-up shows the window and starts the MIDI processor.
        auto* w = dynamic_cast<qvr_gui::MainGUI_Base*>(app->get_main_gui());
        auto* mp = app->get_midi_processor();
        tq_test::pump_messages_until([w, mp] { return w != nullptr && w->isVisible() && mp->is_started(); });
    }
    return dynamic_cast<qvr_gui::MainGUI_Base&>(*app->get_main_gui());
}

qvr_gui::CustomLayout& Instance::page()
{
    auto* page = window().get_custom_layout();
    // A page that has not been laid out yet gets a fixed size; one already sized keeps its bounds.
    if (page->getWidth() == 0)
        page->setBounds(0, 0, 1200, 700);
    return *page;
}

qvr_midi::UserLayout& Instance::layout()
{
    return page().user_layout;
}

qvr_midi::Parameters& Instance::table()
{
    return *app->get_parameters();
}

qvr_app::AppState& Instance::state()
{
    return *app->get_app_state();
}

void Instance::connect()
{
    window();
    auto& mp = *app->get_midi_processor();
    mp.get_port(0)->refresh_devices(true, false);
    mp.get_port(0)->open_input_by_name("Vire", true);
    mp.get_port(0)->open_output_by_name("Vire", true);
    auto settle_until = [this](const std::function<bool()>& done)
    {
        // Each poll drains the simulator before testing the condition, because the awaited replies
        // come from it.
        return tq_test::pump_messages_until(
            [&]
            {
                sim->drain();
                return done();
            },
            3000);
    };
    if (!settle_until([&] { return mp.is_connected(); }))
        ADD_FAILURE() << "the instance did not connect to the simulated instrument";
    if (!settle_until(
            [&] {
                // No outstanding requests would also hold before the fetch begins, so a received
                // 0x40 message must show that it has started.
                return sim->count_received(0x40) > 0 && mp.get_sysex_processor()->outstanding_requests() == 0;
            }))
        ADD_FAILURE() << "the connection's fetch of the patch did not end";
    mp.start();
    settle();
}

void Instance::wire()
{
    auto& w = window();
    // The real timer is stopped so that only the ticks made by hand run the countdown down,
    // without waiting for it; afterwards it resumes at its normal period.
    w.stopTimer();
    for (int i = 0; i < qvr_gui::MainGUI_Base::start_countdown_ticks; ++i)
        w.timerCallback();
    w.startTimer(qvr_gui::MainGUI_Base::timer_period_ms);
}

void Instance::settle()
{
    tq_test::settle_exchange([this] { sim->drain(); });
}

void Scripted_Prompts::answer(int result, const juce::String& text)
{
    dialogs.queue_text(result, text);
}

std::vector<qvr_platform::ScriptedDialogs::Record> Scripted_Prompts::shown() const
{
    std::vector<qvr_platform::ScriptedDialogs::Record> prompts;
    // Other dialogs share this record list, so filtering keeps indexes and counts to name prompts
    // alone.
    for (const auto& record : dialogs.get_records())
        if (record.kind == qvr_platform::ScriptedDialogs::Kind::text_prompt)
            prompts.push_back(record);
    return prompts;
}

void pick(qvr_gui::CustomLayout& page, int i, qvr_midi::Parameter* p)
{
    auto& picker = *page.param_combos[(size_t)i];
    const auto& list = page.param_lists[qvr_gui::CustomLayout::source];
    int k = 0;
    // Row 0 is "None", so the search starts at 1: a match at list[3] clicks row 3. A parameter
    // missing from the list leaves k at 0 and thus picks "None".
    for (size_t n = 1; p != nullptr && n < list.size(); ++n)
        if (list[n] == p)
            k = (int)n;
    picker.selection_clicked(&picker.popup, k, picker.getItemText(k), 0);
}

qvr_midi::Parameter* first_offered(qvr_gui::CustomLayout& page,
                                   const std::function<bool(const qvr_midi::Parameter&)>& accept)
{
    // Stops at the first accepted entry, calling `accept` in list order; plain_parameter's skip
    // count relies on that.
    for (auto* p : page.param_lists[qvr_gui::CustomLayout::source])
        if (p != nullptr && accept(*p))
            return p;
    return nullptr;
}

qvr_midi::Parameter* plain_parameter(qvr_gui::CustomLayout& page, bool nrpn, int skip, bool on_pages)
{
    return first_offered(page,
                         [nrpn, &skip, on_pages](const qvr_midi::Parameter& p)
                         {
                             // The NRPN number joins two 7-bit halves: msb 1 and lsb 5 give 133. A
                             // parameter having both an NRPN and a CC counts only as NRPN.
                             const bool wire = nrpn ? (p.nrpn_msb != -1 && !p.nrpn_14bit &&
                                                       tq_sim::find_nrpn(p.nrpn_msb * 128 + p.nrpn_lsb) != nullptr)
                                                    : (p.nrpn_msb == -1 && p.cc != -1 && !p.cc_pair &&
                                                       tq_sim::find_cc(p.cc) != nullptr);
                             const bool ok = wire && p.control_kind == 1 && p.min == 0 && p.max == 127 &&
                                             p.midi_table.empty() && p.transmit_offset == -1 &&
                                             p.midi_min == -1 && p.part <= 0 &&
                                             (on_pages ? dynamic_cast<qvr_gui::LabelSlider*>(p.get_control()) != nullptr
                                                       : p.get_control() == nullptr);
                             // `skip` drops only for parameters that qualify: with skip 1, the
                             // first match compares 1 with 0 and is passed over, and the second is
                             // returned.
                             return ok && skip-- == 0;
                         });
}

} // namespace tq_layout
