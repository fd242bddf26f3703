// Single preset XML files: one preset in an envelope that names its store.
#include "presets/FileIO.h"

#include "platform/SafeFile.h"
#include "presets/Presets.h"
#include "core/LogFile.h"
#include "core/Xml.h"

namespace qvr_midi
{
namespace
{
bool accepted_root(const juce::XmlElement& root, const Presets& store)
{
    // load_single and read_single_xml share this test, so the chooser and the folder load accept
    // the same root tags.
    return FileIO::is_single_root(root.getTagName(), store);
}
} // namespace

// Accepts the store's tag alone or followed by the item name: "Tonquill-X" or "Tonquill-X-Y" for a
// folder name X and an item name Y. The first form is also what write_bank_file uses, so the tag
// alone does not tell a single preset from a bank.
bool FileIO::is_single_root(const juce::String& tag, const Presets& store)
{
    // Tags compare ignoring case, as JUCE's hasTagName does.
    const auto plain = "Tonquill-" + store.get_folder_name();
    return tag.equalsIgnoreCase(plain) || tag.equalsIgnoreCase(plain + "-" + store.get_item_name());
}

// Builds the number text, a dash and the name, without an extension. It serves as the default name
// in save_single; the files of a folder save get theirs from slot_file_name.
juce::String FileIO::single_file_name(const Preset& preset)
{
    const auto wanted = preset.get_number_text(preset.get_index(), true) + "-" + preset.get_name();
    // Slashes turn into underscores first, so the parts of a name on both sides of one are kept.
    // The log compares with the text before this step.
    const auto plain = wanted.replaceCharacter('/', '_').replaceCharacter('\\', '_');
    const auto legal = qvr_platform::make_legal_file_name(plain);
    if (legal != wanted)
        qvr_app::LogFile::write("File name \"" + wanted + "\" changed to \"" + legal + "\"");
    return legal;
}

std::unique_ptr<juce::XmlElement> FileIO::single_document(Preset& preset)
{
    // A preset without an owner has no folder name for the root tag, so there is no document, and
    // save_single answers false.
    auto* store = preset.get_owner();
    if (store == nullptr)
        return nullptr;
    auto root = std::make_unique<juce::XmlElement>("Tonquill-" + store->get_folder_name());
    // The root gets exactly one child, which read_single_xml insists on.
    auto* patch = root->createNewChildElement("Patch");
    // The index is written as the store counts it, from 0, whereas the number in a slot file name
    // is one higher.
    patch->setAttribute("index", preset.get_index());
    patch->setAttribute("name", preset.get_name());
    patch->setAttribute("version", store->get_version());
    // The attribute is left out when the store has no type name, not written empty.
    if (store->type_name.isNotEmpty())
        patch->setAttribute("type", store->type_name);
    // The preset's data goes into the same element that already carries the attributes above.
    preset.save_xml(*patch);
    return root;
}

void FileIO::save_single(const juce::String& path_or_extension, Preset& preset, bool use_chooser,
                         Completion completion)
{
    // The document is built before any chooser opens, so the file holds the preset as it was at
    // the time of the call, even if it is edited while the user picks a name.
    auto root = single_document(preset);
    if (root == nullptr)
    {
        if (completion)
            completion(false);
        return;
    }
    // get_owner() can be used without a test here, because single_document has returned null for a
    // preset without one.
    save_single_xml(path_or_extension, preset.get_owner()->get_item_name(), single_file_name(preset),
                    std::move(root), use_chooser, std::move(completion));
}

void FileIO::save_single_xml(const juce::String& path_or_extension, const juce::String& title_word,
                             const juce::String& default_name, std::unique_ptr<juce::XmlElement> root,
                             bool use_chooser, Completion completion)
{
    // A captured unique_ptr would make the lambda impossible to copy. The shared pointer keeps it
    // copyable, and keeps the document alive as long as the lambda is.
    std::shared_ptr<juce::XmlElement> document(std::move(root));
    choose_file_to_save("Save", path_or_extension, use_chooser, default_name, std::move(completion),
                        [document, title_word, use_chooser](const juce::File& target)
                        {
                            // A null document ends as a failed save, before the target is touched.
                            if (document == nullptr)
                                return false;
                            if (!write_xml(target, *document))
                                return false;
                            // The message belongs to the chooser only, so save_bank_folder does
                            // not raise a box for each slot.
                            if (use_chooser)
                                show_box("Save " + title_word,
                                         "Saved " + target.getFileName() + " successfully");
                            return true;
                        });
}

// The user's file replaces the content of preset, which must still exist when the choice is made.
// completion hears only of success: a file that is refused brings a box and no call.
void FileIO::load_single(const juce::String& extension, Preset& preset, Completion completion,
                         Completion dump_completion)
{
    Preset* target = &preset;
    // Patch files of both kinds, when the caller takes a dump too.
    const auto pattern = dump_completion ? pattern_of(extension) + ";*.syx" : extension;
    choose_file_to_load(
        "Load", pattern, true,
        [target, completion = std::move(completion),
         dump_completion = std::move(dump_completion)](juce::InputStream* stream, const juce::String& name)
        {
            auto* store = target->get_owner();
            if (store == nullptr)
                return;
            // A SysEx file begins with its status byte; an XML document never does.
            if (dump_completion && stream->readByte() == (char)0xf0)
            {
                // The test above has consumed one byte, so the stream goes back to the start and
                // the dump is read with its F0.
                stream->setPosition(0);
                take_single_dump(*stream, name, *target, dump_completion);
                return;
            }
            // The rewind is needed again for XML, as the test may have taken the first character.
            stream->setPosition(0);
            juce::String error;
            auto root = parse_document(*stream, error);
            if (root == nullptr)
            {
                show_box("Cannot parse XML", name + ": " + error);
                return;
            }
            if (!accepted_root(*root, *store))
            {
                show_box("Invalid Patch File", name + " (Expected:" + store->get_folder_name() + ")");
                return;
            }
            auto* patch = root->getChildByName("Patch");
            if (patch == nullptr)
            {
                show_box("Invalid XML for Patch", name);
                return;
            }
            // A patch without a name takes the name the synthesizer's format gives a blank name
            // field, so that every place that shows the patch, its image read back after a
            // restart too, shows one name.
            const auto kept = Preset::kept_name(patch->getStringAttribute("name"));
            // The choice goes in three steps: the file's name if kept_name leaves anything, then
            // the format's default, then "<Empty>" when both are blank.
            const auto& blank = target->get_sysex().default_name;
            target->set_name(kept.isNotEmpty() ? kept : blank.isNotEmpty() ? blank : juce::String("<Empty>"), false);
            target->load_xml(*patch);
            // A bank file holds many: the first is the one loaded, and the user is told so.
            int held = 0;
            // Counts the Patch children: a single preset file gives 1 and no extra line, a bank of
            // 128 adds "the first of its 128" to the message.
            for (auto* child : root->getChildWithTagNameIterator("Patch"))
                held += child != nullptr ? 1 : 0;
            auto message = "Loaded " + name + " successfully";
            if (held > 1)
                message << "\n(the first of its " << held << " " << store->get_list_name().toLowerCase()
                        << ")";
            show_box("Load " + store->get_item_name(), message);
            if (completion)
                completion(true);
        });
}

// The reader receives an element that belongs to the parsed document, which is gone once this
// callback ends, so it must copy what it wants to keep. Each failure after parsing begins shows a
// box and calls the reader with null.
void FileIO::load_single_xml(const juce::String& extension, const juce::String& root_word,
                             const juce::String& child_name, Element_Reader reader)
{
    choose_file_to_load("Load", extension, true,
                        [root_word, child_name, reader = std::move(reader)](juce::InputStream* stream,
                                                                            const juce::String& name)
                        {
                            juce::String error;
                            auto root = parse_document(*stream, error);
                            if (root == nullptr)
                            {
                                show_box("Cannot parse XML", name + ": " + error);
                                if (reader)
                                    reader(nullptr);
                                return;
                            }
                            // The root carries both words and the child only the second:
                            // "Tonquill-X-Motion" must hold an element named "Motion".
                            if (!root->hasTagName("Tonquill-" + root_word + "-" + child_name))
                            {
                                show_box("Invalid Patch File", name + " (" + root_word + ")");
                                if (reader)
                                    reader(nullptr);
                                return;
                            }
                            auto* child = root->getChildByName(child_name);
                            if (child == nullptr)
                                show_box("Invalid XML for " + child_name, name);
                            if (reader)
                                reader(child);
                        });
}

// verbose concerns only a file that cannot be opened. One that opens but has the wrong content
// gives false without a message.
bool FileIO::read_single_xml(const juce::File& file, Preset& preset, bool verbose)
{
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
    {
        if (verbose)
            show_alert("Cannot open for reading", file.getFullPathName());
        return false;
    }
    return read_single_xml(stream, preset);
}

bool FileIO::read_single_xml(juce::InputStream& stream, Preset& preset)
{
    auto* store = preset.get_owner();
    if (store == nullptr)
        return false;
    juce::String error;
    auto root = parse_document(stream, error);
    // Exactly one child is required, so a bank file with several patches is refused although its
    // tag fits; load_single would take the first. Up to here the preset is untouched, so these
    // failures leave it as it was.
    if (root == nullptr || !accepted_root(*root, *store) || root->getNumChildElements() != 1)
        return false;
    auto* patch = root->getChildByName("Patch");
    if (patch == nullptr)
        return false;
    // There is no fallback name here, unlike in load_single: what kept_name returns is set even
    // when it is empty.
    preset.set_name(Preset::kept_name(patch->getStringAttribute("name")), false);
    // The object lives to the end of the method and so spans the load_xml call below.
    Preset::Disposable_Element disposable(*patch); // the document goes when this returns
    preset.load_xml(*patch);
    return true;
}

// Takes one entry out of a file that holds a whole range. entry_index is the position among the
// root's children, counted from 0, not the index attribute of a patch.
bool FileIO::read_store_entry(const juce::File& file, Preset& preset, int entry_index)
{
    auto* store = preset.get_owner();
    juce::FileInputStream stream(file);
    std::unique_ptr<juce::XmlElement> root;
    juce::String error;
    // Parsing waits for a store, so a root that exists implies a store that exists. The expression
    // below relies on this when it asks the store for its folder name.
    if (stream.openedOk() && store != nullptr)
        root = parse_document(stream, error);
    // getChildElement gives null for a position past the last child; the negative case is excluded
    // by the test before it.
    auto* entry =
        root != nullptr && root->hasTagName("Tonquill-" + store->get_folder_name()) && entry_index >= 0
            ? root->getChildElement(entry_index)
            : nullptr;
    // A missing file, unreadable XML, a foreign tag and a bad position all end here with the same
    // alert, and the preset is left alone.
    if (entry == nullptr)
    {
        show_alert("Cannot open for reading", file.getFullPathName());
        return false;
    }
    preset.load_xml(*entry);
    // The name is set after the content here, so the entry's name attribute has the last word over
    // anything load_xml does to the name.
    preset.set_name(Preset::kept_name(entry->getStringAttribute("name")), false);
    return true;
}

} // namespace qvr_midi
