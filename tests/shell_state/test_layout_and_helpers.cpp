/*
 * Covers the process-wide layout and a group of small helpers. Flags and the "phone_mode" setting
 * of a state go through apply_simulated_device() or apply_layout_simulation() into Layout, whose
 * static values the tests then read back. Further tests cover the interaction switches and the
 * display mode derived from them, text contrast, range mapping, plugin format names and the skin
 * list. Tests that use StateTest get their layout reset; the plain TEST cases have to prepare or
 * restore the shared values they touch themselves.
 */
#include "StateFixtures.h"

#include "device/VireApp.h"
#include "platform/Screen.h"
#include "shell/DisplayMode.h"
#include "core/Helpers.h"
#include "core/Skins.h"
#include "doubles/FixedScreen.h"

using qvr_audio_app::Layout;
using tq_state_test::FlaggedState;
using tq_state_test::StateTest;

namespace
{

/** Replaces the main display's user area for the lifetime of the object. */
struct ScopedUserArea
{
    explicit ScopedUserArea(juce::Rectangle<int> area) : screen(area) {}
    qvr_platform::FixedScreen screen;
};

// The first two fields are the input, the rest is the expected layout. "phone_mode" turns a
// simulated tablet into a phone layout but keeps its screen size, and it leaves a simulated
// phone's mode off. If a tablet and a phone are both requested, the tablet wins.
struct SimulationCase
{
    std::vector<const char*> flags;
    bool phone_mode_setting;
    bool tablet, phone, phone_mode;
    juce::Rectangle<int> area;
};

} // namespace

TEST_F(StateTest, SimulatedDevicesChooseLayoutAndScreen)
{
    // An empty rectangle is what Layout reports after a reset, so these rows expect the area to be
    // left alone.
    const juce::Rectangle<int> desktop{0, 0, 0, 0};
    // clang-format off
    const SimulationCase cases[] = {
        //  flags                                  phone_mode  tablet phone  mode   area
        {{},                                       false,      false, false, false, desktop},
        {{},                                       true,       false, false, false, desktop},
        {{"ipad_sim"},                             false,      true,  false, false, {0, 0, 1024, 768}},
        {{"ipad_sim"},                             true,       false, true,  true,  {0, 0, 1024, 768}},
        {{"iphone_sim"},                           true,       false, true,  false, {0, 0, 568, 320}},
        {{"android_pad_sim"},                      false,      true,  false, false, {0, 0, 900, 500}},
        {{"android_phone_sim"},                    true,       false, true,  false, {0, 0, 900, 495}},
        {{"iphone_sim", "ipad_sim"},               false,      true,  false, false, {0, 0, 1024, 768}},
        {{"android_phone_sim", "android_pad_sim"}, false,      true,  false, false, {0, 0, 900, 500}},
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // A tablet layout left over from the previous row would itself make the next row read
        // "phone_mode".
        Layout::reset();
        FlaggedState flagged(c.flags);
        flagged.set_property("phone_mode", c.phone_mode_setting);

        qvr_audio_app::apply_simulated_device(&flagged);
        const auto label = juce::StringArray(c.flags.data(), (int)c.flags.size()).joinIntoString(",") +
                           " phone_mode " + juce::String((int)c.phone_mode_setting);
        EXPECT_EQ(Layout::tablet.load(), c.tablet) << label;
        EXPECT_EQ(Layout::phone.load(), c.phone) << label;
        EXPECT_EQ(Layout::phone_mode.load(), c.phone_mode) << label;
        EXPECT_EQ(Layout::get_screen_area(), c.area) << label;
        EXPECT_EQ(qvr_audio_app::is_mobile_layout(), c.tablet || c.phone) << label;
    }

    // A tablet layout already on (a real tablet) reads "phone_mode" too.
    Layout::reset();
    Layout::tablet = true;
    FlaggedState plain;
    plain.set_property("phone_mode", true);
    qvr_audio_app::apply_simulated_device(&plain);
    EXPECT_TRUE(Layout::phone.load());
    EXPECT_TRUE(Layout::phone_mode.load());
}

TEST_F(StateTest, ApplicationConstructionTakesTheSimulatedDeviceOfTheProcessWideState)
{
    // Must come before the App is built, because its constructor is what applies the simulated
    // device.
    qvr_audio_app::ProcessWide::replace_app_state(new FlaggedState({"ipad_sim"}));
    {
        qvr_tq::Vire::App app(nullptr, "2.1.0");
        EXPECT_TRUE(Layout::tablet.load());
        EXPECT_TRUE(qvr_audio_app::is_mobile_layout());
        EXPECT_EQ(Layout::get_screen_area(), juce::Rectangle<int>(0, 0, 1024, 768));
    }
}

TEST_F(StateTest, LayoutSimulationOfAStateSetsTheScreenArea)
{
    // An origin other than (0, 0) shows that the whole rectangle is taken over and not just its
    // size.
    ScopedUserArea user_area({10, 20, 1500, 900});

    FlaggedState desktop;
    desktop.apply_layout_simulation();
    EXPECT_EQ(Layout::get_screen_area(), juce::Rectangle<int>(10, 20, 1500, 900));

    FlaggedState pad({"android_pad_sim"});
    pad.apply_layout_simulation();
    EXPECT_EQ(Layout::get_screen_area(), juce::Rectangle<int>(0, 0, 900, 500));

    // In a mobile layout without a simulated device the area stays as it is.
    Layout::tablet = true;
    desktop.apply_layout_simulation();
    EXPECT_EQ(Layout::get_screen_area(), juce::Rectangle<int>(0, 0, 900, 500));
}

TEST_F(StateTest, InteractionSwitchesAndDisplayMode)
{
    // Numbers 0 and 18 lie just outside the valid range: reading them gives false, and setting
    // them below has no effect.
    for (int n = 0; n <= 18; ++n)
        EXPECT_FALSE(Layout::get_switch(n)) << n;
    Layout::set_switch(0, true);
    Layout::set_switch(18, true);
    EXPECT_FALSE(Layout::get_switch(0));
    EXPECT_FALSE(Layout::get_switch(18));

    // Before start-up (every switch off) and in phone and tablet starts: mode 1.
    EXPECT_EQ(qvr_audio_app::DisplayMode::compute_display_mode(false, false), 1);

    Layout::apply_desktop_switches();
    for (int n = 1; n <= Layout::num_switches; ++n)
        EXPECT_EQ(Layout::get_switch(n), n == 1 || n == 2 || n == 3 || n == 8 || n == 9) << n;

    struct Case
    {
        bool layout_flag, external;
        std::vector<int> extra_switches;
        int mode;
    };
    // With the desktop switches on, the base result is 6, and switch 4 turns it into 2. The layout
    // flag forces 1. An external display also gives 1 unless switch 16 is on; then it gives 6, or
    // 2 if switch 17 is on as well.
    const Case cases[] = {
        {false, false, {}, 6}, {true, false, {}, 1},   {false, false, {4}, 2},
        {false, true, {}, 1},  {false, true, {16}, 6}, {false, true, {16, 17}, 2},
    };
    for (const auto& c : cases)
    {
        // The switches are shared by the whole process, so the ones a row may add are cleared
        // before the next row.
        for (int n : {4, 16, 17})
            Layout::set_switch(n, false);
        for (int n : c.extra_switches)
            Layout::set_switch(n, true);
        FlaggedState state;
        qvr_audio_app::DisplayMode record(&state, c.layout_flag, c.external);
        EXPECT_EQ(record.display_mode, c.mode);
        EXPECT_EQ(record.default_display_mode, c.mode);
        EXPECT_EQ(record.state, &state);
        EXPECT_EQ(record.layout_flag, c.layout_flag);
        EXPECT_FALSE(record.flag);
        EXPECT_TRUE(record.entries.empty());
    }
}

TEST(Helpers, ContrastingTextColour)
{
    // The results fit a brightness of 0.299 R + 0.587 G + 0.114 B, with black text only above one
    // half. For 0x8E8638 that is (42.458 + 78.658 + 6.384) / 255 = 0.5, so the text is white;
    // 0xE145AD also lands on 0.5. Alpha is ignored, as the transparent yellow row shows.
    const std::pair<juce::uint32, juce::uint32> cases[] = {
        {0xFF808080u, 0xFF000000u}, {0xFF404040u, 0xFFFFFFFFu}, {0xFF000000u, 0xFFFFFFFFu},
        {0xFFFFFFFFu, 0xFF000000u}, {0xFF00FF00u, 0xFF000000u}, {0xFF0000FFu, 0xFFFFFFFFu},
        {0xFFFF0000u, 0xFFFFFFFFu}, {0x00FFFF00u, 0xFF000000u}, {0xFF8E8638u, 0xFFFFFFFFu}, // exactly 0.5
        {0xFFE145ADu, 0xFFFFFFFFu},
    };
    for (const auto& [background, text] : cases)
        EXPECT_EQ(qvr_app::contrasting_text_colour(juce::Colour(background)).getARGB(), text)
            << juce::String::toHexString((int)background);
}

TEST(Helpers, RangeMapping)
{
    // A value outside [a, b] maps to 0.0 and not to the nearer end, even where 0 is not in the
    // target range: 2.0 against 3..3 gives 0.0 although the target starts at 10. NaN is treated as
    // outside too. A target that runs downwards is allowed.
    struct Case
    {
        double v, a, b, c, d;
        double mapped;
        int rounded;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // clang-format off
    const Case cases[] = {
        //  v      a    b    c     d      map_range  to_int
        {0.5,    0,   1,   0,    127,   63.5,      64},   // ties go to the even neighbour
        {0.0,    0,   1,   0,    127,   0.0,       0},
        {1.0,    0,   1,   0,    127,   127.0,     127},
        {62.5,   0,   127, 0,    127,   62.5,      62},
        {1.5,    0,   1,   0,    127,   0.0,       0},    // outside [a, b]
        {-0.1,   0,   1,   0,    127,   0.0,       0},
        {5.0,    0,   10,  100,  200,   150.0,     150},
        {5.0,    0,   10,  200,  100,   150.0,     150},
        {3.0,    3,   3,   10,   20,    10.0,      10},   // zero-width range: no division by zero
        {2.0,    3,   3,   10,   20,    0.0,       0},
        {nan,    0,   1,   0,    127,   0.0,       0},
    };
    // clang-format on
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(qvr_app::map_range(c.v, c.a, c.b, c.c, c.d), c.mapped) << c.v;
        EXPECT_EQ(qvr_app::map_range_to_int(c.v, c.a, c.b, c.c, c.d), c.rounded) << c.v;
    }

    // The last argument sets how far the result may rise above the lower target: 10 + 1.0 * 63.5 =
    // 73.5, and with 0 it stays at 10. Values out of range and zero-width ranges behave as in
    // map_range().
    EXPECT_DOUBLE_EQ(qvr_app::map_range_scaled(0.5, 0, 1, 0, 127, 127), 63.5);
    EXPECT_DOUBLE_EQ(qvr_app::map_range_scaled(1.0, 0, 1, 10, 137, 63.5), 73.5);
    EXPECT_DOUBLE_EQ(qvr_app::map_range_scaled(1.0, 0, 1, 10, 137, 0), 10.0);
    EXPECT_DOUBLE_EQ(qvr_app::map_range_scaled(2.0, 0, 1, 10, 137, 127), 0.0);
    EXPECT_DOUBLE_EQ(qvr_app::map_range_scaled(4.0, 4, 4, 10, 137, 127), 10.0);
}

TEST(Helpers, PluginFormatName)
{
    using qvr_audio_app::ProcessWide;
    // This test has no fixture, and StateTest does not reset these flags either, so they are put
    // back by hand at the end. Keep the checks in between non-fatal, or a failure would skip the
    // restore.
    const bool saved[] = {ProcessWide::is_vst3, ProcessWide::is_vst2, ProcessWide::is_au,
                          ProcessWide::is_standalone};
    struct Case
    {
        bool vst3, vst2, au;
        const char* name;
    };
    const Case cases[] = {{true, false, false, "vst3"},
                          {false, true, false, "vst"},
                          {false, false, true, "au"},
                          {false, false, false, ""}};
    for (const auto& c : cases)
    {
        ProcessWide::is_vst3 = c.vst3;
        ProcessWide::is_vst2 = c.vst2;
        ProcessWide::is_au = c.au;
        EXPECT_EQ(qvr_audio_app::get_plugin_format_name(), c.name);
    }
    ProcessWide::is_vst3 = saved[0];
    ProcessWide::is_vst2 = saved[1];
    ProcessWide::is_au = saved[2];
    ProcessWide::is_standalone = saved[3];
}

namespace
{
// The renderer interface belongs to the GUI layer; the list only shares renderers, so an opaque
// token that owns an int stands in for one here.
std::shared_ptr<qvr_app::Skin_Renderer> token_renderer()
{
    // The aliasing constructor shares ownership of the int but exposes its address under the
    // renderer type. The pointer may be compared and counted, never dereferenced.
    auto owner = std::make_shared<int>(0);
    return {owner, reinterpret_cast<qvr_app::Skin_Renderer*>(owner.get())};
}
} // namespace

TEST(Skins, ListCurrentSkinAndSharedRenderers)
{
    // The list is process-wide, so start from empty; with no skins the lookup returns a
    // placeholder with index -1 and corner size 7.
    qvr_app::clear_skin_list();
    auto empty = qvr_app::get_first_skin();
    EXPECT_EQ(empty.index, -1);
    EXPECT_EQ(empty.corner_size, 7);
    EXPECT_EQ(empty.renderer, nullptr);

    auto renderer = token_renderer();
    std::weak_ptr<qvr_app::Skin_Renderer> watch = renderer;
    qvr_app::add_skin({3, 1, renderer});
    qvr_app::add_skin({5, 2, token_renderer()});
    // Repeats index 3 on purpose: find_skin() returns the first entry added, so the corner size
    // stays 1.
    qvr_app::add_skin({3, 9, nullptr});
    // Drops the test's own reference, so that the weak pointer now follows only the list and the
    // current skin.
    renderer.reset();

    EXPECT_EQ(qvr_app::get_first_skin().index, 3);
    EXPECT_EQ(qvr_app::find_skin(3).corner_size, 1);
    EXPECT_EQ(qvr_app::find_skin(5).corner_size, 2);
    EXPECT_EQ(qvr_app::find_skin(42).index, -1);
    EXPECT_EQ(qvr_app::find_skin(42).corner_size, 7);

    // The current skin shares the renderer; clearing the list leaves it alive until the
    // current skin lets go (as a state's destructor does).
    qvr_app::set_current_skin(qvr_app::find_skin(3));
    qvr_app::clear_skin_list();
    EXPECT_EQ(qvr_app::get_num_skins(), 0);
    EXPECT_FALSE(watch.expired());
    {
        qvr_app::AppState state("Tonquill-Test", "Test", "Test");
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(qvr_app::get_current_skin().index, -1);
}
