/*
 * Frames the application's long-lived main window inside the short-lived editor a host opens. The
 * factory builds the editor and, for a desktop plug-in, stores the main window, installs the
 * constrainer and attaches the window at its natural size. From then on the natural size is the
 * reference: set_gui_size() and follow_scale() turn a scale into an editor size, and resized()
 * turns the editor's size back into a scale for the main window. The destructor saves the edit
 * buffer and detaches the window, which it does not own.
 */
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
    // The raw interface pointer cannot tell when its object is gone, so the SafePointer to the
    // component stands guard for it. A window without a component is therefore reported as null by
    // get_main_gui().
    main_gui = gui;
    main_gui_component = gui != nullptr ? gui->get_component() : nullptr;
}

qvr_app::MainGUI_Interface* AudioProcessorEditor_Base::get_main_gui() const noexcept
{
    return main_gui_component != nullptr ? main_gui : nullptr;
}

AudioProcessorEditor_Base::~AudioProcessorEditor_Base()
{
    // Everything below works on this one lookup; a main window that has already gone gives null,
    // and then only the live values are captured.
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
    // The constrainer is a member and is destroyed before the base class, which must not keep a
    // pointer to it.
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
    // Called once the component has its parent, on every attach, even when the size is left alone.
    gui->shown();
    if (resize)
    {
        // The window updates its size first, and only then is its natural size read.
        gui->update_size();
        int w = 0, h = 0;
        gui->get_natural_size(w, h);
        set_gui_size(w, h);
    }
}

void AudioProcessorEditor_Base::set_gui_size(int w, int h)
{
    // The first size an editor takes is placed by its program (a frame made for the 1 x 1 editor
    // is centred on the screen); later sizes keep the frame where the user put it.
    const bool resizing = natural_width > 0 && natural_height > 0;
    // Stored before setSize() below, because that call reaches resized(), which divides by
    // natural_width.
    natural_width = w;
    natural_height = h;
    auto* gui = get_main_gui();

    // A natural size of 1000 x 600 gives limits of 400 x 240 to 2000 x 1200. The jmax calls keep
    // each upper limit from falling below its lower one.
    const int min_w = juce::jmax(0, (int) (minimum_scale * w));
    const int min_h = juce::jmax(0, (int) (minimum_scale * h));
    constrainer.setSizeLimits(min_w, min_h, juce::jmax(min_w, (int) (2.0 * w)), juce::jmax(min_h, (int) (2.0 * h)));
    // A ratio of 0 switches the fixed proportions off, which also avoids dividing by a zero
    // height.
    constrainer.setFixedAspectRatio(h > 0 && w > 0 ? (double) w / (double) h : 0.0);

    // The window's zoom, lowered where the new size would not fit the display.
    const double scale = gui != nullptr ? fitting_scale(gui->get_scale()) : 1.0;
    if (gui != nullptr)
        if (auto* component = gui->get_component())
            component->setSize(w, h);
    // The component keeps its natural size while the editor takes the scaled one: 1000 x 600 at
    // 0.75 makes an editor of 750 x 450.
    setSize((int) (w * scale), (int) (h * scale));
    if (resizing)
        keep_frame_on_screen();
}

double AudioProcessorEditor_Base::follow_scale(double scale)
{
    // Before a natural size is known, or for a scale that is NaN, infinite or not positive,
    // nothing is resized and the caller gets its value back.
    if (natural_width <= 0 || natural_height <= 0 || !std::isfinite(scale) || scale <= 0.0)
        return scale;
    scale = fitting_scale(juce::jlimit(minimum_scale, 2.0, scale));
    const int w = (int)(natural_width * scale);
    const int h = (int)(natural_height * scale);
    // An unchanged size skips both calls, so the frame is not moved either.
    if (w != getWidth() || h != getHeight())
    {
        setSize(w, h);
        keep_frame_on_screen();
    }
    return scale;
}

double AudioProcessorEditor_Base::fitting_scale(double scale) const
{
    const auto area = Layout::get_screen_area();
    if (area.isEmpty() || natural_width <= 0 || natural_height <= 0)
        return scale;
    const auto border = frame_border();
    // With a 1920 x 1040 area, a 40 pixel title bar and a natural size of 1600 x 1200, room_w is
    // 1.2 and room_h is 1000 / 1200, so a requested 1.0 becomes about 0.83. The minimum scale wins
    // over fitting on a very small display.
    const double room_w = (area.getWidth() - border.getLeftAndRight()) / (double)natural_width;
    const double room_h = (area.getHeight() - border.getTopAndBottom()) / (double)natural_height;
    return juce::jmax(minimum_scale, juce::jmin(scale, room_w, room_h));
}

juce::BorderSize<int> AudioProcessorEditor_Base::frame_border() const
{
    auto* top = getTopLevelComponent();
    juce::BorderSize<int> border;
    if (top != nullptr && top != this)
    {
        // The frame follows the editor's size: what it has beyond the editor is its own.
        const auto inside = top->getLocalArea(this, getLocalBounds());
        // The order is top, left, bottom, right. An 800 x 600 editor at (5, 35) in an 810 x 640
        // window gives 35, 5, 5 and 5.
        border = juce::BorderSize<int>(juce::jmax(0, inside.getY()), juce::jmax(0, inside.getX()),
                                       juce::jmax(0, top->getHeight() - inside.getBottom()),
                                       juce::jmax(0, top->getWidth() - inside.getRight()));
    }
    // The native border lies outside the top component's bounds, so it is added to the part
    // measured inside them.
    if (auto* peer = top != nullptr ? top->getPeer() : nullptr)
        if (const auto drawn = peer->getFrameSizeIfPresent())
            border = border.addedTo(*drawn);
    return border;
}

void AudioProcessorEditor_Base::keep_frame_on_screen()
{
    auto* top = getTopLevelComponent();
    const auto area = Layout::get_screen_area();
    // An editor that is its own top-level component, or whose top is not on the desktop, is left
    // where it is.
    if (top == nullptr || top == this || !top->isOnDesktop() || area.isEmpty())
        return;
    juce::BorderSize<int> drawn;
    if (auto* peer = top->getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            drawn = *frame;
    const auto outer = drawn.addedTo(top->getBounds());
    if (area.contains(outer))
        return;
    // For an area from 0 to 1920, a frame 800 wide at x 1300 moves to 1120. If the frame is wider
    // than the area, the inner jmax keeps the range valid and the left edge is aligned instead.
    const int x =
        juce::jlimit(area.getX(), juce::jmax(area.getX(), area.getRight() - outer.getWidth()), outer.getX());
    const int y = juce::jlimit(area.getY(), juce::jmax(area.getY(), area.getBottom() - outer.getHeight()),
                               outer.getY());
    // x and y are for the outer frame, while the component's position excludes the native border,
    // so the border is added back.
    top->setTopLeftPosition(x + drawn.getLeft(), y + drawn.getTop());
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
    // Width alone decides the scale, since the constrainer holds the proportions: 900 pixels of a
    // natural 1200 give 0.75.
    const double scale = juce::jmax(minimum_scale, (double) getWidth() / (double) natural_width);
    gui->set_scale((float) scale, true, false, true);
}

// Builds the editor in one of three forms: a fixed size with an asynchronous update of the
// processor in a mobile layout, the attached main window in a desktop plug-in, or a hidden 1 x 1
// placeholder otherwise. The caller owns the result.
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
        // The window must be stored first, because attach_main_gui() returns at once without one.
        editor->set_main_gui(app->get_main_gui());
        editor->setConstrainer(&editor->get_constrainer());
        editor->attach_main_gui(true);
    }
    else
    {
        // The natural size stays 0 here, so the first set_gui_size() does not move the frame.
        editor->setSize(1, 1);
        if (auto* top = editor->getTopLevelComponent())
            top->setVisible(false);
    }
    return editor;
}

} // namespace qvr_audio_app
