#pragma once
// The parts of the tuning page's table bar as the window holds them: the presets bar it shows and
// that bar's table box and Store button, found in the component tree the user sees.

#include "browser/Presets_UI.h"
#include "tuning/gui/TuningTableBar.h"

#include <stdexcept>

namespace tq_test
{

/** The presets bar the table bar shows: its one child. Throws (the running test fails) when it
    has none. */
inline qvr_gui::Presets_UI& presets_bar_of(qvr_gui::TuningTableBar& table_bar)
{
    qvr_gui::Presets_UI* bar = nullptr;
    for (auto* child : table_bar.getChildren())
        if (bar == nullptr)
            bar = dynamic_cast<qvr_gui::Presets_UI*>(child);
    if (bar == nullptr)
        throw std::runtime_error("the table bar shows no presets bar");
    return *bar;
}

/** The box that shows and picks the tables. */
inline juce::ComboBox& table_box_of(qvr_gui::TuningTableBar& table_bar)
{
    return presets_bar_of(table_bar).names_combo;
}

/** The Store button. Throws (the running test fails) when the bar has none. */
inline juce::Button& store_button_of(qvr_gui::TuningTableBar& table_bar)
{
    auto* button = dynamic_cast<juce::Button*>(presets_bar_of(table_bar).find_child("Store"));
    if (button == nullptr)
        throw std::runtime_error("the table bar has no Store button");
    return *button;
}

} // namespace tq_test
