/*
 * Turns a step-sequencer configuration into controls, and control changes into writes to a
 * sequence that the caller owns. configure cuts the configuration to size, builds the editor
 * lanes, track buttons and switch rows, and settles which settings are visible; set_data then
 * fills them from the sequence, so it belongs after configure. From there each change handler
 * works the same way: do nothing without a sequence, write the new value into it, then tell the
 * listeners. Step values take another path: the editor has already stored them, and the bank only
 * passes the report on. The chosen track is view state, so changing it tells no listener.
 */
#include "sequencer/gui/MultiStepBank.h"

#include "core/Layout.h"

#include <algorithm>

namespace qvr_gui
{

namespace
{
using qvr_midi::SynthSeqData;

/** Cells of the track buttons and of the step rows. */
SelectionComponent::Options cell_options(bool switches)
{
    // Track buttons pass false and keep one chosen index; the switch rows pass true and keep a
    // mask with one entry per step.
    SelectionComponent::Options o;
    o.cell_width = 150;
    o.cell_height = 25;
    o.col_gap = 5;
    o.row_gap = 5;
    o.font_height = qvr_audio_app::is_mobile_layout() ? 15 : 14;
    o.auto_width = false;
    o.multi_select = switches;
    o.notify_on_build = false;
    return o;
}
} // namespace

// The optional rows and settings are added as hidden children, because only configure knows which
// of them to show. Every control gets the bank as its listener here, once, so configure can run
// again without registering anything twice.
MultiStepBank::MultiStepBank() : UIComponent_Base("MultiSliderBank")
{
    addAndMakeVisible(editor);
    addAndMakeVisible(track_buttons);
    addAndMakeVisible(len_slider);
    for (juce::Component* c : {(juce::Component*)&on_row, (juce::Component*)&active_row,
                               (juce::Component*)&gate_slider, (juce::Component*)&swing_slider,
                               (juce::Component*)&bpm_slider, (juce::Component*)&res_combo})
        addChildComponent(*c);

    // Both ranges are fixed here because no configuration field sets them. The tempo and swing
    // ranges come from the configuration and are set in configure.
    len_slider.slider.setRange(0.0, SynthSeqData::num_steps, 1.0);
    gate_slider.slider.setRange(0.0, 100.0, 1.0);
    const bool touch = qvr_audio_app::is_mobile_layout();
    for (auto* s : {&len_slider, &gate_slider, &bpm_slider, &swing_slider})
    {
        const int caption = s == &len_slider ? 40 : 50;
        s->set_label_options(true, touch ? 1 : 0, caption, -1, -1, -1, {});
        s->set_label_text(s->getName());
        s->slider.setTextBoxStyle(touch ? juce::Slider::TextBoxBelow : juce::Slider::TextBoxRight, false, 32, 25);
        s->slider.addListener(this);
    }
    if (touch)
    {
        res_combo.set_left_caption(30, -1);
        if (res_combo.caption != nullptr)
            res_combo.caption->setJustificationType(juce::Justification::centredLeft);
    }
    else
        res_combo.set_caption(-1, -1);
    res_combo.addListener(this);

    for (auto* grid : {&track_buttons, &on_row, &active_row})
    {
        grid->listener = this;
        grid->quiet = false;
    }
    editor.add_listener(this);
}

MultiStepBank::~MultiStepBank()
{
    // The body runs before the members are destroyed, so every control touched here still exists.
    editor.remove_listener(this);
    res_combo.removeListener(this);
    for (auto* s : {&len_slider, &gate_slider, &bpm_slider, &swing_slider})
        s->slider.removeListener(this);
}

void MultiStepBank::add_listener(Listener* l)
{
    // A listener added twice would hear each change twice, so a known one is skipped. The pointer
    // must not be null, since the notifying loops call through it unchecked.
    if (std::find(listeners.begin(), listeners.end(), l) == listeners.end())
        listeners.push_back(l);
}

void MultiStepBank::remove_listener(Listener* l)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
}

void MultiStepBank::configure(const qvr_midi::SynthSeqConfig& configuration)
{
    // The copy has to come first: the editor reads its lanes from the owner's configuration while
    // it builds them.
    config = configuration;
    // A sequence holds four tracks of sixteen steps; larger configurations are cut to that.
    config.tracks = juce::jlimit(0, SynthSeqData::num_tracks, config.tracks);
    // Counts below zero become 0, which leaves the loops below with nothing to build.
    config.steps = juce::jlimit(0, SynthSeqData::num_steps, config.steps);
    const int tracks = config.tracks, steps = config.steps;

    // The editor takes the step count before it builds its lanes, so that every lane has one
    // control per configured step.
    editor.set_steps(steps);
    editor.build_lanes();

    juce::StringArray names;
    for (int t = 0; t < tracks; ++t)
        names.add("Track " + juce::String(t + 1));
    // Touch layouts put the tracks side by side in one row, others stack them in one column. For
    // four tracks that is 4 by 1 or 1 by 4.
    track_buttons.set_options(qvr_audio_app::is_mobile_layout() ? tracks : 1, qvr_audio_app::is_mobile_layout() ? 1 : tracks, names, cell_options(false));
    track_buttons.set_selected(juce::jlimit(0, juce::jmax(0, tracks - 1), current_track), false);

    const auto build_row = [steps](SelectionComponent& row, const juce::String& text)
    {
        juce::StringArray texts;
        for (int s = 0; s < steps; ++s)
            texts.add(text);
        row.set_options(steps, 1, texts, cell_options(true));
        // The mask length set here is the step count that show_bits and selection_clicked check
        // against. All switches start off; the sequence's bits arrive with the next set_data.
        row.selection_mask.assign((size_t)steps, false);
    };
    if (config.show_on_row)
        build_row(on_row, "On");
    if (config.show_active_row)
        build_row(active_row, "Active");

    on_row.setVisible(config.show_on_row);
    active_row.setVisible(config.show_active_row);
    gate_slider.setVisible(config.show_gate);
    swing_slider.setVisible(config.show_swing);
    bpm_slider.setVisible(config.show_bpm);
    res_combo.setVisible(config.show_res);

    // The upper bound is raised to the lower one if the configuration has them reversed, so the
    // range never runs backwards. An interval of 0 or less becomes 1.
    if (config.show_bpm)
        bpm_slider.slider.setRange(config.bpm_min, juce::jmax(config.bpm_min, config.bpm_max),
                                   config.bpm_interval > 0.0f ? (double)config.bpm_interval : 1.0);
    if (config.show_swing)
        swing_slider.slider.setRange(config.swing_min, juce::jmax(config.swing_min, config.swing_max), 1.0);
    if (config.show_res)
    {
        SelectionComponent::Options o;
        o.cell_width = 50;
        o.auto_width = false;
        res_combo.set_popup(this, juce::jmax(1, config.res_names.size()), 1, config.res_names, o);
    }
    // The set of visible controls may have changed while the size of the bank has not, so no
    // resize would follow by itself.
    resized();
}

// Copies as many bits as both sides have. A row of 8 steps takes the first 8 of 16 bits; a row of
// 16 given only 8 bits shows the last 8 as off.
void MultiStepBank::show_bits(SelectionComponent& row, const std::vector<bool>& bits)
{
    std::vector<bool> mask(row.selection_mask.size(), false);
    for (size_t p = 0; p < mask.size() && p < bits.size(); ++p)
        mask[p] = bits[p];
    row.set_selected_mask(mask);
}

// The index must fit both the configured count and the tracks the sequence really has; otherwise
// the editor shows no track. The editor receives a pointer into the sequence, so the sequence has
// to stay alive until set_data replaces it.
void MultiStepBank::show_track()
{
    if (data != nullptr && current_track >= 0 && current_track < config.tracks &&
        current_track < (int)data->tracks.size())
        editor.set_track(&data->tracks[(size_t)current_track]);
    else
        editor.set_track(nullptr);
}

// With null, the editor loses its track and the other controls keep their last values, while their
// handlers ignore changes. The sliders and the combo box are set without notification, so showing
// a sequence does not write back into it: a length of 20 appears as 16, the slider's end, but
// stays 20 in the data.
void MultiStepBank::set_data(SynthSeqData* sequence)
{
    data = sequence;
    show_track();
    if (data == nullptr)
        return;
    if (config.show_on_row)
        show_bits(on_row, data->on);
    if (config.show_active_row)
        show_bits(active_row, data->active);
    len_slider.slider.setValue(data->length, juce::dontSendNotification);
    gate_slider.slider.setValue(data->gate, juce::dontSendNotification);
    if (config.show_bpm)
        bpm_slider.slider.setValue(data->bpm, juce::dontSendNotification);
    if (config.show_swing)
        swing_slider.slider.setValue(data->swing, juce::dontSendNotification);
    if (config.show_res)
    {
        // A resolution outside the list clears the selection, as id 0 means no item in a JUCE
        // combo box.
        if (data->res >= 0 && data->res < res_combo.getNumItems())
            res_combo.setSelectedItemIndex(data->res, juce::dontSendNotification);
        else
            res_combo.setSelectedId(0, juce::dontSendNotification);
    }
}

void MultiStepBank::notify_setting(int kind, int value)
{
    // Iterates over a copy, so a listener may add or remove listeners from within the call. One
    // removed during the round is still called, so it must exist until the round ends.
    for (auto* l : std::vector<Listener*>(listeners))
        l->setting_changed(kind, value);
}

void MultiStepBank::sliderValueChanged(juce::Slider* slider)
{
    if (data == nullptr)
        return;
    const int value = (int)slider->getValue();
    if (slider == &len_slider.slider)
    {
        data->length = value;
        notify_setting(length_setting, value);
    }
    else if (slider == &gate_slider.slider)
    {
        data->gate = value;
        notify_setting(gate_setting, value);
    }
    else if (slider == &bpm_slider.slider)
    {
        data->bpm = (float)value;
        notify_setting(bpm_setting, value);
    }
    else if (slider == &swing_slider.slider)
    {
        data->swing = value;
        notify_setting(swing_setting, value);
    }
}

// With nothing selected the index is -1. It is stored as such, and set_data shows it as an empty
// selection again.
void MultiStepBank::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo != &res_combo || data == nullptr)
        return;
    data->res = res_combo.getSelectedItemIndex();
    notify_setting(res_setting, data->res);
}

void MultiStepBank::selection_clicked(juce::Component* grid, int index, const juce::String&, int)
{
    if (grid == &track_buttons)
    {
        // The index is remembered even without a sequence; show_track then applies it once
        // set_data brings one.
        if (index < 0 || index >= config.tracks)
            return;
        current_track = index;
        show_track();
        return;
    }
    // Any other sender yields null and is ignored, as is an index beyond the row's mask.
    auto* row = grid == &on_row ? &on_row : grid == &active_row ? &active_row : nullptr;
    if (row == nullptr || data == nullptr || index < 0 || (size_t)index >= row->selection_mask.size())
        return;
    auto& bits = row == &on_row ? data->on : data->active;
    // The sequence may hold fewer bits than the row has switches; a switch without a bit changes
    // nothing and is not reported.
    if ((size_t)index >= bits.size())
        return;
    // The new state is read from the grid's own mask, which relies on the grid having updated it
    // before this call.
    const bool state = row->selection_mask[(size_t)index];
    bits[(size_t)index] = state;
    for (auto* l : std::vector<Listener*>(listeners))
    {
        if (row == &on_row)
            l->step_on_changed(index, state);
        else
            l->step_active_changed(index, state);
    }
}

void MultiStepBank::step_changed(int step, int field, int value)
{
    for (auto* l : std::vector<Listener*>(listeners))
        l->step_changed(step, field, value);
}

void MultiStepBank::resized()
{
    // Layout differs by device: settings and track buttons form a left column on desktop, and two
    // strips above the rows and editor on touch.
    const bool touch = qvr_audio_app::is_mobile_layout();
    std::vector<juce::FlexItem> settings;
    const auto setting = [&](juce::Component& c, bool res)
    {
        auto item = juce::FlexItem(c).withFlex(1.0f).withMaxHeight(40.0f).withMargin({0.0f, 0.0f, res ? 5.0f : 2.0f, 0.0f});
        if (res && touch)
            item = item.withMaxWidth(100.0f);
        settings.push_back(item);
    };
    if (config.show_bpm)
        setting(bpm_slider, false);
    setting(len_slider, false);
    if (config.show_gate)
        setting(gate_slider, false);
    if (config.show_swing)
        setting(swing_slider, false);
    if (config.show_res)
        setting(res_combo, true);

    juce::FlexBox rows;
    rows.flexDirection = juce::FlexBox::Direction::column;
    int row_count = 0;
    for (auto* row : {&on_row, &active_row})
    {
        // Hidden controls must be left out of the boxes, since a flex item takes up space whether
        // its component is visible or not.
        const bool shown = row == &on_row ? config.show_on_row : config.show_active_row;
        if (!shown)
            continue;
        row->setVisible(true);
        rows.items.add(juce::FlexItem(*row).withFlex(1.0f).withMaxHeight(25.0f).withMargin({0.0f, 0.0f, 5.0f, 0.0f}));
        ++row_count;
    }
    // Estimated heights: 40 pixels per setting, and 30 per switch row, made of 25 plus the 5 pixel
    // margin.
    const float S = 40.0f * (float)settings.size(), R = 30.0f * (float)row_count;

    juce::FlexBox box, first, second, setting_row;
    if (!touch)
    {
        box.flexDirection = juce::FlexBox::Direction::row;
        first.flexDirection = juce::FlexBox::Direction::column;
        for (auto& item : settings)
            first.items.add(item);
        // The top margin lowers the track buttons towards the editor's top when the switch rows
        // are taller than the settings. Two rows and only the length slider give 60 - 40 = 20
        // pixels; with three settings the difference is negative and the margin is 0.
        first.items.add(juce::FlexItem(track_buttons).withFlex(1.0f).withMargin(
            {juce::jmax(0.0f, R - S), 5.0f, 0.0f, 0.0f}));
        box.items.add(juce::FlexItem(first).withFlex(1.0f).withMaxWidth(100.0f).withMargin({0.0f, 5.0f, 0.0f, 0.0f}));
        second.flexDirection = juce::FlexBox::Direction::column;
        // With no switch row R is 0, so the editor gets the full height.
        second.items.add(juce::FlexItem(rows).withFlex(1.0f).withMaxHeight(R));
        second.items.add(juce::FlexItem(editor).withFlex(1.0f));
        box.items.add(juce::FlexItem(second).withFlex(1.0f));
    }
    else
    {
        box.flexDirection = juce::FlexBox::Direction::column;
        setting_row.flexDirection = juce::FlexBox::Direction::row;
        for (auto& item : settings)
            setting_row.items.add(item);
        box.items.add(juce::FlexItem(setting_row).withFlex(1.0f).withMaxHeight(30.0f).withMargin({0.0f, 0.0f, 5.0f, 0.0f}));
        box.items.add(juce::FlexItem(track_buttons).withFlex(1.0f).withMaxHeight(30.0f).withMargin({0.0f, 0.0f, 5.0f, 0.0f}));
        box.items.add(juce::FlexItem(rows).withFlex(1.0f).withMaxHeight(R));
        box.items.add(juce::FlexItem(editor).withFlex(1.0f));
    }
    // Flex items refer to nested boxes by address, so all the boxes are locals of this method and
    // are filled before this call.
    box.performLayout(getLocalBounds());
}

} // namespace qvr_gui
