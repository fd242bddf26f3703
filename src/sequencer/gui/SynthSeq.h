#pragma once

#include "controls/MyTextButton.h"
#include "pages/UIComponent_Base.h"
#include "sequencer/SynthSeqData.h"
#include "sequencer/gui/MultiStepBank.h"

#include <vector>

namespace qvr_midi
{
class Preset;
}

namespace qvr_gui
{

/** The step-sequencer page: "Send", "Copy", "Paste", "Load" and "Save" beside the step bank. The
    bank edits the page's working copy of the sequence in place; the page's listener (the main
    window) moves it into and out of the current preset and sends the preset. Unsent edits paint
    "Send" red. Message thread only. */
class SynthSeq : public UIComponent_Base, public juce::Button::Listener, public MultiStepBank::Listener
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
        /** Copies the preset's sequence into the page's working copy and shows it. */
        virtual void load_from_preset(qvr_midi::Preset& preset) = 0;
        /** Copies the page's working copy into the preset's sequence. */
        virtual void store_to_preset(qvr_midi::Preset& preset) = 0;
    };

    /** An unconfigured page of `app` (may be null in tests that give no application). */
    explicit SynthSeq(qvr_app::AudioApp_Interface* app = nullptr);
    ~SynthSeq() override;

    /** Configures the bank with `configuration` and keeps a copy. */
    void configure(const qvr_midi::SynthSeqConfig& configuration);
    /** Copies `sequence` into the working copy, shows it and paints "Send" grey; nothing when
        the configuration has no tracks. The main window's load_from_preset. */
    void copy_from(const qvr_midi::SynthSeqData& sequence);
    /** Copies the working copy into `sequence`; nothing when the configuration has no tracks.
        The main window's store_to_preset. */
    void copy_to(qvr_midi::SynthSeqData& sequence) const;
    /** The current preset (working slot 0 of the current-presets store), or null. */
    qvr_midi::Preset* current_preset();
    /** Adds a listener once (not owned). */
    void add_listener(Listener* l);
    /** Removes a listener. */
    void remove_listener(Listener* l);

    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void step_changed(int, int, int) override { edited(); }
    void setting_changed(int, int) override { edited(); }
    void step_on_changed(int, bool) override { edited(); }
    void step_active_changed(int, bool) override { edited(); }

    MultiStepBank bank;                 ///< the editing body
    qvr_midi::SynthSeqConfig config;    ///< the configuration given to configure
    qvr_midi::SynthSeqData working;     ///< the sequence being edited
    qvr_midi::SynthSeqData clipboard;   ///< the sequence held by "Copy"
    MyTextButton send_button{"Send"};   ///< stores and sends the current preset
    MyTextButton copy_button{"Copy"};   ///< the working copy to the clipboard
    MyTextButton paste_button{"Paste"}; ///< the clipboard to the working copy
    MyTextButton load_button{"Load"};   ///< a sequence file into the current preset and page
    MyTextButton save_button{"Save"};   ///< the page's sequence to a file

private:
    void set_send_colour(juce::uint32 colour);
    void edited();
    std::vector<Listener*> page_listeners;
};

} // namespace qvr_gui
