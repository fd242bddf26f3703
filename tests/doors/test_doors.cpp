// Every door of the standalone window leads to a page that draws and can be used: the window as
// the product composes it, clicked through its peer as a user clicks, checked on the screen.
#include "ProductWindow.h"

#include "pages/layouts/CustomLayout.h"
#include "perform/MorphControls.h"
#include "perform/RandControls.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;

namespace
{
class XlibEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { tq_test::ignore_x_errors(); }
};
const auto* const xlib_environment = ::testing::AddGlobalTestEnvironment(new XlibEnvironment);

#define NEEDS_DISPLAY()                                                                                     \
    if (std::getenv("DISPLAY") == nullptr)                                                                  \
    GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb with a window manager)"

/** The side panel's buttons, in the spec's order. */
const char* const side_doors[] = {"Hide", "Settings", "XY / Performance", "Randomise / Morph", "Favourites",
                                  "Browse"};

/** The first showing component of type T in the frame. */
template <typename T>
T* find_first(Product_Window& product)
{
    const auto found = tq_product::find_all(product.frame(), [](juce::Component& c)
                                            { return dynamic_cast<T*>(&c) != nullptr && c.isShowing(); });
    return found.isEmpty() ? nullptr : dynamic_cast<T*>(found.getFirst());
}

/** Fails the test for `page` when it cannot be seen and used, or when the screen shows one
    colour where it is. */
void expect_page_works(juce::Component* page, const juce::String& what)
{
    ASSERT_NE(page, nullptr) << what << ": no page";
    const auto why = tq_product::why_not_reachable(*page);
    const int colours = tq_product::colours_in(tq_product::screen_pixels(*page));
    EXPECT_EQ(why, "") << what;
    EXPECT_GT(colours, 1) << what << ": the screen shows one colour there";
    if (why.isNotEmpty() || colours <= 1)
        tq_product::save_screen(*page->getTopLevelComponent(), "failed " + what);
}

/** The help overlay a first start shows is switched off as a user does, with "Help". */
void dismiss_help(Product_Window& product)
{
    if (auto* help = product.find_button("Help"); help != nullptr && help->getToggleState())
        product.click(*help);
}

/** The showing labels whose text is `text`. */
int labels_reading(Product_Window& product, const juce::String& text)
{
    return tq_product::find_all(product.frame(),
                                [&text](juce::Component& c)
                                {
                                    auto* label = dynamic_cast<juce::Label*>(&c);
                                    return label != nullptr && c.isShowing() && label->getText() == text;
                                })
        .size();
}
} // namespace

TEST(ProductDoors, EverySidePanelDoorShowsItsPageAndEveryOtherDoorStaysUsable)
{
    NEEDS_DISPLAY();
    tq_test::TempDataRoot data;
    Product_Window product;
    dismiss_help(product);
    auto& w = product.window();
    EXPECT_EQ(w.doors_without_page().joinIntoString(", "), "") << "every door offered leads to a page";
    // "Browse" opens once the presets are loaded in the background.
    tq_test::pump_messages_until(
        [&]
        {
            auto* browse = product.find_button("Browse");
            return browse != nullptr && browse->isEnabled();
        },
        10000);

    struct Door
    {
        const char* caption;
        std::function<juce::Array<juce::Component*>()> pages;
    };
    const Door doors[] = {
        {"Settings", [&] { return juce::Array<juce::Component*>{w.get_setup_component()}; }},
        {"XY / Performance",
         [&] { return juce::Array<juce::Component*>{w.find_place("XYPanel"), w.find_place("Perform")}; }},
        {"Randomise / Morph",
         [&]
         {
             return juce::Array<juce::Component*>{find_first<qvr_gui::RandControls>(product),
                                                  find_first<qvr_gui::MorphControls>(product)};
         }},
        {"Favourites", [&] { return juce::Array<juce::Component*>{product.find_named("Favourites")}; }},
        {"Browse", [&] { return juce::Array<juce::Component*>{product.find_named("Browser")}; }},
        {"Hide", [] { return juce::Array<juce::Component*>{}; }},
    };
    // Twice round: a page shown the second time must draw as it did the first.
    for (int round = 0; round < 2; ++round)
        for (const auto& door : doors)
        {
            SCOPED_TRACE(juce::String(door.caption) + ", round " + juce::String(round + 1));
            auto* button = product.find_button(door.caption);
            ASSERT_NE(button, nullptr);
            ASSERT_EQ(tq_product::why_not_reachable(*button), "");
            product.click(*button);
            product.settle(250);
            EXPECT_TRUE(button->getToggleState()) << "the click chose the door";
            for (auto* page : door.pages())
                expect_page_works(page, door.caption);
            // Every door of the panel is still there to click.
            for (const char* other : side_doors)
                if (auto* b = product.find_button(other))
                    EXPECT_EQ(tq_product::why_not_reachable(*b), "") << other;
                else
                    ADD_FAILURE() << other << " is gone";
            EXPECT_LE(labels_reading(product, "Randomise"), 1) << "one caption per panel";
            EXPECT_LE(labels_reading(product, "Morph"), 1) << "one caption per panel";
        }
}

TEST(ProductDoors, EveryViewDoorOfTheDefaultEditionShowsItsPage)
{
    NEEDS_DISPLAY();
    tq_test::TempDataRoot data;
    Product_Window product;
    dismiss_help(product);
    auto& w = product.window();
    struct Door
    {
        const char* caption;
        const char* place; ///< the page's place in the window; null: the synth page
    };
    EXPECT_EQ(w.doors_without_page().joinIntoString(", "), "") << "every door offered leads to a page";
    const Door doors[] = {{"Synth", nullptr}, {"Mod", nullptr}, {"D-Ozara", "VMacros"}, {"Tuning", "Tuning"}};
    for (const auto& door : doors)
    {
        SCOPED_TRACE(door.caption);
        auto* button = product.find_button(door.caption);
        ASSERT_NE(button, nullptr) << "the default edition offers it";
        ASSERT_EQ(tq_product::why_not_reachable(*button), "");
        product.click(*button);
        product.settle(250);
        juce::Component* page = door.place != nullptr ? w.get_place_page(door.place)
                                                      : dynamic_cast<juce::Component*>(w.get_synth_page(-1));
        expect_page_works(page, door.caption);
    }
}

TEST(ProductDoors, ThePerformSettingOpensThePerformUserAndKeysViewsAndEachShowsItsPage)
{
    NEEDS_DISPLAY();
    tq_test::TempDataRoot data;
    Product_Window product;
    dismiss_help(product);
    auto& w = product.window();
    // The user ticks "Perform" in the settings panel.
    auto* settings = product.find_button("Settings");
    ASSERT_NE(settings, nullptr);
    product.click(*settings);
    auto* perform_setting = product.find_button("Perform");
    ASSERT_NE(perform_setting, nullptr) << "the settings panel offers \"Perform\"";
    product.click(*perform_setting);
    product.settle(300);
    EXPECT_EQ(w.doors_without_page().joinIntoString(", "), "") << "every door offered leads to a page";

    struct Door
    {
        const char* caption;
        const char* place;
        bool composite; ///< the view arranges pages it borrows over its own
    };
    const Door doors[] = {
        {"Perform", "PerformanceView", true}, {"User", nullptr, false}, {"Keys", "Keyboard", false}};
    for (const auto& door : doors)
    {
        SCOPED_TRACE(door.caption);
        // The view buttons of the main selector (the settings panel's own "Perform" is a toggle).
        auto buttons = tq_product::find_all(product.frame(),
                                            [&](juce::Component& c)
                                            {
                                                auto* b = dynamic_cast<juce::TextButton*>(&c);
                                                return b != nullptr && c.isShowing() &&
                                                       b->getButtonText() == door.caption;
                                            });
        ASSERT_FALSE(buttons.isEmpty()) << "the Perform setting offers the view";
        auto* button = buttons.getFirst();
        ASSERT_EQ(tq_product::why_not_reachable(*button), "");
        product.click(*button);
        product.settle(250);
        juce::Component* page = door.place != nullptr ? static_cast<juce::Component*>(w.find_place(door.place))
                                                      : static_cast<juce::Component*>(w.get_custom_layout());
        ASSERT_NE(page, nullptr);
        tq_product::save_screen(product.frame(), juce::String("view ") + door.caption);
        if (door.composite)
            EXPECT_GT(tq_product::colours_in(tq_product::screen_pixels(*page)), 1);
        else
            expect_page_works(page, door.caption);
        // Every button the page shows can be clicked.
        for (auto* c : tq_product::find_all(*page, [](juce::Component& c)
                                            { return c.isShowing() && dynamic_cast<juce::Button*>(&c) != nullptr; }))
            EXPECT_EQ(tq_product::why_not_reachable(*c), "")
                << c->getName() << " \"" << dynamic_cast<juce::Button*>(c)->getButtonText() << "\"";
        // Back to the synth page through the view's own way back.
        if (auto* back = product.find_button("Back"))
            product.click(*back);
        else if (auto* synth = product.find_button("Synth"))
            product.click(*synth);
    }
}

TEST(ProductDoors, TheMotionAndSequencerSwitchesGiveTheirPagesADoorOnTheDesktop)
{
    NEEDS_DISPLAY();
    tq_test::TempDataRoot data;
    // The two settings the README tells a user to add to the settings file.
    juce::StringPairArray switches;
    switches.set("has_motion", "1");
    switches.set("has_synth_seq", "1");
    Product_Window product(switches);
    dismiss_help(product);
    auto& w = product.window();
    EXPECT_EQ(w.doors_without_page().joinIntoString(", "), "") << "every door offered leads to a page";
    auto* door = product.find_button("Motion");
    ASSERT_NE(door, nullptr) << "the main selector offers the motion and step-sequencer pages";
    ASSERT_EQ(tq_product::why_not_reachable(*door), "");

    // Each click steps through the door's views: motion, step sequencer, both.
    struct Step
    {
        const char* shown;
        std::vector<const char*> places;
    };
    const Step steps[] = {{"Motion", {"Motion"}}, {"Seq", {"SynthSeq"}}, {"M/S", {"Motion", "SynthSeq"}}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.shown);
        product.click(*door);
        product.settle(250);
        EXPECT_EQ(door->getButtonText(), step.shown);
        for (const char* place : step.places)
        {
            auto* page = w.get_place_page(place);
            expect_page_works(page, juce::String(step.shown) + " " + place);
        }
        tq_product::save_screen(product.frame(), juce::String("view motion ") + step.shown);
    }
}
