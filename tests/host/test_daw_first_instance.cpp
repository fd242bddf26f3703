// The first instance of the plug-in in a process, as a user meets it in a real DAW: Ardour's
// headless session tool (ardour7-lua, Dummy audio backend) creates a session on an empty data folder
// and inserts the plug-in on a MIDI track, in a process of its own, beside the empty JUCE instrument
// built the same way (tests/support/empty_plugin) in the same format. Ardour's time to create the
// plug-in and insert it (its first activation included) is printed for both, medians of three runs
// taken in turns, with their ratio (the goal is at most 1.5x). Speed is not asserted here (it moves
// with the load of the machine): only that every instance loaded.
#include "ArdourTool.h"
#include "HostSupport.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace
{

using namespace tq_ardour;

/** One format: the empty instrument's and ours, with the names Ardour lists them under. */
struct Pair
{
    const char* label;
    Format empty;
    Format ours;
};

/** Median of the figures (they are few). */
double median(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures.empty() ? 0.0 : figures[figures.size() / 2];
}

class ArdourFirstInstance : public testing::TestWithParam<bool>
{
};

std::string format_name(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "Vst3" : "Vst2";
}

constexpr int runs = 3;

} // namespace

TEST_P(ArdourFirstInstance, LoadsInASessionAndPrintsItsTimeBesideTheEmptyInstrument)
{
    const auto skip = reason_to_skip();
    if (!skip.empty())
        GTEST_SKIP() << skip;
    const bool vst3_format = GetParam();
    const Format formats[2] = {vst3_format ? vst3(juce::File{TQ_EMPTY_VST3_PATH})
                                           : vst2(juce::File{TQ_EMPTY_VST2_PATH}),
                               vst3_format ? vst3() : vst2()};
    const char* const names[2] = {"Tonquill-Empty", "Tonquill-Vire"};

    const tq_test::TempDataRoot scratch;
    // Ardour's home (its plug-in cache) per instrument: the session tool reads only that cache,
    // which the scanner writes.
    const auto environment = [&](int which, const juce::File& data)
    {
        const auto home = scratch.root().getChildFile("home_" + juce::String(which));
        return juce::StringArray{"LD_LIBRARY_PATH=" + ardour_folder().getFullPathName(),
                                 "HOME=" + home.getFullPathName(),
                                 "TONQUILL_DATA_ROOT=" + data.getFullPathName(),
                                 juce::String(formats[which].search_variable) + "=" +
                                     formats[which].search_folder.getFullPathName()};
    };
    for (int which = 0; which < 2; ++which)
    {
        ASSERT_TRUE(scratch.root().getChildFile("home_" + juce::String(which)).createDirectory());
        const auto scan = run(environment(which, scratch.root()),
                              {ardour_folder().getChildFile(formats[which].scanner).getFullPathName(),
                               "--force", formats[which].binary.getFullPathName()});
        ASSERT_EQ(scan.exit_code, 0) << names[which] << ": " << tail_of(scan.output);
    }

    // Runs in turns (the empty one first, then ours first), so that both see the same load.
    std::vector<double> ms[2];
    for (int r = 0; r < runs; ++r)
        for (int k = 0; k < 2; ++k)
        {
            const int which = (r + k) % 2;
            const auto folder =
                scratch.root().getChildFile("run_" + juce::String(r) + "_" + juce::String(which));
            const auto data = folder.getChildFile("data");
            ASSERT_TRUE(data.createDirectory());
            const auto timing = folder.getChildFile("timing.txt");
            auto env = environment(which, data);
            env.addArray({"TQ_STEP=save",
                          "TQ_SESSION_DIR=" + folder.getChildFile("session").getFullPathName(),
                          juce::String("TQ_PLUGIN=") + names[which],
                          juce::String("TQ_TYPE=") + formats[which].ardour_type,
                          "TQ_VALUES=" + folder.getChildFile("values.txt").getFullPathName(),
                          "TQ_TIMING=" + timing.getFullPathName()});
            const auto session =
                run(env, {session_tool().getFullPathName(), session_script().getFullPathName()});
            ASSERT_EQ(session.exit_code, 0) << names[which] << ": " << tail_of(session.output);
            const auto us = timing.loadFileAsString().trim().getLargeIntValue();
            ASSERT_GT(us, 0) << names[which] << ": no time of the insert was written";
            ms[which].push_back((double)us / 1000.0);
            if (which == 1)
            {
                // Ardour shows the plug-in with its parameters, as in any session.
                juce::StringArray controls;
                controls.addLines(folder.getChildFile("values.txt").loadFileAsString().trim());
                EXPECT_GT(controls.size(), 250) << "run " << r;
            }
        }
    const double empty = median(ms[0]), ours = median(ms[1]);
    const double ratio = empty > 0.0 ? ours / empty : 0.0;
    std::cout << "[ ardour   ] " << formats[1].label
              << " first instance in a session on an empty data folder "
              << "(medians of " << runs << "): empty JUCE instrument " << juce::String(empty, 2)
              << " ms, ours " << juce::String(ours, 2) << " ms, ratio " << juce::String(ratio, 2)
              << " (goal 1.5)" << std::endl;
    RecordProperty("empty_ms", juce::String(empty, 2).toStdString());
    RecordProperty("ours_ms", juce::String(ours, 2).toStdString());
    RecordProperty("ratio", juce::String(ratio, 2).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Formats, ArdourFirstInstance, testing::Values(true, false), format_name);
