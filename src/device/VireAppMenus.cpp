// Copying patches and parts into multis: the patch and multi browser menus and their handlers.
#include "device/VireApp.h"

#include "device/VireSysexProcessor.h"
#include "midi/MIDIProcessor.h"
#include "presets/Presets.h"

namespace qvr_tq::Vire
{
namespace
{
// Path prefixes of the two parts inside a multi. A patch's own path follows the prefix, so its
// name is found at "/t1/patch/name" or "/t2/patch/name".
const juce::String part_a = "/t1", part_b = "/t2";

juce::String part_name(const qvr_midi::Preset& multi, const juce::String& prefix)
{
    return multi.get_string_value(prefix + "/patch/name"); // "<not found>" when missing
}

/** Replaces the values under `to` in `target` by the values under `from` of `source`. */
void copy_part_values(qvr_midi::Preset& target, const qvr_midi::Preset& source, const juce::String& from,
                      const juce::String& to)
{
    // Values and name are taken from the source before the target changes, because both can be the
    // same preset. Item -6 on a database entry copies "/t2" to "/t1" within the edited multi.
    const auto source_values = source.get_values();
    const auto name = source.get_string_value(from + "/patch/name");
    auto values = target.get_values();
    // Clearing the part first keeps old values from surviving where the source has none of its
    // own.
    values.erase_prefixed(to);
    qvr_midi::Preset::copy_part(values, from, source_values, false, to);
    target.set_values(values);
    // Follows set_values, which puts a complete value set in place and would undo a name written
    // earlier.
    target.set_text_value(to + "/patch/name", name, true);
}
} // namespace

// Null without a multi store. The initialisation matters because copying fills a single part; the
// other one needs values too before the multi is sent.
qvr_midi::Preset* App::edited_multi()
{
    auto* edited = multi_store != nullptr ? multi_store->get_work_preset(0) : nullptr;
    if (edited != nullptr && edited->get_values().ints.empty())
        edited->init({}, false, false, false, -1, -1);
    return edited;
}

void App::send_edited_multi()
{
    auto* edited = multi_store != nullptr ? multi_store->get_work_preset(0) : nullptr;
    auto* midi = get_midi_processor();
    auto* sysex = midi != nullptr ? dynamic_cast<Sysex_Processor*>(midi->get_sysex_processor()) : nullptr;
    if (edited == nullptr || sysex == nullptr)
        return;
    // The image is rebuilt from the values first, since the callers have just changed them.
    edited->write_sysex(false, false);
    std::vector<juce::uint8> image;
    {
        // The lock covers only the copying of the bytes. Sending works on the private copy, so the
        // values are not held locked meanwhile.
        auto lock = edited->lock_values();
        const auto& data = edited->get_sysex().data;
        image.assign(data.begin(), data.end());
    }
    // send_current receives a bare pointer without a length, so an image of any other size must
    // not reach it.
    if ((int)image.size() == Sysex_Processor::multi_length)
        sysex->send_current(2, 0, image.data());
}

void App::copy_patch_to_part(qvr_midi::Preset& patch, bool to_part_b, bool into_selected)
{
    // get_current returns a reference, which needs at least one multi in the store.
    if (multi_store == nullptr || multi_store->size() == 0)
        return;
    const auto& prefix = to_part_b ? part_b : part_a;
    auto& selected = multi_store->get_current(false);
    auto* edited = edited_multi();
    if (edited == nullptr)
        return;
    auto& target = into_selected ? selected : *edited;

    const auto patch_values = patch.get_values();
    auto values = target.get_values();
    values.erase_prefixed(prefix);
    // A patch's paths carry no part prefix, hence the empty source prefix: "/patch/name" in the
    // patch corresponds to "/t2/patch/name" when Part B is the target.
    qvr_midi::Preset::copy_part(values, {}, patch_values, false, prefix);
    target.set_values(values);
    target.set_text_value(prefix + "/patch/name", patch.get_name(), true);

    // With the selected multi as target, the edited multi takes over all its values, so that the
    // synth receives the selected multi including the new part. Otherwise only the edited multi
    // changes and the stored one stays as it was.
    if (into_selected)
    {
        selected.load_gui(qvr_midi::Preset::LoadOptions{});
        edited->set_values(selected.get_values());
    }
    send_edited_multi();
}

void App::build_patch_menu(const juce::String&, int index, const juce::String&,
                           const qvr_audio_app::BrowserDB::Entry* entry, juce::PopupMenu& menu)
{
    // The handler is given nothing but the item id, so index and entry are remembered here. The
    // entry is kept as a pointer and has to stay valid until the menu is answered.
    menu_entry_index = index;
    menu_entry = entry;
    // A database entry has to be loaded now, because handle_patch_menu takes its patch from work
    // preset 0 whenever an entry was remembered.
    if (entry != nullptr)
        if (auto* db = get_browser_db(false))
            db->load_entry(entry, false);
    menu.addSeparator();
    if (multi_store == nullptr || multi_store->size() == 0)
        return;
    const auto& selected = multi_store->get_current(false);
    const auto name = selected.get_name();
    menu.addItem(-1, "Copy to " + name + " Part A (" + part_name(selected, part_a) + ")");
    menu.addItem(-2, "Copy to " + name + " Part B (" + part_name(selected, part_b) + ")");
    menu.addItem(-3, "Send to synth Part A");
    menu.addItem(-4, "Send to synth Part B");
}

void App::handle_patch_menu(int id)
{
    // A dismissed menu (or an item of someone else's) copies and sends nothing.
    if (id < -4 || id > -1 || patch_store == nullptr)
        return;
    auto* source = menu_entry != nullptr ? patch_store->get_work_preset(0)
                                         : patch_store->get_preset(menu_entry_index, false, true, true);
    if (source == nullptr)
        return;
    switch (id)
    {
    case -1:
        copy_patch_to_part(*source, false, true);
        break;
    case -2:
        copy_patch_to_part(*source, true, true);
        break;
    case -4:
        copy_patch_to_part(*source, true, false);
        break;
    // Only -3 is left here, since the range check above has turned away every id outside -4 to -1.
    default:
        copy_patch_to_part(*source, false, false);
        break;
    }
}

void App::build_multi_menu(const juce::String&, int index, const juce::String&,
                           const qvr_audio_app::BrowserDB::Entry* entry, juce::PopupMenu& menu)
{
    menu_entry_index = index;
    menu_entry = entry;
    if (multi_store == nullptr || multi_store->size() == 0)
        return;
    const qvr_midi::Preset* source = nullptr;
    if (entry != nullptr)
    {
        if (auto* db = get_browser_db(false))
            db->load_entry(entry, false);
        // Work preset 0 is also the edited multi, so opening this menu on a database entry makes
        // that entry the edited multi.
        source = multi_store->get_work_preset(0);
    }
    else
    {
        source = multi_store->get_preset(index, false, true, true);
    }
    menu.addSeparator();
    const auto& selected = multi_store->get_current(false);
    // A multi that could not be fetched still gets its menu, with the same placeholder that
    // part_name gives for a missing name.
    const auto source_a = source != nullptr ? part_name(*source, part_a) : juce::String("<not found>");
    const auto source_b = source != nullptr ? part_name(*source, part_b) : juce::String("<not found>");
    menu.addItem(-1, "Copy Part A (" + source_a + ") to Part A (" + part_name(selected, part_a) + ")");
    menu.addItem(-2, "Copy Part B (" + source_b + ") to Part A");
    menu.addItem(-3, "Copy Part A to Part B (" + part_name(selected, part_b) + ")");
    menu.addItem(-4, "Copy Part B to Part B");
    menu.addItem(-5, "Send Part A to synth Part A");
    menu.addItem(-6, "Send Part B to synth Part A");
    menu.addItem(-7, "Send Part A to synth Part B");
    menu.addItem(-8, "Send Part B to synth Part B");
}

void App::handle_multi_menu(int id)
{
    // A dismissed menu (or an item of someone else's) sends nothing.
    if (id < -8 || id > -1 || multi_store == nullptr || multi_store->size() == 0)
        return;
    auto* edited = edited_multi();
    auto* source =
        menu_entry != nullptr ? edited : multi_store->get_preset(menu_entry_index, false, true, true);
    if (edited == nullptr || source == nullptr)
        return;
    auto& selected = multi_store->get_current(false);

    // Items -1 to -4 and -5 to -8 run through the same four combinations. Id -3 gives 2, A to B
    // into the selected multi; id -6 gives 5 % 4 = 1, B to A into the edited multi only.
    const int k = (-id - 1) % 4; // 0 A to A, 1 B to A, 2 A to B, 3 B to B
    const auto& from = (k == 1 || k == 3) ? part_b : part_a;
    const auto& to = k >= 2 ? part_b : part_a;
    const bool into_selected = id >= -4;
    copy_part_values(into_selected ? selected : *edited, *source, from, to);

    if (into_selected)
    {
        // Must follow the copy: for a database entry the edited multi is itself the source, and
        // this line overwrites it.
        edited->set_values(selected.get_values());
        qvr_midi::Preset::LoadOptions options;
        // Without a main window the options keep their default listener.
        if (auto* gui = get_main_gui())
            options.listener = gui;
        selected.load_gui(options);
    }
    send_edited_multi();
}

} // namespace qvr_tq::Vire
