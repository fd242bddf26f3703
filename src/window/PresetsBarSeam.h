#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qvr_midi
{
class Presets;
}

namespace qvr_gui
{
class MainGUI_Base;

/** What the main window asks of its presets bar beyond being a component: the bar lives in a
    higher folder, the bar the factory builds implements this. Message thread only. */
class Presets_Bar_Interface
{
public:
    virtual ~Presets_Bar_Interface() = default;
    /** Attaches `store` (the patch or the multi store) with the window as preset listener. */
    virtual void attach_store(qvr_midi::Presets* store) = 0;
    /** The store the bar shows (null before one is attached). */
    virtual qvr_midi::Presets* get_attached_store() const = 0;
    /** Installs (empty: removes) the question a single initialisation asks first; it gets a
        continuation that takes the chosen part (-1 all). */
    virtual void set_part_question(std::function<void(std::function<void(int)>)> question) = 0;
    /** The Send button's alert. */
    virtual void set_send_alert(bool on) = 0;
    /** The name the bar takes as its current one. */
    virtual void take_current_name(const juce::String& name) = 0;
    /** Whether the bar offers "Send" (some controls only reach the synthesizer through it). */
    virtual bool offers_send() const { return false; }
    /** Steps to the next (inc) or previous (dec) preset, a whole bank with `bank`; the bar asks
        first whether unsaved changes may be discarded. */
    virtual void inc_preset(bool bank) = 0;
    virtual void dec_preset(bool bank) = 0;
    /** Applies preset `index` of the attached store to the parameters (-1: the current one); with
        `send` the synthesizer gets it, with `value` every value is forced, with `show` the combos
        follow. */
    virtual void select_preset(int index, bool send, bool value, bool show) = 0;
    /** Selects preset `index` of the attached store on a later turn of the message loop (-1: the
        current one; an index outside the store is ignored): the combos follow and the preset is
        applied, sent to the synthesizer only with `send`; with `refresh` the bar's lists are
        rebuilt too. */
    virtual void set_selected_preset(int index, bool send, bool refresh) = 0;
    /** The combos show preset `index` of the store (-1: the current one) without applying it. */
    virtual void show_preset_index(int index) = 0;
    /** Shows preset combo entry `index`. */
    virtual void set_preset_combo(int index) = 0;
    /** The caption of the bar's "Reload" button ("Reload All" while "All" is long-pressed). */
    virtual void set_reload_text(const juce::String& text) = 0;
};

/** Builds the main window's presets bar, attached to the window's patch store. The presets bar
    lives in a higher folder than the window: that folder registers the factory, the window only
    asks for the component. */
using Presets_Bar_Factory = std::function<std::unique_ptr<juce::Component>(MainGUI_Base& window)>;

/** Registers the factory for the whole process (an empty one: the window keeps its placeholder). */
void set_presets_bar_factory(Presets_Bar_Factory factory);

/** A presets bar for `window` from the registered factory, or null without one. */
std::unique_ptr<juce::Component> create_presets_bar(MainGUI_Base& window);

} // namespace qvr_gui
