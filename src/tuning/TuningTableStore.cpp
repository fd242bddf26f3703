// The tuning table's place in the application's property store.
#include "midi/mts/TuningTable.h"

#include "core/AppState.h"

namespace qvr_midi
{
namespace TuningData
{

void TuningTable::load()
{
    if (store == nullptr || index < 0 || !store->has_property(key_of(index)))
        return;
    reset();
    read_text(store->get_property(key_of(index)).toString(), true);
}

void TuningTable::save() const
{
    if (store == nullptr || index < 0)
        return;
    store->set_property(key_of(index), write_text(true));
    store->save(true);
}

} // namespace TuningData
} // namespace qvr_midi
