#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace qvr_midi
{

/** A sparse two-level table of single-word entries that one thread may write while others read
    without a lock.

    Entries live in pages of 128 that are allocated on the first write of a non-default value
    and installed in their slot by compare-and-swap from null, so two threads never install
    different pages in one slot. The page slots themselves come in blocks of 16, made the same
    way when the first page of their range is installed: a large table that is mostly empty (a
    port's controller keys) costs its short block list and the blocks and pages in use. Blocks
    and pages are freed only with the table. Every entry, page slot and block slot is a
    std::atomic: writers store with release, readers load with acquire, so a reader sees either
    the old or the new value of an entry, never a torn one, and never a page or block that is
    not fully initialised. A read of a missing page answers the default. */
template <typename Entry> class PagedTableBase
{
public:
    static constexpr int page_size = 128;

    /** One page: 128 entries, filled with the default when created. */
    struct Page
    {
        explicit Page(Entry fill)
        {
            for (auto& entry : entries)
                entry.store(fill, std::memory_order_relaxed);
        }
        std::atomic<Entry> entries[page_size];
    };

    /** A table of `size` entries, all `default_value` until written. */
    PagedTableBase(int size, Entry default_value)
        : entry_count(size < 0 ? 0 : size), pages((entry_count + page_size - 1) / page_size),
          block_count((pages + block_size - 1) / block_size),
          blocks(new std::atomic<Block*>[(size_t)block_count]), fallback(default_value)
    {
        for (int b = 0; b < block_count; ++b)
            blocks[(size_t)b].store(nullptr, std::memory_order_relaxed);
    }

    ~PagedTableBase()
    {
        for (int b = 0; b < block_count; ++b)
            if (Block* block = blocks[(size_t)b].load(std::memory_order_acquire))
            {
                for (auto& slot : block->slots)
                    delete slot.load(std::memory_order_acquire);
                delete block;
            }
    }

    PagedTableBase(const PagedTableBase&) = delete;
    PagedTableBase& operator=(const PagedTableBase&) = delete;

    /** Number of entries (an index at or above it is outside). */
    int size() const noexcept { return entry_count; }

    /** Number of page slots. */
    int page_count() const noexcept { return pages; }

    /** The value of every entry of a missing page. */
    Entry get_default() const noexcept { return fallback; }

    /** The entry, or the default outside the table or on a missing page. Lock-free. */
    Entry get(int index) const noexcept
    {
        if (index < 0 || index >= entry_count)
            return fallback;
        const Page* page = find_page(index / page_size);
        if (page == nullptr)
            return fallback;
        return page->entries[index % page_size].load(std::memory_order_acquire);
    }

    /** Writes an entry; an index outside the table is ignored, and the default written to a
        missing page allocates nothing. */
    void set(int index, Entry value)
    {
        if (index < 0 || index >= entry_count)
            return;
        Page* page = find_page(index / page_size);
        if (page == nullptr)
        {
            if (value == fallback)
                return;
            page = add_page(index / page_size);
        }
        if (page != nullptr)
            page->entries[index % page_size].store(value, std::memory_order_release);
    }

    /** Writes an entry and answers its previous value (the default when nothing was written). */
    Entry exchange(int index, Entry value)
    {
        if (index < 0 || index >= entry_count)
            return fallback;
        Page* page = find_page(index / page_size);
        if (page == nullptr)
        {
            if (value == fallback)
                return fallback;
            page = add_page(index / page_size);
        }
        return page->entries[index % page_size].exchange(value, std::memory_order_acq_rel);
    }

    /** Makes sure page `p` exists and answers it (the page another thread installed first when
        it won the race); null for a slot outside the table. */
    Page* add_page(int p)
    {
        if (p < 0 || p >= pages)
            return nullptr;
        auto& slot = add_block(p / block_size)->slots[p % block_size];
        Page* existing = slot.load(std::memory_order_acquire);
        if (existing != nullptr)
            return existing;
        auto fresh = std::make_unique<Page>(fallback);
        Page* expected = nullptr;
        if (slot.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel,
                                         std::memory_order_acquire))
            return fresh.release();
        return expected; // the loser's page is freed here; the winner's stays
    }

    /** Whether page `p` has been installed. */
    bool has_page(int p) const noexcept
    {
        return p >= 0 && p < pages && find_page(p) != nullptr;
    }

    /** Number of installed pages (diagnostics and tests). */
    int installed_pages() const noexcept
    {
        int n = 0;
        for_each_page([&n](int, const Page&) { ++n; });
        return n;
    }

    /** Writes `value` into every entry of every installed page. */
    void fill_existing(Entry value) noexcept
    {
        for_each_page(
            [value](int, Page& page)
            {
                for (auto& entry : page.entries)
                    entry.store(value, std::memory_order_release);
            });
    }

    /** Calls `fn(index, value)` for every entry of the installed pages that differs from the
        default, in index order. */
    template <typename Fn> void for_each_set(Fn&& fn) const
    {
        for_each_page(
            [this, &fn](int p, const Page& page)
            {
                for (int i = 0; i < page_size; ++i)
                {
                    const Entry value = page.entries[i].load(std::memory_order_acquire);
                    if (value != fallback && p * page_size + i < entry_count)
                        fn(p * page_size + i, value);
                }
            });
    }

private:
    /** Page slots per block. */
    static constexpr int block_size = 16;

    /** The slots of 16 consecutive pages, null until their page is installed. */
    struct Block
    {
        Block()
        {
            for (auto& slot : slots)
                slot.store(nullptr, std::memory_order_relaxed);
        }
        std::atomic<Page*> slots[block_size];
    };

    /** Page `p` (inside the table), or null when it is missing. Lock-free. */
    Page* find_page(int p) const noexcept
    {
        const Block* block = blocks[(size_t)(p / block_size)].load(std::memory_order_acquire);
        return block != nullptr ? block->slots[p % block_size].load(std::memory_order_acquire) : nullptr;
    }

    /** Makes sure block `b` (inside the table) exists and answers it, as add_page does for pages. */
    Block* add_block(int b)
    {
        auto& slot = blocks[(size_t)b];
        Block* existing = slot.load(std::memory_order_acquire);
        if (existing != nullptr)
            return existing;
        auto fresh = std::make_unique<Block>();
        Block* expected = nullptr;
        if (slot.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel,
                                         std::memory_order_acquire))
            return fresh.release();
        return expected;
    }

    /** Calls `fn(page number, page)` for every installed page, in page order. */
    template <typename Fn> void for_each_page(Fn&& fn) const
    {
        for (int b = 0; b < block_count; ++b)
            if (const Block* block = blocks[(size_t)b].load(std::memory_order_acquire))
                for (int i = 0; i < block_size; ++i)
                    if (Page* page = block->slots[i].load(std::memory_order_acquire))
                        fn(b * block_size + i, *page);
    }

    const int entry_count;
    const int pages;
    const int block_count;
    std::unique_ptr<std::atomic<Block*>[]> blocks;
    const Entry fallback;
};

/** A paged table of pointers (bound controls, parameters); default null. */
template <typename T> class PagedTable : public PagedTableBase<T*>
{
public:
    explicit PagedTable(int size) : PagedTableBase<T*>(size, nullptr) {}
};

/** A paged table of 32-bit entries (last values); default -1 unless given. */
class PagedIntTable : public PagedTableBase<int32_t>
{
public:
    explicit PagedIntTable(int size, int32_t default_value = -1)
        : PagedTableBase<int32_t>(size, default_value)
    {
    }
};

} // namespace qvr_midi
