#pragma once

#include "controls/UIControl.h"
#include "controls/Window_Interface.h"
#include "shell/AudioProcessor_Base.h"
#include "core/Interfaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace qvr_gui
{
class MyLabel;
class UIComponent_Base;

/** The framework's main window: one component that the application creates the first time an
    editor needs it and keeps until it is destroyed; editors only attach and detach it. This is
    the window's frame: its natural size and zoom, its 50 ms timer, its command messages, its
    stored state and the refresh after a restored plug-in state. The pages are built by later
    stages; until then the window shows a plain page.

    Command messages (posted to the component, handled on the message thread): -100 start-up,
    -101 a received dump was applied, -103 the wavetables changed, -105 the preset names changed,
    -106 attached to a further editor, -107 the background preset loading finished. Everything
    runs on the message thread except loader_completed, which a loader thread calls. */
class MainGUI_Base : public juce::Component,
                     public qvr_app::MainGUI_Interface,
                     public UIControl::Listener,
                     public qvr_audio_app::AudioProcessor_Base::Listener,
                     public Window_Interface,
                     private juce::Timer
{
public:
    /** The command message identifiers. */
    enum Command
    {
        command_startup = -100,
        command_dump_applied = -101,
        command_wavetables = -103,
        command_preset_names = -105,
        command_reattach = -106,
        command_presets_loaded = -107
    };
    /** The timer period. */
    static constexpr int timer_period_ms = 50;
    /** Ticks between the start-up command and the deferred control wiring. */
    static constexpr int start_countdown_ticks = 20;
    /** Time after a zoom change until it counts as settled and is stored. */
    static constexpr uint32_t zoom_settle_ms = 300;

    /** The window of `application`; it registers itself as the application's main window (the
        application owns it from then on) and as a listener of the plug-in processor. */
    explicit MainGUI_Base(qvr_app::AudioApp_Interface* application);
    ~MainGUI_Base() override;

    MainGUI_Base(const MainGUI_Base&) = delete;
    MainGUI_Base& operator=(const MainGUI_Base&) = delete;

    /** The storage node name of the window's state ("Main_GUI"). */
    static const char* storage_name() noexcept { return "Main_GUI"; }

    // MainGUI_Interface --------------------------------------------------------------------------
    juce::Component* get_component() override { return this; }
    /** Reads the window state (read_state). */
    void load_xml(const juce::XmlElement& element) override { read_state(element); }
    /** Writes nothing: the window's state lives in the property store. */
    void save_xml(juce::XmlElement&) override {}
    void presets_loaded() override;
    void shown() override;
    void restore_state(juce::PropertiesFile* properties) override;
    void save_state(juce::PropertiesFile* properties) override;
    /** Stores the zoom; unless `no_apply`, applies it at once (ignored with `skip_if_busy` while
        the window is changing its scale itself). */
    void set_scale(float scale, bool update, bool no_apply, bool skip_if_busy) override;
    float get_scale() const override { return zoom; }
    void update_size() override;
    /** Refreshes every control from the table (the pages show the loaded edit buffer). */
    void refresh_from_edit_buffer(int part, bool all) override;
    void get_natural_size(int& width, int& height) const override;
    /** A loader thread finished: marks the presets as loaded and posts -107. Any thread. */
    void loader_completed() override;

    // AudioProcessor_Base::Listener --------------------------------------------------------------
    /** Refreshes the controls after a restored plug-in state. */
    void plugin_state_changed(bool loaded) override;

    // Own operations -----------------------------------------------------------------------------
    /** Reads the "zoom" attribute (only while a whole application state is loaded in the
        standalone or VST2 build), then runs presets_loaded. */
    void read_state(const juce::XmlElement& element);
    /** Applies a zoom factor: the window's transform on the desktop (the zoom counts as settled
        300 ms later), the display scale in the touch layouts. */
    void apply_scale(float factor);
    /** The width and height of the window's content (the edition gives its own). */
    virtual int content_width() const { return 800; }
    virtual int content_height() const { return 400; }
    /** The wavetables changed (command -103): the pages show them again. */
    virtual void wavetables_changed() { repaint(); }
    /** The 50 ms tick (message thread only). */
    void timerCallback() override;

    /** The application. */
    qvr_app::AudioApp_Interface* get_app() const noexcept { return app; }

    // Window_Interface ---------------------------------------------------------------------------
    qvr_app::AudioApp_Interface* find_app() override { return app; }
    void add_page(UIComponent_Base* page) override { pages.add(page); }
    void remove_page(UIComponent_Base* page) override { pages.removeFirstMatchingValue(page); }
    void add_rand_label(MyLabel* label) override { rand_labels.add(label); }
    /** Whether the background preset loading has finished (command -107 handled). */
    bool are_presets_loaded() const noexcept { return browse_enabled; }
    /** How often the start-up sequence and the re-attachment ran. */
    int get_startup_count() const noexcept { return startup_count; }
    int get_reattach_count() const noexcept { return reattach_count; }
    /** How often the controls were refreshed after a restored state. */
    int get_state_refresh_count() const noexcept { return state_refresh_count; }
    /** How often the pages re-read the edit buffer after a preset load. */
    int get_edit_buffer_refresh_count() const noexcept { return edit_buffer_refresh_count; }
    /** The timer ticks left before the deferred control wiring. */
    int get_start_countdown() const noexcept { return start_countdown; }
    /** The bar heights read from the settings ("status_bar_h", "button_bar_h"). */
    int get_status_bar_height() const noexcept { return status_bar_height; }
    int get_button_bar_height() const noexcept { return button_bar_height; }

    void paint(juce::Graphics& g) override;
    void handleCommandMessage(int command_id) override;

    // Mapping services of the controls (UIControl::Listener) ------------------------------------
    /** Assigns or clears an axis of the global or the patch XY set (kept here until the XY
        panel holds them); with save and global writes the auto-save. */
    void map_xy(qvr_midi::Parameter* parameter, bool global, int pad, int axis, bool save) override;
    /** Assigns or clears one of the sixteen custom controls; with save writes the auto-save. */
    void map_custom(qvr_midi::Parameter* parameter, int index, bool save) override;
    /** Adds or removes the parameter as destination of a macro route of the table. */
    void map_macro(qvr_midi::Parameter* parameter, int route, bool unmap) override;
    /** Adds or removes the parameter as destination of a modulation route of the table. */
    void map_mod(qvr_midi::Parameter* parameter, int route, bool unmap) override;
    /** The macro and modulation pages open at a route once they exist; nothing until then. */
    void show_macro(int) override {}
    void show_mod(int, int) override {}
    /** The XY, custom and route assignments as seen from `parameter`. */
    Mappings get_mappings(qvr_midi::Parameter* parameter) override;

    /** Every live page built with an application link (pages add and remove themselves). */
    juce::Array<UIComponent_Base*> pages;
    /** The randomise labels of all pages. */
    juce::Array<MyLabel*> rand_labels;

protected:
    /** The start-up sequence (command -100). */
    virtual void start_up();
    /** Attaching to a further editor (command -106). */
    virtual void reattach();
    /** After a received dump was applied (command -101): the dirty state again. */
    virtual void update_all();

private:
    qvr_audio_app::AudioProcessor_Base* get_processor() const;

    qvr_app::AudioApp_Interface* app;
    std::array<qvr_midi::Parameter*, 8> global_xy{}, patch_xy{};
    std::array<qvr_midi::Parameter*, 16> custom_controls{};
    SafePointer<juce::Component> self; // created here, so other threads may post to the window
    float zoom = 1.0f, scale = 1.0f;
    bool changing_scale = false;
    bool zoom_pending_store = false;
    uint32_t zoom_deadline = 0;
    int status_bar_height = 20, button_bar_height = 20;
    int requested_width = 0, requested_height = 0;
    std::atomic<bool> presets_loaded_flag{false};
    bool browse_enabled = false;
    int start_countdown = 0;
    int startup_count = 0, reattach_count = 0, state_refresh_count = 0, edit_buffer_refresh_count = 0;
};

} // namespace qvr_gui
