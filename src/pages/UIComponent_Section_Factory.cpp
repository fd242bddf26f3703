// The section control factory: one control per parameter of a section's path, by the
// parameter's control kind, configured from its display data and bound to it.
#include "pages/UIComponent_Section.h"

#include "controls/MySlider.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

namespace qvr_gui
{

void UIComponent_Section::delete_controls()
{
    // Listeners come off while the controls still exist. The containers are cleared last, because
    // the unbinding loop needs the components alive.
    stop_listening_to_controls();
    // Unbind first: the parameters and the controller tables must not keep controls that go.
    for (auto& control : controls)
        if (control != nullptr)
            remove_control(control->as_component());
    controls.clear();
    control_map.clear();
}

int UIComponent_Section::add_controls(qvr_midi::Parameters& table, const juce::String& section_path)
{
    std::vector<qvr_midi::Parameter*> list;
    const auto& map = table.get_section_map();
    // The lookup goes from exact to loose: the path as given, then without its trailing slash
    // ("Osc/1/" tries "Osc/1"), and finally a scan of all parameters whose names start with the
    // path.
    auto found = map.find(section_path);
    if (found != map.end())
        list = found->second;
    if (list.empty() && section_path.endsWith("/"))
    {
        found = map.find(section_path.dropLastCharacters(1));
        if (found != map.end())
            list = found->second;
    }
    if (list.empty())
        for (auto* p : table.get_parameter_list())
            if (p != nullptr && p->get_name().startsWith(section_path))
                list.push_back(p);
    return create_controls(list, false, false);
}

int UIComponent_Section::add_controls_checked(const juce::String& section_path, int expected)
{
    auto* table = get_table();
    if (table == nullptr)
        return 0;
    const int n = add_controls(*table, section_path);
    // An expected count of -1 turns the check off. A mismatch doesn't fail the call: the controls
    // stay and the real count is returned.
    if (expected != -1 && n != expected)
        dump_controls();
    return n;
}

juce::StringArray UIComponent_Section::dump_controls()
{
    juce::StringArray lines;
    for (auto& control : controls)
    {
        if (control == nullptr)
        {
            // Gaps get a line as well, so line numbers agree with indexes into controls.
            lines.add("(gap)");
            continue;
        }
        auto* p = control->parameter;
        lines.add(control->as_component()->getName() + ": " + (p != nullptr ? p->get_name() : juce::String("N/A")));
    }
    return lines;
}

} // namespace qvr_gui

namespace qvr_gui
{

namespace
{
/** Everything a control kind's builder needs of the factory's reading of one parameter. */
struct Control_Spec
{
    qvr_midi::Parameter* parameter = nullptr;
    juce::String caption;
    int label_size = -1;
    int colour = -1;
    bool popup = false;
    bool copy_mode = false;
    bool name_prefix = false;
};
} // namespace

int UIComponent_Section::create_controls(const std::vector<qvr_midi::Parameter*>& list, bool copy_mode,
                                         bool name_prefix)
{
    // The old controls are unbound and removed before new ones are built, so a parameter isn't
    // tied to two generations at once.
    delete_controls();
    parameters = list;
    auto* engine = get_midi_processor();
    // Popups are wanted only when values are shown on demand and not permanently; part ten
    // parameters are exempted below.
    const bool popup = engine != nullptr && engine->get_show_val() && !engine->get_show_vals();
    auto* application = get_app();
    auto* state = application != nullptr ? application->get_app_state() : nullptr;
    auto* mapping = dynamic_cast<UIControl::Listener*>(get_main_gui());

    int count = 0;
    for (auto* p : list)
    {
        if (p == nullptr)
        {
            // A null parameter leaves a deliberate gap in controls and isn't counted. A parameter
            // for which no control could be built is skipped without a gap.
            controls.push_back(nullptr);
            continue;
        }
        Control_Spec spec;
        spec.parameter = p;
        spec.copy_mode = copy_mode;
        spec.name_prefix = name_prefix;
        const bool external = application != nullptr && application->is_external();
        const auto long_name = external ? p->display_name : p->long_display_name;
        // The prefix form wins over copy mode, giving for example "App-Cutoff"; an ordinary
        // section uses the short title.
        if (name_prefix)
            spec.caption = (state != nullptr ? state->get_app_name() : juce::String()) + "-" + long_name;
        else if (copy_mode)
            spec.caption = long_name;
        else
            spec.caption = p->title;
        // Square brackets mark a SysEx-only parameter with no CC, NRPN or second number assigned.
        if (p->bracket_sysex_only && p->cc == -1 && p->nrpn_msb == -1 && p->second_number == -1)
            spec.caption = "[" + spec.caption + "]";
        // In the prefix form the label has room for two lines: a font height of 14 gives 30.
        spec.label_size = name_prefix ? 2 * label_font_height + 2 : p->label_width;
        spec.colour = copy_mode || p->caption_colour ? p->colour_index : -1;
        spec.popup = popup && !p->part_ten;

        auto control = section_widgets::build_control(*this, p->control_kind, spec.parameter, spec.caption,
                                                      spec.label_size, spec.colour, spec.popup, copy_mode,
                                                      label_font_height);
        if (control == nullptr)
            continue;
        auto* component = control->as_component();
        control->listener = mapping;
        component->setWantsKeyboardFocus(false);
        control->set_parameter(p);
        const bool radio = dynamic_cast<Radio_Interface*>(component) != nullptr;
        // Copies and radios are not registered under the parameter's path, so the entry for a path
        // isn't taken over by a copy.
        if (!copy_mode && !radio)
            add_control_by_path(component, p->get_name(), -1, p->part);
        if (p->hidden)
            component->setVisible(false);
        // Ownership moves into the list here, so control is empty from this point on.
        controls.push_back(std::move(control));
        ++count;
    }
    for (auto* b : {ab_button.get(), rand_button.get(), init_button.get(), reset_button.get(), opt_button.get()})
        section_widgets::set_font_size(*b, get_font_height());
    return count;
}

} // namespace qvr_gui
