// The container of the slot panels of a modulation matrix: the grid and single-slot mode.
#include "editor/VireMods.h"

namespace qvr_tq::Vire
{

Mods::Mods(qvr_gui::SynthMain_Interface* synth_page, bool fx)
    : qvr_gui::Mod_Panel_Interface("Mods"), page(synth_page), is_fx(fx), columns(fx ? 1 : 4)
{
    addChildComponent(select_vis);
}

Mods::~Mods()
{
    cells.clear();
}

std::unique_ptr<Mod> Mods::create_cell(qvr_gui::SynthMain_Interface& synth_page, Mods* owner, int, int index)
{
    return std::make_unique<Mod>(synth_page, owner, index, is_fx);
}

void Mods::create_cells()
{
    cells.clear();
    if (page == nullptr)
        return;
    for (int i = 0; i < rows * columns; ++i)
    {
        auto cell = create_cell(*page, this, part, i);
        cell->combo_width = 48;
        cell->button_width = 32;
        addAndMakeVisible(*cell);
        cells.push_back(std::move(cell));
    }
    resized();
}

void Mods::set_single(bool on)
{
    Mod_Panel_Interface::set_single(on);
    for (int i = 0; i < num_cells(); ++i)
    {
        cells[(size_t)i]->setVisible(!on || i == selected_cell);
        cells[(size_t)i]->set_single_slot_mode(on);
    }
    resized();
}

void Mods::select_cell(int cell)
{
    if (cell < 0 || cell >= num_cells())
        return;
    selected_cell = cell;
    set_single(true);
}

bool Mods::any_dirty(bool full)
{
    for (auto& c : cells)
        if (c->is_dirty(full))
            return true;
    return false;
}

void Mods::resized()
{
    select_vis.setVisible(false);
    const auto area = getLocalBounds();
    if (single)
    {
        if (selected_cell >= 0 && selected_cell < num_cells())
            cells[(size_t)selected_cell]->setBounds(area);
        return;
    }
    // Equal cells with `gap` pixels between them.
    const int w = (area.getWidth() - gap * (columns - 1)) / juce::jmax(1, columns);
    const int h = (area.getHeight() - gap * (rows - 1)) / juce::jmax(1, rows);
    for (int i = 0; i < num_cells(); ++i)
        cells[(size_t)i]->setBounds((i % columns) * (w + gap), (i / columns) * (h + gap), juce::jmax(0, w),
                                    juce::jmax(0, h));
}

void Mods::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
}

} // namespace qvr_tq::Vire
