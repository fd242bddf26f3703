/*
 * Holds a preset's motion slots and moves them to and from XML. The configuration comes from the
 * settings record, is clamped when a MotionData is built and then fixes the size of every vector.
 * Each slot keeps its lanes interleaved in one flat vector, and saving and loading share that
 * layout. Loading overlays the present state instead of replacing it, so slots missing from the
 * XML keep their contents.
 */
#include "sequencer/MotionData.h"

#include "sequencer/SeqText.h"
#include "core/Interfaces.h"

namespace qvr_midi
{
namespace
{
/** The sizes made safe to allocate and index with. */
MotionConfig sane(MotionConfig config)
{
    config.slots = juce::jlimit(0, 4096, config.slots);
    config.steps = juce::jlimit(0, 4096, config.steps);
    config.data_slots = juce::jlimit(0, 4096, config.data_slots);
    config.values_per_step = juce::jlimit(1, 5, config.values_per_step);
    return config;
}

size_t value_count(const MotionConfig& config)
{
    return (size_t)config.steps * (size_t)config.values_per_step;
}
} // namespace

// Maps the record's arrays by position, so their order must match this list. Sizes are copied
// unchecked here; the MotionData constructor clamps its own copy.
MotionConfig MotionConfig::from_record(const qvr_app::SettingsRecord& record)
{
    MotionConfig config;
    config.slots = record.seq_ints[0];
    config.steps = record.seq_ints[1];
    config.max_value = record.seq_ints[2];
    config.data_slots = record.seq_ints[3];
    config.values_per_step = record.seq_ints[4];
    config.show_slot_switches = record.seq_switches[0];
    config.show_step_switches = record.seq_switches[1];
    config.global_steps = record.seq_switches[2];
    config.show_smooth = record.seq_switches[3];
    config.spare_flag = record.seq_switches[4];
    config.spare_number = record.seq_int;
    config.background_colour = record.seq_colours[0];
    config.bar_colour = record.seq_colours[1];
    config.spare_colour = record.seq_colours[2];
    config.spare_flag2 = record.seq_switch;
    config.param_paths = record.seq_list;
    return config;
}

// Expects sizes that are already clamped, as the MotionData constructor passes them.
MotionData::Slot::Slot(const MotionConfig& c, int position)
    : config(c), index(position), values(value_count(c), 0), steps_on((size_t)c.steps, false)
{
}

// Input of the wrong length is cut or padded, with zeros for values and off for switches. With 4
// steps, a single "on" bit gives on, off, off, off, whereas an empty vector gives four times on.
void MotionData::Slot::set_steps(const std::vector<int>& new_values, const std::vector<bool>& bits)
{
    values = new_values;
    values.resize(value_count(config), 0);
    if (bits.empty())
        steps_on.assign((size_t)config.steps, true);
    else
    {
        steps_on = bits;
        steps_on.resize((size_t)config.steps, false);
    }
}

// The member `config` is declared before `steps_on`, so the clamped step count is ready when the
// switches are sized. Reordering the fields would break this.
MotionData::MotionData(const MotionConfig& c) : config(sane(c)), steps_on((size_t)config.steps, false)
{
    slots.reserve((size_t)config.data_slots);
    for (int i = 0; i < config.data_slots; ++i)
        slots.emplace_back(config, i);
}

// The configuration, the number of slots and their indices stay; only the contents go back to the
// constructor's values.
void MotionData::reset()
{
    for (auto& slot : slots)
    {
        slot.on = true;
        slot.smooth = true;
        slot.param = 0;
        slot.values.assign(value_count(config), 0);
        slot.steps_on.assign((size_t)config.steps, false);
    }
    steps_on.assign((size_t)config.steps, false);
}

bool MotionConfig::operator==(const MotionConfig& o) const noexcept
{
    return slots == o.slots && steps == o.steps && max_value == o.max_value && data_slots == o.data_slots &&
           values_per_step == o.values_per_step && show_slot_switches == o.show_slot_switches &&
           show_step_switches == o.show_step_switches && global_steps == o.global_steps &&
           show_smooth == o.show_smooth && spare_flag == o.spare_flag && spare_number == o.spare_number &&
           background_colour == o.background_colour && bar_colour == o.bar_colour &&
           spare_colour == o.spare_colour && spare_flag2 == o.spare_flag2 && param_paths == o.param_paths;
}

bool MotionData::operator==(const MotionData& o) const noexcept
{
    // The slot counts must match before the loop, which indexes both vectors with the same `i`.
    if (!(config == o.config) || steps_on != o.steps_on || slots.size() != o.slots.size())
        return false;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const auto& a = slots[i];
        const auto& b = o.slots[i];
        if (a.index != b.index || a.param != b.param || a.on != b.on || a.smooth != b.smooth ||
            a.values != b.values || a.steps_on != b.steps_on || !(a.config == b.config))
            return false;
    }
    return true;
}

// Appends a new "Motion" on each call. If `element` already has one, load_xml will find the
// earlier one, so pass an element without it.
void MotionData::save_xml(juce::XmlElement& element)
{
    auto* motion = element.createNewChildElement("Motion");
    const auto steps = (size_t)config.steps;
    const auto per_step = (size_t)config.values_per_step;
    if (!steps_on.empty())
        motion->setAttribute("on", seq_text::bits_text(steps_on, steps));
    for (size_t i = 0; i < slots.size(); ++i)
    {
        // A slot with parameter 0 counts as unbound and is left out, along with any values it
        // holds. The "index" attribute therefore carries the position, as the saved slots may have
        // gaps.
        const auto& slot = slots[i];
        if (slot.param == 0)
            continue;
        auto* slot_element = motion->createNewChildElement("Slot");
        slot_element->setAttribute("index", (int)i);
        slot_element->setAttribute("on", slot.on ? "1" : "0");
        slot_element->setAttribute("smooth", slot.smooth ? "1" : "0");
        slot_element->setAttribute("param", slot.param);
        slot_element->setAttribute("steps_on", seq_text::bits_text(slot.steps_on, steps));
        if (steps == 0)
            continue;
        // A smooth slot stores lane 0 alone; its other lanes are not written.
        const size_t lanes = slot.smooth ? 1 : per_step;
        for (size_t lane = 0; lane < lanes; ++lane)
        {
            juce::String text;
            for (size_t s = 0; s < steps; ++s)
            {
                // With 4 values per step, lane 1 of step 2 sits at 1 + 2 × 4 = 9. The vector is
                // public and could be shorter than expected, so missing values are written as 0.
                const auto at = lane + s * per_step;
                seq_text::append_value(text, at < slot.values.size() ? slot.values[at] : 0);
            }
            auto* data = slot_element->createNewChildElement("Data");
            data->setAttribute("index", (int)lane);
            data->setAttribute("data", text);
        }
    }
}

// Call reset() first when slots that the element does not mention must not survive.
void MotionData::load_xml(const juce::XmlElement& element)
{
    const auto* motion = seq_text::child_tagged(element, "Motion");
    if (motion == nullptr && element.getTagName() == "Motion")
        motion = &element;
    if (motion == nullptr)
        return;
    // Without the attribute the page-wide switches keep their state.
    if (motion->hasAttribute("on"))
        steps_on = seq_text::read_bits(motion->getStringAttribute("on"), (size_t)config.steps);
    for (auto* child : seq_text::children_tagged(*motion, "Slot"))
        read_slot(*child);
}

// Overwrites the slot at the given position; if an index occurs twice, the later element wins
// where both give data. A missing "index" reads as 0 and so addresses the first slot, and missing
// "on" or "smooth" attributes read as off.
void MotionData::read_slot(const juce::XmlElement& slot_element)
{
    const int position = seq_text::read_int(slot_element.getStringAttribute("index"));
    if (position < 0 || position >= (int)slots.size())
        return;
    auto& slot = slots[(size_t)position];
    const auto steps = (size_t)config.steps;
    const auto per_step = (size_t)config.values_per_step;

    slot.on = seq_text::read_int(slot_element.getStringAttribute("on")) == 1;
    slot.smooth = seq_text::read_int(slot_element.getStringAttribute("smooth")) == 1;
    // A parameter outside the configured list would bind the slot to nothing: kept as "none".
    const int param = seq_text::read_int(slot_element.getStringAttribute("param"));
    // An empty path list means there is nothing to check against, so any non-negative number is
    // accepted. With 10 paths, 9 is kept and 10 becomes 0.
    const bool listed = config.param_paths.isEmpty() || param < config.param_paths.size();
    slot.param = param >= 0 && listed ? param : 0;
    slot.steps_on = seq_text::read_bits(slot_element.getStringAttribute("steps_on"), steps);
    // Secures the size for the writes below but keeps existing values, so a lane without a "Data"
    // element is unchanged.
    slot.values.resize(steps * per_step, 0);

    for (auto* data : seq_text::children_tagged(slot_element, "Data"))
    {
        const int lane = seq_text::read_int(data->getStringAttribute("index"));
        // Relies on `smooth` having been read above: a smooth slot takes lane 0 only.
        if (lane < 0 || lane >= (int)per_step || (slot.smooth && lane != 0))
            continue;
        const auto values = seq_text::read_values(data->getStringAttribute("data"), steps);
        // read_values returns exactly `steps` entries, so values[s] stays in range even for short
        // text, whose missing steps become 0.
        for (size_t s = 0; s < steps; ++s)
            slot.values[(size_t)lane + s * per_step] = values[s];
    }
}

} // namespace qvr_midi
