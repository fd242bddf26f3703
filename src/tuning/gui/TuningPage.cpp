/*
 * Builds the tuning page and fills its rows, graph and octave pattern from the engine's live
 * tuning table. ui_post_create makes the children and connects them through callbacks; until it
 * has run, the bar and the file commands are null. Showing a table copies its entries into the
 * rows without counting as an edit, whereas an import reports its changed rows and ends in
 * entry_edited, which can start a delayed upload. The bar gets can_change_table as its hook for
 * table changes, so that the user is asked before edits are discarded. File dialogs hand their
 * result to the file commands, which reach the page through hooks.
 */
#include "tuning/gui/TuningPage.h"
#include "platform/Border.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "platform/Dialogs.h"
#include "tuning/TuningFileCommands.h"
#include "tuning/gui/TuningEditors.h"
#include "tuning/gui/TuningTableBar.h"

#include <cmath>

namespace qvr_gui
{
namespace
{
// The wait after the last edit: edits at 0, 200 and 400 ms lead to one upload at about 700 ms.
constexpr int upload_delay_ms = 300;
} // namespace

Tuning::Tuning(qvr_midi::MIDIProcessor& midi, qvr_midi::TuningData::Listener* listener, BarFactory factory)
    : UIComponent_Base("Tuning"), engine(midi), tuning_listener(listener), bar_factory(std::move(factory))
{
    // Each count divides 128 evenly: 64 notes a page on a tablet, 32 on a phone and all 128
    // otherwise.
    num_pages = qvr_audio_app::Layout::tablet.load() ? 2 : qvr_audio_app::Layout::phone.load() ? 4 : 1;
}

Tuning::~Tuning()
{
    stopTimer();
    // The file commands go first because their hooks use the bar and the rows through a plain
    // `this`; the bar goes last.
    file_commands.reset();
    pattern.reset();
    graph.reset();
    while (!rows.empty())
        rows.pop_back();
    presets_bar.reset();
}

void Tuning::ui_post_create()
{
    // Without tuning tables the page stays empty, and a second call finds the rows made and leaves
    // them alone.
    if (engine.get_num_tuning_tables() <= 0 || !rows.empty())
        return;

    for (int i = 0; i < qvr_midi::TuningData::TuningTable::num_notes; ++i)
    {
        rows.push_back(std::make_unique<Note>(*this, i));
        addAndMakeVisible(*rows.back());
    }
    // Mobile layouts have neither graph nor pattern, so the other methods test both for null.
    if (!qvr_audio_app::is_mobile_layout())
    {
        graph = std::make_unique<Graph>(*this);
        pattern = std::make_unique<Pattern>(*this);
        addAndMakeVisible(*graph);
        addAndMakeVisible(*pattern);
    }

    BarOptions options;
    options.listener = this;
    juce::Component::SafePointer<Tuning> safe(this);
    options.change_hook = [safe](std::function<void(bool)> go) { return safe != nullptr && safe->can_change_table(std::move(go)); };
    // An initialised table is the whole table; with "Auto Upload" on the synthesizer gets it.
    options.init_hook = [safe](std::function<void(int)> initialise)
    {
        initialise(-1);
        if (safe != nullptr && safe->auto_upload.getToggleState())
            safe->send_table();
    };
    options.load_actions = {{"Load Table...", [safe] { if (safe != nullptr) safe->load_table(); }},
                            {"Load Folder...", [safe] { if (safe != nullptr) safe->load_folder(); }}};
    options.save_actions = {{"Save Scala (.scl)...", [safe] { if (safe != nullptr) safe->save_scala(); }},
                            {"Save Sysex Table (MTS)...", [safe] { if (safe != nullptr) safe->save_sysex(); }}};
    presets_bar = bar_factory ? bar_factory(engine, std::move(options))
                              : std::make_unique<TuningTableBar>(engine, std::move(options));
    addAndMakeVisible(presets_bar->get_component());

    auto_upload.setClickingTogglesState(true);
    auto_upload.getProperties().set("switch", true); // its face shows when it is on
    auto_upload.setTooltip("Upload the tuning table to the synth as it's edited");
    auto_upload.onClick = [this]
    {
        // Turning the switch on sends earlier edits at once; without any, nothing is sent here.
        if (auto_upload.getToggleState() && engine.get_live_tuning().is_modified())
            send_table();
    };
    addAndMakeVisible(auto_upload);

    // These hooks use the bar without a null test: it exists by now, and the destructor drops the
    // file commands before it.
    qvr_midi::TuningFileCommands::Page hooks;
    hooks.current_index = [this] { return presets_bar->get_current_index(); };
    hooks.shown_name = [this] { return presets_bar->get_current_name(); };
    hooks.set_shown_name = [this](const juce::String& name) { presets_bar->set_current_name(name); };
    hooks.apply_rows = [this](const qvr_midi::TuningFiles::ImportedTuning& imported) { apply_imported(imported); };
    hooks.rows = [this] { return rows_as_table(); };
    hooks.names_changed = [this] { presets_bar->update_preset_names(); };
    hooks.reselect = [this](int index) { presets_bar->select_preset(index, false); };
    file_commands = std::make_unique<qvr_midi::TuningFileCommands>(engine, offsets(), std::move(hooks));

    presets_bar->select_preset(0, true);
    // The edit of a table that an earlier session left unstored comes back on that table, still
    // an edit (Store shows it), as the patch's edit buffer does; nothing is sent.
    qvr_midi::TuningData::TuningTable kept;
    int kept_slot = 0;
    if (engine.kept_live_tuning(kept, kept_slot))
    {
        if (kept_slot != 0)
            presets_bar->select_preset(kept_slot, false);
        engine.set_live_tuning(kept);
        show_table(-1);
        // Raised last, since a selection that reaches preset_changed lowers the alert.
        presets_bar->post_alert(true);
    }
    resized();
}

void Tuning::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
}

void Tuning::resized()
{
    const auto mobile = qvr_audio_app::is_mobile_layout();
    juce::FlexBox page;
    page.flexDirection = juce::FlexBox::Direction::column;

    juce::FlexBox top;
    top.flexDirection = juce::FlexBox::Direction::row;
    if (presets_bar != nullptr)
    {
        top.items.add(juce::FlexItem(presets_bar->get_component()).withFlex(1.0f).withMaxHeight(20.0f));
        top.items.add(juce::FlexItem(auto_upload).withWidth(100.0f).withMaxHeight(20.0f).withMargin({0, 0, 0, 6}));
        if (mobile)
            top.items.add(juce::FlexItem().withFlex(0.2f)); // the page buttons' place
        page.items.add(juce::FlexItem(top).withFlex(1.0f).withMaxHeight(20.0f).withMargin({0, 0, 10, 0}));
    }
    if (graph != nullptr)
        page.items.add(juce::FlexItem(*graph).withHeight(90.0f).withMargin({0, 0, 6, 0}));
    if (pattern != nullptr)
        page.items.add(juce::FlexItem(*pattern).withHeight(64.0f).withMargin({0, 0, 10, 0}));

    // juce::FlexItem refers to a nested FlexBox without copying it, so these boxes, like `top`,
    // must live until performLayout, and the vector gets its full size before an item refers to
    // one of its elements.
    std::vector<juce::FlexBox> grid_rows;
    if (!rows.empty())
    {
        const auto columns = mobile ? 8 : 12;
        const auto per_page = 128 / num_pages;
        const auto first = per_page * current_page;
        // Rounded up: 128 notes in 12 columns give 139 / 12 = 11 rows, the last holding 8 notes
        // and 4 empty items that keep its columns aligned; 32 notes in 8 columns give 39 / 8 = 4
        // full rows.
        const auto count = (per_page + columns - 1) / columns;
        grid_rows.resize((size_t) count);
        for (int r = 0; r < count; ++r)
        {
            auto& box = grid_rows[(size_t) r];
            box.flexDirection = juce::FlexBox::Direction::row;
            for (int c = 0; c < columns; ++c)
            {
                const auto cell = r * columns + c;
                const auto n = first + cell;
                if (cell < per_page && n < (int) rows.size())
                    box.items.add(juce::FlexItem(*rows[(size_t) n]).withFlex(1.0f));
                else
                    box.items.add(juce::FlexItem().withFlex(1.0f));
            }
        }
        for (auto& box : grid_rows)
            page.items.add(juce::FlexItem(box).withFlex(1.0f));
    }
    page.performLayout(getLocalBounds());
}

void Tuning::show_page(int new_page)
{
    if (num_pages < 2)
        return;
    // Out-of-range pages are clamped: with four pages, 9 becomes 3, which shows notes 96 to 127.
    current_page = juce::jlimit(0, num_pages - 1, new_page);
    const auto per_page = 128 / num_pages;
    // resized() places just the current page's rows; the others keep their old bounds and could
    // overlap them if left visible.
    for (auto& row : rows)
        row->setVisible(row->get_note() >= current_page * per_page && row->get_note() < (current_page + 1) * per_page);
    resized();
}

void Tuning::entry_edited()
{
    if (graph != nullptr)
        graph->repaint();
    if (auto_upload.getToggleState())
        startTimer(upload_delay_ms); // restarting begins the wait again: a run of edits sends once
}

void Tuning::timerCallback()
{
    qvr_platform::at_border("tuning send timer", [&]
    {
        // A juce::Timer repeats until stopped, so stopping it makes each wait end in a single
        // send.
        stopTimer();
        send_table();
    });
}

bool Tuning::send_table()
{
    const auto index = presets_bar != nullptr ? presets_bar->get_current_index() : -1;
    if (index < 0)
        return false;
    return engine.get_tuning_dumps().send_tuning_table(index, -1, true);
}

void Tuning::show_table(int index)
{
    shown_table = index;
    // A negative index means the live table. set_entry tells no one, so showing a table neither
    // marks it modified nor starts an upload.
    const auto table = index < 0 ? engine.get_live_tuning() : engine.get_tuning_table(index);
    for (auto& row : rows)
    {
        const auto e = table.get_entry(row->get_note());
        row->set_entry(e.target, e.offset);
    }
    // The pattern reads rows 60 to 71, so this must follow the loop above.
    if (pattern != nullptr)
        pattern->load_from_table();
    if (graph != nullptr)
        graph->repaint();
}

// Takes nothing from its arguments: whatever was selected, the rows are refilled from the live
// table, and a raised alert is lowered.
void Tuning::preset_changed(int, int, const juce::String&, bool, bool)
{
    show_table(-1);
    if (presets_bar != nullptr && presets_bar->get_alert())
        presets_bar->post_alert(false);
}

bool Tuning::ignore_discard() const
{
    auto* state = engine.get_app_state();
    return state != nullptr && (bool) state->get_property_or(ignore_discard_key, false);
}

namespace
{
void clear_live_modified(qvr_midi::MIDIProcessor& engine)
{
    // `auto` makes a copy, so the cleared flag takes effect only once the table is set back.
    auto live = engine.get_live_tuning();
    live.set_modified(false);
    engine.set_live_tuning(live);
}
} // namespace

// Answers true when the change may go ahead at once, after running the continuation with true.
// False means that the user is asked instead: the continuation then receives the decision, and is
// not run if the page is gone by that time. Work that depends on the decision therefore belongs in
// the continuation.
bool Tuning::can_change_table(std::function<void(bool)> continuation)
{
    const auto ignore = ignore_discard();
    if (engine.get_live_tuning().is_modified() && !ignore)
    {
        juce::Component::SafePointer<Tuning> safe(this);
        auto answered = [safe, continuation = std::move(continuation)](int button)
        {
            if (safe == nullptr)
                return;
            // Only "Ok" (0) and "Don't show this again" (2) go on. "Cancel", Escape and closing
            // the prompt refuse the change, so that the selector shows the table in force again
            // (the one Store and Upload act on).
            if (button != 0 && button != 2)
            {
                if (continuation)
                    continuation(false);
                return;
            }
            // Cleared before the continuation runs, so that another check made from inside it
            // finds nothing to discard and does not ask again.
            clear_live_modified(safe->engine);
            if (button == 2)
                if (auto* state = safe->engine.get_app_state())
                    state->set_property(ignore_discard_key, true, true);
            if (continuation)
                continuation(true);
        };
        qvr_platform::dialogs().ask_choice(juce::MessageBoxIconType::WarningIcon, "Discard Changes - Tuning",
                                           "Changes made to this preset will be discarded if you continue",
                                           {"Ok", "Cancel", "Don't show this again"}, std::move(answered));
        return false;
    }
    // With the prompt turned off, edits are given up without asking, so the flag is cleared here
    // as "Ok" would do.
    if (ignore)
        clear_live_modified(engine);
    if (continuation)
        continuation(true);
    return true;
}

// Converts each row's deviation to a target and offset and reports just the rows that changed.
// With offsets 0 to 255, 150 cents on note 60 are 384 steps, that is target 61 and offset 128.
void Tuning::apply_imported(const qvr_midi::TuningFiles::ImportedTuning& imported)
{
    for (auto& row : rows)
    {
        const auto k = row->get_note();
        const auto e = qvr_midi::TuningFiles::cents_to_entry(k, imported.cents[(size_t) k], offsets());
        if (row->set_entry(e.target, e.offset))
            row->notify_changed();
        row->repaint();
    }
    if (pattern != nullptr)
        pattern->load_from_table();
    // Runs even when no row changed, so with the upload switch on, an import is sent in any case;
    // the timer joins this with the rows' own notices into one upload.
    entry_edited();
}

// Takes what the rows hold rather than the engine's live table; just the targets and offsets are
// carried over.
qvr_midi::TuningData::TuningTable Tuning::rows_as_table() const
{
    qvr_midi::TuningData::TuningTable table;
    for (const auto& row : rows)
        table.set_entry(row->get_note(), row->get_target(), row->get_offset());
    return table;
}

// The dialog may answer after the page is gone, hence the safe pointer here and in the three
// methods below. The filter includes .kbm so that a mapping can be picked together with its scale.
void Tuning::load_table()
{
    juce::Component::SafePointer<Tuning> safe(this);
    qvr_platform::dialogs().choose_files_to_load(
        "Load Tuning Table (.xml, .scl with an optional .kbm, or MTS .syx)", {}, "*.xml;*.scl;*.kbm;*.syx",
        [safe](const juce::Array<juce::File>& files)
        {
            if (safe != nullptr && safe->file_commands != nullptr)
                safe->file_commands->load_table_files(files);
        });
}

void Tuning::load_folder()
{
    juce::Component::SafePointer<Tuning> safe(this);
    qvr_platform::dialogs().choose_folder("Load Folder of Tuning Tables (.xml, .scl or .syx)", {}, {},
                                          [safe](const juce::File& folder)
                                          {
                                              if (safe != nullptr && safe->file_commands != nullptr &&
                                                  folder.isDirectory())
                                                  safe->file_commands->scan_folder(folder);
                                          });
}

void Tuning::save_scala()
{
    juce::Component::SafePointer<Tuning> safe(this);
    qvr_platform::dialogs().choose_file_to_save("Save Scala scale", {}, "*.scl",
                                                [safe](const juce::File& file)
                                                {
                                                    if (safe != nullptr && safe->file_commands != nullptr &&
                                                        file != juce::File())
                                                        safe->file_commands->write_scala_file(file);
                                                });
}

// As with the Scala file, the page just passes the chosen path on, and an empty juce::File is
// dropped.
void Tuning::save_sysex()
{
    juce::Component::SafePointer<Tuning> safe(this);
    qvr_platform::dialogs().choose_file_to_save("Save Sysex Tuning Table", {}, "*.syx",
                                                [safe](const juce::File& file)
                                                {
                                                    if (safe != nullptr && safe->file_commands != nullptr &&
                                                        file != juce::File())
                                                        safe->file_commands->write_sysex_file(file);
                                                });
}

} // namespace qvr_gui
