// The settings page of the touch layouts around the desktop settings panel.
#include "window/TabletSetup.h"
#include "pages/FlexItems.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "core/StartupMode.h"
#include "midi/MIDIProcessor.h"
#include "pages/UIComponent_Section.h"
#include "platform/Dialogs.h"
#include "presets/FileIO.h"
#include "window/MainGUI_Base.h"
#include "window/Setup.h"

namespace qvr_gui
{

// Builds the touch settings page and keeps its controls in step with the application. The
// constructor decides which optional controls exist, and resized() re-reads the stored channels
// and mode before it stacks the rows in one flex column. User actions come back through the
// listener callbacks, which hand them to the MIDI processor, the main window or the file loader
// and saver. Refreshes of the combos are made without notification, so showing a stored value does
// not come back as a user's choice. The hosted settings panel and the main window are borrowed
// pointers that may be null.
juce::StringArray TabletSetup::default_help_lines()
{
    return {"Change synth colour - SYNTH button",
            "Section options - SECTION button or macro headers",
            "Unmap XY control - MAP button",
            "Unmap custom control - MAP button",
            "Toggle Patch/Global XY - XY button on the Synth screen",
            "Rename patch - STORE button or patch in patches screen",
            "Autoreset values - hold AUTO whilst holding controls at required values",
            "Rename User Layout - Page button",
            "Store & Name Snapshot - Snapshot button"};
}

// The base class is initialised from the argument and not from setup, because bases are
// constructed before members and setup has no value yet at that point. A null panel gives a null
// application, so the body tests both before use.
TabletSetup::TabletSetup(Setup* settings_panel, const juce::StringArray& layout_names, const juce::String& help_text)
    : UIComponent_Base(settings_panel != nullptr ? settings_panel->get_app() : nullptr, "TabletSetup"),
      setup(settings_panel)
{
    auto* s = app != nullptr ? app->get_app_state() : nullptr;
    if (setup != nullptr)
        addAndMakeVisible(setup);
    for (auto* b : {&load_all, &save_all})
    {
        addAndMakeVisible(b);
        b->addListener(this);
    }
    create_channel_combos();

    SelectionComponent::Options cells;
    cells.notify_on_build = false; // building the list chooses nothing
    cells.auto_width = false;
    if (qvr_audio_app::Layout::tablet && s != nullptr && s->get_flag("has_custom_layouts"))
    {
        view_modes_label.setFont(juce::Font(20.0f));
        view_modes_label.setJustificationType(juce::Justification::centred);
        addAndMakeVisible(layouts);
        addAndMakeVisible(view_modes_label);
        layouts.set_options(layout_names.size(), 1, layout_names, cells);
        layouts.listener = this;
        layouts.quiet = false; // a tapped layout reaches the panel
    }

    // The answer is kept because resized() must place the chooser only when it was built here;
    // asking again later could give a different answer.
    control_all_shown = control_all_offered();
    if (control_all_shown)
    {
        // The cast needs no null test: control_all_offered() returns true only after the same cast
        // on the same state has succeeded.
        const int count = dynamic_cast<qvr_audio_app::AppState*>(s)->control_all_count;
        control_all_label.setFont(juce::Font(20.0f));
        control_all_label.setJustificationType(juce::Justification::centred);
        addAndMakeVisible(control_all);
        addAndMakeVisible(control_all_label);
        auto multi = cells;
        multi.multi_select = true;
        control_all.set_numbered_items(count, 1, multi, count);
        // The chooser starts with the parts the MIDI processor drives already.
        if (auto* mp = setup != nullptr ? setup->get_midi_processor() : nullptr)
        {
            // One entry per offered part, with parts beyond the count dropped. With a count of 4
            // and driven parts 0, 2 and 7 the mask is true, false, true, false.
            std::vector<bool> mask((size_t)count, false);
            for (const int part : mp->get_control_all_parts())
                if (part < count)
                    mask[(size_t)part] = true;
            control_all.set_selected_mask(mask);
        }
        // Attached only after the starting mask is set, so that filling in the current parts does
        // not send them back to the processor through selection_clicked().
        control_all.listener = this;
        control_all.quiet = false; // every tapped part reaches the panel
    }

    if (qvr_audio_app::Layout::tablet)
    {
        addAndMakeVisible(lpo_label);
        addAndMakeVisible(lpo);
        lpo_label.setFont(juce::Font(25.0f));
        lpo_label.setJustificationType(juce::Justification::centred);
        lpo.setFont(juce::Font(20.0f));
        lpo.setJustificationType(juce::Justification::topLeft);
        lpo.setText(help_text.isNotEmpty() ? help_text : default_help_lines().joinIntoString("\n"),
                    juce::dontSendNotification);
    }

    general.setToggleState(true, juce::dontSendNotification);

    if (setup != nullptr && !setup->get_options().mode_names.isEmpty())
    {
        const auto& names = setup->get_options().mode_names;
        mode.set_popup(this, names.size(), 1, names, cells);
        mode.set_left_caption(120, -1);
        mode.caption_height = 20;
        mode.addListener(this);
        // Choosing the entry already shown stores it again and repeats the notice: the choice is
        // handled here rather than through the combo's change message.
        mode.set_on_select(
            [this](int index, const juce::String& text)
            {
                // The entry's text is stored, not its index, and resized() finds the entry again
                // by that text. Renaming a mode therefore makes an already stored value unknown
                // there.
                if (app != nullptr && index >= 0)
                    app->set_startup_property("startup", text);
                qvr_platform::dialogs().show_message(juce::MessageBoxIconType::NoIcon, "Operation Mode",
                                                     "Please restart the app.", {}, {});
                return false;
            });
        addAndMakeVisible(mode);
    }
}

// The panel is not owned, so it is detached and not deleted, and only if it has not been given to
// another parent in the meantime.
TabletSetup::~TabletSetup()
{
    channel_combos.clear();
    if (setup != nullptr && setup->getParentComponent() == this)
        removeChildComponent(setup);
}

// Either the process-wide state or the application's own state may raise the flag, but the part
// count comes from the application's state alone. A count of 2 therefore refuses the feature even
// with the flag set.
bool TabletSetup::control_all_offered() const
{
    const auto* process = qvr_audio_app::ProcessWide::get_app_state();
    auto* s = app != nullptr ? dynamic_cast<qvr_audio_app::AppState*>(app->get_app_state()) : nullptr;
    const bool flag = (process != nullptr && process->get_flag("has_control_all")) ||
                      (s != nullptr && s->get_flag("has_control_all"));
    return flag && s != nullptr &&
           s->control_all_count >= 3 && qvr_audio_app::is_mobile_layout();
}

void TabletSetup::create_channel_combos()
{
    if (setup == nullptr || !setup->get_options().has_channel_combos)
        return;
    const auto& o = setup->get_options();
    // The old combos leave the page before clear() deletes them, since the array owns them. This
    // makes the method repeatable, but the new combos get their bounds only at the next resized().
    for (auto* c : channel_combos)
        removeChildComponent(c);
    channel_combos.clear();
    auto* mp = setup->get_midi_processor();
    auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr;
    for (int i = 0; i < o.num_channel_combos; ++i)
    {
        // Combos beyond the given names get a numbered name that counts from zero. With three
        // combos and one given name, the second and third become "Midi Ch1" and "Midi Ch2"; a
        // single combo without a name is plain "Midi Ch".
        const auto name = i < o.channel_combo_names.size() ? o.channel_combo_names[i]
                          : o.num_channel_combos >= 2    ? "Midi Ch" + juce::String(i)
                                                         : juce::String("Midi Ch");
        auto* combo = new MultiCombo(name);
        SelectionComponent::Options grid;
        grid.notify_on_build = false; // building the list chooses nothing
        grid.cell_width = 50;
        grid.cell_height = 25;
        grid.col_gap = 5;
        grid.row_gap = 5;
        grid.font_height = 20;
        combo->set_popup_numbered(this, 4, 4, grid, 16);
        combo->set_left_caption(120, -1);
        combo->caption_height = 20;
        combo->setTooltip("MIDI Channel");
        combo->addListener(this);
        // The listener is already attached, so the selection is set silently; otherwise
        // comboBoxChanged() would write the channel just read back to the port and trigger an auto
        // save.
        if (port0 != nullptr)
            combo->setSelectedItemIndex(port0->get_part_channel_index(i), juce::dontSendNotification);
        addAndMakeVisible(combo);
        channel_combos.add(combo);
    }
}

// Serves as a refresh as well as a layout: channels and mode are read again on each call. Without
// a panel or a MIDI processor it returns early and places nothing.
void TabletSetup::resized()
{
    auto* mp = setup != nullptr ? setup->get_midi_processor() : nullptr;
    if (setup == nullptr || mp == nullptr)
        return;
    const auto& o = setup->get_options();
    auto* s = app != nullptr ? app->get_app_state() : nullptr;
    load_all.setVisible(true);
    save_all.setVisible(true);

    if (o.has_channel_combos)
        if (auto* port0 = mp->get_port(0))
            for (int i = 0; i < channel_combos.size(); ++i)
                channel_combos[i]->setSelectedItemIndex(port0->get_part_channel_index(i), juce::dontSendNotification);

    if (!o.mode_names.isEmpty() && app != nullptr)
    {
        const auto stored = app->get_startup_property("startup", {});
        // With the modes "Vire" and "Zurezu", a stored "Zurezu" gives 1. An unknown name gives -1
        // and falls to the rule below, which yields 0 or 1; the range test then keeps a list with
        // a single entry from being asked for entry 1.
        int index = o.mode_names.indexOf(stored);
        // A name that is none of the entries selects the mode the start-up rule gives it.
        if (index < 0)
            index = qvr_audio_app::is_vire_mode(stored) ? 0 : 1;
        if (juce::isPositiveAndBelow(index, mode.getNumItems()))
            mode.setSelectedItemIndex(index, juce::dontSendNotification);
    }

    // The column is emptied before the boxes are freed, because its items point to the nested
    // boxes and do not own them. The boxes must stay alive until performLayout() at the end.
    column = juce::FlexBox();
    column.flexDirection = juce::FlexBox::Direction::column;
    boxes.clear();

    auto files = std::make_unique<juce::FlexBox>();
    files->items.add(with_margin(grown(load_all), 10, 5, 0, 0));
    files->items.add(with_margin(grown(save_all), 5, 10, 0, 0));
    column.items.add(juce::FlexItem(*files).withFlex(1.0f).withMaxHeight(50.0f));
    // Moving the pointer leaves the box at its heap address, so the item just added stays valid.
    // The item has to be added first, since files is null after the move.
    boxes.push_back(std::move(files));

    const bool layouts_shown = qvr_audio_app::Layout::tablet && s != nullptr && s->get_flag("has_custom_layouts");
    if (layouts_shown)
    {
        column.items.add(with_margin(grown(view_modes_label).withMaxHeight(25.0f), 0, 0, 10, 5));
        column.items.add(with_margin(grown(layouts).withMaxHeight(35.0f), 10, 10, 0, 10));
    }
    if (!o.mode_names.isEmpty())
        column.items.add(with_margin(grown(mode).withMaxHeight(35.0f), 10, 10, 0, 10));
    if (control_all_shown)
    {
        column.items.add(with_margin(grown(control_all_label).withMaxHeight(25.0f), 0, 0, 10, 5));
        column.items.add(with_margin(grown(control_all).withMaxHeight(35.0f), 10, 10, 0, 10));
    }
    if (o.has_channel_combos)
    {
        if (channel_combos.size() > 0)
        {
            auto row = std::make_unique<juce::FlexBox>();
            for (auto* combo : channel_combos)
                row->items.add(with_margin(grown(*combo), 0, 10, 0, 0));
            column.items.add(with_margin(juce::FlexItem(*row).withFlex(1.0f).withMaxHeight(35.0f), 10, 10, 10, 10));
            boxes.push_back(std::move(row));
        }
        else
            column.items.add(
                with_margin(grown(midi_ch).withMaxWidth(200.0f).withMaxHeight(35.0f), 10, 10, 10, 10));
    }
    column.items.add(with_margin(grown(*setup).withMaxHeight(150.0f), 10, 10, 0, 0));
    if (qvr_audio_app::Layout::tablet)
    {
        column.items.add(grown(lpo_label).withMaxHeight(30.0f));
        column.items.add(grown(lpo).withMaxHeight(300.0f));
    }
    column.performLayout(getLocalBounds());
}

void TabletSetup::selection_clicked(juce::Component* grid, int index, const juce::String&, int)
{
    if (grid == &layouts)
    {
        if (main_window != nullptr)
        {
            // The layout is set before the rebuild, because the header buttons are built for the
            // layout then in force.
            main_window->set_tablet_layout(index);
            // Every section builds its header page buttons again for the new layout.
            main_window->build_section_pages();
        }
        return;
    }
    if (grid == &control_all)
        if (auto* mp = setup != nullptr ? setup->get_midi_processor() : nullptr)
            mp->set_control_all_parts(control_all.get_selected());
}

void TabletSetup::do_load_all()
{
    // Loading overwrites every setting and preset: the user confirms first, as on the desktop.
    juce::Component::SafePointer<TabletSetup> self(this);
    qvr_platform::dialogs().ask_ok_cancel(
        juce::MessageBoxIconType::QuestionIcon, "Load All",
        "Proceeding will cause all settings and presets to be overwritten. Do you wish to continue?", "Ok", "Cancel",
        [self](bool ok)
        {
            if (ok && self != nullptr)
                qvr_midi::FileIO::load_all("xml", self->get_app(), true, true, {});
        });
}

void TabletSetup::do_save_all()
{
    qvr_midi::FileIO::save_all("xml", get_app(), true, true, {});
}

void TabletSetup::buttonClicked(juce::Button* button)
{
    if (!qvr_audio_app::is_mobile_layout())
        return;
    if (button == &load_all)
        do_load_all();
    else if (button == &save_all)
        do_save_all();
}

void TabletSetup::comboBoxChanged(juce::ComboBox* combo)
{
    const int index = combo->getSelectedItemIndex();
    if (combo == &mode)
        return; // handled when the entry is chosen
    // The cast serves only to compare pointers. The position in the array is the part number on
    // port 0, the same numbering create_channel_combos() uses to read the channels.
    const int k = channel_combos.indexOf(static_cast<MultiCombo*>(combo));
    if (k < 0 || index < 0)
        return;
    auto* mp = setup != nullptr ? setup->get_midi_processor() : nullptr;
    // Entries count from 0 and channels from 1, so entry 0 sets channel 1 and entry 15 sets
    // channel 16.
    if (auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr)
        port0->set_midi_channel(k, index + 1, true);
    if (app != nullptr)
        app->save_auto_save(true);
}

// Buttons are matched by name because they belong to the selector and are not this page's members.
// A null button gives an empty name and is reported as not handled. Outside the touch layouts the
// load and save names still return true, but nothing is run.
bool TabletSetup::selector_selected(juce::Button* button)
{
    const auto name = button != nullptr ? button->getName() : juce::String();
    if (name == "Load/Save")
    {
        if (qvr_audio_app::is_mobile_layout())
            do_save_all();
        return true;
    }
    if (name == "Load All" || name == "Save All")
    {
        if (qvr_audio_app::is_mobile_layout())
            name == "Load All" ? do_load_all() : do_save_all();
        return true;
    }
    return name == "Clear";
}

} // namespace qvr_gui
