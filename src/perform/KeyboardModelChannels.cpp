// The keyboard's channels, drum-pad items and the settings they keep.
#include "perform/KeyboardModel.h"

#include "perform/KeyboardTables.h"
#include "core/AppState.h"

namespace qvr_gui
{
namespace KT = KeyboardTables;

namespace
{
// Builds a numbered settings key: "keyboard_root_" and 3 give "keyboard_root_3".
juce::String key(const char* stem, int n)
{
    return stem + juce::String(n);
}
} // namespace

// Brings the channel list to the length given in the options. Channels that already exist keep
// their state: with 4 present and 6 wanted only indices 4 and 5 are built, and with 2 wanted the
// last two are removed.
void KeyboardModel::restore_keyboard_state(const Keyboard_Options& o)
{
    options = o;
    // Without settings the text is empty and so is the array. Reading a juce::StringArray past its
    // end gives an empty string, so channels with no stored entry keep the name and colour from
    // the options.
    const auto stored_names =
        juce::StringArray::fromTokens(settings != nullptr ? settings->get_property("keyboard_channel_names").toString()
                                                          : juce::String(),
                                      ",", "");
    const auto stored_colours =
        juce::StringArray::fromTokens(settings != nullptr ? settings->get_property("keyboard_channel_cols").toString()
                                                          : juce::String(),
                                      ",", "");
    // Channel names and colours are the user's only where the channel dialog is offered.
    for (int i = (int)channels.size(); i < o.channels.size(); ++i)
    {
        Channel c;
        c.channel = o.channels[i];
        // A channel is coloured either by index, with white as its direct colour, or by a direct
        // colour, with index -1.
        if (!o.colour_indices.isEmpty())
        {
            c.colour_index = o.colour_indices[i];
            c.colour = 0xffffffff;
        }
        else
        {
            c.colour = i < o.colours.size() ? o.colours[i] : 0xffffffff;
            c.colour_index = -1;
        }
        c.name = o.names[i];
        // One index, the channel's place in the list, names its keys for reading and writing.
        c.root = read_int(key("keyboard_root_", i), 0, 0, 11);
        c.scale = read_int(key("keyboard_scale_", i), 0, 0, KT::num_scales - 1);
        c.octave = read_int(key("keyboard_oct_", i), 0, 0, 9);
        c.quantise = read_bool(key("keyboard_link_quant_", i));
        if (external)
        {
            if (stored_names[i].isNotEmpty())
                c.name = stored_names[i];
            // Colours are stored as unsigned decimal numbers, such as 4294967295 for opaque white.
            // That is beyond a signed 32-bit int, hence the 64-bit read.
            if (stored_colours[i].isNotEmpty())
                c.colour = (juce::uint32)stored_colours[i].getLargeIntValue();
        }
        channels.push_back(std::move(c));
    }
    while ((int)channels.size() > o.channels.size())
        channels.pop_back();
    // A selection past the new end moves to the last channel: 5 becomes 1 when two remain. With no
    // channels it becomes 0, which is then not a valid index, so users of current_channel still
    // have to check it.
    if (current_channel >= (int)channels.size())
        current_channel = channels.empty() ? 0 : (int)channels.size() - 1;
    link = read_bool("keyboard_link_active");
    if (link)
        write("keyboard_link_active", true);
    set_channel_names(false);
    refresh_pads();
}

// Unlike the keyboard channels, the pad items are rebuilt from nothing. Any gate, velocity or
// fixed setting made on them returns to its default; only the quantise flag is read back from the
// settings.
void KeyboardModel::restore_drumpad_state(const Drumpad_Options& o)
{
    drum_options = o;
    pad_items.clear();
    for (int i = 0; i < o.notes.size(); ++i)
    {
        Pad_Item item;
        if (!o.channels.isEmpty())
        {
            item.name = o.display_names[i];
            item.channel = o.channels[i];
        }
        item.note = o.notes[i];
        item.quantise = read_bool(key("drumpad_link_quant_", i));
        pad_items.push_back(item);
    }
    link = read_bool("drumpad_link_active");
    if (link)
        write("drumpad_link_active", true);
    refresh_pads();
}

// Switches channel: the pads and controls are shared by all channels, so the old channel's pads
// are saved before the new channel's state is loaded. An index out of range changes nothing.
void KeyboardModel::select_channel(int index)
{
    if (index < 0 || index >= (int)channels.size())
        return;
    // This must run before current_channel changes, or the pads would be saved on the wrong
    // channel. Choosing the current channel again saves and reloads the same pads.
    if (auto* c = current())
    {
        c->lit_pads.clear();
        for (int i = 0; i < num_pads; ++i)
            if (pads[(size_t)i].on)
                c->lit_pads.push_back(i);
    }
    current_channel = index;
    // The controls take over the channel's values. From here on, edits go to ctl and, through the
    // individual handlers, back to the channel.
    const auto& c = channels[(size_t)index];
    ctl.velocity = c.fixed_velocity;
    ctl.fixed = c.fixed;
    ctl.hold = c.hold;
    rhythm_toggles = c.rhythm;
    // Only the on flags are kept per channel. Latched velocities are not, so restored pads start
    // at -1.
    for (auto& p : pads)
    {
        p.on = false;
        p.latched_velocity = -1;
    }
    for (int i : c.lit_pads)
        if (i >= 0 && i < num_pads)
            pads[(size_t)i].on = true;
    if (on_controls_changed)
        on_controls_changed();
    refresh_pads();
}

void KeyboardModel::octave_chosen(int cell)
{
    auto* c = current();
    if (c == nullptr)
        return;
    // Keys use the channel's place in the list, not its channel number, to match what
    // restore_keyboard_state reads.
    write(key("keyboard_oct_", current_channel), cell);
    c->octave = cell;
    refresh_pads();
}

// Accepts 0 to 11, the same range used when the root is restored. Anything else leaves both the
// channel and the settings untouched.
void KeyboardModel::root_changed(int root)
{
    auto* c = current();
    if (c == nullptr || root < 0 || root > 11)
        return;
    c->root = root;
    write(key("keyboard_root_", current_channel), root);
    refresh_pads();
}

void KeyboardModel::scale_changed(int scale)
{
    auto* c = current();
    if (c == nullptr || scale < 0 || scale >= KT::num_scales)
        return;
    c->scale = scale;
    write(key("keyboard_scale_", current_channel), scale);
    refresh_pads();
}

// The view mode is one setting for the whole keyboard, not one per channel; values outside 0 to 3
// are ignored.
void KeyboardModel::view_mode_changed(int view)
{
    if (view < 0 || view > 3)
        return;
    ctl.view_mode = view;
    write("keyboard_view_mode", view);
    refresh_pads();
}

// The flag goes to the selected pad in drum pad mode and to the current channel otherwise. The
// channel's copy is what select_channel loads back into ctl.fixed.
void KeyboardModel::fixed_clicked(bool on)
{
    ctl.fixed = on;
    if (mode == drum_pads)
    {
        if (current_drum_pad >= 0 && current_drum_pad < (int)pad_items.size())
            pad_items[(size_t)current_drum_pad].fixed = on;
    }
    else if (auto* c = current())
        c->fixed = on;
}

// Both modes share the link flag in memory but store it under separate keys, and each restore
// method reads its own.
void KeyboardModel::link_clicked(bool on)
{
    link = on;
    write(mode == drum_pads ? "drumpad_link_active" : "keyboard_link_active", on);
}

// Does nothing in drum pad mode, so the keyboard channel behind it keeps its setting.
void KeyboardModel::quant_clicked(bool on)
{
    if (auto* c = current(); c != nullptr && mode != drum_pads)
    {
        c->quantise = on;
        write(key("keyboard_link_quant_", current_channel), on);
    }
}

void KeyboardModel::rename_channel(const juce::String& name)
{
    if (auto* c = current())
    {
        // The names are stored joined with ",": a comma inside one would split it in two and
        // hand the later channels the wrong names.
        c->name = name.replaceCharacter(',', '-');
        // All names are written again, since they share one settings entry. "Bass, low" is stored
        // as "Bass- low".
        set_channel_names(true);
    }
}

// Changes the colour in memory only; save_channel_colours writes it to the settings.
void KeyboardModel::set_channel_colour(juce::uint32 argb)
{
    if (auto* c = current())
        c->colour = argb;
    refresh_pads();
}

// Returns the names in channel order and, if asked, stores them. The position in the joined text
// is all that ties a name to its channel.
juce::StringArray KeyboardModel::set_channel_names(bool save)
{
    juce::StringArray names;
    for (const auto& c : channels)
        names.add(c.name);
    if (save)
        write("keyboard_channel_names", names.joinIntoString(","));
    return names;
}

// The cast to a signed 64-bit value keeps the colour positive in text, the form
// restore_keyboard_state parses.
void KeyboardModel::save_channel_colours()
{
    juce::StringArray colours;
    for (const auto& c : channels)
        colours.add(juce::String((juce::int64)c.colour));
    write("keyboard_channel_cols", colours.joinIntoString(","));
}

bool KeyboardModel::is_left_hand() const
{
    return read_bool("left_hand");
}

bool KeyboardModel::has_arp() const
{
    return settings != nullptr && settings->get_flag("has_arp");
}

// The range check covers an empty channel list, where current_channel is 0 but no channel exists.
bool KeyboardModel::shows_custom_scales() const
{
    return current_channel >= 0 && current_channel < (int)channels.size() &&
           channels[(size_t)current_channel].scale == KT::custom_scale;
}

// The new mode itself is not used: either way the layout callback runs first and the pads are
// refreshed after it.
void KeyboardModel::edit_mode_changed(bool)
{
    if (on_layout_changed)
        on_layout_changed();
    refresh_pads();
}

// The model holds one selected row at a time, while the settings key carries the current channel's
// index.
void KeyboardModel::custom_scale_selected(int row)
{
    custom_row = row;
    write(key("keyboard_custom_scale_", current_channel), row);
    refresh_pads();
}

} // namespace qvr_gui
