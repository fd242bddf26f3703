/*
 * Takes a journey of numbered steps through the running program and holds the program against a
 * model of what it should contain. For a step, take_one clears the expectation, runs the action,
 * feeds what the synthesizer received into the model, reads the screen and hands it to check. The
 * actions fill in the expectation, and check compares it with the screen, the host's parameter
 * values and the synthesizer's edit buffer. check also teaches the model as it goes, so the order
 * of the steps matters. A broken rule ends the journey with its log, or is collected until the end
 * when the journey is told to keep going.
 */
#include "Journey.h"

#include "PatchFiles.h"
#include "SimControllerMap.h"

#include <cstdlib>
#include <iostream>
#include <set>

namespace tq_journey
{

// Prints the answer the step asks for. The one given can differ, because answer_prompts passes the
// number through allowed_answer, which knows only the answers the environment lets through.
std::ostream& operator<<(std::ostream& out, const Step& step)
{
    return out << action_of(step).name << "(a=" << step.a << ",b=" << step.b << ","
               << to_string(static_cast<Answer>(step.answer % 4)) << ")";
}

// Turns a step's number into its action. Zero and above go to pick_by_weight; a negative number is
// a position counted from 1, so -1 is the first action of the list and -3 the third. A negative
// number beyond the list also falls through to pick_by_weight.
const Action& action_of(const Step& step)
{
    const auto& all = actions();
    // A negative number names an action of weight 0 (one that only fixed journeys take).
    if (step.action < 0 && -step.action <= (int)all.size())
        return all[(size_t)(-step.action - 1)];
    return pick_by_weight(all, step.action);
}

// The way back from a name to a number that action_of understands. With weights 3, 0 and 2, the
// second action gets -2 because it has no share of the weights, and the third gets 3, the sum of
// the weights before it. This holds only while pick_by_weight lays out the shares in list order.
Step step_of(const juce::String& name, int a, int b, Answer answer)
{
    int first = 0, index = 0;
    for (const auto& action : actions())
    {
        if (name == action.name)
            return Step{action.weight > 0 ? first : -(index + 1), a, b, static_cast<int>(answer)};
        // Both counters move on for actions of weight 0 too: the sum stays as it is, while the
        // position must still count them for the negative numbers to be right.
        first += action.weight;
        ++index;
    }
    // A misspelt name in a fixed journey ends here instead of quietly running some other action.
    throw Journey_Failure(("no action \"" + name + "\"").toStdString());
}

juce::StringPairArray Journey::default_switches()
{
    juce::StringPairArray switches;
    switches.set("has_motion", "1");
    switches.set("has_synth_seq", "1");
    return switches;
}

// Reads the debugging switches once, so a change of the environment later in the journey has no
// effect. Unset switches count as 0.
Journey::Journey(const juce::StringPairArray& switches)
    : rig(switches),
      verbose(juce::SystemStats::getEnvironmentVariable("TQ_JOURNEY_VERBOSE", {}).getIntValue() != 0),
      keep_going(juce::SystemStats::getEnvironmentVariable("TQ_JOURNEY_KEEP_GOING", {}).getIntValue() != 0)
{
    // TQ_JOURNEY_ANSWERS ("OK,Cancel", ...) keeps journeys to some answers, to look past a known
    // defect of the others while debugging.
    const auto only = juce::StringArray::fromTokens(
        juce::SystemStats::getEnvironmentVariable("TQ_JOURNEY_ANSWERS", {}), ",", "");
    // Capitals do not matter in the variable, but blanks do: the tokens are not trimmed, so "OK,
    // Cancel" allows OK alone.
    for (auto a : {Answer::ok, Answer::cancel, Answer::escape, Answer::close})
        if (only.isEmpty() || only.contains(to_string(a), true))
            answers_allowed.push_back(a);
    // When no word of the variable names an answer, OK remains. The list must not be empty, since
    // allowed_answer divides by its size.
    if (answers_allowed.empty())
        answers_allowed.push_back(Answer::ok);
    // The model starts from what the synthesizer holds before the program has sent anything, so
    // that the first differences are counted from the true state.
    model.store.edit = rig.synth().edit_patch();
}

// Builds a name from a number, the same name for the same number. For 123 the words are "Glass"
// (123 % 10 = 3), "Over" (12 % 10 = 2) and "Bells" (12 / 7 = 1), and the digits 23 follow: "Glass
// Over Bells23". The number must not be negative, or the remainder would index before the table.
juce::String Journey::name_for(int choice)
{
    static const char* const words[] = {"Night", "Bells", "Over", "Glass", "Drift",
                                        "Pad",   "Bass",  "Lead", "Warm",  "Cold"};
    juce::String name = words[choice % 10];
    // The length is tested before a word is added, so a name can pass 20 characters. Names longer
    // than the 16 that kept_name leaves are thus part of what journeys type.
    for (int n = choice / 10; n > 0 && name.length() < 20; n /= 7)
        name << " " << words[n % 10];
    return name + juce::String(choice % 100);
}

// "Glass Over Bells23" becomes "Glass Over Bells", so two different typed names can end up equal.
// The trim matters where the cut falls just behind a blank between two words.
juce::String Journey::kept_name(const juce::String& typed)
{
    return typed.substring(0, 16).trimEnd();
}

// Answers one prompt after another until none is left, and returns the answers given to questions.
// An empty result therefore means that nothing was asked, though notices may have been put away.
// After eight prompts it gives up without looking whether a ninth is there.
std::vector<Answer> Journey::answer_prompts(const Step& step, const juce::String& name)
{
    std::vector<Answer> given;
    for (int k = 0; k < 8; ++k)
    {
        // Settling comes before the look, because the action or the answer just given may still be
        // about to open the next prompt.
        rig.settle();
        if (rig.prompt() == nullptr)
            return given;
        // The round is added to the step's choice, so a prompt that comes back after one answer
        // gets the next allowed one. Notices use up a round as well.
        const auto how = allowed_answer(step.answer + k);
        // The title is taken before the answer, which may close the prompt and leave nothing to
        // ask for its name.
        const auto title = rig.prompt()->getName();
        // A notice (one button, nothing to fill in) tells what happened: however it is put away,
        // it asks nothing, and the step's answers are those given to questions.
        int buttons = 0;
        // A text field counts as two buttons, so a prompt with one field and a single button is
        // still a question. Buttons count only while they are showing.
        for (auto* child : rig.prompt()->getChildren())
            if (dynamic_cast<juce::TextEditor*>(child) != nullptr)
                buttons += 2;
            else if (dynamic_cast<juce::Button*>(child) != nullptr && child->isShowing())
                ++buttons;
        const bool notice = buttons < 2;
        if (notice)
            notice_titles.add(title);
        rig.answer(how, name);
        prompts_seen.add("      " + juce::String(notice ? "notice" : "prompt") + " \"" + title +
                         "\" answered " + to_string(how) +
                         (rig.last_typed().isNotEmpty() ? " with \"" + rig.last_typed() + "\" in its field"
                                                        : juce::String()));
        if (!notice)
            given.push_back(how);
    }
    throw Journey_Failure(("in step \"" + rig.current_step() + "\" prompts keep coming").toStdString());
}

// Wraps a number of either sign into the list. With four answers, -1 gives -1 % 4 = -1, plus 4 is
// 3, and so the last answer; the second remainder brings sums of 4 and more back into range.
Answer Journey::allowed_answer(int choice) const
{
    return answers_allowed[(size_t)(((choice % (int)answers_allowed.size()) + (int)answers_allowed.size()) %
                                    (int)answers_allowed.size())];
}

// An entry the pages have not shown yet comes out with no controls, which would differ from a real
// page. Callers look at entry.shown before they compare the result.
Patch patch_of(const Reference_Model::Entry& entry)
{
    return Patch{entry.name, entry.shown.value_or(Controls())};
}

// Sets what check is to find after the entry in `from` has been applied to `to`. Where the pages
// have shown the entry before, name and controls are expected; otherwise only the name can be.
// With no entry in `from`, the expectation stays as it was.
void Journey::expect_entry(const juce::String& from, const juce::String& to, const juce::String& why)
{
    const auto* entry = model.store.find(from);
    if (entry == nullptr)
        return;
    // check looks up the values under `to` when something was sent, so the model must hold the
    // entry there by then; `from` is used only in the message.
    expect.applied = to;
    expect.applied_from = from;
    expect.why = why;
    if (entry->shown)
        expect.shows = patch_of(*entry);
    else
        expect.shows_name = entry->name;
}

// Takes the values from the model's edit buffer, not from the synthesizer, so whatever was
// received has to be applied to the model first. The mark that says whether those values are known
// goes with them, and later value checks of the slot depend on it.
void Journey::record_store(const juce::String& label, const juce::String& name, const Controls& shown)
{
    model.store.put(label, Reference_Model::Entry{name, model.store.edit, model.store.edit_known, shown});
}

namespace
{
/** The patch name as an image keeps it, read as the synthesizer reads a dump's name field: its
    first 16 characters, without the blanks and the punctuation that trail them (the stores' own
    "<Empty>" is written as it is and read "<Empty"). */
juce::String image_name_of(const juce::String& name)
{
    // Blanks fill the field to its 16 bytes, so a short name trails off as it does in an image.
    // The cut to 16 characters keeps the loop below inside the field.
    std::vector<juce::uint8> field(16, ' ');
    const auto kept = name.substring(0, 16);
    for (int i = 0; i < kept.length(); ++i)
        field[(size_t)i] = (juce::uint8)kept[i];
    return tq_sim::name_in_image(field);
}
} // namespace

// Checks a file saved from the current patch against the pages and the model. The name must match
// in both forms, but SysEx keeps only its 16-character form, so there it is compared through
// image_name_of, while XML must carry it whole. Any extension other than syx is read as XML.
void Journey::check_patch_file(const juce::File& file, const Patch& shown)
{
    const auto path = "\"" + file.getFileName() + "\"";
    if (file.hasFileExtension("syx"))
    {
        const auto read = tq_sim::read_sysex_patch_file(file);
        if (read.error.isNotEmpty() || read.dumps.size() != 1)
            throw Journey_Failure(("(f) " + path + " is not one patch dump: " + read.error).toStdString());
        const auto& dump = read.dumps.front();
        if (dump.command != 0)
            throw Journey_Failure(
                ("(f) " + path + " holds a dump for a memory slot, not the patch").toStdString());
        if (tq_sim::name_in_image(dump.image) != image_name_of(shown.name))
            throw Journey_Failure(("(f) " + path + " names the patch \"" + tq_sim::name_in_image(dump.image) +
                                   "\", the pages \"" + shown.name + "\"")
                                      .toStdString());
        // The values count only while the model knows the edit buffer; without that knowledge a
        // difference would say nothing about the file.
        if (const auto d = image_differences(model.store.edit, dump.image);
            d.isNotEmpty() && model.store.edit_known)
            throw Journey_Failure(
                ("(f) " + path + " holds other values than the synthesizer received: " + d).toStdString());
        return;
    }
    const auto read = tq_sim::read_xml_patch_file(file);
    if (read.error.isNotEmpty() || read.patches.size() != 1)
        throw Journey_Failure(("(f) " + path + " is not one patch: " + read.error).toStdString());
    if (read.root != "Tonquill-VirePatches")
        throw Journey_Failure(("(f) " + path + " has the root \"" + read.root + "\"").toStdString());
    const auto& patch = read.patches.front();
    if (patch.name != shown.name)
        throw Journey_Failure(
            ("(f) " + path + " names the patch \"" + patch.name + "\", the pages \"" + shown.name + "\"")
                .toStdString());
    if (patch.version != "2")
        throw Journey_Failure(("(f) " + path + " is of version \"" + patch.version + "\"").toStdString());
    if (const auto d = tq_sim::xml_value_differences(patch, model.store.edit);
        d.isNotEmpty() && model.store.edit_known)
        throw Journey_Failure(
            ("(f) " + path + " holds other values than the synthesizer received: " + d).toStdString());
}

// Checks a saved bank slot by slot against the model's store. The order in the file matters: entry
// i must belong to slot i of the bank. `bank` must begin with its capital letter, and the model
// must hold an entry for each of the bank's slots, because entry_of does not test for a missing
// one.
void Journey::check_bank_file(const juce::File& file, const juce::String& bank)
{
    const auto path = "\"" + file.getFileName() + "\"";
    // Slots are numbered across the banks: with 128 to a bank, A starts at 0, B at 128 and C at
    // 256.
    const int first = (bank[0] - 'A') * Reference_Model::per_bank;
    auto entry_of = [&](int i) -> const Reference_Model::Entry&
    { return *model.store.find(Reference_Model::label_of(first + i)); };
    if (file.hasFileExtension("syx"))
    {
        const auto read = tq_sim::read_sysex_patch_file(file);
        if (read.error.isNotEmpty() || read.dumps.size() != (size_t)Reference_Model::per_bank)
            throw Journey_Failure(("(f) " + path + " is not a bank of 128 dumps (" +
                                   juce::String(read.dumps.size()) + " dumps) " + read.error)
                                      .toStdString());
        for (int i = 0; i < Reference_Model::per_bank; ++i)
        {
            const auto& dump = read.dumps[(size_t)i];
            const auto& entry = entry_of(i);
            const auto slot = Reference_Model::label_of(first + i);
            // A bank's dumps are addressed to memory slots (command 1), where a single saved patch
            // has command 0, and their index runs across the banks: the third dump of bank B must
            // say 130.
            if (dump.command != 1 || dump.index() != first + i)
                throw Journey_Failure(("(f) dump " + juce::String(i + 1) + " of " + path + " is for memory " +
                                       juce::String(dump.index()) + ", not " + slot)
                                          .toStdString());
            if (tq_sim::name_in_image(dump.image) != image_name_of(entry.name))
                throw Journey_Failure(("(f) " + path + " holds \"" + tq_sim::name_in_image(dump.image) +
                                       "\" for " + slot + ", the store \"" + entry.name + "\"")
                                          .toStdString());
            // A slot of the first start that the journey never stored into may keep the init
            // patch's template, which differs from the defaults it goes out with.
            const bool first_start_entry =
                entry.image == Reference_Model::init_image() &&
                image_differences(Reference_Model::init_template(), dump.image).isEmpty();
            if (const auto d = image_differences(entry.image, dump.image);
                d.isNotEmpty() && !first_start_entry && entry.values_known)
                throw Journey_Failure(("(f) " + path + " holds other values for " + slot + " (\"" +
                                       entry.name + "\") than the store: " + d)
                                          .toStdString());
        }
        return;
    }
    const auto read = tq_sim::read_xml_patch_file(file);
    if (read.error.isNotEmpty() || read.patches.size() != (size_t)Reference_Model::per_bank)
        throw Journey_Failure(("(f) " + path + " is not a bank of 128 patches (" +
                               juce::String(read.patches.size()) + ") " + read.error)
                                  .toStdString());
    if (read.root != "Tonquill-VirePatches")
        throw Journey_Failure(("(f) " + path + " has the root \"" + read.root + "\"").toStdString());
    for (int i = 0; i < Reference_Model::per_bank; ++i)
    {
        const auto& patch = read.patches[(size_t)i];
        const auto slot = Reference_Model::label_of(first + i);
        // The remainder accepts an index counted within the bank as well as one counted across the
        // banks: for the third patch of bank B both 2 and 130 pass.
        if (patch.index % Reference_Model::per_bank != i || patch.name != entry_of(i).name)
            throw Journey_Failure(("(f) " + path + " holds \"" + patch.name + "\" (index " +
                                   juce::String(patch.index) + ") where the store holds \"" +
                                   entry_of(i).name + "\" in " + slot)
                                      .toStdString());
        // As in a SysEx bank: a slot of the first start may keep the init patch's template.
        const auto& entry = entry_of(i);
        const bool first_start_entry =
            entry.image == Reference_Model::init_image() &&
            tq_sim::xml_value_differences(patch, Reference_Model::init_template()).isEmpty();
        if (const auto d = tq_sim::xml_value_differences(patch, entry.image);
            d.isNotEmpty() && !first_start_entry && entry.values_known)
            throw Journey_Failure(("(f) " + path + " holds other values for " + slot + " (\"" + entry.name +
                                   "\") than the store: " + d)
                                      .toStdString());
    }
}

// Answers an empty text when the changed bytes belong to one parameter or none. The bytes of a
// parameter spread over several give the same set, so they count once; the text lists the bytes,
// not the parameters.
juce::String Journey::more_than_one_parameter(const std::vector<int>& changed)
{
    std::set<std::vector<int>> parameters;
    for (int b : changed)
        parameters.insert(parameter_bytes(b));
    if (parameters.size() <= 1)
        return {};
    juce::StringArray out;
    for (int b : changed)
        out.add(juce::String(b));
    return "bytes " + out.joinIntoString(", ");
}

void Journey::picture(const juce::String& what) const
{
    // TQ_JOURNEY_PICTURES=<folder> keeps the display's picture at each failure, to look at what
    // the user saw.
    const auto folder = juce::SystemStats::getEnvironmentVariable("TQ_JOURNEY_PICTURES", {});
    if (folder.isEmpty())
        return;
    juce::File dir(folder);
    dir.createDirectory();
    // The name is made unique, so a second failure at the same step with the same text does not
    // overwrite the first picture.
    const auto file = dir.getNonexistentChildFile(
        "step" + juce::String(taken) + "-" +
            juce::File::createLegalFileName(what.substring(0, 40)).replaceCharacter(' ', '_'),
        ".png", false);
    const auto display = juce::SystemStats::getEnvironmentVariable("DISPLAY", ":0");
    const auto command = "import -window root -display " + display + " '" + file.getFullPathName() + "'";
    // A picture that cannot be taken is passed over in silence: the failure being reported must
    // not be replaced by one about the picture.
    if (std::system(command.toRawUTF8()) == 0)
        std::cout << "picture: " << file.getFullPathName() << std::endl;
}

// Does not return: the checks rely on the throw to stop them. The picture is taken first, while
// the screen still shows the failure. The text begins with the invariant, and the journey follows
// after "\nJourney", where take_one cuts it when the journey keeps going.
void Journey::fail(const juce::String& invariant, const juce::String& message)
{
    picture(invariant);
    throw Journey_Failure(
        (invariant + ": " + message + "\nJourney (as taken):\n" + log.joinIntoString("\n")).toStdString());
}

void Journey::start()
{
    rig.start();
    // The window builds a page when it is first shown: the user has looked at each once.
    const Times::Scope timed(rig.own_times(), "program start: pages looked at");
    // The synthesizer's pages come last, so the journey begins with them in view.
    for (const auto* view : {"Motion", "Seq", "D-Ozara", "Synth"})
        screen.show_view(view);
}

void Journey::run(const std::vector<Step>& steps)
{
    rig.set_step("start");
    start();
    // What the program sent while starting goes into the model here, so that it does not count as
    // a change made by the first step.
    model.store.apply(received.read(), received.had_dump());
    // The first step is compared with this reading, which is why it must come after the start and
    // before any step.
    shown_before = screen.read();
    log.add("   0. start: " + shown_before.combo + ", status \"" + shown_before.status + "\"");
    take(steps);
    // Only a journey that keeps going gets here with something collected; it still fails, but
    // after the last step and with all that was noted.
    if (!broken.isEmpty())
        throw Journey_Failure(("invariants broken along the journey (kept going):\n" +
                               broken.joinIntoString("\n") + "\nJourney (as taken):\n" +
                               log.joinIntoString("\n"))
                                  .toStdString());
}

// Can be called several times in one journey: the numbers go on from the last step taken. After
// five steps, a call with three more takes them as 6, 7 and 8, and a restart that follows step 6
// is logged as "6r" without using up a number.
void Journey::take(const std::vector<Step>& steps)
{
    const int first = taken;
    for (size_t i = (size_t)first; i < (size_t)first + steps.size(); ++i)
    {
        const auto& step = steps[i - (size_t)first];
        taken = (int)i + 1;
        take_one(step, juce::String((int)i + 1));
        // Some steps are followed by a restart: what they did must come back with the program.
        if (const auto& action = action_of(step); action.then_restart != nullptr && action.then_restart(step))
            take_one(step_of("restart", step.a / 2, step.b, Answer::ok), juce::String((int)i + 1) + "r");
    }
}

// Runs one step and judges it. An action that fails is not checked afterwards: the journey either
// ends there or, when it keeps going, takes up the screen again and moves on.
void Journey::take_one(const Step& step, const juce::String& number)
{
    const auto step_started = juce::Time::getMillisecondCounterHiRes();
    // Expectations of the step before must be gone before the action runs, as the action fills in
    // its own.
    expect = Expect();
    const auto& action = action_of(step);
    rig.set_step(number + ". " + action.name);
    auto* processor = &rig.window().processor();
    host_values.clear();
    // The values are copied before the action, so that check can tell which parameters a turned
    // knob moved.
    for (auto* p : processor->getParameters())
        host_values.push_back(p->getValue());
    juce::String did;
    prompts_seen.clear();
    notice_titles.clear();
    try
    {
        const Times::Scope timed(rig.own_times(), juce::String("step ") + action.name);
        did = action.run(*this, step);
    }
    catch (const Journey_Failure& e)
    {
        if (keep_going)
        {
            rig.take_notes();
            note_and_resync(number + ". " + action.name + ": " + e.what());
            return;
        }
        log.add("  " + number.paddedLeft(' ', 2) + ". " + action.name + ": " + e.what());
        log.addArray(prompts_seen);
        log.addArray(rig.take_notes());
        picture(action.name);
        // A step that found an invariant broken on its way names it; anything else means the
        // step could not be taken as a user takes it.
        const juce::String what = e.what();
        // A message such as "(f) ... is not one patch" already names its invariant, and "(f)"
        // becomes the heading. Any other text is put down to a step that could not be taken.
        fail(what.startsWith("(") ? what.upToFirstOccurrenceOf(")", true, false)
                                  : juce::String("the step could not be taken"),
             what);
    }
    // Remembers where this step's lines begin, so that the verbose output prints them alone and
    // not the whole log again.
    const int first_line = log.size();
    log.add("  " + number.paddedLeft(' ', 2) + ". " + did);
    log.addArray(prompts_seen);
    // What the rig had to wait for or do again is told even when the journey passes.
    if (const auto notes = rig.take_notes(); !notes.isEmpty())
    {
        std::cout << "step " << number << " (" << action.name << "):\n"
                  << notes.joinIntoString("\n") << std::endl;
        log.addArray(notes);
    }
    if (verbose)
        std::cout << log.joinIntoString("\n", first_line).toStdString() << "  ["
                  << (int)(juce::Time::getMillisecondCounterHiRes() - step_started) << " ms]" << std::endl;
    // The controls show what the step applied once the window's next tick has run.
    auto after = [&]
    {
        // The order counts: the window gets its tick first, then what the synthesizer received
        // goes into the model, then the screen is read. Both sides of the comparison then belong
        // to the finished step, and bytes_changed holds what changed in this step.
        const Times::Scope timed(rig.own_times(), "after each step: screen read");
        rig.await_controls();
        const auto bytes = received.read();
        bytes_changed = model.store.apply(bytes, received.had_dump());
        return screen.read(action.may_change_store_item);
    }();
    // An action that does not touch the Store item keeps the text read last, so that check
    // compares like with like.
    if (!action.may_change_store_item)
        after.store_item = shown_before.store_item;
    try
    {
        const Times::Scope timed(rig.own_times(), "after each step: checks");
        check(after, taken);
    }
    catch (const Journey_Failure& e)
    {
        if (!keep_going)
            throw;
        // The log that fail appended is cut off here, because run adds the whole journey once at
        // the end.
        note_and_resync(number + ". " +
                        juce::String(e.what()).upToFirstOccurrenceOf("\nJourney", false, false));
    }
    shown_before = after;
}

// Notes a broken rule and gives up what the model can no longer vouch for, so that one fault is
// not reported again at the steps after it.
void Journey::note_and_resync(const juce::String& what)
{
    broken.add(what);
    log.add("      ^ broken: " + what.upToFirstOccurrenceOf("\n", false, false));
    if (verbose)
        std::cout << "      ^ broken: " << what.toStdString() << std::endl;
    // Whatever the step left open goes, and the journey takes the screen as it now is.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    juce::PopupMenu::dismissAllActiveMenus();
    // The dialogs and menus dismissed above need time to go before the view can be changed and
    // read.
    rig.settle();
    screen.show_view("Synth");
    const auto now = screen.read();
    // What the slot holds is no longer known as the pages show it.
    if (auto* entry = model.store.find(now.slot()))
        entry->shown.reset();
    // Images remembered under a screen's text may stem from the broken state, so they are learned
    // afresh.
    model.sent.clear();
    shown_before = now;
}

// Learns from the journey itself which bytes stand behind a control, and then holds the program to
// it. A turned knob that changed one place on the pages and one parameter ties the two together.
// From then on the place must drive the same bytes, and a value in those bytes must show the same
// text.
void Journey::check_synth_against_pages(const Shown& after)
{
    const auto& before = shown_before;
    if (!expect.edited_caption.isEmpty())
    {
        juce::StringArray places;
        // A place counts as changed when its text differs or when it was not there before; one
        // that disappeared is not counted.
        for (const auto& [place, text] : after.controls)
            if (const auto it = before.controls.find(place);
                it == before.controls.end() || it->second != text)
                places.add(place);
        std::set<std::vector<int>> parameters;
        for (int b : bytes_changed)
            parameters.insert(parameter_bytes(b));
        // One control turned changes what one control of the pages shows.
        if (expect.destination.isEmpty() && places.size() > 1)
            fail("(d) a knob changed other controls of the pages beside its own",
                 "knob \"" + expect.edited_caption + "\": " + differences(before.controls, after.controls));
        // Only a clear pair teaches anything. If the turn changed no byte, or several parameters,
        // nobody can say which one belongs to the place.
        if (places.size() == 1 && parameters.size() == 1)
        {
            const auto& bytes = *parameters.begin();
            auto [it, fresh] = bound.try_emplace(places[0], Bound_Control{bytes, {}});
            if (!fresh && it->second.bytes != bytes)
                fail("(d) a control drove another parameter of the synthesizer than before",
                     "\"" + places[0] + "\" changed bytes " + bytes_text(model.store.edit, bytes) + " at " +
                         juce::String(bytes.front()) + ", before at " +
                         juce::String(it->second.bytes.front()));
        }
    }
    for (auto& [place, control] : bound)
    {
        const auto shown = after.controls.find(place);
        if (shown == after.controls.end())
            continue;
        const auto value = bytes_text(model.store.edit, control.bytes);
        // The first text seen for a value becomes the rule for it. The reverse is allowed: two
        // values may show the same text, as when the display rounds.
        auto [it, fresh] = control.shown.try_emplace(value, shown->second);
        if (!fresh && it->second != shown->second)
            fail("(c) the synthesizer holds a value the pages show otherwise",
                 "\"" + place + "\" shows \"" + shown->second + "\" while byte " +
                     juce::String(control.bytes.front()) + " holds " + value + ", shown before as \"" +
                     it->second + "\"");
    }
}

// Holds the screen against the expectation and the model. The first broken rule throws, so later
// rules can count on the earlier ones. It also changes the model: the reference patch, how an
// entry shows and the images sent are updated here, which is why it must run after the step's
// bytes have been applied.
void Journey::check(const Shown& after, int)
{
    const auto& before = shown_before;
    const auto seen = "combo \"" + after.combo + "\", status \"" + after.status + "\", Store item \"" +
                      after.store_item + "\"";
    if (after.controls.empty())
        fail("(d) the pages show no patch controls", seen);

    // The window keeps the zoom the user chose, also after a restart.
    if (model.zoom && std::abs(rig.main().get_zoom() - *model.zoom) > 0.001)
        fail("(g) the window's zoom is not the one the user chose",
             "zoom " + juce::String(rig.main().get_zoom(), 3) + ", chosen " + juce::String(*model.zoom, 3));

    // (e) A prompt answered Cancel, Escape or closed changed nothing.
    if (expect.nothing_changes)
    {
        // The status text is part of the comparison, so a cancelled prompt may neither set nor
        // clear the edited mark.
        if (after.combo != before.combo || after.status != before.status ||
            after.store_item != before.store_item)
            fail("(e) a prompt answered other than OK changed the patch",
                 "before: combo \"" + before.combo + "\", status \"" + before.status + "\"; after: " + seen);
        if (after.controls != before.controls)
            fail("(e) a prompt answered other than OK changed the pages",
                 differences(before.controls, after.controls));
    }

    // (b) The status bar's mark and Store's alert tell one edited state.
    if (after.marked() != after.store_red)
        fail(after.marked() ? "(b) the status bar marks the patch edited but Store shows no alert"
                            : "(b) Store shows the alert but the status bar marks no edit",
             seen);

    // (a) The bar's slot, the store's current, the status bar's name and the edit buffer's name
    // are one patch.
    if (after.slot() != after.store_slot())
        fail("(a) the bar and the Store menu name different slots", seen);
    if (after.status_name() != after.store_name())
        fail("(a) the status bar and the Store menu name different patches", seen);
    // A patch applied from a file or a favourite keeps its own name until it is stored.
    if (expect.reference == Expect::Reference::slot)
        model.reference.reset();
    if (!after.marked() && !model.reference && expect.reference != Expect::Reference::own &&
        after.combo_name() != after.status_name())
        fail("(a) an unedited patch has another name in the bar than in the status bar", seen);
    if (expect.slot.isNotEmpty() && after.slot() != expect.slot)
        fail("(a) the bar is not on the slot the user chose (" + expect.slot + ")", seen);

    // (d) The pages show the patch the step applied (a pick, a load).
    const Patch now{after.status_name(), after.controls};
    if (expect.shows_name.isNotEmpty() && now.name != expect.shows_name)
        fail("(a) the pages do not show the patch " + expect.why,
             "name \"" + now.name + "\" (expected \"" + expect.shows_name + "\")");
    if (expect.shows.has_value())
        for (const auto& place : expect.shows_unknown)
        {
            // Places that nobody can foretell take the text now on the pages. Old ones are erased
            // first, so that neither a different text nor a place that came or went makes the
            // patches unequal; all other controls stay strict.
            auto& controls = expect.shows->controls;
            for (auto it = controls.begin(); it != controls.end();)
                it = it->first.startsWith(place) ? controls.erase(it) : std::next(it);
            for (const auto& [key, value] : now.controls)
                if (key.startsWith(place))
                    controls[key] = value;
        }
    if (expect.shows.has_value() && !(now == *expect.shows))
        fail("(d) the pages do not show the patch " + expect.why,
             "name \"" + now.name + "\" (expected \"" + expect.shows->name + "\"); " +
                 differences(expect.shows->controls, now.controls));
    if (expect.picked && after.marked())
        fail("(b) a patch just applied from the store is marked edited", seen);
    if (expect.reference == Expect::Reference::own)
    {
        // The mark is tested before the patch becomes the reference, or an edited patch would be
        // taken as its own unedited state.
        if (after.marked())
            fail("(b) a patch just applied from a file or a favourite is marked edited", seen);
        // The reference outlives the step: until a step goes back to the slot, edits are measured
        // against this patch and not against the slot's entry.
        model.reference = now;
    }

    // (b) The edited mark is on exactly when the edit buffer differs from its reference: the
    // slot's stored entry, or the file or favourite applied since.
    auto* entry = model.store.find(after.slot());
    // A copy is kept in this variable because patch_of returns a temporary and the pointer below
    // needs something that lasts.
    const auto stored =
        entry != nullptr && entry->shown ? std::optional<Patch>(patch_of(*entry)) : std::nullopt;
    const Patch* reference = model.reference ? &*model.reference : stored ? &*stored : nullptr;
    if (reference != nullptr)
    {
        // Works in both directions: a knob turned from 64 to 65 must set the mark, and turned back
        // to 64 must clear it, since the patch then equals its reference again.
        const bool differs = !(now == *reference);
        if (differs != after.marked())
            fail(differs ? "(b) the patch differs from its stored entry but shows no edited mark"
                         : "(b) the patch equals its stored entry but shows the edited mark",
                 seen + "; " + (model.reference ? "reference" : "stored") + " \"" + reference->name + "\"" +
                     (differs ? ": " + differences(reference->controls, now.controls) : juce::String()));
    }
    else if (entry != nullptr && !after.marked())
    {
        // The pages show the slot's entry for the first time: its name is the one the store
        // holds, and once the synthesizer holds the entry's values the pages are how the entry
        // shows.
        if (now.name != entry->name)
            fail("(a) the pages show another patch than the store holds in " + after.slot(),
                 "name \"" + now.name + "\", the store \"" + entry->name + "\"");
        // The pages are taken as the entry's look only when the synthesizer demonstrably holds the
        // entry's values. Learned from anything else, a wrong page would become the standard for
        // later steps.
        if (entry->values_known && model.store.edit_known &&
            image_differences(entry->image, model.store.edit).isEmpty())
            entry->shown = now.controls;
    }

    // (c) A patch applied from the store reached the synthesizer with the values the store holds.
    if (expect.sent && expect.applied.isNotEmpty())
        if (const auto* applied = model.store.find(expect.applied);
            applied != nullptr && applied->values_known)
            if (const auto d = image_differences(applied->image, model.store.edit); d.isNotEmpty())
                fail("(c) the synthesizer received other values than " + expect.applied_from + " holds",
                     "\"" + applied->name + "\": " + d);

    // (d) The knob the user turned drove the parameter its label names.
    if (expect.edited_caption.isNotEmpty())
    {
        juce::StringArray changed;
        const auto& params = rig.window().processor().getParameters();
        // Both sizes bound the loop, so a parameter without an earlier value is left out.
        for (int i = 0; i < params.size() && i < (int)host_values.size(); ++i)
            if (params[i]->getValue() != host_values[(size_t)i])
                changed.add(params[i]->getName(64));
        // Labels and host names are spelled differently, so blanks, signs and capitals go before
        // they are compared: "Filter > Res" becomes "filterres", which contains the caption "Res".
        auto plain = [](const juce::String& t) { return t.removeCharacters(" >-_\r\n").toLowerCase(); };
        const auto caption = plain(expect.edited_caption);
        juce::StringArray others;
        for (const auto& c : changed)
            if (!plain(c).contains(caption))
                others.add(c);
        // Fails when something moved but nothing of the knob's name did. A turn that moved nothing
        // passes, as with a knob already at its end.
        if (!changed.isEmpty() && others.size() == changed.size())
            fail("(d) a knob drove another parameter than its label names",
                 "knob \"" + expect.edited_caption + "\" changed: " + changed.joinIntoString(", "));
        if (!others.isEmpty() && expect.destination.isEmpty())
            fail("(d) a knob drove other parameters beside the one its label names",
                 "knob \"" + expect.edited_caption + "\" changed: " + changed.joinIntoString(", "));
        // What the synthesizer received changed one parameter (or parameters coupled to it);
        // a D-Ozara aimed at another's position moves that one's destinations too.
        if (const auto more = more_than_one_parameter(bytes_changed);
            more.isNotEmpty() && expect.also_drives.isEmpty())
            fail("(d) turning one knob changed several parameters of the synthesizer",
                 "knob \"" + expect.edited_caption + "\" changed " + more);
        // A D-Ozara macro's position drives the destination its chooser shows, and nothing else.
        const auto drives = [&](const juce::String& other)
        {
            juce::StringArray all(expect.destination);
            all.addArray(expect.also_drives);
            // The names are looked for in both directions, because either the chooser's text or
            // the host's name may be the longer one.
            for (const auto& d : all)
                if (plain(other).contains(plain(d)) || plain(d).contains(plain(other)))
                    return true;
            return false;
        };
        if (expect.destination.isNotEmpty() && expect.destination != "None")
            for (const auto& other : others)
                if (!drives(other))
                    fail("(d) a D-Ozara macro drove another parameter than its chooser shows",
                         "chooser \"" + expect.destination + "\", changed: " + changed.joinIntoString(", "));
    }

    if (expect.synth_holds && expect.synth_holds_known)
        if (const auto d = image_differences(*expect.synth_holds, model.store.edit); d.isNotEmpty())
            fail("(c) the synthesizer does not hold the patch " + expect.why, d);
    check_synth_against_pages(after);

    // (c) After a send the synthesizer holds what the screen shows: the same patch on the screen
    // always leaves the same bytes in the synthesizer's edit buffer.
    if (expect.sent)
    {
        // The whole visible patch, name and controls, is the key. The first send under it records
        // the image, and a later one must leave the same bytes, even if other patches were sent in
        // between.
        juce::String key = now.name;
        for (const auto& [k, v] : now.controls)
            key << "|" << k << "=" << v;
        const auto& image = model.store.edit;
        if (auto it = model.sent.find(key); it != model.sent.end())
        {
            if (it->second != image)
                fail("(c) the synthesizer holds other values than the screen shows",
                     "the same patch sent before left other bytes in its edit buffer");
        }
        else
            model.sent[key] = image;
        // Reads the name straight from the first 16 bytes and stops at a zero byte. Only trailing
        // blanks go, on both sides, so punctuation at the end of a name must match here.
        const auto synth_name =
            juce::String(
                juce::CharPointer_ASCII(
                    std::string(image.begin(), image.begin() + juce::jmin<size_t>(16, image.size())).c_str()))
                .trimEnd();
        if (synth_name != now.name.substring(0, 16).trimEnd())
            fail("(c) the synthesizer's edit buffer has another name than the screen",
                 "synth \"" + synth_name + "\", " + seen);
    }
}

} // namespace tq_journey
