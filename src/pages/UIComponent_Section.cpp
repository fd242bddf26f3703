// The section core: construction, options, title with its dirty mark, dirty bookkeeping, parts
// of a multi patch, colours and listening to the controls.
#include "pages/UIComponent_Section.h"

#include "controls/MySlider.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "core/MessageThread.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

namespace qvr_gui
{

namespace
{
/** Colour-table entry `index`; white for an empty table or an entry it does not have. */
juce::Colour scaled(juce::Colour c, float factor)
{
    // Each product is truncated towards zero, not rounded: 255 at factor 0.71428573 gives 182.14
    // and is stored as 182. The factor has to lie between 0 and 1, because a product above 255
    // would wrap when narrowed to eight bits.
    return juce::Colour((juce::uint8)(int)(c.getRed() * factor), (juce::uint8)(int)(c.getGreen() * factor),
                        (juce::uint8)(int)(c.getBlue() * factor), c.getAlpha());
}
} // namespace

// The parts must exist before configure runs, since configure and init dereference the title label
// and the buttons without checking them. Virtual calls made on the way, such as is_dirty and
// colour_changed, reach this class's versions and not a derived section's overrides, because the
// derived object is not constructed yet.
UIComponent_Section::UIComponent_Section(SynthMain_Interface* synth_page, const juce::String& section_path,
                                         const juce::String& name, int group, const Options& options)
    : UIComponent_Base(synth_page != nullptr ? synth_page->get_app() : nullptr, name), owner(synth_page)
{
    construct_parts(name);
    configure(section_path, group, options);
}

// Here `owner` stays null, so notify_owner does nothing and init has no page to ask for a current
// part; only Options::part can then assign one.
UIComponent_Section::UIComponent_Section(qvr_app::AudioApp_Interface* application, const juce::String& section_path,
                                         const juce::String& name, int group, const Options& options)
    : UIComponent_Base(application, name)
{
    construct_parts(name);
    configure(section_path, group, options);
}

void UIComponent_Section::construct_parts(const juce::String& name)
{
    select_popup = section_widgets::make_popup();
    title = name;
    title_label = std::make_unique<MyLabel>("Section:" + name, name, false, nullptr);
    ab_button = section_widgets::make_button("A/B", "A/B");
    rand_button = section_widgets::make_button("Rand", "Rand");
    init_button = section_widgets::make_button("Init", "Init");
    reset_button = section_widgets::make_button("Reset", "Reset");
    opt_button = section_widgets::make_button("Opt", "Opt");
    header_combo = section_widgets::make_combo();
}

UIComponent_Section::~UIComponent_Section()
{
    // The order matters: `listened_values` holds raw pointers into the controls, so listening ends
    // before delete_controls, and the window drops its references to the section and the title
    // label while both still exist.
    removeKeyListener(this);
    stop_listening_to_controls();
    if (auto* window = get_window())
    {
        window->remove_section(this);
        window->remove_rand_label(title_label.get());
    }
    // The pop-up was added to the window's content component and not to this section, so it is
    // taken out of that parent explicitly.
    if (select_popup != nullptr)
        if (auto* parent = select_popup->getParentComponent())
            parent->removeChildComponent(select_popup.get());
    page_buttons.clear();
    delete_controls();
}

//==================================================================================================
// Configuration

void UIComponent_Section::configure(const juce::String& new_path, int group, const Options& options)
{
    has_copy_paste = options.has_copy_paste;
    has_load_save = options.has_load_save;
    has_ab = options.has_ab;
    has_menu = options.has_menu;

    path = new_path;
    group_index = group;
    part = options.part;

    // The path and title use the instance plus its offset, the group uses the bare instance. With
    // group 10, instance 2 and offset 1, "/osc" becomes "/osc3", "Osc" becomes "Osc 3" and the
    // group becomes 12. An instance of -1 leaves all three as given.
    if (options.instance != -1)
    {
        const juce::String number(options.instance + options.instance_offset);
        if (options.number_path)
            path += number;
        group_index += options.instance;
        if (options.number_title)
            title += (options.space_before_number ? " " : "") + number;
        update_title();
        setName(title);
    }
    // This takes the group as passed in, before the instance was added, so all instances of one
    // kind of section get the same slot kind. Without Load and Save it keeps its default of -1.
    if (has_load_save)
        slot_kind = group;
    init(group_index, options.label_font_height);
}

void UIComponent_Section::init(int group, int font_height)
{
    // addChildComponent leaves a component's visibility unchanged, and a new JUCE component starts
    // hidden, so these parts appear only once later code shows them.
    addChildComponent(*title_label);
    addChildComponent(*ab_button);
    addChildComponent(*header_combo);
    addChildComponent(*opt_button);
    addKeyListener(this);
    section_widgets::set_indents(*ab_button, 1, 1);
    section_widgets::set_indents(*opt_button, 1, 1);
    title_label->mouse_down_hook = [this](juce::Point<float> position) { return title_lamp_clicked(position); };

    auto* window = get_window();
    if (window != nullptr)
    {
        // As a child of the window's content the pop-up is not clipped to the section's bounds.
        if (auto* content = window->get_content_component())
            content->addChildComponent(*select_popup);
        // With a single part the path and group stay without a part prefix. Otherwise an explicit
        // part wins, then the owner's current part; if neither is known the section addresses no
        // part and `part_index` stays -1.
        if (window->get_num_parts() > 1)
        {
            int p = part;
            if (p == -1 && owner != nullptr)
                p = owner->get_current_part(0);
            if (p != -1)
                set_section_part(p);
        }
    }

    header_combo->setColour(juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    header_visible = true;
    title_label->setVisible(true);
    title_label->listener = this;
    header_combo->addListener(this);

    const bool phone = qvr_audio_app::Layout::phone.load();
    if (qvr_audio_app::is_mobile_layout())
    {
        // These three buttons become children of the section only in the mobile layouts. In the
        // other layouts they are still created, so code may dereference them, but nothing here
        // adds them to the section.
        for (auto* b : {rand_button.get(), init_button.get(), reset_button.get()})
        {
            addAndMakeVisible(*b);
            b->addListener(this);
            b->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff808080u));
        }
        if (phone)
        {
            compact_buttons = true;
            layout_header();
        }
    }
    if (has_ab)
    {
        ab_button->setVisible(true);
        ab_button->setClickingTogglesState(true);
        ab_button->addListener(this);
    }
    build_menu();

    // The caption height is chosen in the order option, window, built-in default; -1 means "not
    // given" at both of the first two levels.
    if (font_height != -1)
        label_font_height = font_height;
    else if (window != nullptr && window->get_label_font_height() != -1)
        label_font_height = window->get_label_font_height();

    if (window != nullptr)
    {
        title_label->setFont(juce::Font((float)get_header_height()));
        // `group` is the argument and so includes the instance number but not the part offset that
        // set_section_part may have added to `group_index` above.
        add_rand_label(title_label.get(), group, get_header_height());
        if (qvr_audio_app::is_mobile_layout())
            title_label->enable_long_press(this);
        window->add_section(this);
    }

    const auto face = !qvr_audio_app::is_mobile_layout() || header_buttons ? juce::Colour(0xff303030u) : juce::Colour(0xff808080u);
    ab_button->setColour(juce::TextButton::buttonColourId, face);
    opt_button->setColour(juce::TextButton::buttonColourId, face);
    // A neutral dark grey serves until ui_post_create picks the colour from the table. This call
    // leaves `colour_index` alone, so an index chosen by set_section_part survives.
    apply_colour(juce::Colour(0xff303030u));
}

//==================================================================================================
// Links

qvr_midi::Parameters* UIComponent_Section::get_table()
{
    auto* engine = get_midi_processor();
    return engine != nullptr ? engine->get_parameters() : nullptr;
}

Section_Window_Interface* UIComponent_Section::get_window()
{
    // The cast yields null both when there is no main window and when it does not offer the
    // section services, so callers check the result before each use.
    return dynamic_cast<Section_Window_Interface*>(get_main_gui());
}

//==================================================================================================
// Title and dirty state

void UIComponent_Section::update_title()
{
    if (title_label == nullptr)
        return;
    // With `show_title` off the label shows a bare "*" while dirty and nothing otherwise. Setting
    // the text without notification keeps label listeners from taking it for a user's edit.
    const bool dirty = is_dirty(true);
    const juce::String shown = show_title ? title : juce::String();
    title_label->setText(dirty ? "*" + shown : shown, juce::dontSendNotification);
}

bool UIComponent_Section::is_dirty(bool full)
{
    if (!full)
        return false;
    // The search stops at the first dirty parameter, and null entries, which stand for gaps, are
    // skipped. A section without parameters is never dirty here.
    for (auto* p : parameters)
        if (p != nullptr && p->is_dirty())
            return true;
    return false;
}

void UIComponent_Section::update_dirty_state(bool update, bool)
{
    if (!update)
        return;
    // Off the message thread nothing is read: the parameters' texts and the section may change
    // under us. The posted command computes and shows the state on the message thread.
    if (!qvr_app::on_message_thread())
    {
        postCommandMessage(command_refresh_title);
        return;
    }
    // Only a transition between clean and dirty goes further, so a run of value changes in an
    // already dirty section costs the scan but no new title or header layout.
    const bool d = is_dirty(true);
    if (d == dirty_shown)
        return;
    dirty_shown = d;
    update_title();
    layout_header();
    if (auto* window = get_window())
        window->check_dirty(false);
}

void UIComponent_Section::handleCommandMessage(int id)
{
    if (id != command_refresh_title)
        return;
    // Unlike update_dirty_state, this does not compare with the state last shown: a posted command
    // refreshes the title and header even when the dirty state is the same.
    dirty_shown = is_dirty(true);
    update_title();
    layout_header();
    if (auto* window = get_window())
    {
        if (window->dirty_indicator_shown())
            window->post_dirty_indicator(4);
        window->check_dirty(true);
    }
}

bool UIComponent_Section::value_changed(int index, int)
{
    // The control path calls this after the value was stored, so the value always equals the
    // parameter's current one: the dirty state is recomputed for every change.
    auto* table = get_table();
    // The result tells whether the table knows the index, not whether the parameter belongs to
    // this section.
    if (table == nullptr || table->get_parameter(index) == nullptr)
        return false;
    update_dirty_state(true);
    return true;
}

void UIComponent_Section::notify_owner(int page, bool on)
{
    if (owner != nullptr)
        owner->page_selected(path, page, on);
}

//==================================================================================================
// Parts

void UIComponent_Section::set_section_part(int n)
{
    // `n` counts from 0 while the path counts from 1: with the prefix "/t" and n = 1, "/osc3"
    // becomes "/t2/osc3" and group 12 becomes 212. Each call prepends and adds again to what is
    // already there, so a section must go through this only once.
    auto* table = get_table();
    const juce::String prefix = table != nullptr ? table->get_part_prefix() : juce::String("/t");
    path = prefix + juce::String(n + 1) + path;
    part_index = n;
    if (auto* window = get_window())
        colour_index = n + window->get_first_part_colour();
    group_index += 100 * n + 100;
}

void UIComponent_Section::param_updated(qvr_midi::Parameter* parameter, int value)
{
    if (part_index == -1 || parameter == nullptr)
        return;
    auto* table = get_table();
    auto* window = get_window();
    if (table == nullptr || window == nullptr || window->get_num_parts() < 2)
        return;
    const auto prefix = table->get_part_prefix();
    // The closing slash keeps part 1 from matching part 10: "/t1/" is not a prefix of
    // "/t10/level".
    const auto own = prefix + juce::String(part_index + 1) + "/";
    const auto name = parameter->get_name();
    if (!name.startsWith(own))
        return;
    const auto rest = name.substring(own.length());
    // The change is carried to the same parameter of every other part. For part index 0,
    // "/t1/osc/level" leaves "osc/level", which is looked up as "/t2/osc/level" and so on.
    // Parameters that are not in the table or have no control are passed over.
    for (int i = 0; i < window->get_num_parts(); ++i)
    {
        if (i == part_index)
            continue;
        auto* other = table->find(prefix + juce::String(i + 1) + "/" + rest);
        if (other != nullptr && other->get_control() != nullptr)
            table->user_move(*other, value);
    }
}

//==================================================================================================
// Colours

void UIComponent_Section::set_colour_index(int index, float darken)
{
    // An index of -1 reapplies the stored index and the stored darkening, so the `darken` argument
    // is ignored in that case. If no index was ever set, entry 0 is taken and remembered.
    if (index == -1)
    {
        index = colour_index;
        darken = page_darken;
        if (colour_index == -1)
            index = 0;
    }
    // Both values are stored before the application is checked, so a later call with -1 can still
    // apply them.
    page_darken = darken;
    colour_index = index;
    auto* application = get_app();
    if (application == nullptr)
        return;
    apply_colour(colour_table_entry(index));
    set_control_colours(index);
}

void UIComponent_Section::apply_colour(juce::Colour c)
{
    auto* window = get_window();
    const float dim = window != nullptr ? window->get_ui_dim() : 1.0f;
    // A larger dim value darkens more: 0 keeps the channels, 1 halves them, so 200 becomes 100.
    // Without a window the dim is 1. The alpha is fixed at 0xbf, about three quarters, and only
    // the title label gets this version; `colour` keeps the undimmed one.
    const auto dimmed_colour = scaled(c, 1.0f / (dim + 1.0f)).withAlpha((juce::uint8)0xbf);
    colour = c;
    title_label->set_base_colour(dimmed_colour, false);
    title_label->apply_colours();

    if (!qvr_audio_app::is_mobile_layout())
    {
        ab_button->setColour(juce::TextButton::textColourOffId, juce::Colour(0xffd3d3d3u));
        opt_button->setColour(juce::TextButton::textColourOffId, juce::Colour(0xffd3d3d3u));
        ab_button->setColour(juce::TextButton::textColourOnId, juce::Colours::black);
    }
    else
    {
        if (header_buttons)
        {
            if (ab_in_header)
                ab_button->setColour(juce::TextButton::textColourOffId, c);
            else
                section_widgets::set_colour(*ab_button, c, true, 0.8f);
            opt_button->setColour(juce::TextButton::textColourOffId, c);
            ab_button->setColour(juce::TextButton::textColourOnId, juce::Colours::black);
        }
        else
            section_widgets::set_colour(*ab_button, c, true, 0.8f);
        for (auto* b : {rand_button.get(), init_button.get(), reset_button.get()})
            section_widgets::set_colour(*b, c, true, 0.8f);
    }

    if (!qvr_audio_app::is_mobile_layout() || pages_in_header)
    {
        // The page buttons follow the title label's text colour and not `c`, so this has to come
        // after the label's apply_colours call above.
        const auto text = title_label->findColour(juce::Label::textColourId);
        for (auto& b : page_buttons)
            b->setColour(juce::TextButton::textColourOffId, text);
    }
    // The hook runs last, so an override finds the header parts already coloured and may replace
    // what was set here.
    colour_changed();
}

juce::Colour UIComponent_Section::colour_table_entry(int index)
{
    auto* application = get_app();
    auto* state = application != nullptr ? application->get_app_state() : nullptr;
    if (state == nullptr)
        return juce::Colour(0xffffffffu);
    const auto& colours = state->get_colours();
    return index >= 0 && index < colours.size() ? juce::Colour(colours[index]) : juce::Colour(0xffffffffu);
}

juce::Colour UIComponent_Section::darkened_colour_table_entry(int index, float darken)
{
    // A darkening of 0 keeps the channels, and 0.25 gives a factor of 0.8, turning 200 into 160.
    // The value must stay above -1, where the divisor reaches zero.
    return scaled(colour_table_entry(index), 1.0f / (1.0f + darken));
}

void UIComponent_Section::set_control_colours(int index)
{
    auto* application = get_app();
    auto* window = get_window();
    if (application == nullptr || (window != nullptr && !window->get_control_colour().isTransparent()))
        return;
    // The check above stops for a window colour with non-zero alpha; this one also stops for a
    // fully transparent colour whose red, green or blue is set, such as 0x00ff0000. Only an
    // all-zero colour lets the section colour its own buttons.
    if (window != nullptr && window->get_control_colour().getARGB() != 0)
        return;
    const auto dimmed_colour = scaled(colour_table_entry(index), 0.71428573f);
    for (auto& control : controls)
    {
        if (control == nullptr)
            continue;
        auto* component = control->as_component();
        // A control that is itself a text button is coloured directly; for others the colour goes
        // to the radio buttons found inside them.
        if (auto* button = dynamic_cast<juce::TextButton*>(component))
            section_widgets::set_colour(*button, dimmed_colour, false, 0.0f);
        else
            for (auto* b : section_widgets::radio_buttons(component))
                section_widgets::set_colour(*b, dimmed_colour, false, 0.0f);
    }
}

void UIComponent_Section::lookAndFeelChanged()
{
    // Before an index is chosen there is no table colour to restore, so a look-and-feel change
    // leaves the initial grey in place.
    if (colour_index != -1)
    {
        set_colour_index(colour_index, page_darken);
        set_control_colours(colour_index);
    }
}

void UIComponent_Section::ui_post_create()
{
    // This uses the index set_section_part stored, or entry 0 when the section has no part.
    set_colour_index(-1, page_darken);
}

//==================================================================================================
// Controls

void UIComponent_Section::set_first_control_flag(bool show)
{
    if (controls.empty() || controls.front() == nullptr)
        return;
    auto* component = controls.front()->as_component();
    // Sliders switch their attached label, while other controls go through show_caption; when that
    // reports false the method leaves without a repaint.
    if (auto* slider = dynamic_cast<MySlider*>(component))
        slider->attach_label(show);
    else if (!section_widgets::show_caption(component, show))
        return;
    component->repaint();
}

void UIComponent_Section::listen_to_controls()
{
    // The list holds every control's value: a value listened to before belongs to a control that
    // is still in the list (controls only go all together, after stop_listening_to_controls).
    listened_values.clear();
    for (auto& control : controls)
        if (control != nullptr)
            if (auto* value = section_widgets::value_of(control->as_component()))
            {
                // Calling this again for the same controls does not double the callbacks, because
                // a JUCE listener list ignores a listener it already holds.
                value->addListener(this);
                listened_values.push_back(value);
            }
}

void UIComponent_Section::stop_listening_to_controls()
{
    // The pointers are not owned and are dereferenced here, so this must run while the controls
    // are still alive.
    for (auto* value : listened_values)
        value->removeListener(this);
    listened_values.clear();
}

qvr_midi::Parameter* UIComponent_Section::get_param(const juce::String& relative)
{
    auto* table = get_table();
    // The two strings are joined as they are, so `relative` must bring any separator that the path
    // does not end with.
    return table != nullptr ? table->find(path + relative) : nullptr;
}

juce::Slider* UIComponent_Section::get_section_slider(int i)
{
    // Gaps count as positions in `controls`, so `i` is the place in the parameter list and not the
    // number of the visible control. The sign is tested before the cast to size_t, which would
    // turn a negative index into a huge one.
    if (i < 0 || i >= (int)controls.size() || controls[(size_t)i] == nullptr)
        return nullptr;
    return get_labelled_slider(controls[(size_t)i]->as_component());
}

juce::ComboBox* UIComponent_Section::get_section_combo(int i)
{
    if (i < 0 || i >= (int)controls.size() || controls[(size_t)i] == nullptr)
        return nullptr;
    return section_widgets::labelled_combo(controls[(size_t)i]->as_component());
}

juce::Slider* get_labelled_slider(juce::Component* component)
{
    return section_widgets::labelled_slider(component);
}

juce::Component* UIComponent_Section::control_component(int index) const
{
    if (index < 0 || index >= (int)controls.size() || controls[(size_t)index] == nullptr)
        return nullptr;
    return controls[(size_t)index]->as_component();
}

} // namespace qvr_gui
