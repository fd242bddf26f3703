// The remote parameters: the records and their defaults, custom-control forwarding, and the bulk
// send of remote values over the OSC link.
#include "RemoteTestSupport.h"

#include <gtest/gtest.h>

using qvr_midi::Parameter;

namespace
{
/** A table linked to an engine with an OSC link, built with the remote block between two
    device records. */
struct RemoteTable
{
    // Registration order fixes the positions the tests rely on: "/osc0/drift" is at 0, the remote
    // block at 1 to 25 and "/osc0/level" at 26.
    RemoteTable()
    {
        table.set_engine(&engine);
        auto& d = table.get_defaults();
        // This shows up in later records as sysex_kind 1 and sysex_part 0.
        d.set_device(1, 0);
        d.set_channel(3);
        d.set_automatable();
        Parameter("/osc0/drift").set_cc(20).add_to(table);
        table.create_remote_parameters(true, 0);
        Parameter("/osc0/level").set_cc(21).add_to(table);
    }
    // A test that points the engine at a link of its own has to clear engine.link itself; this
    // only detaches the table.
    ~RemoteTable() { table.set_engine(nullptr); }

    Parameter& get(const juce::String& path)
    {
        auto* p = table.find(path);
        EXPECT_NE(p, nullptr) << path;
        return *p;
    }

    tq_test::RemoteEngine engine;
    tq_test::CountingTable table;
};
} // namespace

TEST(RemoteParameters, RecordsHostIndicesMarksAndRestoredDefaults)
{
    RemoteTable t;
    // The 25 are 16 custom controls, two axes for each of four xy pads, and one morph parameter.
    ASSERT_EQ(t.table.size(), 2 + 25);

    struct Row
    {
        juce::String path;
        int host_index;
        bool remote_only;
    };
    std::vector<Row> expected;
    for (int n = 1; n <= 16; ++n)
        expected.push_back({"/custom/" + juce::String(n), n - 1, true});
    // The pads continue the host indices after the custom controls, two per pad: pad 3 has x at 20
    // and y at 21, and pad 4 ends at 23.
    for (int p = 1; p <= 4; ++p)
    {
        expected.push_back({"/xy" + juce::String(p) + "/x", 16 + 2 * (p - 1), true});
        expected.push_back({"/xy" + juce::String(p) + "/y", 17 + 2 * (p - 1), true});
    }
    // Morph stands apart from that run, with host index 125 and without the remote-only mark.
    expected.push_back({"/morph/", 125, false});

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        // Position 0 holds the record registered before the block, hence the offset of one.
        auto* p = t.table.get_parameter((int)i + 1); // registration order follows the table
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(e.path);
        EXPECT_EQ(p->path, e.path);
        EXPECT_EQ(p->host_index, e.host_index);
        EXPECT_EQ(p->part_ten, e.remote_only);
        EXPECT_FALSE(p->listable);
        EXPECT_FALSE(p->listable2);
        EXPECT_EQ(p->min, 0);
        EXPECT_EQ(p->max, 127);
        EXPECT_EQ(p->sysex_kind, -1);
        EXPECT_FALSE(p->remote_enabled);
    }
    // The remote address starts out equal to the path.
    EXPECT_EQ(t.get("/xy3/y").remote_address, "/xy3/y");
    EXPECT_EQ(t.table.find("/xy5/x"), nullptr);

    // The record built after the remote block has the section defaults of before it.
    EXPECT_EQ(t.table.get_defaults().channel, 3);
    // The block's own records have sysex_kind -1, so a 1 here shows that building them did not
    // leave the shared defaults changed.
    EXPECT_EQ(t.table.get_defaults().sysex_kind, 1);
    EXPECT_EQ(t.get("/osc0/level").sysex_kind, 1);
    EXPECT_EQ(t.get("/osc0/level").sysex_part, 0);
}

TEST(RemoteParameters, CustomControlForwardsToItsMappedParameter)
{
    struct Case
    {
        const char* what;
        bool mapped;
        int target_part;
        int current_part;
        int channel_entry;
        bool sent;
        int channel;
    };
    // The target's own part is used first, and the engine's current part when the target has -1.
    // With neither, or with a channel entry of -1, nothing is sent. The channel sent is the entry
    // plus one, so entry 4 gives channel 5 and entry 9 gives channel 10.
    const Case cases[] = {
        {"mapped, part 0 on channel entry 4", true, 0, 0, 4, true, 5},
        {"unmapped", false, 0, 0, 4, false, 0},
        {"part of the target unset: the current part", true, -1, 1, 9, true, 10},
        {"no part at all", true, -1, -1, 9, false, 0},
        {"the part has no channel", true, 0, 0, -1, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RemoteTable t;
        auto& target = t.get("/osc0/level");
        target.part = c.target_part;
        target.aux_number = 0;
        t.engine.part = c.current_part;
        t.engine.channel_entry = c.channel_entry;
        // A null target means the control is not mapped; set_val must still return true in that
        // case.
        t.get("/custom/3").custom_target = c.mapped ? &target : nullptr;

        // A host move of custom control 3's parameter.
        EXPECT_TRUE(t.get("/custom/3").set_val(64, false, true));
        if (c.sent)
        {
            ASSERT_EQ(t.engine.sends.size(), 1u);
            // The send names the mapped parameter, not the custom control, and passes the value 64
            // on unchanged.
            EXPECT_EQ(t.engine.sends[0].index, target.index);
            EXPECT_EQ(t.engine.sends[0].value, 64);
            EXPECT_EQ(t.engine.sends[0].port, 0);
            EXPECT_EQ(t.engine.sends[0].channel, c.channel);
        }
        else
            EXPECT_TRUE(t.engine.sends.empty());
    }
}

TEST(RemoteParameters, ForwardingNeedsTheCustomParameterAndAnEngine)
{
    RemoteTable t;
    EXPECT_FALSE(t.table.forward_custom_value(16, 10)); // "/custom/17" does not exist
    // Forwarding takes a zero-based number, so 0 refers to "/custom/1" and 16 would be
    // "/custom/17".
    t.get("/custom/1").custom_target = &t.get("/osc0/drift");
    EXPECT_TRUE(t.table.forward_custom_value(0, 10));
    // The mapping stays in place, so the false that follows is due to the absent engine.
    t.table.set_engine(nullptr);
    EXPECT_FALSE(t.table.forward_custom_value(0, 11));
}

TEST(RemoteParameters, BulkSendNormalisesValuesIntoOneBundle)
{
    RemoteTable t;
    tq_test::RemoteApp remote;
    qvr_midi::OSCLink link(nullptr, &t.table);
    tq_test::RecordingOscListener listener;
    link.set_listener(&listener);
    link.set_host("127.0.0.1");
    link.set_out_port(remote.port());
    link.set_prefix("/a");
    link.set_enabled(true);
    t.engine.link = &link;

    struct Case
    {
        const char* path;
        int value;
        bool enabled;
        const char* expected; // empty: not sent
    };
    // Values are divided by the maximum of 127: 64 gives 0.5039 and 100 gives 0.7874. An unset
    // value goes out as 0 instead of being left out.
    const Case cases[] = {
        {"/custom/1", qvr_midi::unset_value, true, "/a/c1 0.0000"},
        {"/custom/2", 0, true, "/a/c2 0.0000"},
        {"/custom/3", 127, true, "/a/c3 1.0000"},
        {"/custom/4", 64, true, "/a/c4 0.5039"},
        {"/custom/5", 100, false, ""},
        {"/custom/6", 100, true, "/a/c6 0.7874"},
    };
    for (const auto& c : cases)
    {
        auto& p = t.get(c.path);
        // Written straight to the field, so set_val and its forwarding play no part here.
        p.value = c.value;
        p.remote_enabled = c.enabled;
        // The number at the end of the path makes the short address, so "/custom/4" becomes "/c4".
        p.remote_address = "/c" + juce::String(juce::String(c.path).getTrailingIntValue());
    }
    // Renamed after the loop, since get finds records by path. The opening still sends this one,
    // because it does not ask should_send_remote.
    t.get("/custom/6").path = "/custom/skip6"; // should_send_remote answers false for it

    link.open_osc(true); // opening sends every remote value
    ASSERT_TRUE(link.is_open());
    ASSERT_TRUE(remote.wait_for(1));
    EXPECT_TRUE(remote.packets[0].bundle);
    EXPECT_EQ(describe(remote.packets[0]), juce::StringArray({"/a/c1 0.0000", "/a/c2 0.0000", "/a/c3 1.0000",
                                                              "/a/c4 0.5039", "/a/c6 0.7874"}));
    EXPECT_TRUE(listener.calls.contains("connected 1"));

    // Without `all`, should_send_remote decides.
    const int pushes = t.table.host_pushes;
    // Five parameters are enabled and the renamed one is held back, which leaves four.
    EXPECT_EQ(t.table.send_remote_values(false, false), 4);
    ASSERT_TRUE(remote.wait_for(2));
    EXPECT_EQ(remote.packets[1].messages.size(), 4u);
    // The host is updated once for the whole send, not once per value.
    EXPECT_EQ(t.table.host_pushes, pushes + 1);
    // The second argument was false, so no asynchronous update is requested; the next test passes
    // true and expects one.
    EXPECT_FALSE(t.table.get_async_notify());
    // Two sends are reported, the opening bundle and the one just made.
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return listener.sent >= 2; }));
    // The link is declared after the table and dies first, so the engine must not keep its
    // address.
    t.engine.link = nullptr;
}

TEST(RemoteParameters, NoRemoteValuesStillUpdatesTheHostButNoLinkDoesNothing)
{
    RemoteTable t;
    qvr_midi::OSCLink link(nullptr, &t.table);
    tq_test::RecordingOscListener listener;
    link.set_listener(&listener);

    // No link, or a disabled one: nothing at all.
    EXPECT_EQ(t.table.send_remote_values(true, true), 0);
    // The link is now known to the engine but not yet enabled, and that must stop the send just as
    // having no link does.
    t.engine.link = &link;
    EXPECT_EQ(t.table.send_remote_values(true, true), 0);
    EXPECT_EQ(t.table.host_pushes, 0);

    // Enabled, but nothing is remote-enabled: no bundle, yet the host and the update follow.
    link.set_enabled(true);
    // Zero is returned here as well, so the return value alone does not tell a disabled link from
    // an empty send; the host update does.
    EXPECT_EQ(t.table.send_remote_values(true, true), 0);
    EXPECT_EQ(t.table.host_pushes, 1);
    EXPECT_TRUE(t.table.get_async_notify());
    EXPECT_EQ(listener.sent, 0);
    t.engine.link = nullptr;
}
