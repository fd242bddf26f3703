// The MIDI monitor page over the engine's monitor queue, and the performance mixer.
#include "IntegrationSupport.h"

#include "core/AppState.h"
#include "midi/MIDIProcessor.h"
#include "midi/MonitorQueue.h"
#include "perform/MIDI_Monitor.h"
#include "perform/PerformanceMixer.h"
#include "doubles/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using qvr_midi::MonitorEntry;

namespace
{
// Builds a framed message of `length` bytes in total, F0 and F7 included. The length must be at
// least 1, since front() and back() need an element, and at least 2 for both frame bytes to
// survive. A `lines` of -1 sets no row limit.
MonitorEntry sysex_entry(size_t length, bool incoming, int lines = -1)
{
    MonitorEntry e;
    e.is_midi = e.is_sysex = true;
    e.incoming = incoming;
    e.lines = lines;
    // 0x41 is the letter A, which makes the filler easy to spot in both the hex and the ASCII
    // column.
    e.bytes.resize(length, 0x41);
    e.bytes.front() = 0xF0;
    e.bytes.back() = 0xF7;
    return e;
}

// Neither a MIDI flag nor bytes are set, so the monitor shows such an entry as plain text without
// a direction.
MonitorEntry text_entry(const juce::String& text)
{
    MonitorEntry e;
    e.text = text;
    return e;
}

// Writes each call with its arguments into one list, so a single comparison checks which calls
// came, in what order and with what values. An empty path leaves a trailing space, as in "upload
// ".
struct Recording_Monitor_Listener : qvr_gui::MIDI_Monitor::Listener
{
    void clear() override { calls.add("clear"); }
    void save_output() override { calls.add("save_output"); }
    void fetch() override { calls.add("fetch"); }
    void scan() override { calls.add("scan"); }
    void set_diff_sysex(bool on) override { calls.add("diff " + juce::String((int)on)); }
    void load_sysex(const juce::String& path) override { calls.add("load " + path); }
    void parse_sysex(const juce::String& path) override { calls.add("parse " + path); }
    void set_save_sysex(bool on) override { calls.add("save_sysex " + juce::String((int)on)); }
    void send_sysex(const juce::String& path, bool upload) override
    {
        calls.add((upload ? "upload " : "send ") + path);
    }
    juce::StringArray calls;
};

// The monitor holds a pointer to the queue. The queue is declared first and so destroyed last, and
// must stay that way round.
struct Monitor_Page : public ::testing::Test
{
    Monitor_Page()
    {
        monitor.set_queue(&queue);
        monitor.setBounds(0, 0, 800, 400);
    }
    qvr_midi::MonitorQueue queue;
    qvr_gui::MIDI_Monitor monitor;
};
} // namespace

TEST_F(Monitor_Page, RowsFollowTheBytesPerRowAndTheRowLimit)
{
    monitor.refresh();
    EXPECT_EQ(monitor.lines.getNumRows(), 0);
    // Forty bytes fit a row, so 100 bytes take rows of 40, 40 and 20.
    queue.push(sysex_entry(100, true), false);     // 3 rows of 40
    queue.push(sysex_entry(100, true, 2), false);  // limited to 2
    queue.push(text_entry("hello"), false);        // 1
    monitor.refresh();
    EXPECT_EQ(monitor.lines.getNumRows(), 6);
    // Each start is the sum of the row counts before it: 0, then 0 + 3, then 3 + 2. The total of 6
    // adds the single text row.
    EXPECT_EQ(monitor.lines.row_starts, (std::vector<int>{0, 3, 5}));

    const auto first = monitor.lines.get_row(0);
    EXPECT_TRUE(first.first_row);
    EXPECT_TRUE(first.show_ascii);
    // The two-digit number counts rows within the entry, not in the list. An entry that fits one
    // row has no such prefix, as the copied rows in the next test show.
    EXPECT_EQ(first.hex.substring(0, 10), "00: f0 41 ") << "lower-case pairs, row number before them";
    // F0 has no printable form and shows as a dot, followed by the 39 fillers that complete the
    // row.
    EXPECT_EQ(first.ascii, "." + juce::String::repeatedString("A", 39));
    const auto third = monitor.lines.get_row(2);
    EXPECT_FALSE(third.first_row);
    // The third row holds bytes 80 to 99: 19 fillers and the closing F7, with no space after the
    // last pair.
    EXPECT_EQ(third.hex, "02: " + juce::String::repeatedString("41 ", 19) + "f7");
    EXPECT_EQ(monitor.lines.get_row(5).text, "hello");
    // Row 6 is one past the end: it comes back marked as not valid instead of failing.
    EXPECT_FALSE(monitor.lines.get_row(6).valid);
}

TEST_F(Monitor_Page, CopiedRowsHaveTheirColumnsPadded)
{
    MonitorEntry sx;
    sx.is_midi = sx.is_sysex = true;
    sx.bytes = {0xF0, 0x41, 0x7B, 0x20, 0xF7};
    queue.push(sx, false);
    MonitorEntry cc;
    cc.is_midi = true;
    cc.bytes = {0xB0, 0x07, 0x64};
    cc.controller_text = "CC 1/7";
    cc.text = "Volume 100";
    queue.push(cc, false);
    queue.push(text_entry("a line"), false);
    monitor.refresh();

    // The hex column of a SysEx row is padded to a full row: 40 bytes of three characters each
    // plus four for a "00: " prefix, 124 in all, so the ASCII columns line up. In that column 0x7B
    // shows as a dot, although it is a brace in ASCII, while 0x20 stays a space.
    EXPECT_EQ(monitor.lines.row_text(0),
              "0     Out " + juce::String("f0 41 7b 20 f7").paddedRight(' ', 3 * 40 + 4) + "  .A. .");
    // Other messages are not padded: the controller text and the description follow the bytes
    // after two spaces.
    EXPECT_EQ(monitor.lines.row_text(1), "1     Out b0 07 64  CC 1/7  Volume 100");
    EXPECT_EQ(monitor.lines.row_text(2), "2     a line");

    juce::String copied;
    // The writer is a static member shared by all monitors. It is reset below because the lambda
    // refers to the local `copied`, which would be gone by the next copy.
    qvr_gui::MIDI_Monitor::clipboard_writer = [&](const juce::String& t) { copied = t; };
    // Copying takes the selected rows, so all are selected first. A shortcut the page does not
    // handle answers false, as the X at the end does.
    EXPECT_TRUE(monitor.keyPressed(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE(monitor.keyPressed(juce::KeyPress('c', juce::ModifierKeys::commandModifier, 0)));
    qvr_gui::MIDI_Monitor::clipboard_writer = nullptr;
    EXPECT_EQ(copied, monitor.lines.row_text(0) + "\n" + monitor.lines.row_text(1) + "\n" + monitor.lines.row_text(2));
    EXPECT_FALSE(monitor.keyPressed(juce::KeyPress('x', juce::ModifierKeys::commandModifier, 0)));
}

TEST_F(Monitor_Page, ClearStartsAgainAtRowZeroWithoutASelection)
{
    for (int i = 0; i < 5; ++i)
        queue.push(text_entry("line " + juce::String(i)), false);
    monitor.refresh();
    monitor.list_box.selectRow(3);
    // Cleared at the queue, not through the page: the next refresh has to notice by itself and
    // also drop the selection, which would otherwise point at row 3 of an empty list.
    queue.clear();
    monitor.refresh();
    EXPECT_EQ(monitor.lines.getNumRows(), 0);
    EXPECT_EQ(monitor.list_box.getNumSelectedRows(), 0);
    queue.push(text_entry("again"), false);
    monitor.refresh();
    EXPECT_EQ(monitor.lines.getNumRows(), 1);
    EXPECT_EQ(monitor.lines.row_text(0), "0     again");
}

TEST_F(Monitor_Page, TheViewFollowsNewRowsOnlyFromTheBottom)
{
    // Far more rows than the list is high, so there is something to scroll.
    for (int i = 0; i < 200; ++i)
        queue.push(text_entry("line " + juce::String(i)), false);
    monitor.refresh();
    auto* viewport = monitor.list_box.getViewport();
    const int bottom = viewport->getViewPositionY();
    EXPECT_GT(bottom, 0) << "followed to the last row";
    queue.push(text_entry("more"), false);
    monitor.refresh();
    EXPECT_GT(viewport->getViewPositionY(), bottom);

    // Away from the bottom the reader is looking at older rows, and new ones must not pull the
    // view down.
    viewport->setViewPosition(0, 0);
    queue.push(text_entry("and more"), false);
    monitor.refresh();
    EXPECT_EQ(viewport->getViewPositionY(), 0) << "scrolled up: the view stays";
}

TEST_F(Monitor_Page, StaysBoundedWhileAnotherThreadQueues100000Entries)
{
    std::atomic<bool> done{false};
    std::thread producer(
        [&]
        {
            for (int i = 0; i < 100000; ++i)
            {
                MonitorEntry e;
                e.is_midi = true;
                e.incoming = true;
                // The note byte carries the low seven bits of the counter, which lets the last row
                // be identified afterwards.
                e.bytes = {0x90, (juce::uint8)(i & 0x7F), 0x40};
                queue.push(e, false);
            }
            done = true;
        });
    int refreshes = 0;
    // Refreshes against a queue that is being filled and overrun at the same time. Each entry
    // takes one row here, so the row count can be compared directly with the capacity.
    while (!done.load())
    {
        monitor.refresh();
        EXPECT_LE(monitor.lines.getNumRows(), (int)queue.get_capacity());
        ++refreshes;
    }
    producer.join();
    // One more refresh after the join, as the last one in the loop may have run before the final
    // entries were queued.
    monitor.refresh();
    EXPECT_EQ(monitor.lines.getNumRows(), (int)queue.get_capacity());
    // Exactly the overrun is counted as dropped, so refreshing the page does not take entries out
    // of the queue.
    EXPECT_EQ(queue.get_dropped(), 100000u - queue.get_capacity());
    const auto last = monitor.lines.get_row(monitor.lines.getNumRows() - 1);
    ASSERT_TRUE(last.valid);
    EXPECT_EQ(last.hex, "90 1f 40") << "entry 99999 is the last row (99999 & 0x7f = 0x1f)";
    // Without at least one refresh during the writing, the loop would have shown nothing about the
    // overlap.
    EXPECT_GT(refreshes, 0);
}

TEST_F(Monitor_Page, LayoutAndButtons)
{
    monitor.resized();
    EXPECT_EQ(monitor.clear_button.getY(), 0);
    EXPECT_EQ(monitor.clear_button.getHeight(), 30);
    EXPECT_GT(monitor.save_sysex_button.getWidth(), 0);
    EXPECT_EQ(monitor.fetch_button.getWidth(), 0) << "no place for the other tools";
    // The buttons take 30 pixels and a gap of 5 follows, which leaves 400 - 35 = 365 for the list.
    EXPECT_EQ(monitor.list_box.getBounds(), juce::Rectangle<int>(0, 35, 800, 365));

    Recording_Monitor_Listener window;
    monitor.add_listener(&window);
    monitor.buttonClicked(&monitor.clear_button);
    monitor.save_sysex_button.setToggleState(true, juce::sendNotificationSync);
    // Without Shift no file is asked for, and the listener gets an empty path.
    monitor.buttonClicked(&monitor.upload_sysex_button);

    // With Shift the SysEx tools ask for a file; a dismissed chooser calls nothing.
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    // An empty file answers the chooser as if it had been dismissed.
    dialogs.queue_file({});
    // The modifier state is global to the process, so it is put back right after the click;
    // otherwise later clicks and tests would run with Shift held.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::shiftModifier;
    monitor.buttonClicked(&monitor.load_sysex_button);
    juce::ModifierKeys::currentModifiers = {};
    // Lets a late chooser result arrive, so that the missing "load" entry in the list below really
    // means no call.
    tq_test::settle();
    EXPECT_EQ(window.calls, juce::StringArray({"clear", "save_sysex 1", "upload "}));
    // The listener is a local and goes before the fixture's monitor does.
    monitor.remove_listener(&window);
}

TEST(MonitorSim, ShowsWhatJustPassedWithItsDirection)
{
    tq_test::Sim_Instance s(qvr_tq::Vire::Mode::vire);
    s.app->get_app_state()->set_property("show_midi_monitor", true);
    // The setting is read on this call, so the property has to be stored before it.
    s.midi().reload_monitor_setting();
    s.connect();
    qvr_gui::MIDI_Monitor monitor;
    monitor.set_queue(&s.midi().get_monitor());
    monitor.setBounds(0, 0, 800, 400);
    monitor.refresh();
    // Connecting may already have filled rows, so only those from this index on belong to the
    // test. This holds while the queue drops no older entry, since a drop would shift the rows.
    const int before = monitor.lines.getNumRows();

    auto& cutoff = s.param("/filter/frequency");
    const int channel = s.table().get_send_channel(cutoff);
    ASSERT_TRUE(s.midi().set_param_and_send(cutoff.aux_number, channel, cutoff.index, 33, true, true));
    s.sim->turn_controller(channel, 7, 99);
    s.deliver();
    monitor.refresh();
    ASSERT_GT(monitor.lines.getNumRows(), before);

    bool saw_out = false, saw_in = false;
    for (int r = before; r < monitor.lines.getNumRows(); ++r)
    {
        const auto row = monitor.lines.get_row(r);
        // Skips text rows and the continuation rows of long messages, leaving one row for each
        // message.
        if (!row.valid || !row.has_bytes || !row.first_row)
            continue;
        const auto text = monitor.lines.row_text(r);
        saw_out = saw_out || (!row.is_input && text.contains("Out"));
        // Controller 7 with value 99 ends in the bytes 07 63. The direction is checked both in the
        // row's flag and in its text, where "In" is padded to the width of "Out".
        saw_in = saw_in || (row.is_input && text.contains("In ") && row.hex.endsWith("07 63"));
    }
    EXPECT_TRUE(saw_out) << "the cutoff went out";
    EXPECT_TRUE(saw_in) << "the instrument's controller came in";
}

//==================================================================================================
// Performance mixer

TEST(PerformanceMixer, TheEditionsOptionsGiveOneLevelBar)
{
    // Even an empty list of names gives one channel.
    qvr_gui::PerformanceMixer mixer(nullptr, {}, qvr_gui::PerformanceMixer::Options{});
    mixer.setBounds(0, 0, 200, 300);
    ASSERT_EQ(mixer.channels.size(), 1);
    auto& channel = *mixer.channels[0];
    EXPECT_TRUE(channel.level_slider.isVisible());
    EXPECT_EQ(channel.level_slider.getMinimum(), 0.0);
    EXPECT_EQ(channel.level_slider.getMaximum(), 127.0);
    EXPECT_EQ(channel.level_slider.getSliderStyle(), juce::Slider::LinearBarVertical);
    // The element type is spelled out because the addresses are of different component classes,
    // from which the compiler could not deduce a common type.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &channel.pan_slider, &channel.reverb_slider, &channel.delay_slider, &channel.mute_button,
             &channel.name_label})
        EXPECT_FALSE(c->isVisible()) << c->getName();
    EXPECT_GT(channel.level_slider.getHeight(), 0);
}

TEST(PerformanceMixer, ExtraKnobsGoIntoTheKnobRowsDisabled)
{
    qvr_gui::PerformanceMixer::Options options;
    options.extra_knobs = 2;
    qvr_gui::PerformanceMixer mixer(nullptr, {"Part A"}, options);
    mixer.setBounds(0, 0, 200, 400);
    // The knobs are named from 0 and take one row each.
    auto& channel = *mixer.channels[0];
    ASSERT_EQ(channel.extra_sliders.size(), 2);
    EXPECT_EQ(channel.extra_sliders[0]->getName(), "custom_0");
    EXPECT_EQ(channel.extra_sliders[1]->getName(), "custom_1");
    EXPECT_FALSE(channel.extra_sliders[0]->isEnabled());
    EXPECT_FALSE(channel.extra_sliders[1]->isEnabled());
    EXPECT_GT(channel.extra_sliders[1]->getY(), channel.extra_sliders[0]->getY()) << "row 2 below row 1";
    // Starting right at the bar's bottom edge is allowed, hence the -1: the two may touch but not
    // overlap.
    EXPECT_GT(channel.extra_sliders[0]->getY(), channel.level_slider.getBottom() - 1);
    EXPECT_TRUE(channel.name_label.isVisible());
    EXPECT_EQ(channel.name_label.getText(), "Part A");
}

TEST(PerformanceMixer, SkinThreeFillsTheBackground)
{
    tq_test::Sim_Instance s(qvr_tq::Vire::Mode::vire);
    qvr_gui::PerformanceMixer mixer(s.app, {}, qvr_gui::PerformanceMixer::Options{});
    mixer.setBounds(0, 0, 100, 100);
    // The same mixer is painted under both skins, so the skin must be read at paint time. A new
    // cleared image in each pass keeps the grey of skin 3 from showing through in skin 0, which
    // paints nothing at that pixel.
    for (int skin : {3, 0})
    {
        s.midi().skin = skin;
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        mixer.paint(g);
        EXPECT_EQ(image.getPixelAt(50, 50), skin == 3 ? juce::Colour(0xff202020u) : juce::Colour(0x00000000u))
            << "skin " << skin;
    }
}
