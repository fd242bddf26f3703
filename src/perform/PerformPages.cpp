// The performance panels as pages of the main window.
#include "perform/PerformPages.h"

#include "core/AppState.h"
#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "perform/MIDI_Monitor.h"
#include "perform/PerformControls.h"
#include "perform/PerformanceMixer.h"
#include "perform/PerformanceView.h"
#include "editor/VireMainGUI.h"
#include "modulation/XYPanel.h"
#include "pages/layouts/CustomLayout.h"
#include "pages/layouts/UserLayout.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"
#include "window/WindowPage.h"

namespace qvr_gui
{
namespace
{
qvr_midi::MIDIProcessor* processor_of(MainGUI_Base& window)
{
    auto* app = window.get_app();
    return app != nullptr ? app->get_midi_processor() : nullptr;
}

/** The window's MIDI monitor: shows the engine's queue and serves its own buttons with the
    engine (clear, save, fetch, scan, SysEx diff); it catches up with the queue whenever the
    window asks it to update its layout (on showing it and on new entries). */
class Window_Monitor : public MIDI_Monitor, private MIDI_Monitor::Listener
{
public:
    explicit Window_Monitor(qvr_midi::MIDIProcessor* engine) : processor(engine)
    {
        if (processor != nullptr)
            set_queue(&processor->get_monitor());
        add_listener(this);
    }
    ~Window_Monitor() override { remove_listener(this); }

    void update_layout() override
    {
        resized();
        refresh();
    }

private:
    void clear() override
    {
        if (processor != nullptr)
            processor->get_monitor().clear();
        refresh();
    }
    void save_output() override
    {
        if (processor != nullptr)
            processor->export_monitor();
    }
    void fetch() override
    {
        if (processor != nullptr)
            processor->fetch_current(false);
    }
    void scan() override
    {
        if (auto* sysex = processor != nullptr ? processor->get_sysex_processor() : nullptr)
            sysex->dump_to_text("/t1/lfo/int");
    }
    void set_diff_sysex(bool on) override
    {
        if (processor != nullptr)
            processor->sysex_diff = on;
    }
    void set_save_sysex(bool on) override
    {
        if (auto* sysex = processor != nullptr ? processor->get_sysex_processor() : nullptr)
            sysex->write_fetch_file = on;
    }
    // The page gives the SysEx file tools no place: a file's bytes are not sent from here.
    void load_sysex(const juce::String&) override {}
    void parse_sysex(const juce::String&) override {}
    void send_sysex(const juce::String&, bool) override {}

    qvr_midi::MIDIProcessor* processor;
};

/** The window's custom performance controls, whose learned-controller marks the window
    refreshes. They keep their assignments and value sets in the window's state as
    "perform_controls" (with "has_perf_controls"). */
class Window_Perform : public PerformControls, public Window_Page
{
public:
    explicit Window_Perform(qvr_app::AudioApp_Interface* application)
        : PerformControls(Kind::perform), app_link(application)
    {
    }
    /** The controls show their learned controllers again. */
    void refresh_mapping_display() override { update_mapping(); }
    /** A Map button's pick that still waits for its control ends. */
    void end_pending_mapping() override { end_mapping(); }

    /** Writes the controls' XML as "perform_controls". */
    void save_window_state(juce::PropertiesFile& properties) override
    {
        if (!kept_in_window_state())
            return;
        juce::XmlElement element("perform_controls");
        save_xml(element);
        properties.setValue("perform_controls", element.toString());
    }

    /** Takes the controls stored as "perform_controls" (a cut-off or foreign text changes
        nothing). */
    void restore_window_state(juce::PropertiesFile& properties) override
    {
        if (!kept_in_window_state() || !properties.containsKey("perform_controls"))
            return;
        if (auto xml =
                MainGUI_Base::parse_stored_xml(properties.getValue("perform_controls"), "perform_controls"))
            load_xml(*xml);
    }

private:
    bool kept_in_window_state() const
    {
        auto* state = app_link != nullptr ? app_link->get_app_state() : nullptr;
        return state != nullptr && state->get_flag("has_perf_controls");
    }

    qvr_app::AudioApp_Interface* app_link;
};

/** The user layouts the custom layout page shows, made before the page and kept as long as it. */
struct Owned_User_Layouts
{
    explicit Owned_User_Layouts(qvr_app::AudioApp_Interface* app)
        : layouts(std::make_unique<qvr_midi::UserLayout>(app))
    {
    }
    std::unique_ptr<qvr_midi::UserLayout> layouts;
};

/** The window's custom layout page ("User" view) with the user layouts it shows: the window
    builds it when the view is first shown and keeps it for the application's lifetime. Clicks on
    its buttons go to the window first. */
class Window_Custom_Layout : private Owned_User_Layouts, public CustomLayout
{
public:
    explicit Window_Custom_Layout(MainGUI_Base& window)
        : Owned_User_Layouts(window.get_app()),
          CustomLayout(window.get_app(), *layouts, window.get_options().layout_flag)
    {
        window_selector = [&window](juce::Button* button) { return window.selector_selected(button); };
    }
};
} // namespace

void register_custom_layout_page()
{
    Page_Registry::set_factory("CustomLayout",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   if (window.get_app() == nullptr)
                                       return nullptr;
                                   return std::make_unique<Window_Custom_Layout>(window);
                               });
}

void register_perform_pages()
{
    register_custom_layout_page();
    Page_Registry::set_factory("MIDI_Monitor",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               { return std::make_unique<Window_Monitor>(processor_of(window)); });
    Page_Registry::set_factory("Perform",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   auto panel = std::make_unique<Window_Perform>(window.get_app());
                                   panel->init(&window, processor_of(window), 16, true, false, {});
                                   return panel;
                               });
    Page_Registry::set_factory(
        "PerformanceView",
        [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
        {
            // Over the window's XY panel and custom controls. The edition's window has no mixer and
            // shows the D-Ozara sliders with "has_vmacro"; the framework's passes its mixer.
            auto* xy = dynamic_cast<XYPanel*>(window.get_place_page("XYPanel"));
            auto* custom = dynamic_cast<PerformControls*>(window.get_place_page("Perform"));
            const bool edition = dynamic_cast<qvr_tq::Vire::MainGUI*>(&window) != nullptr;
            auto* app = window.get_app();
            auto* state = app != nullptr ? app->get_app_state() : nullptr;
            auto* mixer = edition ? nullptr : dynamic_cast<PerformanceMixer*>(window.get_mixer());
            const bool vmacro = edition && state != nullptr && state->get_flag("has_vmacro");
            auto view = std::make_unique<PerformanceView>(xy, custom, mixer, juce::StringArray(), juce::StringArray(),
                                                          vmacro);
            view->set_window(&window);
            view->set_processor(&window, processor_of(window));
            return view;
        });
    Page_Registry::set_factory("PerformanceMixer",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   // One channel, labels on, no extra knobs, level 0 .. 127.
                                   return std::make_unique<PerformanceMixer>(window.get_app(), juce::StringArray(),
                                                                             PerformanceMixer::Options{});
                               });
}

} // namespace qvr_gui
