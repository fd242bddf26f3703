// The wavetable editor: areas, painting, drawing and bar editing of one wavetable slot.
#include "editor/VireWaveEditor.h"

#include "device/VireApp.h"
#include "device/VireWavetables.h"

#include <cmath>

namespace qvr_tq::Vire
{

namespace
{
constexpr float two_pi = juce::MathConstants<float>::twoPi;
constexpr float half_pi = juce::MathConstants<float>::halfPi;
// The cast matters: withAlpha reads a float as 0 to 1 but an 8-bit value as 0 to 255. 102 of 255
// is 40 % black.
const juce::Colour shade = juce::Colour(0xff000000).withAlpha((juce::uint8)102);

// Both parts of a harmonic can reach 8191, which makes a magnitude of up to about 11584, so the
// ratio is capped at 1 to keep bars inside their strip.
float level_of(std::complex<float> h)
{
    return juce::jmin(std::abs(h) / (float)wave_codec::full_level, 1.0f);
}
} // namespace

WaveEditor::WaveEditor(App* application) : juce::Component("WaveEditor"), app(application)
{
    for (auto* b : {&clear_levels_button, &clear_phases_button})
    {
        b->font_size = 10;
        addAndMakeVisible(*b);
    }
    clear_levels_button.onClick = [this] { clear_wave(true); };
    clear_phases_button.onClick = [this] { clear_wave(false); };
}

WaveEditor::~WaveEditor() = default;

//==================================================================================================
// The wavetable

Wavetable* WaveEditor::get_wavetable() const
{
    auto* store = app != nullptr ? dynamic_cast<Wavetables*>(app->get_wavetables()) : nullptr;
    if (store == nullptr || slot < 0 || slot >= store->get_capacity())
        return nullptr;
    return dynamic_cast<Wavetable*>(store->get_preset(slot, false, true, false));
}

// Callers that edit go through this first, because write_current changes nothing in an image that
// is not whole.
bool WaveEditor::ensure_wavetable()
{
    auto* table = get_wavetable();
    if (table == nullptr)
        return false;
    if (!table->has_data)
    {
        {
            auto lock = table->lock_values();
            init_wavetable_image(table->get_sysex().data, table->get_name(false));
        }
        // has_data must be set before load_waves runs, since load_waves takes a table without data
        // as silence. The lock has already ended with the inner block.
        table->has_data = true;
        load_waves();
    }
    return true;
}

// Refreshes the in-memory waves from the stored image and adjusts the remembered phases. Without a
// whole image the waves fall silent and the phases stay as they are.
void WaveEditor::load_waves()
{
    auto* table = get_wavetable();
    const auto image = table != nullptr && table->has_data ? table->get_image() : std::vector<juce::uint8>();
    if (!wave_codec::is_whole_image(image))
        waves = {};
    else
        for (int w = 0; w < 5; ++w)
        {
            waves[(size_t)w] = read_wave(image, w);
            for (int k = 0; k < 128; ++k)
            {
                const auto h = waves[(size_t)w].harmonics[(size_t)k];
                // A zero harmonic has no angle, so its remembered phase is left alone and is used
                // again when the level is raised.
                if (h.real() == 0.0f && h.imag() == 0.0f)
                    continue;
                // The stored parts are whole numbers, which distorts the angle of quiet harmonics.
                // A magnitude of 2 at phase 0.3 is stored as (-1, 2), whose own angle would give
                // 0.46; the remembered 0.3 lies about 0.37 units off and is kept, so the phase bar
                // does not jump.
                auto& phi = phases[(size_t)w][(size_t)k];
                // A remembered phase that still fits the rounded stored value is kept.
                if (std::abs(std::polar(std::abs(h), phi + half_pi) - h) <= 1.0f)
                    continue;
                // A sine (0, L) has the angle pi/2 and so phase 0. A cosine (L, 0) gives -pi/2,
                // which the wrap below turns into 3 pi/2.
                phi = std::atan2(h.imag(), h.real()) - half_pi;
                if (phi < 0.0f)
                    phi += two_pi;
            }
        }
    update_display_scale();
    repaint();
}

// Stores only the current wave's block. The values in the waves member stay unrounded floats;
// rounding happens in the image alone.
void WaveEditor::write_current()
{
    if (auto* table = get_wavetable())
    {
        auto lock = table->lock_values();
        write_wave(table->get_sysex().data, current_wave, waves[(size_t)current_wave]);
    }
}

void WaveEditor::update_display_scale()
{
    // Starting at 1 keeps quiet waves from being magnified and keeps the divisor in draw_wave_path
    // above zero. Full-level harmonics 1 and 2 in phase peak at about 1.76, so that becomes the
    // scale.
    float peak = 1.0f;
    for (auto s : harmonics_to_samples(waves[(size_t)current_wave]))
        peak = juce::jmax(peak, std::abs(s));
    display_scale = peak;
}

//==================================================================================================
// Editing

void WaveEditor::set_level(int k, float v)
{
    // The remembered phase supplies the angle, so v = 0 loses nothing: the harmonic becomes zero,
    // but a later v > 0 restores it at the same phase. The added half_pi makes phase 0 a sine.
    const float m = v * (float)wave_codec::full_level;
    waves[(size_t)current_wave].harmonics[(size_t)k] = std::polar(m, phases[(size_t)current_wave][(size_t)k] + half_pi);
}

void WaveEditor::set_phase(int k, float v)
{
    auto& phi = phases[(size_t)current_wave][(size_t)k];
    // The phase is remembered even when the level is 0, in which case the harmonic itself stays
    // zero. v = 1 stores 2 pi: the same angle as 0, but shown as a full bar.
    phi = v * two_pi;
    auto& h = waves[(size_t)current_wave].harmonics[(size_t)k];
    h = std::polar(level_of(h) * (float)wave_codec::full_level, phi + half_pi);
}

// Clearing levels keeps the phases, and clearing phases turns each harmonic into a sine of the
// same magnitude; the constant term is untouched. In an empty slot ensure_wavetable first creates
// five sines, so clearing levels then silences only the current wave.
void WaveEditor::clear_wave(bool levels)
{
    if (!ensure_wavetable())
        return;
    auto& wave = waves[(size_t)current_wave];
    for (int k = 0; k < 128; ++k)
    {
        auto& h = wave.harmonics[(size_t)k];
        if (levels)
            h = {0.0f, 0.0f};
        else
        {
            phases[(size_t)current_wave][(size_t)k] = 0.0f;
            h = std::polar(std::abs(h), half_pi);
        }
    }
    write_current();
    // A button click is a complete gesture, so it is reported as final at once.
    if (on_change)
        on_change(slot, true);
    update_display_scale();
    repaint();
}

void WaveEditor::draw_interpolated(int index, float value, const std::function<void(int, float)>& setter)
{
    // The first step of a gesture has nothing to connect to, and a step at the same index would
    // divide by zero below, so both set a single value.
    if (last_index == -1 || last_index == index)
        setter(index, value);
    else
    {
        const int step = last_index < index ? 1 : -1;
        // The loop runs in either direction and ends after setting index itself. From index 10
        // with value 0 to index 14 with value 1 it sets 0, 0.25, 0.5, 0.75 and 1, so fast mouse
        // moves leave no gaps.
        for (int i = last_index;; i += step)
        {
            setter(i, last_value + (float)(i - last_index) * (value - last_value) / (float)(index - last_index));
            if (i == index)
                break;
        }
    }
    last_index = index;
    last_value = value;
}

//==================================================================================================
// Mouse

void WaveEditor::mouseDown(const juce::MouseEvent& e)
{
    drag_mode = 0;
    changed = false;
    // Without this reset the first point would be joined by a line to the end of the previous
    // gesture.
    last_index = -1;
    const auto p = e.getPosition();
    if (selector_area.contains(p))
    {
        // The strip is divided into equal fifths: 250 pixels into a width of 500 gives wave 2.
        // drag_mode stays 0, so dragging on from here edits nothing and mouseUp reports nothing.
        current_wave = selector_area.getWidth() > 0
                           ? juce::jlimit(0, 4, (p.x - selector_area.getX()) * 5 / selector_area.getWidth())
                           : 0;
        update_display_scale();
        repaint();
        return;
    }
    // Only a press into an editing area may give an empty slot its default waves.
    const int mode = wave_area.contains(p) ? 2 : level_area.contains(p) ? 3 : phase_area.contains(p) ? 4 : 0;
    if (mode == 0 || !ensure_wavetable())
        return;
    drag_mode = mode;
    // The drawing gesture works on its own copy of the samples, taken once here and then changed
    // step by step.
    if (mode == 2)
        samples = harmonics_to_samples(waves[(size_t)current_wave]);
    // The press itself is the first drag step, so a click without movement already sets a value.
    mouseDrag(e);
}

void WaveEditor::drag_draw(juce::Point<float> p)
{
    const auto r = wave_area;
    // In an area 512 pixels wide, 100 pixels from the left is sample 50. The limits matter because
    // a drag may leave the area.
    const int i = r.getWidth() > 0 ? juce::jlimit(0, 255, (int)((p.x - (float)r.getX()) * 256.0f / (float)r.getWidth())) : 0;
    const float v = r.getHeight() > 0 ? juce::jlimit(-1.0f, 1.0f, ((float)(r.getY() + r.getHeight() / 2) - p.y) /
                                                                      ((float)r.getHeight() * 0.5f))
                                      : 0.0f;
    if (samples.size() != (size_t)wave_codec::samples)
        samples = harmonics_to_samples(waves[(size_t)current_wave]);
    // The value is multiplied by the display scale so that the point lands under the mouse: with a
    // scale of 2 the top edge means 2.0, not 1.0.
    draw_interpolated(i, v * display_scale, [this](int index, float value) { samples[(size_t)index] = value; });
    // The whole spectrum is computed anew at each step. Passing the old wave keeps the imaginary
    // part of its last harmonic, and the result is complete before it is assigned over that wave.
    waves[(size_t)current_wave] = samples_to_harmonics(samples, &waves[(size_t)current_wave]);
}

void WaveEditor::drag_bars(juce::Point<float> p)
{
    const auto r = drag_mode == 3 ? level_area : phase_area;
    // The left 40 pixels hold the label and the button. In a strip 552 pixels wide the bars span
    // 512, so a point 100 pixels into them is harmonic index 25.
    const int b = juce::jmax(0, r.getWidth() - 40);
    const int k = b > 0 ? juce::jlimit(0, 127, (int)((p.x - (float)(r.getX() + 40)) * 128.0f / (float)b)) : 0;
    const float v = r.getHeight() > 0
                        ? juce::jlimit(0.0f, 1.0f, ((float)(r.getY() + r.getHeight()) - p.y) / (float)r.getHeight())
                        : 0.0f;
    if (drag_mode == 3)
        draw_interpolated(k, v, [this](int index, float value) { set_level(index, value); });
    else
        draw_interpolated(k, v, [this](int index, float value) { set_phase(index, value); });
}

void WaveEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (drag_mode == 2)
        drag_draw(e.position);
    else if (drag_mode == 3 || drag_mode == 4)
        drag_bars(e.position);
    else
        return;
    changed = true;
    // The image is written before on_change is called, so a listener that reads the wavetable
    // finds the new values.
    write_current();
    if (on_change)
        on_change(slot, false);
    // While drawing, the scale stays fixed; if it followed the wave, the same mouse height would
    // mean a different value at each step. mouseUp brings it up to date.
    if (drag_mode != 2)
        update_display_scale();
    repaint();
}

void WaveEditor::mouseUp(const juce::MouseEvent&)
{
    // The final report comes only if a drag step changed something, so a click in the selector
    // does not count as an edit.
    if (changed && on_change)
        on_change(slot, true);
    drag_mode = 0;
    changed = false;
    update_display_scale();
    repaint();
}

//==================================================================================================
// Layout and painting

void WaveEditor::resized()
{
    auto r = getLocalBounds();
    // At a height of 350, three strips of 50 and three gaps of 4 leave 188 pixels for the
    // waveform.
    const int q = getHeight() / 7;
    selector_area = r.removeFromTop(q);
    r.removeFromTop(4);
    phase_area = r.removeFromBottom(q);
    r.removeFromBottom(4);
    level_area = r.removeFromBottom(q);
    r.removeFromBottom(4);
    wave_area = r;
    for (auto [button, strip] : {std::pair{&clear_levels_button, level_area}, std::pair{&clear_phases_button, phase_area}})
    {
        // The button is 36 pixels wide with a margin of 2, so it fits the 40-pixel column that
        // paint_bars leaves free of bars. It sits at the bottom, below the label in the upper
        // half.
        const int h = juce::jmin(18, strip.getHeight());
        button->setBounds(strip.getX() + 2, strip.getBottom() - h, 36, h);
    }
}

void WaveEditor::paint(juce::Graphics& g)
{
    paint_selector(g);
    paint_waveform(g);
    paint_bars(g, level_area, "Level", true);
    paint_bars(g, phase_area, "Phase", false);
}

void WaveEditor::draw_wave_path(juce::Graphics& g, juce::Rectangle<int> r, const std::vector<float>& s, float scale,
                                float width)
{
    // Fewer than two samples or a scale of 0 would lead to a division by zero below.
    if (s.size() < 2 || scale <= 0.0f)
        return;
    juce::Path path;
    const float half = (float)r.getHeight() / 2.0f;
    for (size_t j = 0; j < s.size(); ++j)
    {
        const float x = (float)r.getX() + (float)j / (float)(s.size() - 1) * (float)r.getWidth();
        // Samples beyond the scale are clipped to the edge; +scale is the top of the rectangle and
        // -scale the bottom.
        const float y = (float)r.getY() + half - juce::jlimit(-scale, scale, s[j]) * half / scale;
        if (j == 0)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    g.strokePath(path, juce::PathStrokeType(width));
}

void WaveEditor::paint_selector(juce::Graphics& g)
{
    // The 16 pixels are four gaps of 4: a strip 516 wide gives cells of 100 starting at 0, 104,
    // 208 and so on.
    const int c = (selector_area.getWidth() - 16) / 5;
    const int cw = juce::jmax(0, c);
    for (int i = 0; i < 5; ++i)
    {
        const juce::Rectangle<int> cell(selector_area.getX() + i * (c + 4), selector_area.getY(), cw,
                                        selector_area.getHeight());
        g.setColour(shade);
        g.fillRect(cell);
        const auto s = harmonics_to_samples(waves[(size_t)i]);
        // Each miniature is scaled to its own peak, so quiet waves show their shape too. A silent
        // wave has peak 0 and gets no line.
        float p = 0.0f;
        for (auto v : s)
            p = juce::jmax(p, std::abs(v));
        const auto ink = i == current_wave ? colour.withAlpha(1.0f) : colour.withAlpha((juce::uint8)128);
        g.setColour(ink);
        if (p > 0.0f)
        {
            const int h = juce::jmax(0, cell.getHeight() - 6);
            draw_wave_path(g, {cell.getX() + 2, cell.getY() + 3, juce::jmax(0, cell.getWidth() - 4), h}, s, p, 1.0f);
        }
        if (i == current_wave)
            g.drawRect(cell.toFloat(), 1.0f);
    }
}

void WaveEditor::paint_waveform(juce::Graphics& g)
{
    const auto r = wave_area;
    g.setColour(shade);
    g.fillRect(r);
    g.setColour(colour.withAlpha((juce::uint8)20));
    for (int i = 1; i <= 7; ++i)
    {
        g.fillRect(r.getX() + (i * r.getWidth()) / 8, r.getY(), 1, r.getHeight());
        g.fillRect(r.getX(), r.getY() + (i * r.getHeight()) / 8, r.getWidth(), 1);
    }
    g.setColour(colour.withAlpha((juce::uint8)76));
    g.fillRect(r.getX(), r.getY() + r.getHeight() / 2, r.getWidth(), 1);
    g.setColour(colour);
    // Drawn from the harmonics rather than from the samples member, so a drag shows what the
    // harmonic record holds, including any scaling down.
    draw_wave_path(g, r, harmonics_to_samples(waves[(size_t)current_wave]), display_scale, 1.5f);
}

void WaveEditor::paint_bars(juce::Graphics& g, juce::Rectangle<int> r, const juce::String& label, bool levels)
{
    const int x0 = r.getX() + 40, b = juce::jmax(0, r.getWidth() - 40);
    // Bars have whole-pixel widths: 512 pixels give 4 per harmonic, painted 3 wide with a gap of
    // 1. The gap is dropped at 3 pixels or less, and a strip narrower than 168 pixels has a bar
    // width of 0.
    const int w = b / 128;
    const int bar = w > 3 ? w - 1 : w;
    g.setColour(colour.withAlpha((juce::uint8)204));
    g.setFont(juce::Font(11.0f));
    g.drawFittedText(label, r.getX(), r.getY(), 40, r.getHeight() - r.getHeight() / 2,
                     juce::Justification::centredLeft, 1, 1.0f);
    g.setColour(shade);
    g.fillRect(x0, r.getY(), b, r.getHeight());
    const auto& wave = waves[(size_t)current_wave];
    for (int k = 0; k < 128; ++k)
    {
        const float level = level_of(wave.harmonics[(size_t)k]);
        const float fraction = levels ? level : phases[(size_t)current_wave][(size_t)k] / two_pi;
        // A phase bar is dimmed when its harmonic is silent: the phase is only remembered and not
        // part of the sound.
        const auto alpha = (juce::uint8)(levels || level > 0.0f ? 230 : 76);
        const int height = (int)(fraction * (float)r.getHeight());
        g.setColour(colour.withAlpha(alpha));
        g.fillRect(x0 + k * w, r.getBottom() - height, bar, height);
    }
}

} // namespace qvr_tq::Vire
