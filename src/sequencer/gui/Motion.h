#pragma once

#include "sequencer/MotionData.h"
#include "sequencer/gui/MultiSliderBank.h"
#include "sequencer/gui/SequencePage_Base.h"

#include <optional>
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
class Motion : public SequencePage_Base,
               public MultiSlider::Listener,
               public MultiSliderBank::Listener
{
public:
    /** What the main window does for the page. */
    using Listener = SequencePage_Base::Listener;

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
    /** The page's data (taken into a copy of `like`, which gives the sizes) become the reference
        of its edited mark: the data of the patch as it was applied or stored. */
    void take_reference(const qvr_midi::MotionData& like);
    bool differs_from_reference() const override;
    using UIComponent_Base::value_changed;
    void ui_post_create() override;
    void value_changed(MultiSlider* lane, int bar, int value) override;
    void step_switched(MultiSlider* lane, bool global, int step, bool state) override;
    void param_chosen(int index) override;
    void smooth_changed(bool state) override;
    void slot_switched(int slot) override;

    std::vector<bool> page_bits;        ///< page-wide step switches, linked into the bank
    MultiSliderBank bank{&page_bits};   ///< the slots and their lane
    qvr_midi::MotionConfig config;      ///< the configuration given to configure
    /** The patch's data the page compares with (take_reference); none before the first. */
    std::optional<qvr_midi::MotionData> reference;

private:
    void copy_to_clipboard() override;
    void paste_from_clipboard() override;
    bool has_data(qvr_midi::Preset& preset) const override;
    void load_file(qvr_midi::Preset& preset, std::function<void(bool)> done) override;
    void save_file(qvr_midi::Preset& preset) override;
};

} // namespace qvr_gui
