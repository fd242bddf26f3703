#include "browser/BrowserPages.h"
#include "browser/FavouritesPage.h"
#include "browser/PresetsBarFactory.h"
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

// The plug-in entry point: JUCE's format wrappers call this to create the processor. The
// start-up routine runs at once, before the wrapper sees the processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    qvr_tq::Vire::register_main_gui();
    qvr_gui::register_presets_bar();
    qvr_app::register_skin_builder();
    qvr_gui::register_bulk_task_window();
    qvr_gui::register_keyboard_pages(); // the pages of the higher folders the main window shows
    qvr_gui::register_sequencer_pages();
    qvr_gui::register_perform_pages();
    qvr_gui::register_modulation_pages();
    qvr_gui::register_browser_pages();
    qvr_gui::register_favourites_page();
    qvr_gui::register_sub_panel(); // after the perform pages: it owns the randomise and morph panels
    auto* processor = new qvr_tq::Vire::AudioProcessor(&qvr_audio_app::create_editor_for);
    processor->post_create();
    return processor;
}
