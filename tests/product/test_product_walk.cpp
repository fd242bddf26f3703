// The product walk: the deliverables as shipped, started as a user starts them (the standalone
// program; each plug-in in a host process of this program), driven through their windows with
// real input under a window manager, and checked through what a user sees (pictures of the
// window) and what the product writes (its settings, the auto-saved patch, the host's state).
// Every start is a new process on the same user's folders: a first start on empty folders, and a
// second start that must bring back what the first left.
#include "ProductWalk.h"

#include <cmath>

using namespace tq_walk;

namespace
{

/** How long a starting window must stay the same before the walk takes it as started: the
    start-up runs steps a second apart. */
constexpr int start_calm_ms = 1000;

/** The skin the walk chooses in the settings panel: entry "2" of "0" to "6", the third skin (neither
    the image skin nor the first). */
constexpr int chosen_skin = 2;

/** Success when the editor has the design size times `zoom` (one pixel of rounding allowed). */
::testing::AssertionResult editor_at(ProductStart& start, juce::Point<int> design_size, double zoom)
{
    const auto editor = start.editor_bounds();
    const auto window = start.window_bounds();
    const juce::Point<int> expected((int)std::lround(design_size.x * zoom),
                                    (int)std::lround(design_size.y * zoom));
    if (std::abs(editor.getWidth() - expected.x) <= 1 && std::abs(editor.getHeight() - expected.y) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the editor is " << editor.getWidth() << "x" << editor.getHeight() << " (window "
           << window.getWidth() << "x" << window.getHeight() << "), not the design size " << design_size.x
           << "x" << design_size.y << " times the zoom " << zoom << ": " << expected.x << "x" << expected.y;
}

/** A design rectangle in the picture of an editor shown at `zoom`. */
juce::Rectangle<int> in_picture(juce::Rectangle<float> design_area, double zoom)
{
    return (design_area * (float)zoom).toNearestInt();
}

/** The filter's Key Track and Frequency knobs, whose defaults are their maximum: the image skin
    draws each of them with the full arc of its film strip's last frame. */
juce::Rectangle<int> knob_cell(int row, int column, double zoom)
{
    const auto centre = design::control_in_section("Filter", row, 4, column, 3);
    return in_picture(juce::Rectangle<float>(56.0f, 90.0f).withCentre(centre), zoom);
}

/** Pixels of the image skin's arc colour on the two knobs. */
int arc_pixels(const juce::Image& picture, double zoom)
{
    const auto colour = image_skin_arc_colour();
    return count_near(picture, knob_cell(0, 2, zoom), colour, 24) +
           count_near(picture, knob_cell(2, 1, zoom), colour, 24);
}

/** The film strip's last frame shows about 1300 arc pixels on a 128-pixel-wide knob: the filter's
    two knobs at their maximum, some 45 pixels wide at zoom 1, about 180 together. Fewer than half
    of that at the zoom means another skin (the others draw no arc in that colour). */
double image_skin_arc_pixels(double zoom)
{
    return 100.0 * zoom * zoom;
}

::testing::AssertionResult drawn_in_image_skin(const juce::Image& picture, double zoom)
{
    const int pixels = arc_pixels(picture, zoom);
    if (pixels >= image_skin_arc_pixels(zoom))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the knobs are not drawn from the image skin's film strip: the filter's "
              "Key Track and Frequency knobs (at their maximum by default) show "
           << pixels << " pixels of its arc colour " << image_skin_arc_colour().toDisplayString(false)
           << ", at least " << image_skin_arc_pixels(zoom) << " expected";
}

::testing::AssertionResult not_in_image_skin(const juce::Image& picture, double zoom)
{
    const int pixels = arc_pixels(picture, zoom);
    if (pixels < image_skin_arc_pixels(zoom) / 2.5)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the knobs are still drawn from the image skin's film strip (" << pixels
           << " pixels of its arc colour on the filter's Key Track and Frequency knobs)";
}

::testing::AssertionResult envelope_shown(const juce::Image& picture, double zoom,
                                          const juce::String& section)
{
    // The middle of the display: clear of its outline and of the controls around it.
    const auto display = design::envelope_display(section);
    const auto area =
        in_picture(display.reduced(display.getWidth() * 0.1f, display.getHeight() * 0.15f), zoom);
    const auto drawn = not_one_colour(picture, area);
    if (!drawn)
        return ::testing::AssertionFailure()
               << section << "'s envelope display is not drawn: " << drawn.message();
    const auto share = share_in_shades_of(picture, area, colours::envelope(section));
    if (share < 0.1)
        return ::testing::AssertionFailure()
               << section << "'s envelope display is not shown: only " << juce::roundToInt(share * 100.0)
               << "% of " << area.toString() << " is drawn in shades of the envelope colour "
               << colours::envelope(section).toDisplayString(false);
    return ::testing::AssertionSuccess();
}

/** Pixels of the Store alert colour in the status bar, which holds the presets bar. */
int store_alert_pixels(const juce::Image& picture, double zoom)
{
    return count_near(picture, in_picture(design::status_bar(), zoom), colours::store_alert, 40);
}

::testing::AssertionResult nothing_marked_edited(const juce::Image& picture, double zoom)
{
    const auto bar = in_picture(design::status_bar(), zoom);
    const auto drawn = not_one_colour(picture, bar);
    if (!drawn)
        return ::testing::AssertionFailure()
               << "the presets bar is not drawn in the status bar: " << drawn.message();
    const int red = store_alert_pixels(picture, zoom);
    if (red > 20)
        return ::testing::AssertionFailure()
               << "the presets bar marks the patch as edited: " << red
               << " pixels of the Store button's alert colour " << colours::store_alert.toDisplayString(false)
               << " in " << bar.toString();
    return ::testing::AssertionSuccess();
}

/** The help a first start shows over the page, put away for good as a user does: "Don't show
    Help at startup". Success when the picture changed with it. */
::testing::AssertionResult put_help_away(ProductStart& start, const juce::Image& with_help,
                                         const juce::String& name)
{
    start.desktop.click(start.on_screen(design::skip_help_button().getCentre()));
    start.settle();
    const auto without = start.picture(name);
    const auto changed = differing_share(with_help, without);
    if (changed > 0.2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "clicking \"Don't show Help at startup\" changed only " << juce::roundToInt(changed * 100.0)
           << "% of the window: the help was "
              "not shown at the first start or did not go";
}

/** The first-start settings: the image skin chosen as the default. */
void expect_default_skin_stored(const juce::File& properties)
{
    const auto values = read_properties(properties);
    const auto skin = values.find("skin");
    const auto set = values.find("default_skin_set");
    EXPECT_TRUE(skin != values.end() && skin->second == "4")
        << "the first start did not store the image skin: \"skin\" is "
        << (skin != values.end() ? skin->second : juce::String("missing")) << " in "
        << properties.getFullPathName();
    EXPECT_TRUE(set != values.end() && (set->second == "1" || set->second == "true"))
        << "the first start did not note that the default skin is set (\"default_skin_set\")";
}

/** Success when the display can carry the walk: XTest for a user's input, a window manager, and
    room for the window at its design size with the settings open. */
::testing::AssertionResult desktop_for_walk(X11Desktop& desktop)
{
    if (!desktop.is_open())
        return ::testing::AssertionFailure() << "cannot open the display " << std::getenv("DISPLAY");
    if (!desktop.has_xtest())
        return ::testing::AssertionFailure()
               << "the X server offers no XTest: the walk cannot send a user's input";
    if (desktop.window_manager().empty())
        return ::testing::AssertionFailure()
               << "no window manager runs on the display: the walk drives the product "
                  "on a user's desktop (scripts/test.sh starts openbox)";
    const auto screen = desktop.screen();
    const auto needed = design::window_size(true);
    if (screen.getWidth() < needed.x + 40 || screen.getHeight() < needed.y + 60)
        return ::testing::AssertionFailure()
               << "the screen (" << screen.getWidth() << "x" << screen.getHeight()
               << ") is too small for the window at its design size with the settings "
                  "open ("
               << needed.x << "x" << needed.y << ")";
    return ::testing::AssertionSuccess();
}

constexpr const char* needs_display =
    "needs a display with a window manager (scripts/test.sh runs the walk under "
    "Xvfb with openbox)";

class ProductWalk : public ::testing::TestWithParam<Product>
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << needs_display;
        desktop = std::make_unique<X11Desktop>();
        ASSERT_TRUE(desktop_for_walk(*desktop));
    }

    Product product() const { return GetParam(); }

    /** The product's parameter table, made when first asked for. */
    const VireTable& table()
    {
        if (vire_table == nullptr)
            vire_table = std::make_unique<VireTable>();
        return *vire_table;
    }

    std::unique_ptr<X11Desktop> desktop;

private:
    std::unique_ptr<VireTable> vire_table;
};

} // namespace

// A first start on empty folders: the window at its design size in the image skin with the
// envelope displays shown and nothing marked as edited; closed through the window manager, the
// product ends cleanly and has kept the start-up patch (the patch store's entry 0, every value at
// its default) as the live patch.
TEST_P(ProductWalk, FirstStart)
{
    UserMachine machine(product(), "first_start");
    {
        ProductStart start(machine, *desktop, 1);
        ASSERT_TRUE(start.has_window());
        start.settle(20000, start_calm_ms);
        const auto with_help = start.picture("01_first_start");
        const auto at_size = editor_at(start, design::window_size(false), 1.0);
        EXPECT_TRUE(at_size) << "at the first start";
        // The walk finds what it looks at by the window's layout, from its design size.
        if (at_size)
        {
            EXPECT_TRUE(put_help_away(start, with_help, "02_help_put_away"));
            const auto shot = start.picture("02_help_put_away");
            EXPECT_TRUE(drawn_in_image_skin(shot, 1.0)) << "at the first start";
            for (const auto* section : {"Env A", "Env 1", "Env 2"})
                EXPECT_TRUE(envelope_shown(shot, 1.0, section))
                    << "at the first start (setting \"show_env\")";
            EXPECT_TRUE(nothing_marked_edited(shot, 1.0)) << "after the start-up, before any edit";
        }
        EXPECT_TRUE(start.close());
    }

    expect_default_skin_stored(machine.properties_file());

    const auto live = read_auto_saved_patch(machine.user_folder());
    ASSERT_TRUE(live.found) << "the product wrote no edit buffer (" << live.source << ") when it closed";
    EXPECT_EQ(live.name, "Init P1") << "the live patch is not the patch store's entry 0";
    EXPECT_TRUE(at_defaults(live, table()));
    EXPECT_TRUE(same_values(live, read_store_patch(machine.user_folder(), 0)))
        << "the live patch has edits nobody made";

    if (product() != Product::standalone)
    {
        const auto state = read_state_patch(product(), machine.project_file());
        ASSERT_TRUE(state.found) << "the host's saved state holds no edit buffer (" << state.source << ")";
        EXPECT_EQ(state.name, "Init P1") << "the host's state does not hold the patch store's entry 0";
        EXPECT_TRUE(at_defaults(state, table()));
    }
}

// A first run in which the user opens the settings from the bottom bar, chooses another skin,
// resizes the editor by its corner and turns a knob; then a second start on the same folders,
// which must come back at the size, in the skin, with the settings open and with the edited patch
// the first run was left with.
TEST_P(ProductWalk, SecondStart)
{
    UserMachine machine(product(), "second_start");
    juce::Rectangle<int> left_at;
    juce::Image left_as;
    double zoom = 1.0;
    {
        ProductStart start(machine, *desktop, 1);
        ASSERT_TRUE(start.has_window());
        start.settle(20000, start_calm_ms);
        const auto with_help = start.picture("01_first_start");
        ASSERT_TRUE(editor_at(start, design::window_size(false), 1.0))
            << "the walk finds the controls by the window's layout, from its design size";
        EXPECT_TRUE(put_help_away(start, with_help, "02_help_put_away"));

        // The bottom bar's "Settings" opens the settings panel under the page.
        desktop->click(start.on_screen(design::bottom_bar_button("Settings").getCentre()));
        start.settle();
        const auto settings_open = start.picture("03_settings");
        ASSERT_TRUE(editor_at(start, design::window_size(true), 1.0))
            << "clicking the bottom bar's \"Settings\" did not open the settings panel";

        // The skin combo box opens its choices under it: "0" to "6" row by row in two columns.
        const auto combo = design::skin_combo();
        desktop->click(start.on_screen(combo.getCentre()));
        start.settle(5000);
        const auto choices = start.picture("04_skin_choices");
        const auto below_combo = juce::Rectangle<float>::leftTopRightBottom(
                                     combo.getX() - 100.0f, combo.getBottom(), combo.getRight() + 100.0f,
                                     (float)design::window_size(true).y)
                                     .toNearestInt();
        const auto grid = changed_area(settings_open, choices, below_combo);
        ASSERT_FALSE(grid.isEmpty()) << "clicking the skin combo box showed no choices under it";
        const auto cell = juce::Point<int>(grid.getX() + grid.getWidth() * (2 * (chosen_skin % 2) + 1) / 4,
                                           grid.getY() + grid.getHeight() * (2 * (chosen_skin / 2) + 1) / 8);
        desktop->click(start.editor_bounds().getPosition() + cell);
        start.settle();
        const auto reskinned = start.picture("05_skin_" + juce::String(chosen_skin));
        const auto key_track = knob_cell(0, 2, 1.0);
        EXPECT_GT(
            differing_share(settings_open.getClippedImage(key_track), reskinned.getClippedImage(key_track)),
            0.05)
            << "choosing skin \"" << chosen_skin << "\" did not change how the knobs are drawn";
        EXPECT_TRUE(not_in_image_skin(reskinned, 1.0)) << "after choosing skin \"" << chosen_skin << "\"";

        // The editor's bottom-right resize corner, dragged up and left by a fifth.
        const auto editor = start.editor_bounds();
        const auto corner = editor.getBottomRight() - juce::Point<int>(5, 5);
        desktop->drag(corner, corner - juce::Point<int>(editor.getWidth() / 5, editor.getHeight() / 5));
        start.settle();
        const auto resized = start.picture("06_resized");
        zoom = start.zoom();
        ASSERT_LT(start.editor_bounds().getWidth(), editor.getWidth() - 100)
            << "dragging the editor's resize corner did not make it smaller";
        EXPECT_TRUE(editor_at(start, design::window_size(true), zoom)) << "after the resize";

        // Three wheel steps up on the filter's resonance knob (row 4 of 4, column 2 of 3; at its
        // minimum by default).
        const auto knob = design::control_in_section("Filter", 3, 4, 1, 3);
        desktop->wheel(start.on_screen(knob), 3);
        start.settle();
        left_as = start.picture("07_edited");
        const auto knob_area = in_picture(juce::Rectangle<float>(60.0f, 60.0f).withCentre(knob), zoom);
        EXPECT_GT(differing_share(resized.getClippedImage(knob_area), left_as.getClippedImage(knob_area)),
                  0.01)
            << "the wheel on the filter's resonance knob did not turn it";
        EXPECT_GT(store_alert_pixels(left_as, zoom), 20) << "the edit did not mark the patch as edited";
        left_at = start.editor_bounds();
        EXPECT_TRUE(start.close());
    }

    const auto settings = read_properties(machine.properties_file());
    EXPECT_EQ(settings.count("skin") ? settings.at("skin") : "missing", juce::String(chosen_skin))
        << "the chosen skin is not stored";
    EXPECT_EQ(settings.count("show_sub_panel") ? settings.at("show_sub_panel") : "missing", "1")
        << "the open settings panel is not stored";
    EXPECT_NEAR(settings.count(zoom_key(product())) ? settings.at(zoom_key(product())).getDoubleValue() : 0.0,
                zoom, 0.01)
        << "the zoom is not stored under \"" << zoom_key(product()) << "\"";
    const auto edited = read_auto_saved_patch(machine.user_folder());
    ASSERT_TRUE(edited.found) << "the product wrote no edit buffer (" << edited.source << ") when it closed";
    int resonance = 0;
    EXPECT_TRUE(table().value_of(edited, "/filter/res", resonance) && resonance > 0)
        << "the auto-saved patch does not hold the turned resonance (it reads " << resonance << ")";
    if (product() != Product::standalone)
    {
        EXPECT_TRUE(same_values(read_state_patch(product(), machine.project_file()), edited))
            << "the host's saved state does not hold the edited patch";
    }

    {
        ProductStart start(machine, *desktop, 2);
        ASSERT_TRUE(start.has_window());
        start.settle(20000, start_calm_ms);
        const auto shot = start.picture("08_second_start");
        const auto editor = start.editor_bounds();
        EXPECT_EQ(editor.getWidth(), left_at.getWidth())
            << "the second start does not restore the editor's size";
        EXPECT_EQ(editor.getHeight(), left_at.getHeight())
            << "the second start does not restore the editor's size (with the settings open)";
        const auto key_track = knob_cell(0, 2, zoom);
        EXPECT_LT(differing_share(left_as.getClippedImage(key_track), shot.getClippedImage(key_track)), 0.05)
            << "the second start does not draw the knobs in the chosen skin \"" << chosen_skin << "\"";
        EXPECT_LT(differing_share(shot, left_as), 0.02)
            << "the second start does not look as the first run was left: "
            << juce::roundToInt(differing_share(shot, left_as) * 100.0) << "% of the pixels differ (pictures "
            << machine.pictures.getFullPathName() << ")";
        EXPECT_TRUE(start.close());
    }

    EXPECT_TRUE(same_values(read_auto_saved_patch(machine.user_folder()), edited))
        << "the second start did not bring back the edited patch";
    if (product() != Product::standalone)
    {
        EXPECT_TRUE(same_values(read_state_patch(product(), machine.project_file()), edited))
            << "the host's state after the second start does not hold the edited patch";
    }
}

INSTANTIATE_TEST_SUITE_P(Products, ProductWalk,
                         ::testing::Values(Product::standalone, Product::vst3, Product::vst2),
                         [](const ::testing::TestParamInfo<Product>& product)
                         { return product_name(product.param); });

// The editor's views that its buttons show, one after the other from the main view and left
// again: the modulation view (the main selector's "Mod", second of its four buttons "Synth",
// "Mod", "D-Ozara", "Tuning"; left by "Synth"), the FM view (the voice section's second header
// button), LFO 3 and 4 (the first header buttons of the two LFO sections; left by them again) and
// the wavetable view (the arpeggiator's first header button), the D-Ozara and the tuning view (the
// selector's third and fourth buttons), and the side panel's pages (its bottom bar's buttons; left
// by "Hide"). The FM and the wavetable view take the voice section's place and are left by their
// first header button, "Voice" and "Voice/Arp", where the voice section's first is. The pictures
// show the editor in each of them.
TEST(ProductViews, Standalone)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << needs_display;
    X11Desktop desktop;
    ASSERT_TRUE(desktop_for_walk(desktop));
    UserMachine machine(Product::standalone, "views");
    ProductStart start(machine, desktop, 1);
    ASSERT_TRUE(start.has_window());
    start.settle(20000, start_calm_ms);
    const auto with_help = start.picture("01_first_start");
    ASSERT_TRUE(editor_at(start, design::window_size(false), 1.0))
        << "the walk finds the buttons by the window's layout, from its design size";
    ASSERT_TRUE(put_help_away(start, with_help, "02_main_view"));
    const auto main_view = start.picture("02_main_view");

    struct View
    {
        const char* name;
        std::vector<juce::Point<float>> show, leave; ///< the buttons clicked, in order
    };
    const auto bar = [](const char* caption) { return design::bottom_bar_button(caption).getCentre(); };
    const auto lfo_buttons =
        std::vector<juce::Point<float>>{design::header_button("LFO 1", 0), design::header_button("LFO 2", 0)};
    const View views[] = {
        {"modulation", {design::view_button(1, 4)}, {design::view_button(0, 4)}},
        {"fm", {design::header_button("Voice", 1)}, {design::header_button("Voice", 0)}},
        {"lfo34", lfo_buttons, lfo_buttons},
        {"wavetables", {design::header_button("Arp", 0)}, {design::header_button("Voice", 0)}},
        {"dozara", {design::view_button(2, 4)}, {design::view_button(0, 4)}},
        {"tuning", {design::view_button(3, 4)}, {design::view_button(0, 4)}},
        {"xy_performance", {bar("XY / Performance")}, {bar("Hide")}},
        {"randomise_morph", {bar("Randomise / Morph")}, {bar("Hide")}},
        {"favourites", {bar("Favourites")}, {bar("Hide")}},
        {"browse", {bar("Browse")}, {bar("Hide")}},
    };
    int number = 3;
    for (const auto& view : views)
    {
        for (const auto& button : view.show)
        {
            desktop.click(start.on_screen(button));
            start.settle();
        }
        const auto shown = start.picture(juce::String(number++).paddedLeft('0', 2) + "_" + view.name);
        EXPECT_GT(differing_share(main_view, shown), 0.02)
            << "the buttons of the " << view.name << " view changed nothing";
        for (const auto& button : view.leave)
        {
            desktop.click(start.on_screen(button));
            start.settle();
        }
        const auto back =
            start.picture(juce::String(number++).paddedLeft('0', 2) + "_" + view.name + "_left");
        EXPECT_LT(differing_share(main_view, back), 0.01)
            << "leaving the " << view.name << " view did not bring back the main view";
    }
    EXPECT_TRUE(start.close());
}

namespace
{
/** Success when the whole window (with any frame the window manager draws) lies within the
    screen's user area, and the settings panel's "Load" and "Save" row with it. */
::testing::AssertionResult within_user_area(ProductStart& start)
{
    const auto area = start.desktop.user_area();
    const auto window = start.desktop.outer_bounds(start.window);
    if (!area.contains(window))
        return ::testing::AssertionFailure()
               << "the window (" << window.toString() << ") reaches past the screen's user area ("
               << area.toString() << ")";
    const auto row = design::settings_file_row();
    const auto on_screen = juce::Rectangle<int>::leftTopRightBottom(
        start.on_screen(row.getTopLeft()).x, start.on_screen(row.getTopLeft()).y,
        start.on_screen(row.getBottomRight()).x, start.on_screen(row.getBottomRight()).y);
    if (!area.contains(on_screen))
        return ::testing::AssertionFailure()
               << "the settings panel's \"Load\" and \"Save\" row (" << on_screen.toString()
               << ") is off the screen's user area (" << area.toString() << ")";
    return ::testing::AssertionSuccess();
}
} // namespace

// The window zoomed beyond what the screen holds, with the side panel's settings open: the zoom
// slider's largest zoom (1.5; 1.25 already makes the window 2133 x 1171 on a 1920 x 1080 screen)
// leaves the whole window, the settings' "Load" and "Save" row included, within the screen's user
// area, also at the next start. Going from view to view (the main selector's "Tuning", "Motion"
// and "Synth", the side panel's "XY / Performance" and "Settings") then keeps the window's size
// and place.
TEST(ProductWindowSize, Standalone)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << needs_display;
    X11Desktop desktop;
    ASSERT_TRUE(desktop_for_walk(desktop));
    UserMachine machine(Product::standalone, "window_size");
    {
        ProductStart start(machine, desktop, 1);
        ASSERT_TRUE(start.has_window());
        start.settle(20000, start_calm_ms);
        const auto with_help = start.picture("01_first_start");
        ASSERT_TRUE(editor_at(start, design::window_size(false), 1.0))
            << "the walk finds the controls by the window's layout, from its design size";
        ASSERT_TRUE(put_help_away(start, with_help, "02_help_put_away"));
        desktop.click(start.on_screen(design::bottom_bar_button("Settings").getCentre()));
        start.settle();
        ASSERT_TRUE(editor_at(start, design::window_size(true), 1.0))
            << "clicking the bottom bar's \"Settings\" did not open the settings panel";

        desktop.click(start.on_screen(design::zoom_slider_end()));
        start.settle();
        start.picture("03_largest_zoom");
        EXPECT_GT(start.zoom(), 1.05) << "the zoom slider's end did not zoom the window";
        EXPECT_TRUE(within_user_area(start)) << "after choosing the largest zoom";
        EXPECT_TRUE(editor_at(start, design::window_size(true), start.zoom()))
            << "after choosing the largest zoom";
        EXPECT_TRUE(start.close());
    }

    // The motion page, switched on in the settings file while the program is closed (README).
    ASSERT_TRUE(write_property(machine.properties_file(), "has_motion", "1"));
    ProductStart start(machine, desktop, 2);
    ASSERT_TRUE(start.has_window());
    start.settle(20000, start_calm_ms);
    start.picture("04_second_start");
    EXPECT_TRUE(within_user_area(start)) << "at the second start";
    const auto zoom = start.zoom();
    EXPECT_TRUE(editor_at(start, design::window_size(true), zoom)) << "at the second start";

    // The main selector: "Synth", "Mod", "Motion", "D-Ozara", "Tuning".
    struct Step
    {
        const char* name;
        juce::Point<float> button;
    };
    const Step steps[] = {
        {"tuning", design::view_button(4, 5)},
        {"motion", design::view_button(2, 5)},
        {"synth", design::view_button(0, 5)},
        {"xy_performance", design::bottom_bar_button("XY / Performance").getCentre()},
        {"settings", design::bottom_bar_button("Settings").getCentre()},
    };
    const auto placed = desktop.outer_bounds(start.window);
    int number = 5;
    for (const auto& step : steps)
    {
        desktop.click(start.on_screen(step.button));
        start.settle();
        const auto shown = start.picture(juce::String(number++).paddedLeft('0', 2) + "_" + step.name);
        EXPECT_EQ(desktop.outer_bounds(start.window), placed)
            << "the window changed its size or place going to " << step.name;
    }
    EXPECT_TRUE(within_user_area(start)) << "after the views";
    EXPECT_TRUE(start.close());
}
