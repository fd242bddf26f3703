// Every caption and button text of the Vire editor page is drawn whole in the font the look and
// feel draws it with: nothing is cut short to "..".
#include "VSectionsSupport.h"

#include "controls/MyLabel.h"
#include "controls/TonquillLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
/** The characters that `text` leaves in its area when laid out as the look and feel lays out a
    label or a button text (font fitted, then squashed and, failing that, cut). */
juce::String laid_out(const juce::Font& font, const juce::String& text, juce::Rectangle<int> area, int lines)
{
    const auto fitted = qvr_gui::TonquillLookAndFeel::fitted_font(font, text, area.getWidth(), lines);
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(fitted, text, (float)area.getX(), (float)area.getY(), (float)area.getWidth(),
                         (float)area.getHeight(), juce::Justification::centred, lines,
                         qvr_gui::TonquillLookAndFeel::fitted_squash);
    juce::String out;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        if (!glyphs.getGlyph(i).isWhitespace())
            out << juce::String::charToString(glyphs.getGlyph(i).getCharacter());
    return out;
}

juce::String without_spaces(const juce::String& text)
{
    return text.removeCharacters(" \t\r\n");
}
} // namespace

TEST(CaptionFit, EveryVisibleCaptionAndButtonTextOfTheEditorIsDrawnWhole)
{
    tq_window::Window_Rig rig;
    auto& page = tq_vsections::page_of(rig);
    qvr_gui::TonquillLookAndFeel look;
    int labels = 0, buttons = 0;
    std::function<void(juce::Component&)> visit = [&](juce::Component& c)
    {
        for (auto* child : c.getChildren())
            if (child->isVisible() && child->getWidth() > 0 && child->getHeight() > 0)
                visit(*child);
        if (auto* label = dynamic_cast<juce::Label*>(&c))
        {
            auto* my = dynamic_cast<qvr_gui::MyLabel*>(label);
            if (label->getText().trim().isEmpty() || (my != nullptr && my->vertical_text))
                return;
            const auto font = look.getLabelFont(*label);
            const auto area = label->getBorderSize().subtractedFrom(label->getLocalBounds());
            const int lines = juce::jmax(1, (int)((float)area.getHeight() / font.getHeight()));
            EXPECT_EQ(laid_out(font, label->getText(), area, lines), without_spaces(label->getText()))
                << "label \"" << label->getText() << "\" " << area.toString() << " in "
                << (c.getParentComponent() != nullptr ? c.getParentComponent()->getName() : juce::String());
            ++labels;
        }
        else if (auto* button = dynamic_cast<juce::TextButton*>(&c))
        {
            if (button->getButtonText().trim().isEmpty())
                return;
            // The area drawButtonText gives the text.
            const auto font = look.getTextButtonFont(*button, button->getHeight());
            const int w = button->getWidth(), h = button->getHeight();
            const int y_indent = juce::jmin(4, juce::roundToInt(0.3f * (float)h));
            const int x_indent = juce::jmin(juce::roundToInt(0.6f * font.getHeight()),
                                            2 + juce::jmin(w, h) / 2 / (button->isConnectedOnLeft() ? 4 : 2));
            auto* my = dynamic_cast<qvr_gui::MyTextButton*>(button);
            if (my != nullptr && (my->x_indent != -1 || my->y_indent != -1 || my->short_text.isNotEmpty()))
                return; // a button with its own indents or short text is laid out by its own rules
            juce::Rectangle<int> area(x_indent, y_indent, w - 2 * x_indent, h - 2 * y_indent);
            if (area.getWidth() <= 0)
                return;
            const int lines = juce::jmax(1, juce::jmin(2, (int)((float)area.getHeight() / font.getHeight())));
            // A text that needs a smaller font takes the whole width first.
            if (qvr_gui::TonquillLookAndFeel::fitted_font(font, button->getButtonText(), area.getWidth(), lines).getHeight() <
                font.getHeight())
                area = {1, y_indent, w - 2, h - 2 * y_indent};
            EXPECT_EQ(laid_out(font, button->getButtonText(), area, lines), without_spaces(button->getButtonText()))
                << "button \"" << button->getButtonText() << "\" " << button->getBounds().toString();
            ++buttons;
        }
    };
    visit(page);
    EXPECT_GT(labels, 100);
    EXPECT_GT(buttons, 20);
}
