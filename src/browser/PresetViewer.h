#pragma once

#include "controls/MyLabel.h"
#include "controls/Touch_Base.h"
#include "core/Interfaces.h"
#include "pages/UIComponent_Paged.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_midi
{
class Presets;
}

namespace qvr_gui
{
class Presets_UI;

/** The grid of preset names the presets bar shows when it fills the window on a phone or tablet:
    one page of the bank the bar shows, four names per row, numbered page buttons. A tap selects
    a preset (after the bar's discard check), a long press renames the selected one, a patch
    dragged from the audition window onto a cell is exchanged with it. Its toggles "Sysex",
    "Single" and "Folder" choose the kind of file of the bar's file operations on touch layouts;
    "Switch" folds the bar away after a choice. Message thread only. */
class PresetViewer : public UIComponent_Paged,
                     public juce::DragAndDropContainer,
                     public juce::DragAndDropTarget,
                     public juce::AsyncUpdater
{
public:
    /** A viewer for `owner` with `count` cells (the store's count). */
    PresetViewer(Presets_UI* owner, int count);
    ~PresetViewer() override;

    PresetViewer(const PresetViewer&) = delete;
    PresetViewer& operator=(const PresetViewer&) = delete;

    /** Attaches the store, shown in `pages` pages per bank. */
    void set_store(qvr_app::Preset_Interface::Listener* listener, qvr_midi::Presets* store, int pages);
    /** Rewrites the cells of the shown page of the bank starting at `first`. */
    void refresh_cells(bool reselect, int first);
    /** Highlights the cell of store index `index` (-1: nothing). */
    void select_cell(int index);
    void show_page(int page) override;
    /** A tap on a cell (mode 8) selects its preset after the discard check. */
    bool control_selected(juce::Component* control, int mode, int state, int modifiers) override;
    bool set_mappable(juce::Component*, int, int) override { return false; }
    /** A long press on a cell renames the selected preset. */
    bool long_press_clicked(juce::Component* source) override;
    void long_press_released(juce::Component*) override {}
    bool long_press_operation(juce::Component*, const juce::String&) override { return false; }
    /** A confirmed rename: the preset at `selected_index` takes the name and is auto-saved. */
    void rename_done(const juce::String& name);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void handleAsyncUpdate() override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    /** The drop of store index `source` at (x, y) of the viewer (the drop's own work). */
    void drop_at(int source, int x, int y);

    /** The page count the bar's layout gives a store of `count` presets. */
    static int pages_for(int count, bool phone);

    int get_selected_index() const noexcept { return selected_index; }
    int get_cells_per_page() const noexcept { return cells_per_page; }
    int get_rows() const noexcept { return rows; }
    int get_offset() const noexcept { return offset; }
    MyLabel* get_cell(int i) const { return cells[i]; }

    juce::TextButton sysex_toggle{"Sysex"}, single_toggle{"Single"}, folder_toggle{"Folder"},
        switch_toggle{"Switch"};
    juce::Colour selected_colour{0xff909090};

private:
    int position_of(juce::Component* control) const;
    void write_cell(int index);
    bool touch_layout() const;

    Presets_UI* owner = nullptr;
    qvr_app::Preset_Interface::Listener* preset_listener = nullptr;
    qvr_midi::Presets* store = nullptr;
    juce::OwnedArray<MyLabel> cells;
    int selected_index = -1, pending_index = -1;
    int rows = 0, columns = 4, cells_per_page = 0, offset = 0;
    juce::Component::SafePointer<PresetViewer> self{this};
};

} // namespace qvr_gui
