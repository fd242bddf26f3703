#pragma once

#include "tuning/gui/TuningPage.h"

namespace qvr_gui
{

/** The tuning page's table selector over the engine's tuning store: a box of the stored tables,
    "Store" (the live table into the current table), and the "Load" and "Save" menus holding the
    page's file commands. Choosing a table first passes the page's change hook, then applies the
    table to the live table and sends it. The Store button turns 0xff8b0000 while the live table
    holds unstored edits (the alert) and 0xff555555 otherwise.

    Message thread only. */
class TuningTableBar : public juce::Component, public Tuning::TableBar, private juce::ComboBox::Listener
{
public:
    TuningTableBar(qvr_midi::MIDIProcessor& engine, Tuning::BarOptions options);
    ~TuningTableBar() override;

    juce::Component& get_component() override { return *this; }
    int get_current_index() const override { return current; }
    juce::String get_current_name() const override { return shown_name; }
    void set_current_name(const juce::String& name) override;
    bool get_alert() const override { return alert; }
    void post_alert(bool on) override;
    void select_preset(int index, bool send) override;
    void update_preset_names() override;

    /** Lets the user choose table `index`, as the table box does. */
    void choose(int index);
    /** Stores the live table into the current table. */
    void store();
    /** The menus behind "Load" and "Save". */
    juce::PopupMenu build_load_menu() const;
    juce::PopupMenu build_save_menu() const;

    juce::ComboBox& get_table_box() noexcept { return tables; }
    juce::TextButton& get_store_button() noexcept { return store_button; }

    void resized() override;

private:
    void comboBoxChanged(juce::ComboBox*) override;
    void set_alert(bool on);
    static juce::PopupMenu menu_of(const std::vector<Tuning::Action>& actions);

    qvr_midi::MIDIProcessor& engine;
    Tuning::BarOptions options;
    juce::ComboBox tables{"Tables"};
    juce::TextButton load_button{"Load"}, save_button{"Save"}, store_button{"Store"};
    int current = -1;
    juce::String shown_name;
    bool alert = false;
};

} // namespace qvr_gui
