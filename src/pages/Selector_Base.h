#pragma once

#include "pages/Section_Widgets.h"
#include "pages/UIComponent_Base.h"

#include <functional>

namespace qvr_gui
{

/** The selector bar of the main window: rows of toggle buttons (and combos and touch select
    buttons) laid out with flex boxes; every click goes to the listener of the button's name, or
    the default listener. Pages fill it through create_selector and find, select and enable
    buttons by their text. The selector does not own its components: a button deleted by its owner
    leaves the selector's list and layout. Message thread only. */
class Selector_Base : public UIComponent_Base,
                      public section_widgets::Popup_Listener,
                      public juce::Button::Listener
{
public:
    /** What fills a selector and hears its clicks. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A button of the selector was clicked. */
        virtual void selector_button_clicked(juce::Button* button) = 0;
        /** Fills `selector` with its buttons. */
        virtual void create_selector(Selector_Base* selector, juce::Array<juce::TextButton*>& a,
                                     juce::Array<juce::TextButton*>& b, juce::Array<juce::TextButton*>& c,
                                     bool flag) = 0;
    };

    /** A selector painted in `background`, named "Selector_Base". */
    explicit Selector_Base(juce::Colour background);
    ~Selector_Base() override;

    /** Attaches the components of `item` (and of the items nested in it) to the selector: text
        buttons join radio group `radio_group` and take `colour` (transparent: the application's
        button colour), combos become children; with add_to_layout the item is appended to the
        layout. Answers how many components it attached. */
    int add_buttons(const juce::FlexItem& item, int radio_group, juce::Colour colour, int unused_a,
                    bool add_to_layout, bool unused_b = false, void* unused_c = nullptr);
    /** Calls `f` for every component of the layout tree, depth first; true as soon as it does. */
    bool for_each_component(const std::function<bool(juce::Component*)>& f);
    /** Switches the first text button with that text on (off with unselect); with notify the
        click and state are reported. False when none has that text. */
    bool select(const juce::String& name, bool notify, bool unselect = false);
    /** Whether a text button with that text is on. */
    bool is_selected(const juce::String& name);
    /** Enables or disables the first text button with that text; false when there is none. */
    bool enable(const juce::String& name, bool enabled);
    /** Enables or disables a button of the tree; false when it is not in the tree. */
    bool enable(juce::TextButton* button, bool enabled);
    /** Empties the layout and removes every child (they are not deleted). */
    void clear();

    void buttonClicked(juce::Button* button) override;
    /** A button of the selector going with its owner leaves the list and the layout. */
    void componentBeingDeleted(juce::Component& component) override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void selection_clicked(juce::Component*, int, const juce::String&, int) override {}
    void selection_released(juce::Component*, int, const juce::String&) override {}
    bool long_press_clicked(juce::Component*) override { return false; }

    juce::Colour background;                              ///< the fill colour
    int font_size = 15;                                   ///< font size of added buttons (-1: their own)
    juce::Array<juce::TextButton*> buttons;               ///< every button added, in order
    juce::HashMap<juce::String, Listener*> button_listeners{101}; ///< a listener per button name
    Listener* default_listener = nullptr;                 ///< hears buttons without their own
    juce::Button* last_clicked = nullptr;                 ///< the button clicked last
    int spacing = 5;                                      ///< spacing hint for the pages (3 on the phone)
    int spare = -1;                                       ///< not read
    int button_size = 40;                                 ///< button size hint (30 phone, 45 tablet)
};

} // namespace qvr_gui
