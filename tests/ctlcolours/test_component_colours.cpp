// component_colours reads and writes the very properties juce::Component::setColour and findColour
// use: either side sees what the other set, and colourChanged follows exactly the changes.
#include "controls/ComponentColours.h"

#include <gtest/gtest.h>

namespace colours = qvr_gui::component_colours;

namespace
{
struct CountingComponent : juce::Component
{
    void colourChanged() override { ++changes; }
    int changes = 0;
};

// Colour ids of juce's widgets and of the extremes of the id range.
const int colour_ids[] = {0,
                          1,
                          0x1000a00,  // ComboBox text
                          0x1000b00,  // ComboBox background
                          0x1001300,  // Slider thumb
                          0x1001311,  // Slider rotary fill
                          0x1001400,  // Slider text box text
                          0x1000281,  // Label text
                          0x7fffffff,
                          -1,
                          (int)0x80000000u};
} // namespace

TEST(ComponentColours, SameColoursAsJuceSetColourAndFindColour)
{
    juce::LookAndFeel_V4 look;
    for (const int id : colour_ids)
    {
        SCOPED_TRACE(juce::String::toHexString(id).toStdString());
        CountingComponent ours, juces;
        ours.setLookAndFeel(&look);
        juces.setLookAndFeel(&look);
        // Unset: both answer the look-and-feel's colour.
        EXPECT_EQ(colours::find(ours, id), ours.findColour(id));

        const juce::Colour a(0xff123456u), b(0x80abcdefu);
        colours::set(ours, id, a);
        juces.setColour(id, a);
        EXPECT_EQ(ours.findColour(id), a);
        EXPECT_EQ(colours::find(juces, id), a);
        EXPECT_TRUE(ours.isColourSpecified(id));
        EXPECT_EQ(ours.getProperties().getName(0), juces.getProperties().getName(0));

        juces.setColour(id, b);
        EXPECT_EQ(colours::find(juces, id), b);
        ours.removeColour(id);
        EXPECT_FALSE(ours.isColourSpecified(id));
        EXPECT_EQ(colours::find(ours, id), look.findColour(id));
        ours.setLookAndFeel(nullptr);
        juces.setLookAndFeel(nullptr);
    }
}

TEST(ComponentColours, ColourChangedFollowsChangesOnly)
{
    CountingComponent component;
    colours::set(component, 0x1000a00, juce::Colours::red);
    EXPECT_EQ(component.changes, 1);
    colours::set(component, 0x1000a00, juce::Colours::red);
    EXPECT_EQ(component.changes, 1); // the same colour again
    component.setColour(0x1000a00, juce::Colours::red);
    EXPECT_EQ(component.changes, 1); // juce sees the same property
    colours::set(component, 0x1000a00, juce::Colours::blue);
    colours::set(component, 0x1000b00, juce::Colours::blue);
    EXPECT_EQ(component.changes, 3);
}
