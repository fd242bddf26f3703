// Carrying values and decorations to the controls bound to parameters (message thread only). The
// widgets themselves are the GUI layer's (Control_Updates); the table decides what each shows.
#include "params/ControlUpdates.h"

#include "params/Parameters.h"

#include <atomic>
#include <stdexcept>

namespace qvr_midi
{

namespace
{
// Null until a table is installed. The initial value is a constant, so it is in place before any
// constructor of a static object runs.
std::atomic<const Control_Updates*> installed_updates{nullptr};
} // namespace

void install_control_updates(const Control_Updates* updates)
{
    // Only the pointer is kept, so the table must outlive its use here. Installing null takes the
    // table away again.
    installed_updates = updates;
}

const Control_Updates& control_updates()
{
    const auto* updates = installed_updates.load();
    // Callers in this file first make sure that the parameter has a control, so a program that
    // binds none can run without a table.
    if (updates == nullptr)
        throw std::logic_error("a control is bound to a parameter, but no control updates are installed "
                               "(qvr_gui::register_control_updates)");
    return *updates;
}

bool Parameters::update_ui(Parameter* p, int value)
{
    if (p == nullptr)
        return false;
    if (p->get_control() != nullptr)
        return control_updates().update_ui(*this, *p, value);
    // With no control there is nothing to draw, so the mark is cleared here and the update counts
    // as done.
    p->notify_once = false;
    return true;
}

bool Parameters::move_control(Parameter& p, double value)
{
    // The control is tested first because control_updates throws when no table is installed.
    return p.get_control() != nullptr && control_updates().move_control(p, value);
}

bool Parameters::show_button_text(Parameter& p, int value)
{
    return p.get_control() != nullptr && control_updates().show_button_text(p, value);
}

void Parameters::refresh_controls(bool updated_only)
{
    for (auto* p : parameter_view)
    {
        if (p->index == -1)
            continue;
        // The mark is taken before the value is read: a value set meanwhile on another thread
        // marks the parameter again and is shown by the next refresh, never lost.
        const bool marked = p->sent.exchange(false);
        // The mark has been used up at this point even if there is no control. With updated_only
        // false it has no influence, and each bound control is drawn.
        if (auto* control = p->get_control())
        {
            if (!updated_only || marked)
            {
                // The value is read once, so the control and the xy_update call get the same
                // number.
                const int current = p->get_current_value();
                if (update_ui(p, current))
                    if (auto* ci = p->get_control_interface())
                        ci->xy_update(ci, current);
            }
            // A repaint request is served in both kinds of refresh, even if the value was not
            // marked.
            if (p->repaint.load())
            {
                control_updates().repaint(*control);
                p->repaint = false;
            }
        }
    }
}

void Parameters::show_dirty()
{
    const bool show = get_bool_setting("param_show_dirty");
    for (auto* p : parameter_view)
    {
        auto* ci = p->get_control_interface();
        if (ci == nullptr)
            continue;
        bool differs;
        const auto t = p->get_text();
        const auto st = p->get_stored_text();
        // As soon as either side has text, the texts decide, so a text that has been emptied still
        // counts as changed. Numbers are compared only when both texts are empty.
        if (t.isNotEmpty() || st.isNotEmpty())
            differs = t != st;
        else
            differs = p->value.load() != p->stored_value.load();
        // The call is made even when the setting is off, since passing false is what takes
        // existing marks away.
        ci->show_dirty(show && !p->no_dirty && differs);
    }
}

void Parameters::show_reference_values()
{
    // Without an engine the mode is 0, which ends in the default case and switches the
    // double-click value off.
    const int mode = engine != nullptr ? engine->get_display_mode() : 0;
    for (auto* p : parameter_view)
    {
        if (p->part_ten)
            continue;
        auto* ci = p->get_control_interface();
        if (ci == nullptr)
            continue;
        switch (mode)
        {
        case 1:
            ci->set_double_click_value(true, (double)p->get_bipolar_centre());
            break;
        case 2:
            ci->set_double_click_value(true, (double)p->get_default_midi_val());
            break;
        case 3:
            // This is the value at the time of the call; later changes do not move it until this
            // method runs again.
            ci->set_double_click_value(true, (double)p->get_current_value());
            break;
        default:
            ci->set_double_click_value(false, -1.0);
            break;
        }
    }
}

void Parameters::set_display_options(bool show_values, bool show_value_popup, bool show_values_above)
{
    // The options are set before the loop because update_value_box hands this object to the table,
    // which must find the new ones there.
    show_vals = show_values;
    show_val = show_value_popup;
    show_vals_above = show_values_above;
    for (auto* p : parameter_view)
        if (p->get_control() != nullptr && !p->part_ten && p->control_kind != 4 && p->control_kind != 6)
            update_value_box(p);
}

bool Parameters::update_value_box(Parameter* p)
{
    if (p == nullptr)
        return false;
    // False means that there was no parameter or no control, or that the table itself answered
    // false.
    return p->get_control() != nullptr && control_updates().update_value_box(*this, *p);
}

} // namespace qvr_midi
