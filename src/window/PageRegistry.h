#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qvr_gui
{
class MainGUI_Base;

/** Builds the page of one place of the main window (a `Panel_Slot`) whose class lives in a
    folder above the window (keyboard, drum pads, tuning, motion, step sequencer, MIDI monitor,
    ...). It runs on the message thread while the window builds that place: for the places made
    at construction the edition's part of the window does not exist yet, so a factory uses only
    the framework window's services (application, options, keyboard listener). It may answer
    null (no page for this window). */
using Page_Factory = std::function<std::unique_ptr<juce::Component>(MainGUI_Base& window)>;

/** The process-wide list of page factories by place name ("Keyboard", "Drumpad", "Tuning",
    "Motion", "SynthSeq", "MIDI_Monitor", ... : the component names of the window's places).
    The composition root (the plug-in's entry point, or a test) registers the pages of the higher
    folders before the first window is built; the window asks for a page whenever it makes a
    place. A place without a factory stays an empty place holder. Any thread. */
class Page_Registry
{
public:
    Page_Registry() = delete;

    /** Registers `factory` for the place `name`, replacing an earlier one; an empty factory
        removes it. */
    static void set_factory(const juce::String& name, Page_Factory factory);
    /** Whether a factory is registered for `name`. */
    static bool has_factory(const juce::String& name);
    /** The page for `name` built by its factory for `window`, or null without one. */
    static std::unique_ptr<juce::Component> create(const juce::String& name, MainGUI_Base& window);
    /** Removes every factory (tests that register their own pages). */
    static void clear();
};

} // namespace qvr_gui
