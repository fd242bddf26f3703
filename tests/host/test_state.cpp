// The host's saved state of the built plug-ins: it survives round trips into new instances, and
// empty, random, truncated or foreign data never crashes the plug-in nor changes its state.
#include "HostSupport.h"
#include "Vst2Loader.h"

#include "device/VireAudioProcessor.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"

#include <map>

namespace
{

juce::MemoryBlock get_state(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    return state;
}

std::vector<char> to_chunk(const juce::MemoryBlock& block)
{
    auto* bytes = static_cast<const char*>(block.getData());
    return {bytes, bytes + block.getSize()};
}

juce::String chunk_text(const std::vector<char>& chunk)
{
    return juce::String::fromUTF8(chunk.data(), (int) chunk.size());
}

} // namespace

TEST(Vst3State, RoundTripsTwiceIntoNewInstances)
{
    tq_host::ScopedPluginDataRoot data;
    auto first = tq_host::load_vst3();
    ASSERT_NE(first, nullptr);
    const auto first_state = get_state(*first);
    const auto first_text = tq_host::component_state_text(first_state);
    ASSERT_TRUE(first_text.contains("<Tonquill-Vire")) << first_text;

    auto second = tq_host::load_vst3();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(first_state.getData(), (int) first_state.getSize());
    const auto second_state = get_state(*second);

    auto third = tq_host::load_vst3();
    ASSERT_NE(third, nullptr);
    third->setStateInformation(second_state.getData(), (int) second_state.getSize());
    const auto third_state = get_state(*third);

    const auto expected = tq_host::comparable_state(first_text);
    ASSERT_TRUE(expected.isNotEmpty());
    EXPECT_EQ(tq_host::comparable_state(tq_host::component_state_text(second_state)), expected);
    EXPECT_EQ(tq_host::comparable_state(tq_host::component_state_text(third_state)), expected);

    // An instance given its own state keeps it exactly.
    third->setStateInformation(third_state.getData(), (int) third_state.getSize());
    EXPECT_EQ(get_state(*third), third_state);
}

TEST(Vst3State, MalformedAndForeignStatesChangeNothing)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    const auto before = get_state(*instance);
    const auto valid_component = tq_host::component_state(before);
    ASSERT_GT(valid_component.getSize(), 0u);

    for (const auto& [name, payload] : tq_host::hostile_states(valid_component))
    {
        // Once as the plug-in's own state inside a well-formed host state, once as the host's
        // whole state (which the host's side must refuse without bothering the plug-in).
        const auto wrapped = tq_host::host_state_with_component(payload);
        instance->setStateInformation(wrapped.getData(), (int) wrapped.getSize());
        instance->setStateInformation(payload.getData(), (int) payload.getSize());
        EXPECT_EQ(tq_host::component_state(get_state(*instance)), valid_component) << name;
    }
}

TEST(Vst3State, StateCallsBetweenProcessCalls)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3(48000.0, 256);
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 256);
    const auto saved = get_state(*instance);
    const auto hostile = tq_host::hostile_states(tq_host::component_state(saved));

    juce::Random random(21);
    for (size_t round = 0; round < 40; ++round)
    {
        ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 256, random)) << round;
        const auto state = get_state(*instance);
        ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 128, random)) << round;
        instance->setStateInformation(state.getData(), (int) state.getSize());
        ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 256, random)) << round;
        const auto wrapped = tq_host::host_state_with_component(hostile[round % hostile.size()].second);
        instance->setStateInformation(wrapped.getData(), (int) wrapped.getSize());
        ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 7, random)) << round;
    }
    EXPECT_EQ(tq_host::component_state(get_state(*instance)), tq_host::component_state(saved));
    instance->releaseResources();
}

TEST(Vst2State, ChunksRoundTripTwiceIntoNewInstances)
{
    tq_host::ScopedPluginDataRoot data;
    for (int index : {0, 1}) // the whole bank and the current program
    {
        tq_test::Vst2Loader first(tq_host::vst2_library());
        ASSERT_NE(first.effect(), nullptr) << first.error();
        const auto first_chunk = first.get_chunk(index);
        ASSERT_TRUE(chunk_text(first_chunk).contains("<Tonquill-Vire")) << index;

        tq_test::Vst2Loader second(tq_host::vst2_library());
        ASSERT_NE(second.effect(), nullptr) << second.error();
        second.set_chunk(first_chunk, index);
        const auto second_chunk = second.get_chunk(index);

        tq_test::Vst2Loader third(tq_host::vst2_library());
        ASSERT_NE(third.effect(), nullptr) << third.error();
        third.set_chunk(second_chunk, index);
        const auto third_chunk = third.get_chunk(index);

        const auto expected = tq_host::comparable_state(chunk_text(first_chunk));
        ASSERT_TRUE(expected.isNotEmpty());
        EXPECT_EQ(tq_host::comparable_state(chunk_text(second_chunk)), expected) << index;
        EXPECT_EQ(tq_host::comparable_state(chunk_text(third_chunk)), expected) << index;

        third.set_chunk(third_chunk, index);
        EXPECT_EQ(third.get_chunk(index), third_chunk) << index;
    }
}

TEST(Vst2State, MalformedAndForeignChunksChangeNothing)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    const auto before = plugin.get_chunk();
    ASSERT_FALSE(before.empty());

    juce::MemoryBlock valid(before.data(), before.size());
    for (const auto& [name, payload] : tq_host::hostile_states(valid))
        for (int index : {0, 1})
        {
            plugin.set_chunk(to_chunk(payload), index);
            EXPECT_EQ(plugin.get_chunk(), before) << name << ", index " << index;
        }
}

TEST(Vst2State, ChunkCallsBetweenProcessCalls)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    const auto saved = plugin.get_chunk();
    const auto hostile = tq_host::hostile_states(juce::MemoryBlock(saved.data(), saved.size()));

    plugin.start(44100.0, 256);
    juce::Random random(22);
    const auto process = [&](int frames)
    {
        auto outputs = tq_host::noise_channels<float>(plugin.effect()->numOutputs, frames, random);
        plugin.send_midi_buffer(tq_host::random_midi(random, frames));
        plugin.process(outputs, frames);
        return tq_host::is_silent(outputs, frames);
    };
    for (size_t round = 0; round < 40; ++round)
    {
        ASSERT_TRUE(process(256)) << round;
        const auto chunk = plugin.get_chunk();
        ASSERT_TRUE(process(64)) << round;
        plugin.set_chunk(chunk);
        ASSERT_TRUE(process(256)) << round;
        plugin.set_chunk(to_chunk(hostile[round % hostile.size()].second));
        ASSERT_TRUE(process(1)) << round;
    }
    plugin.stop();
    EXPECT_EQ(plugin.get_chunk(), saved);
    EXPECT_EQ(plugin.misplaced_midi_out(), 0);
}

namespace
{

/** A state of revision 3 with page data of its own: a patch with its step sequence and an XY
    assignment, favourites in use (one an earlier version wrote at version 1, one written as this
    version writes them, its chorus feedback negative), a value beside the patch. */
const char* const page_data_state =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Tonquill-Vire revision=\"3\"><current_state name=\"Page Data\" current_preset=\"0\" version=\"2\">"
    "<Parameters Filter_Res=\"79\"/>"
    "<Seq on=\"1010101010101010\" active=\"1111111100000000\" len=\"16\" gate=\"40\" bpm=\"20.0\" swing=\"10\""
    " res=\"1\"/>"
    "<XY id_0=\"4\" min_0=\"10\" max_0=\"90\" inv_0=\"1\"/></current_state>"
    "<per_instance plugin_instance=\"1\" midi_port_0=\"\" midi_ch_0=\"1\"/>"
    "<favourites compact=\"1\"><Patch index=\"2\" name=\"Lead 3\" version=\"1\"><Parameters Filter_Res=\"12\"/>"
    "</Patch><Patch index=\"7\" name=\"Pad 7\" version=\"2\"><Parameters Fx_Chorus_Feedback=\"-20\""
    " Filter_Res=\"90\" Env2_Decay=\"33\"/><XY id_0=\"3\" min_0=\"5\" max_0=\"60\" inv_0=\"0\"/></Patch>"
    "</favourites>"
    "<host_values compact=\"1\"><value path=\"/xy2/y\" value=\"40\"/></host_values></Tonquill-Vire>";

/** The values the stored favourite "Pad 7" (slot 7) of page_data_state holds. */
const std::pair<const char*, int> pad_7_values[] = {
    {"/fx/chorus/feedback", -20}, {"/filter/res", 90}, {"/env2/decay", 33}};

/** One favourite as its user gets it: the name, each value and text by path, and the editor data
    (what the slot writes besides its values), by key. */
using Favourite = std::map<juce::String, juce::String>;

/** What a user gets of a state's "favourites" element: favourites bank 2 of a new instance of the
    product (in a data folder of its own) reads it as a restore does, slot by slot. */
std::vector<Favourite> read_favourites(const juce::XmlElement& favourites)
{
    tq_test::TempDataRoot data;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    processor->post_create();
    auto* app = processor->get_app();
    app->read_favourites(favourites);
    auto* bank = app->get_favourites2();
    std::vector<Favourite> slots;
    for (int i = 0; bank != nullptr && i < bank->size(); ++i)
    {
        auto& preset = bank->get(i, false, true, false);
        Favourite slot;
        slot["name"] = preset.get_name();
        const auto values = preset.get_values();
        for (const auto& [path, value] : values.ints)
            slot[path] = juce::String(value);
        for (const auto& [path, text] : values.texts)
            slot[path] = "\"" + text + "\"";
        juce::XmlElement written("Patch");
        preset.save_xml(written);
        written.deleteAllChildElementsWithTagName("Parameters");
        slot["editor data"] = written.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
        slots.push_back(std::move(slot));
    }
    return slots;
}

/** The favourites `held` gives its user otherwise than `given` does: slot, key, both values. */
juce::StringArray favourites_not_held(const std::vector<Favourite>& given, const std::vector<Favourite>& held)
{
    juce::StringArray differences;
    if (held.size() != given.size())
        differences.add("favourites: " + juce::String((int) held.size()) + " slots, not "
                        + juce::String((int) given.size()));
    for (size_t i = 0; i < juce::jmin(given.size(), held.size()); ++i)
    {
        auto keys = given[i];
        keys.insert(held[i].begin(), held[i].end());
        for (const auto& key : keys)
        {
            const auto a = given[i].find(key.first);
            const auto b = held[i].find(key.first);
            const auto expected = a != given[i].end() ? a->second : juce::String("(none)");
            const auto actual = b != held[i].end() ? b->second : juce::String("(none)");
            if (expected != actual)
                differences.add("favourite " + juce::String((int) i) + " " + key.first + ": " + actual
                                + ", not " + expected);
        }
    }
    return differences;
}

/** The "index" of each "Patch" a "favourites" element holds (in it or in the store's child). */
juce::StringArray slots_held(const juce::XmlElement& favourites)
{
    juce::StringArray indices;
    for (auto* child : favourites.getChildIterator())
    {
        if (child->hasTagName("Patch"))
            indices.add(child->getStringAttribute("index"));
        for (auto* patch : child->getChildWithTagNameIterator("Patch"))
            indices.add(patch->getStringAttribute("index"));
    }
    return indices;
}

/** What of the page data state `text` does not hold, part by part: the favourites as their user
    gets them (`given`: those of page_data_state), the other parts as written. */
juce::StringArray page_data_not_held(const juce::String& text, const std::vector<Favourite>& given_favourites)
{
    const auto given = juce::parseXML(page_data_state);
    const auto held = juce::parseXML(text);
    if (given == nullptr || held == nullptr)
        return {"no document"};
    juce::StringArray missing;
    if (held->getIntAttribute("revision") != 3)
        missing.add("revision " + held->getStringAttribute("revision"));
    auto same = [&](const juce::String& what, const juce::XmlElement* expected, const juce::XmlElement* actual)
    {
        if (expected == nullptr || actual == nullptr || !expected->isEquivalentTo(actual, true))
            missing.add(what + ": " + (actual != nullptr ? actual->toString() : juce::String("(none)")));
    };
    const auto* current = given->getChildByName("current_state");
    const auto* held_current = held->getChildByName("current_state");
    if (held_current == nullptr)
        return {"no current_state"};
    for (auto* part : {"Parameters", "Seq", "XY"})
        same(part, current->getChildByName(part), held_current->getChildByName(part));
    if (const auto* favourites = held->getChildByName("favourites"))
    {
        // Still the compact form, with the slots in use alone.
        const auto* given_favourites_element = given->getChildByName("favourites");
        if (!favourites->getBoolAttribute("compact") || given_favourites_element == nullptr
            || slots_held(*favourites) != slots_held(*given_favourites_element))
            missing.add("favourites: " + favourites->toString());
        const auto held_favourites = read_favourites(*favourites);
        missing.addArray(favourites_not_held(given_favourites, held_favourites));
        // The stored favourite keeps its values, its negative chorus feedback among them.
        for (const auto& [path, value] : pad_7_values)
            if (held_favourites.size() <= 7 || held_favourites[7].count(path) == 0
                || held_favourites[7].at(path) != juce::String(value))
                missing.add("favourite 7 " + juce::String(path) + " is not " + juce::String(value));
    }
    else
        missing.add("favourites: (none)");
    same("host_values", given->getChildByName("host_values"), held->getChildByName("host_values"));
    return missing;
}

/** The favourites of page_data_state as their user gets them (checked: "Pad 7" holds its values). */
std::vector<Favourite> page_data_favourites()
{
    const auto given = juce::parseXML(page_data_state);
    const auto* favourites = given != nullptr ? given->getChildByName("favourites") : nullptr;
    if (favourites == nullptr)
        return {};
    auto slots = read_favourites(*favourites);
    EXPECT_GT(slots.size(), 7u);
    if (slots.size() > 7)
    {
        EXPECT_EQ(slots[2]["name"], "Lead 3");
        EXPECT_EQ(slots[7]["name"], "Pad 7");
        for (const auto& [path, value] : pad_7_values)
            EXPECT_EQ(slots[7][path], juce::String(value)) << path;
    }
    return slots;
}

/** Lets a hosted instance take what the host gave it: a block, and the plug-in's own message
    thread (which the host cannot watch) a pace. */
void settle(juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer(juce::jmax(2, instance.getTotalNumOutputChannels()), 256);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock(buffer, midi);
    tq_test::pump_messages(300);
}

} // namespace

TEST(Vst3State, PageDataOfACompactStateComesBackInTheNextSaves)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3(44100.0, 256);
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(44100.0, 256);
    const juce::String text(page_data_state);
    const auto state = tq_host::host_state_with_component(juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()));
    instance->setStateInformation(state.getData(), (int) state.getSize());
    settle(*instance);
    const auto favourites = page_data_favourites();
    // The first save after the restore, and the next one (the plug-in's message thread has
    // rebuilt the document from what the instance holds by then).
    for (int save = 0; save < 2; ++save)
    {
        const auto missing = page_data_not_held(tq_host::component_state_text(get_state(*instance)), favourites);
        EXPECT_TRUE(missing.isEmpty()) << "save " << save << ":\n" << missing.joinIntoString("\n");
        settle(*instance);
    }
    // Into a new instance, from the state the first one saved.
    const auto saved = get_state(*instance);
    auto second = tq_host::load_vst3(44100.0, 256);
    ASSERT_NE(second, nullptr);
    second->prepareToPlay(44100.0, 256);
    second->setStateInformation(saved.getData(), (int) saved.getSize());
    settle(*second);
    get_state(*second);
    settle(*second);
    const auto missing = page_data_not_held(tq_host::component_state_text(get_state(*second)), favourites);
    EXPECT_TRUE(missing.isEmpty()) << missing.joinIntoString("\n");
    instance->releaseResources();
    second->releaseResources();
}

TEST(Vst2State, PageDataOfACompactStateComesBackInTheNextSaves)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    const std::string text(page_data_state);
    plugin.set_chunk(std::vector<char>(text.begin(), text.end()));
    tq_test::pump_messages(300);
    const auto favourites = page_data_favourites();
    for (int save = 0; save < 2; ++save)
    {
        const auto missing = page_data_not_held(chunk_text(plugin.get_chunk()), favourites);
        EXPECT_TRUE(missing.isEmpty()) << "save " << save << ":\n" << missing.joinIntoString("\n");
        tq_test::pump_messages(300);
    }
    tq_test::Vst2Loader second(tq_host::vst2_library());
    ASSERT_NE(second.effect(), nullptr) << second.error();
    second.set_chunk(plugin.get_chunk());
    tq_test::pump_messages(300);
    second.get_chunk();
    tq_test::pump_messages(300);
    const auto missing = page_data_not_held(chunk_text(second.get_chunk()), favourites);
    EXPECT_TRUE(missing.isEmpty()) << missing.joinIntoString("\n");
}
