// The touch layouts' settings page: the "Control All" chooser hands the chosen parts to the MIDI
// processor, and the page layouts ("View Modes") rebuild every section's page buttons.
#include "FlagAccess.h"
#include "WindowRig.h"

#include "controls/MyLabel.h"
#include "core/ProcessWide.h"
#include "editor/VireEnv.h"
#include "editor/VireOsc.h"
#include "midi/MIDIProcessor.h"
#include "window/TabletSetup.h"
#include "window/VireSetup.h"

#include <gtest/gtest.h>

using qvr_gui::TabletSetup;
using tq_window::Layout_Scope;
using tq_window::Window_Rig;

namespace
{
// Throws instead of using ASSERT_NE, because GoogleTest's fatal assertions need a function
// returning void and this one returns a reference. The exception fails the calling test.
TabletSetup& tablet_of(Window_Rig& rig)
{
    auto* panel = dynamic_cast<TabletSetup*>(rig.base_window().get_tablet_setup());
    if (panel == nullptr)
        throw std::runtime_error("no tablet settings page");
    return *panel;
}

// Looks at the component's own visible flag and its direct parent, not at isShowing(), so the
// answer does not depend on the window being on the desktop.
bool shown(juce::Component& c, juce::Component& parent)
{
    return c.isVisible() && c.getParentComponent() == &parent;
}

/** The cell of `grid` that shows `text`, or null. */
qvr_gui::MyLabel* cell(juce::Component& grid, const juce::String& text)
{
    // Depth first, a label before its own children, and the whole text has to match: "1" does not
    // find "1->3".
    for (auto* c : grid.getChildren())
    {
        if (auto* label = dynamic_cast<qvr_gui::MyLabel*>(c); label != nullptr && label->getText() == text)
            return label;
        if (auto* inner = cell(*c, text))
            return inner;
    }
    return nullptr;
}

/** A finger on the cell of `grid` that shows `text`, and off again. */
void tap(juce::Component& grid, const juce::String& text)
{
    // A missing cell fails the test but returns from this helper only; the caller carries on with
    // its next line.
    auto* label = cell(grid, text);
    ASSERT_NE(label, nullptr) << text;
    const auto at = label->getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // JUCE keeps the current modifiers in a global as well as in the event, so both are set for
    // code that reads either. The global is cleared before the release, when no button is down any
    // more.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::leftButtonModifier;
    label->mouseDown(juce::MouseEvent(source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      label, label, now, at, now, 1, false));
    juce::ModifierKeys::currentModifiers = {};
    // Press and release share one position and one time and are not marked as dragged, so they
    // read as a short tap.
    label->mouseUp(juce::MouseEvent(source, at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, label, label, now, at, now, 1, false));
}

/** The global flag "has_control_all" on and `count` parts offered, undone when it goes. */
struct Control_All_Scope
{
    Control_All_Scope(Window_Rig& r, int count) : rig(r)
    {
        set(true);
        rig.state().control_all_count = count;
    }
    // Leaves fixed values behind, flag off and one part, not the values found at the start. The
    // flag lives in process-wide state and would otherwise carry over into later tests.
    ~Control_All_Scope()
    {
        set(false);
        rig.state().control_all_count = 1;
    }
    // A void function of its own, since ASSERT_NE cannot be used in a constructor or destructor.
    void set(bool on)
    {
        auto* process = qvr_audio_app::ProcessWide::get_app_state();
        ASSERT_NE(process, nullptr);
        tq_winzoom::set_flag(*process, "has_control_all", on);
    }
    // Only referenced, and used again in the destructor: declare the scope after its rig so that
    // it goes first.
    Window_Rig& rig;
};

using Parts = std::vector<int>;
} // namespace

TEST(TabletControlAll, ChosenCellsReplaceTheProcessorsPartList)
{
    for (const bool phone : {false, true})
    {
        SCOPED_TRACE(phone ? "phone" : "tablet");
        // The arguments are tablet and phone, so exactly one is true in each round. It stands
        // before the rig because the window is built for the layout in force.
        Layout_Scope layout(!phone, phone);
        Window_Rig rig;
        Control_All_Scope on(rig, 4);
        auto& w = rig.base_window();
        auto& mp = *rig.app->get_midi_processor();
        EXPECT_TRUE(mp.get_control_all_parts().empty());
        auto& t = tablet_of(rig);
        ASSERT_TRUE(t.control_all_offered());
        w.show_settings(true);
        // Gives the page a size so that its controls are laid out; the heights and positions below
        // depend on it.
        t.setBounds(0, 0, 1024, 900);
        EXPECT_TRUE(shown(t.control_all, t));
        EXPECT_TRUE(shown(t.control_all_label, t));
        EXPECT_EQ(t.control_all_label.getText(), "Control All");
        EXPECT_EQ(t.control_all.items, juce::StringArray({"1", "2", "3", "4"}));
        EXPECT_GT(t.control_all.getHeight(), 0);
        EXPECT_LE(t.control_all.getHeight(), 35);
        EXPECT_GT(t.control_all.getY(), t.control_all_label.getY());

        tap(t.control_all, "1");
        tap(t.control_all, "3");
        // The cells count from 1, the processor's parts from 0: "1" and "3" become 0 and 2.
        EXPECT_EQ(mp.get_control_all_parts(), (Parts{0, 2}));
        tap(t.control_all, "1"); // chosen again: off
        tap(t.control_all, "4");
        // From {0, 2} the second tap on "1" takes out 0 and the tap on "4" adds 3, which leaves
        // {2, 3}.
        EXPECT_EQ(mp.get_control_all_parts(), (Parts{2, 3}));

        // A page built later shows the processor's parts as chosen.
        qvr_tq::Vire::Setup setup(rig.app);
        TabletSetup again(&setup, {"Default"}, {});
        EXPECT_EQ(again.control_all.get_selected(), (Parts{2, 3}));
        w.show_settings(false);
    }
}

// The flag is on in both halves, so what withholds the chooser is the count of two in the first
// and the desktop layout in the second.
TEST(TabletControlAll, TwoPartsOrTheDesktopOfferNoChooser)
{
    {
        Layout_Scope tablet(true, false);
        Window_Rig rig;
        Control_All_Scope on(rig, 2);
        auto& t = tablet_of(rig);
        t.setBounds(0, 0, 1024, 900);
        EXPECT_FALSE(t.control_all_offered());
        EXPECT_FALSE(shown(t.control_all, t));
        // A chooser that is not offered takes up no room on the page either.
        EXPECT_EQ(t.control_all.getHeight(), 0);
    }
    // The block above has ended, so its layout scope is gone and this rig gets the desktop layout.
    // The first Control_All_Scope has also switched the shared flag off before the next one
    // switches it on.
    Window_Rig rig;
    Control_All_Scope on(rig, 4);
    rig.base_window();
    qvr_tq::Vire::Setup setup(rig.app);
    TabletSetup t(&setup, {"Default"}, {});
    EXPECT_FALSE(t.control_all_offered()) << "the desktop layout";
    EXPECT_FALSE(shown(t.control_all, t));
}

TEST(TabletLayouts, AChosenLayoutRebuildsEverySectionsPageButtons)
{
    Layout_Scope tablet(true, false);
    Window_Rig rig;
    auto& t = tablet_of(rig);
    auto& w = rig.window();
    w.show_settings(true);
    t.setBounds(0, 0, 1024, 900);
    std::vector<qvr_gui::UIComponent_Section*> oscs, envs;
    for (auto* s : w.sections)
    {
        if (dynamic_cast<qvr_tq::Vire::Osc*>(s) != nullptr)
            oscs.push_back(s);
        if (dynamic_cast<qvr_tq::Vire::Env*>(s) != nullptr)
            envs.push_back(s);
    }
    // With an empty list the counts below would compare 0 with 0 and prove nothing.
    ASSERT_FALSE(oscs.empty());
    ASSERT_FALSE(envs.empty());
    // Counts the sections in the list that have a "1->3" button: the list's size means all are
    // folded, 0 means none is.
    auto cycles = [](const std::vector<qvr_gui::UIComponent_Section*>& list)
    {
        int n = 0;
        for (auto* s : list)
            n += s->find_page_button("1->3") != nullptr ? 1 : 0;
        return n;
    };
    // Every layout but its own folds a section behind a "1->3" page button.
    ASSERT_EQ(cycles(oscs), (int)oscs.size());
    ASSERT_EQ(cycles(envs), (int)envs.size());

    tap(t.layouts, "Env");
    EXPECT_EQ(w.get_single_page()->get_tablet_page(), 2);
    EXPECT_EQ(cycles(envs), 0);
    EXPECT_EQ(cycles(oscs), (int)oscs.size());

    // Chosen after "Env", so the envelopes, unfolded a moment ago, have to be folded again while
    // the oscillators open.
    tap(t.layouts, "Osc");
    EXPECT_EQ(w.get_single_page()->get_tablet_page(), 1);
    EXPECT_EQ(cycles(oscs), 0);
    EXPECT_EQ(cycles(envs), (int)envs.size());
    w.show_settings(false);
}

TEST(TabletLayouts, TheOscillatorsFixedWaveNameSitsRightOfItsTitle)
{
    // The touch layouts' headers are taller, their titles wider than the desktop's.
    for (const bool tablet : {true, false})
    {
        SCOPED_TRACE(tablet ? "tablet" : "desktop");
        Layout_Scope layout(tablet, false);
        Window_Rig rig;
        int checked = 0;
        for (auto* s : rig.window().sections)
            if (auto* osc = dynamic_cast<qvr_tq::Vire::Osc*>(s))
            {
                osc->setSize(700, 175); // the width the tablet page gives it
                // setSize() calls resized() only when the size changes, so the explicit call makes
                // sure the layout runs at this width.
                osc->resized();
                auto& title = *osc->title_label;
                // Measures where the title's text ends, not where its label ends, as the label may
                // be wider than its text.
                const int text_end =
                    title.getX() + juce::roundToInt(title.getFont().getStringWidthFloat(title.getText()));
                EXPECT_TRUE(title.getText().contains("Oscillator")) << title.getText();
                EXPECT_GT(osc->name_label.getX(), text_end) << title.getText();
                ++checked;
            }
        // Fails the round if no oscillator section was found, since the loop would then have
        // checked nothing.
        EXPECT_GT(checked, 0);
    }
}
