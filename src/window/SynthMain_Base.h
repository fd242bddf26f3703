#pragma once

#include "core/Interfaces.h"
#include "pages/Section_Services.h"
#include "pages/UIComponent_Base.h"
#include "pages/UIComponent_Section.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qvr_gui
{
class MainGUI_Base;

/** What a synth page needs of a modulation panel (a container of slot panels): single-slot
    mode with a selected cell, and whether a cell is dirty. The modulation pages implement it. */
class Mod_Panel_Interface : public juce::Component
{
public:
    explicit Mod_Panel_Interface(const juce::String& name) : juce::Component(name) {}
    /** Shows only the selected cell (filling the panel), or every cell. */
    virtual void set_single(bool on) { single = on; }
    /** Whether a cell holds unsaved edits. */
    virtual bool any_dirty(bool) { return false; }

    int selected_cell = 0; ///< the cell single-slot mode shows
    bool single = false;   ///< single-slot mode is on
};

/** The framework's synth editor page: the paged component holding the sections of one patch (or
    one part of a multi), the patch-name editor, the list of its sections and two optional
    modulation panels. It answers the sections' requests through SynthMain_Interface; the edition
    derives its page, builds the sections and fills the modulation-panel slot. Message thread
    only. */
class SynthMain_Base : public UIComponent_Base,
                       public SynthMain_Interface,
                       public juce::Button::Listener,
                       public juce::ComboBox::Listener,
                       public qvr_app::Preset_Interface::Listener
{
public:
    /** The page `index` (0 the single patch, then one per part) of `window`. */
    SynthMain_Base(qvr_app::AudioApp_Interface* application, qvr_app::MainGUI_Interface* window, int index);
    ~SynthMain_Base() override;

    SynthMain_Base(const SynthMain_Base&) = delete;
    SynthMain_Base& operator=(const SynthMain_Base&) = delete;

    // SynthMain_Interface ------------------------------------------------------------------------
    qvr_app::AudioApp_Interface* get_application() override { return get_app(); }
    qvr_app::AudioApp_Interface* get_app() override { return UIComponent_Base::get_app(); }
    /** The part the page edits (get_part_index). */
    int get_current_part(int = 0) override { return get_part_index(false); }
    /** A section's page button: the page as the action of section_action. */
    void page_selected(const juce::String& path, int page, bool) override { section_action(path, page); }
    void relayout_page() override { resized(); }
    void get_part_colour(juce::uint32& colour) override;
    void update_dirty(bool update) override;
    int get_part_index(bool for_mode = false) override;
    int get_part_mode() override;
    void section_action(const juce::String&, int) override {}
    void cycle_section(int) override { update_visibility(); }
    void layout() override { SynthMain_Base::resized(); }
    void update_visibility() override;
    bool is_shown() override { return isVisible(); }
    bool is_full_screen() override;
    void post_command(int command) override { postCommandMessage(command); }
    void set_extra_view(bool on) override;
    void set_mod_view(bool on) override;
    void show_extra(bool show, int page, int item) override;
    void show_mods(bool show, int which, int slot) override;
    void set_enabled(bool on) override { setEnabled(on); }
    void wavetables_changed() override {}
    int get_tablet_page() override { return -1; }

    // Pages ---------------------------------------------------------------------------------------
    /** Sets the number of numbered pages (buttons "1" ...); shows page 0. */
    void set_num_pages(int count);
    int get_num_pages() const noexcept { return page_buttons.size(); }
    /** Shows a numbered page (the visibility follows). */
    virtual void show_page(int page);
    int get_current_page() const noexcept { return current_page; }
    /** Lays the page buttons out side by side in `area`. */
    void layout_page_buttons(juce::Rectangle<int> area);
    /** The page button of page n, or null. */
    juce::TextButton* get_page_button(int n) const { return page_buttons[n]; }

    // Own operations ------------------------------------------------------------------------------
    /** Hides every child component, in child order. */
    void hide_all_children();
    /** The sections' dirty states, then the page's own. */
    void update_sections_dirty(bool flag);
    /** Whether a section (or, with `deep`, a modulation panel) is dirty. */
    virtual bool any_section_dirty(bool deep);
    /** Lays out again the sections marked for it ("relayout_on_settings"). */
    virtual void relayout_sections();
    virtual void layout_desktop(juce::Rectangle<int>) {}
    virtual void layout_tablet(juce::Rectangle<int>) {}
    virtual void layout_phone_page(juce::Rectangle<int>, int) {}
    virtual void layout_extra(bool) {}
    virtual void layout_mods(bool) {}

    void paint(juce::Graphics& g) override;
    /** Dims the page while `dimmed` (the window's help is shown over it). */
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    /** Shows the page dimmed (at 40 % over black, as at an opacity of 0.4 over the window's black)
        or plainly; repaints it when that changes. */
    void set_dimmed(bool dimmed);
    bool is_dimmed() const noexcept { return dimmed; }
    void comboBoxChanged(juce::ComboBox*) override {}
    /** The patch changed or got a new name: the name editor shows it. */
    void preset_changed(int kind, int index, const juce::String& name, bool dirty, bool) override;
    void preset_renamed(qvr_app::Preset_Interface* preset) override;

    qvr_app::MainGUI_Interface* main_window = nullptr; ///< the owning window (not owned)
    bool dimmed = false;                               ///< see set_dimmed
    int page_index = 0;                                ///< the page's number
    juce::TextEditor patch_name_editor{"PatchName"};
    juce::Array<UIComponent_Section*> sections;        ///< the page's sections (not owned)
    bool dirty = false;
    bool extra_view = false, mod_view = false;
    bool extra_shown = false, mod_shown = false;
    std::unique_ptr<Mod_Panel_Interface> extra_panel; ///< first modulation panel (empty here)
    std::unique_ptr<Mod_Panel_Interface> mod_panel;   ///< second modulation panel

protected:
    MainGUI_Base* get_window() const;

private:
    juce::OwnedArray<juce::TextButton> page_buttons;
    int current_page = 0;
};

} // namespace qvr_gui
