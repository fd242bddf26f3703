#include "browser/PresetsBarFactory.h"

#include "browser/Audition.h"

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
    // Backup and Restore show in the expanded touch layout when "has_backup_restore" is set.
    options.has_backup = true;
    options.has_restore = true;
    return options;
}

void register_presets_bar()
{
    // The audition window the bar opens lives in the main window's "Audition" place.
    Audition::register_page();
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
