#pragma once

#include "editor/VireStatusBar.h"
#include "editor/VireSynthMain.h"
#include "editor/VireWaveView.h"
#include "window/MainGUI_Base.h"
#include "controls/MyTextButton.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qvr_tq::Vire
{
class App;

/** The Vire and Zurezu main window: the framework window with the edition's options, content
    size (1700 by 700 in Vire mode, 1750 by 750 in Zurezu mode), colours, help tips and synth
    pages (the single patch, and in Zurezu mode the parts "/t1" and "/t2" of a multi). It loads
    and clears the oscillators' wavetables for the oscillator sections. Message thread only. */
class MainGUI : public qvr_gui::MainGUI_Base, public Osc_Listener, public WaveView::Listener
{
public:
    /** The window of `app` (about text: the application's version line). */
    explicit MainGUI(App& app);
    ~MainGUI() override;

    /** The options the edition hands to the framework window. */
    static Options make_options();
    /** The twelve default colours of the colour table (button colour at 0 and 10). */
    static juce::Array<juce::uint32> default_colours(juce::uint32 button_colour);
    /** The tablet page layouts offered by the tablet settings panel. */
    static juce::StringArray tablet_layout_names();
    /** The long-press help text of the tablet settings panel (eleven lines). */
    static juce::String long_press_text();
    /** The edition's six usage tips. */
    static juce::StringArray help_tips();

    int content_width() const override;
    int content_height() const override;
    juce::StringArray get_help_tips() const override { return help_tips(); }
    void set_content_bounds(juce::Rectangle<int> area) override;
    void show_view(qvr_gui::View view) override;
    juce::Array<int> show_synth_pages() override;
    void update_visibility() override;

    /** The parts of the multi in Zurezu mode (the part pages' sections address "/t1" and
        "/t2"); 1 in Vire mode. */
    int get_num_parts() override { return zurezu ? 2 : 1; }
    /** Whether the application runs in Zurezu mode (read at construction). */
    bool is_zurezu() const noexcept { return zurezu; }
    /** The colour-table entry of a patch slot (-1: 0); 0 beyond the table. */
    juce::uint32 get_patch_colour(int slot) const;
    /** Edition metrics and colours. */
    int get_metric_a() const { return 14; }
    int get_metric_b() const { return 16; }
    int get_text_height() const { return -15; }
    juce::uint32 get_accent_colour() const { return 0xffff5000; }
    /** "zurezu" in Zurezu mode, else empty. */
    juce::String get_variant_name() const { return zurezu ? "zurezu" : ""; }
    /** "VMacro" for the ids 1024 to 1031, else the name of the first section of that group. */
    juce::String get_vmacro_name(int id) const;
    /** The tablet layout list index goes to the single page. */
    void set_tablet_layout(int index) override;

    // Osc_Listener --------------------------------------------------------------------------------
    /** Reads a wavetable file for oscillator `oscillator` (0 to 2) of the current patch:
        (true, its name) when the file is a whole wavetable file, else (false, ""). */
    std::pair<bool, juce::String> load_wavetable(int oscillator, juce::InputStream& stream) override;
    /** Removes oscillator `oscillator`'s wavetable from the current patch. */
    void clear_fixed_wave(int oscillator) override;

    /** Hands a wavetable file image to the SysEx processor for a user slot. */
    bool send_wave(int slot, const juce::MemoryBlock& image) override;
    /** Whether the stream holds a whole, well-formed wavetable file. */
    bool check_wave_file(juce::InputStream& stream) override;
    /** Resets the arpeggiator's key latch: "/arp/keylatch" 0, then back to its value. */
    void reset_key_latch();

    // Selector buttons (VireSelectors.cpp) ---------------------------------------------------------
    /** Late creation, then the main selector is filled. */
    void create_ui() override;
    /** Adds "Mod" (and "FX1" on the tablet, "Multi" in Zurezu mode) to the framework's view row. */
    void create_selector(qvr_gui::Selector_Base* selector, juce::Array<juce::TextButton*>& front,
                         juce::Array<juce::TextButton*>& middle, juce::Array<juce::TextButton*>& back,
                         bool clear) override;
    /** Handles "Mod", "Wave", "A + B" and "Multi", the rest through the framework. */
    bool selector_selected(juce::Button* button) override;
    /** Switches between editing the single patch and the multi (Zurezu mode only: nothing
        without "/synth/menu"); with `send` the synthesizer is told through "/synth/menu". */
    void set_edit_multi(bool multi, bool send);
    /** The edition's selector buttons, for tests and the layout. */
    qvr_gui::MyTextButton& get_mod_button() noexcept { return mod_button; }
    qvr_gui::MyTextButton& get_fx_button() noexcept { return fx_button; }
    qvr_gui::MyTextButton& get_multi_button() noexcept { return multi_button; }
    qvr_gui::MyTextButton& get_both_parts_button() noexcept { return both_parts_button; }

    /** 10 and 11: the synth menu switched to the patch or the multi, which the multi view
        follows (without telling it back); -101 in multi editing shows the current part's texts
        first; every command but 10 and 11 goes to the framework window. */
    void handleCommandMessage(int command_id) override;

    // Part editing (VireParts.cpp) -----------------------------------------------------------------
    /** The status bar shows "Part: " and the patch name of part `part` (0 A, 1 B) and selects
        the part's category. */
    void show_part_info(int part);
    /** A part page was chosen: the status bar shows the multi's name, clean, and the part's
        texts (page 0: nothing). */
    bool accept_part(int page);
    /** In multi editing the category of the shown part, else the framework's. */
    void set_patch_category(int index) override;
    /** The edited part's status texts and stores after a switch of `multi` (page shown). */
    void show_edit_mode(bool multi, int page);
    /** CTRL-click on "Synth" (page 0), "Part A" (1) or "Part B" (2): copies the first 380 bytes
        of that patch or part in its image (the single patch's, or the multi's with part B 512
        bytes after part A), the image first taking the live values of its kind; with SHIFT
        pastes the copy there (only into what is being edited), decodes the image into the
        parameters and sends it as one image. */
    void copy_or_paste_part(int page, bool paste);
    /** While the multi is edited and the browser shows single patches: a chosen patch goes
        into the shown part. */
    bool takes_browser_patches() const override;
    /** The patch replaces the shown part of the multi as the editor shows it (the edited multi
        takes the live values of both parts first); the multi is applied, shown and sent whole,
        and the stored multi stays as it was. */
    void take_browser_patch(qvr_midi::Preset& patch) override;
    /** While the multi is edited: whether a part's name differs from the one its slot holds (a
        single patch was taken into the part). Names take no part in the table's own walk of
        edited values, so the window tells the table through an edit probe. */
    bool part_names_edited() const;
    /** As the framework's, and while the multi is edited the status bar names the shown part's
        patch of the multi applied. */
    void preset_changed(int kind, int index, const juce::String& name, bool, bool dirty) override;
    /** The status bar offers the update `text` as its blinking notice. */
    void show_update_notice(const juce::String& text) override;
    /** The edition's status bar. */
    StatusBar& get_vire_status_bar() noexcept { return *vire_status_bar; }

    /** The synth pages (part pages null in Vire mode). */
    SynthMain* get_single_page() const noexcept { return single_page.get(); }
    SynthMain* get_part_a_page() const noexcept { return part_a_page.get(); }
    SynthMain* get_part_b_page() const noexcept { return part_b_page.get(); }

    bool mod_shown = false;   ///< the "Mod" view button's state
    bool multi_mode = false;  ///< the window edits the multi
    bool wave_shown = false;  ///< the "Wave" view button's state
    juce::String patch_name, multi_name;
    int last_part = -1;

private:
    /** The table's edit probe of part_names_edited (the table keeps it while the window lives). */
    std::shared_ptr<std::function<bool()>> part_names_probe;
    /** The page whose part button `button` is (-1: none). */
    int part_page_of(juce::Button* button) const;
    /** Zurezu mode: binds the hidden synth-menu toggle to "/synth/menu" on port 0, so that the
        synthesizer's own switch between patch and multi reaches the parameter (whose value
        listener posts commands 10 and 11). */
    void bind_synth_menu();
    /** Releases that binding before the toggle goes. */
    void unbind_synth_menu();

    std::unique_ptr<SynthMain> single_page, part_a_page, part_b_page;
    std::unique_ptr<StatusBar> vire_status_bar;
    std::vector<juce::uint8> part_clipboard;
    const bool zurezu;
    qvr_gui::MyTextButton mod_button{"Mod"}, fx_button{"FX1"}, wave_button{"Wave"},
        multi_button{"Multi"}, part_a_button{"Part A"}, part_b_button{"Part B"},
        both_parts_button{"A + B"};
    /** Hidden; follows "/synth/menu" (Zurezu mode only). */
    juce::ToggleButton synth_menu_toggle{"SynthMenu"};
};

/** Builds the edition's main window for `app` (the application's window factory). */
qvr_app::MainGUI_Interface* create_main_gui(App& app);

/** Registers create_main_gui as the application's window factory and the plug-in's
    look-and-feel as its look-and-feel factory, for the process. */
void register_main_gui();

} // namespace qvr_tq::Vire
