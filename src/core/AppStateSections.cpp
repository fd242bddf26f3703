/*
 * Keeps a table of sections and slots, each slot holding a name and integer values by parameter,
 * and moves it to and from the property store. init_table gives the table its shape, which the
 * setters and load_sections never extend: they drop whatever addresses a slot outside it.
 * save_sections replaces the section entries in the store, while load_sections writes over the
 * table and leaves slots without an entry as they were.
 */
#include "core/AppState.h"

namespace qvr_audio_app
{
namespace
{
const juce::String section_prefix = "_section:";

juce::String slot_key(int n, int j)
{
    return section_prefix + juce::String(n) + ":" + juce::String(j);
}

/** A decimal number without sign or leading text; false for anything else. */
bool parse_index(const juce::String& text, int& out)
{
    // Nine digits at most keep the result within int: 999999999 fits, ten digits might not.
    // Leading zeros pass, so "007" gives 7.
    if (text.isEmpty() || text.length() > 9 || !text.containsOnly("0123456789"))
        return false;
    out = text.getIntValue();
    return true;
}
} // namespace

void AppState::init_table()
{
    section_count = 46;
    // The names of a section's empty slots, made once and copied into every section in use.
    static const juce::StringArray empty_slot_names = []
    {
        juce::StringArray names;
        for (int j = 0; j < slots_per_section; ++j)
            names.add({});
        return names;
    }();
    // Clearing first matters because resize alone would keep the old elements, and a repeated call
    // must start blank.
    section_names.clear();
    section_names.resize(num_sections);
    section_values.clear();
    section_values.resize(num_sections);
    for (int n = 0; n < num_sections; ++n)
    {
        // The last section gets slots even when it lies past section_count; those in between stay
        // empty, so slot_exists refuses them.
        if (n < section_count || n == num_sections - 1)
        {
            // StringArray::set appends when the index is past the end: without these blanks, a
            // first name meant for slot 5 would land at 0.
            section_names[(size_t)n] = empty_slot_names;
            section_values[(size_t)n].resize(slots_per_section);
        }
    }
}

// Takes its bounds from section_values alone, so section_names must keep the same shape.
bool AppState::slot_exists(int n, int j) const
{
    return n >= 0 && n < (int)section_values.size() && j >= 0 && j < (int)section_values[(size_t)n].size();
}

int AppState::get_num_slots(int n) const
{
    return n >= 0 && n < (int)section_values.size() ? (int)section_values[(size_t)n].size() : 0;
}

void AppState::set_section_values(int n, int j, const SlotValues& values)
{
    if (slot_exists(n, j))
        section_values[(size_t)n][(size_t)j] = values;
}

void AppState::set_section_value(int n, int j, const juce::String& parameter, int value)
{
    if (slot_exists(n, j))
        section_values[(size_t)n][(size_t)j][parameter] = value;
}

void AppState::set_section_name(int n, int j, const juce::String& name)
{
    if (slot_exists(n, j))
        section_names[(size_t)n].set(j, name);
}

juce::String AppState::get_section_name(int n, int j) const
{
    return slot_exists(n, j) ? section_names[(size_t)n][j] : juce::String();
}

AppState::SlotValues AppState::get_section_values(int n, int j) const
{
    return slot_exists(n, j) ? section_values[(size_t)n][(size_t)j] : SlotValues();
}

void AppState::save_sections()
{
    auto* store = get_properties();
    if (store == nullptr)
        return;

    {
        // Held from the copy to the last write, so that no thread taking this lock finds the store
        // emptied or half filled.
        const juce::ScopedLock lock(store->getLock());
        juce::StringPairArray kept;
        const auto& all = store->getAllProperties();
        for (int i = 0; i < all.size(); ++i)
            if (!all.getAllKeys()[i].startsWith(section_prefix))
                kept.set(all.getAllKeys()[i], all.getAllValues()[i]);

        // Clearing is what removes the entries of slots that have since lost their name.
        store->clear();
        for (int i = 0; i < kept.size(); ++i)
            store->setValue(kept.getAllKeys()[i], kept.getAllValues()[i]);

        for (int n = 0; n < (int)section_values.size(); ++n)
        {
            for (int j = 0; j < (int)section_values[(size_t)n].size(); ++j)
            {
                // An unnamed slot counts as unused and its values are not written either. Slot 7
                // of section 3, named "Lead" with cutoff 64, gives "_section:3:7" = "Lead" and
                // "_section:3:7:cutoff" = 64.
                const auto& name = section_names[(size_t)n][j];
                if (name.isEmpty())
                    continue;
                const auto key = slot_key(n, j);
                store->setValue(key, name);
                for (const auto& [parameter, value] : section_values[(size_t)n][(size_t)j])
                    store->setValue(key + ":" + parameter, value);
            }
        }
    }
    save(true);
}

void AppState::load_sections()
{
    auto* store = get_properties();
    if (store == nullptr)
        return;

    const auto all = store->getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        const auto key = all.getAllKeys()[i];
        if (!key.startsWith(section_prefix))
            continue;

        // "_section:" n ":" j, optionally followed by ":" and the parameter name.
        const auto rest = key.substring(section_prefix.length());
        const auto n_text = rest.upToFirstOccurrenceOf(":", false, false);
        // Only the first two colons divide the key: "3:7:a:b" gives n 3, j 7 and parameter "a:b".
        const auto after_n = rest.fromFirstOccurrenceOf(":", false, false);
        const bool has_parameter = after_n.contains(":");
        const auto j_text = has_parameter ? after_n.upToFirstOccurrenceOf(":", false, false) : after_n;
        const auto parameter = after_n.fromFirstOccurrenceOf(":", false, false);

        int n = -1, j = -1;
        if (!rest.contains(":") || !parse_index(n_text, n) || !parse_index(j_text, j) || !slot_exists(n, j))
            continue;

        const auto text = all.getAllValues()[i];
        if (!has_parameter)
            section_names[(size_t)n].set(j, text);
        else if (parameter.isNotEmpty())
            section_values[(size_t)n][(size_t)j][parameter] = text.getIntValue();
    }
}

} // namespace qvr_audio_app
