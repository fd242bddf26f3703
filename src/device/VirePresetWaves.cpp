// The fixed wavetables of a Vire patch or multi: per oscillator a wavetable of the wave browser
// database, remembered by its id in the store's attributes database and sent to a user slot.
#include "device/VirePreset.h"

#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/AttributesDB.h"

namespace qvr_tq::Vire
{
namespace
{
// Remembers a wavetable per oscillator by its browser id, filed in the attributes database under
// the preset's name and the oscillator's key. set_wavetable writes that id and points the
// oscillator's wave value at its user slot; later load_gui looks the id up to show the names, and
// send_fixed_waves looks it up to send the file to the same slot. The presence of the key, not its
// content, says whether an oscillator has a wavetable. The host and both databases may be absent,
// and the methods then do less instead of failing.
juce::String part_prefix(int part)
{
    return part < 0 ? juce::String() : "/t" + juce::String(part + 1);
}

juce::String osc_path(int part, int n, const char* member)
{
    // Part 1 with n 0 and "wave" gives "/t2/osc1/wave"; part -1 has no prefix and gives
    // "/osc1/wave".
    return part_prefix(part) + "/osc" + juce::String(n + 1) + "/" + member;
}
} // namespace

Wave_Host* Preset::wave_host() const
{
    auto* app = midi_processor != nullptr ? midi_processor->get_app() : nullptr;
    // A dynamic_cast of a null pointer gives null, so callers need one check for both a missing
    // application and one that is no Wave_Host.
    return dynamic_cast<Wave_Host*>(app);
}

std::vector<int> Preset::wave_parts() const
{
    return is_multi ? std::vector<int>{0, 1} : std::vector<int>{-1};
}

juce::String Preset::stored_wave_id(int part, int n) const
{
    const auto* db = attributes();
    if (db == nullptr)
        return {};
    return db->get_attribute(get_name(), wave_key(is_multi, part, n), {});
}

bool Preset::has_wavetable(int part, int n) const
{
    const auto* db = attributes();
    // Tests for the key alone: an entry holding an empty id still counts as a wavetable, which is
    // why clear_wavetable erases the key.
    return db != nullptr && db->has_attribute(get_name(), wave_key(is_multi, part, n));
}

juce::String Preset::get_wavetable_name(int n) const
{
    auto* host = wave_host();
    auto* waves = host != nullptr ? host->get_wave_db() : nullptr;
    if (waves == nullptr || !has_wavetable(-1, n))
        return "[None]";
    const auto* entry = waves->find_entry(0, stored_wave_id(-1, n));
    return entry != nullptr ? entry->name : juce::String("[None]");
}

int Preset::load_gui(const LoadOptions& options)
{
    const int result = qvr_midi::Preset::load_gui(options);
    if (!app_flag("has_fixed_wave") || parameters == nullptr)
        return result;
    auto* host = wave_host();
    auto* waves = host != nullptr ? host->get_wave_db() : nullptr;
    for (int part : wave_parts())
        for (int n = 0; n < 3; ++n)
        {
            auto* name_parameter = parameters->find(osc_path(part, n, "fixedwave"));
            auto* id_parameter = parameters->find(osc_path(part, n, "fixedwaveid"));
            if (has_wavetable(part, n))
            {
                const auto* entry =
                    waves != nullptr ? waves->find_entry(0, stored_wave_id(part, n)) : nullptr;
                if (entry == nullptr)
                    continue; // an unknown id leaves the names shown as they are
                if (name_parameter != nullptr)
                    name_parameter->set_val(entry->name, false, true);
                if (id_parameter != nullptr)
                    id_parameter->set_val(entry->id, false, true);
            }
            else
            {
                // Both texts are emptied here, or the wavetable names of the preset shown before
                // would stay on display.
                if (name_parameter != nullptr)
                    name_parameter->set_val(juce::String(), false, true);
                if (id_parameter != nullptr)
                    id_parameter->set_val(juce::String(), false, true);
            }
        }
    return result;
}

void Preset::send_fixed_waves(qvr_midi::MIDIProcessor*)
{
    if (!app_flag("has_fixed_wave"))
        return;
    auto* host = wave_host();
    auto* waves = host != nullptr ? host->get_wave_db() : nullptr;
    if (waves == nullptr)
        return;
    // A patch fills slots 7 to 9; a multi fills 7 to 9 for Part A and then 4 to 6 for Part B. An
    // id the browser database doesn't know is passed over and nothing is sent for that slot.
    for (int part : wave_parts())
        for (int n = 0; n < 3; ++n)
            if (has_wavetable(part, n))
                if (const auto* entry = waves->find_entry(0, stored_wave_id(part, n)))
                    host->send_wave_entry(*entry, user_wave_slot(part, n));
    // Posted once after the loop, even when no oscillator had a wavetable. The host needs no check
    // here, since waves can only be non-null when the host is.
    host->post_to_main_gui(-103);
}

void Preset::set_wavetable(int part, int n, const juce::String& wave_name, const juce::String& id)
{
    if (auto* db = attributes())
        db->set_attribute(get_name(), wave_key(is_multi, part, n), id);

    // The value selects the slot that send_fixed_waves fills: oscillator 0 of a patch has slot 7
    // and so value 71, oscillator 2 of Part B has slot 6 and value 70.
    const int value = wave_value_of_slot(user_wave_slot(part, n));
    const auto wave_path = osc_path(part, n, "wave");
    const auto name_path = osc_path(part, n, "fixedwave");
    const auto id_path = osc_path(part, n, "fixedwaveid");
    if (parameters != nullptr)
    {
        if (auto* p = parameters->find(wave_path))
        {
            p->set_val(value, true, true);
            p->set_awaiting_update(true, false);
        }
        if (auto* p = parameters->find(name_path))
            p->set_val(wave_name, false, true);
        if (auto* p = parameters->find(id_path))
            p->set_val(id, false, true);
    }
    // The preset's own values are set as well as the parameters above, so the preset holds the new
    // wavetable even when there is no parameter table.
    set_value(wave_path, value, true);
    set_text_value(name_path, wave_name, true);
    set_text_value(id_path, id, true);

    if (auto* host = wave_host())
        host->save_preset_auto_save(get_index(), false, true, false);
}

void Preset::clear_wavetable(int n)
{
    set_wavetable(-1, n, {}, {});
    // set_wavetable has just stored an empty id under this key, for which has_wavetable would
    // still answer true, so the key itself is removed. After the contains test get_or_create finds
    // an existing entry and adds none.
    if (auto* db = attributes(); db != nullptr && db->contains(get_name()))
        db->get_or_create(get_name()).extra.erase(wave_key(is_multi, -1, n));
}

std::pair<bool, juce::String> Preset::load_wave_data(int n, juce::InputStream& stream)
{
    if (n < 0 || n > 2)
        return {false, {}};
    stream.setPosition(0);
    const auto length = stream.getTotalLength();
    juce::MemoryBlock block;
    const auto read = stream.readIntoMemoryBlock(block);
    // An unknown total length is negative and is refused, as is a short read. The block is moved
    // into wave_data only after this test, so a failed load keeps what the oscillator had before.
    if (length < 0 || (juce::int64)read != length)
        return {false, {}};
    wave_data[(size_t)n] = std::move(block);
    wave_loaded[(size_t)n] = true;
    return {true, get_wavetable_name(n)};
}

} // namespace qvr_tq::Vire
