// The host map: which slot each automatable parameter takes, the placeholders, the kinds of host
// parameter, their identifiers and defaults, and what the host parameters report.
#include "BridgeRig.h"

#include "core/ProcessWide.h"

using qvr_midi::Parameter;
using tq_bridge::BridgeRig;
using tq_bridge::TestTable;

namespace
{

/** Marks the process as a VST3 build while it lives (the host map exists only in plug-ins). */
struct ScopedVst3
{
    ScopedVst3() : was(qvr_audio_app::ProcessWide::is_vst3.exchange(true)) {}
    ~ScopedVst3() { qvr_audio_app::ProcessWide::is_vst3 = was; }
    bool was;
};

/** The names of the host list's records, by slot. */
juce::StringArray slot_names(const qvr_midi::Parameters& table)
{
    juce::StringArray names;
    for (auto* p : table.get_host_list())
        names.add(p != nullptr ? p->get_name() : juce::String("<null>"));
    return names;
}

/** A table of `fixed` parameters with host indices 0.. and `free` ones without. */
void fill(TestTable& t, int fixed, int free)
{
    for (int i = 0; i < fixed; ++i)
        t.add(Parameter("/fixed/p" + juce::String(i)).set_cc(i).set_host_index(i));
    for (int i = 0; i < free; ++i)
        t.add(Parameter("/free/p" + juce::String(i)).set_nrpn(1, i));
}

} // namespace

TEST(HostMap, SlotsReservedPlaceholdersAndUnfilledSlots)
{
    ScopedVst3 vst3;
    {
        SCOPED_TRACE("20 fixed and 80 free with the default reserve");
        TestTable t;
        fill(t, 20, 80);
        EXPECT_EQ(t.create_host_map(-1), 112);
        const auto names = slot_names(t);
        EXPECT_EQ(names[19], "/fixed/p19");
        for (int s = 20; s < 32; ++s)
            EXPECT_EQ(names[s], "Reserved" + juce::String(s - 19)) << s;
        EXPECT_EQ(names[32], "/free/p0");
        EXPECT_EQ(names[111], "/free/p79");
        EXPECT_EQ(t.find_parameter("/free/p5")->host_index, 37);
    }
    {
        SCOPED_TRACE("no reserve: no placeholders, free slots from 0");
        TestTable t;
        fill(t, 0, 5);
        EXPECT_EQ(t.create_host_map(0), 5);
        EXPECT_EQ(slot_names(t),
                  juce::StringArray({"/free/p0", "/free/p1", "/free/p2", "/free/p3", "/free/p4"}));
    }
    {
        SCOPED_TRACE("a slot nothing can fill keeps a placeholder: later indices do not shift");
        TestTable t;
        t.add(Parameter("/a/x").set_cc(1).set_host_index(0));
        t.add(Parameter("/list/empty").set_control_kind(3).set_host_index(1)); // a list without names
        t.add(Parameter("/b/x").set_cc(2).set_host_index(2));
        EXPECT_EQ(t.create_host_map(0), 3);
        EXPECT_EQ(slot_names(t), juce::StringArray({"/a/x", "Reserved_1", "/b/x"}));
        EXPECT_EQ(t.find_parameter("/b/x")->host_index, 2);
    }
    {
        SCOPED_TRACE("a fixed index inside the reserve's top is shadowed by a placeholder");
        TestTable t;
        t.add(Parameter("/low/x").set_cc(1).set_host_index(0));
        t.add(Parameter("/shadowed/x").set_cc(2).set_host_index(31));
        EXPECT_EQ(t.create_host_map(-1), 32); // 2 parameters + 30 unused reserved slots
        const auto names = slot_names(t);
        EXPECT_EQ(names[0], "/low/x");
        EXPECT_EQ(names[31], "Reserved30");
        EXPECT_FALSE(t.get_host_list()[31] == t.find_parameter("/shadowed/x"));
    }
    EXPECT_GE(qvr_midi::Parameters::get_host_map_calls(), 4);
}

TEST(HostMap, PlaceholdersAreNotAutomatableAndReachNothing)
{
    BridgeRig rig(
        [](TestTable& t)
        {
            tq_bridge::small_table(t);
            t.add(Parameter("/list/empty").set_control_kind(3).set_host_index(33)); // no host parameter
        });
    const auto& params = rig.processor->getParameters();
    auto* table = rig.app->get_parameters();
    std::map<juce::String, int> before;
    for (auto* p : table->get_parameter_list())
        before[p->get_name()] = p->get_value();

    int reserved = 0, holes = 0;
    for (auto* hp : params)
    {
        const auto name = hp->getName(100);
        const bool placeholder = name.startsWith("Reserved");
        if (name.startsWith("MIDI CC "))
            continue;
        EXPECT_EQ(hp->isAutomatable(), !placeholder) << name;
        reserved += name.startsWith("Reserved") && !name.startsWith("Reserved_") ? 1 : 0;
        holes += name.startsWith("Reserved_") ? 1 : 0;
        if (placeholder)
            hp->setValueNotifyingHost(1.0f); // what a host might still send
    }
    EXPECT_EQ(reserved, 32);
    EXPECT_EQ(holes, 1) << "slot 33 has no parameter that can fill it";
    tq_test::settle();
    table->apply_queued_host_changes();
    for (auto* p : table->get_parameter_list())
        EXPECT_EQ(p->get_value(), before[p->get_name()]) << p->get_name() << ": a placeholder reaches nothing";
}

TEST(HostMap, StandaloneBuildsHaveNoHostMap)
{
    const bool was = qvr_audio_app::ProcessWide::is_vst3.exchange(false);
    const bool vst2 = qvr_audio_app::ProcessWide::is_vst2.exchange(false);
    TestTable t;
    fill(t, 1, 1);
    EXPECT_EQ(t.create_host_map(-1), -1);
    EXPECT_FALSE(t.is_host_map_built());
    qvr_audio_app::ProcessWide::is_vst3 = was;
    qvr_audio_app::ProcessWide::is_vst2 = vst2;
}

TEST(HostMap, KindsDefaultsNamesAndIdentifiersStableAcrossInstances)
{
    BridgeRig rig(
        [](TestTable& t)
        {
            tq_bridge::small_table(t);
            // Two source paths that register under one path: identifiers stay unique.
            t.add(Parameter("/osc1/noise_lpf").set_cc(30));
            t.add(Parameter("/osc1/noiselpf").set_cc(31));
        });
    auto& processor = *rig.processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ(params.size(), 32 + 7) << "32 reserved placeholders, then every automatable parameter";

    auto id_of = [](juce::AudioProcessorParameter* p)
    { return dynamic_cast<juce::AudioProcessorParameterWithID*>(p)->getParameterID(); };

    EXPECT_EQ(params[0]->getName(100), "Reserved1");
    EXPECT_EQ(id_of(params[31]), "Reserved32");

    // On/off only for exactly "off", "on"; a list with other names is a choice.
    auto& sync = rig.host_of("/osc0/sync");
    EXPECT_NE(dynamic_cast<qvr_midi::TonquillHostBool*>(&sync), nullptr);
    EXPECT_EQ(sync.getDefaultValue(), 1.0f);
    EXPECT_NE(dynamic_cast<qvr_midi::TonquillHostChoice*>(&rig.host_of("/filter/mode")), nullptr);

    // The host's "reset to default" lands on the parameter's own default, item 0 included.
    auto& wave = rig.host_of("/osc0/wave");
    EXPECT_EQ(wave.getDefaultValue(), 0.0f);
    EXPECT_EQ(wave.getText(wave.getDefaultValue(), 100), "Saw");
    auto& drift = rig.host_of("/osc0/drift");
    EXPECT_NEAR(drift.getDefaultValue(), 64.0f / 127.0f, 1.0e-6f);

    // Names are the long display names, cut to the host's length; identifiers are the paths.
    EXPECT_EQ(drift.getName(100), "Osc0 Drift");
    EXPECT_EQ(drift.getName(4), "Osc0");
    EXPECT_EQ(id_of(&drift), "/osc0/drift");

    juce::StringArray ids;
    for (auto* p : params)
        ids.add(id_of(p));
    juce::StringArray unique = ids;
    unique.removeDuplicates(false);
    EXPECT_EQ(unique.size(), ids.size()) << ids.joinIntoString(", ");
    EXPECT_TRUE(ids.contains("/osc1/noiselpf") && ids.contains("/osc1/noiselpf#2"));

    auto second = rig.make_instance();
    juce::StringArray second_ids;
    for (auto* p : second->getParameters())
        second_ids.add(id_of(p));
    EXPECT_EQ(second_ids, ids) << "the same identifiers in the same slots in every instance";
    second->removeListener(&rig.host);
}

TEST(HostMap, HostParametersReportThroughTheirRanges)
{
    // An integer with a host value range 10..20 over 0..127; a choice whose parameter range is
    // wider than its list; a one-item range.
    BridgeRig rig(
        [](TestTable& t)
        {
            auto& ranged = t.add(Parameter("/ranged/p").set_cc(40).set_range(0, 127));
            ranged.host_min = 10;
            ranged.host_max = 20;
            auto& wide = t.add(Parameter("/wide/list").set_cc(41).set_value_names({"A", "B"}));
            wide.max = 4; // the list names only the first two values
            t.add(Parameter("/single/value").set_cc(42).set_range(5, 5));
        });
    rig.connect();
    auto& ranged = rig.param("/ranged/p");
    auto& int_host = dynamic_cast<qvr_midi::TonquillHostInt&>(rig.host_of("/ranged/p"));
    juce::AudioProcessorParameter& host = int_host;

    host.setValue(int_host.convertTo0to1(15.0f)); // middle of the host range -> middle of 0..127
    EXPECT_EQ(ranged.get_value(), 63);
    host.setValue(int_host.convertTo0to1(100.0f)); // outside the host range -> 0
    EXPECT_EQ(ranged.get_value(), 0);

    // A choice index is normalised over the parameter's range, not over the items.
    auto& wide = rig.host_of("/wide/list");
    wide.setValue(1.0f); // item B
    EXPECT_EQ(rig.param("/wide/list").get_value(), 1);
    // Text entry of an unknown item gives index -1, which normalises to the first item.
    EXPECT_EQ(wide.getValueForText("nothing"), 0.0f);

    // A single-value range never divides by zero.
    auto& single = rig.host_of("/single/value");
    EXPECT_GE(single.getNumSteps(), 2);
    single.setValue(1.0f);
    EXPECT_EQ(rig.param("/single/value").get_value(), 5);
}
