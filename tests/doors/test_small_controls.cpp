// Controls that were too small or too faint to use, checked where the display shows them: the
// step sequencer's note buttons, the performance view's captions, and the skin grid's numbers
// against the number the settings file keeps.
#include "StartedProduct.h"

#include "controls/NoteSlider.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

// Named: the test files of this program are compiled together.
namespace small_controls
{

/** A colour's relative luminance (sRGB, as contrast ratios count it). */
double luminance(juce::Colour c)
{
    auto channel = [](juce::uint8 v)
    {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) + 0.0722 * channel(c.getBlue());
}

double contrast(juce::Colour a, juce::Colour b)
{
    const double la = luminance(a), lb = luminance(b);
    return (juce::jmax(la, lb) + 0.05) / (juce::jmin(la, lb) + 0.05);
}

/** The contrast of text drawn in `picture`: between its background (the commonest colour) and
    the glyph pixel that stands out most from it. */
double text_contrast(const juce::Image& picture)
{
    if (!picture.isValid())
        return 0.0;
    const juce::Image::BitmapData pixels(picture, juce::Image::BitmapData::readOnly);
    std::map<juce::uint32, int> counts;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            ++counts[pixels.getPixelColour(x, y).getARGB()];
    const auto background = juce::Colour(
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })
            ->first);
    double best = 1.0;
    for (const auto& [argb, count] : counts)
        best = juce::jmax(best, contrast(background, juce::Colour(argb)));
    return best;
}

} // namespace small_controls

/** The product started in a data folder of the test's own. */
class ProductSmallControls : public tq_product::Started_Product
{
};

// The step sequencer (switched on in the settings file, as the README tells) shows a note lane:
// each step's note with "-" and "+" under it. The buttons are tall enough to hit and draw their
// signs.
TEST_F(ProductSmallControls, TheStepSequencersNoteButtonsAreTallEnoughToHit)
{
    using namespace small_controls;
    juce::StringPairArray switches;
    switches.set("has_synth_seq", "1");
    auto& product = launch_without_help(switches);
    auto* door = text_button("Seq");
    ASSERT_NE(door, nullptr) << "the main selector offers the step sequencer";
    product.click(*door);
    auto find_sliders = [&]
    {
        return tq_product::find_all(
            product.frame(), [](juce::Component& c)
            { return dynamic_cast<qvr_gui::NoteSlider*>(&c) != nullptr && c.isShowing(); });
    };
    wait_for([&] { return !find_sliders().isEmpty(); }, "the step sequencer to show its notes");
    tq_product::save_screen(product.frame(), "step sequencer");

    const auto sliders = find_sliders();
    ASSERT_EQ(sliders.size(), 16) << "one note per step";
    for (auto* slider : sliders)
    {
        const auto buttons =
            tq_product::find_all(*slider, [](juce::Component& c)
                                 { return dynamic_cast<juce::Button*>(&c) != nullptr && c.isShowing(); });
        ASSERT_EQ(buttons.size(), 2) << "a note's \"-\" and \"+\"";
        for (auto* button : buttons)
        {
            const auto on_screen = tq_product::screen_pixels(*button);
            EXPECT_GE(on_screen.getHeight(), 16)
                << "a note's \"" << dynamic_cast<juce::Button*>(button)->getButtonText() << "\" is "
                << on_screen.getHeight() << " pixels high";
            // The look-and-feel widens the pair past the note's sides; their middles take the clicks.
            EXPECT_EQ(tq_product::why_not_reachable_at(*button, button->getLocalBounds().getCentre()), "");
            EXPECT_GT(tq_product::colours_in(on_screen), 2) << "the button draws no sign";
        }
    }
}

// With "Perform" ticked the performance view shows the D-Ozara sliders captioned "[D-Ozara 1]" to
// "[D-Ozara 8]": every caption's text stands out from what the display shows around it (a
// contrast of at least 3 to 1), also over the bar's fill of a slider pushed to its top.
TEST_F(ProductSmallControls, ThePerformViewsCaptionsContrastWithWhatIsBehindThem)
{
    using namespace small_controls;
    auto& product = launch_without_help();
    tick_perform();
    click_view("Perform");
    auto find_captions = [&]
    {
        return tq_product::find_all(product.frame(),
                                    [](juce::Component& c)
                                    {
                                        auto* label = dynamic_cast<juce::Label*>(&c);
                                        return label != nullptr && c.isShowing() &&
                                               label->getText().startsWith("[D-Ozara");
                                    });
    };
    wait_for([&] { return !find_captions().isEmpty(); }, "the performance view to show");
    tq_product::save_screen(product.frame(), "performance view");

    const auto captions = find_captions();
    ASSERT_EQ(captions.size(), 8) << "the view captions its eight D-Ozara sliders";
    for (auto* caption : captions)
    {
        const auto text = dynamic_cast<juce::Label*>(caption)->getText();
        const double ratio = text_contrast(tq_product::screen_pixels(*caption));
        EXPECT_GE(ratio, 3.0) << "\"" << text << "\" stands out from its background by " << ratio
                              << " to 1 only";
    }

    // The user pushes each slider up to its top: the bar's fill lies behind the caption.
    for (auto* caption : captions)
    {
        auto* slider = dynamic_cast<juce::Slider*>(caption->getParentComponent());
        ASSERT_NE(slider, nullptr) << "a caption lies on its slider";
        const auto centre = slider->getLocalBounds().getCentre();
        drag(*slider, centre, centre.translated(0, -2 * slider->getHeight()), 6);
        ASSERT_DOUBLE_EQ(slider->getValue(), slider->getMaximum()) << "the drag took the slider to its top";
    }
    tq_product::save_screen(product.frame(), "performance view at the top");
    for (auto* caption : captions)
    {
        const auto text = dynamic_cast<juce::Label*>(caption)->getText();
        const double ratio = text_contrast(tq_product::screen_pixels(*caption));
        EXPECT_GE(ratio, 3.0) << "\"" << text << "\" over the bar's fill stands out from it by " << ratio
                              << " to 1 only";
    }
}

// The settings panel's skin list opens a grid of the skins' numbers: it numbers them as the
// settings file does (and the README): the cell the user picks is the number the file keeps.
TEST_F(ProductSmallControls, TheSkinGridNumbersTheSkinsAsTheSettingsFileDoes)
{
    using namespace small_controls;
    auto& product = launch_without_help();
    auto* settings = text_button("Settings");
    ASSERT_NE(settings, nullptr);
    product.click(*settings);
    wait_for(
        [&]
        {
            auto* shown = product.window().get_setup_component();
            return shown != nullptr && shown->isShowing();
        },
        "the settings panel to show");
    auto* panel = product.window().get_setup_component();
    ASSERT_NE(panel, nullptr);
    const auto file = data_root().getChildFile("AppData/Tonquill-Vire/Tonquill-Vire.properties");
    auto stored_skin = [&file]
    {
        auto xml = juce::parseXML(file);
        auto* entry = xml != nullptr ? xml->getChildByAttribute("name", "skin") : nullptr;
        return entry != nullptr ? entry->getStringAttribute("val") : juce::String("missing");
    };
    // The first start stores the image skin and the list shows it.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return stored_skin() != "missing"; }, 10000));
    const auto first = stored_skin();
    const auto lists =
        tq_product::find_all(*panel,
                             [&](juce::Component& c)
                             {
                                 auto* combo = dynamic_cast<juce::ComboBox*>(&c);
                                 return combo != nullptr && c.isShowing() && combo->getText() == first;
                             });
    ASSERT_EQ(lists.size(), 1) << "the skin list shows the stored skin \"" << first << "\"";
    product.click(*lists.getFirst());
    wait_for(
        [&]
        {
            for (int n = 0; n <= 6; ++n)
                if (!tq_product::label_shows(product, juce::String(n)))
                    return false;
            return true;
        },
        "the skin grid to open");
    tq_product::save_screen(product.frame(), "skin grid");
    juce::StringArray numbers;
    for (int n = 0; n <= 9; ++n)
        if (!tq_product::find_all(product.frame(),
                                  [n](juce::Component& c)
                                  {
                                      auto* label = dynamic_cast<juce::Label*>(&c);
                                      return label != nullptr && c.isShowing() &&
                                             label->getText() == juce::String(n);
                                  })
                 .isEmpty())
            numbers.add(juce::String(n));
    EXPECT_EQ(numbers.joinIntoString(" "), "0 1 2 3 4 5 6") << "the grid's cells";

    const auto picked =
        tq_product::find_all(product.frame(),
                             [](juce::Component& c)
                             {
                                 auto* label = dynamic_cast<juce::Label*>(&c);
                                 return label != nullptr && c.isShowing() && label->getText() == "2";
                             });
    ASSERT_FALSE(picked.isEmpty());
    product.click(*picked.getLast());
    tq_test::pump_messages_until([&] { return stored_skin() != first; }, 10000);
    EXPECT_EQ(stored_skin(), "2") << "the settings file keeps another number than the cell picked";
}
