#pragma once

#include "shell/AudioApp_Base.h"

#include <functional>
#include <memory>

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

    /** Switches the application to the Vire or the Zurezu operation mode: the mode flag, the
        names, the device names the scan looks for, the formats of the mode (on the parameter
        table's registry, copied to the SysEx processor) and the monitor line "Operation mode:
        ..."; Zurezu mode also puts parts 1 and 2 of port 0 on channels 2 and 3. */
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

    /** Builds the edition's parameter table. Until the device's own table exists this is a plain
        table; a factory set here replaces it for the whole process (null: the plain table). */
    using TableFactory = std::function<std::unique_ptr<qvr_midi::Parameters>()>;
    static void set_table_factory(TableFactory factory);

    /** Builds the edition's main window, which registers itself with the application (set_main_gui).
        The GUI library registers it once per process (the plug-in entry does); without one the
        application has no main window. */
    using GuiFactory = std::function<qvr_app::MainGUI_Interface*(App& app)>;
    static void set_gui_factory(GuiFactory factory);

    /** The wavetable store (10 entries). */
    qvr_midi::Presets* get_wavetables() const noexcept { return wavetable_store.get(); }

private:
    void register_formats(bool zurezu);

    std::unique_ptr<qvr_midi::Presets> wavetable_store;
    std::unique_ptr<qvr_midi::PresetLoaderTask> loader3;
};

} // namespace qvr_tq::Vire
