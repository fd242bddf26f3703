// "Rand" on the randomise panel with its fresh settings ("Dials Only" on) in the window as the
// product composes it: every oscillator wave it chooses is one the synthesizer holds, and the
// wave selector names it.
#include "WindowRig.h"

#include "controls/MySlider.h"
#include "pages/UIComponent_Base.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "perform/RandControls.h"
#include "perform/SubPanel.h"
#include "plugin/PageComposition.h"
#include "window/PageRegistry.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

namespace
{
/** The built-in oscillator waves, values 0 to 63 (the device's value list of osc waves). */
const juce::StringArray built_in_waves = {
    "Sin",      "Tri",      "Saw",      "Sq",       "BS Sine",  "Random",   "Zing",     "Tubey",
    "Octaves",  "Wobbler",  "Chords",   "Didgery",  "Harsh",    "Organ",    "E.Piano",  "VoxOooEe",
    "VoxYahEe", "Winds",    "SoftClav", "String",   "BassOrgn", "Acid",     "Buzzy",    "Carousel",
    "Choral",   "Climbing", "CoinFlip", "Deep",     "Dub",      "Eee",      "Eris",     "Flame",
    "Further",  "GlassSaw", "Glassy",   "Granular", "Grime",    "Grow",     "Heavy",    "Hedge",
    "Hungry",   "Ladders",  "Lead",     "Modeling", "Modem",    "Monster",  "Screech",  "SeaBase",
    "Shmorgan", "Spirals",  "Steel",    "Sunrise",  "Swell",    "Thicker",  "Thinner",  "Tides",
    "Tokyo",    "Tops",     "V. Chord", "Variance", "Vocaloid", "Vowelled", "WeirdVox", "Yeah"};

/** The patch image bytes of each oscillator's wave and wavemore. */
const std::pair<int, int> wave_bytes[] = {{54, 55}, {75, 76}, {96, 97}};

/** The composition's pages for one test. */
struct Product_Pages
{
    Product_Pages() { qvr_gui::register_plugin_pages(); }
    ~Product_Pages() { qvr_gui::Page_Registry::clear(); }
};

/** The text the wave selector of oscillator `n` (1 to 3) shows. */
juce::String selector_text(Window_Rig& rig, int n)
{
    auto* wave = rig.app->get_parameters()->find("/osc" + juce::String(n) + "/wave");
    auto* slider = wave != nullptr
                       ? dynamic_cast<qvr_gui::MySlider*>(qvr_gui::get_slider(wave->get_control()))
                       : nullptr;
    auto* combo = slider != nullptr ? slider->value_combo.get() : nullptr;
    return combo != nullptr ? combo->getText() : juce::String("(no selector)");
}

/** Opens the randomise panel through its side-panel door and answers it. */
qvr_gui::RandControls& open_randomiser(Window_Rig& rig)
{
    auto& w = rig.base_window();
    auto* panel = dynamic_cast<qvr_gui::SubPanel*>(w.get_place_page("SubPanel"));
    if (panel == nullptr)
        throw std::runtime_error("the window has no side panel");
    tq_window::click(*panel->button(qvr_gui::Door_Id::side_randomise_and_morph));
    return panel->rand_controls;
}
} // namespace

TEST(RandomiseWaves, WithoutWavetablesNoOscillatorGetsAUserSlot)
{
    // No synthesizer has handed its user wavetables over: only the built-in waves are held.
    Product_Pages pages;
    Window_Rig rig;
    auto& rand = open_randomiser(rig);
    ASSERT_TRUE(rand.dials_only_toggle.getToggleState()) << "a fresh panel randomises dials only";
    auto& table = *rig.app->get_parameters();
    int changes = 0;
    for (int round = 0; round < 30; ++round)
    {
        const int before = table.find("/osc3/wave")->get_value();
        rand.rand_button.triggerClick();
        rig.settle();
        changes += table.find("/osc3/wave")->get_value() != before ? 1 : 0;
        for (int n = 1; n <= 3; ++n)
        {
            const int v = table.find("/osc" + juce::String(n) + "/wave")->get_value();
            ASSERT_TRUE(v >= 0 && v < built_in_waves.size())
                << "round " << round << ": oscillator " << n << " got wave " << v;
            // The controls follow the table on the window's timer.
            rig.settle_until([&] { return selector_text(rig, n) == built_in_waves[v]; }, 500);
            EXPECT_EQ(selector_text(rig, n), built_in_waves[v]) << "round " << round << ", oscillator " << n;
        }
    }
    EXPECT_GT(changes, 10) << "the waves are randomised (they are dials of the grid kind)";
}

TEST(RandomiseWaves, WithTheSynthesizersWavetablesEveryWaveChosenIsShownByName)
{
    Product_Pages pages;
    Window_Rig rig;
    rig.connect(); // the user wavetables are read back from the synthesizer
    auto& rand = open_randomiser(rig);
    auto& table = *rig.app->get_parameters();
    int user_slots = 0;
    for (int round = 0; round < 30; ++round)
    {
        rand.rand_button.triggerClick();
        rig.settle();
        const auto image = rig.sim->edit_patch();
        for (int n = 1; n <= 3; ++n)
        {
            const int v = table.find("/osc" + juce::String(n) + "/wave")->get_value();
            ASSERT_TRUE(v >= 0 && v < 74) << "round " << round << ": wave " << v;
            const auto expected = v < 64 ? built_in_waves[v] : rig.sim->wavetable(v - 64).name.trim();
            rig.settle_until([&] { return selector_text(rig, n) == expected; }, 500);
            EXPECT_EQ(selector_text(rig, n), expected)
                << "round " << round << ", oscillator " << n << ", wave " << v;
            // The synthesizer plays that wave: its wave byte, or its wavemore byte past 3.
            const auto [wave_at, more_at] = wave_bytes[n - 1];
            const int held = image[(size_t)wave_at] < 4 ? image[(size_t)wave_at] : image[(size_t)more_at];
            EXPECT_EQ(held, v) << "round " << round << ", oscillator " << n;
            user_slots += v >= 64 ? 1 : 0;
        }
    }
    EXPECT_GT(user_slots, 0) << "held user slots are chosen too";
}

// The morph slider between a patch on the last built-in wave and one on the last user wavetable
// slot, with no wavetable handed over by a synthesizer: the values between pass over nine user
// slots the synthesizer holds nothing in. Each position gives oscillator 1 a wave it holds, or
// the wave of the patch the slider is nearer to; each end gives that patch's own wave.
TEST(MorphWaves, AMorphTowardsAUserSlotCrossesNoSlotWithoutAWavetable)
{
    Product_Pages pages;
    Window_Rig rig;
    auto& store = *rig.app->get_presets();
    store.get(0, false, true, true).set_value("/osc1/wave", 63, false);
    store.get(1, false, true, true).set_value("/osc1/wave", 73, false);
    auto& w = rig.base_window();
    auto* panel = dynamic_cast<qvr_gui::SubPanel*>(w.get_place_page("SubPanel"));
    ASSERT_NE(panel, nullptr);
    tq_window::click(*panel->button(qvr_gui::Door_Id::side_randomise_and_morph));
    auto& morph = panel->morph_controls;
    morph.preset_1_box.setSelectedItemIndex(0, juce::sendNotificationSync);
    morph.preset_2_box.setSelectedItemIndex(1, juce::sendNotificationSync);
    auto* wave = rig.app->get_parameters()->find("/osc1/wave");
    ASSERT_NE(wave, nullptr);
    juce::Array<int> seen; // the waves in the order the slider gave them
    // The slider starts at 0: the first move is to 1.
    for (int position = 1; position <= 127; ++position)
    {
        morph.morph_slider.setValue(position, juce::sendNotificationSync);
        rig.settle();
        const int v = wave->get_value();
        if (seen.isEmpty() || seen.getLast() != v)
            seen.add(v);
        EXPECT_TRUE(v == 63 || v == 73) << "position " << position << ": wave " << v;
    }
    // From the first patch's wave to the second's, once, at the middle of the way.
    EXPECT_EQ(seen, juce::Array<int>({63, 73}));
}

// The morph slider dragged to its end from a patch whose values are only in its image (the
// store's first patch as the start gives it) to one on another wave: oscillator 1 takes that
// patch's wave, the page's wave selector names it and the synthesizer plays it. The waves from 4
// up are the ones the synthesizer keeps in its wavemore byte.
TEST(MorphWaves, AtTheSlidersEndTheWaveIsThePatchsOwn)
{
    Product_Pages pages;
    Window_Rig rig;
    rig.connect();
    auto& store = *rig.app->get_presets();
    ASSERT_FALSE(store.get(0, false, true, true).has_value("/osc1/wave")) << "the first patch is an image";
    const int waves[] = {50, 4, 63, 5, 1};
    for (int entry = 1; entry <= (int)std::size(waves); ++entry)
        store.get(entry, false, true, true).set_value("/osc1/wave", waves[entry - 1], false);
    auto* panel = dynamic_cast<qvr_gui::SubPanel*>(rig.base_window().get_place_page("SubPanel"));
    ASSERT_NE(panel, nullptr);
    tq_window::click(*panel->button(qvr_gui::Door_Id::side_randomise_and_morph));
    auto& morph = panel->morph_controls;
    morph.preset_1_box.setSelectedItemIndex(0, juce::sendNotificationSync);
    for (int entry = 1; entry <= (int)std::size(waves); ++entry)
    {
        const int wave = waves[entry - 1];
        SCOPED_TRACE("wave " + std::to_string(wave));
        // Each pair morphs back to the start, then all the way to the patch of that wave.
        morph.preset_2_box.setSelectedItemIndex(entry, juce::sendNotificationSync);
        morph.morph_slider.setValue(0, juce::sendNotificationSync);
        rig.settle();
        morph.morph_slider.setValue(127, juce::sendNotificationSync);
        rig.settle();
        EXPECT_EQ(rig.app->get_parameters()->find("/osc1/wave")->get_value(), wave);
        rig.settle_until([&] { return selector_text(rig, 1) == built_in_waves[wave]; }, 500);
        EXPECT_EQ(selector_text(rig, 1), built_in_waves[wave]);
        // The synthesizer plays that wave: its wave byte, or its wavemore byte past 3.
        const auto image = rig.sim->edit_patch();
        const auto [wave_at, more_at] = wave_bytes[0];
        const int held = image[(size_t)wave_at] < 4 ? image[(size_t)wave_at] : image[(size_t)more_at];
        EXPECT_EQ(held, wave) << "the synthesizer plays the patch's wave";
    }
}
