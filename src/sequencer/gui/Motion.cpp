/*
 * Moves motion data between a MotionData object and the bank of slots the page edits, and tells
 * whether the page differs from a reference. configure has to come first, since copy_from and
 * copy_to do nothing while config.slots is 0. Edits reported by the bank all end in edited(), and
 * the comparison with the reference reuses copy_to.
 */
#include "sequencer/gui/Motion.h"

#include "core/Interfaces.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "presets/FileIO.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

namespace qvr_gui
{

Motion::Motion(qvr_app::AudioApp_Interface* application) : SequencePage_Base(application, "Motion")
{
    set_body(bank);
    bank.add_listener(this);
}

Motion::~Motion()
{
    // The bank is a member and still exists here, as members are destroyed after this body.
    bank.remove_listener(this);
}

void Motion::configure(const qvr_midi::MotionConfig& record)
{
    if (record.steps == 0)
        return;
    // The visibility flags are set before bank.resized() so that the layout can take them into
    // account.
    bank.show_slot_switches = record.show_slot_switches;
    bank.switch_grid.setVisible(record.show_slot_switches);
    bank.global_steps = record.global_steps;
    bank.show_smooth = record.show_smooth;
    bank.smooth_button.setVisible(record.show_smooth);
    bank.global_button.setVisible(record.global_steps && record.show_step_switches);
    bank.lane.show_switches(record.show_step_switches);
    bank.resized();
    bank.configure(record.slots, record.steps, record.values_per_step, record.max_value);
    bank.lane.panel.background_colour = juce::Colour(record.background_colour);
    bank.lane.panel.bar_colour = juce::Colour(record.bar_colour);
    bank.lane.panel.changed = true;
    config = record;
    // Switches already set are kept and added ones start off; jmax stops a negative step count
    // from turning into a huge size. The bank points at the vector object itself, so resizing it
    // does not break the link.
    page_bits.resize((size_t)juce::jmax(0, record.steps), false);
}

void Motion::ui_post_create()
{
    std::vector<MultiSliderBank::ParamRange> list;
    auto* processor = get_midi_processor();
    auto* table = processor != nullptr ? processor->get_parameters() : nullptr;
    for (const auto& path : config.param_paths)
    {
        // Only a path that starts with "/" is looked up, and the entry found must carry exactly
        // that path. Any other text becomes its own name with the range 0 to 127, so every path
        // yields one entry and the list keeps the order of param_paths.
        const auto* p = path.startsWith("/") && table != nullptr ? table->find(path) : nullptr;
        if (p != nullptr && p->path == path)
            list.push_back(
                {p->long_display_name, p->min, p->max, p->has_midi_range() ? p->midi_min : p->min});
        else
            list.push_back({path, 0, 127, 0});
    }
    bank.set_param_list(list);
}

void Motion::copy_from(const qvr_midi::MotionData& data)
{
    if (config.slots == 0)
        return;
    page_bits = data.steps_on;
    // The smallest of the three counts sets the limit, so slots beyond the data or the bank are
    // not touched.
    for (size_t i = 0; i < (size_t)config.slots && i < data.slots.size() && i < bank.slots.size(); ++i)
    {
        const auto& from = data.slots[i];
        auto& to = bank.slots[i];
        to.param = from.param;
        to.on = from.on;
        to.smooth = from.smooth;
        bank.set_slot_data(to, from.values, from.steps_on);
    }
    set_send_colour(sent_colour);
    // The slots' parameters and the bars of the slot shown follow, whether or not the page shows
    // now: a page built before it is first shown keeps what it shows from here.
    bank.refresh();
    bank.show_current_slot();
}

void Motion::copy_to(qvr_midi::MotionData& data) const
{
    if (config.slots == 0)
        return;
    if (&data.steps_on != &page_bits)
        data.steps_on = page_bits;
    for (size_t i = 0; i < (size_t)config.slots && i < data.slots.size() && i < bank.slots.size(); ++i)
    {
        const auto& from = bank.slots[i];
        auto& to = data.slots[i];
        to.param = from.param;
        to.on = from.on;
        to.smooth = from.smooth;
        // Only the edited fields are written; whatever else `data` holds stays as it was.
        to.set_steps(from.values, from.steps_on);
    }
}

void Motion::take_reference(const qvr_midi::MotionData& like)
{
    // The copy is made first because copy_to fills existing slots and adds none.
    reference = like;
    copy_to(*reference);
}

bool Motion::differs_from_reference() const
{
    // Without a reference there is nothing to compare with, so the page counts as unchanged.
    if (!reference.has_value() || config.slots == 0)
        return false;
    // Both sides pass through copy_to, so that only what the page edits is compared.
    auto now = *reference;
    copy_to(now);
    return !(now == *reference);
}

void Motion::copy_to_clipboard()
{
    // All slots are taken, not just the one shown; the page-wide switches in page_bits are not
    // part of the copy.
    bank.clipboard = bank.slots;
}

void Motion::paste_from_clipboard()
{
    bank.slots = bank.clipboard;
    bank.refresh();
}

bool Motion::has_data(qvr_midi::Preset& preset) const
{
    return preset.get_motion() != nullptr;
}

void Motion::load_file(qvr_midi::Preset& preset, std::function<void(bool)> done)
{
    qvr_midi::FileIO::load_single_motion("xml", preset, std::move(done));
}

void Motion::save_file(qvr_midi::Preset& preset)
{
    qvr_midi::FileIO::save_single_motion("xml", preset, {});
}

void Motion::value_changed(MultiSlider*, int, int)
{
    edited();
}

void Motion::step_switched(MultiSlider*, bool, int, bool)
{
    edited();
}

void Motion::param_chosen(int)
{
    edited();
}

void Motion::smooth_changed(bool)
{
    edited();
}

void Motion::slot_switched(int)
{
    edited();
}

} // namespace qvr_gui
