// The macro and modulation marks in a control's corner, on the real table's routes.
#include "ControlsSupport.h"
#include "IntegrationSupport.h"

#include "controls/MySlider.h"
#include "params/Parameter.h"
#include "core/AppState.h"

using qvr_tq::Vire::Mode;
using tq_test::Sim_Instance;

namespace
{
/** The first parameter that is a modulation destination of the modulation matrix. */
qvr_midi::Parameter* mod_destination(qvr_tq::Vire::Parameters& t)
{
    for (auto* p : t.get_parameter_list())
        if (p->mod_dest_index > 0 && p->route_kind == 0 && p->mod_dest_part == p->part_offset)
            return p;
    return nullptr;
}

juce::Image paint_marks(qvr_gui::UIControl& control)
{
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    juce::Graphics g(image);
    control.paint_macro_mod_map(g);
    return image;
}
} // namespace

TEST(Marks, ModulationMarksFollowTheRoutesOfTheTable)
{
    Sim_Instance s(Mode::vire);
    auto& t = s.table();
    auto* p = mod_destination(t);
    ASSERT_NE(p, nullptr);
    p->macro_dest_index = -1;
    tq_controls::Counting_Page page(s.app, "Page");
    qvr_gui::MySlider slider("Knob", false);
    page.addAndMakeVisible(slider);
    slider.setBounds(0, 0, 40, 40);
    slider.set_parameter(p);
    auto* state = s.app->get_app_state();

    state->set_property("show_macro_mod_map", false);
    EXPECT_EQ(tq_controls::argb(paint_marks(slider), 3, 2), 0u);

    state->set_property("show_macro_mod_map", true);
    // No macro routes in this table: the modulation mark sits at the top, red without a route.
    auto image = paint_marks(slider);
    EXPECT_EQ(tq_controls::argb(image, 2, 1), 0xffff0000u);
    EXPECT_EQ(tq_controls::argb(image, 5, 5), 0xffff0000u);
    EXPECT_EQ(tq_controls::argb(image, 6, 1), 0u);
    EXPECT_EQ(tq_controls::argb(image, 2, 7), 0u);
    EXPECT_TRUE(slider.is_over_mod_mark({4, 1}));
    EXPECT_TRUE(slider.is_over_mod_mark({9, 6}));
    EXPECT_FALSE(slider.is_over_mod_mark({4, 7}));
    EXPECT_FALSE(slider.is_over_macro_mark({4, 3}));

    // A route with a depth to it: green on the next paint.
    t.set_mod_route(0, p, false);
    auto* depth = t.find(t.get_mod_path(0, 0, "depth"));
    ASSERT_NE(depth, nullptr);
    depth->set_val(depth->max, false, false);
    image = paint_marks(slider);
    EXPECT_EQ(tq_controls::argb(image, 3, 3), 0xff008000u);
    EXPECT_TRUE(slider.has_mod_routes);

    // Hidden again: the flags stay as they were.
    state->set_property("show_macro_mod_map", false);
    slider.update_macro_mod_map(false);
    EXPECT_TRUE(slider.has_mod_routes);
    EXPECT_EQ(tq_controls::argb(paint_marks(slider), 3, 3), 0u);

    // With macro routes in the table the modulation mark moves down to y 7.
    state->set_property("show_macro_mod_map", true);
    t.macro_count = 1;
    t.slots_per_macro = 1;
    image = paint_marks(slider);
    EXPECT_EQ(tq_controls::argb(image, 3, 3), 0xff808080u); // no macro destination: grey
    EXPECT_EQ(tq_controls::argb(image, 3, 9), 0xff008000u);
    EXPECT_TRUE(slider.is_over_mod_mark({4, 7}));
    EXPECT_FALSE(slider.is_over_mod_mark({4, 3}));
    EXPECT_TRUE(slider.is_over_macro_mark({4, 3}));
    t.macro_count = 0;
    t.slots_per_macro = 0;

    // A parameter that is no destination at all shows nothing.
    auto& plain = s.param("/filter/res");
    plain.mod_dest_index = -1;
    plain.macro_dest_index = -1;
    qvr_gui::MySlider other("Other", false);
    page.addAndMakeVisible(other);
    other.set_parameter(&plain);
    EXPECT_EQ(tq_controls::argb(paint_marks(other), 3, 3), 0u);
}
