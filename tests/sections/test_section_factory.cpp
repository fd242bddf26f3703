// The section control factory on the real parameter table: one control per parameter by its
// control kind, gaps, captions, copies, rebuilding, and values reaching the table.
#include "SectionSupport.h"

#include "TestSupport.h"
#include "controls/MultiCombo.h"
#include "controls/MyLabel.h"
#include "controls/MySlider.h"
#include "controls/NoteSlider.h"
#include "controls/TonquillLookAndFeel.h"
#include "controls/MyTextButton.h"
#include "pages/LabeledControl.h"
#include "pages/Radio.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "core/Skins.h"

#include <gtest/gtest.h>

using qvr_gui::UIComponent_Section;
using qvr_tq::Vire::Mode;
using tq_sections::options;
using tq_sections::Window_Instance;

namespace
{
/** Parameters of the table with their control kinds set for a scope. */
struct Kinds_Scope
{
    // The two lists run in parallel and kinds is read without a bounds check, so it needs at least
    // as many entries as paths. Pointers into the window's parameter table are kept, so the window
    // has to be declared before the scope and outlive it.
    Kinds_Scope(Window_Instance& w, const juce::StringArray& paths, const std::vector<int>& kinds)
    {
        for (int i = 0; i < paths.size(); ++i)
        {
            auto& p = w.s->param(paths[i]);
            saved.push_back({&p, p.control_kind});
            p.control_kind = kinds[(size_t)i];
            list.push_back(&p);
        }
    }
    // Restores in the order of saving. A path listed twice would have its overridden kind saved
    // second and left in place, so the paths must be distinct.
    ~Kinds_Scope()
    {
        for (auto& [p, kind] : saved)
            p->control_kind = kind;
    }
    // Parameters in the order of the paths, not owned. The tests hand this list straight to
    // create_controls, so a position here matches the control's position in the section unless
    // gaps are added.
    std::vector<qvr_midi::Parameter*> list;
    std::vector<std::pair<qvr_midi::Parameter*, int>> saved;
};

// The position in this list is the control kind its parameter gets in the tests that use all
// eleven. The parameter at position 7 therefore needs more than one named value, because kind 7
// builds one radio button for each.
const juce::StringArray eleven{"/filter/res",       "/filter/overdrive", "/filter/postdrive", "/filter/slope",
                               "/filter/key_track", "/filter/frequency", "/filter/diverge",   "/filter/shape",
                               "/filter/osc3 > filt", "/filter/amp > filt", "/filter/mod1 > filt"};

// Gives null for a gap. The index itself is not checked, so callers must keep it below the size of
// controls.
juce::Component* component(UIComponent_Section& s, int i)
{
    return s.controls[(size_t)i] != nullptr ? s.controls[(size_t)i]->as_component() : nullptr;
}
} // namespace

TEST(SectionFactory, EveryControlKindBuildsItsControlBoundToItsParameter)
{
    Window_Instance w(Mode::vire, false);
    const std::vector<int> kinds{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Kinds_Scope scope(w, eleven, kinds);
    UIComponent_Section section(w.s->app, "/filter", "Filter", scope.list[0]->group, options());
    section.setBounds(0, 0, 600, 300);
    const int built = section.create_controls(scope.list, false, false);

    struct Expect
    {
        int kind;
        juce::Slider::SliderStyle style; // for the sliders
    };
    // Both counters advance once per kind before the switch, so inside it the current control is
    // at position at - 1.
    int count = 0;
    size_t at = 0;
    for (size_t k = 0; k < kinds.size(); ++k)
    {
        auto* p = scope.list[k];
        const int kind = kinds[k];
        // Stops the test before component() would index past the end of the controls.
        ASSERT_LT(at, section.controls.size());
        auto* c = component(section, (int)at);
        ASSERT_NE(c, nullptr) << kind;
        ++count;
        ++at;
        EXPECT_EQ(section.controls[at - 1]->parameter, p) << kind;
        EXPECT_FALSE(c->getWantsKeyboardFocus()) << kind;
        switch (kind)
        {
        case 0:
            EXPECT_NE(dynamic_cast<qvr_gui::MySlider*>(c), nullptr);
            EXPECT_EQ(c->getParentComponent(), nullptr); // bound, not placed
            // A bare slider is itself the parameter's control, whereas a labelled one is bound
            // through the slider inside its wrapper.
            EXPECT_EQ(p->get_control(), c);
            break;
        case 1:
        case 2:
        case 4:
        case 6:
        case 8:
        {
            // These five kinds share one class and differ only in setup: 2 is vertical, 6 and 8
            // are horizontal, 1 and 4 are rotary, and 4 and 6 also turn on combo_mode.
            auto* l = dynamic_cast<qvr_gui::LabelSlider*>(c);
            ASSERT_NE(l, nullptr) << kind;
            const auto want = kind == 2 ? juce::Slider::LinearVertical
                              : kind == 6 || kind == 8 ? juce::Slider::LinearHorizontal
                                                       : juce::Slider::RotaryVerticalDrag;
            EXPECT_EQ(l->slider.getSliderStyle(), want) << kind;
            EXPECT_EQ(l->slider.getTextBoxPosition(), juce::Slider::NoTextBox) << kind;
            EXPECT_EQ(l->slider.combo_mode, kind == 4 || kind == 6) << kind;
            // The section's map is keyed by the inner slider, the component that reports value
            // changes, so looking up the wrapper is not the same thing.
            EXPECT_EQ(section.index_of_control(&l->slider), p->index) << kind;
            EXPECT_EQ(l->getParentComponent(), &section);
            EXPECT_EQ(section.get_section_slider((int)at - 1), &l->slider);
            break;
        }
        case 3:
        {
            auto* l = dynamic_cast<qvr_gui::LabelMultiCombo*>(c);
            ASSERT_NE(l, nullptr);
            // The items come from value_names when the parameter has them, and otherwise from the
            // entries of its value list. The radio below follows the same rule.
            EXPECT_EQ(l->combo.getNumItems(), p->extras().value_names.isEmpty() ? (int)p->extras().value_list.entries.size()
                                                                       : p->extras().value_names.size());
            EXPECT_EQ(l->combo.getSelectedItemIndex(), 0);
            EXPECT_EQ(section.get_section_combo((int)at - 1), &l->combo);
            EXPECT_EQ(section.index_of_control(&l->combo), p->index);
            break;
        }
        case 5:
        {
            auto* b = dynamic_cast<qvr_gui::MyTextButton*>(c);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->getClickingTogglesState());
            // The button is bound in both directions: the section finds the parameter's index from
            // it, and the parameter returns it as its control.
            EXPECT_EQ(section.index_of_control(b), p->index);
            EXPECT_EQ(p->get_control(), b);
            break;
        }
        case 7:
        {
            auto* r = dynamic_cast<qvr_gui::Radio*>(c);
            ASSERT_NE(r, nullptr);
            const int names = p->extras().value_names.isEmpty() ? (int)p->extras().value_list.entries.size() : p->extras().value_names.size();
            EXPECT_GT(names, 1);
            EXPECT_EQ((int)r->buttons.size(), names);
            ASSERT_EQ(r->rows.size(), 1u); // one row, weight 1.0 each
            EXPECT_EQ(r->rows[0], std::vector<float>((size_t)names, 1.0f));
            EXPECT_EQ(section.index_of_control(r), -1); // the radio binds itself
            EXPECT_EQ(r->param_index, p->index);
            break;
        }
        case 9:
            EXPECT_NE(dynamic_cast<qvr_gui::MyLabel*>(c), nullptr);
            EXPECT_TRUE(dynamic_cast<qvr_gui::MyLabel*>(c)->isEditableOnSingleClick());
            break;
        case 10:
        {
            auto* l = dynamic_cast<qvr_gui::LabelNoteSlider*>(c);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->note_slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
            // As with the labelled sliders, the lookup goes by the inner note slider and not by
            // its wrapper.
            EXPECT_EQ(section.index_of_control(&l->note_slider), p->index);
            break;
        }
        default:
            break;
        }
    }
    EXPECT_EQ(built, count);
    EXPECT_EQ(section.get_section_slider(0), nullptr); // a bare slider is not a labelled one
    // A position past the end gives null, so this accessor can be called with an unchecked
    // position, unlike component() above.
    EXPECT_EQ(section.get_section_slider(99), nullptr);
    // The header buttons take the section's font height after every rebuild.
    EXPECT_EQ(qvr_gui::section_widgets::get_font_size(*section.opt_button), 16);
    EXPECT_TRUE(section.dump_controls()[0].endsWith(": /filter/res"));
}

TEST(SectionFactory, GapsCaptionsAndPrefixes)
{
    Window_Instance w(Mode::vire, false);
    Kinds_Scope scope(w, {"/filter/res", "/filter/overdrive"}, {1, 1});
    auto& res = *scope.list[0];
    UIComponent_Section section(w.s->app, "/filter", "Filter", res.group, options());
    // A null entry in the list makes a gap: it takes a position in controls but is not counted in
    // the result. Hence the return value is 2 and the size 3, and the second parameter sits at
    // position 2.
    EXPECT_EQ(section.create_controls({scope.list[0], nullptr, scope.list[1]}, false, false), 2);
    ASSERT_EQ(section.controls.size(), 3u);
    EXPECT_NE(section.controls[0], nullptr);
    EXPECT_EQ(section.controls[1], nullptr);
    EXPECT_NE(section.controls[2], nullptr);

    // A parameter without CC, NRPN or second number shows its caption in brackets.
    auto* l = dynamic_cast<qvr_gui::LabelSlider*>(component(section, 0));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getName(), res.title);
    const int cc = res.cc;
    // The name had no brackets with the CC in place and gets them once only the CC is removed, so
    // this parameter has no NRPN or second number to fall back on. The CC is put back below
    // because the parameter belongs to the table, not to the section.
    res.cc = -1;
    section.create_controls({&res}, false, false);
    EXPECT_EQ(component(section, 0)->getName(), "[" + res.title + "]");
    res.cc = cc;

    // With the name prefix: the application name, a dash and the long name; caption size 42.
    section.create_controls({&res}, false, true);
    // Every create_controls call replaces the earlier controls, so the pointer from the first
    // build is stale and has to be fetched again.
    l = dynamic_cast<qvr_gui::LabelSlider*>(component(section, 0));
    EXPECT_EQ(l->getName(), "Tonquill-Vire-" + res.long_display_name);
    EXPECT_EQ(l->label_size, 42);

    // A kind beyond 10 makes no control and no gap; a path without parameters none at all.
    res.control_kind = 11;
    // Unlike a null entry, an unknown kind takes no position, so later controls would move up by
    // one.
    EXPECT_EQ(section.create_controls({&res}, false, false), 0);
    EXPECT_TRUE(section.controls.empty());
    res.control_kind = 1;
    EXPECT_EQ(section.add_controls(w.s->table(), "/nothing_here"), 0);
}

TEST(SectionFactory, ASliderTakesItsParametersColourWithoutAValueBox)
{
    // The knob and fill of a built slider show the colour-table entry of its parameter (white
    // without one), and the slider carries no value box the parameter does not ask for.
    Window_Instance w(Mode::vire, false);
    Kinds_Scope scope(w, {"/filter/res", "/filter/overdrive"}, {1, 2});
    auto& table = w.s->table();
    int entry = -1;
    // Looks for the first of 64 entries that is not white. White is also what a parameter without
    // a colour gets, so a white entry could not show whether the table was read at all.
    for (int n = 0; n < 64 && entry == -1; ++n)
        if (table.get_colour(n) != 0xFFFFFFFFu)
            entry = n;
    ASSERT_NE(entry, -1) << "the colour table has no entry other than white";
    auto& coloured = *scope.list[0];
    auto& plain = *scope.list[1];
    // Kinds_Scope puts back control kinds only, so the colour indexes are saved here and restored
    // at the end.
    const auto saved = std::pair{coloured.colour_index, plain.colour_index};
    coloured.colour_index = entry;
    plain.colour_index = -1;
    UIComponent_Section section(w.s->app, "/filter", "Filter", coloured.group, options());
    section.setBounds(0, 0, 600, 300);
    ASSERT_EQ(section.create_controls(scope.list, false, false), 2);
    // Pairs a position in controls with the colour expected there: the table's entry for the first
    // slider, and white for the second, whose index is -1.
    for (const auto& [at, want] : {std::pair{0, juce::Colour(table.get_colour(entry))},
                                   std::pair{1, juce::Colours::white}})
    {
        auto* l = dynamic_cast<qvr_gui::LabelSlider*>(component(section, at));
        ASSERT_NE(l, nullptr) << at;
        EXPECT_EQ(l->slider.findColour(juce::Slider::thumbColourId), want) << at;
        EXPECT_EQ(l->slider.findColour(juce::Slider::rotarySliderFillColourId), want) << at;
        EXPECT_EQ(l->slider.getTextBoxPosition(), juce::Slider::NoTextBox) << at;
        // JUCE makes a slider's value box a child component, so having no children confirms that
        // none was created, beyond what the position setting says.
        EXPECT_EQ(l->slider.getNumChildComponents(), 0) << at;
    }
    coloured.colour_index = saved.first;
    plain.colour_index = saved.second;
}

TEST(SectionFactory, SectionPathsFindTheirParametersAndRebuildingRebinds)
{
    Window_Instance w(Mode::vire, false);
    auto& table = w.s->table();
    UIComponent_Section section(w.s->app, "/filter", "Filter", w.s->param("/filter/res").group, options());
    const auto& map = table.get_section_map();
    // Must hold before the next line, because at() throws for a missing key.
    ASSERT_NE(map.find("/filter"), map.end());
    const int in_map = (int)map.at("/filter").size();
    int buildable = 0;
    // Counts the kinds the factory can build, 0 to 10. A parameter of kind 11, for example, adds
    // nothing here and gets no control.
    for (auto* p : map.at("/filter"))
        buildable += p->control_kind >= 0 && p->control_kind <= 10;
    EXPECT_EQ(section.add_controls(table, "/filter"), buildable);
    // The section keeps the path's whole parameter list, including those that get no control, so
    // this size can be larger than the number of controls built.
    EXPECT_EQ(section.parameters.size(), (size_t)in_map);
    EXPECT_EQ(section.add_controls(table, "/filter/"), buildable); // the trailing "/" is tried without it
    // Takes no path argument and builds the same number of controls as "/filter", the path the
    // section was created with.
    EXPECT_EQ(section.add_section_controls(-1), buildable);

    // Rebuilding releases the old controls' bindings: the new controls bind.
    auto& res = w.s->param("/filter/res");
    // Only checked for null. After the rebuild the old control is gone and its address may be used
    // again, so comparing it with the new pointer would prove nothing.
    auto* first = res.get_control();
    ASSERT_NE(first, nullptr);
    section.add_controls(table, "/filter");
    auto* second = res.get_control();
    ASSERT_NE(second, nullptr);
    bool is_new = false;
    // The bound component may be the control itself or a child inside a labelled wrapper, so both
    // are accepted. Searching the current controls shows that the binding does not point at
    // something from the previous build.
    for (auto& c : section.controls)
        if (c != nullptr && (c->as_component() == second || c->as_component()->isParentOf(second)))
            is_new = true;
    EXPECT_TRUE(is_new);
}

TEST(SectionFactory, CopiesFollowTheirSourceWithoutBindingAndControlsReachTheTable)
{
    Window_Instance w;
    Kinds_Scope scope(w, {"/filter/res", "/filter/slope"}, {1, 3});
    auto& res = *scope.list[0];
    auto& slope = *scope.list[1];
    UIComponent_Section section(w.s->app, "/filter", "Filter", res.group, options());
    section.setBounds(0, 0, 400, 200);
    section.create_controls(scope.list, false, false);
    auto* source = dynamic_cast<qvr_gui::LabelSlider*>(component(section, 0));
    auto* combo = dynamic_cast<qvr_gui::LabelMultiCombo*>(component(section, 1));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(combo, nullptr);

    // The section hears its controls through their values once it listens.
    section.listen_to_controls();
    // Picks whichever of 100 and 101 is not the current value, because a JUCE slider sends no
    // notification when its value does not change. The later step to target + 1 is a change for
    // the same reason.
    const int target = res.get_value() == 100 ? 101 : 100;
    source->slider.setValue(target, juce::sendNotificationSync);
    EXPECT_EQ(res.get_value(), target);
    const int other = slope.get_value() == 0 ? 1 : 0;
    combo->combo.setSelectedItemIndex(other, juce::sendNotificationSync);
    // The slider's value arrives within the call, but the combo's change is allowed to arrive
    // through the message queue, so the test pumps until it is there.
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return slope.get_value() == other; }));
    // The values chosen may happen to equal the stored ones, so the expected mark is taken from
    // the parameters instead of being assumed.
    EXPECT_EQ(section.title_label->getText().startsWith("*"), res.is_dirty() || slope.is_dirty());

    // Copies in a second section (the custom layout's way): they follow and are not bound.
    UIComponent_Section copies(w.s->app, "/filter", "Copies", res.group, options());
    copies.create_controls(scope.list, true, false);
    auto* copy = dynamic_cast<qvr_gui::LabelSlider*>(component(copies, 0));
    auto* combo_copy = dynamic_cast<qvr_gui::LabelMultiCombo*>(component(copies, 1));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(combo_copy, nullptr);
    EXPECT_TRUE(copies.control_map.empty());
    // Building the copies must not take over the binding: the parameter still returns the labelled
    // control of the first section, and the copies' control_map stays empty.
    EXPECT_EQ(res.get_control(), source);
    EXPECT_FALSE(copy->mappable);
    EXPECT_TRUE(copy->slider.getName().endsWith(" (perf)"));
    // A copy takes over the current value when it is built, before any message is pumped. Only
    // later changes arrive through the queue.
    EXPECT_EQ((int)copy->slider.getValue(), target);
    source->slider.setValue(target + 1, juce::sendNotificationSync);
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return (int)copy->slider.getValue() == target + 1; }));
    EXPECT_EQ(combo_copy->combo.getSelectedItemIndex(), other); // a labelled source is followed too
    section.stop_listening_to_controls();
}

TEST(SectionFactory, TheLookAndFeelPaintsEveryControlKindOfASectionWithoutASkinImage)
{
    Window_Instance w(Mode::vire, false);
    qvr_app::set_current_skin({});
    qvr_gui::TonquillLookAndFeel laf;
    // Components without a look and feel of their own fall back to this default. The object is a
    // local, so the default has to be cleared before it goes out of scope, and the inner block
    // destroys the section before that happens.
    juce::LookAndFeel::setDefaultLookAndFeel(&laf);
    {
        Kinds_Scope scope(w, eleven, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        UIComponent_Section section(w.s->app, "/filter", "Filter", scope.list[0]->group, options());
        section.create_controls(scope.list, false, false);
        section.setBounds(0, 0, 900, 400);
        // Three rows of four cells: room for all eleven controls.
        const std::vector<float> four(4, 1.0f);
        section.layout_rows(0, {four, four, four});
        // The rows leave an editable label (kind 9) to its page: place it by hand.
        if (auto* label = component(section, 9); label != nullptr && label->getBounds().isEmpty())
            label->setBounds(600, 300, 200, 24);

        // The whole section paints, then every placed control paints something of its own.
        const auto whole = section.createComponentSnapshot(section.getLocalBounds());
        EXPECT_EQ(whole.getWidth(), 900);
        int placed = 0;
        for (size_t i = 0; i < section.controls.size(); ++i)
        {
            auto* c = component(section, (int)i);
            // Passes over gaps, the bare slider, which has no parent, and anything too small to
            // judge. A control skipped by mistake still fails the test, because the count of
            // placed controls is checked after the loop.
            if (c == nullptr || c->getParentComponent() != &section || c->getWidth() < 4 || c->getHeight() < 4)
                continue;
            ++placed;
            const auto image = c->createComponentSnapshot(c->getLocalBounds());
            int drawn = 0;
            // Counts the pixels that are not fully transparent. The snapshot holds this control
            // and its children only, so the section's background cannot make an empty control look
            // painted.
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    drawn += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
            // At least about 2 percent of the area has to be drawn: a label of 200 by 24 has 4800
            // pixels and needs more than 96.
            EXPECT_GT(drawn, c->getWidth() * c->getHeight() / 50) << c->getName() << " of kind "
                                                                  << scope.list[i]->control_kind;
        }
        EXPECT_EQ(placed, 10); // every kind but the bare slider, which is bound and not placed
    }
    // Null returns JUCE to its built-in default, so later tests do not use an object that has been
    // destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
