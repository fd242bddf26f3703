#pragma once

#include "window/SynthMain_Base.h"

#include <array>
#include <memory>
#include <utility>

namespace qvr_tq::Vire
{

/** What the oscillator sections ask of the main window: wavetable files for an oscillator
    (0 to 2) of the current patch. */
class Osc_Listener
{
public:
    virtual ~Osc_Listener() = default;
    /** Reads a wavetable file: (true, its name) or (false, "") when it is not a whole one. */
    virtual std::pair<bool, juce::String> load_wavetable(int oscillator, juce::InputStream& stream) = 0;
    /** Removes the oscillator's fixed wavetable. */
    virtual void clear_fixed_wave(int oscillator) = 0;
};

/** The sections of the editor page, in the order of its section list. */
enum class Section
{
    osc1, osc2, osc3, osc_common, env_amp, env_mod1, env_mod2, lfo1, lfo2, lfo3, lfo4, filter, voice, arp,
    chorus, delay, reverb, mixer, fx, dist, fm1, fm2, fm3, multi, wave, animate
};
constexpr int num_sections = 26;

/** The synth editor page of the Vire and Zurezu: the 26 section panels of one patch (or one part
    of a multi), which of them are visible for the layout mode, page, tablet sub-page and view
    choice, their layout, and the answers to the sections' requests (wavetable view, Animate,
    FM and Multi views, modulation panels, cycling oscillators, envelopes and LFOs). Message
    thread only. */
class SynthMain : public qvr_gui::SynthMain_Base
{
public:
    /** The page of `part` (0 the single patch, 1 and 2 the parts of a multi) of `window`. */
    SynthMain(qvr_app::AudioApp_Interface* application, qvr_app::MainGUI_Interface* window, int part);
    ~SynthMain() override;

    /** The section panel of a section. */
    qvr_gui::UIComponent_Section& section(Section s) const { return *sections_owned[(size_t)s]; }
    /** The mod-matrix panel (kind 0) and the effects-modulation panel (kind 1). */
    qvr_gui::Mod_Panel_Interface* get_mod_matrix() const noexcept { return mod_panel.get(); }
    qvr_gui::Mod_Panel_Interface* get_fx_mods() const noexcept { return fx_mod_panel.get(); }

    /** Hands each oscillator the window's wavetable services. */
    void set_osc_listener(Osc_Listener* listener);

    // SynthMain_Interface ---------------------------------------------------------------------------
    int get_part_index(bool for_mode = false) override;
    void section_action(const juce::String& path, int action) override;
    void cycle_section(int what) override;
    void show_mods(bool show, int which, int slot) override;
    void wavetables_changed() override;
    int get_tablet_page() override { return tablet_page; }
    void set_tablet_page(int page) override;
    void update_visibility() override;
    void show_page(int page) override;
    bool any_section_dirty(bool include_panels) override;

    /** The row selector of the tablet overview ("FX", "FM"). */
    void set_fx_row(bool on);
    void set_fm_row(bool on);
    /** The FM, Multi and Animate views. */
    void set_fm_shown(bool on);
    void set_multi_shown(bool on);
    void set_animate_shown(bool on);

    // Layout --------------------------------------------------------------------------------------
    void resized() override;
    void layout_tablet(juce::Rectangle<int> area) override;
    void layout_phone_page(juce::Rectangle<int> area, int page) override;
    void layout_mods(bool over_voice) override;
    /** The desktop tree and its overlays in `area`. */
    void layout_desktop(juce::Rectangle<int> area) override;

    // View state ------------------------------------------------------------------------------------
    int osc_index = 0, env_index = 0, lfo_index = 0;
    int lfo_swap_a = 0, lfo_swap_b = 0;
    bool show_fx_row = false, show_fm_row = false;
    bool fm_shown = false, multi_shown = false, wavetable_shown = false, animate_shown = false;
    bool mod_matrix_shown = false, fx_mod_shown = false;

private:
    juce::Component& c(Section s) const { return *sections_owned[(size_t)s]; }
    bool is_zurezu() const;
    bool window_mod_view() const;
    void refresh_wave_view();
    void layout_mod_row(juce::Rectangle<int> area);

    std::array<std::unique_ptr<qvr_gui::UIComponent_Section>, num_sections> sections_owned;
    std::unique_ptr<qvr_gui::Mod_Panel_Interface> fx_mod_panel;
    int tablet_page = 0;
    juce::Component* category_box = nullptr;
};

/** Builds the panel of section `s` for `page` (the section classes, Parts of the editor page). */
std::unique_ptr<qvr_gui::UIComponent_Section> make_section(SynthMain& page, Section s);

} // namespace qvr_tq::Vire
