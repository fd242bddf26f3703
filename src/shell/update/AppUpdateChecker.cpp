#include "shell/update/AppUpdateChecker.h"

#include "core/AppState.h"
#include "shell/AudioApp_Base.h"

namespace qvr_app
{

std::unique_ptr<UpdateChecker> create_update_checker(qvr_audio_app::AudioApp_Base& app)
{
    UpdateContext context;
    context.installed_version = 2100; // the edition's version number (2.1.0)
    context.product_id = "Vire";      // the edition's product identifier
    context.app_name = app.get_app_name(false);
    context.prerelease_number = 0; // a release build
    context.platform_name = app.get_platform();

    UpdateServices services;
    services.read_setting = [&app](const juce::String& key, const juce::String& def)
    {
        auto* state = app.get_app_state();
        return state != nullptr ? state->get_property_with_default(key, def).toString() : def;
    };
    services.write_setting_now = [&app](const juce::String& key, const juce::String& value)
    {
        if (auto* state = app.get_app_state())
            state->set_property(key, value, true);
    };
    services.log = [&app](const juce::String& line) { app.log(line); };
    return std::make_unique<UpdateChecker>(std::move(context), std::move(services));
}

} // namespace qvr_app
