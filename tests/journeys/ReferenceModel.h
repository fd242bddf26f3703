#pragma once
// What the journey expects of the product's patches, kept without ever asking the product: the
// patch store as a first start fills it (512 slots "Init P1" to "Init P512", each the init patch),
// changed only by what the journey itself does to it (stores, renames, swaps, banks loaded), and
// the synthesizer's edit buffer as the bytes it received make it (decoded with the simulator's
// own tables of controllers).

#include "JourneyScreen.h"

#include <optional>
#include <vector>

namespace tq_sim
{
class Synth_Simulator;
}

namespace tq_journey
{

/** A patch image as the synthesizer holds it (510 bytes, the name in the first 16). */
using Image = std::vector<juce::uint8>;

/** The bytes of an image the synthesizer's controllers set (an 8-bit pair counts both bytes). */
const std::vector<int>& parameter_offsets();

/** The bytes of the parameter that byte `offset` belongs to: its controller's (both of an 8-bit
    pair), or those of the parameters coupled to it. */
std::vector<int> parameter_bytes(int offset);
/** The values of bytes `bytes` of `image` ("64.0"). */
juce::String bytes_text(const Image& image, const std::vector<int>& bytes);

/** The differences of two images at the parameter bytes ("byte 47: 64 -> 70", at most `limit`);
    empty when they agree there. */
juce::String image_differences(const Image& expected, const Image& actual, int limit = 6);

/** The image of a patch named `name` holding `values` (the name written into bytes 0-15). */
Image named_image(const Image& values, const juce::String& name);

/** One byte the synthesizer's edit buffer received (a controller or a dump). */
struct Received_Byte
{
    int offset = 0;
    juce::uint8 value = 0;
};

/** Reads what the synthesizer received since the last reading: every controller and NRPN, as
    the simulator's tables place them in the image, and every edit-buffer dump. */
class Received_Reader
{
public:
    explicit Received_Reader(tq_sim::Synth_Simulator& synth) : sim(synth) {}
    /** What arrived since the last call, in arrival order per kind (dumps after controllers). */
    std::vector<Received_Byte> read();
    /** Whether the last read held a whole edit-buffer dump. */
    bool had_dump() const { return dump_read; }

private:
    tq_sim::Synth_Simulator& sim;
    size_t midi_seen = 0, sysex_seen = 0;
    int nrpn_msb = -1, nrpn_lsb = -1;
    bool dump_read = false;
};

/** The patch store and the edit buffer the journey expects. */
class Reference_Model
{
public:
    static constexpr int slots = 512;
    static constexpr int per_bank = 128;

    /** One entry of the store. */
    struct Entry
    {
        juce::String name;
        Image image;              ///< the values (the name bytes aside)
        bool values_known = true; ///< whether `image` holds the entry's values (see edit_known)
        /** How the pages show the entry, once they have shown it applied (its values checked
            against the synthesizer's bytes) or the journey stored it from the pages. */
        std::optional<Controls> shown;
    };

    /** The store of a first start, and the synthesizer's edit buffer as it is now. */
    explicit Reference_Model(const Image& edit_buffer = init_image());

    /** The Vire's init patch ("Init Patch") with the values it goes out with. */
    static const Image& init_image();
    /** The init patch's template, as a store entry never given values keeps it: 00 in place of
        the defaults of the LFO 3 and 4 rates and sync rates and the arpeggiator's chance. */
    static const Image& init_template();
    /** "A000" for index 0, "D127" for 511. */
    static juce::String label_of(int index);
    /** The index of a slot label, or -1. */
    static int index_of(const juce::String& label);

    /** The entry of slot `label`, or null for no such slot. */
    Entry* find(const juce::String& label);
    /** Slot `label` holds `entry` now (nothing for no such slot). */
    void put(const juce::String& label, Entry entry);
    void rename(const juce::String& label, const juce::String& name);
    void swap(const juce::String& a, const juce::String& b);

    /** The synthesizer's edit buffer as the bytes it received left it. */
    Image edit;
    /** Whether `edit` holds the product's patch: not before the product has sent a whole patch,
        while the synthesizer's own patch (which the product reads and may hold otherwise where
        its values lie outside their ranges) is all there is. */
    bool edit_known = false;
    /** Applies received bytes to `edit` (`whole`: they held a whole patch); answers the
        parameter bytes they changed. */
    std::vector<int> apply(const std::vector<Received_Byte>& bytes, bool whole);

private:
    std::vector<Entry> entries;
};

} // namespace tq_journey
