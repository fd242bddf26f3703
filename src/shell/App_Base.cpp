#include "shell/App_Base.h"

namespace qvr_app
{

App_Base::App_Base()
{
    property_options.millisecondsBeforeSaving = 3000;
    property_options.storageFormat = juce::PropertiesFile::storeAsXML;
}

App_Base::~App_Base() = default;

juce::String App_Base::get_platform() const
{
    return "linux64";
}

juce::String App_Base::get_os_version() const
{
    return "Unknown";
}

void App_Base::log(const juce::String&, bool, bool) {}

} // namespace qvr_app
