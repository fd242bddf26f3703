// A store loading SysEx files: one dump into its edit buffer (then to the synthesizer), or a bank
// or folder of dumps into its slots.
#include "presets/Presets.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "presets/FileIO.h"
#include "core/LogFile.h"

namespace qvr_midi
{

// Brings SysEx files into the store through FileIO and carries on in the callbacks it is given. A
// single dump goes into work preset 0, is applied with load_gui, and its image is then sent on to
// the synthesizer; a bank or folder goes into the slots, after which the current preset is applied
// again. Both callbacks keep plain pointers to the store and the listener, which must still exist
// when they run. A missing work preset or a failed load reports false with an empty name.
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
                                  // Both calls come before the image is copied, so any change they
                                  // make to it is part of what is sent.
                                  target->load_gui(options);
                                  target->write_sysex(false, false);
                                  if (auto* processor = get_midi_processor())
                                  {
                                      // The working preset's own image goes to the edit buffer.
                                      std::vector<juce::uint8> image;
                                      {
                                          // The bytes are copied under the values lock, and the
                                          // inner block releases it before the send, so the lock
                                          // is not held while the message goes out.
                                          auto lock = target->lock_values();
                                          if (const auto* data = target->get_sysex().get_data())
                                              image.assign(data, data + target->get_sysex().length);
                                      }
                                      auto* sysex = processor->get_sysex_processor();
                                      // The checks run left to right: an empty image or a missing
                                      // SysEx processor ends in the log entry without a send being
                                      // tried.
                                      if (image.empty() || sysex == nullptr ||
                                          !sysex->send_current(target->get_kind(), 0, image.data()))
                                          qvr_app::LogFile::write("Load sysex: " + target->get_name() +
                                                                  " was not sent to the synthesizer");
                                      // The editor's pages re-read the edit buffer.
                                      if (auto* app = processor->get_app())
                                          app->refresh_after_preset_load(0, true);
                                  }
                                  // True means that the file was loaded; a failed send is only
                                  // logged and does not change it.
                                  if (loaded)
                                      loaded(true, target->get_name());
                              });
}

// Hands the file work to FileIO with this store as the destination. The result goes on to done
// unchanged, whether or not it is 0.
void Presets::load_sysex_bank(bool from_folder, int part, qvr_app::Preset_Interface::Listener* listener,
                              int target_bank, std::function<void(int)> done)
{
    auto* processor = get_midi_processor();
    // A store without a processor borrows that of its first slot; the size check keeps get(0) from
    // being asked of an empty store. The pointer may still be null when passed on.
    if (processor == nullptr && size() > 0)
        processor = get(0, false, false, false).get_midi_processor();
    FileIO::load_sysex_bank("syx", this, from_folder, processor, false, target_bank,
                            [this, part, listener, done = std::move(done)](int result)
                            {
                                // On a result of 0 the current preset is not applied again; on
                                // other values it is, since its slot may have been among those
                                // filled.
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
