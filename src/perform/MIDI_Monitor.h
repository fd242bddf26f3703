#pragma once

#include "controls/MyTextButton.h"
#include "pages/UIComponent_Base.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qvr_midi
{
class MonitorQueue;
}

namespace qvr_gui
{

/** The MIDI monitor page: the MIDI engine's monitor queue as a list, one row per line of text,
    with index, direction, hex and ASCII columns; Ctrl+C copies the selected rows, Ctrl+A selects
    all; buttons hand the SysEx tools to the listeners (the main window). The row index is
    extended with new entries only and rebuilt after a clear, a change of bytes per row or when
    the bounded queue dropped its oldest entries; rows are formatted while painted. The queue's
    lock is held only while indexing or reading one row. Message thread only. */
class MIDI_Monitor : public UIComponent_Base, public juce::Button::Listener
{
public:
    /** The requests of the monitor's buttons (implemented by the main window). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void clear() = 0;                                         ///< "Clear"
        virtual void save_output() = 0;                                   ///< "Save Output"
        virtual void fetch() = 0;                                         ///< "Fetch"
        virtual void scan() = 0;                                          ///< "Scan"
        virtual void set_diff_sysex(bool on) = 0;                         ///< "Diff Sysex"
        virtual void load_sysex(const juce::String& path) = 0;            ///< "Load Sysex"
        virtual void parse_sysex(const juce::String& path) = 0;           ///< "Parse Sysex"
        virtual void set_save_sysex(bool on) = 0;                         ///< "Save Sysex"
        virtual void send_sysex(const juce::String& path, bool upload) = 0; ///< "Send/Upload Sysex"
    };

    /** What one list row shows. */
    struct Row
    {
        bool valid = false, first_row = false, has_bytes = false, show_ascii = false, highlight = false,
             show_direction = false, is_input = false;
        int entry_index = -1;
        juce::String label, text, hex, ascii;
    };

    /** The row model over the monitor queue. */
    class Lines : public juce::ListBoxModel
    {
    public:
        explicit Lines(MIDI_Monitor& owner) : owner(owner) {}
        /** Extends (or rebuilds) the row index from the queue; answers true when rebuilt. */
        bool update_index();
        /** The row record of list row `r`. */
        Row get_row(int r) const;
        /** The text Ctrl+C copies for list row `r`. */
        juce::String row_text(int r) const;

        int getNumRows() override { return total_rows; }
        void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
        void listBoxItemClicked(int row, const juce::MouseEvent&) override;

        MIDI_Monitor& owner;
        qvr_midi::MonitorQueue* queue = nullptr;
        std::vector<int> row_starts;          ///< first list row of every indexed entry
        int total_rows = 0;
        int indexed_width = -1;               ///< bytes per row the index was built for
        int indexed_generation = -1;          ///< queue generation the index was built for
        std::uint64_t indexed_first = 0;      ///< sequence number of the first indexed entry
    };

    MIDI_Monitor();
    ~MIDI_Monitor() override;

    /** Attaches the engine's monitor queue (once, when the main window is created). */
    void set_queue(qvr_midi::MonitorQueue* queue);
    /** Brings the list up to date with the queue; follows new rows when the last one is shown. */
    void refresh();

    void add_listener(Listener* listener) { listeners.add(listener); }
    void remove_listener(Listener* listener) { listeners.remove(listener); }

    /** The clipboard seam (tests): receives the copied text instead of the system clipboard. */
    static std::function<void(const juce::String&)> clipboard_writer;

    void buttonClicked(juce::Button* button) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void paint(juce::Graphics&) override {}

    qvr_midi::MonitorQueue* queue = nullptr;
    Lines lines{*this};
    juce::ListBox list_box{"MIDI Monitor", &lines};
    MyTextButton clear_button{"Clear"}, save_output_button{"Save Output"}, diff_sysex_button{"Diff Sysex"},
        fetch_button{"Fetch"}, scan_button{"Scan"}, save_sysex_button{"Save Sysex"}, load_sysex_button{"Load Sysex"},
        send_sysex_button{"Send Sysex"}, upload_sysex_button{"Upload Sysex"}, parse_sysex_button{"Parse Sysex"},
        only_when_visible_button{"Only When Vis"};

private:
    void call_with_path(juce::Button* button, std::function<void(Listener&, const juce::String&)> call);
    bool beta_version();

    juce::ListenerList<Listener> listeners;
};

} // namespace qvr_gui
