// The preset viewer of the touch layouts: its pages over the bar's bank, choosing a preset through
// the bar, folding the bar, text colours, drops from the audition window and renaming.
#include "FileFixtures.h"

#include "browser/PresetViewer.h"
#include "core/AppState.h"
#include "core/Layout.h"
#include "presets/Preset.h"
#include "window/MainGUI_Base.h"

using tq_bar::Bar_Rig;

namespace
{
/** A viewer of the main bar over the patch store, laid out 800 x 1000 with two pages a bank. */
std::unique_ptr<qvr_gui::PresetViewer> make_viewer(Bar_Rig& r)
{
    // The viewer is given pointers to the rig's bar and store, so a test has to declare the rig
    // before the viewer, which is then destroyed first.
    auto v = std::make_unique<qvr_gui::PresetViewer>(&r.bar(), r.store().size());
    v->setSize(800, 1000);
    v->set_store(nullptr, &r.store(), qvr_gui::PresetViewer::pages_for(r.store().size(), false));
    return v;
}

// Copies a preset's image with the name bytes set to zero, so two presets can be compared by their
// sound alone. Being a copy, it also serves as a snapshot that later changes to the preset do not
// touch.
std::vector<juce::uint8> image_without_name(qvr_midi::Preset& p)
{
    const auto& image = p.get_sysex();
    std::vector<juce::uint8> bytes(image.get_data(), image.get_data() + image.length);
    for (int i = 0; i < image.name_length; ++i)
        bytes[(size_t)(image.name_offset + i)] = 0;
    return bytes;
}
} // namespace

TEST(PresetViewer, TwoPagesABankOfSixteenRowsAndPageTwoOfBankBShowsEntries192To255)
{
    Bar_Rig r;
    // The results fit 64 cells a page, or 32 when the second argument is true, over a bank of at
    // most 128 entries and rounded up: 128 / 64 = 2, 128 / 32 = 4, and 40 entries need two pages
    // of 32 but one of 64.
    EXPECT_EQ(qvr_gui::PresetViewer::pages_for(512, false), 2);
    EXPECT_EQ(qvr_gui::PresetViewer::pages_for(512, true), 4);
    EXPECT_EQ(qvr_gui::PresetViewer::pages_for(40, false), 1);
    EXPECT_EQ(qvr_gui::PresetViewer::pages_for(40, true), 2);
    EXPECT_EQ(qvr_gui::PresetViewer::pages_for(20, true), 1);
    auto v = make_viewer(r);
    EXPECT_EQ(v->get_cells_per_page(), 64);
    EXPECT_EQ(v->get_rows(), 16);
    ASSERT_EQ(v->page_buttons.size(), 2u);
    // Moves to the bank that starts at entry 128. The second page then adds its 64 cells, which
    // gives 192 for the first cell.
    v->refresh_cells(true, 128);
    // The synchronous notification runs the page change before the call returns, so the cells can
    // be read at once.
    v->page_buttons[1]->setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(v->current_page, 1);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(v->get_cell(i)->getText(), r.store().get_preset(192 + i)->get_name(true)) << i;
    // The label counts from 0 within the bank: entry 192 less 128 is 64, shown as "B064".
    EXPECT_TRUE(v->get_cell(0)->getText().startsWith("B064: "));
    // Cells beyond the page exist but are hidden, so a cell's presence does not mean that it shows
    // an entry.
    EXPECT_FALSE(v->get_cell(64)->isVisible());
}

TEST(PresetViewer, ATapSelectsThroughTheDiscardCheckAndSwitchFoldsTheBarAndIsRemembered)
{
    Bar_Rig r;
    auto v = make_viewer(r);
    v->refresh_cells(true, 0);
    // The bar is expanded first, so that finding it folded later is a change made by the tap.
    r.rig.base_window().set_presets_expanded(true);

    // Declined discard prompt: nothing changes.
    r.edit();
    r.dialogs.queue_choice(1);
    v->control_selected(v->get_cell(9), 8, 9, 0);
    r.settle();
    EXPECT_NE(r.bar().get_current_index(), 9);

    v->switch_toggle.setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(static_cast<bool>(r.rig.app->get_app_state()->get_property("presetviewer_autoswitch")));
    // Declining left the edit in place, so the second tap meets the prompt again, and this time
    // the first button accepts.
    r.dialogs.queue_choice(0);
    v->control_selected(v->get_cell(9), 8, 9, 0);
    r.settle();
    EXPECT_EQ(r.bar().get_current_index(), 9);
    EXPECT_EQ(v->get_selected_index(), 9);
    EXPECT_FALSE(static_cast<bool>(r.rig.base_window().get_presets_bar().getProperties()["expanded"]));

    // A new viewer starts with "Switch" as it was left.
    auto again = make_viewer(r);
    EXPECT_TRUE(again->switch_toggle.getToggleState());
}

TEST(PresetViewer, TextIsBlackOnLightCellsAndWhiteOnDarkOnes)
{
    Bar_Rig r;
    auto v = make_viewer(r);
    v->refresh_cells(false, 0);
    struct Case
    {
        juce::uint32 highlight, text;
    };
    // The two middle greys lie on either side of the limit: 0x7f still gets white text, 0x80
    // already black. Yellow counts as light although its blue part is zero.
    for (const auto& c : std::vector<Case>{{0xffe0e0e0, 0xff000000}, {0xff303030, 0xffffffff}, {0xff7f7f7f, 0xffffffff}, {0xff808080, 0xff000000},
                                           {0xffffff00, 0xff000000}})
    {
        // The colour is set before the cell is selected, since selecting applies it. The
        // neighbouring cell is checked each time to show that only the selected one changes.
        v->selected_colour = juce::Colour(c.highlight);
        v->select_cell(3);
        EXPECT_EQ(v->get_cell(3)->findColour(juce::Label::textColourId), juce::Colour(c.text)) << std::hex << c.highlight;
        EXPECT_EQ(v->get_cell(2)->findColour(juce::Label::textColourId), juce::Colour(0xffffffff));
    }
}

TEST(PresetViewer, ADropOnTheThirdCellOfTheSecondRowExchangesWholePresetsWithEntry6)
{
    Bar_Rig r;
    auto v = make_viewer(r);
    v->refresh_cells(true, 0);
    const auto cell = v->get_cell(0)->getBounds();
    // Works out a point 3 pixels inside the target cell. Columns are 5 pixels apart, rows 2, and
    // the grid begins 30 pixels down. With four cells a row, column 2 of row 1 is cell 1 * 4 + 2 =
    // 6.
    const int x = 2 * (cell.getWidth() + 5) + 3, y = 30 + (cell.getHeight() + 2) + 3;
    auto& a = *r.store().get_preset(40);
    auto& b = *r.store().get_preset(6);
    // Entry 40 holds a patch of its own.
    const auto dump = tq_files::memory_dump(*r.rig.sim, 40, tq_sim::Synth_Simulator::make_patch("Forty", 40));
    // The dump fills the image, decoding takes the values from it, and encoding writes them back.
    // Both entries are encoded before the snapshots, so that encoding again after the drop can be
    // compared byte for byte.
    a.get_sysex().set_from_dump(dump.data(), true);
    a.decode_sysex(true, false, -1);
    a.encode_sysex(0, false);
    b.encode_sysex(0, false);
    const auto name_a = a.get_name(), name_b = b.get_name();
    const auto image_a = image_without_name(a), image_b = image_without_name(b);
    // With equal images the exchange would leave no trace to check.
    ASSERT_NE(image_a, image_b);
    v->drop_at(40, x, y);
    EXPECT_EQ(r.store().get_preset(6)->get_name(), name_a);
    EXPECT_EQ(r.store().get_preset(40)->get_name(), name_b);
    // Values travel with the name: image and values of each entry still agree.
    r.store().get_preset(6)->encode_sysex(0, false);
    // The image was just rebuilt from the values, so it matches only if the values were exchanged
    // too; moving the image alone would bring back the old sound here.
    EXPECT_EQ(image_without_name(*r.store().get_preset(6)), image_a);
    EXPECT_EQ(v->get_selected_index(), 6);
    EXPECT_EQ(v->get_cell(6)->getText(), r.store().get_preset(6)->get_name(true));
    // Outside the grid, or onto the source itself: nothing.
    v->drop_at(6, 5000, y);
    v->drop_at(6, x, y);
    EXPECT_EQ(r.store().get_preset(6)->get_name(), name_a);
}

TEST(PresetViewer, ALongPressRenamesTheSelectedPresetWithoutStoringTheEditBuffer)
{
    Bar_Rig r;
    auto v = make_viewer(r);
    v->refresh_cells(true, 0);
    // The selected cell and the one pressed later differ on purpose: the rename goes to entry 10,
    // and entry 3 under the finger keeps its name.
    v->select_cell(10);
    auto& chosen = *r.store().get_preset(10);
    const auto values = image_without_name(chosen);
    const auto pressed_name = r.store().get_preset(3)->get_name();
    // The edit buffer now differs from the store, so a rename that stored it would show up in the
    // comparison of images below.
    r.edit();
    r.dialogs.queue_text("Night Bells");
    EXPECT_TRUE(v->long_press_clicked(v->get_cell(3)));
    r.settle();
    ASSERT_EQ(r.dialogs.prompts.size(), 1u);
    EXPECT_EQ(r.dialogs.prompts[0].title, "Rename Patch");
    EXPECT_EQ(r.store().get_preset(10)->get_name(), "Night Bells");
    EXPECT_EQ(r.store().get_preset(3)->get_name(), pressed_name);
    EXPECT_EQ(image_without_name(*r.store().get_preset(10)), values);
    EXPECT_EQ(v->get_cell(10)->getText(), r.store().get_preset(10)->get_name(true));
    // A press on anything but a cell is not taken.
    EXPECT_FALSE(v->long_press_clicked(&v->switch_toggle));
}

TEST(PresetViewer, OnATabletTheBarHoldsTheViewerAndSingleMakesLoadBankASingleLoad)
{
    // The layout is switched before the rig builds its bar, and being declared first it also
    // outlasts the rig.
    tq_window::Layout_Scope tablet(true, false);
    Bar_Rig r;
    auto* v = r.bar().get_preset_viewer();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getParentComponent(), &r.bar());
    EXPECT_TRUE(v->single_toggle.isVisible());
    EXPECT_TRUE(v->sysex_toggle.isVisible());
    EXPECT_FALSE(v->folder_toggle.isVisible());

    // No notification is needed, because the bar looks at the toggles when its button is clicked.
    v->single_toggle.setToggleState(true, juce::dontSendNotification);
    r.dialogs.queue_file({}); // cancelled
    auto* load_bank = dynamic_cast<juce::Button*>(r.bar().find_child("Load Bank"));
    ASSERT_NE(load_bank, nullptr);
    r.bar().buttonClicked(load_bank);
    r.settle();
    ASSERT_FALSE(r.records().empty());
    EXPECT_EQ(r.records().back().title, "Load"); // the single preset chooser
    v->sysex_toggle.setToggleState(true, juce::dontSendNotification);
    r.bar().buttonClicked(load_bank);
    r.settle();
    EXPECT_EQ(r.records().back().title, "Load Sysex");

    // A chosen file goes into the edit buffer and to the instrument, not into the store.
    const auto file = r.rig.data_root.root().getChildFile("one.syx");
    tq_files::write_bytes(file, tq_files::memory_dump(*r.rig.sim, 5, tq_sim::Synth_Simulator::make_patch("Touch One", 5)));
    // The name of the current entry is kept, as this is the slot that a load into the store by
    // mistake would change.
    const auto stored = r.store().get_preset(r.bar().get_current_index())->get_name();
    // Empties the list of sent messages, so that the one dump expected below belongs to this load.
    r.take_sysex();
    r.dialogs.queue_file(file);
    r.bar().buttonClicked(load_bank);
    r.settle();
    const auto dumps = Bar_Rig::dumps(r.take_sysex(), 0x00);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(Bar_Rig::dump_name(dumps[0]).trimEnd(), "Touch One");
    EXPECT_EQ(r.store().get_preset(r.bar().get_current_index())->get_name(), stored);

    // "Save Bank" with "Single" saves the edit buffer as one file, SysEx by the "Sysex" toggle.
    auto* save_bank = dynamic_cast<juce::Button*>(r.bar().find_child("Save Bank"));
    ASSERT_NE(save_bank, nullptr);
    // "Sysex" is still on from the load above, so the first save shows the SysEx chooser; it is
    // turned off only for the second.
    r.bar().buttonClicked(save_bank);
    r.settle();
    EXPECT_EQ(r.records().back().title, "Save Sysex");
    v->sysex_toggle.setToggleState(false, juce::dontSendNotification);
    r.bar().buttonClicked(save_bank);
    r.settle();
    EXPECT_EQ(r.records().back().kind, qvr_platform::ScriptedDialogs::Kind::save_chooser);
    EXPECT_EQ(r.records().back().title, "Save");
}
