// A window place deletes the page it gives up where it stands: the page's components go without
// first hearing of a new parent hierarchy (a combo told so rebuilds its text box, and a window's
// teardown gives up pages of thousands of controls).
#include "window/PanelSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A named namespace: the tests are compiled in unity batches.
namespace place_lifetime
{

/** A control of a page: counts the parent-hierarchy changes it hears and reports its deletion. */
struct Probe : juce::Component
{
    Probe(int& changes_heard, bool& deleted) : changes(changes_heard), gone(deleted) {}
    ~Probe() override { gone = true; }
    void parentHierarchyChanged() override { ++changes; }

    int& changes;
    bool& gone;
};

/** A page holding a probe one level down, as a section holds its controls. */
struct Probed_Page : juce::Component
{
    Probed_Page(int& changes_heard, bool& deleted) : probe(changes_heard, deleted)
    {
        addAndMakeVisible(section);
        section.addAndMakeVisible(probe);
    }

    juce::Component section;
    Probe probe;
};

} // namespace place_lifetime

TEST(PlaceLifetime, APageGivenUpIsDeletedInPlaceWithoutAHierarchyChange)
{
    struct Case
    {
        const char* what;
        std::function<void(std::unique_ptr<qvr_gui::Panel_Slot>&, juce::Component*& expected_page)> give_up;
    };
    const Case cases[] = {
        {"replaced by another page",
         [](auto& place, auto*& expected)
         {
             auto next = std::make_unique<juce::Component>("Next");
             expected = next.get();
             place->set_page(std::move(next));
         }},
        {"emptied", [](auto& place, auto*&) { place->set_page(nullptr); }},
        {"replaced by a deferred page that shows at once",
         [](auto& place, auto*& expected)
         {
             place->defer_page(
                 [&expected]
                 {
                     auto next = std::make_unique<juce::Component>("Deferred");
                     expected = next.get();
                     return next;
                 });
         }},
        {"the place is deleted with the window", [](auto& place, auto*&) { place.reset(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::Component window;
        window.setBounds(0, 0, 400, 300);
        auto place = std::make_unique<qvr_gui::Panel_Slot>("Tuning");
        window.addAndMakeVisible(*place);
        place->setBounds(10, 20, 200, 100);

        int changes = 0;
        bool deleted = false;
        place->set_page(std::make_unique<place_lifetime::Probed_Page>(changes, deleted));
        ASSERT_EQ(place->get_built_page()->getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
        changes = 0;

        juce::Component* expected = nullptr;
        c.give_up(place, expected);
        EXPECT_TRUE(deleted);
        EXPECT_EQ(changes, 0);
        if (place == nullptr)
        {
            EXPECT_EQ(window.getNumChildComponents(), 0);
            continue;
        }
        // The place holds the new page alone, over its whole area, or nothing.
        EXPECT_EQ(place->get_built_page(), expected);
        EXPECT_EQ(place->getNumChildComponents(), expected != nullptr ? 1 : 0);
        if (expected != nullptr)
        {
            EXPECT_EQ(place->getChildComponent(0), expected);
            EXPECT_EQ(expected->getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
        }
    }
}
