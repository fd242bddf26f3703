#pragma once

#include "params/Parameters_Interface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace qvr_app
{
class AppState;
class AudioApp_Interface;
} // namespace qvr_app

namespace qvr_midi
{
class Parameter;
class Parameters;
} // namespace qvr_midi

namespace qvr_gui
{
class MapMenu;
class MySlider;

/** The mapping modes the controls compare with (pages choose the others). */
namespace MappingMode
{
constexpr int select = 0;      ///< a click only reports the control
constexpr int macro = 1;       ///< macro destinations
constexpr int modulation = 2;  ///< modulation destinations
constexpr int listed = 3;      ///< selection that also takes unlisted parameters
constexpr int randomise = 5;   ///< a randomise label's operation
constexpr int single = 6;      ///< single selection
constexpr int selection_b = 9; ///< a further selection mode
} // namespace MappingMode

/** Marks the custom layout page: controls inside one show no marks. */
class CustomLayout_Tag
{
public:
    virtual ~CustomLayout_Tag() = default;
};

/** What a control is mapped to, as the main window reports it for one parameter. */
struct Mappings
{
    /** The routes of one kind (macro or modulation), one entry per route. */
    struct Routes
    {
        juce::StringArray names;                   ///< route names ("Macro 1-Dest: 1")
        juce::StringArray texts;                   ///< route texts (destination and depth)
        std::vector<qvr_midi::Parameter*> targets; ///< the parameter each route targets, or null
        std::vector<qvr_midi::Parameter*> unused;  ///< a further list the menus do not read
        std::vector<bool> ticks;                   ///< shown as a tick in the menu
    };

    std::array<qvr_midi::Parameter*, 8> global_xy{}; ///< pad 1 X, pad 1 Y, ... pad 4 Y
    std::array<qvr_midi::Parameter*, 8> patch_xy{};  ///< the same for the patch XY set
    std::array<qvr_midi::Parameter*, 16> custom{};   ///< the sixteen custom performance controls
    Routes macro;
    Routes modulation;
};

/** The mix-in of every control that can stand for a synthesizer parameter: the bound parameter,
    the link to the main window's mapping services, the state of a running mapping mode, the
    right-hand menu switch and the macro and modulation marks in the top-left corner.

    Message thread only. The parameter, listener, mapping target and application are borrowed. */
class UIControl
{
public:
    /** The mapping services of the main window (its one implementer). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Assigns `parameter` (null: clears) to one axis (0 X, 1 Y) of pad 0 to 3 of the global or
            the patch XY set; with save and global the auto-save is written. */
        virtual void map_xy(qvr_midi::Parameter* parameter, bool global, int pad, int axis, bool save) = 0;
        /** Assigns `parameter` (null: clears) to custom performance control 0 to 15. */
        virtual void map_custom(qvr_midi::Parameter* parameter, int index, bool save) = 0;
        /** Not used. */
        virtual void reserved() {}
        /** Adds the parameter to macro route `route`, or removes it; a mapping opens the macro
            page at that route. */
        virtual void map_macro(qvr_midi::Parameter* parameter, int route, bool unmap) = 0;
        /** The same for modulation route `route`. */
        virtual void map_mod(qvr_midi::Parameter* parameter, int route, bool unmap) = 0;
        /** Opens the macro page at a route. */
        virtual void show_macro(int route) = 0;
        /** Opens the modulation page of a group at a route. */
        virtual void show_mod(int group, int route) = 0;
        /** The current mappings as seen from `parameter`. */
        virtual Mappings get_mappings(qvr_midi::Parameter* parameter) = 0;
    };

    /** With the bound parameter (null for most controls). */
    explicit UIControl(qvr_midi::Parameter* parameter = nullptr);
    virtual ~UIControl();

    UIControl(const UIControl&) = delete;
    UIControl& operator=(const UIControl&) = delete;

    /** Starts (target set) or ends (null) a mapping mode on this control. */
    virtual void set_mapping(qvr_app::Mapping_Interface* target, int mode, bool state);
    /** Selects or deselects the control in the running mapping. */
    virtual void set_map_state(bool state);
    /** Binds the parameter. */
    virtual void set_parameter(qvr_midi::Parameter* parameter);
    /** The ends of the control's range; -1 without one. */
    virtual int get_min() { return -1; }
    virtual int get_max() { return -1; }

    /** The control's component (a dynamic cast of this object). */
    juce::Component* as_component();

    /** The application: cached; else found through the parent or the grandparent (main window or
        page). May stay null; then the next call looks again. */
    qvr_app::AudioApp_Interface* get_app();

    /** Refreshes the route flags (when the marks are shown) and optionally repaints the corner. */
    void update_macro_mod_map(bool repaint);
    /** Draws the macro and modulation marks. */
    void paint_macro_mod_map(juce::Graphics& g);
    /** Hit tests of the two marks, in control coordinates. */
    bool is_over_macro_mark(juce::Point<int> position);
    bool is_over_mod_mark(juce::Point<int> position);
    /** Sets both hover flags from the event and repaints the mark corner. */
    void update_mark_hover(const juce::MouseEvent& event);
    /** Opens the route list of the mark under the event; answers whether one opened. */
    bool mark_clicked(const juce::MouseEvent& event);
    /** Whether an ancestor is a custom layout page (no marks there). */
    bool is_in_custom_layout();

    /** The right-hand mapping menu: built, shown at the mouse, handled when it closes. */
    void show_map_rhm();
    /** The list menus of the macro and modulation routes that reach the parameter. */
    void show_mapped_macro();
    void show_mapped_mod();

    /** Whether a press with these mouse modifiers is a menu click and the control handled it
        (menu override or mapping menu); needs "has_control_rhm". */
    bool handle_menu_click(const juce::ModifierKeys& modifiers);
    /** Whether a press with these mouse modifiers asks for a control's mapping menu: only with
        the application's flag "has_control_rhm", and then in the phone and tablet layouts while
        the setting "select_map" is 1, on the desktop with the right button. False without an
        application state. */
    static bool is_menu_press(const qvr_app::AppState* state, const juce::ModifierKeys& modifiers);

    /** Marks the bound parameter's host gesture: `touching` while the user holds the control,
        `release_pending` once the touch ended, so that the next send closes the gesture.
        Nothing without a parameter. */
    void mark_user_gesture(bool touching, bool release_pending);
    /** Inside a plug-in host only: marks the bound parameter as edited by the user (touched,
        release pending), so that the value sent next is also written to the host. */
    void mark_user_edit();

    /** Whether the marks are shown at all (parameter, application, flag and setting). */
    bool marks_enabled();

    qvr_app::AudioApp_Interface* app = nullptr;           ///< cached application
    qvr_midi::Parameter* parameter = nullptr;             ///< bound parameter
    juce::String short_text;                              ///< abbreviated text for touch layouts
    bool has_macro_routes = false;                        ///< the parameter has macro routes
    bool has_mod_routes = false;                          ///< the parameter has modulation routes
    bool macro_mark_hover = false;                        ///< the mouse is over the macro mark
    bool mod_mark_hover = false;                          ///< the mouse is over the modulation mark
    Listener* listener = nullptr;                         ///< the main window's mapping services
    qvr_app::Mapping_Interface* mapping_target = nullptr; ///< told about clicks while mapping
    int mapping_mode = 0;                                 ///< the running mapping's mode
    bool map_state = false;                               ///< selected in the running mapping
    std::function<void()> menu_override;                  ///< runs instead of the mapping menu
    juce::Colour map_on_colour{0xa08080ffu};              ///< overlay of a selected control
    juce::Colour map_off_colour{0xb0404040u};             ///< overlay of an unselected control
    bool mappable = true;                                 ///< takes part in mapping modes and menus

private:
    juce::Rectangle<int> mark_corner();
    qvr_midi::Parameters* table() const;

    juce::Component* component = nullptr; ///< this control's component, once `as_component` found it
};

/** Lets an XY pad follow a control. The owner stores itself in the slot of its kind. */
struct XYSource_Interface
{
    /** 1 MySlider, 2 MyCombo / MultiCombo, 3 MyToggleButton, 4 MyTextButton, 5 Radio,
        6 LabelSlider, 8 LabelMultiCombo. */
    int source_kind = 0;
    /** The nine component slots, in the order MySlider, LabelSlider, MyCombo, spare,
        LabelMultiCombo, MyToggleButton, MyTextButton, Radio, spare. */
    std::array<juce::Component*, 9> slots{};
    /** The pad that follows the control (an XY pad of the modulation editors), or null. */
    juce::Component* xy_target = nullptr;

    /** The first non-null slot. */
    juce::Component* get_source_component() const
    {
        for (auto* c : slots)
            if (c != nullptr)
                return c;
        return nullptr;
    }
};

/** Hands a control's new value to the XY pad that follows it (the modulation editors register
    the handler when their pads exist; until then nothing follows a control). */
using XYFollowHandler = std::function<void(juce::Component* pad, juce::Component* source, int value)>;
/** Installs the process-wide handler (empty: none). */
void set_xy_follow_handler(XYFollowHandler handler);
/** Calls the handler when `source` has a pad; answers whether one was told. */
bool follow_xy(const XYSource_Interface& source, int value);

/** The width of `text` in `font`, rounded up to a whole pixel. */
int text_width(const juce::Font& font, const char* text);

/** Shows `menu` at the mouse through the dialog layer (qvr_platform::Dialogs::show_menu) and
    calls `done` with the chosen id (0 when dismissed). */
void present_menu(const juce::PopupMenu& menu, std::function<void(int)> done);

} // namespace qvr_gui
