// Part editing in Zurezu mode against the simulated instrument: the status texts of the parts,
// the initialise question of the presets bar, the copy and paste of a part by CTRL-click and
// the MIDI channel of a part.
#include "WindowRig.h"

#include "browser/PresetsBarFactory.h"
#include "browser/Presets_UI.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Modifiers.h"
#include "presets/Presets.h"
#include "doubles/ScriptedDialogs.h"
#include "window/PresetsBarSeam.h"
#include "doubles/HeldModifiers.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

using tq_window::selector_button;
using tq_window::selector_captions;

namespace
{
/** The tails (paths inside a part) the tests move; each is a controller of both parts. */
const char* const tails[] = {"/osc1/coarse", "/osc1/fine", "/osc2/coarse"};

juce::StringPairArray no_discard_prompt()
{
    juce::StringPairArray s;
    s.set("ignore_discard_changes", "1");
    return s;
}

/** The main window's presets bar for the tests of a scope. */
struct Bar_Registration
{
    Bar_Registration() { qvr_gui::register_presets_bar(); }
    ~Bar_Registration() { qvr_gui::set_presets_bar_factory({}); }
};

/** A Zurezu instance editing its multi, with scripted dialogs. */
struct Multi_Fixture
{
    Multi_Fixture()
    {
        rig.connect();
        w.set_edit_multi(true, true);
        if (!rig.settle_until(
                [&] {
                    return rig.app->get_midi_processor()->get_sysex_processor()->outstanding_requests() == 0;
                }))
            ADD_FAILURE() << "the multi's fetch did not end";
        rig.settle();
    }

    qvr_midi::Parameter& param(int part, const juce::String& tail)
    {
        auto* p = table.find("/t" + juce::String(part) + tail);
        EXPECT_NE(p, nullptr) << tail;
        return *p;
    }

    /** Sets and sends a value as an edit on the page would. */
    void edit(qvr_midi::Parameter& p, int value)
    {
        p.set_val(value, true, true);
        rig.app->get_midi_processor()->send_param(&p, false, true, false);
    }

    /** A value of `p` inside its range away from its default, different per `salt`. */
    static int off_default(const qvr_midi::Parameter& p, int salt)
    {
        const int span = juce::jmax(1, p.max - p.min);
        return p.min + (p.default_value - p.min + 1 + salt) % (span + 1);
    }

    /** Leaves the multi and enters it again: the instrument's multi is fetched and decoded. */
    void read_back()
    {
        w.set_edit_multi(false, true);
        rig.settle_until([&] { return rig.app->get_midi_processor()->get_sysex_processor()->outstanding_requests() == 0; });
        const int fetched = rig.sim->count_received(0x42);
        w.set_edit_multi(true, true);
        if (!rig.settle_until(
                [&]
                {
                    return rig.sim->count_received(0x42) > fetched &&
                           rig.app->get_midi_processor()->get_sysex_processor()->outstanding_requests() == 0;
                }))
            ADD_FAILURE() << "the multi was not fetched again";
        rig.settle();
    }

    /** The controller values the instrument received, as "channel:number=value". */
    juce::StringArray received_controllers() const
    {
        juce::StringArray out;
        for (const auto& m : rig.sim->received_midi())
            if (m.isController())
                out.add(juce::String(m.getChannel()) + ":" + juce::String(m.getControllerNumber()) + "=" +
                        juce::String(m.getControllerValue()));
        return out;
    }

    Bar_Registration registration;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped{dialogs};
    Window_Rig rig{true, no_discard_prompt()};
    qvr_tq::Vire::MainGUI& w{rig.window()};
    qvr_midi::Parameters& table{*rig.app->get_parameters()};
};

/** Holds CTRL (and SHIFT) for the clicks of a scope. */
struct Keys_Held
{
    Keys_Held(bool ctrl, bool shift) : keys(shift, ctrl) {}
    qvr_platform::HeldModifiers keys;
};

void click_selector(qvr_gui::MainGUI_Base& w, const juce::String& text)
{
    w.setSize(1750, 950);
    w.resized();
    auto* b = selector_button(w, text);
    ASSERT_NE(b, nullptr) << text;
    tq_window::click(*b);
}
} // namespace

TEST(PartEditing, InitialisingAPartAsksFirstThenResetsAndSendsOnlyThatPart)
{
    Multi_Fixture f;
    for (const auto* tail : tails)
    {
        f.edit(f.param(1, tail), Multi_Fixture::off_default(f.param(1, tail), 0));
        f.edit(f.param(2, tail), Multi_Fixture::off_default(f.param(2, tail), 1));
    }
    std::map<juce::String, int> part_a;
    for (const auto* tail : tails)
        part_a[tail] = f.param(1, tail).get_value();

    auto& bar = dynamic_cast<qvr_gui::Presets_UI&>(f.w.get_presets_bar());
    struct Case
    {
        int button;       // the button chosen, -1: the box closed without a choice
        bool part_b_init; // part B back at its defaults afterwards
    };
    for (const auto& c : {Case{3, false}, Case{-1, false}, Case{1, true}})
    {
        f.dialogs.queue_choice(c.button >= 0 ? c.button : qvr_platform::Dialogs::closed);
        const auto shown = f.dialogs.count();
        f.rig.sim->clear_received();
        bar.init_patch(false, -1, {}, {});
        f.rig.settle();
        ASSERT_EQ(f.dialogs.count(), shown + 1);
        const auto record = f.dialogs.get_records().back();
        EXPECT_EQ(record.title, "Initialise");
        EXPECT_EQ(record.message, "Do you wish to initialise a part or all of the multi?");
        EXPECT_EQ(record.buttons, juce::StringArray({"Part A", "Part B", "All", "Cancel"}));
        EXPECT_EQ(record.icon, juce::MessageBoxIconType::WarningIcon);
        for (const auto* tail : tails)
        {
            auto& b = f.param(2, tail);
            if (c.part_b_init)
                EXPECT_EQ(b.get_value(), b.default_value) << tail;
            else
                EXPECT_EQ(b.get_value(), Multi_Fixture::off_default(b, 1)) << tail << " kept on " << c.button;
            EXPECT_EQ(f.param(1, tail).get_value(), part_a[tail]) << tail << " part A untouched";
        }
        if (!c.part_b_init)
        {
            EXPECT_EQ(f.rig.sim->count_received(0x02) + f.received_controllers().size(), 0u)
                << "nothing sent on " << c.button;
        }
    }
    // The instrument took the multi: read back, it holds the initialised part B next to the
    // unchanged part A.
    EXPECT_EQ(f.rig.sim->count_received(0x02), 1);
    f.read_back();
    for (const auto* tail : tails)
    {
        EXPECT_EQ(f.param(1, tail).get_value(), part_a[tail]) << tail;
        EXPECT_EQ(f.param(2, tail).get_value(), f.param(2, tail).default_value) << tail;
    }
}

TEST(PartEditing, CtrlClickCopiesPartBAndCtrlShiftClickPastesItIntoPartA)
{
    Multi_Fixture f;
    for (const auto* tail : tails)
    {
        f.edit(f.param(1, tail), Multi_Fixture::off_default(f.param(1, tail), 0));
        f.edit(f.param(2, tail), Multi_Fixture::off_default(f.param(2, tail), 2));
    }
    // A paste before any copy changes nothing.
    {
        Keys_Held keys(true, true);
        click_selector(f.w, "Part A");
    }
    for (const auto* tail : tails)
        EXPECT_EQ(f.param(1, tail).get_value(), Multi_Fixture::off_default(f.param(1, tail), 0));

    f.param(2, "/patch/name").set_val(juce::String("Copied B"), true, false);
    {
        Keys_Held keys(true, false);
        click_selector(f.w, "Part B");
    }
    EXPECT_EQ(f.w.current_part, 1) << "a copy does not switch the page";
    f.rig.sim->clear_received();
    {
        Keys_Held keys(true, true);
        click_selector(f.w, "Part A");
    }
    f.rig.settle();
    for (const auto* tail : tails)
        EXPECT_EQ(f.param(1, tail).get_value(), f.param(2, tail).get_value()) << tail;
    EXPECT_EQ(f.param(1, "/patch/name").get_text(), "Copied B");
    // The pasted part went out inside one multi image (the name has no controller).
    EXPECT_EQ(f.rig.sim->count_received(0x02), 1);
    EXPECT_TRUE(f.received_controllers().isEmpty()) << f.received_controllers().joinIntoString(" ");
    // Read back from the instrument, both parts are equal.
    std::map<juce::String, int> part_b;
    for (const auto* tail : tails)
        part_b[tail] = f.param(2, tail).get_value();
    f.read_back();
    for (const auto* tail : tails)
    {
        EXPECT_EQ(f.param(1, tail).get_value(), part_b[tail]) << tail;
        EXPECT_EQ(f.param(2, tail).get_value(), part_b[tail]) << tail;
    }
    EXPECT_EQ(f.param(1, "/patch/name").get_text().trimEnd(), "Copied B");
}

TEST(PartEditing, TheCopyAndPasteCarryThe380BytesOfThePatchOrPartImage)
{
    Multi_Fixture f;
    auto wait_requests = [&f]
    {
        if (!f.rig.settle_until(
                [&] {
                    return f.rig.app->get_midi_processor()->get_sysex_processor()->outstanding_requests() ==
                           0;
                }))
            ADD_FAILURE() << "the requests did not end";
        f.rig.settle();
    };
    // The single patch, edited: byte 128 ("/filter/res") and byte 150 ("/env1/hold", a byte
    // of the patch image only: the parts have no place for it in the multi image).
    f.w.set_edit_multi(false, true);
    wait_requests();
    auto& res = *f.table.find("/filter/res");
    auto& hold = *f.table.find("/env1/hold");
    f.edit(res, res.get_value() == 99 ? 98 : 99);
    f.edit(hold, hold.get_value() == 55 ? 54 : 55);
    {
        Keys_Held keys(true, false);
        click_selector(f.w, "Synth");
    }

    // Pasted into part A of the multi: the instrument gets the multi whose first 380 bytes are
    // the patch's, and the part shows its values.
    f.w.set_edit_multi(true, true);
    wait_requests();
    ASSERT_EQ(f.w.current_part, 1);
    f.rig.sim->clear_received();
    {
        Keys_Held keys(true, true);
        click_selector(f.w, "Part A");
    }
    f.rig.settle();
    EXPECT_EQ(f.rig.sim->count_received(0x02), 1);
    auto multi = f.rig.sim->edit_multi();
    EXPECT_EQ(multi[128], res.get_value());
    EXPECT_EQ(multi[150], hold.get_value());
    EXPECT_EQ(f.param(1, "/filter/res").get_value(), res.get_value());

    // Part B copied into part A: bytes 512 to 891 of the multi become bytes 0 to 379.
    f.edit(f.param(2, "/filter/res"), 17);
    {
        Keys_Held keys(true, false);
        click_selector(f.w, "Part B");
    }
    f.rig.sim->clear_received();
    {
        Keys_Held keys(true, true);
        click_selector(f.w, "Part A");
    }
    f.rig.settle();
    EXPECT_EQ(f.rig.sim->count_received(0x02), 1);
    multi = f.rig.sim->edit_multi();
    EXPECT_TRUE(std::equal(multi.begin(), multi.begin() + 380, multi.begin() + 512));
    EXPECT_EQ(f.param(1, "/filter/res").get_value(), 17);
}

TEST(PartEditing, StatusTextsFollowTheModeAndThePart)
{
    Multi_Fixture f;
    auto& bar = f.w.get_vire_status_bar();
    EXPECT_TRUE(bar.multi_label.isVisible());
    EXPECT_FALSE(bar.genre_combo.isVisible());
    EXPECT_FALSE(bar.rating_combo.isVisible());
    auto& name_b = *f.table.find("/t2/patch/name");
    name_b.set_val(juce::String("Pad B"), true, false);
    auto& category_b = *f.table.find("/t2/patch/category");
    category_b.set_val(3, true, false);
    click_selector(f.w, "Part B");
    EXPECT_EQ(f.w.current_part, 2);
    EXPECT_EQ(bar.multi_label.getText(), "Part: Pad B");
    EXPECT_EQ(bar.category_combo.getSelectedItemIndex(), 3);

    // The status bar's category goes to the shown part.
    bar.category_combo.setSelectedItemIndex(5, juce::sendNotificationSync);
    EXPECT_EQ(category_b.get_value(), 5);

    // A dump applied to the multi refreshes the part's texts (-101).
    name_b.set_val(juce::String("Pad C"), true, false);
    f.w.handleCommandMessage(qvr_gui::MainGUI_Base::command_dump_applied);
    EXPECT_EQ(bar.multi_label.getText(), "Part: Pad C");

    // Leaving the multi shows the patch's texts again, the presets bar the patch store.
    f.w.set_edit_multi(false, true);
    EXPECT_FALSE(bar.multi_label.isVisible());
    EXPECT_EQ(f.rig.app->get_current_presets(), f.rig.app->get_presets());
    auto& presets_bar = dynamic_cast<qvr_gui::Presets_UI&>(f.w.get_presets_bar());
    EXPECT_EQ(presets_bar.get_presets(), f.rig.app->get_presets());
    // Entering again: the multi store and its question.
    f.w.set_edit_multi(true, true);
    EXPECT_EQ(presets_bar.get_presets(), f.rig.app->get_multis());
}

TEST(PartEditing, EachPartsEditsGoToTheSynthesizerOnThePartsChannel)
{
    Multi_Fixture f;
    // Zurezu mode puts parts A and B of port 0 on channels 2 and 3.
    for (const int part : {1, 2})
    {
        SCOPED_TRACE(part);
        auto& p = f.param(part, "/filter/res");
        f.rig.sim->clear_received();
        f.edit(p, p.get_value() == 99 ? 98 : 99);
        ASSERT_TRUE(f.rig.settle_until([&] { return !f.received_controllers().isEmpty(); }))
            << "the edit did not reach the synthesizer";
        for (const auto& message : f.received_controllers())
            EXPECT_TRUE(message.startsWith(juce::String(part + 1) + ":")) << message;
    }
}
