// The table's editing operations: copy and paste (across the parts of a multi), reset to the
// current preset, the dirty count, storing into a preset, and the snapshot stack.
#include "Printers.h"

#include "params/Parameters.h"
#include "presets/Preset.h"

#include <gtest/gtest.h>

using qvr_midi::Parameter;

namespace
{

/** An engine that records what the table asks of it. */
class EditEngine : public qvr_midi::ParameterEngine
{
public:
    // Device 1 and part 0 match what EditTable::add gives its records.
    int get_current_device() const override { return 1; }
    int get_current_part() const override { return 0; }
    int get_part_channel(int, int) const override { return 0; }
    // Only records the request and reports success. The parameter keeps its old value, which is
    // how the reset test can tell a sent value from one set in the table.
    bool set_param_and_send(int index, int value, int, int) override
    {
        sends.push_back({index, value});
        return true;
    }
    bool send_parameter(Parameter& p, bool force) override
    {
        sent.add(p.get_name() + (force ? " forced" : ""));
        return true;
    }
    void forget_sent_value(Parameter& p) override { forgotten.add(p.get_name()); }
    void send_current_patch() override { ++patches; }

    std::vector<std::pair<int, int>> sends;
    juce::StringArray sent, forgotten;
    int patches = 0;
};

/** A table whose current preset the test gives. */
class EditTable : public qvr_midi::Parameters
{
public:
    // Attached in the constructor body because the base class is built before the `engine` member
    // exists.
    EditTable() : qvr_midi::Parameters("Edit") { set_engine(&engine); }
    // Detached before `engine` is destroyed, since members go before the base class and the base
    // would otherwise be left with a dangling pointer.
    ~EditTable() override { set_engine(nullptr); }

    qvr_midi::Preset* get_current_preset() const override { return preset; }

    /** Registers a record in `part_prefix` ("", "t1", "t2") at a SysEx offset. */
    Parameter& add(Parameter record, const juce::String& prefix = {})
    {
        // The defaults must be set before add_to, which registers the record with them. The new
        // parameter is then taken from the end of the table.
        auto& d = get_defaults();
        d.set_device(1, 0);
        d.set_section(1); // a group of its own: path filters apply to grouped parameters
        d.set_path_prefix(prefix);
        record.add_to(*this);
        return *get_parameter(size() - 1);
    }

    EditEngine engine;
    // Stays null in tests that need no current preset; the table does not own it.
    qvr_midi::Preset* preset = nullptr;
};

const auto no_notify = juce::dontSendNotification;

} // namespace

TEST(Editing, CopyFromOnePartPastesIntoTheOther)
{
    EditTable t;
    // With this prefix the clipboard key leaves out the part, so "/t1/osc0/drift" and
    // "/t2/osc0/drift" share one key although their names and SysEx offsets differ.
    t.set_part_prefix("/t");
    auto& a1 = t.add(Parameter("/osc0/drift").set_cc(1).set_sysex_offset(0), "t1");
    auto& b1 = t.add(Parameter("/filter/cutoff").set_cc(2).set_sysex_offset(1), "t1");
    auto& a2 = t.add(Parameter("/osc0/drift").set_cc(1).set_sysex_offset(2), "t2");
    auto& b2 = t.add(Parameter("/filter/cutoff").set_cc(2).set_sysex_offset(3), "t2");
    ASSERT_EQ(a1.get_name(), "/t1/osc0/drift");
    EXPECT_EQ(t.get_clipboard_key(a1), t.get_clipboard_key(a2));
    a1.set_val(10, false, false);
    b1.set_val(20, false, false);

    // The result counts the entries that changed: 10 and 20 are new to the clipboard, so 2. The
    // same copy again changes nothing and gives 0.
    EXPECT_EQ(t.copy(-1, "/t1/"), 2);
    EXPECT_EQ(t.copy(-1, "/t1/"), 0) << "entries that already hold the values are not counted";
    EXPECT_EQ(t.paste(false, false, no_notify, -1, "/t2/"), 2);
    EXPECT_EQ(a2.get_value(), 10);
    EXPECT_EQ(b2.get_value(), 20);
    // Pasting without sending makes the engine forget what it last sent for the parameter, as the
    // device no longer matches the table.
    EXPECT_TRUE(t.engine.forgotten.contains("/t2/osc0/drift"));

    qvr_midi::Parameters::Clipboard empty;
    // A clipboard passed in is used instead of the table's own, which still holds both values at
    // this point.
    EXPECT_EQ(t.paste(false, false, no_notify, -1, "/t2/", &empty), 0) << "keys the clipboard does not hold";

    // By path, the two parts no longer share keys.
    t.clipboard_by_path = true;
    // The new value 11 is stored under the path of part 1. The paste looks for paths of part 2,
    // finds none, and leaves a2 at the 10 from the first paste.
    a1.set_val(11, false, false);
    t.copy(-1, "/t1/");
    EXPECT_EQ(t.paste(false, false, no_notify, -1, "/t2/"), 0);
    EXPECT_EQ(a2.get_value(), 10);
}

TEST(Editing, ResetTakesThePresetValueOrTheDefault)
{
    EditTable t;
    qvr_midi::Preset preset(0, "Current");
    t.preset = &preset;
    auto& drift = t.add(Parameter("/osc0/drift").set_cc(1).set_default(64).set_sysex_offset(0));
    auto& cutoff = t.add(Parameter("/filter/cutoff").set_cc(2).set_default(50).set_sysex_offset(1));
    // Only drift gets a preset value, so the reset has to take 30 from the preset for drift and
    // fall back to the default 50 for cutoff.
    preset.set_value("/osc0/drift", 30, false);
    drift.set_val(100, false, false);
    cutoff.set_val(10, false, false);

    EXPECT_EQ(t.reset(false, false, no_notify, -1, {}), 2);
    EXPECT_EQ(drift.get_value(), 30);
    EXPECT_EQ(cutoff.get_value(), 50) << "no preset value: the default";
    EXPECT_EQ(t.engine.forgotten, juce::StringArray({"/osc0/drift", "/filter/cutoff"}));

    // With send the differing parameters are counted and left to the send.
    drift.set_val(100, false, false);
    // Cutoff already holds 50 from the first reset, so only drift differs: one request, with the
    // preset's 30. The engine here merely records it, so drift still reads 100.
    EXPECT_EQ(t.reset(true, false, no_notify, -1, {}), 1);
    EXPECT_EQ(drift.get_value(), 100);
    ASSERT_EQ(t.engine.sends.size(), 1u);
    EXPECT_EQ(t.engine.sends[0], std::make_pair(drift.index, 30));
}

TEST(Editing, StoreCopiesEveryValueAndTheDirtyCountFollowsThePreset)
{
    EditTable t;
    qvr_midi::Preset preset(0, "Current");
    t.preset = &preset;
    auto& drift = t.add(Parameter("/osc0/drift").set_cc(1).set_sysex_offset(0));
    auto& cutoff = t.add(Parameter("/filter/cutoff").set_cc(2).set_sysex_offset(1));
    auto& name = t.add(Parameter("/patch/name").set_text(16).set_sysex_offset(2));

    // An edit made on the synthesizer: the value changes without raising the table's dirty flag.
    drift.set_val(77, false, true);
    name.set_val(juce::String("Bass"), false, false);
    ASSERT_FALSE(t.is_edited());

    // Storing copies the values into the preset and also makes them the stored values that later
    // dirty counts compare against.
    t.store_to_preset(&preset);
    EXPECT_EQ(preset.get_value("/osc0/drift"), 77);
    EXPECT_EQ(preset.get_value("/filter/cutoff"), cutoff.get_value());
    EXPECT_EQ(preset.get_string_value("/patch/name"), "Bass");
    EXPECT_EQ(drift.get_stored_value(), 77) << "the stored values are the preset's now";
    EXPECT_FALSE(drift.is_dirty());
    EXPECT_FALSE(t.is_edited());

    EXPECT_EQ(t.get_num_dirty(-1, {}), 0);
    // Only cutoff now differs from its stored value, so the whole table counts 1 and the "/osc0"
    // filter, which leaves cutoff out, counts 0.
    cutoff.set_val(5, false, false);
    EXPECT_EQ(t.get_num_dirty(-1, {}), 1);
    EXPECT_TRUE(cutoff.dirty.load());
    EXPECT_EQ(t.get_num_dirty(-1, "/osc0"), 0) << "the filter applies inside the count";
}

TEST(Editing, SendsAndSnapshotsWithABoundedStack)
{
    EditTable t;
    auto& a = t.add(Parameter("/a/x").set_cc(1).set_sysex_offset(0));
    auto& b = t.add(Parameter("/b/x").set_nrpn(1, 2).set_sysex_offset(1));
    t.add(Parameter("/c/x").set_sysex_offset(2)); // no MIDI number: never sent alone
    a.group = 7;

    t.send_all();
    EXPECT_EQ(t.engine.sent, juce::StringArray({"/a/x", "/b/x"}));
    t.engine.sent.clear();
    t.send_group(7, true);
    EXPECT_EQ(t.engine.sent, juce::StringArray({"/a/x forced"}));

    a.set_val(10, false, false);
    b.set_val(20, false, false);
    // An empty list takes the whole table. Each push returns the new depth, so the stack is
    // exactly full after this loop, with every snapshot holding a = 10 and b = 20.
    for (int i = 1; i <= qvr_midi::Parameters::max_snapshots; ++i)
        EXPECT_EQ(t.push_snapshot({}), i);
    a.set_val(50, false, false);
    EXPECT_EQ(t.push_snapshot({&a}), qvr_midi::Parameters::max_snapshots) << "the oldest snapshot goes";
    // Both values move away from every snapshot, so the checks below show which parameters a
    // restore really touches.
    a.set_val(99, false, false);
    b.set_val(98, false, false);

    // A restore returns the depth that is left. The top snapshot brings back only a = 50; the next
    // one, a full snapshot, brings back 10 and 20.
    EXPECT_EQ(t.restore_snapshot(), qvr_midi::Parameters::max_snapshots - 1);
    EXPECT_EQ(a.get_value(), 50);
    EXPECT_EQ(b.get_value(), 98) << "the top snapshot held only /a/x";
    EXPECT_EQ(t.engine.patches, 1);

    EXPECT_EQ(t.restore_snapshot(), qvr_midi::Parameters::max_snapshots - 2);
    EXPECT_EQ(a.get_value(), 10);
    EXPECT_EQ(b.get_value(), 20);
    while (t.get_snapshot_depth() > 0)
        t.restore_snapshot();
    // The loop above sent a patch for each restore, so the last check counts from here.
    const int patches = t.engine.patches;
    EXPECT_EQ(t.restore_snapshot(), 0) << "an empty stack still sends the patch";
    EXPECT_EQ(t.engine.patches, patches + 1);
}
