// The favourites panel in the main window: its rows and layout, storing, recalling and clearing
// slots, the global list in "favourites.xml" and the plug-in list in the plug-in state.
#include "LibrarianRig.h"

#include "browser/FavouritesPage.h"
#include "core/ProcessWide.h"
#include "presets/FileIO.h"
#include "window/MainGUI_Base.h"

using tq_librarian::Librarian_Rig;

namespace
{
qvr_gui::Favourites& panel_of(Librarian_Rig& r)
{
    auto* page = r.rig.base_window().get_place_page("Favourites");
    auto* panel = dynamic_cast<qvr_gui::Favourites*>(page);
    if (panel == nullptr)
        throw std::runtime_error("no favourites panel");
    return *panel;
}

/** The global favourites as "favourites.xml" holds them now. */
std::unique_ptr<qvr_midi::Presets> read_favourites_file(Librarian_Rig& r)
{
    auto store = std::make_unique<qvr_midi::Presets>("Favourites", "Favourite", "Favourites", 16, 1, 1, 0);
    for (int i = 0; i < 16; ++i)
        store->add(r.rig.app->create_preset(i, "unread", false));
    const auto file = r.rig.app->get_user_folder().getChildFile("favourites.xml");
    bool ok = false;
    qvr_midi::FileIO::load_presets(file.getFullPathName(), "Favourites", store.get(), false,
                                   [&ok](bool loaded) { ok = loaded; });
    if (!ok)
        return nullptr;
    return store;
}

void press(juce::Button& b)
{
    b.triggerClick();
    tq_test::settle();
}
} // namespace

TEST(FavouritesPanel, TwoListsOfSixteenNumberedRowsWithCaptionsInAPlugin)
{
    Librarian_Rig r;
    auto& panel = panel_of(r);
    ASSERT_TRUE(panel.shows_plugin_list());
    ASSERT_EQ(panel.global_rows.size(), 16);
    ASSERT_EQ(panel.plugin_rows.size(), 16);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(panel.global_rows[i]->index_label.getText(), juce::String(i + 1));
        EXPECT_EQ(panel.plugin_rows[i]->index_label.getText(), juce::String(i + 1));
    }
    EXPECT_EQ(panel.getName(), "Favourites");
    EXPECT_TRUE(panel.global_caption.isVisible());
    EXPECT_TRUE(panel.plugin_caption.isVisible());

    panel.setBounds(0, 0, 800, 415);
    // Captions on top (15 high), then four columns of eight rows.
    EXPECT_EQ(panel.global_caption.getHeight(), 15);
    EXPECT_EQ(panel.global_rows[0]->getBounds(), juce::Rectangle<int>(0, 15, 200, 50));
    EXPECT_EQ(panel.global_rows[8]->getX(), 200);
    EXPECT_EQ(panel.plugin_rows[0]->getX(), 400);
    EXPECT_EQ(panel.plugin_rows[15]->getBounds(), juce::Rectangle<int>(600, 365, 200, 50));
    // Row: number and "+" and "X" at most 30 wide, the name takes the rest.
    const auto& row = *panel.global_rows[3];
    EXPECT_EQ(row.index_label.getWidth(), 30);
    EXPECT_EQ(row.store_button.getWidth(), 30);
    EXPECT_EQ(row.clear_button.getWidth(), 30);
    EXPECT_EQ(row.name_button.getWidth(), 110);

    // Every slot starts empty: name and "X" disabled, "+" enabled.
    for (auto* rows : {&panel.global_rows, &panel.plugin_rows})
        for (auto* slot : *rows)
        {
            EXPECT_EQ(slot->name_button.getButtonText(), "<Empty>");
            EXPECT_FALSE(slot->name_button.isEnabled());
            EXPECT_FALSE(slot->clear_button.isEnabled());
            EXPECT_TRUE(slot->store_button.isEnabled());
        }
}

TEST(FavouritesPanel, AStandaloneBuildShowsOnlyTheGlobalList)
{
    Librarian_Rig r;
    using qvr_audio_app::ProcessWide;
    const bool vst3 = ProcessWide::is_vst3;
    ProcessWide::is_vst3 = false;
    ProcessWide::is_standalone = true;
    qvr_gui::Favourites panel(r.rig.app);
    ProcessWide::is_vst3 = vst3;
    ProcessWide::is_standalone = false;

    r.rig.app->get_favourites()->get_preset(1)->set_name("Glass", false);
    r.rig.app->get_favourites2()->get_preset(1)->set_name("Reed", false);
    panel.ui_post_create();
    panel.setBounds(0, 0, 400, 400);
    EXPECT_FALSE(panel.shows_plugin_list());
    EXPECT_EQ(panel.global_caption.getParentComponent(), nullptr);
    EXPECT_EQ(panel.plugin_caption.getParentComponent(), nullptr);
    EXPECT_EQ(panel.global_rows[0]->getBounds(), juce::Rectangle<int>(0, 0, 200, 50));
    EXPECT_EQ(panel.global_rows[8]->getX(), 200);
    EXPECT_TRUE(panel.plugin_rows[0]->getBounds().isEmpty());
    EXPECT_EQ(panel.global_rows[1]->name_button.getButtonText(), "Glass");
    EXPECT_TRUE(panel.global_rows[1]->name_button.isEnabled());
    EXPECT_NE(panel.plugin_rows[1]->name_button.getButtonText(), "Reed"); // not filled
}

TEST(FavouritesPanel, GlobalSlotsAreStoredRecalledAndClearedThroughFavouritesXml)
{
    Librarian_Rig r;
    auto& panel = panel_of(r);
    auto* table = r.rig.app->get_parameters();
    auto* res = table->find("/filter/res");

    r.select(7);
    res->set_val(42, true, true);
    table->update_dirty_state(true, nullptr);
    const auto name = r.bar().get_current_name();
    ASSERT_TRUE(name.isNotEmpty());

    // "+" stores the current patch (as the editor shows it) and writes the global file.
    press(panel.global_rows[2]->store_button);
    auto* favourite = r.rig.app->get_favourites()->get_preset(2);
    EXPECT_EQ(favourite->get_name(), name);
    EXPECT_EQ(favourite->get_value("/filter/res"), 42);
    EXPECT_TRUE(table->is_edited()); // storing a favourite does not count as saving the edit
    EXPECT_EQ(panel.global_rows[2]->name_button.getButtonText(), name);
    EXPECT_TRUE(panel.global_rows[2]->name_button.isEnabled());
    EXPECT_TRUE(panel.global_rows[2]->clear_button.isEnabled());
    {
        auto file = read_favourites_file(r);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->get_preset(2)->get_name(), name);
        EXPECT_EQ(file->get_preset(2)->get_value("/filter/res"), 42);
        EXPECT_EQ(file->get_preset(3)->get_name(), "<Empty>");
    }

    // Another patch in the editor; the name button brings the favourite back and sends it as
    // one patch image, after the discard question (answered OK).
    r.select(9);
    res->set_val(99, true, true);
    table->update_dirty_state(true, nullptr);
    r.take_sysex();
    const auto before = r.records().size();
    press(panel.global_rows[2]->name_button);
    r.settle();
    ASSERT_EQ(r.records().size(), before + 1);
    EXPECT_EQ(r.records().back().title, "Discard Changes - Patch");
    EXPECT_EQ(res->get_value(), 42);
    EXPECT_FALSE(table->is_edited());
    EXPECT_EQ(r.bar().get_current_name(), name);
    const auto sent = Librarian_Rig::dumps(r.take_sysex(), 0x00);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Librarian_Rig::dump_name(sent[0]).trimEnd(), name.substring(0, 16).trimEnd());

    // Declining the question leaves the editor alone.
    res->set_val(98, true, true);
    table->update_dirty_state(true, nullptr);
    r.dialogs.queue_choice(1); // "Cancel"
    press(panel.global_rows[2]->name_button);
    r.settle();
    EXPECT_EQ(res->get_value(), 98);
    EXPECT_TRUE(Librarian_Rig::dumps(r.take_sysex(), 0x00).empty());

    // "X" empties the slot, rewrites the file and disables the row's name and "X" buttons.
    press(panel.global_rows[2]->clear_button);
    EXPECT_EQ(favourite->get_name(), "<Empty>");
    EXPECT_FALSE(panel.global_rows[2]->name_button.isEnabled());
    EXPECT_FALSE(panel.global_rows[2]->clear_button.isEnabled());
    EXPECT_TRUE(panel.global_rows[2]->store_button.isEnabled());
    auto file = read_favourites_file(r);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->get_preset(2)->get_name(), "<Empty>");
}

TEST(FavouritesPanel, PluginSlotsTravelWithThePluginStateAndNotWithTheFile)
{
    Librarian_Rig r;
    auto& panel = panel_of(r);
    auto* res = r.rig.app->get_parameters()->find("/filter/res");
    r.select(3);
    res->set_val(77, true, true);
    const auto name = r.bar().get_current_name();
    const auto file = r.rig.app->get_user_folder().getChildFile("favourites.xml");
    file.deleteFile();

    press(panel.plugin_rows[4]->store_button);
    auto* favourite = r.rig.app->get_favourites2()->get_preset(4);
    EXPECT_EQ(favourite->get_name(), name);
    EXPECT_FALSE(file.exists()); // the plug-in list is never written to the global file

    juce::MemoryBlock state;
    r.rig.processor->getStateInformation(state);

    press(panel.plugin_rows[4]->clear_button);
    EXPECT_EQ(favourite->get_name(), "<Empty>");
    EXPECT_FALSE(file.exists());
    EXPECT_FALSE(panel.plugin_rows[4]->name_button.isEnabled());

    // The host restores the saved state: the slot comes back and the panel shows it.
    r.rig.processor->setStateInformation(state.getData(), (int)state.getSize());
    r.settle();
    favourite = r.rig.app->get_favourites2()->get_preset(4);
    EXPECT_EQ(favourite->get_name(), name);
    EXPECT_EQ(favourite->get_value("/filter/res"), 77);
    EXPECT_EQ(panel.plugin_rows[4]->name_button.getButtonText(), name);
    EXPECT_TRUE(panel.plugin_rows[4]->name_button.isEnabled());
}
