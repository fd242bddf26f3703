// The status bar on its own: what each choice reports, how it lays itself out on the desktop and
// the touch layouts, and the blinking update notice.
#include "WindowRig.h"

#include "core/ProcessWide.h"
#include "window/StatusBar.h"

#include <gtest/gtest.h>

namespace
{
/** Records every report of the bar as "what=value". */
struct Recorder : qvr_gui::StatusBar::Listener
{
    juce::StringArray calls;
    void zoom_changed(double zoom) override { calls.add("zoom=" + juce::String(zoom)); }
    void set_patch_category(int index) override { calls.add("category=" + juce::String(index)); }
    void set_patch_genre(int index) override { calls.add("genre=" + juce::String(index)); }
    void set_patch_rating(int rating) override { calls.add("rating=" + juce::String(rating)); }
    void help_toggled(bool on) override { calls.add(juce::String("help=") + (on ? "on" : "off")); }
};

struct Bar_Fixture
{
    Bar_Fixture()
    {
        bar.add_listener(&recorder);
        bar.set_categories({"None", "Arp", "Bass"});
        bar.set_genres({"Ambient", "House"});
    }
    ~Bar_Fixture() { bar.remove_listener(&recorder); }

    juce::Component docked;
    qvr_gui::StatusBar bar{nullptr, &docked};
    Recorder recorder;
};
} // namespace

TEST(StatusBar, ChoicesReportCategoryGenreAndRatingAndClearingReportsNothing)
{
    Bar_Fixture f;
    EXPECT_EQ(f.bar.rating_combo.getNumItems(), 6);
    EXPECT_EQ(f.bar.rating_combo.getItemText(0), "*****");
    EXPECT_EQ(f.bar.rating_combo.getItemText(5), "None");

    struct Case
    {
        juce::ComboBox* combo;
        int entry;
        const char* report;
    };
    const Case cases[] = {{&f.bar.category_combo, 2, "category=2"},
                          {&f.bar.genre_combo, 1, "genre=1"},
                          {&f.bar.rating_combo, 0, "rating=4"},
                          {&f.bar.rating_combo, 4, "rating=0"},
                          {&f.bar.rating_combo, 5, "rating=-1"}};
    for (const auto& c : cases)
    {
        f.recorder.calls.clear();
        c.combo->setSelectedItemIndex(c.entry, juce::sendNotificationSync);
        EXPECT_EQ(f.recorder.calls.joinIntoString(","), c.report);
    }
    // A selection cleared by the window is no choice of the user's.
    f.recorder.calls.clear();
    f.bar.rating_combo.setSelectedId(0, juce::sendNotificationSync);
    f.bar.category_combo.setSelectedId(0, juce::sendNotificationSync);
    EXPECT_TRUE(f.recorder.calls.isEmpty()) << f.recorder.calls.joinIntoString(",");

    f.bar.help_button.triggerClick();
    tq_test::pump_messages_until([&] { return !f.recorder.calls.isEmpty(); }, 500);
    EXPECT_EQ(f.recorder.calls.joinIntoString(","), "help=on");
}

TEST(StatusBar, SelectionsFromTheWindowAndTheNameWithItsDirtyMark)
{
    Bar_Fixture f;
    f.bar.set_category_index(1);
    EXPECT_EQ(f.bar.category_combo.getSelectedItemIndex(), 1);
    f.bar.set_category_index(17); // past the end: no selection instead of the old one
    EXPECT_EQ(f.bar.category_combo.getSelectedItemIndex(), -1);
    f.bar.set_rating_index(4);
    EXPECT_EQ(f.bar.rating_combo.getText(), "*****");
    f.bar.set_rating_index(-1);
    EXPECT_EQ(f.bar.rating_combo.getText(), "None");
    EXPECT_TRUE(f.recorder.calls.isEmpty()) << "the window's selections notify nobody";

    // An empty genre list leaves the genres as they were; an empty category list still gives
    // the ratings.
    f.bar.set_genres({});
    EXPECT_EQ(f.bar.genre_combo.getNumItems(), 2);
    qvr_gui::StatusBar empty(nullptr, nullptr);
    empty.set_categories({});
    EXPECT_EQ(empty.category_combo.getNumItems(), 0);
    EXPECT_EQ(empty.rating_combo.getNumItems(), 6);

    // The name field shows the current patch it follows: its name, and " *" while it is edited.
    qvr_midi::Current_Patch patch;
    patch.set_name("Deep Bass");
    f.bar.follow_patch(&patch);
    EXPECT_EQ(f.bar.name_label.getText(), "Deep Bass");
    patch.set_edited(true);
    EXPECT_EQ(f.bar.name_label.getText(), "Deep Bass *");
    EXPECT_EQ(f.bar.get_patch_name(), "Deep Bass");
    patch.set_name("Warm Pad");
    EXPECT_EQ(f.bar.name_label.getText(), "Warm Pad *");
    patch.set_edited(false);
    EXPECT_EQ(f.bar.name_label.getText(), "Warm Pad");
    f.bar.follow_patch(nullptr);
    patch.set_name("Other");
    EXPECT_EQ(f.bar.name_label.getText(), "Warm Pad") << "a bar that follows no patch keeps its text";
}

TEST(StatusBar, DesktopAndTouchLayouts)
{
    Bar_Fixture f;
    f.bar.fields_width = 300;
    f.bar.dock_presets_bar = true;
    f.bar.setBounds(0, 0, 1000, 20);
    f.bar.resized();
    EXPECT_EQ(f.bar.help_button.getBounds(), juce::Rectangle<int>(940, 0, 60, 20));
    EXPECT_EQ(f.bar.name_label.getX(), 638);
    EXPECT_EQ(f.docked.getBounds(), juce::Rectangle<int>(25, 0, 611, 20));
    EXPECT_EQ(f.docked.getParentComponent(), &f.bar);
    EXPECT_TRUE(f.bar.genre_combo.isVisible() && f.bar.rating_combo.isVisible());

    // Multi editing: the part label takes the place of genre and rating.
    f.bar.set_show_part_label(true);
    EXPECT_EQ(f.bar.genre_combo.getParentComponent(), nullptr);
    EXPECT_EQ(f.bar.part_label.getParentComponent(), &f.bar);
    EXPECT_EQ(f.bar.part_label.getRight(), 938);

    // Touch layouts: only the docked presets bar, over the whole strip.
    tq_window::Layout_Scope tablet(true, false);
    f.bar.resized();
    EXPECT_EQ(f.docked.getBounds(), f.bar.getLocalBounds());
    EXPECT_EQ(f.bar.help_button.getParentComponent(), nullptr);
    EXPECT_EQ(f.bar.name_label.getParentComponent(), nullptr);
}

TEST(StatusBar, TheUpdateNoticeBlinksAndTheVersionTextOfTheVst3Build)
{
    Bar_Fixture f;
    f.bar.set_update_version("2.2.0");
    EXPECT_TRUE(f.bar.isTimerRunning());
    EXPECT_EQ(f.bar.getTimerInterval(), 30000);
    const char* texts[] = {"Update available to: 2.2.0 (Go to Settings)", "", "Update available to: 2.2.0 (Go to Settings)"};
    const juce::uint32 colours[] = {0xffff0000u, 0xff000000u, 0xffff0000u};
    for (int tick = 0; tick < 3; ++tick)
    {
        f.bar.timerCallback();
        EXPECT_EQ(f.bar.get_notice_text(), texts[tick]) << tick;
        EXPECT_EQ(f.bar.notice_label.findColour(juce::Label::backgroundColourId).getARGB(), colours[tick]) << tick;
    }
    const bool vst3 = qvr_audio_app::ProcessWide::is_vst3;
    qvr_audio_app::ProcessWide::is_vst3 = true;
    f.bar.set_version_text("Tonquill-Vire 2.1.0");
    EXPECT_EQ(f.bar.version_label.getText(), "Tonquill-Vire 2.1.0(V3)");
    qvr_audio_app::ProcessWide::is_vst3 = vst3;
}
