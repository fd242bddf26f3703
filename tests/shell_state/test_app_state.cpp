/*
 * Pins down the application state at its three layers: the framework state, the audio state
 * (through FlaggedState) and the Vire state. Flags are built in by the constructors and depend on
 * the layout and the process-wide state at that moment, while properties live in memory until
 * attach_properties() hands over a store. From then on reads and writes go to that store. Several
 * tests therefore open a second store on the same file to see what really reached the disk. The
 * StateTest fixture resets the process-wide records around each test, so a test may change them
 * freely.
 */
#include "StateFixtures.h"

#include "device/VireAppState.h"

using tq_state_test::FlaggedState;
using tq_state_test::StateTest;

namespace
{

// One row of the flag table. A derived layer starts from what its base set and may also clear a
// flag: "tablet_display_midi_presets_ui" is true in the audio layer and false again in Vire. When
// a constructor gains or loses a flag, its row has to change with it.
struct FlagCase
{
    const char* name;
    bool framework; ///< value in qvr_app::AppState
    bool audio;     ///< value in qvr_audio_app::AppState
    bool vire;      ///< value in qvr_tq::Vire::AppState on the desktop
};

// clang-format off
const FlagCase flag_cases[] = {
    // name                              framework audio  vire
    {"has_xy",                           true,     true,  true},
    {"has_perf",                         true,     true,  true},
    {"has_rand",                         true,     true,  true},
    {"has_morph",                        true,     true,  true},
    {"ipad_sim",                         false,    false, false},
    {"iphone_sim",                       false,    false, false},
    {"android_pad_sim",                  false,    false, false},
    {"android_phone_sim",                false,    false, false},
    {"has_osc",                          false,    false, false},
    {"has_favourites",                   false,    true,  true},
    {"browser_has_rating",               false,    true,  true},
    {"browser_has_upload",               false,    true,  true},
    {"has_main_selector",                false,    true,  true},
    {"has_user_mode",                    false,    true,  true},
    {"has_presets",                      false,    true,  true},
    {"has_setup",                        false,    true,  true},
    {"has_vmacro",                       false,    true,  true},
    {"has_perf_controls",                false,    true,  true},
    {"has_performance_mode",             false,    true,  true},
    {"has_tile_midi_options",            false,    true,  true},
    {"has_link_support",                 false,    true,  true},
    {"preset_storage_use_full_xml_name", false,    true,  true},
    {"tablet_display_midi_presets_ui",   false,    true,  false},
    {"has_control_rhm",                  false,    true,  true},
    {"has_keyboard",                     false,    true,  true},
    {"has_drumpad",                      false,    true,  true},
    {"app_has_controls",                 false,    false, true},
    {"app_has_keyboard",                 false,    false, true},
    {"combine_preset_buttons",           false,    false, true},
    {"presets_single_xml",               false,    false, true},
    {"new_auto_save",                    false,    false, true},
    {"has_patch_browse",                 false,    false, true},
    {"os_2.1",                           false,    false, true},
    {"has_extended_macro_mod_map",       false,    false, true},
    {"has_fixed_wave",                   false,    false, true},
    {"has_wave_browse",                  false,    false, true},
    {"seq_full_screen",                  false,    false, true},
    {"seq_with_sliders",                 false,    false, true},
    {"presets_xml_folder",               false,    false, true},
    {"plugin_has_default_save",          false,    false, true},
    {"has_custom_layouts",               false,    false, true},
    {"has_envelope",                     false,    false, true},
    {"has_multi_patch_browse",           false,    false, true},
    {"has_midi_learn",                   false,    false, true},
    {"has_seq",                          false,    false, false},
    {"tqcontrol",                        false,    false, false},
    {"never_set_anywhere",               false,    false, false},
};
// clang-format on

} // namespace

TEST_F(StateTest, EveryLayerSetsItsBuiltInFlags)
{
    qvr_app::AppState framework("Tonquill-Test", "Test", "Test");
    FlaggedState audio;
    qvr_tq::Vire::AppState vire(nullptr);

    // The table also holds names that no layer sets, such as "never_set_anywhere"; asking for an
    // unknown flag gives false.
    for (const auto& c : flag_cases)
    {
        EXPECT_EQ(framework.get_flag(c.name), c.framework) << c.name;
        EXPECT_EQ(audio.get_flag(c.name), c.audio) << c.name;
        EXPECT_EQ(vire.get_flag(c.name), c.vire) << c.name;
    }
}

TEST_F(StateTest, MobileLayoutsLeaveOutDesktopOnlyFlags)
{
    // Phone layout: no keyboard or drum pads, no multi browser, no MIDI learn.
    qvr_audio_app::Layout::phone = true;
    // The layout has to be set before this line, because the flags are chosen during construction.
    qvr_tq::Vire::AppState phone(nullptr);
    EXPECT_FALSE(phone.get_flag("has_keyboard"));
    EXPECT_FALSE(phone.get_flag("has_drumpad"));
    EXPECT_FALSE(phone.get_flag("has_multi_patch_browse"));
    EXPECT_FALSE(phone.get_flag("has_midi_learn"));

    // A tablet switched to the phone layout keeps the keyboard; "has_control_all" of the
    // process-wide state brings MIDI learn back.
    qvr_audio_app::Layout::phone_mode = true;
    // Layout::phone is still true here, so the state built next sees both layout flags. It has to
    // be built after this call to find "has_control_all" in the process-wide state.
    qvr_audio_app::ProcessWide::replace_app_state(new FlaggedState({"has_control_all"}));
    qvr_tq::Vire::AppState phone_mode(nullptr);
    EXPECT_TRUE(phone_mode.get_flag("has_keyboard"));
    EXPECT_TRUE(phone_mode.get_flag("has_midi_learn"));
    // The phone mode brings the keyboard back but not the multi browser.
    EXPECT_FALSE(phone_mode.get_flag("has_multi_patch_browse"));
}

TEST_F(StateTest, SettingsNeverChangeAFlag)
{
    auto file = data_root.root().getChildFile("flags.properties");
    // Both stored values contradict the built-in flags: "has_osc" is normally false and "has_xy"
    // true.
    tq_state_test::write_file(file,
                              "<?xml version=\"1.0\"?>\n<PROPERTIES>\n"
                              "  <VALUE name=\"has_osc\" val=\"1\"/>\n  <VALUE name=\"has_xy\" val=\"0\"/>\n"
                              "</PROPERTIES>\n");
    auto store = open_store(file);
    qvr_tq::Vire::AppState state(nullptr);
    state.attach_properties(store.get());
    // Tries the other way in, a property set at run time under the name of a flag.
    state.set_property("has_vmacro", false);

    EXPECT_FALSE(state.get_flag("has_osc"));
    EXPECT_TRUE(state.get_flag("has_xy"));
    EXPECT_TRUE(state.get_flag("has_vmacro"));
    // Proves that the file was read, so the flag checks above do not pass merely because the store
    // was ignored.
    EXPECT_EQ(state.get_property("has_osc").toString(), "1");
}

TEST_F(StateTest, EditionValuesNamesAndLists)
{
    qvr_tq::Vire::AppState state(nullptr);
    EXPECT_EQ(state.get_app_name(), "Tonquill-Vire");
    EXPECT_EQ(state.get_second_name(), "Vire");
    EXPECT_EQ(state.get_synth_name(), "Vire");
    EXPECT_EQ(state.installed_version, 2100);
    EXPECT_EQ(state.get_version_tag(), "");
    EXPECT_EQ(state.mode_names, juce::StringArray({"Vire", "Zurezu"}));
    // The indices run from 0 to 14; the checks below sample the first, a middle and the last name,
    // so inserting a category in between shows up.
    EXPECT_EQ(state.category_names.size(), 15);
    EXPECT_EQ(state.category_names[0], "None");
    EXPECT_EQ(state.category_names[5], "DrumPerc");
    EXPECT_EQ(state.category_names[14], "User 2");
    EXPECT_EQ(state.accent_colour, 0xFF9CDCF4u);
    EXPECT_EQ(state.button_colour, 0xFFFFFFFFu);
    EXPECT_EQ(state.highlight_colour, 0xFFFF8C00u);
    EXPECT_EQ(state.control_colour, 0xFF9CDCF4u);
    EXPECT_EQ(state.default_font_height, 20);
    EXPECT_EQ(state.option_int, 35);
    EXPECT_EQ(state.control_all_count, 1);
    EXPECT_EQ(state.browser_location, "Internal");
    EXPECT_FALSE(state.zurezu_mode);
    EXPECT_FALSE(state.multi_view);
    EXPECT_FALSE(state.extra_query());
    EXPECT_EQ(state.get_section_count(), 46);

    // Before a store is attached the settings live in memory.
    EXPECT_EQ(state.get_property("show_env").toString(), "1");
    EXPECT_EQ(state.get_property("plugin_writes_auto_save").toString(), "1");
    EXPECT_EQ(state.get_property("plugin_load_at_startup").toString(), "0");

    // The comparison covers order and repeats: "_auto_track_pc_refresh" comes back twice, so code
    // that walks these keys meets it twice.
    const juce::StringArray expected_auto{
        "_auto_midi_thru",        "_auto_midi_in",         "_auto_midi_sets_dirty", "_auto_confirm_init_rand",
        "_auto_dc_mode",          "_auto_show_val",        "_auto_show_vals",       "_auto_track_pc",
        "_auto_track_pc_refresh", "_auto_track_pc_refresh"};
    EXPECT_EQ(state.get_auto_keys(), expected_auto);
}

TEST_F(StateTest, PropertyReadsAndDefaults)
{
    FlaggedState state;
    state.set_property("empty", "");
    state.set_property("number", 42);
    state.set_property("on", true);

    // The four getters differ in what counts as missing. A stored empty string is a value for the
    // first three, so "empty" gives "" even with a default of 7, but get_text_property() replaces
    // it and returns "def". A key that was never set gives an empty result from get_property() and
    // the default from the others.
    struct Case
    {
        const char* key;
        juce::String plain, with_default, or_default, text;
    };
    // get_property, get_property_with_default(key, 7), get_property_or(key, 7),
    // get_text_property(key, "def")
    const Case cases[] = {
        {"empty", "", "", "", "def"},
        {"number", "42", "42", "42", "42"},
        {"on", "1", "1", "1", "1"},
        {"missing", "", "7", "7", "def"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(state.get_property(c.key).toString(), c.plain) << c.key;
        EXPECT_EQ(state.get_property_with_default(c.key, 7).toString(), c.with_default) << c.key;
        EXPECT_EQ(state.get_property_or(c.key, 7).toString(), c.or_default) << c.key;
        EXPECT_EQ(state.get_text_property(c.key, "def"), c.text) << c.key;
    }
    // The table compares text only; this shows that the default comes back with its own type and
    // not as a string.
    EXPECT_TRUE(state.get_property_or("missing", 7).isInt());
    EXPECT_FALSE(state.has_property("missing"));
    EXPECT_FALSE(static_cast<bool>(state.get_property("missing")));

    // Keys are case-sensitive.
    EXPECT_FALSE(state.has_property("Number"));

    // An existing value wins, so 42 stays; only the absent key "fresh" takes the new value.
    state.set_property_if_missing("number", 1);
    EXPECT_EQ(state.get_property("number").toString(), "42");
    state.set_property_if_missing("fresh", 5);
    EXPECT_EQ(state.get_property("fresh").toString(), "5");
    state.remove_property("fresh");
    EXPECT_FALSE(state.has_property("fresh"));
}

TEST_F(StateTest, AttachingAStoreGivesAFirstStartAndAnExistingFileTheSameDefaults)
{
    auto file = data_root.root().getChildFile("Tonquill-Vire.properties");
    {
        // A first start: no file yet. The defaults hold at once and reach the file with its save.
        auto store = open_store(file);
        // Declared after the store and so destroyed before it, which matters because the state
        // keeps the raw pointer it is given.
        FlaggedState state;
        // The result tells whether a usable file was there: false on a first start, true for the
        // file written further down.
        EXPECT_FALSE(state.attach_properties(store.get()));
        EXPECT_EQ(state.get_properties(), store.get());
        EXPECT_TRUE(static_cast<bool>(state.get_property("show_env")));
        EXPECT_TRUE(static_cast<bool>(state.get_property("show_env_controls")));
        EXPECT_FALSE(static_cast<bool>(state.get_property("animate_lfo")));
        EXPECT_TRUE(static_cast<bool>(state.get_property("show_macro_mod_map")));
        // The constructor's in-memory defaults are not consulted once a store is attached.
        EXPECT_FALSE(static_cast<bool>(state.get_property("plugin_writes_auto_save")));
        EXPECT_EQ(state.get_property("plugin_writes_auto_save").toString(), "");
    }
    {
        // Leaving the block above destroyed the first store, and a juce::PropertiesFile saves
        // pending changes in its destructor, so a new store finds them on disk.
        auto reread = open_store(file);
        EXPECT_EQ(reread->getValue("show_env"), "1");
    }
    file.deleteFile();

    // The file holds a single key, with a value opposite to its default of false, so the second
    // half can tell filling in from overwriting.
    tq_state_test::write_file(
        file, "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"animate_lfo\" val=\"1\"/>\n"
              "</PROPERTIES>\n");
    auto store = open_store(file);
    FlaggedState state;
    EXPECT_TRUE(state.attach_properties(store.get()));

    // The first store is still open and its delayed save has not run, so what is read here was
    // written during attach_properties().
    auto reread = open_store(file);
    EXPECT_EQ(reread->getValue("show_env"), "1");
    EXPECT_EQ(reread->getValue("show_env_controls"), "1");
    // The user's value survives; defaults are added only for keys the file lacks.
    EXPECT_EQ(reread->getValue("animate_lfo"), "1");
    EXPECT_EQ(reread->getValue("show_macro_mod_map"), "1");
}

TEST_F(StateTest, AStoreThatIsEmptyOrBrokenIsTreatedAsMissing)
{
    // The rows are an empty file, a closing tag cut short, text after the root element, plain
    // text, and well-formed XML with the wrong root.
    const char* contents[] = {"", "<PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES",
                              "<PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES> trailing",
                              "not xml at all", "<OTHER/>"};
    for (const auto* text : contents)
    {
        auto file = data_root.root().getChildFile("broken.properties");
        tq_state_test::write_file(file, text);
        auto store = open_store(file);
        FlaggedState state;
        EXPECT_FALSE(state.attach_properties(store.get())) << text;
        // Checked while the store is still open: attaching must not overwrite the unreadable file
        // at once. Each round writes the file afresh, so a save made when the previous store
        // closed does not leak into the next row.
        EXPECT_EQ(file.loadFileAsString(), juce::String(text)) << text;
    }
}

TEST_F(StateTest, SavingNowWritesOnlyWithAStore)
{
    auto file = data_root.root().getChildFile("save.properties");
    auto store = open_store(file);
    FlaggedState state;

    state.set_property("before", 1, true); // no store yet: in memory only
    EXPECT_FALSE(file.exists());

    state.attach_properties(store.get());
    state.set_property("later", 2); // waits for the store's delay
    EXPECT_FALSE(file.exists());
    // The value is in the store but not on disk; open_store() sets a delay of 3000 ms, and the
    // test does not wait for it.
    EXPECT_TRUE(store->needsToBeSaved());

    // An immediate save writes the whole store, so the pending "later" reaches the file along with
    // "now".
    state.set_property("now", 3, true);
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_FALSE(store->needsToBeSaved());
    auto reread = open_store(file);
    EXPECT_EQ(reread->getValue("later"), "2");
    EXPECT_EQ(reread->getValue("now"), "3");
    // Attaching does not copy earlier in-memory settings into the store, so a value that must last
    // has to be set after attach_properties().
    EXPECT_FALSE(reread->containsKey("before"));
}

TEST_F(StateTest, PreReleaseTagsSetTheProcessWideNumber)
{
    // "b<n>" gives n and "rc<n>" gives 100 + n, so "rc2" is 102. Reading stops at the first
    // character that is not a digit ("b12x" gives 12), and a "b" without digits after it gives 0,
    // which is why "beta" is harmless.
    struct Case
    {
        const char* tag;
        int number;
    };
    // Each row starts from 0.
    const Case cases[] = {{"b7", 7}, {"rc2", 102}, {"b", 0}, {"", 0}, {"b12x", 12}, {"beta", 0}, {"x5", 0}};
    FlaggedState state;
    for (const auto& c : cases)
    {
        // The number belongs to the process and not to the state, so without this a row that sets
        // nothing would see the previous row's value.
        qvr_audio_app::ProcessWide::prerelease_number = 0;
        state.set_version(c.tag);
        EXPECT_EQ(state.get_version_tag(), c.tag);
        EXPECT_EQ(qvr_app::AppState::get_prerelease_number(), c.number) << c.tag;
    }

    // A tag that is neither "b<n>" nor "rc<n>" leaves an earlier number alone.
    state.set_version("rc2");
    state.set_version("");
    EXPECT_EQ(qvr_app::AppState::get_prerelease_number(), 102);
}

TEST_F(StateTest, SynthFamilyNames)
{
    struct Case
    {
        const char* synth;
        bool map;
        const char* family;
    };
    // Without mapping the synth name comes back unchanged. With mapping, "Zurezu" becomes "Vire"
    // and "Zodede" becomes "Zoduduv", while a name that has no family of its own, like "Other",
    // passes through.
    const Case cases[] = {{"Zurezu", true, "Vire"}, {"Vire", true, "Vire"},      {"Zurezu", false, "Zurezu"},
                          {"Zolorin", true, "ZLR"}, {"Zodede", true, "Zoduduv"}, {"Zodede", false, "Zodede"},
                          {"Other", true, "Other"}};
    for (const auto& c : cases)
    {
        qvr_app::AppState state("Tonquill-Test", "Test", c.synth);
        EXPECT_EQ(state.get_synth_family_name(c.map), c.family) << c.synth << " " << c.map;
    }
}

TEST_F(StateTest, ColourKeysReplaceTheDefaultsTheyName)
{
    FlaggedState state;
    // The number in the key is a zero-based index, so "colour_1" replaces the second colour. The
    // text may be signed or unsigned: -6497036 + 2^32 = 4288470260, which is 0xFF9CDCF4.
    state.set_property("colour_1", "-6497036");   // 0xFF9CDCF4 as a signed integer
    state.set_property("colour_2", "4294937600"); // 0xFFFF8C00 written unsigned
    state.set_property("colour_9", "1");          // beyond the table: ignored
    // Called after the keys are set, since they are applied to the defaults passed here. Entries 0
    // and 3 have no key and keep their default.
    state.add_colour_keys({0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u});

    const juce::Array<juce::uint32> expected{0xFF000001u, 0xFF9CDCF4u, 0xFFFF8C00u, 0xFF000004u};
    EXPECT_EQ(state.get_colours(), expected);
}

TEST_F(StateTest, AnAllUsersKeyReadsAsPresentAndWritesGoToTheUserFile)
{
    auto user = open_store(data_root.root().getChildFile("user.properties"));
    auto common_file = data_root.root().getChildFile("common.properties");
    tq_state_test::write_file(common_file,
                              "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"shared\" val=\"9\"/>\n"
                              "</PROPERTIES>\n");
    auto common = open_store(common_file);
    // The user store now answers from the common one for keys it lacks. It holds only a raw
    // pointer and does not own the common store.
    user->setFallbackPropertySet(common.get());

    FlaggedState state;
    state.attach_properties(user.get());
    EXPECT_TRUE(state.has_property("shared"));
    EXPECT_EQ(state.get_property("shared").toString(), "9");
    // A value found through the fallback counts as present, so the default of 1 is not used.
    EXPECT_EQ(state.get_property_or("shared", 1).toString(), "9");

    state.set_property("shared", 4, true);
    // The user's own value now hides the shared one, which stays 9 both in memory and on disk.
    EXPECT_EQ(user->getValue("shared"), "4");
    EXPECT_EQ(common->getValue("shared"), "9");
    EXPECT_TRUE(common_file.loadFileAsString().contains("val=\"9\""));
    // The common store is declared later and so destroyed first; this keeps the user store from
    // holding a dangling pointer.
    user->setFallbackPropertySet(nullptr);
}
