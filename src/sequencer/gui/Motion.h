#pragma once

#include "controls/MyTextButton.h"
#include "pages/UIComponent_Base.h"
#include "sequencer/MotionData.h"
#include "sequencer/gui/MultiSliderBank.h"

#include <vector>

namespace qvr_midi
{
class Preset;
}

namespace qvr_gui
{

/** The motion page: "Send", "Copy", "Paste", "Load" and "Save" beside the motion slot bank. The
    page edits a working copy kept by the bank; its listener (the main window) moves it into and
    out of the current preset and sends the preset. Unsent edits paint "Send" red. Message thread
    only. */
class Motion : public UIComponent_Base,
               public juce::Button::Listener,
               public MultiSlider::Listener,
               public MultiSliderBank::Listener
{
public:
    /** Colour of "Send" while edits are unsent. */
    static constexpr juce::uint32 unsent_colour = 0xff8b0000u;
    /** Colour of "Send" once the data were sent or reloaded. */
    static constexpr juce::uint32 sent_colour = 0xff555555u;

    /** What the main window does for the page. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Writes the editors' state into the current preset and sends that preset. */
        virtual void send() = 0;
        /** Copies the preset's motion data into the page. */
        virtual void load_from_preset(qvr_midi::Preset& preset) = 0;
        /** Copies the page's motion data into the preset. */
        virtual void store_to_preset(qvr_midi::Preset& preset) = 0;
    };

    /** An unconfigured page of `app` (may be null in tests that give no application). */
    explicit Motion(qvr_app::AudioApp_Interface* app = nullptr);
    ~Motion() override;

    /** Takes the sizes, switches and colours of `record`; a record without steps changes nothing. */
    void configure(const qvr_midi::MotionConfig& record);
    /** Copies `data` into the page (page-wide switches and every offered slot) and paints "Send"
        grey; the main window's load_from_preset. */
    void copy_from(const qvr_midi::MotionData& data);
    /** Copies the page's working slots and page-wide switches into `data`; the main window's
        store_to_preset. */
    void copy_to(qvr_midi::MotionData& data) const;
    /** The current preset (working slot 0 of the current-presets store), or null. */
    qvr_midi::Preset* current_preset();
    /** Adds a listener (not owned). */
    void add_listener(Listener* l) { page_listeners.push_back(l); }
    /** Removes a listener. */
    void remove_listener(Listener* l)
    {
        page_listeners.erase(std::remove(page_listeners.begin(), page_listeners.end(), l),
                             page_listeners.end());
    }

    using UIComponent_Base::value_changed;
    void resized() override;
    void ui_post_create() override;
    void buttonClicked(juce::Button* button) override;
    void value_changed(MultiSlider* lane, int bar, int value) override;
    void step_switched(MultiSlider* lane, bool global, int step, bool state) override;
    void param_chosen(int index) override;
    void smooth_changed(bool state) override;
    void slot_switched(int slot) override;

    std::vector<bool> page_bits;        ///< page-wide step switches, linked into the bank
    MultiSliderBank bank{&page_bits};   ///< the slots and their lane
    qvr_midi::MotionConfig config;      ///< the configuration given to configure
    MyTextButton send_button{"Send"};   ///< stores and sends the current preset
    MyTextButton copy_button{"Copy"};   ///< working slots to the clipboard
    MyTextButton paste_button{"Paste"}; ///< the clipboard to the working slots
    MyTextButton load_button{"Load"};   ///< a motion file into the current preset and page
    MyTextButton save_button{"Save"};   ///< the page's data to a motion file

private:
    void set_send_colour(juce::uint32 colour);
    void edited();
    std::vector<Listener*> page_listeners;
};

} // namespace qvr_gui
