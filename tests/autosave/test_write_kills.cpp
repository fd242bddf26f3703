// A child process replaces files with the product's safe write without pause and is killed with
// SIGKILL at random moments, most of them in the middle of a write; after each kill every file
// holds a whole document, never one older than the last write the child completed.
#include "TestSupport.h"
#include "WriteChildDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr int child_files = 6;
constexpr int kill_rounds = 30;

/** The child's progress lines ("<file> <generation>") read so far. */
struct Child_Progress
{
    std::string pending;
    std::map<int, long long> completed; ///< the last completed generation of each file
    int lines = 0;

    /** Reads what the pipe holds, waiting at most `wait_ms` for the first bytes; false when
        nothing came (or the pipe is closed). */
    bool read_from(int fd, int wait_ms)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, wait_ms) <= 0)
            return false;
        char buffer[4096];
        const auto n = ::read(fd, buffer, sizeof(buffer));
        if (n <= 0)
            return false;
        pending.append(buffer, (size_t)n);
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n'))
        {
            const auto line = juce::String(pending.substr(0, end));
            pending.erase(0, end + 1);
            completed[line.upToFirstOccurrenceOf(" ", false, false).getIntValue()] =
                line.fromFirstOccurrenceOf(" ", false, false).getLargeIntValue();
            ++lines;
        }
        return true;
    }
};

/** The temporary files a write leaves while it runs (".<name>.tmp"). */
int count_temporaries(const juce::File& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.getFullPathName().toStdString()))
    {
        const auto name = entry.path().filename().string();
        count += name.size() > 5 && name[0] == '.' && name.compare(name.size() - 4, 4, ".tmp") == 0 ? 1 : 0;
    }
    return count;
}
} // namespace

TEST(WriteKills, EveryFileWrittenBeforeAKillReadsBackWhole)
{
    tq_test::TempDataRoot root;
    const auto folder = root.root().getChildFile("kills");
    ASSERT_TRUE(folder.createDirectory());
    juce::Random random(20261217);
    Child_Progress progress;
    int mid_write_kills = 0;

    for (int round = 0; round < kill_rounds; ++round)
    {
        SCOPED_TRACE(round);
        const int temporaries_before = count_temporaries(folder);
        int out[2];
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // Each round writes generations of its own, after every earlier round's.
        const auto first = std::to_string((round + 1) * 1000000LL);
        const auto path = folder.getFullPathName().toStdString();
        const auto count = std::to_string(child_files);
        const char* const args[] = {TQ_WRITE_CHILD, path.c_str(), first.c_str(), count.c_str(), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, TQ_WRITE_CHILD, &actions, nullptr, const_cast<char* const*>(args),
                                        environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ASSERT_EQ(spawned, 0);

        // Some writes in (a different number each round), then a random moment of the next ones.
        const int wanted = progress.lines + 1 + random.nextInt(2 * child_files);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (progress.lines < wanted && std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                FAIL() << "the child ended by itself with " << status;
            progress.read_from(out[0], 100);
        }
        ASSERT_GE(progress.lines, wanted) << "the child wrote nothing for 30 s";
        std::this_thread::sleep_for(std::chrono::microseconds(random.nextInt(5000))); // the random moment
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        while (progress.read_from(out[0], 0))
            ; // what the child reported before it died
        ::close(out[0]);
        // A temporary file the kill left behind: it came in the middle of a write.
        mid_write_kills += count_temporaries(folder) > temporaries_before ? 1 : 0;

        // Every file the child completed holds that write or a later one, each a whole document.
        const long long newest = (round + 1) * 1000000LL + 1000000LL;
        for (int n = 0; n < child_files; ++n)
        {
            SCOPED_TRACE(n);
            const auto file = tq_test::write_child_file(folder, n);
            const auto done = progress.completed.find(n);
            if (done == progress.completed.end() && !file.exists())
                continue; // never written yet
            ASSERT_TRUE(file.existsAsFile());
            juce::MemoryBlock bytes;
            ASSERT_TRUE(file.loadFileAsData(bytes));
            const std::string text(static_cast<const char*>(bytes.getData()), bytes.getSize());
            const auto generation = tq_test::write_child_generation(text, n);
            ASSERT_GT(generation, 0) << "a damaged first line: " << text.substr(0, 40);
            EXPECT_TRUE(text == tq_test::write_child_document(n, generation)) << "a damaged document";
            if (done != progress.completed.end())
            {
                EXPECT_GE(generation, done->second) << "a completed write was lost";
            }
            EXPECT_LT(generation, newest);
        }
    }
    EXPECT_GT(mid_write_kills, 0) << "no kill came in the middle of a write";
    std::cout << "[          ] " << kill_rounds << " kills, " << mid_write_kills << " in the middle of a write\n";
}
