// The edition's section base: flags, phone look, header metrics and the part mirror.
#include "editor/VireSection.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "device/VireAppState.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

namespace qvr_tq::Vire
{

// Supplies what the editor's section panels share. The constructor reads the mode and firmware
// flags once from the application's state, so a panel already built does not follow a later change
// there, and without a state both stay false. After that, param_updated carries an edit from one
// part to the other, and listen_to ties callbacks to the panel's lifetime through the shared token
// `alive`.
qvr_midi::Parameters* table_of(qvr_gui::SynthMain_Interface& page)
{
    auto* app = page.get_app();
    return app != nullptr ? app->get_parameters() : nullptr;
}

qvr_app::AppState* state_of(qvr_gui::SynthMain_Interface& page)
{
    auto* app = page.get_app();
    return app != nullptr ? app->get_app_state() : nullptr;
}


UIComponent_Section::Options UIComponent_Section::default_options(int instance)
{
    Options o;
    o.instance = instance;
    o.instance_offset = 1;
    return o;
}

UIComponent_Section::UIComponent_Section(qvr_gui::SynthMain_Interface& page, const juce::String& prefix,
                                         const juce::String& name, int id, const Options& options)
    : qvr_gui::UIComponent_Section(&page, prefix, name, id, options)
{
    auto* application = page.get_app();
    auto* state = application != nullptr ? application->get_app_state() : nullptr;
    // The cast gives null for a null state as well as for one of another type, so is_zurezu then
    // keeps its default.
    if (auto* vire = dynamic_cast<AppState*>(state))
        is_zurezu = vire->zurezu_mode;
    has_os_2_1 = state != nullptr && state->get_flag("os_2.1");

    if (qvr_audio_app::Layout::phone)
    {
        for (auto* b : {ab_button.get(), opt_button.get()})
            if (b != nullptr)
                b->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff808080));
        set_header(title.isNotEmpty(), false);
    }
}

UIComponent_Section::~UIComponent_Section() = default;

int UIComponent_Section::get_font_height()
{
    return qvr_audio_app::is_mobile_layout() ? 15 : 11;
}

int UIComponent_Section::get_button_width()
{
    return qvr_audio_app::is_mobile_layout() ? 40 : 32;
}

void UIComponent_Section::param_updated(qvr_midi::Parameter* parameter, int value)
{
    if (parameter == nullptr || parameter->owner == nullptr)
        return;
    // Only the parts' own paths have a partner; a single-patch path never names a part's.
    const auto path = parameter->get_name();
    juce::String mirror;
    // Both prefixes are four characters long, so "/t1/osc1/x" keeps "osc1/x" and becomes
    // "/t2/osc1/x".
    if (path.startsWith("/t1/"))
        mirror = "/t2/" + path.substring(4);
    else if (path.startsWith("/t2/"))
        mirror = "/t1/" + path.substring(4);
    else
        return;
    // The partner moves as if its own control were moved, where the other part shows it.
    auto* other = parameter->owner->find(mirror);
    // A partner that is missing from the table or has no control bound to it is left as it was.
    if (other != nullptr && other->get_control() != nullptr)
        parameter->owner->user_move(*other, value);
}

bool UIComponent_Section::listen_to(const juce::String& relative, std::function<void(int)> listener, bool call_now)
{
    auto* p = get_param(relative);
    if (p == nullptr)
        return false;
    // The callback can outlive the section, since the parameter holds it. Capturing a weak pointer
    // matters: a shared one would keep the token from expiring. Once the section's `alive` is
    // destroyed, a late call skips the listener and so does not touch what it captured.
    std::weak_ptr<int> token = alive;
    p->add_value_listener(
        [token, listener](int v)
        {
            if (!token.expired())
                listener(v);
            return false;
        },
        call_now);
    return true;
}

} // namespace qvr_tq::Vire
