// The performance view in the touch layouts: the "XY Patch" select button in the selector row,
// its grid opening in the window and what a choice does, the long press of "Auto"; and the
// learned-controller marks the window's start-up command refreshes through the view.
#include "ModPanelsSupport.h"

#include "controls/TouchSelectButton.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "modulation/XYPanel.h"
#include "perform/PerformanceView.h"

#include <gtest/gtest.h>

using qvr_gui::PerformanceView;
using tq_modpanels::Pages_Rig;
using tq_window::Layout_Scope;

namespace
{
PerformanceView& view_of(Pages_Rig& r)
{
    auto* view = dynamic_cast<PerformanceView*>(r.window.get_place_page("PerformanceView"));
    if (view == nullptr)
        throw std::runtime_error("no performance view");
    return *view;
}

/** Shows view 1 and builds the selector for it, as the window does when it switches views. */
void show_performance(Pages_Rig& r)
{
    r.window.show_view(qvr_gui::View::perform);
    juce::Array<juce::TextButton*> a, b, c;
    r.window.create_selector(r.window.get_main_selector(), a, b, c, true);
    ASSERT_EQ(r.window.current_view, qvr_gui::View::perform);
}

/** The view's selector row from "All" to "Auto": button texts, the select button by its name,
    an empty place as "(empty)". */
juce::StringArray row_of(Pages_Rig& r, PerformanceView& view)
{
    juce::StringArray row;
    bool in_row = false;
    r.window.get_main_selector()->for_each_component(
        [&](juce::Component* c)
        {
            in_row = in_row || c == &view.all_button;
            if (in_row)
            {
                if (dynamic_cast<qvr_gui::TouchSelectButton*>(c) != nullptr)
                    row.add("[" + c->getName() + "]");
                else if (auto* b = dynamic_cast<juce::Button*>(c))
                    row.add(b->getButtonText());
                else
                    row.add("(empty)");
            }
            return c == &view.auto_button;
        });
    return row;
}

juce::MouseEvent mouse_event(juce::Component& c, juce::ModifierKeys mods)
{
    const juce::Point<float> at{3.0f, 3.0f};
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false);
}

/** A tap on `c`: pressed with the left button held, then released. */
void tap(juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    juce::ModifierKeys::currentModifiers = left;
    c.mouseDown(juce::MouseEvent(source, centre, left, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, centre, now,
                                 1, false));
    juce::ModifierKeys::currentModifiers = {};
    c.mouseUp(juce::MouseEvent(source, centre, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, centre, now, 1,
                               false));
}

/** Everything the plug-in has sent to the instrument so far. */
size_t sent_count(Pages_Rig& r)
{
    return r.rig.sim->received_sysex().size() + r.rig.sim->received_midi().size();
}
} // namespace

TEST(PerformanceTouch, XYPatchSitsBetweenXYGlobalAndSnapAndItsGridOpensInTheWindow)
{
    struct Case
    {
        bool tablet, phone;
    };
    for (const auto& c : {Case{true, false}, Case{false, true}})
    {
        SCOPED_TRACE(c.tablet ? "tablet" : "phone");
        Layout_Scope layout(c.tablet, c.phone);
        Pages_Rig r;
        r.rig.connect();
        auto& view = view_of(r);
        ASSERT_NE(view.patch_button, nullptr);
        auto& patch = *view.patch_button;
        EXPECT_EQ(patch.getName(), "XY Patch");
        EXPECT_EQ(patch.findColour(juce::TextButton::buttonColourId).getARGB(), 0xff00008bu);
        EXPECT_EQ(patch.grid.items.size(), 64);
        EXPECT_EQ(patch.getButtonText(), "1");
        EXPECT_EQ(patch.grid.getParentComponent(), &r.window) << "the grid is hosted by the window";
        EXPECT_EQ(patch.client, &view);
        EXPECT_FALSE(patch.grid.isVisible());

        show_performance(r);
        auto* selector = r.window.get_main_selector();
        EXPECT_EQ(row_of(r, view).joinIntoString(","),
                  "All,Morph,Range,Banks,Select,XY Global,[XY Patch],Snap,Auto");
        ASSERT_EQ(patch.getParentComponent(), selector);
        EXPECT_TRUE(patch.isVisible());
        EXPECT_GT(patch.getWidth(), 0);
        EXPECT_LT(view.global_button.getRight(), patch.getX() + 1);
        EXPECT_LT(patch.getRight(), view.snap_button.getX() + 1);
        if (c.tablet)
        {
            EXPECT_EQ(patch.grid.get_cell(0)->getFont().getHeight(), 20.0f);
        }

        // A tap opens the grid under the button, in the window's coordinates.
        const auto in_window = r.window.getLocalArea(selector, patch.getBounds());
        patch.clicked();
        EXPECT_TRUE(patch.grid.isVisible());
        EXPECT_EQ(patch.grid.listener, &patch);
        EXPECT_EQ(patch.grid.getY(), in_window.getBottom());
        EXPECT_TRUE(r.window.getLocalBounds().contains(patch.grid.getBounds()))
            << patch.grid.getBounds().toString();

        // Choosing "6": the button shows it, the grid closes, and nothing goes to the instrument.
        r.rig.settle();
        const auto before = sent_count(r);
        tap(*patch.grid.get_cell(5));
        EXPECT_EQ(patch.getButtonText(), "6");
        EXPECT_EQ(patch.grid.selected, 5);
        EXPECT_FALSE(patch.grid.isVisible());
        EXPECT_FALSE(patch.grid.isCurrentlyModal(false));
        r.rig.settle();
        EXPECT_EQ(sent_count(r), before);

        // Leaving and coming back keeps the choice and the button in its place.
        r.window.show_view(qvr_gui::View::synth);
        show_performance(r);
        EXPECT_EQ(patch.getParentComponent(), selector);
        EXPECT_EQ(patch.getButtonText(), "6");
    }
}

TEST(PerformanceTouch, TheDesktopKeepsAnEmptyPlaceAndNoLongPress)
{
    Pages_Rig r;
    auto& view = view_of(r);
    EXPECT_EQ(view.patch_button, nullptr);
    EXPECT_FALSE(view.auto_button.is_armed());
    show_performance(r);
    EXPECT_EQ(row_of(r, view).joinIntoString(","),
              "All,Morph,Range,Banks,Select,XY Global,(empty),Snap,Auto");
}

TEST(PerformanceTouch, ALongPressOnAutoMakesTheCurrentPositionsHome)
{
    Layout_Scope layout(true, false);
    Pages_Rig r;
    r.rig.connect();
    auto& view = view_of(r);
    show_performance(r);
    auto& custom = *view.custom;
    auto& pad = view.xy_panel->get_unit(1).get_pad();
    custom.slider_of(0)->setValue(42);
    view.vmacro_sliders.slider_of(3)->setValue(17);
    ASSERT_NE(custom.home_values[0], 42.0);
    const auto position = pad.get_position();

    auto& button = view.auto_button;
    ASSERT_TRUE(button.is_armed());
    EXPECT_EQ(button.Touch_Base::listener, &view);
    const bool state = button.getToggleState();
    const auto before = sent_count(r);
    button.mouseDown(mouse_event(button, juce::ModifierKeys::leftButtonModifier));
    button.timerCallback(qvr_gui::Touch_Base::long_press_timer); // held for the long-press time
    button.mouseUp(mouse_event(button, {}));

    EXPECT_EQ(custom.home_values[0], 42.0);
    EXPECT_EQ(view.vmacro_sliders.home_values[3], 17.0);
    EXPECT_EQ(pad.home_x, position.x);
    EXPECT_EQ(pad.home_y, position.y);
    EXPECT_EQ(button.getToggleState(), state) << "the long press is not a click";
    EXPECT_FALSE(custom.spring_back);
    r.rig.settle();
    EXPECT_EQ(sent_count(r), before);

    // Only "Auto" is the view's: another control's long press is left to others.
    EXPECT_FALSE(view.long_press_clicked(&view.snap_button));
}

TEST(PerformanceTouch, TheStartUpCommandShowsLearnedControllersOnTheCustomControls)
{
    Layout_Scope layout(true, false); // the custom controls' "L" buttons exist in the touch layouts
    Pages_Rig r;
    auto& view = view_of(r);
    auto& custom = *view.custom;
    auto* engine = r.rig.app->get_midi_processor();
    auto* port = engine->get_port(2);
    ASSERT_NE(port, nullptr);
    const int key = 21;
    port->set_controller_target(key, custom.slider_of(0));
    ASSERT_EQ(custom.learn_buttons.size(), 16);
    auto& learn = *custom.learn_buttons[0];
    const auto g = juce::Colour(r.rig.app->get_app_state()->button_colour);
    auto scaled = [&](float f)
    {
        return juce::Colour((juce::uint8)(g.getRed() * f), (juce::uint8)(g.getGreen() * f),
                            (juce::uint8)(g.getBlue() * f), g.getAlpha());
    };
    EXPECT_EQ(learn.findColour(juce::TextButton::buttonColourId), scaled(0.2f)) << "not yet shown";

    r.window.handleCommandMessage(-100);
    EXPECT_EQ(learn.findColour(juce::TextButton::buttonColourId), scaled(0.5f));
    EXPECT_EQ(learn.findColour(juce::TextButton::textColourOffId).getARGB(), 0xff000000u);
    EXPECT_EQ(learn.getTooltip(), engine->describe_controller_key(key, -1));
    EXPECT_TRUE(learn.getTooltip().isNotEmpty());
    auto& other = *custom.learn_buttons[1];
    EXPECT_EQ(other.findColour(juce::TextButton::buttonColourId), scaled(0.2f));
    EXPECT_EQ(other.findColour(juce::TextButton::textColourOffId).getARGB(), 0xffffffffu);
}
