/*
 * Drives a shipped product from outside and judges it by its window, its pixels and the files it
 * writes. A UserMachine makes the folders, and a ProductStart launches a process on them and looks
 * up its window by title. The design functions compute places in unzoomed pixels, which
 * on_screen() turns into screen points using the editor's measured width. Grabbed pictures go to
 * the pixel checks at the end. Written settings, patches and host states are parsed into maps or
 * Patch values, which are compared with each other or with a VireTable. A machine must outlive its
 * starts, which hold a reference to it.
 */
#include "ProductWalk.h"

#include "HostSupport.h"

#include "device/VireAudioProcessor.h"
#include "params/Parameters.h"
#include "shell/AudioApp_Base.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <set>
#include <thread>

namespace tq_walk
{

// The result is also part of the folder names UserMachine builds, so a changed spelling moves the
// pictures too.
std::string product_name(Product product)
{
    switch (product)
    {
    case Product::standalone:
        return "Standalone";
    case Product::vst3:
        return "Vst3";
    case Product::vst2:
        return "Vst2";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // that warns about unhandled enumerators points here when a product is added.
    return {};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Product.
void PrintTo(Product product, std::ostream* stream)
{
    *stream << product_name(product);
}

// ProductStart searches for exactly this title, so the plug-in titles must match what the host
// process gives its window.
juce::String host_window_title(Product product)
{
    switch (product)
    {
    case Product::standalone:
        return "Tonquill-Vire"; // the program's own window, named after it
    case Product::vst3:
        return "Tonquill-Vire in a VST3 host";
    case Product::vst2:
        return "Tonquill-Vire in a VST2 host";
    }
    return {};
}

juce::String zoom_key(Product product)
{
    switch (product)
    {
    case Product::standalone:
        // The standalone's key ends at the underscore, with no format name after it.
        return "zoom_";
    case Product::vst3:
        return "zoom_vst3";
    case Product::vst2:
        return "zoom_vst";
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// The main window's layout

namespace design
{
namespace
{
/** The sub panel: under the content, as wide as the content. */
juce::Rectangle<float> sub_panel()
{
    // With the present figures the panel runs from y 705 to 905, and the 5 pixels above it are the
    // gap under the content.
    return {0.0f, (float)content_height + 5.0f, (float)content_width, (float)sub_panel_height};
}

/** The editor page: the content less the status bar (and 2 pixels), the button bar and one
    pixel at the bottom. */
juce::Rectangle<float> page()
{
    // 20 + 2 + 20 puts the top at 42, which leaves a page 700 - 42 - 1 = 657 high, ending at y
    // 699.
    const float top = (float)status_bar_height + 2.0f + (float)button_bar_height;
    return {0.0f, top, (float)content_width, (float)content_height - top - 1.0f};
}

// The item refers to the box and does not copy it, so the box must live until the layout has run.
// Laying out the parent then lays out this box inside the item's bounds.
juce::FlexItem grown(float grow, juce::FlexBox& box)
{
    return juce::FlexItem(box).withFlex(grow);
}

// An item without a component: it exists only so that its computed bounds can be read afterwards.
juce::FlexItem leaf(float grow)
{
    return juce::FlexItem().withFlex(grow);
}

juce::FlexItem::Margin margin(float left, float right, float top, float bottom)
{
    // JUCE's constructor takes top, right, bottom, left, while this helper takes left, right, top,
    // bottom, so the values are reordered here.
    return {top, right, bottom, left};
}
} // namespace

juce::Point<int> window_size(bool settings_open)
{
    // Closed, the window is 700 + 20 + 10 = 730 high. Open, it is 730 + 200 - 20 = 910, because
    // the button bar is the sub panel's own top row and is already counted in the 730.
    const int closed = content_height + button_bar_height + 10;
    return {content_width, settings_open ? closed + sub_panel_height - button_bar_height : closed};
}

// The order and number of captions fix the geometry: bottom_bar_button() divides the row by their
// count and places each button by its index. Adding one narrows and shifts the buttons.
const juce::StringArray& bottom_bar_captions()
{
    // The Vire's feature flags offer every page but the MIDI monitor, which the setting
    // "show_midi_monitor" (off on a first start) adds.
    static const juce::StringArray captions{"Hide",       "Settings", "XY / Performance", "Randomise / Morph",
                                            "Favourites", "Browse"};
    return captions;
}

juce::Rectangle<float> bottom_bar_button(const juce::String& caption)
{
    const auto row = sub_panel().withHeight((float)button_bar_height);
    // Six captions make each button 1700 / 6, about 283.3 wide, so "Settings" at index 1 covers x
    // 283.3 to 566.7 and y 705 to 725.
    const float width = row.getWidth() / (float)bottom_bar_captions().size();
    // indexOf() gives -1 for a caption that is not listed, which becomes 0 here and so yields the
    // area of "Hide".
    const int index = juce::jmax(0, bottom_bar_captions().indexOf(caption));
    return row.withX(row.getX() + width * (float)index).withWidth(width);
}

juce::Rectangle<float> skip_help_button()
{
    const auto area = page();
    // The button is 200 wide and ends 5 pixels before the page's right edge: x 1495 to 1695, y 42
    // to 67.
    return {area.getWidth() - 205.0f, area.getY(), 200.0f, 25.0f};
}

juce::Rectangle<float> status_bar()
{
    return {0.0f, 0.0f, (float)content_width, (float)status_bar_height};
}

juce::Rectangle<float> skin_combo()
{
    // The sub panel's content under its row (20 high, 5 below it) holds the settings panel
    // (margins 10 left, 5 right); its right half (after a 5-pixel gap) starts with the combo row,
    // 25 high: "DblClk", "Skin" (20 on either side), "Rmt", equally wide. The box of a combo lies
    // right of its 50-pixel caption.
    const auto panel = sub_panel()
                           .withTrimmedTop((float)button_bar_height + 5.0f)
                           .withTrimmedLeft(10.0f)
                           .withTrimmedRight(5.0f);
    // The panel is 1700 - 10 - 5 = 1685 wide and starts at x 10, so each half is 840 and the right
    // one starts at 10 + 840 + 5 = 855.
    const float half = (panel.getWidth() - 5.0f) / 2.0f;
    const auto combo_row = panel.withTrimmedLeft(half + 5.0f).withHeight(25.0f);
    // The 40 pixels are the 20 on either side of "Skin". The remaining 800 give three items of
    // about 266.7, so the skin item starts at 855 + 266.7 + 20 = 1141.7 and its box, after the
    // caption, at 1191.7.
    const float item = (combo_row.getWidth() - 40.0f) / 3.0f;
    return combo_row.withX(combo_row.getX() + item + 20.0f).withWidth(item).withTrimmedLeft(50.0f);
}

namespace
{
/** The settings panel's left half: seven rows of 25 pixels (version and zoom, the two devices,
    the channel, the MIDI switches, the status line, the file buttons). */
juce::Rectangle<float> settings_left_half()
{
    // These trims repeat those in skin_combo(), and both must change together when the settings
    // panel moves. The result is 840 x 175 at (10, 730), which is exactly the seven rows of 25.
    const auto panel = sub_panel()
                           .withTrimmedTop((float)button_bar_height + 5.0f)
                           .withTrimmedLeft(10.0f)
                           .withTrimmedRight(5.0f);
    return panel.withWidth((panel.getWidth() - 5.0f) / 2.0f);
}
} // namespace

juce::Point<float> zoom_slider_end()
{
    // The mode list (100 wide) closes the row, 5 pixels right of the slider.
    const auto half = settings_left_half();
    // The last 3 pixels keep the click inside the slider, not on its edge. The half ends at x 850,
    // so the point is 850 - 108 = 742, and 12.5 down is the middle of the first row at y 742.5.
    return {half.getRight() - 100.0f - 5.0f - 3.0f, half.getY() + 12.5f};
}

juce::Rectangle<float> settings_file_row()
{
    const auto half = settings_left_half();
    // Taken from the bottom: of the 175 pixels 150 are trimmed, which leaves y 880 to 905.
    return half.withTrimmedTop(half.getHeight() - 25.0f);
}

// Rebuilds the page as nested flex boxes, lays them out once and returns the bounds of the named
// leaf. Grow factors are shares of the space left after margins, so a section's size depends on
// its siblings too. The whole tree is laid out on each call, whichever section is asked for.
juce::Rectangle<float> section(const juce::String& name)
{
    juce::FlexBox top_row, left, voice_arp, oscs, mixer_col, mixer_row, filter_col, envs, fx, dist_chorus,
        fx_delay;
    // A FlexBox runs as a row by default, so just these boxes need the direction set. The others,
    // such as voice_arp and mixer_row, stay rows.
    for (auto* column : {&left, &oscs, &mixer_col, &filter_col, &envs, &fx})
        column->flexDirection = juce::FlexBox::Direction::column;

    // Maps a name to the address of its item inside a box's own array. The layout writes the
    // bounds into those items, so the boxes must stay in place, uncopied, until the lookup at the
    // end.
    std::map<juce::String, juce::FlexItem*> items;
    auto add = [&items](juce::FlexBox& box, const char* item_name, float grow, juce::FlexItem::Margin m)
    {
        box.items.add(leaf(grow).withMargin(m));
        items[item_name] = &box.items.getReference(box.items.size() - 1);
    };
    const juce::FlexItem::Margin none;

    // Voice and Arp share one row above the oscillators, which get three times its height: of the
    // 657 pixels less a 2-pixel gap, 163.75 go to this row and 491.25 to the three oscillators.
    add(voice_arp, "Voice", 1.0f, margin(0, 2, 0, 0));
    add(voice_arp, "Arp", 1.0f, none);
    add(oscs, "Osc 1", 1.0f, margin(0, 0, 0, 2));
    add(oscs, "Osc 2", 1.0f, margin(0, 0, 0, 2));
    add(oscs, "Osc 3", 1.0f, none);
    left.items.add(grown(1.0f, voice_arp).withMargin(margin(0, 0, 0, 2)));
    left.items.add(grown(3.0f, oscs));

    add(filter_col, "Filter", 3.0f, margin(0, 0, 0, 4));
    add(filter_col, "Common", 1.0f, none);
    // The mixer stands beside the filter column at 1 to 1.5. Their column is about 359.3 wide, so
    // after the 2-pixel margin the mixer gets about 142.9 and the filter column 214.4.
    add(mixer_row, "Mixer", 1.0f, margin(0, 2, 0, 0));
    mixer_row.items.add(grown(1.5f, filter_col));
    mixer_col.items.add(grown(1.0f, mixer_row));

    // Four equal shares of 657 - 3 - 2 - 2 = 650 make each section 162.5 high, so "LFO 1" covers y
    // 42 to 204.5 and "Env A" starts after its 3-pixel margin at 207.5.
    add(envs, "LFO 1", 1.0f, margin(0, 0, 0, 3));
    add(envs, "Env A", 1.0f, margin(0, 0, 0, 2));
    add(envs, "Env 1", 1.0f, margin(0, 0, 0, 2));
    add(envs, "Env 2", 1.0f, none);

    add(dist_chorus, "Distortion", 1.0f, margin(0, 2, 0, 0));
    add(dist_chorus, "Chorus", 3.0f, none);
    add(fx_delay, "FX", 1.0f, margin(0, 2, 0, 0));
    add(fx_delay, "Delay", 3.0f, none);
    add(fx, "LFO 2", 1.0f, margin(0, 0, 0, 3));
    // Distortion with Chorus, and FX with Delay, are rows inside this column. Each row takes the
    // same height as LFO 2 and Reverb, and its first section a quarter of the width.
    fx.items.add(grown(1.0f, dist_chorus).withMargin(margin(0, 0, 0, 2)));
    fx.items.add(grown(1.0f, fx_delay).withMargin(margin(0, 0, 0, 2)));
    add(fx, "Reverb", 1.0f, none);

    // The margins take 6 of the 1700 pixels and the factors add up to 8.25, so the left column is
    // 1694 * 3 / 8.25 = 616 wide and the other three about 359.3 each.
    top_row.items.add(grown(3.0f, left).withMargin(margin(0, 2, 0, 0)));
    top_row.items.add(grown(1.75f, mixer_col).withMargin(margin(0, 2, 0, 0)));
    top_row.items.add(grown(1.75f, envs).withMargin(margin(0, 2, 0, 0)));
    top_row.items.add(grown(1.75f, fx));
    // Runs last, when the tree is complete. It works from the top down, and because each level
    // adds its parent's position, the leaf bounds come out in window coordinates and not relative
    // to their box.
    top_row.performLayout(page());

    const auto found = items.find(name);
    // The match is exact, including case and the space in "Osc 1". An unknown name gives an empty
    // rectangle at the origin.
    return found != items.end() ? found->second->currentBounds : juce::Rectangle<float>();
}

namespace
{
/** A section's body: below its 20-pixel header. */
juce::Rectangle<float> body(const juce::String& section_name)
{
    return section(section_name).withTrimmedTop(20.0f);
}
} // namespace

juce::Point<float> header_button(const juce::String& section_name, int index)
{
    const auto area = section(section_name);
    // Buttons repeat every 30 pixels after a 5-pixel inset, and 14 is half a button's width: index
    // 0 lies 19 pixels from the section's left, index 1 lies 49. The 10 is the middle of the
    // 20-pixel header.
    return {area.getX() + 5.0f + 30.0f * (float)index + 14.0f, area.getY() + 10.0f};
}

juce::Point<float> view_button(int index, int count)
{
    const float width = (float)content_width / (float)count;
    // Half a width is added to reach the button's centre: index 1 of 4 lies at 425 * 1.5 = 637.5.
    // The row's centre is at y 20 + 2 + 10 = 32.
    return {width * ((float)index + 0.5f), (float)status_bar_height + 2.0f + (float)button_bar_height / 2.0f};
}

juce::Rectangle<float> envelope_display(const juce::String& section_name)
{
    // Seven equal columns (the six stages, then velocity, trigger and repeats); the display spans
    // the first six, above the 40-pixel strip of stage controls (and a 2-pixel gap).
    const auto area = body(section_name);
    // For a body about 359.3 x 142.5 this gives a display about 308 x 100.5. The 42 is the strip
    // of 40 plus the gap of 2.
    return area.withWidth(area.getWidth() * 6.0f / 7.0f).withTrimmedBottom(42.0f);
}

juce::Point<float> control_in_section(const juce::String& section_name, int row, int rows, int column,
                                      int columns)
{
    const auto area = body(section_name);
    // Rows and columns count from 0 and the point is the centre of the cell: row 0, column 0 of 4
    // rows and 3 columns lies at 1/6 of the body's width and 1/8 of its height.
    return {area.getX() + area.getWidth() * ((float)column + 0.5f) / (float)columns,
            area.getY() + area.getHeight() * ((float)row + 0.5f) / (float)rows};
}
} // namespace design

namespace colours
{
juce::Colour envelope(const juce::String& section_name)
{
    if (section_name == "Env A")
        return juce::Colour(0xff00bdb4);
    if (section_name == "Env 1")
        return juce::Colour(0xff00d295);
    // The colour for "Env 2", and also for any name not tested above.
    return juce::Colour(0xff40ca61);
}
} // namespace colours

// ---------------------------------------------------------------------------------------------
// The user's machine and one start of the product

UserMachine::UserMachine(Product p, const std::string& walk) : product(p)
{
    const auto temp = juce::SystemStats::getEnvironmentVariable("TQ_TEST_TEMP", {});
    const auto base =
        temp.isNotEmpty() ? juce::File(temp) : juce::File::getSpecialLocation(juce::File::tempDirectory);
    // The random part gives each run its own folders, so two runs of the same walk at once do not
    // share data.
    root = base.getChildFile("tq_walk_" + juce::String(product_name(product)) + "_" + walk + "_" +
                             juce::Uuid().toString());
    data_root = root.getChildFile("data");
    home = root.getChildFile("home");
    data_root.createDirectory();
    home.createDirectory();
    // Unlike the root, this path is the same in each run, so it is emptied first to keep pictures
    // and logs of an earlier run from mixing with the new ones.
    pictures = juce::File(TQ_WALK_PICTURE_DIR).getChildFile(product_name(product)).getChildFile(walk);
    pictures.deleteRecursively();
    pictures.createDirectory();
}

UserMachine::~UserMachine()
{
    // Only the data and home folders go. The pictures and the process logs lie outside the root
    // and stay for inspection.
    root.deleteRecursively();
}

juce::File UserMachine::user_folder() const
{
    return data_root.getChildFile("Documents/Quorlane/Tonquill-Vire");
}

juce::File UserMachine::properties_file() const
{
    return data_root.getChildFile("AppData/Tonquill-Vire/Tonquill-Vire.properties");
}

juce::File UserMachine::project_file() const
{
    return root.getChildFile("project.state");
}

void UserMachine::save_picture(const juce::Image& picture, const juce::String& name) const
{
    if (!picture.isValid())
        return;
    const auto file = pictures.getChildFile(name + ".png");
    // A JUCE FileOutputStream opens an existing file at its end, so without the delete a second
    // picture of the same name would be appended to the first.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream(picture, stream);
}

namespace
{
std::string this_program()
{
    char path[4096] = {};
    // readlink() adds no terminating zero, so the string is built from the returned length. A
    // failed call returns -1 and gives an empty string.
    const auto length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, (size_t)length) : std::string();
}

/** What a user's session hands a program it starts: the display, a search path and a locale. */
std::map<std::string, std::string> user_environment(const UserMachine& machine)
{
    std::map<std::string, std::string> environment{
        {"HOME", machine.home.getFullPathName().toStdString()},
        {"TONQUILL_DATA_ROOT", machine.data_root.getFullPathName().toStdString()},
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
        {"LANG", "C.UTF-8"},
    };
    // Needed to reach the X server. A variable that is not set here is left out and not passed on
    // as empty.
    for (const char* name : {"DISPLAY", "XAUTHORITY"})
        if (const char* value = std::getenv(name))
            environment[name] = value;
    return environment;
}

/** The frame the standalone's window draws around its editor when no window manager frames it:
    JUCE's document window with its own title bar and a resizable border. */
juce::BorderSize<int> standalone_own_frame()
{
    juce::DocumentWindow probe("Tonquill-Vire", juce::Colours::black,
                               juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton);
    // The way a window resizes changes the thickness of the border JUCE draws, so the probe must
    // be resizable by its edges for the measured frame to fit the standalone's.
    probe.setResizable(true, false);
    return probe.getContentComponentBorder();
}
} // namespace

// Launches the process and blocks until its window is found, for up to 30 seconds. Failures are
// not thrown: the window stays 0, and has_window() turns that into a message, so a test should
// check it before using the start.
ProductStart::ProductStart(UserMachine& m, X11Desktop& d, int n) : desktop(d), machine(m), number(n)
{
    auto environment = user_environment(machine);
    std::vector<std::string> arguments;
    if (machine.product == Product::standalone)
        arguments = {TQ_STANDALONE_PATH};
    else
    {
        // A plug-in needs a host, and the host is this same test program started again. The filter
        // limits it to the one test that plays the host, and the two variables tell it the format
        // and the project file.
        arguments = {this_program(), "--gtest_filter=PluginHostSession.Run"};
        environment[host_format_variable] = machine.product == Product::vst3 ? "vst3" : "vst2";
        environment[host_project_variable] = machine.project_file().getFullPathName().toStdString();
    }
    // The start's number keeps the logs of several starts in one walk apart, so it should differ
    // for each start.
    const auto log = machine.pictures.getChildFile("start_" + juce::String(number) + ".log");
    process = std::make_unique<ProductProcess>(arguments, environment, log.getFullPathName().toStdString());
    if (process->started())
        window = desktop.find_window(process->id(), host_window_title(machine.product).toStdString(), 30000);
}

ProductStart::~ProductStart() = default;

::testing::AssertionResult ProductStart::has_window() const
{
    if (!process->started())
        return ::testing::AssertionFailure() << product_name(machine.product) << " start " << number
                                             << ": the process could not be started";
    if (window == 0)
    {
        process->running();
        return ::testing::AssertionFailure()
               << product_name(machine.product) << " start " << number << ": no window titled \""
               << host_window_title(machine.product) << "\" of process " << process->id()
               << " showed up within 30 s (" << process->ending() << "); its output ends:\n"
               << process->output_tail();
    }
    return ::testing::AssertionSuccess();
}

void ProductStart::settle(int timeout_ms, int calm_ms)
{
    // Done before the first sample, so that a hover effect fading out is not taken for a window
    // that keeps changing.
    pointer_away();
    constexpr int interval_ms = 150;
    auto last_bounds = editor_bounds();
    auto last = desktop.grab(last_bounds);
    int calm = 0;
    const bool calmed = X11Desktop::wait_until(
        [&]
        {
            // Calm is the same picture over a time: each sample follows the last by an interval.
            std::this_thread::sleep_for(std::chrono::milliseconds(interval_ms));
            const auto now_bounds = editor_bounds();
            auto now = desktop.grab(now_bounds);
            // Each match adds 150 ms and any change resets the count, so the default 450 ms takes
            // three matches in a row. The small tolerance, about 620 pixels in a 1700 x 730
            // picture, lets a tiny change pass. A change in position or size always resets it.
            calm = now_bounds == last_bounds && differing_share(now, last) < 0.0005 ? calm + interval_ms : 0;
            last_bounds = now_bounds;
            last = now;
            return calm >= calm_ms;
        },
        timeout_ms);
    if (!calmed)
        ADD_FAILURE() << product_name(machine.product) << " start " << number
                      << ": the window still changed after " << timeout_ms
                      << " ms (it must stay the same for " << calm_ms << " ms)";
}

juce::Rectangle<int> ProductStart::window_bounds()
{
    return window != 0 ? desktop.bounds(window) : juce::Rectangle<int>();
}

juce::Rectangle<int> ProductStart::editor_bounds()
{
    const auto client = window_bounds();
    // With a frame from the window manager the client area is the editor itself. Without one JUCE
    // draws the title bar and border inside the client area, so they are taken off.
    if (machine.product == Product::standalone)
        return desktop.has_frame(window) ? client : standalone_own_frame().subtractedFrom(client);
    const auto editor = desktop.largest_descendant(window);
    // Falls back to the host's client area when no child window is found.
    return editor.isEmpty() ? client : editor;
}

double ProductStart::zoom()
{
    // Measured afresh on each call, so it follows a zoom changed during the walk: an editor 2550
    // pixels wide gives 1.5.
    return editor_bounds().getWidth() / (double)design::content_width;
}

juce::Point<int> ProductStart::on_screen(juce::Point<float> design_point)
{
    const auto editor = editor_bounds();
    const auto z = (float)zoom();
    // At zoom 1.5 with the editor at (100, 50), the design point (742, 742.5) becomes (100 + 1113,
    // 50 + 1114) = (1213, 1164).
    return {editor.getX() + juce::roundToInt(design_point.x * z),
            editor.getY() + juce::roundToInt(design_point.y * z)};
}

// Grabs at once, without waiting for the window to come to rest. Call settle() first when the
// picture must show a finished state.
juce::Image ProductStart::picture(const juce::String& name)
{
    pointer_away();
    auto shot = desktop.grab(editor_bounds());
    machine.save_picture(shot, name);
    return shot;
}

void ProductStart::pointer_away()
{
    const auto screen = desktop.screen();
    // The right and bottom edges are exclusive, so 1 is taken off to reach the last pixel on the
    // screen. The window must not cover that corner.
    desktop.move_to({screen.getRight() - 1, screen.getBottom() - 1});
}

::testing::AssertionResult ProductStart::close()
{
    // Checked first so that a crash during the walk is reported as such and not as a failed close.
    // A second close() after a successful one fails here too.
    if (window == 0 || !process->running())
        return ::testing::AssertionFailure() << product_name(machine.product) << " start " << number
                                             << ": the process was not running when the user closed it ("
                                             << process->ending() << "); its output ends:\n"
                                             << process->output_tail();
    desktop.close(window);
    const auto code = process->wait(30000);
    // An empty result means the process has not ended within the wait, which is a different
    // failure from a non-zero exit code.
    if (!code)
        return ::testing::AssertionFailure() << product_name(machine.product) << " start " << number
                                             << ": the process still ran 30 s after the window manager asked "
                                                "its window to close; its output ends:\n"
                                             << process->output_tail();
    if (*code != 0)
        return ::testing::AssertionFailure() << product_name(machine.product) << " start " << number
                                             << ": closing the window ended the process with "
                                             << process->ending() << ", not exit code 0; its output ends:\n"
                                             << process->output_tail();
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------
// What the product writes

std::map<juce::String, juce::String> read_properties(const juce::File& file)
{
    std::map<juce::String, juce::String> values;
    // A missing or malformed file parses to null and leaves the map empty. An entry without "val"
    // is skipped, as JUCE's properties files store a value that is itself XML in a child element.
    // Of two entries with one name the last wins.
    if (auto xml = juce::parseXML(file))
        for (auto* value : xml->getChildWithTagNameIterator("VALUE"))
            if (value->hasAttribute("val"))
                values[value->getStringAttribute("name")] = value->getStringAttribute("val");
    return values;
}

bool write_property(const juce::File& file, const juce::String& key, const juce::String& value)
{
    // Only edits a file that already exists: the product must have written its settings once
    // before, or this returns false.
    auto xml = juce::parseXML(file);
    if (xml == nullptr)
        return false;
    auto* entry = xml->getChildByAttribute("name", key);
    if (entry == nullptr)
    {
        entry = xml->createNewChildElement("VALUE");
        entry->setAttribute("name", key);
    }
    entry->setAttribute("val", value);
    return xml->writeTo(file);
}

namespace
{
/** A patch from an element holding a "Parameters" child, named by `name_element`'s "name". */
Patch patch_of(const juce::XmlElement* element, const juce::String& source)
{
    Patch patch;
    patch.source = source;
    if (element == nullptr)
        return patch;
    // Set as soon as the element exists, even without a "Parameters" child. An empty value map in
    // a found patch therefore means that it lists no values, which is not the same as no patch.
    patch.found = true;
    patch.name = element->getStringAttribute("name");
    if (auto* parameters = element->getChildByName("Parameters"))
        for (int i = 0; i < parameters->getNumAttributes(); ++i)
            patch.values[parameters->getAttributeName(i)] = parameters->getAttributeValue(i);
    return patch;
}

Patch patch_in_file(const juce::File& file)
{
    auto xml = juce::parseXML(file);
    // A file that is missing or does not parse passes null on, so the caller gets a patch with
    // found false and the path still in source for the message.
    return patch_of(xml != nullptr ? xml->getChildByName("Patch") : nullptr, file.getFullPathName());
}
} // namespace

Patch read_auto_saved_patch(const juce::File& user_folder)
{
    return patch_in_file(user_folder.getChildFile("preset_auto_save.xml"));
}

Patch read_store_patch(const juce::File& user_folder, int index)
{
    return patch_in_file(user_folder.getChildFile("patches/Patch_" + juce::String(index) + ".xml"));
}

Patch read_state_patch(Product product, const juce::File& project)
{
    juce::MemoryBlock state;
    project.loadFileAsData(state);
    // The VST2 project file is the XML text itself, while for VST3 the host helper takes the
    // component's text out of the saved block.
    const auto text = product == Product::vst3 ? tq_host::component_state_text(state) : state.toString();
    auto xml = juce::parseXML(text);
    return patch_of(xml != nullptr ? xml->getChildByName("current_state") : nullptr,
                    "the host's saved state (" + project.getFullPathName() + ")");
}

struct VireTable::Impl
{
    // Must stay the first member: members are built in this order and destroyed in reverse, so the
    // data folder is there before the processor and outlives it.
    tq_test::TempDataRoot data;
    std::unique_ptr<qvr_tq::Vire::AudioProcessor> processor;
    // These pointers, like the table below, are borrowed from the processor's application, so they
    // are valid only while the processor lives.
    std::map<juce::String, const qvr_midi::Parameter*> by_xml_name;
    qvr_midi::Parameters* table = nullptr;
};

VireTable::VireTable() : impl(std::make_unique<Impl>())
{
    // The table of an instance as a host makes one (its application builds it with its feature
    // flags), in a data folder of its own.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    // The AudioProcessor base reads the wrapper type while it is being constructed, so the type is
    // set just before. It is reset just after, so that later processors in this test program are
    // not taken for VST3 ones.
    impl->processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    impl->processor->post_create();
    auto* app = impl->processor->get_app();
    impl->table = app != nullptr ? app->get_parameters() : nullptr;
    // Without a table the object stays usable, but the name lookups return an empty string and the
    // default lookups false.
    if (impl->table == nullptr)
        return;
    for (const auto* p : impl->table->get_parameter_list())
        if (p != nullptr && p->bulk_a)
            impl->by_xml_name.emplace(p->joined_name, p);
}

VireTable::~VireTable() = default;

juce::String VireTable::xml_name(const juce::String& path) const
{
    const auto* p = impl->table != nullptr ? impl->table->find(path) : nullptr;
    return p != nullptr ? p->joined_name : juce::String();
}

bool VireTable::default_of(const juce::String& xml_name, int& value) const
{
    const auto found = impl->by_xml_name.find(xml_name);
    // On false the output argument is left as it was, so callers must check the result before
    // using the value.
    if (found == impl->by_xml_name.end())
        return false;
    value = found->second->get_default_midi_val();
    return true;
}

// Resolves the path to an XML name, then prefers the patch's entry over the table's default. A
// patch that was not found has no entries and yields defaults as well, so check its found flag
// first.
bool VireTable::value_of(const Patch& patch, const juce::String& path, int& value) const
{
    const auto name = xml_name(path);
    if (name.isEmpty())
        return false;
    const auto listed = patch.values.find(name);
    if (listed != patch.values.end())
    {
        value = listed->second.getIntValue();
        return true;
    }
    return default_of(name, value);
}

::testing::AssertionResult at_defaults(const Patch& patch, const VireTable& table)
{
    if (!patch.found)
        return ::testing::AssertionFailure() << "no patch in " << patch.source;

    // Defaults from the Vire parameter tables: voice, envelopes, oscillators, filter, mixer, LFO.
    struct Named
    {
        const char* path;
        int value;
        const char* meaning;
    };
    // These figures are written out and not read from the product, so they test its table as well.
    // If a patch leaves out "/voice/glide", value_of() returns the table's default, and that must
    // be 60 for the check to pass.
    static const Named named[] = {
        {"/voice/mode", 3, "Poly"},     {"/voice/detune", 25, ""},    {"/voice/glide", 60, ""},
        {"/env1/attack", 2, ""},        {"/env1/decay", 90, ""},      {"/env1/sustain", 127, ""},
        {"/env1/release", 40, ""},      {"/env3/sustain", 35, ""},    {"/osc1/wave", 2, ""},
        {"/osc2/wave", 2, ""},          {"/osc3/wave", 2, ""},        {"/osc1/range", 1, "8'"},
        {"/osc1/saw_detune", 64, ""},   {"/osc1/bend_range", 12, ""}, {"/filter/frequency", 255, ""},
        {"/filter/key_track", 127, ""}, {"/filter/slope", 1, "24"},   {"/mixer/osc1", 255, ""},
        {"/mixer/gain", 127, ""},       {"/mixer/patch", 64, ""},     {"/lfo1/rate", 128, ""},
        {"/lfo1/sync_rate", 16, ""},    {"/osc0/noise_lpf", 127, ""},
    };

    juce::StringArray differences;
    std::set<juce::String> checked;
    for (const auto& n : named)
    {
        int value = 0;
        const auto name = table.xml_name(n.path);
        // Recorded by XML name, the key the patch uses, so that the second loop does not report a
        // named parameter twice.
        checked.insert(name);
        if (!table.value_of(patch, n.path, value))
            differences.add(juce::String(n.path) + ": not in the product's parameter table");
        else if (value != n.value)
            differences.add(
                juce::String(n.path) + " (" + name + ") is " + juce::String(value) + ", its default is " +
                juce::String(n.value) +
                (juce::String(n.meaning).isNotEmpty() ? " \"" + juce::String(n.meaning) + "\"" : ""));
    }
    for (const auto& [name, text] : patch.values)
    {
        if (checked.count(name) > 0)
            continue;
        int value = 0;
        if (!table.default_of(name, value))
            differences.add(name + "=\"" + text + "\" names no parameter of the product's table");
        else if (text.getIntValue() != value || !text.containsOnly("-0123456789"))
            differences.add(name + " is " + text + ", its default is " + juce::String(value));
    }
    if (differences.isEmpty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "the patch in " << patch.source << " (\"" << patch.name
            << "\") is not at the defaults: " << differences.size() << " values differ:";
    // The message shows at most 25 differences, while the count above it gives them all.
    for (int i = 0; i < juce::jmin(25, differences.size()); ++i)
        failure << "\n    " << differences[i];
    if (differences.size() > 25)
        failure << "\n    ...";
    return failure;
}

::testing::AssertionResult same_values(const Patch& a, const Patch& b)
{
    if (!a.found || !b.found)
        return ::testing::AssertionFailure() << "no patch in " << (a.found ? b.source : a.source);
    juce::StringArray differences;
    for (const auto& [name, text] : a.values)
    {
        const auto other = b.values.find(name);
        // Values are compared as text, so "5" and "05" count as different. No parameter table is
        // needed for this.
        if (other == b.values.end() || other->second != text)
            differences.add(name + ": " + text + " against " +
                            (other == b.values.end() ? "(the default)" : other->second));
    }
    // Only looks for names missing from the first patch, since shared names were compared above
    // and would otherwise be listed twice.
    for (const auto& [name, text] : b.values)
        if (a.values.count(name) == 0)
            differences.add(name + ": (the default) against " + text);
    if (differences.isEmpty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "the patch in " << a.source << " (\"" << a.name << "\") and the one in " << b.source << " (\""
            << b.name << "\") differ in " << differences.size() << " values:";
    for (int i = 0; i < juce::jmin(25, differences.size()); ++i)
        failure << "\n    " << differences[i];
    return failure;
}

// ---------------------------------------------------------------------------------------------
// Pictures

namespace
{
int distance(juce::Colour a, juce::Colour b)
{
    const int dr = a.getRed() - b.getRed(), dg = a.getGreen() - b.getGreen(), db = a.getBlue() - b.getBlue();
    // The straight-line distance in RGB, without alpha, cut down to a whole number: differences of
    // 8, 4 and 0 give 8.94 and return 8. Callers' limits therefore work in whole steps.
    return (int)std::sqrt((double)(dr * dr + dg * dg + db * db));
}
} // namespace

::testing::AssertionResult not_one_colour(const juce::Image& picture, juce::Rectangle<int> area)
{
    const auto inside = area.getIntersection(picture.getBounds());
    // An area wholly outside the picture is a failure, so that a wrong position cannot pass
    // unnoticed.
    if (inside.isEmpty())
        return ::testing::AssertionFailure()
               << "the area " << area.toString() << " lies outside the " << picture.getWidth() << "x"
               << picture.getHeight() << " picture";
    const auto first = picture.getPixelAt(inside.getX(), inside.getY());
    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
            if (picture.getPixelAt(x, y) != first)
                return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the area " << area.toString() << " is one colour (" << first.toDisplayString(false) << ")";
}

double share_in_shades_of(const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour)
{
    const auto inside = area.getIntersection(picture.getBounds());
    if (inside.isEmpty())
        return 0.0;
    const double cr = colour.getRed(), cg = colour.getGreen(), cb = colour.getBlue();
    // The squared length of the colour seen as a vector, used as a divisor below, so the colour
    // must not be black.
    const double norm = cr * cr + cg * cg + cb * cb;
    int count = 0;
    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
        {
            const auto p = picture.getPixelAt(x, y);
            // Projects the pixel onto the line from black to the colour, so k is its brightness
            // relative to the colour and the remainder is its departure in hue. For (0, 189, 180),
            // the pixel (0, 95, 90) gives k of about 0.50 and a remainder under 1, so it counts.
            // White gives k of about 1.38 and does not.
            const double k = (p.getRed() * cr + p.getGreen() * cg + p.getBlue() * cb) / norm;
            const double dr = p.getRed() - k * cr, dg = p.getGreen() - k * cg, db = p.getBlue() - k * cb;
            // The lower limit shuts out black and near-black pixels, which lie close to the line
            // of any colour. The upper one leaves room for slightly brighter pixels.
            if (k >= 0.25 && k <= 1.15 && std::sqrt(dr * dr + dg * dg + db * db) <= 30.0)
                ++count;
        }
    return count / (double)(inside.getWidth() * inside.getHeight());
}

int count_near(const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    const auto inside = area.getIntersection(picture.getBounds());
    int count = 0;
    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
            if (distance(picture.getPixelAt(x, y), colour) <= tolerance)
                ++count;
    return count;
}

double differing_share(const juce::Image& a, const juce::Image& b)
{
    // Invalid pictures count as wholly different, so a failed grab can never look calm to
    // settle().
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return 1.0;
    const juce::Image::BitmapData first(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second(b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        // A shortcut for speed: rows with equal bytes need no pixel comparison. Bytes are
        // comparable only when both pictures use the same pixel format; otherwise each pixel is
        // compared by colour.
        if (first.pixelFormat == second.pixelFormat &&
            std::memcmp(first.getLinePointer(y), second.getLinePointer(y),
                        (size_t)(a.getWidth() * first.pixelStride)) == 0)
            continue;
        for (int x = 0; x < a.getWidth(); ++x)
            if (first.getPixelColour(x, y) != second.getPixelColour(x, y))
                ++count;
    }
    return count / (double)(a.getWidth() * a.getHeight());
}

juce::Rectangle<int> changed_area(const juce::Image& before, const juce::Image& after,
                                  juce::Rectangle<int> within)
{
    // Pictures of different sizes cannot be compared pixel by pixel, so the whole new picture
    // counts as changed, whatever area was asked for.
    if (before.getBounds() != after.getBounds())
        return after.getBounds();
    within = within.getIntersection(before.getBounds());
    // Starts inside out, so that the first changed pixel sets all four sides. A right side still
    // at -1 at the end means nothing changed.
    int left = within.getRight(), top = within.getBottom(), right = -1, bottom = -1;
    for (int y = within.getY(); y < within.getBottom(); ++y)
        for (int x = within.getX(); x < within.getRight(); ++x)
            if (distance(before.getPixelAt(x, y), after.getPixelAt(x, y)) > 8)
            {
                left = juce::jmin(left, x);
                right = juce::jmax(right, x);
                top = juce::jmin(top, y);
                bottom = juce::jmax(bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>()
                     : juce::Rectangle<int>::leftTopRightBottom(left, top, right + 1, bottom + 1);
}

juce::Colour image_skin_arc_colour()
{
    // Worked out once, on the first call, and kept for the rest of the run, including the
    // transparent result of a strip that did not load.
    static const juce::Colour colour = []
    {
        const auto strip =
            juce::ImageFileFormat::loadFrom(juce::File(TQ_WALK_SKIN_ASSETS).getChildFile("knob_big.png"));
        if (!strip.isValid())
            return juce::Colour();
        // The strip is read as 128 frames stacked from top to bottom. At a height of 12800 each is
        // 100 high, and the last one covers rows 12700 to 12799.
        const int frame = strip.getHeight() / 128;
        std::map<int, int> counts;
        std::map<int, juce::Colour> examples;
        for (int y = 127 * frame; y < 128 * frame; ++y)
            for (int x = 0; x < strip.getWidth(); ++x)
            {
                const auto p = strip.getPixelAt(x, y);
                // Leaves out transparent, greyish and dark pixels, so that the knob's body and
                // soft edges do not outvote the arc.
                if (p.getAlpha() < 200 || p.getSaturation() < 0.35f || p.getBrightness() < 0.5f)
                    continue;
                // Groups similar colours by cutting each channel to 16 steps and packing them into
                // one number: (0, 189, 180) gives 0 * 256 + 11 * 16 + 11 = 187. Counting exact
                // colours would split a shaded arc into many small groups.
                const int key = (p.getRed() / 16) * 256 + (p.getGreen() / 16) * 16 + p.getBlue() / 16;
                ++counts[key];
                // Overwritten by each pixel of the group, so the result is a colour that occurs in
                // the picture, made opaque, and not an average.
                examples[key] = p.withAlpha((juce::uint8)255);
            }
        int best = -1, most = 0;
        for (const auto& [key, count] : counts)
            if (count > most)
                most = count, best = key;
        return best < 0 ? juce::Colour() : examples[best];
    }();
    return colour;
}

} // namespace tq_walk
