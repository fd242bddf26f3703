#pragma once

#include "controls/MyTextButton.h"
#include "pages/UIComponent_Base.h"

#include <vector>

namespace qvr_gui
{

/** The browser's list of the folders whose patch files make up its External source: one row per
    folder with the folder and the number of entries the browser database found in it, a "+"
    button that asks for a folder to add, "Scan" that rescans them all, and an "X" per row that
    removes it. It keeps no folder list of its own: the browser fills it from its database
    (`set_paths`) and carries out what the panel reports to its listeners. Message thread only. */
class PathList : public UIComponent_Base, public juce::Button::Listener
{
public:
    /** Height of one row. */
    static constexpr int row_height = 20;

    /** Told what the user asked; the browser implements it. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** "Scan": rescan every listed folder. */
        virtual void scan_paths() = 0;
        /** "+": add the folder (its full path). */
        virtual void add_path(const juce::String& folder) = 0;
        /** A row's "X": remove the folder at `row`. */
        virtual void remove_path(int row) = 0;
    };

    class Row;

    /** The container of the rows, scrolled by the viewport. */
    class Rows : public UIComponent_Base
    {
    public:
        Rows() : UIComponent_Base("PathListRows") {}
        /** A column of rows, 20 high each. */
        void resized() override;

        juce::OwnedArray<Row> rows;
    };

    /** One folder: "X", the folder ("Name") and, when known, its entry count ("Count"). */
    class Row : public juce::Component, public juce::Button::Listener
    {
    public:
        /** Row `index` of `owner` for `folder`; `count` -1 shows no count. */
        Row(PathList* owner, int index, const juce::String& folder, int count);
        ~Row() override;

        Row(const Row&) = delete;
        Row& operator=(const Row&) = delete;

        /** "X": the owner's listeners remove this row's folder. */
        void buttonClicked(juce::Button* button) override;
        /** "X" (at most 50 wide, 2 to its right), the folder, the count (at most 75, 2 to its left). */
        void resized() override;

        PathList* owner;
        MyTextButton remove_button{"X"};
        juce::Label name_label{"Name"};
        juce::Label count_label{"Count"};
        int index;
    };

    PathList();
    ~PathList() override;

    /** Adds a listener (once). */
    void add_listener(Listener* listener);
    void remove_listener(Listener* listener);

    /** Replaces every row: row i shows folders[i] and, when `counts` holds an entry for it,
        counts[i]; an empty `counts` shows no counts. */
    void set_paths(const juce::StringArray& folders, const std::vector<int>& counts);

    /** "+" asks for a folder ("Select folder to search"); "Scan" rescans. */
    void buttonClicked(juce::Button* button) override;
    /** The buttons in a column at most 100 wide (each at most 25 high), the viewport beside it. */
    void resized() override;

    juce::ListenerList<Listener> listeners;
    MyTextButton add_button{"+"};
    MyTextButton scan_button{"Scan"};
    Rows rows;
    juce::Viewport viewport{"ViewPort"};

private:
    /** Sizes the row container to the viewport's width and 20 per row. */
    void size_rows();
};

} // namespace qvr_gui
