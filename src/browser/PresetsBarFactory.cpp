#include "browser/PresetsBarFactory.h"

#include "window/MainGUI_Base.h"
#include "window/PresetsBarSeam.h"

namespace qvr_gui
{

Presets_UI::Options main_bar_options()
{
    Presets_UI::Options options;
    options.has_load_save = true;
    options.audition_xml = true;
    options.slot_number_offset = 0;
    return options;
}

void register_presets_bar()
{
    set_presets_bar_factory(
        [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
        {
            auto* app = window.get_app();
            auto* store = app != nullptr ? app->get_presets() : nullptr;
            auto bar = std::make_unique<Presets_UI>(store);
            bar->set_wide(true, false);
            bar->init(&window, store, main_bar_options(), {});
            return bar;
        });
}

} // namespace qvr_gui
