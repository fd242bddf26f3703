// D-Ozaras: one position moving up to four destinations.
#include "midi/VMacro.h"

#include <algorithm>

#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"

namespace qvr_midi
{

VMacro_Data::VMacro_Data(int vmacro_index, MIDIProcessor* processor) : index(vmacro_index), owner(processor)
{
}

int VMacro_Data::slot_value(const Slot& slot, int pos)
{
    return (int)((double)(slot.end - slot.start) * ((double)slot.depth / 127.0) * ((double)pos / 127.0) +
                 (double)slot.start);
}

bool VMacro_Data::set_pos(int new_position, bool send)
{
    // A position outside the knob's range is taken as its nearest end, not as a jump to 0.
    const int pos = juce::jlimit(0, 127, new_position);
    // The position first: a destination that moves this D-Ozara's own position (directly, or
    // through another D-Ozara) calls back with the value it took, which then stands.
    position = pos;
    if (moving)
        return false;
    const juce::ScopedValueSetter<bool> busy(moving, true);
    bool result = false;
    for (auto& slot : slots)
    {
        auto* p = slot.parameter;
        if (p == nullptr)
            continue;
        result = p->set_val(slot_value(slot, pos), false, true);
        if (result)
        {
            if (send && owner != nullptr)
                owner->send_param(p, false, true, false);
            p->set_awaiting_update(true, false);
        }
    }
    return result;
}

void VMacro_Data::place_unkept_destinations(int new_position)
{
    const int pos = juce::jlimit(0, 127, new_position);
    for (const auto& slot : slots)
        // The control shows the value with the next control update, as after a move.
        if (slot.parameter != nullptr && !slot.parameter->bulk_a &&
            slot.parameter->set_val(slot_value(slot, pos), false, true))
            slot.parameter->set_awaiting_update(true, false);
}

void VMacro_Data::set_name(const juce::String& text)
{
    if (text.isNotEmpty())
    {
        name = text;
        user_named = true;
    }
    else
        user_named = false;
    update_name();
}

juce::String VMacro_Data::name_for(const juce::String& user_name) const
{
    int count = 0;
    juce::String last_name;
    for (const auto& slot : slots)
        if (slot.parameter != nullptr)
        {
            ++count;
            last_name = slot.parameter->long_display_name;
        }

    if (count == 0)
        return "[D-Ozara " + juce::String(index + 1) + "]";
    if (user_name.isNotEmpty())
        return user_name;
    return count == 1 ? last_name : "D-Ozara " + juce::String(index + 1);
}

void VMacro_Data::update_name()
{
    // A user's name stays while there are destinations; without any the number shows.
    const bool none = std::none_of(slots.begin(), slots.end(), [](const Slot& s) { return s.parameter != nullptr; });
    if (none || !user_named)
        name = name_for({});
}

bool VMacro_Data::name_edited() const
{
    return name != name_for(stored_name);
}

void VMacro_Data::clear_parameters()
{
    for (auto& slot : slots)
        slot.parameter = nullptr;
}

} // namespace qvr_midi
