/*
 * Shows one deviation in cents as a coloured box and turns drags, double-clicks and typed text
 * into calls to the installed setter. The box keeps no copy of the value: painting, dragging and
 * editing read it through the getter. A drag sets the value as it moves and reports the completed
 * change on release, while typing and a double-click do both at once. A single click opens the
 * text editor after the double-click interval, unless another click came meanwhile.
 */
#include "tuning/gui/TuningEditors.h"

#include <cmath>

namespace qvr_gui
{
namespace
{
/** 0xff202020 mixed toward red above 0 or blue below, the more the nearer 50 cents. */
juce::Colour deviation_colour(double cents)
{
    // At 0 cents the blue is picked but mixed in by 0, which leaves plain grey; 25 cents gives
    // half the red, 50 or more all of it.
    const auto toward = cents > 0 ? juce::Colour(0xffb0503a) : juce::Colour(0xff3a6ab0);
    return juce::Colour(0xff202020).interpolatedWith(toward, (float) juce::jmin(std::abs(cents) / 50.0, 1.0));
}

juce::String one_decimal(double x, bool with_sign)
{
    auto text = juce::String(x, 1);
    // Small negatives such as -0.04 round to "-0.0"; without the minus, the sign rule below gives
    // "+0.0".
    if (text == "-0.0")
        text = "0.0";
    return (with_sign && !text.startsWithChar('-') ? "+" : "") + text;
}

/** The number made of the characters 0-9 . - + of `text` (0 when there is none). */
double digits_of(const juce::String& text)
{
    const auto kept = text.retainCharacters("0123456789.-+");
    return kept.containsAnyOf("0123456789") ? kept.getDoubleValue() : 0.0;
}
} // namespace

juce::Colour tuning_deviation_colour(double cents)
{
    return deviation_colour(cents);
}

Tuning::OffsetBox::OffsetBox(const juce::String& caption) : label(caption)
{
    setName("Offset");
}

Tuning::OffsetBox::~OffsetBox()
{
    if (editor != nullptr)
        editor->removeListener(this);
}

juce::TextEditor& Tuning::OffsetBox::get_editor()
{
    if (editor == nullptr)
    {
        editor = std::make_unique<juce::TextEditor>("Offset");
        editor->setJustification(juce::Justification::centred);
        editor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xff101010));
        editor->setColour(juce::TextEditor::textColourId, juce::Colours::white);
        editor->setColour(juce::TextEditor::outlineColourId, juce::Colours::white);
        editor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::white);
        editor->addListener(this);
        addChildComponent(*editor);
        // A box that already has its size gets no resize for a new child, so the editor is placed
        // here.
        resized();
    }
    return *editor;
}

void Tuning::OffsetBox::set_callbacks(std::function<double()> get, std::function<void(double)> set,
                                      std::function<void()> change)
{
    get_value = std::move(get);
    set_value = std::move(set);
    on_change = std::move(change);
}

juce::String Tuning::OffsetBox::format_cents(double x)
{
    if (std::abs(x) < 0.05)
        return "0 c";
    // The remainder keeps the sign of the whole: 150 gives 1 and +50.0, -203.5 gives -2 and -3.5.
    const auto a = (int) (x / 100.0); // toward zero
    if (a == 0)
        return one_decimal(x, true) + " c";
    return (a > 0 ? "+" : "") + juce::String(a) + " st " + one_decimal(x - 100.0 * a, true) + " c";
}

double Tuning::OffsetBox::parse_cents(const juce::String& text)
{
    // The box shows "+1 st +50.0 c": semitones and cents typed that way add up.
    const auto st = text.indexOfIgnoreCase("st");
    // Each side carries its own sign: "-2 st -3.5 c" gives -200 - 3.5 = -203.5, but "-1 st 20"
    // gives -100 + 20 = -80.
    if (st >= 0)
        return digits_of(text.substring(0, st)) * 100.0 + digits_of(text.substring(st + 2));
    return digits_of(text);
}

void Tuning::OffsetBox::open_editor()
{
    auto& box = get_editor();
    // A juce::TextEditor applies its font to text added afterwards, so this comes before setText.
    box.setFont(juce::Font((float) juce::jmin(getHeight() / 2, 16)));
    box.setText(one_decimal(value(), false), false);
    box.setVisible(true);
    if (isShowing())
        box.grabKeyboardFocus();
    box.selectAll();
    repaint();
}

void Tuning::OffsetBox::commit_edit()
{
    // Hiding the editor can take its focus away, and the focus-lost callback calls this method
    // again; the test stops a second commit, and also a commit after Escape.
    if (!is_editing())
        return;
    const auto number = parse_cents(editor->getText());
    editor->setVisible(false);
    if (set_value)
        set_value(number);
    repaint();
    if (on_change)
        on_change();
}

void Tuning::OffsetBox::cancel_edit()
{
    if (editor != nullptr)
        editor->setVisible(false);
    repaint();
}

void Tuning::OffsetBox::mouseDown(const juce::MouseEvent& e)
{
    value_at_down = value();
    semitone_drag = e.mods.isShiftDown();
    drag_scale = e.mods.isCtrlDown() ? fine_step : 1.0;
}

void Tuning::OffsetBox::mouseDrag(const juce::MouseEvent& e)
{
    const auto dy = juce::roundToInt(e.getDistanceFromDragStartY());
    // The distance counts from mouse-down, so repeated drag events don't add up. y grows
    // downwards, hence the subtraction below. The integer division makes whole semitones: 20
    // pixels up with Shift is -20 / 8 = -2, which adds 200 cents. Shift overrides Ctrl.
    const auto delta = semitone_drag ? (double) (dy / 8) * 100.0 : dy * drag_scale;
    if (set_value)
        set_value(value_at_down - delta);
    repaint();
}

void Tuning::OffsetBox::mouseUp(const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
    {
        if (on_change)
            on_change();
        return;
    }
    // Each click raises the count, so a pending callback opens the editor only if no later click
    // came. The safe pointer covers a box deleted during the wait.
    const auto remembered = ++click_count;
    juce::Component::SafePointer<OffsetBox> safe(this);
    juce::Timer::callAfterDelay(juce::MouseEvent::getDoubleClickTimeout(),
                                [safe, remembered]
                                {
                                    if (safe != nullptr && safe->click_count == remembered)
                                        safe->open_editor();
                                });
}

void Tuning::OffsetBox::mouseDoubleClick(const juce::MouseEvent&)
{
    ++click_count; // cancels the pending opening
    if (set_value)
        set_value(0.0);
    repaint();
    if (on_change)
        on_change();
}

void Tuning::OffsetBox::paint(juce::Graphics& g)
{
    const auto v = value();
    const auto inner = juce::Rectangle<int>(2, 2, juce::jmax(0, getWidth() - 4), juce::jmax(0, getHeight() - 4));
    g.setColour(deviation_colour(v));
    g.fillRect(inner);
    if (is_editing())
        return;
    if (label.isNotEmpty())
    {
        g.setFont(11.0f);
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x99));
        g.drawText(label, juce::Rectangle<int>(5, 3, getWidth() - 10, getHeight() - 6),
                   juce::Justification::topLeft, true);
    }
    g.setFont((float) juce::jmin(getHeight() / 2, 16));
    g.setColour(v != 0.0 ? juce::Colours::white : juce::Colours::white.withAlpha((juce::uint8) 0x66));
    g.drawText(format_cents(v), inner, juce::Justification::centred, true);
}

void Tuning::OffsetBox::resized()
{
    if (editor != nullptr)
        editor->setBounds(2, 2, juce::jmax(0, getWidth() - 4), juce::jmax(0, getHeight() - 4));
}

} // namespace qvr_gui
