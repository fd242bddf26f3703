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
    /** Whether the preset has this kind of data at all. */
    bool present() const noexcept { return data != nullptr; }

    /** The data, to read (null when absent). */
    const Data* read() const noexcept { return data.get(); }

    /** The data, to change: a copy of its own when it was shared (null when absent). */
    Data* write()
    {
        if (data != nullptr && data.use_count() > 1)
            data = std::make_shared<Data>(*data);
        return data.get();
    }

    /** Holds `shared` (read by every holder of it, never changed through it). */
    void hold(std::shared_ptr<Data> shared) noexcept { data = std::move(shared); }

    /** Holds what `other` holds. */
    void share_from(const SharedEditorData& other) noexcept { data = other.data; }

    /** Holds `fresh` when it differs from `initial`, else `initial` (shared). */
    void keep_unless_initial(std::unique_ptr<Data> fresh, const std::shared_ptr<Data>& initial)
    {
        if (initial != nullptr && fresh != nullptr && *fresh == *initial)
            data = initial;
        else
            data = std::shared_ptr<Data>(std::move(fresh));
    }

    /** Drops the data (the preset then has none). */
    void reset() noexcept { data.reset(); }

private:
    std::shared_ptr<Data> data;
};

} // namespace qvr_midi
