/*
 * Runs the plugin processor and its editor inside a desktop window and gives tests the means to
 * find, judge and click its components. The constructor builds processor, editor and frame in that
 * order, then pumps messages while the start-up runs; the destructor takes them down in reverse.
 * Clicks are sent to the native peer as mouse events, so JUCE decides which component receives
 * them. Button lookup rests on a walk of the component tree, while the reachability test works out
 * from geometry and hit testing what a click would meet.
 */
#include "ProductFrame.h"

#include "midi/MIDIProcessor.h"
#include "plugin/PageComposition.h"
#include "window/MainGUI_Base.h"

namespace tq_grid
{

/** What JUCE's standalone program puts on the desktop: a frame titled with the product's name
    whose content holds the processor's editor and follows its size. */
class Product_Frame::Frame : public juce::DocumentWindow, private juce::ComponentListener
{
public:
    explicit Frame(juce::AudioProcessorEditor& e)
        : juce::DocumentWindow("Tonquill-Vire", juce::Colours::darkgrey,
                               juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
          editor(e)
    {
        setUsingNativeTitleBar(false);
        content.addAndMakeVisible(editor);
        editor.addComponentListener(this);
        // The content needs the editor's size before it is handed over, since the true passed
        // below makes the window fit its content.
        follow_editor();
        setContentNonOwned(&content, true);
        setTopLeftPosition(0, 0);
        setVisible(true);
    }

    ~Frame() override
    {
        // The editor outlives this frame, so it must not keep a listener that is gone. The content
        // is a member and dies before the DocumentWindow base, so the window lets go of it first.
        editor.removeComponentListener(this);
        clearContentComponent();
    }

    void closeButtonPressed() override { setVisible(false); }

private:
    void componentMovedOrResized(juce::Component&, bool, bool resized) override
    {
        // Moves are ignored, among them the one follow_editor itself makes when it puts the editor
        // back at the origin.
        if (resized)
            follow_editor();
    }

    void follow_editor()
    {
        content.setSize(editor.getWidth(), editor.getHeight());
        editor.setTopLeftPosition(0, 0);
    }

    juce::AudioProcessorEditor& editor;
    juce::Component content;
};

Product_Frame::Product_Frame()
{
    // JUCE reads this setting while a processor is being constructed, so it has to come before the
    // creation; it is reset afterwards so that later processors are not marked standalone.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    plugin.reset(qvr_gui::create_plugin_processor());
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    editor = plugin->createEditorIfNeeded();
    holder = std::make_unique<Frame>(*editor);
    // The program's message loop runs the start-up: the window attaches, starts (it shows, the
    // MIDI processor runs and the countdown to the control wiring begins), and a moment later
    // connects its controls to their parameters (the countdown has run out).
    tq_test::pump_messages_until(
        [this]
        {
            for (auto* child : editor->getChildren())
                if (auto* w = dynamic_cast<qvr_gui::MainGUI_Base*>(child))
                {
                    // The app can still be null while the window is starting, so each step is
                    // tested before the next is used; a false answer just keeps the messages
                    // pumping.
                    auto* engine = w->get_app() != nullptr ? w->get_app()->get_midi_processor() : nullptr;
                    return w->isShowing() && editor->getWidth() > 100 && engine != nullptr && engine->is_started() &&
                           w->get_start_countdown() == 0;
                }
            return false;
        },
        10000);
    tq_test::pump_messages(100);
}

Product_Frame::~Product_Frame()
{
    // The order matters: the frame refers to the editor, and the editor to the processor. The
    // processor is told before the editor is deleted, so it does not keep a pointer to it.
    holder.reset();
    if (plugin != nullptr && editor != nullptr)
        plugin->editorBeingDeleted(editor);
    delete editor;
    plugin.reset();
    tq_test::pump_messages(50);
}

juce::DocumentWindow& Product_Frame::frame() const
{
    return *holder;
}

qvr_gui::MainGUI_Base& Product_Frame::window() const
{
    for (auto* child : editor->getChildren())
        if (auto* w = dynamic_cast<qvr_gui::MainGUI_Base*>(child))
            return *w;
    throw std::runtime_error("the editor holds no main window");
}

bool Product_Frame::click_at(juce::Component& c, juce::Point<int> local)
{
    auto* peer = c.getPeer();
    if (peer == nullptr || !c.isShowing())
        return false;
    const auto at = peer->globalToLocal(c.localPointToGlobal(local).toFloat());
    const auto time = juce::Time::currentTimeMillis();
    const auto type = juce::MouseInputSource::InputSourceType::mouse;
    // The platform's event handling keeps the process-wide modifier state with every event it
    // passes on; controls that read it (rather than the event's own) see the button this way.
    const juce::ModifierKeys none, left(juce::ModifierKeys::leftButtonModifier);
    // A move without buttons comes first, so the pointer is already over the target when the press
    // arrives. The modifiers return to none before the release, so no button stays held for later
    // clicks. True means the events were sent, not that `c` received them.
    juce::ModifierKeys::currentModifiers = none;
    peer->handleMouseEvent(type, at, none, 0.0f, 0.0f, time);
    juce::ModifierKeys::currentModifiers = left;
    peer->handleMouseEvent(type, at, left, 1.0f, 0.0f, time + 1);
    juce::ModifierKeys::currentModifiers = none;
    peer->handleMouseEvent(type, at, none, 0.0f, 0.0f, time + 60);
    return true;
}

juce::Button* Product_Frame::find_button(const juce::String& text) const
{
    const auto found = find_all(*holder,
                                [&text](juce::Component& c)
                                {
                                    auto* b = dynamic_cast<juce::Button*>(&c);
                                    return b != nullptr && c.isShowing() && b->getButtonText() == text;
                                });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
}

juce::Array<juce::Component*> find_all(juce::Component& root,
                                       const std::function<bool(juce::Component&)>& match)
{
    juce::Array<juce::Component*> out;
    std::function<void(juce::Component&)> walk = [&](juce::Component& c)
    {
        // The root itself is tested too, and a match does not stop the walk into its children. The
        // pointers are not owned and last only as long as the components.
        if (match(c))
            out.add(&c);
        for (auto* child : c.getChildren())
            walk(*child);
    };
    walk(root);
    return out;
}

juce::String why_not_reachable(juce::Component& c, juce::Point<int> local)
{
    if (!c.isShowing())
        return "not showing";
    auto* top = c.getTopLevelComponent();
    const auto point = top->getLocalPoint(&c, local);
    if (!top->getLocalBounds().contains(point))
        return "outside the window at " + point.toString();
    // A point can lie inside the window and still be clipped: at (10, 5) in a child placed at y =
    // 90 of a parent 80 high, it falls at y = 95, below the parent's edge.
    for (auto* a = c.getParentComponent(); a != nullptr && a != top; a = a->getParentComponent())
        if (!top->getLocalArea(a, a->getLocalBounds()).contains(point))
            return "cut off by " + a->getName() + " (" + typeid(*a).name() + ")";
    auto* at = top->getComponentAt(point);
    // A hit on a child of `c` counts as reaching it. A null hit is no child of `c`, so it is
    // reported as covered by "nothing".
    if (at != &c && !c.isParentOf(at))
        return "covered by " +
               (at != nullptr ? at->getName() + " (" + typeid(*at).name() + ")" : juce::String("nothing"));
    return {};
}

} // namespace tq_grid
