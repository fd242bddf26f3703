#pragma once
// The started product as a product test meets it: a data folder of the test's own, the product's
// standalone window started in it (again, for a restart) and the user's hand on the display.
// Drags and the clicks of this fixture go through the display's own pointer (XTest), as a user's
// do: JUCE watches the pointer's buttons at the X server while it drags, so an event handed to a
// window's peer does not always count as a drag.

#include "ProductWindow.h"
#include "TestSupport.h"

#include "platform/Dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tq_product
{

/** Presses the display's pointer on the centre of `from`, moves it onto the centre of `to` in
    `steps` and lets go (XTest); false when they are not showing in one window or the display
    takes no pointer input. */
bool drag_on_display(juce::Component& from, juce::Component& to, int steps);

/** Presses the display's pointer at `from` (in `c`), moves it to `to` (in `c`, which may lie
    outside it) in `steps` and lets go (XTest); the message loop runs until each step has been
    handled. False when `c` is not showing or the display takes no pointer input. */
bool drag_on_display(juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps);

/** What the status bar's name field shows (the patch's name and its edited mark " *"), or a
    text in angle brackets naming what is missing. */
juce::String status_name(Product_Window& product);

/** The product's own prompts and alerts (JUCE's windows, answered with real clicks and keys);
    only the file choosers hand back the files the test names, as a user picks them (none queued:
    the user cancels). What each chooser offered and each message box said is kept. */
class Chosen_Files : public qvr_platform::JuceDialogs
{
public:
    /** What a file chooser offered. */
    struct Chooser
    {
        juce::String title;
        juce::File start;
        juce::String pattern;
    };

    /** The next chooser (load or save) hands back `file`. */
    void queue(const juce::File& file) { files.push_back(file); }

    std::vector<Chooser> saves, loads; ///< the choosers that asked, in order
    juce::StringArray messages;        ///< "title: message" of each message box
    int unanswered = 0;                ///< the choosers that asked and found no file queued

    void choose_file_to_save(const juce::String& title, const juce::File& start, const juce::String& pattern,
                             FileChosen on_chosen) override;
    void choose_file_to_load(const juce::String& title, const juce::File& start, const juce::String& pattern,
                             FileChosen on_chosen) override;
    void show_message(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      const juce::String& button_text, std::function<void()> on_close) override;

private:
    void answer(FileChosen on_chosen);
    std::deque<juce::File> files;
};

/** A test of the started product. Each test has a data folder of its own (TONQUILL_DATA_ROOT),
    which every start of the test uses, so that a restart finds what the run before kept. Without
    a display the test is skipped. */
class Started_Product : public ::testing::Test
{
public:
    Started_Product() = default;
    ~Started_Product() override;

    /** Quits the product if it runs, then starts it in the test's data folder (see Product_Window
        for `switches`, `state` and `quick`); answers its window. */
    Product_Window& launch(const juce::StringPairArray& switches = {}, const juce::MemoryBlock& state = {},
                           bool quick = false);

    /** As launch(), with the help (shown at a first start) put away with its button. */
    Product_Window& launch_without_help(const juce::StringPairArray& switches = {});

    /** Quits the running product, as the user closes the program; nothing when none runs. */
    void quit();

    /** The running product; fails the test when none runs. */
    Product_Window& product();

    /** The test's data folder. */
    const juce::File& data_root() const { return data.root(); }

    /** Installs dialogs of type D (built from `args`) for the rest of the test, the product's
        runs included; answers them. */
    template <typename D, typename... Args> D& install_dialogs(Args&&... args)
    {
        scoped_dialogs.reset();
        auto made = std::make_unique<D>(std::forward<Args>(args)...);
        auto& installed = *made;
        dialogs = std::move(made);
        scoped_dialogs.emplace(installed);
        return installed;
    }

    /** Starts the product and chooses `synth` ("Zurezu") in the settings panel's mode list, as
        the user does (the installed dialogs answer the restart notice): the next launch() is the
        chosen synthesizer's. */
    void choose_synth(const juce::String& synth);

    /** Ticks "Perform" in the settings panel (opened with "Settings"), which offers the Perform,
        User and Keys views. */
    void tick_perform();

    /** Clicks the view button `caption` once it shows (a text button: the settings panel's own
        "Perform" is a toggle); fails when none shows. */
    void click_view(const juce::String& caption);

    /** Puts the help away with its button when it shows. */
    void close_help();

    /** The first showing text button reading `caption` in `root` (the frame when null), or null. */
    juce::Button* text_button(const juce::String& caption, juce::Component* root = nullptr);

    /** The first showing component of type T in the frame, or null. */
    template <typename T> T* first_showing()
    {
        const auto found = find_all(product().frame(),
                                    [](juce::Component& c) { return c.isShowing() && dynamic_cast<T*>(&c); });
        return found.isEmpty() ? nullptr : dynamic_cast<T*>(found.getFirst());
    }

    /** Clicks the view button `caption` (the help put away first) and waits until a component of
        type T shows; answers it, or null. */
    template <typename T> T* open_view(const juce::String& caption)
    {
        close_help();
        auto* door = text_button(caption);
        EXPECT_NE(door, nullptr) << "the window offers \"" << caption << "\"";
        if (door == nullptr)
            return nullptr;
        product().click(*door);
        wait_for([&] { return first_showing<T>() != nullptr; }, "the view \"" + caption + "\" to show");
        return first_showing<T>();
    }

    /** Drags from `from` to `to` (points of `c`) with the display's pointer, in `steps`. */
    void drag(juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps = 10);

    /** Drags from the centre of `c` by `dy` pixels (upwards when negative). */
    void drag_by(juce::Component& c, int dy);

    /** Turns `knob` by dragging it `pixels` upwards (downwards when negative), as a user turns a
        rotary knob. */
    void turn(juce::Slider& knob, int pixels);

    /** The knob of the parameter at `path` in the running product, or null. */
    juce::Slider* knob_at(const juce::String& path);

    /** Turns the knob of the parameter at `path` by dragging it `pixels` upwards, as a user does;
        fails when it is not there or not reachable. */
    void turn_knob(const juce::String& path, int pixels);

    /** The showing item of an open pop-up menu whose accessible title satisfies `match`, or
        null. */
    static juce::Component* menu_item_where(const std::function<bool(const juce::String&)>& match);

    /** The items of the open pop-up menus (accessible titles), newest menu first. */
    static juce::StringArray menu_items();

    /** Clicks `c` at `local` until a menu holding an item that satisfies `match` is open (at most
        three times): the window manager sometimes takes the focus from the program for a moment
        as the menu's window appears, and a menu of an inactive program closes at once, so the
        user clicks again. Answers that item, or null. */
    juce::Component* open_menu(juce::Component& c, juce::Point<int> local,
                               const std::function<bool(const juce::String&)>& match);

    /** Picks `entry` in the menu of `box` opened from its arrow side (its text may take a click
        of its own), as the user does; waits until the menu has closed. */
    void pick_in_box(juce::ComboBox& box, const juce::String& entry);

    /** Clicks the presets bar's button `caption`; fails when it is not there or not reachable. */
    void click_bar(const juce::String& caption);

    /** Clicks the items `path` of the menu open now, one after the other (a sub-menu's item opens
        it), and waits until the menus have closed; fails when an item does not show. */
    void choose_in_menu(const juce::StringArray& path);

    /** The prompt titled `title` shows; the user clicks its button `caption` and the prompt goes
        (another may follow at once); fails when none shows or it has no such button. */
    void answer_prompt(const juce::String& title, const juce::String& caption);

    /** Answers the alert window shown now (titled `title`) with its button `caption`; fails when
        none comes or it stays. */
    void answer_question(const juce::String& title, const juce::String& caption);

protected:
    /** Skips the test when there is no display. */
    void SetUp() override;

private:
    tq_test::TempDataRoot data;
    std::unique_ptr<qvr_platform::Dialogs> dialogs;
    std::optional<qvr_platform::ScopedDialogs> scoped_dialogs;
    std::unique_ptr<Product_Window> running;
};

} // namespace tq_product
