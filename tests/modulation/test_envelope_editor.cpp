// The envelope editor bound to the instrument's amplifier envelope: drags on its display move
// the section's controls, reach the parameters and the simulated instrument, and values the
// instrument sends redraw the display.
#include "MenuCapture.h"
#include "pages/Envelope.h"
#include "SectionSupport.h"
#include "ControlsSupport.h"

#include "core/AppState.h"
#include "pages/LabeledControl.h"
#include "params/Parameter.h"

#include <gtest/gtest.h>
#include <thread>

using qvr_gui::Envelope;
using qvr_gui::EnvelopeDisplay;

namespace
{

const juce::StringArray env_paths{"/env1/delay", "/env1/attack", "/env1/hold", "/env1/decay", "/env1/sustain",
                                  "/env1/release"};

/** An envelope section over the amplifier envelope with the parameters' own controls, and an
    envelope embedded in it. */
struct Env_Rig
{
    explicit Env_Rig(tq_sections::Window_Instance& w_in) : w(w_in)
    {
        for (const auto& path : env_paths)
        {
            auto& p = w.s->param(path);
            routed.push_back(p.host_routed);
            // Without a host nothing echoes host-routed values: these go straight to the instrument.
            p.host_routed = false;
            list.push_back(&p);
        }
        section = std::make_unique<qvr_gui::UIComponent_Section>(w.s->app, "/env1", "Env1", list[0]->group,
                                                                 qvr_gui::UIComponent_Section::Options{});
        section->setBounds(0, 0, 600, 300);
        section->create_controls(list, false, false);
        envelope = std::make_unique<Envelope>(&w.s->table());
        section->addAndMakeVisible(*envelope);
        envelope->set_type(EnvelopeDisplay::DAHDSR, "/env1", -1);
        envelope->setBounds(0, 0, 304, 104);
    }
    ~Env_Rig()
    {
        envelope.reset();
        section.reset();
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->host_routed = routed[i];
    }
    EnvelopeDisplay& display() { return envelope->get_display(); }
    void paint()
    {
        juce::Image image(juce::Image::ARGB, 304, 104, true);
        juce::Graphics g(image);
        display().paint(g);
    }

    tq_sections::Window_Instance& w;
    std::vector<qvr_midi::Parameter*> list;
    std::vector<bool> routed;
    std::unique_ptr<qvr_gui::UIComponent_Section> section;
    std::unique_ptr<Envelope> envelope;
};

} // namespace

TEST(EnvelopeEditor, DraggingTheAttackHandleSendsTheAttackControllerOnce)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    Env_Rig rig(w);
    auto& attack = w.s->param("/env1/attack");
    ASSERT_NE(dynamic_cast<qvr_gui::LabelSlider*>(attack.get_control()), nullptr);
    // The display took the current values at once.
    EXPECT_EQ((int)rig.display().attack, attack.get_value());
    EXPECT_EQ((int)rig.display().sustain, w.s->param("/env1/sustain").get_value());

    rig.paint();
    const auto& stage = rig.display().get_stages()[1];
    ASSERT_EQ(stage.kind, EnvelopeDisplay::Attack);
    const auto h = stage.handle().toFloat() + juce::Point<float>(1, 1);
    w.received();
    // a = 50: x = x0 + 20 gives floor(20 / 50 * 127) = 50.
    const juce::Point<float> to((float)stage.x0 + 20.0f, h.y);
    auto& d = rig.display();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    d.mouseDown(tq_controls::mouse_event(d, h, left, h));
    d.mouseDrag(tq_controls::mouse_event(d, h, left, h, true));
    d.mouseDrag(tq_controls::mouse_event(d, to, left, h, true));
    d.mouseUp(tq_controls::mouse_event(d, to, {}, h, true));
    EXPECT_EQ(attack.get_value(), 50);
    // Attack of envelope 1 is controller 86 on channel 1: one message with the new value.
    EXPECT_EQ(w.received().joinIntoString("|"), "B0 56 32");
    tq_test::settle();
    EXPECT_EQ((int)rig.display().attack, 50);
}

TEST(EnvelopeEditor, ValuesFromTheInstrumentRedrawTheCurve)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    Env_Rig rig(w);
    auto& sustain = w.s->param("/env1/sustain");
    // Sustain of envelope 1 is controller 88.
    w.s->sim->turn_controller(1, 88, 100);
    ASSERT_TRUE(w.s->settle_until([&] { return sustain.get_value() == 100; }));
    tq_test::settle();
    EXPECT_EQ(rig.display().sustain, 100.0);
    rig.paint();
    // yS = floor(100 - 100/127 * 100) = 21.
    EXPECT_EQ(rig.display().get_stages()[4].y0, 21);
}

TEST(EnvelopeEditor, BindingsFollowTheTypeAndCommandsAndThreadsReachTheDisplay)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    // An AR envelope with index 2 binds "/animate/attack2" and "/animate/release2" only; the
    // display's own lookups ("/animate/attack") find nothing and show plain numbers.
    Envelope animate(&w.s->table());
    animate.set_type(EnvelopeDisplay::AR, "/animate", 2);
    EXPECT_EQ(animate.get_path("/attack"), "/animate/attack2");
    auto& attack2 = w.s->param("/animate/attack2");
    auto& release2 = w.s->param("/animate/release2");
    auto& attack1 = w.s->param("/animate/attack1");
    attack2.set_val(33);
    release2.set_val(44);
    attack1.set_val(55);
    tq_test::settle();
    EXPECT_EQ(animate.get_display().attack, 33.0);
    EXPECT_EQ(animate.get_display().release, 44.0);
    EXPECT_EQ(animate.get_display().value_text(EnvelopeDisplay::Attack, false), juce::String("33"));

    Env_Rig rig(w);
    rig.envelope->handleCommandMessage(3 * 1024 + 100);
    EXPECT_EQ(rig.display().sustain, 100.0);
    rig.envelope->update_env(Envelope::attack_curve, 64 * 0.015625);
    EXPECT_EQ(rig.display().attack_curve, 1.0);

    // From another thread the value waits for the message loop.
    std::thread([&] { rig.envelope->update_env(Envelope::decay_time, 77); }).join();
    EXPECT_NE(rig.display().decay, 77.0);
    tq_test::settle();
    EXPECT_EQ(rig.display().decay, 77.0);
}

TEST(EnvelopeEditor, ListenersOfADeletedEnvelopeDoNothing)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    auto& attack = w.s->param("/env1/attack");
    {
        Envelope gone(&w.s->table());
        gone.set_type(EnvelopeDisplay::DAHDSR, "/env1", -1);
    }
    // The parameter keeps the listener of the deleted envelope; a new value must not reach it.
    attack.set_val(attack.get_value() == 10 ? 11 : 10);
    tq_test::settle();
    SUCCEED();
}

TEST(EnvelopeEditor, LayoutPlacesTheControlsByTheSettings)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    Env_Rig rig(w);
    auto* state = w.s->app->get_app_state();
    juce::Array<juce::Component*> controls;
    for (auto& c : rig.section->controls)
    {
        c->as_component()->setBounds(10 + controls.size() * 60, 20, 50, 200);
        controls.add(c->as_component());
    }
    auto slider_of = [&](int i) { return &dynamic_cast<qvr_gui::LabelSlider*>(controls[i])->slider; };

    state->set_property("show_env", true);
    state->set_property("show_env_controls", true);
    rig.envelope->layout_envelope(controls, 6, 5, {});
    EXPECT_TRUE(rig.envelope->isVisible());
    // width 6 x 50 + 10 x 5, height 200 - 42; the controls in a 40-pixel strip at the bottom.
    EXPECT_EQ(rig.envelope->getBounds(), juce::Rectangle<int>(10, 20, 350, 158));
    EXPECT_EQ(controls[3]->getBounds(), juce::Rectangle<int>(190, 180, 50, 40));
    EXPECT_TRUE(controls[3]->isVisible());
    EXPECT_EQ(slider_of(3)->getSliderStyle(), juce::Slider::LinearHorizontal);

    state->set_property("show_env", false);
    rig.envelope->layout_envelope(controls, 6, 5, {});
    EXPECT_FALSE(rig.envelope->isVisible());
    EXPECT_TRUE(controls[2]->isVisible());
    EXPECT_EQ(slider_of(2)->getSliderStyle(), juce::Slider::LinearVertical);
}

TEST(EnvelopeEditor, HandlesShowModulationRoutesWhenTheMapIsOn)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    Env_Rig rig(w);
    auto* state = w.s->app->get_app_state();
    auto& t = w.s->table();
    auto& attack = w.s->param("/env1/attack");
    ASSERT_NE(attack.mod_dest_index, -1);
    juce::Image image(juce::Image::ARGB, 304, 104, true);
    auto attack_handle = [&] {
        image.clear(image.getBounds());
        juce::Graphics g(image);
        rig.display().paint(g);
        const auto h = rig.display().get_stages()[1].handle();
        return image.getPixelAt(h.x + 1, h.y + 1).getARGB();
    };

    state->set_property("show_macro_mod_map", true);
    state->set_property("show_env_controls", false);
    EXPECT_EQ(attack_handle(), 0xffff0000u); // a destination without a route
    t.set_mod_route(0, &attack, false);
    auto* depth = t.find_part_parameter(t.get_mod_path(attack.route_kind, 0, "depth"), attack.part_offset);
    ASSERT_NE(depth, nullptr);
    depth->set_val(depth->max, false, false);
    EXPECT_EQ(attack_handle(), 0xff008000u); // routed
    // With the stage controls shown the controls carry the marks: the handles stay white.
    state->set_property("show_env_controls", true);
    EXPECT_EQ(attack_handle(), 0xffffffffu);
    t.set_mod_route(0, &attack, true);
}

TEST(EnvelopeEditor, SyncedTimesAndTheRightClickMappingMenu)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    Env_Rig rig(w);
    auto& attack = w.s->param("/env1/attack");

    // While the sync source says synced the plain time no longer moves the drawing, and a drag
    // still reaches the plain control, as this instrument has no "/env1/attacksync".
    struct Synced : Envelope::SyncSource
    {
        bool is_synced() override { return true; }
    } synced;
    rig.envelope->sync_source = &synced;
    EXPECT_TRUE(rig.envelope->is_sync());
    const double before = rig.display().attack;
    attack.set_val(before == 20 ? 21 : 20);
    tq_test::settle();
    EXPECT_EQ(rig.display().attack, before);
    rig.envelope->attack_changed(70);
    EXPECT_EQ(attack.get_value(), 70);
    EXPECT_TRUE(rig.envelope->attack_level_changed(5) == false); // no "/env1/attacklevel"
    rig.envelope->sync_source = nullptr;

    // A right press on a handle opens the mapping menu of the stage's control.
    int menus = 0;
    auto* control = dynamic_cast<qvr_gui::UIControl*>(w.s->param("/env1/sustain").get_control());
    ASSERT_NE(control, nullptr);
    tq_test::Menu_Capture capture;
    capture.pick = [&menus](const juce::PopupMenu& menu)
    {
        menus += menu.getNumItems() > 0 ? 1 : 100;
        return 0;
    };
    auto* state = w.s->app->get_app_state();
    state->set_property("show_env_controls", false);
    rig.paint();
    auto& d = rig.display();
    const auto h = d.get_stages()[4].handle().toFloat() + juce::Point<float>(1, 1);
    d.mouseDown(tq_controls::mouse_event(d, h, juce::ModifierKeys::rightButtonModifier, h));
    EXPECT_EQ(menus, 1);
    // With the stage controls shown their own menus serve.
    state->set_property("show_env_controls", true);
    d.mouseDown(tq_controls::mouse_event(d, h, juce::ModifierKeys::rightButtonModifier, h));
    EXPECT_EQ(menus, 1);
}
