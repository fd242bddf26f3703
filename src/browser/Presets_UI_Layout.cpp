// The presets bar's layouts (desktop narrow and wide, touch collapsed, wide and expanded) and the
// visibility of its children.
#include "browser/Presets_UI.h"

#include "browser/PresetViewer.h"
#include "presets/Presets.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{
namespace
{
using Item = juce::FlexItem;

// The growth factor is a share of the row: next to an item of 1, an item of 4 gets four times the
// width, unless a minimum or maximum steps in.
Item item(juce::Component& c, float grow)
{
    return Item(c).withFlex(grow);
}

juce::FlexBox row_box()
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    return box;
}

/** A nested row as an item of a column. */
Item row_item(juce::FlexBox& row, float min_height, float max_height = -1.0f)
{
    // The item keeps a pointer to the row, not a copy, so the row must stay alive and in place
    // until the column has been laid out.
    Item i(row);
    i = i.withFlex(1.0f).withMinHeight(min_height);
    // The default of -1 means no upper limit; the row then takes its full share of the column's
    // spare height.
    if (max_height >= 0)
        i = i.withMaxHeight(max_height);
    return i;
}
} // namespace

// Chooses one of five arrangements, A to E, and returns after the first that fits: touch expanded,
// touch wide, touch collapsed, desktop wide, and the desktop column for the rest. It mainly sets
// bounds, but also switches some children on or off, so set_view_mode calls it before
// update_visibility.
void Presets_UI::perform_layout()
{
    if (window_link == nullptr && app == nullptr)
        return;
    const bool is_touch = touch();
    const auto bounds = getLocalBounds().toFloat();
    if (is_touch)
    {
        // In perform mode the collapsed bar swaps store for reload; the expanded view keeps store.
        store_button->setVisible(expanded || !perform_mode());
        reload_button->setVisible(perform_mode());
    }
    // The viewer gets its store and page count on every touch layout, even when it stays hidden,
    // so it is up to date when the bar expands. Its bounds are the whole bar, and the column of
    // buttons takes the right edge.
    if (is_touch && preset_viewer != nullptr && presets != nullptr)
    {
        preset_viewer->set_store(preset_listener, presets,
                                 PresetViewer::pages_for(presets->size(), qvr_audio_app::Layout::phone.load()));
        preset_viewer->setBounds(getLocalBounds());
        preset_viewer->setVisible(expanded);
    }
    if (is_touch && expanded)
    {
        // A: a column beside the preset viewer at the right edge of the display area.
        const float g = qvr_audio_app::Layout::phone.load() ? 5.0f : 10.0f;
        juce::FlexBox column;
        column.flexDirection = juce::FlexBox::Direction::column;
        // Each entry is at least 25 high and shares the remaining height by its growth factor.
        // Margins run top, right, bottom, left, so top and bottom here only open gaps between
        // groups.
        auto add = [&](juce::Component& c, float grow, float top = 0, float bottom = 0)
        { column.items.add(Item(c).withFlex(grow).withMinHeight(25).withMargin({top, 0, bottom, 0})); };
        add(*load_bank_button, 1.1f);
        add(*save_bank_button, 1.1f);
        if (options.has_store)
            add(*store_button, 1);
        if (options.has_store_to)
            add(*store_to_button, 1);
        if (options.has_init)
            add(*init_all_button, 1);
        add(*upload_button, 1, g);
        if (has_banks)
            add(upload_bank_combo, 0.5f, 0, 2);
        add(upload_preset_combo, 0.5f, 0, g);
        // The application state can be null. Its flag must be set before either button is placed,
        // and each button then needs its own option as well.
        if (auto* process = qvr_audio_app::ProcessWide::get_app_state(); process != nullptr && process->get_flag("has_backup_restore"))
        {
            if (options.has_backup)
                add(*backup_button, 1.1f, 0, 2);
            if (options.has_restore)
                add(*restore_button, 1.1f, 0, 2);
        }
        add(*upload_all_button, 1);
        add(*fetch_all_button, 1);
        const float width = qvr_audio_app::Layout::phone.load() ? 75.0f : 175.0f;
        // The limit keeps the column's height from going negative. On a phone with bounds 800 by
        // 400 the column is 75 wide at x 725, from y 75 and 325 high; with a height of 50, top
        // becomes 50 and the height 0.
        const float top = juce::jmin(qvr_audio_app::Layout::phone.load() ? 75.0f : 175.0f, bounds.getHeight());
        column.performLayout(juce::Rectangle<float>(bounds.getRight() - width, top, width, bounds.getHeight() - top));
        // Layout B switches the combo on again; a change to one of these calls needs the other
        // checked.
        names_combo.setVisible(false);
        return;
    }

    auto row = row_box();
    if (is_touch && wide)
    {
        // B: one row filling the bar.
        if (has_banks)
            row.items.add(item(banks_combo, 1).withMargin({0, 2, 0, 0}));
        names_combo.setVisible(true);
        row.items.add(item(names_combo, 4));
        row.items.add(item(*minus_button, 1).withMargin({0, 2, 0, 2}));
        row.items.add(item(*plus_button, 1).withMargin({0, 2, 0, 0}));
        // Perform mode leaves only reload beside the preset controls; the store, file and transfer
        // buttons get no place in the row.
        if (perform_mode())
            row.items.add(item(*reload_button, 1.5f));
        else
        {
            if (options.has_store)
                row.items.add(item(*store_button, 1.5f));
            // update_visibility tests the same option for the collapsed bar, so the button is
            // shown there only when it also has a place here.
            if (options.store_to_collapsed)
                row.items.add(item(*store_to_button, 1.5f));
            if (options.load_save_collapsed)
            {
                row.items.add(item(*load_button, 1.5f));
                row.items.add(item(*save_button, 1.5f));
            }
            if (options.has_init)
                row.items.add(item(*init_button, 1.5f).withMargin({0, 0, 0, 2}));
            if (options.has_fetch)
                row.items.add(item(*fetch_button, 1.5f).withMargin({0, 0, 0, 2}));
            if (options.has_upload)
                row.items.add(item(*upload_button, 1.5f).withMargin({0, 0, 0, 2}));
            if (options.has_send)
                row.items.add(item(*send_button, 1).withMargin({0, 0, 0, 2}));
        }
        row.performLayout(bounds);
        return;
    }
    if (is_touch)
    {
        // C: the collapsed row; the preset viewer stands in for the preset combo.
        row.items.add(item(*minus_button, 0.75f));
        row.items.add(item(*plus_button, 0.75f));
        row.items.add(item(*store_button, 1));
        row.items.add(item(patch_num_label, 0.5f).withMaxWidth(50));
        if (options.has_fetch)
            row.items.add(item(*fetch_button, 1));
        if (options.has_init)
            row.items.add(item(*init_button, 0.75f));
        if (options.has_upload)
            row.items.add(item(*upload_button, 1));
        row.performLayout(bounds);
        return;
    }
    // Every item in this row has a maximum width. Once all have reached it, the row stops growing
    // and the spare space stays at the right.
    if (wide)
    {
        // D: the desktop's one row.
        if (has_banks)
            row.items.add(item(banks_combo, 1).withMinWidth(25).withMaxWidth(40).withMargin({0, 2, 0, 0}));
        row.items.add(item(names_combo, 4).withMaxWidth(150));
        row.items.add(item(*minus_button, 1).withMaxWidth(25).withMargin({0, 2, 0, 2}));
        row.items.add(item(*plus_button, 1).withMaxWidth(25).withMargin({0, 2, 0, 0}));
        if (options.has_store)
            row.items.add(item(*store_button, 1.5f).withMaxWidth(90));
        if (options.has_init)
            row.items.add(item(*init_button, 1.5f).withMaxWidth(90).withMargin({0, 0, 0, 2}));
        if (options.has_fetch)
            row.items.add(item(*fetch_button, 1.5f).withMaxWidth(90).withMargin({0, 0, 0, 2}));
        if (options.has_send)
            row.items.add(item(*send_button, 1.5f).withMaxWidth(90).withMargin({0, 0, 0, 2}));
        if (options.has_upload)
            row.items.add(item(*upload_button, 1.5f).withMaxWidth(90).withMargin({0, 0, 0, 2}));
        row.items.add(item(*load_button, 1).withMaxWidth(90).withMargin({0, 2, 0, 0}));
        row.items.add(item(*save_button, 1).withMaxWidth(90));
        // The way to the audition window, where it is shown.
        if (options.has_audition && view_mode != 3)
            row.items.add(item(*audition_button, 1).withMaxWidth(90).withMargin({0, 0, 0, 2}));
        row.performLayout(bounds);
        return;
    }

    // E: the desktop column of rows.
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    // The rows are held by pointer because new_row hands out references and the column's items
    // point to the rows: growth of the vector must not move them. They must also live until
    // column.performLayout at the end.
    std::vector<std::unique_ptr<juce::FlexBox>> rows;
    auto new_row = [&rows]() -> juce::FlexBox&
    {
        rows.push_back(std::make_unique<juce::FlexBox>(row_box()));
        return *rows.back();
    };
    auto& presets_row = new_row();
    if (has_banks)
        presets_row.items.add(item(banks_combo, 0.15f).withMinWidth(15).withMargin({0, 2, 0, 0}));
    presets_row.items.add(item(names_combo, 0.6f).withMargin({0, 2, 0, 0}));
    presets_row.items.add(item(*minus_button, 0.2f).withMaxWidth(30).withMargin({0, 0, 0, 2}));
    presets_row.items.add(item(*plus_button, 0.2f).withMaxWidth(30).withMargin({0, 2, 0, 2}));
    // Minimum and maximum are both 30, so this row keeps its height while the rows below share
    // what is left, each at least 25 high.
    column.items.add(row_item(presets_row, 30, 30));

    // Fill a row before passing it here: an empty one is skipped, so a device without those
    // options gets no blank strip. The check is made once, at the call.
    auto add_row = [&](juce::FlexBox& r, float bottom = 0)
    {
        if (!r.items.isEmpty())
            column.items.add(row_item(r, 25).withMargin({2, 0, bottom, 0}));
    };
    auto& store_row = new_row();
    if (options.has_store)
        store_row.items.add(item(*store_button, 1).withMargin({0, 2, 0, 0}));
    if (options.has_store_to)
        store_row.items.add(item(*store_to_button, 1).withMargin({0, 2, 0, 2}));
    if (options.has_init)
        store_row.items.add(item(*init_button, 1).withMargin({0, 0, 0, 2}));
    add_row(store_row);

    auto& transfer_row = new_row();
    if (options.has_fetch)
        transfer_row.items.add(item(*fetch_button, 1).withMargin({0, 2, 0, 0}));
    if (options.has_upload)
        transfer_row.items.add(item(*upload_button, 1).withMargin({0, 2, 0, 2}));
    // The empty item takes one share, so a single button fills about half the row instead of all
    // of it. It is added only beside a real button, as otherwise add_row would see a filled row
    // and leave a blank strip.
    if (!transfer_row.items.isEmpty() && options.fetch_row_spacer)
        transfer_row.items.add(Item().withFlex(1).withMargin({0, 0, 0, 2}));
    add_row(transfer_row);

    if (options.has_load_save)
    {
        auto& load_row = new_row();
        load_row.items.add(item(*load_button, 1).withMargin({0, 2, 0, 0}));
        add_row(load_row);
    }
    auto& bank_row = new_row();
    bank_row.items.add(item(*load_bank_button, 1).withMargin({0, 2, 0, 0}));
    add_row(bank_row);

    // With the setting on, none of the separate sysex buttons get a place in the column.
    if (!setting("combine_preset_buttons"))
    {
        auto& first = new_row();
        first.items.add(item(*load_sysex_patch_button, 1).withMargin({0, 2, 0, 0}));
        // With saving, patch and bank each have a row that pairs load with save. Without it, the
        // two load buttons share one row.
        if (options.has_sysex_save)
        {
            first.items.add(item(*save_sysex_patch_button, 1).withMargin({0, 0, 0, 2}));
            auto& second = new_row();
            second.items.add(item(*load_sysex_bank_button, 1).withMargin({0, 2, 0, 0}));
            second.items.add(item(*save_sysex_bank_button, 1).withMargin({0, 0, 0, 2}));
            add_row(first);
            add_row(second);
        }
        else
        {
            first.items.add(item(*load_sysex_bank_button, 1).withMargin({0, 0, 0, 2}));
            add_row(first);
        }
    }

    const int quick = options.num_preset_buttons;
    // The quick buttons and the extract buttons take turns in the same space, so each branch hides
    // the other's buttons as well as showing its own. With no quick buttons and no extract option,
    // neither branch runs.
    if (quick > 0 && preset_buttons_open)
    {
        auto& one = new_row();
        auto& two = new_row();
        // The first row takes quick / 2 + 1 buttons in integer division and the second the rest:
        // with quick at 16, indexes 0 to 8 go in the first row and 9 onwards in the second.
        for (int i = 0; i < preset_buttons.size(); ++i)
        {
            auto* b = preset_buttons[i];
            (i < quick / 2 + 1 ? one : two).items.add(item(*b, 1).withMargin({0, 2, 0, 0}));
            b->setVisible(true);
        }
        add_row(one, 2);
        add_row(two, 2);
        extract_sounds_button->setVisible(false);
        extract_pattern_button->setVisible(false);
    }
    else if (options.has_extract || quick > 0)
    {
        auto& extract = new_row();
        if (options.has_extract)
        {
            extract.items.add(item(*extract_sounds_button, 1).withMinHeight(25));
            extract_sounds_button->setVisible(true);
        }
        // This button depends on the number of quick buttons, not on has_extract, so it can stand
        // alone in the row.
        if (quick > 0)
        {
            extract.items.add(item(*extract_pattern_button, 1).withMinHeight(25));
            extract_pattern_button->setVisible(true);
        }
        add_row(extract, 2);
        for (auto* b : preset_buttons)
            b->setVisible(false);
    }
    // Laying out the column also lays out each nested row, so this has to follow the last add_row.
    column.performLayout(bounds);
}

// Runs last in set_view_mode, so for the children both methods set, the values here win. On touch,
// for instance, set_view_mode shows upload only when expanded, and this then shows it in the
// collapsed bar too, for modes 0, 1, 2 and 6 outside perform mode.
void Presets_UI::update_visibility()
{
    const bool is_touch = touch();
    const bool perform = perform_mode();
    // True if the current mode is one of the four given; a fifth mode needs its own test, as for
    // the step buttons below.
    auto shows = [this](int a, int b, int c, int d) { return view_mode == a || view_mode == b || view_mode == c || view_mode == d; };
    if (is_touch)
    {
        const bool steps = !expanded && (shows(0, 1, 2, 3) || view_mode == 6);
        plus_button->setVisible(steps);
        minus_button->setVisible(steps);
        // The expanded view has init_all_button in its column, so the single-slot button is for
        // the collapsed bar only.
        init_button->setVisible(!expanded && options.has_init && !perform);
        store_to_button->setVisible(expanded || options.store_to_collapsed);
        fetch_button->setVisible(!perform && options.has_fetch && !expanded && shows(0, 1, 2, 6));
        load_bank_button->setVisible(expanded);
        // Overrides set_view_mode, which shows the bank sysex buttons in an expanded touch bar
        // when the device has sysex files.
        load_sysex_bank_button->setVisible(false);
        save_sysex_bank_button->setVisible(false);
        upload_button->setVisible(!perform && options.has_upload && shows(0, 1, 2, 6));
        send_button->setVisible(!perform && options.has_send && shows(0, 1, 2, 6));
        upload_all_button->setVisible(options.has_upload && expanded);
        fetch_all_button->setVisible(options.has_fetch && expanded);
        upload_preset_combo.setVisible(options.has_upload);
        upload_bank_combo.setVisible(options.has_upload && has_banks);
        return;
    }
    fetch_button->setVisible(options.has_fetch && !expanded && view_mode != 3);
    upload_button->setVisible(options.has_upload && view_mode != 3);
    // Of the two desktop layouts only the wide row places this button, so it must stay hidden in
    // the column.
    send_button->setVisible(options.has_send && view_mode != 3 && wide);
    upload_preset_combo.setVisible(options.has_upload);
    upload_bank_combo.setVisible(options.has_upload && has_banks);
    banks_combo.setVisible(has_banks);
    if (wide)
        for (auto* b : {store_to_button.get(), load_button.get(), save_button.get(), load_bank_button.get(),
                        save_bank_button.get(), load_sysex_patch_button.get(), save_sysex_patch_button.get(),
                        load_sysex_bank_button.get(), save_sysex_bank_button.get()})
            b->setVisible(true);
}

// Applies a mode in three steps whose order matters: first the visibility set here, then
// perform_layout, then update_visibility, with later steps overriding earlier ones. The returned
// array is always empty.
juce::Array<int> Presets_UI::set_view_mode(int mode)
{
    // Passing -1 keeps the current mode and just applies everything again, for use after a change
    // of options or size.
    if (mode != -1)
        view_mode = mode;
    const bool is_touch = touch();
    // On touch the sysex file buttons belong to the expanded view only; on the desktop the option
    // alone decides.
    const bool files = options.has_sysex_files && (!is_touch || expanded);
    load_sysex_patch_button->setVisible(files);
    // Mode 3 keeps loading a single sysex patch and drops the other three file buttons.
    for (auto* b : {save_sysex_patch_button.get(), load_sysex_bank_button.get(), save_sysex_bank_button.get()})
        b->setVisible(files && view_mode != 3);
    upload_button->setVisible(options.has_upload && (!is_touch || expanded));
    send_button->setVisible(options.has_send && (is_touch ? expanded : wide));
    upload_all_button->setVisible(options.has_upload && is_touch && expanded);
    fetch_all_button->setVisible(options.has_upload && is_touch && expanded);
    init_all_button->setVisible(is_touch && expanded);
    patch_num_label.setVisible(false);
    audition_button->setVisible(options.has_audition && !is_touch && view_mode != 3);
    load_button->setVisible(options.has_load_save);
    save_button->setVisible(options.has_load_save);
    perform_layout();
    update_visibility();
    // Enabled states are set for touch only; on the desktop this method leaves them as they were.
    if (is_touch)
    {
        for (auto* b : {init_all_button.get(), store_to_button.get(), store_button.get()})
            b->setEnabled(true);
        fetch_all_button->setEnabled(options.has_fetch);
        upload_button->setEnabled(options.has_upload);
        upload_all_button->setEnabled(options.has_upload);
        upload_preset_combo.setEnabled(options.has_upload);
        send_button->setEnabled(options.has_send);
    }
    return {};
}

} // namespace qvr_gui
