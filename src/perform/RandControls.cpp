/*
 * Turns the settings of a panel into one call of the parameter table's randomise, and steps back
 * through the table's snapshots on "Undo". The index chosen in type_box steers the rest: show_type
 * picks the visible settings, resized places them, and randomise packs their values into four
 * integers whose meaning depends on the type. These three must agree on which settings belong to a
 * type. Sliders, toggles and the direction and source choosers are read when a randomisation
 * starts, so moving them starts nothing. ui_post_create may run again later and then resets the
 * choosers it fills.
 */
#include "perform/RandControls.h"

#include "core/Interfaces.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"

namespace qvr_gui
{

namespace
{
// Positions of the entries in type_box, compared with getSelectedItemIndex() and handed to the
// parameter table as the type. ui_post_create must list the entries in this order: "Preset" stands
// third there, so its index is 2.
constexpr int type_abs = 0, type_rel = 1, type_preset = 2, type_combi = 3;

bool mobile() { return qvr_audio_app::is_mobile_layout(); }

/** A horizontal slider with an editable 30 x 20 text box on the left. */
void setup_slider(MySlider& s, double min, double max, double step, double value, const juce::String& tip,
                  bool zero_on_double_click)
{
    s.setSliderStyle(juce::Slider::LinearHorizontal);
    s.setTextBoxStyle(juce::Slider::TextBoxLeft, false, 30, 20);
    // The range comes before the value because a juce::Slider clips a new value to its current
    // range. A fresh slider runs from 0 to 10, so an amount of 100 set first would end up as 10.
    s.setRange(min, max, step);
    s.setValue(value, juce::dontSendNotification);
    s.setTooltip(tip);
    // Used for the sliders that run from -50 to 50, whose middle is 0.
    if (zero_on_double_click)
        s.setDoubleClickReturnValue(true, 0.0);
}

juce::FlexItem chooser_item(juce::Component& c, float grow, float min_width)
{
    // The limit keeps a chooser 25 pixels high in the tall row of the touch layouts, where it also
    // gets 10 pixels above and below. On the desktop the row itself is at most 25 high, so that
    // margin would leave 5 for the chooser.
    auto item = juce::FlexItem(c).withFlex(grow).withMinWidth(min_width).withMaxHeight(25.0f);
    if (mobile())
        item = item.withMargin({10.0f, 0.0f, 10.0f, 0.0f});
    return item;
}

juce::FlexItem slider_item(juce::Component& c, float grow)
{
    return juce::FlexItem(c).withFlex(grow).withMargin({0.0f, 10.0f, 0.0f, 10.0f});
}
} // namespace

RandControls::RandControls() : Preset_Pair_Panel("RandControls", Exclusion::randomise, "Exclude Rand")
{
    rand_button.setTooltip("Randomise");
    undo_button.setTooltip("Undo");
    // There is nothing to restore until a randomisation has run; randomise enables the button.
    undo_button.setEnabled(false);
    type_box.setTooltip("Random mode");
    setup_slider(amount_slider, 0, 100, 1, 100, "%age", false);
    setup_slider(noise_slider, -50, 50, 1, 0, "Noise", true);
    clip_toggle.setButtonText("Clip");
    clip_toggle.setToggleState(true, juce::dontSendNotification);
    clip_toggle.setTooltip("Clip out of bound values");
    clip_toggle.setColour(juce::ToggleButton::textColourId, juce::Colour(0xffffffffu));
    dials_only_toggle.setButtonText(qvr_audio_app::Layout::phone.load() ? "Dials" : "Dials Only");
    dials_only_toggle.setToggleState(true, juce::dontSendNotification);
    dials_only_toggle.setTooltip("Only randomise dial controls");
    dials_only_toggle.setColour(juce::ToggleButton::textColourId, juce::Colour(0xffffffffu));
    source_box.setTooltip("Source for presets");
    setup_slider(affinity_slider, -50, 50, 1, 0, "Affinity", true);
    direction_box.setTooltip("Randomisation direction");
    setup_slider(movement_slider, 5, 50, 1, 5, "Max movement %age", false);
    // A number of presets: whole numbers only (a free step would show "128.000..." in its box).
    setup_slider(max_preset_slider, 1, 2, 1, 2, "Max number of presets to use", false);

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &rand_button, &undo_button, &type_box, &amount_slider, &noise_slider, &clip_toggle,
             &dials_only_toggle, &source_box, &affinity_slider, &direction_box, &preset_1_box, &preset_2_box,
             &exclude_button, &movement_slider, &max_preset_slider})
        addAndMakeVisible(c);
    // The casts give the list one element type, as the buttons are of different classes. The two
    // toggles are heard as well, but buttonClicked has no branch for them: randomise reads their
    // state.
    for (juce::Button* b : {(juce::Button*)&rand_button, (juce::Button*)&undo_button, (juce::Button*)&clip_toggle,
                            (juce::Button*)&dials_only_toggle, (juce::Button*)&exclude_button})
        b->addListener(this);
    for (juce::ComboBox* c : {(juce::ComboBox*)&type_box, (juce::ComboBox*)&source_box,
                              (juce::ComboBox*)&direction_box, (juce::ComboBox*)&preset_1_box,
                              (juce::ComboBox*)&preset_2_box})
        c->addListener(this);
    // The lists open as grids over the main window, which has the room for their columns.
    for (auto* box : {&type_box, &source_box, &direction_box})
        box->open_grid_over(
            [this]
            {
                // Looked up when the lambda runs, because set_processor links the window after
                // construction.
                auto* gui = get_main_gui();
                return gui != nullptr ? gui->get_component() : nullptr;
            });
    // Called within a constructor, this virtual method runs the version of this class, even if a
    // derived class overrides it.
    ui_post_create();
}

RandControls::~RandControls()
{
    for (juce::Button* b : {(juce::Button*)&rand_button, (juce::Button*)&undo_button, (juce::Button*)&clip_toggle,
                            (juce::Button*)&dials_only_toggle, (juce::Button*)&exclude_button})
        b->removeListener(this);
}

// Runs from the constructor, from set_processor and from the side panel. Each run puts type,
// direction and source back to their starting choices, while sliders and toggles keep their
// values.
void RandControls::ui_post_create()
{
    type_box.set_items(1, 4, {"Abs", "Rel", "Preset", "Combi"}, SelectionComponent::Options());
    direction_box.set_items(1, 3, {"Up", "Down", "Up/Down"}, SelectionComponent::Options());
    source_box.set_items(1, 3, {"Internal", "Storage", "Both"}, SelectionComponent::Options());
    // The source starts without a choice (Combi then takes the internal store).
    source_box.setSelectedItemIndex(-1, juce::dontSendNotification);
    type_box.setSelectedItemIndex(0, juce::dontSendNotification);
    direction_box.setSelectedItemIndex(2, juce::dontSendNotification);
    // The choices above are made without notification, so comboBoxChanged does not run and the
    // settings of the type must be shown from here.
    show_type(type_box.getSelectedItemIndex());
}

void RandControls::set_processor(qvr_app::MainGUI_Interface* gui, qvr_midi::MIDIProcessor* processor)
{
    UIComponent_Base::set_processor(gui, processor);
    ui_post_create();
}

void RandControls::set_window_hooks(Window_Hooks hooks)
{
    refresh_pages = std::move(hooks.refresh_pages);
    show_excluded_controls = std::move(hooks.show_excluded_controls);
}

void RandControls::set_preset_names(const juce::StringArray& names)
{
    // The same slots under new names keep the largest preset chosen.
    const bool same_slots = preset_1_box.getNumItems() == names.size();
    // The comparison above has to come first, since filling the choosers changes the count it
    // reads.
    fill_choosers(names);
    if (const int n = names.size(); n >= 1 && !same_slots)
    {
        // The upper end is at least 2, so the range never shrinks to a point: one name gives 1..2
        // with the value 1, while 128 names give 1..128 with the value 128. An empty list leaves
        // the slider as it was.
        max_preset_slider.setRange(1.0, (double)juce::jmax(2, n), 1.0);
        max_preset_slider.setValue((double)n, juce::dontSendNotification);
    }
}

void RandControls::randomise(int group, const juce::String& filter, bool all_controls, bool last)
{
    auto* t = table();
    if (t == nullptr)
        return;
    const int type = type_box.getSelectedItemIndex();
    const int clip = clip_toggle.getToggleState() ? 1 : 0;
    // The meaning of the four values depends on the type. With the constructor's defaults, "Abs"
    // passes 100, 0, 1, 0 (amount, affinity, clip, unused) and "Rel" passes 5, 1, 2, 0 (movement,
    // clip, direction "Up/Down", noise). In "Combi" the last value is -1 while no source is
    // chosen.
    int a = 0, b = 0, c = 0, d = 0;
    switch (type)
    {
    case type_abs:
        a = (int)amount_slider.getValue();
        b = (int)affinity_slider.getValue();
        c = clip;
        break;
    case type_rel:
        a = (int)movement_slider.getValue();
        b = clip;
        c = direction_box.getSelectedItemIndex();
        d = (int)noise_slider.getValue();
        break;
    case type_preset:
        a = preset_1_box.getSelectedItemIndex();
        b = preset_2_box.getSelectedItemIndex();
        c = (int)affinity_slider.getValue();
        d = (int)noise_slider.getValue();
        // Without two chosen presets there is nothing to draw between.
        if (a < 0 || b < 0)
            return;
        break;
    case type_combi:
        a = (int)max_preset_slider.getValue();
        b = (int)amount_slider.getValue();
        c = (int)noise_slider.getValue();
        d = source_box.getSelectedItemIndex();
        break;
    default:
        break;
    }
    const bool dials_only = dials_only_toggle.getToggleState() && !all_controls;
    t->randomise(type, a, b, c, d, dials_only, group, filter, last, true, true);
    // Reached after the table has been asked, so the early returns above leave the button as it
    // was. From here on the count returned by restore_snapshot decides.
    undo_button.setEnabled(true);
}

void RandControls::forget_undo()
{
    if (auto* t = table())
        t->clear_snapshots();
    undo_button.setEnabled(false);
}

void RandControls::buttonClicked(juce::Button* button)
{
    auto* t = table();
    // Group -1 stands for all groups. "Dials Only" still applies here, and the new values are sent
    // at once.
    if (button == &rand_button)
        randomise(-1, {}, false, true);
    else if (button == &undo_button)
    {
        // The result is taken as the number of snapshots left, so the button stays enabled for
        // further steps and goes dark after the last one. Without a table it counts as 0.
        const int left = t != nullptr ? t->restore_snapshot() : 0;
        undo_button.setEnabled(left > 0);
        if (refresh_pages)
            refresh_pages();
        else if (t != nullptr)
            t->refresh_controls(false);
    }
    else if (button == &exclude_button)
        exclude_clicked();
}

void RandControls::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo == &type_box)
        show_type(type_box.getSelectedItemIndex());
    else if (combo == &preset_1_box || combo == &preset_2_box)
        send_chosen(*combo);
}

// Hidden settings keep their values. Amount, noise and affinity each serve more than one type, so
// a value set under "Abs" is still there when "Combi" shows the same slider.
void RandControls::show_type(int type)
{
    const auto in = [type](std::initializer_list<int> types)
    {
        for (int t : types)
            if (t == type)
                return true;
        return false;
    };
    amount_slider.setVisible(in({type_abs, type_combi}));
    movement_slider.setVisible(in({type_rel}));
    affinity_slider.setVisible(in({type_abs, type_preset}));
    noise_slider.setVisible(in({type_rel, type_preset, type_combi}));
    direction_box.setVisible(in({type_rel}));
    clip_toggle.setVisible(in({type_abs, type_rel}));
    preset_1_box.setVisible(in({type_preset}));
    preset_2_box.setVisible(in({type_preset}));
    source_box.setVisible(in({type_combi}));
    max_preset_slider.setVisible(in({type_combi}));
    // Changing visibility does not lay the panel out again, and the new type needs different items
    // in the row.
    resized();
}

// Builds a tree of flex boxes and gives the controls their bounds in the single performLayout call
// at the end. The items of a type must match what show_type makes visible.
void RandControls::resized()
{
    const int type = type_box.getSelectedItemIndex();
    const bool touch = mobile();

    juce::FlexBox row_t;
    row_t.items.add(chooser_item(type_box, 0.5f, 50.0f));
    switch (type)
    {
    case type_abs:
        row_t.items.add(slider_item(amount_slider, 3.0f));
        row_t.items.add(slider_item(affinity_slider, 3.0f));
        break;
    case type_rel:
        row_t.items.add(slider_item(movement_slider, 2.5f));
        row_t.items.add(chooser_item(direction_box, 0.9f, 50.0f));
        row_t.items.add(slider_item(noise_slider, 2.5f));
        break;
    case type_preset:
        row_t.items.add(slider_item(noise_slider, 3.0f));
        row_t.items.add(chooser_item(preset_1_box, 1.0f, 15.0f));
        row_t.items.add(slider_item(affinity_slider, 3.0f));
        row_t.items.add(chooser_item(preset_2_box, 1.0f, 15.0f));
        break;
    case type_combi:
        row_t.items.add(slider_item(max_preset_slider, 3.0f));
        row_t.items.add(slider_item(amount_slider, 3.0f));
        row_t.items.add(slider_item(noise_slider, 3.0f));
        if (!touch)
        {
            row_t.items.add(chooser_item(source_box, 1.0f, 15.0f));
            source_box.setEnabled(false);
        }
        break;
    default:
        break;
    }

    juce::FlexBox row_b;
    row_b.flexDirection = touch ? juce::FlexBox::Direction::column : juce::FlexBox::Direction::row;
    // A flex box reserves room for hidden components too, so the toggle is added just for the
    // types that show it.
    if (type == type_abs || type == type_rel)
        row_b.items.add(juce::FlexItem(clip_toggle).withFlex(1.0f));
    row_b.items.add(juce::FlexItem(dials_only_toggle).withFlex(1.0f).withMinWidth(50.0f));

    // Declared at this level although the touch layouts alone fill it: a FlexItem keeps a pointer
    // to its nested box, which must still exist when performLayout runs.
    juce::FlexBox touch_buttons;
    touch_buttons.flexDirection = juce::FlexBox::Direction::column;
    juce::FlexBox row_r;
    row_r.items.add(juce::FlexItem(row_b).withFlex(1.0f).withMinWidth(50.0f));
    if (!touch)
    {
        for (auto* b : {&exclude_button, &rand_button, &undo_button})
            row_r.items.add(juce::FlexItem(*b).withFlex(1.5f).withMinWidth(50.0f).withMaxHeight(25.0f));
        // An earlier pass in a touch layout may have hidden the button.
        undo_button.setVisible(true);
    }
    else
    {
        touch_buttons.items.add(juce::FlexItem(exclude_button).withFlex(1.0f));
        touch_buttons.items.add(juce::FlexItem(rand_button).withFlex(1.0f));
        row_r.items.add(juce::FlexItem(touch_buttons).withFlex(1.0f).withMinWidth(40.0f));
        // "Undo" has no place on the touch layouts.
        undo_button.setVisible(false);
    }

    juce::FlexBox outer;
    if (!touch)
    {
        outer.flexDirection = juce::FlexBox::Direction::column;
        outer.items.add(juce::FlexItem(row_t).withFlex(1.0f).withMaxHeight(25.0f).withMargin({0, 0, 5, 0}));
        outer.items.add(juce::FlexItem(row_r).withFlex(1.0f).withMaxHeight(25.0f));
    }
    else
    {
        // The default direction is a row, so both parts stand side by side. At a width of 400 the
        // settings get 300 on a phone and 320 on a tablet, and the buttons get the rest.
        outer.items.add(juce::FlexItem(row_t).withFlex(qvr_audio_app::Layout::phone.load() ? 3.0f : 4.0f));
        outer.items.add(juce::FlexItem(row_r).withFlex(1.0f));
    }
    outer.performLayout(getLocalBounds());
}

} // namespace qvr_gui
