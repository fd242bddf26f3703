/*
 * Pins down how a preset turns into an XML element and back. The helper element_of writes a preset
 * into a fresh element, and the tests then look at that element or hand it to load_xml of another
 * preset. Four children are involved: Parameters for values and texts, XY for the slots, VMacros
 * for names and Sysex for verbatim byte ranges. Parameters is the child that brings a reset to the
 * defaults, so several cases depend on whether it is present.
 */
#include "PresetFixture.h"

using qvr_midi::Preset;
using tq_test::PresetFixture;

namespace
{
/** The element a store would write for a preset. */
std::unique_ptr<juce::XmlElement> element_of(Preset& preset)
{
    auto element = std::make_unique<juce::XmlElement>("Patch");
    element->setAttribute("version", 2);
    preset.save_xml(*element);
    return element;
}
} // namespace

TEST_F(PresetFixture, OnlyValuesThatDifferFromTheirDefaultsAreWritten)
{
    auto& store = filled_store();
    auto& preset = store.get(0, false, false, false);
    preset.init({}, false, false, false, -1, -1);
    auto element = element_of(preset);
    auto* list = element->getChildByName("Parameters");
    ASSERT_NE(list, nullptr);
    // After init the preset holds its defaults, so the Parameters child exists but has nothing in
    // it. XY behaves alike, while VMacros and Sysex are left out altogether when there is nothing
    // to store.
    EXPECT_EQ(list->getNumAttributes(), 0);
    EXPECT_NE(element->getChildByName("XY"), nullptr) << "XY is always written";
    EXPECT_EQ(element->getChildByName("XY")->getNumAttributes(), 0);
    EXPECT_EQ(element->getChildByName("VMacros"), nullptr);
    EXPECT_EQ(element->getChildByName("Sysex"), nullptr);
    EXPECT_TRUE(preset.is_loaded());

    auto& texts_only = store.get(1, false, false, false);
    texts_only.set_text_value("/patch/comment", "x", false);
    EXPECT_EQ(element_of(texts_only)->getChildByName("Parameters"), nullptr);
}

TEST_F(PresetFixture, APresetReadsBackWhatItWrote)
{
    auto& store = filled_store();
    auto& source = store.get(0, false, false, false);
    source.init({}, false, false, false, -1, -1);
    // 0 differs from this value's default of 3, so it has to be written; a check for non-zero
    // instead of non-default would lose it.
    source.set_value("/voice/mode", 0, false);
    source.set_value("/chorus/feedback", -30, false);
    source.set_value("/filter/frequency", 17, false);
    source.set_value("/synth/menu", 1, false); // kept out of presets
    source.set_text_value("/patch/comment", "Hello", false);
    // A slot is id, lower bound, upper bound and inversion. The id counts from 0 in memory and
    // from 1 on disk, so 0 is written as 1 and 12 as 13.
    source.set_xy(0, {0, 5, 60, true});
    source.set_xy(7, {12, 0, 100, false});
    source.set_vmacro_name(2, "Sweep");

    auto element = element_of(source);
    auto* list = element->getChildByName("Parameters");
    EXPECT_EQ(list->getStringAttribute("Voice_Mode"), "0");
    EXPECT_EQ(list->getStringAttribute("Patch_Comment"), "Hello");
    EXPECT_FALSE(list->hasAttribute("Synth_Menu"));
    auto* xy = element->getChildByName("XY");
    EXPECT_EQ(xy->getStringAttribute("id_0"), "1") << "one-based on disk";
    EXPECT_EQ(xy->getAttributeName(0), "id_0");
    EXPECT_EQ(xy->getAttributeName(3), "inv_0");
    EXPECT_EQ(element->getChildByName("VMacros")->getStringAttribute("name_2"), "Sweep");

    auto& target = store.get(1, false, false, false);
    target.set_value("/osc0/drift", 3, false); // reset to its default by the read
    target.load_xml(*element);
    // Comparing the whole maps also covers the values left out of the XML: the target must fill
    // them with the same defaults that init gave the source. The menu value was not written, so
    // its key is taken out of the expectation.
    auto expected = source.get_values();
    expected.ints.erase("/synth/menu");
    EXPECT_EQ(target.get_values().ints, expected.ints);
    EXPECT_EQ(target.get_values().texts, expected.texts);
    EXPECT_EQ(target.get_xy(0), (Preset::XYSlot{0, 5, 60, true}));
    EXPECT_EQ(target.get_xy(7).id, 12);
    EXPECT_EQ(target.get_vmacro_names()[2], "Sweep");
    EXPECT_TRUE(target.is_loaded());
}

TEST_F(PresetFixture, XYSlotsAreReadDefensively)
{
    auto preset = loose_preset();
    // Each slot carries a different odd or partial input. Id 0 on disk gives 0, just as 1 would,
    // while 3 gives 2 and -7 gives -1. Slot 2 has no lower bound, which reads as 0, and its
    // inversion of 2 does not count as set; slot 3 is absent from the element.
    auto element =
        juce::parseXML("<Patch><XY id_0=\"0\" min_0=\"50\" max_0=\"50\" id_1=\"-7\" min_1=\"1\" max_1=\"9\""
                       " inv_1=\"1\" id_2=\"3\" max_2=\"20\" inv_2=\"2\"/></Patch>");
    preset->set_xy(3, {8, 0, 100, false});
    preset->load_xml(*element);
    EXPECT_EQ(preset->get_xy(0), (Preset::XYSlot{0, 0, 100, false})) << "equal bounds become 0..100";
    EXPECT_EQ(preset->get_xy(1), (Preset::XYSlot{-1, 1, 9, true})) << "a negative id means none";
    EXPECT_EQ(preset->get_xy(2), (Preset::XYSlot{2, 0, 20, false}));
    EXPECT_EQ(preset->get_xy(3).id, 8) << "slots without an id attribute keep theirs";
}

TEST_F(PresetFixture, WithoutParametersNothingIsResetAndAMissingVersionReadsAsOne)
{
    auto preset = loose_preset();
    preset->set_value("/voice/mode", 1, false);
    preset->set_xy(0, {2, 0, 100, false});
    preset->load_xml(*juce::parseXML("<Patch><VMacros name_1=\"A\"/></Patch>"));
    EXPECT_EQ(preset->get_value("/voice/mode"), 1);
    EXPECT_EQ(preset->get_xy(0).id, 2);
    EXPECT_EQ(preset->get_vmacro_names()[1], "A");

    // A file without "version" is read as version 1; values it leaves out take their defaults.
    preset->load_xml(
        *juce::parseXML("<Patch><Parameters Osc0_Drift=\"12\" Voice_Mode=\"x\" Nope=\"3\"/></Patch>"));
    EXPECT_EQ(preset->get_value("/osc0/drift"), 12);
    EXPECT_EQ(preset->get_value("/voice/mode"), 0) << "non-numeric text reads as 0";
    EXPECT_EQ(preset->get_value("/filter/frequency"), 255);
    EXPECT_FALSE(preset->has_value("Nope"));
    // The reset has to run before the XY child is read, or it would wipe slots that came with the
    // same element.
    EXPECT_EQ(preset->get_xy(0).id, -1) << "cleared by the reset that Parameters brings";
}

TEST_F(PresetFixture, VerbatimRangesGoThroughXmlOnlyWhereTheFormatDeclaresThem)
{
    auto& format = *app->get_vire_sysex().get_formats().get_sysex_format(1, 0);
    // Changes the app's own format object, so the range, 4 bytes from byte 450, has to be declared
    // before anything is saved or loaded.
    format.raw_ranges.push_back({qvr_midi::RawRange::preserved, 450, 4, {}});
    auto preset = loose_preset();
    preset->set_value("/voice/mode", 1, false);
    preset->set_raw_chunks({{450, {0x7F, 0x00, 0x01, 0x02}}});
    auto element = element_of(*preset);
    auto* data = element->getChildByName("Sysex")->getChildByName("Data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getStringAttribute("start"), "450");
    EXPECT_TRUE(data->getStringAttribute("data").startsWith("4."));

    auto copy = loose_preset();
    copy->load_xml(*element);
    EXPECT_EQ(copy->get_raw_chunks(), preset->get_raw_chunks());

    // Chunks at undeclared places or running past the range are dropped; an empty "Sysex" empties.
    copy->load_xml(*juce::parseXML("<Patch><Sysex><Data start=\"451\" data=\"1.+C\"/>"
                                   "<Data start=\"450\" data=\"" +
                                   juce::MemoryBlock(std::vector<char>(9, 1).data(), 9).toBase64Encoding() +
                                   "\"/><Data start=\"450\" data=\"not base64\"/></Sysex></Patch>"));
    // Three rejections in one element: 451 lies inside the range but is not its start, 9 bytes are
    // more than the 4 declared, and the last text lacks the byte count that JUCE puts in front of
    // its Base64. A chunk is set again below so that the empty Sysex has something to clear.
    EXPECT_TRUE(copy->get_raw_chunks().empty());
    copy->set_raw_chunks({{450, {1}}});
    copy->load_xml(*juce::parseXML("<Patch><Sysex/></Patch>"));
    EXPECT_TRUE(copy->get_raw_chunks().empty());
}

TEST_F(PresetFixture, ShortNamesAreFoundThroughTheItemNameAndInFavouritesThroughPatch)
{
    // With this flag off, attributes carry just the last part of the path, so /voice/mode becomes
    // Mode. It must be set before the write, where the names are formed.
    app->state().set_test_flag("preset_storage_use_full_xml_name", false);
    auto& store = filled_store();
    auto& preset = store.get(2, false, false, false);
    preset.init({}, false, false, false, -1, -1);
    preset.set_value("/patch/category", 7, false);
    preset.set_value("/voice/mode", 1, false);
    auto element = element_of(preset);
    auto* list = element->getChildByName("Parameters");
    EXPECT_EQ(list->getStringAttribute("Category"), "7");
    EXPECT_EQ(list->getStringAttribute("Mode"), "1");

    auto& back = store.get(3, false, false, false);
    back.load_xml(*element);
    EXPECT_EQ(back.get_value("/patch/category"), 7) << "Patch_Category is the item name and the short name";
    // The lookup puts the item name in front, giving Patch_Mode, which matches no value; the 1 in
    // the element is therefore lost.
    EXPECT_EQ(back.get_value("/voice/mode"), 3) << "Voice_Mode is not: its default stands";

    auto* favourites = app->get_favourites();
    auto* favourite = app->create_preset(0, "Fav", false);
    favourites->add(favourite);
    favourite->load_xml(*element);
    EXPECT_EQ(favourite->get_value("/patch/category"), 7) << "found as Patch_ + the short name";
}
