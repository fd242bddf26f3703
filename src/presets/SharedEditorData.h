#pragma once
// A preset's optional editor data (motion, step sequence), shared while it is unchanged.
#include <memory>

namespace qvr_midi
{

/** Holds a preset's motion or step-sequence data. Most presets of a store hold the initial data,
    and a store holds hundreds of presets: presets share one copy of data nobody changed, and a
    holder about to change its data gets a copy of its own first. Shared copies are only read. */
template <typename Data> class SharedEditorData
{
public:
    /** Gives the holder data, starting as `shared_initial` (read by every holder of it, never
        changed through it). */
    void start(std::shared_ptr<Data> shared_initial) noexcept
    {
        initial = std::move(shared_initial);
        data = initial;
    }

    /** The data, to read (null when the preset has none). */
    const Data* read() const noexcept { return data.get(); }

    /** The data, to change: a copy of its own when it was shared (null when the preset has none). */
    Data* write()
    {
        if (data != nullptr && data.use_count() > 1)
            data = std::make_shared<Data>(*data);
        return data.get();
    }

    /** Back to the initial data. */
    void back_to_initial() noexcept { data = initial; }

    /** Holds what `other` holds, when both hold data. */
    void share_from(const SharedEditorData& other) noexcept
    {
        if (data != nullptr && other.data != nullptr)
            data = other.data;
    }

    /** Replaces the data by what `fill` makes of a copy of the initial data; data that comes out
        the same as the initial data is shared again. */
    template <typename Fill> void refill(Fill&& fill)
    {
        if (initial == nullptr)
            return;
        auto fresh = std::make_shared<Data>(*initial);
        fill(*fresh);
        data = *fresh == *initial ? initial : std::move(fresh);
    }

    /** Drops the data (the preset then has none). */
    void reset() noexcept
    {
        data.reset();
        initial.reset();
    }

private:
    std::shared_ptr<Data> initial, data;
};

} // namespace qvr_midi
