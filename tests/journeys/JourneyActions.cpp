// The actions journeys take: each one a user's clicks and keys on what the screen offers at that
// moment, and what the step then expects of the screen. New actions go into the table at the end.
#include "Journey.h"

#include "PatchFiles.h"
#include "perform/RandControls.h"
#include "window/MainGUI_Base.h"
#include "window/PanelSlot.h"
#include "window/StatusBar.h"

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

juce::String restart(Journey& j, const Step& s)
{
    // The user closes the program's window and starts the program again; every other time the
    // synthesizer is unplugged meanwhile (the fetch of its patch at the start goes unanswered)
    // and plugged in again before the next start.
    const bool unplugged = s.a % 2 == 1;
    const bool was_unplugged = j.rig.runs_unplugged();
    j.rig.quit();
    if (unplugged)
        j.rig.unplug_for_next_start();
    j.start();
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
    if (!bytes.toString().contains(name.substring(0, 16).trimEnd()) &&
        !juce::String::fromUTF8((const char*)bytes.getData(), (int)bytes.getSize())
             .contains(name.substring(0, 16).trimEnd()))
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
    // A patch without a name: a dump's name field of blanks is the format's "No Name", a file's
    // empty name that of an empty slot.
    j.expect.shows_name = outside_kept(name).isNotEmpty() ? outside_kept(name)
                          : sysex                         ? juce::String("No Name")
                                                          : juce::String("<Empty>");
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

juce::String edit_dozara(Journey& j, const Step& s)
{
    j.screen.show_view("D-Ozara");
    j.expect.slot = j.before().slot();
    const int macro = s.a % 8;
    auto macros =
        on_page(j, "VMacros", [](juce::Component& c) { return c.getName().startsWith("D-Ozara "); });
    if (macros.size() < 8)
        throw Journey_Failure("the D-Ozara page does not show its eight macros");
    auto& m = *macros[macro];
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
            j.expect.destination = dest->getText();
    }
    return "D-Ozara " + juce::String(macro + 1) + ": turned \"" + caption + "\" from " + old + " to " + now +
           " (destination \"" + dest->getText() + "\")";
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
        const auto text = choose_in_grid(j, combo_button(j, target), s.b / 2, "the note's targets");
        j.screen.show_view("Synth");
        return "tuning: note " + juce::String(s.a % targets.size()) + " -> \"" + text + "\"";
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
    if (!answers.empty() && answers.front() != Answer::ok &&
        (after_combo != before_combo || after_store != before_store))
        throw Journey_Failure(("(e) a prompt answered " + to_string(answers.front()) +
                               " changed the tuning bar: \"" + before_combo + "\" -> \"" + after_combo +
                               "\", Store \"" + before_store + "\" -> \"" + after_store + "\"")
                                  .toStdString());
    return what;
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

/** The patch cells the browser's page shows ("A012: Init P13"), page-turning cells aside. */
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

/** A step of some kinds (randomise) is followed by a restart now and then. */
bool restart_after(const Step& s)
{
    return (s.a + s.b) % 7 == 3;
}

} // namespace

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
        {"tuning", 5, tuning},
        {"audition", 6, audition},
        {"browse", 6, browse},
        {"store-while-browsing", 3, store_while_browsing},
        {"favourites", 5, favourites},
        {"look-at-init", 2, look_at_init},
        {"randomise", 3, randomise, true, restart_after},
    };
    return all;
}

} // namespace tq_journey
