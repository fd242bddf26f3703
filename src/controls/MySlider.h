#pragma once

#include "controls/MultiCombo.h"
#include "controls/MyLabel.h"
#include "controls/Touch_Base.h"
#include "controls/UIControl.h"
#include "controls/skins/Skinned_Slider.h"
#include "params/Parameter.h"

#include <memory>

namespace qvr_gui
{
class MySlider;

/** The owner of a slider that captions it (the labelled slider); told about caption texts. */
class Slider_Owner_Interface
{
public:
    virtual ~Slider_Owner_Interface() = default;
    /** Sets the owner's caption text. */
    virtual void set_caption_text(const juce::String& text) = 0;
};

/** The knob and fader of the editor: a juce::Slider standing for one parameter, with the
    mapping behaviour and menus of UIControl, an XY-pad source record, the long press, an
    optional caption label above it, an optional value combo standing in for named values, and
    its own value texts (14-bit coarse.fine, tenths, hundredths, balance pairs, names, units).
    Message thread only. */
class MySlider : public juce::Slider,
                 public UIControl,
                 public XYSource_Interface,
                 public juce::ComboBox::Listener,
                 public Touch_Base,
                 public qvr_midi::Parameter::Control_Interface,
                 public Skinned_Slider
{
public:
    /** A slider with that component name; no parameter. */
    MySlider(const juce::String& name, bool bipolar);
    /** A slider of a labelled slider, bound to `parameter`; without a value box until the owner
        gives it one (setTextBoxStyle). */
    MySlider(Slider_Owner_Interface* owner, const juce::String& name, bool bipolar,
             qvr_midi::Parameter* parameter);
    ~MySlider() override;

    /** Shows (or removes) the caption label: its text the slider's name, centred at the top,
        white, transparent to the mouse. */
    void attach_label(bool show, int text_height = -1, const juce::String& short_text = {});
    /** Sets the label's text and the owner's caption. */
    void set_label_text(const juce::String& text);
    /** Sets the label font height and lays out. */
    void set_text_height(int height);
    /** Puts a value combo of `items` in place of the slider's own drawing; its grid pop-up is
        built with `options` and placed in `parent`. */
    void create_value_combo(juce::Component* parent, const juce::StringArray& items,
                            const SelectionComponent::Options& options, int width, int text_height,
                            int label_size);

    // UIControl
    void set_mapping(qvr_app::Mapping_Interface* target, int mode, bool state) override;
    void set_map_state(bool state) override;
    void set_parameter(qvr_midi::Parameter* parameter) override;
    int get_min() override { return (int)getMinimum(); }
    int get_max() override { return (int)getMaximum(); }

    // Parameter::Control_Interface
    void set_value(int value, bool notify) override;
    void xy_update(Control_Interface* source, int value) override;
    bool is_mappable() override { return mappable; }
    void refresh() override { repaint(); }
    /** A non-zero target starts the table's mapping display on this control (the table is the
        mapping target); zero ends it. */
    void set_mapping(juce::int64 target, int mode, bool state) override;
    void set_double_click_value(bool enabled, double value) override;

    // Skinned_Slider
    bool is_bipolar() const override { return bipolar; }
    /** The mapping overlay colour while a mapping mode marks the slider. */
    std::optional<juce::Colour> get_skin_mapping_colour() const override
    {
        return mapping_colour(mapping_target != nullptr, mapping_mode, map_state ? 1 : 0, map_on_colour);
    }
    /** The parameter's display flag. */
    bool shows_vu_scale() const override { return parameter != nullptr && parameter->control_flag; }

    // juce::Slider / juce::Component
    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String& text) override;
    void valueChanged() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    /** Rebuilds the value box only when its colours or look-and-feel differ from those it was
        built with; the other colours are drawn when painted. */
    void colourChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void comboBoxChanged(juce::ComboBox* combo) override;

    /** The coarse.fine text of a 14-bit value: 8256 gives "64.50". */
    static juce::String coarse_fine_text(int v);
    /** Whether the parameter is a 14-bit NRPN controller shown as coarse.fine. */
    bool shows_fine() const;

    bool bipolar = false;                        ///< the value is drawn from the centre
    bool show_label = false;                     ///< a caption label is attached
    bool combo_mode = false;                     ///< a value combo stands in for the slider
    int label_width = -1;                        ///< width of label and combo; -1 the slider's
    juce::var label_size{15};                    ///< label height (int) or a fraction of text_height
    int label_colour_index = -1;                 ///< colour-table index of the label text; -1 white
    int text_height = 15;                        ///< label font height
    bool label_visible = true;                   ///< the label takes part in the layout
    int display_mode = 0;                        ///< how values become texts
    int display_min = -1, display_max = -1;      ///< display range of modes 2 and 6
    juce::StringArray value_names;               ///< value v is shown as entry v
    std::unique_ptr<MyLabel> label;              ///< the caption label
    std::unique_ptr<MultiCombo> value_combo;     ///< the value combo
    juce::StringArray combo_items;               ///< the items of the value combo
    Slider_Owner_Interface* owner = nullptr;     ///< the labelled control that owns this slider

    /** The slider the last single-selection click chose (process-wide). */
    static MySlider* last_selected;

private:
    /** What juce::Slider builds its value box from, besides style and text box settings (whose
        changes rebuild it themselves): the look-and-feel and the text box colours. */
    struct ValueBoxInputs
    {
        const juce::LookAndFeel* look_and_feel = nullptr;
        juce::Colour text, background, outline, highlight;
        bool operator==(const ValueBoxInputs& o) const
        {
            return look_and_feel == o.look_and_feel && text == o.text && background == o.background &&
                   outline == o.outline && highlight == o.highlight;
        }
    };
    ValueBoxInputs current_value_box_inputs();

    ValueBoxInputs value_box_inputs; ///< what the current value box was built from
    double map_to_display(double x) const;
    double unmap_from_display(double r) const;
    void apply_parameter_colours();
};

} // namespace qvr_gui
