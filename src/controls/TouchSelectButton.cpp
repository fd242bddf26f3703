// The touch layouts' select button with its grid pop-up.
#include "controls/TouchSelectButton.h"

#include "core/Layout.h"

namespace qvr_gui
{

// The grid takes the button's name too, and set_font_height passes that name on again when it
// rebuilds the items.
TouchSelectButton::TouchSelectButton(const juce::String& name) : juce::TextButton(name), grid(name) {}

TouchSelectButton::~TouchSelectButton()
{
    // Only this button's own registration is cleared; another listener stays. The parent is asked
    // of the grid, not read from `container`, because JUCE clears a child's parent link when the
    // parent is destroyed first.
    if (grid.listener == this)
        grid.listener = nullptr;
    if (auto* parent = grid.getParentComponent())
        parent->removeChildComponent(&grid);
}

void TouchSelectButton::set_container(juce::Component* new_holder, juce::Component* new_container)
{
    // Must run before `container` is overwritten, or the grid would not be taken out of its old
    // parent here.
    if (container != nullptr)
        container->removeChildComponent(&grid);
    holder = new_holder;
    container = new_container != nullptr ? new_container : new_holder;
    if (container != nullptr)
    {
        grid.setVisible(false);
        container->addChildComponent(grid);
    }
    // Each call resets the offset, so a different one has to be set afterwards.
    grid_offset = {65, 0};
}

void TouchSelectButton::configure_for_view()
{
    SelectionComponent::Options options;
    options.col_gap = 4;
    options.row_gap = 2;
    options.margin_x = 5;
    options.margin_y = 5;
    // Read once, so that cell width and height come from the same layout.
    const bool phone = qvr_audio_app::Layout::phone.load();
    options.cell_width = phone ? 36 : 60;
    options.cell_height = phone ? 15 : 25;
    options.auto_width = false;
    juce::StringArray items;
    for (int i = 1; i <= 64; ++i)
        items.add(juce::String(i));
    grid.set_options(8, 8, items, options);
    // The pop-up size is read after set_options has received the new cells; clicked() places the
    // grid anew at each opening.
    grid.setBounds(55, 0, grid.popup_width, grid.popup_height);
    grid.set_selected(0, true);
    setButtonText(grid.items[grid.selected]);
}

void TouchSelectButton::set_font_height(int height)
{
    for (int i = 0; i < grid.get_cell_count(); ++i)
        if (auto* cell = grid.get_cell(i))
            cell->setFont(juce::Font((float)height));
    if (grid.options.auto_width)
        grid.set_items(grid.items, true, true, grid.getName());
}

void TouchSelectButton::clicked()
{
    if (container == nullptr)
        return;
    // A null client, or one that supplies no colours, gives null here and the grid keeps its
    // colours.
    if (auto* source = dynamic_cast<Cell_Colour_Source*>(client))
    {
        const auto colours = source->get_cell_colours(this);
        if (!colours.isEmpty() && colours != grid.cell_colours)
        {
            grid.cell_colours = colours;
            grid.update_cells(true, false);
        }
    }

    int x = getX(), y = getY();
    // Adds one level of offset only, so a separate holder must be a direct child of the container.
    if (holder != nullptr && holder != container)
    {
        x += holder->getX();
        y += holder->getY();
    }
    // Too wide to the right, the grid lines up with the button's right edge: container 500, button
    // at 300 and 60 wide, grid 300 gives x = 60. The offset is added after both fit tests.
    if (container->getWidth() < x + grid.popup_width)
        x = juce::jmax(0, x + getWidth() - grid.popup_width);
    if (container->getHeight() >= getHeight() + y + grid.popup_height)
        y += getHeight();
    else
        y = juce::jmax(0, y - grid.popup_height);

    grid.set_bounds_clamped(x + grid_offset.x, y + grid_offset.y, container->getWidth(),
                            container->getHeight());
    grid.setVisible(true);
    grid.toFront(false);
    grid.listener = this;
    grid.quiet = false;
    // Returns at once; the choice arrives later in selection_clicked().
    grid.enterModalState(true);
}

void TouchSelectButton::selection_clicked(juce::Component* source, int index, const juce::String& text,
                                          int modifiers)
{
    // The text changes before the client is told, so the client already finds the new choice on
    // the button.
    setButtonText(grid.items[grid.selected]);
    if (client != nullptr)
        client->selection_clicked(source, index, text, modifiers);
    // Hidden, the grid must not keep the modal state it took when it opened.
    if (grid.isCurrentlyModal(false))
        grid.exitModalState(0);
    grid.setVisible(false);
}

} // namespace qvr_gui
