// The actions journeys take: each one a user's clicks and keys on what the screen offers at that
// moment, and what the step then expects of the screen. New actions go into the table at the end.
#include "Journey.h"

#include "PatchFiles.h"
#include "modulation/VMacros.h"
#include "pages/LabeledControl.h"
#include "perform/MorphControls.h"
#include "perform/RandControls.h"
#include "window/MainGUI_Base.h"
#include "window/PanelSlot.h"
#include "window/StatusBar.h"

#include <set>

namespace tq_journey
{
namespace
{
const char* const bank_letters = "ABCD";

juce::String bank_letter(int choice)
{
    return juce::String::charToString(bank_letters[((choice % 4) + 4) % 4]);
}

juce::String slot_label(int bank_choice, int slot_choice)
{
    return bank_letter(bank_choice) + juce::String(((slot_choice % 128) + 128) % 128).paddedLeft('0', 3);
}

juce::String answers_text(const std::vector<Answer>& answers)
{
    juce::StringArray out;
    for (auto a : answers)
        out.add(to_string(a));
    return out.isEmpty() ? juce::String("no prompt") : "answered " + out.joinIntoString(", ");
}

/** Opens a combo's choices by `open` (a click on it), then chooses in its grid: cell `choice` of
    the page it shows; a page-turning cell ("<< 1/3", ">> 2/3", "First", "Last") turns the page
    and the choice goes on there. Answers the text of the item chosen. */
juce::String choose_in_grid(Journey& j, const std::function<void()>& open, int choice,
                            const juce::String& what)
{
    // A combo opens its grid, or (without a window to hold the grid) a pop-up menu, on the
    // first click.
    open();
    j.rig.wait_for([&] { return !j.screen.grid_cells().isEmpty() || !j.rig.menus().isEmpty(); },
                   what + " to open on the click");
    if (j.screen.grid_cells().isEmpty())
        return j.rig.choose_anything_in_open_menu(choice).joinIntoString(" > ");
    for (int turn = 0; turn < 6; ++turn)
    {
        const auto cells = j.screen.grid_cells();
        juce::Array<juce::Label*> items;
        for (auto* c : cells)
        {
            auto* label = dynamic_cast<juce::Label*>(c);
            const auto text = label->getText();
            const bool turns =
                text.startsWith("<<") || text.startsWith(">>") || text == "First" || text == "Last";
            if (!turns || turn < 5)
                items.add(label);
        }
        auto* cell = items[(choice + turn) % items.size()];
        const auto text = cell->getText();
        j.rig.click(*cell);
        if (j.screen.grid_cells().isEmpty())
            return text;
    }
    throw Journey_Failure(
        ("in step \"" + j.rig.current_step() + "\" " + what + " does not close on a choice").toStdString());
}

/** Clicks the button of combo `combo` (its right end), which opens its choices. */
std::function<void()> combo_button(Journey& j, juce::ComboBox& combo)
{
    return [&j, &combo]
    { j.rig.click(combo, juce::Point<int>(combo.getWidth() - 6, combo.getHeight() / 2)); };
}

/** After a pick was asked for: the prompts answered, and what the screen must then show. */
juce::String after_pick(Journey& j, const Step& s, const juce::String& target, const juce::String& what)
{
    const auto answers = j.answer_prompts(s);
    if (!answers.empty() && answers.front() != Answer::ok)
    {
        j.expect.nothing_changes = true;
        return what + ", " + answers_text(answers);
    }
    if (answers.empty() && j.before().marked())
    {
        // The edit buffer held edits: picking another patch drops them only on the user's word.
        j.rig.settle();
        if (j.screen.names_combo().getText() != j.before().combo)
            throw Journey_Failure(
                ("(b) \"" + j.rig.current_step() + "\" dropped the edited patch without asking")
                    .toStdString());
    }
    j.expect.slot = target;
    j.expect.picked = true;
    j.expect.reference = Journey::Expect::Reference::slot;
    j.expect.sent = true;
    j.expect_entry(target, target, "stored in " + target);
    return what + " -> " + target + ", " + answers_text(answers);
}

/** The slot label of the combo's entry `index` of the bank it shows, or empty. */
juce::String combo_entry(juce::ComboBox& combo, int index)
{
    if (index < 0 || index >= combo.getNumItems())
        return {};
    return combo.getItemText(index).upToFirstOccurrenceOf(":", false, false).trim();
}

juce::String pick_step(Journey& j, const Step& s)
{
    const bool forward = s.a % 2 == 0;
    auto& combo = j.screen.names_combo();
    const int at = combo.getSelectedItemIndex();
    const auto target = combo_entry(combo, at + (forward ? 1 : -1));
    j.rig.click(j.screen.bar_button(forward ? "+" : "-"));
    return after_pick(j, s, target, forward ? "\"+\"" : "\"-\"");
}

juce::String pick_combo(Journey& j, const Step& s)
{
    // The combo's text is a field of its own (typing there renames): its button opens the choices.
    auto& combo = j.screen.names_combo();
    const auto text = choose_in_grid(j, combo_button(j, combo), s.a, "the patch combo's choices");
    const auto target = text.upToFirstOccurrenceOf(":", false, false).trim();
    if (target == j.before().slot())
        return "combo: chose the current \"" + text + "\"";
    return after_pick(j, s, target, "combo: chose \"" + text + "\"");
}

juce::String edit_knob(Journey& j, const Step& s)
{
    const auto knobs = j.screen.reachable_knobs();
    if (knobs.isEmpty())
    {
        juce::String why = "no synth page";
        if (auto* page = dynamic_cast<juce::Component*>(j.rig.main().get_synth_page(-1)))
        {
            why = page->isShowing() ? "" : "the synth page is not showing; ";
            for (auto* c : tq_product::find_all(
                     *page, [](juce::Component& c)
                     { return dynamic_cast<juce::Slider*>(&c) != nullptr && c.isShowing(); }))
            {
                why << c->getName() << ": " << tq_product::why_not_reachable(*c);
                break;
            }
        }
        throw Journey_Failure(
            ("the synth page shows no knob the user can reach (" + why + ")").toStdString());
    }
    auto& knob = *knobs[s.a % knobs.size()];
    const auto caption = Screen::caption_of(knob);
    const auto old = knob.getTextFromValue(knob.getValue());
    j.expect.slot = j.before().slot();
    // A knob of named values (an oscillator's wave) shows its value as a combo, which opens the
    // values' grid.
    for (auto* child : knob.getChildren())
        if (auto* combo = dynamic_cast<juce::ComboBox*>(child); combo != nullptr && combo->isShowing())
        {
            const auto text = choose_in_grid(
                j, [&] { j.rig.click(*combo); }, s.b, "the choices of \"" + caption + "\"");
            const auto now = knob.getTextFromValue(knob.getValue());
            if (now != old)
                j.expect.edited_caption = caption;
            return "chose \"" + text + "\" for \"" + caption + "\" (was " + old + ", now " + now + ")";
        }
    const auto centre = knob.getLocalBounds().getCentre();
    if (s.b % 5 == 4)
    {
        // The wheel over the knob: a few notches one way, the other way at its end.
        const int notches = (1 + (s.b / 5) % 4) * (s.a % 2 == 0 ? 1 : -1);
        const auto moved = [&] { return knob.getTextFromValue(knob.getValue()) != old; };
        j.rig.wheel(knob, centre, notches);
        if (!j.rig.wait_quietly(moved, 300))
            j.rig.wheel(knob, centre, -notches);
        const auto now = knob.getTextFromValue(knob.getValue());
        if (now != old)
            j.expect.edited_caption = caption;
        return "turned \"" + caption.replaceCharacters("\r\n", "  ") + "\" by the wheel from " + old +
               " to " + now;
    }
    const int distance = (8 + s.b % 40) * (s.b % 2 == 0 ? 1 : -1);
    const bool horizontal = knob.isHorizontal();
    auto to = horizontal ? centre.translated(distance, 0) : centre.translated(0, -distance);
    j.rig.drag(knob, centre, to);
    if (knob.getTextFromValue(knob.getValue()) == old)
    {
        // At its end: the other way.
        to = horizontal ? centre.translated(-distance, 0) : centre.translated(0, distance);
        j.rig.drag(knob, centre, to);
    }
    const auto now = knob.getTextFromValue(knob.getValue());
    j.expect.slot = j.before().slot();
    if (now != old)
        j.expect.edited_caption = caption;
    return "turned \"" + caption.replaceCharacters("\r\n", "  ") + "\" from " + old + " to " + now;
}

/** Opens the Store menu and takes `path`; a name prompt follows. */
juce::String store_into(Journey& j, const Step& s, const juce::StringArray& path, const juce::String& target,
                        bool moves_bar)
{
    const auto typed = Journey::name_for(s.b);
    j.rig.choose_in_menu(j.screen.bar_button("Store"), path);
    const auto answers = j.answer_prompts(s, typed);
    const auto what =
        "Store > " + path.joinIntoString(" > ") + " as \"" + typed + "\", " + answers_text(answers);
    if (answers.empty())
        throw Journey_Failure("storing asked for no name");
    if (answers.front() != Answer::ok)
    {
        j.expect.nothing_changes = true;
        return what;
    }
    const Patch stored{Journey::kept_name(typed), j.before().controls};
    if (target.isNotEmpty())
    {
        j.record_store(target, stored.name, stored.controls);
        j.expect.shows = stored;
        j.expect.why = "just stored";
        j.expect.reference = Journey::Expect::Reference::slot;
    }
    j.expect.slot = moves_bar ? target : j.before().slot();
    return what;
}

juce::String store_current(Journey& j, const Step& s)
{
    // "Store: <slot>: <name>" stores the edit buffer into the bar's slot under the name it offers,
    // without a question.
    const auto item = j.before().store_item;
    j.rig.choose_in_menu(j.screen.bar_button("Store"), {"#0"});
    const auto answers = j.answer_prompts(s);
    const Patch stored{j.before().store_name(), j.before().controls};
    j.record_store(j.before().store_slot(), stored.name, stored.controls);
    j.expect.slot = j.before().slot();
    j.expect.shows = stored;
    j.expect.why = "just stored";
    j.expect.reference = Journey::Expect::Reference::slot;
    return "Store > \"" + item + "\", " + answers_text(answers);
}

juce::String store_slot(Journey& j, const Step& s)
{
    const auto target = slot_label(s.a, s.a / 4);
    return store_into(j, s, {"Bank " + bank_letter(s.a), target}, target, true);
}

juce::String store_user(Journey& j, const Step& s)
{
    return store_into(j, s, {"User", "#" + juce::String(s.a % 16)}, {}, false);
}

juce::String rename(Journey& j, const Step& s)
{
    const auto typed = Journey::name_for(s.b);
    j.rig.choose_in_menu(j.screen.bar_button("Store"), {"Rename"});
    const auto answers = j.answer_prompts(s, typed);
    const auto what = "Store > Rename to \"" + typed + "\", " + answers_text(answers);
    if (answers.empty() || answers.front() != Answer::ok)
    {
        j.expect.nothing_changes = true;
        return what;
    }
    const auto slot = j.before().slot();
    j.model.store.rename(slot, Journey::kept_name(typed));
    if (j.model.reference)
        j.model.reference->name = Journey::kept_name(typed);
    j.expect.slot = slot;
    j.expect.shows = Patch{Journey::kept_name(typed), j.before().controls};
    j.expect.why = "just renamed";
    return what;
}

juce::String look_at_init(Journey& j, const Step&)
{
    // The user opens the Init menu to see what it offers, and leaves it with Escape.
    const auto items = j.rig.read_menu(j.screen.bar_button("Init"));
    if (items.isEmpty())
        throw Journey_Failure("the Init menu offers nothing");
    j.expect.nothing_changes = true;
    return "Init: looked at " + juce::String(items.size()) + " items (" + items[0] + ", ...), Escape";
}

void check_tuning_kept(Journey& j);

juce::String restart(Journey& j, const Step& s)
{
    // The user closes the program's window and starts the program again; every other time the
    // synthesizer is unplugged meanwhile (the fetch of its patch at the start goes unanswered)
    // and plugged in again before the next start.
    const bool unplugged = s.a % 2 == 1;
    const bool was_unplugged = j.rig.runs_unplugged();
    j.rig.quit();
    // The program starts with its D-Ozara view showing all eight.
    j.model.dozara_tabs = false;
    if (unplugged)
        j.rig.unplug_for_next_start();
    j.start();
    check_tuning_kept(j);
    // An edit comes back as an edit of the slot's stored entry; a patch left as it was applied
    // is its own reference (also when the synthesizer stays unplugged: it hands over nothing).
    if (j.before().marked() || (was_unplugged && !unplugged))
        j.model.reference.reset();
    j.expect.slot = j.before().slot();
    if (was_unplugged)
    {
        // The synthesizer plugged in again hands the program its patch at the start, which need
        // not hold what the pages showed while it was away. An edit kept from the last session
        // stays an edit of the slot's stored entry; otherwise the patch the program then shows
        // unedited is its own reference (a favourite or a file applied while the synthesizer's
        // answer stayed away is what it hands back, under that patch's own name).
        j.model.sent.clear();
        if (!j.before().marked())
            j.expect.reference = Journey::Expect::Reference::own;
        return unplugged ? "restart with the synthesizer unplugged, after a run without it"
                         : "restart with the synthesizer plugged in again";
    }
    j.expect.shows = Patch{j.before().status_name(), j.before().controls};
    j.expect.why = "before the restart";
    return unplugged ? "restart with the synthesizer unplugged" : "restart";
}

/** A file of the journey's folder the product has not written yet. */
juce::File new_file(Journey& j, const juce::String& kind, const juce::String& extension)
{
    return j.rig.files_folder().getNonexistentChildFile(kind, extension, false);
}

/** The journey's files of one kind written so far (keys of a model map). */
template <typename Map> juce::StringArray files_of(const Map& map, const juce::String& extension)
{
    juce::StringArray out;
    for (const auto& [path, entry] : map)
        if (path.endsWith(extension) && juce::File(path).existsAsFile())
            out.add(path);
    return out;
}

juce::String save_patch(Journey& j, const Step& s)
{
    const bool sysex = s.a % 2 == 1;
    const auto file = new_file(j, "patch", sysex ? ".syx" : ".xml");
    const auto how = j.allowed_answer(s.answer);
    j.rig.dialogs().queue_file(how == Answer::ok ? file : juce::File());
    j.rig.choose_in_menu(j.screen.bar_button("Save"), {sysex ? "Save Sysex Patch..." : "Save Patch..."});
    const auto answers = j.answer_prompts(Step{s.action, s.a, s.b, s.answer + 1});
    j.rig.dialogs().clear();
    const auto what = juce::String("Save > ") + (sysex ? "Sysex patch" : "patch") + " as \"" +
                      file.getFileName() + "\", chooser " + to_string(how) + ", " + answers_text(answers);
    if (how != Answer::ok)
    {
        j.expect.nothing_changes = true;
        if (file.exists())
            throw Journey_Failure(("(e) a cancelled chooser wrote " + file.getFullPathName()).toStdString());
        return what;
    }
    if (!file.existsAsFile() || file.getSize() == 0)
        throw Journey_Failure(("(f) saving the patch wrote no file " + file.getFullPathName()).toStdString());
    // The file carries the name the screen shows.
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    const auto name = j.before().status_name();
    // An XML file writes the name as an attribute, its markup characters escaped.
    const auto escaped = name.substring(0, 16)
                             .trimEnd()
                             .replace("&", "&amp;")
                             .replace("<", "&lt;")
                             .replace(">", "&gt;")
                             .replace("\"", "&quot;");
    const auto text = juce::String::fromUTF8((const char*)bytes.getData(), (int)bytes.getSize());
    if (!bytes.toString().contains(name.substring(0, 16).trimEnd()) &&
        !text.contains(name.substring(0, 16).trimEnd()) && !(!sysex && text.contains(escaped)))
    {
        // SysEx bytes: the name's characters in a row somewhere in the dump.
        const std::string raw((const char*)bytes.getData(), bytes.getSize());
        if (raw.find(name.substring(0, 16).trimEnd().toStdString()) == std::string::npos)
            throw Journey_Failure(
                ("(f) the written file does not carry the name the screen shows (\"" + name + "\")")
                    .toStdString());
    }
    j.check_patch_file(file, Patch{name, j.before().controls});
    j.model.patch_files[file.getFullPathName()] =
        Reference_Model::Entry{name, j.model.store.edit, j.model.store.edit_known, j.before().controls};
    j.expect.slot = j.before().slot();
    return what;
}

juce::String load_patch(Journey& j, const Step& s)
{
    const bool sysex = s.a % 2 == 1;
    const auto candidates = files_of(j.model.patch_files, sysex ? ".syx" : ".xml");
    const auto how = candidates.isEmpty() ? Answer::cancel : j.allowed_answer(s.answer);
    const auto file =
        candidates.isEmpty() ? juce::File() : juce::File(candidates[(s.a / 2) % candidates.size()]);
    j.rig.dialogs().queue_file(how == Answer::ok ? file : juce::File());
    j.rig.choose_in_menu(j.screen.bar_button("Load"), {sysex ? "Load Sysex Patch" : "Load Patch"});
    const auto answers = j.answer_prompts(Step{s.action, s.a, s.b, s.answer + 1});
    j.rig.dialogs().clear();
    const auto what = juce::String("Load > ") + (sysex ? "Sysex patch" : "patch") + " \"" +
                      file.getFileName() + "\", chooser " + to_string(how) + ", " + answers_text(answers);
    if (how != Answer::ok || (!answers.empty() && answers.front() != Answer::ok))
    {
        j.expect.nothing_changes = true;
        return what;
    }
    j.expect.slot = j.before().slot();
    j.expect.shows = patch_of(j.model.patch_files[file.getFullPathName()]);
    // A SysEx patch file is the synthesizer's own dump: the motion and step-sequence data and the
    // D-Ozaras are the editor's and not in it. The edit buffer keeps those it holds, which need
    // not be what the pages last showed of them (their edits reach it as the pages pass them on).
    if (sysex)
        j.expect.shows_unknown = {"Motion:", "SynthSeq:", "VMacros:"};
    j.expect.synth_holds = j.model.patch_files[file.getFullPathName()].image;
    j.expect.synth_holds_known = j.model.patch_files[file.getFullPathName()].values_known;
    j.expect.why = "in the file loaded";
    j.expect.reference = Journey::Expect::Reference::own;
    return what;
}

juce::String save_bank(Journey& j, const Step& s)
{
    const bool sysex = s.a % 2 == 1;
    const auto bank = bank_letter(s.a / 2);
    const auto file = new_file(j, "bank", sysex ? ".syx" : ".xml");
    const auto how = j.allowed_answer(s.answer);
    j.rig.dialogs().queue_file(how == Answer::ok ? file : juce::File());
    j.rig.choose_in_menu(j.screen.bar_button("Save"),
                         {sysex ? "Save Sysex Bank..." : "Save Bank...", "Bank " + bank});
    const auto answers = j.answer_prompts(Step{s.action, s.a, s.b, s.answer + 1});
    j.rig.dialogs().clear();
    const auto what = juce::String("Save > ") + (sysex ? "Sysex bank " : "bank ") + bank + " as \"" +
                      file.getFileName() + "\", chooser " + to_string(how) + ", " + answers_text(answers);
    if (how != Answer::ok)
    {
        j.expect.nothing_changes = true;
        return what;
    }
    if (!file.existsAsFile() || file.getSize() == 0)
        throw Journey_Failure(("(f) saving the bank wrote no file " + file.getFullPathName()).toStdString());
    j.check_bank_file(file, bank);
    auto& entries = j.model.bank_files[file.getFullPathName()];
    for (int i = 0; i < Reference_Model::per_bank; ++i)
    {
        const auto slot = bank + juce::String(i).paddedLeft('0', 3);
        entries[slot.substring(1)] = *j.model.store.find(slot);
    }
    j.expect.slot = j.before().slot();
    return what;
}

/** A bank loaded: the program applies the bar's slot again, as the store now holds it (its edits
    were dropped on the user's word), so the slot's entry is the reference again. */
void expect_after_bank_load(Journey& j)
{
    const auto slot = j.before().slot();
    j.expect.slot = slot;
    j.expect.picked = true;
    j.expect.reference = Journey::Expect::Reference::slot;
    j.expect_entry(slot, slot, "stored in " + slot + ", applied again after the bank load");
}

juce::String load_bank(Journey& j, const Step& s)
{
    const bool sysex = s.a % 2 == 1;
    const auto bank = bank_letter(s.b);
    const auto candidates = files_of(j.model.bank_files, sysex ? ".syx" : ".xml");
    const auto how = candidates.isEmpty() ? Answer::cancel : j.allowed_answer(s.answer);
    const auto file =
        candidates.isEmpty() ? juce::File() : juce::File(candidates[(s.a / 2) % candidates.size()]);
    j.rig.dialogs().queue_file(how == Answer::ok ? file : juce::File());
    j.rig.choose_in_menu(j.screen.bar_button("Load"),
                         {sysex ? "Load Sysex Bank" : "Load Bank", "Bank " + bank});
    const auto answers = j.answer_prompts(Step{s.action, s.a, s.b, s.answer + 1});
    j.rig.dialogs().clear();
    const auto what = juce::String("Load > ") + (sysex ? "Sysex bank" : "bank") + " \"" + file.getFileName() +
                      "\" into bank " + bank + ", chooser " + to_string(how) + ", " + answers_text(answers);
    if (how != Answer::ok ||
        std::any_of(answers.begin(), answers.end(), [](Answer a) { return a != Answer::ok; }))
    {
        j.expect.nothing_changes = true;
        return what;
    }
    // The bank's slots now hold the file's entries.
    for (const auto& [number, entry] : j.model.bank_files[file.getFullPathName()])
        j.model.store.put(bank + number, entry);
    expect_after_bank_load(j);
    return what;
}

/** A name a patch file from elsewhere carries (another program's, or one written by hand), by a
    step's choice: longer than a patch keeps, far longer, empty, beyond ASCII, with control
    characters, exactly as long as a patch keeps, blanks where the cut falls. */
juce::String outside_name(int choice)
{
    switch (((choice % 7) + 7) % 7)
    {
    case 0:
        return "Outside Bells Warm Glass";
    case 1:
    {
        juce::String name = "Wide";
        while (name.length() < 200)
            name << " Glass Drift Night";
        return name.substring(0, 200);
    }
    case 2:
        return {};
    case 3:
        return juce::String::fromUTF8("Gr\xc3\xb6\xc3\x9f" "e Gl\xc3\xb6" "ckchen \xe2\x99\xaa Pad");
    case 4:
        return "Bell\tTone" + juce::String::charToString(0x01) + juce::String::charToString(0x1f) +
               " Cold\r\nPad";
    case 5:
        return "Sixteen Chars 16";
    default:
        return "Pad" + juce::String::repeatedString(" ", 14) + "Tail";
    }
}

/** The name a patch keeps of a name from a file: the synthesizer holds 16 printable 7-bit
    characters, without the blanks that trail them. */
juce::String outside_kept(const juce::String& name)
{
    juce::String kept;
    for (auto c : name)
        if (c >= 0x20 && c < 0x7f)
            kept += juce::String::charToString(c);
    return kept.substring(0, 16).trimEnd();
}

/** The name a SysEx dump can carry of `name`: its 7-bit characters in the 16 bytes of the name
    field. */
juce::String sysex_name_of(const juce::String& name)
{
    juce::String out;
    for (auto c : name)
        if (c < 0x80)
            out += juce::String::charToString(c);
    return out.substring(0, 16);
}

/** A patch of the init patch's values with some of them drawn: at the lowest or the highest of
    their range, or anywhere in it. */
tq_sim::Written_Patch outside_patch(const juce::String& name, juce::Random& random)
{
    auto image = Reference_Model::init_image();
    for (const auto& p : tq_sim::vire_xml_parameters())
        switch (random.nextInt(6))
        {
        case 0:
            tq_sim::set_xml_value_in_image(p, p.lowest, image);
            break;
        case 1:
            tq_sim::set_xml_value_in_image(p, p.highest, image);
            break;
        case 2:
            tq_sim::set_xml_value_in_image(p, p.lowest + random.nextInt(p.highest - p.lowest + 1), image);
            break;
        default:
            break;
        }
    return {name, image};
}

/** Writes `patches` as a file of the journey's folder (`bank`: a bank file); `spoiled`: a file
    the program must refuse (a SysEx file cut short, an XML file of another program's root). */
juce::File write_outside_file(Journey& j, const std::vector<tq_sim::Written_Patch>& patches, bool sysex,
                              bool bank, bool spoiled)
{
    const auto file = new_file(j, bank ? "outside bank" : "outside patch", sysex ? ".syx" : ".xml");
    const bool written = sysex ? tq_sim::write_sysex_patch_file(file, patches)
                               : tq_sim::write_xml_patch_file(file, patches, bank);
    if (!written)
        throw Journey_Failure(("the test could not write " + file.getFullPathName()).toStdString());
    if (spoiled && sysex)
    {
        // A patch dump cut short; a bank whose first dump is another maker's.
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        if (bank)
            bytes[2] = 0x21;
        else
            bytes.setSize(bytes.getSize() - 100);
        file.replaceWithData(bytes.getData(), bytes.getSize());
    }
    else if (spoiled)
        file.replaceWithText(file.loadFileAsString().replace("Tonquill-VirePatches", "Tonquill-OtherPatches"));
    return file;
}

/** After the program was given a file it must refuse: it said so, and nothing changed. */
juce::String expect_refusal(Journey& j, const juce::String& what)
{
    if (j.notices().isEmpty())
        throw Journey_Failure("(e) a file the program cannot take was taken without a word");
    for (const auto& title : j.notices())
        if (title.startsWith("Load"))
            throw Journey_Failure(
                ("(e) a file the program cannot take was reported loaded (\"" + title + "\")").toStdString());
    j.expect.nothing_changes = true;
    return what + ", refused (\"" + j.notices().joinIntoString("\", \"") + "\")";
}

juce::String load_outside_patch(Journey& j, const Step& s)
{
    // A patch file the program did not write: made by another program or by hand. A SysEx dump
    // holds no motion, step or D-Ozara data, and the edit buffer keeps the edits it holds of
    // them: the journey loads a dump over an unedited patch only, where nothing of that is left.
    const bool sysex = s.a % 2 == 1 && !j.before().marked();
    const bool spoiled = (s.a / 2) % 6 == 5;
    juce::Random random(s.a * 7919 + s.b);
    const auto name = sysex ? sysex_name_of(outside_name(s.b)) : outside_name(s.b);
    const auto patch = outside_patch(name, random);
    const auto file = write_outside_file(j, {patch}, sysex, false, spoiled);
    j.rig.dialogs().queue_file(file);
    j.rig.choose_in_menu(j.screen.bar_button("Load"), {sysex ? "Load Sysex Patch" : "Load Patch"});
    const auto answers = j.answer_prompts(Step{s.action, s.a, s.b, s.answer + 1});
    j.rig.dialogs().clear();
    const auto what = juce::String("Load > ") + (sysex ? "Sysex patch" : "patch") + " from elsewhere named \"" +
                      name.replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t") + "\"" +
                      (spoiled ? " (spoiled)" : "") + ", " + answers_text(answers);
    // Every question (edits dropped, the bank replaced) must be answered OK for the load.
    if (std::any_of(answers.begin(), answers.end(), [](Answer a) { return a != Answer::ok; }))
    {
        j.expect.nothing_changes = true;
        return what;
    }
    if (spoiled)
        return expect_refusal(j, what);
    j.expect.slot = j.before().slot();
    // A patch without a name, a dump's name field of blanks or a file's empty name, is the
    // format's "No Name".
    j.expect.shows_name = outside_kept(name).isNotEmpty() ? outside_kept(name) : juce::String("No Name");
    j.expect.synth_holds = patch.image;
    j.expect.why = "in the file from elsewhere";
    j.expect.reference = Journey::Expect::Reference::own;
    return what;
}

juce::String load_outside_bank(Journey& j, const Step& s)
{
    const bool sysex = s.a % 2 == 1;
    const bool spoiled = (s.a / 2) % 6 == 5;
    const auto bank = bank_letter(s.b);
    juce::Random random(s.a * 7919 + s.b);
    // The file's first slots carry the names of files from elsewhere, the others names of their
    // own; a few of them values drawn in their ranges.
    std::vector<tq_sim::Written_Patch> patches;
    std::vector<juce::String> kept;
    for (int i = 0; i < Reference_Model::per_bank; ++i)
    {
        auto name = i < 7 ? outside_name(s.b + i) : "Outside " + juce::String(i);
        if (sysex)
            name = sysex_name_of(name);
        // A SysEx dump's name field always holds 16 characters: an empty one is blanks, and
        // what the program names such a patch is its own.
        if (sysex && name.trim().isEmpty())
            name = "Blank " + juce::String(i);
        patches.push_back(i < 7 || random.nextInt(8) == 0 ? outside_patch(name, random)
                                                          : tq_sim::Written_Patch{name, Reference_Model::init_image()});
        // An XML bank's empty name is "<Empty>" (as the store names an empty slot).
        kept.push_back(outside_kept(name).isEmpty() ? juce::String("<Empty>") : outside_kept(name));
    }
    const auto file = write_outside_file(j, patches, sysex, true, spoiled);
    j.rig.dialogs().queue_file(file);
    j.rig.choose_in_menu(j.screen.bar_button("Load"),
                         {sysex ? "Load Sysex Bank" : "Load Bank", "Bank " + bank});
    const auto answers = j.answer_prompts(Step{s.action, s.a, s.b, s.answer + 1});
    j.rig.dialogs().clear();
    const auto what = juce::String("Load > ") + (sysex ? "Sysex bank" : "bank") + " from elsewhere into bank " +
                      bank + " (first \"" + kept.front() + "\")" + (spoiled ? " (spoiled)" : "") + ", " +
                      answers_text(answers);
    // Every question (edits dropped, the bank replaced) must be answered OK for the load.
    if (std::any_of(answers.begin(), answers.end(), [](Answer a) { return a != Answer::ok; }))
    {
        j.expect.nothing_changes = true;
        return what;
    }
    if (spoiled)
        return expect_refusal(j, what);
    for (int i = 0; i < Reference_Model::per_bank; ++i)
        j.model.store.put(bank + juce::String(i).paddedLeft('0', 3),
                          Reference_Model::Entry{kept[(size_t)i], patches[(size_t)i].image, true, std::nullopt});
    expect_after_bank_load(j);
    if (j.before().slot().startsWith(bank))
    {
        // The bar's combo lists the bank: its grid keeps every slot within reach, whatever the
        // names are, in columns side by side.
        auto& combo = j.screen.names_combo();
        combo_button(j, combo)();
        j.rig.wait_for([&] { return !j.screen.grid_cells().isEmpty(); }, "the patch combo's choices to open");
        std::set<int> columns;
        for (auto* cell : j.screen.grid_cells())
        {
            columns.insert(cell->getScreenX());
            if (const auto why = tq_product::why_not_reachable_at(*cell, cell->getLocalBounds().getCentre());
                why.isNotEmpty())
                throw Journey_Failure(("(a) the patch combo's grid shows \"" +
                                       dynamic_cast<juce::Label*>(cell)->getText() + "\" out of reach: " + why)
                                          .toStdString());
        }
        if (columns.size() < 2)
            throw Journey_Failure(("(a) the patch combo's grid shows bank " + bank + " in " +
                                   juce::String((int)columns.size()) + " column")
                                      .toStdString());
        j.rig.key(juce::KeyPress(juce::KeyPress::escapeKey));
        j.rig.wait_for([&] { return j.screen.grid_cells().isEmpty(); }, "the patch combo's choices to close");
    }
    return what;
}

/** The showing components of place `place` of the window that `match` accepts, in page order. */
juce::Array<juce::Component*> on_page(Journey& j, const juce::String& place,
                                      const std::function<bool(juce::Component&)>& match)
{
    juce::Array<juce::Component*> out;
    if (auto* page = j.rig.main().get_place_page(place))
        for (auto* c : tq_product::find_all(*page, match))
            if (c->isShowing() && c->getWidth() >= 4 && c->getHeight() >= 4 &&
                tq_product::why_not_reachable_at(*c, c->getLocalBounds().getCentre()).isEmpty())
                out.add(c);
    return out;
}

juce::String edit_motion(Journey& j, const Step& s)
{
    // The user works on the motion page's first slot: it moves a parameter once it has one (a
    // Shift-click on the slot opens the chooser of its parameter), and a drag on the bars sets a
    // step's value: press at one height, release at another.
    j.screen.show_view("Motion");
    j.expect.slot = j.before().slot();
    juce::String did = "motion: ";
    auto* slots = Screen::motion_slots(*j.rig.main().get_place_page("Motion"));
    auto* first = slots != nullptr ? slots->get_cell(0) : nullptr;
    if (first == nullptr || !first->isShowing())
        throw Journey_Failure("the motion page shows no slots");
    if (first->getText() == "None" || s.b % 7 == 0)
    {
        j.rig.click(*first, std::nullopt, juce::ModifierKeys::shiftModifier);
        const auto choices = on_page(j, "Motion",
                                     [](juce::Component& c)
                                     {
                                         auto* label = dynamic_cast<juce::Label*>(&c);
                                         // The user gives the slot a parameter to move.
                                         return label != nullptr && c.getParentComponent() != nullptr &&
                                                c.getParentComponent()->getName() == "Params" &&
                                                label->getText().isNotEmpty() && label->getText() != "None";
                                     });
        if (choices.isEmpty())
            throw Journey_Failure("a Shift-click on the motion slot opens no parameter chooser");
        auto& choice = *dynamic_cast<juce::Label*>(choices[s.a % choices.size()]);
        const auto text = choice.getText();
        j.rig.click(choice);
        did << "slot 1 moves \"" << text << "\" (shows \"" << first->getText() << "\"), ";
    }
    const auto panels = on_page(j, "Motion",
                                [](juce::Component& c)
                                {
                                    return c.getName().isEmpty() && c.getParentComponent() != nullptr &&
                                           c.getParentComponent()->getName() == "MultiSlider" &&
                                           c.getHeight() > 100;
                                });
    if (panels.isEmpty())
        throw Journey_Failure("the motion page shows no step bars");
    auto& bars = *panels.getFirst();
    const int column = s.a % 16;
    const int x = bars.getWidth() * (2 * column + 1) / 32;
    const int from = 5 + (s.b % 97) * (bars.getHeight() - 10) / 96;
    const int to = 5 + ((s.b / 97) % 97) * (bars.getHeight() - 10) / 96;
    j.rig.drag(bars, {x, from}, {x, to});
    return did + "dragged step " + juce::String(column + 1) + " from " + juce::String(from) + " to " +
           juce::String(to);
}

juce::String edit_seq(Journey& j, const Step& s)
{
    // Each step's note has a "+" and a "-" under it.
    j.screen.show_view("Seq");
    const bool up = s.b % 2 == 0;
    const auto buttons = on_page(j, "SynthSeq",
                                 [up](juce::Component& c)
                                 {
                                     auto* b = dynamic_cast<juce::TextButton*>(&c);
                                     return b != nullptr && b->getButtonText() == (up ? "+" : "-");
                                 });
    if (buttons.isEmpty())
        throw Journey_Failure("the sequencer page shows no note buttons");
    auto& button = *buttons[s.a % buttons.size()];
    const int times = 1 + (s.b / 2) % 3;
    for (int i = 0; i < times; ++i)
        j.rig.click(button);
    j.expect.slot = j.before().slot();
    return "sequencer: clicked \"" + juce::String(up ? "+" : "-") + "\" of step " +
           juce::String(s.a % buttons.size() + 1) + " " + juce::String(times) + " times";
}

/** The window's D-Ozara panel (fails the step without one). */
qvr_gui::VMacros& dozara_panel(Journey& j)
{
    if (auto* panel = dynamic_cast<qvr_gui::VMacros*>(j.rig.main().get_place_page("VMacros")))
        return *panel;
    throw Journey_Failure("the window has no D-Ozara page");
}

/** The selector's button of the D-Ozara view, which names the form it shows the view in. */
juce::Button& dozara_door(Journey& j)
{
    for (const auto* caption : {"D-Ozara", "D-Ozara Tabs"})
        if (auto* b = j.screen.button(caption))
            return *b;
    throw Journey_Failure("the selector offers no D-Ozara view");
}

/** The position slider of a D-Ozara. */
juce::Slider& position_slider(qvr_gui::VMacro& m)
{
    return dynamic_cast<qvr_gui::LabelSlider&>(*m.controls[0]->as_component()).slider;
}

/** The destination chooser of slot `slot` of a D-Ozara. */
juce::ComboBox& dest_chooser(qvr_gui::VMacro& m, int slot)
{
    return dynamic_cast<qvr_gui::LabelMultiCombo&>(*m.tab(slot).controls[0]->as_component()).combo;
}

/** The start (1), end (2) or depth (3) knob of slot `slot` of a D-Ozara. */
juce::Slider& slot_knob(qvr_gui::VMacro& m, int slot, int control)
{
    return dynamic_cast<qvr_gui::LabelSlider&>(*m.tab(slot).controls[(size_t)control]->as_component()).slider;
}

/** The slot of a D-Ozara whose tab shows (0 when none does). */
int shown_slot(qvr_gui::VMacro& m)
{
    for (int slot = 0; slot < 4; ++slot)
        if (m.tab(slot).isShowing())
            return slot;
    return 0;
}

/** The D-Ozara number `k` of a chooser's text "Vm<k> Pos" (a D-Ozara's position), or 0. */
int position_aimed_at(const juce::String& chooser_text)
{
    if (!chooser_text.startsWith("Vm") || !chooser_text.endsWith(" Pos"))
        return 0;
    return chooser_text.substring(2).getIntValue();
}

/** The value a slot from `start` to `end` at `depth` gives its destination at `position`. */
int slot_value(int start, int end, int depth, int position)
{
    return (int)((double)start + (double)(end - start) * (depth / 127.0) * (position / 127.0));
}

/** (g) The D-Ozara view in the form the user last chose: in the form of all eight, each
    D-Ozara's position and name within the pointer's reach; in the one-at-a-time form a single
    D-Ozara over the page, its selector naming it. Answers the D-Ozara shown alone, or -1. */
int check_dozara_form(Journey& j)
{
    j.rig.settle();
    auto& panel = dozara_panel(j);
    const bool tabs = j.model.dozara_tabs;
    const auto door = dozara_door(j).getButtonText();
    if (door != (tabs ? "D-Ozara Tabs" : "D-Ozara"))
        throw Journey_Failure(("(g) the D-Ozara view's button names \"" + door + "\" after the user chose " +
                               (tabs ? "one D-Ozara at a time" : "all eight"))
                                  .toStdString());
    if (!tabs)
    {
        for (int i = 0; i < 8; ++i)
        {
            auto& m = panel.macro(i);
            const std::pair<juce::Component*, const char*> parts[] = {{&position_slider(m), "position"},
                                                                      {&m.name_label, "name"}};
            for (const auto& [part, what] : parts)
                if (const auto why = tq_product::why_not_reachable(*part); why.isNotEmpty())
                    throw Journey_Failure(("(g) with all eight D-Ozaras shown, the " + juce::String(what) +
                                           " of D-Ozara " + juce::String(i + 1) + " cannot be reached: " + why)
                                              .toStdString());
        }
        return -1;
    }
    juce::Array<int> showing;
    for (int i = 0; i < 8; ++i)
        if (panel.macro(i).isShowing())
            showing.add(i);
    if (showing.size() != 1)
        throw Journey_Failure(("(g) one D-Ozara at a time shows " + juce::String(showing.size()) +
                               " D-Ozaras")
                                  .toStdString());
    const int shown = showing.getFirst();
    auto& selector = *panel.macro(shown).header_combo;
    if (!selector.isShowing() || selector.getText() != juce::String(shown + 1))
        throw Journey_Failure(("(g) the D-Ozara selector shows \"" + selector.getText() + "\" over D-Ozara " +
                               juce::String(shown + 1))
                                  .toStdString());
    return shown;
}

/** D-Ozara `macro` (0 to 7) as the user reaches it in the form the view shows: at its place
    among the eight, or chosen in the selector of the one-at-a-time form. */
qvr_gui::VMacro& reach_dozara(Journey& j, int macro, juce::String& did)
{
    j.screen.show_view("D-Ozara");
    auto& panel = dozara_panel(j);
    const int shown = check_dozara_form(j);
    if (shown == -1 || shown == macro)
        return panel.macro(macro);
    auto& selector = *panel.macro(shown).header_combo;
    const auto text = choose_in_grid(
        j, [&] { j.rig.click(selector); }, macro, "the D-Ozara selector's choices");
    did << "chose \"" << text << "\" in the D-Ozara selector, ";
    if (check_dozara_form(j) != text.getIntValue() - 1)
        throw Journey_Failure(("(g) the D-Ozara selector's choice \"" + text + "\" shows D-Ozara " +
                               juce::String(check_dozara_form(j) + 1))
                                  .toStdString());
    if (text.getIntValue() - 1 != macro)
        throw Journey_Failure(("the D-Ozara selector's cell " + juce::String(macro + 1) + " reads \"" + text +
                               "\"")
                                  .toStdString());
    return panel.macro(macro);
}

/** Every parameter a D-Ozara aimed at D-Ozara `number`'s position moves on: the destinations
    of that D-Ozara's slots, and on through those aimed at positions again. */
juce::StringArray driven_through(Journey& j, int number, std::set<int> seen = {})
{
    juce::StringArray out;
    if (number < 1 || number > 8 || !seen.insert(number).second)
        return out;
    auto& m = dozara_panel(j).macro(number - 1);
    for (int slot = 0; slot < 4; ++slot)
    {
        const auto text = dest_chooser(m, slot).getText();
        if (text == "None")
            continue;
        out.add(text);
        out.addArray(driven_through(j, position_aimed_at(text), seen));
    }
    return out;
}

juce::String edit_dozara(Journey& j, const Step& s)
{
    j.expect.slot = j.before().slot();
    const int macro = s.a % 8;
    juce::String reached;
    auto& m = reach_dozara(j, macro, reached);
    auto* dest = dynamic_cast<juce::ComboBox*>(
        tq_product::find_all(m,
                             [](juce::Component& c) {
                                 return c.isShowing() && c.getName() == "Dest" &&
                                        dynamic_cast<juce::ComboBox*>(&c) != nullptr;
                             })
            .getFirst());
    if (dest == nullptr)
        throw Journey_Failure("a D-Ozara macro shows no destination");
    if (s.b % 3 == 0)
    {
        // A destination from the chooser's grid.
        const auto text = choose_in_grid(j, combo_button(j, *dest), s.b / 3, "the destination choices");
        return "D-Ozara " + juce::String(macro + 1) + ": destination \"" + text + "\" (shows \"" +
               dest->getText() + "\")";
    }
    // A knob of the macro: its position, or the range and depth of destination A.
    juce::Array<juce::Slider*> knobs;
    for (auto* c : tq_product::find_all(m, [](juce::Component& c)
                                        { return dynamic_cast<juce::Slider*>(&c) != nullptr; }))
        if (c->isShowing() && tq_product::why_not_reachable(*c).isEmpty())
            knobs.add(dynamic_cast<juce::Slider*>(c));
    if (knobs.isEmpty())
        throw Journey_Failure("a D-Ozara macro shows no knob");
    auto& knob = *knobs[(s.b / 3) % knobs.size()];
    const auto old = knob.getTextFromValue(knob.getValue());
    const auto centre = knob.getLocalBounds().getCentre();
    const int distance = (8 + s.b % 40) * (s.a % 2 == 0 ? 1 : -1);
    const bool horizontal = knob.isHorizontal();
    j.rig.drag(knob, centre, horizontal ? centre.translated(distance, 0) : centre.translated(0, -distance));
    if (knob.getTextFromValue(knob.getValue()) == old)
        j.rig.drag(knob, centre,
                   horizontal ? centre.translated(-distance, 0) : centre.translated(0, distance));
    const auto now = knob.getTextFromValue(knob.getValue());
    const auto caption = Screen::caption_of(knob);
    if (now != old)
    {
        j.expect.edited_caption = caption;
        // The position drives the destinations; a start, end or depth changed applies the
        // position again, so destination A follows its own knobs too.
        if (caption.endsWith("Pos") || dest->getText() != "None")
        {
            j.expect.destination = dest->getText();
            // Aimed at a D-Ozara's position, it moves that D-Ozara's destinations in turn.
            j.expect.also_drives = driven_through(j, position_aimed_at(dest->getText()));
        }
    }
    return reached + "D-Ozara " + juce::String(macro + 1) + ": turned \"" + caption + "\" from " + old +
           " to " + now + " (destination \"" + dest->getText() + "\")";
}

juce::String dozara_tabs(Journey& j, const Step& s)
{
    // A click on the D-Ozara view's button while the view shows steps to its other form: one
    // D-Ozara at a time ("D-Ozara Tabs", chosen in its header's selector), or all eight again.
    // The form changes what the page shows, none of the patch.
    j.screen.show_view("D-Ozara");
    j.expect.slot = j.before().slot();
    j.expect.nothing_changes = true;
    j.rig.click(dozara_door(j));
    j.model.dozara_tabs = !j.model.dozara_tabs;
    const auto form = j.model.dozara_tabs ? juce::String("D-Ozara Tabs") : juce::String("D-Ozara");
    j.rig.wait_for([&] { return dozara_door(j).getButtonText() == form; },
                   "the D-Ozara view's button to name \"" + form + "\"");
    const int shown = check_dozara_form(j);
    juce::String did = "D-Ozara view: \"" + form + "\"";
    if (shown >= 0)
        did << " (shows D-Ozara " << shown + 1 << ")";
    if (shown >= 0 && s.b % 3 != 0)
    {
        did << ", ";
        reach_dozara(j, s.a % 8, did);
        // Now and then back to the D-Ozara shown first, whose selector the user changed.
        if (s.b % 3 == 2)
            reach_dozara(j, shown, did);
        did = did.dropLastCharacters(2);
    }
    return did;
}

juce::String dozara_aim(Journey& j, const Step& s)
{
    // A slot of a D-Ozara aimed at a D-Ozara's position, its own or another's (the chooser's
    // D-Ozara section), then its start turned up and its end down, so that it runs from high to
    // low, and the position moved.
    j.expect.slot = j.before().slot();
    const int macro = s.a % 8;
    const int target = s.b % 2 == 0 ? macro : (macro + 1 + (s.b / 2) % 7) % 8;
    juce::String did;
    auto& m = reach_dozara(j, macro, did);
    const int slot = shown_slot(m);
    auto& dest = dest_chooser(m, slot);
    const auto number = juce::String(target + 1);
    const auto item = "VMacro " + number + " Pos";
    combo_button(j, dest)();
    j.rig.wait_for([&] { return !j.rig.menus().isEmpty(); }, "the destination chooser's menu to open");
    j.rig.choose_in_open_menu({"D-Ozara " + number, item});
    did << "D-Ozara " << macro + 1 << " slot " << "ABCD"[slot] << ": destination \"" << item << "\"";
    j.rig.settle();
    if (position_aimed_at(dest.getText()) != target + 1)
        throw Journey_Failure(("(d) the chooser shows \"" + dest.getText() + "\" after \"" + item +
                               "\" was chosen")
                                  .toStdString());
    auto& start = slot_knob(m, slot, 1);
    auto& end = slot_knob(m, slot, 2);
    j.rig.wait_for([&] { return start.isEnabled() && end.isEnabled(); },
                   "the slot's start and end to take a destination");
    const auto turn = [&](juce::Slider& knob, int distance)
    {
        const auto centre = knob.getLocalBounds().getCentre();
        j.rig.drag(knob, centre,
                   knob.isHorizontal() ? centre.translated(distance, 0) : centre.translated(0, -distance));
    };
    turn(start, 150 + s.b % 100);
    turn(end, -(150 + s.a % 100));
    auto& position = position_slider(m);
    turn(position, (8 + s.b % 40) * (s.a % 2 == 0 ? 1 : -1));
    j.rig.await_controls();
    const int from = (int)start.getValue(), to = (int)end.getValue(), depth = (int)slot_knob(m, slot, 3).getValue();
    const int at = (int)position.getValue();
    did << ", start " << from << ", end " << to << ", depth " << depth << ", position " << at;
    // The position of the D-Ozara aimed at is one the slot gives: aimed at itself, a D-Ozara
    // stands where its slot puts it (also where the slot runs from high to low).
    auto& aimed = dozara_panel(j).macro(target);
    const int aimed_at = (int)position_slider(aimed).getValue();
    bool given = false;
    for (int p = 0; p <= 127 && !given; ++p)
        given = slot_value(from, to, depth, p) == aimed_at;
    if (target == macro && !given)
        throw Journey_Failure(("(c) D-Ozara " + number + " aimed at itself stands at " + juce::String(aimed_at) +
                               ", which its slot gives at no position")
                                  .toStdString());
    // Aimed at another one that drives no position itself, that one stands where this one's
    // slot puts it.
    if (target != macro && driven_through(j, target + 1).joinIntoString("|").contains("Vm") == false &&
        aimed_at != slot_value(from, to, depth, at))
        throw Journey_Failure(("(c) D-Ozara " + number + " stands at " + juce::String(aimed_at) +
                               " where D-Ozara " + juce::String(macro + 1) + " at " + juce::String(at) +
                               " puts it at " + juce::String(slot_value(from, to, depth, at)))
                                  .toStdString());
    return did;
}

juce::String dozara_rename(Journey& j, const Step& s)
{
    // A click on a D-Ozara's name edits it (shown with all eight); an empty name returns to the
    // name its destinations give.
    j.expect.slot = j.before().slot();
    juce::String did;
    j.screen.show_view("D-Ozara");
    if (j.model.dozara_tabs)
    {
        j.rig.click(dozara_door(j));
        j.model.dozara_tabs = false;
        j.rig.wait_for([&] { return dozara_door(j).getButtonText() == "D-Ozara"; },
                       "the D-Ozara view's button to name \"D-Ozara\"");
        did << "D-Ozara view: all eight, ";
    }
    const int macro = s.a % 8;
    auto& m = reach_dozara(j, macro, did);
    // A D-Ozara without a destination shows none of the user's name: it gets one first.
    if (s.b % 4 != 0 && dest_chooser(m, shown_slot(m)).getText() == "None")
    {
        auto& dest = dest_chooser(m, shown_slot(m));
        const auto text = choose_in_grid(j, combo_button(j, dest), s.a / 8, "the destination choices");
        did << "destination \"" << text << "\" (shows \"" << dest.getText() << "\"), ";
    }
    auto& label = m.name_label;
    const auto typed = s.b % 5 == 0 ? juce::String() : Journey::name_for(s.b);
    const auto old = label.getText();
    j.rig.click(label);
    j.rig.wait_for([&] { return label.getCurrentTextEditor() != nullptr; }, "the D-Ozara's name to open for typing");
    if (typed.isEmpty())
        j.rig.key(juce::KeyPress(juce::KeyPress::deleteKey));
    else
        j.rig.type(typed);
    j.rig.key(juce::KeyPress(juce::KeyPress::returnKey));
    j.rig.wait_for([&] { return label.getCurrentTextEditor() == nullptr; }, "the D-Ozara's name to close");
    j.rig.await_controls();
    // The name the D-Ozara then carries: none without a destination, else the user's; without
    // the user's, one destination's or the D-Ozara's number.
    juce::StringArray destinations;
    for (int slot = 0; slot < 4; ++slot)
        if (const auto text = dest_chooser(m, slot).getText(); text != "None")
            destinations.add(text);
    const auto number = juce::String(macro + 1);
    juce::String expected;
    if (destinations.isEmpty())
        expected = "[D-Ozara " + number + "]";
    else if (typed.isNotEmpty())
        expected = typed;
    else if (destinations.size() > 1)
        expected = "D-Ozara " + number;
    did << "D-Ozara " << number << ": renamed \"" << old << "\" to \"" << typed << "\" (shows \""
        << label.getText() << "\")";
    if (expected.isNotEmpty() && label.getText() != expected)
        throw Journey_Failure(("(d) D-Ozara " + number + " renamed to \"" + typed + "\" with " +
                               juce::String(destinations.size()) + " destinations shows \"" +
                               label.getText() + "\", not \"" + expected + "\"")
                                  .toStdString());
    return did;
}

/** The motion page or the step sequencer's page, each with its own "Save" and "Load" of the
    patch's data of that page in a file of its own. */
struct Data_Page
{
    const char* view;   ///< the main selector's caption
    const char* place;  ///< the window's place of the page (its controls' prefix)
    const char* word;   ///< the file's kind ("Motion": root "Tonquill-VirePatches-Motion")
    const char* suffix; ///< the end of the file name offered
};

/** The file name the page's Save offers for the bar's slot `slot` and the patch named `name`
    (number of the slot from 1, "-", the name, the page's suffix); empty when the name holds a
    character no file name takes (the product replaces it). */
juce::String offered_name(const Data_Page& page, const juce::String& slot, const juce::String& name)
{
    if (name.containsAnyOf("<>:\"/\\|?*") || name != name.trim() || name.isEmpty())
        return {};
    return juce::String(Reference_Model::index_of(slot) + 1) + "-" + name + page.suffix;
}

/** (f) The file holds the page's data as the test reads it: the root "Tonquill-VirePatches-" and
    the kind, and the kind's element in it. */
void check_page_file(const juce::File& file, const Data_Page& page)
{
    const auto path = "\"" + file.getFileName() + "\"";
    const auto root = juce::parseXML(file);
    if (root == nullptr)
        throw Journey_Failure(("(f) " + path + " is no XML document").toStdString());
    if (root->getTagName() != juce::String("Tonquill-VirePatches-") + page.word)
        throw Journey_Failure(("(f) " + path + " has the root \"" + root->getTagName() + "\"").toStdString());
    if (root->getChildByName(page.word) == nullptr)
        throw Journey_Failure(("(f) " + path + " holds no \"" + page.word + "\" element").toStdString());
}

juce::String page_file(Journey& j, const Step& s)
{
    // The user keeps the motion or step data of the patch in a file of its own by the page's
    // "Save" (under the name it offers, in the journey's folder), or loads such a file into the
    // patch by its "Load".
    static const Data_Page pages[] = {{"Motion", "Motion", "Motion", "_motion"},
                                      {"Seq", "SynthSeq", "Seq", "_seq"}};
    const auto& page = pages[s.a % 2];
    const auto prefix = juce::String(page.place) + ":";
    juce::StringArray candidates;
    for (const auto& [path, controls] : j.model.page_files)
        if (path.endsWith(juce::String(page.suffix) + ".xml") && juce::File(path).existsAsFile())
            candidates.add(path);
    const bool save = (s.a / 2) % 3 != 0 || candidates.isEmpty();
    j.screen.show_view(page.view);
    j.expect.slot = j.before().slot();
    const auto buttons = on_page(j, page.place,
                                 [save](juce::Component& c)
                                 {
                                     auto* b = dynamic_cast<juce::TextButton*>(&c);
                                     return b != nullptr && b->getButtonText() == (save ? "Save" : "Load");
                                 });
    if (buttons.isEmpty())
        throw Journey_Failure(
            ("the " + juce::String(page.view) + " page shows no \"" + (save ? "Save" : "Load") + "\"")
                .toStdString());
    const auto how = j.allowed_answer(s.answer);
    // The chooser takes the first answer, a question after it the next one or (odd `b`) the same.
    const auto answers_after = Step{s.action, s.a, s.b, s.answer + 1 - s.b % 2};
    if (save)
    {
        const auto expected = offered_name(page, j.before().slot(), j.before().status_name());
        const auto target = j.rig.files_folder().getChildFile(expected + ".xml");
        const auto before = target.existsAsFile() ? target.loadFileAsString() : juce::String();
        if (how == Answer::ok)
            j.rig.dialogs().queue_offered_name_in(j.rig.files_folder());
        else
            j.rig.dialogs().queue_file({});
        const auto choosers = j.rig.dialogs().choosers().size();
        j.rig.click(*buttons.getFirst());
        const auto answers = j.answer_prompts(answers_after);
        const auto offered = j.rig.dialogs().last_offered();
        j.rig.dialogs().clear();
        if (j.rig.dialogs().choosers().size() == choosers)
            throw Journey_Failure(
                ("(a) the " + juce::String(page.view) + " page's Save asks for no file").toStdString());
        const auto what = juce::String(page.view) + ": Save as \"" + offered + "\", chooser " +
                          to_string(how) + ", " + answers_text(answers);
        if (expected.isNotEmpty() && offered != expected)
            throw Journey_Failure(("(a) the " + juce::String(page.view) + " page's Save offers \"" + offered +
                                   "\" for " + j.before().slot() + " \"" + j.before().status_name() +
                                   "\" (expected \"" + expected + "\")")
                                      .toStdString());
        j.expect.nothing_changes = true;
        // Cancelled (the chooser, or the question before a file of that name is replaced):
        // the file is as it was.
        if (how != Answer::ok || (!answers.empty() && answers.front() != Answer::ok) || expected.isEmpty())
        {
            if (expected.isNotEmpty() &&
                (target.existsAsFile() ? target.loadFileAsString() : juce::String()) != before)
                throw Journey_Failure(
                    ("(e) a Save answered other than OK wrote " + target.getFileName()).toStdString());
            return what;
        }
        if (!target.existsAsFile())
            throw Journey_Failure(("(f) the " + juce::String(page.view) + " page's Save wrote no file " +
                                   target.getFullPathName())
                                      .toStdString());
        check_page_file(target, page);
        auto& kept = j.model.page_files[target.getFullPathName()];
        kept.clear();
        for (const auto& [key, value] : j.before().controls)
            if (key.startsWith(prefix))
                kept[key] = value;
        return what;
    }
    const auto file = juce::File(candidates[(s.b) % candidates.size()]);
    j.rig.dialogs().queue_file(how == Answer::ok ? file : juce::File());
    j.rig.click(*buttons.getFirst());
    const auto answers = j.answer_prompts(answers_after);
    j.rig.dialogs().clear();
    const auto what = juce::String(page.view) + ": Load \"" + file.getFileName() + "\", chooser " +
                      to_string(how) + ", " + answers_text(answers);
    if (how != Answer::ok || (!answers.empty() && answers.front() != Answer::ok))
    {
        j.expect.nothing_changes = true;
        return what;
    }
    // The page shows the file's data, the other pages the patch as it was.
    auto expected = j.before().controls;
    for (auto it = expected.begin(); it != expected.end();)
        it = it->first.startsWith(prefix) ? expected.erase(it) : std::next(it);
    for (const auto& [key, value] : j.model.page_files[file.getFullPathName()])
        expected[key] = value;
    j.expect.shows = Patch{j.before().status_name(), expected};
    j.expect.why = "with the " + juce::String(page.view) + " file loaded";
    return what;
}

/** The first showing component of `root` named `name` of type T, or null. */
template <typename T> T* named(juce::Component& root, const juce::String& name)
{
    for (auto* found :
         tq_product::find_all(root, [&](juce::Component& c) { return c.isShowing() && c.getName() == name; }))
        if (auto* t = dynamic_cast<T*>(found))
            return t;
    return nullptr;
}

/** The tuning page's note targets, one a row, in row order (shown or not). */
juce::Array<juce::Component*> tuning_targets(juce::Component& page)
{
    return tq_product::find_all(
        page, [](juce::Component& c)
        { return c.getName() == "Target" && dynamic_cast<juce::ComboBox*>(&c) != nullptr; });
}

juce::String tuning(Journey& j, const Step& s)
{
    j.screen.show_view("Tuning");
    auto* page = j.rig.main().get_place_page("Tuning");
    auto* bar = page != nullptr ? named<juce::Component>(*page, "TuningTables") : nullptr;
    auto* combo = bar != nullptr ? named<juce::ComboBox>(*bar, "PresetNames") : nullptr;
    juce::Button* store = nullptr;
    if (bar != nullptr)
        for (auto* c : tq_product::find_all(*bar, [](juce::Component& c) { return c.isShowing(); }))
            if (auto* b = dynamic_cast<juce::TextButton*>(c); b != nullptr && b->getButtonText() == "Store")
                store = b;
    if (combo == nullptr || store == nullptr)
        throw Journey_Failure("the tuning page shows no bar of tables");
    if (s.b % 2 == 0)
    {
        // A note's target: the table is edited.
        const auto targets =
            on_page(j, "Tuning",
                    [](juce::Component& c)
                    { return c.getName() == "Target" && dynamic_cast<juce::ComboBox*>(&c) != nullptr; });
        if (targets.isEmpty())
            throw Journey_Failure("the tuning page shows no note targets");
        auto& target = *dynamic_cast<juce::ComboBox*>(targets[s.a % targets.size()]);
        const auto old = target.getText();
        const auto text = choose_in_grid(j, combo_button(j, target), s.b / 2, "the note's targets");
        const auto row = tuning_targets(*page).indexOf(&target);
        if (target.getText() != text)
            throw Journey_Failure(
                ("(a) the note's target shows \"" + target.getText() + "\" after \"" + text + "\" was chosen")
                    .toStdString());
        // The live table holds the edit (a target chosen again is none), and keeps it until
        // another table is picked.
        if (text != old)
            j.model.tuning_targets[row] = text;
        j.screen.show_view("Synth");
        return "tuning: note " + juce::String(row) + " -> \"" + text + "\"";
    }
    // Another table, as the tuning bar's combo offers them.
    const auto before_combo = combo->getText();
    const auto before_store = j.rig.read_menu(*store)[0];
    const auto text = choose_in_grid(j, combo_button(j, *combo), s.a, "the tuning tables");
    const auto answers = j.answer_prompts(s);
    const auto after_combo = combo->getText();
    const auto after_store = j.rig.read_menu(*store)[0];
    const auto what = "tuning: table \"" + text + "\", " + answers_text(answers);
    j.screen.show_view("Synth");
    const auto slot_of = [](const juce::String& t) {
        return t.fromFirstOccurrenceOf("Store: ", false, false)
            .upToFirstOccurrenceOf(":", false, false)
            .trim();
    };
    if (slot_of(after_store) != after_combo.upToFirstOccurrenceOf(":", false, false).trim())
        throw Journey_Failure(("(a) the tuning bar shows \"" + after_combo +
                               "\" while its Store menu offers \"" + after_store + "\"")
                                  .toStdString());
    if (!answers.empty() && answers.front() != Answer::ok)
    {
        if (after_combo != before_combo || after_store != before_store)
            throw Journey_Failure(("(e) a prompt answered " + to_string(answers.front()) +
                                   " changed the tuning bar: \"" + before_combo + "\" -> \"" + after_combo +
                                   "\", Store \"" + before_store + "\" -> \"" + after_store + "\"")
                                      .toStdString());
        return what;
    }
    // The table in force chosen again without a question changes nothing (its edits stay).
    if (slot_of("Store: " + text) == j.model.tuning_table && answers.empty())
        return what;
    // The table picked is in force, as it is stored: the edits of the table before are gone.
    if (slot_of(after_store) != slot_of("Store: " + text))
        throw Journey_Failure(
            ("(a) the tuning bar shows \"" + after_combo + "\" after \"" + text + "\" was picked")
                .toStdString());
    j.model.tuning_table = slot_of("Store: " + text);
    j.model.tuning_targets.clear();
    return what;
}

/** After a restart: the live table's edit is kept like the patch's edit buffer, so the tuning
    page shows the table the user edited last with every note target set since; without an edit
    the page starts on the first table. */
void check_tuning_kept(Journey& j)
{
    const auto first_table = juce::String("1");
    if (j.model.tuning_targets.empty())
    {
        if (j.model.tuning_table == first_table)
            return;
        j.model.tuning_table = first_table;
    }
    j.screen.show_view("Tuning");
    auto* page = j.rig.main().get_place_page("Tuning");
    auto* bar = page != nullptr ? named<juce::Component>(*page, "TuningTables") : nullptr;
    auto* combo = bar != nullptr ? named<juce::ComboBox>(*bar, "PresetNames") : nullptr;
    if (combo == nullptr)
        throw Journey_Failure("the tuning page shows no bar of tables after the restart");
    juce::StringArray lost;
    const auto table = combo->getText().upToFirstOccurrenceOf(":", false, false).trim();
    if (table != j.model.tuning_table)
        lost.add("the table box shows \"" + combo->getText() + "\", expected table " + j.model.tuning_table);
    const auto targets = tuning_targets(*page);
    for (const auto& [row, text] : j.model.tuning_targets)
        if (auto* target = dynamic_cast<juce::ComboBox*>(targets[row]);
            target == nullptr || target->getText() != text)
            lost.add("note " + juce::String(row) + " shows \"" +
                     (target != nullptr ? target->getText() : juce::String("(no row)")) + "\", set \"" +
                     text + "\"");
    j.screen.show_view("Synth");
    if (!lost.isEmpty())
        throw Journey_Failure(
            ("(d) the tuning the user set did not come back after the restart: " + lost.joinIntoString("; "))
                .toStdString());
}

/** Opens the audition window from the bar (answering the prompts the step's answers); null when
    the user did not let it open. */
juce::Component* open_audition(Journey& j, const Step& s, std::vector<Answer>& answers)
{
    j.rig.click(j.screen.bar_button("Audition"));
    answers = j.answer_prompts(s);
    auto* window = j.rig.window().find_named("AuditionWindow");
    if (!answers.empty() && answers.front() != Answer::ok)
    {
        if (window != nullptr)
            throw Journey_Failure(
                ("(e) the audition window opened on " + to_string(answers.front())).toStdString());
        j.expect.nothing_changes = true;
        return nullptr;
    }
    j.rig.wait_for([&] { return j.rig.window().find_named("AuditionWindow") != nullptr; },
                   "the audition window to open");
    return j.rig.window().find_named("AuditionWindow");
}

/** The slot labels of the audition window ("A012: Init P13"), in slot order. */
juce::Array<juce::Label*> audition_slots(juce::Component& window)
{
    juce::Array<juce::Label*> out;
    for (auto* c : tq_product::find_all(window, [](juce::Component& c)
                                        { return c.isShowing() && c.getName() == "Label"; }))
        if (auto* l = dynamic_cast<juce::Label*>(c); l != nullptr && l->getText().containsChar(':'))
            out.add(l);
    return out;
}

void close_audition(Journey& j, juce::Component& window)
{
    auto* close = named<juce::Button>(window, "Close");
    if (close == nullptr)
        throw Journey_Failure("the audition window shows no Close");
    j.rig.click(*close);
    j.answer_prompts(Step{});
    j.rig.wait_for([&] { return j.rig.window().find_named("AuditionWindow") == nullptr; },
                   "the audition window to close");
}

juce::String audition(Journey& j, const Step& s)
{
    std::vector<Answer> answers;
    auto* window = open_audition(j, s, answers);
    if (window == nullptr)
        return "Audition, " + answers_text(answers);
    const auto slots = audition_slots(*window);
    if (slots.size() < 2)
        throw Journey_Failure("the audition window shows no slots");
    auto& slot = *slots[s.a % slots.size()];
    const auto label = slot.getText().upToFirstOccurrenceOf(":", false, false).trim();
    juce::String did;
    switch (s.b % 4)
    {
    case 0:
    case 1:
    {
        // A click plays the slot's patch through the edit buffer; ">>" keeps the edit buffer in
        // the slot highlighted.
        j.rig.click(slot);
        j.expect.slot = label;
        j.expect.picked = true;
        j.expect.reference = Journey::Expect::Reference::slot;
        j.expect.sent = true;
        j.expect_entry(label, label, "stored in " + label);
        did = "chose " + slot.getText();
        if (s.b % 4 == 1)
        {
            auto* keep = named<juce::Button>(*window, ">>");
            if (keep == nullptr)
                throw Journey_Failure("the audition window shows no \">>\"");
            j.rig.click(*keep);
            did << ", \">>\"";
        }
        break;
    }
    case 2:
    {
        // A slot dragged onto another swaps the two patches. The press that starts the drag is
        // a click on the slot: it plays the slot's patch from the store, and the bar then follows
        // that patch to the slot it was dropped on.
        auto& other = *slots[(s.a / 7 + 1 + s.a) % slots.size()];
        const auto other_label = other.getText().upToFirstOccurrenceOf(":", false, false).trim();
        if (&other == &slot)
        {
            // Nothing to drag onto: the user closes the window again.
            j.expect.slot = j.before().slot();
            did = "nothing";
            break;
        }
        const auto target = slot.getLocalPoint(&other, other.getLocalBounds().getCentre());
        j.rig.drag(slot, slot.getLocalBounds().getCentre(), target);
        did = "dragged " + label + " onto " + other_label;
        j.expect.slot = other_label;
        j.expect.picked = true;
        j.expect.reference = Journey::Expect::Reference::slot;
        j.expect.sent = true;
        j.expect_entry(label, other_label, "stored in " + label + ", dragged onto " + other_label);
        j.model.store.swap(label, other_label);
        break;
    }
    default:
    {
        // A Shift-click renames: the field takes only what the patch keeps.
        const auto typed = Journey::name_for(s.b);
        j.rig.click(slot, std::nullopt, juce::ModifierKeys::shiftModifier);
        const auto renamed = j.answer_prompts(Step{s.action, s.a, s.b, 0}, typed);
        did = "renamed " + label + " to \"" + typed + "\", " + answers_text(renamed);
        if (j.rig.last_typed().length() > 16)
            throw Journey_Failure(("(a) the rename prompt shows \"" + j.rig.last_typed() +
                                   "\", more than the 16 characters a name keeps")
                                      .toStdString());
        if (!renamed.empty() && renamed.front() == Answer::ok)
            j.model.store.rename(label, Journey::kept_name(typed));
        break;
    }
    }
    close_audition(j, *window);
    return "Audition: " + did;
}

/** Shows the side panel page of the sub panel's button `caption` ("Browse", "Favourites",
    "Randomise / Morph"): the showing component of type T named `place` in the window. */
template <typename T = qvr_gui::Panel_Slot>
T& show_side_page(Journey& j, const juce::String& caption, const juce::String& place)
{
    j.screen.show_view("Synth");
    // The side panel's page sits in a place of the window named as the page.
    auto shown = [&]() -> T*
    {
        for (auto* found : tq_product::find_all(j.rig.main(), [&](juce::Component& c)
                                                { return c.getName() == place && dynamic_cast<T*>(&c) != nullptr; }))
            if (found->isShowing())
                return dynamic_cast<T*>(found);
        return nullptr;
    };
    if (shown() == nullptr)
    {
        auto* button = j.screen.button(caption);
        if (button == nullptr)
            throw Journey_Failure(("the window offers no \"" + caption + "\"").toStdString());
        j.rig.click(*button);
    }
    j.rig.wait_for([&] { return shown() != nullptr; }, "\"" + caption + "\" to show its page");
    return *shown();
}

/** The user puts the side panel away again ("Hide"). */
void hide_side_pages(Journey& j)
{
    if (auto* hide = j.screen.button("Hide"); hide != nullptr && !hide->getToggleState())
        j.rig.click(*hide);
}


juce::String browse(Journey& j, const Step& s)
{
    auto& page = show_side_page(j, "Browse", "Browser");
    const auto cells = browser_cells(page);
    if (cells.isEmpty())
        throw Journey_Failure("the browser lists no patches");
    auto& cell = *cells[s.a % cells.size()];
    const auto text = cell.getText();
    const auto target = text.upToFirstOccurrenceOf(":", false, false).trim();
    j.rig.click(cell);
    juce::String did;
    // The current patch chosen again is applied again from the store; with edits the user is
    // asked first, as for any other patch.
    if (target == j.before().slot() && j.rig.prompt() == nullptr)
        did = "Browse: chose the current \"" + text + "\"";
    else
        did = after_pick(j, s, target, "Browse: chose \"" + text + "\"");
    hide_side_pages(j);
    return did;
}

juce::String store_while_browsing(Journey& j, const Step& s)
{
    // The user looks at the browser's page, stores the patch into a slot it lists, and looks at
    // that slot again there without closing the page.
    auto& page = show_side_page(j, "Browse", "Browser");
    const auto cells = browser_cells(page);
    if (cells.isEmpty())
        throw Journey_Failure("the browser lists no patches");
    const auto target =
        cells[s.a % cells.size()]->getText().upToFirstOccurrenceOf(":", false, false).trim();
    auto what = store_into(j, s, {"Bank " + target.substring(0, 1), target}, target, true);
    if (!j.expect.nothing_changes)
    {
        const auto kept = Journey::kept_name(Journey::name_for(s.b));
        auto shown = [&]
        {
            for (auto* cell : browser_cells(page))
                if (cell->getText().upToFirstOccurrenceOf(":", false, false).trim() == target)
                    return cell->getText();
            return juce::String();
        };
        const auto expected = target + ": " + kept;
        if (!j.rig.wait_quietly([&] { return shown() == expected; }, 2000))
            throw Journey_Failure(("(a) the browser, open while the patch was stored into " + target +
                                   ", shows \"" + shown() + "\" there, not \"" + expected + "\"")
                                      .toStdString());
        what << "; the browser shows \"" << expected << "\"";
    }
    hide_side_pages(j);
    return "Browse open, " + what;
}

juce::String favourites(Journey& j, const Step& s)
{
    auto& page = show_side_page(j, "Favourites", "Favourites");
    juce::Array<juce::Component*> rows;
    for (auto* c : tq_product::find_all(page,
                                        [](juce::Component& c) {
                                            return c.isShowing() &&
                                                   dynamic_cast<juce::Button*>(&c) != nullptr &&
                                                   c.getName() == "Name";
                                        }))
        if (tq_product::why_not_reachable_at(*c, c->getLocalBounds().getCentre()).isEmpty())
            rows.add(c->getParentComponent()); // the rows the page's area shows
    if (rows.isEmpty())
        throw Journey_Failure("the favourites page shows no favourites");
    auto& row = *rows[s.a % rows.size()];
    auto* name = named<juce::Button>(row, "Name");
    auto* add = named<juce::Button>(row, "+");
    juce::String did;
    if (name->getButtonText() == "<Empty>" || s.b % 3 == 0)
    {
        // "+" keeps the current patch in the favourite.
        j.rig.click(*add);
        did = "Favourites: \"+\" on " + juce::String(s.a % rows.size() + 1) + ", " +
              answers_text(j.answer_prompts(s)) + " (it shows \"" + name->getButtonText() + "\")";
        j.expect.slot = j.before().slot();
    }
    else
    {
        const auto text = name->getButtonText();
        j.rig.click(*name);
        did = after_pick(j, s, {}, "Favourites: chose \"" + text + "\"");
        j.expect.picked = false; // a favourite may hold a patch edited since it was kept
        if (j.expect.sent)
        {
            // The bar stays on its slot; the favourite's patch is its own reference.
            j.expect.slot = j.before().slot();
            j.expect.reference = Journey::Expect::Reference::own;
            j.rig.settle();
            if (auto* bar = j.rig.main().get_status_bar();
                bar != nullptr && bar->name_label.getText().upToFirstOccurrenceOf(" *", false, false) != text)
                throw Journey_Failure(("(a) the favourite \"" + text + "\" chosen shows as \"" +
                                       bar->name_label.getText() + "\"")
                                          .toStdString());
        }
    }
    hide_side_pages(j);
    return did;
}

/** How the store's entry of slot `label` shows on the pages, when the journey has seen it there
    or stored it from them. */
std::optional<Controls> entry_shown(Journey& j, const juce::String& label)
{
    if (const auto* entry = j.model.store.find(label); entry != nullptr && entry->shown)
        return entry->shown;
    return std::nullopt;
}

/** The slot label of the entry a morph or randomise panel's chooser shows (its entries are the
    store's slots in order). */
juce::String chosen_slot(juce::ComboBox& chooser)
{
    return Reference_Model::label_of(chooser.getSelectedItemIndex());
}

/** The slots whose entries the journey knows as the pages show them, in slot order. */
juce::StringArray known_slots(Journey& j)
{
    juce::StringArray out;
    for (int i = 0; i < Reference_Model::slots; ++i)
        if (entry_shown(j, Reference_Model::label_of(i)))
            out.add(Reference_Model::label_of(i));
    return out;
}

/** The texts of the open grid's cells, in order. */
juce::StringArray cell_texts(Journey& j)
{
    juce::StringArray texts;
    for (auto* c : j.screen.grid_cells())
        if (auto* cell = dynamic_cast<juce::Label*>(c))
            texts.add(cell->getText());
    return texts;
}

/** Picks the entry of slot `label` in one of the morph or randomise panel's choosers ("Preset 1",
    "Preset 2"), turning its grid's pages (">>") to the entry's name; which sends the entry to
    the synthesizer for the user to hear. Answers what was chosen. */
juce::String choose_preset(Journey& j, juce::ComboBox& chooser, const juce::String& label, const juce::String& what)
{
    const auto* entry = j.model.store.find(label);
    if (entry == nullptr)
        throw Journey_Failure(("no slot " + label).toStdString());
    const auto name = entry->name;
    // The grid is read once the window is quiet: the presets bar refills the choosers when it
    // takes a store, and the grid lays out its page after it opens.
    j.rig.settle();
    j.rig.click(chooser, juce::Point<int>(chooser.getWidth() - 6, chooser.getHeight() / 2));
    j.rig.wait_for([&] { return !j.screen.grid_cells().isEmpty(); }, what + " to open on the click");
    j.rig.settle();
    // The user turns back to the first page, then forward page by page to the entry.
    juce::String chosen;
    bool back = true;
    for (int turn = 0; turn < 16 && chosen.isEmpty(); ++turn)
    {
        juce::Label *wanted = nullptr, *previous = nullptr, *next = nullptr;
        for (auto* c : j.screen.grid_cells())
            if (auto* cell = dynamic_cast<juce::Label*>(c))
            {
                const auto text = cell->getText();
                if (text == name && wanted == nullptr)
                    wanted = cell;
                else if (text.startsWith("<<"))
                    previous = cell;
                else if (text.startsWith(">>"))
                    next = cell;
            }
        back = back && wanted == nullptr && previous != nullptr;
        auto* cell = wanted != nullptr ? wanted : back ? previous : next;
        if (cell == nullptr)
            break;
        chosen = wanted != nullptr ? name : juce::String();
        const auto page = cell_texts(j);
        j.rig.click(*cell);
        // The user reads the next page once the grid shows it.
        if (chosen.isEmpty())
        {
            j.rig.wait_for([&] { return !j.screen.grid_cells().isEmpty() && cell_texts(j) != page; },
                           what + " to turn the page");
            j.rig.settle();
        }
    }
    if (chosen.isEmpty())
        throw Journey_Failure(("in step \"" + j.rig.current_step() + "\" " + what + " offer no \"" + name +
                               "\" (" + label + ")")
                                  .toStdString());
    j.rig.wait_for([&] { return j.screen.grid_cells().isEmpty(); }, what + " to close on the choice");
    if (chooser.getText() != name)
        throw Journey_Failure(("(a) " + what + " show \"" + chooser.getText() + "\" after \"" + name +
                               "\" was chosen")
                                  .toStdString());
    return chosen_slot(chooser) + " \"" + name + "\"";
}

/** The slot a morph or randomise step picks in its choosers for choice `k`: a slot whose entry
    the journey knows as the pages show it (the current patch's first), or any slot. */
juce::String slot_for(Journey& j, int k)
{
    auto known = known_slots(j);
    known.removeString(j.before().slot());
    known.insert(0, j.before().slot());
    return known.size() >= 2 ? known[k % known.size()] : Reference_Model::label_of(k % Reference_Model::slots);
}

/** A drag of a horizontal slider's thumb to where it shows `value` (at or past an end of its
    range: past that end, which leaves it at the end). */
void drag_slider_to(Journey& j, juce::Slider& slider, double value)
{
    const int y = slider.getHeight() / 2;
    const auto at = [&](double v)
    { return (int)std::lround(slider.getPositionOfValue(juce::jlimit(slider.getMinimum(), slider.getMaximum(), v))); };
    int to = at(value);
    if (value <= slider.getMinimum())
        to -= 15;
    else if (value >= slider.getMaximum())
        to += 15;
    j.rig.drag(slider, {at(slider.getValue()), y}, {to, y});
}

juce::String morph(Journey& j, const Step& s, bool choose)
{
    // The morph panel moves the edit buffer between two patches of the store: its choosers name
    // them, its slider sets the point between them.
    auto& panel = show_side_page<qvr_gui::MorphControls>(j, "Randomise / Morph", "MorphControls");
    j.expect.slot = j.before().slot();
    juce::String did = "Morph: ";
    // Each choice sends the patch chosen to the synthesizer for the user to hear. The user
    // chooses while the patch is its slot's entry unedited, and that slot last: the synthesizer
    // then holds what the pages show again.
    if (choose && s.b % 3 != 2 && !j.before().marked() && !j.model.reference)
    {
        // A morph between the current patch's slot and another.
        const auto current = j.before().slot();
        const bool first_is_current = chosen_slot(panel.preset_1_box) == current;
        auto& other_box = first_is_current ? panel.preset_1_box : panel.preset_2_box;
        auto& current_box = first_is_current ? panel.preset_2_box : panel.preset_1_box;
        auto other = slot_for(j, s.a / 5 + 1);
        if (other == current)
            other = Reference_Model::label_of((Reference_Model::index_of(current) + 1) % Reference_Model::slots);
        did << other_box.getName() << " " << choose_preset(j, other_box, other, "the morph's patches") << ", ";
        did << current_box.getName() << " " << choose_preset(j, current_box, current, "the morph's patches")
            << ", ";
    }
    // The model takes the whole patches the choices sent before the single values the slider
    // sends (its reader takes a step's dumps after its controllers).
    j.rig.settle();
    j.read_received();
    const auto first = chosen_slot(panel.preset_1_box), second = chosen_slot(panel.preset_2_box);
    const auto pages_before = j.screen.controls();
    // To either end (a patch's own values) or a point between.
    const int where = (s.b / 3) % 4;
    const double target = where == 0 ? 0.0 : where == 1 ? 127.0 : 5.0 + (s.a % 117);
    const auto old = panel.morph_slider.getValue();
    drag_slider_to(j, panel.morph_slider, target);
    const auto position = panel.morph_slider.getValue();
    did << "slider " << juce::String(old) << " -> " << juce::String(position) << " (" << first << " to "
        << second << ")";
    j.rig.await_controls();
    const auto now = j.screen.controls();
    const auto p1 = entry_shown(j, first), p2 = entry_shown(j, second);
    // The morph moves only what the two patches differ in; at an end the pages show that
    // patch's values there.
    const std::optional<Controls> end = position <= 0.0 ? p1 : position >= 127.0 ? p2 : std::nullopt;
    for (const auto& [place, text] : now)
    {
        const auto was = pages_before.find(place);
        if (was == pages_before.end() || was->second == text)
            continue;
        if (p1 && p2)
        {
            const auto a = p1->find(place), b = p2->find(place);
            if (a != p1->end() && b != p2->end() && a->second == b->second)
                throw Journey_Failure(("(d) the morph from " + first + " to " + second + " changed \"" + place +
                                       "\" (" + was->second + " -> " + text + "), where both hold " +
                                       a->second)
                                          .toStdString());
        }
        if (end)
            if (const auto e = end->find(place); e != end->end() && e->second != text)
                throw Journey_Failure(("(d) the morph at " + juce::String(position) + " shows \"" + place +
                                       "\" as " + text + ", where " + (position <= 0.0 ? first : second) +
                                       " holds " + e->second)
                                          .toStdString());
    }
    // Whether the patch is marked edited now is checked against its stored entry after the step.
    int changed = 0;
    for (const auto& [place, text] : now)
        if (const auto was = pages_before.find(place); was != pages_before.end() && was->second != text)
            ++changed;
    did << ", " << changed << " controls changed";
    hide_side_pages(j);
    return did;
}

juce::String randomise(Journey& j, const Step& s)
{
    // "Rand" draws new values for the edit buffer and sends the synthesizer the whole patch;
    // "Undo" takes the draw back.
    auto& panel = show_side_page<qvr_gui::RandControls>(j, "Randomise / Morph", "RandControls");
    j.expect.slot = j.before().slot();
    j.rig.click(panel.rand_button);
    j.rig.await_controls();
    juce::String did = "Randomise: \"Rand\"";
    if (s.b % 3 == 0 && panel.undo_button.isEnabled())
    {
        j.rig.click(panel.undo_button);
        did << ", \"Undo\"";
        // The pages are as before the draw.
        j.expect.shows = Patch{j.before().status_name(), j.before().controls};
        j.expect.why = "before \"Rand\" (Undo)";
    }
    else
        j.expect.sent = true;
    hide_side_pages(j);
    return did;
}

juce::String zoom(Journey& j, const Step& s)
{
    // The settings page's "Zoom" slider sizes the window; the zoom the user leaves it at is the
    // program's from then on, after a restart too.
    j.screen.show_view("Synth");
    const auto slider = [&] { return named<juce::Slider>(j.rig.main(), "Zoom"); };
    if (slider() == nullptr)
    {
        auto* settings = j.screen.button("Settings");
        if (settings == nullptr)
            throw Journey_Failure("the window offers no \"Settings\"");
        j.rig.click(*settings);
        j.rig.wait_for([&] { return slider() != nullptr; }, "the settings page to show its zoom");
    }
    auto& zoom_slider = *slider();
    const auto old = zoom_slider.getValue();
    // Between 0.8 and 1.15: the window stays on the display and its controls big enough to take.
    const double target = 0.8 + 0.05 * (s.a % 8);
    drag_slider_to(j, zoom_slider, target);
    j.rig.settle();
    const auto chosen = zoom_slider.getValue();
    j.model.zoom = chosen;
    j.expect.slot = j.before().slot();
    hide_side_pages(j);
    return "zoom " + juce::String(old, 2) + " -> " + juce::String(chosen, 2);
}

/** A morph between the patches the choosers show, by the slider alone. */
juce::String morph_by_slider(Journey& j, const Step& s)
{
    return morph(j, s, false);
}

/** A morph that chooses its patches first (only fixed journeys take it: the choosers' grid
    does not yet hold still under a random journey, see morph's choosers). */
juce::String morph_choosing(Journey& j, const Step& s)
{
    return morph(j, s, true);
}

/** A step of some kinds (morph, randomise, ...) is followed by a restart now and then. */
bool restart_after(const Step& s)
{
    return (s.a + s.b) % 7 == 3;
}

} // namespace

juce::Array<juce::Label*> browser_cells(juce::Component& page)
{
    juce::Array<juce::Label*> cells;
    for (auto* c : tq_product::find_all(page,
                                        [](juce::Component& c)
                                        {
                                            return c.isShowing() &&
                                                   dynamic_cast<juce::Label*>(&c) != nullptr &&
                                                   c.getParentComponent() != nullptr &&
                                                   c.getParentComponent()->getName() == "Presets";
                                        }))
        if (auto* l = dynamic_cast<juce::Label*>(c); l->getText().containsChar(':') &&
                                                     !l->getText().startsWith("<<") &&
                                                     !l->getText().startsWith(">>"))
            cells.add(l);
    return cells;
}

const std::vector<Action>& actions()
{
    static const std::vector<Action> all{
        {"pick-step", 12, pick_step},
        {"pick-combo", 10, pick_combo},
        {"edit-knob", 25, edit_knob, false},
        {"store", 6, store_current},
        {"store-slot", 6, store_slot},
        {"store-user", 3, store_user},
        {"rename", 4, rename},
        {"restart", 1, restart},
        {"save-patch", 4, save_patch},
        {"load-patch", 4, load_patch},
        {"save-bank", 3, save_bank},
        {"load-bank", 3, load_bank},
        {"load-outside-patch", 3, load_outside_patch},
        {"load-outside-bank", 2, load_outside_bank},
        {"edit-motion", 6, edit_motion, false},
        {"edit-seq", 6, edit_seq, false},
        {"edit-dozara", 8, edit_dozara, false},
        {"tuning", 5, tuning, true, restart_after},
        {"audition", 6, audition},
        {"browse", 6, browse},
        {"store-while-browsing", 3, store_while_browsing},
        {"favourites", 5, favourites},
        {"look-at-init", 2, look_at_init},
        {"morph", 3, morph_by_slider, true, restart_after},
        {"morph-choosing", 0, morph_choosing, true, restart_after},
        {"randomise", 3, randomise, true, restart_after},
        {"page-file", 4, page_file, false},
        {"zoom", 2, zoom, false, restart_after},
        {"dozara-tabs", 2, dozara_tabs, false},
        {"dozara-aim", 2, dozara_aim, false, restart_after},
        {"dozara-rename", 2, dozara_rename, false, [](const Step& s) { return (s.a + s.b) % 3 == 0; }},
    };
    return all;
}

} // namespace tq_journey
