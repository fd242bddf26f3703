// The main window's stored state: the zoom under the key of the plug-in format, the custom
// performance controls as XML text, the patch colours of "Synth" and the part buttons, and the
// zoom attribute of a loaded whole state.
#include "Composition.h"
#include "WindowRig.h"
#include "FlagAccess.h"

#include "controls/MyTextButton.h"
#include "core/ProcessWide.h"
#include "midi/MIDIProcessor.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

namespace
{
// Runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object, and nothing here may delete it.
const auto* const composition = ::testing::AddGlobalTestEnvironment(new tq_winzoom::Plugin_Composition);

/** Sets the process-wide wrapper flags for one build and puts the VST3 flags back. */
struct Wrapper_Scope
{
    // Writes all four flags, the false ones too, so no case inherits a flag from an earlier one.
    Wrapper_Scope(bool standalone, bool vst2, bool vst3, bool au)
    {
        using qvr_audio_app::ProcessWide;
        ProcessWide::is_standalone = standalone;
        ProcessWide::is_vst2 = vst2;
        ProcessWide::is_vst3 = vst3;
        ProcessWide::is_au = au;
    }
    // Goes back to fixed VST3 values rather than to those found on entry, so scopes must follow
    // one another: the end of a nested one would also end the outer one's build.
    ~Wrapper_Scope()
    {
        using qvr_audio_app::ProcessWide;
        ProcessWide::is_standalone = false;
        ProcessWide::is_vst2 = false;
        ProcessWide::is_vst3 = true;
        ProcessWide::is_au = false;
    }
};

// Collects by prefix instead of asking for one key, so a zoom stored under a second, unexpected
// key shows up as well. The bare "zoom_" of the standalone build matches too.
juce::StringArray zoom_keys(juce::PropertiesFile& file)
{
    juce::StringArray keys;
    for (const auto& key : file.getAllProperties().getAllKeys())
        if (key.startsWith("zoom_"))
            keys.add(key);
    return keys;
}
} // namespace

TEST(StoredWindowState, TheZoomIsStoredUnderTheKeyOfThePluginFormat)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    w.set_zoom(1.25f, true);
    struct Case
    {
        const char* build;
        bool standalone, vst2, vst3, au;
        const char* key;
    };
    // The window is built once, before these flags change, so the key has to be chosen when the
    // state is saved.
    const Case cases[] = {
        {"VST3", false, false, true, false, "zoom_vst3"},
        {"VST2", false, true, false, false, "zoom_vst"},
        {"AU", false, false, false, true, "zoom_au"},
        {"standalone", true, false, false, false, "zoom_"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.build);
        Wrapper_Scope build(c.standalone, c.vst2, c.vst3, c.au);
        juce::PropertiesFile::Options options;
        // The empty File keeps the store in memory. Each case gets a new one, as a key left by the
        // case before would break the comparison of the whole key list.
        juce::PropertiesFile file(juce::File(), options);
        w.save_state(&file);
        EXPECT_EQ(zoom_keys(file), juce::StringArray(c.key));
        EXPECT_DOUBLE_EQ(file.getDoubleValue(c.key), 1.25);
    }
}

TEST(StoredWindowState, TheRemoteControlLayoutStoresNoZoomButStillItsControls)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    ASSERT_TRUE(rig.state().get_flag("has_perf_controls"));
    tq_winzoom::set_flag(rig.state(), "tqcontrol", true);
    juce::PropertiesFile::Options options;
    juce::PropertiesFile file(juce::File(), options);
    w.save_state(&file);
    EXPECT_TRUE(zoom_keys(file).isEmpty());
    ASSERT_TRUE(file.containsKey("perform_controls"));

    // JUCE's default text form: declaration, "\r\n" line breaks, the root element.
    const auto text = file.getValue("perform_controls");
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE(text.contains("<perform_controls")) << text;
    // With each "\r\n" pair taken out, a '\n' can remain only where its '\r' was missing.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n')) << "every line break is \\r\\n";
    tq_winzoom::set_flag(rig.state(), "tqcontrol", false);
}

TEST(StoredWindowState, RestoringColoursSynthAndThePartButtonsFromTheColourTable)
{
    // Zurezu mode: two part buttons, counted from the first part number (1).
    Window_Rig rig(true);
    auto& w = rig.base_window();
    rig.state().set_colour(0, 0xff102030u);
    rig.state().set_colour(1, 0xff405060u);
    rig.state().set_colour(2, 0xff708090u);
    // The table was changed after the window was built; this call has to bring the three colours
    // to the buttons. They all differ, so a swapped index would show.
    w.restore_state(rig.state().get_properties());

    auto on_colour = [](juce::Component* c)
    {
        // A missing button or one of another type gives 0, which equals none of the expected
        // colours, so the test fails instead of dereferencing null.
        auto* b = dynamic_cast<qvr_gui::MyTextButton*>(c);
        return b != nullptr ? b->findColour(juce::TextButton::buttonOnColourId).getARGB() : 0u;
    };
    EXPECT_EQ(on_colour(w.door_button(qvr_gui::Door_Id::synth)), 0xff102030u);
    // Stops the test here if the buttons differ, before the loop asks for parts 0 and 1.
    ASSERT_EQ(w.get_part_button_names(), juce::StringArray({"Part A", "Part B"}));
    juce::Array<juce::uint32> parts;
    for (int i = 0; i < 2; ++i)
        parts.add(on_colour(w.get_part_button(i)));
    EXPECT_EQ(parts, juce::Array<juce::uint32>({0xff405060u, 0xff708090u}));
}

TEST(StoredWindowState, StoredControlsAreReadBackAndABrokenTextChangesNothing)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    juce::PropertiesFile::Options options;
    juce::PropertiesFile file(juce::File(), options);
    w.save_state(&file);
    const auto text = file.getValue("perform_controls");
    ASSERT_TRUE(text.isNotEmpty());

    // A byte-order mark in front (a UTF-16 text) is accepted; broken text is ignored.
    using qvr_gui::MainGUI_Base;
    EXPECT_NE(MainGUI_Base::parse_stored_xml(juce::String::charToString(0xfeff) + text, "perform_controls"), nullptr);
    EXPECT_EQ(MainGUI_Base::parse_stored_xml("<perform_controls", "perform_controls"), nullptr);
    // Well-formed XML with another root element: the tag name has to match too.
    EXPECT_EQ(MainGUI_Base::parse_stored_xml("<xy_global/>", "perform_controls"), nullptr);
    EXPECT_EQ(MainGUI_Base::parse_stored_xml("", "perform_controls"), nullptr);
    file.setValue("perform_controls", "<perform_controls");
    w.restore_state(&file);
    // Saving into a second, empty store shows what the window itself holds; the first one still
    // contains the broken text.
    juce::PropertiesFile again(juce::File(), options);
    w.save_state(&again);
    EXPECT_EQ(again.getValue("perform_controls"), text) << "a broken text leaves the controls as they were";
}

TEST(StoredWindowState, TheZoomAttributeOfAWholeStateCountsOnlyInStandaloneAndVst2)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    auto& mp = *rig.app->get_midi_processor();
    struct Case
    {
        const char* what;
        bool standalone, vst2, restoring;
        const char* attribute;
        float zoom;
    };
    const Case cases[] = {
        {"VST3 ignores it", false, false, true, "1.25", 1.0f},
        {"standalone while a whole state loads", true, false, true, "1.25", 1.25f},
        {"VST2 while a whole state loads", false, true, true, "1.25", 1.25f},
        {"standalone outside a whole-state load", true, false, false, "1.25", 1.0f},
        {"too large: the slider's maximum", true, false, true, "1e9", 1.5f},
        {"zero: the slider's minimum", true, false, true, "0", 0.5f},
        {"not a number: unchanged", true, false, true, "nan", 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case starts from 1.0, so an ignored attribute reads as 1.0 and not as the zoom of
        // the previous case.
        w.set_zoom(1.0f, true);
        // VST3 is set when neither other build is, as in the first row. The scope ends with each
        // pass, before the next one is built.
        Wrapper_Scope build(c.standalone, c.vst2, !c.standalone && !c.vst2, false);
        mp.load_with_settings = c.restoring;
        juce::XmlElement element("Main_GUI");
        // Set as text, so that "1e9" and "nan" reach the window's own parsing: the first ends at
        // 1.5, the second leaves 1.0.
        element.setAttribute("zoom", c.attribute);
        w.load_xml(element);
        EXPECT_FLOAT_EQ(w.get_scale(), c.zoom);
        mp.load_with_settings = false;
    }
    // Without the attribute the zoom stays.
    Wrapper_Scope build(true, false, false, false);
    mp.load_with_settings = true;
    // A value other than 1.0, so that a missing attribute read as a default of 1.0 would be
    // noticed.
    w.set_zoom(0.75f, true);
    w.load_xml(juce::XmlElement("Main_GUI"));
    EXPECT_FLOAT_EQ(w.get_scale(), 0.75f);
    mp.load_with_settings = false;
}
