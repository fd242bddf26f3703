#include "PresetFixture.h"
#include "presets/gui/PresetsMenu.h"

using qvr_midi::Preset;
using qvr_midi::Presets;
using tq_test::PresetFixture;

namespace
{
/** A store of `count` presets of `app` named "P0", "P1", ... */
std::unique_ptr<Presets> small_store(tq_test::Preset_Test_App& app, int count, int banks)
{
    // The count is used as the capacity too, so the store starts full and `banks` divides it
    // evenly only if it is a divisor: 8 presets in 2 banks give 4 per bank.
    auto store = std::make_unique<Presets>("Small", "Item", "Items", count, 1, banks, -1);
    // Presets are added in index order, which keeps each one's own index equal to its position in
    // the store.
    for (int i = 0; i < count; ++i)
        store->add(app.create_preset(i, "P" + juce::String(i), false), true);
    return store;
}

// Lists the top level only: a submenu counts as one entry under its title. When `ids` is given it
// is appended to in step with the texts, so the same position in both describes one item.
juce::StringArray menu_texts(const juce::PopupMenu& menu, juce::Array<int>* ids = nullptr)
{
    juce::StringArray out;
    // The iterator starts in front of the first item, so next() has to succeed before getItem()
    // may be called.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        out.add(it.getItem().text);
        if (ids != nullptr)
            ids->add(it.getItem().itemID);
    }
    return out;
}
} // namespace

TEST_F(PresetFixture, TheApplicationFillsItsStoresOnDataInitialisation)
{
    auto& store = filled_store();
    EXPECT_EQ(store.size(), 512);
    EXPECT_EQ(store.get_capacity(), 512);
    EXPECT_EQ(store.get_num_banks(), 4);
    EXPECT_EQ(store.get_num_user_banks(), 4);
    EXPECT_EQ(store.get_work_preset(0)->get_name(), "Temp Patch 1");
    // Working copies belong to the store as owner but are reached by their own numbers, apart from
    // the 512 slots.
    EXPECT_TRUE(store.get_work_preset(1)->is_working_copy());
    EXPECT_EQ(store.get_work_preset(1)->get_owner(), &store);
    EXPECT_EQ(store.get_extra_work_preset(), nullptr);
    EXPECT_EQ(store.get_preset(511)->get_name(), "Init P512");
    // Valid indexes are 0 to 511; one step past either end answers null rather than the nearest
    // slot.
    EXPECT_EQ(store.get_preset(512), nullptr);
    EXPECT_EQ(store.get_preset(-1), nullptr);
    EXPECT_EQ(store.get_cache_folder(), app->get_user_folder().getChildFile("patches"));
    EXPECT_EQ(app->get_multis()->get_cache_folder(), app->get_user_folder().getChildFile("multis"));
    EXPECT_EQ(store.get_attributes().get_path(),
              app->get_user_folder().getChildFile("VirePatches_custom.xml"));
    EXPECT_EQ(app->get_favourites()->get_num_user_banks(), 0);
    EXPECT_EQ(store.bank_file_name, "virepatches");
}

TEST_F(PresetFixture, PlaceholdersAreMadeWhenFirstAskedForAndMatchOnesMadeAtOnce)
{
    auto& store = filled_store();
    ASSERT_EQ(store.size(), 512);
    // Taken before any slot is asked for by this test, because asking is itself what makes a
    // placeholder and raises the count.
    const int made_before = store.made_count();
    EXPECT_LT(made_before, 512) << "data initialisation leaves the placeholders to be made on demand";

    // Slot 300 is made when asked for, once, and is what the store made at once before.
    auto* made = store.get_preset(300);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(store.made_count(), made_before + 1);
    // The same pointer and an unchanged count together show that the second request reuses the
    // slot instead of making it again.
    EXPECT_EQ(store.get_preset(300), made);
    EXPECT_EQ(store.made_count(), made_before + 1);

    // A preset built directly with the same index and name is the yardstick: kind, SysEx bytes and
    // values of the slot made on demand must equal it.
    auto at_once = loose_preset(300, "Init P301");
    EXPECT_EQ(made->get_name(), "Init P301");
    EXPECT_EQ(made->get_index(), 300);
    EXPECT_EQ(made->get_owner(), &store);
    EXPECT_FALSE(made->is_working_copy());
    EXPECT_EQ(made->get_kind(), at_once->get_kind());
    EXPECT_EQ(made->get_sysex().data, at_once->get_sysex().data);
    EXPECT_EQ(made->get_sysex().length, at_once->get_sysex().length);
    EXPECT_EQ(made->get_values().ints, at_once->get_values().ints);

    // Everything that walks the store sees every slot, in order.
    const auto names = store.get_names(-1, false);
    ASSERT_EQ(names.size(), 512);
    // Samples both ends and the neighbours of slot 300, which was made earlier than the rest, so a
    // name out of place around it would show.
    for (int i : {0, 1, 299, 300, 301, 511})
        EXPECT_EQ(names[i], "Init P" + juce::String(i + 1));
    // Listing the names needs every preset, so the walk has made all the slots that were still
    // open.
    EXPECT_EQ(store.made_count(), 512);

    // A new data initialisation starts over with unmade placeholders.
    app->init_data_once(true);
    // Fetched from the application again, so that nothing below relies on the earlier reference
    // outliving the new initialisation.
    auto& again = *app->get_presets();
    EXPECT_LT(again.made_count(), 512);
    // This request also makes slot 300 before the count is taken, which is why it still answers at
    // the end of the test.
    EXPECT_EQ(again.get_preset(300)->get_name(), "Init P301");

    // Once the owner stops the making (it is going), the unmade slots answer no preset and the
    // made ones stay.
    const int made_by_then = again.made_count();
    again.stop_making_slots();
    int unmade = 0;
    // Asking no longer makes anything, so the null answers are exactly the slots not made by then,
    // and the count stays put during the walk.
    for (int i = 0; i < again.size(); ++i)
        unmade += again.get_preset(i) == nullptr ? 1 : 0;
    EXPECT_EQ(unmade, 512 - made_by_then);
    EXPECT_EQ(again.made_count(), made_by_then);
    EXPECT_EQ(again.get_preset(300)->get_name(), "Init P301");
}

TEST_F(PresetFixture, BothStoreFormsWriteTheStoresVersionAndReadBackAlike)
{
    auto& store = filled_store();
    store.set_cache_folder({});
    store.get(5, false, false, false).set_value("/voice/mode", 1, false);
    store.get(5, false, false, false).set_name("Five", false);
    store.type_name = "VP";

    for (bool new_auto_save : {false, true})
    {
        app->state().set_test_flag("new_auto_save", new_auto_save);
        juce::XmlElement node("State");
        // Starts at slot 4 and writes 3 presets, slots 4, 5 and 6, so the child at position 1 is
        // slot 5.
        store.save_range_xml(node, 4, 3);
        // With the flag set the presets are direct children of the node; without it they sit in an
        // element named after the store.
        const auto* parent = new_auto_save ? &node : node.getChildByName("VirePatches");
        ASSERT_NE(parent, nullptr);
        ASSERT_EQ(parent->getNumChildElements(), 3);
        const auto* five = parent->getChildElement(1);
        EXPECT_EQ(five->getTagName(), "Patch");
        EXPECT_EQ(five->getAttributeName(0), "index");
        EXPECT_EQ(five->getStringAttribute("index"), "5");
        EXPECT_EQ(five->getStringAttribute("name"), "Five");
        EXPECT_EQ(five->getStringAttribute("version"), "2") << "the store's own version";
        EXPECT_EQ(five->getStringAttribute("type"), "VP");

        auto other = std::make_unique<Presets>("VirePatches", "Patch", "Patches", 512, 1, 4, -1);
        other->set_version(2);
        // Eight presets cover the saved slots 4 to 6 and leave others, such as slot 0, to show
        // that loading touches only what the XML names.
        for (int i = 0; i < 8; ++i)
            other->add(app->create_preset(i, "x", false), true);
        // The reader gets the outer node in both passes and has to find the presets in either
        // layout.
        other->load_xml(node);
        EXPECT_EQ(other->get(5, false).get_name(), "Five");
        EXPECT_EQ(other->get(5, false).get_value("/voice/mode"), 1);
        EXPECT_EQ(other->get(4, false).get_name(), "Init P5");
        EXPECT_EQ(other->get(0, false).get_name(), "x");
    }

    // The flag still stands at true from the last pass of the loop. A store without presets adds
    // no element at all.
    Presets empty("VirePatches", "Patch", "Patches", 512, 1, 4, -1);
    juce::XmlElement node("State");
    empty.save_xml(node);
    EXPECT_EQ(node.getNumChildElements(), 0);
}

TEST_F(PresetFixture, LoadingPlacesElementsByIndexOrIntoABank)
{
    auto& store = filled_store();
    store.set_cache_folder({});
    // Covers an ordinary index, an empty name, a missing index, a negative one and one beyond the
    // 512 slots.
    auto node = juce::parseXML("<X><Patch index=\"300\" name=\"A\"/><Patch index=\"5\" name=\"\"/>"
                               "<Patch name=\"NoIndex\"/><Patch index=\"-3\" name=\"Negative\"/>"
                               "<Patch index=\"9999\" name=\"Beyond\"/></X>");
    // Loading into bank 2 places elements within slots 256 to 383: index 5 lands on 256 + 5 = 261,
    // a missing index on the bank's first slot, and 300 stays at 300, being 256 + 44. An empty
    // name reads back as "<Empty>".
    store.load_bank = 2;
    store.load_xml(*node);
    EXPECT_EQ(store.get(300, false).get_name(), "A");
    EXPECT_EQ(store.get(261, false).get_name(), "<Empty>");
    EXPECT_EQ(store.get(256, false).get_name(), "NoIndex");
    EXPECT_EQ(app->get_midi_processor()->current_kind.load(), 1);

    // With -1 the indexes count from the start of the store, so 5 is slot 5 and the element
    // without an index goes to slot 0.
    store.load_bank = -1;
    store.load_xml(*node);
    EXPECT_EQ(store.get(0, false).get_name(), "NoIndex");
    EXPECT_EQ(store.get(5, false).get_name(), "<Empty>");
    // Searches the whole store, which also catches a slot wrongly filled by the earlier load into
    // bank 2.
    for (int i = 0; i < store.size(); ++i)
        EXPECT_NE(store.get(i, false).get_name(), "Negative") << "a negative index names no slot";
}

TEST_F(PresetFixture, BanksNamesAndLabels)
{
    auto& store = filled_store();
    EXPECT_EQ(store.get_bank_name(0), "A");
    EXPECT_EQ(store.get_bank_name(3), "D");
    EXPECT_EQ(store.get_bank_slot_text(0, 5, false), "Bank A, 5");
    // A bank of -1 leaves out the bank part. With the last argument true the position counts over
    // the whole store: 1 * 128 + 2 = 130.
    EXPECT_EQ(store.get_bank_slot_text(-1, 5, false), "5");
    EXPECT_EQ(store.get_bank_slot_text(1, 2, true), "130");
    // An empty name makes the label use the slot's own name; a given one replaces it without
    // renaming the preset.
    EXPECT_EQ(store.get_slot_label(130, {}), "130: Init P131");
    EXPECT_EQ(store.get_slot_label(130, "Given"), "130: Given");
    // With a prefix the banks are numbered from 1 instead of lettered, so bank 0 becomes "Set1".
    store.bank_prefix = "Set";
    EXPECT_EQ(store.get_bank_name(0), "Set1");
    store.bank_prefix = {};

    store.set_cache_folder({});
    const auto bank_b = store.get_names(1, false);
    ASSERT_EQ(bank_b.size(), 128);
    EXPECT_EQ(bank_b[0], "Init P129");
    EXPECT_EQ(store.get_names(-1, true)[5], "5: Init P6");
    store.names_changed(true);
    EXPECT_EQ(store.get_name_cache()[511], "Init P512");
    store.get(511, false, false, false).set_name("Renamed", false);
    // The cache is read only after an explicit refresh, so the test does not depend on a rename
    // updating it by itself.
    store.refresh_name_cache();
    EXPECT_EQ(store.get_name_cache()[511], "Renamed");
}

TEST_F(PresetFixture, MenusSplitTheStoreIntoBanks)
{
    auto& store = filled_store();
    store.set_cache_folder({});
    juce::PopupMenu menu;
    add_presets_to_menu(store, menu, 1000, false);
    EXPECT_EQ(menu_texts(menu), juce::StringArray({"Bank A", "Bank B", "Bank C", "Bank D"}));
    // Two steps of next() reach the second entry, "Bank B", whose submenu is then listed.
    juce::PopupMenu::MenuItemIterator it(menu);
    it.next();
    it.next();
    juce::Array<int> ids;
    const auto texts = menu_texts(*it.getItem().subMenu, &ids);
    ASSERT_EQ(texts.size(), 128);
    // An item's ID is its index in the whole store plus the given offset, not its position in the
    // bank.
    EXPECT_EQ(ids[5], 128 + 5 + 1000);
    EXPECT_EQ(texts[5], "133: Init P134");

    // With a single bank the items go straight into the menu, or, with the last argument true,
    // under one submenu titled with the store's plural name. Labels of this store count from 1, so
    // index 0 shows as "1: P0".
    auto single = small_store(*app, 3, 1);
    juce::PopupMenu flat, nested;
    add_presets_to_menu(*single, flat, 1, false);
    add_presets_to_menu(*single, nested, 1, true);
    EXPECT_EQ(menu_texts(flat), juce::StringArray({"1: P0", "2: P1", "3: P2"}));
    EXPECT_EQ(menu_texts(nested), juce::StringArray({"Items"}));
}

TEST_F(PresetFixture, AttributesByNameReachEveryPresetOfThatExactName)
{
    auto store = small_store(*app, 4, 1);
    // Ties the attributes to a file in the user folder named after the store, which the rating
    // below is written to.
    store->load_attributes(app->get_user_folder());
    store->get(0, false, false, false).set_name("Pad", false);
    store->get(2, false, false, false).set_name("Pad", false);
    store->get(3, false, false, false).set_name("pad", false);

    // Set on slot 0 only; slot 2 follows because it has the same name. The file is read right
    // afterwards, so it must be written before the call returns.
    store->get(0, false, false, false).set_rating(3, true, true);
    EXPECT_EQ(store->get(2, false).get_rating(), 3);
    EXPECT_EQ(store->get(3, false).get_rating(), -1) << "names differing in case are not matched";
    EXPECT_TRUE(
        app->get_user_folder().getChildFile("Small_custom.xml").loadFileAsString().contains("rating=\"3\""));

    // Changes the category kept by name, not the one in the preset's values, so the two readings
    // differ: 5 and 0.
    store->set_category_by_name("Pad", 5, false, false);
    EXPECT_EQ(store->get(2, false).get_category(false), 5);
    EXPECT_EQ(store->get(2, false).get_category(true), 0) << "from the values: the default category";

    // Here the category does go into the preset's values, and the live parameter follows it.
    store->get(1, false, false, false).set_category(9, true, false, false);
    EXPECT_EQ(store->get(1, false).get_value("/patch/category"), 9);
    EXPECT_EQ(param("/patch/category").get_value(), 9);

    store->name_attributes["Pad"] = {2, -1, 4};
    // Applied through slot 0, the entry reaches slot 2 by name: 2 comes back as the category and 4
    // as the rating, while the genre reads 0, not -1.
    qvr_midi::apply_named_item_state(store->get(0, false), store.get());
    EXPECT_EQ(store->get(2, false).get_category(false), 2);
    EXPECT_EQ(store->get(2, false).get_rating(), 4);
    EXPECT_EQ(store->get(2, false).get_genre(false), 0);
}

TEST_F(PresetFixture, SetSizeDropsPresetsBeyondTheNewCapacity)
{
    auto store = small_store(*app, 8, 2);
    EXPECT_EQ(store->get_per_bank(), 4);
    // Going from 8 to 6 drops the last two presets. The final -1 makes the user banks equal the
    // bank count, here 3.
    store->set_size(6, 3, -1);
    EXPECT_EQ(store->size(), 6);
    EXPECT_EQ(store->get_num_banks(), 3);
    EXPECT_EQ(store->get_num_user_banks(), 3);
    store->clear();
    EXPECT_EQ(store->size(), 0);
    // An index outside the store answers a blank stand-in and selects nothing.
    const int current = store->get_current_index();
    auto& outside = store->get(0, true, true, false);
    EXPECT_EQ(outside.get_name(), "<Empty>");
    EXPECT_EQ(outside.get_index(), -1);
    EXPECT_EQ(store->get_current_index(), current);
    outside.set_value("/osc0/drift", 5, false);
    EXPECT_FALSE(store->get_current(false).has_value("/osc0/drift")) << "the stand-in holds nothing";
    EXPECT_EQ(store->get(-3, false).get_name(), "<Empty>");
}
