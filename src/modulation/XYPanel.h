#pragma once
// The XY panel: four pad units, each an XY pad with its Map buttons and range sliders, and the
// patch and global sets of axis assignments they show.

#include "controls/MyTextButton.h"
#include "core/Storage.h"
#include "modulation/XYPad.h"
#include "pages/UIComponent_Base.h"
#include "window/PerformHooks.h"

#include <array>
#include <memory>

namespace qvr_midi
{
class Preset;
}

namespace qvr_gui
{
class XYPanel;

/** One pad unit: the pad, its Map X / Map Y buttons (Shift: unmap, Ctrl: invert, Shift+Ctrl:
    random), its two range sliders and, in touch layouts, the names of the assigned parameters.
    Message thread only. */
class XYUI : public UIComponent_Base, public juce::ComboBox::Listener, public juce::Button::Listener
{
public:
    XYUI();
    ~XYUI() override;

    /** Gives the unit its panel and pad index (touch layouts: the Map buttons' long press goes
        to the panel). */
    void set_owner(XYPanel* panel, int pad_index);
    /** Stores the id the unit shows for X (Y) and shows a non-empty text in its label. */
    void set_x_label(int id, const juce::String& text);
    void set_y_label(int id, const juce::String& text);
    using UIComponent_Base::set_processor;
    /** The pad's engine links, the Map buttons enabled and coloured. */
    void set_processor(qvr_app::MainGUI_Interface* gui, qvr_midi::MIDIProcessor* engine) override;

    /** The panel, or null. */
    XYPanel* get_owner() const noexcept { return owner; }
    /** The pad index (0 to 3; -1 until set). */
    int get_pad_index() const noexcept { return pad_index; }
    /** The pad. */
    XYPad& get_pad() noexcept { return pad; }
    /** The Map button of an axis. */
    MyTextButton& get_map_button(int axis) noexcept { return axis == 0 ? map_x : map_y; }
    /** The range slider of an axis. */
    juce::Slider& get_range_slider(int axis) noexcept { return axis == 0 ? range_x : range_y; }
    /** The label of an axis (touch layouts). */
    juce::Label& get_label(int axis) noexcept { return axis == 0 ? x_label : y_label; }

    int snapshot_x = -1, snapshot_y = -1; ///< the position stored by the panel's snapshot
    int x_id = -1, y_id = -1;             ///< the ids the unit shows
    bool x_invert = false, y_invert = false; ///< the unit's own invert toggles (Ctrl-click)
    bool show_mapping = false;            ///< edit layout with Map buttons
    bool show_ranges = false;             ///< the range sliders may be shown
    bool edited = false;                  ///< a patch assignment changed since the last load or save

    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider*) override {}
    void sliderDragEnded(juce::Slider* slider) override;
    void comboBoxChanged(juce::ComboBox*) override {}
    bool long_press_clicked(juce::Component* component) override;
    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    XYPanel* owner = nullptr;
    int pad_index = -1;
    juce::Slider range_x{juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox};
    juce::Slider range_y{juce::Slider::TwoValueVertical, juce::Slider::NoTextBox};
    XYPad pad{{}, {}};
    MyTextButton map_x{"Map X"}, map_y{"Map Y"};
    juce::Label x_label{"XLabel", "[None]"}, y_label{"YLabel", "[None]"};

    JUCE_DECLARE_NON_COPYABLE(XYUI)
};

/** The XY panel: four pad units and two sets of axis assignments, the patch set (copied into and
    out of the preset's XY record) and the global set (kept with the window state as the element
    "GlobalXY"). One set is shown; every edit goes to the shown set. An assignment is a position
    in the list of assignable parameter names, with a range in percent of the parameter's range
    and an invert flag. Message thread only. */
class XYPanel : public UIComponent_Base,
                public qvr_app::Storage_Base,
                public juce::Button::Listener,
                public XY_Sets_Interface
{
public:
    /** The main window's services for random assignments. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The names of the random-assignment groups. */
        virtual juce::StringArray get_xy_groups() = 0;
        /** A parameter picked at random from `group` (empty: from all), or null. */
        virtual qvr_midi::Parameter* get_xy_parameter(const juce::String& group, bool reseed) = 0;
    };

    /** One set: ids (positions in the names, -1 none), ranges in percent and invert flags, by
        axis index pad × 2 + axis. */
    struct Set
    {
        std::array<int, 8> ids{-1, -1, -1, -1, -1, -1, -1, -1};
        std::array<int, 8> min{};
        std::array<int, 8> max{100, 100, 100, 100, 100, 100, 100, 100};
        std::array<bool, 8> inv{};
    };

    XYPanel();
    ~XYPanel() override;

    /** The assignable parameters' long display names (the table's picker list). */
    void set_names(const juce::StringArray& new_names) override;
    /** The names. */
    const juce::StringArray& get_names() const noexcept { return names; }
    using UIComponent_Base::set_processor;
    /** The base's links, then each unit's. */
    void set_processor(qvr_app::MainGUI_Interface* gui, qvr_midi::MIDIProcessor* engine) override;

    /** Shows the global (or patch) set and binds the pads to it; with `notify` reports every
        host-indexed parameter to the host. */
    void load_assignments(bool global, bool notify) override;
    /** Assigns the parameter named `name` to an axis of the given set (switching to it and back
        when it is not shown); false when the name is not in the list. */
    bool assign(bool global, int pad, int axis, const juce::String& name);
    /** Assigns list position `position` (-1: clears) to an axis of the shown set; false when the
        position or its parameter cannot be used. */
    bool assign_index(int pad, int axis, int position, bool from_load);
    /** Clears an axis of the shown set. */
    void clear_assignment(int pad, int axis);
    /** Clears an axis of the given set, switching to it and back (both re-show the pads and
        report to the host) when the other set is shown. */
    void clear_in_set(bool global, int pad, int axis);
    /** Assigns `parameter` by its long display name (null: clears the axis) in the given set;
        with `save` a changed global set goes to the application's auto-save. */
    void map_from_menu(qvr_midi::Parameter* parameter, bool global, int pad, int axis, bool save) override;
    /** Stores an invert flag in the shown set. */
    void set_invert(int pad, int axis, bool flag);
    /** Store an axis range in the shown set. */
    void set_range_x(int pad, int min, int max);
    void set_range_y(int pad, int min, int max);
    /** Takes the patch set from a preset's XY record and reloads the shown set. */
    void set_from_preset(const qvr_midi::Preset& preset) override;
    /** Writes the patch set into a preset's XY record and clears the units' edited flags. */
    void store_to_preset(qvr_midi::Preset& preset);
    /** The parameters of a set's eight axes (null: unassigned or unknown). */
    std::array<qvr_midi::Parameter*, 8> get_assigned_parameters(bool global) const override;
    /** Edit mode (Map buttons) or play mode. */
    void set_display_mode(bool edit);
    /** Shows the range sliders of assigned axes. */
    void show_ranges(bool flag);
    /** 4: one row of units, else two rows of two. */
    void set_columns(int n);
    /** Every pad's home position (-1 keeps a coordinate). */
    virtual void set_home(int x, int y);
    /** Every pad's auto-return flag. */
    void set_auto_return(bool flag);
    /** Stores every pad's position (true) or moves every pad back there (false). */
    void snapshot(bool store);
    /** Starts a mapping of an axis by touch, or with `random` assigns a random name at once. */
    void start_mapping(int pad, int axis, bool random);
    /** Ends a running mapping and switches every Map button off. */
    void end_mapping();

    /** The global set as the child "GlobalXY" of `element`. */
    void save_xml(juce::XmlElement& element) override;
    void load_xml(const juce::XmlElement& element) override;

    /** Completes a mapping by touch with the parameter bound to `control`. */
    bool set_mappable(juce::Component* control, int, int) override;
    /** A touched control while mapping: set_mappable. */
    bool control_selected(juce::Component* control, int mode, int state, int) override
    {
        return set_mappable(control, mode, state);
    }
    /** Takes the table's list of assignable names when shown without one. */
    void visibilityChanged() override;
    bool long_press_clicked(juce::Component* component) override;
    void buttonClicked(juce::Button* button) override;
    void resized() override;
    void paint(juce::Graphics&) override {}

    /** Whether a patch assignment changed since the last preset load or save. */
    bool any_edited() const;
    /** Clears the units' edited flags. */
    void clear_edited();

    /** The shown set and the two sets. */
    bool is_global_shown() const noexcept override { return show_global; }
    Set& shown_set() noexcept { return show_global ? global_set : patch_set; }
    Set patch_set, global_set;

    /** The units. */
    XYUI& get_unit(int pad) noexcept { return *units[(size_t)pad]; }
    MyTextButton& get_copy_button() noexcept { return copy; }
    MyTextButton& get_paste_button() noexcept { return paste; }
    /** The parameter of a long display name, or null. */
    qvr_midi::Parameter* find_named(const juce::String& name) const;
    /** The parameter table, or null. */
    qvr_midi::Parameters* table();

    Listener* listener = nullptr; ///< the main window's services; not owned
    int columns = 4;
    int mapping_pad = -1;
    bool mapping_axis = false;
    bool show_mapping = false, show_copy_paste = false;
    std::array<int, 8> clipboard{-1, -1, -1, -1, -1, -1, -1, -1};

    /** The XY axis index of a pad's axis. */
    static int axis_index(int pad, int axis) noexcept { return pad * 2 + axis; }

private:
    void save_if_global();
    void dirty_changed();

    bool show_global = false;
    juce::StringArray names;
    std::array<std::unique_ptr<XYUI>, 4> units;
    MyTextButton copy{"Copy"}, paste{"Paste"};

    JUCE_DECLARE_NON_COPYABLE(XYPanel)
};

} // namespace qvr_gui
