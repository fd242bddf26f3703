// Plug-in states saved by earlier versions and by this one (tests/hostbridge/states, each written
// by the built plug-in of its version with host parameters moved away from their defaults) load
// into an instance with every value they hold; a state of a later revision loads what this version
// knows, and the log says so.
#include "BridgeRig.h"

#include "core/LogFile.h"
#include "core/Xml.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

#include <map>

using tq_bridge::BridgeRig;

namespace
{

juce::String fixture_text(const char* name)
{
    return juce::File(TQ_HOSTBRIDGE_STATES).getChildFile(name).loadFileAsString();
}

/** The slots of a "favourites" element as "index name", slot by slot: in the compact form of
    revision 3 (compact="1") a slot the element leaves out is an empty one. */
juce::StringArray favourite_names(const juce::XmlElement& favourites)
{
    std::map<int, juce::String> names;
    for (auto* patch : favourites.getChildWithTagNameIterator("Patch"))
        names[patch->getIntAttribute("index")] = patch->getStringAttribute("name");
    juce::StringArray slots;
    for (int i = 0; i < 16; ++i)
    {
        const auto found = names.find(i);
        slots.add(juce::String(i) + " " +
                  (found != names.end()                  ? found->second
                   : favourites.getBoolAttribute("compact") ? juce::String("<Empty>")
                                                            : juce::String("(none)")));
    }
    return slots;
}

/** An instance of the edition's own parameter table, with no synthesizer: a project opened
    without the synthesizer keeps the patch of its state. */
struct State_Rig
{
    BridgeRig rig{{}, false};

    /** Hands `document` to the instance as a host restoring a project does. */
    void restore(const juce::String& document)
    {
        rig.processor->setStateInformation(document.toRawUTF8(), (int)document.getNumBytesAsUTF8());
    }

    /** The state document the instance saves now. */
    std::unique_ptr<juce::XmlElement> saved()
    {
        juce::MemoryBlock state;
        rig.processor->getStateInformation(state);
        return qvr_app::parse_xml_strict(state.toString());
    }

    /** The host parameter of a patch record by the record's XML name ("Filter_Res" is "Filter Res"). */
    juce::AudioProcessorParameter* host_parameter(const juce::String& xml_name)
    {
        const auto name = xml_name.replaceCharacter('_', ' ');
        for (auto* p : rig.processor->getParameters())
            if (p->getName(100) == name)
                return p;
        return nullptr;
    }

    /** Every value of the state `fixture` that the instance does not hold, as the state it saves
        and its host parameters show it: the patch's name, program and values, the values beside
        the patch, port 0's device and channel, and the favourites' names. */
    juce::StringArray values_not_loaded(const juce::XmlElement& fixture)
    {
        const auto now = saved();
        if (now == nullptr)
            return {"no saved state"};
        juce::StringArray missing;
        auto compare = [&](const juce::String& what, const juce::String& expected, const juce::String& actual)
        {
            if (expected != actual)
                missing.add(what + ": " + expected + " expected, " + actual + " held");
        };
        const auto* current = fixture.getChildByName("current_state");
        const auto* saved_current = now->getChildByName("current_state");
        if (current == nullptr || saved_current == nullptr)
            return {"no current_state"};
        for (auto* attribute : {"name", "current_preset"})
            compare(attribute, current->getStringAttribute(attribute),
                    saved_current->getStringAttribute(attribute));

        const auto* values = current->getChildByName("Parameters");
        const auto* saved_values = saved_current->getChildByName("Parameters");
        for (int i = 0; values != nullptr && i < values->getNumAttributes(); ++i)
        {
            const auto name = values->getAttributeName(i);
            const auto value = values->getAttributeValue(i);
            // A record at its default is left out of a saved patch: the first revision wrote every
            // D-Ozara destination, which start at 0.
            compare(name, value, saved_values != nullptr ? saved_values->getStringAttribute(name, "0") : "0");
            // The host sees the value too, where its parameter shows it as a number.
            if (auto* p = host_parameter(name))
                if (const auto shown = p->getCurrentValueAsText(); shown.containsOnly("-0123456789"))
                    compare(name + " shown to the host", value, shown);
        }

        if (const auto* host_values = fixture.getChildByName("host_values"))
            for (auto* value : host_values->getChildWithTagNameIterator("value"))
            {
                const auto path = value->getStringAttribute("path");
                const auto* record = rig.table().find(path);
                compare(path, value->getStringAttribute("value"),
                        record != nullptr ? juce::String(record->get_value()) : juce::String("(none)"));
            }

        const auto* instance_values = fixture.getChildByName("per_instance");
        const auto* saved_instance = now->getChildByName("per_instance");
        if (instance_values != nullptr && saved_instance != nullptr)
            for (auto* attribute : {"midi_port_0", "midi_ch_0"})
                compare(attribute, instance_values->getStringAttribute(attribute),
                        saved_instance->getStringAttribute(attribute));

        if (const auto* favourites = fixture.getChildByName("favourites"))
        {
            const auto* saved_favourites = now->getChildByName("favourites");
            compare("favourites", favourite_names(*favourites).joinIntoString("|"),
                    saved_favourites != nullptr ? favourite_names(*saved_favourites).joinIntoString("|")
                                                : juce::String("(none)"));
        }
        return missing;
    }
};

} // namespace

TEST(StateRevisions, StatesOfEarlierVersionsAndOfThisOneLoadWithEveryValue)
{
    // 6565fd3: the patch, port 0 and the favourites, no revision. 84201b6: the values beside the
    // patch ("host_values") too. revision2: the same with the revision. revision3: this version's,
    // compact.
    for (const char* name : {"6565fd3.xml", "84201b6.xml", "revision2.xml", "revision3.xml"})
    {
        SCOPED_TRACE(name);
        const auto text = fixture_text(name);
        auto fixture = juce::parseXML(text);
        ASSERT_NE(fixture, nullptr);
        // The fixture holds a patch moved away from its defaults.
        const auto* values = fixture->getChildByName("current_state")->getChildByName("Parameters");
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(values->getStringAttribute("Filter_Res"), "79");
        EXPECT_EQ(values->getStringAttribute("Osc1_Coarse"), "-77");

        State_Rig r;
        ASSERT_FALSE(r.values_not_loaded(*fixture).isEmpty()) << "a new instance holds other values";
        r.restore(text);
        const auto missing = r.values_not_loaded(*fixture);
        EXPECT_TRUE(missing.isEmpty()) << missing.joinIntoString("\n");
        const auto saved = r.saved();
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->getIntAttribute("revision"), 3) << "this version saves its own revision";
    }
}

TEST(StateRevisions, AStateOfALaterRevisionLoadsWhatThisVersionKnowsAndTheLogSaysSo)
{
    const auto known = juce::parseXML(fixture_text("revision2.xml"));
    ASSERT_NE(known, nullptr);
    // What a later version might add: a new part of the state, a new record in the patch and a new
    // record beside it.
    juce::XmlElement later(*known);
    later.setAttribute("revision", 4);
    later.createNewChildElement("arrangement")->setAttribute("bars", 16);
    later.getChildByName("current_state")->getChildByName("Parameters")->setAttribute("Future_Knob", 7);
    auto* future_value = later.getChildByName("host_values")->createNewChildElement("value");
    future_value->setAttribute("path", "/future/knob");
    future_value->setAttribute("value", 5);

    State_Rig r;
    r.restore(later.toString());
    const auto missing = r.values_not_loaded(*known);
    EXPECT_TRUE(missing.isEmpty()) << missing.joinIntoString("\n");
    const auto saved = r.saved();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getIntAttribute("revision"), 3);
    EXPECT_EQ(saved->getChildByName("arrangement"), nullptr) << "what this version does not know is not kept";
    const auto log = qvr_app::LogFile::file().loadFileAsString();
    EXPECT_TRUE(
        log.contains("the state was saved by a newer version (revision 4; this version reads revision 3)"))
        << log;
}

TEST(StateRevisions, ACompactStateLeavesOutWhatANewInstanceHoldsAndARestoreGivesItBack)
{
    // The records beside the patch, as the full form of revision 2 lists them.
    const auto full = juce::parseXML(fixture_text("revision2.xml"));
    ASSERT_NE(full, nullptr);
    juce::StringArray beside;
    for (auto* value : full->getChildByName("host_values")->getChildWithTagNameIterator("value"))
        beside.add(value->getStringAttribute("path"));
    ASSERT_GE(beside.size(), 30);

    State_Rig fresh;
    std::map<juce::String, int> initial;
    for (const auto& path : beside)
        initial[path] = fresh.rig.table().find(path)->get_value();

    State_Rig r;
    {
        // A new instance's document holds no empty favourite and no value at its default.
        const auto saved = r.saved();
        ASSERT_NE(saved, nullptr);
        const auto* favourites = saved->getChildByName("favourites");
        ASSERT_NE(favourites, nullptr);
        EXPECT_TRUE(favourites->getBoolAttribute("compact"));
        EXPECT_EQ(favourites->getNumChildElements(), 0);
        const auto* host_values = saved->getChildByName("host_values");
        EXPECT_TRUE(host_values == nullptr || host_values->getNumChildElements() == 0);
    }

    // Every record beside the patch moved by the host, a favourite stored.
    for (const auto& path : beside)
    {
        auto* p = r.rig.table().find(path);
        ASSERT_NE(p->host_parameter, nullptr) << path;
        p->host_parameter->setValueNotifyingHost(0.77f);
    }
    tq_test::pump_messages_until(
        [&]
        {
            for (const auto& path : beside)
                if (r.rig.table().find(path)->get_value() == initial[path])
                    return false;
            return true;
        });
    auto& favourite = r.rig.app->get_favourites2()->get(5, false, false, false);
    favourite.set_name("Bass 5");
    {
        const auto saved = r.saved();
        ASSERT_NE(saved, nullptr);
        const auto* favourites = saved->getChildByName("favourites");
        ASSERT_NE(favourites, nullptr);
        EXPECT_EQ(favourite_names(*favourites)[5], "5 Bass 5");
        EXPECT_EQ(favourites->getNumChildElements(), 1) << "only the slot in use";
        const auto* host_values = saved->getChildByName("host_values");
        ASSERT_NE(host_values, nullptr);
        EXPECT_EQ(host_values->getNumChildElements(), beside.size());
    }

    // revision3.xml names three records and no favourite: the others are a new instance's again.
    const auto compact = juce::parseXML(fixture_text("revision3.xml"));
    ASSERT_NE(compact, nullptr);
    std::map<juce::String, int> expected = initial;
    for (auto* value : compact->getChildByName("host_values")->getChildWithTagNameIterator("value"))
        expected[value->getStringAttribute("path")] = value->getIntAttribute("value");
    ASSERT_EQ(expected.size(), initial.size());
    r.restore(fixture_text("revision3.xml"));
    juce::StringArray wrong;
    for (const auto& [path, value] : expected)
        if (const int held = r.rig.table().find(path)->get_value(); held != value)
            wrong.add(path + ": " + juce::String(held) + " held, " + juce::String(value) + " expected");
    EXPECT_TRUE(wrong.isEmpty()) << wrong.joinIntoString("\n");
    EXPECT_EQ(favourite.get_name(), "<Empty>");
    const auto missing = r.values_not_loaded(*compact);
    EXPECT_TRUE(missing.isEmpty()) << missing.joinIntoString("\n");
}
