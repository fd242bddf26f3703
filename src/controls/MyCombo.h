#pragma once

#include "controls/MyLabel.h"
#include "controls/UIControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qvr_gui
{

/** A labelled control (a caption beside one inner control) as the control inside it sees it:
    where the caption sits and how big it is. The labelled controls of the pages implement it. */
class Labelled_Owner_Interface
{
public:
    virtual ~Labelled_Owner_Interface() = default;
    /** 0 caption above, 1 caption at the left, 2 caption at the left drawn vertically. */
    virtual int get_label_position() const = 0;
    /** Caption height (position 0) or width limit (position 2). */
    virtual int get_label_size() const = 0;
    /** Caption width limit of position 1. */
    virtual int get_label_width() const = 0;
    /** Whether the caption is shown now. */
    virtual bool is_label_visible() const = 0;
};

/** The combo box base of the editor: a juce::ComboBox with the mapping behaviour of every
    control, mapping colours and an optional caption label above or at the left of the value.
    Only MultiCombo objects exist. Message thread only. */
class MyCombo : public juce::ComboBox, public UIControl, public XYSource_Interface
{
public:
    /** A combo with that component name; the caption text starts as the name. */
    explicit MyCombo(const juce::String& name);
    ~MyCombo() override;

    /** Whether the caption sits at the left of the value. */
    virtual bool caption_at_left() { return !caption_on_top; }
    /** The caption height used for placement and drawing. */
    virtual int get_caption_height() { return caption_height; }
    /** Whether a caption exists and takes part in placement. */
    virtual bool has_visible_caption() { return caption != nullptr && caption_shown; }

    /** A caption above the value: `width` (-1 the combo's) and, unless -1, its font height. */
    void set_caption(int width, int font_height);
    /** A caption at the left of the value. */
    void set_left_caption(int width, int font_height);
    /** Sets the caption's text (a caption must exist). */
    void set_caption_text(const juce::String& text);
    /** Recolours the combo from its mapping state. */
    void update_colours();

    // UIControl
    void set_mapping(qvr_app::Mapping_Interface* target, int mode, bool state) override;
    void set_map_state(bool state) override;
    int get_min() override { return 0; }
    int get_max() override { return getNumItems() - 1; }

    // juce::Component
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Rebuilds the text box only when the look-and-feel or its colours differ from those it was
        built with; else lays it out again. */
    void lookAndFeelChanged() override;
    /** Rebuilds the text box only when its colours differ from those it was built with. */
    void colourChanged() override;
    /** Rebuilds the text box only when the look-and-feel or its colours differ, and lays it out
        again only when those or the parent changed. */
    void parentHierarchyChanged() override;

    std::unique_ptr<MyLabel> caption; ///< the caption label
    bool has_caption = false;         ///< a caption was set
    int caption_width = -1;           ///< caption width; -1 the combo's width
    int caption_height = 15;          ///< caption height reported for placement
    int caption_gap = 2;              ///< extra drop of the grid below a combo in a labelled control
    int caption_font_height = 15;     ///< caption font height
    int popup_drop = -1;              ///< distance from the top to the grid; -1 the combo's height
    bool caption_on_top = true;       ///< caption above the value (false: at the left)
    bool caption_shown = true;        ///< the caption takes part in placement
    bool show_arrow = true;           ///< the look-and-feel draws the arrow
    juce::String caption_text;        ///< text the caption shows

private:
    /** What juce::ComboBox builds its text box from: the look-and-feel and two colours. */
    struct TextBoxInputs
    {
        const juce::LookAndFeel* look_and_feel = nullptr;
        juce::Colour text, highlight;
        bool operator==(const TextBoxInputs& o) const
        {
            return look_and_feel == o.look_and_feel && text == o.text && highlight == o.highlight;
        }
    };
    TextBoxInputs current_text_box_inputs();

    TextBoxInputs text_box_inputs; ///< what the current text box was built from
    /** The parent the combo was last laid out in (a labelled parent places the caption). */
    juce::Component::SafePointer<juce::Component> laid_out_in;
};

} // namespace qvr_gui
