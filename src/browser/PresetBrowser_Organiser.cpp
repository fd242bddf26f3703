// The preset browser's organiser parts and folder list. Until the organiser's drag and drop,
// its user bank store and the folder list exist, nothing is dragged or dropped and the folder
// list is an empty place holder.
#include "browser/PresetBrowser.h"

namespace qvr_gui
{

std::unique_ptr<juce::Component> PresetBrowser::create_path_list()
{
    return std::make_unique<juce::Component>("PathList");
}

void PresetBrowser::refresh_path_list() {}

void PresetBrowser::update_drag() {}

void PresetBrowser::init_user_entries(const std::vector<int>&) {}

bool PresetBrowser::isInterestedInDragSource(const SourceDetails&)
{
    return false;
}

void PresetBrowser::itemDropped(const SourceDetails&) {}

} // namespace qvr_gui
