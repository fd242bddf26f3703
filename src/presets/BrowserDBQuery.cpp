// The browser database's filtered and counted listing, its lookups and its pack names.
#include "presets/BrowserDB.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace qvr_audio_app
{

namespace
{
// Lists, counts and looks up entries without changing them. query() walks the chosen packs, counts
// every entry there, filters it, gives it a unique display name and finally sorts the list into
// parallel arrays of ids, names and descriptions. find_entry and get_pack_names serve single
// lookups and the pack list. Pack numbers differ between the calls: query takes -1 for all packs
// and counts from 0, while find_entry takes 0 for all and counts from 1.
bool rating_passes(int wanted, int rating)
{
    switch (wanted)
    {
    case -3:
        return true;
    case -2:
        return rating >= 0;
    // A wanted value of -1 lands here and finds the unrated entries, whose rating is -1.
    default:
        return rating == wanted;
    }
}

/** Counts `index` when it is one of the `known` values 0 .. known - 1: a value read from a file
    beyond the names the browser knows is not counted (and cannot grow the vector). */
void count_at(std::vector<int>& counts, int index, int known)
{
    if (index < 0 || index >= known)
        return;
    // The vector grows only as far as the highest value met: index 3 on an empty vector makes it
    // four long. It can therefore be shorter than the list of names.
    if ((int)counts.size() <= index)
        counts.resize((size_t)index + 1, 0);
    ++counts[(size_t)index];
}

bool user_attribute_present(const BrowserDB::Entry& e, int attribute)
{
    // The range is tested before the array is read, so a slot with an attribute outside 0 to 15
    // counts as not present.
    return attribute >= 0 && attribute < 16 && e.user_set[(size_t)attribute];
}

/** Whether an entry passes every user filter for the selections in `user`. */
bool user_filters_pass(const std::vector<BrowserDB::User_Filter>& filters,
                       const std::map<juce::String, int>& user, const BrowserDB::Entry& e)
{
    for (const auto& filter : filters)
    {
        auto selected = user.find(filter.name);
        // A filter the caller did not mention counts as 0, the "[All]" choice, and restricts
        // nothing.
        const int s = selected != user.end() ? selected->second : 0;
        if (s == 0)
            continue;
        bool matched = false;
        for (const auto& slot : filter.slots)
        {
            if (!user_attribute_present(e, slot.attribute))
                continue;
            // Stored values start at 0 and choices at 1, because choice 0 is "[All]": a stored 2
            // matches choice 3.
            if (e.user_values[(size_t)slot.attribute] + 1 == s)
                matched = true;
            else if (!matched)
                return false;
        }
        // An entry with none of the filter's attributes set gets here unmatched and fails any
        // choice other than "[All]".
        if (!matched)
            return false;
    }
    return true;
}
} // namespace

BrowserDB::Query_Result BrowserDB::query(const Query& q)
{
    return query(q.first, q.category, q.genre, q.rating, q.pack, q.text, q.user);
}

BrowserDB::Query_Result BrowserDB::query(int, int category, int genre, int rating, int pack,
                                         const juce::String& text, const std::map<juce::String, int>& user)
{
    Query_Result result;
    // Six places for the ratings -1 to 4, shifted by one: place 0 counts unrated entries and place
    // 5 those rated 4.
    result.rating_counts.assign(6, 0);
    for (const auto& filter : user_filters)
        result.user_counts.emplace_back((size_t)filter.value_names.size(), 0);

    const bool all_packs = pack == -1;
    // StringArray answers an empty string for an index out of range, so reading before the range
    // check below does no harm; pack_exists then keeps the loop from listing anything.
    const auto only_pack = all_packs ? juce::String() : pack_names[pack];
    const bool pack_exists = all_packs || (pack >= 0 && pack < pack_names.size());

    struct Listed
    {
        juce::String name;
        const Entry* entry;
        int description;
    };
    std::vector<Listed> listed;
    std::unordered_set<juce::String> taken;
    std::unordered_map<juce::String, int> next_mark;

    std::vector<juce::String> descriptions; // the pack's text, shared by its entries
    for (const auto& [pack_name, entries] : packs)
    {
        if (!pack_exists || (!all_packs && pack_name != only_pack))
            continue;
        const auto pack_description = "Pack: " + pack_name;
        for (const auto& [id, e] : entries)
        {
            // The same flags that place values on loading choose the field here, so counts and
            // filters agree on which category an entry has.
            const int counted_category = keep_categories ? e.category : e.patch_category;
            const int counted_genre = keep_genres ? e.genre : e.patch_genre;

            // Counting comes before filtering, so the counts cover the whole selected pack and do
            // not shrink as the user narrows the list.
            count_at(result.category_counts, counted_category, category_names.size());
            count_at(result.genre_counts, counted_genre, genre_names.size());
            if (e.rating >= -1 && e.rating <= 4)
                ++result.rating_counts[(size_t)e.rating + 1];
            for (size_t f = 0; f < user_filters.size(); ++f)
                for (const auto& slot : user_filters[f].slots)
                    if (user_attribute_present(e, slot.attribute))
                    {
                        const int value = e.user_values[(size_t)slot.attribute];
                        if (value >= 0 && value < (int)result.user_counts[f].size())
                            ++result.user_counts[f][(size_t)value];
                    }

            // -1 switches the category and genre filters off, whereas the rating filter is
            // switched off by -3, since -1 is a rating of its own.
            const bool passes = (category == -1 || counted_category == category) &&
                                (genre == -1 || counted_genre == genre) && rating_passes(rating, e.rating) &&
                                (text.isEmpty() || e.name.containsIgnoreCase(text)) &&
                                (user.empty() || user_filters_pass(user_filters, user, e));
            if (!passes)
                continue;

            // Every passing entry is listed: a name already listed becomes "[DUPL] " + name, then
            // "[DUPL 2] " + name and so on.
            auto display = e.name;
            if (!taken.insert(display).second)
            {
                // Remembering the last mark per name saves trying all the earlier ones again for
                // each further duplicate.
                auto& n = next_mark[e.name]; // marks below n are taken already
                // The loop is needed because a preset may really be called "[DUPL] Pad": if that
                // is already listed, the second "Pad" moves on to "[DUPL 2] Pad".
                do
                {
                    ++n;
                    display = (n == 1 ? juce::String("[DUPL] ") : "[DUPL " + juce::String(n) + "] ") + e.name;
                } while (!taken.insert(display).second);
            }
            const auto extra = describe_entry(&e);
            // The index is the size before the next line appends, so it points at this entry's own
            // text; swapping the two lines would shift every description by one.
            listed.push_back({display, &e, (int)descriptions.size()});
            descriptions.push_back(extra.isEmpty() ? pack_description : pack_description + "; " + extra);
        }
    }

    // UTF-8 bytes compare in code-point order, so this is the names' case-sensitive order.
    std::sort(listed.begin(), listed.end(),
              [](const Listed& a, const Listed& b)
              { return std::strcmp(a.name.toRawUTF8(), b.name.toRawUTF8()) < 0; });
    result.ids.ensureStorageAllocated((int)listed.size());
    result.names.ensureStorageAllocated((int)listed.size());
    result.descriptions.ensureStorageAllocated((int)listed.size());
    // The three arrays are filled in step: the same index gives the id, name and description of
    // one entry.
    for (const auto& l : listed)
    {
        result.ids.add(l.entry->id);
        result.names.add(l.name);
        result.descriptions.add(descriptions[(size_t)l.description]);
    }
    return result;
}

BrowserDB::Entry* BrowserDB::find_entry(int pack, const juce::String& id)
{
    // Casting the const away is allowed because this overload runs only on a non-const database;
    // it keeps the lookup in one place.
    return const_cast<Entry*>(static_cast<const BrowserDB*>(this)->find_entry(pack, id));
}

const BrowserDB::Entry* BrowserDB::find_entry(int pack, const juce::String& id) const
{
    if (pack == 0)
    {
        // The same id can be in several packs; the first in name order is returned.
        for (const auto& [pack_name, entries] : packs)
        {
            auto it = entries.find(id);
            if (it != entries.end())
                return &it->second;
        }
        return nullptr;
    }
    if (pack < 1 || pack > pack_names.size())
        return nullptr;
    // Numbers follow pack_names, in the order the names were noted, not the sorted order of packs.
    // A listed name without a pack in the map gives null.
    auto entries = packs.find(pack_names[pack - 1]);
    if (entries == packs.end())
        return nullptr;
    auto it = entries->second.find(id);
    return it != entries->second.end() ? &it->second : nullptr;
}

juce::StringArray BrowserDB::get_pack_names(bool with_counts) const
{
    if (!with_counts)
        return pack_names;
    juce::StringArray out;
    for (const auto& pack : pack_names)
    {
        auto it = packs.find(pack);
        // Gives texts such as "Pads (12)", or "Pads (N/A)" for a listed name that packs does not
        // hold. With the count attached the text no longer works as a key into packs.
        out.add(pack + " (" +
                (it != packs.end() ? juce::String((int)it->second.size()) : juce::String("N/A")) + ")");
    }
    return out;
}

} // namespace qvr_audio_app
