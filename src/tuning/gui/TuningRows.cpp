/*
 * Implements the note rows, the deviation graph and the octave pattern, which all work on the
 * target and offset held by each row. Graph strokes and pattern values reach the rows as cents
 * through set_cents, which turns them into an entry and reports it if it differs; a choice in a
 * row's combo is reported as well. The report goes to the tuning listener, then to the table
 * selector's alert, then to the page. In the other direction graph and pattern read their cents
 * from the rows, so the rows must be filled before the pattern is loaded.
 */
#include "tuning/gui/TuningEditors.h"

#include "midi/mts/TuningTable.h"

#include <cmath>

namespace qvr_gui
{
namespace
{
const char* const sharp_names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

/** The 128 note names, made once (every row's combo holds them). */
const juce::StringArray& all_note_names()
{
    static const juce::StringArray names = []
    {
        juce::StringArray made;
        for (int n = 0; n < qvr_midi::TuningData::TuningTable::num_notes; ++n)
            made.add(Tuning::Note::note_name(n));
        return made;
    }();
    return names;
}

/** The target combo's items (ids 1 to 128), made once: each row's combo takes a copy, one
    allocation instead of 128 item additions. */
const juce::PopupMenu& note_menu()
{
    static const juce::PopupMenu menu = []
    {
        juce::PopupMenu made;
        const auto& names = all_note_names();
        // JUCE reserves item id 0 for "nothing selected", so ids run one ahead of the notes: note
        // 60 has id 61 but item index 60, which is why the rows select by index.
        for (int i = 0; i < names.size(); ++i)
            made.addItem(i + 1, names[i]);
        return made;
    }();
    return menu;
}
} // namespace

// The double modulo keeps the name index within 0 to 11 even for a negative n. Note 61 gives index
// 1 and octave 61 / 12 - 2 = 3, hence "C#3".
juce::String Tuning::Note::note_name(int n)
{
    return juce::String(sharp_names[((n % 12) + 12) % 12]) + juce::String(n / 12 + note0_octave);
}

// A new row maps its note to itself at the lowest offset, which get_cents reports as a deviation
// of 0.
Tuning::Note::Note(Tuning& page, int n) : owner(page), note(n), target(n), offset(offsets().min)
{
    setName("Note" + juce::String(n));
    name_label.setText(note_name(n), juce::dontSendNotification);

    // The combo holds the 128 names; its grid pop-up (8 x 16 cells of 52 x 25 over the page) is
    // configured when it first opens, so that a page of 128 rows builds quickly.
    *target_combo.getRootMenu() = note_menu();
    target_combo.setSelectedItemIndex(n, juce::dontSendNotification);
    // The request callback may outlive the row, so it holds a SafePointer, which turns null once
    // the row is deleted.
    juce::Component::SafePointer<Note> safe(this);
    target_combo.set_popup_request(
        [safe, configured = false](std::function<void(bool)> open) mutable
        {
            if (safe == nullptr)
                return;
            if (!configured)
            {
                SelectionComponent::Options grid;
                grid.cell_width = 52;
                grid.cell_height = 25;
                grid.auto_width = false;
                grid.fill_combo = false;
                grid.notify_on_build = false;
                safe->target_combo.set_popup(&safe->owner, 8, 16, all_note_names(), grid);
                configured = true;
            }
            open(true);
        });
    target_combo.addListener(this);

    offset_box.set_callbacks([this] { return get_cents(); }, [this](double x) { set_cents(x); }, {});
    // One fine step equals the smallest change an entry can hold; with 256 steps per semitone that
    // is 0.390625 cents.
    offset_box.fine_step = 100.0 / offsets().steps();

    update_target_alpha();
    addAndMakeVisible(name_label);
    addAndMakeVisible(target_combo);
    addAndMakeVisible(offset_box);
}

Tuning::Note::~Note()
{
    target_combo.removeListener(this);
}

// Counts the steps between the row's own note and its entry, then scales them to cents. A target
// one note above with the lowest offset gives exactly 100, a target one note below gives -100. The
// cast to double keeps the division from truncating.
double Tuning::Note::get_cents() const
{
    const auto steps = offsets().steps();
    return ((double) (target - note) * steps + offset - offsets().min) * 100.0 / steps;
}

// Takes over an entry without telling the listener, the alert or the page, so it also serves to
// show values that are not edits. Out-of-range arguments are clamped; the result says whether the
// total changed, which callers use to decide on a report.
bool Tuning::Note::set_entry(int new_target, int new_offset)
{
    const auto before = total();
    target = juce::jlimit(0, 127, new_target);
    offset = juce::jlimit(offsets().min, offsets().max, new_offset);
    target_combo.setSelectedItemIndex(target, juce::dontSendNotification);
    update_target_alpha();
    offset_box.repaint();
    return total() != before;
}

void Tuning::Note::set_cents(double cents)
{
    // One rounding rule (halves to even) for the editors and the file import.
    const auto e = qvr_midi::TuningFiles::cents_to_entry(note, cents, offsets());
    // Cents that round to the entry already held end here, so a drag resting on one value causes
    // no repeated reports or upload restarts.
    if (set_entry(e.target, e.offset))
        notify_changed();
}

// Only the target changes and the offset stays: a row at +50 cents moved one note up stands at
// +150. An index below 0 means the combo has no selected item, and the entry is kept.
void Tuning::Note::comboBoxChanged(juce::ComboBox*)
{
    const auto index = target_combo.getSelectedItemIndex();
    if (index < 0)
        return;
    target = index;
    update_target_alpha();
    offset_box.repaint();
    notify_changed();
}

void Tuning::Note::update_target_alpha()
{
    target_combo.setAlpha(target == note ? 0.35f : 1.0f);
}

// The live table gets the entry before the page hears of the edit, because entry_edited may start
// the timer that sends this table. The alert is posted only while it is not yet shown.
void Tuning::Note::notify_changed()
{
    if (auto* listener = owner.get_tuning_listener())
        listener->tuning_changed(note, target, offset);
    if (auto* bar = owner.get_presets_bar(); bar != nullptr && !bar->get_alert())
        bar->post_alert(true);
    owner.entry_edited();
}

void Tuning::Note::paint(juce::Graphics& g)
{
    const auto h = (float) getHeight() / 2.0f;
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff282828), (float) getWidth(), h,
                                           juce::Colour(0xff101010), 0.0f, h, false));
    g.fillAll();
}

void Tuning::Note::resized()
{
    const auto w = getWidth(), h = getHeight();
    juce::FlexBox top;
    top.flexDirection = juce::FlexBox::Direction::row;
    top.items.add(juce::FlexItem(name_label).withFlex(1.0f));
    top.items.add(juce::FlexItem(target_combo).withFlex(2.0f));
    top.performLayout(juce::Rectangle<int>(0, 0, w, h / 2));
    offset_box.setBounds(0, h / 2, w, h - h / 2);
}

//==================================================================================================

Tuning::Graph::Graph(Tuning& page) : owner(page)
{
    setName("TuningGraph");
}

Tuning::Graph::~Graph() = default;

// During a stroke the scale is the one frozen at mouse down. Otherwise the largest deviation is
// rounded up to full 100 cents, 130 giving 200, and never falls below 100, so paint can divide by
// it.
double Tuning::Graph::get_range() const
{
    if (drag_range > 0)
        return drag_range;
    double m = 0;
    for (const auto& row : owner.get_rows())
        m = juce::jmax(m, std::abs(row->get_cents()));
    return juce::jmax(std::ceil(m / 100.0) * 100.0, 100.0);
}

void Tuning::Graph::drag_to(int x, int y)
{
    auto& rows = owner.get_rows();
    if (rows.empty() || drag_range <= 0)
        return;
    const auto half = getHeight() / 2.0;
    // The pointer can leave the graph while dragging, so row and value are both clamped. At a
    // width of 640, x = 325 hits row 65; with a half height of 100 and a range of 200, y = 50
    // means +100 cents.
    const auto i = juce::jlimit(0, (int) rows.size() - 1, x * 128 / juce::jmax(getWidth(), 1));
    const auto v = half > 0 ? juce::jlimit(-drag_range, drag_range, (half - y) / half * drag_range) : 0.0;
    if (last_index == -1 || last_index == i)
        rows[(size_t) i]->set_cents(v);
    else
    {
        // A fast stroke leaves no gaps: the rows passed are interpolated.
        const auto step = i > last_index ? 1 : -1;
        // Starts one past the previous row, which already has its value, and runs in either
        // direction up to and including the current one. From row 10 at 0 cents to row 14 at 100,
        // rows 11 to 14 get 25, 50, 75 and 100.
        for (int k = last_index + step;; k += step)
        {
            const auto t = (double) (k - last_index) / (i - last_index);
            rows[(size_t) k]->set_cents(t * (v - last_value) + last_value);
            if (k == i)
                break;
        }
    }
    last_value = v;
    last_index = i;
    repaint();
}

void Tuning::Graph::mouseDown(const juce::MouseEvent& e)
{
    // The range is frozen before the first edit; otherwise each changed row could rescale the
    // graph under the pointer. Resetting last_index keeps the new stroke from being joined to the
    // previous one.
    drag_range = get_range();
    last_index = -1;
    drag_to(e.getPosition().x, e.getPosition().y);
}

void Tuning::Graph::mouseDrag(const juce::MouseEvent& e)
{
    drag_to(e.getPosition().x, e.getPosition().y);
}

void Tuning::Graph::mouseUp(const juce::MouseEvent&)
{
    drag_range = 0;
    repaint();
}

void Tuning::Graph::paint(juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto r = get_range();
    const auto half = h / 2.0;
    const auto c = w / 128.0;
    g.fillAll(juce::Colour(0xff141414));
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 20));
    for (int n = 0; n <= 120; n += 12)
        g.fillRect(juce::roundToInt(n * c), 0, 1, h);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 64));
    g.fillRect(0, juce::roundToInt(half), w, 1);

    const auto& rows = owner.get_rows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto d = rows[i]->get_cents();
        const auto y = half - (d / r) * half;
        const auto base = tuning_deviation_colour(d);
        // Lightens a channel by shrinking its distance to 255: 0 becomes 73, while 255 stays.
        const auto lift = [](juce::uint8 v) { return (juce::uint8) (255 - (int) ((255 - v) * 0.71428573f)); };
        g.setColour(juce::Colour(lift(base.getRed()), lift(base.getGreen()), lift(base.getBlue()), base.getAlpha()));
        // Bars grow from the centre line up or down; the minimum of one pixel keeps rows without
        // deviation visible.
        g.fillRect(juce::Rectangle<double>(i * c + 1, juce::jmin(half, y), juce::jmax(c - 2, 1.0),
                                           juce::jmax(std::abs(y - half), 1.0))
                       .toFloat());
    }

    g.setFont(11.0f);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 128));
    const auto area = juce::Rectangle<int>(4, 2, w - 8, h - 4);
    g.drawText("+" + juce::String((int) r) + " c", area, juce::Justification::topLeft, true);
    g.drawText("-" + juce::String((int) r) + " c", area, juce::Justification::bottomLeft, true);
}

//==================================================================================================

Tuning::Pattern::Pattern(Tuning& page) : owner(page)
{
    setName("TuningPattern");
    addAndMakeVisible(apply_button);
    apply_button.addListener(this);
    auto_apply.setClickingTogglesState(true);
    auto_apply.getProperties().set("switch", true); // its face shows when it is on
    auto_apply.setTooltip("Apply the octave to all octaves after each edit");
    addAndMakeVisible(auto_apply);
    for (int i = 0; i < 12; ++i)
    {
        auto box = std::make_unique<OffsetBox>(sharp_names[i]);
        // A box edits only the pattern's own values; the rows stay untouched until the pattern is
        // applied, by the button or, with the toggle on, by the third callback.
        box->set_callbacks([this, i] { return values[(size_t) i]; }, [this, i](double x) { values[(size_t) i] = x; },
                           [this]
                           {
                               if (auto_apply.getToggleState())
                                   apply_to_all_octaves();
                           });
        box->fine_step = 100.0 / offsets().steps();
        addAndMakeVisible(*box);
        boxes.push_back(std::move(box));
    }
}

Tuning::Pattern::~Pattern()
{
    apply_button.removeListener(this);
}

void Tuning::Pattern::resized()
{
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    for (auto& box : boxes)
        row.items.add(juce::FlexItem(*box).withFlex(1.0f));
    row.performLayout(juce::Rectangle<int>(0, 0, getWidth(), 40));
    // 266 is the width of both buttons and their gap, 160 + 6 + 100, so the pair sits centred.
    const auto x0 = (getWidth() - 266) / 2;
    apply_button.setBounds(x0, 44, 160, 20);
    auto_apply.setBounds(x0 + 166, 44, 100, 20);
}

void Tuning::Pattern::buttonClicked(juce::Button*)
{
    apply_to_all_octaves();
}

// The value replaces each row's deviation and is not added to it: index 4 sets notes 4, 16, 28 and
// so on. Rows that already match report nothing.
void Tuning::Pattern::apply_to_all_octaves()
{
    for (auto& row : owner.get_rows())
        row->set_cents(values[(size_t) (row->get_note() % 12)]);
}

void Tuning::Pattern::load_from_table()
{
    const auto& rows = owner.get_rows();
    // The pattern shows the octave of notes 60 to 71; as 60 is a multiple of 12, k matches the
    // index used when applying. Missing rows count as 0.
    for (size_t k = 0; k < 12; ++k)
        values[k] = 60 + k < rows.size() ? rows[60 + k]->get_cents() : 0.0;
    for (auto& box : boxes)
        box->repaint();
}

} // namespace qvr_gui
