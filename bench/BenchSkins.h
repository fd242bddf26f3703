#pragma once
// The two skins the painting benchmarks compare: the image skin with the big knob's film strips
// from the built artwork, and the code-drawn classic skin.

#include "core/Skins.h"

#include <cstddef>
#include <memory>

namespace tq_bench
{

/** The image skin with the big knob's strips (`image`) or the classic Orig_Skin. */
std::shared_ptr<qvr_app::Skin_Renderer> make_bench_skin(bool image);

/** How many resampled knob frames `skin` keeps (0 for a skin without a frame cache). */
size_t cached_frames(qvr_app::Skin_Renderer& skin);

} // namespace tq_bench
