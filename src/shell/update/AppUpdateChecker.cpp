/*
 * Connects the update checker to the application. A context of versions and names is copied once
 * at creation, while settings and log go through callbacks that reach the application each time
 * they run. The callbacks hold a reference to the application, so it must outlive the checker.
 */
#include "shell/update/AppUpdateChecker.h"

#include "core/AppState.h"
#include "shell/AudioApp_Base.h"

namespace qvr_app
{

UpdateContext make_update_context(qvr_audio_app::AudioApp_Base& app)
{
    // What the edition set in its application state: the installed version number, the product
    // identifier and the pre-release number of the build's version tag.
    UpdateContext context;
    auto* state = app.get_app_state();
    if (state != nullptr)
        context.installed_version = state->installed_version;
    // The cast also yields null for a null state, so the second test is needed before using the
    // synth name instead. With no state, the product identifier keeps its default.
    if (auto* audio_state = dynamic_cast<qvr_audio_app::AppState*>(state))
        context.product_id = audio_state->get_product_id();
    else if (state != nullptr)
        context.product_id = state->get_synth_name();
    context.app_name = app.get_app_name(false);
    context.prerelease_number = qvr_app::AppState::get_prerelease_number();
    context.platform_name = app.get_platform();
    return context;
}

std::unique_ptr<UpdateChecker> create_update_checker(qvr_audio_app::AudioApp_Base& app)
{
    auto context = make_update_context(app);

    UpdateServices services;
    services.read_setting = [&app](const juce::String& key, const juce::String& def)
    {
        // The state is looked up on every call, so a replaced one is never used; without one the
        // default is returned.
        auto* state = app.get_app_state();
        return state != nullptr ? state->get_property_with_default(key, def).toString() : def;
    };
    services.write_setting_now = [&app](const juce::String& key, const juce::String& value)
    {
        // Without a state the write is dropped.
        if (auto* state = app.get_app_state())
            state->set_property(key, value, true);
    };
    services.log = [&app](const juce::String& line) { app.log(line); };
    return std::make_unique<UpdateChecker>(std::move(context), std::move(services));
}

} // namespace qvr_app
