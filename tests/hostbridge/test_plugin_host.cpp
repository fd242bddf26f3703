// The host parameters of the built VST3 as a host sees them (JUCE's hosting classes): identifiers
// that are unique and the same in every instance, placeholders named "Reserved", and an instance
// deleted right after a state restore.
#include "HostSupport.h"

#include <set>

namespace
{

/** The plug-in's own host parameters (not the ones JUCE's wrapper adds for MIDI controllers). */
std::vector<juce::HostedAudioProcessorParameter*> own_parameters(juce::AudioPluginInstance& instance)
{
    std::vector<juce::HostedAudioProcessorParameter*> out;
    for (int i = 0; i < instance.getParameters().size(); ++i)
        if (auto* p = instance.getHostedParameter(i); p != nullptr && p->isAutomatable())
            out.push_back(p);
    return out;
}

} // namespace

TEST(PluginHostParameters, IdentifiersAreUniqueAndTheSameInEveryInstance)
{
    tq_host::ScopedPluginDataRoot data;
    auto first = tq_host::load_vst3();
    auto second = tq_host::load_vst3();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    const auto a = own_parameters(*first);
    const auto b = own_parameters(*second);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    std::set<juce::String> ids;
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i]->getParameterID(), b[i]->getParameterID()) << i;
        EXPECT_EQ(a[i]->getName(100), b[i]->getName(100)) << i;
        EXPECT_TRUE(ids.insert(a[i]->getParameterID()).second) << "duplicate " << a[i]->getParameterID();
        EXPECT_FALSE(a[i]->getName(100).startsWith("Reserved")) << "a placeholder offered for automation";
    }
    // The reserved slots are held by placeholders that hosts neither automate nor record.
    int placeholders = 0;
    for (int i = 0; i < first->getParameters().size(); ++i)
        if (auto* p = first->getHostedParameter(i); p != nullptr && p->getName(100).startsWith("Reserved"))
        {
            ++placeholders;
            EXPECT_FALSE(p->isAutomatable()) << p->getName(100);
        }
    EXPECT_GT(placeholders, 0) << "reserved slots are held by placeholders";
}

TEST(PluginHostParameters, AnInstanceDeletedRightAfterARestoreLeavesNothingBehind)
{
    tq_host::ScopedPluginDataRoot data;
    juce::MemoryBlock state;
    {
        auto instance = tq_host::load_vst3();
        ASSERT_NE(instance, nullptr);
        instance->getStateInformation(state);
    }
    for (int i = 0; i < 3; ++i)
    {
        auto instance = tq_host::load_vst3();
        ASSERT_NE(instance, nullptr);
        instance->setStateInformation(state.getData(), (int)state.getSize());
        if (auto* p = own_parameters(*instance).front())
            p->setValue(1.0f); // automation just before the host closes the instance
        instance.reset();
        tq_test::pump_messages(150); // nothing of it may run once it is gone: a bounded wait
    }
    auto after = tq_host::load_vst3();
    EXPECT_NE(after, nullptr);
}
