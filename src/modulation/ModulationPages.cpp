// The modulation pages as pages of the main window.
#include "modulation/ModulationPages.h"

#include "midi/MIDIProcessor.h"
#include "modulation/VMacros.h"
#include "modulation/VMods.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

namespace qvr_gui
{

void register_modulation_pages()
{
    Page_Registry::set_factory("VMods",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   auto* app = window.get_app();
                                   auto* midi = app != nullptr ? app->get_midi_processor() : nullptr;
                                   auto* table = midi != nullptr ? midi->get_parameters() : nullptr;
                                   if (table == nullptr)
                                       return nullptr;
                                   return std::make_unique<VMods>(app, *table, 0);
                               });
    Page_Registry::set_factory("VMacros",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   auto* app = window.get_app();
                                   auto* midi = app != nullptr ? app->get_midi_processor() : nullptr;
                                   auto* table = midi != nullptr ? midi->get_parameters() : nullptr;
                                   if (table == nullptr)
                                       return nullptr;
                                   return std::make_unique<VMacros>(app, *table, 0, 0.6f);
                               });
}

} // namespace qvr_gui
