#include "params/Parameters.h"

namespace qvr_midi
{

Parameters::Parameters() : qvr_app::Storage_Base("Parameters") {}

Parameters::~Parameters() = default;

void Parameters::load_xml(const juce::XmlElement&) {}

void Parameters::save_xml(juce::XmlElement&) {}

} // namespace qvr_midi
