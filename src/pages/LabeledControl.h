#pragma once

#include "controls/MultiCombo.h"
#include "controls/MyCombo.h"
#include "controls/MyLabel.h"
#include "controls/MySlider.h"
#include "controls/NoteSlider.h"
#include "pages/UIComponent_Base.h"

namespace qvr_gui
{

/** A caption beside one parameter control, standing in for that control towards the parameter
    model: the caption and its placement, the dirty display, the highlight flash and the
    deferred refresh of the mapping marks. The concrete classes hold a slider, a combo box or a
    note slider. Message thread only, except show_dirty. */
class LabeledControl : public UIComponent_Base,
                       public juce::Timer,
                       public Labelled_Control_Interface,
                       public Labelled_Owner_Interface
{
public:
    /** A labelled control named `name` with a hidden, empty caption of the same name. */
    explicit LabeledControl(const juce::String& name);
    ~LabeledControl() override;

    /** Shows the caption (position 0 above, 1 left within `width`, 2 left and vertical within
        `size`), sets its font height, colour-table entry (-1 white) and short text for touch
        layouts; -1 keeps a size or font height. */
    virtual void set_label_options(bool show, int position, int width, int size, int font_height,
                                   int colour_index, const juce::String& short_text);
    /** The inner control. */
    virtual juce::Component* get_control() = 0;
    /** The height the inner control needs to show itself whole under a caption above it (0: any);
        the caption gets what is left, up to its size. */
    virtual int get_control_min_height() { return 0; }

    /** Sets the caption text without notification. */
    void set_label_text(const juce::String& text);
    /** Shows or hides the caption without changing the other options (the section's first
        control). */
    void set_label_visible(bool visible);
    /** Flashes a white overlay that fades out over one second. */
    void start_highlight();
    /** Shows the dirty state on the caption; may be called on any thread. */
    void show_dirty_state(bool dirty);

    // Labelled_Control_Interface
    juce::Component* get_value_control() override { return get_control(); }

    // Labelled_Owner_Interface
    int get_label_position() const override { return label_position; }
    int get_label_size() const override { return label_size; }
    int get_label_width() const override { return label_width; }
    bool is_label_visible() const override { return show_label && label_visible; }

    // juce::Component
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage(int command) override;

    // juce::Timer
    void timerCallback() override;

    MyLabel label;                ///< the caption
    int label_width = 100;        ///< width limit of position 1
    int label_size = 20;          ///< height (0) or width limit (2)
    int font_height = 15;         ///< caption font height
    int colour_index = 0;         ///< colour-table entry; -1 white
    float highlight_level = 0.0f; ///< opacity of the white overlay
    int label_position = 0;       ///< 0 above, 1 left, 2 left vertical
    bool show_label = false;      ///< the control has a caption
    bool label_visible = false;   ///< the caption is shown now
    bool notify_main_gui = false; ///< the next mark refresh tells the window
    bool mapping_step_pending = false; ///< a mark refresh is scheduled and has not run yet
    juce::Justification label_justification{juce::Justification::centredTop}; ///< caption text placement

protected:
    /** A caption above its control keeps to its strip: its font height becomes at most the
        strip's height shared by the caption's lines. */
    void fit_caption_font();
    /** Refreshes the mapping marks 150 ms from now (and, with notify, tells the main window). */
    void do_mapping_status_update(bool notify);
    /** The control's UIControl side, its parameter taken from the inner control when unset. */
    UIControl* control_side();
    /** The caption colour of colour-table entry `index` (white when absent); nothing without an
        application. */
    void apply_caption_colour();

private:
    /** Keeps the weak-reference record alive from construction, so that other threads can post
        to the control. */
    juce::Component::SafePointer<LabeledControl> self;
};

/** A labelled slider. */
class LabelSlider : public LabeledControl,
                    public UIControl,
                    public XYSource_Interface,
                    public qvr_midi::Parameter::Control_Interface,
                    public Slider_Owner_Interface
{
public:
    /** Holds a MySlider named `name` bound to `parameter` with this control as its owner. */
    LabelSlider(const juce::String& name, bool bipolar, qvr_midi::Parameter* parameter);
    ~LabelSlider() override;

    void set_label_options(bool show, int position, int width, int size, int font_height, int colour_index,
                           const juce::String& short_text) override;
    juce::Component* get_control() override { return &slider; }

    // UIControl
    int get_min() override { return (int)slider.getMinimum(); }
    int get_max() override { return (int)slider.getMaximum(); }

    // Parameter::Control_Interface
    void set_value(int value, bool notify) override { slider.set_value(value, notify); }
    void xy_update(Control_Interface* source, int value) override { slider.xy_update(source, value); }
    bool is_mappable() override { return slider.mappable; }
    void refresh() override { repaint(); }
    void set_mapping(juce::int64 target, int mode, bool state) override;
    using UIControl::set_mapping;
    void set_double_click_value(bool enabled, double value) override
    {
        slider.set_double_click_value(enabled, value);
    }
    void update_mapping_status() override;
    void show_dirty(bool dirty) override { show_dirty_state(dirty); }
    juce::Component* get_component() override { return &slider; }

    // Slider_Owner_Interface
    void set_caption_text(const juce::String& text) override { set_label_text(text); }

    MySlider slider; ///< the inner slider
};

/** A labelled combo box. */
class LabelMultiCombo : public LabeledControl,
                        public UIControl,
                        public XYSource_Interface,
                        public qvr_midi::Parameter::Control_Interface
{
public:
    /** Holds an unconfigured MultiCombo named `name`. */
    explicit LabelMultiCombo(const juce::String& name);
    ~LabelMultiCombo() override;

    juce::Component* get_control() override { return &combo; }
    /** The combo's box: as high as its text (the section sets it), else any height. */
    int get_control_min_height() override { return juce::jmax(0, combo.popup_drop); }

    // UIControl
    int get_min() override { return 0; }
    int get_max() override { return combo.getNumItems() - 1; }

    // Parameter::Control_Interface
    void set_value(int value, bool notify) override { combo.set_value(value, notify); }
    void xy_update(Control_Interface* source, int value) override { combo.xy_update(source, value); }
    bool is_mappable() override { return combo.mappable; }
    void refresh() override { repaint(); }
    void set_mapping(juce::int64 target, int mode, bool state) override
    {
        combo.set_mapping(target, mode, state);
    }
    using UIControl::set_mapping;
    void update_mapping_status() override;
    void show_dirty(bool dirty) override { show_dirty_state(dirty); }
    juce::Component* get_component() override { return &combo; }

    MultiCombo combo; ///< the inner combo box
};

/** A labelled note slider. */
class LabelNoteSlider : public LabeledControl,
                        public UIControl,
                        public qvr_midi::Parameter::Control_Interface,
                        public Slider_Owner_Interface
{
public:
    /** Holds a NoteSlider named `name` whose octave numbers are shifted by `octave_offset`. */
    explicit LabelNoteSlider(const juce::String& name, int octave_offset = 0);
    ~LabelNoteSlider() override;

    void set_label_options(bool show, int position, int width, int size, int font_height, int colour_index,
                           const juce::String& short_text) override;
    juce::Component* get_control() override { return &note_slider; }

    // UIControl
    int get_min() override { return (int)note_slider.getMinimum(); }
    int get_max() override { return (int)note_slider.getMaximum(); }

    // Parameter::Control_Interface
    void set_value(int value, bool notify) override { note_slider.set_value(value, notify); }
    void xy_update(Control_Interface* source, int value) override { note_slider.xy_update(source, value); }
    bool is_mappable() override { return note_slider.mappable; }
    void refresh() override { repaint(); }
    void set_mapping(juce::int64 target, int mode, bool state) override;
    using UIControl::set_mapping;
    void set_double_click_value(bool enabled, double value) override
    {
        note_slider.set_double_click_value(enabled, value);
    }
    void update_mapping_status() override;
    void show_dirty(bool dirty) override { show_dirty_state(dirty); }
    juce::Component* get_component() override { return &note_slider; }

    // Slider_Owner_Interface
    void set_caption_text(const juce::String& text) override { set_label_text(text); }

    NoteSlider note_slider; ///< the inner note slider
};

} // namespace qvr_gui
