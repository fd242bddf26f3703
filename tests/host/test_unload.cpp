// Loading and unloading the built plug-ins again and again in one process, as hosts do while
// scanning and when projects close: no crash, and no thread or file left behind.
#include "HostSupport.h"
#include "Vst2Loader.h"

#include <elf.h>

#include <cstring>
#include <thread>

namespace
{

constexpr int cycles = 10;

/** Waits (turning the message loop) until the process has at most `threads` threads. */
bool settles_to(int threads)
{
    return tq_test::pump_messages_until([threads] { return tq_host::thread_count() <= threads; }, 3000);
}

/** The process's threads before a test loads anything. A first thread is started and joined
    before counting, since sanitizer runtimes start a helper thread of their own with it. */
int baseline_threads()
{
    std::thread([] {}).join();
    return tq_host::thread_count();
}

bool library_mapped(const std::string& path)
{
    const auto maps = juce::File("/proc/self/maps").loadFileAsString();
    return maps.contains(juce::File(path).getFullPathName());
}

/** The names in a 64-bit ELF file's dynamic symbol table that keep the library mapped after
    its last dlclose: GNU-unique definitions, and the imported registration of thread-exit
    destructors (a thread_local object with a destructor used on any thread). */
std::vector<std::string> unload_blockers(const juce::File& file)
{
    juce::MemoryBlock image;
    if (!file.loadFileAsData(image) || image.getSize() < sizeof(Elf64_Ehdr))
        return {"unreadable " + file.getFullPathName().toStdString()};
    const auto* base = static_cast<const char*>(image.getData());
    const auto size = image.getSize();
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(base);
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64 ||
        header->e_shoff + (size_t) header->e_shnum * sizeof(Elf64_Shdr) > size)
        return {"not a 64-bit ELF file"};
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + header->e_shoff);
    std::vector<std::string> found;
    for (int i = 0; i < header->e_shnum; ++i)
    {
        const auto& table = sections[i];
        if (table.sh_type != SHT_DYNSYM || table.sh_link >= header->e_shnum)
            continue;
        const auto& names = sections[table.sh_link];
        if (table.sh_offset + table.sh_size > size || names.sh_offset + names.sh_size > size)
            return {"symbol table out of the file"};
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(base + table.sh_offset);
        for (size_t s = 0; s < table.sh_size / sizeof(Elf64_Sym); ++s)
        {
            if (symbols[s].st_name >= names.sh_size)
                continue;
            const std::string name(base + names.sh_offset + symbols[s].st_name);
            if (ELF64_ST_BIND(symbols[s].st_info) == STB_GNU_UNIQUE)
                found.push_back("unique " + name);
            if (symbols[s].st_shndx == SHN_UNDEF && name.rfind("__cxa_thread_atexit", 0) == 0)
                found.push_back("imports " + name);
        }
    }
    return found;
}

} // namespace

TEST(Unload, BinariesHoldNothingThatKeepsThemMappedAfterDlclose)
{
    const auto vst3 = tq_host::vst3_bundle().getChildFile("Contents/x86_64-linux").findChildFiles(
        juce::File::findFiles, false, "*.so");
    ASSERT_EQ(vst3.size(), 1);
    for (const auto& library : {juce::File(tq_host::vst2_library()), vst3[0]})
    {
        const auto blockers = unload_blockers(library);
        std::string list;
        for (const auto& b : blockers)
            list += " " + b;
        EXPECT_TRUE(blockers.empty()) << library.getFullPathName() << ":" << list;
    }
}

TEST(Unload, Vst2LoadsAndUnloadsTenTimes)
{
    tq_host::ScopedPluginDataRoot data;
    const int threads_before = baseline_threads();
    const int files_before = tq_host::open_file_count();
    juce::Random random(81);

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        tq_test::Vst2Loader plugin(tq_host::vst2_library());
        ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
        plugin.start(44100.0, 256);
        auto outputs = tq_host::noise_channels<float>(plugin.effect()->numOutputs, 256, random);
        plugin.send_midi_buffer(tq_host::random_midi(random, 256));
        plugin.process(outputs, 256);
        ASSERT_TRUE(tq_host::is_silent(outputs, 256));
        ERect* rect = nullptr;
        plugin.dispatch(effEditGetRect, 0, 0, &rect);
        plugin.set_chunk(plugin.get_chunk());
        plugin.dispatch(effEditClose);
        plugin.stop();
    }

    EXPECT_TRUE(settles_to(threads_before))
        << threads_before << " thread(s) before, now: " << tq_host::thread_names();
    EXPECT_LE(tq_host::open_file_count(), files_before);
    // A library that exports GNU-unique symbols can never be unmapped again.
    EXPECT_FALSE(library_mapped(tq_host::vst2_library())) << "the VST2 library stays loaded after dlclose";
}

TEST(Unload, Vst3LoadsAndUnloadsTenTimes)
{
    tq_host::ScopedPluginDataRoot data;
    // JUCE's host keeps the module it loaded once; the first instance sets that up.
    (void) tq_host::load_vst3();
    // The plug-in runs its own message thread, which the host cannot watch: a pace.
    tq_test::pump_messages(20);
    const int threads_before = baseline_threads();
    const int files_before = tq_host::open_file_count();
    juce::Random random(82);

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        auto instance = tq_host::load_vst3();
        ASSERT_NE(instance, nullptr);
        instance->prepareToPlay(44100.0, 256);
        ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 256, random));
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        juce::MemoryBlock state;
        instance->getStateInformation(state);
        instance->setStateInformation(state.getData(), (int) state.getSize());
        editor.reset();
        instance->releaseResources();
    }

    EXPECT_TRUE(settles_to(threads_before))
        << threads_before << " thread(s) before, now: " << tq_host::thread_names();
    EXPECT_LE(tq_host::open_file_count(), files_before);
}

// A host that scans plug-ins, or whose user cancels an insert, deletes an instance straight after
// creating it. Once an instance of the process has shown its editor and gone, JUCE's desktop is
// gone with it: the next deletion must not build it again only to give JUCE its default look back,
// which starts a system-theme query program and waits up to 200 ms for it.
TEST(Unload, Vst3InstanceDeletedStraightAfterCreationStartsNoProgram)
{
    tq_host::ScopedPluginDataRoot data;
    EXPECT_EQ(tq_host::programs_ended_by_fresh_vst3_instances(3), 0)
        << "deleting fresh instances started other programs";
}
