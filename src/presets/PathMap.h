#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qvr_midi
{

/** Orders paths by code point: the byte order of their UTF-8 text, compared at once. */
struct PathLess
{
    bool operator()(const juce::String& a, const juce::String& b) const noexcept
    {
        return std::strcmp(a.toRawUTF8(), b.toRawUTF8()) < 0;
    }
};

/** An ordered map from parameter path to a value, kept as one sorted array: a preset's few
    hundred values copy in one allocation and are found by binary search. The interface is the
    part of std::map's that the presets use; an insertion or erasure invalidates iterators.

    Maps may share one array (share(), or copying a map that already shares): the many presets
    of a store that hold the table's defaults keep one array between them. Every access that can
    change the map (including its non-const iterators) first makes the array the map's own, so
    a map that shares has no change in progress, and what one map changes no other sees. */
template <typename Value> class Path_Map
{
public:
    using value_type = std::pair<juce::String, Value>;
    using container = std::vector<value_type>;
    using iterator = typename container::iterator;
    using const_iterator = typename container::const_iterator;
    using key_type = juce::String;
    using mapped_type = Value;

    Path_Map() = default;
    Path_Map(std::initializer_list<value_type> values)
    {
        for (const auto& v : values)
            (*this)[v.first] = v.second;
    }
    /** A map that shares its array passes the sharing on; any other is copied. */
    Path_Map(const Path_Map& other) : data(other.copied_data()) {}
    Path_Map(Path_Map&& other) noexcept = default;
    Path_Map& operator=(const Path_Map& other)
    {
        if (this != &other)
            data = other.copied_data();
        return *this;
    }
    Path_Map& operator=(Path_Map&& other) noexcept = default;

    /** Holds `from`'s entries, sharing its array (no non-const iterator of `from` may be in
        use). */
    void share(const Path_Map& from)
    {
        if (this == &from)
            return;
        if (from.data == nullptr)
            data.reset();
        else
            data = from.data;
    }
    /** Whether every key this map holds is also a key of `other`. */
    bool keys_within(const Path_Map& other) const noexcept
    {
        if (data == other.data)
            return true;
        const auto& theirs = other.view();
        auto t = theirs.begin();
        for (const auto& entry : view())
        {
            while (t != theirs.end() && less(t->first, entry.first))
                ++t;
            if (t == theirs.end() || less(entry.first, t->first))
                return false;
            ++t;
        }
        return true;
    }
    /** Whether the map's array is shared with another map. */
    bool is_shared() const noexcept { return data != nullptr && data.use_count() > 1; }

    iterator begin() { return own().begin(); }
    iterator end() { return own().end(); }
    const_iterator begin() const noexcept { return view().begin(); }
    const_iterator end() const noexcept { return view().end(); }
    size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return view().empty(); }
    void clear() noexcept { data.reset(); }
    void reserve(size_t n) { own().reserve(n); }

    /** The first entry whose key is not before `key`. */
    iterator lower_bound(const juce::String& key)
    {
        auto& entries = own();
        return std::lower_bound(entries.begin(), entries.end(), key, key_less);
    }
    const_iterator lower_bound(const juce::String& key) const
    {
        const auto& entries = view();
        return std::lower_bound(entries.begin(), entries.end(), key, key_less);
    }

    iterator find(const juce::String& key)
    {
        auto it = lower_bound(key);
        return it != end() && !less(key, it->first) ? it : end();
    }
    const_iterator find(const juce::String& key) const
    {
        auto it = lower_bound(key);
        return it != end() && !less(key, it->first) ? it : end();
    }
    size_t count(const juce::String& key) const { return find(key) != end() ? 1 : 0; }

    const Value& at(const juce::String& key) const
    {
        auto it = find(key);
        if (it == end())
            throw std::out_of_range("no such path");
        return it->second;
    }

    Value& operator[](const juce::String& key)
    {
        auto it = lower_bound(key);
        if (it == end() || less(key, it->first))
            it = own().insert(it, value_type(key, Value()));
        return it->second;
    }

    /** Inserts when the key is absent; answers the entry and whether it was inserted. */
    std::pair<iterator, bool> emplace(const juce::String& key, Value value)
    {
        auto it = lower_bound(key);
        if (it != end() && !less(key, it->first))
            return {it, false};
        return {own().insert(it, value_type(key, std::move(value))), true};
    }

    /** Inserts or replaces; `hint` is where the key is expected (its lower bound), used when right. */
    iterator insert_or_assign(iterator hint, const juce::String& key, Value value)
    {
        const bool fits = (hint == begin() || less(std::prev(hint)->first, key)) &&
                          (hint == end() || !less(hint->first, key));
        auto it = fits ? hint : lower_bound(key);
        if (it != end() && !less(key, it->first))
        {
            it->second = std::move(value);
            return it;
        }
        return own().insert(it, value_type(key, std::move(value)));
    }

    /** Appends an entry whose key comes after every key held (the caller keeps the order). */
    void append_in_order(const juce::String& key, Value value)
    {
        auto& entries = own();
        jassert(entries.empty() || less(entries.back().first, key));
        entries.emplace_back(key, std::move(value));
    }

    iterator erase(iterator it) { return own().erase(it); }
    size_t erase(const juce::String& key)
    {
        auto it = find(key);
        if (it == end())
            return 0;
        own().erase(it);
        return 1;
    }

    bool operator==(const Path_Map& other) const { return data == other.data || view() == other.view(); }
    bool operator!=(const Path_Map& other) const { return !(*this == other); }

private:
    static bool less(const juce::String& a, const juce::String& b) noexcept { return PathLess()(a, b); }
    static bool key_less(const value_type& entry, const juce::String& key) noexcept
    {
        return less(entry.first, key);
    }

    static const container& no_entries() noexcept
    {
        static const container none;
        return none;
    }
    const container& view() const noexcept { return data != nullptr ? *data : no_entries(); }
    /** The array, made the map's own first. */
    container& own()
    {
        if (data == nullptr)
            data = std::make_shared<container>();
        else if (data.use_count() > 1)
            data = std::make_shared<container>(*data);
        return *data;
    }
    std::shared_ptr<container> copied_data() const
    {
        if (data == nullptr)
            return nullptr;
        return data.use_count() > 1 ? data : std::make_shared<container>(*data);
    }

    std::shared_ptr<container> data; ///< null: no entries
};

} // namespace qvr_midi
