#include "shell/gui/AudioProcessorEditor_Base.h"

#include "controls/RetainedFrame.h"
#include "controls/skins/Skin_Images.h"
#include "controls/skins/Skin_Renderer.h"
#include "core/Skins.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"
#include "shell/AudioProcessor_Base.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"

namespace qvr_audio_app
{

AudioProcessorEditor_Base::AudioProcessorEditor_Base(AudioProcessor_Base& p)
    : juce::AudioProcessorEditor(p), owner(p), tooltip_window(this)
{
    setName("TQMain");
    setResizable(true, true);
}

void AudioProcessorEditor_Base::set_main_gui(qvr_app::MainGUI_Interface* gui)
{
    main_gui = gui;
    main_gui_component = gui != nullptr ? gui->get_component() : nullptr;
}

qvr_app::MainGUI_Interface* AudioProcessorEditor_Base::get_main_gui() const noexcept
{
    return main_gui_component != nullptr ? main_gui : nullptr;
}

AudioProcessorEditor_Base::~AudioProcessorEditor_Base()
{
    auto* gui = get_main_gui();
    if (ProcessWide::is_plugin())
    {
        if (auto* app = owner.get_app())
        {
            if (auto* store = app->get_presets())
            {
                if (auto* edit_buffer = store->get_work_preset(0))
                {
                    // The edit buffer keeps the state the user left; the edited marks stay.
                    edit_buffer->reset_values({});
                    edit_buffer->capture_live_values(0);
                    if (gui != nullptr)
                        gui->store_gui_data(edit_buffer);
                }
            }
        }
    }

    // The main window outlives the editor: detach it without deleting it.
    if (gui != nullptr)
        if (auto* component = gui->get_component())
            removeChildComponent(component);
    setConstrainer(nullptr);
}

void AudioProcessorEditor_Base::attach_main_gui(bool resize)
{
    auto* gui = get_main_gui();
    if (gui == nullptr)
        return;
    if (auto* component = gui->get_component())
    {
        // The main window outlives this editor: its last frame is kept for the next editor.
        qvr_gui::RetainedFrame::install(*component);
        if (component->getParentComponent() != this)
            addAndMakeVisible(component);
    }
    gui->shown();
    if (resize)
    {
        gui->update_size();
        int w = 0, h = 0;
        gui->get_natural_size(w, h);
        set_gui_size(w, h);
    }
}

void AudioProcessorEditor_Base::set_gui_size(int w, int h)
{
    natural_width = w;
    natural_height = h;
    auto* gui = get_main_gui();

    const int min_w = juce::jmax(0, (int) (minimum_scale * w));
    const int min_h = juce::jmax(0, (int) (minimum_scale * h));
    constrainer.setSizeLimits(min_w, min_h, juce::jmax(min_w, (int) (2.0 * w)), juce::jmax(min_h, (int) (2.0 * h)));
    constrainer.setFixedAspectRatio(h > 0 && w > 0 ? (double) w / (double) h : 0.0);

    const float scale = gui != nullptr ? gui->get_scale() : 1.0f;
    if (gui != nullptr)
        if (auto* component = gui->get_component())
            component->setSize(w, h);
    setSize((int) (w * scale), (int) (h * scale));
}

void AudioProcessorEditor_Base::follow_scale(double scale)
{
    if (natural_width <= 0 || natural_height <= 0 || !std::isfinite(scale) || scale <= 0.0)
        return;
    const int w = juce::jlimit(constrainer.getMinimumWidth(), constrainer.getMaximumWidth(),
                               (int) (natural_width * scale));
    const int h = juce::jlimit(constrainer.getMinimumHeight(), constrainer.getMaximumHeight(),
                               (int) (natural_height * scale));
    if (w != getWidth() || h != getHeight())
        setSize(w, h);
}

void AudioProcessorEditor_Base::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF000000));
}

void AudioProcessorEditor_Base::resized()
{
    auto* gui = get_main_gui();
    if (gui == nullptr || natural_width == 0)
        return;
    auto* component = gui->get_component();
    if (component == nullptr || !component->isVisible())
        return;
    const double scale = juce::jmax(minimum_scale, (double) getWidth() / (double) natural_width);
    gui->set_scale((float) scale, true, false, true);
}

juce::AudioProcessorEditor* create_editor_for(AudioProcessor_Base& processor)
{
    // The skin's knob strips decode while the window is built.
    if (auto skin = qvr_app::get_current_skin(); skin.renderer != nullptr)
        if (auto* images = skin.renderer->get_images())
            images->start_loading_knob_images();
    auto* editor = new AudioProcessorEditor_Base(processor);
    auto* app = processor.get_app();

    if (is_mobile_layout())
    {
        editor->setSize(1024, 768);
        processor.triggerAsyncUpdate();
    }
    else if (ProcessWide::is_plugin() && app != nullptr && app->ensure_gui(editor, false))
    {
        editor->set_main_gui(app->get_main_gui());
        editor->setConstrainer(&editor->get_constrainer());
        editor->attach_main_gui(true);
    }
    else
    {
        editor->setSize(1, 1);
        if (auto* top = editor->getTopLevelComponent())
            top->setVisible(false);
    }
    return editor;
}

} // namespace qvr_audio_app
