/*
 * Draws a lane of bars that the mouse can drag, with an optional row of step switches above and
 * editable value labels below. The panel holds values on its min..max scale with a cached pixel
 * height for each, while the lane holds the same values shifted to start at offset, which is the
 * form its listeners receive. A drag runs from the panel through bar_changed to the label, the
 * lane's values and the listeners; a typed label goes the other way, into the panel. Heights
 * derive from the scale fields and the panel height, so they must be recomputed after either
 * changes.
 */
#include "sequencer/gui/MultiSlider.h"

#include "core/Layout.h"
#include "sequencer/SeqText.h"

#include <cmath>

namespace qvr_gui
{

//==================================================================================================
// The bar surface

MultiSliderPanel::MultiSliderPanel() = default;

int MultiSliderPanel::value_to_height(int value) const
{
    // Before the first layout the value itself stands in for the height; resized() replaces it
    // once a height is known.
    if (height == 0)
        return value;
    const float v = (float)value, h = (float)height;
    // A centre of -1 marks a bar that grows from the bottom. With min 0, range 127 and height 100,
    // the value 64 gives 50.
    if (centre == -1)
        return range != 0 ? (int)((v - (float)min) / (float)range * h) : 0;
    // A bipolar bar grows from the middle line; a range without a positive top stays there.
    return max != 0 ? (int)(v / (float)max * h * 0.5f + h * 0.5f) : (int)(h * 0.5f);
}

void MultiSliderPanel::update_heights()
{
    // Keeps heights as long as values, so that an index valid in one is valid in the other.
    heights.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        heights[i] = value_to_height(values[i]);
}

void MultiSliderPanel::set_values(const std::vector<int>& new_values, bool rebase)
{
    // The panel keeps every value on the min..max scale it draws and drags on, so that a later
    // layout or a fine drag starts from the same number a plain drag would have left.
    values = new_values;
    // Turns stored values into shown ones. With min -64 and offset 0, a stored 64 becomes 0;
    // callers whose values are already on the panel's scale pass false.
    if (rebase)
        for (auto& v : values)
            v += min - offset;
    update_heights();
    changed = true;
    repaint();
}

int MultiSliderPanel::bar_at(int x) const
{
    for (int i = 0; i < num_bars; ++i)
    {
        const int left = i < (int)bar_left.size() ? bar_left[(size_t)i] : 0;
        const int right = i < (int)bar_right.size() ? bar_right[(size_t)i] : 0;
        // The left edge belongs to the bar and the right edge does not. The margins set in
        // resized() leave gaps between bars, and a point in a gap gives -1.
        if (left <= x && x < right)
            return i;
    }
    return -1;
}

void MultiSliderPanel::drag_to(const juce::MouseEvent& e)
{
    const int x = e.getPosition().x, y = e.getPosition().y;
    if (x < 0)
        return;
    const int i = bar_at(x);
    if (i < 0)
        return;
    // A bar may be dragged before it was given a value; both vectors grow together so that they
    // stay the same length.
    if ((size_t)i >= values.size())
    {
        values.resize((size_t)i + 1, 0);
        heights.resize((size_t)i + 1, 0);
    }

    int v = 0, h = 0;
    if (!e.mods.isShiftDown())
    {
        if (height <= 0)
            return;
        // Measured from the bottom and clamped, so dragging past the top or bottom edge gives the
        // end of the range.
        h = height - juce::jlimit(0, height, y);
        const float hf = (float)h, full = (float)height;
        // At height 100 with min 0 and range 127, y = 25 gives h = 75 and the value 95. That h is
        // stored as it is, because converting 95 back would give 74 and the bar would sit a pixel
        // off the mouse.
        if (centre == -1)
            v = (int)(hf / full * (float)range + (float)min);
        else
        {
            // Each half is scaled to its own end, so the middle is 0 even when min and max differ
            // in size. With -64..63 and height 100, h = 25 gives -32 and h = 75 gives 31.
            const float half = full * 0.5f;
            v = hf <= half ? (int)((half - hf) / half * (float)min) : (int)((hf - half) / half * (float)max);
        }
        // The mouse is still at the same pixel height, so there is nothing to store or report.
        if (h == heights[(size_t)i])
            return;
    }
    else
    {
        // With shift held, the first event only notes the position. Each later event that moves
        // vertically changes the value by one, however far the mouse went, which reaches values
        // that plain dragging skips on a low panel.
        if (drag_y == -1)
        {
            drag_y = y;
            return;
        }
        if (y == drag_y)
            return;
        const bool up = y < drag_y;
        drag_y = y;
        v = juce::jlimit(min, max, values[(size_t)i] + (up ? 1 : -1));
        h = value_to_height(v);
    }

    values[(size_t)i] = v;
    heights[(size_t)i] = h;
    // Back to the stored scale: with min -64 and offset 0, a shown 0 is reported as 64.
    const int reported = v + offset - min;
    // Runs over a copy, so a listener may add or remove listeners during the call without
    // upsetting the loop.
    for (auto* l : std::vector<Listener*>(listeners))
        l->bar_changed(i, reported);
    const int left = i < (int)bar_left.size() ? bar_left[(size_t)i] : 0;
    const int right = i < (int)bar_right.size() ? bar_right[(size_t)i] : 0;
    repaint(left, 0, right - left, height);
}

void MultiSliderPanel::mouseDown(const juce::MouseEvent& e)
{
    drag_to(e);
}

void MultiSliderPanel::mouseDrag(const juce::MouseEvent& e)
{
    drag_to(e);
}

void MultiSliderPanel::mouseUp(const juce::MouseEvent&)
{
    // Ends the fine drag; otherwise the next one would take its direction from an old position.
    drag_y = -1;
}

void MultiSliderPanel::resized()
{
    // Also protects the division below.
    if (num_bars <= 0)
        return;
    bar_width = getWidth() / num_bars;
    height = getHeight();

    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    for (int i = 0; i < num_bars; ++i)
        row.items.add(juce::FlexItem().withFlex(1.0f, 1.0f, 0.0f).withMargin({0.0f, 1.0f, 0.0f, 1.0f}));
    row.performLayout(getLocalBounds().toFloat());
    // The edges are cached as whole pixels, and both bar_at and paint use them, so clicks land on
    // the bar that is drawn.
    bar_left.assign((size_t)num_bars, 0);
    bar_right.assign((size_t)num_bars, 0);
    for (int i = 0; i < num_bars; ++i)
    {
        const auto& b = row.items.getReference(i).currentBounds;
        bar_left[(size_t)i] = (int)b.getX();
        bar_right[(size_t)i] = (int)b.getRight();
    }
    // Comes after height is set, since every bar height is scaled by it.
    update_heights();
    changed = true;
    repaint();
}

void MultiSliderPanel::paint(juce::Graphics& g)
{
    g.fillAll(background_colour);
    if (height <= 0)
        return;
    const auto clip = g.getClipBounds();
    const auto alpha_of = [](juce::Colour c, float factor)
    { return (juce::uint8)juce::jmin(255, juce::roundToInt((float)c.getAlpha() * factor)); };

    for (int i = 0; i < num_bars && i < active_bars && i < (int)bar_left.size() && i < (int)heights.size();
         ++i)
    {
        const int x = bar_left[(size_t)i], w = bar_right[(size_t)i] - x;
        // Bars outside the clip are skipped, which makes the single-column repaint after a drag
        // cheap.
        if (w <= 0 || !clip.intersects(juce::Rectangle<int>(x, 0, w, height)))
            continue;
        // Shades the background in groups of four: bars 0 to 3 at 0.6 of its alpha, bars 4 to 7 at
        // full, and so on.
        const float group = ((i / 4) % 2 == 1) ? 1.0f : 0.6f;
        const int h = heights[(size_t)i];
        const auto shade = background_colour.withAlpha(alpha_of(background_colour, group));
        if (centre == -1)
        {
            const int y = juce::jlimit(0, height, height - h);
            g.setColour(shade);
            g.fillRect(x, 0, w, y);
            // Taller bars are more opaque: the factor runs from 0.09 at height 0 to 0.81 at full
            // height.
            g.setColour(
                bar_colour.withAlpha(alpha_of(bar_colour, (0.1f + 0.8f * (float)h / (float)height) * 0.9f)));
            g.fillRect(x, y, w, height - y);
        }
        else
        {
            const int half = height / 2;
            g.setColour(shade);
            g.fillRect(x, 0, w, height - 1);
            // d is the distance from the middle line. At height 100, h = 75 fills y 25 to 50 and h
            // = 25 fills y 50 to 75.
            const int d = h > half ? h - half : half - h;
            const int top = h > half ? half - d : half;
            if (half > 0)
            {
                g.setColour(bar_colour.withAlpha(alpha_of(bar_colour, 0.2f + 0.8f * (float)d / (float)half)));
                g.fillRect(x, top, w, d);
            }
        }
    }
}

//==================================================================================================
// The lane

MultiSlider::MultiSlider(std::vector<bool>* page_bits)
    : UIComponent_Base("MultiSlider"), global_bits(page_bits)
{
    // The switch row is added hidden until show_switches asks for it. The page_bits pointer may be
    // null and is not owned, so its vector must outlive the lane.
    addAndMakeVisible(panel);
    addChildComponent(switch_row);
    switch_row.listener = this;
    panel.add_listener(this);
    set_steps(16);
}

MultiSlider::~MultiSlider()
{
    panel.remove_listener(this);
}

void MultiSlider::set_steps(int n)
{
    // Rebuilds the labels and the panel's bar count, but not the switch row; show_switches has to
    // follow for its mask to match a new count. Above 16 steps there are no labels.
    steps = juce::jmax(0, n);
    for (auto& label : labels)
        removeChildComponent(label.get());
    labels.clear();
    labels_shown = steps <= 16;
    if (labels_shown)
    {
        for (int i = 0; i < steps; ++i)
        {
            auto label = std::make_unique<MyLabel>("Val" + juce::String(i));
            label->setJustificationType(juce::Justification::centred);
            // A single or double click opens the editor, and losing focus discards the typed text.
            label->setEditable(true, true, true);
            label->addListener(this);
            addAndMakeVisible(*label);
            labels.push_back(std::move(label));
        }
    }
    panel.num_bars = steps;
    panel.active_bars = steps;
    // Called directly because JUCE only calls resized() when the bounds change, and a new bar
    // count needs new edges in the same bounds.
    panel.resized();
    resized();
}

void MultiSlider::show_switches(bool show)
{
    SelectionComponent::Options options;
    options.cell_width = 150;
    options.cell_height = 25;
    options.col_gap = 5;
    options.row_gap = 5;
    options.font_height = qvr_audio_app::is_mobile_layout() ? 15 : 14;
    options.multi_select = true;
    options.notify_on_build = false;
    options.auto_width = false;
    juce::StringArray texts;
    for (int i = 0; i < steps; ++i)
        texts.add("On");
    switch_row.set_options(juce::jmax(1, steps), 1, texts, options);
    // Starts all off at the new size; show_step_bits below then fills in the page-wide or the
    // lane's own switches.
    switch_row.selection_mask.assign((size_t)steps, false);
    switch_row.quiet = false;
    switches_shown = show;
    switch_row.setVisible(show);
    show_step_bits(global && global_bits != nullptr ? *global_bits : own_bits);
    resized();
}

void MultiSlider::show_value_label(int i, int stored)
{
    // The reverse of the shift in bar_changed's value: a stored 64 with min -64 and offset 0 shows
    // as 0. No notification is sent, or the text would come back through labelTextChanged as an
    // edit.
    if (labels_shown && i >= 0 && i < (int)labels.size())
        labels[(size_t)i]->setText(juce::String(stored + panel.min - panel.offset),
                                   juce::dontSendNotification);
}

void MultiSlider::set_data(const std::vector<int>& new_values, const std::vector<bool>& bits)
{
    values = new_values;
    for (int i = 0; i < (int)values.size(); ++i)
        show_value_label(i, values[(size_t)i]);
    panel.set_values(values, true);
    // An empty list leaves own_bits as they were. While the lane is global, new bits are kept but
    // not shown until set_global(false).
    if (!bits.empty())
    {
        own_bits = bits;
        if (!global)
            show_step_bits(own_bits);
    }
    else if (global_bits != nullptr)
        show_step_bits(*global_bits);
    repaint();
}

void MultiSlider::set_global(bool on)
{
    // Only the switches on display change; own_bits survive a spell in global mode.
    global = on;
    show_step_bits(global && global_bits != nullptr ? *global_bits : own_bits);
}

void MultiSlider::show_step_bits(const std::vector<bool>& bits)
{
    auto& mask = switch_row.selection_mask;
    // Copies the overlap only, so mask cells beyond the end of `bits` keep their state.
    for (size_t i = 0; i < bits.size() && i < mask.size(); ++i)
        mask[i] = bits[i];
    switch_row.update_cells(false, false);
}

void MultiSlider::reset_panel(int n)
{
    panel.num_bars = n;
    panel.active_bars = n;
    panel.resized();
    // The fixed sizes must follow resized(), which sets bar_width and height from the component,
    // and the heights come last because they depend on all of these fields.
    panel.bar_width = 20;
    panel.height = 100;
    panel.centre = -1;
    panel.min = 0;
    panel.max = 127;
    panel.range = 127;
    panel.update_heights();
}

void MultiSlider::bar_changed(int bar, int value)
{
    show_value_label(bar, value);
    if (bar >= 0)
    {
        if ((size_t)bar >= values.size())
            values.resize((size_t)bar + 1, 0);
        // Stored before the listeners run, so one that reads the lane sees the new value.
        values[(size_t)bar] = value;
    }
    for (auto* l : std::vector<Listener*>(lane_listeners))
        l->value_changed(this, bar, value);
}

void MultiSlider::labelTextChanged(juce::Label* label)
{
    int i = -1;
    for (size_t k = 0; k < labels.size(); ++k)
        if (labels[k].get() == label)
            i = (int)k;
    if (i < 0)
        return;
    // A typed value is on the shown scale: it is kept within the panel's range, moves the bar and
    // reaches the listeners on the stored scale, exactly as a drag to it would.
    const int shown = juce::jlimit(panel.min, panel.max, qvr_midi::seq_text::read_int(label->getText()));
    // With -64..63 and offset 0, a typed 100 is held at 63 and stored as 127.
    const int stored = shown + panel.offset - panel.min;
    // Writes the clamped number back, replacing whatever was typed.
    label->setText(juce::String(shown), juce::dontSendNotification);
    if ((size_t)i >= values.size())
        values.resize((size_t)i + 1, 0);
    values[(size_t)i] = stored;
    if ((size_t)i < panel.values.size())
    {
        panel.values[(size_t)i] = shown;
        panel.heights[(size_t)i] = panel.value_to_height(shown);
    }
    repaint();
    for (auto* l : std::vector<Listener*>(lane_listeners))
        l->value_changed(this, i, stored);
}

void MultiSlider::selection_clicked(juce::Component* grid, int index, const juce::String&, int)
{
    if (grid != &switch_row || index < 0 || (size_t)index >= switch_row.selection_mask.size())
        return;
    // The grid has already updated its mask, so this reads the state after the click.
    const bool state = switch_row.selection_mask[(size_t)index];
    // In global mode the lane stores nothing itself; the listeners are told through the flag that
    // the switch is page-wide.
    if (!global)
    {
        if ((size_t)index >= own_bits.size())
            own_bits.resize((size_t)index + 1, false);
        own_bits[(size_t)index] = state;
    }
    // Taken once so that all listeners get the same flag even if one of them calls set_global.
    const bool g = global;
    for (auto* l : std::vector<Listener*>(lane_listeners))
        l->step_switched(this, g, index, state);
}

void MultiSlider::resized()
{
    if (steps == 0)
        return;
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    if (switches_shown)
        column.items.add(
            juce::FlexItem(switch_row).withFlex(1.0f).withHeight(30.0f).withMargin({0, 0, 5, 0}));
    column.items.add(juce::FlexItem(panel).withFlex(4.0f));
    // Declared outside the block because the column's item only refers to it, and it must still
    // exist when performLayout runs.
    juce::FlexBox label_row;
    label_row.flexDirection = juce::FlexBox::Direction::row;
    if (labels_shown)
    {
        for (auto& label : labels)
            label_row.items.add(juce::FlexItem(*label).withFlex(1.0f));
        column.items.add(juce::FlexItem(label_row).withFlex(1.0f).withMaxHeight(20.0f));
    }
    column.performLayout(getLocalBounds());
}

void MultiSlider::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000u));
}

} // namespace qvr_gui
