#pragma once

namespace qvr_midi
{
class Preset;
}

namespace qvr_gui
{

/** A page that edits data a preset keeps beside its parameter values (motion, step sequence).
    The main window shows the current preset in it after the current preset changed, and stores
    it into a preset whenever it stores its pages into one. Message thread only. */
class PresetPage_Interface
{
public:
    virtual ~PresetPage_Interface() = default;
    /** Copies the preset's data into the page and shows it. */
    virtual void show_preset(qvr_midi::Preset& preset) = 0;
    /** Copies the page's data into the preset. */
    virtual void store_into(qvr_midi::Preset& preset) = 0;
    /** Shows `edit`, an edit of `reference`: the page's data come from `edit`, its edited mark
        counts against `reference`. A page that marks no edits of its own shows `edit`. */
    virtual void show_edit(qvr_midi::Preset& edit, qvr_midi::Preset& /*reference*/) { show_preset(edit); }
    /** Whether the page's data differ from those of the patch it last showed or stored (they
        count in the patch's edited mark). */
    virtual bool has_unstored_edits() const { return false; }
};

} // namespace qvr_gui
