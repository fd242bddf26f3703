// The captions above the controls and above the rows of value buttons of the editor page in the
// desktop layout, in Vire and in Zurezu mode: each is drawn inside its own strip, clear of the
// control or buttons below it, with no word broken across lines.
#include "VSectionsSupport.h"

#include "controls/TonquillLookAndFeel.h"
#include "pages/LabeledControl.h"
#include "pages/Radio.h"

#include <gtest/gtest.h>

namespace
{
using qvr_gui::TonquillLookAndFeel;

/** The glyphs of a caption as the look and feel's drawLabel places them in the label. */
juce::GlyphArrangement drawn_glyphs(TonquillLookAndFeel& look, juce::Label& label)
{
    const auto font = look.getLabelFont(label);
    const auto area = label.getBorderSize().subtractedFrom(label.getLocalBounds());
    const auto text = label.getText();
    const int lines = juce::jmax(1, (int)((float)area.getHeight() / font.getHeight()));
    const auto fitted = TonquillLookAndFeel::fitted_font(font, text, area.getWidth(), lines);
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(fitted, text, (float)area.getX(), (float)area.getY(), (float)area.getWidth(),
                         (float)area.getHeight(), label.getJustificationType(), lines,
                         fitted.getHeight() < font.getHeight() ? TonquillLookAndFeel::fitted_squash
                                                               : label.getMinimumHorizontalScale());
    return glyphs;
}

/** Whether a word of the arrangement continues on another line. */
bool breaks_a_word(juce::GlyphArrangement glyphs)
{
    for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto& a = glyphs.getGlyph(i - 1);
        const auto& b = glyphs.getGlyph(i);
        if (!a.isWhitespace() && !b.isWhitespace() && a.getBaselineY() != b.getBaselineY())
            return true;
    }
    return false;
}

/** The visible components of type T within `c`. */
template <typename T>
void collect(juce::Component& c, std::vector<T*>& out)
{
    for (auto* child : c.getChildren())
        if (child->isVisible() && !child->getBounds().isEmpty())
            collect(*child, out);
    if (auto* control = dynamic_cast<T*>(&c))
        out.push_back(control);
}


/** Checks that the caption's drawn text stays inside its label's strip (one pixel of slack for the
    glyph rounding) and breaks no word; answers the text's box in the label's parent. */
juce::Rectangle<float> expect_caption_in_strip(TonquillLookAndFeel& look, juce::Label& label,
                                               const juce::String& where)
{
    auto glyphs = drawn_glyphs(look, label);
    const auto text = glyphs.getBoundingBox(0, -1, false);
    EXPECT_LE(text.getBottom(), (float)label.getHeight() + 1.0f) << where << " ends at " << text.getBottom();
    EXPECT_GE(text.getY(), -1.0f) << where;
    EXPECT_FALSE(breaks_a_word(glyphs)) << where << " breaks a word";
    return text + label.getPosition().toFloat();
}

/** Checks every caption above a control on the editor page of an instance in that mode. */
void check_captions(bool zurezu)
{
    SCOPED_TRACE(zurezu ? "Zurezu" : "Vire");
    tq_window::Window_Rig rig(zurezu);
    auto& page = tq_vsections::page_of(rig);
    TonquillLookAndFeel look;
    std::vector<qvr_gui::LabeledControl*> controls;
    collect(page, controls);

    int checked = 0;
    for (auto* c : controls)
    {
        auto& label = c->label;
        auto* inner = c->get_control();
        if (!c->is_label_visible() || c->label_position != 0 || label.vertical_text || inner == nullptr ||
            !label.isVisible() || label.getText().trim().isEmpty())
            continue;
        const auto where = juce::String("caption \"") + label.getText().replace("\n", "\\n") + "\" of " +
                           c->getParentComponent()->getName() + " " + label.getBounds().toString();
        const auto text = expect_caption_in_strip(look, label, where);
        const auto over = text.getIntersection(inner->getBounds().toFloat());
        EXPECT_LE(over.getHeight(), 1.0f) << where << " runs " << over.getHeight() << " px into its control";
        ++checked;
    }
    EXPECT_GT(checked, 80);

    // The captions of the voice section's combos keep their combos usable.
    for (const char* path : {"/voice/mode", "/voice/unison", "/voice/spreadmode"})
    {
        auto* c = tq_vsections::control_of(rig, path);
        while (c != nullptr && dynamic_cast<qvr_gui::LabeledControl*>(c) == nullptr)
            c = c->getParentComponent();
        auto* labelled = dynamic_cast<qvr_gui::LabeledControl*>(c);
        ASSERT_NE(labelled, nullptr) << path;
        EXPECT_TRUE(labelled->is_label_visible()) << path;
        EXPECT_GT(labelled->get_control()->getHeight(), 12) << path << ": the combo keeps room for its text";
    }
}

/** Checks the caption of every radio row on the editor page of an instance in that mode: drawn
    inside its strip and clear of every one of its buttons. */
void check_radio_captions(bool zurezu)
{
    SCOPED_TRACE(zurezu ? "Zurezu" : "Vire");
    tq_window::Window_Rig rig(zurezu);
    auto& page = tq_vsections::page_of(rig);
    TonquillLookAndFeel look;
    std::vector<qvr_gui::Radio*> radios;
    collect(page, radios);

    int checked = 0;
    for (auto* radio : radios)
    {
        auto& label = radio->label;
        if (!radio->show_label || !label.isVisible() || label.getText().trim().isEmpty())
            continue;
        const auto where = juce::String("caption \"") + label.getText() + "\" of the radio in " +
                           radio->getParentComponent()->getName() + " " + label.getBounds().toString();
        const auto text = expect_caption_in_strip(look, label, where);
        for (const auto& button : radio->buttons)
        {
            if (!button->isVisible())
                continue;
            const auto over = text.getIntersection(button->getBounds().toFloat());
            EXPECT_LE(over.getHeight(), 1.0f) << where << " runs " << over.getHeight() << " px into its button \""
                                              << button->getButtonText() << "\" " << button->getBounds().toString();
        }
        ++checked;
    }
    EXPECT_GE(checked, 6);
}
} // namespace

TEST(CaptionLayout, DesktopCaptionsStayInTheirStripClearOfTheirControlAndWhole)
{
    check_captions(false);
    check_captions(true);
}

TEST(CaptionLayout, RadioCaptionsStayInTheirStripClearOfTheirButtons)
{
    check_radio_captions(false);
    check_radio_captions(true);
}
