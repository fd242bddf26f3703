// The keyboard's channel dialog through the dialog layer (scripted), the listeners told whether
// arpeggios run, and the pads as the page buttons they are.
#include "KeyboardTestSupport.h"

#include "TestSupport.h"
#include "core/Layout.h"
#include "perform/Keyboard.h"
#include "doubles/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <deque>

using qvr_gui::Keyboard;
using qvr_gui::KeyboardModel;

namespace
{
/** Scripted dialogs that also answer text prompts, later on the message thread as real ones. */
struct Text_Dialogs : qvr_platform::ScriptedDialogs
{
    // Logs the prompt at once but answers through the message queue, so the caller has returned
    // before its callback runs. Tests must pump messages to see the effect of an answer.
    void ask_text(const juce::String& title, const juce::String& message, const juce::String& field,
                  const juce::String& initial, const juce::String& ok, const juce::String& cancel,
                  std::function<void(int, juce::String)> on_answer) override
    {
        asked.add(title + "|" + message + "|" + field + "=" + initial + "|" + ok + "|" + cancel);
        // With no scripted reply the answer is 0 and an empty text, the same code the tests use
        // for "Cancel".
        auto answer = replies.empty() ? std::make_pair(0, juce::String()) : replies.front();
        if (!replies.empty())
            replies.pop_front();
        // Captures by value, because the callback and the reply must outlive this call.
        juce::MessageManager::callAsync([on_answer, answer] { on_answer(answer.first, answer.second); });
    }
    // One line per prompt, as title|message|field=initial|ok|cancel.
    juce::StringArray asked;
    // Answers are used in the order they were pushed, one per prompt; 1 stands for "Ok" and 0 for
    // "Cancel".
    std::deque<std::pair<int, juce::String>> replies;
};

/** Sets the tablet layout (long presses arm there) while it lives. */
struct Tablet_Scope
{
    // The flag is shared by the whole process, so the destructor clears it for the tests that
    // follow.
    Tablet_Scope() { qvr_audio_app::Layout::tablet = true; }
    ~Tablet_Scope() { qvr_audio_app::Layout::tablet = false; }
};

// Each array grows by one entry, which keeps the channel numbers, names and colours in step.
qvr_gui::KeyboardModel::Keyboard_Options two_channels()
{
    auto o = tq_keys::one_channel();
    o.channels.add(2);
    o.names.add("Synth 2");
    o.colour_indices.add(1);
    return o;
}

// Builds a single left-button press near the top left corner of the component; the same event also
// serves as a release when handed to mouseUp.
juce::MouseEvent press_on(juce::Component& c)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at{3.0f, 3.0f};
    return juce::MouseEvent(source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                            &c, now, at, now, 1, false);
}

/** Holds a press on a "Channels" cell until its long press fires. */
void long_press(qvr_gui::MyLabel& cell)
{
    cell.mouseDown(press_on(cell));
    // Proves that the press armed the timer. Without this check, calling the callback by hand
    // would open the dialog even on a cell that offers no long press.
    ASSERT_TRUE(cell.isTimerRunning(qvr_gui::Touch_Base::long_press_timer));
    cell.timerCallback(qvr_gui::Touch_Base::long_press_timer); // the long-press time has passed
}

// The page gets pointers to `out` and `state`, so they are declared before it and outlive it.
struct Channel_Page
{
    explicit Channel_Page(bool external) : page(KeyboardModel::note_pads, &out, &state)
    {
        // Set before the restore, so that the channels are restored with the page already knowing
        // which kind of application it runs in.
        page.set_external(external);
        page.setBounds(0, 0, 900, 500);
        page.restore_keyboard_state(two_channels());
    }
    tq_keys::Recorder out;
    tq_keys::Memory_State state;
    Keyboard page;
};
} // namespace

// Runs one page through an accepted name, a cancelled one and a name with a comma, then destroys
// another page while its answer is still queued. The steps build on each other: the name and the
// prompt count carry over from one to the next.
TEST(KeyboardChannelDialog, ALongPressOnAChannelRenamesItOnlyInAnExternalApplication)
{
    Tablet_Scope tablet;
    Text_Dialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    {
        // The plug-in is no external application: its channel cells offer no long press.
        Channel_Page plugin(false);
        auto* cell = plugin.page.get_channels_grid().get_cell(1);
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->is_armed());
    }

    Channel_Page p(true);
    auto& grid = p.page.get_channels_grid();
    ASSERT_TRUE(grid.isVisible());
    auto* cell = grid.get_cell(0);
    ASSERT_NE(cell, nullptr);
    dialogs.replies.push_back({1, "Bass"});
    long_press(*cell);
    // The prompt is logged inside the long press, so it can be checked before any message is
    // pumped; the rename itself comes only with the queued answer.
    EXPECT_EQ(dialogs.asked, juce::StringArray{"Configure channel|Please enter channel name|Name=Synth 1|Ok|Cancel"});
    tq_test::pump_messages_until([&] { return p.page.model().get_channel(0).name == "Bass"; }, 1000);
    EXPECT_EQ(p.page.model().get_channel(0).name, "Bass");
    EXPECT_EQ(grid.get_cell(0)->getText(), "Bass");
    // The names of all channels are stored as one comma-separated text, including those that were
    // not renamed.
    EXPECT_EQ(p.state.get_property("keyboard_channel_names").toString(), "Bass,Synth 2");

    // "Cancel" leaves the name and writes nothing.
    p.state.set_property("keyboard_channel_names", "kept");
    dialogs.replies.push_back({0, "Lead"});
    long_press(*cell);
    // Nothing is expected to change, so there is no condition to wait for: the queue is simply run
    // until the answer has been delivered.
    tq_test::settle();
    // The second prompt did open, so the unchanged name is due to the answer and not to a missed
    // press.
    EXPECT_EQ(dialogs.asked.size(), 2);
    EXPECT_EQ(p.page.model().get_channel(0).name, "Bass");
    EXPECT_EQ(p.state.get_property("keyboard_channel_names").toString(), "kept");

    // A comma in a name would split the stored list: it becomes "-", and the names read back.
    dialogs.replies.push_back({1, "Bass, Lead"});
    long_press(*cell);
    tq_test::pump_messages_until([&] { return p.page.model().get_channel(0).name != "Bass"; }, 1000);
    // Only the comma is replaced; the space after it stays, so "Bass, Lead" becomes "Bass- Lead".
    EXPECT_EQ(p.page.model().get_channel(0).name, "Bass- Lead");
    EXPECT_EQ(p.state.get_property("keyboard_channel_names").toString(), "Bass- Lead,Synth 2");
    {
        tq_keys::Memory_State stored;
        // This fresh state holds nothing but the names, and the options passed below still say
        // "Synth 1", so "Bass- Lead" can only come from the stored text.
        stored.set_property("keyboard_channel_names", p.state.get_property("keyboard_channel_names"));
        Keyboard again(KeyboardModel::note_pads, &p.out, &stored);
        again.set_external(true);
        again.restore_keyboard_state(two_channels());
        EXPECT_EQ(again.model().get_channel(0).name, "Bass- Lead");
        EXPECT_EQ(again.model().get_channel(1).name, "Synth 2");
    }

    // A page gone before the answer arrives is left alone.
    {
        Channel_Page gone(true);
        dialogs.replies.push_back({1, "Late"});
        // The answer is queued here and the page is destroyed at the closing brace, so the
        // callback runs in settle() with its page already gone.
        gone.page.open_channel_dialog();
    }
    tq_test::settle();
    // Three long presses and the direct call above make four prompts, so the late one was really
    // asked.
    EXPECT_EQ(dialogs.asked.size(), 4);
}

TEST(KeyboardArpListeners, TheyHearWhenTheCurrentChannelsArpeggioStartsAndStops)
{
    // Writes index, running and any as digits: "arp 0 1 1" means that channel index 0 runs and
    // that at least one channel does.
    struct Heard : KeyboardModel::ArpRepeatListener
    {
        void arp_running_changed(int index, bool running, bool any) override
        {
            calls.add("arp " + juce::String(index) + " " + juce::String((int)running) + " " + juce::String((int)any));
        }
        void repeat_running_changed(int index, bool running, bool any) override
        {
            calls.add("repeat " + juce::String(index) + " " + juce::String((int)running) + " " + juce::String((int)any));
        }
        juce::StringArray calls;
    } first, second;

    Channel_Page p(false);
    auto& page = p.page;
    page.add_arp_repeat_listener(&first);
    // If the second registration counted, `first` would hear each change twice and its lines would
    // differ from those of `second` below.
    page.add_arp_repeat_listener(&first); // once only
    page.add_arp_repeat_listener(&second);
    auto& model = page.model();
    model.view_mode_changed(1);
    model.set_arp_mode(true);
    model.set_hold(true); // "Latch"
    // Drops what the set-up may have reported, so that the lines compared below come from the pad
    // press.
    first.calls.clear();
    second.calls.clear();

    // Not each pad need carry a note, so this takes the highest index that does; the loop ends as
    // soon as one is found.
    int pad = -1;
    for (int i = 63; i >= 0 && pad < 0; --i)
        if (model.get_pad_note(i) >= 0)
            pad = i;
    ASSERT_NE(pad, -1);
    model.pad_pressed(pad, 100);
    ASSERT_FALSE(first.calls.isEmpty());
    EXPECT_EQ(first.calls[first.calls.size() - 1], "arp 0 1 1");
    EXPECT_EQ(first.calls, second.calls);
    // The brackets around the name mark a channel whose arpeggio is running; they go again when it
    // stops.
    EXPECT_EQ(page.get_channels_grid().get_cell(0)->getText(), "[Synth 1]");

    page.remove_arp_repeat_listener(&second);
    // Switching the latch off ends the arpeggio it was holding, although no pad is released here.
    model.set_hold(false);
    EXPECT_EQ(first.calls[first.calls.size() - 1], "arp 0 0 0");
    // The last line is still the start of the arpeggio: the removed listener did not hear it stop.
    EXPECT_EQ(second.calls[second.calls.size() - 1], "arp 0 1 1");
    EXPECT_EQ(page.get_channels_grid().get_cell(0)->getText(), "Synth 1");
    EXPECT_FALSE(first.calls.joinIntoString(",").contains("repeat"));
    page.remove_arp_repeat_listener(&first);
}

TEST(KeyboardPads, PadsAreThePagesPlainTextButtons)
{
    tq_keys::Recorder out;
    tq_keys::Memory_State state;
    Keyboard page(KeyboardModel::note_pads, &out, &state);
    page.setBounds(0, 0, 800, 400);
    page.restore_keyboard_state(tq_keys::one_channel());
    page.get_list("ViewMode").setSelectedItemIndex(1, juce::sendNotificationSync);
    auto& pad = page.get_pad(56);
    // This binding compiles only if a pad is a MyTextButton, so the type itself is part of the
    // test.
    qvr_gui::MyTextButton& button = pad;
    EXPECT_EQ(button.style, 1);
    EXPECT_EQ(pad.getName(), "Pad56");
    // A click does not flip the toggle state by itself, so the lit state checked below comes from
    // the pad's own press and release.
    EXPECT_FALSE(pad.getClickingTogglesState());
    EXPECT_EQ(button.text, pad.getButtonText()); // the pad's note name is its own text
    EXPECT_TRUE(pad.getButtonText().isNotEmpty());
    // A press through the button lights it and plays; the release ends the note.
    out.calls.clear();
    pad.mouseDown(press_on(pad));
    EXPECT_TRUE(pad.getToggleState());
    pad.mouseUp(press_on(pad));
    EXPECT_FALSE(pad.getToggleState());
    ASSERT_EQ(out.calls.size(), 2);
    // Only the channel is checked; the note and velocity are left open, so the test does not
    // depend on the pad layout.
    EXPECT_TRUE(out.calls[0].startsWith("on 1 "));
    EXPECT_TRUE(out.calls[1].startsWith("off 1 "));
}
