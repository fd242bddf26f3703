// The custom layout page: construction, showing a page, the edit mode and its store, Clear,
// Copy and Paste, the selectors and the selector bar, and the layout of both faces.
#include "pages/layouts/CustomLayout.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "midi/MIDIProcessor.h"
#include "pages/FlexItems.h"
#include "pages/LabeledControl.h"
#include "pages/Radio.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Dialogs.h"

namespace qvr_gui
{

namespace
{
using qvr_audio_app::Layout;
} // namespace

// The steps build on each other: the limits go into loading the stored layouts, and the pickers'
// list and the cell editors must exist before show_page fills them at the end.
CustomLayout::CustomLayout(qvr_app::AudioApp_Interface* app, qvr_midi::UserLayout& layout, bool show_all_)
    : UIComponent_Section(app, "", "Custom", 1023, UIComponent_Section::Options()), user_layout(layout), show_all(show_all_)
{
    // No section header; captions of the cells 18 high.
    framed = false;
    header_visible = false;
    header_vertical = false;
    if (title_label != nullptr)
        title_label->setVisible(false);
    label_font_height = 18;
    hide_header_buttons();

    // Limits of the layout mode.
    const bool phone = Layout::phone.load();
    // A phone starts with the largest grid it allows, 4 x 3. Elsewhere the start is 6 x 5 and the
    // limit 12 x 8.
    max_cols = phone ? 4 : 12;
    max_rows = phone ? 3 : 8;
    cols = phone ? 4 : 6;
    rows = phone ? 3 : 5;
    num_pages = user_layout.max_pages;
    paste_buffer.cols = 1;
    paste_buffer.rows = 1;

    // The stored layouts and the selector choices.
    user_layout.load(false, false, max_cols, max_rows);
    app_state = app != nullptr ? app->get_app_state() : nullptr;
    // The property is read as text and converted by juce::var, for which a nonzero number, "true"
    // or "yes" counts as on. Without an app state both selectors start hidden.
    auto read_flag = [this](const char* key)
    { return app_state != nullptr && static_cast<bool>(juce::var(app_state->get_property(key).toString())); };
    show_pages = read_flag("layout_show_pages");
    show_snapshots = read_flag("layout_show_snapshots");

    // The pickers' list and the cell editors.
    build_param_list(param_name_lists[source], param_lists[source]);
    create_edit_cells();

    // The page and snapshot selectors.
    for (auto* selector : {&page_selector, &snapshot_selector})
    {
        addAndMakeVisible(*selector);
        SelectionComponent::Options o;
        o.auto_width = false;
        o.long_press_listener = this;
        juce::StringArray names;
        // The second argument chooses between the names of pages (true) and of snapshots (false);
        // refresh_page_names and refresh_snapshot_names use it the same way.
        user_layout.get_names(names, selector == &page_selector, false);
        selector->set_options(selector == &page_selector ? num_pages : user_layout.max_snapshots, 1, names, o);
        selector->listener = this;
        selector->quiet = false;
    }
    snapshot_selector.set_selected(-1, true);

    // The edit header.
    for (juce::Component* c : {(juce::Component*)&num_cols_combo, (juce::Component*)&num_rows_combo,
                               (juce::Component*)&clear_button, (juce::Component*)&copy_button,
                               (juce::Component*)&paste_button, (juce::Component*)&half_button})
        addChildComponent(*c);
    // These registrations are undone one by one in the destructor. half_button is in the list too,
    // but buttonClicked has no branch for it: its switching happens in the callback set below.
    for (auto* b : {&clear_button, &copy_button, &paste_button, &half_button})
        b->addListener(this);
    half_button.set_options({"Page 2", "Page 1"},
                            [this](int index)
                            {
                                second_half = index;
                                resized();
                            });
    // Paste becomes available with the first copy_page, and the half button as soon as there are
    // more than 6 columns.
    paste_button.setEnabled(false);
    half_button.setEnabled(false);

    // "All" drives the setting "select_control_all", which starts at 0 here.
    if (app_state != nullptr)
        app_state->set_int_setting("select_control_all", 0);
    all_button.set_setting(app, "select_control_all");

    // Grid size pickers.
    auto fill = [](MultiCombo& combo, int last, CustomLayout& page)
    {
        juce::StringArray items;
        // The lists start at 2, so entry index i stands for i + 2 columns or rows. Combo ids start
        // at 1, which is why show_page selects id cols - 1: 6 columns are index 4 and id 5.
        for (int n = 2; n <= last; ++n)
            items.add(juce::String(n));
        SelectionComponent::Options o;
        o.width_from_owner = true;
        combo.set_popup(&page, 1, items.size(), items, o);
    };
    fill(num_cols_combo, max_cols, *this);
    fill(num_rows_combo, max_rows, *this);
    num_cols_combo.set_on_select(
        [this](int index, const juce::String&)
        {
            // Changes the grid of the editors, while the stored page takes the new size only when
            // edit mode ends. Editors are numbered row by row, so a new column count moves them:
            // editor 7 (from 0) stands in the second row at the second place with 6 columns, and
            // at the fourth place with 4.
            cols = juce::jlimit(2, max_cols, index + 2);
            half_button.setEnabled(cols > 6);
            resized();
            return false;
        });
    num_rows_combo.set_on_select(
        [this](int index, const juce::String&)
        {
            rows = juce::jlimit(2, max_rows, index + 2);
            resized();
            return false;
        });

    // The first page shows.
    show_page(0);
}

CustomLayout::~CustomLayout()
{
    for (auto* b : {&clear_button, &copy_button, &paste_button, &half_button})
        b->removeListener(this);
    for (auto& slider : min_sliders)
        slider->removeListener(this);
    for (auto& slider : max_sliders)
        slider->removeListener(this);
    page_selector.listener = nullptr;
    snapshot_selector.listener = nullptr;
    // The followers update the cells' controls, so they have to go before delete_controls destroys
    // these. show_page keeps the same order when it replaces the controls.
    followers.clear();
    // The cells' parameters must not keep pointers to controls that go with the page.
    if (auto* page = user_layout.get_current_page())
        page->cell_params.clear();
    delete_controls();
}

//==================================================================================================
// Pickers' list

void CustomLayout::build_param_list(juce::StringArray& names, std::vector<qvr_midi::Parameter*>& list)
{
    names.clear();
    list.clear();
    // Both lists grow in step, and entry 0 is "None" with a null parameter. A picker's item index
    // can therefore be used directly as an index into the parameter list.
    names.add("None");
    list.push_back(nullptr);
    auto* engine = get_midi_processor();
    auto* table = engine != nullptr ? engine->get_parameters() : nullptr;
    // Without an engine or a parameter table the list consists of "None" alone, and every cell
    // shows as empty.
    if (table == nullptr)
        return;
    for (auto* p : table->get_parameter_list())
    {
        if (p == nullptr || !p->listable2 || !p->option_c || p->part_ten)
            continue;
        const int kind = p->control_kind;
        // Control kinds 1 to 6 and 8 pass, except for parameters of type 6 or 19.
        if (kind < 1 || kind > 8 || kind == 7 || p->type == 6 || p->type == 19)
            continue;
        // A parameter that travels only in whole patch dumps is shown in brackets, as its
        // caption on the pages is.
        auto name = p->long_display_name.replaceCharacters("\r\n", "  ");
        if (p->bracket_sysex_only && p->cc == -1 && p->nrpn_msb == -1)
            name = "[" + name + "]";
        names.add(name);
        list.push_back(p);
    }
}

// Translates a stored parameter id into its position in the current pickers' list. The result is
// never 0, because that entry is "None". An unknown id and a parameter filtered out of the list
// both give -1, which show_page treats as an empty cell.
int CustomLayout::list_position(int id) const
{
    if (id < 0)
        return -1;
    const auto found = param_lists.find(source);
    if (found == param_lists.end())
        return -1;
    const auto& list = found->second;
    for (size_t k = 1; k < list.size(); ++k)
        if (list[k] != nullptr && list[k]->index == id)
            return (int)k;
    return -1;
}

//==================================================================================================
// Showing a page

void CustomLayout::show_page(int page_index)
{
    if (user_layout.pages.empty())
        return;
    // An index out of range shows the nearest existing page instead of failing.
    page_index = juce::jlimit(0, (int)user_layout.pages.size() - 1, page_index);
    // Before the controls are rebuilt: the old page's parameters must not keep them.
    if (auto* old = user_layout.get_current_page())
        old->cell_params.clear();
    current_page = page_index;
    user_layout.current_page = page_index;
    auto& page = *user_layout.pages[(size_t)page_index];
    // A page never addresses more cells than the layout mode has editors for.
    page.cols = juce::jlimit(2, max_cols, page.cols);
    page.rows = juce::jlimit(2, max_rows, page.rows);
    cols = page.cols;
    rows = page.rows;
    // The cell list is only ever enlarged here. Surplus cells from a larger grid stay in it, but
    // the loop below does not reach them.
    if (page.cells.size() < (size_t)(cols * rows))
        page.cells.resize((size_t)(cols * rows));

    num_cols_combo.setSelectedId(cols - 1, juce::sendNotificationAsync);
    num_rows_combo.setSelectedId(rows - 1, juce::sendNotificationAsync);
    half_button.setEnabled(cols > 6);

    std::vector<qvr_midi::Parameter*> list;
    // Neither the grid nor the number of editors may be exceeded, as each cell is loaded into the
    // editor with the same index.
    const int shown = juce::jmin(cols * rows, (int)param_combos.size());
    for (int i = 0; i < shown; ++i)
    {
        const auto& cell = page.cells[(size_t)i];
        const int k = list_position(cell.id);
        auto& picker = *param_combos[(size_t)i];
        if (k < 0)
        {
            // An empty cell still adds an entry. The list, the page's cells and the controls are
            // matched by index below, so a skipped cell would shift everything after it.
            list.push_back(nullptr);
            picker.setSelectedItemIndex(0, juce::sendNotificationAsync);
            continue;
        }
        list.push_back(param_lists[source][(size_t)k]);
        picker.setSelectedItemIndex(k, juce::sendNotificationSync);
        picker.popup.set_selected(k, false);
        picker_selected(i, k);
        // The stored form and range are written after the picker has been set and picker_selected
        // has run, so they have the last word over whatever that step put into these editors.
        display_combos[(size_t)i]->setSelectedItemIndex(juce::jlimit(0, 2, cell.display), juce::dontSendNotification);
        min_sliders[(size_t)i]->setValue(cell.min, juce::dontSendNotification);
        max_sliders[(size_t)i]->setValue(cell.max, juce::dontSendNotification);
    }

    // The old cells' followers go with the controls they update.
    followers.clear();
    // Builds the controls from the parameters collected above. The page then remembers the list in
    // cell_params, which is cleared again before these controls go away.
    create_controls(list, true, false);
    page.cell_params = list;

    // Each labelled slider takes its cell's form and range.
    for (int i = 0; i < shown && i < (int)controls.size(); ++i)
    {
        auto* labelled = controls[(size_t)i] != nullptr
                             ? dynamic_cast<LabelSlider*>(controls[(size_t)i]->as_component())
                             : nullptr;
        // Cells with another kind of control, and empty ones, keep no form or range of their own.
        if (labelled == nullptr)
            continue;
        const auto& cell = page.cells[(size_t)i];
        auto& slider = labelled->slider;
        static const juce::Slider::SliderStyle styles[] = {juce::Slider::RotaryVerticalDrag,
                                                           juce::Slider::LinearVertical,
                                                           juce::Slider::LinearHorizontal};
        // The limit protects the table lookup: a stored display of 5 becomes 2, the horizontal
        // slider.
        slider.setSliderStyle(styles[juce::jlimit(0, 2, cell.display)]);
        // A range is applied only when it is a real one. Equal or reversed limits leave the slider
        // with the range it was created with.
        if (cell.min < cell.max)
            set_cell_range(*controls[(size_t)i], slider, cell.min, cell.max);
    }

    // A cell's control moves together with the parameter's own control on the synth pages,
    // whose section sends it; a slider without such a partner is sent by this page.
    for (auto& control : controls)
        if (control != nullptr)
        {
            // The control is added hidden. The resized() call below shows those that have a place
            // in the grid.
            addChildComponent(control->as_component());
            if (auto* slider = cell_slider(*control); slider != nullptr && !shares_source_value(*control))
                slider->addListener(this);
        }
    resized();
    refresh_snapshot_names(false);
}

void CustomLayout::refresh_snapshot_names(bool save)
{
    juce::StringArray names;
    user_layout.get_names(names, false, save);
    snapshot_selector.set_items(names, false, false, {});
}

void CustomLayout::refresh_page_names(bool save)
{
    juce::StringArray names;
    user_layout.get_names(names, true, save);
    page_selector.set_items(names, false, false, {});
}

//==================================================================================================
// Edit mode

void CustomLayout::toggle_edit()
{
    edit_mode = !edit_mode;
    // The selectors and the edit header exclude each other, so each switch of the mode sets both
    // groups.
    page_selector.setVisible(num_pages > 1 && show_pages && !edit_mode);
    for (juce::Component* c : {(juce::Component*)&num_cols_combo, (juce::Component*)&num_rows_combo,
                               (juce::Component*)&clear_button, (juce::Component*)&copy_button,
                               (juce::Component*)&paste_button, (juce::Component*)&half_button})
        c->setVisible(edit_mode);
    snapshot_selector.setVisible(show_snapshots && !edit_mode);
    // Leaving through Back is blocked while editing, because the editors' contents reach the page
    // only through the code at the end of this method.
    if (selector_bar != nullptr)
        selector_bar->enable("Back", !edit_mode);
    for (auto* b : {&pages_button, &snapshots_button, &config_button})
        b->setEnabled(!edit_mode);
    half_button.setEnabled(cols > 6);
    // Entering needs no loading: show_page has already filled the editors from the page, so they
    // only have to be laid out.
    if (edit_mode)
    {
        resized();
        return;
    }

    // Leaving: the editors become the page's cells, and the page is stored.
    auto* page = user_layout.get_current_page();
    if (page == nullptr)
        return;
    const auto& list = param_lists[source];
    std::vector<qvr_midi::UserLayout::Cell> cells;
    const int count = juce::jmin(cols * rows, (int)param_combos.size());
    for (int i = 0; i < count; ++i)
    {
        const int k = param_combos[(size_t)i]->getSelectedItemIndex();
        // Picker entry 0 is "None", and an index outside the list is treated the same way; both
        // store the cell as empty.
        const int id = k > 0 && k < (int)list.size() && list[(size_t)k] != nullptr ? list[(size_t)k]->index : -1;
        qvr_midi::UserLayout::Cell cell; // an empty cell is stored as "-1" and reads back as new
        if (id != -1)
        {
            cell.id = id;
            // A combo without a selection answers -1, which is stored as form 0.
            cell.display = juce::jmax(0, display_combos[(size_t)i]->getSelectedItemIndex());
            cell.min = juce::roundToInt(min_sliders[(size_t)i]->getValue());
            cell.max = juce::roundToInt(max_sliders[(size_t)i]->getValue());
        }
        cells.push_back(cell);
    }
    // The cells are replaced as a whole. Shrinking a page from 6 x 5 to 4 x 3 leaves 12 cells, and
    // what stood in the other 18 editors is not kept.
    page->cells = std::move(cells);
    page->cols = cols;
    page->rows = rows;
    user_layout.save_page(current_page);
    // The controls still belong to the old cells, so the page is shown again to rebuild them and
    // to refill the editors from what was just stored.
    show_page(current_page);
    // The page row marks the pages that name no parameter: the stored page may have changed that.
    refresh_page_names(false);
}

void CustomLayout::clear_page()
{
    // reset_cells takes no page argument, so the layout's own current page is set to the one on
    // display first. Showing the page again then replaces both the controls and the editors.
    user_layout.current_page = current_page;
    user_layout.reset_cells();
    show_page(current_page);
}

void CustomLayout::copy_page()
{
    if (auto* page = user_layout.get_current_page())
    {
        // The buffer belongs to this object and is not touched by show_page, so a page copied here
        // can be pasted after switching to another one.
        paste_buffer.copy_layout_from(*page);
        paste_filled = true;
        paste_button.setEnabled(true);
    }
}

void CustomLayout::paste_page()
{
    auto* page = user_layout.get_current_page();
    if (page == nullptr || !paste_filled)
        return;
    // Overwrites the current page in memory and shows it. toggle_edit passes the page to save_page
    // when edit mode ends.
    page->copy_layout_from(paste_buffer);
    show_page(current_page);
}

void CustomLayout::buttonClicked(juce::Button* button)
{
    // The dialogs answer through a callback, possibly after this page has been deleted. The safe
    // pointer is null by then, and the answer is ignored.
    juce::Component::SafePointer<CustomLayout> safe(this);
    if (button == &clear_button)
        qvr_platform::dialogs().ask_ok_cancel(juce::MessageBoxIconType::NoIcon, "Clear User Layout",
                                              "This will clear this layout - this operation cannot be undone",
                                              "Ok", "Cancel",
                                              [safe](bool ok)
                                              {
                                                  if (ok && safe != nullptr)
                                                      safe->clear_page();
                                              });
    else if (button == &copy_button)
        copy_page();
    else if (button == &paste_button && paste_filled)
        qvr_platform::dialogs().ask_ok_cancel(
            juce::MessageBoxIconType::NoIcon, "Paste User Layout",
            "This will overwrite this layout with the paste buffer - this operation cannot be undone", "Ok",
            "Cancel",
            [safe](bool ok)
            {
                if (ok && safe != nullptr)
                    safe->paste_page();
            });
}

void CustomLayout::set_show_pages(bool on)
{
    show_pages = on;
    // In edit mode the selector stays hidden and only the choice is recorded; toggle_edit shows
    // the selector on leaving. The layout runs again because the row above the grid takes height
    // from it.
    page_selector.setVisible(on && !edit_mode);
    resized();
    if (app_state != nullptr)
        app_state->set_property("layout_show_pages", on, true);
}

void CustomLayout::set_show_snapshots(bool on)
{
    show_snapshots = on;
    snapshot_selector.setVisible(on && !edit_mode);
    resized();
    if (app_state != nullptr)
        app_state->set_property("layout_show_snapshots", on, true);
}

//==================================================================================================
// Selectors

void CustomLayout::selection_clicked(juce::Component* selector, int index, const juce::String& text, int modifiers)
{
    UIComponent_Section::selection_clicked(selector, index, text, modifiers);
    const bool desktop = !qvr_audio_app::is_mobile_layout();
    const bool shift = (modifiers & juce::ModifierKeys::shiftModifier) != 0;
    // A page switches on the click in every layout. With Shift on the desktop it is shown first
    // and then renamed, so the rename concerns the page just chosen.
    if (selector == &page_selector && index >= 0)
    {
        show_page(index);
        if (desktop && shift)
            rename(false);
    }
    else if (selector == &snapshot_selector && desktop && index >= 0)
    {
        // On a mobile layout a click on a snapshot does nothing here; selection_released recalls
        // it when the finger is lifted.
        if (shift)
            rename(true, index);
        else
            select_snapshot(index);
    }
}

void CustomLayout::selection_released(juce::Component* selector, int index, const juce::String&)
{
    if (qvr_audio_app::is_mobile_layout() && selector == &snapshot_selector && index >= 0)
        select_snapshot(index);
}

bool CustomLayout::long_press_clicked(juce::Component* component)
{
    if (component == nullptr)
        return true;
    auto* parent = component->getParentComponent();
    // The pressed component is a child of one of the selectors, and its parent tells which. For a
    // snapshot the centre of the child's bounds is mapped back to an item index; any other parent
    // means that the current page is renamed.
    if (parent == &snapshot_selector)
        rename(true, snapshot_selector.item_at(component->getBounds().getCentre()));
    else
        rename(false);
    return true;
}

void CustomLayout::selector_button_clicked(juce::Button* button)
{
    handle_selector_button(button);
}

bool CustomLayout::handle_selector_button(juce::Button* button)
{
    if (button == nullptr)
        return false;
    // The window's handler gets every button first, and a true answer ends the matter. Only then
    // are the page's own buttons compared; false tells the caller that nobody took the click.
    if (window_selector && window_selector(button))
        return true;
    if (button == &edit_button)
        toggle_edit();
    else if (button == &pages_button)
        set_show_pages(pages_button.getToggleState());
    else if (button == &snapshots_button)
        set_show_snapshots(snapshots_button.getToggleState());
    else if (button == &config_button)
        listeners.call([](Listener& l) { l.config_clicked(); });
    else
        return false;
    return true;
}

void CustomLayout::create_selector(Selector_Base* selector, juce::Array<juce::TextButton*>&,
                                   juce::Array<juce::TextButton*>&, juce::Array<juce::TextButton*>&, bool)
{
    if (selector == nullptr)
        return;
    // The bar is remembered because toggle_edit has to switch its "Back" button.
    selector_bar = selector;
    auto* row = selector->add_row(-1);
    auto add = [row](MyTextButton& b)
    {
        juce::FlexItem item(b);
        item.flexGrow = 1.0f;
        item.flexShrink = 1.0f;
        row->items.add(item);
    };
    auto* application = get_app();
    const auto* process = qvr_audio_app::ProcessWide::get_app_state();
    // The All button needs both the permission given at construction and the flag
    // "has_control_all", which may be set in the app's state or in the process-wide one.
    const bool all = show_all && ((app_state != nullptr && app_state->get_flag("has_control_all")) ||
                                  (process != nullptr && process->get_flag("has_control_all")));
    const bool config = application != nullptr && application->is_external();
    add(edit_button);
    if (all)
        add(all_button);
    add(pages_button);
    add(snapshots_button);
    if (config)
        add(config_button);
    juce::FlexItem item;
    item.associatedFlexBox = row;
    item.flexGrow = 2.0f;
    selector->add_buttons(item, 0, juce::Colours::transparentBlack, 0, true);
    // Group 0 means no radio group in JUCE. Edit, Pages and Snapshots can then be on at the same
    // time, where a shared group would switch the others off.
    for (auto* b : {&edit_button, &all_button, &pages_button, &snapshots_button, &config_button})
        b->setRadioGroupId(0);
    all_button.setClickingTogglesState(false);
    config_button.setClickingTogglesState(false);
    // The buttons live longer than the bar, and the bar may be built again, so they take their
    // state from the members here, without notifying and thus without triggering the actions.
    edit_button.setToggleState(edit_mode, juce::dontSendNotification);
    pages_button.setToggleState(show_pages, juce::dontSendNotification);
    snapshots_button.setToggleState(show_snapshots, juce::dontSendNotification);
    // With a single page there is nothing to choose, so the Pages button stays disabled even
    // outside edit mode.
    pages_button.setEnabled(num_pages > 1 && !edit_mode);
    snapshots_button.setEnabled(!edit_mode);
    config_button.setEnabled(!edit_mode);
    selector->enable("Back", !edit_mode);
}

//==================================================================================================
// Layout

void CustomLayout::hide_header_buttons()
{
    // The page has no header, so none of the header's own buttons (A/B, the section menu, and
    // the touch layouts' Rand, Init and Reset) shows.
    for (auto* b :
         {ab_button.get(), rand_button.get(), init_button.get(), reset_button.get(), opt_button.get()})
        if (b != nullptr)
            b->setVisible(false);
}

void CustomLayout::resized()
{
    hide_header_buttons();
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    // Owns the nested boxes until performLayout at the end has run, because flex items only point
    // to them. Separate allocation keeps the addresses valid while the vector grows. The structure
    // is a column of rows, and in edit mode each row holds one column box per cell.
    std::vector<std::unique_ptr<juce::FlexBox>> boxes;
    auto new_box = [&boxes](juce::FlexBox::Direction direction)
    {
        boxes.push_back(std::make_unique<juce::FlexBox>());
        boxes.back()->flexDirection = direction;
        return boxes.back().get();
    };
    const int width = getWidth();

    if (edit_mode)
    {
        auto* header = new_box(juce::FlexBox::Direction::row);
        auto add = [header](juce::Component& c, float flex, float right)
        {
            auto item = grown(c, flex);
            // The margin arguments run top, right, bottom, left, so this one is the gap to the
            // next control.
            item.margin = juce::FlexItem::Margin(0, right, 0, 0);
            header->items.add(item);
        };
        add(num_cols_combo, 1, 5);
        add(num_rows_combo, 1, 5);
        add(clear_button, 2, 5);
        add(copy_button, 2, 5);
        add(paste_button, 2, 5);
        add(half_button, 2, 0);
        juce::FlexItem item(*header);
        item.flexGrow = 1.0f;
        item.flexShrink = 1.0f;
        item.maxHeight = 30.0f;
        item.margin = juce::FlexItem::Margin(0, 0, 5, 0);
        column.items.add(item);
        // The column numbers are made anew at each layout because their count depends on cols.
        // Labels for the half that is not on display never get bounds and stay at size 0, so they
        // draw nothing.
        column_labels.clear();
        if (cols > 6)
            for (int c = 0; c < cols; ++c)
            {
                auto label = std::make_unique<juce::Label>(juce::String(c + 1), juce::String(c + 1));
                label->setColour(juce::Label::textColourId, juce::Colour(0xffffffffu));
                label->setJustificationType(juce::Justification::centred);
                addAndMakeVisible(*label);
                column_labels.push_back(std::move(label));
            }
    }
    else
    {
        for (auto& label : column_labels)
            label->setVisible(false);
        if (num_pages > 1 && show_pages)
        {
            auto item = grown(page_selector);
            item.maxHeight = 30.0f;
            item.margin = juce::FlexItem::Margin(0, 0, 5, 0);
            column.items.add(item);
        }
    }

    // Everything placed below is shown; the rest stays hidden.
    for (auto& control : controls)
        if (control != nullptr)
            control->as_component()->setVisible(false);
    for (size_t i = 0; i < param_combos.size(); ++i)
        for (juce::Component* c : {(juce::Component*)param_combos[i].get(), (juce::Component*)display_combos[i].get(),
                                   (juce::Component*)min_sliders[i].get(), (juce::Component*)max_sliders[i].get()})
            c->setVisible(false);

    const bool halves = edit_mode && cols > 6;
    // More than 6 columns are edited in two halves. With 10 columns the first half shows 6 and the
    // second the remaining 4.
    const int shown_cols = halves ? (second_half == 1 ? cols - 6 : 6) : cols;
    // The cap keeps cells equally wide in both halves: at a width of 618 it is (618 - 18) / 6 =
    // 100, so a second half of 4 columns does not stretch. The 18 pixels leave room for margins.
    const float cell_max_width = halves ? (float)((width - 18) / 6) : juce::FlexItem::notAssigned;
    for (int r = 0; r < rows; ++r)
    {
        auto* row = new_box(juce::FlexBox::Direction::row);
        for (int k = 0; k < shown_cols; ++k)
        {
            if (edit_mode)
            {
                const int c = k + (halves && second_half == 1 ? 6 : 0);
                // The index always uses the full column count, not the shown one. With 10 columns
                // in the second half, row 1 and k = 2 give column 8 and editor 18.
                const int i = r * cols + c;
                if (i >= (int)param_combos.size())
                    continue;
                auto* cell = new_box(juce::FlexBox::Direction::column);
                auto add = [cell](juce::Component& comp, float max_height, float bottom)
                {
                    auto item = grown(comp);
                    item.maxHeight = max_height;
                    item.margin = juce::FlexItem::Margin(0, 0, bottom, 0);
                    cell->items.add(item);
                    comp.setVisible(true);
                };
                // The numbers stand only above the first row, inside the same cell box as the
                // editors, so they line up with their columns.
                if (r == 0 && cols > 6 && c < (int)column_labels.size())
                    add(*column_labels[(size_t)c], 20, 3);
                add(*param_combos[(size_t)i], 20, 3);
                add(*display_combos[(size_t)i], 20, 3);
                add(*min_sliders[(size_t)i], 20, 10);
                add(*max_sliders[(size_t)i], 20, 10);
                juce::FlexItem item(*cell);
                item.flexGrow = 1.0f;
                item.flexShrink = 1.0f;
                item.maxWidth = cell_max_width;
                item.margin = juce::FlexItem::Margin(0, 3, 0, 3);
                row->items.add(item);
            }
            else
            {
                // The same row-by-row numbering as in the page's cells, so a control appears where
                // its cell was edited.
                const int i = r * cols + k;
                juce::Component* component = i < (int)controls.size() && controls[(size_t)i] != nullptr
                                                  ? controls[(size_t)i]->as_component()
                                                  : nullptr;
                // Only these control classes are placed. A control of another class stays hidden,
                // as set above, and its cell becomes a gap, so a new class has to be added to this
                // list to appear.
                const bool placeable = component != nullptr &&
                                       (dynamic_cast<MySlider*>(component) != nullptr ||
                                        dynamic_cast<MyTextButton*>(component) != nullptr ||
                                        dynamic_cast<MultiCombo*>(component) != nullptr ||
                                        dynamic_cast<Radio*>(component) != nullptr ||
                                        dynamic_cast<LabelSlider*>(component) != nullptr ||
                                        dynamic_cast<LabelMultiCombo*>(component) != nullptr);
                if (placeable)
                {
                    row->items.add(grown(*component));
                    component->setVisible(true);
                }
                else
                {
                    // The gap takes a share of the row like a control would, which keeps the
                    // following cells in their columns.
                    juce::FlexItem gap;
                    gap.flexGrow = 1.0f;
                    gap.flexShrink = 1.0f;
                    row->items.add(gap);
                }
            }
        }
        juce::FlexItem item(*row);
        item.flexGrow = 1.0f;
        item.flexShrink = 1.0f;
        column.items.add(item);
    }

    if (!edit_mode && show_snapshots)
    {
        auto item = grown(snapshot_selector);
        item.maxHeight = 30.0f;
        item.margin = juce::FlexItem::Margin(0, 0, 5, 0);
        column.items.add(item);
    }
    // Lays out all nested boxes in one pass and moves the components, so every item must have been
    // added before and the boxes must still exist.
    column.performLayout(juce::Rectangle<float>(0.0f, 0.0f, (float)width, (float)getHeight()));
}

} // namespace qvr_gui
