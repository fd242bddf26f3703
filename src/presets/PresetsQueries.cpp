// The store queries of the preset browser: duplicates by name and the filtered listing with its
// counts per category, genre, rating and pack value.
#include "presets/Presets.h"

#include "presets/BrowserDB.h"

#include <unordered_map>

namespace qvr_midi
{
namespace
{
// Finds presets that share a name and builds the filtered listing with the counts shown beside it.
// The listing asks find_duplicates for one entry per name and indexes that result by store
// position. It then walks the held presets once: a preset is counted first and filtered
// afterwards, so the counts describe the whole store rather than the current selection. Pack
// filters and pack counts both rest on conditions_hold. NameHash lets juce::String serve as the
// key of the name map.
struct NameHash
{
    size_t operator()(const juce::String& s) const noexcept { return (size_t)s.hash(); }
};
} // namespace

// Walks the names in store order, remembering where each was last seen. For the names A, B, A, A
// the per-entry form gives -1, -1, 0, 2, and the other form gives just the repeats, 2 and 3.
// Comparison is exact, including case.
std::vector<int> Presets::find_duplicates(bool per_entry)
{
    // The loop reads name_cache directly, so the refresh has to come first.
    refresh_name_cache();
    std::unordered_map<juce::String, int, NameHash> latest;
    std::vector<int> out;
    for (int i = 0; i < name_cache.size(); ++i)
    {
        const auto& n = name_cache[i];
        const auto it = latest.find(n);
        if (it != latest.end())
        {
            // Placeholder names repeat by nature: they are not reported, but in the per-entry form
            // they still push -1 so that positions stay aligned with the store.
            const bool counts = !n.startsWith("Init") && !n.contains("[Empty]");
            if (per_entry)
                out.push_back(counts ? it->second : -1);
            else if (counts)
                out.push_back(i);
        }
        else if (per_entry)
            out.push_back(-1);
        // Stored after the lookup, so an entry never matches itself, and overwritten on a repeat,
        // so the next one points to its nearest predecessor.
        latest[n] = i;
    }
    return out;
}

// Each condition is "key,number" and all must hold; an empty list holds. A key the preset lacks
// counts as 0, so "x,0" passes without x while "x,3" fails. Text without a comma is taken whole as
// the key, with number 0.
bool Presets::conditions_hold(const Preset& preset, const juce::StringArray& conditions)
{
    for (const auto& condition : conditions)
    {
        const auto key = condition.upToFirstOccurrenceOf(",", false, false);
        const int number = condition.fromFirstOccurrenceOf(",", false, false).getIntValue();
        if (preset.has_value(key))
        {
            if (preset.get_value_or_zero(key, -1, "t") != number)
                return false;
        }
        else if (number != 0)
            return false;
    }
    return true;
}

// A selection of 0, or a pack absent from the map, means no filter. Otherwise the selection is one
// above the entry's position: with base 10, selection 3 asks for value 12, which the listing
// counts under entry 2. Packs combine with "and".
bool Presets::packs_allow(const Preset& preset, const std::vector<Preset_Pack>& packs,
                          const std::map<juce::String, int>& pack_selection)
{
    if (packs.empty() || pack_selection.empty())
        return true;
    for (const auto& pack : packs)
    {
        const auto it = pack_selection.find(pack.name);
        const int s = it != pack_selection.end() ? it->second : 0;
        if (s == 0)
            continue;
        const int t = pack.base + s - 1;
        for (size_t k = 0; k < pack.condition_sets.size(); ++k)
        {
            const auto& set = pack.condition_sets[k];
            const bool value_matches = preset.get_value_or_zero(set.path, -1, "t") == t;
            const bool holds = value_matches && conditions_hold(preset, set.conditions);
            // The first set must hold; a later set whose value matches must hold as well.
            if (k == 0 ? !holds : (value_matches && !holds))
                return false;
        }
    }
    return true;
}

Preset_Listing Presets::get_duplicate_info(const Preset_Query_Source& source, int bank, int category,
                                           int genre, int rating, const juce::String& text,
                                           const std::map<juce::String, int>& pack_selection)
{
    Preset_Listing result;
    result.rating_counts.assign(6, 0);
    // Kept parallel to source.packs, as the counting below uses the same k for both. A negative
    // num_values becomes 0 instead of wrapping to a huge size.
    for (const auto& pack : source.packs)
        result.pack_counts.emplace_back((size_t)juce::jmax(0, pack.num_values), 0);

    const auto duplicates = find_duplicates(true);
    const int held = size();
    const int per_bank = juce::jmax(1, get_per_bank());
    // Bank -1 takes the whole store; with 128 per bank, bank 2 covers indices 256 to 383, the end
    // being exclusive.
    const int first = bank == -1 ? 0 : bank * per_bank;
    const int end = bank == -1 ? held : first + per_bank;

    // Only the known categories and genres are counted: a value beyond them (from a file or the
    // attributes database) neither counts nor grows the vector.
    const int known_categories = source.num_categories >= 0
                                     ? source.num_categories
                                     : qvr_audio_app::BrowserDB::default_category_names().size();
    const int known_genres = source.num_genres >= 0 ? source.num_genres
                                                    : qvr_audio_app::BrowserDB::default_genre_names().size();
    auto count_into = [](std::vector<int>& counts, int value, int known)
    {
        if (value < 0 || value >= known)
            return;
        // The vector grows only up to the highest value met, so it can end up shorter than the
        // known number, or empty.
        if ((int)counts.size() <= value)
            counts.resize((size_t)value + 1, 0);
        ++counts[(size_t)value];
    };

    for (int p = 0; p < held; ++p)
    {
        auto& preset = get(p, false, true, true);
        const int c = preset.get_category(!source.categories_from_attributes);
        const int g = preset.get_genre(!source.genres_from_attributes);
        const int r = preset.get_rating();

        count_into(result.category_counts, c, known_categories);
        count_into(result.genre_counts, g, known_genres);
        // Ratings run from -1 to 4 and land in slots 0 to 5; others would fall outside the six
        // slots and are not counted.
        if (r >= -1 && r <= 4)
            ++result.rating_counts[(size_t)(r + 1)];
        for (size_t k = 0; k < source.packs.size(); ++k)
        {
            const auto& pack = source.packs[k];
            // Unlike in packs_allow, the sets are judged one by one here, so a preset can add to
            // several entries of the same pack.
            for (const auto& set : pack.condition_sets)
            {
                if (!conditions_hold(preset, set.conditions))
                    continue;
                const int entry = preset.get_value_or_zero(set.path, -1, "t") - pack.base;
                if (entry >= 0 && entry < pack.num_values)
                    ++result.pack_counts[k][(size_t)entry];
            }
        }

        // The bank filter uses the preset's own index, while matches and duplicates use the store
        // position p.
        const int own = preset.get_index();
        if (own < first || own >= end)
            continue;
        if (category != -1 && c != category)
            continue;
        if (genre != -1 && g != genre)
            continue;
        // Rating -3 lets all through, -2 wants any rating of 0 or more, and other values must
        // match exactly, so -1 selects the presets whose rating is -1.
        if (rating == -2 ? r < 0 : (rating != -3 && r != rating))
            continue;
        if (text.isNotEmpty() && !preset.get_name().containsIgnoreCase(text))
            continue;
        if (!packs_allow(preset, source.packs, pack_selection))
            continue;

        // The three lists grow together, so one row number fits all of them; a row without a
        // duplicate gets an empty note. The earlier preset may lie outside the chosen bank or
        // filters.
        result.matches.push_back(p);
        result.names.add(preset.get_name(true, true));
        const int earlier = p < (int)duplicates.size() ? duplicates[(size_t)p] : -1;
        auto* earlier_preset = earlier >= 0 ? get_preset(earlier) : nullptr;
        result.duplicate_notes.add(earlier_preset != nullptr
                                       ? "Duplicate of: " + earlier_preset->get_number_label(-1, true)
                                       : juce::String());
    }
    return result;
}

} // namespace qvr_midi
