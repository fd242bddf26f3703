#pragma once

#include "core/Interfaces.h"
#include "pages/UIComponent_Base.h"
#include "tuning/TuningFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace qvr_midi
{
class MIDIProcessor;
class TuningFileCommands;
namespace TuningData
{
class Listener;
}
} // namespace qvr_midi

namespace qvr_gui
{

/** The tuning page: the live tuning table as 128 note rows, a bar graph of all deviations and a
    one-octave pattern editor, under a table selector (the presets bar of the tuning store) that
    carries the page's file commands. Every edit goes into the live table at once through the
    tuning listener; with "Auto Upload" on the live table is sent 300 ms after the last edit.
    Without tuning tables (`table_count` 0) the page stays empty.

    Message thread only. */
class Tuning : public UIComponent_Base,
               public qvr_app::Preset_Interface::Listener,
               private juce::Timer
{
public:
    class OffsetBox;
    class Note;
    class Graph;
    class Pattern;

    /** What the page needs of its table selector: the presets bar of the tuning store. */
    class TableBar
    {
    public:
        virtual ~TableBar() = default;
        /** The bar itself, made a child of the page. */
        virtual juce::Component& get_component() = 0;
        /** The current stored table, -1 while the working table is current. */
        virtual int get_current_index() const = 0;
        /** The name the bar shows for the current table, and its replacement. */
        virtual juce::String get_current_name() const = 0;
        virtual void set_current_name(const juce::String& name) = 0;
        /** Whether the bar shows that the live table holds unstored edits. */
        virtual bool get_alert() const = 0;
        /** Posts the alert on or off (its Store buttons turn red or grey). */
        virtual void post_alert(bool on) = 0;
        /** Selects table `index` and applies it to the live table (and sends it with `send`). */
        virtual void select_preset(int index, bool send) = 0;
        /** Rebuilds the list of names from the store. */
        virtual void update_preset_names() = 0;
    };

    /** A menu entry of the bar: its text and what it runs. */
    struct Action
    {
        juce::String text;
        std::function<void()> run;
    };

    /** What the page hands its bar. */
    struct BarOptions
    {
        /** Asked before the live table is replaced; answers at once or runs the continuation. */
        std::function<bool(std::function<void(bool)>)> change_hook;
        /** Runs a single table's initialisation: handed the continuation that initialises (its
            argument the part, -1 all of it). */
        std::function<void(std::function<void(int)>)> init_hook;
        /** The page's entries of the Load and Save menus. */
        std::vector<Action> load_actions, save_actions;
        /** Told after the live table was replaced by a stored one. */
        qvr_app::Preset_Interface::Listener* listener = nullptr;
    };

    /** Builds the bar over the engine's tuning store. */
    using BarFactory = std::function<std::unique_ptr<TableBar>(qvr_midi::MIDIProcessor&, BarOptions)>;

    /** Steps per semitone of the table: offsets 0 to 255. */
    static qvr_midi::TuningFiles::Offsets offsets() { return {}; }
    /** Octave number of note 0 (C-2). */
    static constexpr int note0_octave = -2;
    /** Setting that skips the discard question of the tuning page. */
    static constexpr const char* ignore_discard_key = "tuning_ignore_discard_changes";

    /** A page of `engine`, whose live table `listener` receives every change (the engine
        itself). `factory` builds the table selector (the standard bar when empty). */
    Tuning(qvr_midi::MIDIProcessor& engine, qvr_midi::TuningData::Listener* listener, BarFactory factory = {});
    ~Tuning() override;

    /** Builds rows, graph, pattern, bar and the Auto Upload button, and applies table 0. */
    void ui_post_create() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Shows page `page` of the note rows (phone and tablet layouts). */
    void show_page(int page);
    /** The number of row pages and the current one. */
    int get_num_pages() const noexcept { return num_pages; }
    int get_current_page() const noexcept { return current_page; }

    /** After any change of the live table from the page: repaints the graph and (re)starts the
        upload timer while Auto Upload is on. */
    void entry_edited();

    /** The bar's change hook: asks before unstored edits are discarded; the continuation gets
        true when the change may go ahead, false when the user cancelled it. */
    bool can_change_table(std::function<void(bool)> continuation);

    /** Sends the live table under the bar's current table number (nothing without one). */
    bool send_table();

    /** Fills the rows from the live table (`index` -1) or stored table `index`, and the pattern. */
    void show_table(int index);

    /** Whether an automatic upload is waiting for its 300 ms to run out. */
    bool is_upload_pending() const { return isTimerRunning(); }

    /** The file commands; each opens its chooser through the dialog layer. */
    void load_table();
    void load_folder();
    void save_scala();
    void save_sysex();

    /** The editors' links. */
    std::vector<std::unique_ptr<Note>>& get_rows() noexcept { return rows; }
    Graph* get_graph() const noexcept { return graph.get(); }
    Pattern* get_pattern() const noexcept { return pattern.get(); }
    TableBar* get_presets_bar() const noexcept { return presets_bar.get(); }
    juce::TextButton& get_auto_upload() noexcept { return auto_upload; }
    qvr_midi::TuningData::Listener* get_tuning_listener() const noexcept { return tuning_listener; }
    int get_shown_table() const noexcept { return shown_table; }
    qvr_midi::MIDIProcessor& get_engine() const noexcept { return engine; }
    qvr_midi::TuningFileCommands* get_file_commands() const noexcept { return file_commands.get(); }

    /** Preset listener: a stored table was applied to the live table. */
    void preset_changed(int kind, int index, const juce::String& name, bool, bool) override;

private:
    void timerCallback() override;
    void apply_imported(const qvr_midi::TuningFiles::ImportedTuning& imported);
    qvr_midi::TuningData::TuningTable rows_as_table() const;
    bool ignore_discard() const;

    qvr_midi::MIDIProcessor& engine;
    qvr_midi::TuningData::Listener* tuning_listener;
    BarFactory bar_factory;
    std::unique_ptr<TableBar> presets_bar;
    std::vector<std::unique_ptr<Note>> rows;
    std::unique_ptr<Graph> graph;
    std::unique_ptr<Pattern> pattern;
    juce::TextButton auto_upload{"Auto Upload"}; // the toggle button of the controls layer once it exists
    std::unique_ptr<qvr_midi::TuningFileCommands> file_commands;
    int shown_table = 0;
    int num_pages = 1;
    int current_page = 0;
};

} // namespace qvr_gui
