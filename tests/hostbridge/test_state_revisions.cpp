// Plug-in states saved by earlier versions and by this one (tests/hostbridge/states, each written
// by the built plug-in of its version with host parameters moved away from their defaults) load
// into an instance with every value they hold; a state of a later revision loads what this version
// knows, and the log says so.
#include "BridgeRig.h"

#include "core/LogFile.h"
#include "core/Xml.h"

using tq_bridge::BridgeRig;

namespace
{

juce::String fixture_text(const char* name)
{
    return juce::File(TQ_HOSTBRIDGE_STATES).getChildFile(name).loadFileAsString();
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
            juce::StringArray names, saved_names;
            for (auto* patch : favourites->getChildWithTagNameIterator("Patch"))
                names.add(patch->getStringAttribute("index") + " " + patch->getStringAttribute("name"));
            if (const auto* saved_favourites = now->getChildByName("favourites"))
                for (auto* patch : saved_favourites->getChildWithTagNameIterator("Patch"))
                    saved_names.add(patch->getStringAttribute("index") + " " +
                                    patch->getStringAttribute("name"));
            compare("favourites", names.joinIntoString("|"), saved_names.joinIntoString("|"));
        }
        return missing;
    }
};

} // namespace

TEST(StateRevisions, StatesOfEarlierVersionsAndOfThisOneLoadWithEveryValue)
{
    // 6565fd3: the patch, port 0 and the favourites, no revision. 84201b6: the values beside the
    // patch ("host_values") too. revision2: this version's.
    for (const char* name : {"6565fd3.xml", "84201b6.xml", "revision2.xml"})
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
        EXPECT_EQ(saved->getIntAttribute("revision"), 2) << "this version saves its own revision";
    }
}

TEST(StateRevisions, AStateOfALaterRevisionLoadsWhatThisVersionKnowsAndTheLogSaysSo)
{
    const auto known = juce::parseXML(fixture_text("revision2.xml"));
    ASSERT_NE(known, nullptr);
    // What a later version might add: a new part of the state, a new record in the patch and a new
    // record beside it.
    juce::XmlElement later(*known);
    later.setAttribute("revision", 3);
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
    EXPECT_EQ(saved->getIntAttribute("revision"), 2);
    EXPECT_EQ(saved->getChildByName("arrangement"), nullptr) << "what this version does not know is not kept";
    const auto log = qvr_app::LogFile::file().loadFileAsString();
    EXPECT_TRUE(
        log.contains("the state was saved by a newer version (revision 3; this version reads revision 2)"))
        << log;
}
