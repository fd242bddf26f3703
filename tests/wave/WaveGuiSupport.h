#pragma once
// Shared pieces of the section, wave display, wavetable editor and view tests: the edition's
// window on the simulated instrument (WindowRig), the deferred wiring of its sections, mouse
// gestures, the controllers the instrument heard, and dialogs that answer file choosers.

#include "WindowRig.h"

#include "editor/VireSynthMain.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace tq_wave
{

/** Settings for a window whose start-up help is not shown (it disables the pages). */
juce::StringPairArray no_help();

/** The sections listen to their controls (what the window does one second after start-up). */
void wire(qvr_gui::MainGUI_Base& w);

/** The single patch page of the rig's window. */
qvr_tq::Vire::SynthMain& page(tq_window::Window_Rig& rig);

/** A press at `from`, drags through `path`, and a release at the last point, in `c`'s coordinates. */
void stroke(juce::Component& c, juce::Point<float> from, const std::vector<juce::Point<float>>& path = {},
            juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);

/** The controllers the instrument received since the last clear, as "cc=value". */
juce::StringArray received_ccs(tq_window::Window_Rig& rig);

/** Dialogs that record messages and answer file choosers with a given file (empty: cancel). */
struct Chooser_Dialogs : qvr_platform::Dialogs
{
    void show_message(juce::MessageBoxIconType, const juce::String& title, const juce::String& message,
                      const juce::String&, std::function<void()> on_close) override;
    void ask_ok_cancel(juce::MessageBoxIconType, const juce::String& title, const juce::String&, const juce::String&,
                       const juce::String&, std::function<void(bool)> on_answer) override;
    void run_with_progress(std::unique_ptr<qvr_platform::ProgressTask>) override {}
    void choose_file_to_save(const juce::String& title, const juce::File& start, const juce::String& pattern,
                             FileChosen on_chosen) override;
    void choose_file_to_load(const juce::String& title, const juce::File& start, const juce::String& pattern,
                             FileChosen on_chosen) override;

    juce::File answer;        ///< the file every chooser picks
    juce::StringArray asked;  ///< titles of messages and choosers, with the suggested save name
};

} // namespace tq_wave
