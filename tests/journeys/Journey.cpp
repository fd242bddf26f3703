#include "Journey.h"

#include <iostream>
#include <numeric>

namespace tq_journey
{

std::ostream& operator<<(std::ostream& out, const Step& step)
{
    return out << action_of(step).name << "(a=" << step.a << ",b=" << step.b << ","
               << to_string(static_cast<Answer>(step.answer % 4)) << ")";
}

const Action& action_of(const Step& step)
{
    const auto& all = actions();
    const int total = std::accumulate(all.begin(), all.end(), 0, [](int sum, const Action& a) { return sum + a.weight; });
    int n = ((step.action % total) + total) % total;
    for (const auto& a : all)
    {
        if (n < a.weight)
            return a;
        n -= a.weight;
    }
    return all.front();
}

Journey::Journey(const juce::StringPairArray& switches)
    : rig(switches), verbose(juce::SystemStats::getEnvironmentVariable("TQ_JOURNEY_VERBOSE", {}).getIntValue() != 0)
{
    // TQ_JOURNEY_ANSWERS ("OK,Cancel", ...) keeps journeys to some answers, to look past a known
    // defect of the others while debugging.
    const auto only = juce::StringArray::fromTokens(juce::SystemStats::getEnvironmentVariable("TQ_JOURNEY_ANSWERS", {}), ",", "");
    for (auto a : {Answer::ok, Answer::cancel, Answer::escape, Answer::close})
        if (only.isEmpty() || only.contains(to_string(a), true))
            answers_allowed.push_back(a);
    if (answers_allowed.empty())
        answers_allowed.push_back(Answer::ok);
}

juce::String Journey::name_for(int choice)
{
    static const char* const words[] = {"Night", "Bells", "Over", "Glass", "Drift", "Pad", "Bass", "Lead", "Warm", "Cold"};
    juce::String name = words[choice % 10];
    for (int n = choice / 10; n > 0 && name.length() < 20; n /= 7)
        name << " " << words[n % 10];
    return name + juce::String(choice % 100);
}

juce::String Journey::kept_name(const juce::String& typed)
{
    return typed.substring(0, 16).trimEnd();
}

std::vector<Answer> Journey::answer_prompts(const Step& step, const juce::String& name)
{
    std::vector<Answer> given;
    for (int k = 0; k < 8; ++k)
    {
        rig.settle();
        if (rig.prompt() == nullptr)
            return given;
        const auto how = allowed_answer(step.answer + k);
        const auto title = rig.prompt()->getName();
        rig.answer(how, name);
        prompts_seen.add("      prompt \"" + title + "\" answered " + to_string(how) +
                         (rig.last_typed().isNotEmpty() ? " with \"" + rig.last_typed() + "\" in its field" : juce::String()));
        given.push_back(how);
    }
    throw Journey_Failure(("in step \"" + rig.current_step() + "\" prompts keep coming").toStdString());
}

Answer Journey::allowed_answer(int choice) const
{
    return answers_allowed[(size_t)(((choice % (int)answers_allowed.size()) + (int)answers_allowed.size()) % (int)answers_allowed.size())];
}

void Journey::learn_slot(const juce::String& slot, const Shown& shown)
{
    if (slot.isNotEmpty())
        model.stored[slot] = Patch{shown.status_name(), shown.controls};
}

void Journey::fail(const juce::String& invariant, const juce::String& message)
{
    throw Journey_Failure((invariant + ": " + message + "\nJourney (as taken):\n" + log.joinIntoString("\n")).toStdString());
}

void Journey::run(const std::vector<Step>& steps)
{
    rig.set_step("start");
    rig.start();
    shown_before = screen.read();
    log.add("   0. start: " + shown_before.combo + ", status \"" + shown_before.status + "\"");
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto& step = steps[i];
        taken = (int)i + 1;
        expect = Expect();
        const auto& action = action_of(step);
        rig.set_step(juce::String((int)i + 1) + ". " + action.name);
        auto* processor = &rig.window().processor();
        host_values.clear();
        for (auto* p : processor->getParameters())
            host_values.push_back(p->getValue());
        juce::String did;
        prompts_seen.clear();
        try
        {
            did = action.run(*this, step);
        }
        catch (const Journey_Failure& e)
        {
            log.add("  " + juce::String((int)i + 1).paddedLeft(' ', 2) + ". " + action.name + ": " + e.what());
            log.addArray(prompts_seen);
            // A step that found an invariant broken on its way names it; anything else means the
            // step could not be taken as a user takes it.
            const juce::String what = e.what();
            fail(what.startsWith("(") ? what.upToFirstOccurrenceOf(")", true, false) : juce::String("the step could not be taken"),
                 what);
        }
        const int first_line = log.size();
        log.add("  " + juce::String((int)i + 1).paddedLeft(' ', 2) + ". " + did);
        log.addArray(prompts_seen);
        if (verbose)
            std::cout << log.joinIntoString("\n", first_line).toStdString() << std::endl;
        const auto after = screen.read();
        check(after, (int)i + 1);
        shown_before = after;
    }
}

void Journey::check(const Shown& after, int)
{
    const auto& before = shown_before;
    const auto seen = "combo \"" + after.combo + "\", status \"" + after.status + "\", Store item \"" + after.store_item + "\"";

    // (e) A prompt answered Cancel, Escape or closed changed nothing.
    if (expect.nothing_changes)
    {
        if (after.combo != before.combo || after.status != before.status || after.store_item != before.store_item)
            fail("(e) a prompt answered other than OK changed the patch", "before: combo \"" + before.combo + "\", status \"" +
                     before.status + "\"; after: " + seen);
        if (after.controls != before.controls)
            fail("(e) a prompt answered other than OK changed the pages", differences(before.controls, after.controls));
    }

    // (a) The bar's slot, the store's current, the status bar's name and the edit buffer's name
    // are one patch.
    if (after.slot() != after.store_slot())
        fail("(a) the bar and the Store menu name different slots", seen);
    if (after.status_name() != after.store_name())
        fail("(a) the status bar and the Store menu name different patches", seen);
    if (!after.marked() && after.combo_name() != after.status_name())
        fail("(a) an unedited patch has another name in the bar than in the status bar", seen);
    if (expect.slot.isNotEmpty() && after.slot() != expect.slot)
        fail("(a) the bar is not on the slot the user chose (" + expect.slot + ")", seen);

    // (d) The pages show the patch the step applied (a pick, a load).
    const Patch now{after.status_name(), after.controls};
    if (expect.shows.has_value() && !(now == *expect.shows))
        fail("(d) the pages do not show the patch " + expect.why,
             "name \"" + now.name + "\" (expected \"" + expect.shows->name + "\"); " + differences(expect.shows->controls, now.controls));
    if (expect.picked && after.marked())
        fail("(b) a patch just applied from the store is marked edited", seen);

    // (b) The edited mark is on exactly when the edit buffer differs from the slot's entry.
    if (const auto it = model.stored.find(after.slot()); it != model.stored.end())
    {
        const bool differs = !(now == it->second);
        if (differs != after.marked())
            fail(differs ? "(b) the patch differs from its stored entry but shows no edited mark"
                         : "(b) the patch equals its stored entry but shows the edited mark",
                 seen + (differs ? "; stored \"" + it->second.name + "\": " + differences(it->second.controls, now.controls)
                                 : juce::String()));
    }
    else if (!after.marked())
        learn_slot(after.slot(), after);

    // (d) The knob the user turned drove the parameter its label names.
    if (expect.edited_caption.isNotEmpty())
    {
        juce::StringArray changed;
        const auto& params = rig.window().processor().getParameters();
        for (int i = 0; i < params.size() && i < (int)host_values.size(); ++i)
            if (params[i]->getValue() != host_values[(size_t)i])
                changed.add(params[i]->getName(64));
        bool named = false;
        const auto caption = expect.edited_caption.removeCharacters(" >").toLowerCase();
        for (const auto& c : changed)
            named = named || c.removeCharacters(" >").toLowerCase().contains(caption);
        if (!changed.isEmpty() && !named)
            fail("(d) a knob drove another parameter than its label names",
                 "knob \"" + expect.edited_caption + "\" changed: " + changed.joinIntoString(", "));
    }

    // (c) After a send the synthesizer holds what the screen shows: the same patch on the screen
    // always leaves the same bytes in the synthesizer's edit buffer.
    if (expect.sent)
    {
        juce::String key = now.name;
        for (const auto& [k, v] : now.controls)
            key << "|" << k << "=" << v;
        const auto image = rig.synth().edit_patch();
        if (auto it = model.sent.find(key); it != model.sent.end())
        {
            if (it->second != image)
                fail("(c) the synthesizer holds other values than the screen shows",
                     "the same patch sent before left other bytes in its edit buffer");
        }
        else
            model.sent[key] = image;
        const auto synth_name = juce::String(juce::CharPointer_ASCII(
                                                 std::string(image.begin(), image.begin() + juce::jmin<size_t>(16, image.size())).c_str()))
                                    .trimEnd();
        if (synth_name != now.name.substring(0, 16).trimEnd())
            fail("(c) the synthesizer's edit buffer has another name than the screen", "synth \"" + synth_name + "\", " + seen);
    }
}

} // namespace tq_journey
