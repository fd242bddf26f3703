// The presets bar as the main window shows it: attached to the patch store, its grids, its
// alert marking and its layouts; and the tuning page's bar over the tuning store.
#include "BarRig.h"
#include "TableBarParts.h"

#include "IntegrationSupport.h"
#include "core/Layout.h"
#include "tuning/gui/TuningTableBar.h"
#include "window/MainGUI_Base.h"

using tq_bar::Bar_Rig;

TEST(PresetsBar, TheMainWindowShowsTheBarOverThePatchStore)
{
    Bar_Rig r;
    auto& bar = r.bar();
    auto& window = r.rig.base_window();
    EXPECT_TRUE(window.isParentOf(&bar)) << "in the window (docked in its status bar)";
    EXPECT_EQ(bar.get_presets(), &r.store());
    EXPECT_TRUE(bar.get_has_banks());
    EXPECT_EQ(bar.get_presets_per_bank(), 128);
    EXPECT_EQ(tq_window::items_of(bar.banks_combo), juce::StringArray({"A", "B", "C", "D"}));
    EXPECT_EQ(tq_window::items_of(bar.upload_bank_combo), juce::StringArray({"A", "B", "C", "D"}));
    // The upload-slot grid: 8 rows of min(ceil(128 / 8), 16) columns, numbered from 0.
    EXPECT_EQ(bar.upload_preset_combo.getNumItems(), 128);
    EXPECT_EQ(bar.upload_preset_combo.getItemText(0), "0");
    EXPECT_EQ(bar.upload_preset_combo.popup.get_cell_count(), 16 * 8);
    // The preset combo lists the shown bank with slot labels.
    EXPECT_EQ(bar.names_combo.getNumItems(), 128);
    EXPECT_EQ(bar.names_combo.getItemText(5), r.store().get_slot_label(5, {}));
    EXPECT_TRUE(bar.names_combo.getItemText(5).startsWith("A005: "));
    // In the window's top strip, one row (wide), visible on the synth view.
    EXPECT_TRUE(bar.is_wide());
    EXPECT_TRUE(bar.isVisible());
    EXPECT_GT(bar.getWidth(), 0);
    EXPECT_EQ(bar.getY(), 0);
}

TEST(PresetsBar, AlertCommandsMarkStoreAndStoreTo)
{
    Bar_Rig r;
    auto& bar = r.bar();
    auto* store = dynamic_cast<juce::TextButton*>(bar.find_child("Store"));
    auto* store_to = dynamic_cast<juce::TextButton*>(bar.find_child("Store To"));
    ASSERT_NE(store, nullptr);
    ASSERT_NE(store_to, nullptr);
    bar.handleCommandMessage(3);
    EXPECT_TRUE(bar.is_alert_shown());
    for (auto* b : {store, store_to})
    {
        EXPECT_TRUE((bool) b->getProperties()["alert"]);
        EXPECT_EQ(b->findColour(juce::TextButton::buttonColourId).getARGB(), 0xff8b0000u);
    }
    bar.handleCommandMessage(4);
    EXPECT_FALSE(bar.is_alert_shown());
    for (auto* b : {store, store_to})
    {
        EXPECT_FALSE((bool) b->getProperties()["alert"]);
        EXPECT_EQ(b->findColour(juce::TextButton::buttonColourId).getARGB(), 0xff555555u);
    }
    // The Send alert follows set_alert on the message thread only.
    bar.set_alert(true);
    EXPECT_TRUE(bar.is_send_alert());
    std::thread worker([&bar] { bar.set_alert(false); });
    worker.join();
    EXPECT_TRUE(bar.is_send_alert());
    // An edit makes the table dirty: the bar's alert follows through its command queue.
    r.edit();
    r.settle();
    EXPECT_TRUE(bar.is_alert_shown());
}

TEST(PresetsBar, DesktopLayoutsPlaceTheRowsOfTheBar)
{
    Bar_Rig r;
    auto& bar = r.bar();
    // Narrow: a column whose first row holds the bank combo, the preset combo, "-" and "+".
    bar.set_wide(false, false);
    bar.setSize(300, 300);
    bar.resized();
    auto* minus = bar.find_child("-");
    auto* store = bar.find_child("Store");
    auto* fetch = bar.find_child("Fetch");
    ASSERT_NE(minus, nullptr);
    EXPECT_EQ(bar.names_combo.getY(), bar.banks_combo.getY());
    EXPECT_EQ(bar.names_combo.getHeight(), 30);
    EXPECT_LT(bar.banks_combo.getX(), bar.names_combo.getX());
    EXPECT_GT(store->getY(), bar.names_combo.getBottom());
    EXPECT_GT(fetch->getY(), store->getY());
    EXPECT_LE(minus->getWidth(), 30);
    // Wide: one row, the preset combo at most 150 wide, every button in the same row.
    bar.set_wide(true, true);
    EXPECT_EQ(bar.names_combo.getY(), 0);
    EXPECT_LE(bar.names_combo.getWidth(), 150);
    EXPECT_EQ(store->getY(), 0);
    EXPECT_GT(store->getX(), minus->getX());
    EXPECT_LE(store->getWidth(), 90);
    // View mode 3 hides the file and transfer buttons on the narrow desktop bar.
    bar.set_wide(false, true);
    bar.set_view_mode(3);
    EXPECT_FALSE(fetch->isVisible());
    EXPECT_FALSE(bar.find_child("Upload")->isVisible());
    EXPECT_FALSE(bar.find_child("Save Sysex Bank")->isVisible());
    bar.set_view_mode(0);
    EXPECT_TRUE(fetch->isVisible());
}

TEST(PresetsBar, TheTuningPageUsesThePresetsBarOverTheTuningStore)
{
    tq_test::Sim_Instance s(qvr_tq::Vire::Mode::vire);
    s.connect();
    qvr_gui::Tuning page(s.midi(), &s.midi());
    page.setSize(1200, 900);
    page.ui_post_create();
    s.settle();
    auto* table_bar = dynamic_cast<qvr_gui::TuningTableBar*>(page.get_presets_bar());
    ASSERT_NE(table_bar, nullptr);
    auto& bar = tq_test::presets_bar_of(*table_bar);
    EXPECT_EQ(bar.get_presets(), s.midi().get_tuning_tables());
    EXPECT_TRUE(bar.get_options().tables);
    EXPECT_FALSE(bar.get_has_banks());
    EXPECT_EQ(bar.get_presets_per_bank(), s.midi().get_tuning_tables()->size());
    EXPECT_EQ(bar.get_current_index(), 0);
    EXPECT_EQ(bar.names_combo.getNumItems(), s.midi().get_tuning_tables()->size());
    EXPECT_EQ(bar.names_combo.popup.get_cell_count(), 2 * ((s.midi().get_tuning_tables()->size() + 1) / 2));
    // A single fetch on the tuning bar asks for table program 1 (table 0).
    s.sim->clear_received();
    bar.fetch_patch(false, -1);
    s.settle();
    const std::vector<juce::uint8> request{0xF0, 0x7E, 0x00, 0x08, 0x00, 0x01, 0xF7};
    bool asked = false;
    for (const auto& m : s.sim->received_sysex())
        asked = asked || m == request;
    EXPECT_TRUE(asked);
}

TEST(PresetsBar, AnEmptyStoreAndMissingSlotsLeaveEverythingAlone)
{
    Bar_Rig r;
    // A store without presets: empty combos, and no operation reaches a preset.
    qvr_midi::Presets empty("Empty", "Patch", "Patches", 0);
    qvr_gui::Presets_UI bar(&empty);
    bar.set_links(r.rig.app, r.rig.app->get_midi_processor());
    bar.set_presets(nullptr, &empty, qvr_gui::Presets_UI::Options(), {});
    EXPECT_FALSE(bar.get_has_banks());
    EXPECT_EQ(bar.names_combo.getNumItems(), 0);
    bar.update_preset_names(true);
    bar.select_preset(-1, true, false, true);
    bar.inc_preset(false);
    bar.dec_preset(false);
    bar.store_edit_buffer("Nothing", -1, false);
    bar.init_one(-1, -1);
    r.settle();
    EXPECT_EQ(bar.names_combo.getNumItems(), 0);
    EXPECT_TRUE(r.take_sysex().empty());

    // The main bar with no upload slot chosen: nothing is asked and nothing is sent.
    r.bar().upload_preset_combo.setSelectedItemIndex(-1, juce::dontSendNotification);
    const auto shown = r.dialogs.count();
    r.bar().upload_patch(false, -1, -1, -1, {});
    r.settle();
    EXPECT_EQ(r.dialogs.count(), shown);
    EXPECT_TRUE(Bar_Rig::dumps(r.take_sysex(), 0x01).empty());
}

TEST(PresetsBar, TouchLayoutsCollapsedAndExpanded)
{
    Bar_Rig r;
    tq_window::Layout_Scope tablet(true, false);
    qvr_gui::Presets_UI bar(&r.store());
    bar.set_links(r.rig.app, r.rig.app->get_midi_processor());
    bar.set_presets(nullptr, &r.store(), qvr_gui::Presets_UI::Options(), {});
    bar.setSize(600, 40);
    bar.resized();
    // Collapsed, not wide: "-", "+", Store, the number, Fetch, Init, Upload in one row; the preset
    // combo is not laid out and Store To is hidden.
    auto* minus = bar.find_child("-");
    auto* plus = bar.find_child("+");
    auto* store = bar.find_child("Store");
    auto* fetch = bar.find_child("Fetch");
    auto* init = bar.find_child("Init");
    auto* upload = bar.find_child("Upload");
    EXPECT_LT(minus->getX(), plus->getX());
    EXPECT_LT(plus->getX(), store->getX());
    EXPECT_LT(store->getX(), fetch->getX());
    EXPECT_LT(fetch->getX(), init->getX());
    EXPECT_LT(init->getX(), upload->getX());
    EXPECT_EQ(minus->getY(), upload->getY());
    EXPECT_TRUE(bar.names_combo.getBounds().isEmpty());
    EXPECT_FALSE(bar.find_child("Store To")->isVisible());
    EXPECT_FALSE(bar.find_child("Upload All")->isVisible());
    // Expanded: the transfer column with Upload All and Fetch All; the steps are hidden.
    bar.setSize(600, 600);
    bar.set_expanded(true);
    EXPECT_TRUE(bar.find_child("Upload All")->isVisible());
    EXPECT_TRUE(bar.find_child("Fetch All")->isVisible());
    EXPECT_TRUE(bar.find_child("Store To")->isVisible());
    EXPECT_FALSE(minus->isVisible());
    EXPECT_GT(bar.find_child("Fetch All")->getY(), bar.find_child("Upload All")->getY());
}
