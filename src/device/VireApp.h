#pragma once

#include "shell/AudioApp_Base.h"

namespace qvr_tq::Vire
{

/** The edition's application object: the Vire and Zurezu stores, parameter table and MIDI
    processor on top of the framework. */
class App : public qvr_audio_app::AudioApp_Base
{
public:
    App(qvr_audio_app::AudioProcessor_Base* processor, const juce::String& version);
    ~App() override;

    void setup(bool full) override;
    juce::String get_app_name(bool from_state) const override;

    /** Switches the application to the Vire or the Zurezu operation mode. The device layer adds
        the SysEx formats of the mode here. */
    void set_vire();
    void set_zurezu();
    void create_gui(bool first) override;
    juce::LookAndFeel* new_look_and_feel() override;
    qvr_midi::Preset* create_preset(int index, const juce::String& name, bool flag) override;
    qvr_midi::Preset* create_multi_preset(int index, const juce::String& name, bool flag) override;
    bool load_sysex_file(const juce::File& file, qvr_midi::Presets* store) override;
    /** Reads the patch store, in Zurezu mode also the multi store, and the wavetable store in the
        background. */
    void load_presets_in_bg(bool notify) override;

    /** The wavetable store (10 entries). */
    qvr_midi::Presets* get_wavetables() const noexcept { return wavetable_store.get(); }

private:
    std::unique_ptr<qvr_midi::Presets> wavetable_store;
    std::unique_ptr<qvr_midi::PresetLoaderTask> loader3;
};

} // namespace qvr_tq::Vire
