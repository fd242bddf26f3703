// The grid chooser: building the cells, items and pages, the cell texts (two-line cells, line
// breaking, navigation cells), measuring and laying the cells out.
#include "controls/SelectionComponent.h"

#include "controls/MyCombo.h"
#include "core/Layout.h"
#include "params/Layouts.h"
#include "params/StringHash.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace qvr_gui
{

namespace
{
/** The widths of texts in one font (its name, style, height, scale and kerning). */
struct Font_Key
{
    // A font's identity here is just what changes a text's width. Two fonts that agree in these
    // five values share one set of kept widths.
    juce::String name, style;
    float height = 0.0f, scale = 0.0f, kerning = 0.0f;

    explicit Font_Key(const juce::Font& font)
        : name(font.getTypefaceName()), style(font.getTypefaceStyle()), height(font.getHeight()),
          scale(font.getHorizontalScale()), kerning(font.getExtraKerningFactor())
    {
    }
    bool operator==(const Font_Key& o) const
    {
        // The numbers are compared first, so a font of another height is ruled out without
        // comparing any strings.
        return height == o.height && scale == o.scale && kerning == o.kerning && name == o.name && style == o.style;
    }
};

using Widths = std::unordered_map<juce::String, float, qvr_midi::StringHash>;

/** The widths of texts measured in `font`, kept per font and text: a page's grids measure the same
    lists (destinations, waves, notes) again and again, when they are built and when the skin
    changes. Message thread, like the grids. */
Widths& widths_in(const juce::Font& font)
{
    // Adding at the end of a deque leaves references to its other entries valid, so the map handed
    // out for one font survives the arrival of another. A vector would move the maps when it
    // grows.
    static std::deque<std::pair<Font_Key, Widths>> fonts; // a font's widths stay where they are
    Font_Key key(font);
    for (auto& [k, widths] : fonts)
        if (k == key)
            return widths;
    // At 64 fonts the whole store is emptied, which ends every reference given out earlier. A
    // caller must finish with one font's map before asking for another, as text_width does.
    if (fonts.size() >= 64)
        fonts.clear();
    return fonts.emplace_back(std::move(key), Widths{}).second;
}

/** The width of `text` in `font`, from the kept widths of that font. */
float text_width(const juce::Font& font, const juce::String& text)
{
    // The lookup comes before the size check below, so a text already measured is answered even
    // when the map is full. At 20000 texts only this font's map is emptied, and the reference to
    // it stays good.
    auto& widths = widths_in(font);
    if (auto found = widths.find(text); found != widths.end())
        return found->second;
    if (widths.size() >= 20000)
        widths.clear();
    // The width is kept unrounded; measure_texts rounds it up when it turns it into a cell width.
    const float width = font.getStringWidthFloat(text);
    widths.emplace(text, width);
    return width;
}

/** What a cell needs beside its text to show it whole: the pixel around each cell in the layout
    and the pixel the label keeps inside each of its sides. */
constexpr int cell_text_room = 4;
} // namespace

SelectionComponent::Options
SelectionComponent::Options::from_combo_layout(const qvr_midi::ComboLayout& layout)
{
    Options o;
    // These two are only carried along for the owner: build_cells takes its columns and rows as
    // arguments and does not read them from the options.
    o.cols = layout.columns;
    o.rows = layout.rows;
    o.cell_width = layout.item_width;
    o.cell_height = layout.item_height;
    o.width_from_container = layout.width_from_container;
    o.auto_width = layout.auto_width;
    o.auto_height = layout.auto_height;
    o.width_from_owner = layout.width_from_owner;
    o.column_first = layout.column_first;
    o.fit_to_items = layout.flag_b;
    o.font_height = layout.font_height == -1 ? 15 : layout.font_height;
    return o;
}

SelectionComponent::SelectionComponent(const juce::String& name) : juce::Component(name)
{
    setWantsKeyboardFocus(true);
}

SelectionComponent::~SelectionComponent()
{
    // The listener and the colour provider go first, so that nothing run while the labels are
    // destroyed can call back into an owner through them.
    listener = nullptr;
    colour_provider = nullptr;
    secondary_cells.clear();
    cells.clear();
}

//==================================================================================================
// Pages

int grid_page_count(int count, int cell_total)
{
    // A grid of fewer than three cells has no room for both navigation cells and an item.
    if (cell_total < 3 || count <= cell_total)
        return 0;
    // A middle page loses two cells to navigation, so each page starts this many items after the
    // one before. With 12 cells the step is 10, and 30 items first give 30 / 10 + 1 = 4 pages. The
    // fourth would start at item 31, so it is dropped and 3 remain.
    const int step = cell_total - 2;
    int pages = count / step + 1;
    // The last page shows the items from (pages - 1) x step + 1 on; a page that would show
    // none is dropped (the page before then ends without a forward cell and holds the rest).
    while (pages > 1 && (pages - 1) * step + 1 >= count)
        --pages;
    // With three cells the step is 1 and the loop can drop two pages: 4 items start at 5 pages and
    // end at 3, showing items 0 and 1, then 2, then 3.
    return pages;
}

// Gives the page on which an item has a cell of its own. With 12 cells, items 0 to 10 are on page
// 0, 11 to 20 on page 1 and 21 onwards on page 2. This must agree with the first_item arithmetic
// in show_page.
int SelectionComponent::page_of_item(int index) const
{
    if (!paged() || index < 0)
        return 0;
    const int step = cell_count - 2;
    // The page thresholds are cell_count - 1, 2 x cell_count - 3, ...: k x step + 1.
    const int p = index < step + 1 ? 0 : (index - 1) / step;
    // The last page has no forward cell and may hold one item more than the step allows for, so
    // the result is held to the pages that exist.
    return juce::jmin(p, page_count - 1);
}

juce::String SelectionComponent::item_text(int index) const
{
    return index >= 0 && index < items.size() ? items[index] : juce::String();
}

//==================================================================================================
// Building

void SelectionComponent::set_options(int new_cols, int new_rows, const juce::StringArray& new_items,
                                     const Options& new_options)
{
    build_cells(new_cols, new_rows, new_items, new_options);
}

void SelectionComponent::set_numbered_items(int new_cols, int new_rows, const Options& new_options, int count)
{
    // The count is taken from the arguments as given, before build_cells raises negative columns
    // or rows to zero.
    if (count == -1)
        count = new_cols * new_rows;
    juce::StringArray numbers;
    for (int i = 0; i < count; ++i)
        numbers.add(new_options.first_number == -1 ? juce::String()
                                                   : juce::String(new_options.first_number + i));
    build_cells(new_cols, new_rows, numbers, new_options);
}

// Rebuilds the grid from nothing. The order matters: the options and cell count come first, then
// the labels or the record for making them later, and only then set_items, which writes the texts
// into whatever labels exist and works out pages from cell_count.
void SelectionComponent::build_cells(int new_cols, int new_rows, const juce::StringArray& new_items,
                                     const Options& new_options, bool configured)
{
    options = new_options;
    auto_size = options.auto_width || options.auto_height;
    cols = juce::jmax(0, new_cols);
    rows = juce::jmax(0, new_rows);
    // fit_within passes false here, so the owner's original columns and rows survive a temporary
    // rearrangement and can be returned to.
    if (configured)
    {
        configured_cols = cols;
        configured_rows = rows;
    }
    cell_count = cols * rows;
    if (!options.selectable)
        selected = -1;

    for (auto& c : cells)
        removeChildComponent(c.get());
    for (auto& c : secondary_cells)
        removeChildComponent(c.get());
    secondary_cells.clear();
    cells.clear();
    // Forgets the last measurement; otherwise measure_texts would skip the new items whenever the
    // grid's width had not changed.
    measured_width = -1;

    cell_colour = getLookAndFeel().findColour(juce::PopupMenu::backgroundColourId);
    cell_font = juce::Font((float)options.font_height);
    if (options.font_name.isNotEmpty())
    {
        // The style is carried in the name: "Mono Bold" becomes the typeface "Mono" with the bold
        // flag. The leading space is part of the match, so a name that merely starts with "Bold"
        // is left alone.
        const bool bold = options.font_name.contains(" Bold");
        cell_font = juce::Font(options.font_name.replace(" Bold", ""), (float)options.font_height,
                               bold ? juce::Font::bold : juce::Font::plain);
    }

    // The labels are the costly part of a grid: a hidden grid (every combo box's pop-up) makes
    // them when it is first shown or asked for one.
    pending = std::make_unique<Pending_Cells>();
    // The record holds copies, because the labels may be made long after the caller's list and
    // options are gone.
    pending->items = new_items;
    pending->options = options;
    pending->colour = cell_colour;
    pending->touch = qvr_audio_app::is_mobile_layout();
    if (isVisible())
    {
        make_cells(*pending);
        pending.reset();
    }

    // No resize is asked for, so show_page ends in get_preferred_size. That has already laid out a
    // grid that sizes itself; a grid of fixed cell size gets false from both calls and is laid out
    // in its present bounds below.
    const bool laid_out = set_items(new_items, options.notify_on_build, false, {});
    if (!options.fit_to_items)
        if (!get_preferred_size(max_width, max_height) && !laid_out)
            layout_cells(getLocalBounds());
}

// Makes exactly cell_count labels, so a label's position in the vector is its cell number. The
// texts given here are provisional: make_cell_text replaces them with those of the current page.
void SelectionComponent::make_cells(const Pending_Cells& from)
{
    const auto& o = from.options;
    for (int k = 0; k < cell_count; ++k)
    {
        const auto text = k < from.items.size() ? from.items[k] : juce::String();
        auto cell = std::make_unique<MyLabel>(text, text, o.selectable && !o.multi_select, this);
        cell->setColour(juce::Label::textColourId, juce::Colours::white);
        cell->base_colour = from.colour;
        cell->setColour(juce::Label::backgroundColourId, from.colour);
        cell->setJustificationType(juce::Justification(o.justification));
        cell->setFont(cell_font);
        cell->whole_width_when_narrow = true; // a cell may be exactly as wide as its text
        cell->right_click = o.right_click;
        // With clicks switched off on the label, the mouse events go to the grid itself, whose
        // mouseDown and mouseDrag can then follow one press across many cells.
        if (o.drag_select)
            cell->setInterceptsMouseClicks(false, false);
        if (o.long_press_listener != nullptr && from.touch)
            cell->enable_long_press(o.long_press_listener);
        addAndMakeVisible(cell.get());
        cells.push_back(std::move(cell));
    }
    // These labels are made in a second pass but share the cell's index, and place_cells relies on
    // both vectors having the same length.
    if (o.two_line_cells)
        for (int k = 0; k < cell_count; ++k)
        {
            auto second = std::make_unique<MyLabel>("label", "label", false, nullptr);
            second->setFont(juce::Font(12.0f));
            second->setJustificationType(juce::Justification::left);
            addAndMakeVisible(second.get());
            secondary_cells.push_back(std::move(second));
        }
}

void SelectionComponent::ensure_cells()
{
    if (pending == nullptr)
        return;
    // Moving the record out leaves `pending` null before any label exists. A call that comes back
    // here while the labels are being made returns at once, and layout_cells places real labels
    // from now on instead of recording an area.
    const auto from = std::move(pending);
    make_cells(*from);
    // The labels take the state the grid's texts, selection and layout have reached meanwhile.
    visible_texts.clear();
    // make_cell_text appends to visible_texts, so the list is emptied first and the cells are
    // visited in ascending order. Otherwise its entries would no longer line up with the cells.
    for (int i = 0; i < cell_count; ++i)
        make_cell_text(i);
    // Only the look is brought up to date. The selection was dealt with when the items were set,
    // so it is not reported a second time.
    if (items.size() > 0 && options.selectable)
        update_cells(false, false);
    if (from->laid_out)
        place_cells(from->layout_width, from->layout_height);
}

// Asking for a label is enough to make all of them, even in a hidden grid; an index outside the
// grid gives null.
MyLabel* SelectionComponent::get_cell(int i) const
{
    const_cast<SelectionComponent*>(this)->ensure_cells();
    return i >= 0 && i < (int)cells.size() ? cells[(size_t)i].get() : nullptr;
}

MyLabel* SelectionComponent::get_secondary_cell(int i) const
{
    const_cast<SelectionComponent*>(this)->ensure_cells();
    return i >= 0 && i < (int)secondary_cells.size() ? secondary_cells[(size_t)i].get() : nullptr;
}

void SelectionComponent::visibilityChanged()
{
    if (isVisible())
        ensure_cells();
}

bool SelectionComponent::set_items(const juce::StringArray& new_items, bool notify, bool resize,
                                   const juce::String& name)
{
    const int n = new_items.size();
    // The fitted size has to be known before show_page runs, since make_cell_text hides cells by
    // it and get_preferred_size measures with it.
    if (options.fit_to_items && cols > 0 && rows > 0)
        std::tie(fitted_cols, fitted_rows) = fitted_size_of(cols, rows, n);

    page_count = grid_page_count(n, cell_count);
    page = 0;
    first_item = 0;

    items = new_items;
    // A new list always starts with nothing marked in a multi-selection, and the mask keeps one
    // entry per item.
    if (options.multi_select)
        selection_mask.assign((size_t)n, false);

    // This waits until the items and page count are in place, because finding the selected item's
    // page needs both. Without a name the old index is kept, whatever text now stands there; a
    // name not in the list gives -1.
    if (n > 0 && options.selectable)
        set_selected(name.isNotEmpty() ? items.indexOf(name) : selected, notify);
    return show_page(resize);
}

//==================================================================================================
// Pages and cell texts

bool SelectionComponent::show_page(bool resize)
{
    // The page is clamped here, so a caller may step `page` past either end and then call this.
    page = paged() ? juce::jlimit(0, page_count - 1, page) : 0;
    // Cell 0 of a later page stands for the last item of the page before, and the back cell covers
    // it. With 12 cells page 1 has first_item 10, and its first item of its own is 11, in cell 1.
    first_item = paged() ? page * (cell_count - 2) : 0;
    has_previous = paged() && page > 0;
    has_next = paged() && page < page_count - 1;

    visible_texts.clear();
    for (int i = 0; i < cell_count; ++i)
        make_cell_text(i);

    // The provider is given the page's texts, so it is asked only after they have been rebuilt.
    if (colour_provider)
    {
        int first = 0, count = items.size();
        if (paged())
        {
            // The range leaves out the navigation cells. With 12 cells and 30 items, page 0 asks
            // for 11 items from 0, page 1 for 10 items from 11, and page 2 for 9 items from 21,
            // where the list ends.
            first = page == 0 ? 0 : page * (cell_count - 2) + 1;
            const int end = cell_count - 1 + page * (cell_count - 2);
            count = juce::jmin(items.size(), end) - first;
        }
        cell_colours.clearQuick();
        for (const auto& c : colour_provider(visible_texts, first, count))
            cell_colours.add(c.getARGB());
    }

    // measure_texts must come first in this condition: it updates the cell size even when no
    // resize was asked for, and get_preferred_size below then uses the new size.
    if (auto_size && measure_texts(resize) && resize)
        resized();

    if (items.size() > 0 && options.selectable)
        update_cells(false, false);

    if (!options.fit_to_items && resize)
        return false;
    return get_preferred_size(max_width, max_height);
}

void SelectionComponent::make_cell_text(int i)
{
    // Without labels yet (a hidden grid) only the texts are kept.
    auto* cell = i < (int)cells.size() ? cells[(size_t)i].get() : nullptr;
    auto* second = options.two_line_cells && i < (int)secondary_cells.size() ? secondary_cells[(size_t)i].get()
                                                                              : nullptr;

    const bool beyond = i >= items.size() && !options.show_all_cells;
    // The fitted cells are the first fitted_cols x fitted_rows in either cell order, because a
    // fitted grid has full rows (or columns) or just one. Checking fitted_cols first also keeps
    // the division from meeting a zero.
    const bool unfitted = options.fit_to_items && fitted_cols > 0 && i / fitted_cols >= fitted_rows;
    const bool hidden = beyond || unfitted;
    if (cell != nullptr)
        cell->setVisible(!hidden);
    if (second != nullptr)
        second->setVisible(!hidden);
    if (hidden)
    {
        // A hidden cell still adds its entry, so that visible_texts has one per cell.
        visible_texts.add(item_text(first_item + i));
        return;
    }

    const auto text = item_text(first_item + i);
    juce::String main = text, upper;
    if (options.two_line_cells && text.containsChar(':'))
    {
        // Only the first colon splits: "1:2:3" shows "1" above "2:3". Without a colon the whole
        // text goes into the main cell and the upper label stays empty.
        upper = text.upToFirstOccurrenceOf(":", false, false).trim();
        main = text.fromFirstOccurrenceOf(":", false, false).trim();
    }
    if (options.wrap_length != -1 && main.isNotEmpty())
        main = wrap_cell_text(main, options.wrap_length);

    const bool back = i == 0 && has_previous;
    const bool forward = i == cell_count - 1 && has_next;
    // Pages are shown counting from 1, so the page before has the number `page` and the one after
    // `page + 2`. The middle page of three shows "<< 1/3" and ">> 3/3".
    if (back)
        main = "<< " + juce::String(page) + "/" + juce::String(page_count);
    else if (forward)
        main = ">> " + juce::String(page + 2) + "/" + juce::String(page_count);
    const bool navigation = back || forward;
    // The text is kept as the item gives it, before splitting and wrapping; a navigation cell
    // keeps its own label text instead.
    visible_texts.add(navigation ? main : text);
    if (cell == nullptr)
        return;
    cell->shift_text = back ? "First" : forward ? "Last" : juce::String();

    const auto justification =
        navigation ? juce::Justification(36) : juce::Justification(options.justification);
    if (cell->getJustificationType() != justification)
    {
        cell->setJustificationType(justification);
        cell->repaint();
    }
    cell->setText(main, juce::dontSendNotification);
    // An index beyond the tooltips gives an empty string in juce's StringArray, so the list may be
    // shorter than the items.
    cell->setTooltip(navigation ? juce::String() : tooltips[first_item + i]);
    cell->setEnabled(!(options.dim_empty && main.isEmpty()));

    if (second != nullptr)
    {
        second->setText(navigation ? juce::String() : upper, juce::dontSendNotification);
        second->setJustificationType(juce::Justification::left);
    }
}

juce::String wrap_cell_text(const juce::String& text, int length)
{
    // Works on characters (the same as bytes for the plain texts the cells show, without ever
    // cutting a multi-byte character in two).
    juce::String out;
    const int n = text.length();
    int k = 0;
    int i = 0;
    const auto skip_spaces = [&]
    {
        while (i < n && text[i] == ' ')
            ++i;
    };
    while (i < n)
    {
        const auto c = text[i];
        // A space after at most two characters is copied like any other, so a very short first
        // word does not end up alone on a line.
        if (c == ' ' && k > 2)
        {
            const int rest = n - i - 1;
            const int room = juce::jmin(length - k, rest);
            int j = i + 1;
            while (j < n && text[j] != ' ')
                ++j;
            const int word = j - i - 1;
            // A following word that fits is joined and the line ends after it, even if more would
            // fit. With length 10, "Bass Drum Long" becomes "Bass Drum" and "Long". The space is
            // not counted in the room, so a joined line can be one character longer than `length`.
            if (word <= room)
            {
                out += text.substring(i, j);
                k += word + 1;
                i = j;
                if (i < n)
                {
                    out += "\n";
                    k = 0;
                    skip_spaces();
                }
            }
            else
            {
                out += "\n";
                k = 0;
                skip_spaces();
            }
            continue;
        }
        // A word longer than the line is cut here: "Percussion" at length 4 gives "Perc", "ussi"
        // and "on". Testing for equality is enough, because a joined word that takes k beyond the
        // length either resets it or ends the text.
        if (k == length)
        {
            out += "\n";
            k = 0;
            skip_spaces();
            continue;
        }
        out += juce::String::charToString(c);
        ++k;
        ++i;
    }
    return out;
}

//==================================================================================================
// Size and layout

bool SelectionComponent::get_preferred_size(int limit_width, int limit_height)
{
    const int c = options.fit_to_items ? fitted_cols : cols;
    const int r = options.fit_to_items ? fitted_rows : rows;
    const auto size = preferred_size_of(c, r, limit_width, limit_height);
    if (size.x != 0)
        popup_width = size.x;
    if (size.y != 0)
        popup_height = size.y;
    if (auto_size || options.fit_to_items)
    {
        // Empty bounds make layout_cells use the popup size just stored, not the component's
        // present bounds. The answer true tells the caller not to lay the cells out again.
        layout_cells({});
        return true;
    }
    return false;
}

juce::Point<int> SelectionComponent::preferred_size_of(int c, int r, int limit_width, int limit_height) const
{
    auto* container = options.container;
    auto* parent = getParentComponent();

    // With the default gaps and margins, 4 columns of 100 pixels take 400 + 3 x 2 + 2 x 5 = 416
    // pixels. The limit below trims only a width taken from the container or parent, never this
    // sum.
    int width = c * options.cell_width + (c - 1) * options.col_gap + 2 * options.margin_x;
    if (options.width_from_container)
    {
        if (container != nullptr)
            width = container->getWidth();
        else if (parent != nullptr && parent->getWidth() != 0)
            width = parent->getWidth();
        if (limit_width != -1)
            width = juce::jmin(width, limit_width);
    }
    if (options.width_from_owner && options.owner != nullptr)
    {
        int m = options.owner->getWidth();
        // A caption at the left of a combo box is not counted: an owner 120 pixels wide with a 40
        // pixel caption asks for 80 per column. This step follows the limit, so it can widen the
        // grid past it.
        if (auto* combo = dynamic_cast<MyCombo*>(options.owner))
            if (combo->has_visible_caption() && combo->caption_at_left())
                m -= combo->caption_width;
        width = juce::jmax(width, c * m);
    }

    int height = r * options.cell_height + (r - 1) * options.row_gap + 2 * options.margin_y;
    if (options.height_from_container)
    {
        if (container != nullptr)
            height = container->getHeight();
        else if (parent != nullptr && parent->getHeight() != 0)
            height = parent->getHeight();
        if (limit_height != -1)
            height = juce::jmin(height, limit_height);
    }
    return {width, height};
}

std::pair<int, int> SelectionComponent::fitted_size_of(int c, int r, int n) const
{
    if (!options.fit_to_items || c <= 0 || r <= 0)
        return {c, r};
    // The filling direction decides which side is counted first. In 4 columns by 3 rows filled by
    // rows, 3 items need 3 x 1 and 6 items need 4 x 2. The result is clamped because a paged list
    // needs more rows than there are.
    int fc = 0, fr = 0;
    if (options.column_first == 1)
    {
        fc = (n - 1) / r + 1;
        fr = fc > 1 ? r : n;
    }
    else
    {
        fr = (n - 1) / c + 1;
        fc = fr > 1 ? c : n;
    }
    return {juce::jlimit(0, c, fc), juce::jlimit(0, r, fr)};
}

bool SelectionComponent::fit_within(int limit_width, int limit_height)
{
    if (configured_cols <= 0 || configured_rows <= 0)
        return false;
    const int n = items.size();
    const auto fits = [&](int c, int r)
    {
        const auto [fc, fr] = fitted_size_of(c, r, n);
        const auto size = preferred_size_of(fc, fr, max_width, max_height);
        return (limit_width == -1 || size.x <= limit_width) && (limit_height == -1 || size.y <= limit_height);
    };
    // The search always starts from the configured grid and not from the present one, which is how
    // the configured arrangement returns once there is room.
    int c = configured_cols, r = configured_rows;
    if (!fits(c, r))
    {
        // Cells that measure their texts may grow to the widest item once they show other items:
        // the other arrangements are measured with that width.
        const int cell_width = options.cell_width;
        if (options.auto_width)
            for (const auto& item : items)
                options.cell_width = juce::jmax(
                    options.cell_width, (int)std::ceil(cell_font.getStringWidthFloat(item)) + cell_text_room);
        // The items in as many rows as the columns need, the number of columns nearest to the
        // configured one that fits; when no arrangement of all of them fits, the most columns
        // and rows that fit, paging through the items (which needs three cells at least).
        const int count = juce::jmax(1, n);
        int best = -1;
        // With 16 items configured as 4 x 4 and cells of 100 pixels, a width limit of 320 allows
        // at most 3 columns, so 3 x 6 is taken if the height allows it. Of two counts equally
        // near, the smaller is kept, as it is met first.
        for (int k = 1; k <= count; ++k)
            if (fits(k, (count + k - 1) / k) &&
                (best == -1 || std::abs(k - configured_cols) < std::abs(best - configured_cols)))
                best = k;
        if (best != -1)
        {
            c = best;
            r = (count + c - 1) / c;
        }
        else
        {
            // For 40 items in 320 x 150 with cells of 100 x 25 and default gaps, the columns come
            // down to 3 (314 pixels) and the rows go up to 5 (139 pixels). That makes 15 cells,
            // which then page.
            c = count;
            while (c > 1 && !fits(c, 1))
                --c;
            r = 1;
            while (c * r < n && fits(c, r + 1))
                ++r;
        }
        const bool usable = fits(c, r) && (c * r >= n || c * r >= 3);
        // The widened cell served only the trial measurements. It is put back before either way
        // out, so that the rebuild measures its own cells.
        options.cell_width = cell_width;
        if (!usable)
            return false;
    }
    if (c == cols && r == rows)
        return false;
    // Rebuilt quietly: the items, the selection (and its page) and the options stay.
    const bool notify = options.notify_on_build;
    // build_cells overwrites `options` with what it is given, so the setting is saved first,
    // switched off in a copy and put back afterwards.
    auto quiet_options = options;
    quiet_options.notify_on_build = false;
    build_cells(c, r, items, quiet_options, false);
    options.notify_on_build = notify;
    return true;
}

bool SelectionComponent::measure_texts(bool store)
{
    // The grid's width stands for the whole measurement: while it is unchanged the texts are not
    // measured again. build_cells resets the mark for new cells.
    if (measured_width != -1 && popup_width == measured_width)
        return false;
    bool changed = false;
    int widest = 0;
    // Only the first cell_count items are measured, so later pages do not widen the cells.
    for (int i = 0; i < juce::jmin(items.size(), cell_count); ++i)
        if (items[i].isNotEmpty())
        {
            // The cells not made yet all take the grid's font.
            const auto& font = i < (int)cells.size() ? cells[(size_t)i]->getFont() : cell_font;
            widest = juce::jmax(widest, (int)std::ceil(text_width(font, items[i])));
        }
    if (options.auto_width)
    {
        // A widest text of 61.3 pixels counts as 62 and gives a cell of 66. When all texts are
        // empty the width becomes 0, unless the container supplies one.
        int w = widest > 0 ? widest + cell_text_room : 0;
        if (options.width_from_container)
        {
            auto* measure = options.container != nullptr ? options.container : getParentComponent();
            if (measure != nullptr)
                w = juce::jmax(w, measure->getWidth());
        }
        if (w != options.cell_width)
        {
            options.cell_width = w;
            changed = true;
        }
    }
    // The height only grows: a font height of 18 raises a 25 pixel cell to 28, while a cell that
    // is already taller stays as it is.
    if (options.auto_height && options.cell_height < options.font_height + 10)
    {
        options.cell_height = options.font_height + 10;
        changed = true;
    }
    if (store)
        measured_width = popup_width;
    return changed;
}

void SelectionComponent::resized()
{
    if (!get_preferred_size(max_width, max_height))
        layout_cells(getLocalBounds());
}

int SelectionComponent::cell_row(int i) const
{
    // Filling by columns divides by the row count and filling by rows by the column count, so each
    // needs its own check against zero. With 3 rows filled by columns, cell 4 is in row 1, column
    // 1.
    if (options.column_first == 1)
        return rows > 0 ? i % rows : 0;
    return cols > 0 ? i / cols : 0;
}

int SelectionComponent::cell_col(int i) const
{
    if (options.column_first == 1)
        return rows > 0 ? i / rows : 0;
    return cols > 0 ? i % cols : 0;
}

void SelectionComponent::layout_cells(juce::Rectangle<int> bounds)
{
    // Real bounds replace the grid's own size; empty ones leave it as get_preferred_size set it.
    if (bounds.getWidth() != 0 && bounds.getHeight() != 0)
    {
        popup_width = bounds.getWidth();
        popup_height = bounds.getHeight();
    }
    if (popup_width <= 0 || popup_height <= 0)
        return;
    if (pending != nullptr)
    {
        // Kept for the labels a hidden grid makes later.
        pending->laid_out = true;
        pending->layout_width = popup_width;
        pending->layout_height = popup_height;
        return;
    }
    place_cells(popup_width, popup_height);
}

void SelectionComponent::place_cells(int width, int height)
{
    if (cells.empty())
        return;

    // A fitted grid lays out only the rows and columns the items need.
    const int used_rows = options.fit_to_items ? juce::jmin(rows, fitted_rows) : rows;
    const int used_cols = options.fit_to_items ? juce::jmin(cols, fitted_cols) : cols;
    const bool two_lines = options.two_line_cells && secondary_cells.size() == cells.size();

    // All row boxes exist before the outer box refers to them, and the vector is not resized
    // afterwards: a FlexItem made from a FlexBox keeps a pointer to it.
    std::vector<juce::FlexBox> row_boxes((size_t)(used_rows * (two_lines ? 2 : 1)));
    for (int i = 0; i < cell_count; ++i)
    {
        const int r = cell_row(i), c = cell_col(i);
        if (r >= used_rows || c >= used_cols)
            continue;
        if (two_lines)
        {
            // There is no margin above or below in this mode, so the upper label and its cell
            // touch and read as one.
            row_boxes[(size_t)(2 * r)].items.add(
                juce::FlexItem(*secondary_cells[(size_t)i]).withFlex(1.0f).withMargin({0, 1, 0, 1}));
            row_boxes[(size_t)(2 * r + 1)].items.add(
                juce::FlexItem(*cells[(size_t)i]).withFlex(1.0f).withMargin({0, 1, 0, 1}));
        }
        else
            row_boxes[(size_t)r].items.add(juce::FlexItem(*cells[(size_t)i]).withFlex(1.0f).withMargin(1.0f));
    }
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    for (auto& box : row_boxes)
        column.items.add(juce::FlexItem(box).withFlex(1.0f));
    // The one pixel inset keeps the cells off the outline drawn by paint. A grid 416 pixels wide
    // shares 414 among its columns, which is 103.5 for each of 4, margins included.
    column.performLayout(juce::Rectangle<float>(1.0f, 1.0f, (float)juce::jmax(0, width - 2),
                                                (float)juce::jmax(0, height - 2)));
}

void SelectionComponent::set_bounds_clamped(int x, int y, int limit_width, int limit_height)
{
    // At x = 700 with a limit of 800, a 416 pixel grid is cut to 100. When x is at or past the
    // limit nothing would be left, so the size stays uncut.
    if (limit_width != -1 && x + popup_width > limit_width && limit_width - x > 0)
        popup_width = limit_width - x;
    if (limit_height != -1 && y + popup_height > limit_height && limit_height - y > 0)
        popup_height = limit_height - y;
    setBounds(x, y, popup_width, popup_height);
}

int SelectionComponent::item_at(juce::Point<int> point) const
{
    const_cast<SelectionComponent*>(this)->ensure_cells();
    for (int i = 0; i < (int)cells.size(); ++i)
    {
        auto area = cells[(size_t)i]->getBounds();
        if (options.two_line_cells && i < (int)secondary_cells.size())
            area = area.getUnion(secondary_cells[(size_t)i]->getBounds());
        // The index is counted from the page's first item and is not checked against the list. A
        // navigation cell also gives a number (10 for the back cell of page 1 with 12 cells), and
        // an empty cell can give one past the last item.
        if (cells[(size_t)i]->isVisible() && area.contains(point))
            return first_item + i;
    }
    return -1;
}

// Unlike get_cell this does not make labels: a label that can be passed in already exists.
int SelectionComponent::cell_index_of(const juce::Component* label) const
{
    for (int i = 0; i < (int)cells.size(); ++i)
        if (cells[(size_t)i].get() == label)
            return i;
    return -1;
}

void SelectionComponent::paint(juce::Graphics& g)
{
    // The black shows through the margins around the cells and forms the lines between them.
    g.fillAll(juce::Colours::black);
    g.setColour(juce::Colours::white);
    g.drawRect(getLocalBounds(), 1);
}

} // namespace qvr_gui
