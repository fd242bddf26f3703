#include "ProductWindow.h"

#include "browser/PresetBrowser.h"
#include "plugin/PageComposition.h"
#include "window/MainGUI_Base.h"
#include "window/StatusBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace tq_product
{

/** What JUCE's standalone program puts on the desktop: a frame titled with the product's name
    whose content holds the processor's editor and follows its size; a frame sized from outside
    (the product's full screen) gives the editor its content area, within the editor's limits. */
class Product_Window::Frame : public juce::DocumentWindow, private juce::ComponentListener
{
public:
    explicit Frame(juce::AudioProcessorEditor& e)
        : juce::DocumentWindow("Tonquill-Vire", juce::Colours::darkgrey,
                               juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
          editor(e), content(*this)
    {
        setUsingNativeTitleBar(false);
        content.addAndMakeVisible(editor);
        editor.addComponentListener(this);
        follow_editor();
        setContentNonOwned(&content, true);
        centreWithSize(getWidth(), getHeight());
        setVisible(true);
    }

    ~Frame() override
    {
        editor.removeComponentListener(this);
        clearContentComponent();
    }

    void closeButtonPressed() override { setVisible(false); }

private:
    /** The frame's content: the editor's holder. */
    class Content : public juce::Component
    {
    public:
        explicit Content(Frame& f) : frame(f) {}
        void resized() override
        {
            if (!frame.following_editor)
                frame.editor.setBoundsConstrained(getLocalBounds());
        }

    private:
        Frame& frame;
    };

    void componentMovedOrResized(juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            follow_editor();
    }

    void follow_editor()
    {
        const juce::ScopedValueSetter<bool> following(following_editor, true);
        content.setSize(editor.getWidth(), editor.getHeight());
        editor.setTopLeftPosition(0, 0);
    }

    juce::AudioProcessorEditor& editor;
    Content content;
    bool following_editor = false;
};

Product_Window::Product_Window(const juce::StringPairArray& switches, const juce::MemoryBlock& state, bool quick)
{
    if (switches.size() > 0)
        tq_test::preset_user_properties(switches);
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    plugin.reset(qvr_gui::create_plugin_processor());
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    if (state.getSize() > 0)
        plugin->setStateInformation(state.getData(), (int)state.getSize());
    editor_component = plugin->createEditorIfNeeded();
    holder = std::make_unique<Frame>(*editor_component);
    // The program's message loop runs the start-up: the window attaches and starts.
    qvr_gui::MainGUI_Base* w = nullptr;
    const bool shown = wait_for(
        [&]
        {
            w = dynamic_cast<qvr_gui::MainGUI_Base*>(editor_component->getChildComponent(0));
            return w != nullptr && w->isShowing() && editor_component->getWidth() > 100;
        },
        "the product's window to show", 10000);
    if (quick || !shown)
        return;
    // The background loading of the presets reports to the window (which then enables
    // "Browse"); then what the start-up posted has run.
    wait_for([w] { return w->are_presets_loaded(); }, "the presets to be loaded", 10000);
    drain();
}

Product_Window::~Product_Window()
{
    holder.reset();
    if (plugin != nullptr && editor_component != nullptr)
        plugin->editorBeingDeleted(editor_component);
    delete editor_component;
    plugin.reset();
    drain();
}

juce::MemoryBlock Product_Window::kept_state() const
{
    juce::MemoryBlock state;
    plugin->getStateInformation(state);
    return state;
}

juce::DocumentWindow& Product_Window::frame() const
{
    return *holder;
}

qvr_gui::MainGUI_Base& Product_Window::window() const
{
    for (auto* child : editor_component->getChildren())
        if (auto* w = dynamic_cast<qvr_gui::MainGUI_Base*>(child))
            return *w;
    throw std::runtime_error("the editor holds no main window");
}

void Product_Window::settle(int ms)
{
    tq_test::pump_messages(ms);
}

namespace
{
void send_click(juce::Component& c, juce::Point<int> local, juce::ModifierKeys button,
                juce::ModifierKeys keys = {})
{
    auto* peer = c.getPeer();
    if (peer == nullptr)
        return;
    const auto screen = c.localPointToGlobal(local).toFloat();
    const auto at = peer->globalToLocal(screen);
    // The pointer is where the user clicks: a pop-up menu opens there and follows it.
    juce::Desktop::setMousePosition(screen.roundToInt());
    auto time = juce::Time::currentTimeMillis();
    const auto type = juce::MouseInputSource::InputSourceType::mouse;
    // The button is held while it is down, as the display's event handler records it (menus
    // read it to tell a click from a hover).
    auto& held = juce::ModifierKeys::currentModifiers;
    held = keys.withoutMouseButtons();
    peer->handleMouseEvent(type, at, held, 0.0f, 0.0f, time);
    held = held.withFlags(button.getRawFlags());
    peer->handleMouseEvent(type, at, held, 1.0f, 0.0f, time + 1);
    held = held.withoutMouseButtons();
    peer->handleMouseEvent(type, at, held, 0.0f, 0.0f, time + 60);
    held = juce::ModifierKeys();
}
} // namespace

void wait_until_menu_takes_clicks(juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (p->getName() == "menu")
        {
            // The toolkit's menu window: a mouse-up on it counts only a quarter of a second after
            // it opened, by the toolkit's clock (and the test may just have found it open).
            Product_Window::settle(300);
            return;
        }
}

bool Product_Window::click(juce::Component& c, std::optional<juce::Point<int>> local, juce::ModifierKeys keys)
{
    if (!c.isShowing() || c.getPeer() == nullptr)
        return false;
    // What the input before set off has run, as it has before a user's next click.
    tq_test::drain_messages(5000);
    wait_until_menu_takes_clicks(c);
    // A click on a window of a program that is not the active one activates it first, as the
    // window manager does (a pop-up menu of an inactive program closes at once).
    if (!juce::Process::isForegroundProcess())
    {
        c.getTopLevelComponent()->toFront(true);
        // A window manager may refuse a program's own request (its focus stealing prevention):
        // the user then clicks the window's title bar.
        if (!tq_test::pump_messages_until([] { return juce::Process::isForegroundProcess(); }, 2000) &&
            activate_on_display(*c.getTopLevelComponent()))
            tq_test::pump_messages_until([] { return juce::Process::isForegroundProcess(); }, 3000);
    }
    send_click(c, local.value_or(c.getLocalBounds().getCentre()), juce::ModifierKeys::leftButtonModifier,
               keys);
    drain();
    return true;
}

bool Product_Window::press(juce::Component& c, juce::Point<int> local)
{
    if (!c.isShowing() || c.getPeer() == nullptr)
        return false;
    send_click(c, local, juce::ModifierKeys::leftButtonModifier);
    return true;
}

bool Product_Window::right_click(juce::Component& c)
{
    if (!c.isShowing() || c.getPeer() == nullptr)
        return false;
    send_click(c, c.getLocalBounds().getCentre(), juce::ModifierKeys::rightButtonModifier);
    drain();
    return true;
}

juce::Button* Product_Window::find_button(const juce::String& text) const
{
    const auto found = find_all(*holder,
                                [&text](juce::Component& c)
                                {
                                    auto* b = dynamic_cast<juce::Button*>(&c);
                                    return b != nullptr && c.isShowing() && b->getButtonText() == text;
                                });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
}

juce::Component* Product_Window::find_named(const juce::String& name) const
{
    const auto found =
        find_all(*holder, [&name](juce::Component& c) { return c.isShowing() && c.getName() == name; });
    return found.isEmpty() ? nullptr : found.getFirst();
}

juce::Array<juce::Component*> find_all(juce::Component& root, const std::function<bool(juce::Component&)>& match)
{
    juce::Array<juce::Component*> out;
    std::function<void(juce::Component&)> walk = [&](juce::Component& c)
    {
        if (match(c))
            out.add(&c);
        for (auto* child : c.getChildren())
            walk(*child);
    };
    walk(root);
    return out;
}

juce::Button* bar_button(Product_Window& product, const juce::String& caption)
{
    auto* bar = product.window().get_status_bar();
    const auto found = find_all(bar != nullptr ? *bar : static_cast<juce::Component&>(product.frame()),
                                [&](juce::Component& c)
                                {
                                    auto* b = dynamic_cast<juce::TextButton*>(&c);
                                    return b != nullptr && c.isShowing() && b->getButtonText() == caption;
                                });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
}

juce::Array<juce::Component*> menu_windows()
{
    juce::Array<juce::Component*> out;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != nullptr && window->isShowing())
            for (auto* item : window->getChildren())
                if (auto* handler = item->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
                {
                    out.add(window);
                    break;
                }
    return out;
}

juce::Component* menu_item(const juce::String& text)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* menu = desktop.getComponent(i); menu != nullptr && menu->isShowing())
            for (auto* item : menu->getChildren())
                if (auto* handler = item->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
                    handler->getTitle() == text)
                    return item;
    return nullptr;
}

juce::Button* alert_button(const juce::String& text)
{
    auto* alert = tq_test::modal_alert();
    if (alert == nullptr)
        return nullptr;
    const auto found = find_all(*alert,
                                [&](juce::Component& c)
                                {
                                    auto* b = dynamic_cast<juce::Button*>(&c);
                                    return b != nullptr && c.isShowing() && b->getButtonText() == text;
                                });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
}

bool eventually(const std::function<bool()>& condition, int timeout_ms)
{
    return tq_test::pump_messages_until(condition, timeout_ms);
}

bool wait_for(const std::function<bool()>& condition, const juce::String& what, int timeout_ms)
{
    if (tq_test::pump_messages_until(condition, timeout_ms))
        return true;
    ADD_FAILURE() << "waited " << timeout_ms << " ms for " << what << " in vain";
    return false;
}

namespace
{
/** Counts the display frames of one window from its creation on. */
class Frame_Counter : private juce::ComponentPeer::VBlankListener
{
public:
    explicit Frame_Counter(juce::ComponentPeer& p) : peer(&p) { peer->addVBlankListener(this); }
    ~Frame_Counter() override
    {
        if (juce::ComponentPeer::isValidPeer(peer))
            peer->removeVBlankListener(this);
    }
    Frame_Counter(const Frame_Counter&) = delete;
    Frame_Counter& operator=(const Frame_Counter&) = delete;

    /** Whether the window has had `n` frames, or is gone. */
    bool had(int n) const { return frames >= n || !juce::ComponentPeer::isValidPeer(peer); }

private:
    void onVBlank() override { ++frames; }

    juce::ComponentPeer* peer;
    int frames = 0;
};
} // namespace

void drain()
{
    if (!tq_test::drain_messages(5000))
        ADD_FAILURE() << "the message loop still had messages to handle after 5 s";
    // A window puts what changed on the screen at a display frame: the frame under way may have
    // begun before the changes, the next may still wait for the display to take the last paint,
    // the one after paints, and the paint reaches the display with the frame after that.
    std::vector<std::unique_ptr<Frame_Counter>> counters;
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer(i); peer != nullptr && peer->getComponent().isShowing())
            counters.push_back(std::make_unique<Frame_Counter>(*peer));
    const bool painted = tq_test::pump_messages_until(
        [&]
        {
            for (const auto& counter : counters)
                if (!counter->had(4))
                    return false;
            return true;
        },
        5000);
    if (!painted)
        ADD_FAILURE() << "the windows showed no display frame within 5 s";
    if (!tq_test::drain_messages(5000))
        ADD_FAILURE() << "the message loop still had messages to handle after 5 s";
}

bool label_shows(Product_Window& product, const juce::String& text)
{
    return !find_all(product.frame(),
                     [&](juce::Component& c)
                     {
                         auto* label = dynamic_cast<juce::Label*>(&c);
                         return label != nullptr && c.isShowing() && label->getText() == text;
                     })
                .isEmpty();
}

bool combo_shows(Product_Window& product, const juce::String& text)
{
    return !find_all(product.frame(),
                     [&](juce::Component& c)
                     {
                         auto* combo = dynamic_cast<juce::ComboBox*>(&c);
                         return combo != nullptr && c.isShowing() && combo->getText() == text;
                     })
                .isEmpty();
}

namespace
{
/** Why a click at `point` of `top` would not land on `c` (or inside it). */
juce::String why_not_reachable_at(juce::Component& top, juce::Point<int> point, juce::Component* c)
{
    if (!top.getLocalBounds().contains(point))
        return "outside the window at " + point.toString();
    for (auto* a = c->getParentComponent(); a != nullptr && a != &top; a = a->getParentComponent())
        if (!top.getLocalArea(a, a->getLocalBounds()).contains(point))
            return "cut off by " + a->getName() + " (" + typeid(*a).name() + ")";
    auto* at = top.getComponentAt(point);
    // The editor's resize corner lies over the window's corner by design.
    if (dynamic_cast<juce::ResizableCornerComponent*>(at) != nullptr)
        return {};
    // A component that ignores the mouse lets it through to what lies under it: only one that
    // takes clicks covers.
    if (at != c && !c->isParentOf(at))
        return "covered by " + (at != nullptr ? at->getName() + " (" + typeid(*at).name() + ")" : juce::String("nothing"));
    return {};
}
} // namespace

juce::String why_not_reachable_at(juce::Component& c, juce::Point<int> local)
{
    if (!c.isShowing())
        return "not showing";
    auto* top = c.getTopLevelComponent();
    return why_not_reachable_at(*top, top->getLocalPoint(&c, local), &c);
}

juce::String why_not_reachable(juce::Component& c)
{
    if (!c.isShowing())
        return "not showing";
    auto* top = c.getTopLevelComponent();
    const auto bounds = top->getLocalArea(&c, c.getLocalBounds());
    if (bounds.isEmpty())
        return "empty";
    if (!top->getLocalBounds().expanded(1).contains(bounds))
        return "outside its window: " + bounds.toString() + " in " + top->getLocalBounds().toString();
    // The centre and a point near each corner: a child shows only inside its ancestors' bounds,
    // and what takes the mouse there must be the component or one of its own.
    const int inset = juce::jmax(1, juce::jmin(8, bounds.getWidth() / 4, bounds.getHeight() / 4));
    const auto inner = bounds.reduced(inset);
    const std::pair<const char*, juce::Point<int>> points[] = {{"centre", bounds.getCentre()},
                                                               {"top left", inner.getTopLeft()},
                                                               {"top right", inner.getTopRight()},
                                                               {"bottom left", inner.getBottomLeft()},
                                                               {"bottom right", inner.getBottomRight()}};
    for (const auto& [where, point] : points)
        if (const auto why = why_not_reachable_at(*top, point, &c); why.isNotEmpty())
            return why + " at its " + where;
    return {};
}

int colours_in(const juce::Image& image)
{
    if (!image.isValid())
        return 0;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight() && colours.size() < 64; ++y)
        for (int x = 0; x < image.getWidth() && colours.size() < 64; ++x)
            colours.insert(pixels.getPixelColour(x, y).getARGB());
    return (int)colours.size();
}

juce::File save_screen(juce::Component& c, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable("TQ_WALK_PICTURES", {});
    auto dir = folder.isNotEmpty() ? juce::File(folder) : juce::File::getCurrentWorkingDirectory();
    dir.createDirectory();
    const auto file = dir.getChildFile(juce::File::createLegalFileName(name).replaceCharacter(' ', '_') + ".png");
    const auto image = screen_pixels(c);
    if (!image.isValid())
        return {};
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}

int colours_drawn(juce::Component& c)
{
    if (c.getWidth() <= 0 || c.getHeight() <= 0)
        return 0;
    return colours_in(c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f));
}

juce::StringArray listed(qvr_gui::PresetBrowser& browser)
{
    juce::StringArray names;
    for (const auto& row : browser.get_left_list().get_rows())
        if (row.trim().isNotEmpty())
            names.add(row);
    return names;
}

namespace
{
/** The relative luminance of `c` (sRGB, as the web's contrast rules take it). */
double relative_luminance(juce::Colour c)
{
    const auto linear = [](float channel)
    { return channel <= 0.03928f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.getFloatRed()) + 0.7152 * linear(c.getFloatGreen()) +
           0.0722 * linear(c.getFloatBlue());
}

/** The contrast ratio of two colours, 1 (the same) to 21 (black on white). */
double contrast_ratio(juce::Colour a, juce::Colour b)
{
    const auto la = relative_luminance(a), lb = relative_luminance(b);
    return (juce::jmax(la, lb) + 0.05) / (juce::jmin(la, lb) + 0.05);
}

/** A row's name reads on its background when its letters stand out by this much. */
constexpr double readable_row_contrast = 3.0;
/** A name of a few letters draws far more pixels than this in ink of that contrast. */
constexpr int least_row_ink_pixels = 20;
} // namespace

juce::Component* file_chooser_window()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*>(desktop.getComponent(i));
            box != nullptr && box->isShowing())
            return box;
    return nullptr;
}

juce::Array<juce::Component*> chooser_rows(juce::Component& chooser)
{
    return find_all(chooser,
                    [](juce::Component& c)
                    {
                        auto* h = c.getAccessibilityHandler();
                        return c.isShowing() && h != nullptr &&
                               h->getRole() == juce::AccessibilityRole::listItem &&
                               h->getTitle().isNotEmpty();
                    });
}

juce::String chooser_row_name(juce::Component& row)
{
    auto* h = row.getAccessibilityHandler();
    return h != nullptr ? h->getTitle() : juce::String();
}

Chooser_Row_Look chooser_row_look(juce::Component& row)
{
    Chooser_Row_Look look;
    const auto pixels = screen_pixels(row);
    const auto area =
        pixels.getBounds().withTrimmedLeft(32).withRight(juce::roundToInt(pixels.getWidth() * 0.7f));
    if (!pixels.isValid() || area.isEmpty())
        return look;
    std::map<juce::uint32, int> counts;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[pixels.getPixelAt(x, y).getARGB()];
    look.on_screen = true;
    look.background =
        juce::Colour(std::max_element(counts.begin(), counts.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; })
                         ->first);
    look.pixels = area.getWidth() * area.getHeight();
    look.colours = (int)counts.size();
    for (const auto& [argb, count] : counts)
    {
        const auto ratio = contrast_ratio(juce::Colour(argb), look.background);
        look.strongest = juce::jmax(look.strongest, ratio);
        if (ratio >= readable_row_contrast)
            look.ink += count;
    }
    return look;
}

juce::String why_chooser_row_unreadable(juce::Component& row)
{
    const auto look = chooser_row_look(row);
    if (!look.on_screen)
        return "the row is not on the screen";
    if (look.ink >= least_row_ink_pixels)
        return {};
    return juce::String(look.ink) + " pixels of " + juce::String(look.pixels) +
           " stand out from the background " + look.background.toDisplayString(false) + " by " +
           juce::String(readable_row_contrast, 1) + " to 1 (the strongest by " +
           juce::String(look.strongest, 2) + " to 1), in " + juce::String(look.colours) + " colours";
}

int alert_red_pixels(juce::Component& c)
{
    const auto image = screen_pixels(c);
    int red = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            red += p.getRed() > 100 && p.getGreen() < 50 && p.getBlue() < 50 ? 1 : 0;
        }
    return red;
}

} // namespace tq_product
