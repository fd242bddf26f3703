// The grid chooser's selection: colours and highlight, clicks and releases on cells, paint
// selection, dismissal, drops.
#include "controls/SelectionComponent.h"

#include <cmath>

namespace qvr_gui
{

namespace
{
/** Multiplies R, G and B by `f` (truncated), keeping alpha. */
juce::Colour rgb_scaled(juce::Colour c, float f)
{
    // The product is cut to a whole number before it is narrowed to 8 bits, so 200 scaled by
    // 0.8333333 gives 166. A factor that takes a channel past 255 would wrap around instead of
    // stopping at full.
    return juce::Colour((juce::uint8)(int)((float)c.getRed() * f),
                        (juce::uint8)(int)((float)c.getGreen() * f),
                        (juce::uint8)(int)((float)c.getBlue() * f), c.getAlpha());
}

/** The colour that marks the chosen cell among cells of `base`: the grid's highlight, or, where
    that would not stand out from a light base, the base darkened. */
juce::Colour marked_choice(juce::Colour highlight, juce::Colour base)
{
    // The weights add up to 1, so the result runs from 0 (black) to 1 (white) and ignores alpha.
    const auto brightness = [](juce::Colour c)
    { return 0.299f * c.getFloatRed() + 0.587f * c.getFloatGreen() + 0.114f * c.getFloatBlue(); };
    // A highlight of brightness 0.9 on a base of 0.4 differs by 0.5 and is kept; on a base of 0.7
    // it differs by only 0.2, and the darkened base is used.
    if (std::abs(brightness(highlight) - brightness(base)) >= 0.35f)
        return highlight;
    return base.interpolatedWith(juce::Colours::black, 0.6f);
}

// Only the prefix counts, so an item's own text must not begin with either mark: it would be
// coloured, and answered on a click, as navigation.
bool is_navigation(const juce::String& text)
{
    return text.startsWith("<<") || text.startsWith(">>");
}

/** The state a paint selection started with; every grid shares it. */
bool paint_state = true;
} // namespace

//==================================================================================================
// Colours and highlight

void SelectionComponent::update_cells(bool notify, bool clear)
{
    // In multi-select the mask says what is chosen and also limits how many cells are recoloured;
    // otherwise the single index `selected` decides.
    const bool multi = options.multi_select;
    int count = (int)cells.size();
    if (multi)
        count = juce::jmin(count, (int)selection_mask.size());
    const auto selected_text = item_text(selected);

    for (int k = 0; k < count; ++k)
    {
        auto* cell = cells[(size_t)k].get();
        // The second line is looked up without a range check, so with two_line_cells there must be
        // a secondary cell for each cell.
        auto* second = options.two_line_cells ? secondary_cells[(size_t)k].get() : nullptr;
        const auto text = cell->getText();
        // The provided colours are indexed by cell, not by item. 0 stands for no colour, which
        // also covers cells past the end of the array.
        const juce::uint32 provided = k < cell_colours.size() ? cell_colours[k] : 0u;
        juce::Colour sel = selected_colour, base = cell_colour, colour;
        bool highlighted = false;

        if (multi)
        {
            // The first match wins: navigation, then chosen, then a provided colour
            // (extended_select only), then the plain cell colour.
            const int item = first_item + k;
            if (is_navigation(text))
                colour = nav_colour;
            else if (item >= 0 && item < (int)selection_mask.size() && selection_mask[(size_t)item])
                colour = sel;
            else if (options.extended_select && provided != 0)
                colour = juce::Colour(provided);
            else
                colour = base;
        }
        else
        {
            if (provided != 0)
            {
                // Without a selected colour in the options, the chosen cell shows the provided
                // colour at full strength while the others show it dimmed.
                sel = options.selected_colour != 0 ? juce::Colour(options.selected_colour)
                                                   : juce::Colour(provided);
                // A dim_factor of 1 halves each channel, so 200 becomes 100. A dim_factor of 0
                // leaves the base equal to the provided colour, which is the case the test below
                // catches.
                base = rgb_scaled(juce::Colour(provided), 1.0f / (1.0f + options.dim_factor));
                // A choice shown in the colour its neighbours have would not show at all: it takes
                // the grid's own highlight.
                if (sel == base)
                    sel = marked_choice(selected_colour, base);
            }
            // The index tells items with equal texts apart, and the text comparison keeps a cell
            // that shows something else at that position from lighting up. An item with an empty
            // text is not highlighted.
            highlighted = !clear && selected_text.isNotEmpty() && k < visible_texts.size() &&
                          visible_texts[k] == selected_text && first_item + k == selected;
            colour = highlighted ? sel : base;
            if (options.dim_empty && text.isEmpty())
                colour = rgb_scaled(colour, 0.71428573f);
        }

        if (highlighted)
            cell->hover_colour = sel;
        // The mark follows the single selection only: in multi-select `highlighted` stays false.
        if (options.mark_selected)
            cell->getProperties().set("selected", highlighted);
        cell->set_base_colour(colour, multi || clear);
        if (second != nullptr)
            set_label_colours(second, rgb_scaled(highlighted ? sel : colour, 0.8333333f));
    }

    // The report comes last, so the listener is called when the cells already have their new
    // colours.
    if (notify)
        report_selection();
}

// Does nothing while `quiet` is set or nothing is selected, so a listener does not get index -1 by
// this way; handleCommandMessage uses -1 for dismissal.
void SelectionComponent::report_selection()
{
    if (!quiet && listener != nullptr && selected != -1)
        listener->selection_clicked(this, selected, item_text(selected),
                                    juce::ModifierKeys::currentModifiers.getRawFlags());
}

// Only stores the provider; the colours change at the next refresh_from_provider.
void SelectionComponent::set_colour_provider(
    std::function<juce::Array<juce::Colour>(const juce::StringArray&, int, int)> provider)
{
    colour_provider = std::move(provider);
}

void SelectionComponent::refresh_from_provider(bool recolour)
{
    if (!colour_provider)
        return;
    int first = 0, count = items.size();
    if (paged())
    {
        // The first page gives up one cell to navigation and later pages two. With 10 cells, page
        // 0 holds items 0 to 8, page 1 items 9 to 16, and page 2 starts at 17.
        first = page == 0 ? 0 : page * (cell_count - 2) + 1;
        // The end is cut to the number of items: with 20 items and 10 cells, page 2 asks for 3
        // colours.
        count = juce::jmin(items.size(), cell_count - 1 + page * (cell_count - 2)) - first;
    }
    cell_colours.clearQuick();
    for (const auto& c : colour_provider(items, first, count))
        cell_colours.add(c.getARGB());
    if (recolour)
        update_cells(false, false);
}

void SelectionComponent::set_cell_colours(const juce::Array<juce::uint32>& colours)
{
    // Equal colours return early, which also avoids a report: a real change below notifies the
    // listener of the current selection again.
    if (colours == cell_colours)
        return;
    cell_colours = colours;
    update_cells(true, false);
}

//==================================================================================================
// Selection

void SelectionComponent::set_selected(int index, bool notify)
{
    if (options.multi_select)
    {
        // Assigning the mask's own size clears it without resizing. An index outside it, such as
        // -1, leaves nothing chosen.
        selection_mask.assign(selection_mask.size(), false);
        if (index >= 0 && index < (int)selection_mask.size())
            selection_mask[(size_t)index] = true;
    }
    selected = index;
    if (paged() && index >= 0 && page_of_item(index) != page)
    {
        page = page_of_item(index);
        show_page(false);
        // Turning the page reports nothing by itself; a selection asked to notify still must.
        if (notify)
            report_selection();
        return;
    }
    update_cells(notify, false);
}

// The order matters: the cells are cleared and the listener is told while `selected` still names
// the old item, and only then is it reset. A selection made inside that callback is therefore
// overwritten by -1. The multi-select mask is left as it is.
void SelectionComponent::deselect()
{
    update_cells(false, true);
    if (listener != nullptr && selected != -1)
        listener->selection_released(this, selected, item_text(selected));
    selected = -1;
}

// Reads the mask, not `selected`, and returns the item indices in ascending order.
std::vector<int> SelectionComponent::get_selected() const
{
    std::vector<int> out;
    for (size_t i = 0; i < selection_mask.size(); ++i)
        if (selection_mask[i])
            out.push_back((int)i);
    return out;
}

// The mask's size is taken over too, and with it the range of items that clicks and painting
// accept. The listener is not told.
void SelectionComponent::set_selected_mask(const std::vector<bool>& mask)
{
    selection_mask = mask;
    update_cells(false, false);
}

void SelectionComponent::set_cells_active(bool active)
{
    ensure_cells(); // the labels' reaction follows the texts they show now
    options.selectable = active;
    for (auto& cell : cells)
    {
        cell->clickable = active && !options.multi_select;
        cell->hover_highlight = cell->clickable && cell->getText().isNotEmpty();
    }
    if (!active)
        deselect();
}

//==================================================================================================
// Clicks

void SelectionComponent::label_clicked(MyLabel* label, const juce::String& text, juce::ModifierKeys modifiers,
                                       bool)
{
    // The caption is tested before the cell is looked up, so these texts are reserved for
    // navigation even in a grid without pages.
    if (text.startsWith("<<") || text.startsWith(">>") || text == "First" || text == "Last")
    {
        if (!paged())
            return;
        if (text.startsWith("<<"))
            --page;
        else if (text.startsWith(">>"))
            ++page;
        else if (text == "First")
            page = 0;
        else
            page = page_count - 1;
        // Stepping back from page 0 gives -1, which is brought back to 0.
        page = juce::jlimit(0, page_count - 1, page);
        show_page(false);
        return;
    }

    const int i = cell_index_of(label);
    if (i < 0)
        return;
    const int item = first_item + i;
    // A cell beyond the items stands for nothing that could be chosen.
    if (item >= items.size())
        return;

    if (options.multi_select)
    {
        const bool ctrl = modifiers.isCtrlDown();
        // Without extended_select each click toggles its item. With it, Ctrl toggles, Shift
        // extends a range and a plain click replaces the selection.
        const bool toggle = !options.extended_select || ctrl;
        if ((size_t)item >= selection_mask.size())
            return;
        // Clicking an item that is already chosen keeps a multiple selection whole. A right click
        // still reports, with `selected` unchanged.
        if (options.extended_select && !ctrl && selection_mask[(size_t)item])
        {
            if (modifiers.isRightButtonDown())
                report_selection();
            return;
        }
        if (toggle)
        {
            selected = item;
            selection_mask[(size_t)item] = !selection_mask[(size_t)item];
        }
        else if (modifiers.isShiftDown() && selected >= 0)
        {
            // The range runs either way: with 7 selected, a Shift click on 3 chooses 3 to 7.
            // Earlier choices stay, and the clicked item is the start of the next range.
            const int from = juce::jmin(selected, item), to = juce::jmax(selected, item);
            for (int k = from; k <= to && k < (int)selection_mask.size(); ++k)
                selection_mask[(size_t)k] = true;
            selected = item;
        }
        else
        {
            selection_mask.assign(selection_mask.size(), false);
            selection_mask[(size_t)item] = true;
            selected = item;
        }
        update_cells(true, false);
        return;
    }

    if (options.click_again_deselects && item == selected)
    {
        deselect();
        return;
    }
    selected = item;
    update_cells(true, false);
}

void SelectionComponent::label_released(MyLabel*, const juce::String&, bool long_pressed)
{
    if (!quiet && listener != nullptr && !options.selectable)
    {
        if (selected != -1)
            deselect();
        return;
    }
    // Unlike deselect, this does not test for -1, so a listener must expect a release with nothing
    // selected.
    if (listener != nullptr && !long_pressed)
        listener->selection_released(this, selected, item_text(selected));
}

//==================================================================================================
// Paint selection

void SelectionComponent::apply_paint_selection(const juce::MouseEvent& e, bool press)
{
    if (!options.drag_select || !isEnabled() || cells.empty())
        return;
    if (auto* parent = getParentComponent(); parent != nullptr && !parent->isEnabled())
        return;
    // The event may come from a child component in that child's coordinates, so it is converted
    // before the cells' bounds are tested.
    const auto point = e.getEventRelativeTo(this).getPosition();
    int cell = -1;
    for (int i = 0; i < (int)cells.size(); ++i)
        if (cells[(size_t)i]->isVisible() && cells[(size_t)i]->getBounds().contains(point))
        {
            cell = i;
            break;
        }
    const int item = first_item + cell;
    // Only cells that show an item take part.
    if (cell < 0 || item >= (int)selection_mask.size())
        return;
    // The press fixes the state for the whole stroke: starting on a chosen cell clears the cells
    // passed over, starting on another chooses them.
    if (press)
        paint_state = !selection_mask[(size_t)item];
    selection_mask[(size_t)item] = paint_state;
    selected = item;
    update_cells(true, false);
}

void SelectionComponent::mouseDown(const juce::MouseEvent& e)
{
    apply_paint_selection(e, true);
}

void SelectionComponent::mouseDrag(const juce::MouseEvent& e)
{
    apply_paint_selection(e, false);
}

//==================================================================================================
// Dismissal and drops

bool SelectionComponent::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        inputAttemptWhenModal();
        return true;
    }
    return false;
}

void SelectionComponent::inputAttemptWhenModal()
{
    // Posting defers the listener's call to a later message, so a listener that deletes the grid
    // does not do so inside the key or mouse handler.
    postCommandMessage(0);
}

void SelectionComponent::handleCommandMessage(int command)
{
    // Index -1 with an empty text tells the listener that the grid was dismissed. `quiet` does not
    // hold this back.
    if (command == 0 && listener != nullptr)
        listener->selection_clicked(this, -1, {}, juce::ModifierKeys::currentModifiers.getRawFlags());
}

bool SelectionComponent::isInterestedInDragSource(const SourceDetails& details)
{
    return drop_handler != nullptr && drop_handler->is_interested(details);
}

void SelectionComponent::itemDropped(const SourceDetails& details)
{
    if (drop_handler != nullptr)
        drop_handler->item_dropped(details);
}

} // namespace qvr_gui
