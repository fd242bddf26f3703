#pragma once

#include "device/VirePreset.h"
#include "presets/BrowserDB.h"
#include "shell/AudioApp_Base.h"

#include <functional>
#include <memory>

namespace qvr_tq::Vire
{
class AppState;

/** The edition's application object: the Vire and Zurezu stores, parameter table and MIDI
    processor on top of the framework, the multi and wave browser databases with their menus, and
    the rules that route the browser, the randomiser and the state between patches and multis. */
class App : public qvr_audio_app::AudioApp_Base, public Wave_Host
{
public:
    App(qvr_audio_app::AudioProcessor_Base* processor, const juce::String& version);
    ~App() override;

    /** Creates the parameter table and the MIDI processor, chooses the operation mode from the
        ".startup" value (one case-insensitive rule) and opens the ports; without an open port
        data initialisation runs at once. */
    void setup(bool full) override;
    /** The application state's name once set-up ran (or with `from_state`); before, the name of
        the stored start-up mode. */
    juce::String get_app_name(bool from_state) const override;
    /** The device names of the current operation mode ("Vire" or "Zurezu"). */
    juce::StringArray get_scan_names() const override;

    /** Switches the application to the Vire or the Zurezu operation mode: the mode flag, the
        names, the device names the scan looks for, the formats of the mode (on the parameter
        table's registry, copied to the SysEx processor) and the monitor line "Operation mode:
        ..."; Zurezu mode also puts parts 1 and 2 of port 0 on channels 2 and 3. */
    void set_vire();
    void set_zurezu();
    /** Builds (first) or completes the main window and wires it to the engine. */
    void create_gui(bool first) override;
    juce::LookAndFeel* new_look_and_feel() override;
    /** A new Vire patch; indexes from 512 up make a multi of index - 512. */
    qvr_midi::Preset* create_preset(int index, const juce::String& name, bool notify) override;
    /** create_preset(index + 512, ...). */
    qvr_midi::Preset* create_multi_preset(int index, const juce::String& name, bool notify) override;
    bool load_sysex_file(const juce::File& file, qvr_midi::Presets* store) override;
    /** Starts the patch loader (it notifies the window in Vire mode only) and, in Zurezu mode, the
        multi loader (notifying with `notify`). */
    void load_presets_in_bg(bool notify) override;

    // --- The application's part of the plug-in state ----------------------------------------

    /** The framework's part, then in Zurezu mode a child "Multis" holding the multi store. */
    void save_xml(juce::XmlElement& element) override;
    /** The framework's part, then in Zurezu mode the multis of a "Multis" child, which are
        written to the multi folder. */
    void load_xml(const juce::XmlElement& element) override;
    void save_properties(juce::XmlElement& element) { save_xml(element); }
    void load_properties(const juce::XmlElement& element) { load_xml(element); }

    // --- Browser, randomiser and store routing ---------------------------------------------

    /** The database of the browser's location: "Waves" the wave database; in the multi view the
        multi database unless the location names "Single" (or, `strict`, lacks "Multi"). */
    qvr_audio_app::BrowserDB* get_browser_db(bool strict) const;
    qvr_audio_app::BrowserDB* get_browser_db() const override { return get_browser_db(false); }
    /** The multi browser database. */
    qvr_audio_app::BrowserDB* get_browser_db2() const override { return multi_db.get(); }
    /** The multi store in the multi view at a "Multi" location, else the patch store. */
    qvr_midi::Presets* get_browser_presets() const override;
    /** "Synth", "Mod Matrix", "FX" (numbered 1 and 2 in the multi view). */
    juce::StringArray get_section_names() const override;
    /** A random parameter of a named section (empty: of all); null for "Mod Matrix" sections. */
    qvr_midi::Parameter* pick_section_parameter(const juce::String& name, bool reseed);
    /** Saves a whole store as one SysEx bank file, the file chosen by the user; false without a
        store. */
    bool save_sysex_store(int ignored, qvr_midi::Presets* store);

    // --- Data initialisation ----------------------------------------------------------------

    /** The framework's patches, then in Zurezu mode the temporary and 512 init multis (written as
        files on a first start), then the temporary and ten user wavetables. */
    void init_data(bool notify) override;
    /** With the motion or step-sequencer page switched on, gives the settings record the
        edition's motion or sequencer sizes (before the presets are made). */
    void apply_sequencer_switches();
    /** The multi and wave databases with their hooks and locations, the patch database's hooks,
        keep flags and locations. */
    void data_init_completed() override;
    /** In the multi view writes multi files (index -1: all); otherwise the framework's auto-save.
        Answers whether everything was written. */
    bool save_preset_auto_save(int index, bool flag, bool c, bool d) override;
    bool auto_save_presets(int index, bool keep_settings, bool force, bool notify) override
    {
        return save_preset_auto_save(index, keep_settings, force, notify);
    }
    /** The multi folder: the user folder's "multis". */
    juce::File get_multi_folder() const;

    // --- Copying patches and parts into multis ----------------------------------------------

    /** Copies a patch into Part A or B of the selected multi (`into_selected`) or of the edited
        multi, then sends the edited multi as the current multi. */
    void copy_patch_to_part(qvr_midi::Preset& patch, bool part_b, bool into_selected);
    /** The patch database's menu: items -1 to -4. */
    void build_patch_menu(const juce::String& name, int index, const juce::String& text,
                          const qvr_audio_app::BrowserDB::Entry* entry, juce::PopupMenu& menu);
    void handle_patch_menu(int id);
    /** The multi database's menu: items -1 to -8. */
    void build_multi_menu(const juce::String& name, int index, const juce::String& text,
                          const qvr_audio_app::BrowserDB::Entry* entry, juce::PopupMenu& menu);
    void handle_multi_menu(int id);

    // --- Wave browser -----------------------------------------------------------------------

    /** The scan hook: indexes a ".syx" wavetable file of exactly 2678 bytes. */
    std::pair<bool, int> scan_wave_file(const juce::File& file, qvr_app::Preset_Interface* scratch,
                                        int folder);
    /** Reads the entry's file into the wave cache unless it is there; false when the cache does
        not hold a valid wavetable file of the entry afterwards. */
    bool load_wave_entry(const qvr_audio_app::BrowserDB::Entry* entry);
    /** The wave entry's menu: items 1 to 10 send to a user slot, 20 + 3 p + n to an oscillator. */
    juce::PopupMenu build_wave_menu(const qvr_audio_app::BrowserDB::Entry* entry);
    /** Carries out a wave menu item for an entry named `name`. */
    void wave_menu_result(int id, const qvr_audio_app::BrowserDB::Entry* entry, const juce::String& name);
    /** Whether `bytes` is a well-formed 2678-byte wavetable file. */
    static bool is_wavetable_file(const juce::MemoryBlock& bytes);

    // Wave_Host
    qvr_audio_app::BrowserDB* get_wave_db() const override { return wave_db.get(); }
    bool send_wave_entry(const qvr_audio_app::BrowserDB::Entry& entry, int slot) override;
    void post_to_main_gui(int command) override;

    // --- Access ------------------------------------------------------------------------------

    /** Builds the edition's parameter table: the device's own table, unless a factory set here
        replaces it for the whole process (tests do; null: the device's table). */
    using TableFactory = std::function<std::unique_ptr<qvr_midi::Parameters>()>;
    static void set_table_factory(TableFactory factory);

    /** Builds the edition's main window, which registers itself with the application (set_main_gui).
        The GUI library registers it once per process (the plug-in entry does); without one the
        application has no main window. */
    using GuiFactory = std::function<qvr_app::MainGUI_Interface*(App& app)>;
    static void set_gui_factory(GuiFactory factory);

    /** Builds the look-and-feel object; the GUI library registers it with the main window's
        factory. Without one the application has no look-and-feel of its own. */
    using LookAndFeelFactory = std::function<juce::LookAndFeel*()>;
    static void set_look_and_feel_factory(LookAndFeelFactory factory);

    /** The wavetable store (10 entries). */
    qvr_midi::Presets* get_wavetables() const noexcept { return wavetable_store.get(); }
    /** The multi browser database, or null. */
    qvr_audio_app::BrowserDB* get_multi_db() const noexcept { return multi_db.get(); }
    /** The patch browser database, or null. */
    qvr_audio_app::BrowserDB* get_patch_db() const noexcept { return browser_db1.get(); }
    /** The edition's state. */
    AppState* get_vire_state() const;
    /** The multi loader. */
    qvr_midi::PresetLoaderTask* get_multi_loader() const noexcept { return loader2.get(); }
    qvr_midi::PresetLoaderTask* get_patch_loader() const noexcept { return loader1.get(); }
    /** The bytes of the last wavetable file read for the wave browser, and its entry's id. */
    const juce::MemoryBlock& get_wave_cache() const noexcept { return wave_cache; }
    const juce::String& get_wave_cache_key() const noexcept { return wave_cache_key; }
    /** The entry index and entry of the last menu built. */
    int get_menu_entry_index() const noexcept { return menu_entry_index; }

protected:
    /** The patch database keeps genres but not categories, in force before its file is read. */
    void prepare_patch_browser_db(qvr_audio_app::BrowserDB& db) override
    {
        db.set_keeps_attributes(false, true);
    }

private:
    void register_formats(bool zurezu);
    bool is_zurezu() const;
    bool is_multi_view() const;
    /** The edited multi, initialised when it holds no values. */
    qvr_midi::Preset* edited_multi();
    /** Rebuilds the edited multi's image and sends it as the current multi. */
    void send_edited_multi();
    /** Sends a wavetable file to a user slot: every message gets the current mode's header and
        the slot. */
    bool send_wave_file(int slot, const juce::MemoryBlock& file);

    std::unique_ptr<qvr_midi::Presets> wavetable_store;
    std::unique_ptr<qvr_audio_app::BrowserDB> multi_db, wave_db;
    juce::MemoryBlock wave_cache;
    juce::String wave_cache_key;
    int menu_entry_index = -1;
    const qvr_audio_app::BrowserDB::Entry* menu_entry = nullptr;
    /** Expires with the application: callbacks left on parameters do nothing afterwards. */
    std::shared_ptr<int> gui_token = std::make_shared<int>(0);
};

} // namespace qvr_tq::Vire
