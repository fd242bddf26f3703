#include "ZurezuJourney.h"

#include "browser/PresetBrowser.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "core/Interfaces.h"
#include "pages/UIComponent_Section.h"
#include "window/MainGUI_Base.h"
#include "window/StatusBar.h"


namespace tq_journey
{
// Named apart: the journeys' sources are compiled together.
namespace zurezu_steps
{
/** The MIDI channel the synthesizer takes the edits of the single patch (part -1) or of a part
    of the multi on. */
int channel_of(bool multi, int part)
{
    return multi ? 2 + part : 1;
}

juce::String part_name(int part)
{
    return part == 1 ? "Part B" : "Part A";
}

juce::String answers_text(const std::vector<Answer>& answers)
{
    juce::StringArray out;
    for (auto a : answers)
        out.add(to_string(a));
    return out.isEmpty() ? juce::String("no prompt") : "answered " + out.joinIntoString(", ");
}

qvr_gui::PresetBrowser* browser_of(Zurezu_Journey& j)
{
    return dynamic_cast<qvr_gui::PresetBrowser*>(j.browser());
}

using tq_product::listed;

/** The showing labels reading `text` (the cells of an open grid). */
juce::Array<juce::Component*> cells_reading(Zurezu_Journey& j, const juce::String& text)
{
    return tq_product::find_all(j.rig.window().frame(),
                                [&](juce::Component& c)
                                {
                                    auto* label = dynamic_cast<juce::Label*>(&c);
                                    return label != nullptr && c.isShowing() && label->getText() == text;
                                });
}

/** The multi's knob values of part `part` are no longer known (-1: of both parts). */
void forget_part(Zurezu_Model& model, int part)
{
    for (auto it = model.multi_values.begin(); it != model.multi_values.end();)
        if (part < 0 || it->first.startsWith("/t" + juce::String(part + 1) + "/"))
            it = model.multi_values.erase(it);
        else
            ++it;
}

juce::String switch_mode(Zurezu_Journey& j, const Step& s)
{
    const auto caption = j.model.multi ? "Single" : "Multi";
    const auto then = j.model.multi ? "Multi" : "Single";
    auto* button = j.screen.button(caption);
    if (button == nullptr)
        throw Journey_Failure(("(m) the window shows no \"" + juce::String(caption) + "\"").toStdString());
    j.rig.click(*button);
    const auto answers = j.answer_prompts(s);
    j.rig.wait_for([&] { return j.screen.button(then) != nullptr; },
                   "\"" + juce::String(caption) + "\" to switch what the window edits");
    j.model.multi = !j.model.multi;
    if (j.model.multi && j.rig.runs_unplugged())
    {
        // The fetch stays unanswered: the window shows its own multi, which the synthesizer
        // does not hold.
        j.model.synth_holds_multi = false;
    }
    else if (j.model.multi && !j.model.synth_holds_multi)
    {
        // The window takes the synthesizer's multi, which the journey does not know.
        forget_part(j.model, -1);
        j.model.multi_edited.reset();
        j.model.synth_holds_multi = true;
    }
    else if (j.model.multi && !j.model.multi_edited.value_or(false))
    {
        // The synthesizer's multi holds no value of the parameters that travel by NRPN only
        // (those of the parts' envelopes), which the window then takes from nowhere: unless the
        // user's own edits mark it, the multi's mark is not known.
        j.model.multi_edited.reset();
    }
    // The window shows the multi with the part it showed last (part A after a start), the
    // browser the location of what the window now edits.
    j.model.location = j.model.multi ? "Internal Multi" : "Internal";
    return "\"" + juce::String(caption) + "\", " + answers_text(answers);
}

juce::String switch_part(Zurezu_Journey& j, const Step& s)
{
    if (!j.model.multi)
        return "no parts in the single patch";
    const int part = s.a % 2;
    auto* button = j.screen.button(part_name(part));
    if (button == nullptr)
        throw Journey_Failure(("(m) the multi shows no \"" + part_name(part) + "\"").toStdString());
    j.rig.click(*button);
    j.model.part = part;
    return "\"" + part_name(part) + "\"";
}

/** Whether the multi's image holds no byte of the parameter at `path`: an envelope's trigger,
    hold and repeats of a part travel by NRPN only. */
bool travels_by_nrpn_only(const juce::String& path)
{
    if (!path.startsWith("/t1/env") && !path.startsWith("/t2/env"))
        return false;
    return path.endsWith("/trigger") || path.endsWith("/hold") || path.endsWith("/repeats");
}

/** The knobs of the synth page the user can reach (named values left out: they open a grid). */
juce::Array<juce::Slider*> knobs(Zurezu_Journey& j)
{
    juce::Array<juce::Slider*> out;
    auto* page = dynamic_cast<juce::Component*>(j.rig.main().get_synth_page(-1));
    if (page == nullptr || !page->isShowing())
        return out;
    for (auto* c : tq_product::find_all(*page, [](juce::Component& c)
                                        { return dynamic_cast<juce::Slider*>(&c) != nullptr; }))
    {
        auto* knob = dynamic_cast<juce::Slider*>(c);
        bool named_values = false;
        for (auto* child : knob->getChildren())
            named_values = named_values || (dynamic_cast<juce::ComboBox*>(child) != nullptr && child->isShowing());
        if (!named_values && c->isShowing() && c->isEnabled() && c->getWidth() >= 10 && c->getHeight() >= 10 &&
            tq_product::why_not_reachable(*c).isEmpty() && j.path_of(*knob).isNotEmpty())
            out.add(knob);
    }
    return out;
}

juce::String edit_knob(Zurezu_Journey& j, const Step& s)
{
    const auto all = knobs(j);
    if (all.isEmpty())
        throw Journey_Failure("the synth page shows no knob the user can reach");
    auto& knob = *all[s.b % all.size()];
    const auto path = j.path_of(knob);
    const auto caption = Screen::caption_of(knob).replaceCharacters("\r\n", "  ");
    const auto old = knob.getTextFromValue(knob.getValue());
    auto& synth = j.rig.synth();
    const auto midi_before = synth.received_midi().size();
    const auto patch_before = synth.edit_patch();
    const auto multi_before = synth.edit_multi();

    const auto centre = knob.getLocalBounds().getCentre();
    const int distance = (8 + s.a % 40) * (s.a % 2 == 0 ? 1 : -1);
    const bool horizontal = knob.isHorizontal();
    j.rig.drag(knob, centre, horizontal ? centre.translated(distance, 0) : centre.translated(0, -distance));
    if (knob.getTextFromValue(knob.getValue()) == old) // at its end: the other way
        j.rig.drag(knob, centre, horizontal ? centre.translated(-distance, 0) : centre.translated(0, distance));
    j.rig.settle();
    const auto now = knob.getTextFromValue(knob.getValue());
    const auto what = "turned \"" + caption + "\" (" + path + ") from " + old + " to " + now;
    if (now == old)
        return what + " (at both ends)";

    // (p) What the synthesizer received: controllers on the channel of what the knob edits only,
    // changing that half of its multi (or its patch) and nothing else.
    const int channel = channel_of(j.model.multi, j.model.part);
    const auto midi = synth.received_midi();
    int on_channel = 0;
    for (size_t k = midi_before; k < midi.size(); ++k)
    {
        if (!midi[k].isController())
            continue;
        if (midi[k].getChannel() != channel)
            throw Journey_Failure(("(p) a knob of " + juce::String(j.model.multi ? part_name(j.model.part) : "the single patch") +
                                   " sent controller " + juce::String(midi[k].getControllerNumber()) +
                                   " on channel " + juce::String(midi[k].getChannel()) + ", not on channel " +
                                   juce::String(channel) + " (" + what + ")")
                                      .toStdString());
        ++on_channel;
    }
    if (on_channel == 0)
        throw Journey_Failure(("(p) the synthesizer received nothing on channel " + juce::String(channel) +
                               " (" + what + ")")
                                  .toStdString());
    const auto patch_after = synth.edit_patch();
    const auto multi_after = synth.edit_multi();
    if (j.model.multi)
    {
        if (patch_after != patch_before)
            throw Journey_Failure(("(p) a knob of the multi changed the synthesizer's single patch (" + what + ")")
                                      .toStdString());
        const size_t half = tq_sim::Synth_Simulator::multi_length / 2;
        for (size_t k = 0; k < multi_after.size(); ++k)
            if (multi_after[k] != multi_before[k] && (k < half) != (j.model.part == 0))
                throw Journey_Failure(("(p) a knob of " + part_name(j.model.part) +
                                       " changed byte " + juce::String((int)k) + " of the synthesizer's multi, in " +
                                       part_name(1 - j.model.part) + " (" + what + ")")
                                          .toStdString());
        if (travels_by_nrpn_only(path))
        {
            // A multi fetched from the synthesizer cannot bring this value back, nor its mark.
            if (!j.model.multi_edited.value_or(false))
                j.model.multi_edited.reset();
        }
        else
        {
            j.model.multi_edited = true;
            j.model.multi_values[path] = now;
        }
    }
    else if (multi_after != multi_before)
        throw Journey_Failure(
            ("(p) a knob of the single patch changed the synthesizer's multi (" + what + ")").toStdString());
    return what;
}

/** Shows the side browser (its button when it is not showing). */
qvr_gui::PresetBrowser& show_browser(Zurezu_Journey& j)
{
    if (browser_of(j) == nullptr)
    {
        auto* button = j.screen.button("Browse");
        if (button == nullptr)
            throw Journey_Failure("the window offers no \"Browse\"");
        j.rig.click(*button);
        j.rig.wait_for([&] { return browser_of(j) != nullptr; }, "\"Browse\" to show the browser");
    }
    return *browser_of(j);
}

juce::String browse(Zurezu_Journey& j, const Step& s)
{
    auto& browser = show_browser(j);
    juce::String did = "Browse";
    // In the multi the user may turn the browser to the single patches or back to the multis.
    if (j.model.multi && s.a % 3 != 0)
    {
        const juce::String location = s.a % 3 == 1 ? "Internal Single" : "Internal Multi";
        if (j.model.location.isNotEmpty() && browser.get_combo("Mode").getText() != j.model.location)
            throw Journey_Failure(("(b) the side browser opens on \"" + browser.get_combo("Mode").getText() +
                                   "\", not \"" + j.model.location + "\"")
                                      .toStdString());
        j.rig.click(browser.get_combo("Mode"));
        j.rig.wait_for([&] { return !j.screen.grid_cells().isEmpty() || !j.rig.menus().isEmpty(); },
                       "the location list to open");
        if (cells_reading(j, location).isEmpty())
        {
            juce::StringArray offered;
            for (auto* c : j.screen.grid_cells())
                if (auto* l = dynamic_cast<juce::Label*>(c))
                    offered.add(l->getText());
            for (auto* menu : j.rig.menus())
                offered.addArray(Rig::menu_items(*menu));
            throw Journey_Failure(("(b) the location list of the side browser at \"" +
                                   browser.get_combo("Mode").getText() + "\" offers " +
                                   offered.joinIntoString(", ") + ", not \"" + location + "\"")
                                      .toStdString());
        }
        j.rig.click(*cells_reading(j, location).getLast());
        j.rig.wait_for([&] { return browser.get_combo("Mode").getText() == location; },
                       "the browser to show \"" + location + "\"");
        j.model.location = location;
        did << ", location \"" << location << "\"";
    }
    if (s.b % 3 == 0)
    {
        // A patch or multi of the list chosen.
        const auto cells = browser_cells(browser);
        if (cells.isEmpty())
            throw Journey_Failure(("(b) the browser lists nothing at \"" + browser.get_combo("Mode").getText() + "\"")
                                      .toStdString());
        auto& cell = *cells[(s.b / 3) % cells.size()];
        const auto text = cell.getText();
        j.rig.click(cell);
        const auto answers = j.answer_prompts(s);
        did << ", chose \"" << text << "\", " << answers_text(answers);
        const bool taken = answers.empty() || answers.front() == Answer::ok;
        const auto slot = text.upToFirstOccurrenceOf(":", false, false).trim();
        const bool multis = j.model.location != "Internal Single";
        // The multi's own slot chosen again changes nothing unless the user lets it go back to
        // what the slot holds.
        if (j.model.multi && multis && slot == j.model.multi_slot && answers.empty())
            return did + " (the multi's own slot)";
        // Without knowing the multi's slot, a choice nothing asked about may have been the
        // multi's own slot (which changes nothing) or another: the multi is not known.
        if (j.model.multi && multis && j.model.multi_slot.isEmpty() && answers.empty())
        {
            forget_part(j.model, -1);
            j.model.multi_edited.reset();
            return did + " (the multi's slot is not known)";
        }
        // (s) Unstored edits of the multi go only on the user's word.
        if (j.model.multi && multis && answers.empty() && j.model.multi_edited.value_or(false))
            throw Journey_Failure(("(s) choosing \"" + text + "\" in the browser dropped the edited multi without a question")
                                      .toStdString());
        if (taken && j.model.multi)
        {
            if (!multis)
            {
                // A single patch goes into the part shown: the part's values are the patch's,
                // and the journey leaves the multi's mark unchecked until the user edits, chooses
                // or stores a multi again (the window shows the multi unmarked then, although it
                // differs from the stored one: see the report of this journey's first runs).
                forget_part(j.model, j.model.part);
                j.model.multi_edited.reset();
                j.model.synth_holds_multi = true; // the multi goes to it whole
            }
            else
            {
                forget_part(j.model, -1);
                j.model.multi_edited = false;
                j.model.multi_slot = slot;
                j.model.synth_holds_multi = true; // the multi goes to it whole
            }
        }
    }
    // The user puts the browser away now and then; left open, it follows what the window edits.
    if (s.b % 4 == 0)
    {
        if (auto* hide = j.screen.button("Hide"); hide != nullptr && !hide->getToggleState())
            j.rig.click(*hide);
        did << ", \"Hide\"";
    }
    return did;
}

juce::String store(Zurezu_Journey& j, const Step& s)
{
    // The Store menu's first item stores what the window edits where it came from.
    auto& store_button = j.screen.bar_button("Store");
    const auto items = j.rig.read_menu(store_button);
    j.rig.choose_in_menu(store_button, {"#0"});
    const auto answers = j.answer_prompts(s);
    if ((answers.empty() || answers.front() == Answer::ok) && j.model.multi)
        j.model.multi_edited = false;
    return "Store > \"" + items[0] + "\", " + answers_text(answers);
}

juce::String restart(Zurezu_Journey& j, const Step& s)
{
    // Every other time the synthesizer is unplugged meanwhile; the program starts on the single
    // patch, and the multi comes back as the user left it.
    const bool unplugged = s.a % 2 == 1;
    j.rig.quit();
    if (unplugged)
        j.rig.unplug_for_next_start();
    j.start();
    j.model.multi = false;
    j.model.part = 0;
    j.model.location = {};
    // An edited multi comes back as the user left it; an unedited one is a stored multi, whose
    // slot the journey does not know after a restart (see the report of its first runs).
    if (!j.model.multi_edited.value_or(false))
    {
        forget_part(j.model, -1);
        j.model.multi_slot = {};
    }
    return unplugged ? "restart with the synthesizer unplugged" : "restart";
}

bool restart_after(const Step& s)
{
    return (s.a + s.b) % 7 == 3;
}

} // namespace zurezu_steps

const std::vector<Zurezu_Action>& zurezu_actions()
{
    namespace z = zurezu_steps;
    static const std::vector<Zurezu_Action> all{
        {"mode", 12, z::switch_mode, z::restart_after},
        {"part", 8, z::switch_part},
        {"edit-knob", 24, z::edit_knob},
        {"browse", 10, z::browse, z::restart_after},
        {"store", 4, z::store, z::restart_after},
        {"restart", 2, z::restart},
    };
    return all;
}

const Zurezu_Action& zurezu_action_of(const Step& step)
{
    return pick_by_weight(zurezu_actions(), step.action);
}

Step zurezu_step_of(const juce::String& name, int a, int b, Answer answer)
{
    int first = 0;
    for (const auto& action : zurezu_actions())
    {
        if (name == action.name)
            return Step{first, a, b, static_cast<int>(answer)};
        first += action.weight;
    }
    throw Journey_Failure(("no Zurezu action \"" + name + "\"").toStdString());
}

juce::String describe_zurezu_step(const Step& step)
{
    return juce::String(zurezu_action_of(step).name) + "(a=" + juce::String(step.a) + ",b=" + juce::String(step.b) +
           "," + to_string(static_cast<Answer>(step.answer % 4)) + ")";
}

Zurezu_Journey::Zurezu_Journey() : rig({}, tq_sim::Mode::zurezu) {}

void Zurezu_Journey::start()
{
    rig.start();
    if (rig.main().get_app() == nullptr || rig.main().get_app()->get_parameters() == nullptr ||
        rig.main().get_app()->get_parameters()->find("/t1/filter/res") == nullptr)
        throw Journey_Failure("the program did not start as the Zurezu (no parameters of part A)");
}

std::vector<Answer> Zurezu_Journey::answer_prompts(const Step& step)
{
    std::vector<Answer> given;
    for (int k = 0; k < 8; ++k)
    {
        rig.settle();
        auto* prompt = rig.prompt();
        if (prompt == nullptr)
            return given;
        const auto how = static_cast<Answer>((step.answer + k) % 4);
        int buttons = 0;
        for (auto* child : prompt->getChildren())
            if (dynamic_cast<juce::Button*>(child) != nullptr && child->isShowing())
                ++buttons;
        log.add("      prompt \"" + prompt->getName() + "\" answered " + to_string(how));
        rig.answer(how);
        if (buttons >= 2)
            given.push_back(how);
    }
    throw Journey_Failure(("in step \"" + rig.current_step() + "\" prompts keep coming").toStdString());
}

juce::Component* Zurezu_Journey::browser() const
{
    for (auto* c : tq_product::find_all(rig.main(), [](juce::Component& c)
                                        { return c.isShowing() && dynamic_cast<qvr_gui::PresetBrowser*>(&c); }))
        return c;
    return nullptr;
}

bool Zurezu_Journey::marked()
{
    auto* bar = rig.main().get_status_bar();
    return bar != nullptr && bar->name_label.getText().endsWith(" *");
}

juce::String Zurezu_Journey::knob_text(const juce::String& path)
{
    auto* table = rig.main().get_app()->get_parameters();
    auto* p = table != nullptr ? table->find(path) : nullptr;
    auto* knob = p != nullptr ? qvr_gui::get_labelled_slider(p->get_control()) : nullptr;
    return knob != nullptr ? knob->getTextFromValue(knob->getValue()) : juce::String();
}

juce::String Zurezu_Journey::path_of(juce::Slider& knob)
{
    auto* table = rig.main().get_app()->get_parameters();
    auto* p = table != nullptr ? table->find_parameter_for_control(&knob) : nullptr;
    return p != nullptr ? p->get_name() : juce::String();
}

void Zurezu_Journey::fail(const juce::String& invariant, const juce::String& message)
{
    throw Journey_Failure(
        (invariant + ": " + message + "\nJourney (as taken):\n" + log.joinIntoString("\n")).toStdString());
}

void Zurezu_Journey::run(const std::vector<Step>& steps)
{
    rig.set_step("start");
    start();
    log.add("   0. start");
    check();
    for (size_t i = 0; i < steps.size(); ++i)
    {
        taken = (int)i + 1;
        take_one(steps[i], juce::String(taken));
        if (const auto& action = zurezu_action_of(steps[i]);
            action.then_restart != nullptr && action.then_restart(steps[i]))
            take_one(zurezu_step_of("restart", steps[i].a / 2, steps[i].b), juce::String(taken) + "r");
    }
}

void Zurezu_Journey::take_one(const Step& step, const juce::String& number)
{
    const auto& action = zurezu_action_of(step);
    rig.set_step(number + ". " + action.name);
    juce::String did;
    try
    {
        const Times::Scope timed(rig.own_times(), juce::String("step ") + action.name);
        did = action.run(*this, step);
    }
    catch (const Journey_Failure& e)
    {
        const juce::String what = e.what();
        log.add("  " + number.paddedLeft(' ', 2) + ". " + action.name + ": " + what);
        fail(what.startsWith("(") ? what.upToFirstOccurrenceOf(")", true, false)
                                  : juce::String("the step could not be taken"),
             what);
    }
    log.add("  " + number.paddedLeft(' ', 2) + ". " + did);
    const Times::Scope timed(rig.own_times(), "after each step: screen read and checks");
    rig.await_controls();
    check();
}

void Zurezu_Journey::check()
{
    rig.settle();
    // (m) What the window edits, and the part it shows.
    if (screen.button(model.multi ? "Single" : "Multi") == nullptr)
        fail("(m)", juce::String("the window does not edit the ") + (model.multi ? "multi" : "single patch") +
                        " the user switched to (it shows no \"" + (model.multi ? "Single" : "Multi") + "\")");
    if (model.multi)
        if (auto* part = screen.button(zurezu_steps::part_name(model.part)); part == nullptr || !part->getToggleState())
            fail("(m)", "the multi does not show " + zurezu_steps::part_name(model.part) + ", the part the user chose");
    if (model.multi)
    {
        // (k) The values the user gave the multi.
        for (const auto& [path, text] : model.multi_values)
            if (const auto shown = knob_text(path); shown != text)
                fail("(k)", "the multi's " + path + " shows " + shown + ", not the " + text +
                                " the user gave it (the status bar shows \"" +
                                rig.main().get_status_bar()->name_label.getText() + "\")");
        // (s) Its edited mark.
        if (model.multi_edited && marked() != *model.multi_edited)
            fail("(s)", juce::String("the status bar shows the multi ") + (marked() ? "edited" : "unedited") +
                            " (\"" + rig.main().get_status_bar()->name_label.getText() + "\") while the user " +
                            (*model.multi_edited ? "edited it since it was chosen or stored"
                                                 : "has not edited it since it was chosen or stored"));
    }
    // (b) The side browser.
    if (auto* shown = zurezu_steps::browser_of(*this))
    {
        const auto location = shown->get_combo("Mode").getText();
        if (model.location.isNotEmpty() && location != model.location)
            fail("(b)", "the side browser shows \"" + location + "\", not \"" + model.location + "\"");
        const auto rows = zurezu_steps::listed(*shown);
        if (rows.isEmpty())
            fail("(b)", "the side browser lists nothing at \"" + location + "\"");
        // A first start names the multis "Init M1" ... and the patches "Init P1" ...: neither
        // list shows the other's.
        const auto other = location.contains("Multi") ? "Init P" : "Init M";
        for (const auto& row : rows)
            if ((row.contains(": ") ? row.fromFirstOccurrenceOf(": ", false, false) : row).trim().startsWith(other))
                fail("(b)", "the side browser lists \"" + row + "\" at \"" + location + "\"");
    }
}

} // namespace tq_journey
