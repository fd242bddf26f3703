#pragma once

#include "sequencer/gui/Motion.h"
#include "sequencer/gui/SynthSeq.h"
#include "window/WindowPage.h"

namespace qvr_gui
{

/** Registers the motion page ("Motion") and the step-sequencer page ("SynthSeq") with the main
    window's page registry. The window gets a page only while its feature flag ("has_motion",
    "has_synth_seq") is on and the application's configuration gives it something to edit
    (motion steps, sequencer tracks). */
void register_sequencer_pages();

/** Sends the current preset as the main window does for its pages: the preset (working slot 0 of
    the current-presets store) takes the live parameter values, the main window stores its pages
    into it, and the MIDI engine sends it to the synthesizer's edit buffer. False when nothing
    went out. */
bool send_current_preset(UIComponent_Base& page);

/** The motion page as the main window shows it: it answers its own listener calls the way the
    main window does and takes the window's preset calls. A preset the window shows or stores the
    page into becomes the reference of the page's edited mark; a motion file the page loads does
    not (it is an edit of the patch). */
class Window_Motion : public Motion, public Motion::Listener, public Window_Page
{
public:
    /** A page of `app` configured with `config` and its parameter list. */
    Window_Motion(qvr_app::AudioApp_Interface* app, const qvr_midi::MotionConfig& config);
    ~Window_Motion() override;

    void send() override { send_current_preset(*this); }
    void load_from_preset(qvr_midi::Preset& preset) override;
    void store_to_preset(qvr_midi::Preset& preset) override { store_into(preset); }
    void show_preset(qvr_midi::Preset& preset) override;
    void show_edit(qvr_midi::Preset& edit, qvr_midi::Preset& reference) override;
    void store_into(qvr_midi::Preset& preset) override;
    bool has_unstored_edits() const override { return differs_from_stored(); }
};

/** The step-sequencer page as the main window shows it (see Window_Motion). */
class Window_SynthSeq : public SynthSeq, public SynthSeq::Listener, public Window_Page
{
public:
    /** A page of `app` configured with `config`. */
    Window_SynthSeq(qvr_app::AudioApp_Interface* app, const qvr_midi::SynthSeqConfig& config);
    ~Window_SynthSeq() override;

    void send() override { send_current_preset(*this); }
    void load_from_preset(qvr_midi::Preset& preset) override;
    void store_to_preset(qvr_midi::Preset& preset) override { store_into(preset); }
    void show_preset(qvr_midi::Preset& preset) override;
    void show_edit(qvr_midi::Preset& edit, qvr_midi::Preset& reference) override;
    void store_into(qvr_midi::Preset& preset) override;
    bool has_unstored_edits() const override { return differs_from_stored(); }
};

} // namespace qvr_gui
