#pragma once
// A plug-in instance (the real application, table and engine) whose main window is the
// edition's, on in-memory MIDI devices with the simulated instrument "Vire", with settings
// written before it starts; helpers to start the window and to connect to the instrument.

#include "SynthSimulator.h"
#include "TestSupport.h"

#include "device/VireApp.h"
#include "device/VireAppState.h"
#include "device/VireAudioProcessor.h"
#include "editor/VireMainGUI.h"
#include "doubles/InMemoryMidiDevices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tq_window
{

/** Restores the process-wide layout flags when it goes. */
struct Layout_Scope
{
    Layout_Scope(bool tablet, bool phone, bool phone_mode = false);
    ~Layout_Scope();
};

struct Window_Rig
{
    /** An instance in Zurezu mode (`zurezu`) or Vire mode, with `settings` in its ".properties"
        store before it starts. With `earlier_session` (the data folder an earlier instance left,
        see close_and_keep_data) the instance starts on a copy of what that session wrote. The
        processor is made as the plug-in format `type` makes it (the standalone program too). With
        `plugged_first` the instrument is there before the instance starts (its start-up opens the
        ports it remembers); `more_devices` adds further devices before the start. */
    explicit Window_Rig(bool zurezu = false, juce::StringPairArray settings = {},
                        const juce::File& earlier_session = {},
                        juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_VST3,
                        bool plugged_first = false,
                        const std::function<void(qvr_platform::InMemoryMidiDevices&)>& more_devices = {});
    ~Window_Rig();

    /** The main window, created and started (command -100 handled) on first use. */
    qvr_gui::MainGUI_Base& base_window();
    /** base_window as the edition's window. */
    qvr_tq::Vire::MainGUI& window() { return dynamic_cast<qvr_tq::Vire::MainGUI&>(base_window()); }
    /** The instance's own application state. */
    qvr_tq::Vire::AppState& state() const;
    /** Whether the window's start-up has run: it shows the window and starts the MIDI
        processor (neither happens before, whether an editor holds the window or not). */
    bool has_started(qvr_gui::MainGUI_Base& w) const;
    /** Opens port 0 on the instrument, completes the handshake and the first fetch. */
    void connect();
    /** Closes the instance as a user quits (what it saves on closing is written) and copies the
        data folder it leaves to `folder`, for a later Window_Rig to start from. */
    void close_and_keep_data(const juce::File& folder);
    /** Delivers what the instrument sent and runs the message loop until `done`. */
    bool settle_until(const std::function<bool()>& done, int timeout_ms = 3000);
    /** Delivers what the instrument sent and runs the posted messages until a delivery leaves no
        message waiting, and, while the window's clock runs, until its tick has brought changed
        values to the controls (a failure of the running test when that never happens). */
    bool settle();

    tq_test::TempDataRoot data_root;
    std::unique_ptr<qvr_platform::InMemoryMidiDevices> devices;
    std::unique_ptr<qvr_platform::ScopedMidiDeviceService> scoped;
    std::unique_ptr<qvr_tq::Vire::AudioProcessor> processor;
    std::unique_ptr<tq_sim::Synth_Simulator> sim;
    qvr_audio_app::AudioApp_Base* app = nullptr;
};

/** The pages the plug-in's entry point registers (qvr_gui::register_plugin_pages) for the windows
    made while it lives: the window as the product composes it. Removes every factory afterwards. */
struct Product_Pages
{
    Product_Pages();
    ~Product_Pages();
};

/** Posts a message to the message thread and answers whether it has arrived. The window
    handles its command messages in the order they were posted, so once the marker posted after
    a command has arrived, that command has been handled. */
std::function<bool()> message_marker();
/** A left click (press and release) at the centre of `c`. */
void click(juce::Component& c);
/** Paints `c` into an image of its size. */
juce::Image snapshot(juce::Component& c);
/** The number of pixels of `image` that are not black. */
int lit_pixels(const juce::Image& image);
/** How red the window's logo is drawn: the mean of red less the mean of green and blue over
    the pixels its button draws (0 for a grey logo, up to 255). */
double logo_redness(qvr_gui::MainGUI_Base& w);
/** The texts of the main selector's text buttons in layout order (fails the test without one). */
juce::StringArray selector_captions(qvr_gui::MainGUI_Base& w);
/** The texts of a combo's items in order. */
juce::StringArray items_of(const juce::ComboBox& combo);
/** The main selector's text button with that text (null when absent). */
juce::TextButton* selector_button(qvr_gui::MainGUI_Base& w, const juce::String& text);

} // namespace tq_window
