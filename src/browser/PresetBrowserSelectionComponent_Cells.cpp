// A list of the preset browser: cell colours, drag labels, clicks and the chosen entry.
#include "browser/PresetBrowserSelectionComponent.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "presets/Presets.h"

#include <unordered_set>

namespace qvr_gui
{

namespace
{
/** The colour of a cell that stands for a duplicate. */
const juce::Colour duplicate_colour{0xff6f4f4fu};
/** JUCE's combo-box background colour id: the look-and-feel colour duplicate-mode cells start
    from. */
constexpr int combo_background_id = 0x1000b00;
/** The right mouse button among JUCE's raw modifier flags. */
constexpr int right_button = 0x20;
} // namespace

// Multiplies red, green and blue by the factor and leaves alpha alone. Fractions are cut off and
// results above 255 are clamped, so the grey 0xff808080 at 0.625 becomes 0xff505050 (128 * 0.625 =
// 80).
juce::Colour PresetBrowserSelectionComponent::scaled(juce::Colour colour, float factor)
{
    auto channel = [factor](juce::uint8 c) { return (juce::uint8)juce::jlimit(0, 255, (int)((float)c * factor)); };
    return juce::Colour(channel(colour.getRed()), channel(colour.getGreen()), channel(colour.getBlue()),
                        colour.getAlpha());
}

juce::Colour PresetBrowserSelectionComponent::duplicates_base_colour()
{
    const auto base = juce::LookAndFeel::getDefaultLookAndFeel().findColour(combo_background_id);
    // Moves a channel about one eleventh of the way to white by shrinking its distance from 255: 0
    // becomes 23, while 255 stays 255.
    auto lighten = [](juce::uint8 c) { return (juce::uint8)(int)(255.0f - (float)(255 - c) * 0.9090909f); };
    return juce::Colour(lighten(base.getRed()), lighten(base.getGreen()), lighten(base.getBlue()), base.getAlpha());
}

void PresetBrowserSelectionComponent::set_colour_mode(int mode)
{
    // The automatic mode is replaced by a concrete one before it is stored, chosen from the source
    // of the moment. A later change of source does not redo that choice by itself.
    if (mode == colour_auto)
        mode = source == source_external ? colour_duplicates
                                         : (source == source_files ? colour_plain : colour_init_empty);
    colour_mode = mode;
    grid.refresh_from_provider(true);
    grid.repaint();
}

void PresetBrowserSelectionComponent::set_drag_enabled(bool on)
{
    drag_enabled = on;
    // The label tells a drop target which of the two lists the drag came from.
    const juce::String description = on ? (right_list ? "PresetOrganiser" : "PresetBrowser") : "";
    for (int i = 0; i < grid.get_cell_count(); ++i)
        if (auto* cell = grid.get_cell(i))
        {
            cell->drag_description = description;
            // The index is the cell's position in the grid, not a row of the listing or a store
            // index, and it is set even when dragging is turned off.
            cell->getProperties().set("cell_index", i);
        }
}

// Gives one colour for each text from first up to first + count or the end of the texts, in row
// order. With 100 texts, first = 80 and count = 32, the result holds 21 colours: the navigation
// cell and rows 80 to 99.
juce::Array<juce::Colour> PresetBrowserSelectionComponent::get_cell_colours(const juce::StringArray& texts,
                                                                              int first, int count)
{
    juce::Array<juce::Colour> colours;
    // Plain mode answers with an empty array, before even the navigation cell gets an entry.
    if (colour_mode == colour_plain || colour_mode == colour_auto)
        return colours;
    // A page after the first starts with its navigation cell.
    if (first != 0)
        colours.add(juce::Colour());

    auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr;
    const int end = juce::jmin(first + count, texts.size());

    if (colour_mode == colour_duplicates)
    {
        const auto known = scaled(juce::Colour(state != nullptr ? state->highlight_colour : 0xff808080u), 0.71428573f);
        const auto base = duplicates_base_colour();
        for (int r = first; r < end; ++r)
        {
            // The later test wins: a duplicate label replaces the known colour. Rows past the end
            // of external_known keep the base colour.
            auto c = base;
            if (source == source_external && r < (int)external_known.size() && external_known[(size_t)r])
                c = known;
            if (texts[r].startsWith("[DUPL"))
                c = duplicate_colour;
            colours.add(c);
        }
        return colours;
    }

    if (colour_mode == colour_init_empty)
    {
        juce::Colour accent(state != nullptr ? state->accent_colour : 0u);
        // Zero alpha covers both a skin without an accent and a missing app state, which gives 0
        // above.
        if (accent.getAlpha() == 0)
            accent = juce::Colour(0xff808080u); // no accent in the skin: a neutral grey
        accent = scaled(accent, 0.625f);
        // The store entries that duplicate an earlier one.
        std::unordered_set<int> duplicates;
        // Duplicates are looked up once per call and kept in a set, so each row below costs just
        // one lookup. External and file lists leave the set empty.
        if (source == source_internal || source == source_user)
            if (auto* store = get_store())
                for (int d : store->find_duplicates(false))
                    duplicates.insert(d);
        for (int r = first; r < end; ++r)
        {
            const auto& t = texts[r];
            // An empty text keeps this default, which is transparent black. "[Empty]" is tested
            // before ": Init", so a text with both counts as empty.
            juce::Colour c;
            if (t.contains("[Empty]"))
                c = juce::Colour(0xff202020u);
            else if (t.contains(": Init"))
                c = juce::Colour(0xffb8b8b8u);
            else if (t.isNotEmpty())
                c = accent;
            // The duplicate colour is applied last and overrides the text's colour. Duplicates are
            // store indices, so the row has to be mapped first.
            const int index = store_index_of(r);
            if (index >= 0 && duplicates.count(index) != 0)
                c = duplicate_colour;
            colours.add(c);
        }
        return colours;
    }

    // Category or genre colours.
    const bool by_category = colour_mode == colour_category;
    // Any mode not handled above and other than category ends up using the genre colours.
    const auto& list = by_category ? category_colours : genre_colours;
    auto* db = get_db();
    auto* store = get_store();
    for (int r = first; r < end; ++r)
    {
        // A blank row still adds an entry; skipping it would shift the colours of the rows after
        // it.
        if (texts[r].isEmpty())
        {
            colours.add(juce::Colour());
            continue;
        }
        // Stays -1 when the database, the store, the path or the preset is absent, which leads to
        // entry 0 below.
        int value = -1;
        if (source == source_external)
        {
            if (db != nullptr && r < external_paths.size())
                value = by_category ? db->get_category(external_paths[r]) : db->get_genre(external_paths[r]);
        }
        else if (store != nullptr)
        {
            const int index = store_index_of(r);
            if (auto* preset = index >= 0 ? store->get_preset(index) : nullptr)
                value = by_category ? preset->get_category(!filter.db_categories)
                                    : preset->get_genre(!filter.db_genres);
        }
        // Entry 0 of a colour list stands for "[All]"; an entry past its end shows black.
        const int entry = value + 1;
        // A category of 3 takes entry 4, and -1 takes entry 0. With 10 colours in the list, a
        // value of 9 asks for entry 10 and shows black.
        colours.add(entry >= 0 && entry < list.size() ? list[entry] : juce::Colour(0xff000000u));
    }
    return colours;
}

//==================================================================================================
// Clicks

void PresetBrowserSelectionComponent::selection_clicked(juce::Component*, int row, const juce::String& text,
                                                        int modifiers)
{
    if (row < 0)
        return;
    // A right click is handled first and returns, so opening the menu does not select or load the
    // entry.
    if ((modifiers & right_button) != 0)
    {
        show_rhm(row, text);
        return;
    }
    select_entry(row);
    // Bits 1 and 2 of JUCE's modifier flags are Shift and Ctrl. With both held, a click in an
    // organiser's internal list selects the entry and then opens the rename dialog.
    if (organiser && source == source_internal && (modifiers & 3) == 3)
        if (const int index = store_index_of(row); index >= 0)
            rename(index);
}

const qvr_app::BrowserDB_Interface::Entry* PresetBrowserSelectionComponent::external_entry(int row) const
{
    // Filler rows past the listing and a missing database give nullptr, so callers must test the
    // result.
    auto* db = get_db();
    if (db == nullptr || row < 0 || row >= external_paths.size())
        return nullptr;
    return db->find_entry(filter.pack + 1, external_paths[row]);
}

// Makes the row current and tells the listeners, in a way that depends on the source. In an
// external list nullptr does not prove that nothing was chosen: without a store the entry is still
// selected and announced.
qvr_midi::Preset* PresetBrowserSelectionComponent::select_entry(int row)
{
    // A filler cell past the listing stands for nothing.
    switch (source)
    {
    case source_internal:
    {
        const int index = store_index_of(row);
        auto* store = get_store();
        auto* preset = index >= 0 && store != nullptr ? store->get_preset(index) : nullptr;
        if (preset == nullptr)
            return nullptr;
        // Stored before the listeners run, so that they see the new selection if they ask for it.
        selected_store_index = index;
        if (listener != nullptr)
            listener->entry_selected(index, true, false);
        if (browser_listener != nullptr)
            browser_listener->entry_chosen(this, index);
        return preset;
    }
    case source_external:
    {
        const auto* entry = external_entry(row);
        if (entry == nullptr)
            return nullptr;
        auto* store = get_store();
        // This is the edit buffer, fetched before the listener loads the entry into it. Its
        // contents are the chosen entry only after preset_selected below.
        auto* preset = store != nullptr ? store->get_work_preset(0) : nullptr;
        // set_entry_attribute compares paths with this one to decide whether a change concerns the
        // loaded entry.
        selected_external = external_paths[row];
        if (listener != nullptr)
            listener->preset_selected(entry, true);
        return preset;
    }
    case source_user:
    {
        // The row itself is the user store's index here, with no mapping through store_index_of.
        auto* preset = user_store != nullptr && row < user_store->size() ? user_store->get_preset(row) : nullptr;
        if (preset != nullptr && listener != nullptr)
            listener->user_preset_selected(preset);
        return preset;
    }
    default:
        return nullptr;
    }
}

std::vector<int> PresetBrowserSelectionComponent::rows_for_menu(int row) const
{
    // A selection of several rows wins even when the clicked row is not part of it. With rows 2
    // and 5 selected, a right click on 9 acts on 2 and 5; with only row 2 selected, it acts on 9.
    auto selected = grid.get_selected();
    if (selected.size() > 1)
        return selected;
    return {row};
}

std::vector<int> PresetBrowserSelectionComponent::store_indices(const std::vector<int>& rows) const
{
    // Rows without a store entry are dropped and the order is kept. The result can be shorter than
    // rows, or empty, so positions in the two must not be paired.
    std::vector<int> out;
    for (int r : rows)
        if (const int index = store_index_of(r); index >= 0)
            out.push_back(index);
    return out;
}

} // namespace qvr_gui
