#pragma once

#include "window/Views.h"

namespace juce
{
class Component;
class String;
} // namespace juce

namespace qvr_gui
{
class Randomiser_Interface;

/** What the side panel tells its owner (the main window): the panel opened or closed, and its
    content was laid out again. Message thread only. */
class SubPanel_Listener
{
public:
    virtual ~SubPanel_Listener() = default;
    /** A view of the panel was chosen: `shown` false for "Hide", true for any other. */
    virtual void set_sub_panel_shown(bool shown) = 0;
    /** The panel laid out its content again. */
    virtual void sub_panel_resized(bool) = 0;
};

/** The main window's handle on its side panel, whose class lives with the performance panels
    above the window: the window reaches it through its "SubPanel" place. Its modes are the
    window's side-panel modes except the motion and step-sequencer overlays, which the window
    shows itself. */
class SubPanel_Interface
{
public:
    virtual ~SubPanel_Interface() = default;
    /** The mode shown. */
    virtual Side_Mode get_mode() const = 0;
    /** Shows mode `mode` as a click on its button does (a mode the panel has no button for shows
        nothing); nothing when it is shown already. */
    virtual void show_mode(Side_Mode mode) = 0;
    /** The panel's randomiser, to which randomise requests go. */
    virtual Randomiser_Interface* get_randomiser() = 0;
    /** The background preset loading finished (or not): the panel's "Browse" button is enabled
        exactly then. */
    virtual void set_presets_loaded(bool loaded) = 0;
    /** The page the panel holds in its place `name` ("Favourites", "Browser") or as its own
        panel ("RandControls", "MorphControls"), or null. */
    virtual juce::Component* get_page(const juce::String& name) const = 0;
};

} // namespace qvr_gui
