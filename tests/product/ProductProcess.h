#pragma once
// A program started as a user starts it: a process of its own with the environment given (and
// nothing else of the test's), its output kept in a file.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tq_walk
{

class ProductProcess
{
public:
    /** Starts `arguments` (the program first) with exactly `environment`; stdout and stderr go to
        `log_file`. */
    ProductProcess(const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment, const std::string& log_file);
    /** Kills the process when it still runs. */
    ~ProductProcess();

    ProductProcess(const ProductProcess&) = delete;
    ProductProcess& operator=(const ProductProcess&) = delete;

    bool started() const noexcept { return pid > 0; }
    int id() const noexcept { return pid; }

    /** Whether the process is still running. */
    bool running();

    /** Waits up to `timeout_ms` for the process to end: its exit code, or none while it runs.
        A process ended by a signal answers 128 + the signal's number. */
    std::optional<int> wait(int timeout_ms);

    /** How the process ended, for failure messages ("exit code 0", "killed by signal 11"). */
    std::string ending() const;

    /** The last `lines` lines of its output. */
    std::string output_tail(int lines = 30) const;

private:
    int pid = -1;
    int status = 0;
    bool ended = false;
    std::string log;
};

} // namespace tq_walk
