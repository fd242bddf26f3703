// The page base: links, the control map, the common control path, layout, background and the
// colour pop-up.
#include "pages/UIComponent_Base.h"

#include "controls/MyLabel.h"
#include "controls/MySlider.h"
#include "controls/SkinCalls.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "controls/Window_Interface.h"

namespace qvr_gui
{

// Ties a page to the application, the main window and the MIDI processor, and its controls to
// parameters. add_control records each control's parameter index in control_map; the slider,
// combo, button and radio handlers look it up there, drop expected echoes and pass the value to
// control_moved, which sends it, stores it and lets follow_move update the page. What parameters
// and ports hold of a control must be released again, by remove_control or the destructor. The
// flex layout, the background, a colour pop-up and randomise labels are also handled here.
UIComponent_Base::UIComponent_Base(const juce::String& name) : juce::Component(name) {}

UIComponent_Base::UIComponent_Base(qvr_app::AudioApp_Interface* application, const juce::String& name)
    : juce::Component(name), app(application)
{
    // Without an application the links stay null and the getters look for them later; the page is
    // not registered with the window here either.
    if (app == nullptr)
        return;
    main_gui = app->get_main_gui();
    midi_processor = app->get_midi_processor();
    // Needs main_gui, so it comes after the links are set.
    register_with_window();
}

UIComponent_Base::~UIComponent_Base()
{
    if (auto* window = dynamic_cast<Window_Interface*>(main_gui))
        window->remove_page(this);
    // The parameters and controller tables must not keep the page's controls once they go.
    const auto bound = control_map;
    // The loop runs over a copy, so it does not depend on control_map staying unchanged. It must
    // come before midi_processor is cleared, because unbind reaches the parameters and ports
    // through it.
    for (const auto& [key, index] : bound)
        unbind(key, index);
    app = nullptr;
    main_gui = nullptr;
    midi_processor = nullptr;
    // The items can point to boxes owned by rows, so they go before the rows do.
    layout.items.clear();
    rows.clear();
    control_map.clear();
    on_colour_change = nullptr;
    on_colour_close = nullptr;
}

void UIComponent_Base::register_with_window()
{
    // Does nothing when there is no main window or it is not a Window_Interface, since the cast
    // then gives null.
    if (auto* window = dynamic_cast<Window_Interface*>(main_gui))
        window->add_page(this);
}

//==================================================================================================
// Links

qvr_app::AudioApp_Interface* UIComponent_Base::get_app()
{
    if (app != nullptr)
        return app;
    // Only the direct parent is asked. Before the page has a suitable parent the answer is null,
    // and the next call tries again.
    auto* parent = getParentComponent();
    if (auto* link = dynamic_cast<AppLink_Interface*>(parent))
        app = link->find_app();
    return app;
}

qvr_app::MainGUI_Interface* UIComponent_Base::get_main_gui()
{
    // A link that could not be found is not remembered as missing, so each call tries again until
    // there is one.
    if (main_gui == nullptr)
        if (auto* application = get_app())
            main_gui = application->get_main_gui();
    return main_gui;
}

qvr_midi::MIDIProcessor* UIComponent_Base::get_midi_processor()
{
    if (midi_processor == nullptr)
        if (auto* application = get_app())
            midi_processor = application->get_midi_processor();
    return midi_processor;
}

void UIComponent_Base::set_processor(qvr_app::MainGUI_Interface* gui, qvr_midi::MIDIProcessor* processor)
{
    main_gui = gui;
    midi_processor = processor;
    // An application that is already known is kept; the processor's is taken only to fill the gap.
    if (app == nullptr && processor != nullptr)
        app = processor->get_app();
}

void UIComponent_Base::set_part(int new_part, bool)
{
    part = new_part;
}

juce::Array<int> UIComponent_Base::set_view_mode(int)
{
    return {0, 0, 0, 0};
}

bool UIComponent_Base::value_changed(int, int)
{
    return false;
}

void UIComponent_Base::param_updated(qvr_midi::Parameter*, int) {}

//==================================================================================================
// Control map and binding

qvr_midi::Parameter* UIComponent_Base::parameter_at(int index)
{
    auto* engine = get_midi_processor();
    auto* table = engine != nullptr ? engine->get_parameters() : nullptr;
    // Callers rely on this check: an index of -1, one beyond the table, or a missing processor or
    // table all end in null.
    if (table == nullptr || index < 0 || index >= (int)table->get_parameter_list().size())
        return nullptr;
    return table->get_parameter(index);
}

int UIComponent_Base::index_of_control(juce::Component* control) const
{
    const auto found = control_map.find(control);
    // Labelled controls are entered under their inner value control, so that is the one to ask
    // for; -1 means not mapped.
    return found != control_map.end() ? found->second : -1;
}

int UIComponent_Base::get_channel(const qvr_midi::Parameter& parameter) const
{
    // Being const, this cannot fetch the processor and reads the member as it is. add_control and
    // control_moved call parameter_at first, which fetches it.
    auto* engine = midi_processor;
    auto* port = engine != nullptr ? engine->get_port(parameter.aux_number) : nullptr;
    if (port == nullptr)
        return -1;
    // A parameter of the current part (-2) takes the page's current part; the port's table has
    // no entry for -2.
    const int p = parameter.part == -2 ? juce::jmax(0, current_part) : parameter.part;
    // Part -2 with current_part 3 asks for part 3, and with current_part -1 for part 0; other part
    // numbers pass unchanged.
    return port->get_part_channel(p);
}

bool UIComponent_Base::add_control(juce::Component* control, int index, int, int port)
{
    if (control == nullptr || control_map.count(control) != 0)
        return false;
    juce::Component* key = control;
    // The inner control is the one that notifies its listeners, so the map is keyed by it and the
    // handlers find it again. A control without an inner one is its own key.
    if (auto* labelled = dynamic_cast<Labelled_Control_Interface*>(control))
        if (auto* inner = labelled->get_value_control())
            key = inner;
    control_map[key] = index;

    auto* parameter = parameter_at(index);
    if (parameter == nullptr)
        return false;
    auto* engine = get_midi_processor();
    // The port is given the outer control, not the key, and unbind allows for that. The processor
    // cannot be null here, since the parameter was found through it. If the mapping is refused, no
    // listener is attached.
    if (!engine->map_param_to_cc(port, index, control, get_channel(*parameter), parameter->cc_pair))
        return false;
    // The page that shows the parameter follows its user's moves, also those made without the
    // control (a linked part, the XY pad).
    parameter->set_move_follower(
        [safe = juce::Component::SafePointer<UIComponent_Base>(this), index](int value)
        {
            // The parameter can outlive the page, so the page is held by a safe pointer. The
            // parameter is looked up again by index instead of being captured.
            if (safe != nullptr)
                if (auto* p = safe->parameter_at(index))
                    safe->follow_move(*p, value);
        });

    if (auto* slider = dynamic_cast<juce::Slider*>(key))
    {
        slider->addListener(this);
        // The third argument is the slider's step, so display_scale sets how finely it moves.
        slider->setRange(parameter->min, parameter->max, parameter->display_scale);
        if (auto* my_slider = dynamic_cast<MySlider*>(slider))
            my_slider->set_parameter(parameter);
    }
    else if (auto* combo = dynamic_cast<juce::ComboBox*>(key))
    {
        // Only a page that is itself a ComboBox::Listener hears its combos. On other pages the
        // combo is mapped but gets neither a listener nor its parameter here. Buttons below follow
        // the same rule.
        if (auto* combo_listener = dynamic_cast<juce::ComboBox::Listener*>(this))
        {
            combo->addListener(combo_listener);
            if (auto* ui = dynamic_cast<UIControl*>(combo))
                ui->set_parameter(parameter);
        }
    }
    else if (auto* button = dynamic_cast<juce::Button*>(key))
    {
        if (auto* button_listener = dynamic_cast<juce::Button::Listener*>(this))
        {
            button->addListener(button_listener);
            if (auto* ui = dynamic_cast<UIControl*>(button))
                ui->set_parameter(parameter);
        }
    }
    else if (auto* radio = dynamic_cast<Radio_Interface*>(key))
    {
        radio->bind_parameter(parameter);
        // A radio row reports its choice through its hidden slider, which is also where
        // radio_moved reads the value.
        if (auto* hidden = radio->get_hidden_slider())
            hidden->addListener(this);
    }
    return true;
}

bool UIComponent_Base::add_control_by_path(juce::Component* control, const juce::String& path, int port,
                                           int spare)
{
    if (control == nullptr || control_map.count(control) != 0)
        return false;
    auto* engine = get_midi_processor();
    auto* table = engine != nullptr ? engine->get_parameters() : nullptr;
    auto* parameter = table != nullptr ? table->find(path) : nullptr;
    if (parameter == nullptr)
        return false;
    // Port -1 stands for the first port, 0.
    return add_control(control, parameter->index, spare, port == -1 ? 0 : port);
}

void UIComponent_Base::unbind(juce::Component* key, int index)
{
    auto* parameter = parameter_at(index);
    if (parameter != nullptr)
    {
        auto* bound = parameter->get_control();
        // The parameter may by now belong to another control, which must keep its binding. It is
        // released only if its control is this key or encloses it, as a labelled control encloses
        // its slider.
        if (bound != nullptr && (bound == key || bound->isParentOf(key)))
        {
            parameter->set_control(nullptr);
            parameter->set_move_follower(nullptr);
            // The ports were given the outer control, so that is the one they must forget.
            key = bound;
        }
    }
    // The map does not record which port a control was bound on, so every port is asked.
    if (auto* engine = midi_processor)
        for (int n = 0; n < qvr_midi::MIDIProcessor::num_ports; ++n)
            if (auto* port = engine->get_port(n))
                port->unbind_control(key);
}

void UIComponent_Base::remove_control(juce::Component* control)
{
    juce::Component* key = control;
    // Finds the same key that add_control used, the inner control of a labelled one.
    if (auto* labelled = dynamic_cast<Labelled_Control_Interface*>(control))
        if (auto* inner = labelled->get_value_control())
            key = inner;
    const auto found = control_map.find(key);
    if (found == control_map.end())
        return;
    // Read before the erase, which makes the iterator invalid.
    const int index = found->second;
    control_map.erase(found);
    if (auto* slider = dynamic_cast<juce::Slider*>(key))
        slider->removeListener(this);
    unbind(control, index);
}

//==================================================================================================
// Control path

bool UIComponent_Base::control_moved(int index, int value, bool force)
{
    auto* parameter = parameter_at(index);
    if (parameter == nullptr)
        return false;
    if (force)
        parameter->from_midi.exchange(false);
    const int channel = get_channel(*parameter);
    // A value never received nor sent counts as different, so that the first move always goes
    // out: the synthesizer may hold another value than the default.
    const bool unset = parameter->get_value() == qvr_midi::unset_value;
    const int current = parameter->get_current_value();
    // If the value and the current value are both 64, the move still counts while the parameter is
    // unset; once 64 has been stored, a further 64 is dropped.
    const bool updated = unset || value != current;

    const auto trace = qvr_audio_app::ProcessWide::get_trace_name();
    // Stands before the early return, so that moves dropped as unchanged are logged too.
    if (trace.isNotEmpty() && parameter->get_name() == trace)
        midi_processor->log_text("control_moved: " + juce::String(index) + ", " + parameter->get_name() +
                                     ", val: " + juce::String(value) + ", curr: " + juce::String(current) +
                                     ", updated: " + juce::String(updated ? 1 : 0),
                                 true, false);
    if (!updated)
        return false;
    // The parameter's control callback sees a user's move first; true means it took the move.
    if (parameter->control_callback && parameter->control_callback(value))
        return false;

    // A failed send does not stop the move: the value is still stored and the page still follows.
    // The result only tells the caller. False can therefore also mean an unknown parameter, an
    // unchanged value or a move taken by the callback.
    const bool sent =
        midi_processor->set_param_and_send(parameter->aux_number, channel, index, value, true, true);
    parameter->set_val(value, true, true);
    follow_move(*parameter, value);
    return sent;
}

void UIComponent_Base::follow_move(qvr_midi::Parameter& parameter, int value)
{
    // The page's own state follows every change, also one that could not be sent.
    if (!parameter.performance_move.load())
        value_changed(parameter.index, value);

    // param_updated depends only on this setting, so it is also called for performance moves,
    // which value_changed above does not see.
    auto* application = get_app();
    auto* state = application != nullptr ? application->get_app_state() : nullptr;
    if (state != nullptr && state->get_int_setting("select_control_all") == 1)
        param_updated(&parameter, value);
}

void UIComponent_Base::slider_moved(juce::Slider* slider)
{
    const int index = index_of_control(slider);
    auto* parameter = index != -1 ? parameter_at(index) : nullptr;
    if (parameter == nullptr)
        return;
    // The cast cuts off the fraction, so 12.7 counts as 12.
    const int v = (int)slider->getValue();
    // With expected_echo at 64, a notification of 64 is dropped and the expectation stays. A 65
    // clears it and goes on to control_moved, and after that a 64 passes as well. The other
    // handlers do the same.
    if (v == parameter->expected_echo)
        return;
    parameter->expected_echo = qvr_midi::unset_value;
    control_moved(index, v, false);
}

void UIComponent_Base::combo_changed(juce::ComboBox* combo)
{
    const int index = index_of_control(combo);
    auto* parameter = index != -1 ? parameter_at(index) : nullptr;
    if (parameter == nullptr)
        return;
    // The parameter takes the zero-based item index, not the item id. With nothing selected the
    // index is -1, which clears the expected echo but sends nothing.
    const int v = combo->getSelectedItemIndex();
    if (v == parameter->expected_echo)
        return;
    parameter->expected_echo = qvr_midi::unset_value;
    if (v != -1)
        control_moved(index, v, false);
}

void UIComponent_Base::button_moved(juce::Button* button)
{
    const int index = index_of_control(button);
    auto* parameter = index != -1 ? parameter_at(index) : nullptr;
    if (parameter == nullptr)
        return;
    const bool on = button->getToggleState();
    // A button knows only the two ends of the range: on gives max, off gives min.
    const int v = on ? parameter->max : parameter->min;
    if (v == parameter->expected_echo)
        return;
    parameter->expected_echo = qvr_midi::unset_value;
    // Only the on or off state is compared. If the parameter stands at 100 and the button is on,
    // nothing is sent, so 100 is not replaced by max. An unset parameter takes the move either
    // way.
    if (on != (parameter->get_current_value() != 0) || parameter->get_value() == qvr_midi::unset_value)
        control_moved(index, v, false);
}

void UIComponent_Base::radio_moved(Radio_Interface* radio)
{
    auto* hidden = radio != nullptr ? radio->get_hidden_slider() : nullptr;
    // A null radio, or one without a hidden slider, gives index -1 and returns below before hidden
    // is used.
    const int index = index_of_control(hidden);
    auto* parameter = index != -1 ? parameter_at(index) : nullptr;
    if (parameter == nullptr)
        return;
    const int v = (int)hidden->getValue();
    if (v == parameter->expected_echo)
        return;
    parameter->expected_echo = qvr_midi::unset_value;
    if (v != -1)
        control_moved(index, v, false);
}

void UIComponent_Base::label_text_changed(juce::Label* label)
{
    const int index = index_of_control(label);
    auto* parameter = index != -1 ? parameter_at(index) : nullptr;
    if (parameter == nullptr)
        return;
    // The text ends up in the patch's name bytes: printable 7-bit characters only, at most the
    // parameter's length.
    juce::String text;
    for (auto c : label->getText())
        if (c >= 32 && c < 127)
            text += juce::String::charToString(c);
    // The cut comes after the filter, so dropped characters do not use up the length: with a
    // length of 3, "Bäss 1" first becomes "Bss 1" and then "Bss". A length of 0 or less means no
    // limit.
    if (parameter->text_length > 0)
        text = text.substring(0, parameter->text_length);
    // Text goes straight to the parameter and not through control_moved, so it is neither compared
    // with the old text nor checked for an echo here.
    parameter->set_val(text, true, false);
}

//==================================================================================================
// Layout and background

juce::FlexBox* UIComponent_Base::add_row(int n)
{
    if (n == -1)
    {
        // Each box has its own allocation, so pointers to it held by flex items stay valid while
        // the vector grows.
        rows.push_back(std::make_unique<juce::FlexBox>());
        return rows.back().get();
    }
    if (n < 0)
        return nullptr;
    // Fills any gap up to n: with one row present, asking for row 3 also creates rows 1 and 2. A
    // row that exists is returned with its items.
    while ((int)rows.size() <= n)
        rows.push_back(std::make_unique<juce::FlexBox>());
    return rows[(size_t)n].get();
}

void UIComponent_Base::perform_layout()
{
    // Each side keeps twice the margin free. With margin_x 5 and a width of 200 the content starts
    // at 10 and is 180 wide. A page smaller than its margins gets size 0 instead of a negative
    // one.
    layout.performLayout(juce::Rectangle<int>(2 * margin_x, 2 * margin_y,
                                              juce::jmax(0, getWidth() - 4 * margin_x),
                                              juce::jmax(0, getHeight() - 4 * margin_y)));
}

namespace
{
void clear_items(juce::FlexBox& box)
{
    // Nested boxes are emptied as well, since one that is not owned by rows would otherwise keep
    // its pointers to components.
    for (auto& item : box.items)
        if (item.associatedFlexBox != nullptr)
            clear_items(*item.associatedFlexBox);
    box.items.clear();
}
} // namespace

void UIComponent_Base::clear_layout()
{
    // Must come before rows is cleared, because the walk follows pointers into those boxes.
    clear_items(layout);
    rows.clear();
}

void UIComponent_Base::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::black);
    const int w = getWidth(), h = getHeight();
    const juce::Rectangle<int> content(inset_x, inset_y, w - 2 * inset_x, h - 2 * inset_y);
    // A skin that paints the background itself answers true, and the gradient below is then left
    // out.
    if (skin_calls::paint_background(g, {0, 0, w, h}, content, false))
        return;
    // Both gradient points lie at half height, so it runs sideways, from the lighter grey at the
    // right edge to the darker one at the left.
    background_cache.fill(g,
                          juce::ColourGradient(juce::Colour(0xff282828u), (float)w, (float)(h / 2),
                                               juce::Colour(0xff101010u), 0.0f, (float)(h / 2), false),
                          content);
}

//==================================================================================================
// Colour pop-up

void UIComponent_Base::show_colour_selector(juce::Colour colour, int index, juce::Rectangle<int>& bounds,
                                            std::function<void(int, juce::Colour)> on_change,
                                            std::function<void(int, juce::Colour)> on_close)
{
    // One pop-up at a time: while it is open, a further call is ignored together with its
    // callbacks.
    if (colour_selector != nullptr)
        return;
    // A width of 0 asks for the default place and size, which is also written back to the caller's
    // rectangle.
    if (bounds.getWidth() == 0)
        bounds = qvr_audio_app::Layout::phone.load() ? juce::Rectangle<int>(0, 50, 400, 250)
                                                     : juce::Rectangle<int>(0, 50, 500, 350);
    // The callbacks, index and colour are in place before the pop-up is launched, since its
    // notifications read them.
    on_colour_change = std::move(on_change);
    on_colour_close = std::move(on_close);
    selector_index = index;
    selector_colour = colour;
    auto selector = std::make_unique<juce::ColourSelector>();
    selector->setCurrentColour(colour, juce::dontSendNotification);
    selector->addChangeListener(this);
    selector->addComponentListener(this);
    selector->setBounds(bounds);
    // The call-out box takes over ownership just below. This plain pointer only marks the pop-up
    // as open, and componentBeingDeleted clears it.
    colour_selector = selector.get();
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(selector), getScreenBounds(), this);
    box.setArrowSize(1.0f);
    // The box is made 1.6 times the selector's size, so 400 by 250 gives 640 by 400.
    box.setSize((int)(1.6 * bounds.getWidth()), (int)(1.6 * bounds.getHeight()));
    // The click that closes the box is swallowed and does not also press what lies under it.
    box.setDismissalMouseClicksAreAlwaysConsumed(true);
}

void UIComponent_Base::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    auto* selector = dynamic_cast<juce::ColourSelector*>(source);
    if (selector == nullptr)
        return;
    // Alpha is forced to full, so a colour chosen as 0x80ff0000 is used as 0xffff0000.
    const auto colour = selector->getCurrentColour().withAlpha((juce::uint8)0xff);
    if (on_colour_change)
    {
        // Remembered for on_colour_close, which reports the last colour chosen, or the opening one
        // if nothing changed.
        selector_colour = colour;
        on_colour_change(selector_index, colour);
        return;
    }
    // Without a change callback the index names an entry of the application's colour table, and a
    // negative index names none.
    if (selector_index < 0)
        return;
    if (auto* application = get_app())
        if (auto* state = application->get_app_state())
        {
            // Each change takes effect in the application state at once; the colour's property is
            // written only when the pop-up goes.
            state->set_colour(selector_index, colour.getARGB());
            repaint();
        }
}

void UIComponent_Base::componentBeingDeleted(juce::Component& component)
{
    // Only the address is compared, because the component is already being destroyed.
    if (&component != colour_selector)
        return;
    if (on_colour_close)
        on_colour_close(selector_index, selector_colour);
    else if (selector_index >= 0)
        if (auto* application = get_app())
            if (auto* state = application->get_app_state())
            {
                const auto& colours = state->get_colours();
                // An index beyond the end of the table is stored as opaque white.
                const juce::uint32 stored =
                    selector_index < colours.size() ? colours[selector_index] : 0xffffffffu;
                state->set_property("colour_" + juce::String(selector_index), (int)stored, true);
            }
    // The reset comes after the close callback, so a show_colour_selector call made inside that
    // callback is still ignored. After this a new pop-up can open.
    colour_selector = nullptr;
    selector_index = -1;
    on_colour_change = nullptr;
    on_colour_close = nullptr;
}

//==================================================================================================
// Randomise labels

bool UIComponent_Base::add_rand_label(MyLabel* label, int value, int font_height)
{
    // Without a main window to register with, the label is left untouched and the answer is false.
    auto* window = dynamic_cast<Window_Interface*>(get_main_gui());
    if (window == nullptr || label == nullptr)
        return false;
    if (font_height == -1)
    {
        auto* state = qvr_audio_app::ProcessWide::get_app_state();
        // A height of -1 asks for the application's default, or 20 when there is no application
        // state.
        font_height = state != nullptr ? state->default_font_height : 20;
    }
    label->setFont(juce::Font((float)font_height));
    label->set_operation(this, MappingMode::randomise, value, 0, 0, juce::Colours::transparentBlack);
    window->add_rand_label(label);
    return true;
}

//==================================================================================================

juce::ComboBox* get_combo(juce::Component* component)
{
    // A labelled control is judged only by its inner control: one that holds a slider gives null
    // here, and the outer component is not tried.
    if (auto* labelled = dynamic_cast<Labelled_Control_Interface*>(component))
        return dynamic_cast<juce::ComboBox*>(labelled->get_value_control());
    return dynamic_cast<juce::ComboBox*>(component);
}

juce::Slider* get_slider(juce::Component* component)
{
    if (auto* labelled = dynamic_cast<Labelled_Control_Interface*>(component))
        return dynamic_cast<juce::Slider*>(labelled->get_value_control());
    // A bare slider counts only if it is a MySlider, while inside a labelled control any
    // juce::Slider is accepted.
    return dynamic_cast<MySlider*>(component);
}

juce::Slider* get_slider(UIControl* control)
{
    return control != nullptr ? get_slider(control->as_component()) : nullptr;
}

} // namespace qvr_gui
