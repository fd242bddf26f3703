// The combo box's pop-ups: opening and placing the grid, and the grouped menu of a value list.
#include "controls/MultiCombo.h"

#include "controls/MySlider.h"
#include "platform/Screen.h"

#include <algorithm>
#include <map>

namespace qvr_gui
{

//==================================================================================================
// Opening the grid

void MultiCombo::show_grid_popup()
{
    if (auto* other = get_open_popup_combo(); other != nullptr && other != this)
    {
        // The other combo's grid closes as a dismissal would close it.
        other->selection_clicked(&other->popup, -1, {}, 0);
    }

    // The grid marks the combo's value first: new colours report the mark, which must be the
    // combo's own value, not one the grid kept from an earlier opening.
    const int index = getSelectedItemIndex();
    popup.set_selected(index, false);

    if (colour_provider)
    {
        const auto colours = colour_provider(popup.visible_texts, -1, -1);
        if (!colours.isEmpty())
        {
            juce::Array<juce::uint32> argb;
            for (const auto& c : colours)
                argb.add(c.getARGB());
            popup.set_cell_colours(argb);
        }
    }

    // The grid's own size may have been cut at an earlier opening.
    popup.get_preferred_size(popup.max_width, popup.max_height);
    int limit_width = -1, limit_height = -1;
    get_holder_limits(limit_width, limit_height);
    // A grid larger than its holder shows what fits and pages through the rest, rather than
    // being cut to the holder with cells out of reach.
    if (popup.fit_within(limit_width, limit_height))
        popup.get_preferred_size(popup.max_width, popup.max_height);
    // The grid opens on the page of the combo's value, whichever page was seen last, and marks it.
    popup.set_selected(index, false);
    const auto where = get_popup_bounds(limit_width, limit_height);
    popup.set_bounds_clamped(where.getX(), where.getY(), limit_width, limit_height);
    popup.setVisible(true);
    popup.toFront(false);

    open_popup_combo = this;
    popup.listener = this;
    popup.quiet = false;
    popup.enterModalState(true);
}

juce::Rectangle<int> MultiCombo::get_popup_bounds(int& limit_width, int& limit_height)
{
    const int w = popup.popup_width > 0 ? popup.popup_width : popup.getWidth();
    const int h = popup.popup_height > 0 ? popup.popup_height : popup.getHeight();
    auto* parent = getParentComponent();
    auto* owner = labelled_parent();
    const bool slider_parent = dynamic_cast<MySlider*>(parent) != nullptr;

    // Anchor: the slider or labelled control that holds the combo, else the combo itself.
    juce::Component* anchor = parent != nullptr && (slider_parent || owner != nullptr) ? parent : this;
    juce::Point<int> at = anchor->getPosition();
    auto* frame = anchor->getParentComponent();
    if (container != nullptr && frame != nullptr && container != frame && container->isParentOf(anchor))
    {
        // A container further up (the main window holding a panel's list) places the grid in its
        // own frame: the anchor's position there, through every component between them.
        at = container->getLocalPoint(frame, at);
    }
    else
        for (auto* a = parent; a != nullptr; a = a->getParentComponent())
            if (dynamic_cast<juce::Viewport*>(a) != nullptr)
                at += a->getPosition();
    int x = at.x, y = at.y;

    int drop = popup_drop == -1 ? getHeight() : popup_drop;
    const bool caption_on_top_shown = has_visible_caption() && !caption_at_left();
    if (owner != nullptr)
    {
        if (getProperties().contains("font_size"))
            drop = caption_gap + 2 + (int)getProperties()["font_size"];
        if (owner->is_label_visible())
        {
            if (owner->get_label_position() == 0)
                drop += owner->get_label_size();
            else if (owner->get_label_position() == 1)
                x += owner->get_label_width();
        }
    }
    else if (has_visible_caption())
        drop = juce::jmin(getHeight(), caption_at_left() ? caption_height + 5 : 2 * caption_height + 10);

    y += drop;
    if (holder != container && container != nullptr)
    {
        x += container->getX();
        y += container->getY();
    }
    if (has_visible_caption() && caption_at_left())
        x += caption_width;
    // A container deeper inside the holder (the main window holding a section's grid) brings
    // the positions of its ancestors below the holder.
    if (holder != nullptr && holder != container && container != nullptr && holder->isParentOf(container))
        for (auto* a = container->getParentComponent(); a != nullptr && a != holder;
             a = a->getParentComponent())
        {
            x += a->getX();
            y += a->getY();
        }

    get_holder_limits(limit_width, limit_height);

    if (limit_width != -1 && x + w > limit_width)
    {
        x += getWidth() - w;
        if (x < 0)
            x = 0;
    }
    if (limit_height != -1 && y + h > limit_height)
    {
        const int caption_room = caption_on_top_shown ? caption_height : 0;
        int above = y - h - drop - caption_room;
        if (above < 0)
            above = y - h - getHeight() + caption_room;
        if (above < 0)
            above = 0;
        y = above;
    }
    // A grid that fits the holder lies wholly inside it (an anchor near an edge would cut it).
    if (limit_width != -1 && w <= limit_width)
        x = juce::jlimit(0, limit_width - w, x);
    if (limit_height != -1 && h <= limit_height)
        y = juce::jlimit(0, limit_height - h, y);
    return {x, y, w, h};
}

void MultiCombo::get_holder_limits(int& limit_width, int& limit_height) const
{
    limit_width = holder != nullptr ? holder->getWidth() : -1;
    limit_height = holder != nullptr ? holder->getHeight() : -1;
    // A holder larger than the screen (or partly off it) keeps the grid on the screen.
    const auto screen = qvr_platform::screen().main_user_area();
    if (holder != nullptr && !screen.isEmpty())
    {
        // The screen in the holder's frame (a zoomed window draws its pixels larger).
        const auto area = holder->getLocalArea(nullptr, screen);
        const int right = area.getRight(), bottom = area.getBottom();
        limit_width = limit_width == -1 ? right : juce::jmin(limit_width, right);
        limit_height = limit_height == -1 ? bottom : juce::jmin(limit_height, bottom);
    }
}

//==================================================================================================
// The value menu

juce::PopupMenu MultiCombo::build_value_menu() const
{
    juce::PopupMenu top;
    std::map<juce::String, juce::PopupMenu> subs;
    for (const auto& entry : value_list.entries)
    {
        if (entry.name.isEmpty() || entry.value + 1 == 0)
            continue;
        const int id = entry.value + 1;
        if (!entry.name.containsChar('/'))
        {
            top.addItem(id, entry.name, true, false);
            continue;
        }
        const auto group = entry.name.upToFirstOccurrenceOf("/", false, false);
        const auto text = entry.name.fromFirstOccurrenceOf("/", false, false);
        subs[group].addItem(id, text, true, false);
    }

    for (const auto& spec : value_list.names)
    {
        juce::StringArray tokens;
        tokens.addTokens(spec, ":", "");
        if (tokens.size() < 1 || tokens.size() > 2 || tokens[0].isEmpty())
            continue;
        const auto prefix = tokens[0];
        const auto except = tokens.size() == 2 ? tokens[1] : juce::String();
        juce::StringArray matched;
        for (const auto& [name, menu] : subs)
            if (name.startsWith(prefix) && (except.isEmpty() || !name.startsWith(except)))
                matched.add(name);
        if (matched.isEmpty())
            continue;
        std::sort(matched.begin(), matched.end(),
                  [](const juce::String& a, const juce::String& b) { return a.compareNatural(b) < 0; });
        juce::PopupMenu grouped;
        for (const auto& name : matched)
            grouped.addSubMenu(name, subs[name]);
        for (const auto& name : matched)
            subs.erase(name);
        subs[prefix] = grouped;
    }

    for (const auto& [name, menu] : subs)
        top.addSubMenu(name, menu);
    return top;
}

} // namespace qvr_gui
