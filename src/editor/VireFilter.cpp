// The filter section: its controls, the depth knobs without an inner ring, and in Zurezu mode
// the dual filter controls that follow the filter shape.
#include "editor/VireFilter.h"

#include "core/Layout.h"
#include "core/MessageThread.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"

namespace qvr_tq::Vire
{

namespace
{
constexpr int dual_shape = 3;
}

Filter::Filter(qvr_gui::SynthMain_Interface& page) : UIComponent_Section(page, "/filter", "Filter", 11, default_options())
{
    add_section_controls(is_zurezu ? 14 : 12);
    if (qvr_audio_app::Layout::phone || qvr_audio_app::Layout::tablet)
        getProperties().set("perform_style", 2);
    set_compact_buttons(true);

    // The skin draws these knobs without the inner ring it draws by default.
    for (const char* depth : {"/lfo1 > filt", "/mod1 > filt", "/amp > filt", "/osc3 > filt"})
        if (auto* c = control_for(get_param(depth)))
        {
            c->getProperties().set("has_inner_ring", false);
            if (auto* slider = qvr_gui::get_slider(c))
                slider->getProperties().set("has_inner_ring", false);
        }

    if (!is_zurezu)
        return;
    dual_param = get_param("/dual");
    dual_sep_param = get_param("/dual_sep");
    slope_param = get_param("/slope");
    juce::Component::SafePointer<Filter> self(this);
    listen_to(
        "/shape",
        [self](int v)
        {
            if (self == nullptr)
                return;
            // Components may be changed only on the message thread. From another thread the shape
            // value itself travels as the command number, and handleCommandMessage() passes it to
            // shape_changed() later.
            if (qvr_app::on_message_thread())
                self->handleCommandMessage(v);
            else
                self->postCommandMessage(v);
        },
        true);
    if (auto* shape = get_param("/shape"))
    {
        // Before a user's choice of the dual shape goes out, the slope goes to 0 (and out).
        std::weak_ptr<int> token = alive;
        shape->set_control_callback(
            [this, token](int v)
            {
                if (token.expired() || v != dual_shape || slope_param == nullptr)
                    return false;
                // Only a slope that really changes is sent; one already at 0 causes no message.
                if (slope_param->set_val(0, true, true))
                {
                    if (auto* mp = get_midi_processor())
                        mp->send_param(slope_param, false, false, false);
                    slope_param->set_awaiting_update(true, false);
                }
                return false;
            });
    }
}

Filter::~Filter()
{
    // The callback on the parameter holds a bare pointer to this section, so it is taken off
    // before the section goes. The token guards the same pointer inside the callback.
    if (auto* shape = is_zurezu ? get_param("/shape") : nullptr)
        shape->set_control_callback({});
}

juce::Component* Filter::control_for(qvr_midi::Parameter* p)
{
    // Without this test a null p would match a control whose own parameter is null.
    if (p == nullptr)
        return nullptr;
    for (auto& c : controls)
        if (c != nullptr && c->parameter == p)
            return c->as_component();
    return nullptr;
}

void Filter::handleCommandMessage(int command)
{
    if (command == command_refresh_title)
    {
        UIComponent_Section::handleCommandMessage(command);
        return;
    }
    // Title refresh and shape values share one range of command numbers: -100 is dropped here,
    // while 3 goes on to shape_changed() as the dual shape.
    if (command < -99)
        return;
    shape_changed(command);
}

void Filter::shape_changed(int shape)
{
    if (!is_zurezu)
        return;
    const bool dual = shape == dual_shape;
    // With shape 3 the two dual controls are enabled and the slope is disabled; with any other
    // value it is the reverse. Missing controls are skipped.
    for (auto* p : {dual_param, dual_sep_param})
        if (auto* c = control_for(p))
            c->setEnabled(dual);
    if (auto* c = control_for(slope_param))
        c->setEnabled(!dual);
}

void Filter::resized()
{
    // Four rows of three take the Vire's 12 controls, and the extra row of two makes the 14 of
    // Zurezu mode.
    std::vector<std::vector<float>> rows(4, std::vector<float>{1.0f, 1.0f, 1.0f});
    if (is_zurezu)
        rows.push_back({1.0f, 1.0f});
    layout_rows(0, rows);
}

} // namespace qvr_tq::Vire
