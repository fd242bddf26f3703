// The patch colour swatch and its picker.
#include "controls/PatchColourButton.h"

#include <cmath>

namespace qvr_gui
{

// Takes a value from outside without calling on_change, whatever the second argument says, so a
// driven change is not reported back. With value_offset 1, value 3 shows colour 2.
void PatchColourButton::set_value(int value, bool)
{
    index = value - value_offset;
    repaint();
}

void PatchColourButton::choose(int chosen)
{
    index = chosen;
    repaint();
    if (on_change)
        on_change(index + value_offset);
}

void PatchColourButton::paint(juce::Graphics& g)
{
    if (colours.isEmpty())
        return;
    // Neither set_value() nor choose() checks the range of index, so it is clamped here for
    // drawing only.
    const auto c = colours[juce::jlimit(0, colours.size() - 1, index)];
    const float s = 0.45f * (float)juce::jmin(getWidth(), getHeight());
    const auto centre = getLocalBounds().toFloat().getCentre();
    g.setColour(c.withAlpha((juce::uint8)0x40));
    g.fillRect(juce::Rectangle<float>(1.8f * s, 1.8f * s).withCentre(centre));
    g.setColour(c);
    g.fillRect(juce::Rectangle<float>(s, s).withCentre(centre));
}

std::unique_ptr<PatchColourButton::Picker> PatchColourButton::make_picker()
{
    auto picker = std::make_unique<Picker>(colours, index);
    // The call-out box owns the picker and can outlive this button; the safe pointer turns a late
    // pick into nothing instead of a call on a deleted object.
    picker->on_pick = [safe = juce::Component::SafePointer<PatchColourButton>(this)](int chosen)
    {
        if (safe != nullptr)
            safe->choose(chosen);
    };
    return picker;
}

void PatchColourButton::mouseUp(const juce::MouseEvent& e)
{
    if (colours.isEmpty() || e.mouseWasDraggedSinceMouseDown())
        return;
    juce::CallOutBox::launchAsynchronously(make_picker(), getScreenBounds(), nullptr);
}

//==================================================================================================

namespace
{
constexpr int per_row = 8;
constexpr int pitch = 26;
} // namespace

PatchColourButton::Picker::Picker(juce::Array<juce::Colour> c, int s) : colours(std::move(c)), selected(s)
{
    // Rounds up so a partly filled last row gets its full height: 17 colours give (17 + 7) / 8 = 3
    // rows, 78 pixels.
    const int rows = (colours.size() + per_row - 1) / per_row;
    // The width is per_row * pitch (8 * 26) and has to follow if either constant changes.
    setSize(208, pitch * rows);
}

int PatchColourButton::Picker::index_at(juce::Point<int> p) const
{
    // Integer division rounds towards zero, so without this test a point just left of or above the
    // grid would count as column or row 0.
    if (p.x < 0 || p.y < 0)
        return -1;
    // The whole 26-pixel cell counts, gaps included: point (60, 30) is column 2, row 1, index 10.
    const int i = p.x / pitch + (p.y / pitch) * per_row;
    return i < colours.size() ? i : -1;
}

void PatchColourButton::Picker::paint(juce::Graphics& g)
{
    const auto swatch = [](int i)
    { return juce::Rectangle<float>((float)(pitch * (i % per_row) + 4), (float)(pitch * (i / per_row) + 4), 18.0f, 18.0f); };
    for (int i = 0; i < colours.size(); ++i)
    {
        g.setColour(colours[i]);
        g.fillRect(swatch(i));
    }
    if (selected >= 0 && selected < colours.size())
    {
        g.setColour(juce::Colour(0xffffffffu));
        g.drawRect(swatch(selected).expanded(2.0f), 1.5f);
    }
    // The selected swatch is left out so that the grey frame does not cover its white one.
    if (hovered >= 0 && hovered != selected && hovered < colours.size())
    {
        g.setColour(juce::Colour(0xff808080u));
        g.drawRect(swatch(hovered).expanded(2.0f), 1.5f);
    }
}

void PatchColourButton::Picker::mouseMove(const juce::MouseEvent& e)
{
    const int i = index_at(e.getPosition());
    // Moves within one cell change nothing, so they cause no repaint.
    if (i == hovered)
        return;
    hovered = i;
    setTooltip(i == -1 ? juce::String() : "Colour " + juce::String(i + 1));
    repaint();
}

void PatchColourButton::Picker::mouseExit(const juce::MouseEvent&)
{
    hovered = -1;
    repaint();
}

void PatchColourButton::Picker::mouseUp(const juce::MouseEvent& e)
{
    const int i = index_at(e.getPosition());
    if (i == -1)
        return;
    // The pick is reported before the box is told to close, and it counts even when the picker
    // sits in no call-out box.
    if (on_pick)
        on_pick(i);
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

} // namespace qvr_gui
