#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

namespace qvr_app
{
class AppState;
class AudioApp_Interface;
} // namespace qvr_app

namespace qvr_midi
{
class Parameter;

/** The user's custom control layouts: `max_pages` pages, each a grid of cells that name a
    synthesizer parameter and how its control looks, and per page `max_snapshots` snapshots of
    parameter values. They live in the ".properties" store under keys beginning "layout_":

    - "layout_names": the page names joined by ",";
    - "layout_" p: cols "," rows "," then one text per cell (id ":" display ":" min ":" max, or
      "-1" for an empty cell), joined by ",";
    - "layout_snapshot_names_" p: the snapshot names of page p joined by ",";
    - "layout_snapshot_" p "_" s: the values of a snapshot, ":" index ":" value joined by ","
      (absent while the snapshot is empty).

    `load` reads everything once; afterwards the records here are the truth and every change is
    written key by key at once. The store is outside input: a page text that is damaged or made
    for something else is refused (logged, the page starts empty, the key is left as it is), and
    every page holds exactly cols x rows cells. Message thread only. */
class UserLayout
{
public:
    /** One cell: the parameter's running index (-1 empty), its control (0 rotary, 1 vertical,
        2 horizontal) and its range. */
    struct Cell
    {
        juce::String app;  ///< application name in shared mode, else empty
        int id = -1;       ///< running index of the parameter; -1 an empty cell
        int display = 0;   ///< 0 rotary, 1 vertical slider, 2 horizontal slider
        int min = 0;       ///< lowest value the cell's control offers
        int max = 127;     ///< highest value the cell's control offers

        bool operator==(const Cell& o) const
        {
            return app == o.app && id == o.id && display == o.display && min == o.min && max == o.max;
        }
        /** The stored text of the cell ("-1" when empty). */
        juce::String to_text(bool shared) const;
    };

    /** Kept values of the cell parameters of one page, by key application ":" running index. */
    class Snapshot
    {
    public:
        /** A snapshot named `name` holding the values of the stored text `text`. */
        Snapshot(UserLayout* owner, const juce::String& name, const juce::String& text);
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

        /** The stored text: the entries key ":" value in key order joined by ",". */
        juce::String to_text() const;

        UserLayout* owner = nullptr;         ///< the layout it belongs to
        juce::String name;                   ///< shown on the snapshot selector
        std::map<juce::String, int> values;  ///< key -> value
    };

    /** One page of cells (row by row) and its snapshots. */
    struct Page
    {
        juce::String name;                          ///< shown on the page selector
        int cols = 6, rows = 5;                     ///< grid size
        std::vector<Cell> cells;                    ///< at least cols x rows, row by row
        std::vector<Parameter*> cell_params;        ///< per shown cell its parameter (null: empty)
        std::vector<std::unique_ptr<Snapshot>> snapshots; ///< owned, `max_snapshots` of them

        /** Copies name, size, cells and cell parameters from `other`; the snapshots stay. */
        void copy_layout_from(const Page& other);
        /** The stored text of the page: cols "," rows "," and the texts of the first
            cols x rows cells. */
        juce::String to_text(bool shared) const;
    };

    /** The layout of `app` (its settings; the process-wide ones without an application). */
    explicit UserLayout(qvr_app::AudioApp_Interface* app);
    ~UserLayout();
    UserLayout(const UserLayout&) = delete;
    UserLayout& operator=(const UserLayout&) = delete;

    /** Reads every page and snapshot from the settings (once per layout). */
    void load(bool flag, bool shared, int max_cols, int max_rows);
    /** Page names (`pages`) or the snapshot names of `current_page`, an empty one in brackets;
        with `save` the plain names are stored. Answers `out`. */
    juce::StringArray& get_names(juce::StringArray& out, bool pages, bool save);
    /** Writes every snapshot of every page (an empty one removes its key). */
    void save_snapshots();
    /** Empties snapshot `s` of the current page and gives it its default name; stored. */
    void clear_snapshot(int s);
    /** Replaces snapshot `s` of the current page by the values of the page's cell parameters;
        stored. Answers how many it kept. */
    int store_snapshot(int s);
    /** Sets the page's cell parameters to the values of snapshot `s` and sends them; answers
        how many were applied (0 for an empty snapshot). */
    int recall_snapshot(int s);
    /** Replaces the cells of the current page by max_cols x max_rows empty cells. */
    void reset_cells();
    /** Writes "layout_" p from the page's records and saves the store. */
    void save_page(int p);

    /** The current page, or null before load. */
    Page* get_current_page() const;
    /** The settings the keys live in (may be null in a bare test set-up). */
    qvr_app::AppState* get_settings() const noexcept { return settings; }

    /** The default name of snapshot `s` ("Snapshot n", "Snap n" in the phone layout). */
    static juce::String default_snapshot_name(int s);
    /** A page or snapshot name made safe for the ","-joined name lists (commas removed, trimmed);
        empty when nothing is left. */
    static juce::String clean_name(const juce::String& name);
    /** The key of a snapshot value. */
    static juce::String value_key(const juce::String& app, int index);

    qvr_app::AudioApp_Interface* app = nullptr; ///< the application (sends go through its engine)
    qvr_app::AppState* settings = nullptr;      ///< where the keys are read and written
    std::vector<std::unique_ptr<Page>> pages;   ///< filled by load
    int max_pages = 6;                          ///< pages
    int max_snapshots = 6;                      ///< snapshots per page
    bool shared_mode = false;                   ///< cells and keys carry an application name
    int max_cols = 12, max_rows = 8;            ///< grid limits (set by load)
    int current_page = 0;                       ///< the page the custom layout page shows
    juce::StringArray app_names;                ///< application names met in shared mode
    bool load_flag = false;                     ///< the first flag of load (kept only)
    bool loaded = false;                        ///< load has run

private:
    void read_page(Page& page, int p);
    void write(const juce::String& key, const juce::String& value);
    void remove(const juce::String& key);
};

} // namespace qvr_midi
