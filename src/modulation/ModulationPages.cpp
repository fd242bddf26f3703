// The modulation pages as pages of the main window.
#include "modulation/ModulationPages.h"

#include "core/AppState.h"
#include "core/Xml.h"
#include "device/VireApp.h"
#include "midi/MIDIProcessor.h"
#include "modulation/VMacros.h"
#include "modulation/VMods.h"
#include "modulation/XYPanel.h"
#include "params/Parameters.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"
#include "window/WindowPage.h"

namespace qvr_gui
{
namespace
{
/** The window's XY panel, answering its own random-assignment questions from the application:
    the groups are the application's section names, a pick comes from the named section (from
    every assignable parameter for an empty name). Its patch set travels with the preset: the
    window shows each newly current preset in it and stores it into every preset it stores. Its
    global set lives in the window's state as "xy_global" (with "has_xy"). */
class Window_XY : public XYPanel, public Window_Page, private XYPanel::Listener
{
public:
    explicit Window_XY(qvr_app::AudioApp_Interface* application) : app_link(application) { listener = this; }
    ~Window_XY() override { listener = nullptr; }

    /** The patch set comes from the preset's XY record. */
    void show_preset(qvr_midi::Preset& preset) override { set_from_preset(preset); }
    /** The patch set goes into the preset's XY record. */
    void store_into(qvr_midi::Preset& preset) override { store_to_preset(preset); }
    /** With "has_xy", the patch set comes from the synthesizer's patch at start-up (a program
        outside the store changes nothing). */
    void synth_program_at_start(qvr_midi::Presets& store, int program) override
    {
        if (!has_xy() || program < 0 || program >= store.size())
            return;
        if (auto* preset = store.get_preset(program, false, false, false))
            set_from_preset(*preset);
    }
    /** A Map button's pick that still waits for its control ends. */
    void end_pending_mapping() override { end_mapping(); }

    /** Takes the table's list of assignable names, now that every bound control's parameter is
        known; assignments read before the list was complete bind now. */
    void pages_built() override
    {
        auto* t = app_link != nullptr ? app_link->get_parameters() : nullptr;
        if (t == nullptr)
            return;
        t->build_name_list();
        set_names(t->picker_names);
        load_assignments(is_global_shown(), false);
    }

    /** Writes the global set as "xy_global". */
    void save_window_state(juce::PropertiesFile& properties) override
    {
        if (!has_xy())
            return;
        juce::XmlElement element("xy_global");
        save_xml(element);
        properties.setValue("xy_global", element.toString());
    }

    /** Takes the global set stored as "xy_global"; the pads show the set they showed, now with
        the restored global assignments. */
    void restore_window_state(juce::PropertiesFile& properties) override
    {
        if (!has_xy() || !properties.containsKey("xy_global"))
            return;
        if (auto xml = qvr_app::parse_xml_bounded(properties.getValue("xy_global")))
        {
            load_xml(*xml);
            load_assignments(is_global_shown(), false);
        }
    }

private:
    bool has_xy() const
    {
        auto* state = app_link != nullptr ? app_link->get_app_state() : nullptr;
        return state != nullptr && state->get_flag("has_xy");
    }

    juce::StringArray get_xy_groups() override
    {
        return app_link != nullptr ? app_link->get_section_names() : juce::StringArray();
    }
    qvr_midi::Parameter* get_xy_parameter(const juce::String& group, bool reseed) override
    {
        if (auto* vire = dynamic_cast<qvr_tq::Vire::App*>(app_link))
            return vire->pick_section_parameter(group, reseed);
        auto* t = table();
        return t != nullptr && group.isEmpty() ? t->pick_random_parameter({}, reseed) : nullptr;
    }

    qvr_app::AudioApp_Interface* app_link;
};
/** The parameter table of the window's MIDI processor, or null. */
qvr_midi::Parameters* table_of(MainGUI_Base& window)
{
    auto* app = window.get_app();
    auto* midi = app != nullptr ? app->get_midi_processor() : nullptr;
    return midi != nullptr ? midi->get_parameters() : nullptr;
}
} // namespace

void register_modulation_pages()
{
    Page_Registry::set_factory("XYPanel", [](MainGUI_Base& window) -> std::unique_ptr<juce::Component> {
        auto* app = window.get_app();
        auto panel = std::make_unique<Window_XY>(app);
        auto* engine = app != nullptr ? app->get_midi_processor() : nullptr;
        // The assignable parameters: the table's picker list (built here when still empty; the
        // panel takes it again when it shows without one).
        if (auto* table = engine != nullptr ? engine->get_parameters() : nullptr)
        {
            if (table->picker_names.isEmpty())
                table->build_name_list();
            panel->set_names(table->picker_names);
        }
        panel->set_processor(&window, engine);
        return panel;
    });
    Page_Registry::set_factory("VMods", [](MainGUI_Base& window) -> std::unique_ptr<juce::Component> {
        auto* table = table_of(window);
        return table != nullptr ? std::make_unique<VMods>(window.get_app(), *table, 0) : nullptr;
    });
    Page_Registry::set_factory("VMacros", [](MainGUI_Base& window) -> std::unique_ptr<juce::Component> {
        auto* table = table_of(window);
        return table != nullptr ? std::make_unique<VMacros>(window.get_app(), *table, 0, 0.6f) : nullptr;
    });
}

} // namespace qvr_gui
