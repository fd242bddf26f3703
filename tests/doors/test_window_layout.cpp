// The pages that take the whole window, the MIDI monitor page, the settings panel in full screen
// and the presets bar's "Audition": the standalone window as the product composes it, driven
// through its peer as a user drives it, each control checked where the display shows it.
#include "StartedProduct.h"

#include "browser/Presets_UI.h"
#include "controls/SelectionComponent.h"
#include "core/Layout.h"
#include "pages/Selector_Base.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

// Named: the test files of this program are compiled together.
namespace window_layout
{

/** The showing button of the main selector's row whose caption is `caption`, or null. */
juce::Button* selector_button(Product_Window& product, const juce::String& caption)
{
    auto* row = product.window().get_main_selector();
    if (row == nullptr)
        return nullptr;
    const auto found = tq_product::find_all(*row,
                                            [&](juce::Component& c)
                                            {
                                                auto* b = dynamic_cast<juce::Button*>(&c);
                                                return b != nullptr && c.isShowing() && b->getButtonText() == caption;
                                            });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
}

/** The settings panel's toggle `caption`, ticked with a click; the panel is opened with the side
    panel's "Settings" first when it is not showing. */
void tick_setting(Product_Window& product, const juce::String& caption)
{
    auto* panel = product.window().get_setup_component();
    ASSERT_NE(panel, nullptr);
    if (!panel->isShowing())
    {
        auto* settings = product.find_button("Settings");
        ASSERT_NE(settings, nullptr);
        product.click(*settings);
    }
    const auto toggles = tq_product::find_all(*panel,
                                              [&](juce::Component& c)
                                              {
                                                  auto* t = dynamic_cast<juce::ToggleButton*>(&c);
                                                  return t != nullptr && c.isShowing() && t->getButtonText() == caption;
                                              });
    ASSERT_EQ(toggles.size(), 1) << "the settings panel offers \"" << caption << "\"";
    auto& toggle = *dynamic_cast<juce::Button*>(toggles.getFirst());
    ASSERT_EQ(tq_product::why_not_reachable(toggle), "") << caption;
    ASSERT_FALSE(toggle.getToggleState()) << caption;
    product.click(toggle);
    EXPECT_TRUE(wait_for([&] { return toggle.getToggleState(); }, "the click to tick it")) << caption;
}

/** Where a click on `c` would not reach it: its centre must (`why_not_reachable`), and so must
    each corner (one pixel in) that its own page shows: no other component may lie over it. Empty
    when every point reaches it. */
juce::String why_not_usable(juce::Component& c)
{
    if (const auto why = tq_product::why_not_reachable(c); why.isNotEmpty())
        return why;
    auto* top = c.getTopLevelComponent();
    const auto area = top->getLocalArea(&c, c.getLocalBounds());
    if (!top->getLocalBounds().contains(area))
        return "outside its window: " + area.toString() + " in " + top->getLocalBounds().toString();
    const auto inner = area.reduced(juce::jmin(1, area.getWidth() / 2), juce::jmin(1, area.getHeight() / 2));
    for (const auto p : {inner.getTopLeft(), inner.getTopRight() - juce::Point<int>(1, 0),
                         inner.getBottomLeft() - juce::Point<int>(0, 1), inner.getBottomRight() - juce::Point<int>(1, 1)})
    {
        auto* at = top->getComponentAt(p);
        // A corner its own page clips (a row drawn a little past the page's edge) is not covered.
        if (at != &c && !c.isParentOf(at) && !(at != nullptr && at->isParentOf(&c)))
            return "at " + p.toString() + " covered by " +
                   (at != nullptr ? at->getName() + " (" + typeid(*at).name() + ")" : juce::String("nothing"));
    }
    return {};
}

/** The controls a user works inside `page`: its showing buttons, lists and sliders that have an
    area (their own parts not counted; a page may keep a tool it offers nowhere at no size). */
juce::Array<juce::Component*> controls_of(juce::Component& page)
{
    const auto is_control = [](juce::Component& c)
    {
        return dynamic_cast<juce::Button*>(&c) != nullptr || dynamic_cast<juce::ComboBox*>(&c) != nullptr ||
               dynamic_cast<juce::Slider*>(&c) != nullptr;
    };
    return tq_product::find_all(page,
                                [&](juce::Component& c)
                                {
                                    if (!c.isShowing() || !is_control(c) || &c == &page || c.getBounds().isEmpty())
                                        return false;
                                    for (auto* p = c.getParentComponent(); p != nullptr && p != &page;
                                         p = p->getParentComponent())
                                        if (is_control(*p))
                                            return false;
                                    return true;
                                });
}

juce::String describe(juce::Component& c)
{
    auto text = c.getName();
    if (auto* b = dynamic_cast<juce::Button*>(&c); b != nullptr && b->getButtonText() != text)
        text << " \"" << b->getButtonText() << "\"";
    return text;
}

/** Every control of `page` can be clicked over its whole area and the display shows something
    where it is (a button without a caption may show one plain face). */
void expect_controls_usable(juce::Component& page, const juce::String& what)
{
    const auto controls = controls_of(page);
    EXPECT_FALSE(controls.isEmpty()) << what;
    bool failed = false;
    for (auto* c : controls)
    {
        const auto why = why_not_usable(*c);
        EXPECT_EQ(why, "") << what << ": " << describe(*c);
        auto* b = dynamic_cast<juce::Button*>(c);
        const bool plain = b != nullptr && b->getButtonText().isEmpty();
        const int colours = tq_product::colours_in(tq_product::screen_pixels(*c));
        if (!plain)
        {
            EXPECT_GT(colours, 1) << what << ": " << describe(*c) << " shows one colour";
        }
        failed = failed || why.isNotEmpty() || (!plain && colours <= 1);
    }
    if (failed)
        tq_product::save_screen(*page.getTopLevelComponent(), "failed " + what);
}

/** The pixels of `image` whose brightness differs from the most common one by more than
    `apart`, inside its middle (where a centred caption lies, away from the face's edges). */
int pixels_apart_from_face(const juce::Image& image, float apart)
{
    if (!image.isValid())
        return 0;
    const auto middle = image.getBounds().reduced(image.getWidth() / 4, image.getHeight() / 5);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    std::map<juce::uint32, int> counts;
    for (int y = middle.getY(); y < middle.getBottom(); ++y)
        for (int x = middle.getX(); x < middle.getRight(); ++x)
            ++counts[pixels.getPixelColour(x, y).getARGB()];
    if (counts.empty())
        return 0;
    const auto face = juce::Colour(
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
    int apart_count = 0;
    for (const auto& [argb, n] : counts)
        if (std::abs(juce::Colour(argb).getBrightness() - face.getBrightness()) > apart)
            apart_count += n;
    return apart_count;
}

/** Chooses `item` in the list `list` of `page` as a user does: the list opens its grid and the
    item's cell is clicked. */
void choose(Product_Window& product, juce::Component& page, const juce::String& list, const juce::String& item)
{
    const auto combos = tq_product::find_all(page, [&](juce::Component& c)
                                             { return c.isShowing() && c.getName() == list && dynamic_cast<juce::ComboBox*>(&c); });
    ASSERT_EQ(combos.size(), 1) << list;
    ASSERT_EQ(why_not_usable(*combos.getFirst()), "") << list;
    product.click(*combos.getFirst());
    const auto cells = tq_product::find_all(page,
                                            [&](juce::Component& c)
                                            {
                                                auto* label = dynamic_cast<juce::Label*>(&c);
                                                return label != nullptr && c.isShowing() && label->getText() == item &&
                                                       dynamic_cast<qvr_gui::SelectionComponent*>(c.getParentComponent());
                                            });
    ASSERT_EQ(cells.size(), 1) << list << " opens a grid offering " << item;
    product.click(*cells.getFirst());
    auto* combo = dynamic_cast<juce::ComboBox*>(combos.getFirst());
    EXPECT_TRUE(tq_product::eventually([&] { return combo->getText() == item; })) << combo->getText();
}

/** The bounds of `c` in the coordinates of `window`. */
juce::Rectangle<int> in_window(juce::Component& window, juce::Component& c)
{
    return window.getLocalArea(&c, c.getLocalBounds());
}
} // namespace window_layout

using namespace window_layout;

/** The product started in a data folder of the test's own. */
class ProductWindowLayout : public tq_product::Started_Product
{
};

TEST_F(ProductWindowLayout, TheMidiMonitorPageOpensBelowTheButtonBarWithEveryButtonUsable)
{
    {
        // First start: the user ticks "MIDI Monitor", which asks for a restart.
        auto& product = launch_without_help();
        tick_setting(product, "MIDI Monitor");
        auto* alert = tq_test::modal_alert();
        ASSERT_NE(alert, nullptr) << "the setting asks for a restart";
        const auto ok = tq_product::find_all(*alert, [](juce::Component& c)
                                             { return c.isShowing() && dynamic_cast<juce::TextButton*>(&c) != nullptr; });
        ASSERT_EQ(ok.size(), 1);
        product.click(*ok.getFirst());
        ASSERT_EQ(tq_test::modal_alert(), nullptr);
    }
    // The restart: the view buttons offer the monitor.
    auto& product = launch_without_help();
    auto& w = product.window();
    auto* door = selector_button(product, "MIDI Mon");
    ASSERT_NE(door, nullptr) << "the main selector offers the MIDI monitor after the restart";
    ASSERT_EQ(why_not_usable(*door), "");
    product.click(*door);
    wait_for(
        [&]
        {
            auto* shown = w.get_place_page("MIDI_Monitor");
            return shown != nullptr && shown->isShowing();
        },
        "the MIDI monitor to show");
    tq_product::save_screen(product.frame(), "MIDI monitor view");

    auto* page = w.get_place_page("MIDI_Monitor");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isShowing());
    // Below the status bar and the view buttons, down to the window's bottom.
    const auto bounds = in_window(w, *page);
    EXPECT_GE(bounds.getY(), in_window(w, *w.get_main_selector()).getBottom()) << bounds.toString();
    EXPECT_EQ(bounds.getBottom(), w.getHeight()) << bounds.toString();
    EXPECT_GT(tq_product::colours_in(tq_product::screen_pixels(*page)), 1);
    expect_controls_usable(*page, "MIDI monitor");
    // The presets bar and the view buttons stay usable above it.
    expect_controls_usable(w.get_presets_bar(), "presets bar over the MIDI monitor");
    for (const char* caption : {"MIDI Mon", "Synth"})
        if (auto* b = selector_button(product, caption))
            EXPECT_EQ(why_not_usable(*b), "") << caption;
        else
            ADD_FAILURE() << caption << " is gone";
}

TEST_F(ProductWindowLayout, TheWholeWindowPagesStartBelowTheViewButtonsAndTheKeyboardShowsEveryControl)
{
    auto& product = launch_without_help();
    auto& w = product.window();
    tick_setting(product, "Perform");

    // Each page the "Perform" setting opens lies below the view buttons, inside the window.
    struct Door
    {
        const char* caption;
        const char* place; ///< null: the user layouts' page
    };
    for (const Door& door : {Door{"Perform", "PerformanceView"}, Door{"User", nullptr}, Door{"Keys", "Keyboard"}})
    {
        SCOPED_TRACE(door.caption);
        auto* button = selector_button(product, door.caption);
        ASSERT_NE(button, nullptr);
        product.click(*button);
        juce::Component* page = door.place != nullptr ? static_cast<juce::Component*>(w.find_place(door.place))
                                                      : static_cast<juce::Component*>(w.get_custom_layout());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isShowing());
        const auto bounds = in_window(w, *page);
        EXPECT_GE(bounds.getY(), in_window(w, *w.get_main_selector()).getBottom()) << bounds.toString();
        EXPECT_TRUE(w.getLocalBounds().contains(bounds)) << bounds.toString() << " in " << w.getLocalBounds().toString();
        if (auto* back = selector_button(product, "Back")) // the Perform and User views' way back
            product.click(*back);
    }

    // The keyboard page in each of its looks, with the chord column shown.
    auto* keys = w.get_place_page("Keyboard");
    ASSERT_NE(keys, nullptr);
    choose(product, *keys, "ViewMode", "Iso");
    auto* chords = product.find_button("Chords");
    ASSERT_NE(chords, nullptr);
    product.click(*chords);
    ASSERT_TRUE(chords->getToggleState());
    for (const char* look : {"Iso", "Piano", "Root", "Standard"})
    {
        SCOPED_TRACE(look);
        choose(product, *keys, "ViewMode", look);
        tq_product::save_screen(product.frame(), juce::String("keys ") + look);
        for (const char* name : {"ViewMode", "Latch", "Hold"})
            EXPECT_NE(product.find_named(name), nullptr) << name << " shows";
        expect_controls_usable(*keys, juce::String("keys ") + look);
        // A pad's caption reads against its face.
        for (int i = 0; i < 64; ++i)
        {
            auto* pad = dynamic_cast<juce::Button*>(product.find_named("Pad" + juce::String(i)));
            if (pad == nullptr || pad->getButtonText().isEmpty())
                continue;
            EXPECT_GT(pixels_apart_from_face(tq_product::screen_pixels(*pad), 0.35f), 10)
                << "Pad" << i << " \"" << pad->getButtonText() << "\": its caption is not seen on its face";
        }
    }
}

TEST_F(ProductWindowLayout, TheSettingsPanelShowsEveryControlInFullScreenAndTheZoomComesBackAfterIt)
{
    auto& product = launch_without_help();
    auto& w = product.window();
    auto* settings = product.find_button("Settings");
    ASSERT_NE(settings, nullptr);
    product.click(*settings);
    auto* panel = w.get_setup_component();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isShowing());

    // The user zooms the window out with the settings panel's slider.
    auto* zoom = dynamic_cast<juce::Slider*>(product.find_named("Zoom"));
    ASSERT_NE(zoom, nullptr);
    const auto y = zoom->getHeight() / 2;
    drag(*zoom, {(int)zoom->getPositionOfValue(zoom->getValue()), y}, {(int)zoom->getPositionOfValue(0.8), y});
    ASSERT_NEAR(w.get_zoom(), 0.8, 1e-6);
    const auto frame_before = product.frame().getBounds();
    const auto editor_before = product.editor().getBounds();
    expect_controls_usable(*panel, "settings zoomed");

    // Full screen with a click on the logo: the panel keeps every control usable.
    auto* logo = product.find_named("Logo");
    ASSERT_NE(logo, nullptr);
    // The frame fills the display's area (less three pixels at the bottom).
    const auto area = qvr_audio_app::Layout::get_screen_area();
    const auto full = area.withHeight(area.getHeight() - 3);
    product.click(*logo);
    ASSERT_TRUE(tq_product::eventually([&] { return product.frame().getBounds() == full; }))
        << "the frame is " << product.frame().getBounds().toString() << ", not the display's area "
        << full.toString();
    ASSERT_TRUE(panel->isShowing());
    tq_product::save_screen(product.frame(), "settings full screen");
    EXPECT_TRUE(in_window(product.editor(), w).contains(product.editor().getLocalBounds()))
        << "the window fills its frame: " << in_window(product.editor(), w).toString() << " in "
        << product.editor().getLocalBounds().toString();
    expect_controls_usable(*panel, "settings full screen");

    // Back: the window as the user left it, with the zoom chosen.
    product.click(*logo);
    ASSERT_TRUE(tq_product::eventually([&] { return product.frame().getBounds() == frame_before; }))
        << "the frame is " << product.frame().getBounds().toString() << ", not " << frame_before.toString()
        << " as before full screen";
    EXPECT_NEAR(w.get_zoom(), 0.8, 1e-6);
    EXPECT_EQ(product.editor().getBounds(), editor_before);
    EXPECT_EQ(in_window(product.editor(), w), product.editor().getLocalBounds());
    expect_controls_usable(*panel, "settings after full screen");
}

TEST_F(ProductWindowLayout, ThePresetsBarOffersAuditionWhichOpensDrawsAndClosesTheAuditionWindow)
{
    auto& product = launch_without_help();
    auto& w = product.window();
    // The bar works once the presets are loaded in the background.
    tq_test::pump_messages_until(
        [&]
        {
            auto* browse = product.find_button("Browse");
            return browse != nullptr && browse->isEnabled();
        },
        10000);

    // The bar's options: Audition offered; no Backup, Restore or Extract in this edition.
    auto* bar = dynamic_cast<qvr_gui::Presets_UI*>(&w.get_presets_bar());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->get_options().has_audition);
    EXPECT_FALSE(bar->get_options().has_backup);
    EXPECT_FALSE(bar->get_options().has_restore);
    EXPECT_FALSE(bar->get_options().has_extract);

    auto* audition = product.find_button("Audition");
    ASSERT_NE(audition, nullptr) << "the presets bar shows Audition";
    EXPECT_TRUE(bar->isParentOf(audition));
    ASSERT_EQ(why_not_usable(*audition), "");
    EXPECT_GT(tq_product::colours_in(tq_product::screen_pixels(*audition)), 1);
    // Every button of the bar's row keeps its own place.
    for (auto* b : controls_of(*bar))
        EXPECT_EQ(why_not_usable(*b), "") << describe(*b);

    product.click(*audition);
    wait_for(
        [&]
        {
            auto* shown = w.get_place_page("Audition");
            return shown != nullptr && shown->isShowing();
        },
        "the audition window to open");
    auto* window = w.get_place_page("Audition");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isShowing()) << "Audition opens the audition window";
    EXPECT_TRUE(window->isCurrentlyModal(false));
    tq_product::save_screen(product.frame(), "audition window");
    EXPECT_EQ(tq_product::why_not_reachable(*window), "");
    EXPECT_GT(tq_product::colours_in(tq_product::screen_pixels(*window)), 1);
    auto* close = product.find_button("Close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(window->isParentOf(close));
    ASSERT_EQ(why_not_usable(*close), "");
    product.click(*close);
    EXPECT_TRUE(wait_for([&] { return !window->isShowing(); }, "the audition window to close"))
        << "Close closes the audition window";
    EXPECT_FALSE(window->isCurrentlyModal(false));
    EXPECT_EQ(why_not_usable(*audition), "") << "the bar is usable again";
}
