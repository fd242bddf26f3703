#include "StateFixtures.h"

#include "device/VireAppState.h"
#include "device/VireAudioProcessor.h"
#include "shell/AudioApp_Base.h"
#include "midi/MIDIProcessor.h"
#include "core/LogFile.h"
#include "core/Skins.h"
#include "core/StartupMode.h"
#include "platform/SafeFile.h"
#include "presets/Presets.h"

#include "doubles/ScriptedDialogs.h"

#include <regex>

using tq_state_test::FlaggedState;
using tq_state_test::read_lines;
using tq_state_test::StateTest;

namespace
{

const char* const property_file_header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";

juce::String property_file(std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::String text = property_file_header;
    for (const auto& [name, value] : values)
        text << "  <VALUE name=\"" << name << "\" val=\"" << value << "\"/>\n";
    return text + "</PROPERTIES>\n";
}

struct StartupTest : public StateTest
{
    juce::File app_data(const char* app_name, const char* suffix) const
    {
        return data_root.root().getChildFile("AppData").getChildFile(app_name).getChildFile(
            juce::String(app_name) + suffix);
    }

    /** A VST3 processor that has run its start-up routine. */
    static std::unique_ptr<qvr_tq::Vire::AudioProcessor> start_processor()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
        auto processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        processor->post_create();
        return processor;
    }

    static qvr_tq::Vire::AppState* vire_state(qvr_audio_app::AudioApp_Base* app)
    {
        return dynamic_cast<qvr_tq::Vire::AppState*>(app->get_app_state());
    }

    juce::File log_file() const { return data_root.root().getChildFile("Documents/Quorlane/tonquill.txt"); }
};

bool is_stamp_line(const juce::String& line)
{
    return std::regex_match(line.toStdString(), std::regex(R"(^\d{1,2}:\d\d:\d\d\.\d{3} $)"));
}

} // namespace

TEST(StartupMode, OneRuleForTheOperationMode)
{
    const std::pair<const char*, bool> cases[] = {{"", true},       {"vire", true},    {"Vire", true},
                                                  {"VIRE", true},   {"Zurezu", false}, {"zurezu", false},
                                                  {" vire", false}, {"vire2", false},  {"other", false}};
    for (const auto& [mode, vire] : cases)
    {
        EXPECT_EQ(qvr_audio_app::is_vire_mode(mode), vire) << mode;
        EXPECT_EQ(qvr_audio_app::app_name_for_mode(mode), vire ? "Tonquill-Vire" : "Tonquill-Zurezu") << mode;
    }
}

TEST_F(StartupTest, AFullStartWritesTheLogHeaderAndOpensBothStores)
{
    make_maker_folder();
    tq_state_test::write_file(log_file(), "a line from an earlier run\n");

    auto processor = start_processor();
    auto* app = processor->get_app();

    const auto lines = read_lines(log_file());
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(is_stamp_line(lines[0])) << lines[0];
    const auto header = lines[1].fromFirstOccurrenceOf(" ", false, false);
    EXPECT_TRUE(header.startsWith("Version: 2.1.0; ")) << header;
    EXPECT_TRUE(header.contains(" - LINUX64 ")) << header;
    // The test program is no plug-in host JUCE knows: the log names it by its program file.
    const auto program =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileNameWithoutExtension();
    EXPECT_TRUE(header.endsWith(" - " + program)) << header;
    EXPECT_FALSE(log_file().loadFileAsString().contains("earlier run"));
    // Both stores are new: the settings are noted once; a start-up store that does not exist yet
    // is the usual state until an operation mode is chosen, and is not.
    EXPECT_FALSE(
        lines.joinIntoString("\n").contains("Settings file not found, using defaults: " +
                                            app_data("Tonquill-Vire", ".startup").getFullPathName()));
    EXPECT_TRUE(
        lines.joinIntoString("\n").contains("Settings file not found, using defaults: " +
                                            app_data("Tonquill-Vire", ".properties").getFullPathName()));

    // The stores are ours, named after the application, saved 3000 ms after a change.
    EXPECT_EQ(app->get_startup_store().get_options().millisecondsBeforeSaving, 3000);
    EXPECT_EQ(app->get_properties_store().get_options().millisecondsBeforeSaving, 3000);
    EXPECT_EQ(app->get_app_state()->get_properties(), app->get_properties_store().get_user_settings());
    EXPECT_EQ(app->get_user_folder(), data_root.root().getChildFile("Documents/Quorlane/Tonquill-Vire"));
    EXPECT_EQ(app->get_startup_mode(), "");
    EXPECT_FALSE(vire_state(app)->zurezu_mode);

    // Desktop start: the interaction switches take their desktop values, display mode 6.
    ASSERT_NE(app->get_display_mode(), nullptr);
    EXPECT_EQ(app->get_display_mode()->display_mode, 6);
    EXPECT_EQ(app->get_display_mode()->state, app->get_app_state());
    EXPECT_TRUE(qvr_audio_app::Layout::get_switch(3));

    // Nothing was written for a user who changed nothing.
    EXPECT_FALSE(app_data("Tonquill-Vire", ".properties").exists());
    app->set_startup_property("startup", "vire");
    EXPECT_EQ(tq_state_test::read_text(app_data("Tonquill-Vire", ".startup")),
              juce::String(property_file({{"startup", "vire"}})));
}

TEST_F(StartupTest, ChangesAreSavedAfterTheDelayAndReadByTheNextInstance)
{
    auto first = start_processor();
    auto* state = first->get_app()->get_app_state();
    const auto file = app_data("Tonquill-Vire", ".properties");

    const auto started = juce::Time::getMillisecondCounter();
    state->set_property("midi_port_0", "Vire MIDI");
    EXPECT_FALSE(file.exists());
    // The store's timer runs on the message thread; a loaded machine may be late, never early.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return file.existsAsFile(); }, 60000))
        << "the change was not saved within a minute";
    EXPECT_GE(juce::Time::getMillisecondCounter() - started, 2900u);

    auto second = start_processor();
    EXPECT_EQ(second->get_app()->get_app_state()->get_property("midi_port_0").toString(), "Vire MIDI");
    EXPECT_NE(second->get_app()->get_instance_number(), first->get_app()->get_instance_number());
}

TEST_F(StartupTest, ASecondInstanceKeepsTheLogOfTheFirst)
{
    make_maker_folder();
    auto first = start_processor();
    first->get_app()->log("first instance is running");

    auto second = start_processor();
    const auto text = log_file().loadFileAsString();
    EXPECT_TRUE(text.contains("first instance is running"));
    int headers = 0;
    for (const auto& line : read_lines(log_file()))
        headers += line.contains("Version: 2.1.0; ") ? 1 : 0;
    EXPECT_EQ(headers, 2);
}

TEST_F(StartupTest, ZurezuModeUsesItsOwnPropertiesStore)
{
    struct Case
    {
        const char* mode;
        const char* properties_name;
        bool zurezu;
    };
    const Case cases[] = {{"Zurezu", "Tonquill-Zurezu", true},
                          {"vire", "Tonquill-Vire", false},
                          {"VIRE", "Tonquill-Vire", false}};
    for (const auto& c : cases)
    {
        tq_state_test::write_file(app_data("Tonquill-Vire", ".startup"),
                                  property_file({{"startup", c.mode}}));
        auto processor = start_processor();
        auto* app = processor->get_app();

        EXPECT_EQ(app->get_startup_mode(), c.mode);
        EXPECT_EQ(vire_state(app)->zurezu_mode, c.zurezu) << c.mode;
        EXPECT_EQ(app->get_properties_store().get_user_settings()->getFile(),
                  app_data(c.properties_name, ".properties"))
            << c.mode;
        EXPECT_EQ(app->get_startup_store().get_user_settings()->getFile(),
                  app_data("Tonquill-Vire", ".startup"));

        app->get_app_state()->set_property("mode_key", c.mode, true);
        EXPECT_TRUE(app_data(c.properties_name, ".properties").existsAsFile());
        processor.reset();
    }
    // Vire-mode and Zurezu-mode settings never mix.
    auto vire = app_data("Tonquill-Vire", ".properties").loadFileAsString();
    EXPECT_TRUE(vire.contains("VIRE"));
    EXPECT_FALSE(vire.contains("Zurezu"));
    EXPECT_TRUE(app_data("Tonquill-Zurezu", ".properties").loadFileAsString().contains("Zurezu"));
}

TEST_F(StartupTest, ADamagedStoreKeepsWhatCanBeReadAndTheDamagedFileAside)
{
    // A property document nested far deeper than any settings file: JUCE's parser recursed
    // through it until the stack ran out.
    juce::String deep;
    for (int i = 0; i < 30000; ++i)
        deep << "<a>";
    struct Case
    {
        juce::String content;
        const char* log_text;
        std::map<juce::String, juce::String> kept; ///< what the new store holds; empty: defaults
    };
    const Case cases[] = {
        {"<PROPERTIES><VALUE name=\"show_env\" val=\"0\"/></PROPERTIES",
         "unreadable or malformed, 1 readable settings kept; the damaged file is kept as Tonquill-Vire.properties.bad: ",
         {{"show_env", "0"}}},
        {property_file({{"show_env", "0"}, {"midi_ch", "3"}}) + "trailing text",
         "unreadable or malformed, 2 readable settings kept; the damaged file is kept as Tonquill-Vire.properties.bad: ",
         {{"show_env", "0"}, {"midi_ch", "3"}}},
        {"<PROPERTIES><VALUE name=\"midi_ch\" val=\"5\"/><VALUE name=\"broken val=\"1\"/>"
         "<VALUE name=\"osc_host\" val=\"a&amp;b\"/><VALUE name=\"cut",
         "unreadable or malformed, 2 readable settings kept", {{"midi_ch", "5"}, {"osc_host", "a&b"}}},
        {"<PROPERTIES><VALUE name=\"midi_ch\" val=\"7\"/>" + deep, "unreadable or malformed, 1 readable settings kept",
         {{"midi_ch", "7"}}},
        {"\x01\x02garbage", "unreadable or malformed, using defaults; the damaged file is kept as ", {}},
        {"<OTHER><VALUE name=\"show_env\" val=\"0\"/></OTHER>", "unreadable or malformed, using defaults", {}},
    };
    make_maker_folder();
    const auto file = app_data("Tonquill-Vire", ".properties");
    const auto aside = file.getSiblingFile(file.getFileName() + ".bad");
    for (const auto& c : cases)
    {
        file.getParentDirectory().deleteRecursively();
        file.getParentDirectory().createDirectory();
        tq_state_test::write_file(file, c.content);
        {
            auto processor = start_processor();
            auto* state = processor->get_app()->get_app_state();
            EXPECT_TRUE(log_file().loadFileAsString().contains(c.log_text)) << c.content.substring(0, 200);
            // What could be read is there at once, and already in a well-formed file.
            for (const auto& [name, value] : c.kept)
                EXPECT_EQ(state->get_property(name).toString(), value) << name;
            if (c.kept.empty())
                EXPECT_EQ(state->get_property("show_env").toString(), "1"); // a first start's default
            else
                EXPECT_EQ(qvr_app::PropertyStore::check_file(file), qvr_app::PropertyStore::LoadStatus::loaded);
            tq_test::settle();
        }
        // The damaged file's bytes are kept beside it; the store is never written over them.
        ASSERT_TRUE(aside.existsAsFile()) << c.content.substring(0, 200);
        EXPECT_EQ(aside.loadFileAsString(), c.content);
        for (const auto& [name, value] : c.kept)
            EXPECT_TRUE(file.loadFileAsString().contains("name=\"" + name + "\"")) << name;
    }

    // An empty store holds nothing to keep: defaults, a log line, and the file stays as it is.
    file.getParentDirectory().deleteRecursively();
    file.getParentDirectory().createDirectory();
    tq_state_test::write_file(file, "");
    {
        auto processor = start_processor();
        EXPECT_FALSE(processor->get_app()->get_app_state()->has_property("show_env"));
        EXPECT_TRUE(log_file().loadFileAsString().contains("Settings file empty, using defaults: "));
        tq_test::settle();
    }
    EXPECT_EQ(file.loadFileAsString(), "");
    EXPECT_FALSE(aside.exists());

    // The first real change writes a well-formed store holding only that change.
    auto processor = start_processor();
    processor->get_app()->get_app_state()->set_property("midi_ch", 3, true);
    EXPECT_EQ(tq_state_test::read_text(file), juce::String(property_file({{"midi_ch", "3"}})));
    processor.reset();

    // An empty start-up store is noted too (one that does not exist yet is not).
    const auto startup = app_data("Tonquill-Vire", ".startup");
    tq_state_test::write_file(startup, "");
    processor = start_processor();
    EXPECT_TRUE(log_file().loadFileAsString().contains("Settings file empty, using defaults: " +
                                                       startup.getFullPathName()));
}

TEST_F(StartupTest, DeeplyNestedFilesAreRefusedAndTheProgramStarts)
{
    // 30,000 nested elements (about 200 KB) in the settings, the edit buffer's auto-save and a
    // patch file of the store: each crashed the start-up in JUCE's recursive parser.
    juce::String nested;
    for (int i = 0; i < 30000; ++i)
        nested << "<Patch>";
    for (int i = 0; i < 30000; ++i)
        nested << "</Patch>";
    make_maker_folder();
    const auto settings = app_data("Tonquill-Vire", ".properties");
    const auto user = data_root.root().getChildFile("Documents/Quorlane/Tonquill-Vire");
    const auto patch = user.getChildFile("patches/Patch_5.xml");
    const auto edit_buffer = user.getChildFile("preset_auto_save.xml");
    for (const auto& f : {settings, patch, edit_buffer})
    {
        f.getParentDirectory().createDirectory();
        tq_state_test::write_file(f, "<PROPERTIES>" + nested + "</PROPERTIES>");
    }

    auto processor = start_processor();
    auto* app = processor->get_app();
    ASSERT_NE(app->get_presets(), nullptr);
    EXPECT_NE(app->get_presets()->get_preset(5, false, true, true), nullptr);
    tq_test::settle();
    const auto log = log_file().loadFileAsString();
    EXPECT_TRUE(log.contains("Settings file unreadable or malformed, using defaults; the damaged file is kept as "
                             "Tonquill-Vire.properties.bad"));
    EXPECT_TRUE(settings.getSiblingFile("Tonquill-Vire.properties.bad").existsAsFile());
    EXPECT_TRUE(patch.getSiblingFile("Patch_5.xml.bad").existsAsFile());
    EXPECT_TRUE(log.contains("Preset file " + patch.getFullPathName() + " could not be read; kept as Patch_5.xml.bad"));
}

namespace
{
/** The patch files of the store's folder by name ("Patch_<index>.xml"), and whether any other
    file lies there (a temporary file, a damaged file moved aside). */
struct Patch_Folder
{
    explicit Patch_Folder(const juce::File& folder)
    {
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles,
                                                               juce::File::FollowSymlinks::no))
        {
            const auto name = entry.getFile().getFileName();
            const auto number =
                name.fromFirstOccurrenceOf("Patch_", false, false).upToLastOccurrenceOf(".xml", false, false);
            if (name.startsWith("Patch_") && name.endsWith(".xml") && number.containsOnly("0123456789"))
                ++patches;
            else
                others.add(name);
        }
    }

    int patches = 0;
    juce::StringArray others;
};

/** The index and name a patch file gives its patch, read as a file browser would. */
std::pair<int, juce::String> patch_in(const juce::File& file)
{
    const auto root = juce::parseXML(file);
    const auto* patch = root != nullptr ? root->getChildByName("Patch") : nullptr;
    if (patch == nullptr)
        return {-1, {}};
    return {patch->getIntAttribute("index", -1), patch->getStringAttribute("name")};
}
} // namespace

TEST_F(StartupTest, AFirstStartsPatchFilesAreWrittenBehindTheInstancesAndAStoredPatchAtOnce)
{
    make_maker_folder();
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped_dialogs(dialogs);
    const auto patches = data_root.root().getChildFile("Documents/Quorlane/Tonquill-Vire/patches");

    // A new user's project with two instances: the second reads the folder the first has made
    // while the first's loader is still writing it.
    auto first = start_processor();
    ASSERT_TRUE(patches.isDirectory());
    EXPECT_LT(Patch_Folder(patches).patches, 512) << "the instance's creation waits for the patch files";
    auto second = start_processor();

    // A patch asked for meanwhile is the store's init patch; one the user stores goes to its file
    // at once, which the loaders keep.
    auto* store = first->get_app()->get_presets();
    ASSERT_NE(store->get_preset(300, false, true, true), nullptr);
    EXPECT_EQ(store->get_preset(300)->get_name(), "Init P301");
    tq_test::settle(); // the engines have started; their loaders start a moment later
    store->get_preset(5, false, true, true)->set_name("Mine", false);
    ASSERT_TRUE(first->get_app()->auto_save_presets(5, false, true, false));
    EXPECT_EQ(patch_in(patches.getChildFile("Patch_5.xml")), std::make_pair(5, juce::String("Mine")));

    // The loaders write the rest behind the instances, each file whole: the reading instance
    // never finds one half written (it would move it aside as damaged).
    tq_test::wait_until(
        [&]
        {
            const Patch_Folder folder(patches);
            return folder.patches == 512 && folder.others.isEmpty();
        },
        "every patch file written, and nothing else", 30000);
    EXPECT_EQ(Patch_Folder(patches).others, juce::StringArray());
    for (int index : {0, 127, 128, 300, 511})
        EXPECT_EQ(patch_in(patches.getChildFile("Patch_" + juce::String(index) + ".xml")),
                  std::make_pair(index, "Init P" + juce::String(index + 1)));
    EXPECT_EQ(patch_in(patches.getChildFile("Patch_5.xml")), std::make_pair(5, juce::String("Mine")));
    EXPECT_FALSE(log_file().loadFileAsString().contains("could not be read"))
        << log_file().loadFileAsString();
    EXPECT_TRUE(dialogs.get_records().empty());
}

TEST_F(StartupTest, AFirstStartsPatchFilesThatCannotBeWrittenAreToldAndWrittenAtTheNextStart)
{
    make_maker_folder();
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped_dialogs(dialogs);
    const auto patches = data_root.root().getChildFile("Documents/Quorlane/Tonquill-Vire/patches");
    const auto last = patches.getChildFile("Patch_511.xml");
    {
        auto processor = start_processor();
        tq_test::settle(); // the engine has started; its loader starts a moment later
        qvr_platform::ScopedWriteFault failing(qvr_platform::WriteFault::open);
        tq_test::wait_until(
            [&] { return log_file().loadFileAsString().contains("Cannot write " + last.getFullPathName()); },
            "the loader's failed writes logged", 30000);
        tq_test::settle();
        bool told = false;
        for (const auto& record : dialogs.get_records())
            told = told || (record.title == "Cannot open for writing" &&
                            juce::File(record.message).getParentDirectory() == patches);
        EXPECT_TRUE(told) << "the user is told that the patch files cannot be written";
        EXPECT_EQ(Patch_Folder(patches).patches, 0);
    }

    // The next start finds the folder and writes what the first could not.
    auto processor = start_processor();
    tq_test::wait_until([&] { return Patch_Folder(patches).patches == 512; }, "every patch file written",
                        30000);
    EXPECT_EQ(patch_in(last), std::make_pair(511, juce::String("Init P512")));
}

TEST_F(StartupTest, LeftoversOfInterruptedWritesAreRemovedAtTheStart)
{
    make_maker_folder();
    const auto settings = app_data("Tonquill-Vire", ".properties");
    const auto user = data_root.root().getChildFile("Documents/Quorlane/Tonquill-Vire");
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::minutes(5);
    // The temporary names our atomic writes use and JUCE's own save of a property file uses.
    const juce::File abandoned[] = {settings.getSiblingFile(".Tonquill-Vire.properties.tmp"),
                                    settings.getSiblingFile("Tonquill-Vire_temp3f2a91c4.properties"),
                                    user.getChildFile(".preset_auto_save.xml.tmp"),
                                    user.getChildFile("patches/.Patch_3.xml2.tmp")};
    // A write in progress right now (another instance's) and the user's own files stay.
    const juce::File kept[] = {user.getChildFile("patches/.Patch_4.xml.tmp"), user.getChildFile("notes.tmp"),
                               user.getChildFile("patches/Patch_3.xml")};
    for (const auto& f : abandoned)
    {
        f.getParentDirectory().createDirectory();
        tq_state_test::write_file(f, "<Patch half");
        ASSERT_TRUE(f.setLastModificationTime(old));
    }
    for (const auto& f : kept)
    {
        f.getParentDirectory().createDirectory();
        tq_state_test::write_file(f, "<Patch half");
    }
    ASSERT_TRUE(user.getChildFile("notes.tmp").setLastModificationTime(old));

    auto processor = start_processor();
    for (const auto& f : abandoned)
        EXPECT_FALSE(f.exists()) << f.getFullPathName();
    for (const auto& f : kept)
        EXPECT_TRUE(f.exists()) << f.getFullPathName();
    const auto log = log_file().loadFileAsString();
    EXPECT_TRUE(log.contains("1 unfinished temporary file(s) of interrupted writes removed from " +
                             settings.getParentDirectory().getFullPathName()));
    EXPECT_TRUE(log.contains("2 unfinished temporary file(s) of interrupted writes removed from " +
                             user.getFullPathName()));
}

TEST_F(StartupTest, ReadsFallBackToTheAllUsersStore)
{
    auto common = data_root.root().getChildFile("CommonAppData/Tonquill-Vire/Tonquill-Vire.properties");
    common.getParentDirectory().createDirectory();
    tq_state_test::write_file(common, property_file({{"osc_host", "studio.local"}, {"midi_ch", "2"}}));

    auto processor = start_processor();
    auto* state = processor->get_app()->get_app_state();
    EXPECT_TRUE(state->has_property("osc_host"));
    EXPECT_EQ(state->get_property("osc_host").toString(), "studio.local");

    state->set_property("midi_ch", 5, true);
    EXPECT_EQ(state->get_property("midi_ch").toString(), "5");
    EXPECT_TRUE(app_data("Tonquill-Vire", ".properties").loadFileAsString().contains("midi_ch"));
    processor.reset();
    EXPECT_EQ(common.loadFileAsString(),
              juce::String(property_file({{"osc_host", "studio.local"}, {"midi_ch", "2"}})));
}

TEST_F(StartupTest, SettingsXmlBothWays)
{
    auto processor = start_processor();
    auto* app = processor->get_app();
    auto* state = app->get_app_state();
    state->set_property("midi_ch", 4);
    state->set_property("osc_host", "a&b");

    // Written without the properties after construction.
    {
        juce::XmlElement root("Tonquill-Vire");
        app->save_xml(root);
        ASSERT_NE(root.getChildByName("General"), nullptr);
        EXPECT_EQ(root.getChildByName("General")->getNumChildElements(), 0);
    }
    // With the write switch on, one "Property" per key in the file's key order.
    app->set_include_properties(true, false);
    juce::XmlElement root("Tonquill-Vire");
    app->save_xml(root);
    const auto* properties = root.getChildByName("General")->getChildByName("Properties");
    ASSERT_NE(properties, nullptr);
    juce::StringArray names;
    for (const auto* p : properties->getChildWithTagNameIterator("Property"))
        names.add(p->getStringAttribute("name") + "=" + p->getStringAttribute("val"));
    // A first start's store holds the display defaults as every later one does.
    EXPECT_EQ(names, juce::StringArray({"show_env=1", "show_env_controls=1", "animate_lfo=0", "show_macro_mod_map=1",
                                        "midi_ch=4", "osc_host=a&b"}));

    // Loading with the read switch off changes nothing.
    auto incoming = juce::parseXML("<Tonquill-Vire><General><Properties>"
                                   "<Property name=\"midi_ch\" val=\"9\"/>"
                                   "<Property name=\"track_pc\" val=\"1\"/>"
                                   "<Other name=\"skipped\" val=\"1\"/>"
                                   "<Property name=\"show_val\" val=\"1\"/>"
                                   "<Property name=\"bootloader_agreed\" val=\"1\"/>"
                                   "</Properties></General></Tonquill-Vire>");
    app->load_xml(*incoming);
    EXPECT_EQ(state->get_property("midi_ch").toString(), "4");

    // With it on, the "Property" children are stored and the file is written at once; a
    // consent flag is never imported.
    app->set_include_properties(false, true);
    app->load_xml(*incoming);
    EXPECT_EQ(state->get_property("midi_ch").toString(), "9");
    EXPECT_EQ(state->get_property("track_pc").toString(), "1");
    EXPECT_EQ(state->get_property("show_val").toString(), "1");
    EXPECT_FALSE(state->has_property("skipped"));
    EXPECT_FALSE(state->has_property("bootloader_agreed"));
    EXPECT_FALSE(state->get_properties()->needsToBeSaved());
    const auto saved = app_data("Tonquill-Vire", ".properties").loadFileAsString();
    EXPECT_TRUE(saved.contains("name=\"track_pc\""));

    // Without "General" nothing is read.
    app->load_xml(*juce::parseXML("<Tonquill-Vire><Properties><Property name=\"x\" val=\"1\"/></Properties>"
                                  "</Tonquill-Vire>"));
    EXPECT_FALSE(state->has_property("x"));
}

TEST_F(StartupTest, DataInitialisationLoadsSectionsAndSkins)
{
    const auto file = app_data("Tonquill-Vire", ".properties");
    file.getParentDirectory().createDirectory();
    tq_state_test::write_file(
        file,
        property_file({{"_section:3:1", "A"}, {"_section:3:1:cutoff", "64"}, {"button_corner_size", "6"}}));

    int built_with_corner = -1;
    bool built_for_plugin = false;
    qvr_app::set_skin_builder(
        [&](juce::Array<qvr_app::Skin>& list, bool plugin, int corner)
        {
            built_with_corner = corner;
            built_for_plugin = plugin;
            auto owner = std::make_shared<int>(0);
            list.add({11, 0, {owner, reinterpret_cast<qvr_app::Skin_Renderer*>(owner.get())}});
        });
    {
        auto processor = start_processor();
        auto* state = dynamic_cast<qvr_audio_app::AppState*>(processor->get_app()->get_app_state());
        EXPECT_EQ(state->get_section_name(3, 1), "A");
        EXPECT_EQ(state->get_section_values(3, 1).at("cutoff"), 64);
        EXPECT_EQ(built_with_corner, 6);
        EXPECT_TRUE(built_for_plugin);
        EXPECT_EQ(qvr_app::get_first_skin().index, 11);
        EXPECT_EQ(qvr_app::get_current_skin().index, 11) << "the first entry is made current";

        // The four display defaults were added to the existing store.
        EXPECT_EQ(state->get_property("show_env").toString(), "1");
        EXPECT_EQ(state->get_property("animate_lfo").toString(), "0");
    }
    // Shutdown empties the skin list.
    EXPECT_EQ(qvr_app::get_num_skins(), 0);
    qvr_app::set_skin_builder({});
}

TEST_F(StartupTest, InstancesShareTheSkinListAndClosingOneKeepsTheOthersSkin)
{
    int builds = 0;
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> watch = owner;
    qvr_app::set_skin_builder(
        [&](juce::Array<qvr_app::Skin>& list, bool, int corner)
        {
            ++builds;
            for (int index : {0, 4})
                list.add({index, corner, {owner, reinterpret_cast<qvr_app::Skin_Renderer*>(owner.get())}});
        });
    {
        auto first = start_processor();
        qvr_app::set_current_skin(qvr_app::find_skin(4));
        {
            auto second = start_processor();
            EXPECT_EQ(builds, 1) << "one list per process";
            EXPECT_EQ(qvr_app::get_num_skins(), 2);
            EXPECT_EQ(qvr_app::get_current_skin().index, 4) << "a new instance keeps the chosen skin";
        }
        // The first instance still draws with its skin.
        EXPECT_EQ(qvr_app::get_num_skins(), 2);
        EXPECT_EQ(qvr_app::get_current_skin().index, 4);
    }
    // The last instance to go releases the list and the current skin.
    EXPECT_EQ(qvr_app::get_num_skins(), 0);
    EXPECT_EQ(qvr_app::get_current_skin().index, -1);
    qvr_app::set_skin_builder({});
    owner.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(StartupTest, TheSkinChosenInTheSettingsBecomesTheCurrentSkin)
{
    struct Case
    {
        const char* default_skin_set;
        int expected;
    };
    // With a default skin set the stored choice counts; without one, skin 4, and so on a first
    // start, which has no settings file at all (nullptr).
    const Case cases[] = {{"1", 12}, {"0", 4}, {nullptr, 4}};
    // Renderers stand in by address only: the core never calls them.
    auto token = std::make_shared<int>(0);
    qvr_app::set_skin_builder(
        [&](juce::Array<qvr_app::Skin>& list, bool, int)
        {
            for (int id : {4, 11, 12})
                list.add({id, 0, {token, reinterpret_cast<qvr_app::Skin_Renderer*>(token.get())}});
        });
    for (const auto& c : cases)
    {
        const juce::String name = c.default_skin_set != nullptr ? c.default_skin_set : "first start";
        const auto file = app_data("Tonquill-Vire", ".properties");
        file.deleteFile();
        if (c.default_skin_set != nullptr)
        {
            file.getParentDirectory().createDirectory();
            tq_state_test::write_file(file, property_file({{"midi_sets_dirty", "0"},
                                                           {"default_skin_set", c.default_skin_set},
                                                           {"skin", "12"}}));
        }
        auto processor = start_processor();
        const auto current = qvr_app::get_current_skin();
        EXPECT_EQ(current.index, c.expected) << name;
        EXPECT_NE(current.renderer, nullptr) << name;
        auto* app = processor->get_app();
        EXPECT_EQ(app->get_midi_processor()->skin.load(), c.expected) << name;
        // What the next start reads is the skin drawn now.
        app->get_midi_processor()->save_settings(*app->get_app_state());
        EXPECT_EQ(app->get_app_state()->get_property("skin").toString(), juce::String(c.expected)) << name;
        // Every start shows the envelope displays unless the user switched them off.
        EXPECT_TRUE(static_cast<bool>(app->get_app_state()->get_property("show_env"))) << name;
        EXPECT_TRUE(static_cast<bool>(app->get_app_state()->get_property("show_env_controls"))) << name;
    }
    qvr_app::set_skin_builder({});
}

TEST_F(StartupTest, VersionStringCarriesTheProcessWidePreReleaseTag)
{
    auto processor = start_processor();
    auto* app = processor->get_app();
    EXPECT_EQ(app->get_version_string(), "2.1.0");

    qvr_audio_app::ProcessWide::get_app_state()->set_version("b3");
    EXPECT_EQ(app->get_version_string(), "2.1.0b3");

    // Screenshot runs show the plain version.
    auto* screenshots = new FlaggedState({"do_screenshots"});
    screenshots->set_version("b3");
    qvr_audio_app::ProcessWide::replace_app_state(screenshots);
    EXPECT_EQ(app->get_version_string(), "2.1.0");
}
