// The D-Ozara panel as the main window's "VMacros" page: destinations chosen in its tabs, the
// position moving every destination on the simulated instrument, names and tab colours.
#include "VModSupport.h"

#include "midi/VMacro.h"
#include "modulation/VMacros.h"
#include "pages/LabeledControl.h"
#include "perform/PerformanceView.h"
#include "doubles/ScriptedDialogs.h"
#include "plugin/PageComposition.h"
#include "window/PageRegistry.h"
#include "window/PresetsBarSeam.h"

using qvr_gui::VMacros;
using tq_vmod::Modulation_Window;

namespace
{
juce::Component* macro_control(qvr_gui::UIComponent_Section& s, int i)
{
    return s.controls[(size_t)i]->as_component();
}

void choose_item(qvr_gui::UIComponent_Section& s, int i, int index)
{
    auto* combo = dynamic_cast<qvr_gui::LabelMultiCombo*>(macro_control(s, i));
    ASSERT_NE(combo, nullptr) << s.getName() << " control " << i;
    combo->combo.setSelectedItemIndex(index, juce::sendNotificationSync);
    tq_test::settle();
}

void drag_control(qvr_gui::UIComponent_Section& s, int i, int value)
{
    auto* slider = dynamic_cast<qvr_gui::LabelSlider*>(macro_control(s, i));
    ASSERT_NE(slider, nullptr) << s.getName() << " control " << i;
    slider->slider.setValue(value, juce::sendNotificationSync);
    tq_test::settle();
}

/** Destinations of the panel sent as plain controllers over 0..127, `count` of them. */
std::vector<int> cc_destinations(const VMacros& panel, int count)
{
    std::vector<int> found;
    for (size_t d = 1; d < panel.dest_params.size() && (int)found.size() < count; ++d)
    {
        const auto* p = panel.dest_params[d];
        if (p->cc >= 0 && !p->has_nrpn() && !p->cc_pair && p->min == 0 && p->max == 127)
            found.push_back((int)d);
    }
    return found;
}
} // namespace

TEST_F(Modulation_Window, AMacroMoveReachesEveryDestinationOfItsFourSlots)
{
    auto* panel = page<VMacros>("VMacros");
    ASSERT_NE(panel, nullptr) << "registered under \"VMacros\"";
    EXPECT_EQ(panel->dest_texts[0], "None");
    EXPECT_EQ((int)panel->dest_params.size(), (int)table().get_macro_candidates().size() + 1);
    auto& macro = panel->macro(0);
    EXPECT_EQ(macro.getName(), "D-Ozara 1");
    auto& record = *midi().get_vmacro(0);
    EXPECT_EQ(macro.name_label.getText(), record.name);

    const auto dests = cc_destinations(*panel, 4);
    ASSERT_EQ(dests.size(), 4u);
    // Each slot: a destination with its range as start and end, then its own start, end, depth.
    struct Slot
    {
        int start, end, depth;
    };
    const Slot slots[] = {{0, 127, 127}, {20, 100, 127}, {100, 20, 127}, {10, 110, 64}};
    for (int s = 0; s < 4; ++s)
    {
        auto& tab = macro.tab(s);
        EXPECT_EQ(tab.getName(), juce::String("Dest ") + (char)('A' + s));
        EXPECT_FALSE(macro_control(tab, 1)->isEnabled()) << "no destination: start, end, depth disabled";
        choose_item(tab, 0, dests[(size_t)s]);
        auto* p = panel->dest_params[(size_t)dests[(size_t)s]];
        EXPECT_EQ(record.slots[(size_t)s].parameter, p);
        EXPECT_EQ(record.slots[(size_t)s].start, p->min);
        EXPECT_EQ(record.slots[(size_t)s].end, p->max);
        EXPECT_TRUE(macro_control(tab, 1)->isEnabled());
        drag_control(tab, 1, slots[s].start);
        drag_control(tab, 2, slots[s].end);
        drag_control(tab, 3, slots[s].depth);
        EXPECT_EQ(record.slots[(size_t)s].start, slots[s].start);
        EXPECT_EQ(record.slots[(size_t)s].end, slots[s].end);
        EXPECT_EQ(record.slots[(size_t)s].depth, slots[s].depth);
    }
    EXPECT_EQ(record.name, "D-Ozara 1") << "two or more destinations";
    EXPECT_EQ(macro.name_label.getText(), "D-Ozara 1");

    rig.settle(); // the host's pending updates of the page's edits
    for (const int position : {64, 127, 0})
    {
        rig.sim->clear_received();
        drag_control(macro, 0, position); // the position slider
        rig.sim->drain();
        for (int s = 0; s < 4; ++s)
        {
            auto* p = panel->dest_params[(size_t)dests[(size_t)s]];
            const auto& sl = slots[s];
            // start + (end - start) x depth / 127 x position / 127, truncated toward zero.
            const int expected =
                (int)(sl.start + (sl.end - sl.start) * (sl.depth / 127.0) * (position / 127.0));
            EXPECT_EQ(p->get_value(), expected) << s << " at " << position;
            bool received = false;
            for (const auto& m : rig.sim->received_midi())
                received = received || (m.isController() && m.getControllerNumber() == p->cc &&
                                         m.getControllerValue() == expected);
            EXPECT_TRUE(received) << p->get_name() << " " << expected << " at " << position;
        }
        EXPECT_EQ(record.position, position);
    }
}

TEST_F(Modulation_Window, DestinationsNamesAndTabColoursFollowTheSlots)
{
    auto* panel = page<VMacros>("VMacros");
    ASSERT_NE(panel, nullptr);
    auto& macro = panel->macro(1);
    auto& record = *midi().get_vmacro(1);
    auto& tab = macro.tab(0);
    const auto dests = cc_destinations(*panel, 2);
    ASSERT_EQ(dests.size(), 2u);
    auto* first = panel->dest_params[(size_t)dests[0]];

    choose_item(tab, 0, dests[0]);
    EXPECT_EQ(record.name, first->long_display_name) << "one destination: its long name";
    EXPECT_TRUE((bool)macro.page_buttons[0]->getProperties()["in_use"]);
    EXPECT_FALSE((bool)macro.page_buttons[1]->getProperties()["in_use"]);
    EXPECT_TRUE(macro.any_in_use);

    // A new destination takes its range and keeps the depth slider; the old one comes back with
    // the slot's own values.
    drag_control(tab, 1, 30);
    drag_control(tab, 3, 90);
    choose_item(tab, 0, dests[1]);
    EXPECT_EQ(record.slots[0].start, panel->dest_params[(size_t)dests[1]]->min);
    EXPECT_EQ(record.slots[0].depth, 90);
    choose_item(tab, 0, dests[0]);
    choose_item(tab, 0, dests[0]);
    EXPECT_EQ(record.slots[0].parameter, first);

    // Renaming, and an empty name returns to the automatic one.
    macro.name_label.setText("Wobble", juce::sendNotificationSync);
    EXPECT_EQ(record.name, "Wobble");
    EXPECT_TRUE(record.user_named);
    macro.name_label.setText("", juce::sendNotificationSync);
    EXPECT_FALSE(record.user_named);
    EXPECT_EQ(record.name, first->long_display_name);

    choose_item(tab, 0, 0); // None
    EXPECT_EQ(record.slots[0].parameter, nullptr);
    EXPECT_EQ(record.name, "[D-Ozara 2]");
    EXPECT_EQ(macro.name_label.getText(), "[D-Ozara 2]");
    EXPECT_FALSE(macro_control(tab, 3)->isEnabled());
    EXPECT_FALSE((bool)macro.page_buttons[0]->getProperties()["in_use"]);
    EXPECT_EQ(macro.page_buttons[0]->findColour(juce::TextButton::buttonOnColourId), juce::Colour(0xffd3d3d3u));

    // A page button shows its tab; a layout keeps the tab chosen last.
    macro.page_buttons[2]->setToggleState(true, juce::sendNotificationSync);
    macro.notify_owner(2, true);
    EXPECT_TRUE(macro.tab(2).isVisible());
    EXPECT_FALSE(macro.tab(0).isVisible());
    panel->setSize(900, 500);
    panel->resized();
    EXPECT_TRUE(macro.tab(2).isVisible());
    EXPECT_EQ(macro.tab(1).getBounds(), macro.tab(2).getBounds());
}

namespace
{
/** The visible text button `text` inside `root` (the window is not on a desktop), or null. */
juce::Button* button_reading(juce::Component& root, const juce::String& text)
{
    if (auto* b = dynamic_cast<juce::TextButton*>(&root);
        b != nullptr && b->isVisible() && b->getButtonText() == text)
        return b;
    for (auto* child : root.getChildren())
        if (auto* found = button_reading(*child, text))
            return found;
    return nullptr;
}

/** The first label inside `root` (a control's caption), or null. */
juce::Label* first_label(juce::Component& root)
{
    if (auto* label = dynamic_cast<juce::Label*>(&root))
        return label;
    for (auto* child : root.getChildren())
        if (auto* found = first_label(*child))
            return found;
    return nullptr;
}

/** The pages as the product composes them, the presets bar included, for the test's lifetime. */
struct Product_Pages
{
    Product_Pages() { qvr_gui::register_plugin_pages(); }
    ~Product_Pages()
    {
        qvr_gui::set_presets_bar_factory({});
        qvr_gui::Page_Registry::clear();
    }
};

/** The first component named `name` inside `root`, or null. */
juce::Component* find_named(juce::Component& root, const juce::String& name)
{
    if (root.getName() == name)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = find_named(*child, name))
            return found;
    return nullptr;
}
} // namespace

TEST(VMacroPatchFiles, AStoredPatchsDOzaraMovesOnTheInstrumentTheDestinationItsChooserShows)
{
    // An earlier session left its patch store; its patches A005 and A006 hold D-Ozara 1's slot A
    // aimed at "Osc1 Coarse" (start -128, end and depth at their defaults 127) as this program
    // writes them (tests/vmod/data), A006 with the D-Ozara at 95 and Osc1 Coarse where it put it.
    const auto earlier = tq_test::unique_temp_folder("vmacro_session");
    {
        tq_window::Window_Rig first;
        first.base_window();
        first.close_and_keep_data(earlier);
    }
    const auto patches = earlier.getChildFile("Documents/Quorlane/Tonquill-Vire/patches");
    ASSERT_TRUE(patches.isDirectory());
    for (const char* name : {"Patch_5.xml", "Patch_6.xml"})
        ASSERT_TRUE(juce::File(TQ_VMOD_DATA_DIR).getChildFile(name).copyFileTo(patches.getChildFile(name)));

    // The window as the product composes it, the presets bar included.
    Product_Pages composition;
    qvr_platform::ScriptedDialogs dialogs; // every question answered "Ok"
    qvr_platform::ScopedDialogs scoped_dialogs{dialogs};
    tq_window::Window_Rig rig(false, {}, earlier);
    rig.connect();
    auto& w = rig.base_window();
    w.setSize(1200, 800);
    w.attach_control_values();
    auto& table = *rig.app->get_parameters();
    auto* coarse = table.find("/osc1/coarse");
    auto* custom = table.find("/custom/8");
    ASSERT_NE(coarse, nullptr);
    ASSERT_NE(custom, nullptr);
    const int custom_before = custom->get_current_value();

    // "+" five times: A005, as stored, unedited.
    auto* next = button_reading(w.get_presets_bar(), "+");
    ASSERT_NE(next, nullptr);
    for (int i = 0; i < 5; ++i)
    {
        tq_window::click(*next);
        rig.settle();
    }
    auto* combo = dynamic_cast<juce::ComboBox*>(find_named(w.get_presets_bar(), "PresetNames"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->getText(), "A005: Coarse Macro");
    auto* panel = dynamic_cast<VMacros*>(w.get_place_page("VMacros"));
    ASSERT_NE(panel, nullptr);
    auto& macro = panel->macro(0);
    auto* chooser = dynamic_cast<qvr_gui::LabelMultiCombo*>(macro_control(macro.tab(0), 0));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->combo.getText(), "Osc1 Coarse");
    EXPECT_EQ(coarse->get_current_value(), -128);
    EXPECT_FALSE(table.is_edited()) << "picking a patch does not edit it";

    // A click on the middle of D-Ozara 1's slider: Osc1 Coarse follows, on the instrument too.
    rig.sim->clear_received();
    auto* position = dynamic_cast<qvr_gui::LabelSlider*>(macro_control(macro, 0));
    ASSERT_NE(position, nullptr);
    tq_window::click(position->slider);
    rig.settle();
    const int p = table.find("/vm1/pos")->get_current_value();
    EXPECT_GT(p, 20);
    EXPECT_LT(p, 110);
    const int expected = (int)(-128.0 + 255.0 * (127.0 / 127.0) * (p / 127.0));
    EXPECT_EQ(coarse->get_current_value(), expected);
    ASSERT_GE(coarse->sysex_offset, 0);
    // An 8-bit value travels as a controller pair: the first controller carries its upper seven
    // bits, which the instrument's edit buffer shows.
    const int wire = coarse->get_midi_val(expected);
    EXPECT_EQ((int)rig.sim->edit_patch()[(size_t)coarse->sysex_offset], coarse->cc_pair ? wire >> 1 : wire)
        << "the instrument holds the moved value";
    EXPECT_EQ(custom->get_current_value(), custom_before) << "no other parameter moves";

    // "+" (the move is an edit: the question is answered "Ok"): A006 as stored, unedited, and its
    // D-Ozara moves Osc1 Coarse from there.
    tq_window::click(*next);
    rig.settle();
    EXPECT_EQ(combo->getText(), "A006: Coarse Macro Up");
    EXPECT_EQ(chooser->combo.getText(), "Osc1 Coarse");
    EXPECT_EQ(table.find("/vm1/pos")->get_current_value(), 95);
    EXPECT_EQ(coarse->get_current_value(), 62);
    EXPECT_FALSE(table.is_edited()) << "picking a patch does not edit it";
    EXPECT_EQ(custom->get_current_value(), custom_before);
    earlier.deleteRecursively();
}

TEST(VMacroWindow, ARenamedDOzaraNamesItsPerformanceSliderAndItsEditedMarkGoesWithTheNextPatch)
{
    Product_Pages composition;
    qvr_platform::ScriptedDialogs dialogs; // every question answered "Ok"
    qvr_platform::ScopedDialogs scoped_dialogs{dialogs};
    tq_window::Window_Rig rig;
    rig.connect();
    auto& w = rig.base_window();
    w.setSize(1200, 800);
    w.attach_control_values();
    auto* panel = dynamic_cast<VMacros*>(w.get_place_page("VMacros"));
    auto* view = dynamic_cast<qvr_gui::PerformanceView*>(w.get_place_page("PerformanceView"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->vmacro_sliders.controls.isEmpty());
    auto* slider_name = first_label(*view->vmacro_sliders.controls[0]);
    ASSERT_NE(slider_name, nullptr) << "D-Ozara 1's slider has its caption";
    auto& macro = panel->macro(0);

    // D-Ozara 1 aimed at a destination; the name typed into its header captions its slider in the
    // performance view.
    const auto dests = cc_destinations(*panel, 1);
    ASSERT_EQ(dests.size(), 1u);
    choose_item(macro.tab(0), 0, dests[0]);
    macro.name_label.setText("Wobble", juce::sendNotificationSync);
    rig.settle();
    EXPECT_EQ(slider_name->getText(), "Wobble");

    // A click on the middle of its position slider edits the patch: the header marks it.
    auto* position = dynamic_cast<qvr_gui::LabelSlider*>(macro_control(macro, 0));
    ASSERT_NE(position, nullptr);
    tq_window::click(position->slider);
    rig.settle();
    ASSERT_NE(macro.title_label, nullptr);
    EXPECT_TRUE(macro.title_label->getText().startsWith("*")) << macro.title_label->getText();

    // "+" (the edit is given up: the question is answered "Ok"): the next patch, unedited, and
    // its D-Ozara names on the sliders.
    auto* next = button_reading(w.get_presets_bar(), "+");
    ASSERT_NE(next, nullptr);
    tq_window::click(*next);
    rig.settle();
    EXPECT_FALSE(macro.title_label->getText().startsWith("*")) << macro.title_label->getText();
    EXPECT_EQ(slider_name->getText(), rig.app->get_midi_processor()->get_vmacro(0)->name);
    EXPECT_NE(slider_name->getText(), "Wobble");
}
