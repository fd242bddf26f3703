#pragma once

#include "controls/MyTextButton.h"
#include "editor/VireWaveCodec.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace qvr_tq::Vire
{
class App;
class Wavetable;

/** The drawing editor of one user wavetable slot: the five waves as miniatures in a selector
    strip, the selected wave's waveform to draw freehand, and bars for the levels and the phases
    of its 128 harmonics, each with a "Clear" button. Every change goes at once into the
    wavetable's SysEx image (under the wavetable's lock) and is reported through `on_change`
    (slot, final): not final after every drag step, final at the end of a gesture. A level of 0
    keeps a remembered phase per harmonic, so a silenced harmonic comes back with its phase.
    Message thread only. */
class WaveEditor : public juce::Component
{
public:
    /** An editor on the wavetable store of `app` (null: it edits nothing). */
    explicit WaveEditor(App* app);
    ~WaveEditor() override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    /** Reads the five waves of `slot` from its wavetable (silence without data). */
    void load_waves();
    /** The store entry of `slot`, or null. */
    Wavetable* get_wavetable() const;
    /** Makes sure the slot's wavetable holds data (an empty one becomes five full-level sines
        named as the slot); false without a wavetable. */
    bool ensure_wavetable();
    /** The bar setters for harmonic k (0-127) of the current wave, v in 0..1. */
    void set_level(int k, float v);
    void set_phase(int k, float v);
    /** "Clear" of the level (true) or phase (false) strip. */
    void clear_wave(bool levels);
    /** Applies a drag step at `index` with straight-line filling from the previous step. */
    void draw_interpolated(int index, float value, const std::function<void(int, float)>& setter);
    /** The largest magnitude of the current wave's samples, at least 1. */
    void update_display_scale();

    int slot = 0;        ///< the slot being edited, 0 to 9
    int current_wave = 0; ///< the selected wave, 0 to 4
    std::array<Wave_Harmonics, 5> waves{};
    std::array<std::array<float, 128>, 5> phases{}; ///< remembered phase per harmonic, 0..2 pi
    float display_scale = 1.0f;
    int drag_mode = 0; ///< 0 none, 2 drawing, 3 levels, 4 phases
    std::vector<float> samples;
    int last_index = -1;
    float last_value = 0.0f;
    bool changed = false;
    juce::Rectangle<int> selector_area, wave_area, level_area, phase_area;
    juce::Colour colour{0xffffffff};
    qvr_gui::MyTextButton clear_levels_button{"Clear"}, clear_phases_button{"Clear"};
    std::function<void(int slot, bool final)> on_change;

private:
    void paint_selector(juce::Graphics& g);
    void paint_waveform(juce::Graphics& g);
    void paint_bars(juce::Graphics& g, juce::Rectangle<int> r, const juce::String& label, bool levels);
    static void draw_wave_path(juce::Graphics& g, juce::Rectangle<int> r, const std::vector<float>& s, float scale,
                               float width);
    void drag_draw(juce::Point<float> p);
    void drag_bars(juce::Point<float> p);
    void write_current();

    App* app = nullptr;
};

} // namespace qvr_tq::Vire
