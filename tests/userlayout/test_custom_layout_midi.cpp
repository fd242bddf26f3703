// What the instrument hears from the custom layout page: a recalled snapshot sends exactly its
// kept values (and a kept value the parameter cannot take is neither applied nor sent), and
// moving a cell's control sends its parameter, CC and NRPN alike.
#include "LayoutRig.h"

#include "SimControllerMap.h"
#include "midi/MIDIProcessor.h"
#include "pages/LabeledControl.h"
#include "pages/UIComponent_Base.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

#include <gtest/gtest.h>

using tq_layout::Instance;

namespace
{
/** What the instrument received since the last call, as "cc N=v" and "nrpn N=v" entries in
    order (an NRPN's four messages make one entry). */
juce::StringArray heard(Instance& instance)
{
    instance.settle();
    juce::StringArray out;
    int msb = -1, lsb = -1;
    for (const auto& m : instance.sim->received_midi())
    {
        if (!m.isController())
            continue;
        const int cc = m.getControllerNumber(), v = m.getControllerValue();
        if (cc == 99)
            msb = v;
        else if (cc == 98)
            lsb = v;
        else if (cc == 6 && msb != -1 && lsb != -1)
            out.add("nrpn " + juce::String(msb * 128 + lsb) + "=" + juce::String(v));
        else if (cc != 38)
            out.add("cc " + juce::String(cc) + "=" + juce::String(v));
    }
    instance.sim->clear_received();
    return out;
}

juce::String cc_entry(const qvr_midi::Parameter& p, int v)
{
    return "cc " + juce::String(p.cc) + "=" + juce::String(v);
}

juce::String nrpn_entry(const qvr_midi::Parameter& p, int v)
{
    return "nrpn " + juce::String(p.nrpn_msb * 128 + p.nrpn_lsb) + "=" + juce::String(v);
}

/** A connected, wired instance whose page 1 shows the parameters in cells 0, 1, ... */
struct Midi_Rig
{
    Midi_Rig()
    {
        instance.connect();
        instance.wire();
        auto& page = instance.page();
        cc = tq_layout::plain_parameter(page, false);
        cc2 = tq_layout::plain_parameter(page, false, 1);
        nrpn = tq_layout::plain_parameter(page, true);
    }
    void show(std::initializer_list<qvr_midi::Parameter*> cells)
    {
        auto& page = instance.page();
        page.toggle_edit();
        int i = 0;
        for (auto* p : cells)
            tq_layout::pick(page, i++, p);
        page.toggle_edit();
        heard(instance);
    }
    tq_test::TempDataRoot root;
    Instance instance;
    qvr_midi::Parameter *cc = nullptr, *cc2 = nullptr, *nrpn = nullptr;
};
} // namespace

TEST(CustomLayoutMidi, RecallingASnapshotSendsExactlyItsValues)
{
    tq_layout::Scripted_Prompts prompts;
    Midi_Rig rig;
    ASSERT_NE(rig.cc, nullptr);
    ASSERT_NE(rig.cc2, nullptr);
    ASSERT_NE(rig.nrpn, nullptr);
    rig.show({rig.cc, rig.nrpn});
    auto& page = rig.instance.page();

    rig.cc->set_val(21, false, false);
    rig.nrpn->set_val(99, false, false);
    prompts.answer(1, "A");
    page.rename(true, 2);
    tq_test::settle(); // the prompt answers: storing sends nothing
    EXPECT_TRUE(heard(rig.instance).isEmpty());

    // Other values on the model and the instrument, and a parameter outside the page.
    rig.cc->set_val(60, false, false);
    rig.nrpn->set_val(5, false, false);
    rig.instance.app->get_midi_processor()->send_param(rig.cc, false, false, true);
    rig.instance.app->get_midi_processor()->send_param(rig.nrpn, false, false, true);
    heard(rig.instance);
    rig.cc2->set_val(70, false, false);

    page.selection_clicked(&page.snapshot_selector, 2, "A", 0);
    auto sent = heard(rig.instance);
    sent.sort(false);
    juce::StringArray expected{cc_entry(*rig.cc, 21), nrpn_entry(*rig.nrpn, 99)};
    expected.sort(false);
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(rig.cc->get_value(), 21);
    EXPECT_EQ(rig.nrpn->get_value(), 99);
    EXPECT_EQ(page.current_snapshot, 2);
    // The instrument's own image took the values.
    const auto image = rig.instance.sim->edit_patch();
    EXPECT_EQ(image[(size_t)tq_sim::find_cc(rig.cc->cc)->offset], 21);
    EXPECT_EQ(image[(size_t)tq_sim::find_nrpn(rig.nrpn->nrpn_msb * 128 + rig.nrpn->nrpn_lsb)->offset], 99);

    // An empty snapshot sends nothing.
    page.selection_clicked(&page.snapshot_selector, 3, "[Snapshot 4]", 0);
    EXPECT_TRUE(heard(rig.instance).isEmpty());
}

TEST(CustomLayoutMidi, AKeptValueOutsideTheParametersRangeIsNeitherAppliedNorSent)
{
    juce::StringPairArray settings;
    Midi_Rig rig;
    rig.show({rig.cc, rig.nrpn});
    auto& layout = rig.instance.layout();
    auto& snapshot = *layout.pages[0]->snapshots[0];
    snapshot.values[":" + juce::String(rig.cc->index)] = 500; // a hand-edited store
    snapshot.values[":" + juce::String(rig.nrpn->index)] = 42;
    rig.nrpn->set_val(1, false, false);
    const int before = rig.cc->get_value();
    EXPECT_EQ(layout.recall_snapshot(0), 1);
    EXPECT_EQ(rig.cc->get_value(), before);
    EXPECT_EQ(heard(rig.instance), juce::StringArray{nrpn_entry(*rig.nrpn, 42)});
}

TEST(CustomLayoutMidi, MovingACellsControlSendsItsParameter)
{
    Midi_Rig rig;
    rig.show({rig.cc, rig.nrpn});
    auto& page = rig.instance.page();
    ASSERT_GE(page.controls.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        auto* p = i == 0 ? rig.cc : rig.nrpn;
        auto* slider = qvr_gui::get_labelled_slider(page.controls[(size_t)i]->as_component());
        ASSERT_NE(slider, nullptr);
        const int v = p->get_current_value() == 64 ? 65 : 64;
        slider->setValue(v, juce::sendNotificationSync);
        EXPECT_EQ(heard(rig.instance), juce::StringArray{i == 0 ? cc_entry(*p, v) : nrpn_entry(*p, v)});
        EXPECT_EQ(p->get_value(), v);
    }
}

TEST(CustomLayoutMidi, ACellWhoseParameterHasNoControlOnTheSynthPagesSendsItself)
{
    Midi_Rig rig;
    auto* p = rig.cc2;
    ASSERT_NE(p, nullptr);
    // Take the parameter's control off its synth page section, as for a parameter no page shows.
    auto* source = p->get_control();
    auto* section = source != nullptr ? dynamic_cast<qvr_gui::UIComponent_Base*>(source->getParentComponent()) : nullptr;
    ASSERT_NE(section, nullptr);
    section->remove_control(source);
    ASSERT_EQ(p->get_control(), nullptr);
    rig.show({p});
    auto& page = rig.instance.page();
    auto* slider = qvr_gui::get_labelled_slider(page.controls[0]->as_component());
    ASSERT_NE(slider, nullptr);
    const int v = p->get_current_value() == 64 ? 65 : 64;
    slider->setValue(v, juce::sendNotificationSync);
    EXPECT_EQ(heard(rig.instance), juce::StringArray{cc_entry(*p, v)});
    EXPECT_EQ(p->get_value(), v);
}
