#pragma once

#include "pages/Section_Widgets.h"
#include "pages/UIComponent_Base.h"

#include <memory>
#include <vector>

namespace qvr_gui
{

/** A page with numbered page buttons "1" to "n" that work as a radio group; choosing a button
    shows that page through the derived page's show_page. Message thread only. */
class UIComponent_Paged : public UIComponent_Base, public juce::Button::Listener
{
public:
    /** A page with that name; no pages. */
    explicit UIComponent_Paged(const juce::String& name) : UIComponent_Base(name) {}
    /** A page of `app`; no pages. */
    UIComponent_Paged(qvr_app::AudioApp_Interface* app, const juce::String& name) : UIComponent_Base(app, name) {}
    /** Deletes the page buttons. */
    ~UIComponent_Paged() override;

    /** Shows page `page`. */
    virtual void show_page(int page) = 0;
    /** Replaces the page buttons: none for fewer than two pages, else "1" to "n" with "1" on. */
    void set_num_pages(int n);
    /** Lays the page buttons out in a row inside `area` (nothing for fewer than two pages). */
    void layout_page_buttons(juce::Rectangle<int> area);
    /** A page button switched on shows its page. */
    void buttonClicked(juce::Button* button) override;

    int num_pages = 0;    ///< number of pages set last
    int current_page = 0; ///< index of the page shown
    std::vector<std::unique_ptr<section_widgets::Button>> page_buttons; ///< one per page
};

/** A page that lays its cells out as rows by columns with gaps and margins, optionally inside a
    square, and relays two notifications to its listeners. The cells are the derived page's
    children; the page's margin_x and margin_y are the grid's outer margins. Message thread
    only. */
class Grid : public UIComponent_Base
{
public:
    /** Receives the grid's two notifications. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The first notification with its three arguments. */
        virtual void grid_first(juce::pointer_sized_int a, juce::pointer_sized_int b, int n) = 0;
        /** The second notification with its three arguments. */
        virtual void grid_second(juce::pointer_sized_int a, juce::pointer_sized_int b, int n) = 0;
    };

    /** The most rows a grid has. */
    static constexpr int max_rows = 8;

    explicit Grid(const juce::String& name = "Grid") : UIComponent_Base(name) {}
    ~Grid() override;

    /** Hands its arguments to every listener's second operation. */
    virtual void notify_second(juce::pointer_sized_int a, juce::pointer_sized_int b, int n);
    /** A hook for derived grids; nothing here. */
    virtual void grid_hook() {}
    /** Hands its arguments to every listener's first operation. */
    virtual void notify_first(juce::pointer_sized_int a, juce::pointer_sized_int b, int n);
    /** A long press on a cell is taken. */
    bool long_press_clicked(juce::Component*) override { return true; }
    /** Lays the cells out. */
    void resized() override;

    void add_listener(Listener* l) { listeners.add(l); }
    void remove_listener(Listener* l) { listeners.remove(l); }

    juce::Array<juce::Component*> cells; ///< children in row order: cell (r, c) is r x cols + c
    int cols = 1;                        ///< columns
    int rows = 1;                        ///< rows, at most max_rows
    int gap_x = 0;                       ///< space right of every column but the last
    int gap_y = 0;                       ///< space below every row but the last
    bool square = false;                 ///< the grid stays inside a square of the smaller side

private:
    juce::ListenerList<Listener> listeners;
};

} // namespace qvr_gui
