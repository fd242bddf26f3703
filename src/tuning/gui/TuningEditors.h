#pragma once

#include "tuning/gui/TuningPage.h"

#include "controls/MultiCombo.h"
#include "controls/MyLabel.h"

#include <array>
#include <memory>

namespace qvr_gui
{

/** The colour of a deviation: dark grey mixed toward red above 0 and blue below, fully at 50
    cents. */
juce::Colour tuning_deviation_colour(double cents);

/** A value box showing a deviation in cents ("+1 st +50.0 c"), changed by dragging it (one cent
    per pixel upwards; Ctrl: `fine_step` per pixel; Shift: a semitone per 8 pixels), by a
    double-click (back to 0) or by typing after a single click. */
class Tuning::OffsetBox : public juce::Component, private juce::TextEditor::Listener
{
public:
    /** A box with a caption drawn in its top-left corner (may be empty). */
    explicit OffsetBox(const juce::String& label);
    ~OffsetBox() override;

    /** Installs the value source, the value sink and the completed-change callback. */
    void set_callbacks(std::function<double()> get, std::function<void(double)> set, std::function<void()> change);

    /** The text of a deviation: "0 c", "+12.5 c", "+1 st +50.0 c", "-2 st -3.5 c". */
    static juce::String format_cents(double cents);
    /** Reads typed text: "1 st 20" or "+1 st +20.0 c" as semitones and cents, else the number
        made of its digits, sign and point (0 without digits). */
    static double parse_cents(const juce::String& text);

    /** The value shown. */
    double value() const { return get_value ? get_value() : 0.0; }
    /** Whether the typed-entry editor is showing. */
    bool is_editing() const { return editor != nullptr && editor->isVisible(); }
    /** The typed-entry editor, made when it is first needed (a page holds 128 boxes, and a text
        editor is costly to make). */
    juce::TextEditor& get_editor();
    /** Opens the typed-entry editor (what a single click does after the double-click interval). */
    void open_editor();
    /** Takes the editor's text (return key, focus lost). */
    void commit_edit();
    /** Closes the editor, keeping the value (escape key). */
    void cancel_edit();

    /** Cents per pixel with Ctrl held at mouse-down. */
    double fine_step = 1.0;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void textEditorReturnKeyPressed(juce::TextEditor&) override { commit_edit(); }
    void textEditorEscapeKeyPressed(juce::TextEditor&) override { cancel_edit(); }
    void textEditorFocusLost(juce::TextEditor&) override { commit_edit(); }

    std::function<double()> get_value;
    std::function<void(double)> set_value;
    std::function<void()> on_change;
    juce::String label;
    double value_at_down = 0.0;
    double drag_scale = 1.0;
    bool semitone_drag = false;
    int click_count = 0;
    std::unique_ptr<juce::TextEditor> editor;
};

/** One note of the live table: its name, the target note combo and its offset box. */
class Tuning::Note : public juce::Component, private juce::ComboBox::Listener
{
public:
    Note(Tuning& page, int note);
    ~Note() override;

    /** The deviation in cents of the row's target and offset. */
    double get_cents() const;
    /** Sets the deviation; tells the live table when the row's tuning changed. */
    void set_cents(double cents);
    /** Dims the target combo while the note sounds as itself. */
    void update_target_alpha();
    /** Tells the live table, raises the bar's alert and runs the page's entry_edited. */
    void notify_changed();
    /** Sets target and offset without telling anyone (the combo follows); answers whether the
        row's tuning changed. */
    bool set_entry(int new_target, int new_offset);

    /** The note's name, "C-2" to "G8". */
    static juce::String note_name(int note);

    int get_note() const noexcept { return note; }
    int get_target() const noexcept { return target; }
    int get_offset() const noexcept { return offset; }
    MultiCombo& get_target_combo() noexcept { return target_combo; }
    OffsetBox& get_offset_box() noexcept { return offset_box; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void comboBoxChanged(juce::ComboBox* combo) override;
    int total() const noexcept { return (target - note) * offsets().steps() + offset - offsets().min; }

    Tuning& owner;
    const int note;
    int target;
    int offset;
    MyLabel name_label{"Note"};
    MultiCombo target_combo{"Target"};
    OffsetBox offset_box{juce::String()};
};

/** A bar chart of the 128 deviations that the user draws on. */
class Tuning::Graph : public juce::Component
{
public:
    explicit Graph(Tuning& page);
    ~Graph() override;

    /** The cents the graph spans above and below 0: frozen during a drag, else the largest
        deviation rounded up to whole semitones, at least 100. */
    double get_range() const;
    /** Sets the row under `x` (and every row passed since the last point) to the value at `y`. */
    void drag_to(int x, int y);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    Tuning& owner;
    double drag_range = 0.0;
    int last_index = -1;
    double last_value = 0.0;
};

/** Twelve offset boxes for one octave (C to B) that can be copied into every octave. */
class Tuning::Pattern : public juce::Component, private juce::Button::Listener
{
public:
    explicit Pattern(Tuning& page);
    ~Pattern() override;

    /** The octave from middle C (rows 60 to 71) into the twelve values. */
    void load_from_table();
    /** Gives every row the value of its pitch class; tells the rows that changed. */
    void apply_to_all_octaves();

    double get_value(int pitch_class) const { return values[(size_t) pitch_class]; }
    OffsetBox& get_box(int pitch_class) { return *boxes[(size_t) pitch_class]; }
    juce::TextButton& get_apply_button() noexcept { return apply_button; }
    juce::TextButton& get_auto_apply() noexcept { return auto_apply; }

    void resized() override;

private:
    void buttonClicked(juce::Button*) override;

    Tuning& owner;
    std::array<double, 12> values{};
    std::vector<std::unique_ptr<OffsetBox>> boxes;
    juce::TextButton apply_button{"Apply to all octaves"};
    juce::TextButton auto_apply{"Auto Apply"};
};

} // namespace qvr_gui
