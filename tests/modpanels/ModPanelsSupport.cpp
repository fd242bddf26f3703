/*
 * Fills the shared page registry, then builds a window from it. Pages_Rig declares its scope
 * before its rig, so registration precedes the window and clearing follows its destruction.
 */
#include "ModPanelsSupport.h"

#include "modulation/ModulationPages.h"
#include "perform/PerformPages.h"
#include "window/PageRegistry.h"

namespace tq_modpanels
{

Pages_Scope::Pages_Scope()
{
    qvr_gui::Page_Registry::clear();
    qvr_gui::register_perform_pages();
    qvr_gui::register_modulation_pages();
}

Pages_Scope::~Pages_Scope()
{
    qvr_gui::Page_Registry::clear();
}

namespace
{
juce::StringPairArray with_perform_button(juce::StringPairArray settings)
{
    // A value the caller passed, even "0", is kept.
    if (!settings.containsKey("desktop_touch"))
        settings.set("desktop_touch", "1");
    return settings;
}
} // namespace

Pages_Rig::Pages_Rig(juce::StringPairArray settings)
    : rig(false, with_perform_button(std::move(settings))), window(rig.base_window())
{
    window.setSize(1400, 900);
}

} // namespace tq_modpanels
