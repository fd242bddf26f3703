// A mapping menu really shown on a display (run under Xvfb).
#include "ControlsSupport.h"
#include "IntegrationSupport.h"
#include "TestSupport.h"

#include "controls/MySlider.h"


using qvr_tq::Vire::Mode;
using tq_test::Sim_Instance;


// The menu opens and closes asynchronously, so the test pumps messages until the number of desktop
// components rises above, and later returns to, the count taken before the click.
TEST(MenuDisplay, ARightClickShowsTheMappingMenuOnTheDesktop)
{
    Sim_Instance s(Mode::vire);
    tq_controls::Counting_Page page(s.app, "Page");
    page.setBounds(100, 100, 300, 200);
    qvr_gui::MySlider slider("Knob", false);
    page.addAndMakeVisible(slider);
    slider.setBounds(10, 10, 100, 100);
    ASSERT_TRUE(page.add_control_by_path(&slider, "/filter/res"));
    tq_controls::Recording_Listener listener;
    slider.UIControl::listener = &listener;
    page.addToDesktop(0);
    page.setVisible(true);

    // Taken after the page itself has joined the desktop, so that only the menu can raise the
    // count.
    const int before = juce::Desktop::getInstance().getNumComponents();
    slider.mouseDown(tq_controls::mouse_event(slider, {50, 50}, juce::ModifierKeys::rightButtonModifier));
    ASSERT_TRUE(tq_test::pump_messages_until(
        [&] { return juce::Desktop::getInstance().getNumComponents() > before; }));
    juce::Component* shown = nullptr;
    // No break: with several candidates the last one that is not the page is kept.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent(i); c != &page)
            shown = c;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isShowing());
    EXPECT_GT(shown->getHeight(), 40); // the reset items, a separator and the sub-menus

    // True only if a menu was active to dismiss; its window goes later, hence the second wait.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    ASSERT_TRUE(tq_test::pump_messages_until(
        [&] { return juce::Desktop::getInstance().getNumComponents() == before; }));
    EXPECT_TRUE(listener.calls.isEmpty()); // dismissed: nothing chosen
    // The slider is unbound while the page, the slider and the instance still exist.
    page.removeFromDesktop();
    page.remove_control(&slider);
}
