#pragma once
// The product's standalone window in this process: the processor composed as the program's entry
// point composes it, its editor inside a desktop frame as JUCE's standalone program holds it, on a
// real display. Clicks go through the peer of the window clicked (the frame, a pop-up menu, an
// alert), with the pointer moved there, so they take the path a user's click takes (hit testing,
// modal components, what covers what, menus that follow the pointer).

#include "ScreenCapture.h"
#include "TestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace qvr_gui
{
class MainGUI_Base;
class PresetBrowser;
}

namespace tq_product
{

/** A standalone start of the product in the current data root (TONQUILL_DATA_ROOT). */
class Product_Window
{
public:
    /** Starts the product. `switches` are written into the settings file first, as the README
        tells a user to switch the optional pages on; empty for a plain first start. `state`
        is the plug-in state an earlier run kept when it quit (kept_state()), which JUCE's
        standalone program hands to the processor before its editor opens; empty for none. Once the
        window shows, the message loop runs on until the background loading of the presets has
        reported and nothing more waits, unless `quick` (the caller waits for what it needs
        itself). A start that does not come up fails the running test. */
    explicit Product_Window(const juce::StringPairArray& switches = {}, const juce::MemoryBlock& state = {},
                            bool quick = false);
    ~Product_Window();

    Product_Window(const Product_Window&) = delete;
    Product_Window& operator=(const Product_Window&) = delete;

    /** The desktop frame, the editor in it and the main window the editor holds. */
    juce::DocumentWindow& frame() const;
    juce::AudioProcessorEditor& editor() const { return *editor_component; }
    qvr_gui::MainGUI_Base& window() const;
    juce::AudioProcessor& processor() const { return *plugin; }

    /** The plug-in state JUCE's standalone program keeps when the user quits it. */
    juce::MemoryBlock kept_state() const;

    /** Runs the message loop for `ms` (a wait on the clock: wait on what should happen instead,
        with eventually() or wait_for()). */
    static void settle(int ms);

    /** A left click at the centre of `c` (or at `local` inside it) through the peer of the
        window `c` is in, with the pointer moved there first and `keys` (Shift, Ctrl, ...) held;
        the message loop runs until what the click set off has run (drain()). False when `c` is
        not on the desktop. */
    bool click(juce::Component& c, std::optional<juce::Point<int>> local = {}, juce::ModifierKeys keys = {});
    /** A right click at the centre of `c`. */
    bool right_click(juce::Component& c);
    /** A left press and release at `local` inside `c` through the peer of its window, with the
        pointer moved there; nothing is pumped afterwards. False when `c` is not on the desktop. */
    static bool press(juce::Component& c, juce::Point<int> local);

    /** The first showing button whose text is `text` anywhere in the frame, or null. */
    juce::Button* find_button(const juce::String& text) const;
    /** The first showing component named `name` anywhere in the frame, or null. */
    juce::Component* find_named(const juce::String& name) const;

private:
    class Frame;
    std::unique_ptr<juce::AudioProcessor> plugin;
    std::unique_ptr<Frame> holder;
    juce::AudioProcessorEditor* editor_component = nullptr;
};

/** Why `c` cannot be seen and used where it is: not showing, outside its top-level window, or
    covered at its centre by a component that is not part of it; empty when it can. */
juce::String why_not_reachable(juce::Component& c);

/** Why a click at the point `local` of `c` would not land on `c`: outside the top-level window,
    cut off there by an ancestor's bounds, or covered there by a component that is not `c` or
    inside it; empty when a click there lands on `c`. */
juce::String why_not_reachable_at(juce::Component& c, juce::Point<int> local);

/** The number of distinct colours `c` paints (a snapshot of its own bounds). */
int colours_drawn(juce::Component& c);

/** What the display shows where `c` is (ScreenCapture.h). */
using tq_test::screen_pixels;

/** The number of pixels of `c` on the screen that are the alert's dark red (Store's alert). */
int alert_red_pixels(juce::Component& c);

/** Paints `colour` over `local` (in `c`) straight into the window that shows `c`, from a display
    connection of the test's own, as a window closing over it leaves its picture there; then has
    the display send the window its note to draw that area again. False when `c` is not on the
    screen. */
bool scribble_and_expose(juce::Component& c, juce::Rectangle<int> local, juce::Colour colour);

/** Asks, from a display connection of the test's own (as another program does: a pager, a
    script, a window manager's rule), that the native window of the top-level `top` be moved by
    `offset` and given the size `size`: with a window manager running, the window manager decides
    what the window gets. False when `top` is not on the screen. */
bool ask_window_bounds(juce::Component& top, juce::Point<int> offset, juce::Point<int> size);

/** The position on the screen and the size of the native window of the top-level `top`, as the
    display has them (its frame left out); empty when it is not on the screen. */
juce::Rectangle<int> native_window_bounds(juce::Component& top);

/** Saves what the display shows of `c` as "<name>.png" in the folder of the product walk's
    pictures (TQ_WALK_PICTURES, else the working folder); answers the file. */
juce::File save_screen(juce::Component& c, const juce::String& name);

/** A click of the display's own pointer (XTest) at the centre of `c` (or at `local` inside it),
    with the keys named `keys` (X key names: "Control_L", "Shift_L") held down on the display's
    keyboard meanwhile; the message loop runs until the click has been handled. False when `c`
    is not on the screen or the display offers no XTest. */
bool user_click(juce::Component& c, const juce::StringArray& keys = {},
                std::optional<juce::Point<int>> local = {});

/** Clicks the title bar of `top` with the display's own pointer (XTest): the one of the window
    manager's frame, or the window's own, as a user brings a window to the front that the window
    manager did not activate when asked. False without a title bar or without XTest. */
bool activate_on_display(juce::Component& top);

/** Where the display's keyboard focus is, for a failure's message: the focus window, the
    program's window holding it (if any), and the program's showing windows. */
juce::String focus_report();

/** Types `text` on the display's keyboard (XTest), key by key (letters, digits and spaces), into
    whatever window has the keyboard focus (letters come lower-case); the message loop runs
    meanwhile. */
bool user_type(const juce::String& text);

/** Presses and releases the key named `key` (an X key name: "Return", "Escape") on the display's
    keyboard; the message loop runs meanwhile. */
bool user_key(const juce::String& key);

/** The number of distinct colours in `image` (counting stops at 64). */
int colours_in(const juce::Image& image);

/** The showing text button `caption` of the presets bar (the status bar's row; the whole frame
    before the window has a status bar), or null. */
juce::Button* bar_button(Product_Window& product, const juce::String& caption);

/** The showing pop-up menu windows (windows holding menu items), the newest last. */
juce::Array<juce::Component*> menu_windows();

/** The showing item `text` of an open pop-up menu (its accessible title), or null. */
juce::Component* menu_item(const juce::String& text);

/** The showing button `text` of the alert window shown now, or null. */
juce::Button* alert_button(const juce::String& text);

/** Runs the message loop until `condition` holds (what the screen shows follows a click a moment
    later) or `timeout_ms` pass; answers the condition. */
bool eventually(const std::function<bool()>& condition, int timeout_ms = 3000);

/** As eventually(), and a failure of the running test saying that `what` did not happen within
    `timeout_ms` when it did not. */
bool wait_for(const std::function<bool()>& condition, const juce::String& what, int timeout_ms = 5000);

/** When `c` is in a pop-up menu: waits until the menu takes a click (a quarter of a second after
    it opened, by the toolkit's clock); returns at once otherwise. The clicks of this file do it
    themselves. */
void wait_until_menu_takes_clicks(juce::Component& c);

/** Runs the message loop until no message waits and every window has put what changed on the
    screen: what the last input set off (the events the display delivered, the messages they
    posted and the paints of the next display frame) has run. A queue that never runs empty or a
    window without a display frame within five seconds fails the running test. */
void drain();

/** Whether a showing label in the frame reads `text` (the status bar's patch name). */
bool label_shows(Product_Window& product, const juce::String& text);

/** Whether a showing combo box in the frame reads `text` (the presets bar's patch combo). */
bool combo_shows(Product_Window& product, const juce::String& text);

/** Every descendant of `root` (depth first) for which `match` answers true. */
juce::Array<juce::Component*> find_all(juce::Component& root, const std::function<bool(juce::Component&)>& match);

/** The names the browser's left list shows (its rows with text). */
juce::StringArray listed(qvr_gui::PresetBrowser& browser);

/** The program's own file chooser window on the screen (JUCE's, which the real dialogs show where
    the desktop offers no chooser of its own), or null. */
juce::Component* file_chooser_window();

/** The rows of the file list of `chooser` that name a file or folder, top to bottom. */
juce::Array<juce::Component*> chooser_rows(juce::Component& chooser);

/** The name a row of a chooser's list shows (its accessible title). */
juce::String chooser_row_name(juce::Component& row);

/** What the screen shows in a chooser row's name column: right of the row's icon (its first 32
    pixels), left of the size and date a wide row shows of a file (from 70% of its width on). */
struct Chooser_Row_Look
{
    bool on_screen = false;
    juce::Colour background; ///< the column's most frequent colour
    int pixels = 0;          ///< the column's pixels
    int ink = 0;             ///< its pixels that stand out from the background by 3 to 1 or more
    double strongest = 1.0;  ///< the contrast of the pixel that stands out most (1 to 21)
    int colours = 0;         ///< the distinct colours in the column
};

/** What the display shows of `row`'s name column (read back from the X server). */
Chooser_Row_Look chooser_row_look(juce::Component& row);

/** Empty when the name `row` shows on the screen reads on the row's background: at least 20
    pixels of its name column (a name of a few letters draws far more) stand out from the
    column's background by 3 to 1, the contrast the web asks of large text and of the parts of a
    control; else what the screen shows there. */
juce::String why_chooser_row_unreadable(juce::Component& row);

} // namespace tq_product
