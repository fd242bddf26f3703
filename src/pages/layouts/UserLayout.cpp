// The user's custom layouts: reading the "layout_" keys of the settings (strictly: the store is
// outside input), the page and snapshot name lists, and storing, recalling and clearing
// snapshots.
#include "pages/layouts/UserLayout.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "core/LogFile.h"
#include "core/ProcessWide.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"

#include <algorithm>

namespace qvr_midi
{

namespace
{
/** Splits at `separator`, keeping empty fields ("a,,b" gives three). */
juce::StringArray split(const juce::String& text, juce::juce_wchar separator)
{
    // The result holds at least one field, because an empty text gives one empty field. Callers
    // can therefore look at fields[0] without checking the count.
    juce::StringArray out;
    int start = 0;
    for (;;)
    {
        const int at = text.indexOfChar(start, separator);
        if (at < 0)
        {
            out.add(text.substring(start));
            return out;
        }
        out.add(text.substring(start, at));
        start = at + 1;
    }
}

/** A whole decimal number with an optional sign and nothing else. */
bool is_integer(const juce::String& text)
{
    // Spaces around the number are allowed. The limit of 9 digits keeps the value within a 32-bit
    // int: 999999999 still fits, while a longer run of digits could overflow in getIntValue. A
    // sign with nothing after it fails the isNotEmpty test.
    auto t = text.trim();
    if (t.startsWithChar('-') || t.startsWithChar('+'))
        t = t.substring(1);
    return t.isNotEmpty() && t.length() <= 9 && t.containsOnly("0123456789");
}

// Decides the shorter default snapshot names and the smaller default grid, 4 x 3 instead of 6 x 5.
bool phone()
{
    return qvr_audio_app::Layout::phone.load();
}

void log_line(const juce::String& text)
{
    qvr_app::LogFile::write("User layout: " + text);
}

/** Reads one cell token; false when it is not a cell. */
bool parse_cell(const juce::String& token, bool shared, UserLayout::Cell& cell, juce::StringArray& app_names)
{
    // The reset matters because a short token sets only some members; the others must hold the
    // defaults of an empty cell (display 0, range 0 to 127) and not values from earlier use.
    cell = {};
    const auto fields = split(token, ':');
    if (!shared)
    {
        if (!is_integer(fields[0]))
            return false;
        cell.id = fields[0].getIntValue();
        // "12" alone gives parameter 12 with the default look and range, while "12:1:0:100" also
        // sets a vertical slider from 0 to 100. "-1" passes as an integer and leaves the cell
        // empty.
        if (fields.size() == 4)
        {
            for (int f = 1; f < 4; ++f)
                if (!is_integer(fields[f]))
                    return false;
            cell.display = fields[1].getIntValue();
            cell.min = fields[2].getIntValue();
            cell.max = fields[3].getIntValue();
        }
    }
    else
    {
        cell.app = fields[0];
        // An empty token is how Cell::to_text writes an empty cell in shared mode, so it is valid
        // here. The result is named "[None]" and so does not compare equal to a default Cell,
        // whose app is empty, although both have id -1.
        if (cell.app.isEmpty())
        {
            cell = {"[None]", -1, 0, 0, 127};
            return true;
        }
        if (cell.app != "[None]")
            app_names.addIfNotAlreadyThere(cell.app);
        // An application name without a number stands for running index 0, "Name:7" for index 7,
        // and five fields add display, min and max.
        if (fields.size() >= 2)
        {
            if (!is_integer(fields[1]))
                return false;
            cell.id = fields[1].getIntValue();
        }
        else
            cell.id = 0;
        if (fields.size() == 5)
        {
            for (int f = 2; f < 5; ++f)
                if (!is_integer(fields[f]))
                    return false;
            cell.display = fields[2].getIntValue();
            cell.min = fields[3].getIntValue();
            cell.max = fields[4].getIntValue();
        }
    }
    // The numbers are well formed by now; this checks their meaning. "5:3:0:127" is refused
    // because display ends at 2, and "5:0:90:10" because the range runs backwards. A range of a
    // single value is allowed.
    return cell.id >= -1 && cell.display >= 0 && cell.display <= 2 && cell.min <= cell.max;
}
} // namespace

//==================================================================================================
// Records

juce::String UserLayout::Cell::to_text(bool shared) const
{
    // The order of the numbers must match the order in which parse_cell reads them. Parameter 12
    // with default look gives "12:0:0:127", with the application name and a colon in front in
    // shared mode.
    const auto numbers = juce::String(id) + ":" + juce::String(display) + ":" + juce::String(min) + ":" +
                         juce::String(max);
    if (shared)
        return id == -1 ? juce::String() : app + ":" + numbers;
    return id == -1 ? juce::String("-1") : numbers;
}

UserLayout::Snapshot::Snapshot(UserLayout* owner_, const juce::String& name_, const juce::String& text)
    : owner(owner_), name(name_)
{
    if (text.isEmpty())
        return;
    // Two forms are accepted. to_text writes ":7:64" outside shared mode, which splits into three
    // fields with an empty application name; the shorter "7:64" gives the same key ":7". The key
    // is rebuilt from the parsed number, so "007" also becomes ":7" and is found again by
    // recall_snapshot. If a key occurs twice, the later entry wins.
    for (const auto& entry : split(text, ','))
    {
        const auto fields = split(entry, ':');
        if (fields.size() == 2 && is_integer(fields[0]) && is_integer(fields[1]))
            values[value_key({}, fields[0].getIntValue())] = fields[1].getIntValue();
        else if (fields.size() == 3 && is_integer(fields[1]) && is_integer(fields[2]))
            values[value_key(fields[0], fields[1].getIntValue())] = fields[2].getIntValue();
        // anything else is not a value entry and is skipped
    }
}

juce::String UserLayout::Snapshot::to_text() const
{
    juce::StringArray entries;
    // The map sorts keys as text, not as numbers, so ":10" comes before ":2". Equal contents
    // therefore give equal text, whatever the order in which the values were stored.
    for (const auto& [key, value] : values)
        entries.add(key + ":" + juce::String(value));
    return entries.joinIntoString(",");
}

void UserLayout::Page::copy_layout_from(const Page& other)
{
    if (&other == this)
        return;
    name = other.name;
    cols = other.cols;
    rows = other.rows;
    cells = other.cells;
    // Only the pointers are copied, so both pages then refer to the same Parameter objects.
    cell_params = other.cell_params;
}

juce::String UserLayout::Page::to_text(bool shared) const
{
    juce::StringArray parts;
    parts.add(juce::String(cols));
    parts.add(juce::String(rows));
    // Missing cells are written as empty and surplus ones are left out, so the text has exactly 2
    // + cols x rows fields. An empty 2 x 2 page in shared mode becomes "2,2,,,,", which split
    // turns back into six fields.
    for (int i = 0; i < cols * rows; ++i)
        parts.add(i < (int)cells.size() ? cells[(size_t)i].to_text(shared) : Cell().to_text(shared));
    return parts.joinIntoString(",");
}

//==================================================================================================
// The layout

UserLayout::UserLayout(qvr_app::AudioApp_Interface* app_) : app(app_)
{
    // The pointer is not owned and may be null, so load, read_page, write and remove test it
    // before use.
    settings = app != nullptr ? app->get_app_state() : qvr_audio_app::ProcessWide::get_app_state();
}

UserLayout::~UserLayout() = default;

juce::String UserLayout::default_snapshot_name(int s)
{
    // `s` counts from 0 but the name counts from 1, so snapshot 0 is "Snapshot 1".
    return (phone() ? "Snap " : "Snapshot ") + juce::String(s + 1);
}

juce::String UserLayout::clean_name(const juce::String& name)
{
    // A comma left inside a name would be read as two names by the next load and would shift all
    // names after it. get_names joins the names as they stand, so a new name has to pass through
    // here before it is put into a record.
    return name.removeCharacters(",").trim();
}

juce::String UserLayout::value_key(const juce::String& app_name, int index)
{
    return app_name + ":" + juce::String(index);
}

UserLayout::Page* UserLayout::get_current_page() const
{
    // current_page is a public member that anyone can set, so it is checked on each call. Before
    // load the list is empty and the result is null for any index.
    return current_page >= 0 && current_page < (int)pages.size() ? pages[(size_t)current_page].get() : nullptr;
}

void UserLayout::write(const juce::String& key, const juce::String& value)
{
    if (settings != nullptr)
        settings->set_property(key, value, true);
}

void UserLayout::remove(const juce::String& key)
{
    if (settings != nullptr && settings->has_property(key))
        settings->remove_property(key);
}

void UserLayout::read_page(Page& page, int p)
{
    // These defaults stay in force when the key is absent or its text is refused.
    page.cols = phone() ? 4 : 6;
    page.rows = phone() ? 3 : 5;
    page.cells.clear();
    const auto key = "layout_" + juce::String(p);
    if (settings != nullptr && settings->has_property(key))
    {
        const auto text = settings->get_property(key).toString();
        const auto tokens = split(text, ',');
        // Both sizes are checked before any cell is read: 2 to 12 columns, 2 to 8 rows, and at
        // least one cell token after them. "6,5" alone is refused.
        const bool size_ok = tokens.size() >= 3 && is_integer(tokens[0]) && is_integer(tokens[1]) &&
                             tokens[0].getIntValue() >= 2 && tokens[0].getIntValue() <= 12 &&
                             tokens[1].getIntValue() >= 2 && tokens[1].getIntValue() <= 8;
        juce::String fault = size_ok ? juce::String() : juce::String("no valid size");
        // The cells are gathered apart from the page, which changes only once the whole text has
        // proved valid. One bad token thus refuses the page as a whole and no half-read grid
        // remains.
        std::vector<Cell> cells;
        // Tokens 0 and 1 are the size, so token t is cell t - 2. The loop ends at the first fault,
        // and that one is logged.
        for (int t = 2; size_ok && fault.isEmpty() && t < tokens.size(); ++t)
        {
            Cell cell;
            if (!parse_cell(tokens[t], shared_mode, cell, app_names))
                fault = "cell " + juce::String(t - 2) + " \"" + tokens[t].substring(0, 40) + "\" is not a cell";
            cells.push_back(cell);
        }
        if (fault.isEmpty())
        {
            page.cols = tokens[0].getIntValue();
            page.rows = tokens[1].getIntValue();
            page.cells = std::move(cells);
        }
        else
            log_line("\"" + key + "\" ignored (" + fault + "); the page starts empty");
    }
    // A page holds exactly its cols x rows cells (a short list is padded with empty cells, a
    // long one cut), and no more than the layout mode can show.
    page.cols = juce::jmin(page.cols, max_cols);
    page.rows = juce::jmin(page.rows, max_rows);
    // The count is taken after the limits are applied: a 6 x 5 page under a limit of 4 columns
    // becomes 4 x 5 and keeps 20 cells.
    const auto count = (size_t)juce::jmax(page.cols * page.rows, 0);
    page.cells.resize(count, Cell{});
}

void UserLayout::load(bool flag, bool shared, int cols_limit, int rows_limit)
{
    // read_page uses shared_mode and both limits, so they are set before any page is read. A later
    // call still replaces these four values but leaves the pages as they are.
    load_flag = flag;
    shared_mode = shared;
    max_cols = juce::jlimit(2, 12, cols_limit);
    max_rows = juce::jlimit(2, 8, rows_limit);
    if (loaded)
        return; // pages are read once; the records are the truth afterwards
    loaded = true;
    // A missing or empty property splits into one empty field, which the tests below replace by a
    // default name.
    const auto names = settings != nullptr ? split(settings->get_property("layout_names").toString(), ',')
                                           : juce::StringArray();
    for (int p = 0; p < max_pages; ++p)
    {
        auto page = std::make_unique<Page>();
        read_page(*page, p);
        page->name = p < names.size() && names[p].isNotEmpty() ? names[p] : "Page " + juce::String(p + 1);
        const auto snap_names =
            settings != nullptr
                ? split(settings->get_property("layout_snapshot_names_" + juce::String(p)).toString(), ',')
                : juce::StringArray();
        for (int s = 0; s < max_snapshots; ++s)
        {
            const auto name = s < snap_names.size() && snap_names[s].isNotEmpty() ? snap_names[s]
                                                                                   : default_snapshot_name(s);
            const auto text = settings != nullptr
                                  ? settings->get_property("layout_snapshot_" + juce::String(p) + "_" + juce::String(s))
                                        .toString()
                                  : juce::String();
            // A snapshot is made even when nothing is stored for it, so each page has
            // max_snapshots entries and an index from the selector finds a record. The owner
            // pointer stays valid because the layout owns the pages and cannot be copied.
            page->snapshots.push_back(std::make_unique<Snapshot>(this, name, text));
        }
        pages.push_back(std::move(page));
    }
}

juce::StringArray& UserLayout::get_names(juce::StringArray& out, bool for_pages, bool save)
{
    out.clear();
    // Two lists are built because the brackets are for display only. If they were stored, they
    // would become part of the name and an empty page would gain another pair after each load.
    juce::StringArray plain;
    if (for_pages)
        for (auto& page : pages)
        {
            const bool empty = std::all_of(page->cells.begin(), page->cells.end(),
                                           [](const Cell& c) { return c.id == -1; });
            plain.add(page->name);
            out.add(empty ? "[" + page->name + "]" : page->name);
        }
    else if (auto* page = get_current_page())
        for (auto& snapshot : page->snapshots)
        {
            plain.add(snapshot->name);
            out.add(snapshot->values.empty() ? "[" + snapshot->name + "]" : snapshot->name);
        }
    if (save)
        write(for_pages ? juce::String("layout_names") : "layout_snapshot_names_" + juce::String(current_page),
              plain.joinIntoString(","));
    return out;
}

void UserLayout::save_snapshots()
{
    for (size_t p = 0; p < pages.size(); ++p)
        for (size_t s = 0; s < pages[p]->snapshots.size(); ++s)
        {
            const auto key = "layout_snapshot_" + juce::String((int)p) + "_" + juce::String((int)s);
            const auto& snapshot = *pages[p]->snapshots[s];
            // No key and an empty snapshot mean the same to load. Removing the key also stops old
            // values from coming back after a snapshot was cleared.
            if (snapshot.values.empty())
                remove(key);
            else
                write(key, snapshot.to_text());
        }
}

void UserLayout::clear_snapshot(int s)
{
    auto* page = get_current_page();
    if (page == nullptr || s < 0 || s >= (int)page->snapshots.size())
        return;
    auto& snapshot = *page->snapshots[(size_t)s];
    snapshot.values.clear();
    snapshot.name = default_snapshot_name(s);
    save_snapshots();
    // get_names is called here for its saving; the list it fills is not used. The default name
    // must already be set, since that is what gets stored.
    juce::StringArray names;
    get_names(names, false, true);
}

int UserLayout::store_snapshot(int s)
{
    auto* page = get_current_page();
    if (page == nullptr || s < 0 || s >= (int)page->snapshots.size())
        return 0;
    auto& snapshot = *page->snapshots[(size_t)s];
    snapshot.values.clear();
    // recall_snapshot forms the application name in the same way. The two must stay alike, or
    // stored keys would no longer match.
    const auto app_name = shared_mode && settings != nullptr ? settings->get_app_name() : juce::String();
    // Cells without a parameter are passed over, and a parameter shown in two cells has one key,
    // so it is kept and counted once. If no parameter is left, the snapshot is empty and saving
    // removes its key.
    for (auto* p : page->cell_params)
        if (p != nullptr)
            snapshot.values[value_key(app_name, p->index)] = p->get_current_value();
    save_snapshots();
    return (int)snapshot.values.size();
}

int UserLayout::recall_snapshot(int s)
{
    auto* page = get_current_page();
    if (page == nullptr || s < 0 || s >= (int)page->snapshots.size())
        return 0;
    const auto& snapshot = *page->snapshots[(size_t)s];
    if (snapshot.values.empty())
        return 0;
    // Without an engine the values are still set and counted, but not sent.
    auto* engine = app != nullptr ? app->get_midi_processor() : nullptr;
    const auto app_name = shared_mode && settings != nullptr ? settings->get_app_name() : juce::String();
    int count = 0;
    for (const auto& [key, value] : snapshot.values)
    {
        // The last colon separates the name from the index: ":7" gives an empty name and 7.
        const auto colon = key.lastIndexOfChar(':');
        const auto key_app = colon >= 0 ? key.substring(0, colon) : juce::String();
        const int index = colon >= 0 ? key.substring(colon + 1).getIntValue() : key.getIntValue();
        // Entries of another application, or for parameters that are no longer on the page, match
        // nothing here. They stay in the snapshot but are not counted, so the result can be
        // smaller than the number of kept values.
        for (auto* p : page->cell_params)
        {
            if (p == nullptr || key_app != app_name || index != p->index)
                continue;
            // A kept value the parameter cannot take is neither applied nor sent.
            if (value >= p->min && value <= p->max)
            {
                p->set_val(value, false, true);
                if (engine != nullptr)
                    engine->send_param(p, true, true, false);
                ++count;
            }
            break; // a parameter shown in two cells is set once
        }
    }
    return count;
}

void UserLayout::reset_cells()
{
    // The list is sized for the largest grid while cols and rows stay as they are. With limits of
    // 12 x 8 it holds 96 cells, yet a 6 x 5 page still writes only its first 30. Nothing is stored
    // until save_page is called.
    if (auto* page = get_current_page())
        page->cells.assign((size_t)(max_cols * max_rows), Cell{});
}

void UserLayout::save_page(int p)
{
    if (p < 0 || p >= (int)pages.size())
        return;
    // shared_mode chooses the form of the cell texts, and read_page chooses its way of parsing by
    // the same flag.
    write("layout_" + juce::String(p), pages[(size_t)p]->to_text(shared_mode));
}

} // namespace qvr_midi
