// The Animate section: two animate buttons with their attack-release envelopes.
#include "editor/VireAnimate.h"

#include "core/AppState.h"
#include "core/Interfaces.h"

namespace qvr_tq::Vire
{

Animate::Animate(qvr_gui::SynthMain_Interface& page)
    : UIComponent_Section(page, "/animate", "Animate", 45, default_options()),
      envelope1(table_of(page), state_of(page)), envelope2(table_of(page), state_of(page))
{
    // resized() relies on the order of these six: 0 and 1 are the buttons, 2 and 3 belong to the
    // first envelope, 4 and 5 to the second.
    add_section_controls(6);
    // This class reads the curve colour in resized() alone, so a changed colour needs another
    // layout to show.
    getProperties().set("relayout_on_settings", true);
    set_pages({"Osc"}, false, {1.0f}, true, false, -1);
    addAndMakeVisible(envelope1);
    addAndMakeVisible(envelope2);
    envelope1.set_type(qvr_gui::EnvelopeDisplay::AR, "/animate", 1);
    envelope2.set_type(qvr_gui::EnvelopeDisplay::AR, "/animate", 2);
}

Animate::~Animate() = default;

void Animate::resized()
{
    const auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr;
    // Falls back to white when there is no application, no state or no colour; the state is tested
    // before its colours are read.
    const auto colour0 =
        state != nullptr && !state->get_colours().isEmpty() ? juce::Colour(state->get_colours()[0]) : juce::Colours::white;
    for (auto* e : {&envelope1, &envelope2})
    {
        e->get_display().curve_colour = colour0;
        e->get_display().repaint();
    }

    const auto body = layout_header();
    auto component = [this](size_t i) -> juce::Component*
    { return i < controls.size() && controls[i] != nullptr ? controls[i]->as_component() : nullptr; };
    juce::FlexBox outer;
    outer.flexDirection = juce::FlexBox::Direction::row;
    // A flex item refers to its nested box by address. Holding the boxes through unique_ptr keeps
    // those addresses fixed while the vector grows and the pointers are moved into it.
    std::vector<std::unique_ptr<juce::FlexBox>> boxes; // the nested boxes live through performLayout
    for (size_t column = 0; column < 2; ++column)
    {
        auto col = std::make_unique<juce::FlexBox>();
        col->flexDirection = juce::FlexBox::Direction::column;
        auto row = std::make_unique<juce::FlexBox>();
        row->flexDirection = juce::FlexBox::Direction::row;
        if (auto* button = component(column))
            col->items.add(juce::FlexItem(*button).withFlex(1.0f).withMaxHeight(25.0f));
        // Column 0 takes controls 2 and 3, column 1 takes 4 and 5.
        for (size_t k : {2 + 2 * column, 3 + 2 * column})
            if (auto* c = component(k))
                row->items.add(juce::FlexItem(*c).withFlex(1.0f));
        col->items.add(juce::FlexItem(*row).withFlex(1.0f));
        outer.items.add(juce::FlexItem(*col).withFlex(1.0f));
        boxes.push_back(std::move(col));
        boxes.push_back(std::move(row));
    }
    outer.performLayout(body);

    envelope1.layout_envelope(controls, 2, control_margin, {2, 3});
    envelope2.layout_envelope(controls, 2, control_margin, {4, 5});
    // Both envelopes share the top and height of the first, while x and width come from the button
    // above. A button at x 10 with width 80 gives an envelope at 12 with width 76. This must
    // follow performLayout, which places the buttons.
    const int top = envelope1.getY(), height = envelope1.getHeight();
    for (size_t i = 0; i < 2; ++i)
        if (auto* button = component(i))
            (i == 0 ? envelope1 : envelope2)
                .setBounds(button->getX() + 2, top, juce::jmax(0, button->getWidth() - 4), height);
}

} // namespace qvr_tq::Vire
