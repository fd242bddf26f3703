#include "TuningGuiSupport.h"

namespace tq_tuninggui
{

Page_Rig::Page_Rig() : s(qvr_tq::Vire::Mode::vire)
{
    s.connect();
    counting.engine = &s.midi();
    page = std::make_unique<qvr_gui::Tuning>(s.midi(), &counting);
    page->setSize(1200, 900);
    page->ui_post_create();
    tq_test::pump_messages(10);
    take_dumps();
    counting.notes.clear();
}

Page_Rig::~Page_Rig()
{
    page.reset();
}

std::vector<std::vector<juce::uint8>> Page_Rig::take_dumps()
{
    s.deliver();
    std::vector<std::vector<juce::uint8>> dumps;
    for (const auto& m : s.sim->received_sysex())
        if (m.size() == 408 && m[1] == 0x7E && m[3] == 0x08 && m[4] == 0x01)
            dumps.push_back(m);
    s.sim->clear_received();
    return dumps;
}

} // namespace tq_tuninggui
