#include "Vst2Loader.h"

#include <dlfcn.h>

#include <cstring>

namespace tq_test
{
namespace
{
thread_local Vst2Loader* loading = nullptr;
}

Vst2Loader::Vst2Loader(const std::string& path)
{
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
    fx->user = this;
    dispatch(effOpen);
}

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
    char text[256] = {};
    dispatch(effGetEffectName, 0, 0, text);
    return text;
}

std::string Vst2Loader::vendor()
{
    char text[256] = {};
    dispatch(effGetVendorString, 0, 0, text);
    return text;
}

bool Vst2Loader::can_do(const char* what)
{
    return dispatch(effCanDo, 0, 0, const_cast<char*>(what)) > 0;
}

void Vst2Loader::start(double rate, int block)
{
    dispatch(effSetSampleRate, 0, 0, nullptr, (float) rate);
    dispatch(effSetBlockSize, 0, block);
    dispatch(effMainsChanged, 0, 1);
}

void Vst2Loader::stop()
{
    dispatch(effMainsChanged, 0, 0);
}

void Vst2Loader::process(std::vector<std::vector<float>>& outputs, int frames)
{
    std::vector<float*> outs;
    for (auto& channel : outputs)
        outs.push_back(channel.data());
    fx->processReplacing(fx, nullptr, outs.data(), frames);
}

void Vst2Loader::send_midi(const std::vector<juce::MidiMessage>& messages)
{
    std::vector<VstMidiEvent> events(messages.size());
    std::vector<char> storage(sizeof(VstEvents) + messages.size() * sizeof(VstEvent*));
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = (int) messages.size();
    for (size_t i = 0; i < messages.size(); ++i)
    {
        std::memset(&events[i], 0, sizeof(VstMidiEvent));
        events[i].type = kVstMidiType;
        events[i].byteSize = sizeof(VstMidiEvent);
        std::memcpy(events[i].midiData, messages[i].getRawData(), (size_t) juce::jmin(3, messages[i].getRawDataSize()));
        list->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    }
    dispatch(effProcessEvents, 0, 0, list);
}

std::vector<char> Vst2Loader::get_chunk()
{
    void* data = nullptr;
    const auto size = dispatch(effGetChunk, 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    auto* bytes = static_cast<const char*>(data);
    return {bytes, bytes + size};
}

void Vst2Loader::set_chunk(const std::vector<char>& data)
{
    dispatch(effSetChunk, 0, (intptr_t) data.size(), const_cast<char*>(data.data()));
}

intptr_t Vst2Loader::host_callback(AEffect* effect, int opcode, int, intptr_t, void* ptr, float)
{
    auto* self = effect != nullptr && effect->user != nullptr ? static_cast<Vst2Loader*>(effect->user) : loading;
    switch (opcode)
    {
        case audioMasterVersion:
            return 2400;
        case audioMasterProcessEvents:
            if (self != nullptr && ptr != nullptr)
            {
                auto* list = static_cast<VstEvents*>(ptr);
                for (int i = 0; i < list->numEvents; ++i)
                {
                    auto* event = list->events[i];
                    if (event->type == kVstMidiType)
                    {
                        auto* midi = reinterpret_cast<VstMidiEvent*>(event);
                        self->midi_out.emplace_back(midi->midiData, midi->midiData + 3);
                    }
                    else if (event->type == kVstSysExType)
                    {
                        auto* sysex = reinterpret_cast<VstMidiSysexEvent*>(event);
                        auto* bytes = reinterpret_cast<const juce::uint8*>(sysex->sysexDump);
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
