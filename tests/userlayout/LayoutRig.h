#pragma once
// A plug-in instance with its main window and custom layout page on a settings folder that
// outlives it (so that a second instance starts on what the first stored), and helpers to pick
// parameters for cells through the page's own pickers.

#include "WindowRig.h"

#include "pages/layouts/CustomLayout.h"
#include "pages/layouts/UserLayout.h"
#include "doubles/ScriptedDialogs.h"

#include <memory>

namespace tq_layout
{

/** One running instance on an existing data root. */
struct Instance
{
    explicit Instance(juce::StringPairArray settings = {});
    ~Instance();

    qvr_gui::MainGUI_Base& window();
    qvr_gui::CustomLayout& page();
    qvr_midi::UserLayout& layout();
    qvr_midi::Parameters& table();
    qvr_app::AppState& state();
    /** Opens the instrument's port and completes the handshake and first fetch. */
    void connect();
    /** The deferred wiring: the synth sections listen to their controls. */
    void wire();
    /** Delivers what the instrument sent and runs the posted messages until the exchange has
        come to rest (a failure of the running test when it never does). */
    void settle();

    std::unique_ptr<qvr_platform::InMemoryMidiDevices> devices;
    std::unique_ptr<qvr_platform::ScopedMidiDeviceService> scoped;
    std::unique_ptr<qvr_tq::Vire::AudioProcessor> processor;
    std::unique_ptr<tq_sim::Synth_Simulator> sim;
    qvr_audio_app::AudioApp_Base* app = nullptr;
};

/** Scripted dialogs, the page's name prompts among them, for the test's lifetime. */
struct Scripted_Prompts
{
    /** The answer the next name prompt gives (once the messages have run): the result of its
        button and the text. */
    void answer(int result, const juce::String& text);
    /** Every name prompt shown so far, oldest first. */
    std::vector<qvr_platform::ScriptedDialogs::Record> shown() const;

    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scope{dialogs};
};

/** Picks parameter `p` (null: "None") in cell `i`'s picker as a click on its grid does. */
void pick(qvr_gui::CustomLayout& page, int i, qvr_midi::Parameter* p);
/** The first offered parameter that `accept` takes, or null. */
qvr_midi::Parameter* first_offered(qvr_gui::CustomLayout& page,
                                   const std::function<bool(const qvr_midi::Parameter&)>& accept);
/** A plain 0..127 parameter sent as one CC (`nrpn` false) or a 7-bit NRPN, which the
    instrument keeps in its image, and whose control on the synth pages is a labelled slider
    (`on_pages`) or which has no control there. */
qvr_midi::Parameter* plain_parameter(qvr_gui::CustomLayout& page, bool nrpn, int skip = 0, bool on_pages = true);

} // namespace tq_layout
