/*
 * Launches a program with fork and execve, sends its output to a log file and polls for its end.
 * running() is where the end gets noticed: it stores the wait status and sets ended, and wait()
 * loops on it. ending() reads just that stored state, so it says "still running" until one of
 * those two has seen the end.
 */
#include "ProductProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace tq_walk
{

ProductProcess::ProductProcess(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment,
                               const std::string& log_file)
    : log(log_file)
{
    // Must be complete before envp takes pointers into it, since growing the vector could move the
    // strings.
    std::vector<std::string> env_texts;
    for (const auto& [name, value] : environment)
        env_texts.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env_texts)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const int out = open(log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid = fork();
    if (pid == 0)
    {
        // The child: only async-signal-safe calls until exec.
        if (out >= 0)
        {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        const int null_in = open("/dev/null", O_RDONLY);
        if (null_in >= 0)
            dup2(null_in, STDIN_FILENO);
        setpgid(0, 0); // its own process group: what it starts goes with it
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    if (out >= 0)
        close(out);
}

ProductProcess::~ProductProcess()
{
    if (pid > 0 && !ended)
    {
        // A negative pid signals the whole group; the second kill covers a child that has not
        // reached setpgid yet.
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

bool ProductProcess::running()
{
    if (pid <= 0 || ended)
        return false;
    // WNOHANG returns 0 at once while the child runs.
    if (waitpid(pid, &status, WNOHANG) == pid)
        ended = true;
    return !ended;
}

std::optional<int> ProductProcess::wait(int timeout_ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (running())
    {
        if (std::chrono::steady_clock::now() > end)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the poll's step
    }
    if (pid <= 0)
        return std::nullopt;
    // For example, SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ProductProcess::ending() const
{
    if (!ended)
        return "still running";
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
}

std::string ProductProcess::output_tail(int lines) const
{
    std::ifstream in(log);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    std::ostringstream text;
    // With 50 lines stored and 30 wanted, starts at index 20; the comparison keeps the unsigned
    // subtraction from wrapping when fewer are stored.
    for (size_t i = all.size() > (size_t)lines ? all.size() - (size_t)lines : 0; i < all.size(); ++i)
        text << "    " << all[i] << "\n";
    return text.str();
}

} // namespace tq_walk
