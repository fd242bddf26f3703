#pragma once

#include <juce_core/juce_core.h>

namespace qvr_app
{
class Preset_Interface;
}

namespace qvr_midi
{

/** The attributes a preset store remembers for a preset name; -1 marks an absent attribute. */
struct NamedItemState
{
    int category = -1;
    int genre = -1;
    int rating = -1;
};

/** What re-applying remembered attributes needs of a preset store. The preset store implements
    it (its name map and its set_*_by_name operations). */
class NamedItemStore
{
public:
    virtual ~NamedItemStore() = default;

    /** Fills `state` and answers true when the store remembers attributes for `name`. */
    virtual bool find_named_item_state(const juce::String& name, NamedItemState& state) const = 0;
    virtual void set_category_by_name(const juce::String& name, int category) = 0;
    virtual void set_genre_by_name(const juce::String& name, int genre) = 0;
    /** `write`: write the store's attributes file now. */
    virtual void set_rating_by_name(const juce::String& name, int rating, bool write) = 0;
};

/** After a patch was fetched into `preset`, re-applies the category, genre and rating that
    `store` remembers for the preset's name (each only when not -1; the rating without writing).
    Nothing happens when the store remembers nothing for the name or is null. */
void apply_named_item_state(const qvr_app::Preset_Interface& preset, NamedItemStore* store);

} // namespace qvr_midi
