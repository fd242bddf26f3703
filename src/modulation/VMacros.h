#pragma once

#include "pages/UIComponent_Section.h"
#include "window/WindowPage.h"

#include <functional>
#include <memory>
#include <vector>

namespace qvr_midi
{
class Parameter;
class Parameters;
class Preset;
class VMacro_Data;
} // namespace qvr_midi

namespace qvr_gui
{
class VMacro;
class VMacros;

/** One destination slot of a D-Ozara ("Dest A" .. "Dest D", parameters "/vm" + n + "/dest" +
    letter): the destination chooser, start, end and depth, written into the MIDI processor's
    D-Ozara record. Message thread; destination values from elsewhere are posted. */
class VMacroTab : public UIComponent_Section
{
public:
    /** Told when the slot's destination changed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void destination_changed() = 0;
    };

    VMacroTab(qvr_app::AudioApp_Interface* app, VMacro& owner, int macro_index, int slot_index, int group,
              const juce::StringArray& dest_texts, const std::vector<qvr_midi::Parameter*>& dest_params,
              Listener* listener);
    ~VMacroTab() override;

    /** Applies destination list index `d` (negative: the section's own commands). */
    void handleCommandMessage(int d) override;
    bool value_changed(int index, int value) override;
    void update_dirty_state(bool update, bool unused = false) override;
    void resized() override;

    /** Takes destination list index `d` as a preset applies it: the record's slot, the enabled
        controls and the ranges of start and end follow; no other parameter moves. */
    void take_destination(int d);
    /** Takes the slot's destination, start, end and depth from their parameters into the record
        (nothing else moves). */
    void sync_from_parameters();

    /** The destination list position of a result of the chooser's parameter menu: 0 for "None"
        (result 1), the position of the destination whose running index + 1000 is the result, or
        -1 (no change). */
    int destination_of_menu_result(int result) const;

    /** The start and end sliders take the exact range of the destination again (a patch being
        applied may have widened it, see show_range_of) and show their parameters' values. */
    void show_range();

    /** The destination index last applied. */
    int get_destination() const noexcept { return current_dest; }
    /** The D-Ozara record, or null. */
    qvr_midi::VMacro_Data* record();

    const int macro_index, slot_index;
    bool tabbed = false;

private:
    VMacro& macro;
    const std::vector<qvr_midi::Parameter*>& dest_params;
    /** The start and end sliders take the range of `destination` (0 to 127 without one) and
        show their parameters' values. While a patch is applied, a value outside that range
        widens it: the patch sets the value after the destination, and a slider that clipped the
        old value would hand its clipped value back as a move of the user's. */
    void show_range_of(const qvr_midi::Parameter* destination);

    Listener* tab_listener;
    int current_dest = 0;
    qvr_midi::Parameter *start = nullptr, *end = nullptr, *depth = nullptr;
};

/** One D-Ozara ("D-Ozara 1" .. "D-Ozara 8"): position slider, editable name, four destination
    tabs chosen by the header pages "A" .. "D". Message thread; position values from elsewhere
    are posted. */
class VMacro : public UIComponent_Section, public VMacroTab::Listener
{
public:
    /** Told when the user renamed the D-Ozara. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void name_changed(int index, const juce::String& text) = 0;
    };

    VMacro(qvr_app::AudioApp_Interface* app, VMacros& owner, int macro_index, const juce::StringArray& dest_texts,
           const std::vector<qvr_midi::Parameter*>& dest_params, float page_width);
    ~VMacro() override;

    /** Applies position `p` (negative: the section's own commands). */
    void handleCommandMessage(int p) override;
    /** A header page: shows that destination tab. */
    void notify_owner(int page, bool on) override;
    void header_combo_changed(int item) override;
    void update_dirty_state(bool update, bool from_tab = false) override;
    bool is_dirty(bool full) override;
    void labelTextChanged(juce::Label* label) override;
    void resized() override;

    /** Shows destination tab `tab` (0 to 3) and hides the others. */
    void show_tab(int tab);
    /** Switches between the grid form and the one-at-a-time form. */
    void set_tabbed(bool tabbed);
    /** Takes the record's display name into the name label. */
    void refresh_name();
    /** Takes the D-Ozara's slots and position from their parameters into the record (nothing
        else moves), then its name and page colours. */
    void sync_from_parameters();
    /** Colours the page buttons by the slots in use. */
    void update_tab_colours();

    void add_listener(Listener* l) { listeners.add(l); }
    void remove_listener(Listener* l) { listeners.remove(l); }

    /** The D-Ozara record, or null. */
    qvr_midi::VMacro_Data* record();
    /** Destination tab i. */
    VMacroTab& tab(int i) const { return *tabs[(size_t)i]; }

    const int index;
    bool any_in_use = false;
    bool tabbed = false;
    int shown_tab = 0;
    juce::String current_name;
    MyLabel name_label{"MacroName"};
    qvr_midi::Parameter* position = nullptr;

private:
    void destination_changed() override { update_tab_colours(); }
    /** The page buttons choose the destination tabs: they form one radio group, and the page of
        the tab shown is on. */
    void pages_choose_tabs();

    VMacros& panel;
    std::vector<std::unique_ptr<VMacroTab>> tabs;
    juce::ListenerList<Listener> listeners;
};

/** The D-Ozara panel ("VMacros"): the eight D-Ozaras in two rows of four, or one at a time.
    Its destination list is "None" followed by the table's macro destinations. It renames the
    records itself and tells the window's performance view. Message thread only. */
class VMacros : public UIComponent_Base,
                public Window_Page,
                private VMacro::Listener
{
public:
    VMacros(qvr_app::AudioApp_Interface* app, qvr_midi::Parameters& table, int colour_index, float page_width);
    ~VMacros() override;

    /** Shows one D-Ozara at a time with a selector in its header (true) or all eight. */
    void set_tabbed(bool tabbed);
    /** The "D-Ozara" button's second choice shows one D-Ozara at a time, the first all eight. */
    void door_option_chosen(Door_Id door, int option) override
    {
        if (door == Door_Id::dozara)
            set_tabbed(option == 1);
    }
    /** Every D-Ozara takes its record's name again. */
    void update_names();
    /** Every D-Ozara takes its slots and position from their parameters into its record. */
    void sync_from_parameters();
    /** The records take the D-Ozara assignments of the patch the editor holds. */
    void presets_loaded(qvr_midi::Preset& held) override;
    /** A fetched patch holds no value of the destinations no patch keeps: each stands again
        where its D-Ozara's position puts it. */
    void after_fetch(qvr_midi::Preset& edit, qvr_midi::Preset& reference) override;
    /** The records changed: names and the page colours of the slots in use again. */
    void vmacro_records_changed() override;
    /** Each D-Ozara and its slots update their dirty marks. */
    void update_dirty_marks(bool update) override;
    /** Whether a D-Ozara or one of its slots is dirty (any_dirty). */
    bool shows_edits() override { return any_dirty(true); }
    /** Nothing to do: the destinations take no colours of their own. */
    void update_dest_colours() {}

    bool any_dirty(bool full) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    VMacro& macro(int i) const { return *macros[(size_t)i]; }

    juce::StringArray dest_texts;
    std::vector<qvr_midi::Parameter*> dest_params;
    const int colour_index;
    bool tabbed = false;
    int selected = 0;
    /** Applied destination values are sent to the synthesizer. */
    const bool send = true;

private:
    void name_changed(int index, const juce::String& text) override;
    /** Whether a D-Ozara's name differs from the one the patch gives it (the table's edit probe). */
    bool any_renamed() const;
    /** Places the eight D-Ozaras in two rows of four over the panel. */
    void lay_out_grid();

    std::vector<std::unique_ptr<VMacro>> macros;
    std::shared_ptr<std::function<bool()>> names_probe;
};

} // namespace qvr_gui
