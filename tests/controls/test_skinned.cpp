// Pages and sliders painting through the current skin.
#include "ControlsSupport.h"

#include "controls/MySlider.h"
#include "controls/skins/Classic_Skin.h"
#include "core/Skins.h"

#include <gtest/gtest.h>

namespace
{
struct Current_Skin
{
    explicit Current_Skin(std::shared_ptr<qvr_app::Skin_Renderer> renderer)
    {
        qvr_app::set_current_skin({3, 0, std::move(renderer)});
    }
    ~Current_Skin() { qvr_app::set_current_skin({}); }
};

juce::Image paint(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    return image;
}
} // namespace

TEST(Skinned, PagesAndMappedSlidersPaintThroughTheCurrentSkin)
{
    Current_Skin real2(std::make_shared<qvr_gui::Real2_Skin>());
    tq_controls::Counting_Page page("Page");
    page.setSize(120, 60);
    // Real2 paints a page flat 0xff202020 inside the inset instead of the fallback gradient.
    auto image = paint(page);
    EXPECT_TRUE(tq_controls::near(tq_controls::argb(image, 2, 30), 0xff202020u));
    EXPECT_TRUE(tq_controls::near(tq_controls::argb(image, 117, 30), 0xff202020u));

    // A code-drawn skin outlines a mapped slider instead of filling it: the corner stays clear.
    struct Target : qvr_app::Mapping_Interface
    {
        bool set_mappable(juce::Component*, int, int) override { return false; }
    } target;
    qvr_gui::MySlider slider("S", true);
    slider.setBounds(0, 0, 40, 40);
    EXPECT_TRUE(qvr_gui::is_bipolar(slider));
    slider.set_mapping(&target, 1, true);
    EXPECT_EQ(slider.get_skin_mapping_colour(), std::optional<juce::Colour>(juce::Colour(0xa08080ffu)));
    juce::Image knob(juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g(knob);
        slider.paint(g);
    }
    EXPECT_EQ(knob.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_TRUE(tq_controls::near(knob.getPixelAt(20, 2).getARGB(), 0xa08080ffu));
}
