#pragma once

#include "controls/Indicator.h"
#include "controls/MultiCombo.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "pages/UIComponent_Base.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace qvr_gui
{
class MainGUI_Base;

/** The desktop settings panel of the editor window: the synthesizer's MIDI connection (device
    pickers for the synthesizer and a control surface, channels, the status line of port 0),
    the behaviour and display options, the double-click and remote modes, the skin, the OSC
    fields, the zoom, the operation mode, the version line and the buttons that load and save
    everything, look for updates and open the user guide.

    Every control writes its value at once, into the application state or into the MIDI engine,
    whose settings the application then saves ("save_auto_save"); there is no apply step. The
    panel listens to the MIDI engine and to every logical port once `attach_to_engine` ran
    (desktop only). Everything runs on the message thread; port callbacks that arrive on another
    thread are posted to the panel as command messages (code + 16 x port). */
class Setup : public UIComponent_Base,
              public juce::TextEditor::Listener,
              public juce::ComboBox::Listener,
              public juce::Button::Listener,
              public qvr_midi::MIDIPort::Listener,
              public qvr_midi::MIDIProcessor::Listener
{
public:
    /** What the edition hands to the panel (copied). */
    struct Options
    {
        bool has_channel_combos = false;        ///< build channel combos
        bool channel_combos_enabled = false;    ///< the channel combos accept input
        bool has_track_pc = false;              ///< the program-change row exists
        bool has_track_pc_refresh = false;      ///< "Track PC Refresh" is laid out in that row
        bool has_load_at_startup = false;       ///< plug-ins lay out "Load at startup", else "Write global"
        bool unused_flag = false;               ///< carried, not read by the panel
        bool has_auto_upload = false;           ///< "Auto Upload" may be shown
        bool has_auto_send = false;             ///< "Auto Send" may be shown
        bool has_sync_editor_on_upload = false; ///< "Sync editor on upload" is laid out and defaults on
        int num_channel_combos = 0;             ///< number of channel combos
        juce::StringArray channel_combo_names;  ///< names of the channel combos
        juce::StringArray mode_names;           ///< operation-mode entries; empty: no "Mode" combo
        juce::Array<juce::Array<int>> part_channel_lists; ///< carried, not used by the panel
    };

    /** Port status codes as the panel shows them. */
    enum Status_Code
    {
        code_connected = 0,
        code_handshake_failed = 4,
        code_handshake_sent = 6,
        code_no_device = 7
    };

    /** Status label background while connected and otherwise. */
    static constexpr juce::uint32 connected_colour = 0xff204020u;
    static constexpr juce::uint32 status_background = 0xff202020u;
    /** The text appended to a failed connection of a plug-in build. */
    static const char* const multi_client_notice;

    /** The panel of `application`, named after the application ("Tonquill-Vire"). */
    Setup(qvr_app::AudioApp_Interface* application, const Options& panel_options);
    ~Setup() override;

    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    // Set-up by the main window ---------------------------------------------------------------
    /** Called once after the window's late creation: fills the rows from the settings and the
        feature flags, lays them out and lists the MIDI devices. */
    void update_option_rows(MainGUI_Base* window, qvr_midi::MIDIProcessor* processor);
    /** Listens to the MIDI engine (read_settings runs at once) and to every logical port (each
        reports its state at once). */
    void attach_to_engine(qvr_midi::MIDIProcessor* processor);
    /** Stops listening (before the engine or the panel goes). */
    void detach_from_engine();
    /** The version line: application name, version and the ownership notice. */
    void set_version_text(const juce::String& version);
    /** A newer version: the update button says "Update: " + version on red. */
    void set_update_text(const juce::String& version);
    /** Opens the user guide (asks first in the touch layouts). */
    virtual void launch_user_guide();
    /** Switches the OSC fields on (they take the places of the three MIDI toggles) or off. */
    void show_osc_settings(bool on);
    /** Touch layouts only: loads or saves the whole state through the file operations. */
    void load_or_save_all(bool load);

    /** Opens a web address (tests replace it); answers whether it was handed on. */
    static std::function<bool(const juce::URL&)> url_launcher;
    /** The address of the user guide for the layout in use. */
    juce::String get_user_guide_address() const;

    // MIDI connection rows ---------------------------------------------------------------------
    /** (Re)builds the channel combos from the options. */
    void create_channel_combos();
    /** Refills the "Synth MIDI" device list and shows port 0's device. */
    void refresh_synth_ports();
    /** Refills the "Control Surface MIDI" device list and shows port 2's device. */
    void refresh_control_surface_ports();
    /** Opens device entry `entry` (0: none) on a logical port; `changed` tells whether anything
        was done. False (after a warning) when the device could not be opened. */
    virtual bool select_port(int port, int entry, const juce::String& name, bool input_only, bool& changed);
    /** The same by device name. */
    virtual bool select_port_by_name(int port, const juce::String& name, bool input_only, bool& changed);
    /** Routes the synthesizer through the host's MIDI (the device pickers are disabled). */
    void set_use_host_midi(bool on);
    /** Shows a port's status code (text, colours, the window's logo). */
    virtual void show_port_status(int port, int code);
    /** Writes a port's status text (only port 0 has a status line). */
    virtual void set_status_text(int port, const juce::String& text);
    /** The text of a status code ("Unknown" outside 0 to 7). */
    virtual juce::String get_status_text(int code) const;
    /** The combo background of a status code. */
    static juce::Colour get_status_colour(int code);
    /** A component the panel posts port 0's status codes to (none by default). */
    void set_status_receiver(juce::Component* receiver) { status_receiver = receiver; }

    // Listener callbacks ---------------------------------------------------------------------
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void sliderValueChanged(juce::Slider*) override {}
    void sliderDragEnded(juce::Slider* slider) override;
    /** The MIDI engine's settings were loaded (or the panel was just added). */
    void settings_changed(qvr_midi::MIDIProcessor* processor) override { read_settings(processor); }
    /** Reads every setting into the controls. */
    void read_settings(qvr_midi::MIDIProcessor* processor);
    void device_opened(int port, const juce::String& device, const juce::String& entry, bool is_input) override;
    void status_changed(int port, int status) override;
    void port_notice_a(int) override { flash_lamp(0); }
    void port_notice_b(int) override { flash_lamp(1); }
    void handleCommandMessage(int command_id) override;

    // Layout -----------------------------------------------------------------------------------
    /** Builds the flex-box rows from the feature flags and the options, then lays out. */
    void update_layout() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

    /** The options record in use. */
    const Options& get_options() const noexcept { return options; }
    /** A child by component name (null when none). */
    juce::Component* find_child(const juce::String& name) const;
    /** The zoom value last applied from the slider. */
    float get_zoom() const noexcept { return zoom; }
    /** Whether the OSC fields are shown. */
    bool osc_fields_shown() const noexcept { return osc_shown; }
    /** How many flex rows the left column holds after the last update_layout. */
    int get_left_row_count() const noexcept { return left_column.items.size(); }

    // Children (component name in quotes) ------------------------------------------------------
    juce::ToggleButton load_at_startup{"Load at startup"}, show_env{"Show Envelope"},
        show_env_controls{"Show Envelope Controls"}, animate_lfo{"Animate LFO"}, auto_upload{"Auto Upload"},
        auto_send{"Auto Send"}, write_global{"Write global"}, perform{"Perform"},
        track_pc{"Track Prog Change"}, track_pc_refresh{"Track PC Refresh"},
        sync_on_upload{"Sync editor on upload"}, midi_thru{"MIDI Thru"}, midi_in{"MIDI In"},
        enable_osc{"Enable OSC"}, show_vals{"Show Vals"}, show_val{"Show Val"},
        show_vals_above{"Show Vals Above"}, fine_control{"Fine Control"}, show_all_midi{"Show all MIDI"},
        midi_sets_dirty{"MIDI Sets Dirty"}, phone_mode{"Phone Mode"}, host_midi{"Host MIDI"},
        show_mapped{"Show Mapped"}, combine_macros{"Combine Macros"}, show_dirty{"Show dirty params"},
        midi_monitor{"MIDI Monitor"};
    juce::TextButton rescan{"Rescan"}, load{"Load"}, save{"Save"}, user_guide{"User Guide"}, osc{"OSC"},
        save_defaults{"Save Defaults"}, check_updates{"Check for Updates"};
    MultiCombo synth_midi{"Synth MIDI"}, midi_ch{"MIDI Ch"}, control_surface_midi{"Control Surface MIDI"},
        remote{"Rmt"}, double_click{"DblClk"}, skin{"Skin"}, mode{"Mode"}, plugin_mode{"PluginMode"};
    juce::TextEditor osc_host{"Host"}, osc_out_port{"Out Port"}, osc_in_port{"In Port"};
    juce::Label version{"version", "Version"}, status_label;
    std::array<Indicator, 7> lamps;
    juce::Slider zoom_slider{"Zoom"};
    /** The channel combos (Zurezu: "Global", "Part A", "Part B"). */
    juce::OwnedArray<MultiCombo> channel_combos;

protected:
    Options options;

private:
    /** The warning after a device could not be opened on a port: which side failed, the device,
        and in the plug-in the notice about devices one client holds. */
    void warn_port_failed(const juce::String& name, bool input_only, bool output_failed);
    /** How `switch_port` ended. */
    enum class Switch { unchanged, opened, failed };
    /** Moves a logical port to the device `name` (nothing when it already has it or `name` is
        empty): closes both directions, opens the input with `open_input` and, unless
        `input_only`, the output with `open_output`, and remembers the device when that worked.
        `changed` tells whether anything was done; `output_failed` whether only the output failed. */
    Switch switch_port(int port, const juce::String& name, bool input_only, bool& changed, bool& output_failed,
                       const std::function<bool(qvr_midi::MIDIPort&)>& open_input,
                       const std::function<bool(qvr_midi::MIDIPort&)>& open_output);
    qvr_app::AppState* state();
    MainGUI_Base* window();
    void save_settings();
    void set_display_options();
    void flash_lamp(int lamp);
    bool upload_available();
    bool send_available();
    bool plugin_build() const;
    bool has_macro_mappings();
    bool has_mod_mappings();
    void select_mode_entry(const juce::String& stored);
    void choose_mode(int index, const juce::String& text);
    void apply_osc_field(juce::TextEditor& editor);
    SelectionComponent::Options port_popup_options(int cell_width) const;
    void build_touch_layout(bool upload, bool send);
    void build_desktop_layout(bool upload, bool send);

    float zoom = 1.0f;
    bool osc_shown = false;
    MainGUI_Base* main_window = nullptr;
    qvr_midi::MIDIProcessor* engine = nullptr;
    juce::Component::SafePointer<juce::Component> status_receiver;
    std::array<std::atomic<bool>, 7> lamp_shown{};
    juce::FlexBox left_column, option_column, combo_row, right_column, spare_box;
};

} // namespace qvr_gui
