// The keyboard's pad layouts: note pads in the Iso, Piano and Root views, and drum pads.
#include "perform/KeyboardModel.h"

#include "perform/KeyboardTables.h"
#include "tuning/CustomScales.h"
#include "core/AppState.h"

namespace qvr_gui
{
namespace KT = KeyboardTables;

namespace
{
// Scales red, green and blue by about 5/7, dropping the fraction, and keeps the alpha byte:
// 0xffffffff becomes 0xffb6b6b6, since 255 * 0.714 is 182.
juce::uint32 darken(juce::uint32 argb)
{
    auto part = [argb](int shift) { return (juce::uint32)((float)((argb >> shift) & 0xff) * 0.71428573f); };
    return (argb & 0xff000000) | part(16) << 16 | part(8) << 8 | part(0);
}

// Semitones above C by pad column. -1 marks a column without a black key; elsewhere the black key
// is one semitone below the white key of the same column, as 6 is to 7 in column 4.
constexpr int black_offsets[8] = {-1, 1, 3, -1, 6, 8, 10, -1};
constexpr int white_offsets[8] = {0, 2, 4, 5, 7, 9, 11, 12};
} // namespace

std::vector<int> KeyboardModel::intervals_of(int scale) const
{
    // The built-in scales come from the tables, the custom scale from row `custom_row` of the
    // store. Without a store the list stays empty; its degree count is then 0 and
    // `layout_note_pads` blanks every pad.
    if (scale != KT::custom_scale)
        return KT::scale_intervals(scale);
    std::vector<int> result;
    if (qvr_audio_app::CustomScales::has_instance())
        for (int i : qvr_audio_app::CustomScales::get_instance(nullptr)->get_entry(custom_row).intervals)
            result.push_back(i);
    return result;
}

juce::uint32 KeyboardModel::channel_colour() const
{
    // Without a valid current channel the result is darkened white, 0xffb6b6b6.
    if (current_channel < 0 || current_channel >= (int)channels.size())
        return darken(0xffffffff);
    const auto& c = channels[(size_t)current_channel];
    // -1 means that the channel carries its own colour instead of one from the settings table.
    if (c.colour_index == -1)
        return darken(c.colour);
    const auto* table = settings != nullptr ? &settings->get_colours() : nullptr;
    const bool has = table != nullptr && current_channel < table->size();
    return darken(has ? (*table)[current_channel] : 0xffffffff);
}

juce::uint32 KeyboardModel::channel_colour_of(int index) const
{
    // Unlike `channel_colour` this returns the table colour undarkened. White stands in for a bad
    // channel index, absent settings or a colour index outside the table.
    if (index < 0 || index >= (int)channels.size())
        return 0xffffffff;
    const int k = channels[(size_t)index].colour_index;
    const auto* table = settings != nullptr ? &settings->get_colours() : nullptr;
    return table != nullptr && k >= 0 && k < table->size() ? (*table)[k] : 0xffffffff;
}

void KeyboardModel::blank_pad(int index)
{
    // The note is held twice, in the pad and in `pad_notes`; both must change together or the two
    // disagree about what the pad plays.
    auto& p = pads[(size_t)index];
    p.text = {};
    p.colour = 0xff000000;
    p.note = -1; // a blank pad plays nothing
    p.root = false;
    pad_notes[(size_t)index] = -1;
}

void KeyboardModel::refresh_pads()
{
    // Hidden pads are not laid out, but the change is still announced.
    if (!get_pads_visible())
        return pads_changed();
    // The drum layout never writes the root flags, so they are cleared before either layout runs.
    for (auto& p : pads)
        p.root = false;
    if (mode == drum_pads)
    {
        layout_drum_pads();
        return pads_changed();
    }
    auto* c = current();
    if (c == nullptr)
        return; // no channel: the pads stay as they are
    layout_note_pads(*c);
    // The number of shift amounts depends on the scale, so it is renewed with the layout: 4 for a
    // pentatonic scale, 11 for the chromatic one, 6 for others.
    shift_count = KT::shift_amount_count(c->scale);
    if (ctl.arp)
        show_arp_notes(c->held_notes, c->held_velocities);
    pads_changed();
}

void KeyboardModel::layout_drum_pads()
{
    const int count = drum_options.notes.size();
    // A count that is not listed keeps the grid set before; the loop below then fills no more pads
    // than that grid has.
    switch (count)
    {
    case 2: drum_columns = 2, drum_rows = 1; break;
    case 4: drum_columns = 2, drum_rows = 2; break;
    case 6: drum_columns = 3, drum_rows = 2; break;
    case 8: drum_columns = 4, drum_rows = 2; break;
    case 12: drum_columns = 4, drum_rows = 3; break;
    case 16: drum_columns = 4, drum_rows = 4; break;
    default: break;
    }
    const auto* table = settings != nullptr ? &settings->get_colours() : nullptr;
    for (int i = 0; i < juce::jmin(count, drum_columns * drum_rows, num_pads); ++i)
    {
        auto& p = pads[(size_t)i];
        p.channel = drum_options.channels.isEmpty() ? -1 : drum_options.channels[i];
        p.note = drum_options.notes[i];
        pad_notes[(size_t)i] = p.note;
        p.text = drum_options.display_names[i];
        juce::uint32 colour = 0xffffffff;
        // Colour indices take precedence over own colours: once there are any, `colours` is not
        // consulted, and an index outside the table leaves the pad white.
        if (!drum_options.colour_indices.isEmpty())
        {
            const int k = drum_options.colour_indices[i];
            if (table != nullptr && k >= 0 && k < table->size())
                colour = (*table)[k];
        }
        else if (i < drum_options.colours.size())
            colour = drum_options.colours[i];
        p.colour = colour;
        p.dim = 0.8f;
        p.lit = i == current_drum_pad;
    }
}

void KeyboardModel::layout_note_pads(const Channel& c)
{
    // Piano view lays out fixed black and white key rows; the other views count scale degrees
    // upwards. In both cases the lowest notes end up in the last eight pad indices.
    const int s = c.scale, root = c.root, view = get_pad_view();
    const bool pentatonic = KT::is_pentatonic(s);
    const auto intervals = intervals_of(s);
    const int f = KT::degree_count(s, intervals);
    if (view == view_iso)
    {
        visible_columns = pentatonic ? 5 : 8;
        octave_count = 9;
    }
    else if (view == view_piano)
    {
        visible_columns = 7;
        octave_count = ctl.vel_sens ? 10 : 8;
    }
    else
    {
        visible_columns = s == KT::custom_scale ? juce::jlimit(1, 8, f) : (pentatonic ? 5 : 7);
        octave_count = ctl.vel_sens ? 8 : 4;
    }
    // The number of octaves changes with the view and `vel_sens`, so the stored octave may be too
    // high here. The clamp works on a copy: octave 9 in a view with 8 octaves is shown as 7, while
    // the channel keeps 9.
    const int k = juce::jlimit(0, octave_count - 1, c.octave);

    // Root pads: the channel's colour through its colour index, an own colour undarkened.
    juce::uint32 root_colour = c.colour;
    if (c.colour_index != -1)
    {
        const auto* table = settings != nullptr ? &settings->get_colours() : nullptr;
        root_colour = darken(table != nullptr && c.colour_index < table->size() ? (*table)[c.colour_index]
                                                                                : 0xffffffff);
    }

    if (view == view_piano)
    {
        for (int row = 0; row < 8; ++row)
        {
            // Two rows, black above white, share an octave, and each pair down is 12 lower. With k
            // = 2 the pairs start at 60, 48, 36 and 24. The last pair starts at 12 * k, so no note
            // falls below 0 and just the upper limit needs a test.
            const int base = k * 12 + 36 - 12 * (row / 2);
            const bool black = row % 2 == 0;
            for (int col = 0; col < 8; ++col)
            {
                const int i = row * 8 + col;
                const int offset = black ? black_offsets[col] : white_offsets[col];
                const int note = base + offset;
                if (offset < 0 || note > 127)
                {
                    blank_pad(i);
                    continue;
                }
                auto& p = pads[(size_t)i];
                p.text = KT::note_label(note);
                p.root = note % 12 == root;
                p.colour = p.root ? root_colour : (black ? 0xff555555 : 0xffffffff);
                p.dim = 0.0f;
                p.note = note;
                pad_notes[(size_t)i] = note;
            }
        }
        return;
    }

    // `d` counts scale degrees from the lowest pad and runs on from row to row unless the view
    // moves it.
    int d = 0;
    for (int row = 0; row < 8; ++row)
    {
        // Each row of the Root view starts a whole number of octaves up, so for a scale with
        // degrees the root stays in the first column.
        if (view == view_root)
            d = row * f;
        for (int col = 0; col < 8; ++col, ++d)
        {
            const int i = (7 - row) * 8 + col;
            int note;
            // This test must come before the one for `f`: the chromatic scale has a degree count
            // of 0 too and would be blanked.
            if (s == 0)
                note = root + 12 * k + d;
            else if (f <= 0)
            {
                blank_pad(i); // a scale without degrees has no notes
                continue;
            }
            else
            {
                // `f` leaves out the closing octave of a built-in scale, so 12 is never picked
                // here. For D major (root 2) with k = 3 and d = 9: 9 % 7 gives degree 2, which is
                // 4, and 9 / 7 adds one octave, so the note is 4 + 12 + 36 + 2 = 54.
                const int degree = intervals[(size_t)(d % f)];
                if (degree < 0)
                {
                    // The loop still advances `d`, so a blank pad uses up its degree and the pads
                    // after it keep their notes.
                    blank_pad(i); // a degree without a note
                    continue;
                }
                note = degree + 12 * (d / f) + 12 * k + root;
            }
            if (note < 0 || note > 127)
            {
                blank_pad(i);
                continue;
            }
            auto& p = pads[(size_t)i];
            p.text = KT::note_label(note);
            p.root = note % 12 == root;
            p.colour = p.root ? root_colour : 0xff606060;
            p.dim = 0.6f;
            p.note = note;
            pad_notes[(size_t)i] = note;
        }
        // A row has moved `d` on by 8. Taking back 5 starts the next row 3 degrees above this one,
        // taking back 6 starts it 2 degrees above, so neighbouring rows overlap.
        if (view == view_iso && s != 0)
            d -= pentatonic ? 6 : 5;
    }
}

} // namespace qvr_gui
