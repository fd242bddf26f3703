#pragma once

#include "controls/MyCombo.h"
#include "controls/SelectionComponent.h"
#include "controls/Touch_Base.h"
#include "params/Parameter.h"
#include "params/ValueList.h"

#include <functional>

namespace qvr_gui
{

/** The combo box of every editor page. A value is chosen in one of three ways:
    - a grid pop-up (a SelectionComponent the combo owns, placed next to it inside a holder
      component and shown as a modal overlay; one grid is open in the process at a time);
    - a plain menu of the bound parameter's value list, where names of the form group/name
      become sub-menus (the list's group specifications gather sub-menus further);
    - a menu that an owner callback fills.
    The page that binds the combo watches its selected id, so every change of it reaches the
    parameter. Message thread only. */
class MultiCombo : public MyCombo,
                   public SelectionComponent::Listener,
                   public juce::ComboBox::Listener,
                   public Touch_Base,
                   public qvr_midi::Parameter::Control_Interface
{
public:
    /** Per-cell colours of the grid: (texts, first, count). */
    using Colour_Provider = std::function<juce::Array<juce::Colour>(const juce::StringArray&, int, int)>;
    /** Asked when the user picks an item; the answer decides whether the combo notifies. */
    using Select_Callback = std::function<bool(int, const juce::String&)>;
    /** Asked before the grid opens; the owner answers by calling the function (true opens). */
    using Popup_Request = std::function<void(std::function<void(bool)>)>;

    /** A combo with that name and a hidden, unconfigured grid of the same name. */
    explicit MultiCombo(const juce::String& name);
    ~MultiCombo() override;

    /** Configures the grid with `items` (phone layout: cells and font made smaller) and, with
        the options' fill_combo, fills the combo's own items and selects the first. */
    void set_items(int cols, int rows, const juce::StringArray& items,
                   const SelectionComponent::Options& options);
    /** As set_items with numbered cells. */
    void set_numbered_items(int cols, int rows, const SelectionComponent::Options& options, int count);
    /** Attaches the grid to `container` (placing frame) and the options' container or
        `container` (holder), then set_items. */
    void set_popup(juce::Component* container, int cols, int rows, const juce::StringArray& items,
                   const SelectionComponent::Options& options);
    /** Attaches the grid, then set_numbered_items. */
    void set_popup_numbered(juce::Component* container, int cols, int rows,
                            const SelectionComponent::Options& options, int count);
    /** Re-attaches the grid: `holder` (null: the container) becomes its parent. */
    void move_popup(juce::Component* container, juce::Component* holder);

    /** Installs the per-cell colours on the combo and its grid. */
    void set_colour_provider(Colour_Provider provider);
    /** Installs the pick callback. */
    void set_on_select(Select_Callback callback) { on_select = std::move(callback); }
    /** Installs the opening request. */
    void set_popup_request(Popup_Request request) { popup_request = std::move(request); }
    /** Lets the grid open over the component `find_holder` answers each time the combo opens
        (for a panel that does not know its window yet when it fills its lists); null answers
        keep the grid where it is. Installs the opening request. */
    void open_grid_over(std::function<juce::Component*()> find_holder);
    /** Installs a menu builder (it then replaces the grid) and its result mapping. */
    void set_menu_callbacks(std::function<void(juce::PopupMenu&)> builder,
                            std::function<int(int)> result_to_index);
    /** Moves the selection by `step` items, skipping disabled ones; stops at either end. */
    void nudge(int step);

    /** With `on`, set_items leaves the combo's own item list empty and fills it from the grid's
        items only when something first needs it: reading items or the selection through this
        class, choosing, keys, the wheel, opening. Until then the combo shows the grid's first
        item. For combos with long lists that are only read through MultiCombo (a reader that
        holds it as a juce::ComboBox would see an empty list) and whose grid items stay as set
        while the list waits. */
    void set_fill_on_demand(bool on) { fill_on_demand = on; }
    /** Whether the combo's own item list still waits for the grid's items. */
    bool items_pending() const noexcept { return pending; }

    // The item list and selection, filled first when it waits for the grid's items; each
    // answers as juce::ComboBox's member of the same name does on the filled list.
    /** The number of items. */
    int getNumItems() const;
    /** The text of the item at `index` (empty outside the list). */
    juce::String getItemText(int index) const;
    /** The id of the item at `index` (0 outside the list). */
    int getItemId(int index) const;
    /** The index of the item with that id, or -1. */
    int indexOfItemId(int item_id) const;
    /** Whether the item with that id is enabled. */
    bool isItemEnabled(int item_id) const;
    /** The selected item's index, or -1. */
    int getSelectedItemIndex() const;
    /** The selected item's id, or 0. */
    int getSelectedId() const;
    /** Selects by index; selecting the item already selected changes and tells nothing, and
        leaves a waiting list waiting. */
    void setSelectedItemIndex(int index, juce::NotificationType notification = juce::sendNotificationAsync);
    /** Selects by id (as setSelectedItemIndex). */
    void setSelectedId(int item_id, juce::NotificationType notification = juce::sendNotificationAsync);
    /** Selects the item with that text or shows the text without a selection. */
    void setText(const juce::String& text, juce::NotificationType notification = juce::sendNotificationAsync);
    /** Adds an item. */
    void addItem(const juce::String& text, int item_id);
    /** Adds items with ids from `first_id` on. */
    void addItemList(const juce::StringArray& items, int first_id);
    /** Adds a separator. */
    void addSeparator();
    /** Enables or disables the item with that id. */
    void setItemEnabled(int item_id, bool enabled);
    /** Renames the item with that id. */
    void changeItemText(int item_id, const juce::String& text);
    /** Removes every item (a waiting list is dropped). */
    void clear(juce::NotificationType notification = juce::sendNotificationAsync);
    /** The menu that holds the items. */
    juce::PopupMenu* getRootMenu();

    /** Editable mode: with `on`, a click on the combo's text edits it (the arrow side still opens
        the choice). The editor starts with `initial_text()` when given (else the shown text),
        and with `max_length` at 0 or more it takes only printable ASCII characters, at most that
        many. A typed text that names no item leaves the combo without a selected item (index -1)
        and notifies its listeners, who decide what the text means. */
    void set_editable(bool on, int max_length = -1, std::function<juce::String()> initial_text = {});
    /** Whether the combo's text can be typed into. */
    bool is_editable() const noexcept { return editable; }
    /** The label that shows (and, when editable, edits) the combo's text. */
    juce::Label* get_text_label() const;

    /** The menu of the value list: plain names first, then sub-menus by name, grouped by the
        list's group specifications. */
    juce::PopupMenu build_value_menu() const;
    /** Opens the grid next to the combo, on the page of the combo's value. */
    void show_grid_popup();
    /** Opens the grid when it has a holder, else the combo's own list. */
    void show_grid_or_list();
    /** Where the grid opens in the holder's frame, and the holder's size (-1: no limit). */
    juce::Rectangle<int> get_popup_bounds(int& limit_width, int& limit_height);
    /** The room the grid has in its holder: the holder's size, within the screen (-1: no limit). */
    void get_holder_limits(int& limit_width, int& limit_height) const;
    /** Clears the menu-active state, dismisses open menus and repaints. */
    void close_popup();
    /** Hides the grid and leaves its modal state. */
    void hide_grid();

    /** The combo whose grid is open, or null. */
    static MultiCombo* get_open_popup_combo();

    // MyCombo
    bool caption_at_left() override;
    int get_caption_height() override;
    bool has_visible_caption() override;
    void set_parameter(qvr_midi::Parameter* parameter) override;
    int get_max() override { return getNumItems() - 1; }

    // juce::Component / juce::ComboBox
    void mouseDown(const juce::MouseEvent& e) override;
    void resized() override;
    void showPopup() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    /** The look-and-feel builds a new text label: the editing setup moves to it. */
    void lookAndFeelChanged() override;

    // SelectionComponent::Listener
    void selection_clicked(juce::Component* grid, int index, const juce::String& text,
                           int modifiers) override;
    void selection_released(juce::Component*, int, const juce::String&) override {}

    // juce::ComboBox::Listener
    void comboBoxChanged(juce::ComboBox* combo) override;

    // Parameter::Control_Interface
    void set_value(int index, bool notify) override;
    void xy_update(Control_Interface* source, int value) override;
    bool is_mappable() override { return mappable; }
    void refresh() override { repaint(); }
    /** A non-zero target starts the table's mapping display on this combo; zero ends it. */
    void set_mapping(juce::int64 target, int mode, bool state) override;
    using MyCombo::set_mapping;

    SelectionComponent popup;             ///< the grid pop-up
    juce::Component* container = nullptr; ///< frame the grid is placed in
    juce::Component* holder = nullptr;    ///< the grid's parent
    SelectionComponent::Options options;  ///< the last options applied to the grid
    qvr_midi::ValueList value_list;       ///< the bound parameter's value list (menu path when not empty)
    Colour_Provider colour_provider;      ///< per-cell colours
    Select_Callback on_select;            ///< asked when the user picks an item
    Popup_Request popup_request;          ///< asked before the grid opens
    std::function<void(juce::PopupMenu&)> menu_builder; ///< fills the menu that replaces the grid
    std::function<int(int)> menu_result_to_index;       ///< that menu's result id to an item index

private:
    /** The combo whose grid is showing (at most one in the process). */
    static MultiCombo* open_popup_combo;

    bool editable = false;
    int edit_max_length = -1;
    std::function<juce::String()> edit_initial_text;
    void apply_editing();

    bool fill_on_demand = false;
    mutable bool pending = false; ///< the item list waits for the grid's items
    int pending_index = -1;       ///< the item selected while the list waits
    /** Fills a waiting item list with the grid's items and the selection it stands for. */
    void fill_pending() const;

    void attach_grid(juce::Component* new_container, const SelectionComponent::Options& grid_options);
    SelectionComponent::Options adjusted(const SelectionComponent::Options& given);
    void fill_from_grid();
    void choose(int index, const juce::String& text);
    Labelled_Owner_Interface* labelled_parent() const;
};

} // namespace qvr_gui
