#pragma once

#include "shell/Storage.h"

namespace qvr_midi
{

/** The parameter table of one synthesizer. */
class Parameters : public qvr_app::Storage_Base
{
public:
    Parameters();
    ~Parameters() override;

    Parameters(const Parameters&) = delete;
    Parameters& operator=(const Parameters&) = delete;

    void load_xml(const juce::XmlElement& element) override;
    void save_xml(juce::XmlElement& element) override;
};

} // namespace qvr_midi
