// The main window's frame: construction and teardown, size and zoom, the 50 ms timer, the command
// messages, the stored state and the refresh after a restored plug-in state.
#include "window/MainGUI_Base.h"

#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "platform/Clock.h"
#include "core/AppState.h"
#include "shell/AudioApp_Base.h"
#include "core/Helpers.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "shell/gui/AudioProcessorEditor_Base.h"

namespace qvr_gui
{
MainGUI_Base::MainGUI_Base(qvr_app::AudioApp_Interface* application) : app(application), self(this)
{
    setName("Main_GUI");
    setOpaque(true);
    if (auto* state = app != nullptr ? app->get_app_state() : nullptr)
    {
        status_bar_height = (int)state->get_property_with_default("status_bar_h", 20);
        button_bar_height = (int)state->get_property_with_default("button_bar_h", 20);
    }
    int w = 0, h = 0;
    get_natural_size(w, h);
    setSize(juce::jmax(1, w), juce::jmax(1, h));

    if (app != nullptr)
        app->set_main_gui(this);
    if (auto* processor = get_processor())
        processor->add_listener(this);
    startTimer(timer_period_ms);
}

MainGUI_Base::~MainGUI_Base()
{
    stopTimer();
    if (auto* processor = get_processor())
        processor->remove_listener(this);
}

qvr_audio_app::AudioProcessor_Base* MainGUI_Base::get_processor() const
{
    auto* base = dynamic_cast<qvr_audio_app::AudioApp_Base*>(app);
    return base != nullptr ? base->get_processor() : nullptr;
}

//==================================================================================================
// Size and zoom

void MainGUI_Base::get_natural_size(int& width, int& height) const
{
    if (qvr_audio_app::is_mobile_layout())
    {
        const auto area = qvr_audio_app::Layout::get_screen_area();
        width = area.getWidth();
        height = area.getHeight();
        return;
    }
    width = content_width();
    height = content_height() + button_bar_height + 10;
}

void MainGUI_Base::update_size()
{
    get_natural_size(requested_width, requested_height);
    setSize(juce::jmax(1, requested_width), juce::jmax(1, requested_height));
}

void MainGUI_Base::set_scale(float new_scale, bool, bool no_apply, bool skip_if_busy)
{
    if (skip_if_busy && changing_scale)
        return;
    if (!std::isfinite(new_scale) || new_scale <= 0.0f)
        return;
    zoom = new_scale;
    if (!no_apply)
        apply_scale(zoom * scale);
}

void MainGUI_Base::apply_scale(float factor)
{
    const juce::ScopedValueSetter<bool> busy(changing_scale, true);
    if (qvr_audio_app::is_mobile_layout())
    {
        auto& desktop = juce::Desktop::getInstance();
        if (std::abs(desktop.getGlobalScaleFactor() - factor) > std::numeric_limits<float>::epsilon())
            desktop.setGlobalScaleFactor(factor);
        return;
    }
    setTransform(juce::AffineTransform::scale(factor));
    zoom_deadline = qvr_platform::millis() + zoom_settle_ms;
    zoom_pending_store = true;
}

//==================================================================================================
// State

void MainGUI_Base::read_state(const juce::XmlElement& element)
{
    using qvr_audio_app::ProcessWide;
    auto* mp = app != nullptr ? app->get_midi_processor() : nullptr;
    if (mp != nullptr && mp->load_with_settings.load() &&
        (ProcessWide::is_standalone || ProcessWide::is_vst2) && element.hasAttribute("zoom"))
        zoom = (float)element.getDoubleAttribute("zoom", zoom);
    presets_loaded();
}

void MainGUI_Base::save_state(juce::PropertiesFile* properties)
{
    if (properties == nullptr)
        return;
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (state == nullptr || !state->get_flag("tqcontrol"))
        properties->setValue("zoom_" + qvr_audio_app::get_plugin_format_name(), (double)zoom);
    // The XY pads and the performance controls write their own keys once they exist.
}

void MainGUI_Base::restore_state(juce::PropertiesFile*)
{
    // The view buttons and panels this restores (colours, XY pads, performance controls) come
    // with the full window.
}

void MainGUI_Base::presets_loaded()
{
    if (app == nullptr || app->is_external())
        return;
    if (!juce::MessageManager::existsAndIsCurrentThread())
        postCommandMessage(command_preset_names);
    else
        repaint();
}

void MainGUI_Base::loader_completed()
{
    presets_loaded_flag = true;
    postCommandMessage(command_presets_loaded);
}

void MainGUI_Base::shown()
{
    repaint();
}

void MainGUI_Base::refresh_from_edit_buffer(int, bool)
{
    ++edit_buffer_refresh_count;
    if (auto* table = app != nullptr ? app->get_parameters() : nullptr)
        table->refresh_controls(false);
    repaint();
}

void MainGUI_Base::plugin_state_changed(bool)
{
    ++state_refresh_count;
    if (auto* table = app != nullptr ? app->get_parameters() : nullptr)
        table->refresh_controls(false);
    repaint();
}

//==================================================================================================
// Timer and commands

void MainGUI_Base::timerCallback()
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return;

    // A zoom change that has settled is stored with the other settings.
    if (zoom_pending_store && (int32_t)(qvr_platform::millis() - zoom_deadline) >= 0)
    {
        zoom_pending_store = false;
        if (app != nullptr)
            app->save_auto_save(true);
    }

    // Values the synthesizer or the host changed reach the controls.
    if (auto* mp = app != nullptr ? app->get_midi_processor() : nullptr)
        if (mp->refresh_enabled.load() && mp->get_controller_applied())
        {
            mp->set_controller_applied(false);
            if (auto* table = app->get_parameters())
                table->refresh_controls(true);
        }

    if (start_countdown > 0)
        --start_countdown; // the deferred control wiring comes with the pages
}

void MainGUI_Base::handleCommandMessage(int command_id)
{
    switch (command_id)
    {
    case command_startup:
        start_up();
        break;
    case command_dump_applied:
        update_all();
        break;
    case command_wavetables:
        wavetables_changed();
        break;
    case command_preset_names:
        repaint();
        break;
    case command_reattach:
        reattach();
        break;
    case command_presets_loaded:
        browse_enabled = presets_loaded_flag.load();
        repaint();
        break;
    default:
        break;
    }
}

void MainGUI_Base::start_up()
{
    using qvr_audio_app::ProcessWide;
    ++startup_count;
    auto* mp = app != nullptr ? app->get_midi_processor() : nullptr;
    auto* state = app != nullptr ? app->get_app_state() : nullptr;

    if (!qvr_audio_app::is_mobile_layout() && state != nullptr && state->get_flag("has_setup"))
        apply_scale(zoom * scale);
    setVisible(true);
    if (mp != nullptr)
        mp->fetch_current(app->take_pending_flag(false));
    start_countdown = start_countdown_ticks;
    if (state != nullptr && !static_cast<bool>(state->get_property_or("default_skin_set", false)))
    {
        state->set_property("skin", 4);
        state->set_property("default_skin_set", true);
    }
    if (mp != nullptr)
        mp->start();
    if (app != nullptr)
        app->load_presets_in_bg(true);
}

void MainGUI_Base::reattach()
{
    ++reattach_count;
    if (auto* table = app != nullptr ? app->get_parameters() : nullptr)
        table->fetch_host_state();
    // The editor may already have closed again.
    if (auto* editor = dynamic_cast<qvr_audio_app::AudioProcessorEditor_Base*>(
            app != nullptr ? app->get_active_editor() : nullptr))
    {
        editor->set_main_gui(this);
        editor->attach_main_gui(true);
    }
    apply_scale(zoom * scale);
    repaint();
}

void MainGUI_Base::update_all()
{
    if (auto* table = app != nullptr ? app->get_parameters() : nullptr)
        table->update_dirty_state(true, nullptr);
    repaint();
}

//==================================================================================================
// Painting

void MainGUI_Base::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF202020));
    auto area = getLocalBounds().reduced(20);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(24.0f));
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    const auto title = state != nullptr ? state->get_app_name() : juce::String("Tonquill-Vire");
    g.drawText(title, area.removeFromTop(40), juce::Justification::centredLeft);
    g.setFont(juce::Font(15.0f));
    g.setColour(juce::Colours::lightgrey);
    const auto version = app != nullptr ? app->get_version_string() : juce::String();
    g.drawText("Version " + version, area.removeFromTop(24), juce::Justification::centredLeft);
}

} // namespace qvr_gui
