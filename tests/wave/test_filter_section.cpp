// The filter section on the real parameter table: its rows, the depth knobs without an inner
// ring, the Zurezu dual controls following the shape, and edits both ways between a control
// and the simulated instrument.
#include "WaveGuiSupport.h"

#include "editor/VireFilter.h"
#include "editor/VireMainGUI.h"
#include "pages/UIComponent_Base.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

using qvr_tq::Vire::Filter;
using qvr_tq::Vire::Section;
using tq_window::Window_Rig;

namespace
{
Filter& filter_of(qvr_tq::Vire::SynthMain& page)
{
    // A section of another type makes the reference cast throw, so the test stops here instead of
    // working on the wrong object.
    return dynamic_cast<Filter&>(page.section(Section::filter));
}

/** Presses the button of a radio row (or chooses the combo entry) with the text `text`, as a
    user does. */
void choose(juce::Component* control, const juce::String& text)
{
    if (auto* combo = qvr_gui::get_combo(control))
    {
        // Entries are matched by their text, so the tests do not depend on their order. The
        // synchronous notification runs the listeners before the call returns, as it does for the
        // buttons below.
        for (int i = 0; i < combo->getNumItems(); ++i)
            if (combo->getItemText(i) == text)
                combo->setSelectedItemIndex(i, juce::sendNotificationSync);
        return;
    }
    // The buttons of a radio row are looked for among the direct children only; without a match
    // the test is marked as failed.
    for (auto* child : control->getChildren())
        if (auto* b = dynamic_cast<juce::Button*>(child); b != nullptr && b->getButtonText() == text)
        {
            b->setToggleState(true, juce::sendNotificationSync);
            return;
        }
    ADD_FAILURE() << "no choice " << text;
}

juce::String name_of(Filter& f, size_t i)
{
    // An empty place or a control without a parameter gives "-", so a comparison fails with a
    // readable name instead of following a null pointer.
    auto* p = f.controls[i] != nullptr ? f.controls[i]->parameter : nullptr;
    return p != nullptr ? p->get_name().fromLastOccurrenceOf("/", false, false) : juce::String("-");
}
} // namespace

TEST(FilterSection, VireModeHasFourRowsOfThreeAndRinglessDepthKnobs)
{
    Window_Rig rig(false, tq_wave::no_help());
    auto& f = filter_of(tq_wave::page(rig));
    EXPECT_EQ(f.title, "Filter");
    EXPECT_EQ(f.path, "/filter");
    ASSERT_EQ(f.controls.size(), 12u);
    EXPECT_EQ(f.dual_param, nullptr);
    f.setBounds(0, 0, 240, 400);
    f.resized();
    // The controls are stored row by row, so row r and column c lie at index r * 3 + c: row 2,
    // column 1 is index 7, the frequency.
    const juce::StringArray rows[] = {{"lfo1 > filt", "osc3 > filt", "keytrack"},
                                      {"amp > filt", "mod1 > filt", "diverge"},
                                      {"slope", "frequency", "shape"},
                                      {"overdrive", "res", "postdrive"}};
    for (size_t r = 0; r < 4; ++r)
        for (size_t c = 0; c < 3; ++c)
        {
            const size_t i = r * 3 + c;
            EXPECT_EQ(name_of(f, i), rows[r][(int)c]);
            auto* comp = f.controls[i]->as_component();
            auto* first = f.controls[r * 3]->as_component();
            EXPECT_EQ(comp->getY(), first->getY()) << "row " << r;
            if (c > 0)
            {
                EXPECT_GT(comp->getX(), f.controls[i - 1]->as_component()->getX());
            }
            if (r > 0)
            {
                EXPECT_GT(first->getY(), f.controls[(r - 1) * 3]->as_component()->getY());
            }
        }
    for (size_t i = 0; i < 12; ++i)
    {
        // Controls without a slider have no ring to check and are passed over.
        auto* slider = qvr_gui::get_slider(f.controls[i]->as_component());
        if (slider == nullptr)
            continue;
        const bool depth = name_of(f, i).endsWith("> filt");
        // A knob that lacks the property counts as having the ring, so only the depth knobs need
        // to set it to false.
        EXPECT_EQ((bool)slider->getProperties().getWithDefault("has_inner_ring", true), !depth) << name_of(f, i);
    }
}

TEST(FilterSection, ZurezuDualControlsFollowTheShape)
{
    Window_Rig rig(true, tq_wave::no_help());
    auto& f = filter_of(*rig.window().get_part_a_page());
    ASSERT_EQ(f.controls.size(), 14u);
    ASSERT_NE(f.dual_param, nullptr);
    ASSERT_NE(f.dual_sep_param, nullptr);
    ASSERT_NE(f.slope_param, nullptr);
    f.setBounds(0, 0, 240, 500);
    f.resized();
    EXPECT_EQ(f.control_for(f.dual_param)->getY(), f.control_for(f.dual_sep_param)->getY()) << "fifth row";
    EXPECT_GT(f.control_for(f.dual_param)->getY(), f.control_for(f.slope_param)->getY());
    auto& shape = *f.get_param("/shape");
    // The order enters the dual shape twice and leaves it twice, and goes once from one other
    // shape to another (0 to 2). It ends on 1, so the slope is enabled for the check after the
    // loop.
    for (int value : {3, 0, 2, 3, 1})
    {
        shape.set_val(value, true, true);
        tq_test::settle();
        EXPECT_EQ(f.control_for(f.dual_param)->isEnabled(), value == 3) << value;
        EXPECT_EQ(f.control_for(f.dual_sep_param)->isEnabled(), value == 3) << value;
        EXPECT_EQ(f.control_for(f.slope_param)->isEnabled(), value != 3) << value;
    }
    // Commands below -99 other than the title refresh are not shapes.
    f.handleCommandMessage(-100);
    // The slope was enabled by shape 1; a command wrongly read as a shape could have changed that.
    EXPECT_TRUE(f.control_for(f.slope_param)->isEnabled());
}

TEST(FilterSection, ChoosingTheDualShapeSendsSlopeZeroFirst)
{
    Window_Rig rig(true, tq_wave::no_help());
    auto& w = rig.window();
    rig.connect();
    tq_wave::wire(w);
    w.select_part(1, true, false);
    auto& f = filter_of(*w.get_part_a_page());
    auto* shape = f.get_param("/shape")->get_control();
    auto* slope = f.slope_param->get_control();
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(slope, nullptr);
    // Starts from a shape other than Dual, so that choosing Dual later is a real change.
    choose(shape, "LP");
    // Choosing 12 and then 24 makes sure the second choice is a change whatever the slope was
    // before. The slope is then known not to be 0.
    choose(slope, "12");
    choose(slope, "24");
    rig.settle();
    rig.sim->clear_received();
    choose(shape, "Dual");
    rig.settle();
    // Two NRPN messages in this order: 0/45 sets the slope to 0, then 0/46 sets the shape to 3.
    // The string comparison checks the order as well as the values.
    EXPECT_EQ(tq_wave::received_ccs(rig).joinIntoString(" "), "99=0 98=45 6=0 99=0 98=46 6=3");
    // The section's own slope parameter must follow too, so the editor and the instrument agree.
    EXPECT_EQ(f.slope_param->get_current_value(), 0);

    // With the slope already 0 nothing extra goes out.
    choose(shape, "BP");
    rig.settle();
    rig.sim->clear_received();
    choose(shape, "Dual");
    rig.settle();
    EXPECT_EQ(tq_wave::received_ccs(rig).joinIntoString(" "), "99=0 98=46 6=3");
}

TEST(FilterSection, EditsGoToTheInstrumentAndComeBack)
{
    Window_Rig rig(false, tq_wave::no_help());
    auto& w = rig.window();
    rig.connect();
    tq_wave::wire(w);
    auto& f = filter_of(tq_wave::page(rig));
    auto& res = *f.get_param("/res");
    auto* slider = qvr_gui::get_slider(res.get_control());
    ASSERT_NE(slider, nullptr);
    // Resonance is CC 79.
    const int target = res.get_current_value() == 90 ? 91 : 90;
    rig.sim->clear_received();
    slider->setValue(target, juce::sendNotificationSync);
    rig.settle();
    EXPECT_EQ(tq_wave::received_ccs(rig).joinIntoString(" "), "79=" + juce::String(target));

    rig.sim->turn_controller(1, 79, 17);
    // 17 is neither of the two possible targets, so the wait cannot be satisfied by the value sent
    // before.
    EXPECT_TRUE(rig.settle_until([&] { return (int)slider->getValue() == 17; }));
    EXPECT_EQ(res.get_current_value(), 17);
}
