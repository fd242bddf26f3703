#pragma once
// Shared pieces of the section tests: an instance with its main window, a synth page that
// records page selections, and a section with counters.

#include "IntegrationSupport.h"

#include "pages/UIComponent_Section.h"
#include "window/MainGUI_Base.h"
#include "core/Skins.h"

#include <memory>
#include <vector>

namespace tq_sections
{

/** A plug-in instance connected to the simulated instrument, with its main window. The editor
    page's own sections give up their controls once the window is up, so a test's section is the
    one its parameters are bound to; `own_sections` and `own_rand_labels` count what the window
    had before the test added anything. */
struct Window_Instance
{
    explicit Window_Instance(qvr_tq::Vire::Mode mode = qvr_tq::Vire::Mode::vire, bool connect = true);
    ~Window_Instance();
    qvr_gui::MainGUI_Base& window() const;
    /** The instrument's MIDI since the last call, as hex lines. */
    juce::StringArray received();
    /** The SysEx messages the instrument received since the last call (after delivery). */
    std::vector<std::vector<juce::uint8>> received_sysex();

    std::unique_ptr<tq_test::Sim_Instance> s;
    int own_sections = 0;    ///< sections of the window's own pages
    int own_rand_labels = 0; ///< randomise labels of the window's own pages
};

/** A synth page that records the page selections of its sections. */
struct Recording_Page : qvr_gui::SynthMain_Interface
{
    explicit Recording_Page(qvr_app::AudioApp_Interface* a) : app(a) {}
    qvr_app::AudioApp_Interface* get_app() override { return app; }
    int get_current_part(int) override { return current_part; }
    void page_selected(const juce::String& path, int page, bool on) override
    {
        selections.add(path + ":" + juce::String(page) + ":" + (on ? "on" : "off"));
    }
    qvr_app::AudioApp_Interface* app;
    int current_part = -1;
    juce::StringArray selections;
};

/** A section "Filter" over the parameters at `paths`, built by the factory as bare sliders
    (their control kind is 0 while it lives), 400 x 200. */
struct Slider_Section
{
    Slider_Section(Window_Instance& w, const juce::StringArray& paths,
                   const qvr_gui::UIComponent_Section::Options& o = options_default());
    ~Slider_Section();
    juce::Slider& slider(int i);
    /** Gives the parameters their own control kinds back (the controls stay). */
    void restore_kinds();

    std::vector<qvr_midi::Parameter*> list;
    std::vector<std::pair<qvr_midi::Parameter*, int>> kinds;
    std::vector<bool> routed;
    std::unique_ptr<qvr_gui::UIComponent_Section> section;

    static qvr_gui::UIComponent_Section::Options options_default() { return {}; }
};

/** Sets the current skin for a scope (null renderer: none). */
struct Current_Skin
{
    explicit Current_Skin(std::shared_ptr<qvr_app::Skin_Renderer> renderer);
    ~Current_Skin();
};

/** Default section options with the given instance fields. */
qvr_gui::UIComponent_Section::Options options(int instance = -1, int offset = 1);

} // namespace tq_sections
