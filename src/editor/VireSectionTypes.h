#pragma once

#include "editor/VireSynthMain.h"

namespace qvr_tq::Vire
{

/** The panel of section `s` when it has a class of its own among the mixer, common
    oscillator, multi, LFO, FM, voice, arpeggiator and effects sections; null for the others. */
std::unique_ptr<qvr_gui::UIComponent_Section> make_typed_section(SynthMain& page, Section s);

/** The modulation matrix (`is_fx` false) or the effects modulation matrix of `page`, with its
    slot panels. */
std::unique_ptr<qvr_gui::Mod_Panel_Interface> make_mods(SynthMain& page, bool is_fx);

} // namespace qvr_tq::Vire
