#include "plugin/PageComposition.h"

#include "browser/BrowserPages.h"
#include "browser/FavouritesPage.h"
#include "browser/PresetsBarFactory.h"
#include "controls/ControlUpdates_Widgets.h"
#include "controls/TonquillLookAndFeel.h"
#include "controls/skins/Skin_Renderer.h"
#include "device/VireAudioProcessor.h"
#include "editor/VireMainGUI.h"
#include "modulation/ModulationPages.h"
#include "perform/KeyboardPages.h"
#include "perform/PerformPages.h"
#include "perform/SubPanel.h"
#include "presets/gui/BulkPresetTask.h"
#include "sequencer/gui/SequencerPages.h"
#include "shell/gui/AudioProcessorEditor_Base.h"
#include "tuning/gui/TuningPages.h"

#include <optional>

namespace qvr_gui
{
void register_plugin_pages()
{
    register_control_updates(); // how parameter values reach the bound widgets
    register_default_look_and_feel(); // how the application objects reset JUCE's default look
    register_presets_bar();
    qvr_app::register_skin_builder();
    register_bulk_task_window();
    register_keyboard_pages(); // the pages of the higher folders the main window shows
    register_sequencer_pages();
    register_tuning_pages();
    register_perform_pages();
    register_modulation_pages();
    register_browser_pages();
    register_favourites_page();
    register_sub_panel(); // after the perform pages: it owns the randomise and morph panels
}

juce::AudioProcessor* create_plugin_processor()
{
    // A VST3 host may build the instance on a thread of its own while JUCE's message thread runs
    // beside it (on Linux the wrapper's own thread, until the host lends its run loop). The start-up
    // makes objects whose updates and timers run on that message thread at once (the MIDI ports
    // refresh their device lists), so the message thread is held still until the instance is
    // whole, as the wrappers hold it while they delete one.
    std::optional<juce::MessageManagerLock> message_thread_held;
    if (!juce::MessageManager::existsAndIsCurrentThread())
        message_thread_held.emplace();
    qvr_tq::Vire::register_main_gui();
    register_plugin_pages();
    auto* processor = new qvr_tq::Vire::AudioProcessor(&qvr_audio_app::create_editor_for);
    processor->post_create();
    return processor;
}
} // namespace qvr_gui
