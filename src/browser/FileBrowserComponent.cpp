// The Files source of a browser list: patch files of the list's store, previewed into the edit
// buffer and transferred into the store.
#include "browser/FileBrowserComponent.h"

#include "browser/Presets_UI.h"
#include "window/MainGUI_Base.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameters.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"

namespace qvr_gui
{

namespace
{
// Multiple selection is not enabled, so the tree holds one selection at a time and
// selectionChanged needs to look at selected file 0 only.
constexpr int browser_flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                              juce::FileBrowserComponent::useTreeView |
                              juce::FileBrowserComponent::filenameBoxIsReadOnly;

/** Whether a dump may go to the synthesizer: F0 first, F7 last, 7-bit bytes between. */
bool is_clean_dump(const std::vector<juce::uint8>& bytes)
{
    // The size test comes first because front() and back() must not be called on an empty vector.
    // A bare F0 F7 passes, since the loop below then has nothing to look at.
    if (bytes.size() < 2 || bytes.front() != 0xF0 || bytes.back() != 0xF7)
        return false;
    // Starts after F0 and stops before F7, which are both above 0x7F themselves: of a 5-byte dump,
    // bytes 1, 2 and 3 are tested.
    for (size_t i = 1; i + 1 < bytes.size(); ++i)
        if (bytes[i] >= 0x80)
            return false;
    return true;
}

} // namespace

// The filter's address goes to the JUCE base class, so the filter must exist first and go last. It
// sits in Patch_File_Filter_Holder, which the class lists as its first base for that reason; keep
// that order.
FileBrowserComponent::FileBrowserComponent()
    : juce::FileBrowserComponent(browser_flags, qvr_platform::Folders::documents(), &patch_files, nullptr)
{
    // The file name box stays empty; the path box and the texts take the look's colours.
    for (auto* child : getChildren())
    {
        // JUCE keeps these boxes private, so they are picked out of the children by type.
        if (auto* box = dynamic_cast<juce::ComboBox*>(child))
        {
            box->setColour(juce::ComboBox::backgroundColourId,
                           getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
            box->setColour(juce::ComboBox::textColourId, getLookAndFeel().findColour(juce::Label::textColourId));
        }
        else if (auto* editor = dynamic_cast<juce::TextEditor*>(child))
        {
            // The false sends no change message, so emptying the box is not taken for typing.
            editor->setText({}, false);
            editor->setColour(juce::TextEditor::textColourId, getLookAndFeel().findColour(juce::Label::textColourId));
            editor->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        }
    }
}

FileBrowserComponent::~FileBrowserComponent() = default;

// Works with null arguments too: without a store the filter gets size -1 and no roots, and then
// accepts neither dumps nor XML files.
void FileBrowserComponent::set_target(qvr_midi::MIDIProcessor* new_engine, qvr_midi::Presets* new_store,
                                      Listener* new_listener)
{
    engine = new_engine;
    store = new_store;
    listener = new_listener;
    int size = -1;
    std::vector<juce::uint8> header;
    juce::StringArray roots;
    if (store != nullptr)
    {
        if (auto* sysex = engine != nullptr ? engine->get_sysex_processor() : nullptr)
        {
            // Held while the format is read. Size and header are copied out, so nothing refers to
            // the format once this scope ends.
            auto formats = sysex->lock_formats();
            // A kind without a format lists no dumps (and never throws).
            if (auto* format = sysex->find_format(store->get_kind(), 0); format != nullptr && format->length > 0)
            {
                size = format->message_length();
                header = format->match_header;
            }
        }
        // The program's own preset files carry "Tonquill-" + folder; the longer form names the
        // item as well. The reader takes both.
        const auto folder = "Tonquill-" + store->get_folder_name();
        // For a store with folder "UserBank" and item "Patch" the accepted tags are
        // "Tonquill-UserBank" and "Tonquill-UserBank-Patch".
        roots = {folder, folder + "-" + store->get_item_name()};
    }
    // The filter must have the new format before the folder is listed below, or the listing would
    // be judged by the previous store's format.
    patch_files.expect(size, std::move(header), roots);
    const auto* state = (engine != nullptr ? engine->get_app_state() : nullptr);
    const auto path = state != nullptr ? state->get_property("audition_path").toString() : juce::String();
    // A remembered folder may be gone by now, in which case the current folder is listed again.
    // The absolute path test comes before a juce::File is made from the text, as that class
    // expects a full path.
    if (path.isNotEmpty() && juce::File::isAbsolutePath(path) && juce::File(path).isDirectory())
        setRoot(juce::File(path));
    else
        refresh();
}

//==================================================================================================
// Preview

void FileBrowserComponent::selectionChanged()
{
    // The base class goes first, so that its own chosen file and its listeners are up to date
    // before a preview starts.
    juce::FileBrowserComponent::selectionChanged();
    auto* display = getDisplayComponent();
    if (display == nullptr || display->getNumSelectedFiles() == 0)
        return;
    file_chosen(display->getSelectedFile(0));
}

void FileBrowserComponent::file_chosen(const juce::File& file)
{
    if (file.isDirectory())
    {
        if (auto* state = (engine != nullptr ? engine->get_app_state() : nullptr))
        {
            state->set_property("audition_path", file.getFullPathName());
            state->save(true);
        }
        return;
    }
    if (store == nullptr || !file.existsAsFile())
        return;
    // The gate may answer much later, after a question to the user. `alive` goes with this
    // component, so an expired token tells the continuation not to touch `this`; the file is
    // captured by value for the same reason.
    std::weak_ptr<int> token = alive;
    auto go = [this, token, file](bool ok)
    {
        if (!ok || token.expired())
            return;
        if (file.getFileExtension().equalsIgnoreCase(".xml"))
            preview_xml(file);
        else
            preview_sysex(file);
    };
    if (preview_gate)
        preview_gate(go);
    else
        go(true);
}

// Dump path of a preview: the bytes replace the working preset's SysEx image, and the values are
// then decoded from it.
void FileBrowserComponent::preview_sysex(const juce::File& file)
{
    auto* target = store->get_work_preset(0);
    const auto [size, header] = patch_files.get_dump_format();
    if (target == nullptr || size <= 0)
        return;
    auto bytes = qvr_midi::FileIO::read_sysex_file(file, size, header, false, {});
    // Only a whole, well-formed dump of the right size goes to the synthesizer.
    if (!bytes || (int)bytes->size() != size || !is_clean_dump(*bytes))
        return;
    juce::String name;
    {
        // The lock covers the image while it is checked and overwritten. The name is copied out
        // because it is used after the lock is released.
        auto values = target->lock_values();
        auto& image = target->get_sysex();
        // set_from_dump gets a bare pointer without a length, so the image's own message length
        // must equal the number of bytes read before it is called.
        if (image.length <= 0 || image.message_length() != size)
            return;
        image.set_from_dump(bytes->data(), true);
        name = image.get_name();
    }
    target->decode_sysex(true, false, -1);
    apply_preview(name.isNotEmpty() ? name : target->get_name());
}

// XML path of a preview, in the opposite direction to preview_sysex: the file fills the preset's
// values, and the SysEx image is then encoded from them.
void FileBrowserComponent::preview_xml(const juce::File& file)
{
    auto* target = store->get_work_preset(0);
    if (target == nullptr)
        return;
    // After a failed read nothing is applied or sent, and the listener is not told.
    if (!qvr_midi::FileIO::read_single_xml(file, *target, true))
    {
        qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, "Invalid Patch File",
                                             file.getFileName(), {}, {});
        return;
    }
    target->encode_sysex(0, false);
    apply_preview(target->get_name());
}

// Common end of both previews. Callers must have brought values and SysEx image into line first,
// because the same preset is both loaded into the editor and sent. The listener comes last, when
// the editor already shows the patch.
void FileBrowserComponent::apply_preview(const juce::String& name)
{
    auto* target = store->get_work_preset(0);
    qvr_midi::Preset::LoadOptions load;
    load.reset_preset_val = true; // the previewed patch is what the editor now holds
    target->load_gui(load);
    if (engine != nullptr)
        engine->send_preset(target, store->get_kind(), 0);
    if (auto* table = engine != nullptr ? engine->get_parameters() : nullptr)
    {
        table->refresh_controls(true);
        table->update_dirty_state(true, nullptr);
    }
    if (listener != nullptr)
        listener->file_previewed(name);
}

//==================================================================================================
// Transfer

void FileBrowserComponent::do_transfer(int store_index)
{
    if (store == nullptr)
        return;
    auto* source = store->get_work_preset(0);
    auto* target = store->get_preset(store_index);
    if (source == nullptr || target == nullptr)
        return;
    const auto message = "Replace the contents of: " + store->get_slot_label(store_index, target->get_name()) +
                         " with " + source->get_name() + "?";
    // The answer arrives through a callback, so only the index is captured, not the preset
    // pointers.
    std::weak_ptr<int> token = alive;
    qvr_platform::dialogs().ask_ok_cancel(
        juce::MessageBoxIconType::QuestionIcon, "Transfer", message, "Ok", "Cancel",
        [this, token, store_index](bool ok)
        {
            if (!ok || token.expired() || store == nullptr)
                return;
            // Both presets are looked up again, since set_target may have changed the store while
            // the question was open.
            auto* from = store->get_work_preset(0);
            auto* to = store->get_preset(store_index);
            if (from == nullptr || to == nullptr)
                return;
            // The image is encoded after the content and index are set, and the auto-save follows
            // once the entry is complete.
            to->copy_from(*from, true);
            to->set_index(store_index);
            to->encode_sysex(0, false);
            store->names_changed(false);
            if (auto* app = engine != nullptr ? engine->get_app() : nullptr)
                app->auto_save_presets(store_index, false, true, false);
            if (listener != nullptr)
                listener->file_transferred();
        });
}

//==================================================================================================
// The view of a browser list

Files_View::Files_View() : juce::Component("Files")
{
    addAndMakeVisible(browser);
}

Files_View::~Files_View() = default;

void Files_View::attach(qvr_app::AudioApp_Interface* app)
{
    if (app == nullptr)
        return;
    auto* window = dynamic_cast<MainGUI_Base*>(app->get_main_gui());
    if (window != nullptr)
    {
        // The browser keeps the gate and may outlast the window. The SafePointer turns null when
        // the window is deleted, and previews then go ahead without the discard check.
        juce::Component::SafePointer<MainGUI_Base> safe(window);
        browser.set_gate(
            [safe](std::function<void(bool)> go)
            {
                auto* bar = safe != nullptr ? dynamic_cast<Presets_UI*>(&safe->get_presets_bar()) : nullptr;
                if (bar != nullptr)
                    bar->can_change_preset(std::move(go));
                else
                    go(true);
            });
    }
    // Done with or without a window. Passing `this` as listener is sound because the browser is a
    // member of this view and cannot outlive it.
    browser.set_target(app->get_midi_processor(), app->get_browser_presets(), this);
}

void Files_View::file_previewed(const juce::String& name)
{
    // Calling an empty std::function would throw, so a report nobody has asked for is dropped.
    if (on_previewed)
        on_previewed(name);
}

void Files_View::file_transferred()
{
    if (on_transferred)
        on_transferred();
}

} // namespace qvr_gui
