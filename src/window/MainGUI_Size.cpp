// The main window's size, full-screen mode and the refresh after a settings change.
#include "window/MainGUI_Base.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessFlag.h"
#include "core/ProcessWide.h"
#include "shell/gui/AudioProcessorEditor_Base.h"
#include "window/Setup.h"
#include "window/TabletSetup.h"

namespace qvr_gui
{

namespace
{
using qvr_audio_app::process_flag;
} // namespace

juce::Component* MainGUI_Base::get_editor_component() const
{
    if (auto* editor = app != nullptr ? app->get_active_editor() : nullptr)
        return editor;
    return getParentComponent();
}

juce::Point<int> MainGUI_Base::design_size() const
{
    const auto size = get_content_size();
    return {size[0], size[1]};
}

void MainGUI_Base::set_window_size(int width, int height)
{
    using qvr_audio_app::ProcessWide;
    if (width == 0 && height == 0)
        return;
    auto* editor = get_editor_component();

    if (qvr_audio_app::is_mobile_layout())
    {
        if (width == requested_width && height == requested_height)
            return;
        if (editor != nullptr)
            editor->setBounds(editor->getX(), editor->getY(), width, height);
        requested_width = width;
        requested_height = height;
        setBounds(getX(), getY(), width, height);
        return;
    }

    if (editor == nullptr)
    {
        // A window shown by nobody yet (or offscreen) sizes itself.
        requested_width = width;
        requested_height = height;
        setSize(juce::jmax(0, width), juce::jmax(0, height));
        return;
    }
    // The editor's size is its unscaled size: the one it was given, or its bounds.
    auto* base = dynamic_cast<qvr_audio_app::AudioProcessorEditor_Base*>(editor);
    const bool same = base != nullptr ? base->get_natural_width() == width && base->get_natural_height() == height
                                      : editor->getWidth() == width && editor->getHeight() == height;
    if (same)
    {
        // The editor already has this size; a window it does not hold yet takes it itself.
        requested_width = width;
        requested_height = height;
        if (getParentComponent() != editor && (getWidth() != width || getHeight() != height))
            setSize(width, height);
        return;
    }
    requested_width = width;
    requested_height = height;
    if (!ProcessWide::is_standalone && !ProcessWide::is_plugin())
    {
        width = (int)((float)width * zoom * scale);
        height = (int)((float)height * zoom * scale);
    }
    juce::Desktop::getInstance();
    if (base != nullptr)
    {
        base->set_gui_size(width, height);
        base->resized();
    }
}

void MainGUI_Base::fit_standalone_editor()
{
    auto* editor = dynamic_cast<qvr_audio_app::AudioProcessorEditor_Base*>(
        app != nullptr ? app->get_active_editor() : nullptr);
    if (editor == nullptr || getParentComponent() != editor)
        return;
    // The program made its editor at 1 x 1 before the window existed.
    if (editor->get_main_gui() == nullptr)
        editor->set_main_gui(this);
    if (editor->getConstrainer() != &editor->get_constrainer())
        editor->setConstrainer(&editor->get_constrainer());
    editor->attach_main_gui(true);

    // The program placed its frame for the 1 x 1 editor: a frame that now reaches past the screen
    // is centred on it instead.
    auto* frame = editor->getTopLevelComponent();
    const auto area = qvr_audio_app::Layout::get_screen_area();
    if (frame != nullptr && frame != editor && !area.isEmpty() && !area.contains(frame->getBounds()))
    {
        auto bounds = frame->getBounds().withCentre(area.getCentre());
        bounds.setPosition(juce::jmax(area.getX(), bounds.getX()), juce::jmax(area.getY(), bounds.getY()));
        frame->setBounds(bounds);
    }
}

void MainGUI_Base::set_full_screen(bool on)
{
    auto* editor = get_editor_component();
    auto* top = editor != nullptr ? editor->getTopLevelComponent() : getTopLevelComponent();

    full_screen = on;
    resized();
    update_visibility();

    // Sizing the frame must not rescale the window through the editor meanwhile.
    const juce::ScopedValueSetter<bool> busy(changing_scale, true);
    if (auto* frame = dynamic_cast<juce::AudioProcessorEditor*>(editor))
    {
        auto* base = dynamic_cast<qvr_audio_app::AudioProcessorEditor_Base*>(frame);
        if (on)
            frame->setConstrainer(nullptr);
        else if (base != nullptr)
            frame->setConstrainer(&base->get_constrainer());
        frame->setResizable(!on, !on);
    }

    if (on)
    {
        if (top != nullptr)
            saved_bounds = top->getBounds();
        // The whole screen is shown at its own size; the user's zoom is kept for the return.
        if (zoom * scale != 1.0f)
            apply_scale(1.0f);
        const auto area = qvr_audio_app::Layout::get_screen_area();
        int width = juce::jmax(0, area.getWidth());
        int height = juce::jmax(0, area.getHeight() - 3);
        if (top != nullptr && top != this)
        {
            top->setBounds(area.getX(), area.getY(), width, height);
            // A frame that keeps its title bar and border gives its content (the editor) less
            // than the screen: the window takes what the content gets, so that none of it is cut.
            if (auto* frame_window = dynamic_cast<juce::ResizableWindow*>(top))
            {
                const auto inner = frame_window->getContentComponentBorder().subtractedFrom(frame_window->getLocalBounds());
                width = juce::jmax(0, inner.getWidth());
                height = juce::jmax(0, inner.getHeight());
            }
        }
        setBounds(0, 0, width, height);
    }
    else
    {
        if (top != nullptr && top != this)
            top->setBounds(saved_bounds);
        const auto size = design_size();
        setBounds(0, 0, size.x, size.y);
        // The zoom the window had before full screen.
        apply_scale(zoom * scale);
    }
}

void MainGUI_Base::refresh_after_settings()
{
    auto* panel = dynamic_cast<UIComponent_Base*>(get_setup_component());
    if (qvr_audio_app::is_mobile_layout())
        if (auto* tablet = dynamic_cast<TabletSetup*>(tablet_setup.get()))
            if (auto* hosted = tablet->get_setup_component())
                panel = hosted;
    if (panel != nullptr)
        panel->update_layout();
    if (auto* bar = dynamic_cast<UIComponent_Base*>(&get_presets_bar()))
        bar->update_layout();
    // The panels' own layouts come first: the window then places them.
    resized();
    set_view_mode(-1);
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (state != nullptr && state->get_flag("has_main_selector"))
        logo_button.setVisible(!process_flag("show_info"));
}

} // namespace qvr_gui
