// Controllers between the parameter table and the simulated instrument: control moves sent as CC,
// 8-bit pairs and NRPN on the part's channel; controllers from the instrument decoded into the
// parameters and their controls; whole-patch editing operations.
#include "IntegrationSupport.h"

#include "midi/osc/OSCLink.h"
#include "params/Parameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

using qvr_tq::Vire::Mode;
using tq_test::Sim_Instance;

namespace
{

// Each message becomes its raw bytes in upper-case hex with a space between them, such as "B0 4F
// 64", so a test can compare a whole transmission as one joined string.
juce::StringArray hex_of(const std::vector<juce::MidiMessage>& messages)
{
    juce::StringArray out;
    for (const auto& m : messages)
        out.add(juce::String::toHexString(m.getRawData(), m.getRawDataSize(), 1).toUpperCase());
    return out;
}

/** Moves a control: what a page does with a parameter of a part on port 0. */
bool move(Sim_Instance& s, const juce::String& path, int value)
{
    // The channel follows from the parameter's part, so the expected strings below start with B1
    // for /t1 and B2 for /t2. The result tells whether a message was sent.
    auto& p = s.param(path);
    const int channel = s.midi().get_port(0)->get_part_channel(p.part);
    return s.midi().set_param_and_send(p.aux_number, channel, p.index, value, true, true);
}

// Every row moves one control on a fresh instance, then checks the stored value, the exact bytes
// received and, where a byte is given, the instrument's edit buffer.
TEST(SimControllers, ControlMovesReachTheInstrumentInTheirWireForm)
{
    struct Case
    {
        Mode mode;
        const char* path;
        int value;
        const char* messages; // the instrument's view
        int image_byte;       // the edit-buffer byte the instrument changed, -1 none
        int byte_value;
    };
    // A pair sends the offset value halved on one controller, then 40 (64) on the controller 32
    // higher if it was odd: 201 is 2 * 100 + 1, so 64 and 40, and -99 + 128 = 29 gives 0E and 40.
    // Plain bipolar values add 64, so -10 goes out as 36 (54). The rhythm starts at 1, so 6 goes
    // out as 5. NRPN rows send number high (63), number low (62), then data (06).
    const Case cases[] = {
        {Mode::vire, "/filter/res", 100, "B0 4F 64", 128, 100},
        {Mode::vire, "/osc0/drift", 50, "B0 63 00, B0 62 0A, B0 06 32", 42, 50},
        {Mode::vire, "/mixer/osc2", 201, "B0 18 64, B0 38 40", 111, 100},
        {Mode::vire, "/filter/amp > filt", -10, "B0 4D 36", 135, 54},
        {Mode::vire, "/voice/octave", 3, "B0 63 00, B0 62 06, B0 06 43", 36, 67},
        {Mode::vire, "/arp/rhythm", 6, "B0 63 00, B0 62 76, B0 06 05", 239, 5},
        {Mode::vire, "/osc1/fine", -99, "B0 0F 0E, B0 2F 40", 49, 14},
        {Mode::zurezu, "/t1/filter/res", 77, "B1 4F 4D", -1, 0},
        {Mode::zurezu, "/t2/osc0/drift", 5, "B2 63 00, B2 62 0A, B2 06 05", -1, 0},
        {Mode::zurezu, "/multi/levelb", 90, "B2 63 19, B2 62 32, B2 06 5A", -1, 0},
        // Vire FM records have no MIDI number: nothing goes out.
        {Mode::vire, "/fm1/manual", 10, "", -1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        Sim_Instance s(c.mode);
        s.connect();
        // Connecting may itself produce traffic, so the record is emptied to leave just what the
        // move causes.
        s.sim->clear_received();
        const bool sent = move(s, c.path, c.value);
        s.deliver();
        // The parameter takes the value even when nothing goes out, as in the /fm1/manual row,
        // where the expected string is empty and the move must report false.
        EXPECT_EQ(s.param(c.path).get_value(), c.value);
        const juce::String expected = c.messages;
        EXPECT_EQ(sent, expected.isNotEmpty());
        EXPECT_EQ(hex_of(s.sim->received_midi()).joinIntoString(", "), expected);
        if (c.image_byte >= 0)
        {
            // For a pair this checks the halved value alone: 201 must leave 100 in byte 111.
            EXPECT_EQ(s.sim->edit_patch()[(size_t)c.image_byte], c.byte_value);
        }
        // The same value again is not sent.
        s.sim->clear_received();
        move(s, c.path, c.value);
        s.deliver();
        EXPECT_TRUE(s.sim->received_midi().empty());
    }
}

TEST(SimControllers, ADestinationTravelsAsItsDestinationNumber)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& dest = s.param("/mod1/dest");
    // The parameter's value is a position in the list, while the wire and the edit buffer carry
    // the entry's own number. Each position must differ from the value already held, because an
    // unchanged value sends nothing.
    for (const auto& entry : dest.extras().value_list.entries)
    {
        s.sim->clear_received();
        ASSERT_TRUE(move(s, "/mod1/dest", entry.position));
        s.deliver();
        // The padding matches the two-digit form of hex_of: 5 becomes "05" and 38 becomes "26".
        const auto number = juce::String::toHexString(entry.value).paddedLeft('0', 2).toUpperCase();
        EXPECT_EQ(hex_of(s.sim->received_midi()).joinIntoString(", "), "B0 63 01, B0 62 03, B0 06 " + number);
        EXPECT_EQ(s.sim->edit_patch()[253], entry.value);
    }
}

TEST(SimControllers, ControllersFromTheInstrumentUpdateParametersAndControls)
{
    struct Case
    {
        const char* path;
        std::vector<std::pair<int, int>> controllers; // (number, value) on channel 1
        int value;
    };
    // These rows run the wire rules backwards: 61 - 64 = -3 for the octave, 32 + 1 = 33 for the
    // rhythm, 2 * 100 + 1 = 201 for the frequency pair, and 2 * 14 - 128 = -100 for the coarse
    // pair.
    const Case cases[] = {
        {"/filter/res", {{79, 90}}, 90},                       // CC, host-automatable: queued
        {"/filter/amp > filt", {{77, 0}}, -64},                // bipolar, no host index
        {"/filter/mod1 > filt", {{78, 64}}, 0},                // bipolar centre
        {"/voice/octave", {{99, 0}, {98, 6}, {6, 61}}, -3},    // NRPN, min not 0
        {"/arp/rhythm", {{99, 0}, {98, 118}, {6, 32}}, 33},    // NRPN, min not 0, host-automatable
        {"/filter/frequency", {{29, 100}, {61, 64}}, 201},     // 8-bit pair
        {"/osc1/coarse", {{14, 14}, {46, 0}}, -100},           // 8-bit pair, bipolar
        {"/voice/pre_glide", {{99, 0}, {98, 7}, {6, 76}}, 12}, // NRPN, sent 52..76
    };
    Sim_Instance s(Mode::vire);
    s.connect();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        auto& p = s.param(c.path);
        juce::Slider control;
        control.setRange(p.min, p.max, 1);
        ASSERT_TRUE(s.midi().map_param_to_cc(0, p.index, &control, 1, p.cc_pair));
        // Cleared for every row, since one instance serves them all and a flag left by the row
        // before would satisfy the check below.
        s.midi().set_controller_applied(false);
        // The order within a row matters: an NRPN's data on controller 6 applies to the number
        // chosen by 99 and 98 just before it.
        for (const auto& [number, value] : c.controllers)
            s.sim->turn_controller(1, number, value);
        // The value arrives asynchronously, so the test polls for it and prints the last one seen
        // if the wait runs out.
        ASSERT_TRUE(s.settle_until([&] { return p.get_value() == c.value; })) << p.get_value();
        EXPECT_TRUE(s.midi().get_controller_applied());
        // The main window's timer refreshes the bound controls of applied controllers.
        s.table().refresh_controls(true);
        EXPECT_EQ((int)control.getValue(), c.value);
        // The received value is not sent back.
        s.sim->clear_received();
        // Moving to the value just received must stay silent, otherwise instrument and program
        // could echo each other.
        move(s, c.path, c.value);
        s.deliver();
        EXPECT_TRUE(s.sim->received_midi().empty());
        // The slider lives for one pass of the loop, while the parameter keeps a pointer to it, so
        // the binding has to go first.
        p.set_control(nullptr);
    }
}

TEST(SimControllers, ZurezuPartsListenOnTheirChannels)
{
    Sim_Instance s(Mode::zurezu);
    s.connect();
    juce::Slider a, b;
    a.setRange(0, 127, 1);
    b.setRange(0, 127, 1);
    auto& res1 = s.param("/t1/filter/res");
    auto& res2 = s.param("/t2/filter/res");
    ASSERT_TRUE(s.midi().map_param_to_cc(0, res1.index, &a, 2, false));
    ASSERT_TRUE(s.midi().map_param_to_cc(0, res2.index, &b, 3, false));
    // Both parts use controller 79, so the channel alone tells them apart. The values differ so
    // that swapped routing would show.
    s.sim->turn_controller(2, 79, 11);
    s.sim->turn_controller(3, 79, 22);
    ASSERT_TRUE(s.settle_until([&] { return res1.get_value() == 11 && res2.get_value() == 22; }));
}

TEST(SimEditing, WholePatchOperationsSendOneDumpAndNoControllers)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    move(s, "/osc0/drift", 99);
    move(s, "/filter/res", 3);
    s.deliver();

    struct Op
    {
        const char* name;
        std::function<int()> run;
    };
    auto& t = s.table();
    // Paste stays last because the check after the loop expects its result.
    const Op ops[] = {
        {"set_defaults", [&] { return t.set_defaults(true, false, juce::dontSendNotification, -1, {}); }},
        {"reset", [&] { return t.reset(true, false, juce::dontSendNotification, -1, {}); }},
        {"paste", [&] { return t.paste(true, false, juce::dontSendNotification, -1, {}); }},
    };
    for (const auto& op : ops)
    {
        SCOPED_TRACE(op.name);
        // The copy is taken at 99 and the value then moved to 98, so a paste that did nothing
        // would leave 98 behind.
        move(s, "/osc0/drift", 99);
        t.copy(-1, "/osc0/");
        move(s, "/osc0/drift", 98);
        s.deliver();
        s.sim->clear_received();
        op.run();
        s.deliver();
        const auto sysex = s.sim->received_sysex();
        // A fatal check, because the lines after it index the first dump.
        ASSERT_EQ(sysex.size(), 1u);
        // The dump tests expect an image plus 17 bytes of framing, which makes this a patch image
        // of 510 bytes.
        EXPECT_EQ(sysex[0].size(), 527u);
        EXPECT_EQ(sysex[0][8], 0x00);
        EXPECT_TRUE(s.sim->received_midi().empty());
        // The dump carries the table's values.
        EXPECT_EQ(s.sim->edit_patch()[42], s.param("/osc0/drift").get_value());
    }
    EXPECT_EQ(s.param("/osc0/drift").get_value(), 99); // pasted
}

TEST(SimEditing, CopyFromOnePartPastesIntoTheOther)
{
    Sim_Instance s(Mode::zurezu);
    // No connection is made here: copy and paste work on the table alone, with the multi as the
    // current kind. The /t1/ paths are written back under /t2/.
    s.midi().current_kind = 2;
    auto& t = s.table();
    s.param("/t1/osc0/drift").set_val(33, false, false);
    s.param("/t1/filter/res").set_val(44, false, false);
    EXPECT_GT(t.copy(-1, "/t1/"), 0);
    EXPECT_GT(t.paste(false, false, juce::dontSendNotification, -1, "/t2/"), 0);
    EXPECT_EQ(s.param("/t2/osc0/drift").get_value(), 33);
    EXPECT_EQ(s.param("/t2/filter/res").get_value(), 44);
}

} // namespace

namespace
{

TEST(SimEditing, TextButtonsShowTheTextOfTheStateAndColoursComeFromTheState)
{
    Sim_Instance s(Mode::vire);
    auto& t = s.table();
    auto& trigger = s.param("/env1/trigger");
    juce::TextButton button;
    trigger.set_control(&button);
    // The state passed in picks the text, 1 for "Re-Trig" and 0 for "Legato". The parameter's own
    // value is not set here.
    EXPECT_FALSE(t.update_ui_hook(&trigger, 1));
    EXPECT_EQ(button.getButtonText(), "Re-Trig");
    EXPECT_FALSE(t.update_button_text(&trigger, 0));
    EXPECT_EQ(button.getButtonText(), "Legato");
    // The button is destroyed before the instance, being declared later, so the table must let go
    // of it here.
    trigger.set_control(nullptr);

    const auto& colours = s.app->get_app_state()->get_colours();
    // Indices 0 to 11 follow the state's list and give 0 past its end, while index 12 gives opaque
    // white.
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(t.get_colour(n), n < colours.size() ? colours[n] : 0u) << n;
    EXPECT_EQ(t.get_colour(12), 0xFFFFFFFFu);
    EXPECT_EQ(t.get_list_value(40), -1);
}

} // namespace

namespace
{

TEST(SimEditing, ARebuiltTableKeepsItsBoundControlsAndLeavesNothingDangling)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    juce::Slider knob;
    knob.setRange(0, 127, 1);
    // Only the index is kept across the rebuild. The record is looked up again afterwards, because
    // a reference taken now would belong to the old table.
    const int before = s.param("/filter/res").index;
    ASSERT_TRUE(s.midi().map_param_to_cc(0, before, &knob, -1, false));

    s.app->init_data_once(true); // a forced initialisation rebuilds the table
    auto& res = s.param("/filter/res");
    EXPECT_EQ(res.get_control(), &knob);
    // The controller must find the new record, which shows that the mapping survived as well as
    // the pointer to the knob.
    s.sim->turn_controller(1, 79, 42);
    ASSERT_TRUE(s.settle_until([&] { return res.get_value() == 42; }));
    // Fetched dumps reach the new records.
    auto image = qvr_tq::Vire::Sysex_Processor::init_patch(false);
    image[128] = 7;
    s.sim->set_edit_patch(image);
    ASSERT_TRUE(s.midi().fetch(1, 0, -1));
    ASSERT_TRUE(s.settle_until([&] { return res.get_value() == 7; }));
    res.set_control(nullptr);
}

} // namespace

TEST(SimControllers, AParameterBoundToAControlTakesOscMessagesToItsAddress)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto owned = std::make_unique<qvr_midi::OSCLink>(s.app);
    // Ownership moves to the MIDI side on the next line, so this plain pointer is valid only until
    // the link is replaced at the end of the test.
    auto* link = owned.get();
    s.midi().set_osc_link(std::move(owned));

    auto& res = s.param("/filter/res");
    res.remote_address = "/filter/res";
    juce::Slider slider;
    slider.setRange((double)res.min, (double)res.max, 1.0);
    // Starting at the minimum makes the jump to the maximum visible. The OSC argument is a
    // fraction of the range, so 1.0 means the top.
    slider.setValue((double)res.min, juce::dontSendNotification);
    ASSERT_TRUE(s.midi().map_param_to_cc(0, res.index, &slider, 1, false));

    link->oscMessageReceived(juce::OSCMessage("/filter/res", 1.0f));
    EXPECT_EQ(slider.getValue(), (double)res.max) << "the remote application moved the control";
    EXPECT_TRUE(s.midi().get_controller_applied());

    // A rebuilt table forgets the address with the records it had.
    s.midi().rebuild_parameters({});
    slider.setValue((double)res.min, juce::dontSendNotification);
    link->oscMessageReceived(juce::OSCMessage("/filter/res", 1.0f));
    EXPECT_EQ(slider.getValue(), (double)res.min);
    s.midi().set_osc_link(nullptr);
}
