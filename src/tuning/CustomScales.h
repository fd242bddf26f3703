#pragma once

#include "core/Storage.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace qvr_app
{
class AppState;
}

namespace qvr_audio_app
{

/** The user's own scales, one list for the whole process, kept in the application's property
    store under "custom_scale_" 0, 1, ... as the name followed by ":" and each interval followed
    by ":" ("Custom 1:0:2:4:5:7:9:11:"). */
class CustomScales : public qvr_app::Properties_Storage_Interface
{
public:
    /** One scale: its name and its degrees in semitones above the root. */
    struct Scale
    {
        juce::String name;
        juce::Array<int> intervals;
    };

    /** Keys "custom_scale_" 0 to this minus 1 are read back. */
    static constexpr int max_scales = 64;

    /** The process-wide instance; when there is none yet it is created over `state` (which may
        be null: the list then holds the default scale and nothing is stored) and loaded. */
    static CustomScales* get_instance(qvr_app::AppState* state);

    /** Whether the process-wide instance exists. */
    static bool has_instance() noexcept;

    /** An application state that has loaded its settings starts using the store (creating it
        over itself when there is none). */
    static void attach(qvr_app::AppState* state);

    /** An application state goes away: the store moves to another attached state when it was
        kept in this one, and is deleted once no attached state is left. Other plug-in instances
        of the process keep using it meanwhile. */
    static void detach(qvr_app::AppState* state);

    /** Deletes the process-wide instance and forgets the attached states (tests). */
    static void delete_instance();

    CustomScales(const CustomScales&) = delete;
    CustomScales& operator=(const CustomScales&) = delete;
    ~CustomScales() override;

    /** Reads the scales from the store; an empty result holds the default scale "Custom 1". */
    void load() override;

    /** Writes every scale under "custom_scale_" i and saves the store. */
    void save() override;

    /** A copy of scale `index`, or an empty scale when the index lies outside the list. */
    Scale get_entry(int index) const;

    /** The number of scales. */
    int get_num_scales() const noexcept { return scales.size(); }

    /** The list; the scale editor changes it directly and calls save. */
    juce::Array<Scale>& get_scales() noexcept { return scales; }

    /** Whether the list holds as many scales as can be read back. */
    bool is_full() const noexcept { return scales.size() >= max_scales; }

    /** Appends a scale (its name made storable) and saves; answers its index, or -1 when the list
        is full: a 65th scale would be stored but never read back. */
    int add(const Scale& scale);

    /** Removes scale `index` (nothing outside the list): the later scales move down, the highest
        stored key is deleted and the rest stored again. */
    void remove(int index);

    /** A name as it can be stored: ":" ends the name in the stored text, so it becomes "-". */
    static juce::String storable_name(const juce::String& name);

    /** The stored text of one scale (the name made storable). */
    static juce::String to_text(const Scale& scale);

    /** The scale a stored text describes (only the pieces before the last ":" are read). */
    static Scale from_text(const juce::String& text);

private:
    explicit CustomScales(qvr_app::AppState* state);

    qvr_app::AppState* store;
    juce::Array<Scale> scales;
};

} // namespace qvr_audio_app
