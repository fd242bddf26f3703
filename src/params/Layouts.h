#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace qvr_midi
{

/** How a combo or grid pop-up lays out a parameter's items. The controls read it; the model only
    stores it. */
struct ComboLayout
{
    /** Columns of the pop-up grid (-1: automatic). */
    int columns = -1;
    /** Rows of the pop-up grid (-1: automatic). */
    int rows = -1;
    /** Width and height of one item in pixels. */
    int item_width = 100;
    int item_height = 25;
    /** Option bytes, in order: width from container, automatic width, automatic height, flag a. */
    bool width_from_container = false;
    bool auto_width = true;
    bool auto_height = false;
    bool flag_a = true;
    /** Fifth option byte. */
    bool width_from_owner = false;
    /** Font height (-1: default) and two further numbers of the controls. */
    int font_height = -1;
    int number_b = -1;
    int number_c = -1;
    /** The option byte after the three numbers. */
    bool flag_b = true;
    /** A further byte and number of the controls. */
    bool main_grid = false;
    int column_first = 0;

    /** Sets the column count; the rows follow automatically. */
    ComboLayout& set_columns(int n)
    {
        columns = n;
        rows = -1;
        return *this;
    }
    /** Sets a fixed item width (switches automatic width off). */
    ComboLayout& set_item_width(int w)
    {
        item_width = w;
        auto_width = false;
        return *this;
    }
    /** Sets flag a (the fourth option byte). */
    ComboLayout& set_flag_a()
    {
        flag_a = true;
        return *this;
    }
    /** Sets flag b (the option byte after the three numbers). */
    ComboLayout& set_flag_b()
    {
        flag_b = true;
        return *this;
    }
};

/** A grouped menu (radio row) of a parameter's values. */
struct MenuLayout
{
    /** Layout kind (2: grouped). */
    int kind = 2;
    /** A count of the controls. */
    int count = 1;
    /** Group names and the first value of each group. */
    juce::StringArray groups;
    std::vector<int> group_values;
    /** A 32-bit value and four numbers of the controls. */
    juce::uint32 value32 = 0;
    int numbers[4] = {-1, -1, -1, -1};
    /** An option of the controls. */
    bool option = true;
    /** Offset shown against the values (-12 after set_offset, -1 none). */
    int offset = -1;
    /** The section defaults' menu number, copied by add_to. */
    int menu_number = -1;

    /** Sets kind 2 and both group lists. */
    MenuLayout& set_groups(const juce::StringArray& names, const std::vector<int>& values)
    {
        kind = 2;
        groups = names;
        group_values = values;
        return *this;
    }
    /** Shows the values shifted by -12. */
    MenuLayout& set_offset()
    {
        offset = -12;
        return *this;
    }
};

/** The texts of a two-state button. */
struct ButtonLayout
{
    /** Text for value 0 and for every other value. */
    juce::StringArray texts;
    /** Button width in pixels (-1: automatic). */
    int width = -1;
    /** A 32-bit value of the controls. */
    juce::uint32 value32 = 0;
    /** The button toggles. */
    bool toggle = false;

    ButtonLayout& set_texts(const juce::StringArray& t)
    {
        texts = t;
        return *this;
    }
    ButtonLayout& set_width(int w)
    {
        width = w;
        return *this;
    }
    ButtonLayout& set_toggle()
    {
        toggle = true;
        return *this;
    }
};

/** How a row of value buttons (a radio) shows a parameter's values. The controls read it; the
    model only stores it. */
struct RadioLayout
{
    /** Flex direction of each row: 0 row, 1 row reversed, 2 column, 3 column reversed. */
    int direction = 0;
    /** The buttons' flex-grow weights, row by row; empty: one row with weight 1.0 per value. */
    std::vector<std::vector<float>> rows;
    /** Flex-grow weight of each row (a row without an entry weighs 1.0). */
    std::vector<float> row_weights;
    /** The buttons' colour (ARGB); transparent black takes the window's radio colour. */
    juce::uint32 colour = 0;
    /** The buttons' font height; -1 takes the window's radio font height. */
    int font_height = -1;
    /** Room added to the widest value text; -1: none, the buttons take any width. */
    int text_margin = -1;
    /** One button lit at a time (the buttons form a radio group). */
    bool exclusive = true;
};

} // namespace qvr_midi
