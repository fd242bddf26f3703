// The modulation slot panels: cells of the grid, slots in use and the selector's colours, the
// controls of the old and the new destination flashing, single view with its "Mixer" page and
// the way back to every slot.
#include "ModPanelsSupport.h"
#include "VSectionsSupport.h"

#include "editor/VireMods.h"
#include "editor/VireSectionItems.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "window/ModSlots.h"

#include <gtest/gtest.h>

#include <map>

using tq_modpanels::Pages_Rig;

namespace
{
qvr_tq::Vire::Mods& matrix(qvr_tq::Vire::SynthMain& page)
{
    return dynamic_cast<qvr_tq::Vire::Mods&>(*page.get_mod_matrix());
}

/** Takes the place of a parameter's control and counts its flash notifications. */
struct Flash_Probe : juce::Component, qvr_midi::Parameter::Control_Interface
{
    void set_value(int, bool) override {}
    void update_mapping_status() override { ++flashes; }
    int flashes = 0;
};

/** The framework's container with plain slot sections: what a synth page gets before its edition
    replaces the header page. */
struct Plain_Mods : qvr_gui::Mods
{
    using qvr_gui::Mods::Mods;
    std::unique_ptr<qvr_gui::Mod> create_cell(qvr_gui::SynthMain_Interface& p, qvr_gui::Mods& owner, int part,
                                              int index) override
    {
        return std::make_unique<qvr_gui::Mod>(p, owner, part, index, 0, 24, 0, "Mod", "/mod", false);
    }
};
} // namespace

TEST(ModSlots, CellsInRowMajorOrderWithTheHeaderSizes)
{
    Pages_Rig r;
    auto& page = tq_vsections::page_of(r.rig);
    auto& mods = matrix(page);
    ASSERT_EQ(mods.num_cells(), 16);
    for (int n = 0; n < 16; ++n)
    {
        EXPECT_EQ(mods.cell(n).getName(), "Mod " + juce::String(n + 1));
        EXPECT_EQ(mods.cell(n).combo_width, 48);
        EXPECT_EQ(mods.cell(n).button_width, 32);
    }
    mods.setBounds(0, 0, 815, 415);
    // Cell n = column + row × 4.
    EXPECT_EQ(mods.cell(6).getBounds().getTopLeft(), juce::Point<int>(2 * (200 + 5), 1 * (100 + 5)));
}

TEST(ModSlots, ASlotIsInUseWhileItsDepthIsNotZeroAndTheSelectorShowsIt)
{
    Pages_Rig r;
    auto& page = tq_vsections::page_of(r.rig);
    auto& mods = matrix(page);
    mods.setBounds(0, 0, 800, 400);
    auto& t = *r.rig.app->get_parameters();
    // Slot 1: a destination but depth 0; slot 2: depth 40.
    tq_vsections::move(r.rig, tq_vsections::control_of(r.rig, "/mod1/dest"), 3);
    tq_vsections::move(r.rig, tq_vsections::control_of(r.rig, "/mod1/depth"), 0);
    tq_vsections::move(r.rig, tq_vsections::control_of(r.rig, "/mod2/depth"), 40);
    ASSERT_EQ(t.find("/mod2/depth")->get_current_value(), 40);
    EXPECT_FALSE(mods.cell(0).is_in_use());
    EXPECT_TRUE(mods.cell(1).is_in_use());
    EXPECT_FALSE(mods.cell(2).is_in_use());

    // The selector of single view: the section colour for slots in use, 0xFF383838 otherwise.
    page.show_mods(true, 0, 0);
    auto& cell = mods.cell(0);
    cell.resized();
    auto& combo = *cell.header_combo;
    ASSERT_EQ(combo.getNumItems(), 16);
    ASSERT_TRUE(combo.colour_provider != nullptr);
    juce::StringArray items;
    for (int i = 0; i < combo.getNumItems(); ++i)
        items.add(combo.getItemText(i));
    const auto colours = combo.colour_provider(items, 4, 4);
    ASSERT_EQ(colours.size(), 16);
    EXPECT_EQ(colours[0].getARGB(), 0xFF383838u) << "a destination without depth is not in use";
    EXPECT_EQ(colours[1], cell.colour);
    EXPECT_NE(cell.colour.getARGB(), 0xFF383838u);
    EXPECT_EQ(colours[2].getARGB(), 0xFF383838u);
}

TEST(ModSlots, ADestinationChangeFlashesTheOldAndTheNewTargetOfTheSlotsOwnList)
{
    Pages_Rig r;
    auto& t = *r.rig.app->get_parameters();
    auto* dest = t.find("/mod1/dest");
    ASSERT_NE(dest, nullptr);
    // One probe per parameter of interest: destinations 3, 4 and 5 of the matrix's list, and the
    // effects matrix's destinations 3 and 5 (another section with the same positions).
    std::map<qvr_midi::Parameter*, std::unique_ptr<Flash_Probe>> probes;
    qvr_midi::Parameter *matrix3 = nullptr, *matrix4 = nullptr, *matrix5 = nullptr, *fx3 = nullptr, *fx5 = nullptr;
    for (auto* p : t.get_parameter_list())
    {
        if (p->mod_dest_part != dest->part_offset)
            continue;
        auto** slot = p->route_kind == 0 ? (p->mod_dest_index == 3   ? &matrix3
                                            : p->mod_dest_index == 4 ? &matrix4
                                            : p->mod_dest_index == 5 ? &matrix5
                                                                     : nullptr)
                                         : (p->mod_dest_index == 3 ? &fx3 : p->mod_dest_index == 5 ? &fx5 : nullptr);
        if (slot == nullptr || *slot != nullptr)
            continue;
        *slot = p;
        probes[p] = std::make_unique<Flash_Probe>();
        p->set_control(probes[p].get());
    }
    ASSERT_TRUE(matrix3 && matrix4 && matrix5 && fx3 && fx5);

    tq_vsections::move(r.rig, tq_vsections::control_of(r.rig, "/mod2/dest"), 0); // a control of the page
    dest->set_val(3, true, true);
    for (auto& [p, probe] : probes)
        probe->flashes = 0;
    dest->set_val(5, true, true);
    EXPECT_EQ(probes[matrix3]->flashes, 1) << "the destination the slot leaves";
    EXPECT_EQ(probes[matrix5]->flashes, 1) << "the destination the slot takes";
    EXPECT_EQ(probes[matrix4]->flashes, 0);
    EXPECT_EQ(probes[fx3]->flashes, 0) << "the effects matrix's list is another section";
    EXPECT_EQ(probes[fx5]->flashes, 0);
    for (auto& [p, probe] : probes)
        p->set_control(nullptr);
}

TEST(ModSlots, SingleViewShowsTheCurrentSlotAloneAndMixerBringsBackEverySlot)
{
    Pages_Rig r;
    auto& page = tq_vsections::page_of(r.rig);
    Plain_Mods plain(&page);
    plain.create_cells();
    ASSERT_EQ(plain.num_cells(), 16);
    plain.setBounds(0, 0, 800, 400);
    auto& third = plain.cell(2);
    EXPECT_TRUE(tq_vsections::page_buttons(third).isEmpty()) << "no pages in the all-slots view";
    EXPECT_TRUE(third.title_left);

    plain.select_cell(2);
    plain.set_single_view(1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(plain.cell(i).isVisible(), i == 2) << i;
    EXPECT_EQ(third.getBounds(), plain.getLocalBounds());
    EXPECT_FALSE(third.title_left) << "the title is centred in single view";
    EXPECT_EQ(tq_vsections::page_buttons(third), juce::StringArray({"Mixer"}));
    EXPECT_FLOAT_EQ(third.page_widths[0], 1.2f);

    // "Mixer" asks the window's synth page for every slot of its matrix.
    page.show_mods(true, 0, 3);
    ASSERT_TRUE(matrix(page).single);
    third.find_page_button("Mixer")->triggerClick();
    r.rig.settle();
    EXPECT_FALSE(matrix(page).single);

    plain.set_single_view(0);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(plain.cell(i).isVisible()) << i;
    EXPECT_EQ(plain.cell(5).getBounds(), juce::Rectangle<int>(196 + 5, 96 + 5, 196, 96));
    EXPECT_TRUE(tq_vsections::page_buttons(third).isEmpty());
}
