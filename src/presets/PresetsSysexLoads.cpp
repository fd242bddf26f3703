// A store loading SysEx files: one dump into its edit buffer (then to the synthesizer), or a bank
// or folder of dumps into its slots.
#include "presets/Presets.h"

#include "midi/MIDIProcessor.h"
#include "presets/FileIO.h"
#include "shell/LogFile.h"

namespace qvr_midi
{

void Presets::load_single_sysex(int part, qvr_app::Preset_Interface::Listener* listener, Sysex_Loaded loaded)
{
    auto* target = get_work_preset(0);
    if (target == nullptr)
    {
        if (loaded)
            loaded(false, {});
        return;
    }
    FileIO::load_single_sysex("syx", *target,
                              [this, target, part, listener, loaded = std::move(loaded)](bool ok)
                              {
                                  if (!ok)
                                  {
                                      if (loaded)
                                          loaded(false, {});
                                      return;
                                  }
                                  Preset::LoadOptions options;
                                  options.part = part;
                                  options.listener = listener;
                                  options.reset_preset_val = true;
                                  target->load_gui(options);
                                  target->write_sysex(false, false);
                                  if (auto* processor = get_midi_processor())
                                  {
                                      if (!processor->send_current(target, get_kind(), 0))
                                          qvr_app::LogFile::write("Load sysex: " + target->get_name() +
                                                                  " was not sent to the synthesizer");
                                      if (auto* app = processor->get_app())
                                          if (auto* gui = app->get_main_gui())
                                              gui->refresh_panels(
                                                  true); // the editor re-reads the edit buffer
                                  }
                                  if (loaded)
                                      loaded(true, target->get_name());
                              });
}

void Presets::load_sysex_bank(bool from_folder, int part, qvr_app::Preset_Interface::Listener* listener,
                              int target_bank, std::function<void(int)> done)
{
    FileIO::load_sysex_bank("syx", this, from_folder, get_midi_processor(), false, target_bank,
                            [this, part, listener, done = std::move(done)](int result)
                            {
                                if (result != 0)
                                {
                                    Preset::LoadOptions options;
                                    options.part = part;
                                    options.listener = listener;
                                    options.reset_preset_val = true;
                                    get_current(false).load_gui(options);
                                }
                                if (done)
                                    done(result);
                            });
}

} // namespace qvr_midi
