#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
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
    part of std::map's that the presets use; an insertion or erasure invalidates iterators. */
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

    iterator begin() noexcept { return entries.begin(); }
    iterator end() noexcept { return entries.end(); }
    const_iterator begin() const noexcept { return entries.begin(); }
    const_iterator end() const noexcept { return entries.end(); }
    size_t size() const noexcept { return entries.size(); }
    bool empty() const noexcept { return entries.empty(); }
    void clear() noexcept { entries.clear(); }
    void reserve(size_t n) { entries.reserve(n); }

    /** The first entry whose key is not before `key`. */
    iterator lower_bound(const juce::String& key)
    {
        return std::lower_bound(entries.begin(), entries.end(), key, key_less);
    }
    const_iterator lower_bound(const juce::String& key) const
    {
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
            it = entries.insert(it, value_type(key, Value()));
        return it->second;
    }

    /** Inserts when the key is absent; answers the entry and whether it was inserted. */
    std::pair<iterator, bool> emplace(const juce::String& key, Value value)
    {
        auto it = lower_bound(key);
        if (it != end() && !less(key, it->first))
            return {it, false};
        return {entries.insert(it, value_type(key, std::move(value))), true};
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
        return entries.insert(it, value_type(key, std::move(value)));
    }

    /** Appends an entry whose key comes after every key held (the caller keeps the order). */
    void append_in_order(const juce::String& key, Value value)
    {
        jassert(entries.empty() || less(entries.back().first, key));
        entries.emplace_back(key, std::move(value));
    }

    iterator erase(iterator it) { return entries.erase(it); }
    size_t erase(const juce::String& key)
    {
        auto it = find(key);
        if (it == end())
            return 0;
        entries.erase(it);
        return 1;
    }

    bool operator==(const Path_Map& other) const { return entries == other.entries; }
    bool operator!=(const Path_Map& other) const { return !(*this == other); }

private:
    static bool less(const juce::String& a, const juce::String& b) noexcept { return PathLess()(a, b); }
    static bool key_less(const value_type& entry, const juce::String& key) noexcept
    {
        return less(entry.first, key);
    }

    container entries;
};

} // namespace qvr_midi
