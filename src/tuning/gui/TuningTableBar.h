#pragma once

#include "browser/Presets_UI.h"
#include "tuning/gui/TuningPage.h"

namespace qvr_gui
{

/** The tuning page's table selector: the presets bar over the engine's tuning store (option
    `tables`), with the page's file commands in its Load and Save menus. Choosing a table first
    passes the page's change hook, then applies the table to the live table and sends it. Store
    writes the live table into the current table; the Store button turns 0xff8b0000 while the
    live table holds unstored edits (the alert) and 0xff555555 otherwise.

    Message thread only. */
class TuningTableBar : public juce::Component, public Tuning::TableBar
{
public:
    TuningTableBar(qvr_midi::MIDIProcessor& engine, Tuning::BarOptions options);
    ~TuningTableBar() override;

    juce::Component& get_component() override { return *this; }
    int get_current_index() const override { return bar.get_current_index(); }
    juce::String get_current_name() const override { return bar.get_current_name(); }
    void set_current_name(const juce::String& name) override;
    bool get_alert() const override { return bar.is_alert_shown(); }
    void post_alert(bool on) override { bar.postCommandMessage(on ? 3 : 4); }
    void select_preset(int index, bool send) override { bar.select_preset(index, send, false, true); }
    void update_preset_names() override { bar.update_preset_names(true); }

    void resized() override;

private:
    Tuning::BarOptions options;
    Presets_UI bar;
};

} // namespace qvr_gui
