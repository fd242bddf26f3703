// Program changes: from the simulated instrument (bank from CC 32, the matching preset selected at
// once or after a refresh of the edit buffer) and from the host (a program of the plug-in's own
// banks selected, or bank and program forwarded to the instrument).
#include "WaveSupport.h"

using qvr_tq::Vire::Mode;
using tq_test::Sim_Instance;

namespace
{

// Connects an instance that follows program changes and records selections in two separate places:
// the fake window's bar for changes made on the instrument, and a listener for those coming from
// the host. Tests can therefore tell which route a change took.
struct Program_Rig
{
    explicit Program_Rig(Mode mode, bool with_window = true) : s(mode)
    {
        if (with_window)
            window = &tq_test::install_window(s);
        s.connect();
        s.midi().track_pc = true;
        s.midi().add_listener(&selections);
        // Connecting already causes traffic, including an edit-buffer fetch; forgetting it lets
        // the tests count from zero.
        s.sim->clear_received();
    }
    // The listener is declared after the instance and so is destroyed before it. It has to be
    // removed here, while both still exist, or the engine would keep a pointer to a dead object.
    ~Program_Rig() { s.midi().remove_listener(&selections); }

    void instrument_sends(std::initializer_list<juce::uint8> bytes)
    {
        s.sim->send_raw(std::vector<juce::uint8>(bytes));
    }

    /** The presets the window's presets bar was asked to select (program changes made on the
        instrument). */
    const std::vector<int>& bar() const
    {
        // Static, so that the returned reference stays valid when there is no window.
        static const std::vector<int> none;
        return window != nullptr ? window->bar_selections : none;
    }

    Sim_Instance s;
    tq_test::Fake_Window* window = nullptr;
    tq_test::Selections selections; // the engine's own selections (the host's program changes)
};

// CC 32 counts banks from 1 and the store from 0, so the preset is (bank - 1) * 128 + program: 2
// with program 5 gives 133, and 4 gives 389. Values outside 1 to 4 leave the bank as it was, which
// is 0 in a new rig, hence 5.
TEST(VirePrograms, AProgramChangeOnTheInstrumentSelectsTheMatchingPreset)
{
    struct Case
    {
        const char* what;
        int bank_value; // CC 32 sent before the program change; -1 none
        bool refresh;
        int expected; // preset selected
    };
    const Case cases[] = {
        {"bank B", 2, false, 133},
        {"bank D", 4, false, 3 * 128 + 5},
        {"bank B after a refresh", 2, true, 133},
        {"CC 32 of 0 is no bank", 0, false, 5},
        {"CC 32 beyond the four banks", 5, false, 5},
        {"CC 32 of 127", 127, false, 5},
    };
    for (const auto& c : cases)
    {
        // A new rig for every case, because the bank persists between program changes and would
        // carry over into the cases whose bank select is ignored.
        Program_Rig r(Mode::vire);
        r.s.app->get_app_state()->set_property("track_pc_refresh", c.refresh);
        if (c.bank_value >= 0)
            r.instrument_sends({0xB0, 32, (juce::uint8)c.bank_value});
        r.instrument_sends({0xC0, 5});
        r.s.deliver();
        ASSERT_TRUE(r.s.settle_until([&] { return !r.bar().empty(); })) << c.what;
        // The wait above ends at the first selection. Settling again gives a second one time to
        // appear, and the comparison with a one-element list would then fail.
        r.s.settle();
        EXPECT_EQ(r.bar(), std::vector<int>{c.expected}) << c.what;
        // 0x40 is the edit-buffer request: one is sent when the refresh is switched on and none
        // otherwise.
        EXPECT_EQ(r.s.sim->count_received(0x40), c.refresh ? 1 : 0) << c.what;
        EXPECT_GE(r.s.midi().pc_bank.load(), 0);
        EXPECT_LT(r.s.midi().pc_bank.load(), 4);
        if (c.bank_value == 0 || c.bank_value > 4)
        {
            EXPECT_TRUE(r.s.monitor_texts().joinIntoString("\n").contains(
                "Bank select " + juce::String(c.bank_value) + " ignored"))
                << c.what;
        }
    }
}

// The bank select is delivered on its own, before the host's bank changes and before the program
// change. The instrument's bank must therefore be remembered across deliveries: 2 means index 1,
// and 128 + 5 is 133.
TEST(VirePrograms, TheRefreshSelectsInTheInstrumentsBankWhateverTheHostChoseSince)
{
    Program_Rig r(Mode::vire);
    r.s.app->get_app_state()->set_property("track_pc_refresh", true);
    r.instrument_sends({0xB0, 32, 2});
    r.s.deliver();
    r.s.midi().host_bank_msb = 17; // the host's bank select for the plug-in's own banks
    r.instrument_sends({0xC0, 5});
    r.s.deliver();
    ASSERT_TRUE(r.s.settle_until([&] { return !r.bar().empty(); }));
    r.s.settle();
    EXPECT_EQ(r.bar(), std::vector<int>{133});
    EXPECT_EQ(r.s.sim->count_received(0x40), 1);
}

// Covers two reasons for selecting nothing. Without a window the bank is still recorded, so CC 32
// of 3 leaves pc_bank at 2. While the multi is edited, a change on a part's channel merely raises
// a flag, and the next change on the first channel clears it and selects as usual.
TEST(VirePrograms, NothingIsSelectedWithoutAWindowOrForAPartOfTheEditedMulti)
{
    {
        Program_Rig r(Mode::vire, false);
        r.instrument_sends({0xB0, 32, 3});
        r.instrument_sends({0xC0, 9});
        r.s.deliver();
        r.s.settle();
        EXPECT_TRUE(r.bar().empty());
        EXPECT_TRUE(r.selections.indexes.empty());
        EXPECT_EQ(r.s.midi().pc_bank.load(), 2);
    }
    {
        Program_Rig r(Mode::zurezu);
        tq_test::vire_state(r.s).multi_view = true;
        r.instrument_sends({0xC2, 9}); // part 2's channel
        r.s.deliver();
        r.s.settle();
        EXPECT_TRUE(r.s.midi().pc_on_part_channel.load());
        EXPECT_TRUE(r.bar().empty());
        r.instrument_sends({0xC0, 9}); // part 0's channel
        r.s.deliver();
        ASSERT_TRUE(r.s.settle_until([&] { return !r.bar().empty(); }));
        EXPECT_FALSE(r.s.midi().pc_on_part_channel.load());
        EXPECT_EQ(r.bar(), std::vector<int>{9});
    }
}

// Calls on_pc() as the host would and looks at both possible outcomes. With an LSB of 0, MSB 16
// and 17 choose banks of the store, so 17 with program 7 gives 128 + 7 = 135. The other changes
// are forwarded with MSB + 1 as CC 32, since the instrument counts banks from 1: MSB 1 becomes 2,
// and 17 with LSB 3 becomes 18.
TEST(VirePrograms, HostProgramChangesSelectOwnBanksOrGoToTheInstrument)
{
    struct Case
    {
        const char* what;
        int msb, lsb;
        bool synth_just_sent;
        int selected;  // -1: nothing selected
        int sent_bank; // CC 32 sent to the instrument; -1 nothing sent
    };
    const Case cases[] = {
        {"bank 17 is bank B of the store", 17, 0, false, 7 + 128, -1},
        {"bank 16 is bank A", 16, 0, false, 7, -1},
        {"bank 1 goes to the instrument", 1, 0, false, -1, 2},
        {"a bank LSB forwards", 17, 3, false, -1, 18},
        {"the instrument's own change is not echoed", 1, 0, true, -1, -1},
    };
    for (const auto& c : cases)
    {
        Program_Rig r(Mode::vire);
        if (c.synth_just_sent)
        {
            // The instrument announces program 7 first, and the host then reports the same
            // program. Sending it back would be an echo.
            r.instrument_sends({0xC0, 7});
            r.s.deliver();
            r.s.settle();
            // Leaves just what the host's change selects for the comparison below.
            r.selections.indexes.clear();
        }
        r.s.midi().host_bank_msb = c.msb;
        r.s.midi().host_bank = c.lsb;
        EXPECT_TRUE(r.s.midi().on_pc(1, 7, false, true)) << c.what;
        r.s.deliver();
        r.s.settle();
        EXPECT_EQ(r.selections.indexes, c.selected < 0 ? std::vector<int>{} : std::vector<int>{c.selected})
            << c.what;
        std::vector<juce::MidiMessage> programs;
        int bank = -1;
        // Covers everything received since the rig was set up, so in the echo case it also shows
        // that the instrument's own change was not returned to it.
        for (const auto& m : r.s.sim->received_midi())
        {
            if (m.isController() && m.getControllerNumber() == 32)
                bank = m.getControllerValue();
            if (m.isProgramChange())
                programs.push_back(m);
        }
        EXPECT_EQ(bank, c.sent_bank) << c.what;
        EXPECT_EQ(programs.size(), c.sent_bank < 0 ? 0u : 1u) << c.what;
        if (!programs.empty())
        {
            EXPECT_EQ(programs[0].getProgramChangeNumber(), 7) << c.what;
        }
    }
}

} // namespace
