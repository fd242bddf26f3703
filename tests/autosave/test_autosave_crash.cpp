// A child process edits and auto-saves without pause until it is killed with SIGKILL; a restart
// then finds the last completed save (or the one in progress when it had finished), never a lost
// or broken file.
#include "AutoSaveFixture.h"

#include "platform/Folders.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using tq_test::AutoSaveFixture;

namespace
{
constexpr const char* child_root_variable = "TQ_AUTOSAVE_CHILD_ROOT";
constexpr const char* drift = "/osc0/drift";

int value_for(int iteration)
{
    return iteration % 100 + 1;
}

juce::File progress_file(const juce::File& user_folder)
{
    return user_folder.getChildFile("progress.txt");
}
} // namespace

// The child's side: runs only when the crash test starts this executable as its child.
TEST(AutoSaveChild, SavesUntilKilled)
{
    const char* root = std::getenv(child_root_variable);
    if (root == nullptr)
        GTEST_SKIP() << "runs only as the child of the crash test";
    qvr_platform::Folders::set_data_root(juce::File(root));
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);

    tq_test::Preset_Test_App app;
    app.init_data_once(false);
    app.get_midi_processor()->start();
    auto& store = *app.get_presets();
    auto* parameter = app.get_parameters()->find(drift);
    ASSERT_NE(parameter, nullptr);
    const auto progress = progress_file(app.get_user_folder());

    for (int i = 1; i < 10000000; ++i)
    {
        parameter->set_val(value_for(i), false, false);
        store.get_preset(5, false, true, false)->set_value(drift, value_for(i), false);
        ASSERT_TRUE(app.get_auto_save().save_edit_buffer(true));
        ASSERT_TRUE(app.auto_save_presets(5, false, true, false));
        ASSERT_TRUE(qvr_platform::replace_file_with_text(progress, juce::String(i)));
    }
}

TEST_F(AutoSaveFixture, KilledBetweenSavesLosesOnlyTheEditsSinceTheLastSave)
{
    start(); // a first session leaves the store's files
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const std::string exe = self.toStdString();
    const std::string filter = "--gtest_filter=AutoSaveChild.SavesUntilKilled";
    const std::string variable =
        std::string(child_root_variable) + "=" + data_root.root().getFullPathName().toStdString();

    std::vector<std::string> environment_texts;
    for (char** e = environ; *e != nullptr; ++e)
        environment_texts.emplace_back(*e);
    environment_texts.push_back(variable);
    std::vector<char*> environment;
    for (auto& text : environment_texts)
        environment.push_back(text.data());
    environment.push_back(nullptr);

    const auto progress = progress_file(user_folder());
    int previous = 0;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        progress.deleteFile();
        const char* const args[] = {exe.c_str(), filter.c_str(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, const_cast<char* const*>(args),
                              environment.data()),
                  0);

        // Kill it at a moment of its own choosing: some saves in, anywhere in the next one, and
        // always later than last round's kill, however far the child ran ahead then.
        const int wanted = std::max(5 + round * 7, previous + 1);
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (progress.loadFileAsString().getIntValue() < wanted &&
               juce::Time::getMillisecondCounter() < deadline)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                FAIL() << "the child ended by itself";
            juce::Thread::sleep(round); // the poll's step, longer each round
        }
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);

        const int done = progress.loadFileAsString().getIntValue();
        ASSERT_GE(done, wanted);
        ASSERT_NE(done, previous);
        previous = done;
        const int saved = value_for(done), next_save = value_for(done + 1);

        // Both files are whole documents holding the last completed save or the one after it.
        for (const auto& file : {edit_buffer_file(), patches().getChildFile("Patch_5.xml")})
        {
            auto document = juce::parseXML(file);
            ASSERT_NE(document, nullptr) << file.getFullPathName();
            EXPECT_TRUE(document->hasTagName("Tonquill-VirePatches"));
        }
        auto restarted_app = restarted();
        const int buffer_value = restarted_app->get_parameters()->find(drift)->get_value();
        const int preset_value = value_of(*restarted_app->get_presets(), 5, drift);
        EXPECT_TRUE(buffer_value == saved || buffer_value == next_save)
            << buffer_value << " after save " << done;
        EXPECT_TRUE(preset_value == saved || preset_value == next_save)
            << preset_value << " after save " << done;
    }
}
