#pragma once
// Shared pieces of the control tests: a recording stand-in for the main window's mapping
// services, the menu capture, synthesized mouse events,
// a flat view of a built menu, and a page with counters.

#include "MenuCapture.h"
#include "controls/UIControl.h"
#include "pages/UIComponent_Base.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace tq_controls
{

/** Records every call of the mapping services; get_mappings answers `mappings`. */
struct Recording_Listener : qvr_gui::UIControl::Listener
{
    void map_xy(qvr_midi::Parameter* p, bool global, int pad, int axis, bool save) override;
    void map_custom(qvr_midi::Parameter* p, int index, bool save) override;
    void map_macro(qvr_midi::Parameter* p, int route, bool unmap) override;
    void map_mod(qvr_midi::Parameter* p, int route, bool unmap) override;
    void show_macro(int route) override;
    void show_mod(int group, int route) override;
    qvr_gui::Mappings get_mappings(qvr_midi::Parameter*) override { return mappings; }

    qvr_gui::Mappings mappings;
    juce::StringArray calls;                ///< "map_xy(p|null,1,1,1,1)", "map_macro(p,3,1)", ...
    qvr_midi::Parameter* subject = nullptr; ///< written as "p" in the calls
};

/** While alive, menus are not shown: each is recorded and answered with `choice`. */
using Menu_Capture = tq_test::Menu_Capture;

/** One item of a menu with its sub-menu path ("Unmap/" for items of the sub-menu "Unmap"). */
struct Menu_Item
{
    juce::String path;
    int id = 0;
    juce::String text;
    bool ticked = false;
    bool separator = false;
};

/** Every item of `menu` in order, sub-menus flattened after their title. */
std::vector<Menu_Item> items_of(const juce::PopupMenu& menu);
/** Items as "id text" lines (separators as "-", sub-menu titles as "> title"). */
juce::StringArray lines_of(const juce::PopupMenu& menu);

/** A mouse event on `c` at `pos` with `mods` (buttons included). */
juce::MouseEvent mouse_event(juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods,
                             juce::Point<float> down_pos = {}, bool dragged = false, int clicks = 1);

/** A page that counts its hooks. */
struct Counting_Page : qvr_gui::UIComponent_Base
{
    using UIComponent_Base::UIComponent_Base;
    bool value_changed(int index, int value) override
    {
        changes.push_back({index, value});
        return true;
    }
    void param_updated(qvr_midi::Parameter*, int value) override { updates.push_back(value); }
    bool long_press_clicked(juce::Component* c) override
    {
        long_presses.push_back(c);
        return answer;
    }
    void long_press_released(juce::Component* c) override { releases.push_back(c); }

    std::vector<std::pair<int, int>> changes;
    std::vector<int> updates;
    std::vector<juce::Component*> long_presses, releases;
    bool answer = false;
};

/** Sets the process-wide layout flags for a scope. */
struct Layout_Scope
{
    explicit Layout_Scope(bool tablet, bool phone = false);
    ~Layout_Scope();
};

/** The ARGB of an image pixel. */
inline juce::uint32 argb(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB();
}

/** Whether two ARGB values differ by at most 2 in every channel (blending rounds). */
inline bool near(juce::uint32 got, juce::uint32 want)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs((int)((got >> shift) & 0xff) - (int)((want >> shift) & 0xff)) > 2)
            return false;
    return true;
}

} // namespace tq_controls
