#pragma once

#include "pages/UIComponent_Section.h"

#include <initializer_list>
#include <vector>

namespace qvr_tq::Vire
{

/** What the hand-built section layouts need: a section's controls found by their path relative
    to the section's prefix. Message thread only. */
namespace section_items
{

/** The control bound to the section's parameter at `relative`, or null. */
juce::Component* control_of(qvr_gui::UIComponent_Section& section, const juce::String& relative);

/** The position of that control in the section's control list, or -1. */
int index_of(qvr_gui::UIComponent_Section& section, const juce::String& relative);

/** index_of for each path, in order (-1 where a control is missing, which leaves a gap). */
std::vector<int> order_of(qvr_gui::UIComponent_Section& section,
                          std::initializer_list<const char*> relatives);

/** A flex item of flex-grow `grow` holding the control at `relative`, or an empty item of the
    same grow when the control is missing, so that the other items keep their places. */
juce::FlexItem item_of(qvr_gui::UIComponent_Section& section, const juce::String& relative, float grow);

/** The inner slider of the control at `relative` when it is a labelled slider, else null. */
juce::Slider* slider_of(qvr_gui::UIComponent_Section& section, const juce::String& relative);

/** The colour-table entry of the effects sections. */
constexpr int effects_colour = 11;

/** Options of one instance with neither Copy and Paste nor Load and Save in the header menu. */
qvr_gui::UIComponent_Section::Options no_copy_or_files();

/** Takes the options button out of the header. */
void hide_options_button(qvr_gui::UIComponent_Section& section);

} // namespace section_items

} // namespace qvr_tq::Vire
