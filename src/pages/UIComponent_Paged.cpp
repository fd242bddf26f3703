// Paged pages and grids.
#include "pages/UIComponent_Paged.h"

namespace qvr_gui
{

// The buttons go while this object is still whole; each one takes itself off its parent as it is
// deleted.
UIComponent_Paged::~UIComponent_Paged()
{
    page_buttons.clear();
}

// May be called again: the old buttons go and the page index returns to 0, without a call to
// show_page. With n = 3 the buttons read "1" to "3" and "1" is lit; below 2 there are none.
void UIComponent_Paged::set_num_pages(int n)
{
    current_page = 0;
    num_pages = n;
    page_buttons.clear();
    if (n < 2)
        return;
    for (int i = 1; i <= n; ++i)
    {
        auto button = section_widgets::make_button(juce::String(i), juce::String(i));
        // The group covers sibling buttons with the same id, so lighting one turns the others off.
        button->setRadioGroupId(1);
        button->addListener(this);
        button->setClickingTogglesState(true);
        addAndMakeVisible(*button);
        page_buttons.push_back(std::move(button));
    }
    // Silent, so that building the row doesn't run buttonClicked and with it show_page.
    page_buttons.front()->setToggleState(true, juce::dontSendNotification);
}

void UIComponent_Paged::layout_page_buttons(juce::Rectangle<int> area)
{
    if (num_pages < 2)
        return;
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    for (auto& b : page_buttons)
        box.items.add(juce::FlexItem(*b).withFlex(1.0f, 1.0f));
    box.performLayout(area);
}

// Turns a button's position into a zero-based page, so button "3" shows page 2. Buttons outside
// the row are ignored.
void UIComponent_Paged::buttonClicked(juce::Button* button)
{
    for (size_t i = 0; i < page_buttons.size(); ++i)
        if (page_buttons[i].get() == button)
        {
            // The button that the radio group switches off reports a click too; only the one now
            // lit may change the page.
            if (!button->getToggleState())
                return;
            current_page = (int)i;
            show_page((int)i);
            return;
        }
}

//==================================================================================================

Grid::~Grid()
{
    cells.clear();
    listeners.clear();
}

void Grid::notify_second(juce::pointer_sized_int a, juce::pointer_sized_int b, int n)
{
    listeners.call([&](Listener& l) { l.grid_second(a, b, n); });
}

void Grid::notify_first(juce::pointer_sized_int a, juce::pointer_sized_int b, int n)
{
    listeners.call([&](Listener& l) { l.grid_first(a, b, n); });
}

// Cells fill row by row: with 4 columns, row 1, column 2 is cell 6. Cells past the last row are
// neither moved nor hidden here.
void Grid::resized()
{
    // The boxes live in vectors sized up front, so any row count is safe.
    const int row_count = juce::jlimit(0, max_rows, rows);
    std::vector<juce::FlexBox> row_boxes((size_t)row_count);
    juce::FlexBox column, wrapper;
    column.flexDirection = juce::FlexBox::Direction::column;
    for (int r = 0; r < row_count; ++r)
    {
        auto& row = row_boxes[(size_t)r];
        row.flexDirection = juce::FlexBox::Direction::row;
        for (int c = 0; c < cols; ++c)
        {
            const float right = c != cols - 1 ? (float)gap_x : 0.0f;
            const int i = r * cols + c;
            if (i < cells.size() && cells[i] != nullptr)
            {
                row.items.add(juce::FlexItem(*cells[i]).withFlex(1.0f).withMargin(juce::FlexItem::Margin(0, right, 0, 0)));
                cells[i]->setVisible(true);
            }
            else
                row.items.add(juce::FlexItem().withFlex(1.0f).withMargin(juce::FlexItem::Margin(0, right, 0, 0)));
        }
        column.items.add(juce::FlexItem(row).withFlex(1.0f).withMargin(
            juce::FlexItem::Margin(0, 0, r != row_count - 1 ? (float)gap_y : 0.0f, 0)));
    }
    wrapper.flexDirection = juce::FlexBox::Direction::row;
    auto item = juce::FlexItem(column).withFlex(1.0f).withMargin(juce::FlexItem::Margin(
        (float)margin_y, (float)margin_x, (float)margin_y, (float)margin_x));
    // Caps the grid at the shorter side: a 300 by 200 component gives at most 200 by 200.
    if (square)
    {
        const float side = (float)juce::jmin(getWidth(), getHeight());
        item = item.withMaxWidth(side).withMaxHeight(side);
    }
    wrapper.items.add(item);
    // Lays out the nested column and rows too; the items only point to those boxes, so they must
    // live until here.
    wrapper.performLayout(juce::Rectangle<int>(0, 0, getWidth(), getHeight()));
}

} // namespace qvr_gui
