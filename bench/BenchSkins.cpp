/*
 * Builds either skin behind the common Skin_Renderer pointer and, for cache figures, casts back to
 * the image skin to count its frames.
 */
#include "BenchSkins.h"

#include "controls/skins/Classic_Skin.h"
#include "controls/skins/Image_Skin.h"

namespace tq_bench
{

std::shared_ptr<qvr_app::Skin_Renderer> make_bench_skin(bool image)
{
    if (!image)
        return std::make_shared<qvr_gui::Orig_Skin>();
    // Kept as the concrete type until the return, because get_images() is called on it.
    auto skin = std::make_shared<qvr_gui::Image_Skin>(false, "Veravorad/");
    skin->get_images()->add_knob("knob_big.png", "knob_big_bipolar.png", 1.2f);
    return skin;
}

size_t cached_frames(qvr_app::Skin_Renderer& skin)
{
    auto* image = dynamic_cast<qvr_gui::Image_Skin*>(&skin);
    return image == nullptr ? 0 : image->get_cached_keys(false).size() + image->get_cached_keys(true).size();
}

} // namespace tq_bench
