// The containers of the slot panels of the two modulation matrices.
#include "editor/VireMods.h"

namespace qvr_tq::Vire
{

Mods::Mods(qvr_gui::SynthMain_Interface* synth_page, bool fx) : qvr_gui::Mods(synth_page), is_fx(fx)
{
    columns = fx ? 1 : 4;
}

Mods::~Mods()
{
    cells.clear();
}

std::unique_ptr<qvr_gui::Mod> Mods::create_cell(qvr_gui::SynthMain_Interface& synth_page, qvr_gui::Mods& owner,
                                                int, int index)
{
    return std::make_unique<Mod>(synth_page, owner, index, is_fx);
}

} // namespace qvr_tq::Vire
