// The distortion section: one knob, no options button, a vertical fader on phone and tablet.
#include "editor/VireDist.h"

#include "core/Layout.h"
#include "editor/VireSectionItems.h"

namespace qvr_tq::Vire
{

Dist::Dist(qvr_gui::SynthMain_Interface& page)
    : UIComponent_Section(page, "/fx/dist", "Dist", 22, section_items::no_copy_or_files())
{
    set_colour_index(section_items::effects_colour, 0.1f);
    add_section_controls(1);
    title_left = true;
    section_items::hide_options_button(*this);
    if (qvr_audio_app::is_mobile_layout())
    {
        // Both buttons are used without a null test, so the base class must have created them by
        // this point.
        for (auto* b : {ab_button.get(), opt_button.get()})
            b->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff808080));
        perform_layout = 2;
        // The style changes only in the mobile layout; elsewhere the slider keeps the one it was
        // built with.
        if (auto* level = section_items::slider_of(*this, "/level"))
            level->setSliderStyle(juce::Slider::LinearVertical);
    }
}

Dist::~Dist() = default;

void Dist::resized()
{
    layout_rows(0, {{1.0f}});
}

} // namespace qvr_tq::Vire
