// The custom controls' snapshots, their saved form ("Perform") and the remote link.
#include "perform/PerformControls.h"

#include "core/Interfaces.h"
#include "midi/MIDIProcessor.h"
#include "midi/osc/OSCLink.h"
#include "params/Parameters.h"

#include <cmath>

namespace qvr_gui
{

// Null stands for a missing engine, a missing link and a disabled one alike, so callers test one
// pointer.
qvr_midi::OSCLink* PerformControls::remote_link(bool need_connected)
{
    auto* engine = get_midi_processor();
    auto* link = engine != nullptr ? engine->get_osc_link() : nullptr;
    if (link == nullptr || !link->is_enabled())
        return nullptr;
    // The link counts as connected while its sender and receiver are open.
    if (need_connected && !link->is_open())
        return nullptr;
    return link;
}

// A null p sends an empty name and stops there, so neither colour nor value follows.
void PerformControls::send_remote_state(int i, const qvr_midi::Parameter* p)
{
    auto* link = remote_link(false);
    if (link == nullptr)
        return;
    link->send_custom_name(i, p != nullptr ? p->get_name() : juce::String());
    if (p == nullptr)
        return;
    auto* t = table();
    // Without a colour index or a table the colour is white. Each channel is then scaled and
    // truncated, so 255 becomes 229.5 and goes out as 229.
    const juce::Colour c(p->colour_index == -1 || t == nullptr ? 0xffffffffu : t->get_colour(p->colour_index));
    link->send_custom_colour(i, juce::Colour((juce::uint8)(c.getRed() * 0.9), (juce::uint8)(c.getGreen() * 0.9),
                                             (juce::uint8)(c.getBlue() * 0.9)));
    link->send_custom_value(i, p);
}

void PerformControls::remote_moved(int index, float value)
{
    auto* s = slider_of(index);
    // The finite test must come before the limit, as a NaN would pass through jlimit unchanged.
    if (s == nullptr || !std::isfinite(value))
        return;
    const double x = juce::jlimit(0.0, 1.0, (double)value);
    // Maps 0 to 1 onto the slider's own range in whole steps: on a slider from 0 to 127, 0.5 gives
    // 63.5 and is set as 64. The synchronous notification runs the slider's listeners before this
    // returns.
    s->setValue(std::round(s->getMinimum() + x * (s->getMaximum() - s->getMinimum())), juce::sendNotificationSync);
}

//==================================================================================================
// Snapshots

void PerformControls::store_slot(int slot)
{
    // -1 stands for the current slot. It is resolved before the range test, so that test covers
    // current_slot too.
    if (slot == -1)
        slot = current_slot;
    if (slot < 0 || slot >= slot_count)
        return;
    // All slots share one flat array, count values to a slot: with 16 controls, control 3 of slot
    // 2 sits at 2 * 16 + 3 = 35. recall_slot and morph_slots rely on the same layout.
    for (int i = 0; i < count; ++i)
        snapshots[(size_t)(slot * count + i)] = (int)slider_of(i)->getValue();
    // The snapshots live in the window state: that is what gets saved, not the preset store.
    if (auto* application = get_app())
        application->save_auto_save(true);
}

void PerformControls::recall_slot(int slot)
{
    if (slot == -1)
        slot = current_slot;
    if (slot < 0 || slot >= slot_count)
        return;
    // Each slider takes its value at once, while its listeners are called later from the message
    // loop. Unlike morph_slots, this does not skip excluded controls.
    for (int i = 0; i < count; ++i)
        slider_of(i)->setValue((double)snapshots[(size_t)(slot * count + i)], juce::sendNotificationAsync);
}

void PerformControls::slot_chosen(int index)
{
    // Arming lasts for one choice: the slot is stored, then the mode ends. The button is cleared
    // without a notification so that its listeners do not run.
    if (store_to_armed)
    {
        store_slot(index);
        store_to_button.setToggleState(false, juce::dontSendNotification);
        store_to_armed = false;
    }
    else
        recall_slot(index);
    if (index != -1)
        current_slot = index;
}

void PerformControls::morph_slots(int from, int to, int position, int force)
{
    if (from < 0 || to < 0 || from >= slot_count || to >= slot_count)
        return;
    // Position 0 gives the first slot and 127 the second. Between stored values 10 and 20,
    // position 64 adds 10 * 64 / 127 = 5.04, so the slider is set to 15.
    const double p = juce::jlimit(0, 127, position) / 127.0;
    for (int i = 0; i < count; ++i)
    {
        if (excluded[(size_t)i])
            continue;
        const int e = snapshots[(size_t)(from * count + i)];
        const int f = snapshots[(size_t)(to * count + i)];
        // Controls equal in both slots keep what the slider shows now; a non-zero force sets them
        // back to the stored value.
        if (e == f && force == 0)
            continue;
        // Rounded, so that the full way reaches the end value in both directions.
        const int value = e + (int)std::lround((f - e) * p);
        slider_of(i)->setValue((double)value, juce::sendNotificationAsync);
    }
}

//==================================================================================================
// Saved form

void PerformControls::save_xml(juce::XmlElement& parent)
{
    auto* perform = parent.createNewChildElement("Perform");
    if (get_app() != nullptr || get_midi_processor() != nullptr)
    {
        auto* controls_element = perform->createNewChildElement("Controls");
        for (int i = 0; i < count; ++i)
        {
            auto* p = target_parameter(i);
            // A control without a parameter writes no attributes, which load_xml takes as the
            // order to unmap it.
            if (p == nullptr)
                continue;
            // The path names the parameter across versions; the index stays for older readers.
            controls_element->setAttribute("id_" + juce::String(i), p->index);
            controls_element->setAttribute("path_" + juce::String(i), p->get_name());
            controls_element->setAttribute("min_" + juce::String(i), range_min[(size_t)i]);
            controls_element->setAttribute("max_" + juce::String(i), range_max[(size_t)i]);
        }
    }
    auto* banks = perform->createNewChildElement("Banks");
    for (size_t k = 0; k < snapshots.size(); ++k)
    {
        // Zero entries are left out, since load_xml reads a missing one as 0.
        const int low = snapshots[k] & 0xff;
        if (low != 0)
            banks->setAttribute("val_" + juce::String((int)k), low);
    }
}

void PerformControls::load_xml(const juce::XmlElement& parent)
{
    auto* perform = parent.getChildByName("Perform");
    if (perform == nullptr)
        return;
    auto* t = table();
    if (auto* controls_element = perform->getChildByName("Controls"))
        for (int i = 0; i < count; ++i)
        {
            const auto n = juce::String(i);
            const bool has_path = controls_element->hasAttribute("path_" + n);
            if (!has_path && !controls_element->hasAttribute("id_" + n))
            {
                unmap_control(i);
                continue;
            }
            qvr_midi::Parameter* p = nullptr;
            const auto id = controls_element->getStringAttribute("id_" + n).trim();
            // A path, when present, decides alone, with no fallback to the id. An id must be one
            // to eight digits, so other text is not read as 0 and the number fits an int.
            if (t != nullptr && has_path)
                p = t->find_parameter(controls_element->getStringAttribute("path_" + n));
            else if (t != nullptr && id.isNotEmpty() && id.containsOnly("0123456789") && id.length() < 9)
                p = t->get_parameter(id.getIntValue());
            auto* target = p != nullptr ? p->get_control() : nullptr;
            if (target == nullptr || target == this || isParentOf(target))
                continue; // unknown, not on screen or one of ours: the control stays as it was
            // The stored sub-range applies to this tie (a missing maximum is the whole range).
            range_min[(size_t)i] = juce::jlimit(0, 100, controls_element->getIntAttribute("min_" + n, 0));
            range_max[(size_t)i] = juce::jlimit(0, 100, controls_element->getIntAttribute("max_" + n, 100));
            unmap_control(i);
            range_min[(size_t)i] = juce::jlimit(0, 100, controls_element->getIntAttribute("min_" + n, 0));
            range_max[(size_t)i] = juce::jlimit(0, 100, controls_element->getIntAttribute("max_" + n, 100));
            map_control(i, target);
        }
    // Without "Banks" the snapshots stay as they are; with it, a missing entry becomes 0. The
    // sliders do not move until a slot is recalled or morphed.
    if (auto* banks = perform->getChildByName("Banks"))
        for (size_t k = 0; k < snapshots.size(); ++k)
            snapshots[k] = juce::jlimit(0, 255, banks->getIntAttribute("val_" + juce::String((int)k), 0));
}

} // namespace qvr_gui
