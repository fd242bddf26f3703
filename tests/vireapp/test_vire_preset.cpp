// The Vire patch and multi: labels, version-1 rules, old attribute names, values, images and XML
// of both parts, and fixed wavetables.
#include "VireAppFixture.h"

#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/AttributesDB.h"

using qvr_tq::Vire::Mode;
using tq_test::Vire_App_Instance;

namespace
{
// The returned preset belongs to the caller and is in no store. Tests declare the instance first,
// so the preset is destroyed before the app that made it.
std::unique_ptr<qvr_tq::Vire::Preset> make(Vire_App_Instance& s, int index, const juce::String& name = "P")
{
    return std::unique_ptr<qvr_tq::Vire::Preset>(
        dynamic_cast<qvr_tq::Vire::Preset*>(s.vire().create_preset(index, name, false)));
}
} // namespace

TEST(VirePreset, NumbersCarryTheBankLetter)
{
    Vire_App_Instance s(Mode::vire);
    auto patch = make(s, 5);
    // A bank holds 128 presets: 130 is 128 + 2, so "B002", and 511 is 3 * 128 + 127, so "D127".
    // Without the flag only the number within the bank remains.
    const struct
    {
        int index;
        bool flag;
        const char* text;
    } cases[] = {{130, true, "B002"},
                 {130, false, "002"},
                 {0, true, "A000"},
                 {511, true, "D127"},
                 {127, false, "127"}};
    for (const auto& c : cases)
        EXPECT_EQ(patch->get_number_text(c.index, c.flag), c.text) << c.index;
    EXPECT_EQ(patch->get_number_label(0), "A000");
    // -1 stands for the preset's own index, here 5.
    EXPECT_EQ(patch->get_number_label(-1), "A005");
    // 300 is 2 * 128 + 44. Unlike in get_number_text, passing false here does not drop the bank
    // letter.
    EXPECT_EQ(patch->get_number_label(300, false), "C044");
}

TEST(VirePreset, CreationIndexesFrom512MakeMultis)
{
    Vire_App_Instance s(Mode::zurezu);
    // Indexes from 512 on share one creation call with the patches: 512 is taken off, so 515
    // becomes multi 3, with the larger image.
    auto multi = make(s, 515);
    EXPECT_TRUE(multi->is_multi);
    EXPECT_EQ(multi->get_index(), 3);
    EXPECT_EQ(multi->get_kind(), 2);
    EXPECT_EQ(multi->get_sysex().length, 1022);

    // This call makes a multi from the index as it is, without the 512 added.
    std::unique_ptr<qvr_midi::Preset> also(s.vire().create_multi_preset(3, "M", false));
    EXPECT_EQ(also->get_index(), 3);
    EXPECT_EQ(also->get_kind(), 2);

    // 511 is the last index that still gives a patch.
    auto patch = make(s, 511);
    EXPECT_FALSE(patch->is_multi);
    EXPECT_EQ(patch->get_index(), 511);
    EXPECT_EQ(patch->get_sysex().length, 510);
}

TEST(VirePreset, OldLetteredAttributeNamesBecomeNumbers)
{
    Vire_App_Instance s(Mode::vire);
    auto patch = make(s, 0);
    // Only a lowercase letter right after "Mod" or "Fxmod", followed by an underscore or the end
    // of the name, turns into its place in the alphabet: b gives 2, z gives 26. Capitals, digits
    // and a bare "Mod" stay as they are.
    const std::pair<const char*, const char*> cases[] = {{"Modb_depth", "Mod2_depth"},
                                                         {"Fxmodc_amount", "Fxmod3_amount"},
                                                         {"ModA", "ModA"},
                                                         {"Mod1x", "Mod1x"},
                                                         {"Fxmod1", "Fxmod1"},
                                                         {"Moda", "Mod1"},
                                                         {"Modz_x", "Mod26_x"},
                                                         {"Mod", "Mod"},
                                                         {"Osc1_Wave", "Osc1_Wave"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(patch->map_xml_name(in), out) << in;
}

TEST(VirePreset, VersionOneDefaultsAndConversions)
{
    for (auto mode : {Mode::vire, Mode::zurezu})
    {
        Vire_App_Instance s(mode);
        const bool zurezu = mode == Mode::zurezu;
        auto& table = s.table();
        auto preset = make(s, 0);
        // With multis the parameters lie under a part prefix. Part 2 is used to show that the
        // rules hold behind the prefix and not only for plain paths.
        const auto prefix = zurezu ? juce::String("/t2") : juce::String();
        // Values a version-1 file leaves out. Some parameters have a fixed old value, others fall
        // back to their own default; "/env2/repeats" does one or the other depending on the mode.
        const struct
        {
            const char* path;
            int v1; // -1: the record's own default
        } cases[] = {{"/osc1/wave", 0},       {"/osc2/wave", -1},   {"/osc3/wave", 0},
                     {"/env1/hold", 2},       {"/env2/decay", 90},  {"/env3/sustain", 127},
                     {"/env2/release", 40},   {"/env3/trigger", 0}, {"/env2/repeats", zurezu ? 0 : -1},
                     {"/lfo3/sync_rate", 16}, {"/lfo4/rate", 0},    {"/env1/decay", -1}};
        for (const auto& c : cases)
        {
            auto* p = table.find(prefix + c.path);
            ASSERT_NE(p, nullptr) << c.path;
            const int own = p->get_default_midi_val();
            EXPECT_EQ(preset->get_default_for_version(*p, 1), c.v1 == -1 ? own : c.v1) << p->path;
            // From version 2 on, a parameter's own default applies even where version 1 had a
            // different one.
            EXPECT_EQ(preset->get_default_for_version(*p, 2), own) << p->path;
        }
        auto* feedback = table.find(prefix + "/fx/chorus/feedback");
        ASSERT_NE(feedback, nullptr);
        // Version 1 stored this value with 64 added, so 100 becomes 36. A version-2 value passes
        // through unchanged.
        EXPECT_EQ(preset->convert_value(*feedback, 1, 100), 36);
        EXPECT_EQ(preset->convert_value(*feedback, 2, 100), 100);
    }
}

TEST(VirePreset, AVersionOneFileGetsTheOldDefaultsThroughTheStore)
{
    Vire_App_Instance s(Mode::vire);
    auto& stored = s.patches().get(4, false, true, false);
    auto* feedback = s.table().find("/fx/chorus/feedback");
    ASSERT_NE(feedback, nullptr);
    // Both versions load into the same preset, so the second pass also shows that a load replaces
    // earlier values: the 90 from version 1 must give way to the default.
    for (int version : {1, 2})
    {
        juce::XmlElement element("Patch");
        element.setAttribute("version", version);
        // Only the chorus feedback is in the file, so the decay checked below has to come from the
        // defaults for that version.
        element.createNewChildElement("Parameters")->setAttribute(feedback->joined_name, 100);
        stored.load_xml(element);
        EXPECT_EQ(stored.get_value("/env2/decay"),
                  version == 1 ? 90 : s.table().find("/env2/decay")->get_default_midi_val());
        EXPECT_EQ(stored.get_value("/fx/chorus/feedback"), version == 1 ? 36 : 100);
    }
}

TEST(VirePreset, StoresWrittenByTheProgramReadBackWithTheirChorusFeedback)
{
    // The multi store and both favourites banks write the values as they are: read back, a
    // negative chorus feedback is not moved down again as the old files' offset values are.
    for (const auto mode : {Mode::zurezu, Mode::vire})
    {
        Vire_App_Instance s(mode);
        const bool multi = mode == Mode::zurezu;
        std::vector<qvr_midi::Presets*> stores{&s.multis()};
        // Each mode tests the stores it has: the multis in one, both favourites banks in the
        // other.
        if (!multi)
            stores = {s.vire().get_favourites(), s.vire().get_favourites2()};
        // If the version-1 rule were applied on reading, -20 would come back as -84 and 14 as -50.
        const std::vector<std::pair<juce::String, int>> cases =
            multi ? std::vector<std::pair<juce::String, int>>{{"/t1/fx/chorus/feedback", 14},
                                                              {"/t2/fx/chorus/feedback", -20}}
                  : std::vector<std::pair<juce::String, int>>{{"/fx/chorus/feedback", -20}};
        for (auto* store : stores)
        {
            ASSERT_NE(store, nullptr);
            auto& written = store->get(3, false, true, false);
            for (const auto& [path, value] : cases)
                written.set_value(path, value, false);
            juce::XmlElement saved("Saved");
            // Writes just one preset, the one at index 3.
            store->save_range_xml(saved, 3, 1);
            // Stores may put "Patch" directly under the given element or one level deeper, so both
            // places are tried.
            const auto* element = saved.getChildByName("Patch");
            if (element == nullptr && saved.getNumChildElements() > 0)
                element = saved.getChildElement(0)->getChildByName("Patch");
            ASSERT_NE(element, nullptr) << saved.toString();
            // Reading into another slot makes sure the values come from the XML and not from the
            // preset that was written.
            auto& read = store->get(5, false, true, false);
            read.load_xml(*element);
            for (const auto& [path, value] : cases)
                EXPECT_EQ(read.get_value(path), value) << store->get_folder_name() << " " << path;
        }
    }
}

TEST(VirePreset, AFavouriteWrittenAtVersionOneReadsBackAsBefore)
{
    // Earlier versions wrote the favourites at version 1, leaving out the values at their own
    // defaults: those come back at the parameters' defaults (not at the old files' defaults),
    // and the version-1 chorus feedback is read as the offset value it was taken for.
    Vire_App_Instance s(Mode::vire);
    auto* feedback = s.table().find("/fx/chorus/feedback");
    auto* decay = s.table().find("/env2/decay");
    ASSERT_NE(feedback, nullptr);
    ASSERT_NE(decay, nullptr);
    ASSERT_NE(decay->get_default_midi_val(), 90) << "the old files' default would not show";
    juce::XmlElement element("favourites");
    auto* patch = element.createNewChildElement("Patch");
    // The index attribute picks the slot, which is why both banks are read at 2 below.
    patch->setAttribute("index", 2);
    patch->setAttribute("name", "Lead 3");
    patch->setAttribute("version", 1);
    patch->createNewChildElement("Parameters")->setAttribute(feedback->joined_name, 100);
    // Bank 1 as "favourites.xml" gives it, bank 2 as a plug-in state does.
    s.vire().get_favourites()->load_xml(element);
    s.vire().read_favourites(element);
    for (auto* store : {s.vire().get_favourites(), s.vire().get_favourites2()})
    {
        auto& read = store->get(2, false, true, false);
        EXPECT_EQ(read.get_name(), "Lead 3");
        // 100 - 64 = 36: the conversion still applies to these files, although the version-1
        // defaults do not.
        EXPECT_EQ(read.get_value("/fx/chorus/feedback"), 36);
        // The decay is missing from the XML, so it must be the parameter's own default and not the
        // 90 an old patch file would give.
        EXPECT_EQ(read.get_value("/env2/decay"), decay->get_default_midi_val());
    }
}

TEST(VirePreset, AMultiHoldsBothPartsInItsValuesImageAndXml)
{
    Vire_App_Instance s(Mode::zurezu);
    auto multi = make(s, 512 + 7, "Split");
    // Sets every value to a known start before the few that matter are changed.
    multi->init({}, false, false, false, -1, -1);
    // The two parts get different values, so swapped or merged parts would show up in the
    // comparison.
    multi->set_value("/t1/osc0/drift", 11, false);
    multi->set_value("/t2/osc0/drift", 99, false);
    multi->set_value("/t2/env2/decay", 33, false);
    multi->set_text_value("/t1/patch/name", "Bass", false);
    multi->set_text_value("/t2/patch/name", "Lead", false);
    // Setting values does not by itself bring the image up to date for this test; it is encoded
    // here, before its bytes are copied.
    ASSERT_GT(multi->write_sysex(false, false), 0);
    ASSERT_EQ(multi->get_sysex().data.size(), 1022u);

    // The image decodes into another multi with both parts.
    auto copy = make(s, 512 + 8, "Other");
    {
        // The lock covers just the replacement of the image bytes and ends with the block, before
        // they are decoded.
        auto lock = copy->lock_values();
        copy->get_sysex().data = multi->get_sysex().data;
    }
    copy->read_sysex(false, false, 2);
    for (const auto* path : {"/t1/osc0/drift", "/t2/osc0/drift", "/t2/env2/decay"})
        EXPECT_EQ(copy->get_value(path), multi->get_value(path)) << path;
    // Names in the image can carry padding, so they are trimmed; the name from the XML is compared
    // as it is.
    EXPECT_EQ(copy->get_string_value("/t1/patch/name").trim(), "Bass");
    EXPECT_EQ(copy->get_string_value("/t2/patch/name").trim(), "Lead");

    // And so does its XML.
    juce::XmlElement element("Patch");
    // Version 2 keeps the old-file defaults and conversions out of the round trip.
    element.setAttribute("version", 2);
    multi->save_xml(element);
    auto back = make(s, 512 + 9, "Back");
    // The preset is not part of the store; it borrows it as owner for the load and gives it up
    // before it is destroyed.
    back->set_owner(&s.multis());
    back->load_xml(element);
    back->set_owner(nullptr);
    for (const auto* path : {"/t1/osc0/drift", "/t2/osc0/drift", "/t2/env2/decay"})
        EXPECT_EQ(back->get_value(path), multi->get_value(path)) << path;
    EXPECT_EQ(back->get_string_value("/t2/patch/name"), "Lead");
}

TEST(VirePreset, FixedWavetablesAreKeptByIdAndShownByName)
{
    Vire_App_Instance s(Mode::vire);
    auto& app = s.vire();
    auto* waves = app.get_wave_db();
    ASSERT_NE(waves, nullptr);
    const auto file = tq_test::write_wave_file(s.data_root.root().getChildFile("w/Glass.syx"), 3);
    ASSERT_EQ(app.scan_wave_file(file, nullptr, 0), std::make_pair(true, 1));

    auto& patch = dynamic_cast<qvr_tq::Vire::Preset&>(s.patches().get(2, true, true, false));
    // The one entry of the database.
    juce::String entry_id;
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        // The hash covers the image only, without the 8 bytes before it and the byte after it.
        entry_id = juce::SHA256((const juce::uint8*)bytes.getData() + 8, 2669).toHexString();
    }
    const auto* entry = waves->find_entry(0, entry_id);
    ASSERT_NE(entry, nullptr) << "the id is the SHA-256 of the 2669 image bytes";
    EXPECT_EQ(entry->name, "Glass");

    EXPECT_EQ(patch.get_wavetable_name(0), "[None]");
    // Part -1 means a plain patch, and oscillators count from 0. One call has to set the wave
    // value, the name, the id and the stored attribute, each of which is checked below.
    patch.set_wavetable(-1, 0, "Glass", entry_id);
    // The first oscillator of a patch uses user slot 7, and 64 + 7 = 71.
    EXPECT_EQ(s.param("/osc1/wave").get_current_value(), 71);
    EXPECT_EQ(s.param("/osc1/fixedwave").get_text(), "Glass");
    EXPECT_EQ(s.param("/osc1/fixedwaveid").get_text(), entry_id);
    EXPECT_EQ(patch.get_value("/osc1/wave"), 71);
    EXPECT_EQ(patch.get_string_value("/osc1/fixedwaveid"), entry_id);
    EXPECT_TRUE(patch.has_wavetable(-1, 0));
    EXPECT_FALSE(patch.has_wavetable(-1, 1));
    EXPECT_EQ(patch.get_wavetable_name(0), "Glass");
    // The assignment must already be on disk at this point, without a separate save of the patch.
    EXPECT_TRUE(s.vire()
                    .get_user_folder()
                    .getChildFile("VirePatches_custom.xml")
                    .loadFileAsString()
                    .contains(entry_id));

    // Loading the patch shows the names; an id the database does not know leaves them.
    s.param("/osc1/fixedwave").set_val(juce::String("stale"), false, true);
    patch.load_gui(qvr_midi::Preset::LoadOptions{});
    EXPECT_EQ(s.param("/osc1/fixedwave").get_text(), "Glass");
    // The attribute is filed under the patch's name. With an id that finds no entry, the load
    // shows the patch's own text, while get_wavetable_name() reports "[None]".
    s.patches().get_attributes().set_attribute(patch.get_name(), "osc1wave", "unknown");
    patch.set_text_value("/osc1/fixedwave", "kept", false);
    patch.load_gui(qvr_midi::Preset::LoadOptions{});
    EXPECT_EQ(s.param("/osc1/fixedwave").get_text(), "kept");
    EXPECT_EQ(patch.get_wavetable_name(0), "[None]");
    EXPECT_EQ(s.param("/osc2/fixedwave").get_text(), ""); // no wavetable: empty

    patch.clear_wavetable(0);
    EXPECT_FALSE(patch.has_wavetable(-1, 0));
}

TEST(VirePreset, APartOfAMultiUsesItsOwnSlots)
{
    Vire_App_Instance s(Mode::zurezu);
    auto& multi = dynamic_cast<qvr_tq::Vire::Preset&>(s.multis().get(1, true, true, false));
    // Part and oscillator both count from 0 in the call but from 1 in paths and attribute names,
    // so (1, 2) is "/t2/osc3" and "part2osc3wave".
    multi.set_wavetable(0, 0, "A", "ida");
    multi.set_wavetable(1, 2, "B", "idb");
    EXPECT_EQ(multi.get_value("/t1/osc1/wave"), 71);
    // The second part's slots start at 4, so its third oscillator has slot 6 and the value 64 + 6
    // = 70.
    EXPECT_EQ(multi.get_value("/t2/osc3/wave"), 70);
    EXPECT_EQ(s.param("/t2/osc3/wave").get_current_value(), 70);
    EXPECT_TRUE(multi.has_wavetable(1, 2));
    EXPECT_EQ(s.multis().get_attributes().get_attribute(multi.get_name(), "part2osc3wave", {}), "idb");
    // A plain patch and the first part share slots 7 to 9, while the second part has 4 to 6, so
    // the two parts of a multi never overwrite each other's wavetables.
    EXPECT_EQ(qvr_tq::Vire::user_wave_slot(-1, 0), 7);
    EXPECT_EQ(qvr_tq::Vire::user_wave_slot(0, 2), 9);
    EXPECT_EQ(qvr_tq::Vire::user_wave_slot(1, 0), 4);
}

TEST(VirePreset, LoadingWaveDataNeedsTheWholeStream)
{
    Vire_App_Instance s(Mode::vire);
    auto patch = make(s, 0);
    // The stream does not copy its data, which is fine for a string literal because it outlives
    // the stream. The length of 6 leaves out the terminating zero.
    juce::MemoryInputStream whole("abcdef", 6, false);
    // The second value is the wavetable's name; this preset has none assigned, so a successful
    // load gives "[None]".
    EXPECT_EQ(patch->load_wave_data(1, whole), std::make_pair(true, juce::String("[None]")));
    EXPECT_TRUE(patch->wave_loaded[1]);
    EXPECT_EQ(patch->wave_data[1].getSize(), 6u);

    /** A stream that claims more bytes than it gives. */
    struct Short_Stream : public juce::MemoryInputStream
    {
        Short_Stream() : juce::MemoryInputStream("abc", 3, false) {}
        // Makes the stream promise 10 bytes while a read delivers 3, as with a file cut short.
        juce::int64 getTotalLength() override { return 10; }
    } short_stream;
    // The byte count actually read is what decides: 3 of 10 gives failure and an empty name, and
    // the wave is not marked as loaded.
    EXPECT_EQ(patch->load_wave_data(2, short_stream), std::make_pair(false, juce::String()));
    EXPECT_FALSE(patch->wave_loaded[2]);
}
