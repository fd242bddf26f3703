/*
 * Turns listener calls and menus into plain text that control tests can compare, and builds mouse
 * events without a real mouse. Each listener override appends one entry to `calls`, with bools
 * written as 0 or 1, so the joined list shows arguments and order together. Menus are walked depth
 * first into flat items and then printed as lines. The layout scope writes flags shared by the
 * whole process.
 */
#include "ControlsSupport.h"

#include "core/Layout.h"

namespace tq_controls
{

namespace
{
// Compares by address, not by content. Null is tested first, so a null parameter reads "null" even
// while `subject` is still unset.
juce::String who(const Recording_Listener& l, const qvr_midi::Parameter* p)
{
    return p == nullptr ? "null" : (p == l.subject ? "p" : "other");
}
} // namespace

void Recording_Listener::map_xy(qvr_midi::Parameter* p, bool global, int pad, int axis, bool save)
{
    calls.add("map_xy(" + who(*this, p) + "," + juce::String((int)global) + "," + juce::String(pad) + "," +
              juce::String(axis) + "," + juce::String((int)save) + ")");
}

void Recording_Listener::map_custom(qvr_midi::Parameter* p, int index, bool save)
{
    calls.add("map_custom(" + who(*this, p) + "," + juce::String(index) + "," + juce::String((int)save) +
              ")");
}

void Recording_Listener::map_macro(qvr_midi::Parameter* p, int route, bool unmap)
{
    calls.add("map_macro(" + who(*this, p) + "," + juce::String(route) + "," + juce::String((int)unmap) +
              ")");
}

void Recording_Listener::map_mod(qvr_midi::Parameter* p, int route, bool unmap)
{
    calls.add("map_mod(" + who(*this, p) + "," + juce::String(route) + "," + juce::String((int)unmap) + ")");
}

void Recording_Listener::show_macro(int route)
{
    calls.add("show_macro(" + juce::String(route) + ")");
}

void Recording_Listener::show_mod(int group, int route)
{
    calls.add("show_mod(" + juce::String(group) + "," + juce::String(route) + ")");
}

namespace
{
void collect(const juce::PopupMenu& menu, const juce::String& path, std::vector<Menu_Item>& out)
{
    // The iterator is told not to descend by itself. The recursion below does that, because it has
    // to extend the path; with both, sub-menu items would be listed twice.
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
    {
        const auto& item = it.getItem();
        Menu_Item m;
        m.path = path;
        m.id = item.itemID;
        m.text = item.text;
        m.ticked = item.isTicked;
        m.separator = item.isSeparator;
        out.push_back(m);
        if (item.subMenu != nullptr)
            collect(*item.subMenu, path + item.text + "/", out);
    }
}
} // namespace

std::vector<Menu_Item> items_of(const juce::PopupMenu& menu)
{
    std::vector<Menu_Item> out;
    collect(menu, {}, out);
    return out;
}

juce::StringArray lines_of(const juce::PopupMenu& menu)
{
    juce::StringArray out;
    for (const auto& m : items_of(menu))
    {
        // Separators also carry id 0, so they must be caught before the id test or they would
        // print as sub-menu titles.
        if (m.separator)
            out.add(m.path + "-");
        else if (m.id == 0)
            out.add(m.path + "> " + m.text);
        else
            out.add(m.path + juce::String(m.id) + " " + m.text + (m.ticked ? " [x]" : ""));
    }
    return out;
}

juce::MouseEvent mouse_event(juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods,
                             juce::Point<float> down_pos, bool dragged, int clicks)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(source, pos, mods, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &c, &c, now, down_pos, now, clicks,
                            dragged);
}

Layout_Scope::Layout_Scope(bool tablet, bool phone)
{
    qvr_audio_app::Layout::tablet = tablet;
    qvr_audio_app::Layout::phone = phone;
}

// Sets both flags to false rather than to their former values, so scopes must not be nested: the
// end of an inner one would also end the outer layout.
Layout_Scope::~Layout_Scope()
{
    qvr_audio_app::Layout::tablet = false;
    qvr_audio_app::Layout::phone = false;
}

} // namespace tq_controls
