// A project keeps the plug-in's patch through a save and a reload: every parameter the host can
// automate is set to a value of its own, the state is saved, a new instance (in the same data
// folder, or in an empty one as on another machine) restores it and shows every value again, and
// its own next save is the state it was given. Both settings of "Load at startup": the setting
// only decides whether the synthesizer is sent the patch, never whether the project keeps it.
#include "HostSupport.h"
#include "Vst2Loader.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <optional>

namespace
{

/** One hosted instance as the round trip sees it, whatever its format. */
class Hosted
{
public:
    virtual ~Hosted() = default;
    virtual int count() = 0;
    virtual juce::String name(int index) = 0;
    virtual bool automatable(int index) = 0;
    virtual void set(int index, float value) = 0;
    virtual float value(int index) = 0;
    virtual juce::String shown(int index) = 0;
    /** The text the parameter shows for a normalised value, without setting it. */
    virtual juce::String text_for(int index, float value) = 0;
    /** The state the host saves in its project, and the plug-in's own document inside it. */
    virtual juce::MemoryBlock save() = 0;
    virtual juce::String document(const juce::MemoryBlock& state) = 0;
    virtual void restore(const juce::MemoryBlock& state) = 0;
    /** Lets the instance take what the host gave it (a block, the message thread's work). */
    virtual void settle() = 0;
    /** Whether the host holds the step the plug-in shows (after a restore it is told it), not a
        value between steps. */
    virtual bool host_holds_step(int index) = 0;
};

class HostedVst3 final : public Hosted
{
public:
    HostedVst3() : instance(tq_host::load_vst3())
    {
        if (instance != nullptr)
            instance->prepareToPlay(44100.0, 256);
    }
    ~HostedVst3() override
    {
        if (instance != nullptr)
            instance->releaseResources();
    }
    bool loaded() const { return instance != nullptr; }

    int count() override { return instance->getParameters().size(); }
    juce::String name(int i) override { return param(i).getName(100); }
    bool automatable(int i) override { return param(i).isAutomatable(); }
    void set(int i, float v) override { param(i).setValue(v); }
    float value(int i) override { return param(i).getValue(); }
    juce::String shown(int i) override { return param(i).getCurrentValueAsText(); }
    juce::String text_for(int i, float v) override { return param(i).getText(v, 100); }
    bool host_holds_step(int i) override
    {
        auto& p = param(i);
        return std::abs(p.getValue() - p.getValueForText(p.getCurrentValueAsText())) < 1.0e-5f;
    }
    juce::MemoryBlock save() override
    {
        juce::MemoryBlock state;
        instance->getStateInformation(state);
        return state;
    }
    juce::String document(const juce::MemoryBlock& state) override
    {
        return tq_host::component_state_text(state);
    }
    void restore(const juce::MemoryBlock& state) override
    {
        instance->setStateInformation(state.getData(), (int)state.getSize());
    }
    void settle() override
    {
        juce::Random random(3);
        juce::AudioBuffer<float> buffer(
            juce::jmax(instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), 256);
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock(buffer, midi);
        // The plug-in takes the values on its own message thread, which the host cannot watch:
        // a pace.
        tq_test::pump_messages(300);
    }

private:
    juce::AudioProcessorParameter& param(int i) { return *instance->getParameters()[i]; }
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

class HostedVst2 final : public Hosted
{
public:
    HostedVst2() : loader(tq_host::vst2_library())
    {
        if (loader.effect() != nullptr)
            loader.start(44100.0, 256);
    }
    ~HostedVst2() override
    {
        if (loader.effect() != nullptr)
            loader.stop();
    }
    bool loaded() const { return loader.effect() != nullptr; }
    const std::string& error() const { return loader.error(); }

    int count() override { return loader.num_parameters(); }
    juce::String name(int i) override { return loader.parameter_name(i); }
    bool automatable(int i) override { return loader.can_be_automated(i); }
    void set(int i, float v) override { loader.set_parameter(i, v); }
    float value(int i) override { return loader.get_parameter(i); }
    juce::String shown(int i) override { return loader.parameter_display(i); }
    juce::String text_for(int i, float v) override
    {
        // The VST2 interface has no text for a value not set: set it, read it, put the old one back.
        const float old = loader.get_parameter(i);
        loader.set_parameter(i, v);
        const juce::String text = loader.parameter_display(i);
        loader.set_parameter(i, old);
        return text;
    }
    // The VST2 host reads the plug-in's own value.
    bool host_holds_step(int) override { return true; }
    juce::MemoryBlock save() override
    {
        const auto chunk = loader.get_chunk();
        return juce::MemoryBlock(chunk.data(), chunk.size());
    }
    juce::String document(const juce::MemoryBlock& state) override { return state.toString(); }
    void restore(const juce::MemoryBlock& state) override
    {
        const auto* bytes = static_cast<const char*>(state.getData());
        loader.set_chunk(std::vector<char>(bytes, bytes + state.getSize()));
    }
    void settle() override
    {
        std::vector<std::vector<float>> outputs(2, std::vector<float>(256, 0.0f));
        loader.process(outputs, 256);
        // The plug-in takes the values on its own message thread, which the host cannot watch:
        // a pace.
        tq_test::pump_messages(300);
    }

private:
    tq_test::Vst2Loader loader;
};

/** The parameters a host offers for automation: automatable, and neither a slot placeholder nor
    one of the VST3 wrapper's hidden MIDI controller parameters. */
std::vector<int> automatable_parameters(Hosted& hosted)
{
    std::vector<int> out;
    for (int i = 0; i < hosted.count(); ++i)
        if (hosted.automatable(i) && !hosted.name(i).startsWith("Reserved") &&
            !hosted.name(i).startsWith("MIDI CC "))
            out.push_back(i);
    return out;
}

/** Gives each parameter a value of its own that it does not show at its default (the host's
    normalised value; the plug-in may quantise it). */
void set_distinct_values(Hosted& hosted, const std::vector<int>& indices)
{
    for (size_t k = 0; k < indices.size(); ++k)
    {
        const int i = indices[k];
        const auto at_start = hosted.shown(i);
        float chosen = 0.0f;
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            chosen = (float)((k * 37 + 11 + (size_t)attempt * 29) % 101) / 100.0f;
            if (hosted.text_for(i, chosen) != at_start)
                break;
        }
        hosted.set(i, chosen);
    }
}

/** Whether the host holds the step the plug-in shows for each of `indices`. */
bool holds_steps(Hosted& hosted, const std::vector<int>& indices)
{
    return std::all_of(indices.begin(), indices.end(), [&](int i) { return hosted.host_holds_step(i); });
}

struct Setting
{
    const char* label;
    bool load_at_startup;
    bool empty_folder;
};

const Setting settings[] = {
    {"Load at startup off, same data folder", false, false},
    {"Load at startup off, empty data folder", false, true},
    {"Load at startup on, same data folder", true, false},
    {"Load at startup on, empty data folder", true, true},
};

/** The user's setting in the data folder the instance starts in. */
void choose_load_at_startup(bool on)
{
    if (!on)
        return; // off until the user sets it
    juce::StringPairArray values;
    values.set("plugin_load_at_startup", "1");
    tq_test::preset_user_properties(values, "Tonquill-Vire");
}

/** The round trip of one setting: names the parameters that did not come back, or the state that
    changed. `make` loads a new instance in the current data folder. */
template <typename Instance>
void round_trip(const char* format, const Setting& setting,
                const std::function<std::unique_ptr<Instance>()>& make)
{
    SCOPED_TRACE(std::string(format) + ": " + setting.label);
    std::optional<tq_host::ScopedPluginDataRoot> folder;
    folder.emplace();
    choose_load_at_startup(setting.load_at_startup);

    std::vector<int> indices;
    std::vector<juce::String> names, expected;
    juce::MemoryBlock first_state;
    auto first = make();
    ASSERT_NE(first, nullptr);
    indices = automatable_parameters(*first);
    ASSERT_GT(indices.size(), 250u);
    set_distinct_values(*first, indices);
    first->settle();
    for (int i : indices)
    {
        names.push_back(first->name(i));
        expected.push_back(first->shown(i));
    }
    // Saved with no editor ever opened, as a host saves a project.
    first_state = first->save();
    ASSERT_TRUE(first->document(first_state).startsWith("<?xml"));
    first.reset(); // the project is closed

    if (setting.empty_folder)
    {
        folder.reset();
        folder.emplace();
        choose_load_at_startup(setting.load_at_startup);
    }
    auto second = make();
    ASSERT_NE(second, nullptr);
    second->restore(first_state);
    second->settle();
    tq_test::wait_until(
        [&]
        {
            for (size_t k = 0; k < indices.size(); ++k)
                if (second->shown(indices[k]) != expected[k])
                    return false;
            return holds_steps(*second, indices);
        },
        "every parameter showing its saved value again, with the host on its step");

    juce::StringArray lost, between_steps;
    for (size_t k = 0; k < indices.size(); ++k)
    {
        const auto now = second->shown(indices[k]);
        if (now != expected[k])
            lost.add(names[k] + " (" + now + ", saved " + expected[k] + ")");
        if (!second->host_holds_step(indices[k]))
            between_steps.add(names[k]);
    }
    EXPECT_TRUE(between_steps.isEmpty())
        << "the host holds a value between the plug-in's steps: " << between_steps.joinIntoString(", ");
    const auto second_state = second->save();
    std::cout << "[ recall   ] " << format << ", " << setting.label << ": "
              << (indices.size() - (size_t)lost.size()) << " of " << indices.size()
              << " automatable parameters came back" << std::endl;
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " of " << indices.size()
                                << " parameters did not come back: " << lost.joinIntoString(", ");
    EXPECT_EQ(tq_host::comparable_state(second->document(second_state)),
              tq_host::comparable_state(second->document(first_state)))
        << "the state saved after the reload differs from the one restored";
}

} // namespace

TEST(Vst3ProjectRecall, EveryAutomatableParameterComesBackInBothSettingsAndDataFolders)
{
    for (const auto& setting : settings)
        round_trip<HostedVst3>("VST3", setting,
                               []
                               {
                                   auto hosted = std::make_unique<HostedVst3>();
                                   return hosted->loaded() ? std::move(hosted) : nullptr;
                               });
}

TEST(Vst2ProjectRecall, EveryAutomatableParameterComesBackInBothSettingsAndDataFolders)
{
    for (const auto& setting : settings)
        round_trip<HostedVst2>("VST2", setting,
                               []
                               {
                                   auto hosted = std::make_unique<HostedVst2>();
                                   if (!hosted->loaded())
                                       ADD_FAILURE() << hosted->error();
                                   return hosted->loaded() ? std::move(hosted) : nullptr;
                               });
}
