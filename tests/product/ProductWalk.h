#pragma once
// The product walk's shared pieces: the products as shipped, a user's machine (fresh folders),
// one start of a product with its top-level window, the main window's layout in design pixels,
// what the product writes (its settings, the auto-saved patch, the host's saved state) and the
// checks made on pictures of the window.

#include "ProductProcess.h"
#include "TestSupport.h"
#include "X11Desktop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace tq_walk
{

/** The deliverables: the standalone program and the two plug-ins, each in a host process. */
enum class Product
{
    standalone,
    vst3,
    vst2
};

/** "Standalone", "Vst3", "Vst2". */
std::string product_name(Product product);

/** GoogleTest names a product by its name. */
void PrintTo(Product product, std::ostream* stream);

/** The title of the product's top-level window: the standalone's own, or the host's window
    that holds the plug-in's editor. */
juce::String host_window_title(Product product);

/** The settings key of the window's zoom ("zoom_" and the format's name). */
juce::String zoom_key(Product product);

/** The environment through which the walk tells its host process what to do. */
constexpr const char* host_format_variable = "TQ_WALK_HOST_FORMAT";
constexpr const char* host_project_variable = "TQ_WALK_HOST_PROJECT";
/** How long a host process waits for its window to be closed before it gives up. */
constexpr int session_limit_ms = 120000;

/** The Vire main window in design pixels (before the zoom), from its stated figures: its content
    size, the bars' default heights, the sub panel at the bottom and the desktop arrangement of
    the editor page's sections. */
namespace design
{
constexpr int content_width = 1700;   ///< the Vire window's content width
constexpr int content_height = 700;   ///< the Vire window's content height
constexpr int button_bar_height = 20; ///< "button_bar_h" default
constexpr int status_bar_height = 20; ///< the Vire window's status bar on the desktop
constexpr int sub_panel_height = 200;

/** The window's size: the content plus the button bar and 10 with the sub panel hidden; with the
    settings open the sub panel's height less the button bar's. */
juce::Point<int> window_size(bool settings_open);

/** The bottom bar: the sub panel's row of equally wide buttons under the content. */
const juce::StringArray& bottom_bar_captions();
juce::Rectangle<float> bottom_bar_button(const juce::String& caption);

/** The "Don't show Help at startup" button at the top right of the page, shown with the help. */
juce::Rectangle<float> skip_help_button();

/** The status bar across the top, which holds the presets bar. */
juce::Rectangle<float> status_bar();

/** The skin combo box of the settings panel (its box, right of its caption). */
juce::Rectangle<float> skin_combo();

/** The right end of the settings panel's zoom slider (first row of its left half, left of the
    mode list): a click there sets the slider's maximum. */
juce::Point<float> zoom_slider_end();

/** The settings panel's last row of its left half: "Load", "Save" and "Check for Updates". */
juce::Rectangle<float> settings_file_row();

/** A section of the editor page in the desktop arrangement: "Voice", "Arp", "Osc 1" to "Osc 3",
    "Mixer", "Filter", "Common", "LFO 1", "Env A", "Env 1", "Env 2", "LFO 2", "Distortion",
    "Chorus", "FX", "Delay", "Reverb". */
juce::Rectangle<float> section(const juce::String& name);

/** The centre of page button `index` in a section's header: from the header's left, about 28
    pixels wide each with 2 between them. */
juce::Point<float> header_button(const juce::String& section_name, int index);

/** The main selector: the row of view buttons under the status bar, equally wide. */
juce::Point<float> view_button(int index, int count);

/** The envelope display of an envelope section: over the six stage columns of its body, above the
    strip of stage controls. */
juce::Rectangle<float> envelope_display(const juce::String& section_name);

/** The place of a control in a section laid out in equal rows and columns (the filter's 4 x 3). */
juce::Point<float> control_in_section(const juce::String& section_name, int row, int rows, int column,
                                      int columns);
} // namespace design

/** Colours the walk looks for, from the product's figures. */
namespace colours
{
/** Entries 7, 8 and 9 of the default colour table: the three envelope sections. */
juce::Colour envelope(const juce::String& section_name);
/** The Store buttons' alert colour, shown while the edit buffer differs from its stored patch. */
const juce::Colour store_alert{0xff8b0000};
} // namespace colours

/** A user's machine for one walk: a home and a data folder (TONQUILL_DATA_ROOT), empty before
    the first start and kept for the next; the walk's pictures go to a folder under the build
    tree. The folders go when the walk ends. */
class UserMachine
{
public:
    UserMachine(Product product, const std::string& walk);
    ~UserMachine();

    UserMachine(const UserMachine&) = delete;
    UserMachine& operator=(const UserMachine&) = delete;

    Product product;
    juce::File root, data_root, home, pictures;

    /** Documents/Quorlane/Tonquill-Vire: the user folder with the auto-save and the patches. */
    juce::File user_folder() const;
    /** The product's settings (".properties"). */
    juce::File properties_file() const;
    /** The host's project: the plug-in's state as the host saved it. */
    juce::File project_file() const;

    /** Writes `picture` as <pictures>/<name>.png. */
    void save_picture(const juce::Image& picture, const juce::String& name) const;
};

/** One start of the product as a user starts it: a new process with the machine's home and data
    folder and nothing else of the test's environment, and its top-level window once it shows. */
class ProductStart
{
public:
    ProductStart(UserMachine& machine, X11Desktop& desktop, int number);
    ~ProductStart();

    ProductStart(const ProductStart&) = delete;
    ProductStart& operator=(const ProductStart&) = delete;

    /** Whether the window showed up; a message for failures otherwise. */
    ::testing::AssertionResult has_window() const;

    /** Waits until the window stops changing (its size and pixels stay the same for `calm_ms`),
        at most `timeout_ms`; a window still changing then fails the running test. */
    void settle(int timeout_ms = 15000, int calm_ms = 450);

    /** The window's client area on the screen. */
    juce::Rectangle<int> window_bounds();
    /** The editor inside it, on the screen: the client area less the frame the standalone's
        window draws itself, or the plug-in's editor window inside the host's. */
    juce::Rectangle<int> editor_bounds();
    /** The editor's zoom: its width over the design width. */
    double zoom();
    /** A design point of the main window on the screen (the editor's top left plus the point
        times the zoom). */
    juce::Point<int> on_screen(juce::Point<float> design_point);

    /** A picture of the editor, saved under `name`. */
    juce::Image picture(const juce::String& name);

    /** Moves the pointer off the window, so that no hover state or tooltip shows in a picture. */
    void pointer_away();

    /** Closes the window through the window manager, as the user's click on its close box, and
        waits for the process to end: success when it ended with exit code 0. */
    ::testing::AssertionResult close();

    X11Desktop& desktop;
    X11Desktop::Window window = 0;

private:
    UserMachine& machine;
    std::unique_ptr<ProductProcess> process;
    int number;
};

/** The settings the product keeps (".properties"): key to text; empty when the file is missing. */
std::map<juce::String, juce::String> read_properties(const juce::File& file);

/** Adds (or replaces) one setting in the product's settings file as the README tells a user to,
    while the product is closed: a line `<VALUE name="key" val="value"/>`. False when the file
    cannot be read or written. */
bool write_property(const juce::File& file, const juce::String& key, const juce::String& value);

/** A patch as the product writes it: its name and the values it lists (the product writes the
    values that differ from their defaults, under the parameters' XML names). */
struct Patch
{
    bool found = false;
    juce::String source, name;
    std::map<juce::String, juce::String> values;
};

/** The live patch the product auto-saved ("preset_auto_save.xml"). */
Patch read_auto_saved_patch(const juce::File& user_folder);
/** Entry `index` of the patch store as the product wrote it ("patches/Patch_<index>.xml"). */
Patch read_store_patch(const juce::File& user_folder, int index);
/** The edit buffer in a host's saved state ("current_state" of the plug-in's document). */
Patch read_state_patch(Product product, const juce::File& project);

/** The Vire parameter table as the product builds it (an instance in Vire mode, in a data folder
    of its own), for the parameters' XML names and defaults. */
class VireTable
{
public:
    VireTable();
    ~VireTable();

    /** The XML name of the parameter at `path` (empty when the table has none). */
    juce::String xml_name(const juce::String& path) const;
    /** The default the product writes for the parameter of an XML name; false when unknown. */
    bool default_of(const juce::String& xml_name, int& value) const;
    /** The live value of the parameter at `path` in `patch`: the listed value, or the default the
        product leaves out. */
    bool value_of(const Patch& patch, const juce::String& path, int& value) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/** Success when every value of `patch` is its parameter's default: the named cases against the
    figures of the parameter tables, every other listed value against the product's table. */
::testing::AssertionResult at_defaults(const Patch& patch, const VireTable& table);

/** Success when both patches hold the same values (what one lists and the other leaves out
    differs). */
::testing::AssertionResult same_values(const Patch& a, const Patch& b);

// Pictures.

/** Success when `area` of `picture` holds more than one colour. */
::testing::AssertionResult not_one_colour(const juce::Image& picture, juce::Rectangle<int> area);

/** The share (0 to 1) of the pixels of `area` drawn in `colour` or a darker shade of it. */
double share_in_shades_of(const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour);

/** The number of pixels of `area` within `tolerance` of `colour`. */
int count_near(const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour, int tolerance);

/** The share of pixels that differ between two pictures of the same size (1 when the sizes
    differ). */
double differing_share(const juce::Image& a, const juce::Image& b);

/** The smallest rectangle holding every pixel of `within` that differs between two pictures of
    one size. */
juce::Rectangle<int> changed_area(const juce::Image& before, const juce::Image& after,
                                  juce::Rectangle<int> within);

/** The colour of the image skin's knob arcs: the most frequent strong colour of the last frame
    of the knob film strip the product ships. */
juce::Colour image_skin_arc_colour();

} // namespace tq_walk
