/*
 * Builds the list of selectable skins and hooks it, together with the slider drawing, into the
 * application during static initialisation. Each entry pairs an index with a shared renderer,
 * through which Skin also looks up button pictures.
 */
#include "controls/skins/Classic_Skin.h"
#include "controls/skins/Hardware_Skin.h"
#include "controls/skins/Image_Skin.h"
#include "controls/skins/SkinDispatch.h"

namespace qvr_app
{

bool Skin::has_button_image(int style) const
{
    if (renderer == nullptr)
        return false;
    const auto* images = renderer->get_images();
    return images != nullptr && style >= 0 && style < images->buttons.size() &&
           images->buttons.getReference(style).image.isValid();
}

const qvr_gui::Skin_Button_Image& Skin::get_button_image(int style) const
{
    // Nothing is checked here: call this only after has_button_image has returned true for the
    // same style, as a missing renderer or picture set would be dereferenced.
    return renderer->get_images()->buttons.getReference(style);
}

void build_skin_list(juce::Array<Skin>& list, bool is_plugin, int corner_size)
{
    // Entries are appended, so an index matches its list position only if the list starts empty
    // and the calls stay in rising order.
    auto add = [&](int index, std::shared_ptr<Skin_Renderer> renderer) {
        list.add(Skin{index, corner_size, std::move(renderer)});
    };
    add(0, std::make_shared<qvr_gui::Orig_Skin>());
    add(1, std::make_shared<qvr_gui::Tablet_Skin>());
    add(2, std::make_shared<qvr_gui::Real1_Skin>());
    add(3, std::make_shared<qvr_gui::Real2_Skin>());

    auto image_skin = std::make_shared<qvr_gui::Image_Skin>(is_plugin, "Veravorad/");
    // The pictures are added through this pointer before image_skin is moved into the list, which
    // leaves image_skin null.
    auto* images = image_skin->get_images();
    images->add_knob("knob_big.png", "knob_big_bipolar.png", 1.2f);
    images->add_faders("fader_back.png", "fader_slot.png", "fader_fill.png", "fader.png", "vu_scale.png",
                       "fader_back_h.png", "fader_slot_h.png", "fader_fill_h.png", "fader_h.png");
    add(4, std::move(image_skin));

    add(5, std::make_shared<qvr_gui::Slate_Skin>());
    add(6, std::make_shared<qvr_gui::Carbon_Skin>());
}

bool register_skin_builder()
{
    // The return value exists so that a static initialiser can trigger the registration.
    qvr_gui::install_skin_slider_drawing();
    set_skin_builder(&build_skin_list);
    return true;
}

namespace
{
// Fills the registry when the library loads, before any application object exists.
[[maybe_unused]] const bool skin_builder_registered = register_skin_builder();
} // namespace

} // namespace qvr_app
