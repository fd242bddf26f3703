#include "device/VireAudioProcessor.h"
#include "editor/VireMainGUI.h"
#include "plugin/PageComposition.h"
#include "shell/gui/AudioProcessorEditor_Base.h"

// The plug-in entry point: JUCE's format wrappers call this to create the processor. The
// start-up routine runs at once, before the wrapper sees the processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    qvr_tq::Vire::register_main_gui();
    qvr_gui::register_plugin_pages();
    auto* processor = new qvr_tq::Vire::AudioProcessor(&qvr_audio_app::create_editor_for);
    processor->post_create();
    return processor;
}
