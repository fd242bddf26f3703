#pragma once

#include "editor/VireMod.h"
#include "window/SynthMain_Base.h"

#include <memory>
#include <vector>

namespace qvr_tq::Vire
{

/** The modulation matrix (16 slots in 4 rows of 4) or the effects modulation matrix (4 slots
    in one column) of the editor page: its slot panels in a grid with 5-pixel gaps, or, in
    single-slot mode, the selected slot alone filling the panel. Message thread only. */
class Mods : public qvr_gui::Mod_Panel_Interface
{
public:
    /** The matrix of `page` (`is_fx`: the effects matrix), without cells yet. */
    Mods(qvr_gui::SynthMain_Interface* page, bool is_fx);
    ~Mods() override;

    /** Creates the rows x columns cells (header combo width 48, header button width 32). */
    void create_cells();
    /** A new slot panel for cell `index`. */
    std::unique_ptr<Mod> create_cell(qvr_gui::SynthMain_Interface& page, Mods* owner, int part, int index);

    /** On: only the selected cell, filling the panel; off: the grid. */
    void set_single(bool on) override;
    /** Whether a slot panel holds unsaved edits. */
    bool any_dirty(bool full) override;
    /** Shows slot `cell` (0-based) alone. */
    void select_cell(int cell);
    /** The number of slot panels. */
    int num_cells() const noexcept { return (int)cells.size(); }
    /** Slot panel `i` (0-based). */
    Mod& cell(int i) const { return *cells[(size_t)i]; }

    void resized() override;
    void paint(juce::Graphics& g) override;

    qvr_gui::SynthMain_Interface* page;       ///< the editor page the cells belong to (not owned)
    bool is_fx;                               ///< the effects modulation matrix
    int columns;                              ///< 4 for the matrix, 1 for the effects matrix
    int rows = 4;                             ///< rows of the grid
    int gap = 5;                              ///< pixels between cells
    int part = 0;                             ///< the part handed to create_cell
    juce::TextButton select_vis{"SelectVis"}; ///< kept hidden by the grid layout

private:
    std::vector<std::unique_ptr<Mod>> cells;
};

} // namespace qvr_tq::Vire
