#pragma once

#include "controls/MultiCombo.h"
#include "core/Interfaces.h"
#include "controls/MyTextButton.h"
#include "controls/Touch_Base.h"
#include "midi/sysex/Sysex_Processor.h"
#include "pages/UIComponent_Base.h"
#include "params/Parameters.h"
#include "presets/BulkPresetJob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace qvr_midi
{
class MIDIProcessor;
class Preset;
class Presets;
} // namespace qvr_midi

namespace qvr_gui
{
class MainGUI_Base;
class PresetBrowser;
class PresetViewer;

/** The presets bar: the strip through which the user picks, steps, stores, initialises, fetches
    and uploads the presets of one store. The main window owns one over the patch store, the
    tuning page one over the store of tuning tables (option `tables`); the class is the same.

    Command messages (posted to the bar, handled on the message thread): 0 reselect and send the
    current preset, 1 rebuild the preset names, 2 select the pending preset combo entry, 3 alert
    on (Store and Store To turn 0xff8b0000), 4 alert off (0xff555555), 5 open the quick preset
    buttons.

    Every operation runs on the message thread; the SysEx processor's and the parameter table's
    notifications only post commands. */
class Presets_UI : public UIComponent_Base,
                   public juce::ComboBox::Listener,
                   public juce::Button::Listener,
                   public qvr_midi::Parameters::Listener,
                   public qvr_midi::Current_Patch::Listener,
                   public qvr_midi::Sysex_Processor::Listener,
                   public juce::DragAndDropContainer
{
public:
    /** A continuation the discard check and the change hook answer. */
    using Continuation = std::function<void(bool)>;
    /** A gate: receives a continuation and calls it (or not) with the verdict. */
    using Gate = std::function<void(Continuation)>;

    /** What the owner hands the bar. */
    struct Options
    {
        bool has_fetch = true, has_store = true, has_store_to = true, has_upload = true;
        bool offer_burn = false, has_send = false, fetch_row_spacer = true;
        bool has_sysex_files = true, has_sysex_save = true, has_audition = true, has_init = true;
        bool has_load_save = false, audition_xml = false, has_extract = false;
        bool has_backup = false, has_restore = false, upload_banks_whole = false;
        bool store_to_collapsed = false, load_save_collapsed = false, fetch_all_at_once = false;
        bool auto_save_whole_store = false;
        bool tables = false; ///< the bar serves tuning tables
        bool has_load_single = true, has_load_folder = true;
        int slot_number_offset = 1;  ///< number of the first slot in the upload-slot grid
        int num_preset_buttons = 0;  ///< numbered quick preset buttons
        int count_divisor = 1;       ///< divides the count of a bulk fetch
        int bank_upload_group = 1;   ///< presets per whole-group upload
        juce::String load_sysex_patch_text, load_sysex_bank_text, save_sysex_bank_text;
        bool load_sysex_bank_menu = true, save_sysex_bank_all = false;
        Gate on_change; ///< becomes the change hook
        std::function<void(qvr_midi::Presets*, int)> save_sysex_bank_hook;
        /** Replaces the SysEx single-file load; true means it loaded the preset. */
        std::function<bool(qvr_midi::Preset*)> load_sysex_patch_hook;
        /** Replaces the SysEx bank load. */
        std::function<void(qvr_midi::Presets*, int)> load_sysex_bank_hook;
        /** An extra entry of the Load or Save menu: shown in the upper group when `top`, else in
            a group at the bottom of the menu. */
        struct MenuItem
        {
            MenuItem(juce::String t, std::function<void()> a, bool in_top = true)
                : text(std::move(t)), action(std::move(a)), top(in_top)
            {
            }
            juce::String text;
            std::function<void()> action;
            bool top = true;
        };
        /** Entries of the Load and Save menus (ids 1000 + position). */
        std::vector<MenuItem> load_items, save_items;
        /** The flag of each Load entry (its place in the upper group), and of each Save entry
            (always true). */
        std::vector<bool> load_item_flags, save_item_flags;

        /** Appends the Load entry {text, callback, flag}; answers the record for chaining. */
        Options& add_load_action(const juce::String& text, std::function<void()> callback, bool flag)
        {
            load_items.emplace_back(text, std::move(callback), flag);
            load_item_flags.push_back(flag);
            return *this;
        }
        /** Appends the Save entry {text, callback, true}; answers the record for chaining. */
        Options& add_save_action(const juce::String& text, std::function<void()> callback)
        {
            save_items.emplace_back(text, std::move(callback), true);
            save_item_flags.push_back(true);
            return *this;
        }
    };

    /** The main window's bar over `store` (not attached until init). */
    explicit Presets_UI(qvr_midi::Presets* store);
    /** The tuning page's bar for `count` tables in `banks` banks. */
    Presets_UI(int count, int banks);
    ~Presets_UI() override;

    Presets_UI(const Presets_UI&) = delete;
    Presets_UI& operator=(const Presets_UI&) = delete;

    /** Attaches the main window's bar: options, change hook, store, the window as listener. */
    void init(MainGUI_Base* window, qvr_midi::Presets* store, const Options& options, Gate hook);
    /** Attaches a store (again): grids, names, combos' gates, quick buttons. */
    void set_presets(qvr_app::Preset_Interface::Listener* listener, qvr_midi::Presets* store,
                     const Options& options, const juce::String& dirty_filter);
    /** The application and the engine the bar works with (the tuning bar has no window). */
    void set_links(qvr_app::AudioApp_Interface* application, qvr_midi::MIDIProcessor* engine);
    void set_has_banks(bool on);
    void set_expanded(bool on);
    void set_wide(bool on, bool relayout);
    /** The Send button's alert (message thread only; ignored elsewhere). */
    void set_alert(bool on);
    /** Recomputes the store alert from the table's dirty parameters under `filter`. */
    void refresh_alert(const juce::String& filter);

    /** The edit buffer as the editor shows it: the store's working copy with the current values,
        the pages' editor data and the bar's name (with `with_index` the current slot's index);
        null without a store. */
    qvr_midi::Preset* prepared_edit_buffer(bool with_index);

    // Selection and navigation ---------------------------------------------------------------------
    /** Makes `index` (-1: the current one) current, applies it and, with `send`, sends it. */
    void select_preset(int index, bool send, bool value, bool show);
    /** Selects `index` later on the message thread (nothing when out of range). */
    void set_selected_preset(int index, bool send, bool refresh);
    /** Shows an index in the combos without notification. */
    void show_preset_index(int index);
    void set_preset_combo(int entry);
    /** Rebuilds the preset combo for the shown bank. */
    void update_preset_names(bool numbered);
    /** Rewrites the entry of one preset (-1: the current one). */
    void update_preset_name(const juce::String& name, int index);
    /** Another window changed presets of the store behind the bar (the audition window kept a
        patch in a slot): the combos show the store's names again, the current slot still chosen;
        the edit buffer keeps its name (a patch applied from a file or a favourite keeps its own). */
    void show_store_names();
    /** Another window renamed the preset in slot `index`: the combos show the new name, and when
        it is the current slot, so do the bar's current name and the status bar, and the
        synthesizer's edit buffer takes the name. */
    void slot_renamed(int index);
    /** Another window swapped the presets of slots `a` and `b`: the current slot follows the
        patch it held, so that the bar, the store and the status bar still name one patch. */
    void slots_swapped(int a, int b);
    void inc_preset(bool bank);
    void dec_preset(bool bank);
    /** The caption of the "Reload" button (the window's long press on "All" shows "Reload All"). */
    void set_reload_text(const juce::String& text)
    {
        if (reload_button != nullptr)
            reload_button->setButtonText(text);
    }
    /** The discard check before the edit buffer is replaced. */
    void can_change_preset(Continuation continuation);
    /** Writes the edit buffer into slot `index` (-1: the current one) under `name`. False when
        nothing was stored: no such slot, or the slot's file could not be written (the user was
        told; the slot keeps what its file holds and the edit stays an edit). */
    bool store_edit_buffer(const juce::String& name, int index, bool to_user_store);

    // Fetch ---------------------------------------------------------------------------------------
    juce::PopupMenu build_fetch_menu();
    void fetch_menu_result(int id);
    void fetch_popup_menu();
    void fetch_patch(bool all, int bank);
    bool long_press_clicked(juce::Component* source) override;
    void long_press_released(juce::Component*) override {}

    // Upload --------------------------------------------------------------------------------------
    /** What the Upload menu asks for. */
    struct Upload_Request
    {
        bool all = false;
        int slot = -1, source_bank = -1, target_bank = -1;
    };
    juce::PopupMenu build_upload_menu();
    /** The request a menu result stands for (id 0: none). */
    bool upload_request_for(int id, Upload_Request& request) const;
    void upload_popup_menu();
    void upload_menu_choice(const Upload_Request& request);
    void upload_patch(bool all, int slot, int source_bank, int target_bank, const std::vector<int>& entries);
    void upload_multiple(int source_bank, int target_bank, const std::vector<int>& entries, bool burn);
    void upload_edit_buffer(int slot, int target_bank, bool burn);
    juce::String upload_slot_text(int slot, int target_bank, bool slot_given) const;

    // Initialise ----------------------------------------------------------------------------------
    juce::PopupMenu build_init_menu();
    void init_menu_result(int id);
    void init_popup_menu();
    void init_patch(bool all, int bank, const std::vector<int>& entries, std::function<void()> done);
    void init_one(int choice, int index);
    /** Installs (or, empty, removes) the hook a single init asks first: it gets a continuation
        that takes the user's init choice (the main window installs one while a multi is edited). */
    void set_init_hook(std::function<void(std::function<void(int)>)> hook) { init_hook = std::move(hook); }

    // Store ---------------------------------------------------------------------------------------
    /** The Store menu's id of entry 0 of the user bank store (entry i: this + i). */
    static constexpr int user_store_base_id = 100000;
    juce::PopupMenu build_store_menu(const juce::String& offered);
    void store_menu_result(int id, const juce::String& offered);
    void store_popup_menu();
    /** Asks for a name, then stores the edit buffer into slot `index` (-1: the current one). */
    void store_preset(int index, bool to_user_store);
    /** Stores the edit buffer into `index` under the current slot's name and makes it current. */
    void store_current_to(int index, bool to_user_store);
    /** Store To mode: while the "Store To" button is on, the next preset chosen in the preset
        combo (or tapped in the preset viewer) is the target of `store_current_to` instead of a
        preset to load; the bank combo then only shows another bank's slots. The button's click
        switches the mode and, when on, opens the Store menu; a choice in that menu ends it. */
    bool in_store_to_mode() const;
    /** Ends Store To mode without storing; the combos show the current preset again. */
    void leave_store_to_mode();
    /** The rename dialog: `on_name` gets the confirmed (checked) name. */
    void get_preset_name(const juce::String& title, int max_length, std::function<void(const juce::String&)> on_name);
    /** The name offered for a store: the synth page's edited name, else the current name. */
    juce::String offered_name() const;
    /** A name as it may be stored: printable ASCII only, at most `max_length` characters. */
    static juce::String legal_name(const juce::String& text, int max_length);
    /** The longest name the store's format keeps (the name length of the SysEx format of `part`
        and `store_part`; 16 for the tuning tables and when no format is registered). */
    int max_name_length() const;
    /** The user bank store of the window's preset browser: the Store menu's "User" entries
        store into it. Null for any other bar, or before the browser made it. */
    qvr_midi::Presets* get_user_store() const;
    /** The preset browser whose user bank the Store menu's "User" entries store into: the side
        panel's browser, else the window's organiser; null for any other bar. */
    PresetBrowser* get_user_bank_browser() const;
    void post_dirty_state(bool dirty);

    // Files, backup, extraction and audition ------------------------------------------------------
    /** Does what the Load menu's entry `id` stands for (ids: 1 single XML, 2 single SysEx,
        100 + n bank n as XML, 200 + n as SysEx, 300 + n XML folder, 400 + n SysEx folder,
        1000 + i extra item i). */
    void load_menu_result(int id);
    void load_popup_menu();
    /** Does what the Save menu's entry `id` stands for (the ids of the Load menu). */
    void save_menu_result(int id);
    void save_popup_menu();
    /** One entry per bank under `text` (a plain item with `base_id` for a store of one bank). */
    void add_bank_menu(juce::PopupMenu& menu, const juce::String& text, int base_id, bool with_all) const;
    /** Loads one file into the edit buffer, applies and sends it (after the discard check). */
    void process_load_preset(bool xml);
    /** Loads a bank file or a folder into bank `bank` of the store (after the discard check). */
    void process_load_bank(bool xml, bool folder, int bank);
    /** Saves the edit buffer as one file. */
    void save_single_file(bool xml);
    /** Saves bank `bank` (-1: every preset) as one file or as a folder of files. */
    void save_bank_files(bool xml, bool folder, int bank);
    /** "Backup": fetches every patch of the synthesizer into the store and saves them as one
        SysEx file. */
    void backup();
    /** Every preset of the store as the memory dump of its slot, its image as it is (nothing
        re-encoded), back to back; empty when any is missing. */
    std::vector<juce::uint8> memory_dumps() const;
    /** Asks for a file and writes the backup's dumps into it. */
    void save_backup(std::vector<juce::uint8> dumps);
    /** "Restore": sends a checked backup file back to the synthesizer after a confirmation. */
    void restore();
    /** "Extract Sounds": writes every dump of a checked SysEx bank file as a single preset file
        into a chosen folder. */
    void extract_sounds();
    /** The report at the end of an extraction. */
    void sounds_extracted(int count);
    /** A pattern dump arrived: the quick preset buttons open. */
    void pattern_extracted(const unsigned char* data, int length, int value);
    /** Opens the audition window over the shown bank (after the discard check). */
    void show_audition();
    /** The grid of presets of the expanded touch layouts (null on the desktop). */
    PresetViewer* get_preset_viewer() const noexcept { return preset_viewer.get(); }
    /** The first store index of the bank the bar shows. */
    int shown_bank_offset() const;
    /** Applies the edit buffer to the editor (its values become the stored ones), encodes it,
        sends it to the synthesizer's edit buffer and recomputes the dirty state. With
        `all_parameters` (a preset file) the D-Ozaras take its assignments, and the window's
        D-Ozara panel and performance view show their names. */
    void apply_and_send(qvr_midi::Preset& edit, int apply_part, bool all_parameters);

    // Listeners -----------------------------------------------------------------------------------
    void buttonClicked(juce::Button* b) override;
    void buttonStateChanged(juce::Button*) override {}
    void comboBoxChanged(juce::ComboBox* box) override;
    void dirty_state_changed(bool dirty, qvr_app::Parameter_Interface* changed) override;
    /** The patch bar's Store and Store To show whether the current patch is edited. */
    void current_patch_changed(const qvr_midi::Current_Patch& patch) override;
    void sysex_received(const juce::String& name) override;
    void tuning_received(int index) override;

    // Component -----------------------------------------------------------------------------------
    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage(int command_id) override;
    void perform_layout() override;
    void update_visibility() override;
    juce::Array<int> set_view_mode(int mode) override;

    // State read by owners and tests --------------------------------------------------------------
    qvr_midi::Presets* get_presets() const noexcept { return presets; }
    /** The current slot: the store's current index (-1: none, or no store). */
    int get_current_index() const { return current_slot(); }
    int get_current_bank() const noexcept { return current_bank; }
    /** The name of the bar's current preset: over the patch store the current patch's (the
        record the table keeps, which the status bar shows and the auto-save writes), over the
        tuning tables the bar's own. */
    const juce::String& get_current_name() const noexcept
    {
        return followed_patch != nullptr ? followed_patch->get_name() : own_name;
    }
    void set_current_name(const juce::String& name);
    bool get_has_banks() const noexcept { return has_banks; }
    int get_presets_per_bank() const noexcept { return presets_per_bank; }
    int get_writable_banks() const noexcept { return writable_banks; }
    bool is_alert_shown() const noexcept { return alert_shown; }
    bool is_send_alert() const noexcept { return send_alert; }
    bool is_wide() const noexcept { return wide; }
    bool is_expanded() const noexcept { return expanded; }
    const Options& get_options() const noexcept { return options; }
    qvr_app::AudioApp_Interface* get_app_link() const noexcept { return app; }
    qvr_midi::MIDIProcessor* get_midi() const noexcept { return midi; }
    MainGUI_Base* get_window_link() const noexcept { return window_link; }
    qvr_app::Preset_Interface::Listener* get_preset_listener() const noexcept { return preset_listener; }
    int get_store_part() const noexcept { return store_part; }
    /** The part handed to presets that stand for a part of a multi (their `part_flag` set);
        -1, the default, means the multi image's own part. */
    void set_multi_part(int value) noexcept { multi_part = value; }
    int get_multi_part() const noexcept { return multi_part; }
    /** Child by its component name ("Store", "PresetNames", ...), or null. */
    juce::Component* find_child(const juce::String& name) const;
    /** The process-wide flag that is set while a discard prompt is open. */
    static bool is_discard_prompt_open() noexcept;

    MultiCombo names_combo{"PresetNames"};
    MultiCombo banks_combo{"PresetBanks"};
    MultiCombo upload_preset_combo{"UploadPreset"};
    MultiCombo upload_bank_combo{"UploadBank"};
    juce::Label patch_num_label{"Patch Num", "0"};
    /** Refreshes the preset browser after a file load changed the store ("has_patch_browse");
        installed by whoever owns the browser, empty without one. */
    std::function<void()> browser_refresh;
    juce::OwnedArray<juce::Button> preset_buttons;
    bool preset_buttons_open = false;

private:
    /** The Load menu, with the ids load_menu_result() takes. */
    juce::PopupMenu build_load_menu() const;
    /** The Save menu, with the ids of the Load menu. */
    juce::PopupMenu build_save_menu() const;
    void setup(int count, int banks, int writable);
    void build_buttons();
    MyTextButton& add_button(std::unique_ptr<MyTextButton>& slot, const juce::String& name,
                             const juce::String& tip);
    void set_store_alert(bool on);
    void preset_chosen(bool ok, int entry);
    void bank_chosen(bool ok, int bank);
    void gate(const std::function<void(bool)>& reaction, bool bank_combo);
    void select_combos(int index, bool notify);
    juce::String request_label(bool all, int bank) const;
    juce::String current_slot_label() const;
    /** "+" and "-": the next or previous preset (or bank with `bank`), after the discard check. */
    void step_preset(bool bank, bool forward);
    /** The menu Fetch and Init share: the current slot (id 1), "All" (2), then one entry per
        bank (3 + bank) when the store has banks. */
    juce::PopupMenu build_slot_and_bank_menu() const;
    void confirm_fetch(bool all, int bank);
    void start_fetch(bool all, int bank);
    void fetch_done(bool success, int done, int requested, bool bank_fetch, int bank, bool browse);
    void confirm_init(bool all, int bank, std::vector<int> entries, std::function<void()> done);
    void run_init(bool all, int bank, const std::vector<int>& entries, std::function<void()> done, bool browse);
    void init_done(bool success, std::function<void()> done, bool browse);
    void notify_listener_changed();
    /** Writes slot `index` to disk (the auto-save of the store); answers whether it did. */
    bool save_slot(int index);
    /** The bank load once the discard check let it go ahead. */
    void load_bank_now(bool sysex, bool sysex_folder, int bank, bool browse, bool folder, bool from_button);
    /** After a store or a rename named the patch being edited `current_name`: when that differs
        from `old_name`, the synthesizer's patch takes the name too. Its name travels only in a
        patch dump, and the synthesizer's patch is what the editor fetches at its next start. */
    void send_new_name(const juce::String& old_name);
    /** What a completed bank load applies: the current preset, with its values as stored ones. */
    void apply_after_bank_load(qvr_midi::Preset* p);
    void launch(std::unique_ptr<BulkPresetJob> job, const juce::String& title, BulkPresetJob::Completion done);
    /** The current slot: the store's own current index, the one slot the bar, the store and
        whatever applies "the current preset" share (-1: none). */
    int current_slot() const;
    /** Makes `index` the store's current slot (-1: none). */
    void set_current_slot(int index);
    qvr_midi::Preset* preset_at(int index) const;
    /** Whether `p` stands for a part of a multi (its `part_flag` is set). */
    static bool is_multi(const qvr_midi::Preset* p);
    /** The part a multi's values are applied to and taken from. */
    int multi_apply_part() const noexcept { return multi_part >= 0 ? multi_part : 0; }
    /** Renames the current preset to a name typed into the preset combo. */
    void rename_from_combo();
    /** select_preset's part for a preset that stands for a part of a multi. */
    void apply_multi(qvr_midi::Preset& p, bool send, bool value);
    /** select_preset's end: the combos, the upload combos, the selecting flag, then what the
        new preset makes stale: a mapping waiting for its control and the randomiser's Undo. */
    void finish_selection(bool show);
    /** Writes the user bank store into the file of the browser's user bank. */
    void write_user_bank();
    /** Hands the host the program number of a patch the user chose. */
    void tell_program(int index);
    /** After a store: the table recomputes its dirty state, and the window's marks (status
        bar, section titles, Store's alert) show it. */
    void refresh_edited_marks();
    qvr_midi::Parameters* table() const;
    qvr_app::AppState* state() const;
    juce::String synth_name() const;
    bool setting(const juce::String& key) const;
    MainGUI_Base* window() const;
    bool touch() const;
    bool perform_mode() const;

    qvr_app::Preset_Interface::Listener* preset_listener = nullptr;
    Gate change_hook;
    Options options;
    qvr_midi::Presets* presets = nullptr;
    qvr_midi::Presets* init_store = nullptr;
    qvr_app::AudioApp_Interface* app = nullptr;
    qvr_midi::MIDIProcessor* midi = nullptr;
    MainGUI_Base* window_link = nullptr;
    int num_banks = 1;
    int writable_banks = -1;
    bool has_banks = true;
    bool banks_enabled = true;
    int presets_per_bank = -1;
    /** The tuning bar's current name (the patch bar's is the current patch's). */
    juce::String own_name;
    /** The current patch the patch bar names and marks (null for the tuning bar). */
    qvr_midi::Current_Patch* followed_patch = nullptr;
    bool expanded = false, wide = false, selecting = false;
    bool alert_shown = false, send_alert = false;
    int view_mode = 0;
    int current_bank = 0;
    int pending_combo_index = -1;
    int part = -1, store_part = -1, multi_part = -1;
    bool numbered_names = true;
    std::function<void(std::function<void(int)>)> init_hook;

    std::unique_ptr<MyTextButton> store_button, store_to_button, load_bank_button, save_bank_button,
        load_sysex_patch_button, save_sysex_patch_button, load_button, save_button, init_button, fetch_button,
        extract_sounds_button, extract_pattern_button, plus_button, minus_button, upload_button, send_button,
        load_sysex_bank_button, save_sysex_bank_button, audition_button, upload_all_button, fetch_all_button,
        init_all_button, tablet_button, reload_button, backup_button, restore_button;
    juce::Array<MyTextButton*> buttons;
    std::unique_ptr<PresetViewer> preset_viewer;
    juce::Component::SafePointer<Presets_UI> self{this};
};

} // namespace qvr_gui
