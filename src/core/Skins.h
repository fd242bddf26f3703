#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace qvr_app
{

/** A skin's renderer; the skins themselves define what it draws. Shared between the skin list
    and the current skin, so it lives as long as either holds it. */
class SkinRenderer
{
public:
    virtual ~SkinRenderer() = default;
};

/** One skin of the process-wide skin list. The empty entry is { -1, 7, no renderer }. */
struct SkinEntry
{
    int identifier = -1;
    int kind = 7;
    std::shared_ptr<SkinRenderer> renderer;
};

/** Fills the skin list: (list, button corner size, plug-in build). */
using SkinBuilder = std::function<void(juce::Array<SkinEntry>& list, int corner_size, bool plugin)>;

/** Registers the function that fills the skin list (the skins do this once per process). */
void set_skin_builder(SkinBuilder builder);

/** The registered skin builder (empty until one is registered). */
SkinBuilder get_skin_builder();

/** Appends an entry to the process-wide skin list. */
void add_skin(const SkinEntry& entry);

/** A copy of the first entry with `identifier`, or the empty entry. */
SkinEntry find_skin(int identifier);

/** A copy of the first entry of the skin list, or the empty entry when the list is empty. */
SkinEntry get_first_skin();

/** The number of entries in the skin list. */
int get_num_skins();

/** Runs `fill` on the skin list under its lock (the skin builder's call). */
void fill_skin_list(const std::function<void(juce::Array<SkinEntry>&)>& fill);

/** Releases every entry's renderer and empties the list. */
void clear_skin_list();

/** The current skin becomes a copy of `entry` (its renderer is shared, the previous one's
    share released). */
void set_current_skin(const SkinEntry& entry);

/** A copy of the current skin (the empty entry at load). */
SkinEntry get_current_skin();

} // namespace qvr_app
