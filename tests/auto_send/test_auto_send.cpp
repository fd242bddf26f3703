// A patch value without a controller of its own, changed with "auto_send" on: the working patch
// takes the live values and the change is sent, while what the pages show as edited stays edited.
#include "BridgeRig.h"

#include "device/VireSysexProcessor.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

using tq_bridge::BridgeRig;

namespace
{

/** The small table with two patch values the synthesizer takes only inside a dump. */
void table_with_dump_values(tq_bridge::TestTable& t)
{
    tq_bridge::small_table(t);
    t.add(qvr_midi::Parameter("/osc1/level").set_sysex_offset(12).set_range(0, 127).set_default(50));
    t.add(qvr_midi::Parameter("/osc1/tune").set_sysex_offset(13).set_range(0, 127).set_default(64));
}

/** A main window that counts the per-preset data it stores. */
struct Window : public qvr_app::MainGUI_Interface
{
    explicit Window(int& stored) : stored_gui_data(stored) {}
    juce::Component* get_component() override { return nullptr; }
    void set_scale(float, bool, bool, bool) override {}
    float get_scale() const override { return 1.0f; }
    void get_natural_size(int& width, int& height) const override { width = height = 0; }
    void load_xml(const juce::XmlElement&) override {}
    void save_xml(juce::XmlElement&) override {}
    void store_gui_data(qvr_midi::Preset*) override { ++stored_gui_data; }
    int& stored_gui_data;
};

/** Records what the engine tells about a pending send. */
struct Pending : public qvr_midi::MIDIProcessor::Listener
{
    void sysex_send_pending(bool pending) override { told.add(pending ? "waiting" : "sent"); }
    juce::StringArray told;
};

/** An instance whose engine is the framework's own (the edition's never sends single values). */
struct AutoSendRig
{
    AutoSendRig()
    {
        engine = new qvr_midi::MIDIProcessor(rig.app, nullptr, &rig.table(),
                                             new qvr_tq::Vire::Sysex_Processor(nullptr));
        rig.app->publish_midi_processor();
        rig.app->init_data_once(true); // the stores' presets belong to the new engine
        rig.app->set_main_gui(new Window(stored_gui_data));
        engine->use_host_midi = true; // the host takes what is sent
        engine->current_kind = 1;     // the patch, as the main window's set-up leaves them
        engine->current_part = 0;
        engine->add_listener(&pending);
    }
    ~AutoSendRig() { engine->remove_listener(&pending); }

    /** Changes a value as an edit on a page does, and sends it. */
    bool edit(const juce::String& path, int value)
    {
        auto& p = rig.param(path);
        return engine->set_param_and_send(0, 1, p.index, value, true, true);
    }

    qvr_midi::Preset& work() { return *rig.app->get_presets()->get_work_preset(0); }

    BridgeRig rig{table_with_dump_values};
    qvr_midi::MIDIProcessor* engine = nullptr;
    int stored_gui_data = 0;
    Pending pending;
};

} // namespace

TEST(AutoSend, ASentChangeKeepsWhatThePagesShowAsEdited)
{
    AutoSendRig s;
    s.rig.app->get_app_state()->set_property("auto_send", true);
    auto& table = s.rig.table();
    auto& level = s.rig.param("/osc1/level");
    auto& tune = s.rig.param("/osc1/tune");
    ASSERT_FALSE(table.update_dirty_state(false, nullptr));

    s.edit("/osc1/level", 90);
    EXPECT_EQ(s.pending.told, juce::StringArray({"sent"}));
    EXPECT_EQ(s.stored_gui_data, 1) << "the window's own data goes with the patch";
    EXPECT_EQ(s.work().get_int_value(level.get_name(), -1), 90) << "the working patch holds the live value";
    EXPECT_TRUE(table.update_dirty_state(false, nullptr)) << "the patch still shows as edited";
    EXPECT_TRUE(level.is_dirty());

    // A second edit: both stay edited, the working patch holds both.
    s.edit("/osc1/tune", 70);
    EXPECT_TRUE(table.update_dirty_state(false, nullptr));
    EXPECT_TRUE(level.is_dirty());
    EXPECT_TRUE(tune.is_dirty());
    EXPECT_EQ(s.work().get_int_value(tune.get_name(), -1), 70);
    EXPECT_EQ(s.work().get_int_value(level.get_name(), -1), 90);
}

TEST(AutoSend, WithoutTheSettingTheChangeWaitsForAManualSend)
{
    AutoSendRig s;
    s.rig.app->get_app_state()->set_property("auto_send", false);
    auto& level = s.rig.param("/osc1/level");
    const int before = s.work().get_int_value(level.get_name(), -1);

    s.edit("/osc1/level", 91);
    EXPECT_EQ(s.pending.told, juce::StringArray({"waiting"}));
    EXPECT_EQ(s.stored_gui_data, 0);
    EXPECT_EQ(s.work().get_int_value(level.get_name(), -1), before) << "the working patch is left as it was";
    EXPECT_TRUE(level.is_dirty());
}
