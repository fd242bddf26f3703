#pragma once

#include <juce_core/juce_core.h>

namespace qvr_platform
{

/** Starts a file as a separate process (an installer the user chose to run). */
class ProcessLauncher
{
public:
    virtual ~ProcessLauncher() = default;

    /** Starts `file`; answers whether it started. */
    virtual bool start(const juce::File& file) = 0;
};

/** Starts files the way the desktop opens them. */
class SystemProcessLauncher : public ProcessLauncher
{
public:
    bool start(const juce::File& file) override { return file.startAsProcess(); }
};

} // namespace qvr_platform
