#include "modulation/ModulationPages.h"

#include "midi/MIDIProcessor.h"
#include "modulation/XYPanel.h"
#include "params/Parameters.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

namespace qvr_gui
{

void register_modulation_pages()
{
    Page_Registry::set_factory("XYPanel", [](MainGUI_Base& window) -> std::unique_ptr<juce::Component> {
        auto panel = std::make_unique<XYPanel>();
        auto* app = window.get_app();
        auto* engine = app != nullptr ? app->get_midi_processor() : nullptr;
        // The assignable parameters: the table's picker list (built here when still empty).
        if (auto* table = engine != nullptr ? engine->get_parameters() : nullptr)
        {
            if (table->picker_names.isEmpty())
                table->build_name_list();
            panel->set_names(table->picker_names);
        }
        panel->set_processor(&window, engine);
        return panel;
    });
}

} // namespace qvr_gui
