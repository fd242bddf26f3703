// The FM sections on the Vire: switching FM on claims the route's three modulation-matrix slots
// (asking first when one is in use), the amount knobs then move with the slots' depths, and
// switching it off clears the slots. Only the user's switch acts; a Cancel keeps the slots.
#include "VSectionsSupport.h"

#include "editor/VireFM.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "doubles/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace tq_vsections;
using qvr_tq::Vire::FM;
using tq_window::Window_Rig;

namespace
{
struct FM_Rig
{
    FM_Rig()
    {
        page = &page_of(rig);
        rig.connect();
        wire(rig.window());
        // The fetched patch routes some slots; the FM slots start empty.
        for (int slot = 8; slot <= 16; ++slot)
            for (const char* m : {"/source1", "/source2", "/dest", "/depth"})
                preset("/mod" + juce::String(slot) + m, 0);
    }
    qvr_midi::Parameter& param(const juce::String& path) { return *rig.app->get_parameters()->find(path); }
    int value(const juce::String& path) { return param(path).get_current_value(); }
    /** The destination value of a route, by its name in the slot's destination list. */
    int route(const char* name)
    {
        const auto& entries = param("/mod8/dest").extras().value_list.entries;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return (int)i;
        return -1;
    }
    FM& fm(int i) { return dynamic_cast<FM&>(page->section((Section)((int)Section::fm1 + i))); }
    /** The user switches FM `i` to `on`; the message loop runs the answer of a question. */
    juce::StringArray switch_fm(int i, bool on)
    {
        rig.sim->clear_received();
        move(rig, param("/fm" + juce::String(i + 1) + "/enable").get_control(), on ? 1 : 0);
        rig.settle();
        return received_controllers(*rig.sim);
    }
    /** The twelve values of a section's slots: source 1, source 2, destination, depth each. */
    std::vector<int> slots(int first)
    {
        std::vector<int> out;
        for (int s = first; s < first + 3; ++s)
            for (const char* m : {"/source1", "/source2", "/dest", "/depth"})
                out.push_back(value("/mod" + juce::String(s) + m));
        return out;
    }
    /** Sets a slot value as the synthesizer's patch would (no question, nothing sent). */
    void preset(const juce::String& path, int v) { param(path).set_val(v, true, true); }

    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped{dialogs};
    Window_Rig rig;
    qvr_tq::Vire::SynthMain* page = nullptr;
};
} // namespace

TEST(VireFM, SwitchingOnClaimsFreeSlotsAndLinksTheKnobs)
{
    FM_Rig r;
    const int route = r.route("FM/Osc3 > Osc1");
    ASSERT_GE(route, 0);
    EXPECT_EQ(r.fm(0).route_value, route);
    const auto sent = r.switch_fm(0, true);
    EXPECT_EQ(r.dialogs.count(), 0u) << "free slots need no question";
    EXPECT_EQ(r.slots(8), std::vector<int>({0, 0, route, 0, 13, 0, route, 0, 10, 0, route, 0}));
    const juce::String dest("33"); // the route's number on the wire
    for (const auto* m : {"nrpn 9:0=13", "nrpn 10:0=10"})
        EXPECT_TRUE(sent.contains(m)) << m << " in " << sent.joinIntoString(" ");
    for (int slot : {8, 9, 10})
        EXPECT_TRUE(sent.contains("nrpn " + juce::String(slot) + ":3=" + dest)) << slot;

    // The amount knob and slot 8's depth share one value: moving either moves the other.
    auto* amount = qvr_gui::get_slider(r.param("/fm1/manual").get_control());
    auto* depth = qvr_gui::get_slider(r.param("/mod8/depth").get_control());
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(depth, nullptr);
    r.rig.sim->clear_received();
    amount->setValue(20, juce::sendNotificationSync);
    r.rig.settle();
    EXPECT_EQ((int)depth->getValue(), 20);
    EXPECT_EQ(r.value("/mod8/depth"), 20);
    EXPECT_TRUE(received_controllers(*r.rig.sim).contains("nrpn 8:2=84")) << "depth 20 sent as 84";
    depth->setValue(-5, juce::sendNotificationSync);
    r.rig.settle_until([&] { return r.value("/fm1/manual") == -5; }, 500);
    EXPECT_EQ((int)amount->getValue(), -5);
    auto* lfo2 = qvr_gui::get_slider(r.param("/fm1/lfo2").get_control());

    lfo2->setValue(7, juce::sendNotificationSync);
    r.rig.settle_until([&] { return r.value("/mod10/depth") == 7; }, 500);
    EXPECT_EQ(r.value("/mod10/depth"), 7) << "the LFO 2 knob moves slot 10's depth";

    // Off: the three slots are cleared and sent, and the knobs have their own values again.
    const auto cleared = r.switch_fm(0, false);
    EXPECT_EQ(r.slots(8), std::vector<int>(12, 0));
    EXPECT_TRUE(cleared.contains("nrpn 9:0=0")) << cleared.joinIntoString(" ");
    EXPECT_TRUE(cleared.contains("nrpn 8:3=0"));
    amount->setValue(30, juce::sendNotificationSync);
    r.rig.settle();
    EXPECT_EQ((int)depth->getValue(), 0) << "the knob no longer follows the depth";
    EXPECT_EQ(r.value("/mod8/depth"), 0);
}

TEST(VireFM, SlotsInUseAskFirst)
{
    FM_Rig r;
    const int route = r.route("FM/Osc1 > Osc2");
    // Slot 11 already carries the route (with a source of its own); slot 12 routes something else.
    r.preset("/mod11/dest", route);
    r.preset("/mod11/source1", 7);
    r.preset("/mod12/source1", 5);
    r.preset("/mod12/dest", 3);

    struct Case
    {
        bool ok;
        int enable_after;
    };
    for (const auto& c : {Case{false, 0}, Case{true, 1}})
    {
        SCOPED_TRACE(c.ok ? "Ok" : "Cancel");
        const auto before = r.slots(11);
        const size_t asked = r.dialogs.count();
        r.dialogs.queue_answer(c.ok);
        const auto sent = r.switch_fm(1, true);
        ASSERT_EQ(r.dialogs.count(), asked + 1);
        const auto question = r.dialogs.get_records().back();
        EXPECT_EQ(question.title, "Overwrite Mod");
        EXPECT_EQ(question.message,
                  "Enabling requires assigning Mod matrix elements 11 to 13 which are currently "
                  "assigned.\n\nDo you wish to overwrite?");
        EXPECT_EQ(question.buttons, juce::StringArray({"Ok", "Cancel"}));
        EXPECT_EQ(r.value("/fm2/enable"), c.enable_after);
        auto* button = dynamic_cast<juce::Button*>(r.param("/fm2/enable").get_control());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getToggleState(), c.ok);
        if (!c.ok)
        {
            EXPECT_EQ(r.slots(11), before) << "Cancel keeps the slots as they were";
            EXPECT_TRUE(sent.isEmpty()) << sent.joinIntoString(" ");
            continue;
        }
        EXPECT_EQ(r.slots(11), std::vector<int>({7, 0, route, 0, 13, 0, route, 0, 10, 0, route, 0}))
            << "slot 11 already carried the route and is kept";
        EXPECT_FALSE(sent.contains("nrpn 11:0=0"));
    }
}

TEST(VireFM, OnlyTheUsersSwitchTouchesTheSlots)
{
    FM_Rig r;
    // A patch load or the synthesizer changes the switch: the slots stay, nothing is asked.
    r.preset("/mod14/source1", 4);
    r.preset("/mod15/dest", 2);
    const auto before = r.slots(14);
    auto& enable = r.param("/fm3/enable");
    for (int v : {1, 0, 1})
    {
        enable.set_val(v, true, true);
        r.rig.settle();
        EXPECT_EQ(r.slots(14), before) << v;
    }
    EXPECT_EQ(r.dialogs.count(), 0u);
}

TEST(VireFM, HeaderAndLayoutByMode)
{
    for (bool zurezu : {false, true})
    {
        SCOPED_TRACE(zurezu ? "Zurezu" : "Vire");
        Window_Rig rig(zurezu);
        auto& page = page_of(rig, zurezu ? 1 : 0);
        auto& fm1 = dynamic_cast<FM&>(page.section(Section::fm1));
        auto& fm2 = dynamic_cast<FM&>(page.section(Section::fm2));
        EXPECT_EQ(page_buttons(fm1), juce::StringArray({"Voice"}));
        EXPECT_TRUE(page_buttons(fm2).isEmpty());
        EXPECT_FALSE(fm1.title_left);
        EXPECT_TRUE(fm2.title_left);
        EXPECT_EQ(fm1.getName(), "FM 1");
        EXPECT_EQ(fm2.path, zurezu ? "/t1/fm2" : "/fm2");
        fm1.setBounds(0, 0, 300, 160);
        auto* manual = control_of(rig, zurezu ? "/t1/fm1/manual" : "/fm1/manual");
        auto* modenv = control_of(rig, zurezu ? "/t1/fm1/modenv2" : "/fm1/modenv2");
        auto* lfo = control_of(rig, zurezu ? "/t1/fm1/lfo2" : "/fm1/lfo2");
        if (zurezu)
        {
            EXPECT_EQ(fm1.enable_param, nullptr) << "no claim on the Zurezu";
            EXPECT_EQ(manual->getY(), lfo->getY()) << "three knobs in one row";
            EXPECT_LT(manual->getRight(), modenv->getX() + 1);
            continue;
        }
        auto* enable = control_of(rig, "/fm1/enable");
        EXPECT_NEAR(enable->getY(), manual->getY(), 3) << "enable beside the amount in the first row";
        EXPECT_LT(enable->getRight(), manual->getX() + 1);
        EXPECT_GT(modenv->getY(), manual->getBottom() - 1) << "mod env 2 and LFO 2 in the second row";
        EXPECT_EQ(modenv->getY(), lfo->getY());
    }
}
