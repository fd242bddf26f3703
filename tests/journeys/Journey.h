#pragma once
// A journey: steps of a user's actions on one product, each followed by the checks of what the
// user sees. The steps are data (an action number and its choices), so that RapidCheck can
// generate them from a seed and cut a failing journey down; what a step does is decided when it
// runs, from what the screen then offers.

#include "JourneyScreen.h"
#include "ReferenceModel.h"

#include <optional>
#include <ostream>
#include <vector>

namespace tq_journey
{

/** One step as generated: which action, two choices for it and the first answer to a prompt. */
struct Step
{
    int action = 0;
    int a = 0;
    int b = 0;
    int answer = 0;
};

/** "store-slot(a=3,b=17,Cancel)" for RapidCheck's listing of a failing journey. */
std::ostream& operator<<(std::ostream& out, const Step& step);

/** The patch as a stored entry or a file holds it, as the screen showed it. */
struct Patch
{
    juce::String name;
    Controls controls;
    bool operator==(const Patch& other) const { return name == other.name && controls == other.controls; }
};

class Journey;

/** One kind of user action. */
struct Action
{
    const char* name;
    int weight; ///< how often journeys take it, relative to the others (0: only fixed journeys)
    /** Takes the step; answers what it did in a user's words. */
    std::function<juce::String(Journey&, const Step&)> run;
    /** Whether the step may change what the Store menu offers (the slot or the name), which is
        then read afterwards; an edit of a page's values changes neither, and opening the menu
        costs a window. */
    bool may_change_store_item = true;
    /** Whether the user closes the program and starts it again right after the step (a step of
        its own, checked as one): what the step did must outlive the restart. Null: never. */
    bool (*then_restart)(const Step&) = nullptr;
};

/** The patch cells the browser's page shows ("A012: Init P13"), page-turning cells aside. */
juce::Array<juce::Label*> browser_cells(juce::Component& page);

/** The action of `all` (each with a `weight`) that the step number `number` stands for: the
    numbers are dealt out to the actions by their weights, round and round. */
template <typename Kind>
const Kind& pick_by_weight(const std::vector<Kind>& all, int number)
{
    int total = 0;
    for (const auto& a : all)
        total += a.weight;
    int n = ((number % total) + total) % total;
    for (const auto& a : all)
    {
        if (n < a.weight)
            return a;
        n -= a.weight;
    }
    return all.front();
}

/** Every action journeys take, in a fixed order (a step's action number indexes it by weight). */
const std::vector<Action>& actions();
/** The action a step's number stands for (a negative number: the action of weight 0 at index
    -number - 1, which only fixed journeys take). */
const Action& action_of(const Step& step);
/** The step of action `name` with choices `a`, `b` and first answer `answer` (a fixed journey's
    step, written by the action's name). */
Step step_of(const juce::String& name, int a = 0, int b = 0, Answer answer = Answer::ok);

/** What the journey knows of the product, from its own actions alone: the store, the files it
    wrote and the bytes the synthesizer received. */
struct Model
{
    Reference_Model store;                                      ///< the patch store and edit buffer
    std::map<juce::String, Reference_Model::Entry> patch_files; ///< patch file path -> what it holds
    std::map<juce::String, std::map<juce::String, Reference_Model::Entry>>
        bank_files;                     ///< bank file -> slot number -> entry
    std::map<juce::String, Image> sent; ///< patch key -> the synth's edit buffer once sent
    /** The patch the edit buffer counts its edits against when that is not the slot's stored
        entry: a patch file or a favourite applied is its own reference (nothing of it is lost
        when another patch is picked) until a patch of the store is applied or stored. */
    std::optional<Patch> reference;
    /** Motion and step-sequence file path -> the controls of its page ("Motion:...",
        "SynthSeq:...") as they showed when the page's Save wrote it. */
    std::map<juce::String, Controls> page_files;
    /** The tuning the user set: the note targets changed (a row's place among the tuning page's
        targets -> the target's text) since the table in force was picked, and the number of that
        table ("1", the first table, as a start shows it). */
    std::map<int, juce::String> tuning_targets;
    juce::String tuning_table = "1";
    std::optional<double> zoom; ///< the zoom the user chose on the settings page, once chosen
    /** Whether the user last chose the D-Ozara view's one-at-a-time form ("D-Ozara Tabs"). */
    bool dozara_tabs = false;
};

/** The patch an entry holds as the pages show it (no controls when they have not shown it). */
Patch patch_of(const Reference_Model::Entry& entry);

/** Runs steps on a rig and checks the invariants after each. */
class Journey
{
public:
    /** A journey on a first start with `switches` in the settings. */
    explicit Journey(const juce::StringPairArray& switches = default_switches());
    /** The optional pages switched on (motion and step sequencer), as the README tells a user. */
    static juce::StringPairArray default_switches();

    /** Starts the program (or starts it again) and looks at each page once. */
    void start();
    /** Runs `steps`; throws Journey_Failure with the journey so far when an invariant breaks. */
    void run(const std::vector<Step>& steps);

    /** Takes `steps` after those taken so far (the journey has run), checking as run does. */
    void take(const std::vector<Step>& steps);

    /** The number of steps begun (the failing one included). */
    int steps_taken() const { return taken; }

    Rig rig;
    Screen screen{rig};
    Model model;

    // What actions use ---------------------------------------------------------------------------
    /** The screen before the step (read after the previous one). */
    const Shown& before() const { return shown_before; }
    /** Takes what the synthesizer received so far into the model at once (its reader takes a
        step's whole patches after its single values: a step that sends both reads between). */
    void read_received() { model.store.apply(received.read(), received.had_dump()); }
    /** Answers every prompt that shows, the k-th of the step with its k-th answer; `name` is typed
        into a name field for OK. Answers the answers given, in order. */
    std::vector<Answer> answer_prompts(const Step& step, const juce::String& name = {});
    /** The titles of the notices (one button, nothing asked) the step's prompts showed so far. */
    const juce::StringArray& notices() const { return notice_titles; }
    /** The answer a step's choice stands for (every answer, or those TQ_JOURNEY_ANSWERS keeps). */
    Answer allowed_answer(int choice) const;
    /** A name for a store or rename prompt from a step's choice (up to 20 characters). */
    static juce::String name_for(int choice);
    /** The name the product keeps of a typed name (16 characters, trailing spaces dropped). */
    static juce::String kept_name(const juce::String& typed);

    /** What the step expects of the screen afterwards (set by the action). */
    struct Expect
    {
        bool nothing_changes = false; ///< (e): a prompt was answered Cancel, Escape or closed
        juce::String slot;            ///< the bar's slot afterwards (empty: not known)
        std::optional<Patch> shows;   ///< the patch the pages must show afterwards
        juce::String why;             ///< what the expectation comes from
        bool picked = false;          ///< a patch was applied from the store (clean afterwards)
        /** What the edit buffer's edits count against afterwards: as before, the slot's stored
            entry (a patch of the store applied or stored), or the patch the step applied
            (a file or a favourite, clean afterwards). */
        enum class Reference
        {
            unchanged,
            slot,
            own
        } reference = Reference::unchanged;
        bool sent = false;           ///< the step sent the patch to the synthesizer
        juce::String edited_caption; ///< a knob the user turned (its caption)
        juce::String destination;    ///< the parameter a D-Ozara macro turned drives
        /** What a D-Ozara macro turned moves on through the D-Ozara whose position it drives. */
        juce::StringArray also_drives;
        juce::String shows_name;     ///< the name the pages must show (their values unknown)
        /** Pages ("Motion:", ...) whose controls the step leaves as the journey cannot know them:
            `shows` is taken to hold what the pages then show there. */
        juce::StringArray shows_unknown;
        juce::String applied;             ///< the slot whose entry the step applied
        juce::String applied_from;        ///< the slot that held that entry before the step
        std::optional<Image> synth_holds; ///< the values the synthesizer must hold afterwards
        bool synth_holds_known = true;    ///< whether those values are known
    } expect;

    /** The step applies the entry of slot `from` from the store; the bar then stands on `to`
        (the same slot unless a drag moved the patch). The pages must show the entry and the
        synthesizer must receive its values. */
    void expect_entry(const juce::String& from, const juce::String& to, const juce::String& why);
    /** The user stored the pages `shown` into slot `label` under `name`. */
    void record_store(const juce::String& label, const juce::String& name, const Controls& shown);
    /** (f) The patch file the step wrote holds the patch the pages show (`shown`) with the
        values the synthesizer holds. */
    void check_patch_file(const juce::File& file, const Patch& shown);
    /** (f) The bank file the step wrote holds every entry of bank `bank` ("A".."D") as the
        model holds it. */
    void check_bank_file(const juce::File& file, const juce::String& bank);

private:
    /** Takes one step as number `number` of the journey ("12", or "12r" for the restart that
        follows step 12) and checks it. */
    void take_one(const Step& step, const juce::String& number);
    void check(const Shown& after, int step_number);
    /** With TQ_JOURNEY_KEEP_GOING: records a broken invariant and goes on from the screen as it
        is (a survey of every defect a journey meets, not a test). */
    void note_and_resync(const juce::String& what);
    /** With TQ_JOURNEY_PICTURES: keeps the display's picture. */
    void picture(const juce::String& what) const;
    [[noreturn]] void fail(const juce::String& invariant, const juce::String& message);

    /** The parameter bytes of one controller, or of controllers coupled to it, that a step changed;
        answers what else changed (empty when the step changed one parameter). */
    static juce::String more_than_one_parameter(const std::vector<int>& changed);

    Shown shown_before;
    Received_Reader received{rig.synth()};
    std::vector<int> bytes_changed; ///< the parameter bytes the step's messages changed
    /** A control of the pages whose change alone changed one parameter of the synthesizer: the
        parameter's bytes, and the text the control showed for each value of them. */
    struct Bound_Control
    {
        std::vector<int> bytes;
        std::map<juce::String, juce::String> shown; ///< bytes_text -> the control's text
    };
    std::map<juce::String, Bound_Control> bound;
    /** (c) Binds the control a step changed alone to the parameter its messages changed alone,
        and checks every bound control shows the same text for the same value wherever the
        synthesizer holds it. */
    void check_synth_against_pages(const Shown& after);
    juce::StringArray log;
    std::vector<float> host_values;
    bool verbose = false;
    bool keep_going = false;
    juce::StringArray broken;
    int taken = 0;
    juce::StringArray prompts_seen;
    juce::StringArray notice_titles;
    std::vector<Answer> answers_allowed;
};

} // namespace tq_journey
