// What the window tells a user who follows its help or asks for something it cannot do: the
// first help tip names a button the desktop window shows, and a fetch without a synthesizer
// says so in the status bar.
#include "StartedProduct.h"

#include "window/MainGUI_Base.h"
#include "window/StatusBar.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;

// Named: the test files of this program are compiled together.
namespace help_and_fetch
{

/** The showing buttons of the frame, by their captions in capitals. */
juce::StringArray shown_button_captions(Product_Window& product)
{
    juce::StringArray captions;
    for (auto* c :
         tq_product::find_all(product.frame(), [](juce::Component& c)
                              { return dynamic_cast<juce::Button*>(&c) != nullptr && c.isShowing(); }))
        captions.addIfNotAlreadyThere(dynamic_cast<juce::Button*>(c)->getButtonText().toUpperCase());
    return captions;
}

} // namespace help_and_fetch

/** The product started in a data folder of the test's own. */
class ProductHelpAndFetch : public tq_product::Started_Product
{
};

// A first start shows the help over the page. Its first tip tells where the settings are: every
// button it names (its words in capitals) is one the desktop window shows, and following it opens
// the settings panel.
TEST_F(ProductHelpAndFetch, TheFirstHelpTipNamesTheButtonsTheDesktopWindowShows)
{
    using namespace help_and_fetch;
    auto& product = launch();
    auto& w = product.window();
    auto* help = product.find_button("Help");
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->getToggleState()) << "a first start shows the help";
    ASSERT_FALSE(w.help_lines.isEmpty());
    const auto tip = w.help_lines.getReference(0).text;
    const auto captions = shown_button_captions(product);
    juce::StringArray named;
    for (const auto& word : juce::StringArray::fromTokens(tip, " .,;:", ""))
        if (word.length() >= 3 && word == word.toUpperCase() &&
            word.containsOnly("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
            named.add(word);
    ASSERT_FALSE(named.isEmpty()) << "the tip \"" << tip << "\" names no button";
    for (const auto& word : named)
        EXPECT_TRUE(captions.contains(word)) << "the tip \"" << tip << "\" sends the user to a " << word
                                             << " button the desktop window does not show";

    // Following it: the button named last opens the settings panel.
    product.click(*help);
    auto* button = product.find_button(named[named.size() - 1].substring(0, 1) +
                                       named[named.size() - 1].substring(1).toLowerCase());
    ASSERT_NE(button, nullptr);
    product.click(*button);
    EXPECT_TRUE(tq_product::wait_for(
        [&]
        {
            auto* panel = w.get_setup_component();
            return panel != nullptr && panel->isShowing();
        },
        "the settings panel to open"))
        << "following the tip does not open the settings";
}

// Without a synthesizer connected (the machine has no MIDI devices) the user CTRL-clicks "Fetch"
// for the current patch: the status bar says that no synthesizer is connected, drawn where the
// user looks, and the message goes again after a while.
TEST_F(ProductHelpAndFetch, AFetchWithoutASynthesizerSaysSoInTheStatusBar)
{
    auto& product = launch_without_help();
    auto* bar = product.window().get_status_bar();
    ASSERT_NE(bar, nullptr);
    const auto before = tq_product::screen_pixels(*bar);
    auto* fetch = product.find_button("Fetch");
    ASSERT_NE(fetch, nullptr);
    ASSERT_TRUE(tq_product::user_click(*fetch, {"Control_L"})) << "the display offers no XTest";
    auto find_messages = [&]
    {
        return tq_product::find_all(*bar,
                                    [](juce::Component& c)
                                    {
                                        auto* label = dynamic_cast<juce::Label*>(&c);
                                        return label != nullptr && c.isShowing() &&
                                               label->getText().contains("connected");
                                    });
    };
    tq_product::wait_for([&] { return !find_messages().isEmpty(); }, "the status bar to show a message");
    tq_product::save_screen(product.frame(), "fetch without a synthesizer");

    const auto messages = find_messages();
    ASSERT_EQ(messages.size(), 1) << "the status bar shows no message";
    auto& message = *messages.getFirst();
    EXPECT_EQ(tq_product::why_not_reachable(message), "") << "the message is not where the user sees it";
    EXPECT_GT(tq_product::colours_in(tq_product::screen_pixels(message)), 2) << "the message draws no text";
    EXPECT_TRUE(dynamic_cast<juce::Label*>(&message)->getText().contains("Vire"));

    // The status bar shows its fields again afterwards.
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return !message.isShowing(); }, 15000));
}
