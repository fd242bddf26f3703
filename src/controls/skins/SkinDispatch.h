#pragma once

#include "controls/skins/Skin_Renderer.h"

#include <functional>

namespace qvr_gui
{

/** The one process-wide Orig_Skin that paints what a skin without a fallback declines; created
    on first use. */
qvr_app::Skin_Renderer& shared_orig_skin();

/** The fallback rule: asks the current skin's renderer to paint; when there is none or it
    declines, asks that renderer's fallback, or the shared Orig_Skin when it has none (whose
    answer is ignored). Returns true when the current skin itself painted. */
bool paint_with_skin(const std::function<bool(qvr_app::Skin_Renderer&)>& paint);

/** Hands the look-and-feel's slider drawing to the skins (done by register_skin_builder). */
void install_skin_slider_drawing();

} // namespace qvr_gui
