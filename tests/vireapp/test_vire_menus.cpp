// Copying patches and parts into multis through the browser menus, and the wave browser's menu,
// against the simulated instrument.
#include "VireAppFixture.h"

#include "params/Parameter.h"

using qvr_tq::Vire::Mode;
using tq_test::Vire_App_Instance;

namespace
{
/** (id, text) of every item of a menu, separators left out. */
std::vector<std::pair<int, juce::String>> items_of(const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> items;
    // The iterator stands before the first item until next() is called, and it does not enter
    // submenus because its recursive flag stays at the default.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            items.emplace_back(it.getItem().itemID, it.getItem().text);
    return items;
}

// Starts a test with the simulated instrument connected and its record of received messages
// emptied, so that later counts include only what the test itself causes.
struct Connected : public Vire_App_Instance
{
    explicit Connected(Mode mode) : Vire_App_Instance(mode)
    {
        // Connecting comes first because its own traffic has to be in the record before the record
        // is cleared.
        connect();
        sim->clear_received();
    }
    /** The current multis the instrument received since the last call. */
    std::vector<std::vector<juce::uint8>> take_multi_dumps()
    {
        // Settling first lets messages still under way arrive; clearing after the read makes the
        // next call return only newer dumps. Without the settling, a late dump would be counted in
        // the wrong step.
        settle();
        auto dumps = received(0x02);
        sim->clear_received();
        return dumps;
    }
};
} // namespace

TEST(VireMenus, ThePatchMenuCopiesIntoTheSelectedOrEditedMulti)
{
    Connected s(Mode::zurezu);
    auto& app = s.vire();
    auto& selected = s.multis().get_current(false);
    selected.set_text_value("/t2/patch/name", {}, false); // a multi without a Part B name
    auto& patch = s.patches().get(5, false, true, false);
    patch.set_name("Bright", false);
    patch.set_value("/osc0/drift", 17, false);

    juce::PopupMenu menu;
    // The menu must be built before its handler is used: the handler gets only an item id, so the
    // index of the clicked entry, 5, has to be remembered here.
    app.build_patch_menu("Bright", 5, {}, nullptr, menu);
    // Items -1 and -2 change the selected multi, -3 and -4 only the edited one. The emptied Part B
    // name appears as "<not found>".
    const std::vector<std::pair<int, juce::String>> expected = {{-1, "Copy to Init M1 Part A (Init)"},
                                                                {-2, "Copy to Init M1 Part B (<not found>)"},
                                                                {-3, "Send to synth Part A"},
                                                                {-4, "Send to synth Part B"}};
    EXPECT_EQ(items_of(menu), expected);
    EXPECT_EQ(app.get_menu_entry_index(), 5);

    // Kept to prove that copying to Part A leaves Part B of the selected multi alone.
    const auto part_b_before = selected.get_value("/t2/osc0/drift");
    app.get_patch_db()->get_menu_handler()(-1);
    EXPECT_EQ(selected.get_value("/t1/osc0/drift"), 17);
    EXPECT_EQ(selected.get_string_value("/t1/patch/name"), "Bright");
    EXPECT_EQ(selected.get_value("/t2/osc0/drift"), part_b_before);
    auto* edited = s.multis().get_work_preset(0);
    // The edited multi is a working copy of the selected one, so the copy has to reach both, and
    // the shown parameter as well.
    EXPECT_EQ(edited->get_value("/t1/osc0/drift"), 17);
    EXPECT_EQ(s.param("/t1/osc0/drift").get_current_value(), 17) << "the selected multi is shown";
    auto dumps = s.take_multi_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    // 16 leading bytes, the 1022-byte multi image and one closing byte make 1039.
    EXPECT_EQ(dumps[0].size(), 1039u);

    // "Send to synth Part B": the edited multi only.
    patch.set_value("/osc0/drift", 23, false);
    app.get_patch_db()->get_menu_handler()(-4);
    EXPECT_EQ(edited->get_value("/t2/osc0/drift"), 23);
    EXPECT_EQ(edited->get_string_value("/t2/patch/name"), "Bright");
    // The stored multi must not take over what was only sent to the edited one.
    EXPECT_NE(selected.get_value("/t2/osc0/drift"), 23);
    dumps = s.take_multi_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    // The dump carries the copied value where the instrument keeps Part B's drift.
    auto* drift_b = s.table().find("/t2/osc0/drift");
    ASSERT_NE(drift_b, nullptr);
    // A negative offset would turn into a huge index in the cast below, so the test stops here in
    // that case.
    ASSERT_GE(drift_b->sysex_offset, 0);
    // Image bytes start after the 16 leading bytes of the message, hence the added 16.
    EXPECT_EQ(dumps[0][16 + (size_t)drift_b->sysex_offset], 23);
}

TEST(VireMenus, ADismissedPatchMenuCopiesAndSendsNothing)
{
    Connected s(Mode::zurezu);
    auto& app = s.vire();
    auto& patch = s.patches().get(5, false, true, false);
    patch.set_value("/osc0/drift", 17, false);
    auto& selected = s.multis().get_current(false);
    auto* edited = s.multis().get_work_preset(0);
    // Both multis are recorded before the handler runs, because the check is that nothing changes,
    // whatever the values are.
    const auto selected_a = selected.get_value("/t1/osc0/drift");
    const auto edited_a = edited->get_value("/t1/osc0/drift");

    juce::PopupMenu menu;
    app.build_patch_menu("Bright", 5, {}, nullptr, menu);
    auto handler = app.get_patch_db()->get_menu_handler();
    // 0 is what JUCE returns for a dismissed menu, -5 lies just past the last item, -4, and 7 is a
    // positive id this menu does not use.
    for (int id : {0, -5, 7})
        handler(id);
    EXPECT_EQ(selected.get_value("/t1/osc0/drift"), selected_a);
    EXPECT_EQ(edited->get_value("/t1/osc0/drift"), edited_a);
    EXPECT_TRUE(s.take_multi_dumps().empty());

    // The same handler then works with a valid id, which shows that the silence above came from
    // the ids and not from a handler that does nothing.
    handler(-3); // "Send to synth Part A"
    EXPECT_EQ(edited->get_value("/t1/osc0/drift"), 17);
    EXPECT_EQ(s.take_multi_dumps().size(), 1u);
}

TEST(VireMenus, TheMultiMenuCopiesPartsAndADismissedMenuSendsNothing)
{
    Connected s(Mode::zurezu);
    auto& app = s.vire();
    auto& source = s.multis().get(2, false, true, false);
    source.set_text_value("/t1/patch/name", "Keys", false);
    source.set_text_value("/t2/patch/name", "Pad", false);
    // The values 5, 9, 1 and 2 all differ, so each check below tells which part was copied and
    // whether the target was left alone.
    source.set_value("/t1/osc0/drift", 5, false);
    source.set_value("/t2/osc0/drift", 9, false);
    auto& selected = s.multis().get_current(false);
    selected.set_value("/t1/osc0/drift", 1, false);
    selected.set_value("/t2/osc0/drift", 2, false);

    juce::PopupMenu menu;
    app.build_multi_menu("Init M3", 2, {}, nullptr, menu);
    // In both groups of four the source part changes fastest: -2 is B to A and -3 is A to B, and
    // likewise -6 and -7. The first group writes to the selected multi.
    const std::vector<std::pair<int, juce::String>> expected = {
        {-1, "Copy Part A (Keys) to Part A (Init)"}, {-2, "Copy Part B (Pad) to Part A"},
        {-3, "Copy Part A to Part B (Init)"},        {-4, "Copy Part B to Part B"},
        {-5, "Send Part A to synth Part A"},         {-6, "Send Part B to synth Part A"},
        {-7, "Send Part A to synth Part B"},         {-8, "Send Part B to synth Part B"}};
    EXPECT_EQ(items_of(menu), expected);

    auto handler = app.get_multi_db()->get_menu_handler();
    handler(0);
    // One past the last id, -8, must be ignored just like a dismissed menu.
    handler(-9);
    EXPECT_TRUE(s.take_multi_dumps().empty());

    handler(-2);
    EXPECT_EQ(selected.get_value("/t1/osc0/drift"), 9);
    EXPECT_EQ(selected.get_string_value("/t1/patch/name"), "Pad");
    // Part B of the selected multi keeps its 2, since item -2 writes only to Part A, where 9
    // replaces 1.
    EXPECT_EQ(selected.get_value("/t2/osc0/drift"), 2);
    EXPECT_EQ(s.multis().get_work_preset(0)->get_value("/t1/osc0/drift"), 9);
    EXPECT_EQ(s.take_multi_dumps().size(), 1u);

    // Ids -5 to -8 change the edited multi only.
    handler(-7);
    // Item -7 takes the 5 from the source's Part A, and the selected multi still holds 2 in its
    // own Part B.
    EXPECT_EQ(s.multis().get_work_preset(0)->get_value("/t2/osc0/drift"), 5);
    EXPECT_EQ(s.multis().get_work_preset(0)->get_string_value("/t2/patch/name"), "Keys");
    EXPECT_EQ(selected.get_value("/t2/osc0/drift"), 2);
    EXPECT_EQ(s.take_multi_dumps().size(), 1u);
}

TEST(VireMenus, TheWaveMenuOffersSlotsAndOscillators)
{
    Vire_App_Instance s(Mode::zurezu);
    auto& app = s.vire();
    auto items = items_of(app.build_wave_menu(nullptr));
    // Ten user slots with ids 1 to 10, then three oscillators with ids from 20.
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items[0], std::make_pair(1, juce::String("Send to Wave 1: User 1")));
    EXPECT_EQ(items[9], std::make_pair(10, juce::String("Send to Wave 10: User 10")));
    EXPECT_EQ(items[10], std::make_pair(20, juce::String("Send to Osc 1")));
    EXPECT_EQ(items[12], std::make_pair(22, juce::String("Send to Osc 3")));

    // The view is read while the menu is built, so the menu has to be built again after the
    // change. Two parts of three oscillators give 10 + 6 = 16 items, and Part 2 Osc 3 gets id 20 +
    // 3 + 2 = 25.
    s.state().multi_view = true;
    items = items_of(app.build_wave_menu(nullptr));
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[10], std::make_pair(20, juce::String("Send to Part 1 Osc 1")));
    EXPECT_EQ(items[15], std::make_pair(25, juce::String("Send to Part 2 Osc 3")));
}

TEST(VireMenus, AWaveGoesToItsSlotWithTheCurrentHeader)
{
    Connected s(Mode::vire);
    auto& app = s.vire();
    const auto file = tq_test::write_wave_file(s.data_root.root().getChildFile("Waves/Glass.syx"), 11);
    ASSERT_EQ(app.scan_wave_file(file, nullptr, 0).second, 1);
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    // The id is a hash of the image alone: the 8 leading bytes and the closing byte stay out, so
    // the same sound has the same id whatever its header says.
    const auto id = juce::SHA256((const juce::uint8*)bytes.getData() + 8, 2669).toHexString();
    const auto* entry = app.get_wave_db()->find_entry(0, id);
    ASSERT_NE(entry, nullptr);

    // Collects the header message first and the data blocks after it, so index 0 is the header in
    // the checks below. The record is cleared on each call, so the results of two steps never mix.
    auto sent = [&]
    {
        s.settle();
        auto messages = s.received(0x07);
        for (auto& block : s.received(0x06))
            messages.push_back(block);
        s.sim->clear_received();
        return messages;
    };

    // Item 3: user slot 2, named after the entry.
    app.wave_menu_result(3, entry, "Glass");
    auto messages = sent();
    ASSERT_EQ(messages.size(), 6u);
    const auto* original = static_cast<const juce::uint8*>(bytes.getData());
    for (size_t m = 0; m < messages.size(); ++m)
    {
        // Byte 14 holds the target slot. The comparison with the file starts at 15, because the
        // bytes before that belong to the message and need not match the file.
        EXPECT_EQ(messages[m][14], 2) << m;
        // The file is a 23-byte header message followed by five blocks of 531 bytes, 2678 in all.
        // Message 2, the second block, therefore starts at 23 + 531 = 554.
        const int start = m == 0 ? 0 : 23 + 531 * ((int)m - 1);
        for (size_t i = 15; i < messages[m].size(); ++i)
            ASSERT_EQ(messages[m][i], original[start + (int)i]) << m << " " << i;
    }
    EXPECT_EQ(s.waves().get_preset(2)->get_name(), "Glass");

    // Item 21: oscillator 2 of the selected patch, slot 8.
    app.wave_menu_result(21, entry, "Glass");
    messages = sent();
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_EQ(messages[0][14], 8);
    // The oscillator's wave value is 64 plus the slot, so slot 8 gives 72.
    EXPECT_EQ(s.patches().get_current(false).get_value("/osc2/wave"), 72);

    // The selected patch sends its fixed wavetables when it is loaded.
    auto& patch = dynamic_cast<qvr_tq::Vire::Preset&>(s.patches().get_current(false));
    patch.send_fixed_waves(&s.midi());
    messages = sent();
    // Only oscillator 2 has a fixed wavetable, so a single header and its five blocks go out.
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_EQ(messages[0][14], 8);

    // A file that cannot be read any more sends nothing, not the wavetable read before.
    auto other = tq_test::write_wave_file(s.data_root.root().getChildFile("Waves/Other.syx"), 40);
    ASSERT_EQ(app.scan_wave_file(other, nullptr, 0).second, 1);
    // The bytes are read before the file is deleted, because the id needed to find the entry is
    // computed from them.
    juce::MemoryBlock other_bytes;
    other.loadFileAsData(other_bytes);
    const auto* other_entry = app.get_wave_db()->find_entry(
        0, juce::SHA256((const juce::uint8*)other_bytes.getData() + 8, 2669).toHexString());
    ASSERT_NE(other_entry, nullptr);
    other.deleteFile();
    const auto name_before = s.waves().get_preset(0)->get_name(); // as read back from the synthesizer
    app.wave_menu_result(1, other_entry, "Other");
    // The entry is still in the database, so the send gets as far as reading the file, and the
    // failure must also leave the slot's name alone.
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(s.waves().get_preset(0)->get_name(), name_before);
}

TEST(VireMenus, ReadBackWavetablesTakeTheNamesOfTheWaveDatabase)
{
    Connected s(Mode::vire);
    auto& app = s.vire();
    // A file holding what the instrument has in user slot 4 (a file names no slot), known to
    // the wave browser.
    auto bytes = s.sim->wave_header_of(4);
    bytes[14] = 0;
    // Each block names the slot in its own byte 14, so clearing it in the header alone would not
    // be enough.
    for (int block = 0; block < 5; ++block)
    {
        auto message = s.sim->wave_block_of(4, block);
        message[14] = 0;
        bytes.insert(bytes.end(), message.begin(), message.end());
    }
    ASSERT_EQ(bytes.size(), 2678u);
    const auto file = s.data_root.root().getChildFile("Waves/Night Choir.syx");
    // The folder may not exist yet, and writing the file needs it.
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
    // The scan must come before the readback, since a wavetable can only be named after an entry
    // the database already has.
    ASSERT_EQ(app.scan_wave_file(file, nullptr, 0).second, 1);

    ASSERT_TRUE(s.sysex().start_wave_readback());
    // The names arrive with the instrument's answers, so the test waits for them. The expected
    // name is the file name without its extension.
    ASSERT_TRUE(s.settle_until([&] { return s.waves().get_preset(4)->get_name() == "Night Choir"; }));
    // A slot with another sound must not take the name, which shows that the match is made by
    // content.
    EXPECT_NE(s.waves().get_preset(3)->get_name(), "Night Choir");
}
