// Crashes on purpose after installing the crash handler, so that a test can read the report.
// Usage: tq_crash_helper <report file> <segv|fpe|ill|abrt|none> <info file>
// Before crashing it writes the path of the module holding the crashing function and the
// function's offset in it (hexadecimal) to the info file, one per line.
#include "platform/CrashSignals.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <dlfcn.h>

extern "C" __attribute__((noinline)) void crash_by_segv()
{
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
}

extern "C" __attribute__((noinline)) void crash_by_fpe()
{
    volatile int numerator = 7, zero = 0;
    volatile int result = numerator / zero;
    (void) result;
}

extern "C" __attribute__((noinline)) void crash_by_ill()
{
    __builtin_trap();
}

extern "C" __attribute__((noinline)) void crash_by_abrt()
{
    std::abort();
}

extern "C" __attribute__((noinline)) void no_crash() {}

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;

    void (*crash)() = no_crash;
    if (std::strcmp(argv[2], "segv") == 0)
        crash = crash_by_segv;
    else if (std::strcmp(argv[2], "fpe") == 0)
        crash = crash_by_fpe;
    else if (std::strcmp(argv[2], "ill") == 0)
        crash = crash_by_ill;
    else if (std::strcmp(argv[2], "abrt") == 0)
        crash = crash_by_abrt;

    if (!qvr_platform::CrashSignals::install(juce::File(argv[1]), " Crash Helper 1.0"))
        return 3;

    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(crash), &info) != 0)
    {
        std::ofstream out(argv[3]);
        out << info.dli_fname << "\n"
            << std::hex
            << (reinterpret_cast<uintptr_t>(reinterpret_cast<void*>(crash)) -
                reinterpret_cast<uintptr_t>(info.dli_fbase))
            << "\n";
    }

    crash();
    return 0;
}
