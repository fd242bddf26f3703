// The modulation-matrix slots of the framework: container layout and views, slot use, selector
// colours and destination flashes.
#include "window/ModSlots.h"

#include "pages/UIComponent_Base.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{

namespace
{
UIComponent_Section::Options slot_options(int index, bool copy_paste)
{
    UIComponent_Section::Options o;
    o.instance = index;
    o.instance_offset = 1;
    o.has_copy_paste = copy_paste;
    return o;
}
} // namespace

//==================================================================================================
// Mods

Mods::Mods(SynthMain_Interface* synth_page) : Mod_Panel_Interface("Mods"), page(synth_page)
{
    addChildComponent(select_vis);
}

Mods::~Mods()
{
    cells.clear();
}

void Mods::create_cells()
{
    cells.clear();
    if (page == nullptr)
        return;
    for (int n = 0; n < rows * columns; ++n)
    {
        auto c = create_cell(*page, *this, part, n);
        if (c == nullptr)
            continue;
        c->combo_width = 48;
        c->button_width = 32;
        addAndMakeVisible(*c);
        cells.push_back(std::move(c));
    }
    resized();
}

void Mods::set_single_view(int on)
{
    Mod_Panel_Interface::set_single(on != 0);
    for (int i = 0; i < num_cells(); ++i)
    {
        cells[(size_t)i]->setVisible(!single || i == selected_cell);
        cells[(size_t)i]->set_single(single);
    }
    resized();
}

void Mods::select_cell(int slot)
{
    if (slot < 0 || slot >= num_cells())
        return;
    selected_cell = slot;
    set_single_view(single ? 1 : 0);
}

bool Mods::any_dirty(bool full)
{
    for (auto& c : cells)
        if (c->is_dirty(full))
            return true;
    return false;
}

bool Mods::cell_in_use(int i)
{
    return i >= 0 && i < num_cells() && cells[(size_t)i]->is_in_use();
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
    {
        cells[(size_t)i]->setBounds((i % columns) * (w + gap), (i / columns) * (h + gap), juce::jmax(0, w),
                                    juce::jmax(0, h));
        cells[(size_t)i]->setVisible(true);
    }
}

void Mods::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
}

//==================================================================================================
// Mod

Mod::Mod(SynthMain_Interface& synth_page, Mods& owner, int, int index, int, int section_number, int,
         const juce::String& name, const juce::String& prefix, bool copy_paste)
    : UIComponent_Section(&synth_page, prefix, name, section_number, slot_options(index, copy_paste)),
      owner_mods(&owner), slot_index(index)
{
    title_left = true; // left-aligned in the all-slots view
    auto* table = get_table();
    // The macro and modulation map follows the slot's depth, once a turn of the message loop: the
    // map walks the whole table, and a host automating the depth sets many values between frames.
    if (auto* depth = get_param("/depth"); depth != nullptr && table != nullptr)
        depth->add_value_listener(
            [this, safe = alive, table, depth](int)
            {
                if (safe == nullptr || map_pending)
                    return true;
                map_pending = true;
                juce::MessageManager::callAsync(
                    [this, safe, table, depth]
                    {
                        if (safe == nullptr)
                            return;
                        map_pending = false;
                        table->show_macro_mod_map(*depth);
                    });
                return true;
            });
    // The controls of the destination the slot leaves and of the one it takes blink.
    if (auto* dest = get_param("/dest"); dest != nullptr && table != nullptr)
        dest->add_value_listener(
            [safe = alive, table, dest](int)
            {
                if (safe != nullptr)
                    table->flash_mod_targets(*dest);
                return true;
            });
    // The slot selector shows the slots in use in the section colour, the others dark.
    if (header_combo != nullptr)
        header_combo->set_colour_provider(
            [this](const juce::StringArray& items, int, int)
            {
                juce::Array<juce::Colour> out;
                for (int i = 0; i < items.size(); ++i)
                    out.add(owner_mods != nullptr && owner_mods->cell_in_use(i) ? colour
                                                                                : juce::Colour(0xff383838u));
                return out;
            });
}

Mod::~Mod() = default;

bool Mod::is_in_use()
{
    // The patch's depth, not what a control shows of it (controls follow the table a tick later).
    auto* depth = get_param("/depth");
    return depth != nullptr && depth->get_current_value() != 0;
}

void Mod::set_single(bool single)
{
    if (single != single_notify)
    {
        single_notify = single_pages = single;
        title_left = !single;
        set_header_pages(1);
    }
    if (header_combo != nullptr && owner_mods != nullptr)
        header_combo->setSelectedItemIndex(owner_mods->selected_cell, juce::dontSendNotification);
}

void Mod::set_header_pages(int relayout)
{
    if (single_pages)
        set_pages({"Mixer"}, relayout != 0, {1.2f}, true, false, -1);
    else
        set_pages({}, relayout != 0, {}, true, false, -1);
}

void Mod::select(int slot)
{
    if (owner_mods != nullptr)
        owner_mods->select_cell(slot);
}

void Mod::notify_owner(int, bool)
{
    if (!single_notify)
        return;
    auto* window = dynamic_cast<MainGUI_Base*>(get_window());
    if (auto* synth = window != nullptr ? window->get_synth_page(-1) : nullptr)
        synth->show_mods(false, 0, -1);
}

} // namespace qvr_gui
