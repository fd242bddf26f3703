#include "shell/AudioProcessor_Base.h"

#include "midi/MIDIProcessor.h"
#include "platform/Border.h"
#include "platform/Clock.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"
#include "core/DefaultLookAndFeel.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "core/Xml.h"
#include "params/Parameters.h"

#include <cstring>

namespace qvr_audio_app
{
AudioProcessor_Base::AudioProcessor_Base(EditorFactory factory)
    : juce::AudioProcessor(make_buses()), editor_factory(factory)
{
}

juce::AudioProcessor::BusesProperties AudioProcessor_Base::make_buses()
{
    return BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true);
}

AudioProcessor_Base::~AudioProcessor_Base()
{
    alive.reset();
    port_reopen_timer.stopTimer();
    qvr_app::reset_default_look_and_feel();

    // A standalone has no host to keep its state: its settings, the window's included (the
    // custom controls' ties, the XY pads' global set), are written while everything still exists.
    if (app != nullptr && wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        app->save_auto_save(true);

    if (app != nullptr)
        if (auto* midi = app->get_midi_processor())
            midi->all_notes_off();

    ProcessWide::release_app_state(this);
    app.reset();
    cancelPendingUpdate();
}

void AudioProcessor_Base::set_app(std::unique_ptr<AudioApp_Base> application)
{
    app = std::move(application);
}

void AudioProcessor_Base::post_create()
{
    startup(app.get(), true);
    // The first copy of the state, for hosts that ask from another thread before anything else.
    if (!ProcessWide::is_standalone && app != nullptr)
        build_state();
}

void AudioProcessor_Base::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    qvr_platform::at_border("processBlock", [&] { process_block(buffer, midi); });
}

void AudioProcessor_Base::process_block(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());

    // The host's buffer carries its MIDI in and ours out: what the host sent is consumed here and
    // never handed back as if the plug-in had produced it.
    auto* mp = midi_engine.load(std::memory_order_acquire);
    if (mp == nullptr)
    {
        midi.clear();
        return;
    }

    // Whether the host plays (its automation plays or records): the host's position is a copy
    // it made for this block.
    bool playing = false;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            playing = position->getIsPlaying();
    mp->host_playing.store(playing, std::memory_order_relaxed);

    if (mp->use_host_midi.load(std::memory_order_relaxed))
        mp->service_host_controllers();

    if (!midi.isEmpty() && mp->midi_thru.load(std::memory_order_relaxed))
    {
        std::optional<juce::uint32> now_ms; // the clock is read once a block, when needed
        for (const auto metadata : midi)
            handle_host_midi(metadata.getMessage(), now_ms);
    }
    midi.clear();

    host_midi_queue.drain_into(midi);
}

void AudioProcessor_Base::handle_host_midi(const juce::MidiMessage& message, std::optional<juce::uint32>& now_ms)
{
    auto* mp = midi_engine.load(std::memory_order_acquire);
    const auto* raw = message.getRawData();
    const int status = message.getRawDataSize() > 0 ? raw[0] : 0;

    if (status >= 0x80 && status <= 0x9F)
    {
        if (mp->monitor_enabled())
        {
            const bool on = message.isNoteOn();
            auto text = "Host: Note Ch." + juce::String(message.getChannel()) + ": " + (on ? "on" : "off") + " "
                        + juce::String(message.getNoteNumber()) + " " + juce::String(message.getVelocity());
            mp->log_midi(false, std::vector<juce::uint8>(raw, raw + message.getRawDataSize()), {}, text);
        }
        mp->send_note_on_port(0, message, true); // the audio thread never waits for a device
    }
    else if (status >= 0xB0 && status <= 0xBF)
    {
        if (mp->use_host_midi.load(std::memory_order_relaxed))
            mp->handleIncomingMidiMessage(nullptr, message);
        else
            handle_host_controller(message, now_ms);
    }
    else if (status >= 0xC0 && status <= 0xCF)
    {
        mp->on_pc(message.getChannel(), message.getProgramChangeNumber(), false, true);
    }
    else if ((status >= 0xE0 && status <= 0xEF) || (status >= 0xA0 && status <= 0xAF)
             || (status >= 0xD0 && status <= 0xDF))
    {
        mp->send_midi(0, message, false, false, "Host: ");
    }
    else if (status == 0xF8)
    {
        mp->forward(0, message);
    }
}

void AudioProcessor_Base::handle_host_controller(const juce::MidiMessage& message, std::optional<juce::uint32>& now_ms)
{
    auto* mp = midi_engine.load(std::memory_order_acquire);
    const int channel = message.getChannel();
    const int controller = message.getControllerNumber();
    const int value = message.getControllerValue();

    // The monitor line is built only while the monitor shows it: no allocation on the audio
    // thread otherwise.
    const auto log = [&](const char* suffix)
    {
        if (!mp->monitor_enabled())
            return;
        const auto* raw = message.getRawData();
        const std::vector<juce::uint8> bytes(raw, raw + message.getRawDataSize());
        mp->log_midi(false, bytes, {},
                     "Host: CC Ch." + juce::String(channel) + ": " + juce::String(controller) + " " +
                         juce::String(value) + suffix);
    };

    // The synthesizer's own controllers coming back from the host are not sent to it again.
    bool echo = false;
    if (auto& echoes = mp->recent_synth_controllers; !echoes.empty())
    {
        if (!now_ms.has_value())
            now_ms = qvr_platform::millis();
        echo = echoes.take_match(*now_ms, channel, controller, value);
    }
    if (echo)
    {
        log(" (from synth, not sent)");
        return;
    }

    log("");
    if (controller == 0)
        mp->host_bank_msb.exchange(value);
    else if (controller == 32)
        mp->host_bank.store(value);
    else
        mp->send_midi(0, message, false, false, {});
}

juce::AudioProcessorEditor* AudioProcessor_Base::createEditor()
{
    // An editor that cannot be built is no editor: the host shows none.
    return qvr_platform::at_border_or<juce::AudioProcessorEditor*>(
        "createEditor", nullptr,
        [this]() -> juce::AudioProcessorEditor*
        {
            if (editor_factory != nullptr)
                return editor_factory(*this);
            return new juce::GenericAudioProcessorEditor(*this);
        });
}

const juce::String AudioProcessor_Base::getProgramName(int index)
{
    auto* store = app != nullptr ? app->get_presets() : nullptr;
    if (store != nullptr)
        if (auto* preset = store->get_preset(index))
            return preset->get_name();
    return "N/A";
}

void AudioProcessor_Base::changeProgramName(int index, const juce::String& name)
{
    auto* store = app != nullptr ? app->get_presets() : nullptr;
    if (store != nullptr)
        if (auto* preset = store->get_preset(index))
            preset->set_name(name);
}

void AudioProcessor_Base::getStateInformation(juce::MemoryBlock& dest)
{
    qvr_platform::at_border("getStateInformation", [&] { get_state(dest); });
}

void AudioProcessor_Base::get_state(juce::MemoryBlock& dest)
{
    if (ProcessWide::is_standalone || app == nullptr)
        return;

    juce::String text;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        text = build_state();
    }
    else
    {
        // Another thread (the VST2 wrapper on Linux runs its message loop on a thread of its
        // own, and hosts save from threads of their own while holding their own locks): it never
        // waits for the message thread. It gets the kept copy with the patch values the
        // parameters hold now, or, while a restore is on its way to the message thread, the
        // state that restore leaves.
        text = kept_state_for_host();
        // The parts only the message thread can read (the window's data, the stores) follow
        // there for the next call: one build asked for at a time (the wake-up of the message
        // thread costs a system call), which reads them after every call made before it began.
        if (!rebuild_posted.exchange(true))
        {
            std::weak_ptr<int> token = alive;
            const bool posted = juce::MessageManager::callAsync(
                [this, token]
                {
                    if (token.lock() == nullptr)
                        return;
                    rebuild_posted.store(false);
                    build_state();
                });
            if (!posted)
                rebuild_posted.store(false);
        }
    }
    // The C library's length of the UTF-8 text (it holds no zero byte) instead of counting it
    // character by character.
    const char* bytes = text.toRawUTF8();
    dest.append(bytes, std::strlen(bytes));
}

juce::String AudioProcessor_Base::kept_state_for_host()
{
    juce::String text;
    std::vector<RestoredParts> unmerged;
    bool restore_pending = false;
    juce::uint64 changes = 0;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        text = state_copy;
        unmerged = unmerged_restores;
        restore_pending = restores_posted > 0;
        changes = state_copy_changes;
    }
    if (text.isEmpty())
        return text;
    if (!unmerged.empty())
    {
        // Merged once, for this call and the next ones, unless the copy changed meanwhile.
        text = app->with_restored_parts(text, unmerged);
        std::lock_guard<std::mutex> lock(state_mutex);
        if (state_copy_changes == changes)
        {
            state_copy = text;
            unmerged_restores.clear();
            ++state_copy_changes;
        }
    }
    else if (!restore_pending)
    {
        text = app->with_running_values(text);
    }
    return text;
}

juce::String AudioProcessor_Base::build_state(int restores_allowed)
{
    if (app == nullptr || app->get_app_state() == nullptr)
        return {};
    // Host changes other threads queued before this save belong to it.
    if (auto* table = app->get_parameters())
        table->apply_queued_host_changes();
    // The values read before and after the build: when they are the same, the document holds them.
    auto values = app->read_running_values();
    juce::XmlElement element(app->get_app_state()->get_app_name());
    if (ProcessWide::is_plugin())
        app->store_plugin_state(element);

    // XML declaration, then the elements on one line: the host copies, encodes and stores every
    // byte of the document with each save, and the indentation and line breaks carried no content
    // (every reader of the document skips the white space between attributes and elements).
    const auto text = element.toString(juce::XmlElement::TextFormat().singleLine());
    bool copied = false;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        // A restore handed over since is the newer state: the copy waits for it.
        if (restores_posted <= restores_allowed)
        {
            state_copy = text;
            unmerged_restores.clear();
            ++state_copy_changes;
            copied = true;
        }
    }
    // (Compared in place: without a change counted since the first read, not read again.)
    if (copied && app->running_values_are(values))
        app->keep_state_values(text, std::move(values));
    return text;
}

void AudioProcessor_Base::setStateInformation(const void* data, int size)
{
    qvr_platform::at_border("setStateInformation", [&] { set_state(data, size); });
}

void AudioProcessor_Base::set_state(const void* data, int size)
{
    if (ProcessWide::is_standalone || app == nullptr || data == nullptr || size <= 0)
        return;
    if (size > max_state_bytes)
    {
        app->log("Host state of " + juce::String(size) + " bytes refused: larger than " +
                 juce::String(max_state_bytes / (1024 * 1024)) + " MB");
        return;
    }
    if (static_cast<const char*>(data)[0] != '<')
        return;

    std::shared_ptr<juce::XmlElement> element =
        qvr_app::parse_xml_strict(juce::String::fromUTF8(static_cast<const char*>(data), size));
    if (element == nullptr || element->getTagName() != app->get_app_state()->get_app_name())
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        restore_state(*element);
        return;
    }

    // Another thread: the restore goes to the message thread, without waiting for it. Until it
    // has run there, a save from any thread answers the state the restore will leave, and the
    // host parameters hold the patch values it gives: the host reads them as soon as this call
    // returns.
    const HostStateCall call(*this);
    const bool load_now = static_cast<bool>(app->get_app_state()->get_property("plugin_load_at_startup"));
    // The last patch of the document is the one the restore leaves applied.
    const juce::XmlElement* patch = nullptr;
    for (auto* child : element->getChildWithTagNameIterator("current_state"))
        if (app->restore_applies_patch(*child, load_now))
            patch = child;
    const bool keeps_patch = load_now || patch != nullptr;
    // The host is given values now: the patch's, or without one the values beside the patch.
    auto* host_values = element->getChildByName("host_values");
    const bool shows_host = patch != nullptr || host_values != nullptr;
    // The state a save answers until then is the current one with the restored parts: they are
    // merged into its text only when a host asks for it before the restore has run.
    juce::String current;
    std::vector<RestoredParts> unmerged;
    bool restore_pending = false;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        current = state_copy;
        unmerged = unmerged_restores;
        restore_pending = restores_posted > 0;
    }
    if (current.isNotEmpty() && !restore_pending)
        current = app->with_running_values(current);
    if (current.isEmpty())
        unmerged.clear();
    else
        unmerged.push_back({element, keeps_patch});
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        ++restores_posted;
        state_copy = current;
        unmerged_restores = std::move(unmerged);
        ++state_copy_changes;
        posted_restores.push_back({element, shows_host ? ++host_restores : host_restores.load()});
    }
    if (patch != nullptr)
        app->show_restored_patch(*patch, host_values);
    else if (host_values != nullptr)
        app->show_restored_host_values(*host_values);
    post_restore();
}

void AudioProcessor_Base::post_restore()
{
    std::weak_ptr<int> token = alive;
    juce::MessageManager::callAsync(
        [this, token]
        {
            if (token.lock() == nullptr)
                return;
            // The host's call is still running: what the restore reports to the host now would be
            // dropped, so it tries again a millisecond later.
            if (host_state_calls.load() > 0)
            {
                juce::Timer::callAfterDelay(1,
                                            [this, token]
                                            {
                                                if (token.lock() != nullptr)
                                                    post_restore();
                                            });
                return;
            }
            run_posted_restore();
        });
}

void AudioProcessor_Base::run_posted_restore()
{
    // The oldest one, whichever posting comes first: restores run in the order the host gave them.
    PostedRestore next;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        if (posted_restores.empty())
            return;
        next = std::move(posted_restores.front());
        posted_restores.pop_front();
    }
    restore_state(*next.element, 1, next.generation);
    std::lock_guard<std::mutex> lock(state_mutex);
    --restores_posted;
}

void AudioProcessor_Base::restore_state(const juce::XmlElement& element, int restores_allowed,
                                        std::optional<juce::uint64> generation)
{
    // A restore handed over by another thread leaves the host parameters alone once a newer one
    // has given the host its values: they stay the newer restore's.
    applied_generation = generation.value_or(host_restores.load());
    std::optional<qvr_midi::Parameters::ReplacedHostWrites> replaced;
    if (generation.has_value())
        replaced.emplace([this, g = *generation] { return host_restores.load() > g; });

    // Host changes still queued are applied before the restore, so that they never overwrite the
    // restored values afterwards.
    if (auto* table = app->get_parameters())
        table->apply_queued_host_changes();
    const bool load_now = static_cast<bool>(app->get_app_state()->get_property("plugin_load_at_startup"));
    if (ProcessWide::is_plugin())
    {
        const bool loaded = app->restore_plugin_state(element, load_now, true);
        listeners.call([loaded](Listener& l) { l.plugin_state_changed(loaded); });
    }
    build_state(restores_allowed);

    // The synthesizer's ports are reopened 100 ms later, on the message thread.
    port_reopen_timer.startTimer(100);
}

void AudioProcessor_Base::PortReopenTimer::timerCallback()
{
    stopTimer();
    qvr_platform::at_border("port reopen timer", [this] { owner.reopen_midi_ports(); });
}

void AudioProcessor_Base::reopen_midi_ports()
{
    if (app == nullptr || app->get_midi_processor() == nullptr)
        return;
    if (app->get_midi_processor()->port_fully_open(0))
        return;
    app->get_midi_processor()->log_text("Attempting to reopen MIDI ports");
    if (app->open_midi_ports(true, false, true))
        ports_reopened();
}

void AudioProcessor_Base::ports_reopened()
{
    if (app == nullptr || !ProcessWide::is_plugin())
        return;
    // The patch applied last on this thread: the host keeps the values of a newer restore.
    const qvr_midi::Parameters::ReplacedHostWrites replaced(
        [this, g = applied_generation.load()] { return host_restores.load() > g; });
    const bool loaded = app->load_plugin_state();
    listeners.call([loaded](Listener& l) { l.plugin_state_changed(loaded); });
}

bool AudioProcessor_Base::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

void AudioProcessor_Base::handleAsyncUpdate()
{
    if (app == nullptr)
        return;
    auto* editor = dynamic_cast<juce::AudioProcessorEditor*>(getActiveEditor());

    if (is_mobile_layout())
        startup(app.get(), false);

    // The engine starts whether or not the host ever opens the editor.
    app->start_engine();

    // In the plug-in builds the main window waits for the host to open the editor (createEditor
    // makes it then); the standalone program always shows it.
    if (editor != nullptr || !ProcessWide::is_plugin())
        app->ensure_gui(editor, true);

    if (is_mobile_layout())
    {
        if (auto* gui = app->get_main_gui())
            gui->set_side_panel(false);
        return;
    }

    if (editor != nullptr)
    {
        if (auto* gui = app->get_main_gui())
            if (auto* component = gui->get_component(); component != nullptr && component->getParentComponent() == editor)
                gui->shown();
        if (auto* top = editor->getTopLevelComponent())
            top->setVisible(true);
    }
}

} // namespace qvr_audio_app
