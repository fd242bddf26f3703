// Real windows: needs an X display (run under Xvfb).
#include "TestSupport.h"

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "core/Layout.h"
#include "shell/MessageBox.h"
#include "shell/gui/TonquillDynamicAlertWindow.h"
#include "doubles/FixedScreen.h"
#include "HeldWindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


using qvr_app::TonquillDynamicAlertWindow;

namespace
{
// Looks only at direct children and takes the first match in child order, so of two buttons with
// the same name the later one is never returned. The comparison is case sensitive ("OK" is not
// "Ok") and uses the component name. The result is null when nothing matches, and several tests
// click the result without checking it, so the names they pass must be exact.
juce::TextButton* button_named(juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child);
            button != nullptr && button->getName() == name)
            return button;
    return nullptr;
}

/** Shows each kind of prompt in turn (a question, a name prompt, a notice), runs `check` on it
    once it is on the screen, and closes it again; stops at the first fatal failure. */
void check_each_prompt(const std::function<void(juce::AlertWindow& box)>& check)
{
    // The prompts are kept as functions, so each one opens only when its round starts, after the
    // one before it has closed.
    const std::function<void()> shows[] = {
        []
        {
            qvr_platform::dialogs().ask_choice(juce::MessageBoxIconType::WarningIcon,
                                               "Discard Changes - Patch", "Discard?",
                                               {"Ok", "Cancel", "Don't show this again"}, [](int) {});
        },
        []
        {
            qvr_platform::dialogs().ask_name("Store Patch A005", "Please enter name", "Patchname", "Init P6",
                                             16, "Ok", "Cancel", [](int, juce::String) {});
        },
        []
        {
            qvr_platform::dialogs().show_message(juce::MessageBoxIconType::InfoIcon, "Save Bank", "Saved.",
                                                 "Ok", [] {});
        }};
    for (const auto& show : shows)
    {
        show();
        // A failed ASSERT returns from this helper only, not from the test that called it. That is
        // also why the helper returns void, which the ASSERT macros require.
        ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }));
        auto* box = tq_test::modal_alert();
        SCOPED_TRACE(box->getName().toStdString());
        ASSERT_TRUE(tq_test::pump_messages_until([&] { return box->isShowing(); }));
        check(*box);
        // An ASSERT that fails inside `check` leaves only that function, so the failure has to be
        // looked up here to stop the loop.
        if (::testing::Test::HasFatalFailure())
            return;
        // Ending the modal state takes effect through the message loop. Without the wait that
        // follows, the next round could find this box through modal_alert() and check it a second
        // time.
        box->exitModalState(0);
        ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() == nullptr; }));
    }
}
} // namespace

TEST(AlertWindow, TextFieldsAreStyledLimitedAndCaretAtEnd)
{
    TonquillDynamicAlertWindow window("Rename", "New name:");
    // The arguments after the text are the longest length, the font height and whether the field
    // gets the focus. A -1 length means no limit and a -1 height keeps the default font, as the
    // second field shows.
    window.add_text_field("name", "Hello", 8, 14.0f, false);
    window.add_text_field("empty", "", -1, -1.0f, true);

    auto* name = window.getTextEditor("name");
    auto* empty = window.getTextEditor("empty");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(empty, nullptr);

    // An indent of 3 belongs to the height of 14 set above; top_indent_for gives the same pair.
    EXPECT_EQ(name->getTopIndent(), 3);
    EXPECT_FLOAT_EQ(name->getFont().getHeight(), 14.0f);
    EXPECT_EQ(empty->getTopIndent(), juce::TextEditor().getTopIndent()); // default font kept

    for (auto* field : {name, empty})
    {
        EXPECT_EQ(field->findColour(juce::TextEditor::backgroundColourId).getARGB(), 0xFF000000u);
        EXPECT_EQ(field->findColour(juce::TextEditor::textColourId).getARGB(), 0xFFFFFFFFu);
        EXPECT_EQ(field->findColour(juce::TextEditor::highlightColourId).getARGB(), 0xFFFFFFFFu);
        EXPECT_EQ(field->findColour(juce::CaretComponent::caretColourId).getARGB(), 0xFFFFFFFFu);
        EXPECT_EQ(field->findColour(juce::TextEditor::outlineColourId).getARGB(), 0xFFFFFFFFu);
        EXPECT_EQ(field->findColour(juce::TextEditor::highlightedTextColourId).getARGB(), 0xFF000000u);
    }

    // The caret sits behind the initial text: 5 for "Hello", 0 for the empty field. The insertions
    // below depend on it, since they add at the caret.
    EXPECT_EQ(name->getCaretPosition(), 5);
    EXPECT_EQ(empty->getCaretPosition(), 0);

    // Five characters are there and eight are allowed, so only the first three of "World!" fit.
    // The insertion is cut short rather than refused as a whole.
    name->insertTextAtCaret("World!");
    EXPECT_EQ(name->getText(), "HelloWor"); // at most 8 characters
    empty->insertTextAtCaret(juce::String::repeatedString("x", 300));
    EXPECT_EQ(empty->getText().length(), 300); // no limit

    // The field added with the focus flag is the one reported, although it was added second.
    // Adding fields does not place the window; is_placed() turns true with show_centred().
    EXPECT_EQ(window.get_focus_field(), empty);
    EXPECT_FALSE(window.is_placed());
}

TEST(AlertWindow, AddButtonColoursEveryChildOfThatName)
{
    TonquillDynamicAlertWindow window("Save", "Save the section?");
    // The first two buttons come from JUCE's own addButton, which leaves their colour alone. The
    // add_button call after them colours by name, so it also reaches the "Ok" that was already
    // there, while "Cancel" stays as it was.
    window.addButton("Ok", 3);
    window.addButton("Cancel", 0);
    window.add_button("Ok", 1, juce::KeyPress(juce::KeyPress::returnKey));

    int ok_buttons = 0;
    for (auto* child : window.getChildren())
    {
        if (child->getName() == "Ok")
        {
            ++ok_buttons;
            EXPECT_EQ(child->findColour(juce::TextButton::buttonColourId).getARGB(), 0xFF505050u);
        }
        else if (child->getName() == "Cancel")
        {
            // isColourSpecified asks whether this very button was given a colour. findColour would
            // not do here, because it falls back to the look and feel and returns a colour for an
            // untouched button too.
            EXPECT_FALSE(child->isColourSpecified(juce::TextButton::buttonColourId));
        }
    }
    EXPECT_EQ(ok_buttons, 2);
    EXPECT_EQ(window.getNumButtons(), 3);
}

TEST(AlertWindow, ShowCentredPlacesOnTheMainDisplayAndOrdersFocus)
{
    // The fixed screen has to exist before show_centred() runs, because the expected position is
    // worked out from its 1600 by 1000 area and not from the real display.
    const qvr_platform::FixedScreen screen(juce::Rectangle<int>(0, 0, 1600, 1000));
    TonquillDynamicAlertWindow window("Keys", "Chord name:");
    window.add_text_field("first", "a");
    window.add_text_field("second", "b", -1, -1.0f, true);
    window.add_button("Ok", 1);
    window.add_button("Cancel", 0);
    window.getTextEditor("first")->setEnabled(true);

    window.show_centred();
    EXPECT_TRUE(window.is_placed());
    EXPECT_EQ(window.getPosition(), TonquillDynamicAlertWindow::placement(
                                        {0, 0, 1600, 1000}, window.getWidth(), window.getHeight(), false));

    // The focus field comes first whatever the order of adding, then the other enabled field, then
    // the buttons. Here that gives second 1, first 2 and the two buttons 3 and 4.
    EXPECT_EQ(window.getTextEditor("second")->getExplicitFocusOrder(), 1);
    EXPECT_EQ(window.getTextEditor("first")->getExplicitFocusOrder(), 2);
    std::vector<int> button_orders;
    for (auto* child : window.getChildren())
        if (dynamic_cast<juce::TextButton*>(child) != nullptr)
            button_orders.push_back(child->getExplicitFocusOrder());
    // Sorted because the test fixes only which numbers the buttons share, not which button has
    // which.
    std::sort(button_orders.begin(), button_orders.end());
    EXPECT_EQ(button_orders, (std::vector<int>{3, 4}));

    // The tablet flag is static and outlives this test, so it is put back below; otherwise later
    // windows would be placed at y 50 too. The check in between is an EXPECT, which lets the reset
    // run even when it fails. show_centred() may be called again and then places the window anew.
    qvr_audio_app::Layout::tablet = true;
    window.show_centred();
    EXPECT_EQ(window.getY(), 50);
    qvr_audio_app::Layout::tablet = false;
}

TEST(AlertWindow, DisabledChildrenGetNoFocusOrder)
{
    const qvr_platform::FixedScreen screen(juce::Rectangle<int>(0, 0, 800, 600));
    TonquillDynamicAlertWindow window("T", "M");
    window.add_text_field("off", "x");
    window.add_button("Ok", 1);
    window.getTextEditor("off")->setEnabled(false);
    window.show_centred();
    // In JUCE an explicit focus order of 0 means that none is set. The disabled field is left out
    // of the counting altogether, so "Ok" gets 1 and not 2.
    EXPECT_EQ(window.getTextEditor("off")->getExplicitFocusOrder(), 0);
    for (auto* child : window.getChildren())
    {
        if (child->getName() == "Ok")
        {
            EXPECT_EQ(child->getExplicitFocusOrder(), 1);
        }
    }
}

TEST(AlertDisplay, FilledWindowIsShownCentredOnTheRealDisplayAndDismissed)
{
    TonquillDynamicAlertWindow window("Rename Preset", "New name:", juce::MessageBoxIconType::QuestionIcon);
    window.add_text_field("name", "Init P1", 16, 14.0f, true);
    window.add_button("Ok", 1, juce::KeyPress(juce::KeyPress::returnKey));
    window.add_button("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window.show_centred();

    // No fixed screen is installed in this test, so the area is that of the real display. An empty
    // area would make the position check below meaningless, hence the ASSERT.
    const auto area = qvr_platform::screen().main_user_area();
    ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(window.getPosition(),
              TonquillDynamicAlertWindow::placement(area, window.getWidth(), window.getHeight(), false));

    // -1 means not answered yet. It differs from both button results, 1 and 0, so the wait below
    // can tell an answer from none.
    int result = -1;
    // The last argument keeps JUCE from deleting the window when it is dismissed, which is needed
    // because it lives on the stack. The callback stores the number of the button that ended the
    // modal state.
    window.enterModalState(true, juce::ModalCallbackFunction::create([&](int r) { result = r; }), false);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return window.isShowing(); }));
    EXPECT_TRUE(window.isOnDesktop());
    EXPECT_EQ(tq_test::modal_alert(), &window);

    auto* ok = button_named(window, "Ok");
    ASSERT_NE(ok, nullptr);
    // triggerClick only posts the click, so the result arrives while messages are pumped and not
    // in this call.
    ok->triggerClick();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return result != -1; }));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(window.isCurrentlyModal());
}

TEST(AlertDisplay, MessageBoxAndQuestionOfTheJuceDialogsAnswerTheirCallbacks)
{
    bool closed = false;
    // With an empty fourth argument the box gets a single button named "OK", in capitals, unlike
    // the "Ok" that the other prompts pass in. The lookup below relies on that spelling.
    qvr_app::show_message_box(juce::MessageBoxIconType::InfoIcon, "Download Update",
                              "You are running the latest version", {}, [&] { closed = true; });
    ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }));
    auto* box = tq_test::modal_alert();
    EXPECT_EQ(box->getName(), "Download Update");
    EXPECT_EQ(box->getNumButtons(), 1);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return box->isShowing(); }));
    button_named(*box, "OK")->triggerClick();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return closed; }));

    for (const bool press_ok : {true, false})
    {
        // An int instead of a bool, so that a third value can stand for "no answer yet" beside Ok
        // (1) and Cancel (0).
        int answer = -1;
        qvr_platform::dialogs().ask_ok_cancel(juce::MessageBoxIconType::QuestionIcon, "Download Update",
                                              "Go?", "Ok", "Cancel", [&](bool ok) { answer = ok ? 1 : 0; });
        ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }));
        auto* question = tq_test::modal_alert();
        EXPECT_EQ(question->getNumButtons(), 2);
        button_named(*question, press_ok ? "Ok" : "Cancel")->triggerClick();
        ASSERT_TRUE(tq_test::pump_messages_until([&] { return answer != -1; }));
        EXPECT_EQ(answer, press_ok ? 1 : 0);
        // The answer can arrive before the box is gone. The next round looks for any modal alert,
        // so this one has to have left first.
        ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() == nullptr; }));
    }
}

namespace
{
// A task that lasts long enough to be cancelled by a click. It is handed over in a unique_ptr, so
// the test cannot rely on reading its members afterwards; the outcome goes to two atomics of the
// test, which must outlive the task.
struct SlowTask : qvr_platform::ProgressTask
{
    SlowTask(std::atomic<int>& done_count, std::atomic<bool>& cancelled_flag)
        : done(done_count), cancelled(cancelled_flag)
    {
    }
    juce::String get_title() const override { return "Download Update"; }
    void run(qvr_platform::ProgressControl& control) override
    {
        // 5000 steps of at least 1 ms keep the window open for 5 s or more unless it is cancelled.
        // The exit request is looked at before each step, so a cancel ends the loop after the step
        // in progress. The progress runs from 0 to just below 1.
        for (int i = 0; i < 5000 && !control.should_exit(); ++i)
        {
            control.set_progress(i / 5000.0);
            juce::Thread::sleep(1); // the task's own work, not a wait of the test
        }
    }
    void stop_requested() override { stop_seen = true; }
    void threadComplete(bool was_cancelled) override
    {
        // True only if the task was reported as cancelled and stop_requested() had been called
        // before completion, so one flag checks both notifications.
        cancelled = was_cancelled && stop_seen;
        // Raised last: the test waits for `done` and then reads `cancelled`, so the flag must
        // already hold its final value.
        ++done;
    }
    std::atomic<int>& done;
    std::atomic<bool>& cancelled;
    std::atomic<bool> stop_seen{false};
};
} // namespace

TEST(AlertDisplay, ProgressWindowCancelStopsTheTask)
{
    std::atomic<int> done{0};
    std::atomic<bool> cancelled{false};
    // The prompt is not answered through a callback here; the test learns the outcome only from
    // the two atomics.
    qvr_platform::dialogs().run_with_progress(std::make_unique<SlowTask>(done, cancelled));

    ASSERT_TRUE(
        tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr && tq_test::modal_alert()->isShowing(); }));
    EXPECT_EQ(tq_test::modal_alert()->getName(), "Download Update");
    // If this click had no effect, the task would run to its end and report no cancel, and the
    // check of `cancelled` would fail even if the wait succeeded.
    button_named(*tq_test::modal_alert(), "Cancel")->triggerClick();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return done.load() == 1; }, 5000));
    EXPECT_TRUE(cancelled.load());
}

TEST(AlertDisplay, ANamePromptsFieldTakesOnlyAsManyPrintableCharactersAsTheNameHolds)
{
    // As the presets bar asks for a patch name: a field of 16 characters.
    int result = -1;
    // The callback writes to these locals by reference, so the test must not end normally before
    // the answer has come.
    juce::String answer;
    qvr_platform::dialogs().ask_name("Store Patch A005", "Please enter name", "Patchname", "Init", 16, "Ok", "Cancel",
                                     [&](int r, juce::String text)
                                     {
                                         result = r;
                                         answer = text;
                                     });
    ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }));
    auto* box = tq_test::modal_alert();
    EXPECT_EQ(box->getName(), "Store Patch A005");
    auto* field = box->getTextEditor("Patchname");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return box->isShowing(); }));
    // The window has settled before anything is typed: the window manager made it the active
    // window and the field holds the keyboard focus.
    ASSERT_TRUE(tq_test::wait_until([&] { return box->isActiveWindow() && field->hasKeyboardFocus(false); },
                                    "the prompt becoming the active window with the focus in its field"));
    tq_test::settle();
    EXPECT_EQ(field->getText(), "Init");
    // Typed over the whole text: what the name cannot hold does not appear.
    field->selectAll();
    // The a-umlaut (two bytes in UTF-8) and the tab are dropped, and they use up none of the 16
    // places: "Brss" (4), "Lead " (9), "with " (14) and "a " (16) fill the field, and "long tail"
    // is cut off.
    field->insertTextAtCaret(juce::String::fromUTF8("Br\xc3\xa4ss\tLead with a long tail"));
    EXPECT_EQ(field->getText(), "BrssLead with a ");
    button_named(*box, "Ok")->triggerClick();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return result != -1; }));
    EXPECT_EQ(result, 1);
    // The answer is the field's text as it stands, with the space at the end kept.
    EXPECT_EQ(answer, "BrssLead with a ");
    ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() == nullptr; }));
}

TEST(AlertDisplay, AQuestionShowsEveryButtonAndEscapeOrClosingItChoosesNone)
{
    // The discard prompts ask with three buttons, the Zurezu's part initialisation with four.
    for (const auto& buttons : {juce::StringArray{"Ok", "Cancel", "Don't show this again"},
                                            juce::StringArray{"Part A", "Part B", "All", "Cancel"}})
    {
        SCOPED_TRACE(buttons.joinIntoString("|").toStdString());
        // Escape, closing the window, then each button in turn.
        for (int how = -2; how < buttons.size(); ++how)
        {
            // -100 marks a prompt not yet answered. It has to differ from each button index and
            // from Dialogs::closed, otherwise the wait below would not notice that answer.
            int answer = -100;
            qvr_platform::dialogs().ask_choice(juce::MessageBoxIconType::WarningIcon, "Question", "Which?",
                                               buttons, [&](int button) { answer = button; });
            ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }));
            auto* box = tq_test::modal_alert();
            ASSERT_TRUE(tq_test::pump_messages_until([&] { return box->isShowing(); }));
            EXPECT_EQ(box->getNumButtons(), buttons.size());
            for (const auto& text : buttons)
                EXPECT_NE(button_named(*box, text), nullptr) << text;
            // Escape and the close request are passed to the peer, the native window's side of the
            // component, so they take the same way as events from the window system. The peer
            // exists only while the box is on the desktop.
            ASSERT_NE(box->getPeer(), nullptr);
            if (how == -2)
                box->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
            else if (how == -1)
                box->getPeer()->handleUserClosingWindow(); // what the window manager's close asks
            else
            {
                auto* chosen = button_named(*box, buttons[how]);
                ASSERT_NE(chosen, nullptr) << buttons[how];
                chosen->triggerClick();
            }
            ASSERT_TRUE(tq_test::pump_messages_until([&] { return answer != -100; }));
            // Pressing "Cancel" answers its own index, 1 in the first set and 3 in the second.
            // Only Escape and closing the window give Dialogs::closed, so a caller has to handle
            // both.
            EXPECT_EQ(answer, how >= 0 ? how : qvr_platform::Dialogs::closed) << how;
            ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() == nullptr; }));
        }
    }
}

// A prompt is not resizable, and its window tells the window manager so: the size hints it
// carries (WM_NORMAL_HINTS, read back from the display by xprop) hold its size as both the
// smallest and the largest it may have, so that no window manager gives it another size and no
// button falls outside it (a question, a name prompt, a notice).
TEST(AlertDisplay, APromptTellsTheWindowManagerItsSizeIsFixed)
{
    check_each_prompt(
        [](juce::AlertWindow& box)
        {
            auto* peer = box.getPeer();
            ASSERT_NE(peer, nullptr);
            // Written the way xprop prints a size, for example "350 by 117", so that it can be
            // searched for in the output.
            const auto size = juce::String(box.getWidth()) + " by " + juce::String(box.getHeight());
            juce::ChildProcess xprop;
            // On X11 the native handle is the window's id, which xprop takes after -id. The
            // arguments go in as a list, so no shell quoting is involved.
            ASSERT_TRUE(xprop.start(juce::StringArray{
                "xprop", "-id", juce::String((juce::pointer_sized_uint)peer->getNativeHandle()),
                "WM_NORMAL_HINTS"}));
            // Blocks the message thread until xprop ends. That causes no deadlock, since the
            // property is read from the X server and not from this process.
            const auto hints = xprop.readAllProcessOutput();
            EXPECT_TRUE(hints.contains("program specified minimum size: " + size)) << hints;
            EXPECT_TRUE(hints.contains("program specified maximum size: " + size)) << hints;
        });
}

namespace
{
/** Every size a component takes, as its listeners hear of it. */
class Sizes_Taken : private juce::ComponentListener
{
public:
    // Listening starts here, so the size the component already has is not recorded, only those it
    // is given later.
    explicit Sizes_Taken(juce::Component& c) : component(&c) { c.addComponentListener(this); }
    ~Sizes_Taken() override
    {
        if (component != nullptr)
            component->removeComponentListener(this);
    }

    Sizes_Taken(const Sizes_Taken&) = delete;
    Sizes_Taken& operator=(const Sizes_Taken&) = delete;

    /** The sizes taken other than `size`, in the order taken ("350x117, 1x1"). */
    std::string other_than(juce::Point<int> size) const
    {
        // Stays empty when each recorded size equals `size` or none was recorded, so comparing
        // with "" checks them all and a failure prints the odd ones.
        std::string text;
        for (const auto& taken : sizes)
            if (taken != size)
                text += (text.empty() ? "" : ", ") + std::to_string(taken.x) + "x" + std::to_string(taken.y);
        return text;
    }

private:
    // Plain moves are passed over. Repeated sizes are kept, so the list shows each resize the
    // component reported.
    void componentMovedOrResized(juce::Component& c, bool, bool was_resized) override
    {
        if (was_resized)
            sizes.push_back({c.getWidth(), c.getHeight()});
    }

    // The component may go before this object does. Clearing the pointer keeps the destructor from
    // calling into a deleted component.
    void componentBeingDeleted(juce::Component& c) override
    {
        c.removeComponentListener(this);
        component = nullptr;
    }

    juce::Component* component;
    std::vector<juce::Point<int>> sizes;
};
} // namespace

// A prompt asks the window system for a new size at every field and button it lays out, before
// it shows. A window manager answers such requests late (a busy one, long after), one by one and
// in order: while it still answers the earlier ones, the prompt keeps the size it was laid out at
// (its buttons never outside it), and it ends at that size, on the display and as a component (a
// question, a name prompt, a notice).
TEST(AlertDisplay, APromptKeepsItsLaidOutSizeWhileTheWindowManagerAnswersItsEarlierRequests)
{
    // These are the prompts of check_each_prompt, but that helper opens them itself and leaves no
    // room to put a window manager in place first, as each round here must.
    const std::function<void()> shows[] = {
        [] { qvr_platform::dialogs().ask_choice(juce::MessageBoxIconType::WarningIcon, "Discard Changes - Patch",
                                                "Discard?", {"Ok", "Cancel", "Don't show this again"}, [](int) {}); },
        [] { qvr_platform::dialogs().ask_name("Store Patch A005", "Please enter name", "Patchname", "Init P6", 16,
                                              "Ok", "Cancel", [](int, juce::String) {}); },
        [] { qvr_platform::dialogs().show_message(juce::MessageBoxIconType::InfoIcon, "Save Bank", "Saved.", "Ok",
                                                  [] {}); }};
    for (const auto& show : shows)
    {
        // Created before the prompt opens and destroyed at the end of the round, so each prompt
        // meets a new window manager. X lets only one client manage a screen's windows, so the
        // test is skipped when another already does.
        tq_test::Held_Window_Manager window_manager;
        if (!window_manager.took_the_screen())
            GTEST_SKIP() << "another window manager runs on the display: the test must be the one";
        show();
        ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }));
        auto* box = tq_test::modal_alert();
        SCOPED_TRACE(box->getName().toStdString());
        auto* peer = box->getPeer();
        ASSERT_NE(peer, nullptr);
        window_manager.hold((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle());
        // Taken before any held request is released, so this is the prompt's own layout. The
        // recorder starts after it and sees only the sizes that come later.
        const juce::Point<int> laid_out(box->getWidth(), box->getHeight());
        Sizes_Taken sizes(*box);
        // The request to show the window comes after the size requests, so once it is held the
        // earlier ones are waiting too.
        ASSERT_TRUE(tq_test::pump_messages_until([&] { return window_manager.holds_a_map_request(); }));
        // Several sizes asked, then the request to show the window.
        EXPECT_GE(window_manager.held(), 3);
        // Messages are drained after each release, so that the effect of one answer reaches the
        // component before the next is given; an outdated size would then show up in `sizes`. The
        // limit of 20 ends the loop even if each answer led to a new request.
        for (int answered = 0; answered < 20 && window_manager.release_one(); ++answered)
            ASSERT_TRUE(tq_test::drain_messages());
        EXPECT_EQ(sizes.other_than(laid_out), "");
        // The display and the component are compared separately, because the two can disagree
        // about the size.
        const auto on_display = window_manager.server_size();
        EXPECT_EQ(juce::Point<int>(on_display.first, on_display.second), laid_out);
        EXPECT_EQ(juce::Point<int>(box->getWidth(), box->getHeight()), laid_out);
        for (auto* child : box->getChildren())
        {
            if (dynamic_cast<juce::Button*>(child) != nullptr)
            {
                EXPECT_TRUE(box->getLocalBounds().contains(child->getBounds())) << child->getName();
            }
        }
        box->exitModalState(0);
        // Waits for the box to leave while the window manager still exists. If the box is deleted
        // here, `sizes` hears of it and its destructor leaves the component alone.
        ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() == nullptr; }));
    }
}

// The field takes the keys at once, with the caret after the offered name: typing adds to it,
// and a selection (Ctrl+A) typed over is replaced.
TEST(AlertDisplay, ANamePromptTakesTheKeysTheUserTypesAfterTheOfferedName)
{
    int result = -1;
    juce::String answer;
    qvr_platform::dialogs().ask_name("Store Patch A005", "Please enter name", "Patchname", "Init P6", 16,
                                     "Ok", "Cancel",
                                     [&](int r, juce::String text)
                                     {
                                         result = r;
                                         answer = text;
                                     });
    ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }));
    auto* box = tq_test::modal_alert();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return box->isShowing(); }));
    auto* field = box->getTextEditor("Patchname");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(tq_test::wait_until([&] { return box->isActiveWindow() && field->hasKeyboardFocus(false); },
                                    "the prompt becoming the active window with the focus in its field"));
    tq_test::settle();
    // Sends one key press per character to the peer, with the character as both key code and text.
    // This needs the focus to be in the field already, which is why the waits come first.
    auto type = [box](const juce::String& text)
    {
        for (auto c : text)
            box->getPeer()->handleKeyPress(juce::KeyPress((int)c, {}, c));
    };
    // The result tells where the caret was: at the start it would be " BInit P6", and with the
    // offered name selected only " B".
    type(" B");
    EXPECT_EQ(box->getTextEditorContents("Patchname"), "Init P6 B");
    // The command modifier is Ctrl on Linux. The text character is 0, so the key selects
    // everything and types nothing.
    box->getPeer()->handleKeyPress(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0));
    type("Night Bells");
    // Return answers like a click on "Ok", with result 1 and the text now in the field.
    box->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return result != -1; }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(answer, "Night Bells");
}

TEST(AlertDisplay, ALayoutNamePromptShowsItsButtonsAndWhiteOnBlackFieldAndAnswersTheButtonChosen)
{
    // As the custom layout page asks for a snapshot name on a tablet.
    const qvr_platform::FixedScreen screen(juce::Rectangle<int>(0, 0, 1600, 1000));
    qvr_platform::Dialogs::Text_Prompt prompt;
    prompt.title = "Snapshot";
    prompt.message = "Please enter snapshot name";
    prompt.field = "name";
    prompt.initial = "Verse";
    prompt.buttons = {"Store", "Cancel", "Clear"};
    // Runs parallel to `buttons`: the entry at the same place is what the callback receives.
    // "Clear", the third button, therefore gives 2, and "Cancel" gives 0.
    prompt.results = {1, 0, 2};
    prompt.white_on_black = true;
    prompt.near_top = true;
    int result = -1;
    juce::String answer;
    qvr_platform::dialogs().ask_prompt(prompt,
                                       [&](int r, juce::String text)
                                       {
                                           result = r;
                                           answer = text;
                                       });
    ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }));
    auto* box = tq_test::modal_alert();
    EXPECT_EQ(box->getName(), "Snapshot");
    EXPECT_EQ(box->getY(), 50);
    // 800 is the middle of the 1600 wide screen. Only the height is special to near_top: y is 50,
    // without the static tablet flag being set.
    EXPECT_EQ(box->getX(), 800 - box->getWidth() / 2);
    auto* field = box->getTextEditor("name");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getText(), "Verse");
    EXPECT_EQ(field->findColour(juce::TextEditor::backgroundColourId), juce::Colours::black);
    EXPECT_EQ(field->findColour(juce::TextEditor::textColourId), juce::Colours::white);
    juce::StringArray buttons;
    for (auto* child : box->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
        {
            buttons.add(button->getButtonText());
            EXPECT_EQ(button->findColour(juce::TextButton::buttonColourId), juce::Colour(0xff505050u));
        }
    // The children are compared unsorted, so the buttons must also have been added in the order of
    // the prompt's list.
    EXPECT_EQ(buttons, juce::StringArray({"Store", "Cancel", "Clear"}));
    // The text is changed before "Clear" is pressed, to show that the callback gets the field's
    // current text, not the initial "Verse", with a button other than the first.
    field->setText("Chorus");
    button_named(*box, "Clear")->triggerClick();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return result != -1; }));
    EXPECT_EQ(result, 2);
    EXPECT_EQ(answer, "Chorus");
    ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() == nullptr; }));
}

