// The browser's folder list: rows of scanned folders with their counts, "+", "Scan" and "X".
#include "browser/PathList.h"

#include "platform/Dialogs.h"

namespace qvr_gui
{

//==================================================================================================
// Rows

void PathList::Rows::resized()
{
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    for (auto* row : rows)
        column.items.add(juce::FlexItem(*row).withFlex(1.0f).withMaxHeight((float)row_height));
    // The layout height comes from the row count, not from getHeight(): three rows share 60 pixels
    // and get 20 each. With no rows the height is 0 and nothing is placed.
    column.performLayout(juce::Rectangle<int>(0, 0, getWidth(), row_height * rows.size()));
}

PathList::Row::Row(PathList* owner_list, int row_index, const juce::String& folder, int count)
    : owner(owner_list), index(row_index)
{
    setName("PathListRow");
    name_label.setText(folder, juce::dontSendNotification);
    addAndMakeVisible(remove_button);
    addAndMakeVisible(name_label);
    // A count of 0 is a known count and is shown; only -1 leaves the label out. Being a child or
    // not is also what resized() checks before it gives the label a place.
    if (count != -1)
    {
        count_label.setText(juce::String(count), juce::dontSendNotification);
        addAndMakeVisible(count_label);
    }
    remove_button.addListener(this);
}

PathList::Row::~Row()
{
    remove_button.removeListener(this);
}

void PathList::Row::buttonClicked(juce::Button* button)
{
    if (button != &remove_button)
        return;
    // The index is copied because a listener may refill the panel through set_paths during the
    // call, which deletes this row; the lambda reads nothing from the row itself.
    const int row = index;
    owner->listeners.call([row](PathList::Listener& l) { l.remove_path(row); });
}

void PathList::Row::resized()
{
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.items.add(juce::FlexItem(remove_button).withFlex(1.0f).withMaxWidth(50.0f).withMargin({0, 2, 0, 0}));
    row.items.add(juce::FlexItem(name_label).withFlex(1.0f));
    if (count_label.getParentComponent() == this)
        row.items.add(juce::FlexItem(count_label).withFlex(1.0f).withMaxWidth(75.0f).withMargin({0, 0, 0, 2}));
    row.performLayout(getLocalBounds());
}

//==================================================================================================
// The panel

PathList::PathList() : UIComponent_Base("PathList")
{
    // The false leaves ownership here: rows is a member, so the viewport must not delete it.
    viewport.setViewedComponent(&rows, false);
    viewport.setScrollBarsShown(true, true, false, false);
    viewport.setScrollBarThickness(20);
    const auto foreground = getLookAndFeel().findColour(juce::Label::textColourId);
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, foreground);
    viewport.getHorizontalScrollBar().setColour(juce::ScrollBar::thumbColourId, foreground);
    for (auto* b : {&add_button, &scan_button})
    {
        addAndMakeVisible(*b);
        b->addListener(this);
    }
    addAndMakeVisible(viewport);
}

PathList::~PathList()
{
    for (auto* b : {&add_button, &scan_button})
        b->removeListener(this);
    // The viewport lets go of the container before the rows in it are deleted.
    viewport.setViewedComponent(nullptr, false);
    rows.rows.clear();
}

void PathList::add_listener(Listener* listener)
{
    if (listener != nullptr && !listeners.contains(listener))
        listeners.add(listener);
}

void PathList::remove_listener(Listener* listener)
{
    listeners.remove(listener);
}

void PathList::set_paths(const juce::StringArray& folders, const std::vector<int>& counts)
{
    // This deletes the old rows, and a deleted JUCE component takes itself out of its parent.
    // Pointers to earlier rows are invalid from here on.
    rows.rows.clear();
    for (int i = 0; i < folders.size(); ++i)
    {
        // A shorter counts list is allowed: with three folders and counts {12, 0} the rows show
        // 12, 0 and no count.
        const int count = (size_t)i < counts.size() ? counts[(size_t)i] : -1;
        rows.addAndMakeVisible(rows.rows.add(new Row(this, i, folders[i], count)));
    }
    size_rows();
}

void PathList::size_rows()
{
    rows.setSize(viewport.getWidth(), row_height * rows.rows.size());
    // setSize calls resized() only when the size changes. Replacing three rows by three others
    // keeps the container 60 high, so without this call the new rows would stay without bounds.
    rows.resized();
}

void PathList::buttonClicked(juce::Button* button)
{
    if (button == &scan_button)
    {
        listeners.call([](Listener& l) { l.scan_paths(); });
        return;
    }
    if (button != &add_button)
        return;
    // The callback may run after the panel is gone, so it holds a SafePointer, which turns null on
    // deletion, instead of this.
    juce::Component::SafePointer<PathList> safe(this);
    qvr_platform::dialogs().choose_folder("Select folder to search", juce::File(), "*",
                                          [safe](const juce::File& chosen)
                                          {
                                              const auto path = chosen.getFullPathName();
                                              // An empty File has an empty path, so a callback
                                              // without a folder reports nothing.
                                              if (safe == nullptr || path.isEmpty())
                                                  return;
                                              safe->listeners.call([&path](Listener& l) { l.add_path(path); });
                                          });
}

void PathList::resized()
{
    juce::FlexBox buttons;
    buttons.flexDirection = juce::FlexBox::Direction::column;
    buttons.items.add(juce::FlexItem(add_button).withFlex(1.0f).withMaxHeight(25.0f));
    buttons.items.add(juce::FlexItem(scan_button).withFlex(1.0f).withMaxHeight(25.0f));

    juce::FlexBox panel;
    panel.flexDirection = juce::FlexBox::Direction::row;
    panel.items.add(juce::FlexItem(buttons).withFlex(1.0f).withMaxWidth(100.0f));
    panel.items.add(juce::FlexItem(viewport).withFlex(1.0f).withMargin({0, 0, 0, 5}));
    panel.performLayout(getLocalBounds());
    // This has to follow performLayout, which sets the viewport width that the rows take.
    size_rows();
}

} // namespace qvr_gui
