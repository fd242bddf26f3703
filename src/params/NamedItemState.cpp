/*
 * Looks up the preset's name in the store and hands the remembered attributes back to that store
 * through its by-name setters; the preset itself is asked only for its name.
 */
#include "params/NamedItemState.h"

#include "core/Interfaces.h"

namespace qvr_midi
{

void apply_named_item_state(const qvr_app::Preset_Interface& preset, NamedItemStore* store)
{
    if (store == nullptr)
        return;
    const auto name = preset.get_name();
    NamedItemState state;
    if (!store->find_named_item_state(name, state))
        return;
    // The state starts at -1 throughout, so an attribute the store leaves unfilled is skipped.
    if (state.category != -1)
        store->set_category_by_name(name, state.category);
    if (state.genre != -1)
        store->set_genre_by_name(name, state.genre);
    if (state.rating != -1)
        store->set_rating_by_name(name, state.rating, false);
}

} // namespace qvr_midi
