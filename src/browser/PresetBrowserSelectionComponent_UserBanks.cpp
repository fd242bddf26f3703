// A list of the preset browser: the User source's bank files and the Files source's transfer.
// Until user bank files exist, the User source lists the user bank store as the browser filled
// it and its buttons do nothing.
#include "browser/PresetBrowserSelectionComponent.h"

namespace qvr_gui
{

void PresetBrowserSelectionComponent::list_user_banks(bool, bool, const juce::String&) {}

void PresetBrowserSelectionComponent::load_user_bank(const juce::String&) {}

void PresetBrowserSelectionComponent::store_user_bank(bool) {}

void PresetBrowserSelectionComponent::user_bank_button(juce::Button*) {}

} // namespace qvr_gui
