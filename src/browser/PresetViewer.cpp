// The preset viewer: the touch layouts' grid of preset names with its page buttons and toggles.
#include "browser/PresetViewer.h"

#include "browser/Presets_UI.h"
#include "core/AppState.h"
#include "core/Layout.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{
namespace
{
constexpr juce::uint32 cell_colour = 0xff555555;
constexpr int select_mode = 8;     ///< the mapping mode of a cell tap
constexpr int top_row_height = 32; ///< toggles and page buttons
} // namespace

// Builds `count` cells (none when `count` is zero or negative, as it is for a bar built without a
// store) and adds them hidden; resized() shows the ones a page needs. A cell's place in `cells` is
// its place on the page, and the index arithmetic in the methods below rests on that.
PresetViewer::PresetViewer(Presets_UI* bar, int count) : UIComponent_Paged("PresetViewer"), owner(bar)
{
    const bool touch = qvr_audio_app::is_mobile_layout();
    const float font = qvr_audio_app::Layout::phone.load() ? 15.0f : 25.0f;
    for (int i = 0; i < juce::jmax(0, count); ++i)
    {
        auto* cell = cells.add(new MyLabel("PVLabel"));
        cell->setText("Label " + juce::String(i + 1), juce::dontSendNotification);
        cell->setFont(juce::Font(font));
        cell->base_colour = juce::Colour(cell_colour);
        set_label_colours(cell, juce::Colour(cell_colour));
        if (touch)
            cell->enable_long_press(this, 500);
        addChildComponent(cell);
    }
    for (auto* t : {&sysex_toggle, &single_toggle, &folder_toggle, &switch_toggle})
    {
        t->setClickingTogglesState(true);
        addChildComponent(*t);
    }
    switch_toggle.addListener(this);
    if (touch)
    {
        sysex_toggle.setVisible(owner != nullptr && owner->get_options().has_sysex_files);
        single_toggle.setVisible(true);
        switch_toggle.setVisible(true);
    }
}

PresetViewer::~PresetViewer()
{
    switch_toggle.removeListener(this);
}

// Picks the pages per bank so that each page holds few enough names to read. 128 presets give 4
// pages on a phone and 2 elsewhere; exactly 64 fail the first test and give 2 and 1; up to 32
// always fit on one.
int PresetViewer::pages_for(int count, bool phone)
{
    if (count > 64)
        return phone ? 4 : 2;
    if (count > 32)
        return phone ? 2 : 1;
    return 1;
}

bool PresetViewer::touch_layout() const
{
    return qvr_audio_app::is_mobile_layout();
}

// Derives the page geometry from the store and ends in resized(), which does nothing until a store
// is set. With 128 presets in 2 banks and 2 pages, a page has 128 / 2 / 2 = 32 cells, that is 8
// rows of 4.
void PresetViewer::set_store(qvr_app::Preset_Interface::Listener* listener, qvr_midi::Presets* s, int pages)
{
    preset_listener = listener;
    store = s;
    auto* app = owner != nullptr ? owner->get_app_link() : nullptr;
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    const bool autoswitch = state != nullptr && static_cast<bool>(state->get_property_or("presetviewer_autoswitch", false));
    // Set without notification, so that restoring the saved state does not run buttonClicked() and
    // write it straight back.
    switch_toggle.setToggleState(autoswitch, juce::dontSendNotification);
    pages = juce::jmax(1, pages);
    const int banks = store != nullptr ? juce::jmax(1, store->get_num_banks()) : 1;
    // Capped at the cells that exist, since the count was fixed at construction. The other methods
    // rely on this when they index `cells` by page position.
    cells_per_page = store != nullptr ? juce::jmin(cells.size(), store->size() / banks / pages) : 0;
    rows = cells_per_page / columns;
    if (pages != num_pages)
        set_num_pages(pages);
    resized();
}

// Turns a store index back into a position on the shown page. With `offset` 64, 32 cells per page
// and page 1, index 100 is position 100 - 64 - 32 = 4. An index on another page or bank falls
// outside the range and is ignored, so callers need not check.
void PresetViewer::write_cell(int index)
{
    const int position = index - offset - cells_per_page * current_page;
    if (store == nullptr || position < 0 || position >= cells_per_page)
        return;
    if (auto* p = store->get_preset(index, false, true, true))
        cells[position]->setText(p->get_name(true), juce::dontSendNotification);
}

// The offset is kept even without a store, because the tap, drop and highlight arithmetic all
// start from it. The loop gives the rewritten cells the plain colour, so `reselect` is what brings
// the highlight back. A cell whose preset is null keeps its old text.
void PresetViewer::refresh_cells(bool reselect, int first_of_bank)
{
    offset = first_of_bank;
    if (store == nullptr)
        return;
    const int first = offset + cells_per_page * current_page;
    for (int i = 0; i < cells_per_page && i < cells.size(); ++i)
    {
        auto* p = store->get_preset(first + i, false, true, true);
        if (p == nullptr)
            continue;
        auto* cell = cells[i];
        cell->setText(p->get_name(true), juce::dontSendNotification);
        cell->set_operation(this, select_mode, first + i, 0, 0, juce::Colour(cell_colour));
        set_label_colours(cell, juce::Colour(cell_colour));
    }
    if (reselect)
        select_cell(selected_index);
}

// Highlights by comparing positions within the bank: with `offset` 64, page 1 and 32 cells per
// page, index 100 matches cell 4, since 32 + 4 = 100 - 64. If the index lies on another page no
// cell is highlighted, yet it is still remembered and passed to the bar's combo, as the bank
// position 36.
void PresetViewer::select_cell(int index)
{
    if (index == -1)
        return;
    for (int i = 0; i < cells.size() && i < 64; ++i)
    {
        auto* cell = cells[i];
        if (i < cells_per_page)
        {
            const bool chosen = current_page * cells_per_page + i == index - offset;
            const auto background = chosen ? selected_colour : juce::Colour(cell_colour);
            cell->base_colour = background;
            set_label_colours(cell, background);
        }
        cell->setVisible(i < cells_per_page);
    }
    selected_index = index;
    if (owner != nullptr)
        owner->set_preset_combo(index - offset);
}

void PresetViewer::show_page(int page)
{
    // The refresh reads `current_page`, so the argument is not needed. The offset stays the same
    // because paging moves within one bank.
    juce::ignoreUnused(page);
    refresh_cells(true, offset);
}

int PresetViewer::position_of(juce::Component* control) const
{
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i] == control)
            return i;
    return -1;
}

// Either stores into the tapped cell or asks the bar whether the preset may change. The result is
// false on every path; the choice itself is carried out later by handleAsyncUpdate().
bool PresetViewer::control_selected(juce::Component* control, int mode, int, int)
{
    if (mode != select_mode || owner == nullptr)
        return false;
    if (owner->in_store_to_mode())
    {
        // The tapped cell is the target of Store To: nothing is loaded.
        const int p = position_of(control);
        if (p >= 0)
            owner->store_current_to(p + cells_per_page * current_page + offset, false);
        return false;
    }
    // The callback holds safe pointers, so an answer that arrives after the viewer or the cell is
    // gone does nothing.
    auto safe = self;
    juce::Component::SafePointer<juce::Component> pressed(control);
    owner->can_change_preset(
        [safe, pressed](bool ok)
        {
            if (!ok || safe == nullptr || pressed == nullptr)
                return;
            const int p = safe->position_of(pressed.getComponent());
            if (p < 0)
                return;
            // Worked out when the answer arrives, from the page and offset of that moment. The
            // async update then does the loading outside this callback; triggers that pile up are
            // merged and the last index wins.
            safe->pending_index = p + safe->cells_per_page * safe->current_page + safe->offset;
            safe->triggerAsyncUpdate();
        });
    return false;
}

void PresetViewer::handleAsyncUpdate()
{
    if (pending_index < 0 || owner == nullptr)
        return;
    select_cell(pending_index);
    owner->set_selected_preset(pending_index, true, false);
    if (switch_toggle.getToggleState())
        if (auto* window = owner->get_window_link())
            window->set_presets_expanded(false);
}

// The pressed component only has to be one of the cells. The new name goes to `selected_index` as
// it stands when the name is confirmed.
bool PresetViewer::long_press_clicked(juce::Component* source)
{
    if (position_of(source) < 0 || owner == nullptr)
        return false;
    auto safe = self;
    owner->get_preset_name("Rename " + (store != nullptr ? store->get_item_name() : juce::String("Patch")),
                           owner->max_name_length(),
                           [safe](const juce::String& name)
                           {
                               if (safe != nullptr)
                                   safe->rename_done(name);
                           });
    return true;
}

// The given name first passes through legal_name(), with a limit of 16 when there is no bar; an
// empty result leaves the preset as it was. The name is set before the listener and the auto-save
// run, so both see the new one.
void PresetViewer::rename_done(const juce::String& given)
{
    // A rename changes the name of that entry only: the edit buffer is not stored over it.
    auto* p = store != nullptr ? store->get_preset(selected_index, false, true, true) : nullptr;
    const auto name = Presets_UI::legal_name(given, owner != nullptr ? owner->max_name_length() : 16);
    if (p == nullptr || name.isEmpty())
        return;
    p->set_name(name, true);
    if (preset_listener != nullptr)
        preset_listener->preset_renamed(p);
    if (auto* app = owner != nullptr ? owner->get_app_link() : nullptr)
        app->auto_save_presets(selected_index, false, false, false);
    // The bar's own name changes only if the renamed preset is also its current one.
    if (owner != nullptr && selected_index == owner->get_current_index())
    {
        owner->set_current_name(name);
        owner->update_preset_name(name, selected_index);
    }
    write_cell(selected_index);
}

// Switch is handled here and saved as a property; other buttons go on to the base class.
void PresetViewer::buttonClicked(juce::Button* button)
{
    if (button == &switch_toggle)
    {
        auto* app = owner != nullptr ? owner->get_app_link() : nullptr;
        if (auto* state = app != nullptr ? app->get_app_state() : nullptr)
            state->set_property("presetviewer_autoswitch", switch_toggle.getToggleState(), true);
        return;
    }
    UIComponent_Paged::buttonClicked(button);
}

bool PresetViewer::isInterestedInDragSource(const SourceDetails& details)
{
    return details.description.toString() == "Audition";
}

void PresetViewer::itemDropped(const SourceDetails& details)
{
    auto* label = dynamic_cast<MyLabel*>(details.sourceComponent.get());
    if (label == nullptr || touch_layout())
        return;
    // A "store_index" property on the dragged label takes precedence; a missing property reads as
    // void and the label's operation value is used.
    const auto stored = label->getProperties()["store_index"];
    const int source = stored.isVoid() ? label->operation_value : static_cast<int>(stored);
    drop_at(source, details.localPosition.x, details.localPosition.y);
}

// Finds the target cell from the pitch of the grid, a cell plus the margins 5 and 2 that resized()
// sets. With cells of 95 by 18, a drop at (210, 75) gives column 210 / 100 = 2 and row 45 / 20 =
// 2, so position 2 * 4 + 2 = 10 of the page.
void PresetViewer::drop_at(int source, int x, int y)
{
    if (store == nullptr || cells.isEmpty() || rows <= 0)
        return;
    const auto first = cells[0]->getBounds();
    const int column = x / juce::jmax(1, first.getWidth() + 5);
    const int row = (y - 30) / juce::jmax(1, first.getHeight() + 2);
    // Division truncates towards zero, so x = -3 would count as column 0; the coordinates are
    // therefore tested as well as the results.
    if (x < 0 || y < 30 || column >= columns || row >= rows)
        return;
    const int target = offset + cells_per_page * current_page + row * columns + column;
    auto* a = store->get_preset(source, false, true, true);
    auto* b = store->get_preset(target, false, true, true);
    if (target == source || a == nullptr || b == nullptr)
        return;
    // Whole presets change places (values and image together) and both slots are kept.
    a->swap_with(*b);
    // Set after the exchange, so that each object ends with the index of the slot it was fetched
    // from.
    a->set_index(source);
    b->set_index(target);
    if (auto* app = owner != nullptr ? owner->get_app_link() : nullptr)
    {
        app->auto_save_presets(source, false, false, false);
        app->auto_save_presets(target, false, false, false);
    }
    store->names_changed(false);
    write_cell(source);
    write_cell(target);
    // The current patch moved with its slot: the bar follows it.
    if (owner != nullptr)
        owner->slots_swapped(source, target);
    select_cell(target);
}

void PresetViewer::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
}

void PresetViewer::resized()
{
    if (store == nullptr)
        return;
    const bool sysex = owner != nullptr && owner->get_options().has_sysex_files;
    sysex_toggle.setBounds(0, 0, 100, top_row_height);
    single_toggle.setBounds(sysex ? 100 : 0, 0, 100, top_row_height);
    switch_toggle.setBounds(single_toggle.getRight(), 0, 100, top_row_height);
    const bool multis = store->get_kind() == 2;
    if (touch_layout())
    {
        sysex_toggle.setVisible(sysex && !multis);
        single_toggle.setVisible(!multis);
    }

    auto area = getLocalBounds().withTrimmedTop(juce::jmin(getHeight(), top_row_height)).toFloat();
    juce::FlexBox grid;
    grid.flexDirection = juce::FlexBox::Direction::column;
    // A FlexItem holds only a raw pointer to its nested box, so this vector must keep the rows
    // alive until performLayout() has run.
    std::vector<std::unique_ptr<juce::FlexBox>> lines;
    for (int r = 0; r < rows; ++r)
    {
        auto line = std::make_unique<juce::FlexBox>();
        line->flexDirection = juce::FlexBox::Direction::row;
        for (int c = 0; c < columns; ++c)
        {
            const int i = r * columns + c;
            if (i >= cells_per_page || i >= cells.size())
                break;
            line->items.add(juce::FlexItem(*cells[i]).withFlex(1.0f).withMargin({0, 5, 2, 0}));
            cells[i]->setVisible(i < store->size());
        }
        juce::FlexItem item;
        item.associatedFlexBox = line.get();
        item.flexGrow = 1.0f;
        grid.items.add(item);
        lines.push_back(std::move(line));
    }
    grid.performLayout(area);
    // Cells beyond the page may still be visible from a store or page count with larger pages.
    for (int i = cells_per_page; i < cells.size(); ++i)
        cells[i]->setVisible(false);
    if (num_pages >= 2 && cells_per_page >= 4)
    {
        // Read after performLayout(), because the page buttons take the place and width of the
        // fourth column. The test above guarantees that cell 3 exists.
        const auto fourth = cells[3]->getBounds();
        layout_page_buttons({fourth.getX(), 0, fourth.getWidth(), top_row_height});
    }
}

} // namespace qvr_gui
