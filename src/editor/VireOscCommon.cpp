// The common oscillator section: header settings and its two rows.
#include "editor/VireOscCommon.h"

#include "editor/VireSectionItems.h"

namespace qvr_tq::Vire
{

OscCommon::OscCommon(qvr_gui::SynthMain_Interface& page)
    : UIComponent_Section(page, "/osc0", "Osc", 3, default_options())
{
    add_section_controls(6);
    set_compact_buttons(true);
}

OscCommon::~OscCommon() = default;

void OscCommon::resized()
{
    layout_rows(0, {{1.0f, 1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f}}, {2.5f, 1.0f},
                section_items::order_of(
                    *this, {"/drift", "/noiselpf", "/noisehpf", "/diverge", "/keysync", "/tuning"}));
}

} // namespace qvr_tq::Vire
