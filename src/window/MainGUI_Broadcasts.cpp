// The main window's operations over every registered section, and its audition page for the
// presets bar.
#include "window/MainGUI_Base.h"

#include "pages/UIComponent_Section.h"
#include "window/PageHooks.h"
#include "window/PresetsBarSeam.h"

namespace qvr_gui
{

// Reaches the sections through the list alone, so one that is not registered there gets no pages
// from this call.
void MainGUI_Base::build_section_pages()
{
    for (auto* section : sections)
        if (section != nullptr)
            section->build_pages(true);
}

void MainGUI_Base::tablet_perform_all(bool on)
{
    for (auto* section : sections)
        if (section != nullptr)
            section->tablet_perform(on, true);
}

void MainGUI_Base::browse_for_presets(qvr_midi::Presets* presets, Presets_UI* presets_ui, int index,
                                      int bank_offset, const juce::String& text)
{
    // A missing audition window gives a null page, and the cast also gives null for a page that is
    // not an Audition_Target; in both cases the request is dropped silently.
    if (auto* page = dynamic_cast<Audition_Target*>(audition != nullptr ? audition->get_page() : nullptr))
        page->open_audition(presets, presets_ui, index, bank_offset, text);
}

void MainGUI_Base::select_in_presets_bar(int index)
{
    if (auto* bar = get_presets_bar_interface())
        bar->set_selected_preset(index, false, false);
    // Runs even when there is no presets bar, so the rest of the window is still refreshed.
    update_all(true, true);
}

void MainGUI_Base::select_preset_entry(int index)
{
    // Unlike select_in_presets_bar(), this does not call update_all().
    if (auto* bar = get_presets_bar_interface())
        bar->set_preset_combo(index);
}

} // namespace qvr_gui
