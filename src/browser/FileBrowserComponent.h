#pragma once

#include "browser/PatchFileFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qvr_app
{
class AudioApp_Interface;
}

namespace qvr_midi
{
class MIDIProcessor;
class Presets;
} // namespace qvr_midi

namespace qvr_gui
{

/** The Files source of a browser list: a JUCE file browser that lists only the patch files of
    the list's store (SysEx dumps of exactly the store's dump size, and the store's preset XML
    files). Choosing a file previews it: it is loaded into the store's edit buffer (working
    preset 0), applied to the editor and sent to the synthesizer's edit buffer. Choosing a folder
    remembers it ("audition_path") as the place the browser opens next time. `do_transfer` copies
    the previewed patch into a store entry after a confirmation.

    Threads: JUCE lists folders on its own thread and asks the filter there (Patch_File_Filter).
    Everything else runs on the message thread. */
class FileBrowserComponent : private detail::Patch_File_Filter_Holder, public juce::FileBrowserComponent
{
public:
    /** Told what the browser did; the browser list implements it. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A file was previewed: the patch's name. */
        virtual void file_previewed(const juce::String& name) = 0;
        /** The previewed patch was copied into the store. */
        virtual void file_transferred() = 0;
    };

    /** The check that runs before a preview replaces the edit buffer: it calls the continuation
        with true to go on (the presets bar's discard check). */
    using Gate = std::function<void(std::function<void(bool)>)>;

    /** Opens on the user's Documents folder; tree view, read-only file name box. */
    FileBrowserComponent();
    ~FileBrowserComponent() override;

    /** Links the engine, the store and the listener; takes the expected dump size, header and
        XML roots of the store's kind, empties the cache and opens "audition_path" when set. */
    void set_target(qvr_midi::MIDIProcessor* engine, qvr_midi::Presets* store, Listener* listener);
    /** The check a preview passes first (none: previews go straight on). */
    void set_gate(Gate gate) { preview_gate = std::move(gate); }
    /** Asks, then copies the previewed patch into store entry `store_index` and auto-saves it. */
    void do_transfer(int store_index);

    /** The first selected item: a folder is remembered, a file previewed. */
    void selectionChanged() override;

    /** Previews `file` (or remembers it when it is a folder), as choosing it does. */
    void file_chosen(const juce::File& file);

    /** The expected size of one dump (-1 before set_target). */
    int get_expected_size() const { return patch_files.get_dump_format().first; }
    /** How many times a file was examined rather than answered from the cache. */
    int get_examined_count() const noexcept { return patch_files.get_examined_count(); }

private:
    /** Reads, checks and previews a dump file. */
    void preview_sysex(const juce::File& file);
    /** Reads and previews a preset XML file. */
    void preview_xml(const juce::File& file);
    /** Applies the edit buffer to the editor, sends it and tells the listener. */
    void apply_preview(const juce::String& name);

    qvr_midi::MIDIProcessor* engine = nullptr;
    qvr_midi::Presets* store = nullptr;
    Listener* listener = nullptr;
    Gate preview_gate;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

/** The Files source's view in a browser list: the file browser over the application's browse
    store, with what it reports handed to two functions (the list forwards them to its
    listeners). Message thread only. */
class Files_View : public juce::Component, public FileBrowserComponent::Listener
{
public:
    Files_View();
    ~Files_View() override;

    /** Targets the browse store of `app` with its engine; previews pass the main window's presets
        bar's discard check when there is one. */
    void attach(qvr_app::AudioApp_Interface* app);
    void resized() override { browser.setBounds(getLocalBounds()); }
    void file_previewed(const juce::String& name) override;
    void file_transferred() override;

    FileBrowserComponent browser;
    std::function<void(const juce::String&)> on_previewed;
    std::function<void()> on_transferred;
};

} // namespace qvr_gui
