// The custom-scale panel's choices and edits against the process-wide custom-scale store, and
// the keyboard's pads following them.
#include "KeyboardTestSupport.h"

#include "perform/CustomScaleEditor.h"
#include "tuning/CustomScales.h"

#include <gtest/gtest.h>

using qvr_audio_app::CustomScales;
using qvr_gui::CustomScaleEditor;
using V = std::vector<int>;

namespace
{
// Writes the panel's events as text in order of arrival, so a test can compare both content and
// sequence, and an empty list proves that nobody was told.
struct Heard : CustomScaleEditor::Listener
{
    juce::StringArray calls;
    void scale_selected(int i) override { calls.add("selected " + juce::String(i)); }
    void edit_mode_changed(bool on) override { calls.add("edit " + juce::String((int)on)); }
    void scale_edited(int i, const V& v) override { calls.add("edited " + juce::String(i) + " " + tq_keys::Recorder::list(v)); }
    void scales_changed(int i) override { calls.add("changed " + juce::String(i)); }
};

// Gives each test a store of its own. The store is process-wide, so without this the scales one
// test adds would show up in the next.
struct Editor_Fixture : ::testing::Test
{
    Editor_Fixture()
    {
        // Any earlier instance goes first, so that the store is built anew on this fixture's
        // state.
        CustomScales::delete_instance();
        store = CustomScales::get_instance(&state);
    }
    // The destructor body runs before the members are destroyed, so the store is gone before the
    // state it was given.
    ~Editor_Fixture() override { CustomScales::delete_instance(); }
    tq_keys::Memory_State state;
    CustomScales* store = nullptr;
};
} // namespace

TEST_F(Editor_Fixture, IntervalListsEditTheShownScale)
{
    EXPECT_EQ(CustomScaleEditor::interval_items().size(), 14);
    EXPECT_EQ(CustomScaleEditor::interval_items()[0], "N/A");
    EXPECT_EQ(CustomScaleEditor::interval_items()[13], "12");
    CustomScaleEditor editor(*store);
    Heard heard;
    editor.add_listener(&heard);
    EXPECT_EQ(editor.get_scale_names(), juce::StringArray{"Custom 1"});
    // Item 0 is "N/A", so an item's index is its interval plus one: interval 2 is item 3.
    EXPECT_EQ(editor.get_interval_item(0), 3); // "2"
    // The root 0 has no list of its own; it is put in front of the six chosen intervals.
    EXPECT_EQ(editor.collect_intervals(), (V{0, 2, 4, 5, 7, 9, 11}));

    const int items[] = {3, 0, 6, 0, 0, 0}; // 2, N/A, 5, N/A, N/A, N/A
    for (int k = 0; k < 6; ++k)
        editor.interval_chosen(k, items[k]);
    // The lists give 0, 2, -1, 5, -1, -1, -1. Trailing "N/A" entries are cut off, but the one
    // before 5 stays as -1 to hold its place.
    EXPECT_EQ(editor.collect_intervals(), (V{0, 2, -1, 5}));
    // The stored text is the name and then the intervals, with a colon after each part.
    EXPECT_EQ(state.get_property("custom_scale_0").toString(), "Custom 1:0:2:-1:5:");
    EXPECT_EQ(heard.calls[heard.calls.size() - 1], "edited 0 [0,2,-1,5]");
    // Clearing the 2 and the 5 leaves only "N/A" entries, so the whole tail goes and the root
    // remains.
    editor.interval_chosen(0, 0);
    editor.interval_chosen(2, 0);
    EXPECT_EQ(editor.collect_intervals(), (V{0}));
}

TEST_F(Editor_Fixture, AddRemoveAndEditMode)
{
    CustomScaleEditor editor(*store);
    Heard heard;
    editor.add_listener(&heard);
    EXPECT_FALSE(editor.can_remove());
    // The lists show 2, 4, 5, 7, 9, 11; clearing 3, 4, 5 and then 2 leaves 0, 2, 4.
    editor.interval_chosen(3, 0);
    editor.interval_chosen(4, 0);
    editor.interval_chosen(5, 0);
    editor.interval_chosen(2, 0);
    heard.calls.clear();
    // The new scale copies the shown intervals and becomes the current one without a call to the
    // listeners.
    editor.add_scale(); // 0, 2, 4
    EXPECT_TRUE(heard.calls.isEmpty());
    EXPECT_EQ(editor.get_scale_names(), (juce::StringArray{"Custom 1", "Custom 2"}));
    EXPECT_EQ(editor.get_current_scale(), 1);
    EXPECT_EQ(store->get_entry(1).intervals, (juce::Array<int>{0, 2, 4}));
    editor.add_scale();
    EXPECT_TRUE(editor.can_remove());

    editor.remove_scale(); // the last of three
    // Row 2 was removed, so the row before it is shown, and "changed 1" carries that new row.
    EXPECT_EQ(editor.get_current_scale(), 1);
    EXPECT_EQ(heard.calls, (juce::StringArray{"changed 1"}));
    EXPECT_TRUE(editor.can_remove());
    editor.remove_scale();
    EXPECT_FALSE(editor.can_remove());
    // With one scale left this does nothing, so the store is never emptied.
    editor.remove_scale();
    EXPECT_EQ(store->get_num_scales(), 1);

    heard.calls.clear();
    editor.set_edit_mode(true);
    editor.scale_chosen(0);
    editor.set_edit_mode(false);
    EXPECT_EQ(heard.calls, (juce::StringArray{"edit 1", "selected 0", "edit 0"}));

    // The store can take 64 scales; "+" then adds nothing.
    while (store->get_num_scales() < CustomScales::max_scales)
        editor.add_scale();
    EXPECT_FALSE(editor.can_add());
    editor.add_scale();
    EXPECT_EQ(store->get_num_scales(), CustomScales::max_scales);
}

TEST_F(Editor_Fixture, AScaleWithMoreDegreesThanListsKeepsThem)
{
    store->get_scales().set(0, {"Long", {0, 1, 2, 3, 4, 5, 6, 7, 8}});
    CustomScaleEditor editor(*store);
    // List 0 edits degree 1, as degree 0 is the root, and item 4 is interval 3. The six lists
    // reach degrees 1 to 6; the 7 and 8 beyond them must survive the edit.
    editor.interval_chosen(0, 4); // the first degree becomes 3
    EXPECT_EQ(store->get_entry(0).intervals, (juce::Array<int>{0, 3, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Editor_Fixture, KeyboardPadsFollowThePanel)
{
    store->get_scales().set(0, {"A", {0, 2, 4}});
    store->get_scales().add({"B", {0, 3}});
    store->get_scales().add({"C", {0, 5}});
    CustomScaleEditor editor(*store);
    tq_keys::Pad_Page page(3);
    // The model hears the panel as a listener; that is how the pads learn of a chosen, edited or
    // removed scale.
    editor.add_listener(&page.model);
    page.model.scale_changed(19);
    EXPECT_TRUE(page.model.shows_custom_scales());
    page.model.octave_chosen(3);
    editor.scale_chosen(2);
    EXPECT_EQ((int)page.state.get_property("keyboard_custom_scale_0"), 2);
    // Pad 57 plays the scale's second degree above note 36: 36 + 5 = 41 for "C", then 42 once the
    // 5 becomes 6, and 36 + 3 = 39 for "B".
    EXPECT_EQ(page.model.get_pad_note(57), 41);
    editor.interval_chosen(0, 7); // C becomes 0, 6
    EXPECT_EQ(page.model.get_pad_note(57), 42);
    // Removing "C" shows "B": the pads and the stored row follow it.
    editor.remove_scale();
    EXPECT_EQ((int)page.state.get_property("keyboard_custom_scale_0"), 1);
    EXPECT_EQ(page.model.get_pad_note(57), 39);
    page.model.scale_changed(1);
    EXPECT_FALSE(page.model.shows_custom_scales());
    // The page is declared after the editor and so is destroyed first; the editor must not keep a
    // pointer to its model.
    editor.remove_listener(&page.model);
}
