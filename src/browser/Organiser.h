#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace qvr_app
{
class AudioApp_Interface;
}

namespace qvr_midi
{
class Preset;
class Presets;
} // namespace qvr_midi

namespace qvr_gui
{

/** The organiser's scratch user bank and what a drop writes into a store. Message thread. */
namespace organiser
{
/** The name of an empty user bank entry. */
constexpr const char* empty_name = "[Empty]";

/** The user bank store of `app`: folder "UserBank", item "Patch", list "Patches", one bank with
    as many "[Empty]" entries as one bank of the current store, working preset 0 "Temp Patch 1",
    sharing the current store's attributes (categories, genres, ratings by name). Null without
    an application or current store. */
std::unique_ptr<qvr_midi::Presets> create_user_store(qvr_app::AudioApp_Interface* app);

/** Empties the listed entries of a user bank store (every entry for an empty list): no values,
    named "[Empty]". Indices outside the store are ignored. */
void empty_entries(qvr_midi::Presets& store, const std::vector<int>& entries);

/** What a drop does. */
enum class Operation
{
    swap,   ///< the dragged entries and the targets change places
    copy,   ///< the targets become copies of the dragged entries
    insert  ///< the dragged entries go in at the target, the others make room
};

/** One drop into store `target` at index `first`: the dragged presets (copies taken when the
    drag was dropped, in row order) and, when they come from `target` itself, their indices
    there (ascending; empty when they come from elsewhere). */
struct Drop
{
    qvr_midi::Presets* target = nullptr;
    int first = 0;
    Operation operation = Operation::copy;
    std::vector<const qvr_midi::Preset*> dragged;
    std::vector<int> from;
    /** For an insert from elsewhere: the end of the range that makes room (the end of the target
        bank or store); entries pushed past it fall off. */
    int insert_end = -1;
};

/** The store indices a drop would change (in ascending order), and, for an insert from
    elsewhere, the occupied entries it would push off the end of its range. */
struct Plan
{
    std::vector<int> changed;
    juce::StringArray pushed_off;
    bool refused = false; ///< a swap whose dragged and target entries overlap
};

/** Works out a drop without writing. An insert within the store moves the dragged entries to
    the target and closes their gaps (a permutation, so nothing is lost or doubled); a swap of
    ranges that overlap is refused; nothing is written at or past the store's capacity. */
Plan plan(const Drop& drop);

/** Writes the drop into the target store (as planned) and calls `saved` once for every changed
    index. Answers the plan. */
Plan apply(const Drop& drop, const std::function<void(int)>& saved);

} // namespace organiser
} // namespace qvr_gui
