// The preset browser's filters: the combo entries with their counts, the left list's filter
// record, and the category and genre colour lists with their settings.
#include "browser/PresetBrowser.h"

#include "core/AppState.h"
#include "core/Interfaces.h"

namespace qvr_gui
{

namespace
{
/** A colour list setting: unsigned decimal ARGB values joined with ",". */
juce::String colours_to_text(const juce::Array<juce::Colour>& colours)
{
    juce::StringArray pieces;
    // The unsigned 64-bit cast keeps opaque colours positive: 0xff0000ff is written as 4278190335.
    for (const auto& c : colours)
        pieces.add(juce::String((juce::uint64)c.getARGB()));
    return pieces.joinIntoString(",");
}

/** The colours of a setting; a piece that is not a number gives colour 0. */
juce::Array<juce::Colour> colours_from_text(const juce::String& text)
{
    juce::Array<juce::Colour> out;
    for (const auto& piece : juce::StringArray::fromTokens(text, ",", {}))
    {
        // Each piece yields one colour, even an unreadable one, because a colour's position in the
        // list is its combo entry. "255,x,16711680" gives three colours with 0 in the middle, so
        // the third keeps index 2.
        const auto t = piece.trim();
        const bool number = t.isNotEmpty() && t.containsOnly("0123456789");
        out.add(juce::Colour(number ? (juce::uint32)(t.getLargeIntValue() & 0xffffffff) : 0u));
    }
    return out;
}
} // namespace

// Maps a position in the rating combo to the filter's rating value; the table must follow the
// order in which counts_changed builds the items. Entry 1, five stars, gives 4, entry 5, one star,
// gives 0, "[None]" gives -1 and "[Rated]" gives -2. "[All]" and positions outside the table, such
// as -1 for no selection, give -3, which update_drag reads as no rating filter.
int PresetBrowser::rating_for_entry(int entry)
{
    static const int values[] = {-3, 4, 3, 2, 1, 0, -1, -2};
    return entry >= 0 && entry < 8 ? values[entry] : -3;
}

// Shrinks each channel's distance to 255 by 1 / (1 + amount) and leaves alpha alone. With amount
// 0.3 a channel of 0 becomes 58 and one of 128 becomes 157, while 255 stays put.
juce::Colour PresetBrowser::brighter(juce::Colour c, float amount)
{
    const float f = 1.0f / (1.0f + amount);
    auto ch = [f](juce::uint8 v) { return (juce::uint8)(int)(255.0f - (float)(255 - v) * f); };
    return juce::Colour(ch(c.getRed()), ch(c.getGreen()), ch(c.getBlue()), c.getAlpha());
}

// Scales each channel towards 0 by the same factor and keeps alpha; with amount 0.3 a channel of
// 255 becomes 196.
juce::Colour PresetBrowser::darker(juce::Colour c, float amount)
{
    const float f = 1.0f / (1.0f + amount);
    auto ch = [f](juce::uint8 v) { return (juce::uint8)(int)((float)v * f); };
    return juce::Colour(ch(c.getRed()), ch(c.getGreen()), ch(c.getBlue()), c.getAlpha());
}

// Builds the list in combo order: a fully transparent colour at index 0, where counted puts
// "[All]", then six groups of three shades. That makes 19 colours, and the category list gets one
// more for 20. load_colours uses this length to fill up a short setting.
juce::Array<juce::Colour> PresetBrowser::default_colours(bool category)
{
    juce::Array<juce::Colour> out{juce::Colour(0x00000000u)};
    for (juce::uint32 base : {0xff800080u, 0xff0000ffu, 0xff008000u, 0xffff0000u})
    {
        const juce::Colour c(base);
        out.addArray({c, brighter(c, 0.3f), brighter(c, 0.6f)});
    }
    const juce::Colour yellow(0xffffff00u);
    out.addArray({darker(yellow, 0.3f), yellow, brighter(yellow, 0.6f)});
    const juce::Colour orange(0xffff8c00u);
    out.addArray({orange, brighter(orange, 0.3f), brighter(orange, 0.6f)});
    if (category)
        out.add(brighter(juce::Colour(0xff008080u), 0.3f));
    return out;
}

bool PresetBrowser::has_category_filter()
{
    auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr;
    auto* db = get_db();
    return state != nullptr && state->get_flag("has_patch_browse") && db != nullptr && db->keeps_categories();
}

// When this is false, update_filters writes -1 for the genre whatever the combo shows, and
// counts_changed leaves the genre combo untouched.
bool PresetBrowser::has_genre_filter()
{
    auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr;
    auto* db = get_db();
    return genre_and_rating_shown && state != nullptr && state->get_flag("has_patch_browse") &&
           db != nullptr && db->keeps_genres();
}

// Unlike the category and genre filters, this one depends on the state's flag and the display
// switch alone, not on a database.
bool PresetBrowser::has_rating_filter()
{
    auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr;
    return genre_and_rating_shown && state != nullptr && state->get_flag("browser_has_rating");
}

// A database that keeps categories supplies the names; otherwise they come from the application
// state. The cast is needed because category_names is read from the concrete AppState, and a
// failed cast gives an empty list.
juce::StringArray PresetBrowser::get_category_names()
{
    auto* db = get_db();
    if (db != nullptr && db->keeps_categories())
        return db->get_category_names();
    auto* state = get_app() != nullptr ? dynamic_cast<qvr_audio_app::AppState*>(get_app()->get_app_state()) : nullptr;
    return state != nullptr ? state->category_names : juce::StringArray();
}

juce::StringArray PresetBrowser::get_genre_names()
{
    auto* db = get_db();
    if (db != nullptr && db->keeps_genres())
        return db->get_genre_names();
    auto* state = get_app() != nullptr ? dynamic_cast<qvr_audio_app::AppState*>(get_app()->get_app_state()) : nullptr;
    return state != nullptr ? state->genre_names : juce::StringArray();
}

void PresetBrowser::fill_pack_combo()
{
    // "[All]" takes position 0, which is why update_filters subtracts 1 from the selected position
    // to get the pack.
    juce::StringArray items{"[All]"};
    if (auto* db = get_db())
        items.addArray(db->get_pack_names(true));
    SelectionComponent::Options options;
    pack_combo.set_popup(popup_holder(2), 16, 16, items, options);
    pack_combo.addListener(this);
}

//==================================================================================================
// Colour lists

void PresetBrowser::load_colours()
{
    auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr;
    const auto category_defaults = default_colours(true);
    category_colours.clearQuick();
    if (state != nullptr && state->has_property("category_cols"))
        category_colours = colours_from_text(state->get_property("category_cols").toString());
    // A setting shorter than the defaults is filled up from its own length onwards: five stored
    // colours keep indices 0 to 4 and the defaults supply 5 to 19. Without a setting the loop
    // starts at 0 and copies them all.
    for (int i = category_colours.size(); i < category_defaults.size(); ++i)
        category_colours.add(category_defaults[i]);
    genre_colours.clearQuick();
    // A stored genre list is used at its own length; setup_colour_combo and set_list_colour deal
    // with entries past its end.
    if (state != nullptr && state->has_property("genre_cols"))
        genre_colours = colours_from_text(state->get_property("genre_cols").toString());
    else
        genre_colours = default_colours(false);
}

// set_list_colour changes only the list in memory; the new colours reach the settings through this
// call.
void PresetBrowser::save_category_colours()
{
    if (auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr)
        state->set_property("category_cols", colours_to_text(category_colours), true);
}

void PresetBrowser::save_genre_colours()
{
    if (auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr)
        state->set_property("genre_cols", colours_to_text(genre_colours), true);
}

// Changes one colour in memory and redraws what shows it: the combo, its popup and the grids of
// both lists. The two lists must exist by then, as their pointers are used unchecked.
void PresetBrowser::set_list_colour(bool category, int index, juce::Colour colour)
{
    if (index < 0)
        return;
    auto& list = category ? category_colours : genre_colours;
    // An entry past the end is reached by the default colours first, so it lands at its index.
    const auto defaults = default_colours(category);
    // JUCE's Array::set appends when the index is at or past the end, so a gap would put the
    // colour too early. For a genre list of 19 and index 21, entries 19 and 20 are filled with
    // black first and the colour then lands at 21.
    while (list.size() < index)
        list.add(list.size() < defaults.size() ? defaults[list.size()] : juce::Colour(0xff000000u));
    list.set(index, colour);
    auto& combo = category ? category_combo : genre_combo;
    combo.popup.refresh_from_provider(true);
    combo.repaint();
    for (auto* l : {left_list.get(), right_list.get()})
        l->get_grid().refresh_from_provider(true);
}

void PresetBrowser::setup_colour_combo(MultiCombo& combo, bool category)
{
    combo.set_colour_provider(
        [this, category](const juce::StringArray& texts, int, int)
        {
            // The list is looked up on each call rather than captured, so a refresh from the
            // provider picks up edited colours. Texts beyond the list's end get opaque black,
            // which keeps one colour per text.
            const auto& list = category ? category_colours : genre_colours;
            juce::Array<juce::Colour> out;
            for (int i = 0; i < texts.size(); ++i)
                out.add(i < list.size() ? list[i] : juce::Colour(0xff000000u));
            return out;
        });
    if (!organiser)
        return;
    // SHIFT with a choice opens the colour editor of that entry; the choice filters all the same.
    combo.set_on_select(
        [this, category](int index, const juce::String&)
        {
            if (!juce::ModifierKeys::currentModifiers.isShiftDown())
                return true;
            const auto& list = category ? category_colours : genre_colours;
            juce::Rectangle<int> bounds(0, 50, 500, 350);
            show_colour_selector(index < list.size() ? list[index] : juce::Colour(0u), index, bounds,
                                 [this, category](int i, juce::Colour c) { set_list_colour(category, i, c); },
                                 [this, category](int, juce::Colour)
                                 {
                                     // Only the list that was edited is written back to its
                                     // setting.
                                     if (category)
                                         save_category_colours();
                                     else
                                         save_genre_colours();
                                 });
            return true;
        });
}

//==================================================================================================
// The filter record

void PresetBrowser::update_filters(bool rebuild_locations)
{
    ++filter_updates;
    refresh_path_list();
    auto* db = get_db();
    if (rebuild_locations && db != nullptr)
    {
        SelectionComponent::Options small;
        small.cell_height = 20;
        const auto& locations = db->get_locations();
        location_combo.set_popup(popup_holder(1), 1, locations.size(), locations, small);
        // A current location missing from the list gives -1, which is raised to 0 so the first one
        // is shown. The selection is silent, so rebuilding the combo does not count as a choice by
        // the user.
        const int current = locations.indexOf(db->get_location());
        location_combo.setSelectedItemIndex(juce::jmax(0, current), juce::dontSendNotification);
    }
    auto& filter = left_list->filter;
    if (db != nullptr)
    {
        left_list->menu_items = db->get_menu_builder();
        left_list->menu_result_hook = db->get_menu_handler();
    }
    // Without a rating filter the value is that of entry 0, -3, so a selection left in the combo
    // has no effect.
    filter.rating =
        has_rating_filter() ? rating_for_entry(rating_combo.getSelectedItemIndex()) : rating_for_entry(0);
    // Position 0 is "[All]", so position 3 means category 2 and position 0 means -1. An empty
    // selection gives -1 - 1 = -2, which jmax raises to -1, the value for no filter. Genre and
    // pack follow the same rule.
    filter.category = has_category_filter() ? juce::jmax(-1, category_combo.getSelectedItemIndex() - 1) : -1;
    filter.genre = has_genre_filter() ? juce::jmax(-1, genre_combo.getSelectedItemIndex() - 1) : -1;
    filter.pack = juce::jmax(-1, pack_combo.getSelectedItemIndex() - 1);
    filter.text = filter_string;
    // Cleared first so that no attribute without a combo lingers in the record. The positions are
    // stored unshifted, because these combos have their own first value in place of "[All]", and
    // no selection counts as 0.
    filter.attributes.clear();
    for (auto* combo : attribute_combos)
        filter.attributes[combo->getName()] = juce::jmax(0, combo->getSelectedItemIndex());
    // update_drag reads the filter, and refresh_list belongs to the list that holds it, so both
    // come after the whole record has been written.
    update_drag();
    left_list->refresh_list();
    initialised = true;
}

// Puts "[All]" in front and the count behind each name; a name with no count shows 0. Names Bass
// and Lead with the single count 3 give "[All]", "Bass (3)" and "Lead (0)".
juce::StringArray PresetBrowser::counted(const juce::StringArray& names, const std::vector<int>& counts)
{
    juce::StringArray items{"[All]"};
    for (int i = 0; i < names.size(); ++i)
        items.add(names[i] + " (" + juce::String(i < (int)counts.size() ? counts[(size_t)i] : 0) + ")");
    return items;
}

void PresetBrowser::replace_items(MultiCombo& combo, const juce::StringArray& items)
{
    // The choice is kept by position, since the texts change with their counts. A position that
    // the new items lack, or -1, reads as an empty string from the StringArray, and the combo is
    // then left with nothing selected.
    const int chosen = combo.getSelectedItemIndex();
    combo.clear(juce::dontSendNotification);
    // Ids start at 1 because JUCE reserves 0 for no selection.
    combo.addItemList(items, 1);
    const auto text = items[chosen];
    combo.popup.set_items(items, false, false, text);
    if (text.isNotEmpty())
        combo.setSelectedItemIndex(chosen, juce::dontSendNotification);
}

void PresetBrowser::counts_changed(List* list, const std::vector<int>& categories, const std::vector<int>& genres,
                                   const std::vector<int>& ratings, const std::vector<std::vector<int>>& attributes)
{
    // The combos describe the left list's filter, so counts from the other list are ignored. The
    // items are replaced without notification, so new counts are not taken for a new filter
    // choice.
    if (list != left_list.get())
        return;
    if (has_category_filter())
        replace_items(category_combo, counted(get_category_names(), categories));
    if (has_genre_filter())
        replace_items(genre_combo, counted(get_genre_names(), genres));

    // Ratings are counted by rating + 1: unrated first, then one to five stars.
    auto count = [&ratings](int k) { return k < (int)ratings.size() ? ratings[(size_t)k] : 0; };
    // The item order must match rating_for_entry. Five stars is rating 4 and so uses count(5), one
    // star uses count(1), and "[Rated]" adds up counts 1 to 5 while leaving out the unrated
    // count(0).
    juce::StringArray rating_items{"[All]"};
    const char* stars[] = {"*****", "****", "***", "**", "*"};
    for (int s = 0; s < 5; ++s)
        rating_items.add(juce::String(stars[s]) + " (" + juce::String(count(5 - s)) + ")");
    rating_items.add("[None] (" + juce::String(count(0)) + ")");
    rating_items.add("[Rated] (" + juce::String(count(1) + count(2) + count(3) + count(4) + count(5)) + ")");
    replace_items(rating_combo, rating_items);

    if (auto* db = get_db())
    {
        const auto& definitions = db->get_user_filters();
        // Bounded by both the definitions and the combos, as either may be shorter.
        for (int a = 0; a < (int)definitions.size() && a < attribute_combos.size(); ++a)
        {
            const auto& values = definitions[(size_t)a].value_names;
            const auto& counts = a < (int)attributes.size() ? attributes[(size_t)a] : std::vector<int>();
            juce::StringArray items;
            // The first value carries no count, so value j takes count j - 1. Values Any, Soft and
            // Hard with counts 2 and 5 give "Any", "Soft (2)" and "Hard (5)".
            for (int j = 0; j < values.size(); ++j)
                items.add(j == 0 ? values[j]
                                 : values[j] + " (" +
                                       juce::String(j - 1 < (int)counts.size() ? counts[(size_t)(j - 1)] : 0) + ")");
            replace_items(*attribute_combos[a], items);
        }
    }
}

} // namespace qvr_gui
