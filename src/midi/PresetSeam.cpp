/*
 * Holds one process-wide seam pointer in an atomic, so installing and reading it take no lock.
 */
#include "midi/PresetSeam.h"

#include <atomic>

namespace qvr_midi
{

namespace
{
std::atomic<const PresetSeam*> installed_seam{nullptr};
} // namespace

void install_preset_seam(const PresetSeam* seam)
{
    installed_seam = seam;
}

const PresetSeam* preset_seam()
{
    return installed_seam.load();
}

} // namespace qvr_midi
