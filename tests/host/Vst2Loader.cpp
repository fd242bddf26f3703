/*
 * Hosts a VST2 library the way a real host would, through the C interface of AEffect. The
 * constructor loads the library, calls its entry point and opens the effect; the other methods
 * wrap one dispatcher opcode or function pointer each, or read what was recorded. Calls in the
 * other direction arrive at host_callback(), which finds its loader through the effect's user
 * field. There it records automation, size requests and outgoing MIDI for the tests to read later.
 * start() belongs before processing, and the destructor closes the effect before unloading its
 * code.
 */
#include "Vst2Loader.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstring>

namespace tq_test
{
namespace
{
// The plug-in may call the host from within its entry point, before there is an effect whose user
// field could name the loader. Being per thread, it keeps loaders on different threads apart.
thread_local Vst2Loader* loading = nullptr;

/** A speaker arrangement with room for `channels` speakers (the struct ends in a flexible array). */
std::vector<char> make_arrangement(int type, int channels)
{
    const auto count = (size_t) juce::jmax(0, channels);
    // The size is counted from where the speakers begin, with room for at least one: 2 channels
    // get two records, 0 or -1 get one. numChannels below still carries the number as passed.
    std::vector<char> storage(offsetof(VstSpeakerArrangement, speakers) +
                              juce::jmax((size_t) 1, count) * sizeof(VstSpeakerProperties));
    auto* arrangement = reinterpret_cast<VstSpeakerArrangement*>(storage.data());
    arrangement->type = type;
    arrangement->numChannels = channels;
    return storage;
}

// The opcode passes no buffer length, so the buffer is generous and its last byte is forced to
// zero. An opcode the plug-in leaves unanswered gives an empty string, as the buffer starts
// zeroed.
std::string dispatch_text(Vst2Loader& loader, int opcode, int index)
{
    char text[512] = {};
    loader.dispatch(opcode, index, 0, text);
    text[sizeof(text) - 1] = 0;
    return text;
}
} // namespace

// Each failed step leaves its reason in load_error and `fx` null, which makes later dispatches do
// nothing. A library that did open stays open until the destructor.
Vst2Loader::Vst2Loader(const std::string& path)
{
    // RTLD_NOW makes an unresolved symbol fail here with a message and not at its first call.
    // RTLD_LOCAL keeps the plug-in's symbols from satisfying those of libraries loaded later.
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        load_error = dlerror();
        return;
    }
    using Main = AEffect* (*) (audioMasterCallback);
    auto entry = reinterpret_cast<Main>(dlsym(library, "VSTPluginMain"));
    if (entry == nullptr)
    {
        load_error = "no VSTPluginMain";
        return;
    }
    loading = this;
    fx = entry(reinterpret_cast<audioMasterCallback>(&Vst2Loader::host_callback));
    loading = nullptr;
    if (fx == nullptr || fx->magic != kEffectMagic)
    {
        load_error = "no effect or bad magic";
        fx = nullptr;
        return;
    }
    // This has to come before effOpen: `loading` is null again, so callbacks made while opening
    // find the loader only through this field.
    fx->user = this;
    dispatch(effOpen);
}

// The effect's code and dispatcher live in the library, so effClose must be sent while it is still
// loaded.
Vst2Loader::~Vst2Loader()
{
    if (fx != nullptr)
        dispatch(effClose);
    if (library != nullptr)
        dlclose(library);
}

intptr_t Vst2Loader::dispatch(int opcode, int index, intptr_t value, void* ptr, float opt)
{
    return fx != nullptr ? fx->dispatcher(fx, opcode, index, value, ptr, opt) : 0;
}

std::string Vst2Loader::effect_name()
{
    return dispatch_text(*this, effGetEffectName, 0);
}

std::string Vst2Loader::vendor()
{
    return dispatch_text(*this, effGetVendorString, 0);
}

bool Vst2Loader::can_do(const char* what)
{
    return dispatch(effCanDo, 0, 0, const_cast<char*>(what)) > 0;
}

// The values are stored first because the plug-in may ask for them through host_callback() while
// it handles these calls. Rate and block size are sent before the mains are switched on, so the
// plug-in knows both when it prepares. The rate travels in `opt`, the block size in `value`.
void Vst2Loader::start(double rate, int block)
{
    sample_rate = rate;
    block_size = block;
    dispatch(effSetSampleRate, 0, 0, nullptr, (float) rate);
    dispatch(effSetBlockSize, 0, block);
    dispatch(effMainsChanged, 0, 1);
}

void Vst2Loader::stop()
{
    dispatch(effMainsChanged, 0, 0);
}

// Needs a loaded effect, as `fx` is used without a check. `outputs` must have a vector for each
// output of the plug-in, with at least `frames` samples in each. No input pointers are passed, so
// this suits plug-ins that read no audio input.
void Vst2Loader::process(std::vector<std::vector<float>>& outputs, int frames)
{
    std::vector<float*> outs;
    for (auto& channel : outputs)
        outs.push_back(channel.data());
    // Set before the call because host_callback() measures the events sent during it against this
    // length.
    current_block = frames;
    fx->processReplacing(fx, nullptr, outs.data(), frames);
}

void Vst2Loader::process_double(std::vector<std::vector<double>>& outputs, int frames)
{
    std::vector<double*> outs;
    for (auto& channel : outputs)
        outs.push_back(channel.data());
    current_block = frames;
    fx->processDoubleReplacing(fx, nullptr, outs.data(), frames);
}

void Vst2Loader::send_midi(const std::vector<juce::MidiMessage>& messages)
{
    // All messages go to sample 0; the buffer keeps events at the same position in the order they
    // were added.
    juce::MidiBuffer buffer;
    for (const auto& message : messages)
        buffer.addEvent(message, 0);
    send_midi_buffer(buffer);
}

void Vst2Loader::send_midi_buffer(const juce::MidiBuffer& midi)
{
    const auto count = (size_t) midi.getNumEvents();
    // Both arrays get their full size up front, since the list holds pointers into them that
    // growth would invalidate. They share one index and leave gaps: note, SysEx, note fill short
    // 0, SysEx 1 and short 2.
    std::vector<VstMidiEvent> short_events(count);
    std::vector<VstMidiSysexEvent> sysex_events(count);
    std::vector<char> storage(sizeof(VstEvents) + count * sizeof(VstEvent*));
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    int n = 0;
    for (const auto metadata : midi)
    {
        const auto index = (size_t) n;
        if (metadata.numBytes > 0 && metadata.data[0] == 0xF0)
        {
            auto& event = sysex_events[index];
            std::memset(&event, 0, sizeof(event));
            event.type = kVstSysExType;
            event.byteSize = sizeof(VstMidiSysexEvent);
            event.deltaFrames = metadata.samplePosition;
            event.dumpBytes = metadata.numBytes;
            // The dump is not copied: it points into `midi`, which outlives the dispatch below.
            event.sysexDump = reinterpret_cast<char*>(const_cast<juce::uint8*>(metadata.data));
            list->events[n++] = reinterpret_cast<VstEvent*>(&event);
        }
        else
        {
            auto& event = short_events[index];
            std::memset(&event, 0, sizeof(event));
            event.type = kVstMidiType;
            event.byteSize = sizeof(VstMidiEvent);
            event.deltaFrames = metadata.samplePosition;
            // A two-byte message such as a program change leaves its third byte zero from the
            // memset. Longer messages that are not SysEx are cut to three bytes.
            std::memcpy(event.midiData, metadata.data, (size_t) juce::jmin(3, metadata.numBytes));
            list->events[n++] = reinterpret_cast<VstEvent*>(&event);
        }
    }
    list->numEvents = n;
    dispatch(effProcessEvents, 0, 0, list);
}

// The plug-in writes the address of its own memory into `data` and answers the size. The bytes are
// copied at once, so the result does not depend on how long that memory stays valid.
std::vector<char> Vst2Loader::get_chunk(int index)
{
    void* data = nullptr;
    const auto size = dispatch(effGetChunk, index, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    auto* bytes = static_cast<const char*>(data);
    return {bytes, bytes + size};
}

void Vst2Loader::set_chunk(const std::vector<char>& data, int index)
{
    dispatch(effSetChunk, index, (intptr_t) data.size(), const_cast<char*>(data.data()));
}

// A negative channel count passes a null pointer for that side, to test how the plug-in takes a
// missing arrangement; 0 still passes a valid record with no channels. The input pointer travels
// in `value`, the output in `ptr`.
bool Vst2Loader::set_speaker_arrangement(int input_type, int input_channels, int output_type,
                                         int output_channels)
{
    auto input = make_arrangement(input_type, input_channels);
    auto output = make_arrangement(output_type, output_channels);
    const auto input_value = input_channels < 0 ? (intptr_t) 0 : reinterpret_cast<intptr_t>(input.data());
    void* output_ptr = output_channels < 0 ? nullptr : output.data();
    return dispatch(effSetSpeakerArrangement, 0, input_value, output_ptr) != 0;
}

bool Vst2Loader::get_speaker_arrangement(Arrangement& result)
{
    VstSpeakerArrangement* input = nullptr;
    VstSpeakerArrangement* output = nullptr;
    // The plug-in fills in two pointers to its own records, so their addresses are passed.
    // `result` is left alone unless both come back.
    if (dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&input), &output) == 0)
        return false;
    if (input == nullptr || output == nullptr)
        return false;
    result = {input->type, input->numChannels, output->type, output->numChannels};
    return true;
}

// Unlike the methods that dispatch, this and set_parameter() need a loaded effect.
float Vst2Loader::get_parameter(int index)
{
    return fx->getParameter(fx, index);
}

void Vst2Loader::set_parameter(int index, float value)
{
    fx->setParameter(fx, index, value);
}

std::string Vst2Loader::parameter_name(int index)
{
    return dispatch_text(*this, effGetParamName, index);
}

std::string Vst2Loader::parameter_display(int index)
{
    return dispatch_text(*this, effGetParamDisplay, index);
}

std::string Vst2Loader::parameter_label(int index)
{
    return dispatch_text(*this, effGetParamLabel, index);
}

bool Vst2Loader::string_to_parameter(int index, const std::string& text)
{
    return dispatch(effString2Parameter, index, 0, const_cast<char*>(text.c_str())) != 0;
}

bool Vst2Loader::can_be_automated(int index)
{
    return dispatch(effCanBeAutomated, index) != 0;
}

Vst2Loader::ParameterProperties Vst2Loader::parameter_properties(int index)
{
    // The VST 2.4 record (152 bytes), with room behind it that a plug-in must not touch.
    struct Record
    {
        float step_float, small_step_float, large_step_float;
        char label[64];
        int32_t flags, min_integer, max_integer, step_integer, large_step_integer;
        char short_label[8];
        int16_t display_index, category, parameters_in_category, reserved;
        char category_label[24];
        char future[16];
        char guard[64];
    };
    // The fields before the guard add up to 12 + 64 + 20 + 8 + 8 + 24 + 16 = 152 bytes, so the
    // guard starts right at the end of the record.
    static_assert(offsetof(Record, guard) == 152, "the VST 2.4 record is 152 bytes");
    constexpr int get_parameter_properties = 56;

    Record record;
    std::memset(&record, 0, sizeof(record));
    std::memset(record.guard, 0x5a, sizeof(record.guard));
    ParameterProperties result;
    result.answered = dispatch(get_parameter_properties, index, 0, &record) != 0;
    // Checked before the early return, so a plug-in that writes too far is noticed even when it
    // answers 0.
    for (const char c : record.guard)
        result.overran = result.overran || c != 0x5a;
    if (!result.answered)
        return result;
    result.flags = record.flags;
    result.step = record.step_float;
    result.small_step = record.small_step_float;
    result.large_step = record.large_step_float;
    result.min_integer = record.min_integer;
    result.max_integer = record.max_integer;
    // A label may fill its field without a closing zero, so the length is bounded by the field.
    result.label.assign(record.label, strnlen(record.label, sizeof(record.label)));
    result.short_label.assign(record.short_label, strnlen(record.short_label, sizeof(record.short_label)));
    return result;
}

// Hands over everything collected so far and leaves the list empty, so each call answers only the
// events since the last one.
std::vector<std::vector<juce::uint8>> Vst2Loader::take_midi_out()
{
    std::lock_guard<std::mutex> guard(midi_lock);
    return std::exchange(midi_out, {});
}

// Parameter values run from 0 to 1, so -1 can mean that this index was not automated since the
// last forget_automation().
float Vst2Loader::last_automation(int index)
{
    std::lock_guard<std::mutex> guard(automation_lock);
    const auto found = automated.find(index);
    return found != automated.end() ? found->second : -1.0f;
}

void Vst2Loader::forget_automation()
{
    std::lock_guard<std::mutex> guard(automation_lock);
    automated.clear();
}

intptr_t Vst2Loader::host_callback(AEffect* effect, int opcode, int index, intptr_t value, void* ptr, float opt)
{
    auto* self =
        effect != nullptr && effect->user != nullptr ? static_cast<Vst2Loader*>(effect->user) : loading;
    // The hook sees each opcode before it is handled and before a lock is taken, so it may call
    // methods that lock, such as take_midi_out().
    if (self != nullptr && self->callback_hook)
        self->callback_hook(opcode);
    switch (opcode)
    {
        case audioMasterVersion:
            return 2400;
        case audioMasterAutomate:
            if (self != nullptr)
            {
                ++self->automate_calls;
                std::lock_guard<std::mutex> guard(self->automation_lock);
                self->automated[index] = opt;
            }
            return 0;
        case audioMasterGetSampleRate:
            return self != nullptr ? (intptr_t) self->sample_rate : 0;
        case audioMasterGetBlockSize:
            return self != nullptr ? (intptr_t) self->block_size : 0;
        case audioMasterSizeWindow:
            if (self != nullptr)
            {
                self->size_width = index;
                self->size_height = (int) value;
            }
            return 1;
        case audioMasterCanDo:
            // Size requests are taken (above), as every Linux host takes them: an editor that
            // grows asks for a larger window instead of outgrowing its host's.
            return ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0 ? 1 : 0;
        case audioMasterProcessEvents:
            if (self != nullptr && ptr != nullptr)
            {
                auto* list = static_cast<VstEvents*>(ptr);
                // Held for the whole list, so take_midi_out() on another thread gets all of its
                // events or none.
                std::lock_guard<std::mutex> guard(self->midi_lock);
                for (int i = 0; i < list->numEvents; ++i)
                {
                    auto* event = list->events[i];
                    // In a block of 64 frames, 63 is the last valid position and 64 counts as
                    // misplaced; with 0 frames only position 0 passes. Misplaced events are still
                    // recorded below.
                    if (event->deltaFrames < 0 || event->deltaFrames >= juce::jmax(1, self->current_block))
                        ++self->misplaced;
                    if (event->type == kVstMidiType)
                    {
                        auto* midi = reinterpret_cast<VstMidiEvent*>(event);
                        // Short events are stored as three bytes whatever the message's real
                        // length, so a program change carries an extra byte.
                        self->midi_out.emplace_back(midi->midiData, midi->midiData + 3);
                    }
                    else if (event->type == kVstSysExType)
                    {
                        auto* sysex = reinterpret_cast<VstMidiSysexEvent*>(event);
                        auto* bytes = reinterpret_cast<const juce::uint8*>(sysex->sysexDump);
                        // The dump belongs to the plug-in and may be gone after this call, so its
                        // bytes are copied.
                        self->midi_out.emplace_back(bytes, bytes + sysex->dumpBytes);
                    }
                }
            }
            return 1;
        case audioMasterGetCurrentProcessLevel:
            return 0;
        default:
            return 0;
    }
}

} // namespace tq_test
