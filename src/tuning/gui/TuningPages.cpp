/*
 * Binds the "Tuning" place to a factory that builds a finished page around the window's engine.
 */
#include "tuning/gui/TuningPages.h"

#include "midi/MIDIProcessor.h"
#include "tuning/gui/TuningPage.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

namespace qvr_gui
{

void register_tuning_pages()
{
    Page_Registry::set_factory("Tuning",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   auto* app = window.get_app();
                                   auto* engine = app != nullptr ? app->get_midi_processor() : nullptr;
                                   // The page keeps a reference to its engine, so without an
                                   // application or engine the factory returns null instead of a
                                   // page.
                                   if (engine == nullptr)
                                       return nullptr;
                                   // The first argument is the engine the page works on, the
                                   // second the listener told of each edited entry.
                                   auto page = std::make_unique<Tuning>(*engine, engine);
                                   page->ui_post_create();
                                   return page;
                               });
}

} // namespace qvr_gui
