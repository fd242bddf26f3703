#pragma once
// A small application for the preset tests: the framework's application object with a patch
// store of 512 in four banks ("VirePatches", version 2), a multi store, a handful of patch
// parameters with their bytes in the Vire patch image, the Vire MIDI processor in Vire mode, and
// its data folders under a temporary root.

#include "TestSupport.h"

#include "device/VireAppState.h"
#include "device/VireMIDIProcessor.h"
#include "device/VireSysexProcessor.h"
#include "params/Parameters.h"
#include "doubles/ScriptedDialogs.h"
#include "presets/FileIO.h"
#include "presets/PresetLoaderTask.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"

#include <gtest/gtest.h>

namespace tq_test
{

/** The edition's state with flags the tests may change. */
class Test_State : public qvr_tq::Vire::AppState
{
public:
    Test_State() : qvr_tq::Vire::AppState(nullptr) {}
    void set_test_flag(const juce::String& name, bool value) { set_flag(name, value); }
};

/** The tests' table: the same parameters after every rebuild. */
class Test_Parameters : public qvr_midi::Parameters
{
public:
    Test_Parameters() : qvr_midi::Parameters("Test") { build_table(); }
    void build_table() override;
};

/** The application object the preset tests run in. */
class Preset_Test_App : public qvr_audio_app::AudioApp_Base
{
public:
    Preset_Test_App()
        : qvr_audio_app::AudioApp_Base(
              nullptr, "2.1.0", new qvr_midi::Presets("VirePatches", "Patch", "Patches", 512, 1, 4, -1),
              new Test_State())
    {
        patch_store->set_version(2);
        multi_store = std::make_unique<qvr_midi::Presets>("Multis", "Multi", "Multis", 512, 2, 4, -1);
        multi_store->set_cache_name("Multis");
        loader2->set_store(multi_store.get());
        init_user_folder();
        user_folder.createDirectory();
        parameters = std::make_unique<Test_Parameters>();
        // The application adopts the processor; Vire mode puts the formats in the table, which
        // hands them to the processor after every rebuild.
        set_startup_property("startup", "vire");
        (new qvr_tq::Vire::MIDIProcessor(this, nullptr, parameters.get()))->select_operation_mode();
    }

    /** The parameters: name, category, a few plain and pair values, a bipolar value, one whose
        range excludes 0, a text in the image, one outside the image and one kept out of presets. */
    static void add_parameters(qvr_midi::Parameters& table)
    {
        using qvr_midi::Parameter;
        table.get_defaults().set_device(1, 0);
        Parameter("/patch/name").set_type(6).set_sysex_offset(0).add_to(table);
        Parameter("/patch/category").set_range(0, 14).set_sysex_offset(16).add_to(table);
        Parameter("/voice/mode").set_range(0, 4).set_default(3).set_sysex_offset(32).add_to(table);
        Parameter("/osc0/drift").set_default(64).set_sysex_offset(42).add_to(table);
        Parameter("/filter/frequency").set_cc(74, true).set_default(255).set_sysex_offset(129).add_to(table);
        Parameter("/chorus/feedback").set_range(-64, 63).set_default(0).set_sysex_offset(231).add_to(table);
        Parameter("/arp/chance").set_range(10, 100).set_default(100).set_sysex_offset(379).add_to(table);
        Parameter("/patch/comment").set_text(8).set_sysex_offset(400).add_to(table);
        Parameter("/animate/button1").set_range(0, 1).set_no_sysex().add_to(table);
        Parameter("/synth/menu").set_range(0, 1).clear_rand_morph().set_no_sysex().add_to(table);
    }

    ~Preset_Test_App() override { end_background_work(); }

    juce::LookAndFeel* new_look_and_feel() override { return new juce::LookAndFeel_V4(); }
    void create_gui(bool) override {}
    bool load_sysex_file(const juce::File&, qvr_midi::Presets*) override { return false; }
    qvr_midi::Preset* create_preset(int index, const juce::String& name, bool) override
    {
        auto* preset = new qvr_midi::Preset(get_midi_processor(), index, name, "Vire Patch");
        preset->install_format(1);
        return preset;
    }

    Test_State& state() { return *static_cast<Test_State*>(get_app_state()); }

    qvr_tq::Vire::Sysex_Processor& get_vire_sysex()
    {
        return *dynamic_cast<qvr_tq::Vire::Sysex_Processor*>(get_midi_processor()->get_sysex_processor());
    }
    qvr_midi::PresetLoaderTask* patch_loader() const { return loader1.get(); }
    qvr_midi::PresetLoaderTask* multi_loader() const { return loader2.get(); }
};

inline void Test_Parameters::build_table()
{
    Preset_Test_App::add_parameters(*this);
}

/** The application, scripted dialogs and a temporary data root for one test. */
struct PresetFixture : public ::testing::Test
{
    PresetFixture() : scoped_dialogs(dialogs) { qvr_midi::FileIO::reset_state(); }
    ~PresetFixture() override { qvr_midi::FileIO::reset_state(); }

    /** Fills the patch store (data initialisation: working presets and 512 init patches). */
    qvr_midi::Presets& filled_store()
    {
        // A returning user: the store's folder exists, so data initialisation leaves it alone.
        app->get_user_folder().getChildFile("patches").createDirectory();
        app->init_data_once(true);
        return *app->get_presets();
    }

    qvr_midi::Parameters& table() { return *app->get_parameters(); }
    qvr_midi::Parameter& param(const char* path) { return *table().find(path); }

    /** A preset of the patch store's kind, not in a store. */
    std::unique_ptr<qvr_midi::Preset> loose_preset(int index = 0, const juce::String& name = "Loose")
    {
        return std::unique_ptr<qvr_midi::Preset>(app->create_preset(index, name, false));
    }

    /** The titles and messages of the dialogs so far, "title|message" each. */
    juce::StringArray shown() const
    {
        juce::StringArray out;
        for (const auto& r : dialogs.get_records())
            out.add(r.title + "|" + r.message);
        return out;
    }

    TempDataRoot data_root;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped_dialogs;
    std::unique_ptr<Preset_Test_App> app = std::make_unique<Preset_Test_App>();
};

} // namespace tq_test
