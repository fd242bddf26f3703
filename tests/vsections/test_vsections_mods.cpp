// The modulation matrices of the editor page: 16 slot panels in 4 rows of 4 and 4 effects slots
// in a column, single-slot mode with its slot combo and page button, a header click reported to
// the page, and the panels' colours.
#include "VSectionsSupport.h"

#include "core/AppState.h"
#include "editor/VireMods.h"
#include "editor/VireSectionItems.h"

#include <gtest/gtest.h>

using namespace tq_vsections;
using qvr_tq::Vire::Mods;
using tq_window::Layout_Scope;
using tq_window::Window_Rig;

namespace
{
Mods& matrix(qvr_tq::Vire::SynthMain& page)
{
    return dynamic_cast<Mods&>(*page.get_mod_matrix());
}
Mods& effects(qvr_tq::Vire::SynthMain& page)
{
    return dynamic_cast<Mods&>(*page.get_fx_mods());
}
} // namespace

TEST(VireMods, GridsNamesAndGaps)
{
    Window_Rig rig;
    auto& page = page_of(rig);
    struct Case
    {
        Mods* mods;
        int cells, columns;
        const char* name;
        const char* prefix;
    };
    for (const auto& c :
         {Case{&matrix(page), 16, 4, "Mod ", "/mod"}, Case{&effects(page), 4, 1, "FX Mod ", "/fxmod"}})
    {
        SCOPED_TRACE(c.name);
        auto& mods = *c.mods;
        EXPECT_EQ(mods.getName(), "Mods");
        ASSERT_EQ(mods.num_cells(), c.cells);
        mods.setBounds(0, 0, 1000, 600);
        for (int i = 0; i < c.cells; ++i)
        {
            EXPECT_EQ(mods.cell(i).getName(), c.name + juce::String(i + 1));
            EXPECT_EQ(mods.cell(i).path, c.prefix + juce::String(i + 1));
            EXPECT_EQ((int)mods.cell(i).controls.size(), 4);
        }
        const auto first = mods.cell(0).getBounds();
        if (c.columns == 4)
            EXPECT_EQ(mods.cell(1).getX() - first.getRight(), 5) << "5 pixels between columns";
        else
            EXPECT_EQ(mods.cell(1).getX(), first.getX()) << "one column";
        EXPECT_EQ(mods.cell(c.columns).getY() - first.getBottom(), 5) << "5 pixels between rows";
        EXPECT_EQ(mods.cell(c.cells - 1).getY(), 3 * (first.getHeight() + 5)) << "4 rows";
        EXPECT_FALSE(mods.select_vis.isVisible());
        EXPECT_EQ(mods.select_vis.getName(), "SelectVis");

        // Source 1, source 2 and destination stacked beside the depth knob.
        auto& cell = mods.cell(2);
        auto item = [&](const char* m)
        { return qvr_tq::Vire::section_items::control_of(cell, m)->getBounds(); };
        EXPECT_NEAR(item("/source1").getX(), item("/dest").getX(), 3);
        EXPECT_LT(item("/source1").getY(), item("/source2").getY());
        EXPECT_LT(item("/source2").getY(), item("/dest").getY());
        EXPECT_GT(item("/depth").getX(), item("/source1").getRight() - 1);
    }
}

TEST(VireMods, SingleSlotModeAndHeader)
{
    Window_Rig rig;
    auto& page = page_of(rig);
    page.setBounds(0, 0, 1700, 657);
    // The matrix over the voice section at slot 3: its combo offers the 16 slots.
    page.show_mods(true, 0, 2);
    auto& mods = matrix(page);
    auto& third = mods.cell(2);
    EXPECT_TRUE(mods.single);
    EXPECT_TRUE(third.isVisible());
    EXPECT_FALSE(mods.cell(0).isVisible());
    EXPECT_EQ(third.getBounds(), mods.getLocalBounds()) << "the slot fills the panel";
    auto& combo = *third.header_combo;
    EXPECT_TRUE(combo.isVisible());
    EXPECT_EQ(combo.getNumItems(), 16);
    EXPECT_EQ(combo.getItemText(0), "1");
    EXPECT_EQ(combo.getItemText(15), "16");
    EXPECT_EQ(combo.getSelectedItemIndex(), 2);
    EXPECT_EQ(third.combo_width, 40);
    EXPECT_EQ(page_buttons(third), juce::StringArray({"FX Mod"}));
    EXPECT_FALSE(third.title_left);

    // Choosing "5" shows slot 5.
    combo.setSelectedItemIndex(4, juce::sendNotificationSync);
    EXPECT_EQ(mods.selected_cell, 4);
    EXPECT_TRUE(mods.cell(4).isVisible());
    EXPECT_FALSE(third.isVisible());

    // The page button reports "/mod5" and the page switches to the effects matrix.
    mods.cell(4).find_page_button("FX Mod")->triggerClick();
    rig.settle();
    EXPECT_TRUE(page.fx_mod_shown);
    EXPECT_TRUE(effects(page).isVisible());
    auto& fx = effects(page).cell(0);
    EXPECT_EQ(fx.header_combo->getNumItems(), 4);
    EXPECT_EQ(fx.combo_width, 35);
    EXPECT_EQ(page_buttons(fx), juce::StringArray({"Voice"}));
    // Its "Voice" goes back to the voice section.
    fx.find_page_button("Voice")->triggerClick();
    rig.settle();
    EXPECT_FALSE(effects(page).isVisible());
    EXPECT_TRUE(page.section(Section::voice).isVisible());

    // Leaving single-slot mode empties the combo and brings every slot back.
    page.show_mods(false, 0, -1);
    EXPECT_FALSE(mods.single);
    EXPECT_FALSE(mods.cell(4).header_combo->isVisible());
    EXPECT_TRUE(mods.cell(0).isVisible());
    EXPECT_TRUE(mods.cell(4).title_left);

    // Colours: the effects slots take colour 11 at 0.8, the matrix slots the page's part colour.
    juce::uint32 part_colour = 0;
    page.get_part_colour(part_colour);
    mods.cell(0).setBounds(0, 0, 200, 100);
    EXPECT_EQ(mods.cell(0).colour.getARGB(), part_colour);
    fx.setBounds(0, 0, 200, 100);
    EXPECT_EQ(fx.colour_index, 11);
}

TEST(VireMods, PhoneButtonsReadModFx)
{
    Layout_Scope layout(false, true);
    Window_Rig rig;
    auto& page = page_of(rig);
    page.setBounds(0, 0, 568, 320);
    for (int which : {0, 1})
    {
        page.show_mods(true, which, 0);
        auto& cell = (which == 0 ? matrix(page) : effects(page)).cell(0);
        EXPECT_EQ(cell.page_names, juce::StringArray({"Mod/FX"})) << which;
    }
    EXPECT_FALSE(effects(page).isVisible()) << "the phone never shows the effects matrix";
}
