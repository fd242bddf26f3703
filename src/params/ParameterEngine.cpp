/*
 * Supplies the engine's default application state by asking its application, answering null
 * without one.
 */
#include "params/ParameterEngine.h"

#include "core/Interfaces.h"

namespace qvr_midi
{

qvr_app::AppState* ParameterEngine::get_app_state() const
{
    auto* app = get_app();
    return app != nullptr ? app->get_app_state() : nullptr;
}

} // namespace qvr_midi
