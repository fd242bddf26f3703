#pragma once
// What the main window asks of the XY panel, whose class lives in a folder above the window.

#include <juce_core/juce_core.h>

#include <array>

namespace qvr_midi
{
class Parameter;
class Preset;
}

namespace qvr_gui
{

/** The XY panel's two assignment sets as the window uses them: the window switches the shown set,
    maps and unmaps parameters through the controls' menus and lists the assigned parameters. The
    panel is the only owner of both sets. Message thread only. */
class XY_Sets_Interface
{
public:
    virtual ~XY_Sets_Interface() = default;
    /** The long display names of the assignable parameters (a stored id is a position in it). */
    virtual void set_names(const juce::StringArray& names) = 0;
    /** Shows the global (or patch) set and binds the pads to it; with `notify` the host hears
        every host parameter again. */
    virtual void load_assignments(bool global, bool notify) = 0;
    /** Whether the global set is the shown one. */
    virtual bool is_global_shown() const noexcept = 0;
    /** A control's menu maps `parameter` (null: clears) to axis `axis` (0 x, 1 y) of pad `pad`
        (0 to 3) of the global or the patch set; a pad or axis out of range or a parameter that
        is not assignable changes nothing. With `save`, a changed global set is written to the
        auto-save. */
    virtual void map_from_menu(qvr_midi::Parameter* parameter, bool global, int pad, int axis, bool save) = 0;
    /** The parameters of a set's eight axes, pad × 2 + axis (null: unassigned). */
    virtual std::array<qvr_midi::Parameter*, 8> get_assigned_parameters(bool global) const = 0;
    /** Takes the patch set from a preset's XY record and shows the shown set again. */
    virtual void set_from_preset(const qvr_midi::Preset& preset) = 0;
};

} // namespace qvr_gui
