// The custom performance controls: building them, tying them to targets and untying them, the
// moves in both directions, mapping mode, the control menus and MIDI learn.
#include "perform/PerformControls.h"

#include "controls/ParameterMenu.h"
#include "controls/TonquillLookAndFeel.h"
#include "controls/UIControl.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "midi/VMacro.h"
#include "midi/osc/OSCLink.h"
#include "pages/Radio.h"
#include "params/Parameters.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{

namespace
{
// Thumb colour of a control without a target; init and unmap_control set it, and map_control
// replaces it.
const juce::Colour free_thumb{0xff555555u};

/** The value object a target shares with a control, or null for other components. */
juce::Value* value_of(juce::Component* c)
{
    // A null component fails all three casts and gives null, so callers may pass a target that has
    // been deleted. A combo box gives null as well, which is why combos are followed through a
    // listener and not through a shared value.
    if (auto* s = dynamic_cast<juce::Slider*>(c))
        return &s->getValueObject();
    if (auto* b = dynamic_cast<juce::Button*>(c))
        return &b->getToggleStateValue();
    if (auto* r = dynamic_cast<Radio_Interface*>(c))
        if (auto* hidden = r->get_hidden_slider())
            return &hidden->getValueObject();
    return nullptr;
}

/** Value and top of a target: a slider's value and maximum, a combo's item index and last
    index, a button's state and 1. */
bool read_target(juce::Component* c, int& value, int& top, int& bottom)
{
    // Only a slider has a bottom other than 0; target_changed needs it to mirror inverted values.
    // When the answer is false, `value` and `top` keep what the caller put there.
    bottom = 0;
    if (auto* s = get_slider(c))
    {
        value = (int)s->getValue();
        top = (int)s->getMaximum();
        bottom = (int)s->getMinimum();
        return true;
    }
    if (auto* combo = get_combo(c))
    {
        // The index is -1 without a selection, and an empty combo gives a top of -1.
        value = combo->getSelectedItemIndex();
        top = combo->getNumItems() - 1;
        return true;
    }
    if (auto* b = dynamic_cast<juce::Button*>(c))
    {
        value = b->getToggleState() ? 1 : 0;
        top = 1;
        return true;
    }
    return false;
}

/** A value as a fraction of the parameter's range: 0 when unset, at the minimum, outside 0..1
    or when the range is empty. */
double normalised(const qvr_midi::Parameter& p, int v)
{
    if (v == qvr_midi::unset_value || p.max <= p.min || v == p.min)
        return 0.0;
    // A value outside the range becomes 0 and not the nearest end: in 0..100, 50 gives 0.5, but
    // 150 gives 1.5 and therefore 0.
    const double x = (double)(v - p.min) / (double)(p.max - p.min);
    return x < 0.0 || x > 1.0 ? 0.0 : x;
}
} // namespace

/** Hands the remote application's moves of custom controls to the panel. It takes the link's
    one listener place only when it is free, and gives it back. */
class PerformControls::Remote_Receiver : public qvr_midi::OSCLink::Listener
{
public:
    Remote_Receiver(PerformControls& panel, qvr_midi::OSCLink& link) : panel(panel), link(link)
    {
        if (link.get_listener() == nullptr)
            link.set_listener(this);
    }
    ~Remote_Receiver() override
    {
        // The test leaves alone a listener that held the place before this one or took it later.
        if (link.get_listener() == this)
            link.set_listener(nullptr);
    }
    Remote_Receiver(const Remote_Receiver&) = delete;
    Remote_Receiver& operator=(const Remote_Receiver&) = delete;

    void custom(int index, float value) override { panel.remote_moved(index, value); }

private:
    // Both are plain references: the panel owns this receiver and drops it in its destructor, and
    // the link has to outlive it.
    PerformControls& panel;
    qvr_midi::OSCLink& link;
};

// init builds the component names from this by removing spaces and adding the number, such as
// "Perform1".
juce::String PerformControls::kind_name(Kind k)
{
    switch (k)
    {
    case Kind::perform:
        return "Perform";
    case Kind::macro:
        return "Macro";
    case Kind::mod:
        return "Mod";
    case Kind::dozara:
        return "D-Ozara";
    case Kind::vmod:
        return "V-Mod";
    }
    return {};
}

// Builds only the store buttons and the slot selector; the controls themselves come with init.
PerformControls::PerformControls(Kind panel_kind)
    : UIComponent_Base("PerformControls"), qvr_app::Storage_Base("Perform"), kind(panel_kind)
{
    // The ranges are whole percentages of the target's range, so 0 and 100 mean all of it.
    range_min.fill(0);
    range_max.fill(100);
    store_button.setTooltip("Store current patch at selected slot");
    store_to_button.setTooltip("Store current buffer to another slot");
    store_to_button.setClickingTogglesState(true);
    init_button.setTooltip("Initialise patch");
    slot_selector.setTooltip("1st preset");
    SelectionComponent::Options options;
    options.fill_combo = true;
    slot_selector.set_numbered_items(4, 4, options, slot_count);
    // Selected without notification and before the listener is added, so no slot is chosen while
    // the panel is being built.
    slot_selector.setSelectedItemIndex(0, juce::dontSendNotification);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&store_button, &store_to_button, &init_button,
                                                                      &slot_selector})
        addAndMakeVisible(c);
    store_button.addListener(this);
    store_to_button.addListener(this);
    init_button.addListener(this);
    slot_selector.addListener(this);
}

PerformControls::~PerformControls()
{
    // The parameters belong to the table and outlive the panel. Only those that still point at
    // this panel's control are released.
    for (int i = 0; i < count; ++i)
        if (auto* p = own_parameter(i); p != nullptr && p->get_control() == controls[i])
            p->set_control(nullptr);
    // Targets keep their own value objects from here on.
    for (size_t i = 0; i < targets.size(); ++i)
    {
        if (auto* v = value_of(targets[i].getComponent()))
            v->referTo(juce::Value());
        if (auto* combo = get_combo(targets[i].getComponent()))
            combo->removeListener(this);
    }
    // Dropped while the panel is still whole, because the receiver passes remote moves straight
    // into it.
    remote_receiver.reset();
}

// Null without an engine, so each caller tests the result before using it.
qvr_midi::Parameters* PerformControls::table()
{
    auto* engine = get_midi_processor();
    return engine != nullptr ? engine->get_parameters() : nullptr;
}

void PerformControls::auto_save()
{
    if (auto* application = get_app())
        application->save_auto_save(true);
}

//==================================================================================================
// Building

void PerformControls::init(MainGUI_Base* gui, qvr_midi::MIDIProcessor* processor, int n, bool, bool is_bipolar,
                           const juce::StringArray& fixed_paths, std::function<void(int, double)>)
{
    set_processor(gui, processor);
    auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr;
    for (juce::Button* b : {(juce::Button*)&store_button, (juce::Button*)&store_to_button, (juce::Button*)&init_button})
        TonquillLookAndFeel::colour_button(*b, state);

    // The per-control tables hold sixteen entries: a longer path list is cut there.
    count = juce::jlimit(0, max_controls, n);
    bipolar = is_bipolar;
    paths = fixed_paths;
    // Room for one value per control in each slot. This and the tables below are sized from the
    // limited count, so the count has to be settled first.
    snapshots.assign((size_t)(slot_count * count), 0);
    held_values.assign((size_t)count, 0);
    home_values.assign((size_t)count, 0.0);
    inverted.clear();
    targets.assign((size_t)count, nullptr);
    auto* t = table();
    const bool touch = qvr_audio_app::is_mobile_layout();
    const bool phone = qvr_audio_app::Layout::phone.load();

    for (int i = 0; i < count; ++i)
    {
        const int n1 = i + 1;
        inverted.push_back(false);
        const auto name = kind_name(kind).removeCharacters(" ") + juce::String(n1);
        // Both ranges hold 128 whole steps. They apply until a target brings its own range.
        const double lo = bipolar ? -64.0 : 0.0, hi = bipolar ? 63.0 : 127.0;
        juce::Slider* slider = nullptr;
        // With fixed paths the controls are plain sliders with a short menu. Without them each is
        // a labelled slider joined to its own "/custom/N" parameter, N counting from 1, with the
        // full menu that can assign a target.
        if (!paths.isEmpty())
        {
            auto* s = new MySlider(name, bipolar);
            controls.add(s);
            addAndMakeVisible(s);
            s->setTextBoxStyle(juce::Slider::NoTextBox, true, 80, 20);
            s->setSliderStyle(juce::Slider::LinearBarVertical);
            s->attach_label(true, phone ? 14 : 20);
            s->set_label_text({});
            s->menu_override = [this, i] { show_control_menu(i, false); };
            slider = s;
        }
        else
        {
            auto* own = t != nullptr ? t->find_parameter("/custom/" + juce::String(n1)) : nullptr;
            auto* s = new LabelSlider(name, bipolar, own);
            controls.add(s);
            addAndMakeVisible(s);
            s->slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 80, 20);
            s->slider.setSliderStyle(juce::Slider::LinearVertical);
            s->set_label_options(true, 0, -1, phone ? 14 : 20, -1, -1, {});
            s->set_label_text({});
            s->slider.menu_override = [this, i] { show_control_menu(i, true); };
            // Only the "Perform" panel enters itself as the parameter's control, so panels of
            // other kinds do not displace it.
            if (is_perform() && own != nullptr)
                own->set_control(s);
            slider = &s->slider;
        }
        slider->setColour(juce::Slider::thumbColourId, free_thumb);
        slider->setRange(lo, hi, 1.0);
        slider->addListener(this);

        // Range sliders exist only on the "Perform" panel and start hidden. Elsewhere the list
        // stays empty, so code that uses it checks the index against its size.
        if (is_perform())
        {
            auto* range = range_sliders.add(new juce::Slider("Range"));
            range->setSliderStyle(juce::Slider::TwoValueVertical);
            range->setRange(0.0, 100.0, 0.0);
            range->setMinAndMaxValues(range_min[(size_t)i], range_max[(size_t)i], juce::dontSendNotification);
            range->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
            range->setColour(juce::Slider::thumbColourId, juce::Colour(0xffffffffu));
            range->addListener(this);
            addChildComponent(range);
        }
        // A fixed path's control moves together with the slider bound to its parameter (the
        // slider of a labelled control too): one value, whichever of the two the user moves.
        if (!paths.isEmpty() && t != nullptr)
            if (auto* p = t->find_parameter(paths[i]))
                if (auto* bound = get_slider(p->get_control()))
                    slider->getValueObject().referTo(bound->getValueObject());

        auto* map = map_buttons.add(new MyTextButton("Map"));
        map->set_text(touch ? "M" + juce::String(n1) : juce::String("Map"));
        map->setClickingTogglesState(true);
        map->addListener(this);
        TonquillLookAndFeel::colour_button(*map, state);
        // The two extra texts match the modifier clicks in buttonClicked: Ctrl inverts and Shift
        // unmaps.
        if (!phone)
        {
            map->set_lpo_text("Invert");
            map->set_lpo_text2("Unmap");
        }
        addAndMakeVisible(map);
        // Learn buttons and name labels exist only in the touch layout. In other layouts both
        // lists are empty: searches in them give -1 and loops over them do nothing.
        if (touch)
        {
            auto* learn = learn_buttons.add(new MyTextButton("L"));
            learn->setClickingTogglesState(true);
            learn->addListener(this);
            TonquillLookAndFeel::colour_button(*learn, state);
            addAndMakeVisible(learn);
            auto* label = name_labels.add(new juce::Label("Label", "[None]"));
            addAndMakeVisible(label);
        }
        auto* exclude = exclude_buttons.add(new MyTextButton("Exclude"));
        exclude->set_text(qvr_audio_app::Layout::tablet.load() ? "Excl" : "Exclude");
        exclude->setClickingTogglesState(true);
        exclude->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xffffffffu));
        exclude->addListener(this);
        addChildComponent(exclude);
    }
    // The touch layout shows the controls in two banks; the button's state tells which one, and a
    // click lays the panel out again.
    if (touch)
    {
        bank_button = std::make_unique<MyTextButton>("Map View");
        bank_button->set_text("1 - 8");
        bank_button->setClickingTogglesState(true);
        bank_button->addListener(this);
        TonquillLookAndFeel::colour_button(*bank_button, state);
        addAndMakeVisible(*bank_button);
        bank_button->setBounds(2, 0, 70, 46);
    }
    set_names(names);

    // The "Perform" panel follows the remote application's moves of its controls.
    if (is_perform())
        if (auto* link = remote_link(false))
            remote_receiver = std::make_unique<Remote_Receiver>(*this, *link);
}

//==================================================================================================
// Lookups

juce::Slider* PerformControls::slider_of(int i) const
{
    // A control is either a slider itself or a labelled one with the slider inside; get_slider
    // covers both. Null outside the list, but init adds one control per index below `count`, so
    // loops up to `count` use the result untested.
    return i >= 0 && i < controls.size() ? get_slider(controls[i]) : nullptr;
}

qvr_midi::Parameter* PerformControls::own_parameter(int i) const
{
    // Plain sliders of a fixed-path panel fail this cast, so they have no record of their own and
    // the code that updates the host's view skips them.
    auto* c = i >= 0 && i < controls.size() ? dynamic_cast<LabelSlider*>(controls[i]) : nullptr;
    return c != nullptr ? c->slider.parameter : nullptr;
}

// Looked up anew at each call and never stored. A target that has been deleted reads as null, so
// its control simply counts as free.
qvr_midi::Parameter* PerformControls::target_parameter(int i) const
{
    if (i < 0 || (size_t)i >= targets.size() || targets[(size_t)i] == nullptr)
        return nullptr;
    auto* engine = midi_processor;
    auto* t = engine != nullptr ? engine->get_parameters() : nullptr;
    return t != nullptr ? t->find_parameter_for_control(targets[(size_t)i].getComponent()) : nullptr;
}

// Own controls are searched before targets, and a component matches directly or through the slider
// or combo inside it. When two controls share a target, the lower index is the answer.
int PerformControls::index_of(juce::Component* c, bool targets_too) const
{
    for (int i = 0; i < controls.size(); ++i)
        if (c == controls[i] || c == slider_of(i))
            return i;
    if (targets_too)
        for (size_t i = 0; i < targets.size(); ++i)
        {
            auto* t = targets[i].getComponent();
            if (t != nullptr && (c == t || c == get_slider(t) || c == get_combo(t)))
                return (int)i;
        }
    return -1;
}

std::vector<qvr_midi::Parameter*> PerformControls::get_mapped_parameters()
{
    // The result has max_controls entries whatever the panel's count is; a position without a
    // target holds null, so the index stays the control's number.
    std::vector<qvr_midi::Parameter*> out((size_t)max_controls, nullptr);
    for (int i = 0; i < juce::jmin(count, max_controls); ++i)
        out[(size_t)i] = target_parameter(i);
    return out;
}

//==================================================================================================
// Tying and untying

void PerformControls::apply_target_range(int i, const qvr_midi::Parameter& p)
{
    auto* s = slider_of(i);
    if (s == nullptr)
        return;
    // Turns the percentages into values and cuts off the fraction. For a parameter of 0..127, a
    // range of 25..75 gives 31.75 and 95.25, so the slider runs from 31 to 95. With 50..50 both
    // ends are 63 and the slider runs from 63 to 64.
    const double span = (double)(p.max - p.min);
    const int lo = (int)(range_min[(size_t)i] / 100.0 * span + p.min);
    const int hi = (int)(range_max[(size_t)i] / 100.0 * span + p.min);
    // A one-value parameter (or an empty sub-range) keeps a range the slider can hold.
    s->setRange((double)lo, (double)juce::jmax(lo + 1, hi), 1.0);
}

// Answers true only when the tie was made. The refusals come before the control, its record or the
// target is touched, so a false leaves an existing tie as it was.
bool PerformControls::map_control(int i, juce::Component* component)
{
    auto* t = table();
    if (i < 0 || i >= count || component == nullptr || t == nullptr)
        return false;
    // A control of this panel is never its own target.
    if (component == this || isParentOf(component))
        return false;
    update_mapping();
    auto* p = t->find_parameter_for_control(component);
    if (p == nullptr)
        return false;

    // A value of -1 means that nothing could be read, and the slider then keeps the parameter's
    // current value set below.
    int value = -1, top = 0, bottom = 0;
    juce::Value* shared = value_of(component);
    if (auto* combo = get_combo(component))
    {
        value = combo->getSelectedItemIndex();
        // A combo has no value object to share, so its changes come back through comboBoxChanged.
        // Adding the same listener twice has no effect.
        combo->addListener(this);
    }
    else if (!read_target(component, value, top, bottom))
        value = -1;

    const juce::Colour colour(p->colour_index == -1 ? 0xffffffffu : t->get_colour(p->colour_index));
    // The range has to come before the value: a slider clamps what it is given, so a value of 300
    // would end at 127 while the free range of 0..127 was still in place.
    apply_target_range(i, *p);
    auto* s = slider_of(i);
    const int current = p->get_current_value();
    s->setValue((double)current, juce::dontSendNotification);
    s->setColour(juce::Slider::thumbColourId, colour);
    // From here target_parameter finds the target, which both directions of movement depend on.
    targets[(size_t)i] = component;

    const auto display = p->long_display_name.isNotEmpty() ? p->long_display_name : p->get_name();
    if (auto* labelled = dynamic_cast<LabelSlider*>(controls[i]))
    {
        labelled->slider.set_label_text(display);
        labelled->set_label_text(display);
        labelled->label.setColour(juce::Label::textColourId, colour);
        labelled->setEnabled(true);
    }
    else if (auto* plain = dynamic_cast<MySlider*>(controls[i]))
        plain->set_label_text(display);
    if (auto* my = dynamic_cast<MySlider*>(s))
        my->bipolar = p->get_bipolar_centre() != 0;
    if (i < range_sliders.size())
        range_sliders[i]->setMinAndMaxValues(range_min[(size_t)i], range_max[(size_t)i], juce::dontSendNotification);
    if (i < name_labels.size())
        name_labels[i]->setText(display, juce::dontSendNotification);

    // Slider and target now use one value object, so a move of either shows in the other. Only a
    // target without such an object, like a combo, has its value copied.
    if (shared != nullptr)
        s->getValueObject().referTo(*shared);
    else if (value >= 0)
        s->setValue((double)value, juce::dontSendNotification);

    if (auto* own = own_parameter(i))
    {
        // The control's own parameter takes over the target's range, so values are passed between
        // the two without scaling, and custom_target names the parameter behind it.
        own->min = p->min;
        own->max = p->max;
        own->cc_pair = p->cc_pair;
        own->colour_index = p->colour_index; // the slider's thumb shows the target's colour
        own->long_name = "(" + display + ")";
        own->custom_target = p;
        // The host expects a value between 0 and 1. Standalone there is no host to tell.
        if (!qvr_audio_app::ProcessWide::is_standalone && own->host_parameter != nullptr)
            own->host_parameter->setValueNotifyingHost((float)normalised(*p, p->get_value()));
        // Comes after the new name has been set, so the host reads that one.
        if (auto* application = get_app())
            application->update_host_display();
    }

    if (remote_link(true) != nullptr)
    {
        send_remote_state(i, p);
        if (auto* link = remote_link(true))
            link->send_custom_value(i, p);
    }
    return true;
}

// Undoes map_control and answers false when there was nothing to undo, which includes a target
// that has been deleted in the meantime.
bool PerformControls::unmap_control(int i)
{
    // Negative indices come from a mapping mode without a chosen control.
    if (i < 0 || i >= count || targets[(size_t)i] == nullptr)
        return false;
    auto* target = targets[(size_t)i].getComponent();
    if (auto* v = value_of(target))
        v->referTo(juce::Value());
    if (auto* combo = get_combo(target))
        combo->removeListener(this);
    auto* s = slider_of(i);
    // Target and control each get a value object of their own, so a later move of one no longer
    // shows in the other.
    s->getValueObject().referTo(juce::Value());
    if (auto* labelled = dynamic_cast<LabelSlider*>(controls[i]))
    {
        labelled->slider.set_label_text({});
        labelled->set_label_text({});
        labelled->setEnabled(false);
    }
    else if (auto* plain = dynamic_cast<MySlider*>(controls[i]))
        plain->set_label_text({});
    // Once the place is empty, sliderValueChanged finds no target and sends nothing for this
    // control.
    targets[(size_t)i] = nullptr;
    s->setRange(0.0, 127.0, 1.0);
    s->setValue(0.0, juce::dontSendNotification);
    // The next target starts with its whole range again.
    range_min[(size_t)i] = 0;
    range_max[(size_t)i] = 100;
    if (auto* own = own_parameter(i))
    {
        // Back to the numbered name: index 2 becomes "Custom 3".
        own->long_name = "Custom " + juce::String(i + 1);
        own->colour_index = -1;
        own->custom_target = nullptr;
        if (auto* application = get_app())
            application->update_host_display();
    }
    if (i < name_labels.size())
        name_labels[i]->setText("[None]", juce::dontSendNotification);
    if (auto* link = remote_link(false))
        link->send_custom_name(i, {});
    s->setColour(juce::Slider::thumbColourId, free_thumb);
    return true;
}

//==================================================================================================
// Moves

void PerformControls::sliderValueChanged(juce::Slider* slider)
{
    // Only the panel's own controls count here. Any other slider is handed to target_changed,
    // which ignores it unless it belongs to a target.
    const int i = index_of(slider, false);
    if (i < 0)
    {
        target_changed(slider);
        return;
    }
    auto* s = slider_of(i);
    if (auto* p = target_parameter(i))
    {
        int v = (int)s->getValue();
        // Inversion mirrors the value inside the control's own range.
        if (inverted[(size_t)i])
            v = (int)(s->getMinimum() + s->getMaximum()) - v;
        // The flag marks the move as coming from this panel. The combo is set synchronously so
        // that its listeners, this panel among them, run while the flag is set.
        p->performance_move = true;
        if (auto* combo = get_combo(targets[(size_t)i].getComponent()))
            combo->setSelectedItemIndex(v, juce::sendNotificationSync);
        p->performance_move = false;
        if (auto* own = own_parameter(i))
            own->set_val(v, true, true); // its forwarder sends the target's value
        if (auto* link = remote_link(false))
            link->send_custom_value(i, p);
    }
}

// The way back: a target moved by itself and its control follows. The value is read from the whole
// target and not from `component`, which may be only a part of it.
void PerformControls::target_changed(juce::Component* component)
{
    const int i = index_of(component, true);
    if (i < 0 || targets[(size_t)i] == nullptr)
        return;
    int d = 0, c = 0, bottom = 0;
    if (!read_target(targets[(size_t)i].getComponent(), d, c, bottom))
        return;
    // Mirrors the value as sliderValueChanged does, so an inverted pair agrees in both directions.
    // For a combo of five entries the top is 4, and index 1 shows as 3.
    const int f = inverted[(size_t)i] ? bottom + c - d : d;
    auto* p = target_parameter(i);
    auto* own = own_parameter(i);
    if (p == nullptr)
        return;
    p->performance_move = true;
    if (own != nullptr)
    {
        // The target already has its value, so both flags are false here, where sliderValueChanged
        // passes true to have it sent on.
        own->set_val(f, false, false);
        auto* engine = get_midi_processor();
        if (!qvr_audio_app::ProcessWide::is_standalone && own->host_parameter != nullptr && engine != nullptr &&
            engine->get_remote_mode() == 1)
            own->host_parameter->setValueNotifyingHost((float)normalised(*p, f));
    }
    p->performance_move = false;
    // Set without notification; otherwise sliderValueChanged would run and write the value back to
    // the target.
    if (auto* s = slider_of(i))
        s->setValue((double)f, juce::dontSendNotification);
}

void PerformControls::comboBoxChanged(juce::ComboBox* combo)
{
    // The panel also listens to the combos tied in map_control, so everything but the slot
    // selector is treated as a target.
    if (combo == &slot_selector)
        slot_chosen(slot_selector.getSelectedItemIndex());
    else
        target_changed(combo);
}

void PerformControls::sliderDragEnded(juce::Slider* slider)
{
    const int r = range_sliders.indexOf(slider);
    if (r >= 0)
    {
        // The range is stored when the drag ends, cut to whole percent: 33.7 becomes 33. Without a
        // target it is only kept, and map_control applies it later.
        range_min[(size_t)r] = (int)slider->getMinValue();
        range_max[(size_t)r] = (int)slider->getMaxValue();
        if (auto* p = target_parameter(r))
            apply_target_range(r, *p);
        return;
    }
    // Spring back notifies, so the target returns together with the slider.
    const int i = index_of(slider, false);
    if (i >= 0 && spring_back)
        slider->setValue(home_values[(size_t)i], juce::sendNotificationSync);
}

//==================================================================================================
// Buttons, mapping mode, learn

void PerformControls::buttonClicked(juce::Button* button)
{
    const auto mods = juce::ModifierKeys::currentModifiers;
    auto* t = table();
    // A button of another type casts to null, which is in none of the lists, so its index is -1.
    // The same holds for the two searches further down.
    const int ex = exclude_buttons.indexOf(dynamic_cast<MyTextButton*>(button));
    if (exclude_mode && ex >= 0)
        excluded[(size_t)ex] = button->getToggleState();
    if (button == &store_button)
        return store_slot(-1);
    if (button == &store_to_button)
    {
        // Only notes the state of the toggle; this click stores nothing.
        store_to_armed = store_to_button.getToggleState();
        return;
    }
    if (button == &init_button)
    {
        // The sliders hold their new value at once and only the notification comes later, so
        // store_slot already finds it. A slider whose range leaves out 0 stops at its nearest end.
        for (int i = 0; i < count; ++i)
            slider_of(i)->setValue(0.0, juce::sendNotificationAsync);
        return store_slot(-1);
    }
    if (bank_button != nullptr && button == bank_button.get())
    {
        bank_button->set_text(bank_button->getToggleState() ? "9 - 16" : "1 - 8");
        resized();
        return;
    }
    const int map = map_buttons.indexOf(dynamic_cast<MyTextButton*>(button));
    const int learn = learn_buttons.indexOf(dynamic_cast<MyTextButton*>(button));
    // Set before the modifier cases below, which act on it. Switching a Map button off gives -1,
    // which unmap_control accepts.
    if (map >= 0)
        map_index = button->getToggleState() ? map : -1;
    if ((mapping_active || (map >= 0 && button->getToggleState())) && learn < 0)
    {
        // At most one Map button stays lit, the one that map_index names.
        for (int k = 0; k < map_buttons.size(); ++k)
            if (k != map_index)
                map_buttons[k]->setToggleState(false, juce::dontSendNotification);
        if (mods.isShiftDown())
        {
            unmap_control(map_index);
            if (t != nullptr)
                t->set_exclude_mode(0, false, 0);
            if (map_index >= 0)
                map_buttons[map_index]->setToggleState(false, juce::dontSendNotification);
            map_index = -1;
            auto_save();
        }
        else if (mods.isCtrlDown())
        {
            // The lit state of the button is the inversion itself, so a second Ctrl click takes it
            // back.
            if (map >= 0)
                inverted[(size_t)map] = button->getToggleState();
        }
        else
        {
            // Switching the button on makes this panel the mapping target of the mappable
            // controls; the one the user picks comes back through set_mappable. Switching it off
            // releases them.
            const bool on = button->getToggleState();
            if (t != nullptr)
            {
                // Kind 0 makes every mappable control a pick for this panel.
                for (auto* p : t->get_parameter_list())
                    if (auto* ui = dynamic_cast<UIControl*>(p->get_control()))
                        if (ui->mappable)
                            ui->set_mapping(on ? (qvr_app::Mapping_Interface*)this : nullptr, 0, false);
            }
            mapping_active = on;
        }
        return;
    }
    // A button in none of the three lists may be the target of a control. If it is not,
    // target_changed ignores it.
    if (learn < 0 && ex < 0 && map < 0)
    {
        target_changed(button);
        return;
    }
    if (learn >= 0)
    {
        auto* engine = get_midi_processor();
        auto* port = engine != nullptr ? engine->get_port(qvr_midi::MIDIProcessor::learn_port) : nullptr;
        if (mods.isShiftDown())
        {
            // Shift removes the learned controller as the menu's entry 3 does. The posted command
            // runs after this click is finished and then clears the button's lit state.
            control_menu_chosen(learn, 3, true);
            postCommandMessage(learn);
        }
        else if (!button->getToggleState())
        {
            // Switching the button off before a controller arrived withdraws the pending learn by
            // setting an empty callback.
            if (port != nullptr)
                port->set_learn_callback({});
        }
        else
            start_learn(learn, true);
    }
}

bool PerformControls::set_mappable(juce::Component* component, int mapping_kind, int state)
{
    // Kind 3 only marks controls of this panel as selected, and `state` 1 means selected. A
    // component inside a control marks that control; one from elsewhere changes nothing, and the
    // answer is still true.
    if (mapping_kind == 3)
    {
        const int i = index_of(component, false);
        if (i < 0 && component != nullptr)
            for (int k = 0; k < controls.size(); ++k)
                if (controls[k]->isParentOf(component))
                    return selected[(size_t)k] = state == 1, true;
        if (i >= 0)
            selected[(size_t)i] = state == 1;
        return true;
    }
    if (map_index < 0)
        return true; // no control chose a target
    // The old tie goes before the new pick is examined, so a pick that cannot be a target leaves
    // the control free.
    unmap_control(map_index);
    auto* t = table();
    juce::Component* target = component;
    // A button within a radio group may have no parameter of its own; the group around it is then
    // taken as the target.
    if (t != nullptr && component != nullptr && t->find_parameter_for_control(component) == nullptr)
        if (auto* radio = dynamic_cast<Radio*>(component->getParentComponent()))
            target = radio;
    if (dynamic_cast<XYSource_Interface*>(target) != nullptr || dynamic_cast<Radio*>(target) != nullptr)
        map_control(map_index, target);
    auto_save();
    // One pick ends the mode: the controls still pointing at this panel are released, so the next
    // click on them works normally again.
    if (t != nullptr)
        for (auto* p : t->get_parameter_list())
            if (auto* ui = dynamic_cast<UIControl*>(p->get_control()))
                if (ui->mapping_target == this)
                    ui->set_mapping(nullptr, 0, false);
    map_buttons[map_index]->setToggleState(false, juce::dontSendNotification);
    map_index = -1;
    return true;
}

// Leaves mapping mode without a pick and does nothing when none is running. Existing ties are not
// touched.
void PerformControls::end_mapping()
{
    if (map_index < 0 && !mapping_active)
        return;
    for (auto* b : map_buttons)
        b->setToggleState(false, juce::dontSendNotification);
    map_index = -1;
    mapping_active = false;
    // Only the picks of a Map button: the "Select" overlay uses a mode of its own.
    if (auto* t = table())
        for (auto* p : t->get_parameter_list())
            if (auto* ui = dynamic_cast<UIControl*>(p != nullptr ? p->get_control() : nullptr))
                if (ui->mapping_target == this && ui->mapping_mode == 0)
                    ui->set_mapping(nullptr, 0, false);
}

void PerformControls::show_control_menu(int i, bool full)
{
    // Entry numbers are shared with control_menu_chosen: 1 clears the target, 2 learns, 3 unmaps
    // the controller, and 1000 or more stands for a parameter. `full` adds the list of parameters.
    juce::PopupMenu menu;
    if (targets[(size_t)i] != nullptr)
    {
        menu.addItem(1, "Clear");
        menu.addSeparator();
    }
    auto* t = table();
    if (full && t != nullptr)
    {
        // The parameters a picker may offer (bound to a control, grouped by their sections), as
        // the XY pads offer them: not the controls' own records, the patch name or the D-Ozara
        // settings, which no section names.
        juce::PopupMenu assign;
        add_picker_entries(assign, t->get_parameter_sections(t->picker_indices, false, {}));
        menu.addSubMenu("Assign", assign);
        menu.addSeparator();
    }
    auto* engine = get_midi_processor();
    auto* port = engine != nullptr ? engine->get_port(qvr_midi::MIDIProcessor::learn_port) : nullptr;
    // The touch layout has its own learn buttons, so the menu leaves these entries out there.
    if (!qvr_audio_app::is_mobile_layout() && port != nullptr)
    {
        const int key = port->get_control_key(slider_of(i));
        if (key < 0)
            menu.addItem(2, "MIDI Learn");
        else
            menu.addItem(3, "Unmap " + engine->describe_controller_key(key, -1));
    }
    juce::Component::SafePointer<PerformControls> self(this);
    present_menu(menu,
                 [self, i, full](int result)
                 {
                     if (self != nullptr)
                         self->control_menu_chosen(i, result, full);
                 });
}

// Also called directly by a Shift click on a learn button. A dismissed menu gives 0 and matches no
// case. From 1000 up the rest is the parameter's index, so 1042 ties parameter 42. For a target,
// tied or cleared, only the full menu auto-saves; removing a controller saves either way.
void PerformControls::control_menu_chosen(int i, int result, bool full)
{
    auto* engine = get_midi_processor();
    auto* port = engine != nullptr ? engine->get_port(qvr_midi::MIDIProcessor::learn_port) : nullptr;
    auto* t = table();
    if (result == 1)
    {
        unmap_control(i);
        if (full)
            auto_save();
    }
    else if (result == 2)
        start_learn(i, false);
    else if (result == 3 && port != nullptr)
    {
        // Asked again here, since the controller may have changed while the menu was open.
        const int key = port->get_control_key(slider_of(i));
        if (key >= 0)
        {
            port->set_controller_target(key, nullptr);
            port->set_parameter(key, nullptr);
            auto_save();
        }
    }
    else if (result >= 1000 && t != nullptr)
        if (auto* p = t->get_parameter(result - 1000))
            if (map_control(i, p->get_control()) && full)
                auto_save(); // as a tie by pointing: it is there after a restart
}

// Waits for the next controller and ties it to control `i`. `from_button` tells that a learn
// button was lit and has to be cleared afterwards.
void PerformControls::start_learn(int i, bool from_button)
{
    auto* engine = get_midi_processor();
    auto* port = engine != nullptr ? engine->get_port(qvr_midi::MIDIProcessor::learn_port) : nullptr;
    if (port == nullptr)
        return;
    juce::Component::SafePointer<PerformControls> self(this);
    // Only the key is taken on the MIDI input thread; the tables and the auto-save follow on
    // the message thread.
    port->set_learn_callback(
        [self, i, from_button](int, int key)
        {
            juce::MessageManager::callAsync(
                [self, i, key, from_button]
                {
                    // The panel may be gone by now, or init may have run again with fewer
                    // controls.
                    if (self == nullptr || i >= self->count)
                        return;
                    auto* e = self->get_midi_processor();
                    auto* p = e != nullptr ? e->get_port(qvr_midi::MIDIProcessor::learn_port) : nullptr;
                    if (p == nullptr)
                        return;
                    p->set_controller_target(key, self->slider_of(i));
                    auto* t = e->get_parameters();
                    if (auto* custom = t != nullptr ? t->find_parameter("/custom/" + juce::String(i + 1)) : nullptr)
                    {
                        // The key is tied to the "/custom/N" parameter as well as to the slider,
                        // and only then is the state saved. For index 0 that is "/custom/1".
                        p->set_parameter(key, custom);
                        self->auto_save();
                    }
                    if (from_button)
                        self->handleCommandMessage(i);
                });
            return true;
        });
}

// The command is the index of a learn button. A number outside the list clears none, but the
// colours are refreshed all the same.
void PerformControls::handleCommandMessage(int command)
{
    if (command >= 0 && command < learn_buttons.size())
        learn_buttons[command]->setToggleState(false, juce::dontSendNotification);
    update_mapping();
}

// Shows on each learn button whether a controller is tied to its control. Without learn buttons
// the loop does nothing, so map_control can call this in any layout.
void PerformControls::update_mapping()
{
    auto* engine = get_midi_processor();
    auto* port = engine != nullptr ? engine->get_port(qvr_midi::MIDIProcessor::learn_port) : nullptr;
    auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr;
    const juce::Colour g(state != nullptr ? state->button_colour : 0xffffffffu);
    for (int i = 0; i < learn_buttons.size(); ++i)
    {
        const int key = port != nullptr ? port->get_control_key(slider_of(i)) : -1;
        // Free buttons get a fifth of the base colour and learned ones half of it: a red of 200
        // becomes 40 or 100. The text turns from white to black to stay readable.
        const float f = key < 0 ? 0.2f : 0.5f;
        learn_buttons[i]->setColour(juce::TextButton::buttonColourId,
                                    juce::Colour((juce::uint8)(g.getRed() * f), (juce::uint8)(g.getGreen() * f),
                                                 (juce::uint8)(g.getBlue() * f), g.getAlpha()));
        learn_buttons[i]->setColour(juce::TextButton::textColourOffId,
                                    juce::Colour(key < 0 ? 0xffffffffu : 0xff000000u));
        learn_buttons[i]->setTooltip(key < 0 || engine == nullptr ? juce::String()
                                                                  : engine->describe_controller_key(key, -1));
    }
}

// With `take` the current values are kept, otherwise the kept ones are put back, with notification
// so that the targets follow. Before the first take the kept values are the zeros from init, and
// putting them back would move the controls there.
void PerformControls::snap_values(bool take)
{
    for (int i = 0; i < count; ++i)
    {
        if (take)
            held_values[(size_t)i] = (int)slider_of(i)->getValue();
        else
            slider_of(i)->setValue((double)held_values[(size_t)i], juce::sendNotificationSync);
    }
}

// Takes effect at the end of the next drag. The home values should be set by then, as init leaves
// them at 0.
void PerformControls::set_spring_back(bool on)
{
    spring_back = on;
}

// Takes the current positions as the places to spring back to; later moves do not change them.
void PerformControls::set_home_values()
{
    for (int i = 0; i < count; ++i)
        home_values[(size_t)i] = slider_of(i)->getValue();
}

} // namespace qvr_gui
