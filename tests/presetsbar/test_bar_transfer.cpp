// Fetch, upload and initialise from the presets bar against the simulated instrument: the menus,
// the questions and notices, the requests and dumps the instrument receives, and the store.
#include "BarRig.h"

#include "presets/Preset.h"

using tq_bar::Bar_Rig;
using Kind = qvr_platform::ScriptedDialogs::Kind;

namespace
{
// Collects the texts of the top-level entries in menu order and, if asked, their ids in step with
// them. Separators and entries that open a submenu are left out, so position n in the texts
// matches position n in `ids`. The ids are appended, so the caller passes an empty vector.
juce::StringArray menu_items(const juce::PopupMenu& menu, std::vector<int>* ids = nullptr)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator || item.subMenu != nullptr)
            continue;
        texts.add(item.text);
        if (ids != nullptr)
            ids->push_back(item.itemID);
    }
    return texts;
}

} // namespace

TEST(PresetsBarFetch, TheMenuOffersTheSlotAllAndEachBank)
{
    Bar_Rig r;
    r.select(5);
    std::vector<int> ids;
    const auto texts = menu_items(r.bar().build_fetch_menu(), &ids);
    // Id 1 is the current slot, 2 is everything, and 3 to 6 are banks A to D. A bank's zero-based
    // index is therefore its id minus 3, which the tests below rely on when they pass bare ids.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    juce::StringArray expected{"All", "Bank A", "Bank B", "Bank C", "Bank D"};
    expected.insert(0, r.store().get_slot_label(5, {}));
    EXPECT_EQ(texts, expected);
}

TEST(PresetsBarFetch, BankBRequestsEachSlotInTurnAndStoresTheDumpsNames)
{
    Bar_Rig r;
    r.select(3);
    // Empties the log after the selection, so that the dumps counted at the end belong to the
    // fetch alone.
    r.take_sysex();
    r.bar().fetch_menu_result(4); // Bank B
    r.settle();

    auto records = r.records();
    ASSERT_GE(records.size(), 1u);
    EXPECT_EQ(records[0].kind, Kind::question);
    EXPECT_EQ(records[0].title, "Fetch Bank B");
    EXPECT_EQ(records[0].message, "Continuing will fetch and overwrite Bank B from Vire\nDo you wish to continue?");
    EXPECT_EQ(records[0].buttons, juce::StringArray({"Continue", "Cancel"}));
    // With "new_auto_save" the fetched bank is then saved preset by preset.
    EXPECT_EQ(r.jobs.titles, juce::StringArray({"Fetching Bank B (128)", "Saving Patches"}));

    const auto sent = r.take_sysex();
    const auto requests = tq_bar::memory_requests(sent);
    ASSERT_EQ(requests.size(), 128u);
    // The bank number in a request counts from one and the program from zero: bank B, index 1 in
    // the store, is asked for as (2, 0) to (2, 127).
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(requests[(size_t) i], std::make_pair(2, i)) << i;
    // Each request went out after the previous reply: no wait ran out.
    EXPECT_EQ(r.jobs.timed_out_ms, 0);
    // Bank B fills store slots 128 to 255. The simulator's names count from one over all banks, so
    // slot 128 receives "Sim 129" and slot 255 "Sim 256".
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(r.store().get_preset(128 + i)->get_name(), "Sim " + juce::String(129 + i).paddedLeft('0', 3));
    // Then the current slot is applied and sent again, once.
    EXPECT_EQ(Bar_Rig::dumps(sent, 0x00).size(), 1u);
    // The selected slot 3 lies in bank A, so the combo must still list bank A after bank B was
    // fetched.
    EXPECT_EQ(r.bar().names_combo.getItemText(3), r.store().get_slot_label(3, {}));
}

TEST(PresetsBarFetch, ADroppedRequestEndsWithTheFailureNoticeAndLeavesTheRestUntouched)
{
    Bar_Rig r;
    // Gives every slot a recognisable name first, so that a slot the fetch should not reach can be
    // told from one it overwrote.
    for (int i = 0; i < 512; ++i)
        r.store().get_preset(i)->set_name("Old " + juce::String(i), false);
    // Requests 1 to 9 are answered and the tenth is not. Nine patches arrive, for slots 0 to 8,
    // which gives the "(9/512)" in the notice.
    r.rig.sim->drop_replies_to(0x41, 10, 1);
    r.bar().fetch_menu_result(2); // All
    r.settle();
    auto records = r.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].title, "Fetch All Patches");
    EXPECT_EQ(records[0].message, "Continuing will fetch and overwrite all patches from Vire\nDo you wish to continue?");
    EXPECT_EQ(r.jobs.titles, juce::StringArray({"Fetching All Patches (512)"}));
    EXPECT_EQ(records[1].kind, Kind::message);
    EXPECT_EQ(records[1].title, "Fetch Patches");
    EXPECT_EQ(records[1].message, "Failed to fetch all Patches from Vire (9/512)");
    // The run stopped after one reply time at the tenth request.
    EXPECT_EQ(r.jobs.timed_out_ms, qvr_gui::BulkPresetJob::reply_timeout_ms);
    // The unanswered request was still sent, so the instrument saw ten requests although only nine
    // patches were stored.
    EXPECT_EQ(tq_bar::memory_requests(r.take_sysex()).size(), 10u);
    EXPECT_EQ(r.store().get_preset(8)->get_name(), "Sim 009");
    for (int i = 9; i < 512; ++i)
        ASSERT_EQ(r.store().get_preset(i)->get_name(), "Old " + juce::String(i)) << i;
}

TEST(PresetsBarFetch, CancelStopsTheRunAtTheWaitingRequest)
{
    Bar_Rig r;
    // The cancel comes while the fifth request is waiting. That request is already out, so five
    // are logged but only four patches count as fetched, and no reply time is used up.
    r.jobs.cancel_in_wait = 5;
    // Called directly, the fetch takes the zero-based bank index, not a menu id: 2 is bank C.
    r.bar().fetch_patch(false, 2);
    r.settle();
    EXPECT_EQ(tq_bar::memory_requests(r.take_sysex()).size(), 5u);
    EXPECT_EQ(r.jobs.timed_out_ms, 0);
    const auto records = r.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].message, "Failed to fetch all Patches from Vire (4/128)");
}

TEST(PresetsBarFetch, ASingleFetchAsksForTheEditBufferWithoutAQuestion)
{
    Bar_Rig r;
    r.bar().fetch_menu_result(1);
    r.settle();
    EXPECT_EQ(r.dialogs.count(), 0u);
    const std::vector<juce::uint8> request{0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x00, 0x7E,
                                           0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};
    // The whole message is compared byte for byte, and it must be the only one: a single fetch may
    // not add memory requests of its own.
    const auto sent = r.take_sysex();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], request);
}

TEST(PresetsBarFetch, CancellingTheDiscardPromptFetchesNothing)
{
    Bar_Rig r;
    // The unsaved edit is what brings up the discard prompt. It must also survive the cancel,
    // which the last expectation checks.
    r.edit();
    r.dialogs.queue_choice(1); // Cancel
    // The single fetch (-1, no bank) and the bank fetch must both stop here: no request goes out
    // and no job is launched.
    r.bar().fetch_patch(false, -1);
    r.bar().fetch_patch(false, 1);
    r.settle();
    EXPECT_TRUE(r.take_sysex().empty());
    EXPECT_TRUE(r.jobs.titles.isEmpty());
    EXPECT_TRUE(r.rig.app->get_parameters()->is_edited());
}

TEST(PresetsBarUpload, BankAToBankCSendsTheBankAtTheConfiguredPacing)
{
    Bar_Rig r;
    qvr_gui::Presets_UI::Upload_Request request;
    ASSERT_TRUE(r.bar().upload_request_for(102, request));
    EXPECT_EQ(request.source_bank, 0);
    EXPECT_EQ(request.target_bank, 2);
    r.bar().upload_menu_choice(request);
    r.settle();
    auto records = r.records();
    ASSERT_GE(records.size(), 1u);
    EXPECT_EQ(records[0].title, "Upload Bank A");
    EXPECT_EQ(records[0].message,
              "Continuing will upload and overwrite Bank C with Bank A on Vire\n\nDo you wish to proceed?");
    EXPECT_EQ(records[0].buttons, juce::StringArray({"Upload", "Cancel"}));
    EXPECT_EQ(r.jobs.titles, juce::StringArray({"Uploading patches (128)"}));
    const auto uploads = Bar_Rig::dumps(r.take_sysex(), 0x01);
    ASSERT_EQ(uploads.size(), 128u);
    // The target bank is zero-based in the request but counts from one in the dump, so
    // `target_bank` 2 becomes 0x03 in byte 12. Byte 13 is the program within the bank. The name
    // field is padded with spaces, hence the trim before comparing.
    for (int i = 0; i < 128; ++i)
    {
        EXPECT_EQ(uploads[(size_t) i][12], 0x03) << i;
        EXPECT_EQ(uploads[(size_t) i][13], i) << i;
        EXPECT_EQ(Bar_Rig::dump_name(uploads[(size_t) i]).trimEnd(), r.store().get_preset(i)->get_name()) << i;
    }
    // The default interval of 100 ms paces the uploads.
    EXPECT_GE(r.jobs.paused_ms, 127 * 100);
    // The total lies between 12700 and 12800 ms, so a pause after the last dump is accepted but
    // not required.
    EXPECT_LE(r.jobs.paused_ms, 128 * 100);
}

TEST(PresetsBarUpload, EveryTargetOutsideTheWritableBanksIsRefused)
{
    Bar_Rig r;
    // Four banks remain, but only the first two are writable.
    r.store().set_size(r.store().get_capacity(), 4, 2);
    // A bar attached to the store reads its writable banks.
    qvr_gui::Presets_UI bar(&r.store());
    bar.set_links(r.rig.app, r.rig.app->get_midi_processor());
    bar.set_presets(nullptr, &r.store(), qvr_gui::Presets_UI::Options(), {});
    EXPECT_EQ(bar.get_writable_banks(), 2);
    // Bank A to C, "All" (it would write banks C and D), and bank B to D.
    for (const int id : {102, 2, 204})
    {
        qvr_gui::Presets_UI::Upload_Request request;
        ASSERT_TRUE(bar.upload_request_for(id, request));
        // The dialog log keeps growing over the three passes, so each pass counts from its own
        // start. Exactly one new record means the refusal came without a confirmation question
        // before it.
        const auto before = r.dialogs.count();
        bar.upload_menu_choice(request);
        r.settle();
        const auto records = r.records();
        ASSERT_EQ(records.size(), before + 1) << id;
        EXPECT_EQ(records.back().kind, Kind::message) << id;
        EXPECT_EQ(records.back().title, "Upload") << id;
        EXPECT_EQ(records.back().message, "Only banks A to B are writable on Vire") << id;
    }
    EXPECT_TRUE(Bar_Rig::dumps(r.take_sysex(), 0x01).empty());
    EXPECT_TRUE(r.jobs.titles.isEmpty());
    // A bank into a writable bank goes ahead.
    qvr_gui::Presets_UI::Upload_Request request;
    ASSERT_TRUE(bar.upload_request_for(201, request));
    bar.upload_menu_choice(request);
    r.settle();
    // A single title also shows that none of the three refused uploads had launched a job.
    EXPECT_EQ(r.jobs.titles, juce::StringArray({"Uploading patches (128)"}));
    EXPECT_EQ(Bar_Rig::dumps(r.take_sysex(), 0x01).size(), 128u);
}

TEST(PresetsBarUpload, CtrlUploadSendsTheEditBufferOnceUnderItsCheckedName)
{
    Bar_Rig r;
    r.select(130);
    r.bar().set_current_name(juce::String::fromUTF8("Br\xc3\xbcgge Lead \x01 with a very long tail"));
    r.take_sysex();
    // The question names the slot as it is before the upload renames it.
    const auto overwritten = r.store().get_slot_label(130, {});
    // An empty request means the edit buffer goes to the current slot, with no source or target
    // bank.
    r.bar().upload_menu_choice({});
    r.settle();
    const auto records = r.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].title, "Upload Patch");
    EXPECT_EQ(records[0].message, "Continuing will upload and overwrite " + overwritten +
                                      " on Vire with the current contents of the edit buffer. Do you wish to proceed?");
    const auto uploads = Bar_Rig::dumps(r.take_sysex(), 0x01);
    ASSERT_EQ(uploads.size(), 1u);
    // Slot 130 is 128 + 2: the second bank, sent as 2, and program 2.
    EXPECT_EQ(uploads[0][12], 0x02);
    EXPECT_EQ(uploads[0][13], 0x02);
    // Printable ASCII only, cut to the 16 characters of the name field.
    EXPECT_EQ(Bar_Rig::dump_name(uploads[0]), "Brgge Lead  with");
    // Between the opening F0 and the closing F7 a SysEx message may hold only 7-bit data; a byte
    // of 0x80 or more would end it early. The loop skips just those two framing bytes.
    for (size_t i = 1; i + 1 < uploads[0].size(); ++i)
        EXPECT_LT(uploads[0][i], 0x80) << i;
}

TEST(PresetsBarInit, ASingleInitNamesTheSlotAndSendsTheInitialPatch)
{
    Bar_Rig r;
    r.select(7);
    r.take_sysex();
    r.bar().init_menu_result(1);
    r.settle();
    EXPECT_EQ(r.dialogs.count(), 0u);
    EXPECT_EQ(r.store().get_preset(7)->get_name(), "Init Patch");
    EXPECT_EQ(r.bar().get_current_name(), "Init Patch");
    // The label counts from one, so slot 7 reads "8".
    EXPECT_EQ(r.bar().patch_num_label.getText(), "8");
    const auto sent = Bar_Rig::dumps(r.take_sysex(), 0x00);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Bar_Rig::dump_name(sent[0]), "Init Patch      ");
}

TEST(PresetsBarInit, ABankInitAsksAndTouchesExactlyThatBank)
{
    Bar_Rig r;
    for (int i = 0; i < 512; ++i)
        r.store().get_preset(i)->set_name("Keep " + juce::String(i), false);
    r.bar().init_menu_result(5); // Bank C
    r.settle();
    const auto records = r.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].title, "Initialise Bank C");
    EXPECT_EQ(records[0].message, "Continuing will initialise Bank C on Vire\nDo you wish to continue?");
    EXPECT_EQ(r.jobs.titles, juce::StringArray({"Initialising Bank C (128)"}));
    // Bank C is slots 256 to 383. Checking all 512 also covers its neighbours 255 and 384, where
    // an error in the range would show first.
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(r.store().get_preset(i)->get_name(), i >= 256 && i < 384 ? juce::String("Init Patch") : "Keep " + juce::String(i)) << i;

    // "Init All" asks about all patches; Cancel leaves everything.
    r.dialogs.queue_answer(false);
    r.bar().init_menu_result(2);
    r.settle();
    EXPECT_EQ(r.records().back().title, "Initialise All Patches");
    EXPECT_EQ(r.records().back().message, "Continuing will initialise all patches on Vire\nDo you wish to continue?");
    EXPECT_EQ(r.store().get_preset(0)->get_name(), "Keep 0");

    // Entries chosen elsewhere overwrite stored patches too: they are confirmed like a bank.
    r.dialogs.queue_answer(false);
    // The list holds store slots, not menu ids, and -1 says that no bank is meant.
    r.bar().init_patch(false, -1, {3, 4}, {});
    r.settle();
    EXPECT_EQ(r.records().back().title, "Initialise 2 Patches");
    EXPECT_EQ(r.store().get_preset(3)->get_name(), "Keep 3");
    // Nothing is queued this time, so the scripted dialog lets the question pass and the same call
    // goes through.
    r.bar().init_patch(false, -1, {3, 4}, {});
    r.settle();
    EXPECT_EQ(r.jobs.titles[r.jobs.titles.size() - 1], "Initialising 2 Patches (2)");
    EXPECT_EQ(r.store().get_preset(3)->get_name(), "Init Patch");
    EXPECT_EQ(r.store().get_preset(4)->get_name(), "Init Patch");
    EXPECT_EQ(r.store().get_preset(5)->get_name(), "Keep 5");
}

TEST(PresetsBarInit, AnInitHookDecidesWhenTheSlotIsInitialised)
{
    Bar_Rig r;
    r.select(9);
    std::function<void(int)> pending;
    // The hook is handed the rest of the initialisation as a function. Keeping it in `pending`
    // holds the question open, so the state in between can be checked.
    r.bar().set_init_hook([&pending](std::function<void(int)> go) { pending = std::move(go); });
    r.bar().init_patch(false, -1, {}, {});
    r.settle();
    // Asked, not yet answered: the slot is untouched, the number label already follows.
    ASSERT_TRUE(pending != nullptr);
    EXPECT_NE(r.store().get_preset(9)->get_name(), "Init Patch");
    EXPECT_EQ(r.bar().patch_num_label.getText(), "10");
    // Clears the log so that the one dump counted below can only come from the continuation.
    r.take_sysex();
    pending(0);
    r.settle();
    EXPECT_EQ(r.store().get_preset(9)->get_name(), "Init Patch");
    EXPECT_EQ(Bar_Rig::dumps(r.take_sysex(), 0x00).size(), 1u);
}
