// The envelope sections and the Animate section on the real parameter table: names, paths and
// controls, the display settings, the Zurezu loop and repeats, A/B compare, the touch layouts'
// "1->3" button, and a drag on the envelope reaching the instrument (and back).
#include "WaveGuiSupport.h"

#include "core/AppState.h"
#include "editor/VireAnimate.h"
#include "editor/VireEnv.h"
#include "editor/VireMainGUI.h"
#include "pages/UIComponent_Base.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

using qvr_tq::Vire::Animate;
using qvr_tq::Vire::Env;
using qvr_tq::Vire::Section;
using tq_window::Window_Rig;

namespace
{
Env& env_of(qvr_tq::Vire::SynthMain& page, int n)
{
    // Relies on the three envelope sections following env_amp without a gap, so n runs from 0 to
    // 2. A section of another type makes the reference cast throw, which fails the test.
    return dynamic_cast<Env&>(page.section((Section)((int)Section::env_amp + n)));
}

juce::Component& control(Env& e, size_t i)
{
    return *e.controls[i]->as_component();
}

/** Presses the handle of the stage of `kind` and drags it `dx` pixels to the right. */
void drag_stage(qvr_gui::EnvelopeDisplay& d, int kind, float dx)
{
    // The handles are laid out afresh before they are read, so the press lands where the current
    // values and size put them.
    d.layout_stages();
    for (const auto& s : d.get_stages())
        if (s.kind == kind)
        {
            // Both drag points are offsets from the press point, not steps added up: with dx = 30
            // the mouse goes to 1 and then to 30 pixels right of it, and is released there.
            const auto h = s.handle().toFloat() + juce::Point<float>(1.0f, 1.0f);
            tq_wave::stroke(d, h, {h + juce::Point<float>(1.0f, 0.0f), h + juce::Point<float>(dx, 0.0f)});
            return;
        }
    ADD_FAILURE() << "no stage " << kind;
}
} // namespace

TEST(EnvelopeSections, NamesPathsAndControls)
{
    for (bool zurezu : {false, true})
    {
        // Both editions run through the same checks. Zurezu shows the envelopes on its part A page
        // and prefixes their paths with the part, so the second one is /t1/env2 there and /env2
        // otherwise.
        Window_Rig rig(zurezu, tq_wave::no_help());
        auto& page = zurezu ? *rig.window().get_part_a_page() : tq_wave::page(rig);
        const char* names[] = {"Amp Env", "Mod Env 1", "Mod Env 2"};
        for (int n = 0; n < 3; ++n)
        {
            auto& e = env_of(page, n);
            EXPECT_EQ(e.title, names[n]);
            EXPECT_EQ(e.path, (zurezu ? "/t1/env" : "/env") + juce::String(n + 1));
            EXPECT_EQ(e.controls.size(), zurezu ? 10u : 9u);
            EXPECT_EQ(e.colour_index, 7 + n);
            EXPECT_EQ(e.envelope.get_display().get_type(), qvr_gui::EnvelopeDisplay::DAHDSR);
        }
        auto& e = env_of(page, 0);
        // stage_order() gives indices into controls in the order of the stages, so position 0 must
        // lead to the delay and position 5 to the release, wherever the section keeps them.
        const auto order = e.stage_order();
        EXPECT_TRUE(e.controls[(size_t)order[0]]->parameter->get_name().endsWith("/delay"));
        EXPECT_TRUE(e.controls[(size_t)order[5]]->parameter->get_name().endsWith("/release"));
    }
}

TEST(EnvelopeSections, TheDisplaySettingsArrangeEnvelopeAndStageControls)
{
    Window_Rig rig(false, tq_wave::no_help());
    auto& e = env_of(tq_wave::page(rig), 0);
    auto& state = rig.state();
    // With the display off, the stage controls are shown whatever the second setting says, since
    // otherwise no way to edit the stages would remain. The second setting matters only when the
    // display is on.
    const struct
    {
        bool env, controls;
        bool display_shown, stages_shown, horizontal;
    } cases[] = {{false, true, false, true, false}, {false, false, false, true, false},
                 {true, false, true, false, true},  {true, true, true, true, true}};
    for (const auto& c : cases)
    {
        state.set_property("show_env", c.env);
        state.set_property("show_env_controls", c.controls);
        e.setBounds(0, 0, 360, 160);
        // Called directly because setBounds() lays out again only when the size changes, and from
        // the second case on the size is the same.
        e.resized();
        const auto order = e.stage_order();
        auto& first = control(e, (size_t)order[0]);
        EXPECT_EQ(e.envelope.isVisible(), c.display_shown) << c.env << c.controls;
        for (int i = 0; i < 6; ++i)
        {
            auto& stage = control(e, (size_t)order[(size_t)i]);
            EXPECT_EQ(stage.isVisible(), c.stages_shown) << i;
            auto* slider = qvr_gui::get_slider(&stage);
            ASSERT_NE(slider, nullptr);
            // The slider style follows the display, not the visibility of the stage: the third
            // case hides the stages and still expects horizontal sliders.
            EXPECT_EQ(slider->getSliderStyle() == juce::Slider::LinearHorizontal, c.horizontal) << i;
            if (c.env && c.controls)
            {
                EXPECT_EQ(stage.getHeight(), 40) << "the strip under the display";
            }
        }
        if (c.display_shown)
        {
            EXPECT_EQ(e.envelope.getX(), first.getX());
            // Control 5 stands outside the strip, so its top edge marks the top of the body even
            // when the stage controls have moved below the display.
            EXPECT_EQ(e.envelope.getY(), control(e, 5).getY()) << "the top of the body";
            EXPECT_GE(e.envelope.getRight(), control(e, (size_t)order[5]).getRight() - 4);
            if (c.controls)
            {
                EXPECT_EQ(e.envelope.getBottom(), first.getY() - 2) << "above the strip";
            }
        }
        // Velocity, trigger and repeats stay visible in the seventh column.
        EXPECT_TRUE(control(e, 5).isVisible());
        EXPECT_GT(control(e, 5).getX(), control(e, 4).getX());
    }
}

TEST(EnvelopeSections, ZurezuLoopSwitchesRepeatsAndCompareFreezesTheEnvelope)
{
    Window_Rig rig(true, tq_wave::no_help());
    auto& e = env_of(*rig.window().get_part_a_page(), 1);
    auto* loop = e.get_param("/loop");
    auto* repeats = e.get_param("/repeats");
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(repeats, nullptr);
    auto& repeats_control = *e.controls[9]->as_component();
    // The control is reached by its index, so this ties index 9 to the repeats parameter before
    // its enabled state is judged. Only the Zurezu envelope has this tenth control.
    ASSERT_EQ(e.controls[9]->parameter, repeats);
    // Loop is set to both values in turn, so the result does not depend on the value the window
    // started with.
    loop->set_val(0, true, true);
    tq_test::settle();
    EXPECT_FALSE(repeats_control.isEnabled());
    loop->set_val(1, true, true);
    tq_test::settle();
    EXPECT_TRUE(repeats_control.isEnabled());

    // The first argument switches the compare on or off. While it is on the display is disabled,
    // and ending it must enable the display again.
    e.process_ab(true, true);
    EXPECT_FALSE(e.envelope.get_display().isEnabled());
    e.process_ab(false, true);
    EXPECT_TRUE(e.envelope.get_display().isEnabled());
}

TEST(EnvelopeSections, DraggingTheAttackReachesTheInstrumentAndItsControllerComesBack)
{
    Window_Rig rig(false, tq_wave::no_help());
    auto& w = rig.window();
    rig.connect();
    tq_wave::wire(w);
    // Both settings are needed: the first gives the display an area to drag in, the second keeps
    // the stage sliders beside it.
    rig.state().set_property("show_env", true);
    rig.state().set_property("show_env_controls", true);
    auto& e = env_of(tq_wave::page(rig), 0);
    e.setBounds(0, 0, 420, 200);
    e.resized();
    auto& display = e.envelope.get_display();
    ASSERT_GT(display.getWidth(), 0);
    auto& attack = *e.get_param("/attack");
    auto* slider = qvr_gui::get_slider(attack.get_control());
    ASSERT_NE(slider, nullptr);

    // Amp envelope attack is CC 86. The drag goes to the right: a longer attack.
    const int before = attack.get_current_value();
    // Emptied just before the gesture, so the controllers found afterwards come from the drag and
    // not from connecting.
    rig.sim->clear_received();
    drag_stage(display, qvr_gui::EnvelopeDisplay::Attack, 30.0f);
    rig.settle();
    const int after = attack.get_current_value();
    EXPECT_GT(after, before);
    // The drag, the parameter and the slider must agree, so a change made on the display has to
    // reach the slider as well.
    EXPECT_EQ((int)slider->getValue(), after);
    // Looks for the final value among the messages instead of comparing the whole list, because
    // the drag has two steps and may send a value on the way.
    EXPECT_TRUE(tq_wave::received_ccs(rig).contains("86=" + juce::String(after)))
        << tq_wave::received_ccs(rig).joinIntoString(" ");

    // With A/B compare on, dragging does nothing.
    e.process_ab(true, true);
    // The first drag left its own messages in the list, which would hide whether this one is
    // silent.
    rig.sim->clear_received();
    drag_stage(display, qvr_gui::EnvelopeDisplay::Attack, 30.0f);
    rig.settle();
    EXPECT_TRUE(tq_wave::received_ccs(rig).isEmpty());
    e.process_ab(false, true);

    // The instrument's attack controller moves the envelope.
    rig.sim->turn_controller(1, 86, 99);
    // The controller takes its way through the connection, so the test waits for the value. 99 is
    // a whole number and can be compared exactly as a double.
    EXPECT_TRUE(rig.settle_until([&] { return display.attack == 99.0; }));
}

TEST(EnvelopeSections, TouchLayoutsStepThroughTheEnvelopes)
{
    // Declared before the rig, so the window is built under the touch layout and is destroyed
    // before the layout is put back.
    tq_window::Layout_Scope tablet(true, false);
    Window_Rig rig(false, tq_wave::no_help());
    auto& page = tq_wave::page(rig);
    auto& e = env_of(page, 0);
    auto* step = e.find_page_button("1->3");
    ASSERT_NE(step, nullptr);
    const int before = page.env_index;
    tq_window::click(*step);
    // The index wraps round: 0 goes to 1, 1 to 2, and 2 back to 0.
    EXPECT_EQ(page.env_index, (before + 1) % 3);
}

TEST(AnimateSection, TwoAttackReleaseEnvelopesUnderTheButtons)
{
    Window_Rig rig(false, tq_wave::no_help());
    auto& w = rig.window();
    rig.connect();
    tq_wave::wire(w);
    // The reference cast throws if the page holds another type in this place, so the checks below
    // run on a real Animate section.
    auto& a = dynamic_cast<Animate&>(tq_wave::page(rig).section(Section::animate));
    EXPECT_EQ(a.title, "Animate");
    ASSERT_EQ(a.controls.size(), 6u);
    ASSERT_NE(a.find_page_button("Osc"), nullptr);
    EXPECT_EQ(a.envelope1.get_display().get_type(), qvr_gui::EnvelopeDisplay::AR);
    rig.state().set_property("show_env", true);
    rig.state().set_property("show_env_controls", true);
    a.setBounds(0, 0, 300, 160);
    a.resized();
    auto& button1 = *a.controls[0]->as_component();
    auto& button2 = *a.controls[1]->as_component();
    // Each display is inset by 2 pixels on either side of its button, hence x + 2 here and a width
    // smaller by 4 below.
    EXPECT_EQ(a.envelope1.getX(), button1.getX() + 2);
    EXPECT_EQ(a.envelope2.getX(), button2.getX() + 2);
    EXPECT_EQ(a.envelope1.getWidth(), button1.getWidth() - 4);
    EXPECT_GE(a.envelope1.getY(), button1.getBottom());

    // Attack 2 (NRPN 25/36) drives envelope 2 only; the "A/B" compare changes nothing.
    auto& attack2 = *rig.app->get_parameters()->find("/animate/attack2");
    auto* slider = qvr_gui::get_slider(attack2.get_control());
    ASSERT_NE(slider, nullptr);
    rig.sim->clear_received();
    slider->setValue(77, juce::sendNotificationSync);
    rig.settle();
    // An NRPN goes out as three controllers in a fixed order: 99 and 98 select the parameter by
    // its high and low number, then 6 carries the value. Comparing the whole string also proves
    // that nothing else was sent.
    EXPECT_EQ(tq_wave::received_ccs(rig).joinIntoString(" "), "99=25 98=36 6=77");
    EXPECT_EQ(a.envelope2.get_display().attack, 77.0);
    EXPECT_NE(a.envelope1.get_display().attack, 77.0);
    a.process_ab(true, true);
    // Unlike the envelope sections, Animate stays enabled after a compare request and does not
    // record one as active.
    EXPECT_TRUE(a.envelope1.isEnabled());
    EXPECT_FALSE(a.ab_active);
}

TEST(EnvelopeSections, ValuesTheModelTookSilentlyShowAtTheNextPaint)
{
    // The host's state is stored into the parameters without telling their listeners.
    Window_Rig rig(false, tq_wave::no_help());
    auto& e = env_of(tq_wave::page(rig), 0);
    e.setBounds(0, 0, 420, 200);
    e.resized();
    auto& sustain = *e.get_param("/sustain");
    // The value must differ from the current one, or the display would already show it and the
    // check before the paint would fail: 64 becomes 65, any other value becomes 64.
    const int v = sustain.get_current_value() == 64 ? 65 : 64;
    sustain.store_val(v);
    EXPECT_NE(e.envelope.get_display().sustain, (double)v);
    // Rendering the section to an image forces a paint, and it is this paint that brings the
    // stored value into the display.
    tq_window::snapshot(e);
    EXPECT_EQ(e.envelope.get_display().sustain, (double)v);
}
