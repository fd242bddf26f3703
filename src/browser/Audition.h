#pragma once

#include "browser/PatchFileFilter.h"
#include "controls/MultiCombo.h"
#include "controls/MyLabel.h"
#include "params/Parameters_Interface.h"
#include "window/PageHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace qvr_midi
{
class MIDIProcessor;
class Preset;
class Presets;
} // namespace qvr_midi

namespace qvr_gui
{
class Audition;
class MainGUI_Base;
class Presets_UI;

/** The audition window's file browser: lists only the patch files of the store's kind (SysEx
    dumps of the store's dump size, and preset XML files when XML is admitted) and plays a file
    chosen in it on the synthesizer at once, through the edit buffer. Its folder is kept in the
    setting "audition_path". Message thread only, except its filter (Patch_File_Filter), which
    JUCE also asks from its folder-scanning thread. */
class PreviewFileBrowserComponent : private detail::Patch_File_Filter_Holder, public juce::FileBrowserComponent
{
public:
    PreviewFileBrowserComponent(qvr_midi::MIDIProcessor* processor, Audition* owner);
    ~PreviewFileBrowserComponent() override;

    /** The store whose edit buffer receives the chosen files (its dump size and header). */
    void set_presets(qvr_midi::Presets* store);
    /** Admits preset XML files whose root is "Tonquill-" + the store's folder name (or the given
        suffix); empty: no XML file. */
    void set_root_suffix(const juce::String& suffix);

    /** The browser's selection changed: a file is played, a folder remembered. */
    void selection_changed();
    /** The browser shows another folder: it is remembered in "audition_path". */
    void root_changed(const juce::File& root);
    /** Plays `file` (a file chosen in the browser): loads it into the edit buffer, applies it and
        sends it to the synthesizer's edit buffer. Answers whether it did. */
    bool preview(const juce::File& file);

    /** The size of one dump of the store (-1: none). */
    int get_expected_size() const { return patch_files.get_dump_format().first; }

private:
    /** Hands the store's dump format and XML roots to the filter. */
    void refilter();

    struct Selection_Listener;
    std::unique_ptr<Selection_Listener> selection_listener;
    qvr_midi::MIDIProcessor* midi = nullptr;
    Audition* owner = nullptr;
    qvr_midi::Presets* store = nullptr;
    juce::String root_suffix;
};

/** The audition window: one bank of the bar's store as a grid of slots beside a file browser.
    Choosing a file plays it on the synthesizer through the edit buffer; ">>" keeps the edit
    buffer in the highlighted slot; a slot dragged onto another swaps the two patches; a click
    selects a patch, a Shift-click renames it. The main window holds it in its "Audition" place
    and opens it (`MainGUI_Base::browse_for_presets`), which shows it modally. Message thread only (except the browser's file filter). */
class Audition : public juce::Component,
                 public qvr_app::Mapping_Interface,
                 public juce::DragAndDropContainer,
                 public juce::DragAndDropTarget,
                 public juce::Button::Listener,
                 public juce::ComboBox::Listener,
                 public Audition_Target
{
public:
    /** A window of `slot_count` slots (the bar's presets per bank). */
    explicit Audition(int slot_count);
    ~Audition() override;

    Audition(const Audition&) = delete;
    Audition& operator=(const Audition&) = delete;

    /** The engine that plays the files, and the store's number of banks. */
    void set_source(qvr_midi::MIDIProcessor* processor, int num_banks);
    /** Shows the bank starting at store index `first` and highlights `index`; `name` admits XML. */
    void fill(qvr_midi::Presets* store, Presets_UI* bar, int index, int first, const juce::String& name);
    /** Fills the page (fill), shows it over its place in front of the window with the keyboard
        focus and makes it modal; when the modal state ends, whatever its result, the place is
        hidden again. */
    void open_audition(qvr_midi::Presets* s, Presets_UI* b, int index, int first,
                       const juce::String& name) override;
    /** Ends the modal state (which hides the audition place). */
    void close();
    void refresh_slots();
    void select_slot(int index);
    /** ">>": the highlighted slot keeps the edit buffer; it is saved and sent. */
    void store_to_slot();
    /** Swaps the patches of two slot positions of the shown bank (a drop of `from` onto `to`). */
    void swap_slots(int from, int to);
    /** The Shift-click rename of store index `index`. */
    void rename(int index);

    bool control_selected(juce::Component* control, int mode, int state, int modifiers) override;
    bool set_mappable(juce::Component*, int, int) override { return false; }
    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    /** Registers the window as the main window's "Audition" page, reached from the bar's and the
        window's "Audition" buttons. */
    static void register_page();

    PreviewFileBrowserComponent* get_file_browser() const noexcept { return file_browser.get(); }
    MyLabel* get_slot(int position) const { return slot_labels[position]; }
    int get_selected_slot() const noexcept { return selected_slot; }
    int get_first_index() const noexcept { return first_index; }
    qvr_midi::Presets* get_store() const noexcept { return store; }
    Presets_UI* get_bar() const noexcept { return bar; }
    /** The slot grid's columns (the store's count / 16 and the slot count / 16, rounded up). */
    int column_count() const;

    juce::TextButton close_button{"Close"}, keep_button{">>"};
    juce::Label hint{"DragDrop", "Drag and Drop to re-order"}, title{"Audition", "Audition Patches"};
    MultiCombo bank_combo{"Bank"};

private:
    juce::String slot_text(int index) const;
    void relabel(int position);

    qvr_midi::MIDIProcessor* midi = nullptr;
    int num_banks = 1;
    qvr_midi::Presets* store = nullptr;
    Presets_UI* bar = nullptr;
    std::unique_ptr<PreviewFileBrowserComponent> file_browser;
    juce::OwnedArray<MyLabel> slot_labels;
    int selected_slot = -1, bank = 0, first_index = 0, slot_count = 0;
    juce::Component::SafePointer<Audition> self{this};
};

} // namespace qvr_gui
