// The V-Mod page, which the edition ships switched off: the user's setting "has_vmod" switches
// it on, and then the window builds the page and its view button shows it.
#include "ModPanelsSupport.h"

#include "core/AppState.h"
#include "modulation/VMods.h"
#include "params/Parameters.h"

#include <gtest/gtest.h>

using tq_modpanels::Pages_Rig;

namespace
{
/** Whether the window's selector offers a button of that text. */
bool offered(qvr_gui::MainGUI_Base& w, const juce::String& text)
{
    auto* selector = w.get_main_selector();
    return selector != nullptr && selector->for_each_component(
                                      [&](juce::Component* c)
                                      {
                                          auto* b = dynamic_cast<juce::Button*>(c);
                                          return b != nullptr && b->getButtonText() == text;
                                      });
}
} // namespace

TEST(VModSwitch, OffAsShippedOnThroughTheSetting)
{
    {
        Pages_Rig r;
        EXPECT_FALSE(r.rig.app->get_app_state()->get_flag("has_vmod"));
        EXPECT_EQ(r.window.get_place_page("VMods"), nullptr);
        EXPECT_FALSE(offered(r.window, "V-Mod"));
        EXPECT_EQ(r.rig.app->get_parameters()->find("/vmoda/dest"), nullptr);
    }
    juce::StringPairArray settings;
    settings.set("has_vmod", "1");
    Pages_Rig r(settings);
    EXPECT_TRUE(r.rig.app->get_app_state()->get_flag("has_vmod"));
    EXPECT_NE(r.rig.app->get_parameters()->find("/vmoda/dest"), nullptr);
    auto* page = dynamic_cast<qvr_gui::VMods*>(r.window.get_place_page("VMods"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(offered(r.window, "V-Mod"));
    auto* button = r.window.door_button(qvr_gui::Door_Id::vmod);
    ASSERT_NE(button, nullptr);
    button->setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(r.window.current_view, qvr_gui::View::vmod);
    EXPECT_TRUE(r.window.find_place("VMods")->isVisible());
}
