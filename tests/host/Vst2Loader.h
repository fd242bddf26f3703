#pragma once

#include <pluginterfaces/fst/aeffectx.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

namespace tq_test
{

/** A minimal VST2 host: loads a plug-in library, creates its effect through VSTPluginMain and
    drives it through the dispatcher. JUCE's own VST2 hosting cannot be used against fst-dev. */
class Vst2Loader
{
public:
    explicit Vst2Loader(const std::string& library_path);
    ~Vst2Loader();

    Vst2Loader(const Vst2Loader&) = delete;
    Vst2Loader& operator=(const Vst2Loader&) = delete;

    /** The effect, or null when the library or its entry point could not be loaded. */
    AEffect* effect() const noexcept { return fx; }
    const std::string& error() const noexcept { return load_error; }

    intptr_t dispatch(int opcode, int index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

    std::string effect_name();
    std::string vendor();
    bool can_do(const char* what);

    /** Prepares processing at a rate and block size and resumes the effect. */
    void start(double rate, int block);
    void stop();

    /** Runs processReplacing over `outputs` (filled with noise first by the caller). */
    void process(std::vector<std::vector<float>>& outputs, int frames);

    /** Sends MIDI events before the next block. */
    void send_midi(const std::vector<juce::MidiMessage>& messages);

    /** The plug-in's state chunk. */
    std::vector<char> get_chunk();
    void set_chunk(const std::vector<char>& data);

    /** MIDI the plug-in sent to the host (audioMasterProcessEvents). */
    std::vector<std::vector<juce::uint8>> midi_out;

private:
    static intptr_t host_callback(AEffect*, int opcode, int index, intptr_t value, void* ptr, float opt);

    void* library = nullptr;
    AEffect* fx = nullptr;
    std::string load_error;
};

} // namespace tq_test
