// The edition's application object: stores, table, processor and mode, names before set-up, the
// browser and randomiser routing, the loaders and the multis in the plug-in state.
#include "VireAppFixture.h"

#include "device/VireAudioProcessor.h"
#include "params/Parameter.h"
#include "presets/PresetLoaderTask.h"
#include "core/ProcessWide.h"
#include "shell/update/AppUpdateChecker.h"

using qvr_tq::Vire::Mode;
using tq_test::Vire_App_Instance;

// Runs one set of checks in both modes, so a value written without a condition must hold in
// either; the zurezu flag picks the expectation where the modes differ.
TEST(VireApp, EachModeCreatesItsStoresTableAndProcessor)
{
    for (auto mode : {Mode::vire, Mode::zurezu})
    {
        Vire_App_Instance s(mode);
        const bool zurezu = mode == Mode::zurezu;
        auto& app = s.vire();
        EXPECT_EQ(s.state().zurezu_mode.load(), zurezu);
        EXPECT_EQ(app.get_app_name(false), zurezu ? "Tonquill-Zurezu" : "Tonquill-Vire");

        auto& patches = s.patches();
        EXPECT_EQ(patches.get_folder_name(), "VirePatches");
        EXPECT_EQ(patches.get_item_name(), "Patch");
        EXPECT_EQ(patches.get_size(), 512);
        EXPECT_EQ(patches.get_num_banks(), 4);
        EXPECT_EQ(patches.get_kind(), 1);
        EXPECT_EQ(patches.get_version(), 2);
        // The cast shows that slot 0 holds the edition's own preset type and not just some preset.
        EXPECT_NE(dynamic_cast<qvr_tq::Vire::Preset*>(patches.get_preset(0)), nullptr);

        auto& waves = s.waves();
        EXPECT_EQ(waves.get_folder_name(), "Wavetables");
        EXPECT_EQ(waves.get_size(), 10);
        EXPECT_EQ(waves.get_kind(), 4);
        EXPECT_EQ(waves.get_version(), 1);

        auto& multis = s.multis();
        EXPECT_EQ(multis.get_folder_name(), "Multis");
        EXPECT_EQ(multis.get_size(), 512);
        EXPECT_EQ(multis.get_kind(), 2);
        EXPECT_EQ(multis.get_num_banks(), 4);
        // get_size() is 512 in both modes, while size() counts the presets that really exist, so
        // code that indexes multis by get_size() would run past the end in Vire mode.
        EXPECT_EQ(multis.size(), zurezu ? 512 : 0) << "multis are made in Zurezu mode only";

        // The table of the mode, the device's engine in the same mode.
        EXPECT_EQ(s.table().get_mode(), mode);
        EXPECT_EQ(s.midi().is_zurezu_mode(), zurezu);
        EXPECT_EQ(s.sysex().is_zurezu_mode(), zurezu);
        // The "/t2/" path is present in the Zurezu table only, which shows that the table was
        // built for the mode and does not merely report it.
        EXPECT_EQ(s.table().find("/t2/osc1/wave") != nullptr, zurezu);
        EXPECT_EQ(app.get_section_names(), (juce::StringArray{"Synth", "Mod Matrix", "FX"}));
    }
}

// Writes a start-up file, creates a plug-in processor by hand and compares the application before
// and after post_create(). The name, the mode flag and the settings file must all follow the
// stored text, with an empty text selecting Vire.
TEST(VireApp, TheStoredModeNamesAndSelectsByOneRule)
{
    // One case-insensitive rule everywhere: "vire" names the Vire application as it selects it.
    const std::pair<const char*, const char*> cases[] = {{"", "Tonquill-Vire"},
                                                         {"Vire", "Tonquill-Vire"},
                                                         {"vire", "Tonquill-Vire"},
                                                         {"zurezu", "Tonquill-Zurezu"}};
    for (const auto& [stored, name] : cases)
    {
        // A new data root for each case keeps the files written by the previous case from deciding
        // this one.
        tq_test::TempDataRoot root;
        // The start-up file lies under the Vire name even when its value selects Zurezu, since it
        // has to be found before the mode is known.
        const auto file =
            qvr_platform::Folders::app_data().getChildFile("Tonquill-Vire/Tonquill-Vire.startup");
        file.getParentDirectory().createDirectory();
        file.replaceWithText(juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n") +
                             "  <VALUE name=\"startup\" val=\"" + stored + "\"/>\n</PROPERTIES>\n");
        // JUCE gives this type to processors constructed from here on, so it is set just before
        // the construction and put back right after it.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
        auto processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        auto& app = dynamic_cast<qvr_tq::Vire::App&>(*processor->get_app());
        EXPECT_EQ(app.get_app_name(false), "Tonquill-Vire") << "no start-up value read yet";
        // This call applies the stored value; until then each case reports the Vire name, even the
        // one that stores "zurezu".
        processor->post_create();
        EXPECT_EQ(app.get_app_name(false), name) << stored;
        EXPECT_EQ(app.get_vire_state()->zurezu_mode.load(), juce::String(name) == "Tonquill-Zurezu")
            << stored;
        // The settings file is named after the selected application, so the two modes do not share
        // their user settings.
        EXPECT_EQ(app.get_properties_store().get_user_settings()->getFile().getFileNameWithoutExtension(),
                  name);
    }
}

// Sets the view and the location directly in the state and asks for the database and preset store
// they lead to. Location "Internal" in the multi view is the only case where the loose and strict
// answers differ: loose gives the multis, strict the patches, and the store goes with the strict
// one.
TEST(VireApp, TheBrowserDatabaseFollowsLocationAndView)
{
    Vire_App_Instance s(Mode::zurezu);
    auto& app = s.vire();
    auto* patch_db = app.get_patch_db();
    auto* multi_db = app.get_multi_db();
    auto* wave_db = app.get_wave_db();
    ASSERT_NE(patch_db, nullptr);
    ASSERT_NE(multi_db, nullptr);
    ASSERT_NE(wave_db, nullptr);
    const struct
    {
        bool multi_view;
        const char* location;
        qvr_audio_app::BrowserDB* loose;
        qvr_audio_app::BrowserDB* strict;
        qvr_midi::Presets* store;
    } cases[] = {
        {false, "Internal", patch_db, patch_db, &s.patches()},
        {false, "Internal Multi", patch_db, patch_db, &s.patches()},
        {false, "Waves", wave_db, wave_db, &s.patches()},
        {true, "Internal Multi", multi_db, multi_db, &s.multis()},
        {true, "Storage Multi", multi_db, multi_db, &s.multis()},
        {true, "Internal Single", patch_db, patch_db, &s.patches()},
        {true, "Internal", multi_db, patch_db, &s.patches()},
        {true, "Waves", wave_db, wave_db, &s.patches()},
    };
    for (const auto& c : cases)
    {
        s.state().multi_view = c.multi_view;
        s.state().browser_location = c.location;
        EXPECT_EQ(app.get_browser_db(false), c.loose) << c.location << c.multi_view;
        EXPECT_EQ(app.get_browser_db(true), c.strict) << c.location << c.multi_view;
        // Without an argument the lookup is the loose one.
        EXPECT_EQ(app.get_browser_db(), c.loose);
        EXPECT_EQ(app.get_browser_presets(), c.store) << c.location << c.multi_view;
    }
}

// Gives every parameter a control, then checks that picks stay within the groups of the named
// section. The multi view has to be set first, because it turns the three section names into six
// numbered ones.
TEST(VireApp, SectionsOfTheRandomiser)
{
    Vire_App_Instance s(Mode::zurezu);
    auto& app = s.vire();
    s.state().multi_view = true;
    // Only parameters shown by a control may be picked.
    juce::Component control;
    for (auto* p : s.table().get_parameter_list())
        if (p != nullptr)
            p->set_control(&control);

    EXPECT_EQ(app.get_section_names(),
              (juce::StringArray{"Synth 1", "Mod Matrix 1", "FX 1", "Synth 2", "Mod Matrix 2", "FX 2"}));
    // The mod matrix sections yield no parameter although all parameters have a control by now, so
    // callers must expect null.
    EXPECT_EQ(app.pick_section_parameter("Mod Matrix 2", true), nullptr);
    EXPECT_EQ(app.pick_section_parameter("Mod Matrix", true), nullptr);

    // A numbered section is the plain group range moved by 100 per part: "Synth" is 0 to 18 and
    // "Synth 1" 100 to 118, while "FX" is 19 to 23 and "FX 2" 219 to 223.
    const struct
    {
        const char* name;
        int first, last;
    } cases[] = {{"Synth 1", 100, 118}, {"FX 2", 219, 223}, {"Synth", 0, 18}, {"FX", 19, 23}};
    for (const auto& c : cases)
    {
        // A pick may return null, so the hits are counted; without the count, twenty empty picks
        // would pass the range checks unnoticed.
        int picked = 0;
        for (int i = 0; i < 20; ++i)
            if (auto* p = app.pick_section_parameter(c.name, true))
            {
                ++picked;
                EXPECT_GE(p->group, c.first) << c.name << " " << p->path;
                EXPECT_LE(p->group, c.last) << c.name << " " << p->path;
            }
        EXPECT_GT(picked, 0) << c.name;
    }
    // The control is declared after the instance and is destroyed before it, so the parameters
    // must let go of it here.
    for (auto* p : s.table().get_parameter_list())
        if (p != nullptr)
            p->set_control(nullptr);
}

TEST(VireApp, TheUpdateCheckSendsWhatTheStateHolds)
{
    Vire_App_Instance s(Mode::vire);
    auto context = qvr_app::make_update_context(*s.app);
    EXPECT_EQ(context.installed_version, 2100);
    EXPECT_EQ(context.product_id, "Vire") << "the edition leaves the text empty: the synthesizer name";
    EXPECT_EQ(context.prerelease_number, 0);
    EXPECT_EQ(context.app_name, "Tonquill-Vire");

    // These three changes must show up in a context made afterwards: the version 2105, the product
    // text in place of the synthesizer name, and "b7" as prerelease number 7.
    s.state().installed_version = 2105;
    s.state().texts[(size_t)qvr_audio_app::AppState::product_id_text] = "Vire Edition";
    s.state().set_version("b7");
    context = qvr_app::make_update_context(*s.app);
    // The prerelease number is shared by the whole process, so it is cleared before the checks to
    // keep 7 from reaching later tests; the context already holds its own value.
    s.state().set_version("");
    qvr_audio_app::ProcessWide::prerelease_number = 0;
    EXPECT_EQ(context.installed_version, 2105);
    EXPECT_EQ(context.product_id, "Vire Edition");
    EXPECT_EQ(context.prerelease_number, 7);
}

TEST(VireApp, OnlyTheZurezuModeKeepsMultisInThePluginState)
{
    for (auto mode : {Mode::vire, Mode::zurezu})
    {
        Vire_App_Instance s(mode);
        juce::XmlElement state("State");
        s.vire().save_xml(state);
        EXPECT_EQ(state.getChildByName("Multis") != nullptr, mode == Mode::zurezu);
    }

    Vire_App_Instance s(Mode::zurezu);
    auto& app = s.vire();
    auto folder = app.get_multi_folder();
    ASSERT_TRUE(folder.isDirectory());

    // A state without multis writes no multi file.
    folder.deleteRecursively();
    juce::XmlElement without("State");
    app.load_xml(without);
    EXPECT_FALSE(folder.exists());
    EXPECT_FALSE(s.state().multi_view);

    // A state with multis loads them and writes every multi's file; the view is restored.
    auto& multi = s.multis().get(9, false, true, false);
    // The name is changed again after saving, so "Kept" can only return through load_xml().
    multi.set_name("Kept", false);
    juce::XmlElement with("State");
    app.save_xml(with);
    multi.set_name("Changed", false);
    app.load_xml(with);
    EXPECT_EQ(s.multis().get(9, false, true, false).get_name(), "Kept");
    EXPECT_FALSE(s.state().multi_view);
    EXPECT_TRUE(folder.getChildFile("Multis_9.xml").loadFileAsString().contains("Kept"));
    // Loading writes the whole store, 512 files, and not just the multi that was renamed; the file
    // number is the preset index, as in Multis_9.xml for index 9.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles, "Multis_*.xml"), 512);
}

namespace
{
/** A main window that counts the loader completions it is told of. */
struct Counting_Window : public qvr_app::MainGUI_Interface
{
    juce::Component component;
    std::atomic<int> completions{0};
    juce::Component* get_component() override { return &component; }
    void set_scale(float, bool, bool, bool) override {}
    float get_scale() const override { return 1.0f; }
    void get_natural_size(int& w, int& h) const override { w = h = 100; }
    void loader_completed() override { ++completions; }
    void load_xml(const juce::XmlElement&) override {}
    void save_xml(juce::XmlElement&) override {}
};
} // namespace

// Vire mode reports a completed load even with notify false, while Zurezu mode does so only when
// notify is true. Each case first lets the start-up's own loading finish, so that its completion
// is not counted with the load under test.
TEST(VireApp, LoadersNotifyTheWindowByMode)
{
    const struct
    {
        Mode mode;
        bool notify;
        int completions;
    } cases[] = {{Mode::vire, false, 1}, {Mode::zurezu, true, 1}, {Mode::zurezu, false, 0}};
    for (const auto& c : cases)
    {
        Vire_App_Instance s(c.mode);
        auto& app = s.vire();
        auto* patch_loader = app.get_patch_loader();
        auto* multi_loader = app.get_multi_loader();
        // The start-up's own loading (begun half a second after the engine) tells the window
        // once, whatever the mode.
        auto* window = new Counting_Window();
        app.set_main_gui(window);
        ASSERT_TRUE(tq_test::pump_messages_until([&] { return window->completions.load() == 1; }, 30000))
            << "the start-up's loading did not finish within 30 s";
        ASSERT_TRUE(tq_test::pump_messages_until(
            [&] { return !patch_loader->isThreadRunning() && !multi_loader->isThreadRunning(); }, 30000));
        // Delivers what is still queued after the threads have ended; the count must still be 1
        // before it is reset.
        ASSERT_TRUE(tq_test::drain_messages());
        ASSERT_EQ(window->completions.load(), 1);
        window->completions = 0;

        app.load_presets_in_bg(c.notify);
        ASSERT_TRUE(tq_test::pump_messages_until(
            [&] { return !patch_loader->isThreadRunning() && !multi_loader->isThreadRunning(); }, 30000));
        // The completion is posted before the thread ends.
        ASSERT_TRUE(tq_test::drain_messages());
        EXPECT_EQ(window->completions.load(), c.completions) << (int)c.mode << c.notify;
    }
}

namespace
{
/** A main window that records the command messages posted to it. */
struct Recording_Window : public Counting_Window
{
    struct Recorder : public juce::Component
    {
        std::vector<int> commands;
        void handleCommandMessage(int id) override
        {
            // Records only the two ids under test, so that other commands sent to the component
            // cannot upset the exact comparison.
            if (id == 10 || id == 11)
                commands.push_back(id);
        }
    } recorder;
    // Hands out the recorder in place of the base's plain component, so commands posted to the
    // window's component end up in its list.
    juce::Component* get_component() override { return &recorder; }
};
} // namespace

// Installs a recording window through the GUI factory, sets the menu parameter and reads back the
// posted commands. In Vire mode the test ends at the check that the table has no such menu.
TEST(VireApp, TheSynthMenuChoiceIsPostedToTheWindowInZurezuMode)
{
    for (auto mode : {Mode::vire, Mode::zurezu})
    {
        Vire_App_Instance s(mode);
        auto* window = new Recording_Window();
        qvr_tq::Vire::App::set_gui_factory(
            [window](qvr_tq::Vire::App& app)
            {
                app.set_main_gui(window);
                return window;
            });
        s.vire().create_gui(true);
        // The factory is static and captures this round's window, so it must not outlive the
        // round.
        qvr_tq::Vire::App::set_gui_factory(nullptr);
        auto* menu = s.table().find("/synth/menu");
        ASSERT_EQ(menu != nullptr, mode == Mode::zurezu);
        if (menu == nullptr)
            continue;
        // The posted id is 10 plus the menu value: 1 gives 11 and 0 gives 10, and the expected
        // list also fixes their order.
        menu->set_val(1, true, true);
        menu->set_val(0, true, true);
        // Posted commands arrive only while messages are pumped; if the wait runs out, the
        // comparison below fails on the short list.
        tq_test::pump_messages_until([&] { return window->recorder.commands.size() >= 2; });
        EXPECT_EQ(window->recorder.commands, (std::vector<int>{11, 10}));
    }
}
