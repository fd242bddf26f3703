// The V-Mod page as the main window's "VMods" page: its panels, their parameters, the routes and
// software LFOs they drive, and what reaches the simulated instrument while the clock runs.
#include "VModSupport.h"

#include "midi/VMod.h"
#include "midi/lfo/LFO.h"
#include "modulation/VMods.h"
#include "pages/LabeledControl.h"
#include "window/PanelSlot.h"

using qvr_gui::VMods;
using tq_vmod::Modulation_Window;

namespace
{
juce::Component* control(qvr_gui::UIComponent_Section& s, int i)
{
    return s.controls[(size_t)i]->as_component();
}

/** Chooses item `index` of the labelled combo control `i`, as a click in its pop-up does. */
void choose(qvr_gui::UIComponent_Section& s, int i, int index)
{
    auto* combo = dynamic_cast<qvr_gui::LabelMultiCombo*>(control(s, i));
    ASSERT_NE(combo, nullptr) << s.getName() << " control " << i;
    combo->combo.setSelectedItemIndex(index, juce::sendNotificationSync);
    tq_test::settle(); // the section hears its combos through their value objects
}

/** Moves the labelled slider control `i` to `value`, as a drag does. */
void drag(qvr_gui::UIComponent_Section& s, int i, int value)
{
    auto* slider = dynamic_cast<qvr_gui::LabelSlider*>(control(s, i));
    ASSERT_NE(slider, nullptr) << s.getName() << " control " << i;
    slider->slider.setValue(value, juce::sendNotificationSync);
}

/** The first destination of the page sent as a plain controller over 0..127. */
int first_cc_destination(const VMods& page)
{
    // The filter's resonance: a plain controller over 0..127.
    for (size_t d = 1; d < page.dest_params.size(); ++d)
        if (page.dest_params[d]->get_name() == "/filter/res")
            return (int)d;
    for (size_t d = 1; d < page.dest_params.size(); ++d)
    {
        const auto* p = page.dest_params[d];
        if (p->cc >= 0 && !p->has_nrpn() && p->min == 0 && p->max == 127 && p->host_index >= 0)
            return (int)d;
    }
    return -1;
}

} // namespace

TEST_F(Modulation_Window, ThePageHasItsPanelsOnTheirPrefixesAndItsDestinationList)
{
    auto* page = this->page<VMods>("VMods");
    ASSERT_NE(page, nullptr) << "registered under \"VMods\"";
    EXPECT_EQ(page->getName(), "VMods");
    EXPECT_EQ(page->lfos->panels[0]->path, "/vlfo1");
    EXPECT_EQ(page->lfos->panels[3]->path, "/vlfo4");
    EXPECT_EQ(page->envs->panels[0]->path, "/venv1");
    EXPECT_EQ(page->route_panel(0).path, "/vmoda");
    EXPECT_EQ(page->route_panel(7).path, "/vmodh");
    EXPECT_EQ(page->route_panel(0).getName(), "V-Mod 1");
    EXPECT_EQ(page->lfos->panels[0]->getName(), "LFO 1");
    EXPECT_EQ(page->route_panel(0).controls.size(), 5u) << "source 1, source 2, destination, depth, bypass";

    ASSERT_EQ(page->dest_names.size(), (int)page->dest_params.size());
    EXPECT_EQ(page->dest_names[0], "None");
    EXPECT_EQ(page->dest_params[0], nullptr);
    EXPECT_EQ((int)page->dest_params.size(), (int)table().get_mod_candidates().size() + 1);
    for (int d = 1; d < page->dest_names.size(); ++d)
        EXPECT_FALSE(page->dest_names[d].containsChar('\n')) << d;
    EXPECT_EQ(param("/vmoda/dest").max, page->dest_names.size() - 1);

    // The page is shown by the window's "V-Mod" view.
    auto& w = rig.base_window();
    w.show_view(qvr_gui::View::vmod);
    EXPECT_TRUE(w.find_place("VMods")->isVisible());
    w.show_view(qvr_gui::View::synth);
    EXPECT_FALSE(w.find_place("VMods")->isVisible());
}

TEST_F(Modulation_Window, LfoControlsSetTheSoftwareLfosShapeRateAndOffset)
{
    auto* page = this->page<VMods>("VMods");
    ASSERT_NE(page, nullptr);
    auto& lfo1 = *page->lfos->panels[0];
    choose(lfo1, 0, 3); // triangle
    EXPECT_EQ(midi().get_lfo(0)->get_table(), qvr_midi::LFO::get_waveform_table(3));
    EXPECT_EQ(midi().get_lfo(1)->get_table(), qvr_midi::LFO::get_waveform_table(1)) << "other LFOs keep theirs";
    drag(lfo1, 2, -20);
    EXPECT_EQ(midi().get_lfo(0)->offset, -20);
    drag(lfo1, 1, 25);
    EXPECT_FLOAT_EQ(midi().get_lfo(0)->rate, 2.5f);
}

TEST_F(Modulation_Window, SourcesAttachTheRouteToOneLfoAndTheClockRunsOnlyWhileARouteUsesIt)
{
    auto* page = this->page<VMods>("VMods");
    ASSERT_NE(page, nullptr);
    auto& panel = page->route_panel(0);
    auto& route = *midi().get_vmod(0);
    auto& clock = sources().get_clock();
    const int d = first_cc_destination(*page);
    ASSERT_GT(d, 0);

    EXPECT_EQ(route.get_source().first, 0) << "after construction the route follows source 2 (None)";
    EXPECT_FALSE(control(panel, 3)->isEnabled()) << "no destination: sources and depth disabled";
    choose(panel, 0, 3); // LFO 3
    EXPECT_EQ(route.get_source().first, 3);
    EXPECT_TRUE(midi().get_lfo(2)->listeners.contains(&route));
    EXPECT_FALSE(clock.is_running()) << "a source without a target uses no clock";

    choose(panel, 2, d);
    EXPECT_EQ(route.target.load(), page->dest_params[(size_t)d]);
    EXPECT_EQ(route.target_max.load(), page->dest_params[(size_t)d]->max);
    EXPECT_TRUE(control(panel, 3)->isEnabled());
    EXPECT_TRUE(clock.is_running());

    choose(panel, 1, 2); // source 2: the route follows the last change
    EXPECT_EQ(route.get_source().first, 2);
    choose(panel, 1, 0); // and to None
    EXPECT_EQ(route.get_source().first, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(midi().get_lfo(i)->listeners.contains(&route));
    EXPECT_FALSE(clock.is_running());

    choose(panel, 0, 1);
    EXPECT_TRUE(clock.is_running());
    auto* bypass = dynamic_cast<juce::Button*>(control(panel, 4));
    ASSERT_NE(bypass, nullptr);
    bypass->setToggleState(true, juce::sendNotificationSync);
    tq_test::settle();
    EXPECT_TRUE(route.paused.load());
    EXPECT_FALSE(clock.is_running()) << "a bypassed route uses no clock";
}

TEST_F(Modulation_Window, ChoosingNoneReleasesTheTargetAndTheSameChoiceOnlyEnablesTheControls)
{
    auto* page = this->page<VMods>("VMods");
    ASSERT_NE(page, nullptr);
    auto& panel = page->route_panel(1);
    auto& route = *midi().get_vmod(1);
    const int d = first_cc_destination(*page);
    choose(panel, 0, 1);
    choose(panel, 2, d);
    ASSERT_TRUE(sources().get_clock().is_running());

    route.target_max = 5; // a same choice changes nothing but the enabled states
    panel.handleCommandMessage(d);
    EXPECT_EQ(route.target_max.load(), 5);

    choose(panel, 2, 0);
    EXPECT_EQ(route.target.load(), nullptr) << "None: the route stops modulating its old target";
    EXPECT_FALSE(control(panel, 0)->isEnabled());
    EXPECT_FALSE(sources().get_clock().is_running());
    rig.sim->clear_received();
    run_clock(200);
    EXPECT_TRUE(rig.sim->received_midi().empty());

    panel.handleCommandMessage(page->dest_names.size() + 3); // beyond the list: no target
    EXPECT_EQ(route.target.load(), nullptr);
}

TEST_F(Modulation_Window, AnLfoDrivenRouteOfDepth64SendsTheLfosShapeInsideTheTargetsRange)
{
    auto* page = this->page<VMods>("VMods");
    ASSERT_NE(page, nullptr);
    auto& lfo1 = *page->lfos->panels[0];
    auto& panel = page->route_panel(0);
    choose(lfo1, 0, 3); // triangle at the default 1 cycle per second
    drag(panel, 3, 64);
    choose(panel, 0, 1); // LFO 1

    // Two targets: one whose own value leaves room for the whole swing, one near the top of its
    // range, where the swing is cut at the range's end.
    struct Case
    {
        bool low;
    };
    for (const auto c : {Case{true}, Case{false}})
    {
        int d = -1;
        for (size_t i = 1; i < page->dest_params.size() && d < 0; ++i)
        {
            const auto* p = page->dest_params[i];
            const int v = p->get_current_value();
            if (p->cc >= 0 && !p->has_nrpn() && !p->cc_pair && p->min == 0 && p->max == 127 &&
                (c.low ? v >= 5 && v <= 60 : v >= 70))
                d = (int)i;
        }
        ASSERT_GT(d, 0) << c.low;
        auto& target = *page->dest_params[(size_t)d];
        const int base = target.get_current_value();
        choose(panel, 2, d);
        ASSERT_TRUE(sources().get_clock().is_running());
        sources().get_clock().restart();
        rig.sim->clear_received();

        // One second of ticks, one cycle; after each tick the instrument holds the target's own
        // value plus the LFO's triangle point at that time scaled by 64 / 127.
        std::vector<int> values;
        for (int t = 0; t <= 1000; t += 10)
        {
            sources().get_clock().tick(clock_ms + (juce::uint32)t);
            rig.sim->drain();
            const auto sent = received_cc(target.cc);
            if (sent.size() == values.size())
                continue;
            values.push_back(sent.back());
            const int point = t * 1024 / 1000 % 1024;
            const int tri = point < 512 ? (int)(point / 512.0 * 127.0) : (int)(127.0 - (point - 512) / 512.0 * 127.0);
            EXPECT_EQ(values.back(), juce::jmin(127, base + (int)(64.0 / 127.0 * tri))) << target.get_name() << " at " << t;
        }
        clock_ms += 2000;
        ASSERT_GE(values.size(), 30u) << target.get_name();
        EXPECT_EQ(target.get_current_value(), base) << "the target's own value never changes";
        int top = 0;
        for (const int v : values)
        {
            EXPECT_GE(v, target.min);
            EXPECT_LE(v, target.max);
            top = juce::jmax(top, v);
        }
        EXPECT_EQ(top, juce::jmin(127, base + 64)) << target.get_name();
        EXPECT_LE(values.back(), base + 2) << "back near the start after one cycle";
    }

    choose(panel, 0, 0); // no source: the clock stops and nothing more is sent
    EXPECT_FALSE(sources().get_clock().is_running());
    rig.sim->clear_received();
    run_clock(500);
    EXPECT_TRUE(rig.sim->received_midi().empty());
}

TEST_F(Modulation_Window, AReplacedPageLeavesNoListenerBehindThatActsOnIt)
{
    auto* place = rig.base_window().find_place("VMods");
    ASSERT_NE(place, nullptr);
    ASSERT_NE(place->get_page(), nullptr);
    auto* app = rig.app;
    place->set_page(std::make_unique<VMods>(app, table(), 0)); // the old page is deleted
    auto* page = dynamic_cast<VMods*>(place->get_page());
    ASSERT_NE(page, nullptr);
    param("/vmodc/depth").set_val(77, false, true);
    param("/vlfo2/offset").set_val(9, false, true);
    tq_test::settle();
    EXPECT_EQ(midi().get_vmod(2)->depth.load(), 77);
    EXPECT_EQ(midi().get_lfo(1)->offset, 9);
}


