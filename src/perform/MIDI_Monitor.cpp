/*
 * Shows the entries of a MIDI queue as a list in which one entry can take several rows, and passes
 * button clicks on to listeners. `refresh` brings the row index up to date and then the list;
 * painting and copying both look a row up through `get_row`. The index holds just the first row of
 * each entry, so the contents are read from the queue again for each lookup. `set_queue` merely
 * marks the index as stale, and new contents appear with the next `refresh`.
 */
#include "perform/MIDI_Monitor.h"

#include "core/AppState.h"
#include "midi/MonitorQueue.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace qvr_gui
{

// Takes the copied text in place of the system clipboard when set. It is static, so it applies to
// all monitors at once.
std::function<void(const juce::String&)> MIDI_Monitor::clipboard_writer;

namespace
{
const juce::Font small_font() { return juce::Font(juce::Font::getDefaultMonospacedFontName(), 10.0f, 0); }
const juce::Font large_font() { return juce::Font(juce::Font::getDefaultMonospacedFontName(), 14.0f, 0); }
} // namespace

//==================================================================================================
// Row index and rows

bool MIDI_Monitor::Lines::update_index()
{
    // Without a queue the index is emptied; the result is true only if there were rows to lose.
    if (queue == nullptr)
    {
        const bool had = total_rows != 0;
        row_starts.clear();
        total_rows = 0;
        return had;
    }
    // Tells `refresh` that row numbers may now mean other entries, so that it drops the selection.
    bool rebuilt = false;
    queue->read(
        [&](const std::deque<qvr_midi::MonitorEntry>& entries, std::uint64_t first)
        {
            const int b = queue->get_bytes_per_line();
            const int g = queue->get_generation();
            // A clear, another row width, or entries dropped at the front (the queue is bounded)
            // shift every row: the index starts again.
            if (g != indexed_generation || b != indexed_width || first != indexed_first ||
                entries.size() < row_starts.size())
            {
                row_starts.clear();
                total_rows = 0;
                indexed_generation = g;
                indexed_width = b;
                indexed_first = first;
                rebuilt = true;
            }
            // Only entries added since the last call are counted, so a refresh stays cheap.
            // Entries of 1, 3 and 2 rows get the starts 0, 1 and 4, and the total is 6.
            for (size_t i = row_starts.size(); i < entries.size(); ++i)
            {
                row_starts.push_back(total_rows);
                total_rows += entries[i].row_count(b);
            }
        });
    return rebuilt;
}

MIDI_Monitor::Row MIDI_Monitor::Lines::get_row(int r) const
{
    Row row;
    if (queue == nullptr || r < 0 || r >= total_rows || row_starts.empty())
        return row;
    // Finds the first entry that starts after row r and steps back one. With starts 0, 1 and 4,
    // row 3 finds the 4 and so belongs to entry 1, as its third row. The first start is 0 and r is
    // not negative, so there is always an entry to step back to.
    const auto it = std::upper_bound(row_starts.begin(), row_starts.end(), r);
    const size_t k = (size_t)(it - row_starts.begin()) - 1;
    const int first_row = row_starts[k];
    queue->read(
        [&](const std::deque<qvr_midi::MonitorEntry>& entries, std::uint64_t first)
        {
            // The queue may have dropped entries at its front since the index was made, so the
            // entry is found by its running number. With `indexed_first` 100 and k = 5 that is
            // 105; if the queue now begins at 103, the entry is at position 2.
            const std::uint64_t sequence = indexed_first + k;
            // The first comparison has to come first: the numbers are unsigned, and subtracting a
            // larger `first` would wrap round.
            if (sequence < first || sequence - first >= entries.size())
                return; // the queue no longer holds the entry
            const auto& e = entries[(size_t)(sequence - first)];
            // The width the index was built with, not the queue's present one; otherwise the byte
            // rows would not fit the row starts.
            const int b = indexed_width;
            row.valid = true;
            row.first_row = r == first_row;
            row.has_bytes = !e.bytes.empty();
            row.show_ascii = e.is_sysex;
            row.highlight = false; // no producer marks entries
            row.show_direction = e.is_midi;
            row.is_input = e.incoming;
            row.entry_index = (int)k;
            // Label and text belong to the entry's first row; its further rows carry bytes alone.
            if (row.first_row)
            {
                row.label = e.controller_text;
                row.text = e.text;
            }
            if (row.has_bytes)
            {
                row.hex = e.hex_text(b, r - first_row, false);
                if (row.show_ascii)
                    row.ascii = e.ascii_text(b, r - first_row, false);
            }
        });
    return row;
}

juce::String MIDI_Monitor::Lines::row_text(int r) const
{
    // Builds the copied line in fixed columns to suit a monospaced font: 6 characters for the
    // entry number, 4 for the direction, then the bytes. A row that is gone from the queue gives
    // an empty line.
    const auto row = get_row(r);
    if (!row.valid)
        return {};
    juce::String out = (row.first_row ? juce::String(row.entry_index) : juce::String()).paddedRight(' ', 6);
    if (!row.has_bytes)
        out << row.text;
    else
    {
        const juce::String direction = row.first_row && row.show_direction ? (row.is_input ? "In" : "Out") : "";
        out << direction.paddedRight(' ', 4);
        // Three characters per byte plus 4 keep the ASCII column aligned even when the last row of
        // a message is short; with 16 bytes per line the column is 52 wide.
        out << (row.show_ascii ? row.hex.paddedRight(' ', 3 * indexed_width + 4) : row.hex);
        if (row.show_ascii)
            out << "  " << row.ascii;
        else if (row.label.isNotEmpty())
            out << "  " << row.label;
        if (row.text.isNotEmpty())
            out << "  " << row.text;
    }
    return out.trimEnd();
}

void MIDI_Monitor::Lines::paintListBoxItem(int r, juce::Graphics& g, int w, int h, bool selected)
{
    const auto row = get_row(r);
    if (!row.valid)
        return;
    // The shade follows the entry number, not the row number, so all rows of one entry look alike
    // and neighbouring entries with bytes differ.
    juce::Colour background = !row.has_bytes ? juce::Colour(row.highlight ? 0xff8b0000u : 0xff483d8bu)
                                             : juce::Colour((row.entry_index & 1) ? 0xff808080u : 0xff555555u);
    g.fillAll(background);
    // The selection colour is partly transparent, so the entry's shade still shows through.
    if (selected)
        g.fillAll(juce::Colour(0x99186ccbu));

    const auto text_colour = owner.getLookAndFeel().findColour(juce::Label::textColourId);
    // Skips columns that have no text or no width left, so a narrow list loses columns without
    // further checks at the calls.
    const auto draw = [&](const juce::String& text, int x, int width, const juce::Font& font,
                          juce::Colour colour)
    {
        if (text.isEmpty() || width <= 0)
            return;
        g.setColour(colour);
        g.setFont(font);
        g.drawText(text, x + 3, 0, juce::jmax(0, width - 3), h, juce::Justification::centredLeft, true);
    };
    // Number and direction take 25 pixels each and the rest is shared out below. At a width of
    // 600, 550 pixels remain.
    const int w1 = juce::jmin(25, w), w2 = juce::jmin(25, w - w1), x0 = w1 + w2;
    int rest = juce::jmax(0, w - x0);
    if (row.first_row)
        draw(juce::String(row.entry_index), 0, w1, small_font(), text_colour);
    if (!row.has_bytes)
    {
        draw(row.text, x0, rest, small_font(), text_colour);
        return;
    }
    if (row.first_row && row.show_direction)
        draw(row.is_input ? "In" : "Out", w1, w2, small_font(), juce::Colour(0xffffffffu));
    if (!row.show_ascii)
    {
        // The bytes are served first, then the label, and the text gets what is left: 550 pixels
        // split into 300, 110 and 140, while 350 leave 50 for the label and none for the text.
        const int hex_w = juce::jmin(300, rest);
        draw(row.hex, x0, hex_w, large_font(), text_colour);
        const int label_w = juce::jmin(110, rest - hex_w);
        draw(row.label, x0 + hex_w, label_w, small_font(), text_colour);
        draw(row.text, x0 + hex_w + label_w, rest - hex_w - label_w, small_font(), text_colour);
    }
    else
    {
        // Here text and ASCII are served first and the bytes get the remainder: 850 pixels split
        // into 200, 300 and 350.
        const int text_w = juce::jmin(200, rest);
        const int ascii_w = juce::jmin(300, rest - text_w);
        const int hex_w = rest - text_w - ascii_w;
        draw(row.hex, x0, hex_w, large_font(), text_colour);
        draw(row.ascii, x0 + hex_w, ascii_w, large_font(), text_colour);
        draw(row.text, x0 + hex_w + ascii_w, text_w, small_font(), text_colour);
    }
}

void MIDI_Monitor::Lines::listBoxItemClicked(int, const juce::MouseEvent&)
{
    // The copy and select-all keys are handled by the page, so a click on a row must give the page
    // the focus.
    owner.grabKeyboardFocus();
}

//==================================================================================================
// The page

MIDI_Monitor::MIDI_Monitor() : UIComponent_Base("MIDI_Monitor")
{
    list_box.setRowHeight(15);
    list_box.setMultipleSelectionEnabled(true);
    list_box.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list_box.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xffffffffu));
    addAndMakeVisible(list_box);
    for (auto* b : {&clear_button, &save_output_button, &diff_sysex_button, &fetch_button, &scan_button,
                    &save_sysex_button, &load_sysex_button, &send_sysex_button, &upload_sysex_button,
                    &parse_sysex_button, &only_when_visible_button})
    {
        addAndMakeVisible(b);
        // This button has no branch in `buttonClicked`, so it gets no listener; the destructor
        // leaves it out as well.
        if (b != &only_when_visible_button)
            b->addListener(this);
    }
    // These buttons hold an on/off state, which `buttonClicked` reads after the click has flipped
    // it.
    for (auto* b : {&diff_sysex_button, &save_sysex_button, &only_when_visible_button})
        b->setClickingTogglesState(true);
    setWantsKeyboardFocus(true);
}

MIDI_Monitor::~MIDI_Monitor()
{
    for (auto* b : {&clear_button, &save_output_button, &diff_sysex_button, &fetch_button, &scan_button,
                    &save_sysex_button, &load_sysex_button, &send_sysex_button, &upload_sysex_button,
                    &parse_sysex_button})
        b->removeListener(this);
}

void MIDI_Monitor::set_queue(qvr_midi::MonitorQueue* new_queue)
{
    queue = new_queue;
    lines.queue = new_queue;
    // Intended never to equal a queue's generation, so the next update rebuilds the index even if
    // the new queue matches the old one in width and first entry.
    lines.indexed_generation = -1;
}

void MIDI_Monitor::refresh()
{
    auto* viewport = list_box.getViewport();
    // The scroll position has to be read before the content grows, or a list that was at its end
    // would no longer seem so. A list that fits its view counts as being at the end.
    bool at_bottom = true;
    if (viewport != nullptr && viewport->getViewedComponent() != nullptr &&
        viewport->getViewedComponent()->getHeight() > viewport->getViewHeight())
        at_bottom = viewport->getViewedComponent()->getHeight() - list_box.getRowHeight() <=
                    viewport->getViewPositionY() + viewport->getViewHeight();
    // The list selects by row number; after a rebuild the same numbers could stand for other
    // entries.
    if (lines.update_index())
        list_box.deselectAllRows();
    list_box.updateContent();
    // Rows can change their contents while the row count stays the same, so the list is repainted
    // in any case.
    list_box.repaint();
    // New rows are followed only if the user was at the end; someone reading further up is not
    // moved.
    if (at_bottom && lines.total_rows > 0)
        list_box.scrollToEnsureRowIsOnscreen(lines.total_rows - 1);
}

bool MIDI_Monitor::keyPressed(const juce::KeyPress& key)
{
    // Keys without the command modifier (Ctrl on Windows and Linux) are passed on unhandled.
    if (!key.getModifiers().isCommandDown())
        return false;
    const auto code = juce::CharacterFunctions::toUpperCase((juce::juce_wchar)key.getKeyCode());
    if (code == 'C')
    {
        juce::StringArray texts;
        const auto selection = list_box.getSelectedRows();
        for (int i = 0; i < selection.getNumRanges(); ++i)
        {
            const auto range = selection.getRange(i);
            // The end of a range is exclusive. Rows are added in ascending order, whatever the
            // order in which they were selected.
            for (int r = range.getStart(); r < range.getEnd(); ++r)
                texts.add(lines.row_text(r));
        }
        const auto text = texts.joinIntoString("\n");
        if (clipboard_writer)
            clipboard_writer(text);
        else
            juce::SystemClipboard::copyTextToClipboard(text);
        return true;
    }
    if (code == 'A')
    {
        // The last argument keeps the list from scrolling to the selected range.
        if (lines.total_rows > 0)
            list_box.selectRangeOfRows(0, lines.total_rows - 1, true);
        return true;
    }
    return false;
}

void MIDI_Monitor::call_with_path(juce::Button* button,
                                  std::function<void(Listener&, const juce::String&)> call)
{
    // A plain click calls the listeners at once with an empty path; with Shift held the user picks
    // a file first.
    if (!juce::ModifierKeys::currentModifiers.isShiftDown())
    {
        listeners.call([&call](Listener& l) { call(l, {}); });
        return;
    }
    // The answer may arrive after the page has been deleted, so the callback checks this pointer.
    // It also holds its own copy of `call`, because this function may have returned by then.
    juce::Component::SafePointer<MIDI_Monitor> self(this);
    qvr_platform::dialogs().choose_file_to_load(
        button->getButtonText(), {}, "*.syx",
        [self, call](const juce::File& file)
        {
            // A dismissed chooser calls nothing.
            if (self == nullptr || file == juce::File())
                return;
            const auto path = file.getFullPathName();
            self->listeners.call([&call, &path](Listener& l) { call(l, path); });
        });
}

void MIDI_Monitor::buttonClicked(juce::Button* button)
{
    if (button == &clear_button)
        listeners.call([](Listener& l) { l.clear(); });
    else if (button == &save_output_button)
        listeners.call([](Listener& l) { l.save_output(); });
    else if (button == &fetch_button)
        listeners.call([](Listener& l) { l.fetch(); });
    else if (button == &scan_button)
        listeners.call([](Listener& l) { l.scan(); });
    else if (button == &diff_sysex_button)
    {
        // The click has already flipped the button, so this is the new state.
        const bool on = button->getToggleState();
        listeners.call([on](Listener& l) { l.set_diff_sysex(on); });
    }
    else if (button == &save_sysex_button)
    {
        const bool on = button->getToggleState();
        listeners.call([on](Listener& l) { l.set_save_sysex(on); });
    }
    else if (button == &load_sysex_button)
        call_with_path(button, [](Listener& l, const juce::String& path) { l.load_sysex(path); });
    else if (button == &parse_sysex_button)
        call_with_path(button, [](Listener& l, const juce::String& path) { l.parse_sysex(path); });
    else if (button == &send_sysex_button)
        call_with_path(button, [](Listener& l, const juce::String& path) { l.send_sysex(path, false); });
    else if (button == &upload_sysex_button)
        call_with_path(button, [](Listener& l, const juce::String& path) { l.send_sysex(path, true); });
}

bool MIDI_Monitor::beta_version()
{
    // Any prerelease number other than 0 counts as a beta, which gives the diff button its place
    // in `resized`.
    return qvr_app::AppState::get_prerelease_number() != 0;
}

void MIDI_Monitor::resized()
{
    juce::FlexBox row;
    // Equal flex shares the width evenly after the 5 pixel gaps: at 400 pixels without the diff
    // button, three buttons get (400 - 10) / 3 = 130 each.
    row.items.add(juce::FlexItem(clear_button).withFlex(1.0f).withMargin({0, 5, 0, 0}));
    row.items.add(juce::FlexItem(save_output_button).withFlex(1.0f).withMargin({0, 5, 0, 0}));
    const bool beta = beta_version();
    if (beta)
        row.items.add(juce::FlexItem(diff_sysex_button).withFlex(1.0f).withMargin({0, 5, 0, 0}));
    row.items.add(juce::FlexItem(save_sysex_button).withFlex(1.0f));
    // The other tools have no place on the page.
    for (auto* b : {&fetch_button, &scan_button, &load_sysex_button, &send_sysex_button, &upload_sysex_button,
                    &parse_sysex_button, &only_when_visible_button})
        b->setBounds({});
    // Outside a beta the button is not part of the row, so it is given empty bounds and takes no
    // space.
    if (!beta)
        diff_sysex_button.setBounds({});
    row.performLayout(juce::Rectangle<int>(0, 0, getWidth(), 30));
    // The list starts below the 30 pixel button row and a gap of 5; on a page lower than 35 its
    // height is held at 0.
    list_box.setBounds(0, 35, getWidth(), juce::jmax(0, getHeight() - 35));
}

} // namespace qvr_gui
