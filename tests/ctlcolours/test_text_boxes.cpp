// The combo boxes and parameter sliders keep their text box across colour and parent changes that
// leave what juce builds it from unchanged; after every step the kept box shows exactly what a box
// rebuilt by juce (a look-and-feel change) shows.
#include "controls/MultiCombo.h"
#include "controls/MySlider.h"

#include <gtest/gtest.h>

#include <functional>

using qvr_gui::MultiCombo;
using qvr_gui::MySlider;

namespace
{
/** The text box of `owner`: its child label other than `except` (a caption). */
juce::Label* text_box(juce::Component& owner, const juce::Component* except)
{
    // Takes the first label that is not `except`, so the caption has to be named: it may be a
    // label child too. With a null `except` the first label child wins.
    for (auto* child : owner.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label != except)
            return label;
    return nullptr;
}

/** Everything the text box shows or reacts with. */
juce::String box_state(juce::Label* box)
{
    // A control without a box gets a word of its own, so a box left over on one side shows up as a
    // difference instead of a null dereference.
    if (box == nullptr)
        return "none";
    juce::StringArray parts;
    parts.add(box->getText());
    // findColour gives the colour in effect, set on the box or answered by its look-and-feel, so
    // two boxes that reach the same colour by different ways compare equal. The TextEditor ids
    // count because the label's editor takes them over when the text is edited.
    for (const int id : std::initializer_list<int>{juce::Label::textColourId, juce::Label::backgroundColourId, juce::Label::outlineColourId,
                         juce::TextEditor::textColourId, juce::TextEditor::backgroundColourId,
                         juce::TextEditor::outlineColourId, juce::TextEditor::highlightColourId})
        parts.add(box->findColour(id).toString());
    parts.add(box->getBounds().toString());
    parts.add(box->getFont().toString());
    parts.add(juce::String(box->getJustificationType().getFlags()));
    // Two digits run together: "10" is an editable box that is hidden, "01" a visible one that is
    // not editable.
    parts.add(juce::String((int)box->isEditable()) + juce::String((int)box->isVisible()));
    parts.add(box->getTooltip());
    return parts.joinIntoString(" | ");
}

// One change, written so that it can run on either control. The parents come in as arguments
// because each control has its own pair; a step that captured a parent would move both controls
// into the same one.
struct Step
{
    const char* what;
    std::function<void(juce::Component& control, juce::Component& parent_a, juce::Component& parent_b)> run;
};

/** Runs `steps` on two identical controls; the second is rebuilt by juce after each step
    (`rebuild`). */
template <typename Control, typename Make, typename Caption, typename Rebuild>
void expect_kept_box_as_rebuilt(Make make, Caption caption, Rebuild rebuild, const std::vector<Step>& steps)
{
    // Declared before the parents and controls, so it is destroyed after them. Its green and
    // orange text colours make a move between the two parents visible in the box, unless the
    // control has a text colour of its own.
    juce::LookAndFeel_V4 other_look;
    other_look.setColour(juce::ComboBox::textColourId, juce::Colours::green);
    other_look.setColour(juce::Slider::textBoxTextColourId, juce::Colours::orange);
    // One row for each control: [i][0] has no look-and-feel of its own, [i][1] uses `other_look`.
    juce::Component parents[2][2];
    for (auto& pair : parents)
    {
        pair[0].setSize(400, 300);
        pair[1].setSize(400, 300);
        pair[1].setLookAndFeel(&other_look);
    }
    std::unique_ptr<Control> kept = make(), rebuilt = make();
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        // Steps build on each other: colours, parents and sizes set by one are still there in the
        // next, so the order of the list is part of the test.
        step.run(*kept, parents[0][0], parents[0][1]);
        step.run(*rebuilt, parents[1][0], parents[1][1]);
        // Only the second control is forced to rebuild, and only after the step. The first is left
        // with whatever its own handling of the change made of its box.
        rebuild(*rebuilt);
        // `caption` is asked for each control, since each has its own caption component. EXPECT
        // lets the later steps and the clean-up below run after a mismatch.
        EXPECT_EQ(box_state(text_box(*kept, caption(*kept))), box_state(text_box(*rebuilt, caption(*rebuilt))));
    }
    // The controls belong to the unique_ptrs, so removeAllChildren only detaches them. The look is
    // taken off before `other_look` dies, because juce asserts that no component still refers to a
    // LookAndFeel being destroyed.
    for (auto& pair : parents)
    {
        pair[0].removeAllChildren();
        pair[1].removeAllChildren();
        pair[1].setLookAndFeel(nullptr);
    }
}
} // namespace

TEST(TextBoxes, ComboBoxKeepsItsBoxOnlyWhileARebuildWouldMakeTheSame)
{
    // The static_cast holds because these steps are only run on the MultiCombo objects that the
    // make function below creates.
    auto as_combo = [](juce::Component& c) -> MultiCombo& { return static_cast<MultiCombo&>(c); };
    // The parents moved into grandparents, as the editor's window moves into a new editor.
    juce::LookAndFeel_V4 grandparent_look;
    // Blue differs from the green of `other_look`, so a box with a text colour left over from the
    // wrong look cannot match by chance.
    grandparent_look.setColour(juce::ComboBox::textColourId, juce::Colours::blue);
    std::vector<std::unique_ptr<juce::Component>> grandparents;
    // Each call makes a new grandparent, and adding the parent there takes it out of its former
    // one. The steps run on both controls, so two such steps leave four grandparents, all kept
    // until the test ends. `g` refers to the component itself and not to the vector's slot, so it
    // stays valid when the vector grows.
    auto into_grandparent = [&](juce::Component& parent, juce::LookAndFeel* look)
    {
        auto& g = *grandparents.emplace_back(std::make_unique<juce::Component>());
        g.setSize(500, 400);
        g.setLookAndFeel(look);
        g.addAndMakeVisible(parent);
    };
    const std::vector<Step> steps = {
        {"items", [&](auto& c, auto&, auto&)
         {
             // Ids count from 1, so id 2 selects "Two" and that is the text the box has to carry
             // through all later steps.
             as_combo(c).addItemList({"One", "Two", "Three"}, 1);
             as_combo(c).setSelectedId(2, juce::dontSendNotification);
             c.setBounds(10, 10, 120, 40);
         }},
        {"background colour", [&](auto& c, auto&, auto&)
         { c.setColour(juce::ComboBox::backgroundColourId, juce::Colours::darkblue); }},
        {"outline and arrow colours", [&](auto& c, auto&, auto&)
         {
             c.setColour(juce::ComboBox::outlineColourId, juce::Colours::red);
             c.setColour(juce::ComboBox::arrowColourId, juce::Colours::yellow);
         }},
        {"into a parent", [&](auto& c, auto& a, auto&) { a.addAndMakeVisible(c); }},
        {"into a parent with another look", [&](auto& c, auto&, auto& b) { b.addAndMakeVisible(c); }},
        {"text colour", [&](auto& c, auto&, auto&) { c.setColour(juce::ComboBox::textColourId, juce::Colours::pink); }},
        {"back to the first parent", [&](auto& c, auto& a, auto&) { a.addAndMakeVisible(c); }},
        {"highlight colour", [&](auto& c, auto&, auto&)
         { c.setColour(juce::TextEditor::highlightColourId, juce::Colours::cyan); }},
        {"text colour removed", [&](auto& c, auto&, auto& b)
         {
             // Without its own pink the combo answers its look's colour, and the move into the
             // second parent makes that green.
             c.removeColour(juce::ComboBox::textColourId);
             b.addAndMakeVisible(c);
         }},
        {"caption and justification", [&](auto& c, auto&, auto&)
         {
             // The colour change comes last so that it happens with the new caption and
             // justification already in place; a kept box must show them too.
             as_combo(c).set_caption(-1, 12);
             as_combo(c).setJustificationType(juce::Justification::centredLeft);
             c.setColour(juce::ComboBox::backgroundColourId, juce::Colours::black);
         }},
        {"editable text", [&](auto& c, auto&, auto&)
         {
             as_combo(c).setEditableText(true);
             c.setColour(juce::ComboBox::buttonColourId, juce::Colours::grey);
         }},
        {"tooltip and resize", [&](auto& c, auto& a, auto&)
         {
             // The combo still sits in the second parent here, so the last line also changes its
             // look: tooltip, size and text colour all have to arrive in the box.
             as_combo(c).setTooltip("Tip");
             c.setBounds(0, 0, 200, 60);
             a.addAndMakeVisible(c);
         }},
        {"the parent into a grandparent", [&](auto&, auto& a, auto&) { into_grandparent(a, nullptr); }},
        {"the parent into a grandparent with another look", [&](auto&, auto& a, auto&)
         { into_grandparent(a, &grandparent_look); }},
        {"the parent out of the grandparents", [&](auto&, auto& a, auto&)
         {
             // By now the parent is in the grandparent with the blue text; leaving it brings the
             // default look's text colour back.
             if (auto* g = a.getParentComponent())
                 g->removeChildComponent(&a);
         }},
        // A window given the look-and-feel its components were made with, as the editor's is.
        {"the parent given the look it had", [&](auto&, auto& a, auto&)
         { a.setLookAndFeel(&juce::LookAndFeel::getDefaultLookAndFeel()); }},
        {"the parent given another look", [&](auto&, auto& a, auto&) { a.setLookAndFeel(&grandparent_look); }},
        {"the parent's look taken back", [&](auto&, auto& a, auto&) { a.setLookAndFeel(nullptr); }},
    };
    // The reference box is the one juce::ComboBox builds on a look-and-feel change.
    expect_kept_box_as_rebuilt<MultiCombo>([] { return std::make_unique<MultiCombo>("Combo"); },
                                           [](MultiCombo& c) -> const juce::Component* { return c.caption.get(); },
                                           [](MultiCombo& c) { c.juce::ComboBox::lookAndFeelChanged(); }, steps);
    // Two of the four grandparents hold `grandparent_look`, a local of this test, and let go of it
    // here. The parents were already destroyed inside expect_kept_box_as_rebuilt.
    for (auto& g : grandparents)
        g->setLookAndFeel(nullptr);
}

// The reference here is a full sendLookAndFeelChange, which runs the slider's own handler and
// those of its children, whereas the combo test calls juce's base handler directly, past any
// override.
TEST(TextBoxes, SliderKeepsItsValueBoxOnlyWhileARebuildWouldMakeTheSame)
{
    auto as_slider = [](juce::Component& c) -> MySlider& { return static_cast<MySlider&>(c); };
    const std::vector<Step> steps = {
        {"range, value and a box below", [&](auto& c, auto&, auto&)
         {
             // The range comes before the value because juce::Slider::setValue clamps to the range
             // in force; 64 lies within 0 to 127.
             as_slider(c).setRange(0.0, 127.0, 1.0);
             as_slider(c).setValue(64.0, juce::dontSendNotification);
             as_slider(c).setTextBoxStyle(juce::Slider::TextBoxBelow, false, 40, 14);
             c.setBounds(0, 0, 60, 80);
         }},
        {"thumb and fill colours", [&](auto& c, auto&, auto&)
         {
             // None of these three is a text box colour, so this step is about changes that do not
             // concern the box.
             c.setColour(juce::Slider::thumbColourId, juce::Colours::red);
             c.setColour(juce::Slider::rotarySliderFillColourId, juce::Colours::red);
             c.setColour(juce::Slider::trackColourId, juce::Colours::blue);
         }},
        {"into a parent", [&](auto& c, auto& a, auto&) { a.addAndMakeVisible(c); }},
        {"box text colour", [&](auto& c, auto&, auto&)
         { c.setColour(juce::Slider::textBoxTextColourId, juce::Colours::pink); }},
        {"box background, outline and highlight", [&](auto& c, auto&, auto&)
         {
             c.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colours::darkgrey);
             c.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::white);
             c.setColour(juce::Slider::textBoxHighlightColourId, juce::Colours::cyan);
         }},
        {"bar style", [&](auto& c, auto&, auto&)
         {
             // In juce's stock look-and-feels the box's colours depend on the slider style as
             // well, so the box colours set in the step before may come out differently for a bar.
             as_slider(c).setSliderStyle(juce::Slider::LinearBar);
             c.setColour(juce::Slider::thumbColourId, juce::Colours::green);
         }},
        {"another look through the parent", [&](auto& c, auto&, auto& b)
         {
             // After the move, removing the slider's own pink leaves the text colour to
             // `other_look`, which answers orange.
             b.addAndMakeVisible(c);
             c.removeColour(juce::Slider::textBoxTextColourId);
             c.setColour(juce::Slider::thumbColourId, juce::Colours::yellow);
         }},
        {"value and no box", [&](auto& c, auto&, auto&)
         {
             // With NoTextBox juce's slider has no value label, so both sides should read "none";
             // a box wrongly kept would differ.
             as_slider(c).setValue(3.0, juce::dontSendNotification);
             as_slider(c).setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
             c.setColour(juce::Slider::thumbColourId, juce::Colours::white);
         }},
    };
    // `label` is the slider's caption, passed on so that text_box does not take it for the value
    // box.
    expect_kept_box_as_rebuilt<MySlider>([] { return std::make_unique<MySlider>("Slider", false); },
                                         [](MySlider& s) -> const juce::Component* { return s.label.get(); },
                                         [](MySlider& s) { s.sendLookAndFeelChange(); }, steps);
}
