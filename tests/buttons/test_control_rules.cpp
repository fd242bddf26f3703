// The rules the slider, the combo box, the text button and the radio row follow alike: which
// press opens a control's mapping menu, and how a press marks its parameter's host gesture.
#include "ButtonsSupport.h"
#include "IntegrationSupport.h"

#include "controls/MultiCombo.h"
#include "controls/MySlider.h"
#include "controls/MyTextButton.h"
#include "core/AppState.h"
#include "core/ProcessWide.h"
#include "pages/Radio.h"
#include "params/Parameter.h"

#include <gtest/gtest.h>

using qvr_audio_app::ProcessWide;

namespace
{
/** The four kinds of control on a page of the instance, bound to one parameter, with the main
    window's mapping services. Nothing here runs the message loop: a combo's pop-up that a press
    asks for never opens. */
struct Four_Controls
{
    explicit Four_Controls(tq_test::Sim_Instance& s) : page(s.app, "Page"), parameter(s.param("/filter/res"))
    {
        page.setBounds(0, 0, 400, 100);
        slider.setBounds(0, 0, 40, 40);
        combo.setBounds(50, 0, 80, 20);
        button.setBounds(140, 0, 60, 20);
        radio.setBounds(210, 0, 120, 40);
        for (auto* c : std::initializer_list<juce::Component*>{&slider, &combo, &button, &radio})
            page.addAndMakeVisible(c);
        combo.addItem("One", 1);
        radio.add_button(new qvr_gui::MyTextButton("A"));
        radio.add_button(new qvr_gui::MyTextButton("B"));
        slider.set_parameter(&parameter);
        combo.set_parameter(&parameter);
        button.set_parameter(&parameter);
        radio.bind_parameter(&parameter);
        for (int i = 0; i < count; ++i)
            control(i).listener = &services;
    }
    ~Four_Controls()
    {
        parameter.user_touching = false;
        parameter.user_release_pending = false;
    }

    static constexpr int count = 4;
    static constexpr const char* names[count] = {"slider", "combo", "button", "radio"};
    juce::Component& component(int i)
    {
        juce::Component* all[count] = {&slider, &combo, &button, &radio};
        return *all[i];
    }
    qvr_gui::UIControl& control(int i)
    {
        qvr_gui::UIControl* all[count] = {&slider, &combo, &button, &radio};
        return *all[i];
    }
    void press(int i, juce::ModifierKeys mods)
    {
        auto& c = component(i);
        c.mouseDown(tq_controls::mouse_event(c, {5.0f, 5.0f}, mods));
    }

    tq_controls::Counting_Page page;
    qvr_midi::Parameter& parameter;
    qvr_gui::MySlider slider{"Slider", false};
    qvr_gui::MultiCombo combo{"Combo"};
    qvr_gui::MyTextButton button{"Button"};
    qvr_gui::Radio radio{"Radio"};
    tq_controls::Recording_Listener services;
};

/** The plug-in wrapper flags for a scope. */
struct Plugin_Scope
{
    explicit Plugin_Scope(bool plugin)
        : vst2(ProcessWide::is_vst2), vst3(ProcessWide::is_vst3), au(ProcessWide::is_au)
    {
        ProcessWide::is_vst2 = ProcessWide::is_au = false;
        ProcessWide::is_vst3 = plugin;
    }
    ~Plugin_Scope()
    {
        ProcessWide::is_vst2 = vst2;
        ProcessWide::is_vst3 = vst3;
        ProcessWide::is_au = au;
    }
    bool vst2, vst3, au;
};
} // namespace

TEST(ControlRules, TheMappingMenuOpensOnTheSamePressOnEveryControl)
{
    tq_test::Sim_Instance s(qvr_tq::Vire::Mode::vire);
    auto& state = *s.app->get_app_state();
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    struct Case
    {
        const char* what;
        bool flag;      // "has_control_rhm"
        bool tablet;    // a touch layout
        int select_map; // the setting "select_map"
        juce::ModifierKeys mods;
        bool menu;
    };
    const Case cases[] = {
        {"desktop, right button, without the flag", false, false, 0, right, false},
        {"desktop, right button", true, false, 0, right, true},
        {"desktop, left button", true, false, 1, left, false},
        {"tablet, a tap while \"select_map\" is 1", true, true, 1, left, true},
        {"tablet, a tap while \"select_map\" is 1, without the flag", false, true, 1, left, false},
        {"tablet, the right button while \"select_map\" is 0", true, true, 0, right, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        tq_controls::Layout_Scope layout(c.tablet);
        tq_buttons::set_flag(state, "has_control_rhm", c.flag);
        state.set_int_setting("select_map", c.select_map);
        for (int i = 0; i < Four_Controls::count; ++i)
        {
            // A left press that opens no menu would open a combo's own list.
            if (i == 1 && c.mods.isLeftButtonDown() && !c.menu)
                continue;
            SCOPED_TRACE(Four_Controls::names[i]);
            Four_Controls controls(s);
            tq_controls::Menu_Capture menus(0);
            controls.press(i, c.mods);
            EXPECT_EQ(menus.menus.size(), c.menu ? 1u : 0u);
        }
    }
}

TEST(ControlRules, APressMarksTheParametersHostGestureAsEachControlDoes)
{
    tq_test::Sim_Instance s(qvr_tq::Vire::Mode::vire);
    tq_buttons::set_flag(*s.app->get_app_state(), "has_control_rhm", false); // no menu on the right button
    struct Case
    {
        int control;
        bool plugin;
        bool touching, release_pending;
    };
    // The slider marks a touch wherever it runs and ends it on release; the others mark an edit
    // only inside a plug-in host.
    const Case cases[] = {
        {0, false, true, false},  {0, true, true, false}, {1, false, false, false}, {1, true, true, true},
        {2, false, false, false}, {2, true, true, true},  {3, false, false, false}, {3, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(Four_Controls::names[c.control]) +
                     (c.plugin ? " in a host" : " standalone"));
        Plugin_Scope plugin(c.plugin);
        Four_Controls controls(s);
        controls.press(c.control, juce::ModifierKeys::leftButtonModifier);
        EXPECT_EQ(controls.parameter.user_touching.load(), c.touching);
        EXPECT_EQ(controls.parameter.user_release_pending.load(), c.release_pending);
        if (c.control == 0)
        {
            controls.slider.mouseUp(tq_controls::mouse_event(controls.slider, {5.0f, 5.0f}, {}));
            EXPECT_FALSE(controls.parameter.user_touching.load()) << "the release ends the touch";
            EXPECT_TRUE(controls.parameter.user_release_pending.load());
        }
        // The right button marks nothing.
        controls.parameter.user_touching = false;
        controls.parameter.user_release_pending = false;
        controls.press(c.control, juce::ModifierKeys::rightButtonModifier);
        EXPECT_FALSE(controls.parameter.user_touching.load());
        EXPECT_FALSE(controls.parameter.user_release_pending.load());
    }
}
