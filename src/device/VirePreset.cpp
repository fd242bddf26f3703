// The Vire patch and multi: labels, the rules for version-1 files and old XML attribute names.
#include "device/VirePreset.h"

#include "device/VireAppState.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

namespace qvr_tq::Vire
{

// Builds the presets of the application: an index of 512 or more makes a multi, and that choice,
// kept in is_multi, decides the image name and the format. When values come from a version-1 file,
// the preset supplies other defaults, converts the chorus feedback and turns lettered attribute
// names into numbered ones; for other versions the framework's defaults and the stored values
// stand. The slot and key helpers at the top give each oscillator its fixed place, and the
// wavetable code relies on both.
int user_wave_slot(int part, int n) noexcept
{
    return (part == 1 ? 4 : 7) + n;
}

juce::String wave_key(bool multi, int part, int n)
{
    // Part and oscillator count from 0 in the code but from 1 in the key: part 1 with n 2 gives
    // "part2osc3wave". Ids already stored are found only under this exact spelling.
    const auto osc = "osc" + juce::String(n + 1) + "wave";
    return multi ? "part" + juce::String(part + 1) + osc : osc;
}

namespace
{
/** The image's name for a multi or a patch, made once: a store creates hundreds of presets. */
const juce::String& image_name(bool multi)
{
    static const juce::String multi_name("Zurezu Multi"), patch_name("Vire Patch");
    return multi ? multi_name : patch_name;
}
} // namespace

// Index 513 makes a multi whose own index is 1. The base class is built before is_multi has a
// value, so its arguments test the index itself and not the member.
Preset::Preset(qvr_midi::MIDIProcessor* processor, int index, const juce::String& name, bool, bool notify)
    : qvr_midi::Preset(processor, index % 512, name, image_name(index >= 512)),
      is_multi(index >= 512)
{
    // The multi format is registered in Zurezu mode only, where multis are made.
    install_format(is_multi ? 2 : 1);
    if (notify && processor != nullptr)
    {
        processor->current_kind = is_multi ? 2 : 1;
        processor->current_part = 0;
        if (auto* table = processor->get_parameters())
            table->set_defaults(false, true, juce::dontSendNotification, -1, {});
    }
}

Preset::~Preset() = default;

juce::String Preset::get_number_text(int n, bool flag) const
{
    const auto slot = juce::String(n % 128).paddedLeft('0', 3);
    if (!flag)
        return slot;
    // Banks hold 128 slots: 258 / 128 is 2, the letter C, and 258 % 128 is 2, so the text is
    // "C002".
    return juce::String::charToString((juce::juce_wchar)('A' + n / 128)) + slot;
}

juce::String Preset::get_number_label(int n, bool) const
{
    return get_number_text(n == -1 ? get_index() : n, true);
}

int Preset::get_default_for_version(const qvr_midi::Parameter& p, int version) const
{
    const int base = qvr_midi::Preset::get_default_for_version(p, version);
    if (version != 1)
        return base;

    // Defaults that differed in version-1 files, by the end of the path (so both parts of a multi
    // match); the first matching row wins.
    struct Row
    {
        std::initializer_list<const char*> ends;
        int value;
        bool zurezu_only;
    };
    static const Row rows[] = {
        {{"/osc1/wave", "/osc3/wave"}, 0, false},
        {{"/env1/hold", "/env2/hold", "/env3/hold"}, 2, false},
        {{"/env2/decay", "/env3/decay"}, 90, false},
        {{"/env2/sustain", "/env3/sustain"}, 127, false},
        {{"/env2/release", "/env3/release"}, 40, false},
        {{"/env2/trigger", "/env3/trigger"}, 0, false},
        {{"/env2/repeats", "/env3/repeats"}, 0, true},
        {{"/lfo3/sync_rate", "/lfo4/sync_rate", "/lfo3/syncrate", "/lfo4/syncrate"}, 16, false},
        {{"/lfo3/rate", "/lfo4/rate"}, 0, false},
    };
    auto* app = midi_processor != nullptr ? midi_processor->get_app() : nullptr;
    const auto* state = app != nullptr ? dynamic_cast<AppState*>(app->get_app_state()) : nullptr;
    // Without a processor, an application or this state type the mode counts as not Zurezu, and
    // the envelope repeats keep the framework's default.
    const bool zurezu = state != nullptr && state->zurezu_mode;
    for (const auto& row : rows)
    {
        if (row.zurezu_only && !zurezu)
            continue;
        for (const auto* end : row.ends)
            if (p.path.endsWith(end))
                return row.value;
    }
    return base;
}

int Preset::convert_value(const qvr_midi::Parameter& p, int version, int value) const
{
    // The stored 0 to 127 becomes -64 to 63, with 64 as the new zero.
    if (version == 1 && p.path.endsWith("/chorus/feedback"))
        return value - 64;
    return value;
}

bool Preset::includes_parameter(const qvr_midi::Parameter& p) const
{
    static const juce::String edit_mode_switch("/synth/menu");
    return p.path != edit_mode_switch;
}

juce::String Preset::map_xml_name(const juce::String& attribute) const
{
    auto lettered = [](const juce::String& text, const juce::String& head)
    {
        const int at = head.length();
        if (!text.startsWith(head) || text.length() <= at)
            return text;
        // Only a lower-case letter is replaced, so a name that already has a number, such as
        // "Mod2_depth", passes through unchanged.
        const auto c = text[at];
        if (c < 'a' || c > 'z')
            return text;
        return head + juce::String((int)(c - 'a') + 1) + text.substring(at + 1);
    };
    return lettered(lettered(attribute, "Mod"), "Fxmod");
}

} // namespace qvr_tq::Vire
