// The section classes of the editor page by section, and its two modulation matrices.
#include "editor/VireSectionTypes.h"

#include "editor/VireArp.h"
#include "editor/VireChorus.h"
#include "editor/VireDelay.h"
#include "editor/VireDist.h"
#include "editor/VireFM.h"
#include "editor/VireFX.h"
#include "editor/VireLFO.h"
#include "editor/VireMixer.h"
#include "editor/VireMods.h"
#include "editor/VireMulti.h"
#include "editor/VireOscCommon.h"
#include "editor/VireReverb.h"
#include "editor/VireVoice.h"

namespace qvr_tq::Vire
{

// Creates the panels that have a class of their own and the modulation matrices. make_section asks
// make_typed_section first and goes on to its other classes when it gets null. Both functions hand
// ownership to the caller, while the page receives the matrix only as a child component.
std::unique_ptr<qvr_gui::UIComponent_Section> make_typed_section(SynthMain& page, Section s)
{
    switch (s)
    {
    case Section::osc_common:
        return std::make_unique<OscCommon>(page);
    case Section::lfo1:
    case Section::lfo2:
    case Section::lfo3:
    case Section::lfo4:
    {
        // The subtraction needs lfo1 to lfo4 to be consecutive in the enum. For lfo3, i is 2 and
        // the panel gets 2 and 5, the instance and colour entry of its row in the identities
        // table.
        const int i = (int)s - (int)Section::lfo1;
        return std::make_unique<LFO>(page, i, 3 + i);
    }
    case Section::voice:
        return std::make_unique<Voice>(page);
    case Section::arp:
        return std::make_unique<Arp>(page);
    case Section::chorus:
        return std::make_unique<Chorus>(page);
    case Section::delay:
        return std::make_unique<Delay>(page);
    case Section::reverb:
        return std::make_unique<Reverb>(page);
    case Section::mixer:
        return std::make_unique<Mixer>(page);
    case Section::fx:
        return std::make_unique<FX>(page);
    case Section::dist:
        return std::make_unique<Dist>(page);
    case Section::fm1:
    case Section::fm2:
    case Section::fm3:
        // Gives 0, 1 or 2, which relies on fm1 to fm3 being consecutive.
        return std::make_unique<FM>(page, (int)s - (int)Section::fm1);
    case Section::multi:
        return std::make_unique<Multi>(page);
    default:
        return nullptr;
    }
}

std::unique_ptr<qvr_gui::Mod_Panel_Interface> make_mods(SynthMain& page, bool is_fx)
{
    auto mods = std::make_unique<Mods>(&page, is_fx);
    // Adds the matrix without making it visible; the page does not own it, so the returned pointer
    // must be kept for as long as it is needed.
    page.addChildComponent(*mods);
    mods->create_cells();
    return mods;
}

} // namespace qvr_tq::Vire
