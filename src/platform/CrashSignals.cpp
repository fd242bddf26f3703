/*
 * Builds a crash report in two phases: install() prepares while the process runs normally, and
 * on_crash_signal() writes when a signal arrives. Installation keeps the report path, header
 * suffix and time zone offset in static storage and registers the handler. The handler passes to
 * write_report(), which composes each text line in a stack buffer with the crash_text functions
 * and sends it through write_all(). Those functions pass a position along, each continuing where
 * the previous one stopped.
 */
#include "platform/CrashSignals.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

namespace qvr_platform
{
namespace crash_text
{

int append(char* out, int pos, int cap, const char* text) noexcept
{
    // A position outside the buffer comes back unchanged with nothing written, so a chain of
    // appends needs no check between its steps.
    if (pos < 0 || pos >= cap)
        return pos;
    // The last byte is kept for the zero: with cap 8 and pos 5, "abcd" adds only "ab" and the
    // answer is 7.
    while (text != nullptr && *text != 0 && pos < cap - 1)
        out[pos++] = *text++;
    out[pos] = 0;
    return pos;
}

int append_hex(char* out, int pos, int cap, std::uint64_t value) noexcept
{
    // Sixteen digits hold 64 bits, plus one byte for the zero. They come out lowest first, 0x1f as
    // 'f' then '1', so the second loop reverses them.
    char digits[17];
    int n = 0;
    do
    {
        digits[n++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    char text[17];
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = 0;
    return append(out, pos, cap, text);
}

int append_decimal(char* out, int pos, int cap, std::uint64_t value) noexcept
{
    char digits[21];
    int n = 0;
    do
    {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char text[21];
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = 0;
    return append(out, pos, cap, text);
}

int append_date_time(char* out, int pos, int cap, std::int64_t local_seconds) noexcept
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

    // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
    std::int64_t days = local_seconds / 86400;
    std::int64_t secs = local_seconds % 86400;
    // Division truncates towards zero, so a time before 1970 leaves a negative remainder: -1
    // becomes second 86399 of day -1.
    if (secs < 0)
    {
        secs += 86400;
        --days;
    }
    // Counting from 1 March of year 0 puts the leap day at the end of a year. An era is 400 years,
    // or 146097 days. Day 0 gives z 719468, era 4, doe 135080, yoe 369 and doy 306.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March, and five of them from there take 153 days. A doy of 306 gives mp
    // 10, day 1, month 1, and a year of 369 + 1600 + 1 = 1970, because January and February belong
    // to the next calendar year.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);

    const auto hours = secs / 3600, minutes = secs / 60 % 60, seconds = secs % 60;

    pos = append_decimal(out, pos, cap, (std::uint64_t) day);
    pos = append(out, pos, cap, " ");
    pos = append(out, pos, cap, months[month - 1]);
    pos = append(out, pos, cap, " ");
    pos = append_decimal(out, pos, cap, (std::uint64_t) year);
    pos = append(out, pos, cap, " ");
    pos = append_decimal(out, pos, cap, (std::uint64_t) hours);
    pos = append(out, pos, cap, minutes < 10 ? ":0" : ":");
    pos = append_decimal(out, pos, cap, (std::uint64_t) minutes);
    pos = append(out, pos, cap, seconds < 10 ? ":0" : ":");
    return append_decimal(out, pos, cap, (std::uint64_t) seconds);
}

int append_exception_line(char* out, int pos, int cap, std::uint64_t code, const char* module,
                          std::uint64_t offset) noexcept
{
    pos = append(out, pos, cap, "exception 0x");
    pos = append_hex(out, pos, cap, code);
    pos = append(out, pos, cap, " at ");
    pos = append(out, pos, cap, module);
    pos = append(out, pos, cap, " + 0x");
    pos = append_hex(out, pos, cap, offset);
    return append(out, pos, cap, "\n");
}

} // namespace crash_text

namespace
{
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int max_frames = 128;

// Prepared at installation, read by the handler.
char report_path[4096];
char header_suffix[512];
std::atomic<long> utc_offset_seconds{0};
std::atomic<bool> handlers_installed{false};
std::atomic<bool> handling{false};
alignas(16) char alternate_stack[64 * 1024];

void write_all(int fd, const char* text, int length) noexcept
{
    // write(2) may take only part of the text, so the rest is sent again; an error or zero ends
    // the attempt.
    while (length > 0)
    {
        const auto written = ::write(fd, text, (size_t) length);
        if (written <= 0)
            return;
        text += written;
        length -= (int) written;
    }
}

/** The address of the instruction that raised the signal. */
void* faulting_address(const siginfo_t* info, void* context) noexcept
{
    // The saved program counter is preferred to si_addr, which for a bad memory access names the
    // data address and not the instruction.
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    if (uc != nullptr)
        return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    if (uc != nullptr)
        return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    if (uc != nullptr)
        return reinterpret_cast<void*>(uc->uc_mcontext.pc);
#else
    (void) uc;
#endif
    return info != nullptr ? info->si_addr : nullptr;
}

void write_report(int signal_number, siginfo_t* info, void* context) noexcept
{
    const int fd = ::open(report_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;

    char line[1024 + sizeof(report_path)];
    const int cap = (int) sizeof(line);

    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    int pos =
        crash_text::append_date_time(line, 0, cap, (std::int64_t) now.tv_sec + utc_offset_seconds.load());
    pos = crash_text::append(line, pos, cap, header_suffix);
    pos = crash_text::append(line, pos, cap, "\n");
    write_all(fd, line, pos);

    const auto* address = faulting_address(info, context);
    Dl_info module{};
    const char* module_path = "";
    std::uintptr_t base = 0;
    // When no module is found, the base stays 0 and the offset printed is the whole address; with
    // base 0x400000, address 0x401234 prints as 0x1234.
    if (address != nullptr && ::dladdr(address, &module) != 0 && module.dli_fname != nullptr)
    {
        module_path = module.dli_fname;
        base = reinterpret_cast<std::uintptr_t>(module.dli_fbase);
    }
    pos = crash_text::append_exception_line(line, 0, cap, (std::uint64_t) signal_number, module_path,
                                            reinterpret_cast<std::uintptr_t>(address) - base);
    write_all(fd, line, pos);

    void* frames[max_frames];
    const int count = ::backtrace(frames, max_frames);
    ::backtrace_symbols_fd(frames, count, fd);
    write_all(fd, "\n", 1);
    ::close(fd);
}

// The action's mask keeps the raised signal pending until this handler returns; the default action
// then ends the process with the original signal number.
void on_crash_signal(int signal_number, siginfo_t* info, void* context)
{
    // A crash inside the handler, or a second crashing thread, ends the process at once.
    if (!handling.exchange(true))
        write_report(signal_number, info, context);

    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

bool copy_text(char* destination, size_t size, const char* text)
{
    const auto length = std::strlen(text);
    if (length >= size)
        return false;
    std::memcpy(destination, text, length + 1);
    return true;
}
} // namespace

bool CrashSignals::install(const juce::File& report_file, const juce::String& suffix)
{
    // Both texts are checked in local copies first, so one that is too long leaves the earlier
    // installation untouched.
    char path[sizeof(report_path)];
    char text[sizeof(header_suffix)];
    if (!copy_text(path, sizeof(path), report_file.getFullPathName().toRawUTF8()) ||
        !copy_text(text, sizeof(text), suffix.toRawUTF8()))
        return false;

    // Block the signals while the texts change, so a crash never reads half of one.
    sigset_t crash_set, previous;
    sigemptyset(&crash_set);
    for (int s : crash_signals)
        sigaddset(&crash_set, s);
    pthread_sigmask(SIG_BLOCK, &crash_set, &previous);
    std::memcpy(report_path, path, sizeof(path));
    std::memcpy(header_suffix, text, sizeof(text));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) != nullptr)
        utc_offset_seconds = local.tm_gmtoff;

    // A later call stops here: it has renewed the texts and the offset, and the handlers are
    // registered only once.
    if (handlers_installed.exchange(true))
        return true;

    // The first unwind loads the unwinder (and allocates); do it now, not inside the handler.
    void* frames[4];
    ::backtrace(frames, 4);

    // A stack overflow leaves no stack for the handler on this thread; give it its own.
    stack_t alternate{};
    // sigaltstack() applies to the calling thread alone, so the thread of the first install() is
    // the one that gets this stack.
    alternate.ss_sp = alternate_stack;
    alternate.ss_size = sizeof(alternate_stack);
    ::sigaltstack(&alternate, nullptr);

    struct sigaction action
    {
    };
    action.sa_sigaction = on_crash_signal;
    // SA_SIGINFO supplies the context that faulting_address() reads, SA_ONSTACK selects the
    // alternate stack, and SA_RESETHAND restores the default action on entry.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : crash_signals)
        sigaddset(&action.sa_mask, s);
    for (int s : crash_signals)
        ::sigaction(s, &action, nullptr);
    return true;
}

bool CrashSignals::is_installed() noexcept
{
    return handlers_installed.load();
}

} // namespace qvr_platform
