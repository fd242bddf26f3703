// The favourites panel: two lists of 16 slots over the application's favourites stores.
#include "browser/Favourites.h"

#include "core/Interfaces.h"
#include "core/ProcessWide.h"
#include "presets/Presets.h"

namespace qvr_gui
{

//==================================================================================================
// One slot

Favourites::Favourite::Favourite(Favourites* owner_panel, int row_index, int list_kind)
    : owner(owner_panel), index(row_index), kind(list_kind)
{
    // Labels count from 1 while slots count from 0: the row of slot 0 reads "1", that of slot 15
    // reads "16". Listeners and stores get the 0-based index.
    index_label.setText(juce::String(index + 1), juce::dontSendNotification);
    index_label.setJustificationType(juce::Justification::centred);
    for (auto* b : {&store_button, &name_button, &clear_button})
    {
        // One listener serves all three buttons, so buttonClicked tells them apart by address.
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    addAndMakeVisible(index_label);
}

Favourites::Favourite::~Favourite()
{
    for (auto* b : {&store_button, &name_button, &clear_button})
        b->removeListener(this);
}

void Favourites::Favourite::buttonClicked(juce::Button* button)
{
    // Taken into locals so that the calls below hand the listeners plain values rather than reach
    // back into the row.
    const bool plugin = kind == 1;
    const int row = index;
    // The null source stands for the current patch; the panel itself has no preset to offer and
    // leaves fetching it to the listener.
    if (button == &store_button)
        owner->listeners.call([row, plugin](Favourites::Listener& l) { l.store_favourite(row, plugin, nullptr); });
    else if (button == &clear_button)
        owner->listeners.call([row, plugin](Favourites::Listener& l) { l.clear_favourite(row, plugin); });
    else if (button == &name_button)
        owner->listeners.call([row, plugin](Favourites::Listener& l) { l.recall_favourite(row, plugin); });
    else
        return;
    // The listeners are called first and have returned by now, so the refresh reads what they just
    // wrote to the store: a fresh name after "+", a disabled name button after "X". A recall that
    // still waits for the user's answer leaves the slot unchanged, and the refresh then shows the
    // same text again.
    owner->update_list(plugin);
}

void Favourites::Favourite::resized()
{
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    // All four items share the width equally until the caps apply. In a row 200 wide an equal
    // share is 50, so the three small items stop at 30 and the name takes the remaining 110; in a
    // row 100 wide each gets 25.
    row.items.add(juce::FlexItem(index_label).withFlex(1.0f).withMaxWidth(30.0f));
    row.items.add(juce::FlexItem(store_button).withFlex(1.0f).withMaxWidth(30.0f));
    row.items.add(juce::FlexItem(name_button).withFlex(1.0f));
    row.items.add(juce::FlexItem(clear_button).withFlex(1.0f).withMaxWidth(30.0f));
    row.performLayout(getLocalBounds());
}

//==================================================================================================
// The panel

Favourites::Favourites(qvr_app::AudioApp_Interface* application)
    : UIComponent_Base(application, "Favourites"), plugin_build(qvr_audio_app::ProcessWide::is_plugin())
{
    // Rows are added in slot order, and update_list relies on it: element i of the array shows
    // entry i of the store.
    for (int i = 0; i < rows_per_list; ++i)
        addAndMakeVisible(global_rows.add(new Favourite(this, i, 0)));
    // These rows exist in a standalone build too, but resized gives them no bounds there, so they
    // stay out of sight.
    for (int i = 0; i < rows_per_list; ++i)
        addAndMakeVisible(plugin_rows.add(new Favourite(this, i, 1)));
    if (plugin_build)
        for (auto* caption : {&global_caption, &plugin_caption})
        {
            caption->setJustificationType(juce::Justification::centred);
            addAndMakeVisible(*caption);
        }
}

Favourites::~Favourites()
{
    listeners.clear();
    // The rows talk to the panel while they go.
    plugin_rows.clear();
    global_rows.clear();
}

void Favourites::add_listener(Listener* listener)
{
    if (listener != nullptr && !listeners.contains(listener))
        listeners.add(listener);
}

void Favourites::remove_listener(Listener* listener)
{
    listeners.remove(listener);
}

qvr_midi::Presets* Favourites::get_store(bool plugin)
{
    auto* application = get_app();
    if (application == nullptr)
        return nullptr;
    // Asked for on each call and not kept by the panel, so a refresh works on whatever store the
    // application returns at that moment.
    return plugin ? application->get_favourites2() : application->get_favourites();
}

void Favourites::update_list(bool plugin)
{
    auto* store = get_store(plugin);
    if (store == nullptr)
        return;
    auto& rows = plugin ? plugin_rows : global_rows;
    // The shorter of the two counts limits the loop: a store of 10 entries would update rows 0 to
    // 9 and leave rows 10 to 15 as they were.
    const int n = juce::jmin(store->size(), rows.size());
    for (int i = 0; i < n; ++i)
    {
        auto* entry = store->get_preset(i);
        if (entry == nullptr)
            continue;
        const auto name = entry->get_name();
        auto* row = rows[i];
        row->name_button.set_text(name);
        // Only the name decides whether a slot counts as empty, by exact comparison; a patch
        // really called "<Empty>" would show as an empty slot.
        const bool filled = name != empty_name;
        row->name_button.setEnabled(filled);
        row->clear_button.setEnabled(filled);
        row->store_button.setEnabled(true);
    }
}

void Favourites::ui_post_create()
{
    // The constructor leaves the buttons with their initial texts, so this has to run before the
    // rows show slot names. It can be called again at any time to reread the stores.
    update_list(false);
    if (plugin_build)
        update_list(true);
}

void Favourites::resized()
{
    auto area = getLocalBounds();
    if (plugin_build)
    {
        // The strip never takes more than there is: a panel 10 high gives it all 10 and leaves the
        // rows nothing.
        auto captions = area.removeFromTop(juce::jmin(15, area.getHeight()));
        juce::FlexBox top;
        top.flexDirection = juce::FlexBox::Direction::row;
        // Two equal halves, which line up with the two pairs of columns below.
        top.items.add(juce::FlexItem(global_caption).withFlex(1.0f));
        top.items.add(juce::FlexItem(plugin_caption).withFlex(1.0f));
        top.performLayout(captions);
    }

    // Columns of eight rows: global 0-7, global 8-15, then the plug-in list likewise.
    std::vector<std::unique_ptr<juce::FlexBox>> columns;
    // A flex item only refers to its nested box, so the column boxes must stay alive and in place
    // until performLayout below. Holding them by unique_ptr keeps their addresses fixed while the
    // vector grows.
    juce::FlexBox all;
    all.flexDirection = juce::FlexBox::Direction::row;
    auto add_column = [&](juce::OwnedArray<Favourite>& rows, int first)
    {
        auto column = std::make_unique<juce::FlexBox>();
        column->flexDirection = juce::FlexBox::Direction::column;
        // With first = 8 this takes rows 8 to 15; the second test stops early if the array is
        // shorter.
        for (int i = first; i < first + rows_per_list / 2 && i < rows.size(); ++i)
            column->items.add(juce::FlexItem(*rows[i]).withFlex(1.0f));
        all.items.add(juce::FlexItem(*column).withFlex(1.0f));
        columns.push_back(std::move(column));
    };
    // The order of these calls is the order from left to right. Equal weights give each column
    // half the width with two columns, a quarter with four: 100 of 400.
    add_column(global_rows, 0);
    add_column(global_rows, rows_per_list / 2);
    if (plugin_build)
    {
        add_column(plugin_rows, 0);
        add_column(plugin_rows, rows_per_list / 2);
    }
    all.performLayout(area);
}

} // namespace qvr_gui
