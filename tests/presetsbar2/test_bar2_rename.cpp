// Renaming the current preset by typing into the preset combo of the presets bar: the combo's
// editable text, what can be typed, and what the rename changes (and does not).
#include "BarRig.h"

#include "presets/Preset.h"

using tq_bar::Bar_Rig;

namespace
{
/** Every file below `folder` whose name or content contains `text`. */
juce::Array<juce::File> files_mentioning(const juce::File& folder, const juce::String& text)
{
    juce::Array<juce::File> found;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles))
        if (entry.getFile().getFileName().contains(text) || entry.getFile().loadFileAsString().contains(text))
            found.add(entry.getFile());
    return found;
}

/** Opens the combo's text editor as a click on its text does, types `text` and presses Return. */
juce::String type_into(qvr_gui::MultiCombo& combo, const juce::String& text, juce::String* started_with = nullptr)
{
    combo.showEditor();
    auto* label = combo.get_text_label();
    auto* editor = label != nullptr ? label->getCurrentTextEditor() : nullptr;
    if (editor == nullptr)
        return "<no editor>";
    if (started_with != nullptr)
        *started_with = editor->getText();
    editor->selectAll();
    editor->insertTextAtCaret(text);
    const auto typed = editor->getText();
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    return typed;
}
} // namespace

TEST(PresetsBarRename, TheTextOfThePresetComboEditsTheCurrentName)
{
    Bar_Rig r;
    auto& combo = r.bar().names_combo;
    EXPECT_TRUE(combo.is_editable());
    ASSERT_NE(combo.get_text_label(), nullptr);
    EXPECT_TRUE(combo.get_text_label()->isEditableOnSingleClick());
    r.select(130);
    r.take_sysex();

    // The editor starts with the preset's name (not its slot label), takes printable ASCII only
    // and no more than the 16 characters of the name field.
    juce::String started;
    const auto typed = type_into(combo, juce::String::fromUTF8("Br\xc3\xbc" "cke\tLead with a long tail"), &started);
    EXPECT_EQ(started, r.store().get_preset(130)->get_name());
    EXPECT_EQ(typed, "BrckeLead with a");
    r.settle();

    auto* p = r.store().get_preset(130);
    EXPECT_EQ(p->get_name(), "BrckeLead with a");
    EXPECT_EQ(p->get_sysex().get_name(), "BrckeLead with a") << "the image's name field";
    EXPECT_EQ(r.bar().get_current_name(), "BrckeLead with a");
    EXPECT_EQ(r.bar().get_current_index(), 130);
    // Bank B shows its third entry renamed and selected; bank A's third preset keeps its name.
    EXPECT_EQ(combo.getSelectedItemIndex(), 2);
    EXPECT_EQ(combo.getItemText(2), r.store().get_slot_label(130, "BrckeLead with a"));
    EXPECT_NE(r.store().get_preset(2)->get_name(), "BrckeLead with a");
    // In memory only: nothing is sent, nothing is written.
    EXPECT_TRUE(r.take_sysex().empty());
    EXPECT_TRUE(files_mentioning(r.rig.data_root.root(), "BrckeLead").isEmpty());
}

TEST(PresetsBarRename, NothingPrintableTypedKeepsTheName)
{
    Bar_Rig r;
    r.select(7);
    const auto before = r.store().get_preset(7)->get_name();
    auto& combo = r.bar().names_combo;
    EXPECT_EQ(type_into(combo, "\x01\x02"), "");
    r.settle();
    EXPECT_EQ(r.store().get_preset(7)->get_name(), before);
    EXPECT_EQ(combo.getSelectedItemIndex(), 7);
    EXPECT_EQ(combo.getText(), r.store().get_slot_label(7, {}));
}

TEST(PresetsBarRename, AnEditableComboStillChoosesFromItsGrid)
{
    // Editing applies to the text; the grid keeps choosing presets.
    Bar_Rig r;
    r.select(3);
    r.take_sysex();
    auto& combo = r.bar().names_combo;
    combo.showPopup();
    ASSERT_TRUE(combo.popup.isVisible());
    combo.selection_clicked(&combo.popup, 9, combo.getItemText(9), 0);
    r.settle();
    EXPECT_EQ(r.bar().get_current_index(), 9);
    EXPECT_EQ(Bar_Rig::dumps(r.take_sysex(), 0x00).size(), 1u);
    EXPECT_FALSE(combo.popup.isVisible());
    // The grid opens inside the main window.
    EXPECT_EQ(combo.popup.getParentComponent(), &r.rig.base_window());
}
