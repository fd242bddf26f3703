// Seeded random journeys through the standalone program (see Journey.h). Each seed is a CTest
// test: the seed makes the steps (RapidCheck's generators on a random source of that seed), the
// journey runs them and checks every invariant after every step, and a failing journey is cut
// down by RapidCheck to the shortest one that still fails, which the failure prints with the seed.
//
// Seeds: every run takes the corpus (corpus_seeds.txt beside this file) and ten fresh seeds, taken
// from the clock or from TQ_JOURNEY_SEEDS ("123,456,..."). Each seed is printed before its journey
// runs ("journey seed N"). A fresh seed that fails is a defect found: cut it down, fix the
// product, and add the seed to corpus_seeds.txt (one seed a line), so that every later run takes
// it too; a fixed journey (below) keeps the cut-down steps.
//
// By hand: TQ_JOURNEY_SEED=<seed> [TQ_JOURNEY_STEPS=<steps>] test_journeys
//          --gtest_filter=Journeys.FromEnvironment
// TQ_JOURNEY_SHRINK=0 reports the journey as it failed, without cutting it down.
// Each journey prints what it waited for (JourneyRig.h tells what counts) and where its time went;
// the program prints the totals at its end and adds them to the file TQ_JOURNEY_TALLY names, if any (scripts/test.sh
// prints the label's total from it).
#include "Journey.h"
#include "ZurezuJourney.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <fstream>
#include <sstream>

using tq_journey::Step;

namespace
{
#define NEEDS_DISPLAY()                                                                                      \
    if (std::getenv("DISPLAY") == nullptr)                                                                   \
    GTEST_SKIP() << "needs a display (scripts/test.sh runs journeys under Xvfb with a window manager)"

constexpr int default_steps = 200;
constexpr int fresh_seeds = 10;
/** Cutting a failing journey down stops after this long (the shortest failing journey found by
    then is reported), so that a failure is reported within the test's time-out. */
constexpr int shrink_budget_seconds = 200;

int env_int(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0 ? std::atoi(value) : fallback;
}

rc::Gen<Step> step_gen()
{
    return rc::gen::map(rc::gen::tuple(rc::gen::inRange(0, 1 << 16), rc::gen::inRange(0, 1 << 12),
                                       rc::gen::inRange(0, 1 << 12), rc::gen::inRange(0, 4)),
                        [](const std::tuple<int, int, int, int>& t) {
                            return Step{std::get<0>(t), std::get<1>(t), std::get<2>(t), std::get<3>(t)};
                        });
}

/** The journey of a seed: `length` steps from a random source of that seed. */
std::vector<Step> journey_of(uint64_t seed, int length)
{
    return rc::gen::container<std::vector<Step>>((size_t)length, step_gen())(rc::Random(seed),
                                                                             rc::kNominalSize)
        .value();
}

/** The seeds every run takes: those of `file` (corpus_seeds.txt, one a line, '#' starts a
    comment). */
std::vector<int> corpus_seeds(const char* file = TQ_JOURNEY_CORPUS)
{
    std::vector<int> seeds;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
    {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            seeds.push_back(std::atoi(line.c_str()));
    }
    return seeds;
}

/** The `index`-th fresh seed of this run: from TQ_JOURNEY_SEEDS when it names one, else from
    the clock (never a seed of the corpus's range). */
uint64_t fresh_seed(int index)
{
    const auto listed = juce::StringArray::fromTokens(
        juce::SystemStats::getEnvironmentVariable("TQ_JOURNEY_SEEDS", {}), ",", "");
    if (index < listed.size() && listed[index].trim().isNotEmpty())
        return (uint64_t)listed[index].trim().getLargeIntValue();
    const auto now = (uint64_t)std::chrono::system_clock::now().time_since_epoch().count();
    return 1000 + (now / 1000 + (uint64_t)index * 7919) % 2000000000ull;
}

/** What every journey of this program waited for, and where their time went. */
tq_journey::Waits all_waits;
tq_journey::Times all_times;

void print_waits(const std::string& who, const tq_journey::Waits& w)
{
    std::cout << who << " waited for the X server: " << w.syncs << " X syncs, " << w.deliveries
              << " input deliveries, " << w.rounds << " wait rounds (at most " << w.most_in_one_action
              << " in one action" << (w.most_where.isNotEmpty() ? ": " + w.most_where.toStdString() : "")
              << "), the window picked in the task bar " << w.reactivations << " times" << std::endl;
}

/** Prints the program's total waits at its end, and adds them to the tally file. */
class Wait_Totals : public ::testing::Environment
{
public:
    void TearDown() override
    {
        print_waits("this program's journeys", all_waits);
        std::cout << "this program's journeys' time: " << all_times.summary() << std::endl;
        if (const char* tally = std::getenv("TQ_JOURNEY_TALLY"); tally != nullptr && *tally != 0)
            std::ofstream(tally, std::ios::app)
                << all_waits.syncs << " " << all_waits.deliveries << " " << all_waits.rounds << "\n";
    }
};
const auto* const wait_totals = ::testing::AddGlobalTestEnvironment(new Wait_Totals);

/** Holds the display for this program's journeys: a journey run beside another on the same
    display (CTest running the label on several jobs without a resource file naming a display for
    each) waits for it instead of taking its pointer and keyboard. */
class Display_Lock : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == 0)
            return;
        const auto path = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getChildFile(".tq-journeys-display-" +
                                            juce::String(display).retainCharacters("0123456789.") + ".lock")
                              .getFullPathName();
        fd = ::open(path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return; // nothing to wait on: the journeys run as they would alone
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return;
        std::cout << "another program's journeys run on display " << display << ": waiting for them"
                  << std::endl;
        ::flock(fd, LOCK_EX);
    }
    void TearDown() override
    {
        if (fd >= 0)
            ::close(fd); // the lock goes with it
        fd = -1;
    }

private:
    int fd = -1;
};
const auto* const display_lock = ::testing::AddGlobalTestEnvironment(new Display_Lock);

/** How a journey ended: the failure's message (empty when every invariant held) and the number
    of steps begun. */
struct Outcome
{
    std::string failure;
    size_t steps = 0;
};

/** The synthesizer a journey drives. */
enum class Synth
{
    vire,
    zurezu
};

template <typename J> Outcome run_journey_of(const std::vector<Step>& steps)
{
    Outcome out;
    J journey;
    try
    {
        journey.run(steps);
    }
    catch (const std::exception& e)
    {
        out.failure = e.what();
    }
    out.steps = (size_t)journey.steps_taken();
    const auto w = journey.rig.waits();
    print_waits("the journey", w);
    const auto times = journey.rig.times();
    std::cout << "the journey's time: " << times.summary() << std::endl;
    all_times.add(times);
    all_waits.syncs += w.syncs;
    all_waits.deliveries += w.deliveries;
    all_waits.rounds += w.rounds;
    all_waits.reactivations += w.reactivations;
    if (w.most_in_one_action > all_waits.most_in_one_action)
    {
        all_waits.most_in_one_action = w.most_in_one_action;
        all_waits.most_where = w.most_where;
    }
    return out;
}

Outcome run_journey(const std::vector<Step>& steps, Synth synth = Synth::vire)
{
    return synth == Synth::zurezu ? run_journey_of<tq_journey::Zurezu_Journey>(steps)
                                  : run_journey_of<tq_journey::Journey>(steps);
}

/** A step as a failing journey lists it. */
std::string describe(const Step& step, Synth synth)
{
    if (synth == Synth::zurezu)
        return tq_journey::describe_zurezu_step(step).toStdString();
    std::ostringstream out;
    out << step;
    return out.str();
}

/** The invariant a journey's failure names ("(d)"), or empty when a step could not be taken (the
    rig's trouble with the program or the X server rather than a broken invariant). */
std::string invariant_of(const std::string& failure)
{
    return failure.rfind('(', 0) == 0 ? failure.substr(0, failure.find(')') + 1) : std::string();
}

/** Runs the journey of `seed`; on failure cuts it down with RapidCheck and fails the test with the
    seed, the shortest failing journey and what broke. */
void check_seed(uint64_t seed, int length, Synth synth = Synth::vire)
{
    const std::string who = synth == Synth::zurezu ? "Zurezu journey seed " : "journey seed ";
    const std::string filter = synth == Synth::zurezu ? "ZurezuJourneys.FromEnvironment" : "Journeys.FromEnvironment";
    std::cout << who << seed << std::endl;
    const auto all = journey_of(seed, length);
    const auto started = std::chrono::steady_clock::now();
    const auto first = run_journey(all, synth);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << who << seed << ": " << first.steps << " of " << length << " steps in " << seconds
              << " s" << std::endl;
    if (first.failure.empty())
        return;
    if (env_int("TQ_JOURNEY_SHRINK", 1) == 0)
    {
        ADD_FAILURE() << who << seed << " fails at step " << first.steps << " of " << length
                      << ": " << first.failure;
        return;
    }

    // The steps after the one that failed play no part; RapidCheck then removes chunks of the
    // others as long as the journey still fails the same way (a shorter journey that breaks the
    // same invariant, or again cannot take a step when that was the failure: a step the rig could
    // not take on the way is not the defect found), and the last such one's message stands.
    const auto invariant = invariant_of(first.failure);
    const std::vector<Step> steps(all.begin(), all.begin() + (std::ptrdiff_t)first.steps);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(shrink_budget_seconds);
    const rc::Gen<std::vector<Step>> fixed(
        [steps](const rc::Random&, int)
        {
            return rc::shrinkable::shrinkRecur(steps, [](const std::vector<Step>& s)
                                               { return rc::shrink::removeChunks(s); });
        });
    int runs = 0, runs_taken = 0;
    std::string last_failure = first.failure;
    std::vector<Step> shortest = steps;
    rc::detail::TestMetadata metadata;
    metadata.id = who + std::to_string(seed);
    rc::detail::TestParams params;
    params.seed = seed;
    params.maxSuccess = 1;
    params.maxSize = 0;
    const auto result = rc::detail::checkTestable(
        [&]
        {
            const auto candidate = *fixed;
            // Out of time: a candidate counts as passing, and the shortest failing one stands.
            if (++runs > 1 && std::chrono::steady_clock::now() > deadline)
                return;
            ++runs_taken;
            const auto outcome = run_journey(candidate, synth);
            const bool fails_the_same =
                !outcome.failure.empty() && invariant_of(outcome.failure) == invariant;
            if (fails_the_same && outcome.steps <= shortest.size())
            {
                shortest.assign(candidate.begin(), candidate.begin() + (std::ptrdiff_t)outcome.steps);
                last_failure = outcome.failure;
            }
            RC_ASSERT(!fails_the_same);
        },
        metadata, params);
    std::ostringstream listing;
    for (size_t i = 0; i < shortest.size(); ++i)
        listing << (i == 0 ? "" : ", ") << describe(shortest[i], synth);
    ADD_FAILURE() << who << seed << " (" << length << " steps) fails; cut down to "
                  << shortest.size() << " steps in " << runs_taken << " runs: [" << listing.str() << "]\n"
                  << "rerun: TQ_JOURNEY_SEED=" << seed << " TQ_JOURNEY_STEPS=" << length
                  << " test_journeys --gtest_filter=" << filter << "\n"
                  << last_failure
                  << (result.template is<rc::detail::SuccessResult>()
                          ? "\n(the cut-down journey did not fail again)"
                          : "");
}

class Journeys : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P(Journeys, EveryInvariantHoldsAfterEveryStep)
{
    NEEDS_DISPLAY();
    check_seed((uint64_t)GetParam(), env_int("TQ_JOURNEY_STEPS", default_steps));
}

INSTANTIATE_TEST_SUITE_P(Seeds, Journeys, ::testing::ValuesIn(corpus_seeds()));

class FreshJourneys : public ::testing::TestWithParam<int>
{
};

TEST_P(FreshJourneys, EveryInvariantHoldsAfterEveryStep)
{
    NEEDS_DISPLAY();
    check_seed(fresh_seed(GetParam()), env_int("TQ_JOURNEY_STEPS", default_steps));
}

INSTANTIATE_TEST_SUITE_P(Fresh, FreshJourneys, ::testing::Range(0, fresh_seeds));

TEST(Journeys, FromEnvironment)
{
    NEEDS_DISPLAY();
    const int seed = env_int("TQ_JOURNEY_SEED", 0);
    if (seed == 0)
        GTEST_SKIP() << "TQ_JOURNEY_SEED names the seed to run";
    check_seed((uint64_t)seed, env_int("TQ_JOURNEY_STEPS", default_steps));
}

// Journeys through the Zurezu (ZurezuJourney.h): its own small corpus (zurezu_corpus_seeds.txt)
// and two fresh seeds, 150 steps each, so that the label keeps its time.
namespace
{
constexpr int zurezu_steps = 150;
constexpr int zurezu_fresh_seeds = 2;

class ZurezuJourneys : public ::testing::TestWithParam<int>
{
};

class FreshZurezuJourneys : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P(ZurezuJourneys, EveryInvariantHoldsAfterEveryStep)
{
    NEEDS_DISPLAY();
    check_seed((uint64_t)GetParam(), env_int("TQ_JOURNEY_STEPS", zurezu_steps), Synth::zurezu);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ZurezuJourneys, ::testing::ValuesIn(corpus_seeds(TQ_ZUREZU_JOURNEY_CORPUS)));

TEST_P(FreshZurezuJourneys, EveryInvariantHoldsAfterEveryStep)
{
    NEEDS_DISPLAY();
    // Past the Vire journeys' fresh seeds of this run.
    check_seed(fresh_seed(fresh_seeds + GetParam()), env_int("TQ_JOURNEY_STEPS", zurezu_steps), Synth::zurezu);
}

INSTANTIATE_TEST_SUITE_P(Fresh, FreshZurezuJourneys, ::testing::Range(0, zurezu_fresh_seeds));

TEST(ZurezuJourneys, FromEnvironment)
{
    NEEDS_DISPLAY();
    const int seed = env_int("TQ_JOURNEY_SEED", 0);
    if (seed == 0)
        GTEST_SKIP() << "TQ_JOURNEY_SEED names the seed to run";
    check_seed((uint64_t)seed, env_int("TQ_JOURNEY_STEPS", zurezu_steps), Synth::zurezu);
}

namespace
{
/** Runs a fixed journey (steps written by their actions' names) and fails with what broke. */
void check_fixed(const std::vector<Step>& steps)
{
    const auto outcome = run_journey(steps);
    EXPECT_EQ(outcome.failure, "");
}
} // namespace

// Fixed journeys: each the shortest journey a seed cut down to when it found a defect.
TEST(JourneysFixed, AValueChosenFromAKnobsListMarksThePatchEdited)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    check_fixed(
        {step_of("pick-combo", 747, 1249), step_of("edit-knob", 958, 3655, tq_journey::Answer::cancel)});
}

TEST(JourneysFixed, ARenameKeepsTheMotionPagesEditMarked)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    check_fixed(
        {step_of("pick-step", 1193, 674), step_of("edit-motion", 3208, 2873), step_of("rename", 2969, 3815)});
}

TEST(JourneysFixed, APatchRefusedInTheBrowserCanBeChosenAgain)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::step_of;
    check_fixed(
        {step_of("browse", 3596, 3350, Answer::escape), step_of("browse", 1580, 1972, Answer::escape)});
}

TEST(JourneysFixed, AZoomChosenComesBackAfterARestart)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    // A step of the newer kinds restarts the program after it when (a + b) % 7 is 3 (with the
    // synthesizer plugged in for an even a / 2).
    check_fixed({step_of("zoom", 3, 0), step_of("zoom", 5, 5), step_of("restart", 0, 0)});
}

TEST(JourneysFixed, AWholePatchSentAfterARenameKeepsTheNewName)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    // "Rand" sends the whole patch (b % 3 not 0: no "Undo"), under the name the rename gave; a
    // step of the newer kinds restarts the program after it when (a + b) % 7 is 3 (with the
    // synthesizer plugged in for an even a / 2).
    check_fixed({step_of("rename", 1074, 281), step_of("randomise", 0, 1), step_of("randomise", 9, 1)});
}

TEST(JourneysFixed, AMorphedPatchStoresAndComesBackAfterARestart)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    // A patch edited and stored into B001, another picked; the morph from it towards B001 to
    // the slider's end (b 4: both choosers, then the end) and the restart that follows
    // (a + b = 17), then a store of the morphed patch and a restart.
    check_fixed({step_of("edit-knob", 958, 3650), step_of("store-slot", 5, 17), step_of("pick-step", 1, 0),
                 step_of("morph-choosing", 13, 4), step_of("store", 0, 0), step_of("restart", 0, 0)});
}

TEST(JourneysFixed, AMorphBackToABasicWaveSavesTheWaveAsStored)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    // "Rand" and a store give B001 other waves than the init patch's basic ones in B000; a morph
    // from B000 to B001 and back (b 4: both choosers, then the end; b 0: the start) leaves the
    // synthesizer's wavemore bytes where the way back left them, which a basic wave does not
    // read; the saved bank holds the basic waves with wavemore 4, as every patch image does.
    check_fixed({step_of("randomise", 0, 1), step_of("store-slot", 5, 17), step_of("pick-step", 1, 0),
                 step_of("morph-choosing", 14, 4), step_of("morph-choosing", 14, 0), step_of("store", 0, 0),
                 step_of("save-bank", 3, 0)});
}

TEST(JourneysFixed, ARenameComesBackAfterARestart)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    check_fixed({step_of("rename", 1074, 281), step_of("restart")});
}

TEST(JourneysFixed, APatchStoredJustBeforeARestartComesBackClean)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::step_of;
    check_fixed({step_of("store", 2867, 670, Answer::escape), step_of("restart")});
}

TEST(JourneysFixed, APatchWithoutDozaraDestinationsShowsItsOwnStartAndEnd)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    // D-Ozara 1 slot A takes "Arp > Swing", then another destination: each patch picked after
    // (its slot without a destination) shows its own start and end, whatever range came before.
    check_fixed({step_of("edit-dozara", 1752, 1857), step_of("pick-step", 0, 0),
                 step_of("edit-dozara", 3080, 516), step_of("pick-step", 1, 0), step_of("pick-step", 0, 0)});
}

TEST(JourneysFixed, APatchFileLoadedShowsItsDozaraPositions)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    // D-Ozara 1's position turned, saved to a patch file, another patch picked, the file loaded.
    check_fixed({step_of("edit-dozara", 2488, 3181), step_of("save-patch", 714, 2711),
                 step_of("pick-step", 0, 0), step_of("load-patch", 1736, 189)});
}

TEST(JourneysFixed, RenamingAnotherSlotInTheAuditionKeepsAFavouritesName)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    // A favourite kept under a name the slot then loses, applied on another slot; the audition
    // window renames a third slot.
    check_fixed({step_of("rename", 0, 7), step_of("favourites", 0, 0), step_of("pick-step", 0, 0),
                 step_of("favourites", 0, 1), step_of("audition", 5, 3)});
}

TEST(JourneysFixed, AnEditAndItsSlotOutliveARestartSoonAfterTheFirstStart)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    // The program is closed before the edit buffer's first timed save: the close keeps it.
    check_fixed({step_of("audition", 5, 2), step_of("edit-knob", 3, 3), step_of("restart")});
}

TEST(JourneysFixed, TheCurrentPatchChosenAgainInTheBrowserAsksBeforeItsEditsGo)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    // The browser's list marks another patch than the current one, which is then edited and
    // chosen in the list: the user is asked whether the edits go.
    check_fixed({step_of("browse", 1, 0), step_of("pick-step", 1, 0), step_of("edit-knob", 3, 3),
                 step_of("browse", 0, 0)});
}

TEST(JourneysFixed, TwoSlotsSwappedInTheAuditionKeepTheirMotionData)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    check_fixed({step_of("edit-motion", 978, 2321), step_of("store", 1120, 1602), step_of("audition", 0, 2),
                 step_of("pick-step", 1, 0), step_of("pick-step", 0, 0)});
}

TEST(JourneysFixed, TheAuditionsKeepButtonStoresThePatchThePagesShow)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    check_fixed({step_of("audition", 5, 0), step_of("pick-step", 0, 0), step_of("edit-knob", 2425, 4065),
                 step_of("save-patch", 3274, 392), step_of("pick-step", 1, 0), step_of("audition", 5, 1)});
}

TEST(JourneysFixed, ASlotDraggedInTheAuditionAfterAPatchFileIsCleanWhereItLands)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    // A patch file loaded counts its own edits; the press that drags a slot in the audition plays
    // that slot's stored patch, which the bar follows to where it lands: no edits against the file.
    check_fixed({step_of("save-patch", 0, 0), step_of("pick-step", 1, 0), step_of("load-patch", 0, 0),
                 step_of("audition", 5, 2)});
}

TEST(JourneysFixed, ADozaraEditStoredLosesItsEditedMark)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::step_of;
    // D-Ozara 1 given a destination and its position turned, then the patch stored in its slot:
    // the stored patch is the reference, so nothing shows as edited (nor after a pick and back).
    check_fixed({step_of("edit-dozara", 1752, 1857), step_of("edit-dozara", 2488, 3181),
                 step_of("store", 0, 0, Answer::ok), step_of("pick-step", 0, 0), step_of("pick-step", 1, 0)});
}

// A patch chosen on the synthesizer's own panel, with program changes followed ("Track Prog
// Change" in the settings): the presets bar moves to that slot and applies the stored patch, so that the
// combo, the status bar, the Store menu and the pages all name the patch the synthesizer plays.
TEST(JourneysFixed, AProgramChosenOnTheSynthesizerMovesTheBarToItsSlot)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    tq_journey::Rig rig(tq_journey::Journey::default_switches());
    tq_journey::Screen screen(rig);
    try
    {
        rig.start();
        rig.set_step("\"Track Prog Change\" ticked in the settings");
        auto* settings = screen.button("Settings");
        ASSERT_NE(settings, nullptr) << "the window shows no \"Settings\" tab";
        rig.click(*settings);
        rig.wait_for([&] { return screen.button("Track Prog Change") != nullptr; }, "the settings panel");
        rig.click(*screen.button("Track Prog Change"));
        rig.wait_for([&] { return screen.button("Track Prog Change")->getToggleState(); }, "the tick");

        rig.set_step("store into B005");
        rig.choose_in_menu(screen.bar_button("Store"), {"Bank B", "B005"});
        rig.wait_for([&] { return rig.prompt() != nullptr; }, "the store's name prompt");
        rig.answer(Answer::ok, "Pad From Synth");
        rig.wait_for([&] { return screen.read(false).combo == "B005: Pad From Synth"; }, "the bar on B005");

        rig.set_step("\"-\" to B004");
        rig.click(screen.bar_button("-"));
        rig.wait_for([&] { return screen.read(false).slot() == "B004"; }, "the bar on B004");
        rig.synth().clear_received();

        rig.set_step("program B005 chosen on the synthesizer");
        rig.synth().select_program(128 + 5);
        rig.wait_for([&] { return screen.read(false).slot() == "B005"; }, "the bar on B005", 5000);
        rig.await_controls();
        const auto shown = screen.read();
        EXPECT_EQ(shown.combo, "B005: Pad From Synth");
        EXPECT_EQ(shown.status_name(), "Pad From Synth");
        EXPECT_FALSE(shown.marked()) << shown.status;
        EXPECT_EQ(shown.store_slot(), "B005");
        EXPECT_EQ(shown.store_name(), "Pad From Synth");
        // The synthesizer chose the patch itself: nothing is sent back to it.
        for (const auto& m : rig.synth().received_midi())
            EXPECT_FALSE(m.isProgramChange()) << "a program change went back to the synthesizer";
    }
    catch (const tq_journey::Journey_Failure& failure)
    {
        FAIL() << rig.current_step() << ": " << failure.what();
    }
}

TEST(JourneysFixed, AStepEditBroughtBackByARestartShowsTheMarkAndTheAlert)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    // The step sequence edited, then the program restarted: the status bar's mark and Store's
    // alert both say the patch is edited.
    check_fixed({step_of("edit-seq", 3, 5), step_of("restart")});
}

TEST(JourneysFixed, APatchFileLoadedBringsTheMotionDataItHolds)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::step_of;
    // A motion edited and stored, the patch saved to a file, another patch chosen in the audition,
    // the file loaded: a patch file brings its motion back; a SysEx patch file (the synthesizer's
    // own dump) holds none and brings back the rest.
    for (const int sysex : {0, 1})
    {
        SCOPED_TRACE(sysex == 1 ? "SysEx patch file" : "patch file");
        check_fixed({step_of("edit-motion", 2387, 1076, Answer::cancel),
                     step_of("store-slot", 1602, 1779, Answer::ok), step_of("save-patch", 2012 + sysex, 2853),
                     step_of("audition", 2504, 2853, Answer::escape),
                     step_of("load-patch", 2926 + sysex, 3893)});
    }
}

TEST(JourneysFixed, ASlotDraggedInTheAuditionRightAfterAnotherDropSwapsToo)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::step_of;
    // Two drags in the audition, the second pressed while the first drop's image still fades out:
    // the second drag swaps its two slots as well, and the bar follows the patch dragged.
    check_fixed({step_of("edit-dozara", 4014, 2689, Answer::escape),
                 step_of("audition", 3647, 3510, Answer::ok), step_of("audition", 1653, 3838, Answer::ok)});
}

TEST(JourneysFixed, ADozaraDestinationNoPatchKeepsComesBackAfterARestart)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::step_of;
    // D-Ozara 3 aimed at "FM > FM 1 > [Manual]", a knob of the window only, puts it at its start;
    // the program restarted with the synthesizer unplugged shows it there again.
    check_fixed(
        {step_of("edit-dozara", 2378, 108, Answer::close), step_of("restart", 2071, 3311, Answer::cancel)});
}

TEST(JourneysFixed, ADozaraDestinationNoPatchKeepsComesBackAfterARestartWithTheSynthesizer)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::step_of;
    // The same with "FM > FM 1 > [Lfo 2]", the synthesizer answering at the restart: the patch it
    // hands back holds no value of the knob.
    check_fixed(
        {step_of("edit-dozara", 3262, 174, Answer::close), step_of("restart", 3674, 1894, Answer::close)});
}

TEST(JourneysFixed, AKnobNoPatchKeepsStaysWhereADozaraLeftItAfterARestart)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::step_of;
    // D-Ozara 3 aimed at "FM > FM 3 > [Lfo 2]", a knob of the window only, puts it at its start,
    // then aimed elsewhere: the knob stays where the D-Ozara left it, also after a restart with
    // the synthesizer unplugged.
    check_fixed({step_of("dozara-rename", 3634, 1774, Answer::escape), step_of("edit-dozara", 3378, 888, Answer::cancel),
                 step_of("restart", 1, 0)});
}

TEST(JourneysFixed, AKnobNoPatchKeepsStaysWhereADozaraLeftItAfterARestartWithTheSynthesizer)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::step_of;
    // The same, the synthesizer answering at the restart: the patch it hands back holds no value
    // of the knob, and no D-Ozara places it; it stands where it stood before the restart.
    check_fixed({step_of("dozara-rename", 3634, 1774, Answer::escape), step_of("edit-dozara", 3378, 888, Answer::cancel),
                 step_of("restart", 0, 0)});
}

TEST(JourneysFixed, ADozaraRenamedAfterItsPatchWasStoredMarksThePatchEdited)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::step_of;
    // D-Ozara 4 aimed at its own position (a restart with the synthesizer unplugged follows), the
    // patch stored into D049, then D-Ozara 4 renamed: the stored patch is edited by the name alone.
    check_fixed({step_of("dozara-aim", 1099, 1116, Answer::escape), step_of("store-slot", 3783, 230, Answer::ok),
                 step_of("dozara-rename", 523, 3008, Answer::ok)});
}

TEST(JourneysFixed, TheMotionAndStepPagesSaveUnderTheCurrentSlotAndLoadWhatTheySaved)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    // On A001 renamed, each page's Save offers "2-<the name>_motion" ("_seq"), the file holds the
    // page's data, and after further edits the page's Load shows what was saved. A second Save
    // on the same slot asks before it replaces that slot's file: refused, the file stays;
    // agreed, the file holds the page's data of then.
    check_fixed({step_of("pick-step", 0, 0), step_of("rename", 0, 3), step_of("edit-motion", 3, 500),
                 step_of("page-file", 0, 0), step_of("page-file", 1, 0), step_of("edit-motion", 5, 9000),
                 step_of("edit-seq", 2, 4), step_of("page-file", 0, 0), step_of("page-file", 1, 0),
                 step_of("page-file", 2, 0), step_of("edit-motion", 9, 1234), step_of("page-file", 2, 1),
                 step_of("edit-motion", 12, 4321), step_of("page-file", 0, 1)});
}

TEST(JourneysFixed, AMotionFileLoadedReplacesWhatThePageHeld)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::step_of;
    // The motion page saved with nothing in it, a motion edited (a slot given a parameter), the
    // file loaded again: the page shows the file's data, the slot without a parameter again.
    check_fixed({step_of("page-file", 2136, 2870, Answer::ok), step_of("edit-motion", 3816, 417, Answer::ok),
                 step_of("page-file", 956, 1881, Answer::escape), step_of("page-file", 2586, 1601, Answer::ok)});
}

TEST(JourneysFixed, ASlotRenamedInTheAuditionNamesTheSynthesizersPatchAfterARandomDraw)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::step_of;
    // A014 chosen in the audition and renamed there, then "Rand": the whole patch the draw sends
    // carries the name the screen shows, not the one the slot had when it was chosen.
    check_fixed({step_of("audition", 270, 1896, Answer::ok), step_of("audition", 1806, 91, Answer::close),
                 step_of("randomise", 983, 229, Answer::cancel)});
}

TEST(JourneysFixed, TheTuningTheUserSetComesBackAfterARestart)
{
    NEEDS_DISPLAY();
    using tq_journey::step_of;
    // Two note targets set on the live table, then the program restarted (once with the
    // synthesizer unplugged): the edit is back on table 1. Table 3 picked (the edit discarded)
    // and edited comes back with its edit; picked and left unedited, the next start is on table 1.
    check_fixed({step_of("tuning", 3, 0), step_of("tuning", 7, 4), step_of("restart", 0, 0),
                 step_of("restart", 1, 0), step_of("restart", 0, 0), step_of("tuning", 2, 3),
                 step_of("tuning", 5, 2), step_of("restart", 0, 0), step_of("tuning", 4, 1),
                 step_of("restart", 0, 0)});
}

namespace
{
/** Runs a fixed Zurezu journey and fails with what broke. */
void check_fixed_zurezu(const std::vector<Step>& steps)
{
    const auto outcome = run_journey(steps, Synth::zurezu);
    EXPECT_EQ(outcome.failure, "");
}
} // namespace

TEST(ZurezuJourneysFixed, PartBShownKeepsPartAsEditsMarkedAndAsksBeforeAnotherMultiDropsThem)
{
    NEEDS_DISPLAY();
    using tq_journey::zurezu_step_of;
    // Part A edited, part B shown: the multi is still marked edited, and another multi chosen in
    // the browser (at "Internal Multi") asks first.
    check_fixed_zurezu({zurezu_step_of("mode"), zurezu_step_of("edit-knob", 3, 3), zurezu_step_of("part", 1),
                        zurezu_step_of("browse", 2, 3)});
    check_fixed_zurezu({zurezu_step_of("restart", 1), zurezu_step_of("mode"), zurezu_step_of("edit-knob", 3, 3),
                        zurezu_step_of("part", 1), zurezu_step_of("browse", 2, 3)});
}

TEST(ZurezuJourneysFixed, AMultiStoredBeforeARestartComesBackAsStored)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::zurezu_step_of;
    // The synthesizer's multi edited and stored into the multi's slot; the program restarted with
    // the synthesizer unplugged shows the multi as stored when the user turns to it.
    check_fixed_zurezu({zurezu_step_of("mode"), zurezu_step_of("edit-knob", 2790, 1290),
                        zurezu_step_of("store", 746, 2610, Answer::escape), zurezu_step_of("mode")});
}

TEST(ZurezuJourneysFixed, ThePatchKeepsItsOwnNameAfterARestartFromTheMulti)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::zurezu_step_of;
    // The program closed while the window showed the multi: the patch it starts with keeps its own
    // name, and storing it does not name a patch of the store after the multi.
    check_fixed_zurezu({zurezu_step_of("browse", 798, 2131), zurezu_step_of("mode"), zurezu_step_of("restart", 2747),
                        zurezu_step_of("browse", 3293, 2087), zurezu_step_of("store", 2725, 111, Answer::close)});
}

TEST(ZurezuJourneysFixed, AMultiStoredAfterASinglePatchWasTakenIntoAPartIsNoLongerMarked)
{
    NEEDS_DISPLAY();
    using tq_journey::Answer;
    using tq_journey::zurezu_step_of;
    // A single patch taken into a part marks the multi edited (the part's name differs from its
    // slot's); stored, the multi is unmarked.
    check_fixed_zurezu({zurezu_step_of("mode", 3007, 2405, Answer::ok), zurezu_step_of("browse", 2434, 3486, Answer::ok),
                        zurezu_step_of("store", 2181, 3421, Answer::ok)});
}

TEST(ZurezuJourneysFixed, TheBrowserListsTheMultisAgainAfterTheSinglePatchInBetween)
{
    NEEDS_DISPLAY();
    using tq_journey::zurezu_step_of;
    // Multi -> Browse -> "Internal Single" -> Single -> Multi, the browser left open: it lists the
    // multis of "Internal Multi" again.
    check_fixed_zurezu({zurezu_step_of("mode"), zurezu_step_of("browse", 1, 1), zurezu_step_of("mode"),
                        zurezu_step_of("mode")});
}

