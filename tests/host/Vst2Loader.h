#pragma once

#include <pluginterfaces/fst/aeffectx.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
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

    /** Runs processDoubleReplacing over `outputs`. */
    void process_double(std::vector<std::vector<double>>& outputs, int frames);

    /** Sends MIDI events before the next block (all at sample 0). */
    void send_midi(const std::vector<juce::MidiMessage>& messages);

    /** Sends MIDI events (SysEx included) at their positions in the buffer. */
    void send_midi_buffer(const juce::MidiBuffer& midi);

    /** The plug-in's state chunk: the whole bank (index 0) or the current program (index 1). */
    std::vector<char> get_chunk(int index = 0);
    void set_chunk(const std::vector<char>& data, int index = 0);

    /** Asks the plug-in to take a speaker arrangement for its main input and output; a count of -1
        passes no arrangement for that side. Answers the plug-in's acceptance. */
    bool set_speaker_arrangement(int input_type, int input_channels, int output_type, int output_channels);

    /** The plug-in's current arrangement (type and channel count of input and output). */
    struct Arrangement
    {
        int input_type = 0, input_channels = 0, output_type = 0, output_channels = 0;
    };
    bool get_speaker_arrangement(Arrangement& result);

    /** Parameter access through the effect's entry points and the dispatcher. */
    int num_parameters() const noexcept { return fx != nullptr ? fx->numParams : 0; }
    float get_parameter(int index);
    void set_parameter(int index, float value);
    std::string parameter_name(int index);
    std::string parameter_display(int index);
    std::string parameter_label(int index);
    bool string_to_parameter(int index, const std::string& text);
    bool can_be_automated(int index);

    /** What the plug-in tells of a parameter through effGetParameterProperties (opcode 56 of VST
        2.4, which fst-dev does not name): whether it answered, and the record's flags and steps. */
    struct ParameterProperties
    {
        bool answered = false;
        bool overran = false; ///< the plug-in wrote past the record
        int flags = 0;
        float step = 0.0f, small_step = 0.0f, large_step = 0.0f;
        int min_integer = 0, max_integer = 0;
        std::string label, short_label;
    };
    ParameterProperties parameter_properties(int index);

    /** The record's flags: a switch, an integer range, a float step, an integer step. */
    static constexpr int parameter_is_switch = 1 << 0, parameter_uses_integer_min_max = 1 << 1,
                         parameter_uses_float_step = 1 << 2, parameter_uses_int_step = 1 << 3;

    /** MIDI the plug-in sent to the host (audioMasterProcessEvents). */
    std::vector<std::vector<juce::uint8>> take_midi_out();

    /** Events the plug-in sent to the host outside the block (negative or past the block). */
    int misplaced_midi_out() const noexcept { return misplaced.load(); }

    /** How often the plug-in told the host about a parameter change (audioMasterAutomate). */
    int automations() const noexcept { return automate_calls.load(); }

    /** The value the plug-in last told the host for a parameter (audioMasterAutomate), or -1
        when it has told none since the last forget_automation. */
    float last_automation(int index);
    void forget_automation();

    /** The size the plug-in asked the host for (audioMasterSizeWindow, which the host offers
        through audioMasterCanDo "sizeWindow"), 0 until asked. */
    int requested_width() const noexcept { return size_width.load(); }
    int requested_height() const noexcept { return size_height.load(); }

    /** Runs at the start of every call the plug-in makes to the host, on the calling thread, with
        the opcode (a host's own locking, for instance). Set it while the plug-in is idle. */
    void set_callback_hook(std::function<void(int opcode)> hook) { callback_hook = std::move(hook); }

private:
    static intptr_t host_callback(AEffect*, int opcode, int index, intptr_t value, void* ptr, float opt);

    void* library = nullptr;
    AEffect* fx = nullptr;
    std::string load_error;
    double sample_rate = 44100.0;
    int block_size = 512;
    int current_block = 0;

    std::function<void(int)> callback_hook;
    std::mutex midi_lock;
    std::vector<std::vector<juce::uint8>> midi_out;
    std::atomic<int> misplaced{0}, automate_calls{0}, size_width{0}, size_height{0};
    std::mutex automation_lock;
    std::map<int, float> automated;
};

} // namespace tq_test
