#pragma once

#include "controls/MultiCombo.h"
#include "pages/UIComponent_Base.h"

#include <functional>

namespace qvr_midi
{
class Parameters;
class Presets;
} // namespace qvr_midi

namespace qvr_gui
{

/** What the randomise and the morph panel share: two choosers of the presets bar's presets,
    each of which sends the preset chosen in it to the synthesizer, and the exclude button, which
    switches the parameter table's exclusion mode of the panel's kind (a click on a control of the
    editor pages then excludes its parameter from randomising or from morphing). Message thread
    only. */
class Preset_Pair_Panel : public UIComponent_Base
{
public:
    /** Which exclusion the panel's exclude button switches; the number is the table's mode. */
    enum class Exclusion
    {
        randomise = 1,
        morph = 2
    };

    /** Told when the exclusion mode changed (the owner switches the other panel's off). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The exclude button changed to `on`. */
        virtual void exclude_changed(bool on) = 0;
    };

    /** The panel `name`, whose exclude button reads `exclude_text` (shorter on the phone). */
    Preset_Pair_Panel(const juce::String& name, Exclusion kind, const juce::String& exclude_text);
    ~Preset_Pair_Panel() override;

    void add_listener(Listener* listener) { listeners.add(listener); }
    void remove_listener(Listener* listener) { listeners.remove(listener); }

    /** Marks the excluded controls in the main window (on) or gives them their colours back;
        the mode is the exclusion's number. Unset, nothing is marked. */
    std::function<void(bool on, int mode)> show_excluded_controls;

    MultiCombo preset_1_box{"Preset 1"};
    MultiCombo preset_2_box{"Preset 2"};
    juce::TextButton exclude_button;

protected:
    /** Fills both choosers with `names` (8 columns) and selects the first two entries. */
    void fill_choosers(const juce::StringArray& names);
    /** Sends the preset chosen in `chooser` to the synthesizer (nothing without a choice). */
    void send_chosen(const juce::ComboBox& chooser);
    /** The exclude button was clicked: the table's exclusion mode, the application state's flag
        and the window's marks follow its state; switched off, the choices made meanwhile are
        kept and the stored ones apply again. The listeners hear of it. */
    void exclude_clicked();

    qvr_midi::Parameters* table();
    qvr_midi::Presets* store();

private:
    Exclusion kind;
    juce::ListenerList<Listener> listeners;
};

} // namespace qvr_gui
