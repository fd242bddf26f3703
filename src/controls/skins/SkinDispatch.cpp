#include "controls/skins/SkinDispatch.h"

#include "controls/skins/Classic_Skin.h"

namespace qvr_gui
{

qvr_app::Skin_Renderer& shared_orig_skin()
{
    static Orig_Skin skin;
    return skin;
}

bool paint_with_skin(const std::function<bool(qvr_app::Skin_Renderer&)>& paint)
{
    // A copy of the current skin keeps its renderer alive while it paints.
    const auto skin = qvr_app::get_current_skin();
    if (skin.renderer != nullptr && paint(*skin.renderer))
        return true;
    auto* fallback = skin.renderer != nullptr ? skin.renderer->get_fallback() : nullptr;
    paint(fallback != nullptr ? *fallback : shared_orig_skin());
    return false;
}

} // namespace qvr_gui
