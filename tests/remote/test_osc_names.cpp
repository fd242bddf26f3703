// Preset names for the remote application: the two display lines, the bundles, and the store's
// send through a started MIDI processor with an OSC link.
#include "MidiRig.h"
#include "RemoteTestSupport.h"

#include "midi/osc/OSCPresetNames.h"
#include "presets/Presets.h"

#include <gtest/gtest.h>

using qvr_midi::preset_name_lines;

TEST(OscPresetNames, DisplayLines)
{
    struct Case
    {
        juce::String name, line1, line2;
    };
    // Two words give one line each, cut to 8 characters. A single longer word runs on into the
    // second line, and a three-word name leaves that line empty. A tab separates words like a
    // space, and a quoted phrase counts as one word, quotes included. Length is counted in
    // characters, not bytes: the accented name still gets 8 on its first line.
    const Case cases[] = {
        {"Warm Pad", "Warm", "Pad"},
        {"Enormously Fatbasses", "Enormous", "Fatbasse"},
        {"Big Bad Bass", "Big", ""},
        {"Supersawstring", "Supersaw", "string"},
        {"Lead", "Lead", ""},
        {"", "", ""},
        {"Tab\tSeparated", "Tab", "Separate"},
        {"\"Two Words\" Quoted", "\"Two Wor", "Quoted"},
        {juce::String::fromUTF8("\xc3\x89l\xc3\xa9gantissimo"),
         juce::String::fromUTF8("\xc3\x89l\xc3\xa9ganti"), "ssimo"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto lines = preset_name_lines(c.name);
        EXPECT_EQ(lines.line1, c.line1);
        EXPECT_EQ(lines.line2, c.line2);
    }
}

TEST(OscPresetNames, AtMostSixteenPresetsPerBundle)
{
    struct Case
    {
        int presets;
        std::vector<size_t> bundles;
    };
    // 33 names fill two bundles of 16 and leave one over. An empty list sends no bundle at all, so
    // the returned count is 0.
    const Case cases[] = {{10, {10}}, {16, {16}}, {17, {16, 1}}, {33, {16, 16, 1}}, {0, {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.presets);
        tq_test::RemoteApp remote;
        // Without a parameter table the opening has no values to send, so packet 0 is already the
        // first bundle of names.
        qvr_midi::OSCLink link(nullptr);
        link.set_host("127.0.0.1");
        link.set_out_port(remote.port());
        link.open_osc(true);
        ASSERT_TRUE(link.is_open());
        juce::StringArray names;
        for (int i = 0; i < c.presets; ++i)
            names.add("Preset " + juce::String(i));
        EXPECT_EQ(qvr_midi::send_preset_names(link, names), (int)c.bundles.size());
        ASSERT_TRUE(remote.wait_for(c.bundles.size()));
        tq_test::pump_messages(20); // a bounded wait: no further bundle may follow
        ASSERT_EQ(remote.packets.size(), c.bundles.size());
        for (size_t b = 0; b < c.bundles.size(); ++b)
            EXPECT_EQ(remote.packets[b].messages.size(), c.bundles[b]);
        if (c.presets > 0)
        {
            // A message carries the zero-based preset number, the full name and both display
            // lines.
            EXPECT_EQ(describe(remote.packets[0])[0], "/zoduduv/preset 0 'name' 'Preset 0' 'Preset' '0'");
        }
    }
}

TEST(OscPresetNames, StartedEngineSendsTheStoreNames)
{
    tq_test::MidiRig rig;
    tq_test::RemoteApp remote;
    auto& midi = rig.midi();
    auto* store = rig.app->get_presets();
    ASSERT_NE(store, nullptr);
    // Emptied first so that the added presets get the numbers 0, 1 and 2 and no others are sent.
    store->clear();
    for (auto name : {"Warm Pad", "Lead", "Big Bad Bass"})
        store->add(new qvr_midi::Preset(store->get_num_presets(), name));

    // Without a link, or before the engine starts, nothing goes out.
    EXPECT_EQ(qvr_midi::send_osc_preset_names(&midi, 3, [](int) { return juce::String("x"); }), 0);
    auto owned = std::make_unique<qvr_midi::OSCLink>(rig.app, nullptr);
    // The processor takes ownership in the next step. This pointer stays usable until
    // set_osc_link(nullptr) at the end.
    auto* link = owned.get();
    midi.set_osc_link(std::move(owned));
    link->set_host("127.0.0.1");
    link->set_out_port(remote.port());
    link->open_osc(true);
    ASSERT_TRUE(link->is_open());
    tq_test::settle();
    // Drops whatever the opening sent, so that the count below covers the names alone.
    remote.packets.clear();
    link->set_enabled(true);
    // The link is open and enabled by now, so the 0 is down to the engine not having started.
    EXPECT_EQ(qvr_midi::send_osc_preset_names(&midi, 3, [](int) { return juce::String("x"); }), 0);

    rig.connect(); // starts the engine: the link is enabled, so the names go out
    ASSERT_TRUE(remote.wait_for(1));
    tq_test::pump_messages(20); // a bounded wait: no further bundle may follow
    ASSERT_EQ(remote.packets.size(), 1u);
    // An empty second line is still sent as an empty string, which keeps the number of arguments
    // the same.
    EXPECT_EQ(describe(remote.packets[0]),
              juce::StringArray({"/zoduduv/preset 0 'name' 'Warm Pad' 'Warm' 'Pad'",
                                 "/zoduduv/preset 1 'name' 'Lead' 'Lead' ''",
                                 "/zoduduv/preset 2 'name' 'Big Bad Bass' 'Big' ''"}));
    // The receiver is declared after the rig and dies first, so the link is removed while both
    // still exist.
    midi.set_osc_link(nullptr);
}
