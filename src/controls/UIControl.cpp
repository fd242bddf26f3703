// The control mix-in: application lookup, the macro and modulation marks, mapping state and the
// right-hand menu switch shared by every parameter control.
#include "controls/UIControl.h"

#include "controls/MapMenu.h"
#include "controls/Window_Interface.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "platform/Dialogs.h"

#include <cmath>

namespace qvr_gui
{

namespace
{
// Null for a null component and for one that is not an AppLink_Interface; the result can also be
// null for a link that has no application yet.
qvr_app::AudioApp_Interface* app_of(juce::Component* c)
{
    if (c == nullptr)
        return nullptr;
    if (auto* link = dynamic_cast<AppLink_Interface*>(c))
        return link->find_app();
    return nullptr;
}

// The static is built at the first call, so a handler can be installed whatever the start-up order
// of other code. It goes out by reference: set_xy_follow_handler replaces the same object that
// follow_xy calls.
XYFollowHandler& follow_handler()
{
    static XYFollowHandler handler;
    return handler;
}

/** The brightened mark colour: each channel c becomes 255 - (255 - c) / 1.4. */
juce::Colour brighten(juce::Colour c)
{
    return c.brighter(0.4f);
}
} // namespace

UIControl::UIControl(qvr_midi::Parameter* p) : parameter(p) {}

UIControl::~UIControl() = default;

void UIControl::set_mapping(qvr_app::Mapping_Interface* target, int mode, bool state)
{
    mapping_target = target;
    mapping_mode = mode;
    map_state = state;
}

void UIControl::set_map_state(bool state)
{
    map_state = state;
}

// The route flags are not recounted here; they describe the previous parameter until
// update_macro_mod_map next gets past its checks.
void UIControl::set_parameter(qvr_midi::Parameter* p)
{
    parameter = p;
}

juce::Component* UIControl::as_component()
{
    // The cross cast searches the whole class tree (a page's teardown asks thousands of times);
    // the object's component never changes, so it is looked up once.
    if (component == nullptr)
        component = dynamic_cast<juce::Component*>(this);
    return component;
}

qvr_app::AudioApp_Interface* UIControl::get_app()
{
    // Once found, the application is kept even if the control later moves to another parent.
    if (app != nullptr)
        return app;
    auto* self = as_component();
    if (self == nullptr)
        return nullptr;
    auto* parent = self->getParentComponent();
    app = app_of(parent);
    // The search ends at the grandparent, so a control nested deeper gets null. A null result is
    // not remembered, which lets a control asked before it has a parent succeed later.
    if (app == nullptr && parent != nullptr)
        app = app_of(parent->getParentComponent());
    return app;
}

// Null without a parameter; the route helpers accept that null, so callers pass the result
// straight on.
qvr_midi::Parameters* UIControl::table() const
{
    return parameter != nullptr ? parameter->owner : nullptr;
}

bool UIControl::is_in_custom_layout()
{
    // The walk starts at the parent, so a tag on the control itself does not count, and a control
    // without a component or parent is outside any custom layout.
    auto* self = as_component();
    for (auto* c = self != nullptr ? self->getParentComponent() : nullptr; c != nullptr;
         c = c->getParentComponent())
        if (dynamic_cast<CustomLayout_Tag*>(c) != nullptr)
            return true;
    return false;
}

// True implies a bound parameter, because that is tested first; update_macro_mod_map and
// paint_macro_mod_map rely on this when they dereference it unchecked.
bool UIControl::marks_enabled()
{
    if (parameter == nullptr || is_in_custom_layout())
        return false;
    auto* application = get_app();
    auto* state = application != nullptr ? application->get_app_state() : nullptr;
    if (state == nullptr || !state->get_flag("has_extended_macro_mod_map"))
        return false;
    return static_cast<bool>(state->get_property_or("show_macro_mod_map", false));
}

namespace
{
bool table_has_macro_routes(const qvr_midi::Parameters* t)
{
    return t != nullptr && t->macro_count > 0 && t->slots_per_macro > 0;
}

bool table_has_mod_routes(const qvr_midi::Parameters* t)
{
    if (t == nullptr)
        return false;
    // A missing entry for key 0 means the same as a count of zero: no modulation routes.
    const auto found = t->slot_counts.find(0);
    return found != t->slot_counts.end() && found->second > 0;
}
} // namespace

void UIControl::update_macro_mod_map(bool repaint)
{
    // An index of -1 means the parameter is no destination of that kind. When this test fails,
    // both flags keep their last values.
    if (marks_enabled() && (parameter->macro_dest_index != -1 || parameter->mod_dest_index != -1))
    {
        auto* t = table();
        if (table_has_macro_routes(t))
            has_macro_routes = t->count_macro_routes(*parameter);
        if (table_has_mod_routes(t))
            has_mod_routes = t->count_mod_routes(*parameter);
    }
    // Repaints even when the marks are off, so that marks drawn earlier vanish from the corner.
    if (repaint)
        if (auto* self = as_component())
            self->repaint(mark_corner());
}

void UIControl::paint_macro_mod_map(juce::Graphics& g)
{
    if (!marks_enabled())
        return;
    const bool macro_dest = parameter->macro_dest_index != -1;
    const bool mod_dest = parameter->mod_dest_index != -1;
    auto* t = table();
    const bool macro_routes = table_has_macro_routes(t);
    const bool mod_routes = table_has_mod_routes(t);
    if ((!macro_dest && !mod_dest) || (!macro_routes && !mod_routes))
        return;
    // Must pass false: asking for a repaint while painting would queue the next paint each time,
    // without end.
    update_macro_mod_map(false);

    // The first mark drawn covers rows 1 to 5 and the second rows 7 to 11. With modulation routes
    // alone, the modulation mark moves up to row 1, and is_over_mod_mark has to follow the same
    // rule.
    int y = 1;
    const auto mark = [&g, &y](bool destination, bool routes, bool hover)
    {
        // Grey: the parameter cannot be a destination of this kind; red: it can, but no route
        // reaches it; green: at least one route does.
        juce::Colour c = !destination ? juce::Colour(0xff808080u)
                                      : (routes ? juce::Colour(0xff008000u) : juce::Colour(0xffff0000u));
        // Only a mark with routes brightens, as only that one opens a list in mark_clicked. Green
        // (0, 128, 0) becomes about (73, 164, 73).
        if (routes && hover)
            c = brighten(c);
        g.setColour(c);
        g.fillRect(2, y, 4, 5);
        y = 7;
    };
    if (macro_routes)
        mark(macro_dest, has_macro_routes, macro_mark_hover);
    if (mod_routes)
        mark(mod_dest, has_mod_routes, mod_mark_hover);
}

bool UIControl::is_over_macro_mark(juce::Point<int> pos)
{
    if (parameter == nullptr || is_in_custom_layout())
        return false;
    // The hit area, x 0 to 9 and y 1 to 6, is larger than the painted 4 by 5 block and ends right
    // where the lower mark's area begins, at y 7.
    return pos.x >= 0 && pos.x <= 9 && pos.y >= 1 && pos.y < 7 && table_has_macro_routes(table());
}

bool UIControl::is_over_mod_mark(juce::Point<int> pos)
{
    if (parameter == nullptr || is_in_custom_layout() || !table_has_mod_routes(table()))
        return false;
    if (pos.x < 0 || pos.x > 9)
        return false;
    // Mirrors the stacking in paint_macro_mod_map: rows 7 to 12 below a macro mark, otherwise rows
    // 1 to 6.
    const int top = table_has_macro_routes(table()) ? 7 : 1;
    return pos.y >= top && pos.y < top + 6;
}

juce::Rectangle<int> UIControl::mark_corner()
{
    auto* self = as_component();
    if (self == nullptr)
        return {};
    // Holds both marks, which reach x 5 and y 11 at most, and is cut to the size of a smaller
    // control.
    return {0, 0, juce::jmin(self->getWidth(), 8), juce::jmin(self->getHeight(), 16)};
}

void UIControl::update_mark_hover(const juce::MouseEvent& e)
{
    macro_mark_hover = is_over_macro_mark(e.getPosition());
    mod_mark_hover = is_over_mod_mark(e.getPosition());
    const auto corner = mark_corner();
    // A corner with a size also proves that as_component() found a component, so it can be
    // dereferenced here.
    if (corner.getWidth() > 0 && corner.getHeight() > 0)
        as_component()->repaint(corner);
}

bool UIControl::mark_clicked(const juce::MouseEvent& e)
{
    // The flag comes from the last route count, so a mark without routes lets the click pass on to
    // the control. Once a mark is hit the answer is true, even if no list could be built.
    if (has_macro_routes && is_over_macro_mark(e.getPosition()))
    {
        show_mapped_macro();
        // Cleared by hand, so the mark is drawn without its hover colour until update_mark_hover
        // runs again.
        macro_mark_hover = false;
        as_component()->repaint(mark_corner());
        return true;
    }
    if (has_mod_routes && is_over_mod_mark(e.getPosition()))
    {
        show_mapped_mod();
        mod_mark_hover = false;
        as_component()->repaint(mark_corner());
        return true;
    }
    return false;
}

void UIControl::show_map_rhm()
{
    auto menu = MapMenu::build(*this);
    if (menu == nullptr)
        return;
    // The callback may run after this method has returned, so it holds its own copy of the
    // pointer. It also runs with id 0 when the menu is dismissed.
    present_menu(menu->menu, [menu](int id) { menu->handle(id); });
}

void UIControl::show_mapped_macro()
{
    auto menu = MapMenu::build_route_list(*this, false);
    if (menu != nullptr)
        present_menu(menu->menu, [menu](int id) { menu->handle(id); });
}

void UIControl::show_mapped_mod()
{
    auto menu = MapMenu::build_route_list(*this, true);
    if (menu != nullptr)
        present_menu(menu->menu, [menu](int id) { menu->handle(id); });
}

bool UIControl::is_menu_press(const qvr_app::AppState* state, const juce::ModifierKeys& modifiers)
{
    if (state == nullptr || !state->get_flag("has_control_rhm"))
        return false;
    return qvr_audio_app::is_mobile_layout() ? state->get_int_setting("select_map") == 1
                                             : modifiers.isRightButtonDown();
}

void UIControl::mark_user_gesture(bool touching, bool release_pending)
{
    if (parameter == nullptr)
        return;
    parameter->user_touching = touching;
    parameter->user_release_pending = release_pending;
}

void UIControl::mark_user_edit()
{
    if (qvr_audio_app::ProcessWide::is_plugin())
        mark_user_gesture(true, true);
}

bool UIControl::handle_menu_click(const juce::ModifierKeys& modifiers)
{
    auto* application = get_app();
    // Without an application a null state is passed, which is_menu_press answers with false.
    if (!is_menu_press(application != nullptr ? application->get_app_state() : nullptr, modifiers))
        return false;
    // An override wins even on a control that is not mappable. With neither, nothing opens, yet
    // the press still counts as handled and the caller must not treat it as an edit.
    if (menu_override)
        menu_override();
    else if (mappable)
        show_map_rhm();
    return true;
}

//==================================================================================================

void set_xy_follow_handler(XYFollowHandler handler)
{
    follow_handler() = std::move(handler);
}

bool follow_xy(const XYSource_Interface& source, int value)
{
    if (source.xy_target == nullptr || !follow_handler())
        return false;
    // The source is null when all slots are empty, so a handler has to allow for that.
    follow_handler()(source.xy_target, source.get_source_component(), value);
    return true;
}

int text_width(const juce::Font& font, const char* text)
{
    return (int)std::ceil(font.getStringWidthFloat(juce::String(text)));
}

void present_menu(const juce::PopupMenu& menu, std::function<void(int)> done)
{
    qvr_platform::dialogs().show_menu(menu, std::move(done));
}

} // namespace qvr_gui
