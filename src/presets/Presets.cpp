// The store: construction, filling, access by index, names by bank and attributes by name.
#include "presets/Presets.h"

#include "midi/MIDIProcessor.h"
#include "core/AppState.h"

#include <stdexcept>

namespace qvr_midi
{

Presets::Presets(juce::String folder, juce::String item, juce::String list, int capacity_in, int kind_in,
                 int banks_in, int user_banks_in)
    : qvr_app::Storage_Base("Presets"), folder_name(std::move(folder)), item_name(std::move(item)),
      list_name(std::move(list)), kind(kind_in), capacity(capacity_in), banks(banks_in),
      user_banks(user_banks_in), attributes(std::make_unique<AttributesDB>())
{
    // The member is read here because the parameter has already been moved from: a folder
    // "Patches" gives "patches".
    bank_file_name = folder_name.toLowerCase();
}

Presets::~Presets()
{
    attributes.reset();
    {
        // Waits for a thread still inside a locked call; the inner scope then releases the mutex
        // before it is destroyed with the other members.
        std::lock_guard<std::recursive_mutex> guard(lock);
        presets.clear();
    }
    for (auto& p : work_presets)
        p.reset();
}

int Presets::size() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return (int)presets.size();
}

Preset* Presets::get_work_preset(int slot) const
{
    // Slot 2 answers null here; it is reached through get_extra_work_preset.
    return slot == 0 || slot == 1 ? work_presets[(size_t)slot].get() : nullptr;
}

Preset* Presets::get_extra_work_preset() const
{
    return work_presets[2].get();
}

// Answers a reference in every case: the range is checked first, since slot_at indexes the vector
// unchecked, then the slot's preset is made if needed. The cache file is only dealt with when
// with_lock is set, because cache_step relies on this guard being held.
Preset& Presets::get(int index, bool select, bool with_lock, bool alert)
{
    std::unique_lock<std::recursive_mutex> guard(lock, std::defer_lock);
    if (with_lock)
        guard.lock();
    auto* made = index >= 0 && index < (int)presets.size() ? slot_at(index) : nullptr;
    if (made == nullptr)
    {
        // Callers hold a reference, not a pointer they could test: an index outside the store
        // (an empty store, a stale current index), or a slot left unmade while the store's owner
        // goes, answers a blank stand-in that belongs to no slot and is emptied on every such
        // call, and selects nothing.
        const std::lock_guard<std::recursive_mutex> stand_in_guard(lock);
        if (stand_in == nullptr)
            stand_in = std::make_unique<Preset>(midi_processor, -1, "<Empty>", juce::String());
        else
            stand_in->reset_values("<Empty>");
        return *stand_in;
    }
    // Stored directly, so unlike set_current_index this sends no change message.
    if (select)
        current_index = index;
    auto& preset = *made;
    if (with_lock)
        cache_step(preset, index, alert);
    return preset;
}

const Preset& Presets::get(int index, bool with_lock) const
{
    // The cast is needed because even a read may make the slot's preset or read its cache file;
    // passing false for select leaves the current index alone.
    return const_cast<Presets*>(this)->get(index, false, with_lock, true);
}

Preset& Presets::get_current(bool select)
{
    return get(current_index.load(), select, true, true);
}

Preset* Presets::get_preset(int index, bool select, bool with_lock, bool alert)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (index < 0 || index >= (int)presets.size() || slot_at(index) == nullptr)
        return nullptr;
    return &get(index, select, with_lock, alert);
}

Preset* Presets::get_preset(int index) const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return index >= 0 && index < (int)presets.size() ? slot_at(index) : nullptr;
}

// The caller must have checked the index against presets.size(). A maker that returns null leaves
// the slot empty, and it is asked again on the next access.
Preset* Presets::slot_at(int index) const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto& slot = presets[(size_t)index];
    if (slot == nullptr && slot_maker)
        if (auto* made = slot_maker(index))
        {
            // The owner is set before init, the same order as in add, so the preset can reach its
            // store while it is reset.
            made->set_owner(const_cast<Presets*>(this));
            if (init_made_slots)
                made->init({}, false, false, false, -1, -1);
            slot.reset(made);
        }
    return slot.get();
}

int Presets::made_count() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    int count = 0;
    // Looks at the pointers rather than calling slot_at, which would make the very presets being
    // counted.
    for (const auto& p : presets)
        count += p != nullptr ? 1 : 0;
    return count;
}

// Shrinks the store but never fills it: with 10 presets, a capacity of 4 deletes the last 6, while
// a capacity of 20 leaves 10 until more are added. The current index is not adjusted.
void Presets::set_size(int new_capacity, int new_banks, int new_user_banks)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    capacity = juce::jmax(0, new_capacity);
    banks = new_banks;
    user_banks = new_user_banks;
    // Presets beyond the new capacity go.
    if ((int)presets.size() > capacity)
        presets.resize((size_t)capacity);
    names_stale = true;
}

void Presets::set_work_preset(Preset* preset, int slot)
{
    // Ownership passes to the store even for a bad slot number, so the preset is deleted rather
    // than leaked. A null preset with a valid slot empties that slot.
    if (slot < 0 || slot > 2)
    {
        delete preset;
        return;
    }
    if (preset != nullptr)
    {
        preset->set_working_copy(true);
        preset->set_owner(this);
    }
    work_presets[(size_t)slot].reset(preset);
}

void Presets::add(Preset* preset, bool init)
{
    if (preset == nullptr)
        return;
    preset->set_owner(this);
    if (init)
        preset->init({}, false, false, false, -1, -1);
    // Only the append needs the lock; the owner and the defaults are set while no other thread can
    // find the preset through the store.
    std::lock_guard<std::recursive_mutex> guard(lock);
    presets.emplace_back(preset);
    names_stale = true;
}

void Presets::add_made_on_demand(int count, SlotMaker make, bool init)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // There is one maker for the whole store, so it also serves slots still unmade from an earlier
    // call. It receives the store index, not the position in this batch: 2 slots added after 3
    // presets are asked for as 3 and 4.
    slot_maker = std::move(make);
    init_made_slots = init;
    presets.resize(presets.size() + (size_t)juce::jmax(0, count));
    names_stale = true;
}

void Presets::stop_making_slots()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    slot_maker = nullptr;
}

void Presets::clear()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Working presets, capacity and current index stay as they are.
    presets.clear();
    slot_maker = nullptr;
    names_stale = true;
}

void Presets::set_midi_processor(MIDIProcessor* processor)
{
    midi_processor = processor;
    auto* app = processor != nullptr ? processor->get_app() : nullptr;
    if (app != nullptr)
        load_attributes(app->get_user_folder());
}

void Presets::load_attributes(const juce::File& folder)
{
    // Works on the store's own database even while another store's is shared through
    // get_attributes.
    attributes->set_path(folder.getChildFile(folder_name + "_custom.xml"));
    attributes->read();
}

bool Presets::app_flag(const juce::String& name) const
{
    auto* processor = midi_processor;
    // Without a linked processor, the one of working preset 0 is used, or of the first preset if
    // there is no such working preset. Any missing link in the chain makes the flag false.
    if (processor == nullptr)
        if (auto* first = work_presets[0] != nullptr ? work_presets[0].get() : get_preset(0))
            processor = first->get_midi_processor();
    auto* app = processor != nullptr ? processor->get_app() : nullptr;
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    return state != nullptr && state->get_flag(name);
}

std::shared_ptr<const Preset::Defaults> Presets::find_defaults(juce::uint64 fingerprint) const
{
    std::lock_guard<std::mutex> guard(defaults_mutex);
    // Only the latest set is kept. The shared pointer keeps a set alive for its user after
    // keep_defaults replaces it.
    return defaults != nullptr && defaults->fingerprint == fingerprint ? defaults : nullptr;
}

void Presets::keep_defaults(std::shared_ptr<const Preset::Defaults> latest)
{
    std::lock_guard<std::mutex> guard(defaults_mutex);
    defaults = std::move(latest);
}

//==================================================================================================
// Names, banks and menus

void Presets::names_changed(bool refresh_now)
{
    // Must come before the refresh, which returns at once when the names are not stale.
    names_stale = true;
    if (refresh_now)
        refresh_name_cache();
    name_changes.sendChangeMessage();
}

void Presets::refresh_name_cache()
{
    if (!names_stale)
        return;
    // Cleared before the walk, so a name changed during it marks the cache stale again and the
    // next refresh repeats the work.
    names_stale = false;
    name_cache.clear();
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Makes every slot not made yet. A slot that stays empty adds no name, so positions in the
    // cache match slot indexes only when all slots have presets.
    for (int i = 0; i < (int)presets.size(); ++i)
        if (auto* p = slot_at(i))
            name_cache.add(p->get_name());
}

// Banks count from 0: bank 2 is "C", or "U3" with the prefix "U".
juce::String Presets::get_bank_name(int bank) const
{
    if (bank_prefix.isEmpty())
        return juce::String::charToString((juce::juce_wchar)('A' + bank));
    return bank_prefix + juce::String(bank + 1);
}

juce::String Presets::get_bank_slot_text(int bank, int slot, bool edition_label)
{
    if (edition_label)
    {
        // Turns bank and slot back into a store index: slot 5 of bank 2 with 128 per bank is 261.
        const int n = slot + bank * get_per_bank();
        if (auto* work = get_work_preset(0))
            return work->get_number_label(n, true);
        return juce::String(n);
    }
    juce::String text;
    if (bank != -1)
        text << "Bank " << get_bank_name(bank) << ", ";
    return text + juce::String(slot);
}

juce::String Presets::get_slot_label(int index, const juce::String& name)
{
    auto* preset = get_preset(index);
    if (preset == nullptr)
        return name;
    // At least 1, as a capacity smaller than the number of banks gives 0 and the division below
    // would fail. With 128 per bank, index 130 is bank 1, slot 2.
    const int per_bank = juce::jmax(1, get_per_bank());
    const auto label = banks > 1 ? get_bank_slot_text(index / per_bank, index % per_bank, true)
                                 : preset->get_number_label(-1, true);
    return label + ": " + (name.isNotEmpty() ? name : preset->get_name());
}

juce::StringArray Presets::get_names(int bank, bool labelled)
{
    const int per_bank = juce::jmax(1, get_per_bank());
    const int first = bank == -1 ? 0 : bank * per_bank;
    // Stops at the presets really there: bank 1 of 128 in a store of 200 covers 128 to 199, so 72
    // names.
    const int end = juce::jmin(size(), bank == -1 ? capacity : first + per_bank);
    juce::StringArray out;
    for (int i = first; i < end; ++i)
    {
        // The second argument of this overload is the lock, not select: each preset passes its
        // cache step before its name is taken, and the current index stays.
        const auto& preset = get(i, true);
        if (labelled)
            out.add(get_bank_slot_text(i / per_bank, i % per_bank, true) + ": " + preset.get_name());
        else
            out.add(preset.get_name());
    }
    return out;
}

//==================================================================================================
// Attributes by name

void Presets::for_each_named(const juce::String& name, const std::function<void(Preset&)>& fn)
{
    // Matches are gathered under the lock and changed after its release, so other threads need not
    // wait while fn runs, which may save. Presets sharing the name are all changed.
    std::vector<Preset*> named;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        for (int i = 0; i < (int)presets.size(); ++i)
            if (auto* p = slot_at(i); p != nullptr && p->get_name() == name)
                named.push_back(p);
    }
    for (auto* p : named)
        fn(*p);
}

void Presets::set_category_by_name(const juce::String& name, int value, bool to_parameters, bool save)
{
    for_each_named(name, [&](Preset& p) { p.set_category(value, to_parameters, false, save); });
}

void Presets::set_genre_by_name(const juce::String& name, int value, bool to_parameters, bool save)
{
    for_each_named(name, [&](Preset& p) { p.set_genre(value, to_parameters, false, save); });
}

void Presets::set_rating_by_name(const juce::String& name, int value, bool save)
{
    for_each_named(name, [&](Preset& p) { p.set_rating(value, false, save); });
}

bool Presets::find_named_item_state(const juce::String& name, NamedItemState& state) const
{
    const auto it = name_attributes.find(name);
    // An unknown name leaves the caller's state untouched.
    if (it == name_attributes.end())
        return false;
    state = it->second;
    return true;
}

void Presets::set_category_by_name(const juce::String& name, int category)
{
    // The NamedItemStore form leaves the parameters alone and saves.
    set_category_by_name(name, category, false, true);
}

void Presets::set_genre_by_name(const juce::String& name, int genre)
{
    set_genre_by_name(name, genre, false, true);
}

} // namespace qvr_midi
