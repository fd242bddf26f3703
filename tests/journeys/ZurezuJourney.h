#pragma once
// A journey through the Zurezu, the two-part sibling: the window edits the single patch or the
// multi ("Multi" / "Single"), and in the multi part A or part B ("Part A" / "Part B"), each part on
// a MIDI channel of its own (part A on channel 2, part B on 3, the single patch on 1). The steps
// are the Vire journey's (Journey.h) with actions of their own; the rig and the screen are the
// same. What the journey expects it keeps from its own actions alone (Zurezu_Model), never from
// the screen, and it checks after every step:
//   (m) the window edits what the user switched to: the multi shows "Single", the single patch
//       "Multi", and the part the user chose is the part shown;
//   (p) a knob turned on a part reaches the synthesizer on that part's channel only, and changes
//       that part's half of the synthesizer's multi and nothing else;
//   (k) the multi keeps the values the user gave its knobs until another multi is chosen, also
//       over a restart;
//   (s) the status bar marks the multi edited exactly when the user edited it since it was last
//       chosen or stored, also over a restart (an edited multi is never lost without a question);
//       the synthesizer's own multi, which the window fetches when the user switches to the
//       multi, is left unchecked until the user edits, chooses or stores one;
//   (b) the side browser shows the location of what the window edits ("Internal Multi" for the
//       multi) unless the user chose another since, and lists something there.

#include "Journey.h"

#include <map>

namespace tq_journey
{

/** What the Zurezu journey knows of the program from its own actions. */
struct Zurezu_Model
{
    bool multi = false; ///< the window edits the multi (else the single patch)
    /** The part the multi shows (0 A, 1 B): part A after a start, else the part shown last. */
    int part = 0;
    /** Whether the multi holds edits the user has not stored: after a start with the
        synthesizer plugged in the multi is the synthesizer's own, which the journey does not
        know, until the user edits, chooses or stores one. */
    std::optional<bool> multi_edited;
    /** The values the user gave the multi's knobs since the multi was last chosen: parameter
        path -> the knob's text. */
    std::map<juce::String, juce::String> multi_values;
    /** Whether the synthesizer's edit buffer holds the multi the window shows (with the edits
        it received): not after the window showed its own multi in a run without the
        synthesizer's answers, until a whole multi is sent to it. */
    bool synth_holds_multi = true;
    /** The multi's slot in its store ("A000" after a first start; the slot of the multi chosen
        last). */
    juce::String multi_slot = "A000";
    /** The location the side browser shows: that of what the window edits, or the one the user
        chose since ("Internal Single" in the multi); empty when the journey cannot know it. */
    juce::String location;
};

class Zurezu_Journey;

/** One kind of the user's actions on the Zurezu. */
struct Zurezu_Action
{
    const char* name;
    int weight; ///< how often journeys take it, relative to the others
    /** Takes the step; answers what it did in a user's words. */
    juce::String (*run)(Zurezu_Journey&, const Step&);
    /** Whether the user restarts the program right after the step (null: never). */
    bool (*then_restart)(const Step&) = nullptr;
};

/** Every action of the Zurezu journeys, in a fixed order. */
const std::vector<Zurezu_Action>& zurezu_actions();
/** The action a step's number stands for. */
const Zurezu_Action& zurezu_action_of(const Step& step);
/** The step of Zurezu action `name` (a fixed journey's step, written by the action's name). */
Step zurezu_step_of(const juce::String& name, int a = 0, int b = 0, Answer answer = Answer::ok);
/** "part(a=3,b=17,Cancel)" for a failing journey's listing. */
juce::String describe_zurezu_step(const Step& step);

/** Runs steps on a Zurezu and checks the invariants after each. */
class Zurezu_Journey
{
public:
    Zurezu_Journey();

    /** Starts the program (or starts it again) on the synth page of the single patch. */
    void start();
    /** Runs `steps`; throws Journey_Failure with the journey so far when an invariant breaks. */
    void run(const std::vector<Step>& steps);
    /** The number of steps begun (the failing one included). */
    int steps_taken() const { return taken; }

    Rig rig;
    Screen screen{rig};
    Zurezu_Model model;

    // What actions use ---------------------------------------------------------------------------
    /** Answers every prompt that shows, the k-th with the step's k-th answer; answers them. */
    std::vector<Answer> answer_prompts(const Step& step);
    /** The showing side browser, or null. */
    juce::Component* browser() const;
    /** Whether the status bar marks what the window edits as edited. */
    bool marked();
    /** The value the knob of parameter `path` shows, or empty without one. */
    juce::String knob_text(const juce::String& path);
    /** The path of the parameter knob `knob` edits, or empty. */
    juce::String path_of(juce::Slider& knob);

private:
    void take_one(const Step& step, const juce::String& number);
    void check();
    [[noreturn]] void fail(const juce::String& invariant, const juce::String& message);

    juce::StringArray log;
    int taken = 0;
};

} // namespace tq_journey
