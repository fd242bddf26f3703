// The main window's small helpers: part names, keyboard defaults, the current-part prefix, the
// fade effect, the arrow-key stepping of combos, a motion slot's steps and the presets bar's
// action lists.
#include "SubPanelRig.h"

#include "browser/Presets_UI.h"
#include "controls/MultiCombo.h"
#include "core/AppState.h"
#include "pages/WindowHelpers.h"
#include "params/Parameters.h"
#include "sequencer/MotionData.h"

#include <gtest/gtest.h>

using tq_subpanel::Registered_Pages;
using tq_window::Window_Rig;

TEST(WindowHelpers, PartNamesAndKeyboardDefaults)
{
    Registered_Pages pages;
    Window_Rig rig;
    auto& w = rig.base_window();

    // Part names: the stored ones, else "Part " and the letter.
    qvr_gui::MainGUI_Base::Options options;
    EXPECT_EQ(w.part_name(0), w.get_options().part_names[0].isNotEmpty() ? w.get_options().part_names[0] : "Part A");
    EXPECT_EQ(w.part_name(2), "Part C");
    EXPECT_EQ(w.part_name(1), w.get_options().part_names.size() > 1 && w.get_options().part_names[1].isNotEmpty()
                                   ? w.get_options().part_names[1]
                                   : juce::String("Part B"));

    // The keyboard's defaults: channel 1, "Synth 1", value 0, no fourth list; on, on, off, off.
    const qvr_gui::MainGUI_Base::KeyboardOptions keys;
    EXPECT_EQ(keys.channels, juce::Array<int>{1});
    EXPECT_EQ(keys.names, juce::StringArray{"Synth 1"});
    EXPECT_EQ(keys.values, juce::Array<int>{0});
    EXPECT_TRUE(keys.colours.isEmpty());
    EXPECT_TRUE(keys.flags[0] && keys.flags[1] && !keys.flags[2] && !keys.flags[3]);
    // The edition switches the last two on in its copy.
    const auto& edition = w.get_options().keyboard;
    EXPECT_EQ(edition.names, juce::StringArray{"Synth 1"});
    EXPECT_TRUE(edition.flags[0] && edition.flags[1] && edition.flags[2] && edition.flags[3]);
}

TEST(WindowHelpers, SelectingAPartSetsTheTablesCurrentPartPrefix)
{
    Registered_Pages pages;
    Window_Rig rig(true);
    auto& w = rig.base_window();
    auto& table = *rig.app->get_parameters();
    ASSERT_GE(w.synth_pages.size(), 3);
    w.select_part(2, true, false); // Part B
    EXPECT_EQ(table.get_current_part_path(), table.get_part_prefix() + "2");
    w.select_part(1, true, false);
    EXPECT_EQ(table.get_current_part_path(), "/t1");
    w.select_part(0, true, false);
    EXPECT_EQ(table.get_current_part_path(), "");
    table.set_current_part_prefix(1);
    EXPECT_EQ(table.get_current_part_path(), "/t1");
    table.clear_current_part_prefix();
    EXPECT_EQ(table.get_current_part_path(), "");
}

TEST(WindowHelpers, TheFadeDrawsAFifth)
{
    // The fade effect: a white image drawn at opacity 0.2 over black, nothing while disabled.
    juce::Image white(juce::Image::ARGB, 4, 4, false);
    white.clear(white.getBounds(), juce::Colours::white);
    for (const bool enabled : {true, false})
    {
        juce::Image target(juce::Image::RGB, 4, 4, true);
        juce::Graphics g(target);
        qvr_gui::AlphaEffect effect;
        effect.enabled = enabled;
        effect.applyEffect(white, g, 1.0f, 1.0f);
        EXPECT_NEAR(target.getPixelAt(1, 1).getRed(), enabled ? 51 : 0, 1) << enabled;
    }
}

TEST(WindowHelpers, ArrowKeysStepTheComboUnderTheMouse)
{
    juce::Component parent;
    qvr_gui::MultiCombo combo("combo");
    combo.addItemList({"a", "b", "c"}, 1);
    combo.setSelectedItemIndex(0, juce::dontSendNotification);
    parent.addAndMakeVisible(combo);
    juce::Component elsewhere;
    parent.addAndMakeVisible(elsewhere);
    // A child of the combo (its text) counts as the combo.
    juce::Component* text = combo.getNumChildComponents() > 0 ? combo.getChildComponent(0) : &combo;
    using qvr_gui::HoverArrowKeys;
    const juce::KeyPress down(juce::KeyPress::downKey), up(juce::KeyPress::upKey);
    const juce::KeyPress shift_up(juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0);

    EXPECT_TRUE(HoverArrowKeys::step_combo(down, text));
    EXPECT_EQ(combo.getSelectedItemIndex(), 1);
    EXPECT_TRUE(HoverArrowKeys::step_combo(down, &combo));
    EXPECT_TRUE(HoverArrowKeys::step_combo(down, &combo));
    EXPECT_EQ(combo.getSelectedItemIndex(), 2) << "the last entry stays";
    EXPECT_FALSE(HoverArrowKeys::step_combo(shift_up, &combo));
    EXPECT_EQ(combo.getSelectedItemIndex(), 2);
    EXPECT_TRUE(HoverArrowKeys::step_combo(up, &combo));
    EXPECT_EQ(combo.getSelectedItemIndex(), 1);
    EXPECT_FALSE(HoverArrowKeys::step_combo(juce::KeyPress('x'), &combo));
    EXPECT_FALSE(HoverArrowKeys::step_combo(down, &elsewhere));
    EXPECT_FALSE(HoverArrowKeys::step_combo(down, nullptr));
    parent.setEnabled(false);
    EXPECT_FALSE(HoverArrowKeys::step_combo(down, &combo)) << "a disabled parent";
    EXPECT_EQ(combo.getSelectedItemIndex(), 1);

    // Attached to one component at a time; detach drops it.
    HoverArrowKeys keys;
    keys.attach(parent);
    keys.attach(elsewhere);
    EXPECT_EQ(keys.get_attached(), &elsewhere);
    keys.detach();
    EXPECT_EQ(keys.get_attached(), nullptr);
}

TEST(WindowHelpers, AMotionSlotTakesItsStepsAndTheBarItsActions)
{
    qvr_midi::MotionConfig config;
    config.steps = 4;
    config.values_per_step = 1;
    qvr_midi::MotionData::Slot slot(config, 0);
    slot.set_steps({5, 6, 7, 8}, {true, false, true, false});
    EXPECT_EQ(slot.values, (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(slot.steps_on, (std::vector<bool>{true, false, true, false}));
    slot.set_steps({1, 2, 3, 4}, {});
    EXPECT_EQ(slot.steps_on, (std::vector<bool>(4, true))) << "no bits: every step on";

    int ran = 0;
    qvr_gui::Presets_UI::Options options;
    options.add_load_action("Load Table...", [&] { ran += 1; }, true)
        .add_load_action("Load Folder...", [&] { ran += 10; }, false)
        .add_save_action("Save Scala (.scl)...", [&] { ran += 100; });
    const auto copy = options;
    ASSERT_EQ(copy.load_items.size(), 2u);
    EXPECT_EQ(copy.load_items[1].text, "Load Folder...");
    EXPECT_EQ(copy.load_item_flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(copy.save_item_flags, (std::vector<bool>{true}));
    copy.load_items[0].action();
    copy.save_items[0].action();
    EXPECT_EQ(ran, 101);
}
