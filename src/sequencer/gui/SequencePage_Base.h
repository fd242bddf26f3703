#pragma once

#include "controls/MyTextButton.h"
#include "pages/UIComponent_Base.h"

#include <functional>
#include <memory>
#include <vector>

namespace qvr_midi
{
class Preset;
}

namespace qvr_gui
{

/** What the motion page and the step-sequencer page share: "Send", "Copy", "Paste", "Load" and
    "Save" beside the page's editing body, the listener (the main window) that moves the page's
    data into and out of the current preset and sends the preset, "Send" painted red while edits
    are unsent, and the page's share of the patch's edited mark: the page's data count as an edit
    while they differ from what the patch held when it was last applied to the page or stored
    (the page's reference). The page supplies its body, its clipboard and file steps and the
    comparison with its reference. Message thread only. */
class SequencePage_Base : public UIComponent_Base, public juce::Button::Listener
{
public:
    /** Colour of "Send" while edits are unsent. */
    static constexpr juce::uint32 unsent_colour = 0xff8b0000u;
    /** Colour of "Send" once the data were sent or replaced. */
    static constexpr juce::uint32 sent_colour = 0xff555555u;

    /** What the main window does for the page. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Stores the pages' data into the current preset and sends that preset. */
        virtual void send() = 0;
        /** Copies the preset's data into the page and shows it. */
        virtual void load_from_preset(qvr_midi::Preset& preset) = 0;
        /** Copies the page's data into the preset. */
        virtual void store_to_preset(qvr_midi::Preset& preset) = 0;
    };

    ~SequencePage_Base() override;

    /** The current preset (working slot 0 of the current-presets store), or null. */
    qvr_midi::Preset* current_preset();
    /** Adds a listener once (not owned). */
    void add_listener(Listener* l);
    /** Removes a listener. */
    void remove_listener(Listener* l);

    /** The buttons in a column left of the body (a row above it in the touch layouts). */
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    MyTextButton send_button{"Send"};   ///< stores and sends the current preset
    MyTextButton copy_button{"Copy"};   ///< the page's data to the clipboard
    MyTextButton paste_button{"Paste"}; ///< the clipboard to the page's data
    MyTextButton load_button{"Load"};   ///< a file into the current preset and page
    MyTextButton save_button{"Save"};   ///< the page's data to a file

protected:
    /** A page of `app` named `name`; the page adds its body with `set_body`. */
    SequencePage_Base(qvr_app::AudioApp_Interface* app, const juce::String& name);
    /** Shows `body` (owned by the page) beside the buttons. */
    void set_body(juce::Component& body);

    /** Paints "Send" in `colour`; the unsent colour lights it as the presets bar's alert does. */
    void set_send_colour(juce::uint32 colour);
    /** Paints "Send" red and updates the patch's edited mark. */
    void edited();
    /** Takes whether the page's data differ from its reference into the patch's edited mark:
        the parameter table recomputes its dirty state, the window's mark follows. */
    void recount_edits();
    /** Whether the page's data differ from its reference. */
    virtual bool differs_from_reference() const = 0;

    /** The page's data to its clipboard. */
    virtual void copy_to_clipboard() = 0;
    /** The clipboard back into the page's data (shown; the base marks the page edited). */
    virtual void paste_from_clipboard() = 0;
    /** Whether `preset` carries data of this page's kind. */
    virtual bool has_data(qvr_midi::Preset& preset) const = 0;
    /** Loads a file of this page's kind into `preset` (through the dialog layer). */
    virtual void load_file(qvr_midi::Preset& preset, std::function<void(bool)> done) = 0;
    /** Saves `preset`'s data of this page's kind to a file (through the dialog layer). */
    virtual void save_file(qvr_midi::Preset& preset) = 0;
    /** The last answer of differs_from_reference (see recount_edits). */
    bool differs_from_stored() const { return unstored; }
    /** Called after a successful load, before the listeners copy the preset into the page. */
    virtual void file_loaded() {}

private:
    juce::Component* body = nullptr;
    std::vector<Listener*> page_listeners;
    /** The last answer of differs_from_reference, which the parameter table asks through its
        edit probe (held here; the table keeps a weak reference). */
    bool unstored = false;
    std::shared_ptr<std::function<bool()>> edit_probe;
};

} // namespace qvr_gui
