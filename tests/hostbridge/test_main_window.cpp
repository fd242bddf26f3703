// The main window's set-up and its frame: created once when the first editor needs it, the
// start-up and re-attachment commands, zoom and port choices from the settings, the look-and-feel
// colours, the editor's size, the refresh after a restored state, and the shutdown order.
#include "HelpOverlay.h"
#include "BridgeRig.h"

#include "editor/VireMainGUI.h"
#include "pages/LabeledControl.h"
#include "params/Parameters.h"
#include "platform/Modifiers.h"
#include "plugin/PageComposition.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "shell/gui/AudioProcessorEditor_Base.h"
#include "window/StatusBar.h"
#include "doubles/HeldModifiers.h"

using tq_bridge::BridgeRig;
using tq_bridge::SettingsRig;

namespace
{

/** Registers the edition's window and a Shift key for the test's lifetime. */
struct GuiScope
{
    explicit GuiScope(bool shift = false) : keys(shift)
    {
        qvr_tq::Vire::register_main_gui();
        BridgeRig::editor_factory = &qvr_audio_app::create_editor_for;
    }
    ~GuiScope()
    {
        BridgeRig::editor_factory = nullptr;
        qvr_tq::Vire::App::set_gui_factory(nullptr);
    }
    qvr_platform::HeldModifiers keys;
};

qvr_gui::MainGUI_Base* window_of(BridgeRig& rig)
{
    return dynamic_cast<qvr_gui::MainGUI_Base*>(rig.app->get_main_gui());
}

/** Waits until the window is there and its start-up command has run (the start-up shows it). */
qvr_gui::MainGUI_Base* started_window(BridgeRig& rig)
{
    tq_test::wait_until([&rig] { return window_of(rig) != nullptr && window_of(rig)->isVisible(); },
                        "the window's making and start-up");
    return window_of(rig);
}

/** A host parameter's record that the table moves on without the host: an attaching window
    reads the host's value back into it. */
struct Moved_Without_The_Host
{
    explicit Moved_Without_The_Host(qvr_midi::Parameters& table)
    {
        for (auto* p : table.get_parameter_list())
            if (p != nullptr && p->host_parameter != nullptr && p->min < p->max && p->get_value() >= p->min &&
                p->get_value() <= p->max)
            {
                parameter = p;
                break;
            }
        if (parameter == nullptr)
            return;
        host_value = parameter->get_value();
        parameter->set_val(host_value == parameter->min ? parameter->max : parameter->min, false, false);
    }
    bool read_back() const { return parameter != nullptr && parameter->get_value() == host_value; }

    qvr_midi::Parameter* parameter = nullptr;
    int host_value = 0;
};

/** The host opens the editor (`editor` keeps it): the first one makes the window, which starts. */
qvr_gui::MainGUI_Base* opened_window(BridgeRig& rig, std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    editor.reset(rig.processor->createEditorIfNeeded());
    return started_window(rig);
}

} // namespace

TEST(MainWindow, MadeWhenTheFirstEditorOpensStartedOnceAndAttachedToEveryEditor)
{
    GuiScope gui;
    BridgeRig rig;
    tq_test::settle();
    EXPECT_EQ(window_of(rig), nullptr) << "no editor has opened: no window";
    EXPECT_TRUE(rig.midi().is_started()) << "the engine starts without it";

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    const Moved_Without_The_Host first(*rig.app->get_parameters());
    ASSERT_NE(first.parameter, nullptr);
    ASSERT_FALSE(first.read_back());
    auto* window = opened_window(rig, editor);
    ASSERT_NE(window, nullptr) << "the first editor made the window";
    auto* frame = dynamic_cast<qvr_audio_app::AudioProcessorEditor_Base*>(editor.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(window->getName(), "Main_GUI");
    // The start-up: the window shows, with the help of a first start, and the status bar names
    // the patch of the host's current program, clean.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(tq_test::help_shown(*window));
    auto* status = window->get_status_bar();
    ASSERT_NE(status, nullptr);
    auto* program = rig.app->get_presets()->get_preset(rig.app->get_current_program(), false, false, false);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(status->get_patch_name(), program->get_name());
    EXPECT_FALSE(status->is_patch_dirty());
    ASSERT_TRUE(tq_test::pump_messages_until([&first] { return first.read_back(); }))
        << "attached to the first editor after its start-up: the table holds the host's values";
    ASSERT_TRUE(tq_test::pump_messages_until([window] { return window->are_presets_loaded(); }))
        << "the background loading ends in command -107";
    int w = 0, h = 0;
    window->get_natural_size(w, h);
    EXPECT_EQ(w, 1700);
    EXPECT_EQ(h, 700 + 20 + 10);

    EXPECT_EQ(window->getParentComponent(), frame);
    EXPECT_EQ(frame->getWidth(), 1700);
    EXPECT_EQ(frame->get_constrainer().getMinimumWidth(), 680);
    EXPECT_EQ(frame->get_constrainer().getMaximumHeight(), 1460);
    frame->setSize(850, 365);
    EXPECT_FLOAT_EQ(window->get_scale(), 0.5f);

    // The user closes the help; the editor closes.
    window->show_help(false);
    editor.reset();
    EXPECT_EQ(window->getParentComponent(), nullptr);
    EXPECT_EQ(window_of(rig), window) << "the window outlives its editor";
    const Moved_Without_The_Host second(*rig.app->get_parameters());
    ASSERT_FALSE(second.read_back());
    editor.reset(rig.processor->createEditorIfNeeded());
    EXPECT_EQ(window->getParentComponent(), editor.get());
    ASSERT_TRUE(tq_test::pump_messages_until([&second] { return second.read_back(); }))
        << "attached to the second editor: the table holds the host's values again";
    tq_test::settle();
    EXPECT_FALSE(tq_test::help_shown(*window)) << "a further editor re-attaches, it does not start again";
    EXPECT_EQ(window_of(rig), window);
    editor.reset();
}

TEST(MainWindow, ThePatchHoldsTheHostsValuesFromTheStartUpWhetherTheWindowIsMadeThenOrLater)
{
    GuiScope gui;
    // The edition's own table; no synthesizer answers: the host's parameters are all the patch
    // there is.
    BridgeRig rig(tq_bridge::TestTable::Builder{}, false);
    tq_test::settle();
    ASSERT_EQ(window_of(rig), nullptr);
    auto* table = rig.app->get_parameters();
    struct Case
    {
        const char* path;
        int value; // the record's default
    };
    const Case defaults[] = {
        {"/voice/mode", 3}, {"/voice/detune", 25}, {"/voice/glide", 60}, {"/filter/frequency", 255}, {"/filter/slope", 1},
    };
    auto check = [&](const char* when)
    {
        SCOPED_TRACE(when);
        for (const auto& c : defaults)
        {
            auto* p = table->find_parameter(c.path, false, false);
            ASSERT_NE(p, nullptr) << c.path;
            EXPECT_EQ(p->get_value(), c.value) << c.path;
        }
        int host_records = 0;
        for (auto* p : table->get_parameter_list())
            if (p != nullptr && p->host_parameter != nullptr && p->default_value >= p->min &&
                p->default_value <= p->max)
            {
                ++host_records;
                EXPECT_EQ(p->get_value(), p->default_value) << p->get_name();
            }
        EXPECT_GT(host_records, 250);
    };
    check("without a window");

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ASSERT_NE(opened_window(rig, editor), nullptr);
    tq_test::settle();
    check("once the first editor made the window");
    editor.reset();
}

TEST(MainWindow, TheHostHearsOfTheNamesTheWindowGivesItsParametersOnceItIsMade)
{
    GuiScope gui;
    qvr_gui::register_plugin_pages(); // the window as the product composes it, with its XY pads
    BridgeRig rig(tq_bridge::TestTable::Builder{}, false);
    tq_test::settle();
    ASSERT_EQ(window_of(rig), nullptr);
    auto* table = rig.app->get_parameters();
    auto* xy = table->find("perf/xy1/x");
    if (xy == nullptr)
        xy = table->find("/xy1/x");
    ASSERT_NE(xy, nullptr);
    ASSERT_NE(xy->host_parameter, nullptr);

    // The window's XY pads name their host parameters as they are made and restored, axis by
    // axis: the host is told once, when the window is ready, and then reads the names.
    const int before = rig.host.info_changes;
    std::unique_ptr<juce::AudioProcessorEditor> editor(rig.processor->createEditorIfNeeded());
    ASSERT_NE(window_of(rig), nullptr);
    EXPECT_EQ(rig.host.info_changes - before, 1);
    EXPECT_EQ(xy->host_parameter->getName(64), xy->long_name);
    EXPECT_TRUE(xy->long_name.startsWith("Xy1 X") || xy->long_name.startsWith("[")) << xy->long_name;

    // Outside the window's making every change is told as it happens.
    const int opened = rig.host.info_changes;
    rig.app->update_host_display();
    rig.app->update_host_display();
    EXPECT_EQ(rig.host.info_changes - opened, 2);
    editor.reset();
}

TEST(MainWindow, ClosingTheEditorKeepsTheEditedMarks)
{
    GuiScope gui;
    BridgeRig rig;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ASSERT_NE(opened_window(rig, editor), nullptr);
    auto* table = rig.app->get_parameters();
    qvr_midi::Parameter* edited = nullptr;
    for (auto* p : table->get_parameter_list())
        if (p != nullptr && p->index != -1 && p->sysex_kind == 1 && p->type == 1 && !p->no_dirty && p->min < p->max)
        {
            edited = p;
            break;
        }
    ASSERT_NE(edited, nullptr);

    const int value = edited->get_value() == edited->max ? edited->min : edited->max;
    edited->set_val(value, true, true);
    ASSERT_TRUE(table->update_dirty_state(false, nullptr));
    editor.reset();
    EXPECT_TRUE(edited->is_dirty()) << edited->get_name();
    EXPECT_TRUE(table->update_dirty_state(false, nullptr));
    EXPECT_EQ(rig.app->get_presets()->get_work_preset(0)->get_int_value(edited->get_name(), -1), value)
        << "the edit buffer keeps the state the user left";
}

TEST(MainWindow, ZoomAndPortChoicesComeFromTheSettings)
{
    struct Case
    {
        const char* what;
        bool shift;
        juce::StringPairArray settings;
        float scale;
        bool keys_open;
    };
    auto values = [](std::initializer_list<std::pair<const char*, const char*>> v)
    {
        juce::StringPairArray out;
        for (const auto& [key, value] : v)
            out.set(key, value);
        return out;
    };
    const Case cases[] = {
        {"stored zoom, control surface chosen", false,
         values({{"zoom_vst3", "0.75"}, {"midi_port_2", "Keys"}}), 0.75f, true},
        {"Shift held keeps the default zoom", true, values({{"zoom_vst3", "0.75"}}), 1.0f, false},
        {"[None] opens nothing and does not fall back", false,
         values({{"midi_port_2", "[None]"}, {"midi_in_2", "Keys"}}), 1.0f, false},
        {"the older key when the newer one is empty", false, values({{"midi_in_2", "Keys"}}), 1.0f, true},
        // The settings file may hold any number: the zoom stays within the zoom slider's range.
        {"a stored zoom below the slider's range", false, values({{"zoom_vst3", "0.1"}}), 0.5f, false},
        {"a stored zoom above the slider's range", false, values({{"zoom_vst3", "7"}}), 1.5f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GuiScope gui(c.shift);
        SettingsRig s(c.settings, true, [](BridgeRig::Devices& d) { d.add_device("Keys"); });
        EXPECT_EQ(s.rig.devices->find("Keys")->input_open(), c.keys_open) << "the start-up, before any editor";
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        auto* window = opened_window(s.rig, editor);
        ASSERT_NE(window, nullptr);
        EXPECT_FLOAT_EQ(window->get_scale(), c.scale);
        EXPECT_EQ(s.rig.devices->find("Keys")->input_open(), c.keys_open);
    }
}

TEST(MainWindow, TheLookAndFeelCarriesTheFrameworkColours)
{
    GuiScope gui;
    BridgeRig rig;
    auto* laf = rig.app->create_look_and_feel();
    ASSERT_NE(laf, nullptr);
    EXPECT_EQ(rig.app->create_look_and_feel(), laf) << "one per application";
    const std::pair<int, juce::uint32> samples[] = {
        {0x1001312, 0xFF800080}, {0x1000D00, 0xFF555555}, {0x1000281, 0xFFF0F8FF}, {0x1000200, 0x00000000},
        {0x1001A00, 0xFFFF0000}, {0x1000900, 0xFF2A4FC0}, {0x1006502, 0xFFFFFFFF},
    };
    for (const auto& [id, argb] : samples)
        EXPECT_EQ(laf->findColour(id).getARGB(), argb) << std::hex << id;
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), laf);
}

TEST(MainWindow, TheTimerRefreshesControlsAndARestoredStateRefreshesTheViews)
{
    GuiScope gui;
    BridgeRig rig;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    auto* window = opened_window(rig, editor);
    ASSERT_NE(window, nullptr);

    rig.midi().set_controller_applied(true);
    window->timerCallback();
    EXPECT_FALSE(rig.midi().get_controller_applied()) << "the tick takes the flag and refreshes the controls";

    // A restored state: every control shows its parameter's value again, also one that showed
    // another.
    auto* table = rig.app->get_parameters();
    juce::Slider* knob = nullptr;
    qvr_midi::Parameter* shown = nullptr;
    for (auto* p : table->get_parameter_list())
        if (p != nullptr && p->index != -1 && p->min < p->max)
            if (auto* slider = qvr_gui::get_labelled_slider(p->get_control()))
            {
                knob = slider;
                shown = p;
                break;
            }
    ASSERT_NE(knob, nullptr);
    juce::MemoryBlock state;
    rig.processor->getStateInformation(state);
    const int value = shown->get_current_value();
    knob->setValue(value == shown->min ? shown->max : shown->min, juce::dontSendNotification);
    rig.processor->setStateInformation(state.getData(), (int)state.getSize());
    EXPECT_EQ(shown->get_current_value(), value);
    EXPECT_EQ((int)knob->getValue(), value) << shown->get_name();

    juce::PropertiesFile::Options options;
    options.applicationName = "zoom test";
    options.folderName = rig.data_root.root().getFullPathName();
    juce::PropertiesFile properties(rig.data_root.root().getChildFile("zoom.settings"), options);
    window->set_scale(0.6f, false, true, false);
    window->save_state(&properties);
    EXPECT_DOUBLE_EQ(properties.getDoubleValue("zoom_vst3"), (double)0.6f);
}

namespace
{
/** Records, when the window goes, whether the engine and the table still existed. */
struct ShutdownProbe
{
    static inline bool destroyed = false, engine_alive = false, table_alive = false;
};

class ProbeWindow : public qvr_tq::Vire::MainGUI
{
public:
    explicit ProbeWindow(qvr_tq::Vire::App& app) : qvr_tq::Vire::MainGUI(app) {}
    ~ProbeWindow() override
    {
        ShutdownProbe::destroyed = true;
        ShutdownProbe::engine_alive = get_app()->get_midi_processor() != nullptr;
        ShutdownProbe::table_alive = get_app()->get_parameters() != nullptr;
    }
};
} // namespace

TEST(MainWindow, ShutdownWithAnEditorOpenRemovesTheWindowBeforeTheEngineAndTable)
{
    qvr_tq::Vire::App::set_gui_factory([](qvr_tq::Vire::App& app) { return new ProbeWindow(app); });
    const qvr_platform::HeldModifiers no_keys;
    BridgeRig::editor_factory = &qvr_audio_app::create_editor_for;
    {
        BridgeRig rig;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        auto* window = opened_window(rig, editor);
        ASSERT_NE(window, nullptr);
        // Work still queued for the window and the engine when the host closes everything.
        window->postCommandMessage(qvr_gui::MainGUI_Base::command_dump_applied);
        window->postCommandMessage(qvr_gui::MainGUI_Base::command_reattach);
        rig.midi().set_controller_applied(true);
        editor.reset();
        rig.processor->removeListener(&rig.host);
        rig.processor.reset();
        tq_test::settle();
    }
    EXPECT_TRUE(ShutdownProbe::destroyed);
    EXPECT_TRUE(ShutdownProbe::engine_alive) << "the window goes before the MIDI processor";
    EXPECT_TRUE(ShutdownProbe::table_alive) << "and before the parameter table";
    qvr_tq::Vire::App::set_gui_factory(nullptr);
    BridgeRig::editor_factory = nullptr;
}

TEST(MainWindow, TheSavedStateIsTheSameBeforeAndAfterTheWindowIsMade)
{
    GuiScope gui;
    // The state an instance saves without a window, then once its first editor made one.
    auto saved_without_and_with_window = [](BridgeRig& rig)
    {
        tq_test::settle();
        juce::MemoryBlock without, with;
        rig.processor->getStateInformation(without);
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        EXPECT_NE(opened_window(rig, editor), nullptr);
        tq_test::settle();
        rig.processor->getStateInformation(with);
        editor.reset();
        return std::make_pair(without, with);
    };

    BridgeRig rig;
    rig.connect();
    tq_test::settle();
    ASSERT_EQ(window_of(rig), nullptr);
    const auto [without, with] = saved_without_and_with_window(rig);
    EXPECT_EQ(with.toString(), without.toString());

    // A state restored without a window reads back the same once the window exists.
    BridgeRig other;
    other.processor->setStateInformation(with.getData(), (int)with.getSize());
    const auto [restored, restored_with] = saved_without_and_with_window(other);
    EXPECT_EQ(restored_with.toString(), restored.toString());
}
