#pragma once
// The framework's modulation-matrix slots: the container of slot panels (all slots, or one at a
// time) and the section base of one slot.

#include "controls/MyTextButton.h"
#include "pages/UIComponent_Section.h"
#include "window/SynthMain_Base.h"

#include <memory>
#include <vector>

namespace qvr_gui
{
class Mod;

/** The container of a synth page's modulation-matrix slots: a grid of `Mod` cells (rows ×
    columns, row-major, `gap` pixels apart) shown all at once, or, in single view, the current
    slot alone over the whole container. The edition's sections derive from it, fix rows, columns
    and the cell class (`create_cell`) and call `create_cells`. Message thread only. */
class Mods : public Mod_Panel_Interface
{
public:
    /** The container of `page` (not owned), without cells yet. */
    explicit Mods(SynthMain_Interface* page);
    ~Mods() override;

    /** The cell `index` of the container (the edition's slot class). */
    virtual std::unique_ptr<Mod> create_cell(SynthMain_Interface& page, Mods& owner, int part, int index) = 0;
    /** Builds rows × columns cells (header combo width 48, header button width 32), visible. */
    void create_cells();
    /** Single view (only the current slot, filling the container) or every slot in the grid. */
    virtual void set_single_view(int single);
    /** set_single_view for the synth page. */
    void set_single(bool on) override { set_single_view(on ? 1 : 0); }
    /** Makes `slot` the current slot and shows the view again. */
    void select_cell(int slot);
    /** Whether a cell holds unsaved edits. */
    bool any_dirty(bool full) override;
    /** Whether cell `i` is in use (false outside the grid). */
    bool cell_in_use(int i);

    int num_cells() const noexcept { return (int)cells.size(); }
    Mod& cell(int i) const { return *cells[(size_t)i]; }

    void resized() override;
    void paint(juce::Graphics& g) override;

    SynthMain_Interface* page;                ///< the synth page the cells belong to (not owned)
    int columns = 4;                          ///< cells per row
    int rows = 4;                             ///< rows of the grid
    int gap = 5;                              ///< pixels between cells
    int part = 0;                             ///< handed to create_cell
    MyTextButton select_vis{"SelectVis"};     ///< kept hidden by the layout

protected:
    std::vector<std::unique_ptr<Mod>> cells;
};

/** The section of one modulation slot: built from the slot's parameters (prefix + slot number),
    in use while its depth is not 0; its header selector colours the slots by use, and a change
    of its destination briefly flashes the controls of the destination it leaves and of the one
    it takes. In single view its header shows the page button "Mixer", which brings the all-slots
    view back. Message thread only. */
class Mod : public UIComponent_Section
{
public:
    /** Slot `index` (0-based) of `owner` on `page`: title `name` and path `prefix`, each followed
        by index + 1; `section_number` is the parameter group; `copy_paste` gives the header menu
        Copy and Paste. The two further integers are not used. */
    Mod(SynthMain_Interface& page, Mods& owner, int, int index, int c, int section_number, int,
        const juce::String& name, const juce::String& prefix, bool copy_paste);
    ~Mod() override;

    /** Single view on or off: the title is centred in single view and left-aligned otherwise,
        the header pages are rebuilt, and the header selector shows the owner's current slot. */
    virtual void set_single(bool single);
    /** Whether the slider of the slot's "/depth" is not 0. */
    virtual bool is_in_use();
    /** The header pages: "Mixer" (width 1.2) in single view, none otherwise. */
    virtual void set_header_pages(int relayout);
    /** The owner shows `slot` as its current slot. */
    void select(int slot);
    /** The header combo chose a slot. */
    void header_combo_changed(int slot) override { select(slot); }
    /** A header page button: in single view the current synth page shows every slot again. */
    void notify_owner(int page, bool on) override;

    Mods* owner_mods;             ///< the container (not owned)
    int slot_index;               ///< the slot, 0-based
    bool single_notify = false;   ///< single view, read by notify_owner
    bool single_pages = false;    ///< single view, read by set_header_pages

private:
    juce::Component::SafePointer<juce::Component> alive{this};
    bool map_pending = false; ///< the map's update for the depth's latest value is posted
};

} // namespace qvr_gui
