// The settings panel's layout: the flex-box rows of the desktop and of the touch layouts, the
// children placed outside the boxes, and the background.
#include "window/Setup.h"
#include "pages/FlexItems.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "params/Parameters.h"

namespace qvr_gui
{

namespace
{
// With a zero basis, the row's free width is split purely by grow: grows of 1 and 2 give one and
// two thirds, before any width limits. A grow of 0 gets no share, so those callers add
// withWidth().
juce::FlexItem item(juce::Component& c, float grow = 1.0f)
{
    return juce::FlexItem(c).withFlex(grow, 1.0f, 0.0f);
}

// A spacer without a component: it takes its share of the row, so the neighbours stay as wide as
// with the slot filled.
juce::FlexItem empty_item(float grow = 1.0f)
{
    return juce::FlexItem().withFlex(grow, 1.0f, 0.0f);
}

// The FlexItem keeps a pointer to the box, not a copy. The box may still be filled afterwards, but
// it must stay alive and in place until the last performLayout() that uses it.
juce::FlexItem box_item(juce::FlexBox& box, float grow = 1.0f)
{
    return juce::FlexItem(box).withFlex(grow, 1.0f, 0.0f);
}
} // namespace

// Needs both a positive macro count and at least one destination in the list; without an app or a
// parameter table the answer is false.
bool Setup::has_macro_mappings()
{
    auto* a = get_app();
    auto* table = a != nullptr ? a->get_parameters() : nullptr;
    return table != nullptr && table->macro_count > 0 && table->macro_dest_list.size() > 0;
}

bool Setup::has_mod_mappings()
{
    auto* a = get_app();
    auto* table = a != nullptr ? a->get_parameters() : nullptr;
    return table != nullptr && table->has_mapping_entries();
}

// Rebuilds the flex items from the current options and state flags. Call it again whenever one of
// those changes, since resized() only repeats the layout of the items already there.
void Setup::update_layout()
{
    // The items point at components and row boxes. They go before clear_layout() and before new
    // rows are added; leftovers would place a child twice.
    for (auto* box : {&left_column, &option_column, &combo_row, &right_column, &spare_box})
        box->items.clear();
    clear_layout();

    const bool upload = upload_available();
    const bool send = send_available();
    if (qvr_audio_app::is_mobile_layout())
    {
        build_touch_layout(upload, send);
        return;
    }
    build_desktop_layout(upload, send);
}

// Fills left_column and option_column row by row, then nests them in layout. A child that gets no
// item keeps its old bounds, so many optional children are shown or hidden by the same condition
// that decides on their item. Change both together.
void Setup::build_desktop_layout(bool upload, bool send)
{
    auto* s = state();
    auto flag = [s](const char* key) { return s != nullptr && s->get_flag(key); };
    option_column.flexDirection = juce::FlexBox::Direction::column;

    // Row 0: version, the operation mode, the plug-in mode.
    auto* row = add_row(-1);
    const int version_width = version.getFont().getStringWidth(version.getText()) + 12;
    row->items.add(item(version, 0.0f).withWidth((float)version_width));
    // The zoom slider takes the row's free stretch (it has no other place on the desktop).
    row->items.add(with_margin(item(zoom_slider), 0, 5, 0, 0));
    if (!options.mode_names.isEmpty())
        row->items.add(item(mode, 0.0f).withWidth(100.0f));
    else
        row->items.add(empty_item(0.0f).withWidth(100.0f));
    if (flag("has_split_plugin"))
        row->items.add(item(plugin_mode).withMinWidth(150.0f));
    left_column.items.add(box_item(*row));
    plugin_mode.setVisible(flag("has_split_plugin"));

    // Row 1: the synthesizer's device.
    row = add_row(-1);
    row->items.add(item(synth_midi));
    row->items.add(with_margin(item(show_all_midi).withMaxWidth(150.0f), 10, 10, 1, 1));
    row->items.add(item(rescan, 0.0f).withWidth(100.0f));
    left_column.items.add(box_item(*row));

    // Row 2: the control surface.
    row = add_row(-1);
    row->items.add(item(control_surface_midi));
    row->items.add(item(user_guide, 0.0f).withWidth(100.0f));
    left_column.items.add(box_item(*row));

    // Row 3: OSC, or the channels.
    if (flag("has_osc"))
    {
        // OSC wins over the channels: with has_osc set the channel combos are neither placed nor
        // shown, even if has_channel_combos is true as well.
        row = add_row(-1);
        row->items.add(item(enable_osc));
        row->items.add(item(osc));
        left_column.items.add(box_item(*row));
    }
    else if (options.has_channel_combos)
    {
        row = add_row(-1);
        // The combos come from create_channel_combos(), which therefore has to run before the
        // layout is built. With none in the array, the single midi_ch takes the row.
        if (channel_combos.size() > 0)
            for (auto* combo : channel_combos)
                row->items.add(with_margin(item(*combo, 2.0f).withMaxWidth(200.0f), 0, 10, 0, 0));
        else
            row->items.add(item(midi_ch, 2.0f).withMaxWidth(175.0f));
        left_column.items.add(box_item(*row));
    }
    enable_osc.setVisible(flag("has_osc"));
    osc.setVisible(flag("has_osc"));
    midi_ch.setVisible(options.has_channel_combos && channel_combos.isEmpty() && !flag("has_osc"));
    for (auto* combo : channel_combos)
        combo->setVisible(!flag("has_osc"));

    // Row 4: host MIDI and the MIDI switches.
    row = add_row(-1);
    const bool host = plugin_build() && flag("has_host_midi");
    if (host)
        row->items.add(item(host_midi));
    host_midi.setVisible(host);
    row->items.add(item(midi_in));
    row->items.add(item(midi_thru));
    row->items.add(item(midi_sets_dirty));
    const bool phone_option = qvr_audio_app::Layout::phone_mode;
    if (phone_option)
        row->items.add(item(phone_mode));
    phone_mode.setVisible(phone_option);
    left_column.items.add(with_margin(box_item(*row), -5, 0, 0, 0));

    // Row 5: the status line.
    row = add_row(-1);
    row->items.add(item(status_label));
    left_column.items.add(with_margin(box_item(*row), -5, 0, 1, 1));

    // Row 6: whole-state files, updates and default presets.
    row = add_row(-1);
    row->items.add(item(load));
    row->items.add(with_margin(item(save), 10, 0, 1, 1));
    row->items.add(with_margin(item(check_updates), 10, 0, 1, 1));
    const bool defaults = plugin_build() && flag("plugin_has_default_save");
    if (defaults)
        row->items.add(with_margin(item(save_defaults), 10, 10, 1, 1));
    save_defaults.setVisible(defaults);
    left_column.items.add(box_item(*row));
    left_column.flexDirection = juce::FlexBox::Direction::column;

    // The option column.
    row = add_row(-1); // row 7
    row->items.add(item(show_vals));
    row->items.add(item(show_vals_above));
    row->items.add(item(show_val));
    option_column.items.add(box_item(*row));

    if (flag("has_envelope"))
    {
        row = add_row(-1); // row 8
        row->items.add(item(show_env));
        row->items.add(item(show_env_controls));
        row->items.add(flag("has_lfo_display") ? item(animate_lfo) : empty_item());
        option_column.items.add(box_item(*row));
    }
    else
        option_column.items.add(item(perform));

    if (flag("has_extended_macro_mod_map"))
    {
        // The row is added only if something is mapped, and the caption follows what was found:
        // macros alone give "Show Macro Maps". The last caption can only mean mods alone, as the
        // test below rules out neither.
        const bool macros = has_macro_mappings(), mods = has_mod_mappings();
        if (macros || mods)
        {
            show_mapped.setButtonText(macros && mods ? "Show Macro/Mod Maps"
                                      : macros       ? "Show Macro Maps"
                                                     : "Show Mod Maps");
            row = add_row(-1); // row 9
            row->items.add(item(show_mapped));
            row->items.add(item(show_dirty));
            row->items.add(empty_item());
            if (flag("has_combine_macros"))
                row->items.add(item(combine_macros));
            option_column.items.add(box_item(*row));
        }
        else
        {
            show_mapped.setVisible(false);
            show_dirty.setVisible(false);
        }
    }
    else
    {
        row = add_row(-1);
        row->items.add(item(show_dirty));
        option_column.items.add(box_item(*row));
    }

    // auto_upload can go into row 10 or row 12. This remembers that row 10 took it, because a
    // second item for the same component would just move it again.
    bool upload_placed = false;
    if (options.has_track_pc)
    {
        row = add_row(-1); // row 10
        row->items.add(item(track_pc));
        // The refresh button has first call on the middle slot. With upload available and no
        // refresh option, auto_upload sits here and row 12 is dropped; with the refresh option it
        // waits for row 12.
        if (options.has_track_pc_refresh)
            row->items.add(item(track_pc_refresh));
        else if (upload)
        {
            row->items.add(juce::FlexItem(auto_upload).withFlex(1.0f, 0.0f, 0.5f));
            upload_placed = true;
        }
        row->items.add(options.has_sync_editor_on_upload ? item(sync_on_upload) : empty_item());
        option_column.items.add(box_item(*row));
    }
    track_pc.setVisible(options.has_track_pc);
    track_pc_refresh.setVisible(options.has_track_pc && options.has_track_pc_refresh);

    if (plugin_build())
    {
        if (options.has_load_at_startup)
        {
            // Row 7 and the envelope row or perform always make two items. A third is absent only
            // when has_extended_macro_mod_map is set, nothing is mapped and has_track_pc is off;
            // then the toggle goes into the column directly, otherwise into a row of its own.
            if (option_column.items.size() >= 3)
            {
                row = add_row(-1);
                row->items.add(item(load_at_startup));
                option_column.items.add(box_item(*row));
            }
            else
                option_column.items.add(item(load_at_startup));
        }
        else
            option_column.items.add(item(write_global));
    }
    // In a plug-in build exactly one of the two is shown; in a standalone build both are hidden.
    load_at_startup.setVisible(plugin_build() && options.has_load_at_startup);
    write_global.setVisible(plugin_build() && !options.has_load_at_startup);

    if (upload && !upload_placed)
    {
        row = add_row(-1); // row 12
        row->items.add(item(auto_upload));
        if (send)
        {
            row->items.add(item(auto_send));
            row->items.add(empty_item());
        }
        option_column.items.add(juce::FlexItem(*row).withFlex(1.0f, 0.0f, 0.5f));
    }
    auto_upload.setVisible(upload);
    auto_send.setVisible(upload && send);

    row = add_row(-1); // row 13
    row->items.add(item(perform));
    row->items.add(item(midi_monitor));
    row->items.add(empty_item());
    option_column.items.add(juce::FlexItem(*row).withFlex(1.0f, 0.0f, 0.5f));
    option_column.flexDirection = juce::FlexBox::Direction::column;

    combo_row.flexDirection = juce::FlexBox::Direction::row;
    combo_row.items.add(item(double_click));
    combo_row.items.add(with_margin(item(skin), 20, 20, 0, 0));
    combo_row.items.add(item(remote));

    right_column.flexDirection = juce::FlexBox::Direction::column;
    right_column.items.add(box_item(combo_row).withMaxHeight(25.0f));
    right_column.items.add(box_item(option_column));

    layout.flexDirection = juce::FlexBox::Direction::row;
    layout.items.add(with_margin(box_item(left_column, 0.5f), 0, 5, 0, 0));
    layout.items.add(box_item(right_column, 0.5f));
    // Called directly because the panel's size has not changed, so JUCE would not call it for the
    // new items.
    resized();
}

// Uses option_column alone: the left and right columns and combo_row stay empty after
// update_layout() has cleared them, and resized() hides many of the desktop children that get no
// item here.
void Setup::build_touch_layout(bool upload, bool send)
{
    auto* s = state();
    auto flag = [s](const char* key) { return s != nullptr && s->get_flag(key); };
    option_column.flexDirection = juce::FlexBox::Direction::column;
    status_label.setFont(juce::Font(25.0f));
    // The children have different classes, so the casts give the list one element type. The size
    // is only stored as a property; the drawing code has to read it for it to show.
    for (juce::Component* c :
         {(juce::Component*)&show_vals, (juce::Component*)&show_vals_above, (juce::Component*)&fine_control,
          (juce::Component*)&show_all_midi, (juce::Component*)&midi_in, (juce::Component*)&midi_thru,
          (juce::Component*)&midi_sets_dirty, (juce::Component*)&track_pc, (juce::Component*)&track_pc_refresh,
          (juce::Component*)&sync_on_upload, (juce::Component*)&phone_mode, (juce::Component*)&show_env,
          (juce::Component*)&show_env_controls, (juce::Component*)&animate_lfo, (juce::Component*)&auto_upload,
          (juce::Component*)&auto_send, (juce::Component*)&perform, (juce::Component*)&show_mapped,
          (juce::Component*)&combine_macros, (juce::Component*)&show_dirty})
        c->getProperties().set("font_size", 20);

    // Items grow equally from a basis of half a pixel but stop at 30 pixels of height, so a few
    // toggles do not fill a tall screen.
    auto touch_item = [](juce::Component& c)
    { return juce::FlexItem(c).withFlex(1.0f, 0.0f, 0.5f).withMaxHeight(30.0f); };
    fine_control.setVisible(true);
    option_column.items.add(touch_item(fine_control));
    if (flag("has_envelope"))
    {
        option_column.items.add(touch_item(show_env));
        option_column.items.add(touch_item(show_env_controls));
        if (flag("has_lfo_display"))
            option_column.items.add(touch_item(animate_lfo));
    }
    if (upload || send)
    {
        auto* row = add_row(-1);
        if (upload)
            row->items.add(juce::FlexItem(auto_upload).withFlex(1.0f, 0.0f, 0.5f));
        // The spacer comes with auto_send only: with both toggles each gets a third of the row,
        // with auto_send alone half, with auto_upload alone all of it.
        if (send)
        {
            row->items.add(juce::FlexItem(auto_send).withFlex(1.0f, 0.0f, 0.5f));
            row->items.add(juce::FlexItem().withFlex(1.0f, 0.0f, 0.5f));
        }
        option_column.items.add(juce::FlexItem(*row).withFlex(1.0f, 0.0f, 0.5f).withMaxHeight(30.0f));
    }
    if (has_macro_mappings() || has_mod_mappings())
        option_column.items.add(touch_item(show_mapped));
    option_column.flexWrap = juce::FlexBox::Wrap::wrap;
    layout.flexDirection = juce::FlexBox::Direction::row;
    layout.items.add(box_item(option_column));
    resized();
}

void Setup::resized()
{
    // Repeated on each resize, which overrides any visibility set for these children in between.
    // None of them has an item in the touch layout, so they would otherwise show at stale bounds.
    if (qvr_audio_app::is_mobile_layout())
        for (juce::Component* c :
             {(juce::Component*)&enable_osc, (juce::Component*)&osc_out_port, (juce::Component*)&osc_in_port,
              (juce::Component*)&lamps[4], (juce::Component*)&lamps[5], (juce::Component*)&osc,
              (juce::Component*)&midi_in, (juce::Component*)&midi_thru, (juce::Component*)&midi_sets_dirty,
              (juce::Component*)&phone_mode, (juce::Component*)&show_vals, (juce::Component*)&show_vals_above,
              (juce::Component*)&track_pc, (juce::Component*)&rescan, (juce::Component*)&show_all_midi,
              (juce::Component*)&lamps[0], (juce::Component*)&lamps[1], (juce::Component*)&lamps[2],
              (juce::Component*)&lamps[3], (juce::Component*)&lamps[6], (juce::Component*)&zoom_slider,
              (juce::Component*)&load, (juce::Component*)&save})
            c->setVisible(false);

    layout.performLayout(getLocalBounds());
    // The synthesizer's row also holds show_all_midi and rescan, so its picker is narrower. In a
    // 500 pixel row, margins aside, rescan takes 100 and show_all_midi at most 150, leaving
    // synth_midi 250 but control_surface_midi 400, which is cut to 250 here to line up.
    control_surface_midi.setBounds(control_surface_midi.getX(), control_surface_midi.getY(),
                                   juce::jmax(0, synth_midi.getWidth()), control_surface_midi.getHeight());
    if (!qvr_audio_app::is_mobile_layout())
    {
        // The OSC fields have no flex items; each is laid over a MIDI toggle, inset by 5 pixels at
        // either side, and so has to wait for performLayout(). A toggle at x 40 and 120 wide gives
        // a field at x 45, 110 wide.
        for (auto [field, toggle] : {std::pair<juce::TextEditor*, juce::ToggleButton*>{&osc_host, &midi_in},
                                     std::pair<juce::TextEditor*, juce::ToggleButton*>{&osc_out_port, &midi_thru},
                                     std::pair<juce::TextEditor*, juce::ToggleButton*>{&osc_in_port,
                                                                                      &midi_sets_dirty}})
            field->setBounds(toggle->getX() + 5, toggle->getY(), juce::jmax(0, toggle->getWidth() - 10),
                             toggle->getHeight());
    }
}

void Setup::paint(juce::Graphics& g)
{
    if (!qvr_audio_app::is_mobile_layout())
        g.fillAll(juce::Colours::black);
}

} // namespace qvr_gui
