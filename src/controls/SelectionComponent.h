#pragma once

#include "controls/MyLabel.h"
#include "controls/Touch_Base.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qvr_midi
{
struct ComboLayout;
}

namespace qvr_gui
{

/** The grid chooser of the editor: cols x rows clickable label cells showing a list of item
    texts, page by page when there are more items than cells (the first and last cell of a page
    then turn to the page before and after). It is the pop-up of every combo box, of the touch
    select buttons, and an embedded chooser in sections, banks, keyboards and layouts.

    Selection is single by default; multi-selection (toggle, list style with Ctrl and Shift, or
    painted with the mouse) is an option. An owner-supplied provider colours the cells. Reports
    go to one listener, and only once the owner has cleared `quiet` (Escape and a click outside
    a modal grid always report). Message thread only. */
class SelectionComponent : public juce::Component, public MyLabel::Listener, public juce::DragAndDropTarget
{
public:
    /** How the grid is built; copied by the grid. */
    struct Options
    {
        int column_first = 0;   ///< 1: cell k at row k mod rows, column k div rows
        int cols = -1;          ///< column count for owners that build from a parameter layout
        int rows = -1;          ///< row count, likewise
        int col_gap = 2;        ///< pixels between columns (preferred size)
        int row_gap = 1;        ///< pixels between rows (preferred size)
        int margin_x = 5;       ///< left and right margin (preferred size)
        int margin_y = 5;       ///< top and bottom margin (preferred size)
        int cell_width = 100;   ///< cell width
        int cell_height = 25;   ///< cell height
        int first_number = 1;   ///< first number of numbered grids; -1 leaves numbered cells empty
        int font_height = 15;   ///< cell font height
        int wrap_length = -1;   ///< line length for breaking cell texts; -1 none
        int justification = 36; ///< JUCE justification flags of item cells (centred)

        bool show_all_cells = true;         ///< cells beyond the items stay visible (empty)
        bool fit_to_items = false;          ///< the grid shrinks to the columns and rows the items need
        bool dim_empty = true;              ///< empty cells are disabled and drawn darker
        bool auto_width = true;             ///< cell width follows the widest item text
        bool auto_height = false;           ///< cell height grows to the font height + 10
        bool width_from_container = false;  ///< grid width = the container's (or parent's) width
        bool height_from_container = false; ///< grid height = the container's (or parent's) height
        bool width_from_owner = false;      ///< grid at least cols x the owner's width
        bool fill_combo = true;             ///< a combo box also fills its own item list
        bool multi_select = false;          ///< several items may be selected
        bool extended_select = false;       ///< list-style multi-selection (Ctrl toggles, Shift extends)
        bool selectable = true;             ///< cells react and the selection stays highlighted
        bool click_again_deselects = false; ///< clicking the selected item clears the selection
        bool mark_selected = false;         ///< the selected cell's label carries the "selected" mark
        bool notify_on_build = true;        ///< configuring reports the initial selection
        bool drag_select = false;           ///< pressing and dragging paints the multi-selection
        bool right_click = false;           ///< cells react to the right button too
        bool two_line_cells = false;        ///< a smaller label above each cell ("A:B" shows A above B)

        float dim_factor = 0.0f;              ///< unselected provider colours / (1 + this)
        juce::String font_name;               ///< cell typeface; " Bold" in it makes it bold
        juce::uint32 selected_colour = 0;     ///< highlight over provider colours; 0 = the colour itself
        juce::Component* owner = nullptr;     ///< measured by width_from_owner
        juce::Component* container = nullptr; ///< measured by the *_from_container flags
        Touch_Base::Listener* long_press_listener = nullptr; ///< cells' long press in touch layouts

        /** Options from a parameter's combo layout: columns, rows, cell size, the sizing flags,
            column order, fit to items (the layout's option byte after its numbers) and the font
            height (-1 there gives 15); everything else keeps its default. */
        static Options from_combo_layout(const qvr_midi::ComboLayout& layout);
    };

    /** Receives the grid's reports. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** An item was chosen (index -1: the grid was dismissed). */
        virtual void selection_clicked(juce::Component* grid, int index, const juce::String& text,
                                       int modifiers) = 0;
        /** A press on a cell ended, or a selection was cleared. */
        virtual void selection_released(juce::Component* grid, int index, const juce::String& text) = 0;
        /** A pair of values for owners that keep one; the grid never asks. */
        virtual std::pair<int, int> selection_pair() { return {}; }
    };

    /** Takes drops on the grid for an owner that wants them. */
    class Drop_Handler
    {
    public:
        virtual ~Drop_Handler() = default;
        /** Whether the grid takes this drag. */
        virtual bool is_interested(const SourceDetails& details) = 0;
        /** The drag was dropped on the grid. */
        virtual void item_dropped(const SourceDetails& details) = 0;
    };

    /** An empty, quiet, hidden grid with that component name. */
    explicit SelectionComponent(const juce::String& name);
    ~SelectionComponent() override;

    SelectionComponent(const SelectionComponent&) = delete;
    SelectionComponent& operator=(const SelectionComponent&) = delete;

    /** Copies the options and builds cols x rows cells showing `items`. */
    void set_options(int cols, int rows, const juce::StringArray& items, const Options& options);
    /** As set_options with the numbers first_number, first_number + 1, ... as items (all empty
        when first_number is -1); count -1 fills every cell. */
    void set_numbered_items(int cols, int rows, const Options& options, int count);
    /** Replaces the items and pages; a non-empty `name` selects that item. Answers whether a
        size-driven layout was done. */
    bool set_items(const juce::StringArray& new_items, bool notify, bool resize, const juce::String& name);
    /** Selects one item and turns to its page; with notify the choice is reported. */
    void set_selected(int index, bool notify);
    /** Clears the highlight and the selection (reporting the release of the selected item). */
    void deselect();
    /** The selected indices of a multi-selection, ascending. */
    std::vector<int> get_selected() const;
    /** Replaces the multi-selection without a report. */
    void set_selected_mask(const std::vector<bool>& mask);
    /** Switches the cells' reaction on or off; off clears the selection. */
    void set_cells_active(bool active);
    /** Installs the colour provider: (texts, first, count) -> one colour per visible cell. */
    void set_colour_provider(
        std::function<juce::Array<juce::Colour>(const juce::StringArray&, int, int)> provider);
    /** Asks the provider again for the current page; with recolour the cells follow. */
    void refresh_from_provider(bool recolour);
    /** Replaces the cell colours when they differ and recolours with a report. */
    void set_cell_colours(const juce::Array<juce::uint32>& colours);
    /** Recolours every cell; with notify the selection is reported, with clear nothing is
        highlighted. */
    void update_cells(bool notify, bool clear);
    /** Rebuilds the current page's texts; answers whether a size-driven layout was done. */
    bool show_page(bool resize);
    /** Computes the grid's own size within the limits (-1 none); answers whether it laid the
        cells out in that size. */
    bool get_preferred_size(int max_width, int max_height);
    /** Fits the grid into limit_width x limit_height (-1: no limit) at its cell size. When the
        configured columns and rows do not fit, the items take other columns and rows that fit
        (the column count nearest the configured one), or, when no arrangement of all of them
        fits, the grid shows as many cells as fit and pages through the items; once the
        configured grid fits again, it comes back. The items, the selection and the options stay;
        nothing is reported. Answers whether the cells were rebuilt. */
    bool fit_within(int limit_width, int limit_height);
    /** Sets the bounds at (x, y) with the grid's own size, cut to the limits (-1 none) when it
        would overflow them, but never to nothing. */
    void set_bounds_clamped(int x, int y, int limit_width, int limit_height);
    /** The item index of the cell containing `point`, or -1. */
    int item_at(juce::Point<int> point) const;

    /** The cell labels and the second-line labels (read by owners and tests). A hidden grid
        makes its labels when it is first shown or asked for one of them. */
    int get_cell_count() const noexcept { return cell_count; }
    MyLabel* get_cell(int i) const;
    MyLabel* get_secondary_cell(int i) const;

    // juce::Component
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void handleCommandMessage(int command) override;
    void inputAttemptWhenModal() override;
    void visibilityChanged() override;

    // MyLabel::Listener
    void label_clicked(MyLabel* label, const juce::String& text, juce::ModifierKeys modifiers,
                       bool double_click) override;
    void label_released(MyLabel* label, const juce::String& text, bool long_pressed) override;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    Options options;                           ///< the current options
    juce::StringArray items;                   ///< the item texts
    juce::StringArray tooltips;                ///< parallel to items (optional)
    juce::StringArray visible_texts;           ///< the item texts the current page shows, per cell
    juce::Array<juce::uint32> cell_colours;    ///< provider colours per visible cell (0 = none)
    std::vector<bool> selection_mask;          ///< one entry per item (multi-selection)
    Listener* listener = nullptr;              ///< receives the reports
    Drop_Handler* drop_handler = nullptr;      ///< takes drops; none by default
    juce::Colour selected_colour{0xffe0e0e0u}; ///< highlight of the selected cell
    juce::Colour nav_colour{0xff004200u};      ///< navigation cells in multi-selection
    juce::Colour cell_colour{0xff000000u};     ///< base cell colour (the pop-up menu background)
    int selected = 0;                          ///< selected item; -1 none
    int cell_count = 0;                        ///< cols x rows
    int page_count = 0;                        ///< 0: not paged
    int page = 0;                              ///< current page
    int first_item = 0;                        ///< item shown by cell 0
    int popup_width = -1, popup_height = -1;   ///< the grid's own size
    int max_width = -1, max_height = -1;       ///< limits of the preferred size
    int measured_width = -1;                   ///< grid width at the last text measurement
    int fitted_cols = 0, fitted_rows = 0;      ///< columns and rows the items need
    bool quiet = true;                         ///< no reports to the listener until cleared
    std::function<juce::Array<juce::Colour>(const juce::StringArray&, int, int)> colour_provider;

private:
    int cols = 0, rows = 0;
    int configured_cols = 0, configured_rows = 0; ///< the grid as configured (fit_within may show fewer)
    bool auto_size = false;
    bool has_previous = false, has_next = false;
    std::vector<std::unique_ptr<MyLabel>> cells;
    std::vector<std::unique_ptr<MyLabel>> secondary_cells;

    /** What a hidden grid's labels are made from when they are first needed: the items and
        options of the last build, the cell colour and font it used, and the area of the last
        layout. Until then the grid keeps its items, pages, texts and selection without labels. */
    struct Pending_Cells
    {
        juce::StringArray items;
        Options options;
        juce::Colour colour;
        bool touch = false;
        bool laid_out = false;
        int layout_width = 0, layout_height = 0;
    };
    std::unique_ptr<Pending_Cells> pending;
    juce::Font cell_font;

    void make_cells(const Pending_Cells& from);
    /** Makes the labels of a grid built while hidden, in the state the grid is in now. */
    void ensure_cells();

    /** Builds the cells; `configured` records the columns and rows as the grid's configured ones. */
    void build_cells(int new_cols, int new_rows, const juce::StringArray& new_items,
                     const Options& new_options, bool configured = true);
    /** The preferred size of c x r cells (see get_preferred_size). */
    juce::Point<int> preferred_size_of(int c, int r, int limit_width, int limit_height) const;
    /** The columns and rows `n` items need of c x r cells with fit_to_items; c x r without it. */
    std::pair<int, int> fitted_size_of(int c, int r, int n) const;
    void make_cell_text(int i);
    bool measure_texts(bool store);
    void layout_cells(juce::Rectangle<int> bounds);
    void place_cells(int width, int height);
    int cell_index_of(const juce::Component* label) const;
    int cell_row(int i) const;
    int cell_col(int i) const;
    int page_of_item(int index) const;
    bool paged() const { return page_count > 0; }
    juce::String item_text(int index) const;
    void report_selection();
    void apply_paint_selection(const juce::MouseEvent& e, bool press);
};

/** Breaks `text` into lines of about `length` characters at spaces (see the grid's cells). */
juce::String wrap_cell_text(const juce::String& text, int length);

/** The number of pages `count` items take in a grid of `cells` cells: 0 when they fit (or the
    grid has fewer than three cells, which cannot page); otherwise every page but the last gives
    up its last cell to the forward cell and every page but the first its first cell to the back
    cell, and no page is left without an item. */
int grid_page_count(int count, int cells);

} // namespace qvr_gui
