// The exclusions of randomise and morph: per-parameter flags and section masks, their settings
// and the exclusion marks on the controls.
#include "params/Parameters.h"

#include "core/AppState.h"

namespace qvr_midi
{

namespace
{
/** The running indices whose flag is clear, as "3,17,42". */
juce::String excluded_indices(const std::vector<Parameter*>& params, bool Parameter::*flag)
{
    juce::StringArray items;
    for (auto* p : params)
        if (p != nullptr && !(p->*flag))
            items.add(juce::String(p->index));
    return items.joinIntoString(",");
}

// Gives one digit per section in mask order, so {true, false, true} becomes "1,0,1"; an empty mask
// gives an empty text.
juce::String mask_text(const Parameters::SectionMask& mask)
{
    juce::StringArray items;
    for (const bool bit : mask)
        items.add(bit ? "1" : "0");
    return items.joinIntoString(",");
}

/** The items of a stored list; an empty text has none. */
juce::StringArray list_items(const juce::String& text)
{
    juce::StringArray items;
    if (text.isNotEmpty())
        items.addTokens(text, ",", "");
    return items;
}
} // namespace

// The argument picks which index list is written, but both section masks are written on either
// call.
void Parameters::save_section_exclusions(bool randomise)
{
    auto* state = get_app_state();
    if (state == nullptr)
        return;
    // An empty list is written too: clearing every exclusion must survive a restart.
    if (randomise)
        state->set_property("exclude_rand", excluded_indices(parameter_view, &Parameter::randomise_included));
    else
        state->set_property("exclude_morph", excluded_indices(parameter_view, &Parameter::morph_included));
    state->set_property("rand_sections", mask_text(randomise_sections));
    state->set_property("morph_sections", mask_text(morph_sections));
}

// Loading only clears flags: a parameter that is not listed keeps the flag it already has, so an
// exclusion made before the call stays.
void Parameters::load_section_exclusions()
{
    auto* state = get_app_state();
    if (state == nullptr)
        return;

    const auto clear_listed = [this](const juce::String& text, bool Parameter::*flag)
    {
        for (const auto& item : list_items(text))
        {
            // The digit test must come before getIntValue, which turns text such as "abc" into 0
            // and would exclude the parameter with index 0.
            const auto trimmed = item.trim();
            if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789"))
                continue; // not a running index
            if (auto* p = get_parameter(trimmed.getIntValue()))
                p->*flag = false;
        }
    };
    clear_listed(state->get_property("exclude_rand").toString(), &Parameter::randomise_included);
    clear_listed(state->get_property("exclude_morph").toString(), &Parameter::morph_included);

    const auto load_mask = [state](const juce::String& key, SectionMask& mask)
    {
        // A missing key leaves the mask as it is, whereas a key with an empty text sets every
        // existing section to false.
        if (!state->has_property(key))
            return;
        const auto items = list_items(state->get_property(key).toString());
        const size_t former = mask.size();
        mask.clear();
        for (const auto& item : items)
            mask.push_back(item.trim() == "1");
        // A shorter stored list is padded to the former size: with four sections, "1,0" loads as
        // 1,0,0,0. A longer list keeps its extra entries.
        if (mask.size() < former)
            mask.resize(former, false);
    };
    load_mask("rand_sections", randomise_sections);
    load_mask("morph_sections", morph_sections);
}

// Kind 1 marks by the randomise flag and kind 2 by the morph flag; other kinds pass false as the
// included state.
void Parameters::set_exclude_mode(juce::int64 colour, bool on, int kind)
{
    for (auto* p : parameter_view)
    {
        auto* component = p->get_control();
        if (component == nullptr || (kind == 2 && component->getName() == "MorphBar"))
            continue;
        auto* control = p->get_control_interface();
        if (control == nullptr || !control->is_mappable())
            continue;
        // These controls are enabled again only by a call with on false and kind 1 or 2, so
        // leaving the mode under another kind would keep them disabled.
        if ((kind == 1 || kind == 2) && !p->listable)
            component->setEnabled(!on);
        const bool included = kind == 1 ? p->randomise_included : (kind == 2 ? p->morph_included : false);
        control->set_mapping(on ? colour : 0, kind, included);
        control->refresh();
    }
}

} // namespace qvr_midi
