// The custom performance controls: tying and untying, moves both ways to the simulated
// instrument, snapshots, the saved form (also from damaged files) and the presentation modes.
#include "MenuCapture.h"
#include "PerfSupport.h"

#include "controls/MultiCombo.h"
#include "controls/UIControl.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"

using tq_perf::Perform_Panel;

namespace
{
/** A patch parameter of a few values from 0 (0..5 when the table has one). */
qvr_midi::Parameter* small_parameter(tq_test::Sim_Instance& s)
{
    // Takes the first parameter with a maximum of 5 and otherwise the first that fits at all. The
    // result is null when none fits, so callers check it before use.
    qvr_midi::Parameter* found = nullptr;
    for (auto* p : s.table().get_parameter_list())
        if (p != nullptr && p->index > 0 && p->sysex_kind == 1 && p->min == 0 && p->max >= 3 && p->max <= 12)
        {
            if (p->max == 5)
                return p;
            if (found == nullptr)
                found = p;
        }
    return found;
}
} // namespace

TEST_F(Perform_Panel, ControlsAreNamedAndBoundToTheirOwnCustomParameters)
{
    ASSERT_EQ(panel.count, 16);
    EXPECT_EQ(panel.controls[0]->getName(), "Perform1");
    EXPECT_EQ(panel.controls[15]->getName(), "Perform16");
    EXPECT_EQ(own(0).get_control(), panel.controls[0]);
    // Untied controls appear as null entries, so the index in this list is always the control's
    // index.
    EXPECT_EQ(panel.get_mapped_parameters(), std::vector<qvr_midi::Parameter*>(16, nullptr));

    // Eight controls, but still a list of sixteen: callers may index it up to 15 whatever the kind
    // of panel.
    qvr_gui::PerformControls dozara(qvr_gui::PerformControls::Kind::dozara);
    juce::StringArray paths;
    for (int n = 1; n <= 8; ++n)
        paths.add("/vm" + juce::String(n) + "/pos");
    dozara.init(nullptr, &s.midi(), 8, false, false, paths);
    EXPECT_EQ(dozara.controls[2]->getName(), "D-Ozara3");
    EXPECT_EQ(dozara.get_mapped_parameters().size(), 16u) << "always sixteen entries";

    // A path list longer than the panel's tables is cut at sixteen controls.
    qvr_gui::PerformControls macro(qvr_gui::PerformControls::Kind::macro);
    juce::StringArray many;
    for (int n = 0; n < 20; ++n)
        many.add("/filter/frequency");
    // Both the requested count and the path list say 20, and the panel must limit both. Repeating
    // one path is enough, since only the number matters.
    macro.init(nullptr, &s.midi(), many.size(), false, false, many);
    EXPECT_EQ(macro.count, 16);
    EXPECT_EQ(macro.controls.size(), 16);
}

TEST_F(Perform_Panel, TyingTakesTheSubRangeAndTheControlDrivesTheInstrument)
{
    // The sub-range is in percent and is set before tying, because map_control() turns it into the
    // slider's limits. 20 % of 127 is 25.4 and 80 % is 101.6, and both are cut to whole numbers.
    panel.range_min[0] = 20;
    panel.range_max[0] = 80;
    ASSERT_TRUE(panel.map_control(0, &drift));
    auto* slider = panel.slider_of(0);
    EXPECT_EQ(slider->getMinimum(), 25.0) << "int(0.2 x 127)";
    EXPECT_EQ(slider->getMaximum(), 101.0) << "int(0.8 x 127)";
    EXPECT_EQ(panel.get_mapped_parameters()[0], &s.param("/osc0/drift"));
    // The tie is recorded in two places, the panel's list and the custom parameter's target, and
    // untying has to clear both.
    EXPECT_EQ(own(0).custom_target, &s.param("/osc0/drift"));
    EXPECT_TRUE(own(0).long_name.startsWith("(")) << own(0).long_name;

    // The move goes from the custom slider to the page's control, then to its parameter and on to
    // the instrument. The first step is done when setValue returns; the instrument is checked
    // after deliver().
    slider->setValue(50.0, juce::sendNotificationSync);
    EXPECT_EQ(drift.getValue(), 50.0) << "the page's control moves with the custom control";
    s.deliver();
    EXPECT_EQ(s.param("/osc0/drift").get_value(), 50);
    EXPECT_EQ(s.sim->edit_patch()[42], 50) << "/osc0/drift reached the instrument";

    // The page's control moves the custom control.
    drift.setValue(70.0, juce::sendNotificationSync);
    EXPECT_EQ(slider->getValue(), 70.0);
}

TEST_F(Perform_Panel, UntyingResetsTheControl)
{
    ASSERT_TRUE(panel.map_control(0, &drift));
    // Changed after tying only to prove that untying puts the default of 0 to 100 back.
    panel.range_min[0] = 10;
    ASSERT_TRUE(panel.unmap_control(0));
    EXPECT_EQ(panel.slider_of(0)->getValue(), 0.0);
    EXPECT_EQ(panel.range_min[0], 0);
    EXPECT_EQ(panel.range_max[0], 100);
    EXPECT_EQ(own(0).long_name, "Custom 1");
    EXPECT_EQ(own(0).custom_target, nullptr);
    EXPECT_EQ(panel.get_mapped_parameters()[0], nullptr);
    // The page's control must have lost its link too, or the custom slider would jump to 90.
    drift.setValue(90.0, juce::sendNotificationSync);
    EXPECT_EQ(panel.slider_of(0)->getValue(), 0.0) << "no longer shared";

    // Nothing to untie, and indices outside the controls (mapping mode without a control).
    EXPECT_FALSE(panel.unmap_control(0));
    EXPECT_FALSE(panel.unmap_control(-1));
    // 16 is one past the last control. -1 is what map_index holds while no control waits for a
    // tie.
    EXPECT_FALSE(panel.unmap_control(16));
}

TEST_F(Perform_Panel, AnInvertedControlMirrorsAComboTarget)
{
    auto* p = small_parameter(s);
    ASSERT_NE(p, nullptr);
    // An inverted control at 1 selects the item before the last; the first item shows the top.
    const int top = p->max;
    qvr_gui::MultiCombo combo("small");
    // Item ids start at 1, as a combo box reserves 0 for "nothing selected". The code below works
    // with indices, which equal the parameter's values.
    for (int k = 0; k <= top; ++k)
        combo.addItem("item " + juce::String(k), k + 1);
    combo.setSelectedItemIndex(2, juce::dontSendNotification);
    // map_control() is given just the control, so the control must be bound to its parameter
    // before the tie.
    p->set_control(&combo);
    ASSERT_TRUE(panel.map_control(1, &combo));
    panel.inverted[1] = true;

    // Mirroring is minimum + maximum - value: 0 + 5 - 1 = 4 on the way to the combo, and 0 + 5 - 0
    // = 5 on the way back.
    panel.slider_of(1)->setValue(1.0, juce::sendNotificationSync);
    EXPECT_EQ(combo.getSelectedItemIndex(), top - 1) << "4 for a 0..5 parameter";
    combo.setSelectedItemIndex(0, juce::sendNotificationSync);
    EXPECT_EQ(panel.slider_of(1)->getValue(), (double)top) << "5 for a 0..5 parameter";
    panel.unmap_control(1);
    // The combo is a local while the parameter belongs to the table, so the binding must not
    // outlive this test.
    p->set_control(nullptr);
}

// The mirror has to include the minimum: -64 + 63 - (-64) = 63. Subtracting from the maximum alone
// would give 127, outside the range.
TEST_F(Perform_Panel, InversionStaysInsideABipolarRange)
{
    // A bipolar panel: -64 mirrored is 63, not 127.
    qvr_gui::PerformControls mod(qvr_gui::PerformControls::Kind::mod);
    qvr_gui::MySlider depth("depth", true);
    depth.setRange(-64.0, 63.0, 1.0);
    auto* p = small_parameter(s);
    ASSERT_NE(p, nullptr);
    mod.init(nullptr, &s.midi(), 1, false, true, {"/filter/frequency"});
    p->set_control(&depth);
    mod.inverted[0] = true;
    mod.targets[0] = &depth; // the target as a tie leaves it, read through its own range
    // Moved silently and then reported by hand, so the panel's handler is exercised once and by
    // nothing else.
    depth.setValue(-64.0, juce::dontSendNotification);
    mod.sliderValueChanged(&depth);
    EXPECT_EQ(mod.slider_of(0)->getValue(), 63.0);
    // The depth slider is declared after the panel and destroyed before it, so the panel must let
    // go of its address first.
    mod.targets[0] = nullptr;
    p->set_control(nullptr);
}

TEST_F(Perform_Panel, SnapshotMorphReachesBothEndsAndKeepsExcludedControls)
{
    panel.snapshots.assign(panel.snapshots.size(), 0);
    const int n = panel.count;
    // Snapshots lie in one flat table at slot * count + control, so these lines fill slots 0 and
    // 1, the two ends of the morph.
    panel.snapshots[(size_t)(1 * n + 0)] = 127; // control 0: 0 -> 127
    panel.snapshots[(size_t)(0 * n + 1)] = 127; // control 1: 127 -> 0
    panel.snapshots[(size_t)(0 * n + 2)] = 40;  // control 2: 40 -> 41
    panel.snapshots[(size_t)(1 * n + 2)] = 41;
    panel.snapshots[(size_t)(0 * n + 3)] = 9;   // control 3: equal values
    panel.snapshots[(size_t)(1 * n + 3)] = 9;
    panel.snapshots[(size_t)(1 * n + 4)] = 100; // control 4: excluded
    panel.excluded[4] = true;
    // Neither snapshot holds 30 or 7, so any write to these two controls would show.
    panel.slider_of(3)->setValue(30.0, juce::dontSendNotification);
    panel.slider_of(4)->setValue(7.0, juce::dontSendNotification);

    struct Case
    {
        int position, c0, c1, c2;
    };
    // The position runs from 0 to 127 and is divided by 127, so both ends are hit exactly. Control
    // 2 shows the rounding: at 63 it is 40 + 63/127 = 40.496, so 40; at 64 it is 40.504, so 41.
    for (const auto& c : {Case{0, 0, 127, 40}, Case{63, 63, 64, 40}, Case{64, 64, 63, 41}, Case{127, 127, 0, 41}})
    {
        SCOPED_TRACE(c.position);
        panel.morph_slots(0, 1, c.position, 0);
        EXPECT_EQ(panel.slider_of(0)->getValue(), c.c0);
        EXPECT_EQ(panel.slider_of(1)->getValue(), c.c1);
        EXPECT_EQ(panel.slider_of(2)->getValue(), c.c2);
        EXPECT_EQ(panel.slider_of(3)->getValue(), 30.0) << "equal values are left alone without force";
        EXPECT_EQ(panel.slider_of(4)->getValue(), 7.0) << "excluded";
    }
    // The last argument forces a write even where both slots agree, which moves control 3 from its
    // own 30 to the stored 9.
    panel.morph_slots(0, 1, 64, 1);
    EXPECT_EQ(panel.slider_of(3)->getValue(), 9.0) << "force sets equal values";
}

TEST_F(Perform_Panel, StoreToWritesTheChosenSlotAndDisarms)
{
    for (int i = 0; i < panel.count; ++i)
        panel.slider_of(i)->setValue((double)(i + 3), juce::dontSendNotification);
    panel.store_to_button.setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(panel.store_to_armed);
    // While armed, choosing a slot writes to it instead of recalling it. Slot "5" has index 4, so
    // the values go to entries 64 to 79.
    panel.slot_selector.setSelectedItemIndex(4, juce::sendNotificationSync); // slot "5"
    for (int i = 0; i < panel.count; ++i)
        EXPECT_EQ(panel.snapshots[(size_t)(4 * panel.count + i)], i + 3);
    // Arming lasts for one store: the button and the flag go back together, so the next choice of
    // a slot does not overwrite it.
    EXPECT_FALSE(panel.store_to_button.getToggleState());
    EXPECT_FALSE(panel.store_to_armed);
    EXPECT_EQ(panel.current_slot, 4);
    EXPECT_EQ(panel.slider_of(0)->getValue(), 3.0) << "the controls keep their values";

    // "Init" zeroes the controls and stores them into the current slot.
    panel.buttonClicked(&panel.init_button);
    tq_test::settle();
    // Control 5 held 8 in both places before, so the zeros show that the slider and entry 69 were
    // both rewritten.
    EXPECT_EQ(panel.slider_of(5)->getValue(), 0.0);
    EXPECT_EQ(panel.snapshots[(size_t)(4 * panel.count + 5)], 0);
}

TEST_F(Perform_Panel, TheSavedFormRoundTripsTiesRangesAndSnapshots)
{
    panel.range_min[2] = 20;
    panel.range_max[2] = 80;
    ASSERT_TRUE(panel.map_control(2, &drift));
    // The entries cover the edges of the table: the first, one in slot 1 (17 = 1 * 16 + 1) and the
    // last of the 256.
    panel.snapshots[0] = 0;
    panel.snapshots[17] = 5;
    panel.snapshots[255] = 127;
    juce::XmlElement root("perform_controls");
    panel.save_xml(root);

    auto* perform = root.getChildByName("Perform");
    ASSERT_NE(perform, nullptr);
    auto* controls = perform->getChildByName("Controls");
    auto* banks = perform->getChildByName("Banks");
    ASSERT_NE(controls, nullptr);
    ASSERT_NE(banks, nullptr);
    // A tie is saved by index and by path. Untied controls write neither, so a missing id means
    // "no tie".
    EXPECT_EQ(controls->getIntAttribute("id_2"), s.param("/osc0/drift").index);
    EXPECT_EQ(controls->getStringAttribute("path_2"), "/osc0/drift");
    EXPECT_EQ(controls->getIntAttribute("min_2"), 20);
    EXPECT_EQ(controls->getIntAttribute("max_2"), 80);
    EXPECT_FALSE(controls->hasAttribute("id_0"));
    EXPECT_FALSE(banks->hasAttribute("val_0")) << "a zero value writes nothing";
    EXPECT_EQ(banks->getIntAttribute("val_17"), 5);
    EXPECT_EQ(banks->getIntAttribute("val_255"), 127);
    // Only the non-zero entries are written; a reader has to take a missing one as 0.
    EXPECT_EQ(banks->getNumAttributes(), 2);

    // A fresh panel reads it back; the stored sub-range applies to the restored tie at once.
    s.param("/osc0/drift").set_control(nullptr);
    qvr_gui::PerformControls restored(qvr_gui::PerformControls::Kind::perform);
    // Bound again before loading, since a restored tie needs a control that the parameter
    // currently has.
    s.param("/osc0/drift").set_control(&drift);
    restored.init(nullptr, &s.midi(), 16, false, false, {});
    restored.load_xml(root);
    EXPECT_EQ(restored.get_mapped_parameters()[2], &s.param("/osc0/drift"));
    EXPECT_EQ(restored.range_min[2], 20);
    EXPECT_EQ(restored.range_max[2], 80);
    // The same limits as for a tie made by hand, so the ranges must be read before the tie is made
    // or be applied again after it.
    EXPECT_EQ(restored.slider_of(2)->getMinimum(), 25.0);
    EXPECT_EQ(restored.slider_of(2)->getMaximum(), 101.0);
    EXPECT_EQ(restored.snapshots[17], 5);
    EXPECT_EQ(restored.snapshots[255], 127);
    EXPECT_EQ(restored.snapshots[0], 0);
    // Both panels are tied to the same page control, and each one drops its own tie.
    restored.unmap_control(2);
    panel.unmap_control(2);
}

// Index 0 is a real parameter, so loading must not treat an id of 0 as "none".
TEST_F(Perform_Panel, ATieToTheFirstParameterOfTheTableIsKept)
{
    auto* first = s.table().get_parameter(0);
    ASSERT_NE(first, nullptr);
    qvr_gui::MySlider control("first", false);
    // Keeps the range at least one step wide in case the first parameter has equal limits.
    control.setRange((double)first->min, (double)juce::jmax(first->min + 1, first->max), 1.0);
    first->set_control(&control);
    ASSERT_TRUE(panel.map_control(0, &control));
    juce::XmlElement root("perform_controls");
    panel.save_xml(root);
    // Removes the tie made by hand, so the one found afterwards can only come from the saved form.
    panel.unmap_control(0);
    panel.load_xml(root);
    EXPECT_EQ(panel.get_mapped_parameters()[0], first);
    panel.unmap_control(0);
    first->set_control(nullptr);
}

TEST_F(Perform_Panel, DamagedSavedFormsChangeNothingTheyCannotName)
{
    ASSERT_TRUE(panel.map_control(1, &drift));
    struct Case
    {
        const char* xml;
        bool tie_kept;
    };
    // Ids outside the table, an unknown path, text in place of a number and a custom parameter as
    // its own kind of target must all leave the tie alone. An unknown path wins over the usable id
    // 3 beside it. "abc" reads as the integer 0, which is a valid index, so it has to be told from
    // a real 0.
    const Case cases[] = {
        {"<x><Perform><Controls id_1=\"99999999\"/></Perform></x>", true},
        {"<x><Perform><Controls id_1=\"-7\"/></Perform></x>", true},
        {"<x><Perform><Controls path_1=\"/no/such\" id_1=\"3\"/></Perform></x>", true},
        {"<x><Perform><Controls id_1=\"abc\"/></Perform></x>", true},
        {"<x><Perform><Controls id_1=\"0\" path_1=\"/custom/1\"/></Perform></x>", true},
        {"<x><Perform><Banks val_0=\"99999\" val_1=\"-5\" val_9999=\"7\"/></Perform></x>", false},
        {"<x><Other/></x>", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        // Ties again if the case before took the tie away, so each case starts alike whatever its
        // position in the list.
        if (panel.get_mapped_parameters()[1] == nullptr)
        {
            ASSERT_TRUE(panel.map_control(1, &drift));
        }
        auto xml = juce::parseXML(juce::String(c.xml));
        ASSERT_NE(xml, nullptr);
        panel.load_xml(*xml);
        if (c.tie_kept)
        {
            EXPECT_EQ(panel.get_mapped_parameters()[1], &s.param("/osc0/drift"));
        }
        // Checked after each case, because the panel is reused and a bad entry would stay in the
        // table.
        for (int v : panel.snapshots)
        {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 255);
        }
    }
    // val_9999 must be ignored and not make the table grow beyond its 256 entries.
    EXPECT_EQ(panel.snapshots.size(), (size_t)(16 * panel.count));
    panel.unmap_control(1);
}

TEST_F(Perform_Panel, SelectModeAndPresentation)
{
    // On "Perform" outside the performance style every control shows.
    panel.selected[3] = panel.selected[7] = true;
    panel.resized();
    EXPECT_TRUE(panel.controls[0]->isVisible());

    // In the performance style only the selected controls show, here 3 and 7, until the edit
    // overlay brings all of them back for choosing.
    panel.set_slider_style(false, true);
    EXPECT_FALSE(panel.controls[0]->isVisible());
    EXPECT_TRUE(panel.controls[3]->isVisible());
    EXPECT_TRUE(panel.controls[7]->isVisible());
    panel.set_edit_overlay(true);
    EXPECT_TRUE(panel.controls[0]->isVisible()) << "Select mode shows every control";
    panel.set_edit_overlay(false);
    EXPECT_FALSE(panel.controls[0]->isVisible());

    // Range sliders sit beside shown, tied controls.
    ASSERT_TRUE(panel.map_control(3, &drift));
    panel.set_range_view(true);
    panel.resized();
    const auto c = panel.controls[3]->getBounds();
    EXPECT_EQ(panel.range_sliders[3]->getBounds(), juce::Rectangle<int>(c.getX() + 25, c.getY(), 20, c.getHeight()));
    EXPECT_TRUE(panel.range_sliders[3]->isVisible());
    EXPECT_FALSE(panel.range_sliders[7]->isVisible()) << "not tied";
    EXPECT_EQ(panel.set_view_mode(-1), juce::Array<int>({1, 1}));

    // Compact turns Range off and draws no outline.
    panel.set_slider_style(true, false);
    EXPECT_FALSE(panel.range_view);
    EXPECT_FALSE(panel.range_sliders[3]->isVisible());
    juce::Image image(juce::Image::ARGB, 800, 200, true);
    juce::Graphics g(image);
    panel.paint(g);
    // The image starts transparent, so an alpha of 0 in the corner means that nothing was drawn
    // there. The outline of the performance style covers that same pixel.
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
    panel.set_slider_style(false, true);
    juce::Image framed(juce::Image::ARGB, 800, 200, true);
    juce::Graphics g2(framed);
    panel.paint(g2);
    EXPECT_EQ(framed.getPixelAt(0, 0), juce::Colour(0xff808080u));
    panel.unmap_control(3);
}

TEST_F(Perform_Panel, ExcludeModeShowsTheButtonsAndKeepsTheirStates)
{
    panel.set_slider_style(false, true);
    panel.set_exclude_mode(true);
    EXPECT_TRUE(panel.exclude_buttons[0]->isVisible());
    // The button writes into `excluded`, the array the morph reads, and leaving the mode hides the
    // buttons without touching it.
    panel.exclude_buttons[2]->setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(panel.excluded[2]);
    panel.set_exclude_mode(false);
    EXPECT_FALSE(panel.exclude_buttons[0]->isVisible());
    EXPECT_TRUE(panel.excluded[2]);
}

TEST_F(Perform_Panel, MapButtonThenAControlTiesIt)
{
    // Arms the mapping: the panel remembers index 5, and the page's controls learn which panel is
    // waiting for them.
    panel.map_buttons[5]->setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(panel.map_index, 5);
    EXPECT_TRUE(panel.mapping_active);
    EXPECT_EQ(drift.mapping_target, &panel) << "the page's controls point at this panel";
    // Completes the tie for the armed index and then disarms everything: map_index, the button and
    // the page control's pointer. If that pointer stayed, the control would still act as one to be
    // mapped.
    ASSERT_TRUE(panel.set_mappable(&drift, 0, 1));
    EXPECT_EQ(panel.get_mapped_parameters()[5], &s.param("/osc0/drift"));
    EXPECT_EQ(panel.map_index, -1);
    EXPECT_FALSE(panel.map_buttons[5]->getToggleState());
    EXPECT_EQ(drift.mapping_target, nullptr);
    panel.unmap_control(5);
}

namespace
{
/** Chooses `item` in every menu shown while it lives. */
using Menu_Choice = tq_test::Menu_Capture;
} // namespace

TEST_F(Perform_Panel, MidiLearnTakesTheKeyOnTheInputAndBindsOnTheMessageThread)
{
    auto& knobs = s.devices->add_device("Knobs");
    auto* port2 = s.midi().get_port(2);
    ASSERT_NE(port2, nullptr);
    // The port has to look for devices again before it can open one that was added after start-up.
    port2->refresh_devices(true, false);
    ASSERT_TRUE(port2->open_input_by_name("Knobs", true));
    {
        // The choice applies only while this object lives, so the block ends before the later menu
        // gets its own answer.
        Menu_Choice learn(2); // "MIDI Learn"
        panel.show_control_menu(3, true);
    }
    EXPECT_TRUE(port2->has_learn_callback());

    // Learning takes two steps. The input path uses up the callback when the controller arrives,
    // but the binding itself waits for the message thread; that is why the key is still -1 after
    // drain() and appears only once messages are pumped.
    knobs.send(juce::MidiMessage::controllerEvent(1, 22, 5));
    s.devices->drain();
    EXPECT_FALSE(port2->has_learn_callback());
    EXPECT_EQ(port2->get_control_key(panel.slider_of(3)), -1) << "nothing bound on the input path";
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return port2->get_control_key(panel.slider_of(3)) != -1; }));
    const int key = port2->get_control_key(panel.slider_of(3));
    // The key leads to the custom parameter of control 3, so the knob can drive the control
    // whatever it is tied to.
    EXPECT_EQ(port2->get_parameter(key), &own(3));

    // "Unmap" forgets it.
    {
        Menu_Choice unmap(3);
        panel.show_control_menu(3, true);
    }
    // Both directions are checked, from control to key and from key to parameter, as either one
    // left behind would keep half of the binding.
    EXPECT_EQ(port2->get_control_key(panel.slider_of(3)), -1);
    EXPECT_EQ(port2->get_parameter(key), nullptr);
}
