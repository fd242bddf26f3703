// The plug-in state the host saves with its project: the edit-buffer patch, port 0's device and
// channel, and favourites bank 2; restoring keeps the patch and sends it to the synthesizer.
#include "shell/AudioApp_Base.h"
#include "shell/AutoSave.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "core/ProcessWide.h"
#include "core/Xml.h"

#include <algorithm>
#include <utility>

namespace qvr_audio_app
{
namespace
{
/** A channel that the state may give port 0: 1 to 16, or -1 for none. */
bool is_valid_channel(int channel)
{
    return channel == -1 || (channel >= 1 && channel <= 16);
}
} // namespace

bool AudioApp_Base::store_plugin_state(juce::XmlElement& root)
{
    auto* mp = midi_processor.get();
    if (patch_store == nullptr || mp == nullptr)
        return false;

    root.setAttribute("revision", state_revision);
    if (auto* preset = patch_store->get_work_preset(0))
    {
        // The edit buffer is refreshed from the running parameters whether or not an editor is
        // open: values moved by host automation or on the synthesizer while the editor was
        // closed belong to the saved project too.
        if (parameters != nullptr)
        {
            // Saving must not change what the editor shows as edited.
            preset->reset_values({});
            preset->capture_live_values(0);
        }
        if (main_gui != nullptr)
            main_gui->store_gui_data(preset);

        mp->log_text("store_plugin_state: preset: " + juce::String(get_current_program()) + ", " +
                     preset->get_name());

        auto* current = root.createNewChildElement("current_state");
        preset->save_xml(*current);
        current->setAttribute("name", preset->get_name());
        current->setAttribute("current_preset", get_current_program());
        current->setAttribute("version", patch_store->get_version());
    }

    auto* port0 = mp->get_port(0);
    auto* instance = root.createNewChildElement("per_instance");
    // The instance's id, which names its edit-buffer auto-save: a restore gives it back.
    instance->setAttribute("plugin_instance", auto_save->get_instance_id());
    instance->setAttribute("midi_port_0", port0 != nullptr ? port0->selected_device_name : juce::String());
    instance->setAttribute("midi_ch_0", port0 != nullptr ? port0->channel.load() : -1);

    if (favourites2 != nullptr)
        favourites2->save_xml(*root.createNewChildElement("favourites"));
    if (auto values = running_host_values())
        root.addChildElement(values.release());
    compact_state(root);
    return true;
}

std::vector<qvr_midi::Parameter*> AudioApp_Base::records_beside_patch() const
{
    std::vector<qvr_midi::Parameter*> records;
    auto* work = patch_store != nullptr ? patch_store->get_work_preset(0) : nullptr;
    if (parameters == nullptr || work == nullptr)
        return records;
    const int kind = work->get_kind();
    std::lock_guard<std::recursive_mutex> table_lock(ProcessWide::parameter_mutex());
    for (auto* p : parameters->get_parameter_list())
    {
        if (p == nullptr || p->host_parameter == nullptr || p->host_index == -1 || p->type == 6 ||
            p->type == 19)
            continue;
        // What the edit buffer captures from the running parameters (and saves) is its own.
        const bool in_patch =
            p->bulk_a && work->includes_parameter(*p) &&
            ((kind == 1 && p->is_vmacro()) || (p->sysex_kind == kind && p->sysex_part == 0));
        if (!in_patch)
            records.push_back(p);
    }
    return records;
}

std::unique_ptr<juce::XmlElement> AudioApp_Base::running_host_values() const
{
    const auto records = records_beside_patch();
    if (records.empty())
        return nullptr;
    auto element = std::make_unique<juce::XmlElement>("host_values");
    // Only the values away from their defaults: a reader gives the others their defaults.
    element->setAttribute("compact", 1);
    std::lock_guard<std::recursive_mutex> table_lock(ProcessWide::parameter_mutex());
    for (auto* p : records)
    {
        int value = 0;
        if (!parameters->get_queued_host_value(*p, value))
            value = p->get_current_value();
        const int initial = p->get_default_midi_val();
        if (value == initial && initial >= p->min && initial <= p->max)
            continue;
        auto* child = element->createNewChildElement("value");
        child->setAttribute("path", p->path);
        child->setAttribute("value", value);
    }
    return element;
}

bool AudioApp_Base::restore_applies_patch(const juce::XmlElement& current, bool load) const
{
    if (load)
        return true;
    // Only a patch the document really holds: an element without values gives none.
    if (current.getNumChildElements() == 0)
        return false;
    auto* mp = midi_processor.get();
    auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr;
    return port0 == nullptr || !port0->holds_output();
}

void AudioApp_Base::apply_host_values(const juce::XmlElement& host_values)
{
    if (parameters == nullptr)
        return;
    std::vector<qvr_midi::Parameters::HostValue> told;
    {
        std::lock_guard<std::recursive_mutex> table_lock(ProcessWide::parameter_mutex());
        const auto values = host_values_of(host_values);
        for (const auto& [p, value] : values)
        {
            // Its listeners are not told: a restore moves no other parameter and sends nothing.
            p->set_val(value, false, false);
            p->set_awaiting_update(true, false);
        }
        told = parameters->take_host_values(values, true);
    }
    qvr_midi::Parameters::tell_host(told);
}

AudioApp_Base::RunningValues AudioApp_Base::read_running_values() const
{
    RunningValues running;
    if (parameters == nullptr)
        return running;
    std::lock_guard<std::recursive_mutex> table_lock(ProcessWide::parameter_mutex());
    // Counted before the values are read: a change made meanwhile counts after it.
    running.changes = parameters->get_value_changes();
    const auto& list = parameters->get_parameter_list();
    running.values.reserve(list.size());
    for (auto* p : list)
    {
        int value = 0;
        if (p != nullptr && !parameters->get_queued_host_value(*p, value))
            value = p->get_current_value();
        running.values.push_back(value);
        if (p != nullptr && (p->type == 6 || p->type == 19))
            running.texts.add(p->get_text());
    }
    return running;
}

bool AudioApp_Base::running_values_are(const RunningValues& values) const
{
    if (parameters == nullptr)
        return values.values.empty() && values.texts.isEmpty();
    // Nothing changed since the values were read (every change counts after it is made, and
    // adding a record counts too).
    if (values.changes != 0 && parameters->get_value_changes() == values.changes)
        return true;
    std::lock_guard<std::recursive_mutex> table_lock(ProcessWide::parameter_mutex());
    const auto& list = parameters->get_parameter_list();
    if (list.size() != values.values.size())
        return false;
    int text = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        auto* p = list[i];
        int value = 0;
        if (p != nullptr && !parameters->get_queued_host_value(*p, value))
            value = p->get_current_value();
        if (value != values.values[i])
            return false;
        if (p != nullptr && (p->type == 6 || p->type == 19))
            if (text >= values.texts.size() || p->get_text() != values.texts[text++])
                return false;
    }
    return text == values.texts.size();
}

void AudioApp_Base::keep_state_values(const juce::String& document, RunningValues values)
{
    std::lock_guard<std::mutex> lock(kept_values_mutex);
    kept_document = document;
    kept_values = std::move(values);
}

juce::String AudioApp_Base::with_running_values(const juce::String& document)
{
    if (patch_store == nullptr || parameters == nullptr)
        return document;
    {
        // The document built last, with nothing moved since: it already holds the running values.
        // (The same text buffer, not only the same text: only that document's values were kept.)
        // The kept values are copied out first: no lock is held while the table's is taken.
        RunningValues kept;
        {
            std::lock_guard<std::mutex> lock(kept_values_mutex);
            if (document.isNotEmpty() &&
                document.getCharPointer().getAddress() == kept_document.getCharPointer().getAddress())
            {
                // Nothing changed since the values were read: no copy of them is needed.
                if (kept_values.changes != 0 && kept_values.changes == parameters->get_value_changes())
                    return document;
                kept = kept_values;
            }
        }
        const auto changes = parameters->get_value_changes();
        if (!kept.values.empty() && running_values_are(kept))
        {
            // Still the document's values: the next call need not read them unless they change.
            std::lock_guard<std::mutex> lock(kept_values_mutex);
            if (kept_document.getCharPointer().getAddress() == document.getCharPointer().getAddress() &&
                kept_values.changes == kept.changes)
                kept_values.changes = changes;
            return document;
        }
    }
    auto root = qvr_app::parse_xml_strict(document);
    auto* current = root != nullptr ? root->getChildByName("current_state") : nullptr;
    auto* work = patch_store->get_work_preset(0);
    if (current == nullptr || work == nullptr)
        return document;

    // A scratch patch of the saved values takes the running ones, as capturing them does, but
    // neither the edit buffer nor the parameters' stored values change.
    std::unique_ptr<qvr_midi::Preset> scratch(create_preset(0, current->getStringAttribute("name"), false));
    if (scratch == nullptr)
        return document;
    scratch->load_xml(*current);
    const int kind = work->get_kind();
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> table_lock(ProcessWide::parameter_mutex());
        for (auto* p : parameters->get_parameter_list())
        {
            if (p == nullptr || p->sysex_kind != kind || p->sysex_part != 0)
                continue;
            auto* target = parameters->find(scratch->map_path(p->path, 0));
            if (target == nullptr)
                continue;
            if (p->type == 6)
            {
                const auto text = target->get_text();
                const auto name = text.isNotEmpty() ? text : juce::String("<Empty>");
                changed = changed || name != scratch->get_name();
                scratch->set_name(name, false);
            }
            else if (p->type == 19)
                changed = scratch->set_text_value(p->path, target->get_text(), true) || changed;
            else
            {
                // A host change still queued for the message thread is the newest value (asked
                // first: once it is no longer queued, the parameter holds it).
                int value = 0;
                if (!parameters->get_queued_host_value(*target, value))
                    value = target->get_current_value();
                changed = scratch->set_value(p->path, value, true) || changed;
            }
        }
    }
    // The values beside the patch, as store_plugin_state writes them.
    auto host_values = running_host_values();
    auto* saved_values = root->getChildByName("host_values");
    const bool values_changed =
        host_values != nullptr &&
        (saved_values == nullptr || !saved_values->isEquivalentTo(host_values.get(), false));
    if (!changed && !values_changed)
        return document;

    if (changed)
    {
        auto fresh = std::make_unique<juce::XmlElement>("current_state");
        scratch->save_xml(*fresh);
        for (int i = 0; i < current->getNumAttributes(); ++i)
            if (!fresh->hasAttribute(current->getAttributeName(i)))
                fresh->setAttribute(current->getAttributeName(i), current->getAttributeValue(i));
        fresh->setAttribute("name", scratch->get_name());
        root->replaceChildElement(current, fresh.release());
        // In the form store_plugin_state writes.
        compact_state(*root);
    }
    if (values_changed)
    {
        if (saved_values != nullptr)
            root->replaceChildElement(saved_values, host_values.release());
        else
            root->addChildElement(host_values.release());
    }
    // On one line, as the document is built.
    return root->toString(juce::XmlElement::TextFormat().singleLine());
}

juce::String AudioApp_Base::with_restored_parts(const juce::String& document,
                                                const std::vector<RestoredParts>& restores) const
{
    if (restores.empty())
        return document;
    auto root = qvr_app::parse_xml_strict(document);
    if (root == nullptr)
        return document;
    auto replace = [&root](const juce::XmlElement& part)
    {
        auto copy = std::make_unique<juce::XmlElement>(part);
        if (auto* old = root->getChildByName(part.getTagName()))
            root->replaceChildElement(old, copy.release());
        else
            root->addChildElement(copy.release());
    };
    for (const auto& [restored, keeps_patch] : restores)
    {
        if (restored == nullptr)
            continue;
        if (keeps_patch)
        {
            for (auto* current : restored->getChildWithTagNameIterator("current_state"))
                replace(*current);
            auto* values = restored->getChildByName("host_values");
            if (values != nullptr && restored->getChildByName("current_state") != nullptr)
                replace(*values);
        }
        for (auto* instance : restored->getChildWithTagNameIterator("per_instance"))
            if (auto* own = root->getChildByName("per_instance"))
            {
                if (instance->hasAttribute("plugin_instance"))
                    own->setAttribute("plugin_instance", instance->getIntAttribute("plugin_instance"));
                if (instance->hasAttribute("midi_port_0"))
                    own->setAttribute("midi_port_0", instance->getStringAttribute("midi_port_0"));
                if (instance->hasAttribute("midi_ch_0") &&
                    is_valid_channel(instance->getIntAttribute("midi_ch_0")))
                    own->setAttribute("midi_ch_0", instance->getIntAttribute("midi_ch_0"));
            }
        if (auto* favourites = restored->getChildByName("favourites");
            favourites != nullptr && favourites2 != nullptr)
            replace(*favourites);
    }
    // On one line, as the document is built.
    return root->toString(juce::XmlElement::TextFormat().singleLine());
}

int AudioApp_Base::show_restored_patch(const juce::XmlElement& current, const juce::XmlElement* host_values)
{
    auto* mp = midi_processor.get();
    auto* sysex = mp != nullptr ? mp->get_sysex_processor() : nullptr;
    auto* work = patch_store != nullptr ? patch_store->get_work_preset(0) : nullptr;
    if (parameters == nullptr || work == nullptr || sysex == nullptr || !sysex->has_patch_format())
        return 0;

    // A scratch patch reads the element as the edit buffer will (keys the element leaves out keep
    // the edit buffer's values), and gives each parameter the value load_plugin_state's load
    // gives it.
    std::unique_ptr<qvr_midi::Preset> scratch(create_preset(0, current.getStringAttribute("name"), false));
    if (scratch == nullptr || scratch->get_kind() != work->get_kind())
        return 0;
    scratch->set_values(work->get_values());
    scratch->load_xml(current);
    qvr_midi::Preset::LoadOptions options;
    options.include_unpatched = true;

    std::vector<qvr_midi::Parameters::HostValue> told;
    {
        std::lock_guard<std::recursive_mutex> table_lock(ProcessWide::parameter_mutex());
        // The scratch patch is this thread's own: its values are read under one lock.
        auto scratch_lock = scratch->lock_values();
        std::vector<std::pair<qvr_midi::Parameter*, int>> values;
        for (auto* p : parameters->get_parameter_list())
        {
            if (p == nullptr || p->type == 6 || p->type == 19 || !scratch->loads_parameter(*p, options))
                continue;
            // A path the patch does not map (the same text) names the record itself.
            const auto mapped = scratch->map_path(p->path, options.part);
            auto* target = mapped.getCharPointer().getAddress() == p->path.getCharPointer().getAddress()
                               ? p
                               : parameters->find(mapped);
            const int value = scratch->value_to_load_held(*p);
            if (target != nullptr && value >= target->min && value <= target->max)
                values.emplace_back(target, value);
        }
        if (host_values != nullptr)
            for (const auto& value : host_values_of(*host_values))
                values.push_back(value);
        told = parameters->take_host_values(values, true);
    }
    // No lock is held while the host hears of them: its handling may wait for other threads.
    qvr_midi::Parameters::tell_host(told);
    return (int)told.size();
}

int AudioApp_Base::show_restored_host_values(const juce::XmlElement& host_values)
{
    if (parameters == nullptr)
        return 0;
    std::vector<qvr_midi::Parameters::HostValue> told;
    {
        std::lock_guard<std::recursive_mutex> table_lock(ProcessWide::parameter_mutex());
        told = parameters->take_host_values(host_values_of(host_values), true);
    }
    // No lock is held while the host hears of them: its handling may wait for other threads.
    qvr_midi::Parameters::tell_host(told);
    return (int)told.size();
}

bool AudioApp_Base::restore_plugin_state(const juce::XmlElement& root, bool load, bool)
{
    auto* mp = midi_processor.get();
    if (mp != nullptr)
    {
        mp->log_text("Restore DAW state: " + juce::String(load ? 1 : 0));
        // A later version's document: its parts this version knows are read, the rest is left.
        const int revision = root.getIntAttribute("revision", 1);
        if (revision > state_revision)
            mp->log_text("Restore DAW state: the state was saved by a newer version (revision " +
                             juce::String(revision) + "; this version reads revision " +
                             juce::String(state_revision) + "): only what this version knows is loaded",
                         true, true);
    }

    // The instance takes the id its state names first: the edit buffer it keeps is the one this
    // instance saved, whichever order the host made the project's instances in.
    for (auto* instance : root.getChildWithTagNameIterator("per_instance"))
        if (instance->hasAttribute("plugin_instance"))
            auto_save->take_instance_id(instance->getIntAttribute("plugin_instance"));

    auto* host_values = root.getChildByName("host_values");
    if (load)
        for (auto* current : root.getChildWithTagNameIterator("current_state"))
        {
            kept_state = std::make_unique<juce::XmlElement>(*current);
            kept_host_values =
                host_values != nullptr ? std::make_unique<juce::XmlElement>(*host_values) : nullptr;
            // Every restore carrying a patch is applied, not only the first of the session.
            pending_flag = false;
            load_plugin_state();
        }
    else
    {
        bool host_values_applied = false;
        for (auto* current : root.getChildWithTagNameIterator("current_state"))
        {
            if (!restore_applies_patch(*current, false))
                continue;
            // The project keeps its patch; the synthesizer is sent nothing.
            const bool applied = !apply_state_patch(*current, host_values).empty();
            if (host_values != nullptr)
                apply_host_values(*host_values);
            host_values_applied = true;
            if (parameters != nullptr)
                parameters->send_all_to_host(false, -1);
            if (mp != nullptr)
                mp->log_text(applied ? "restore_plugin_state: patch kept, not sent (load at startup off)"
                                     : "restore_plugin_state: patch not applied");
        }
        // The synthesizer keeps its patch (it is connected), but the values beside the patch (the
        // performance controls, the pads, the morph) belong to the project: they are restored.
        if (!host_values_applied && host_values != nullptr)
            apply_host_values(*host_values);
    }

    for (auto* instance : root.getChildWithTagNameIterator("per_instance"))
    {
        auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr;
        juce::String port_name;
        if (instance->hasAttribute("midi_port_0") && app_state != nullptr)
        {
            port_name = instance->getStringAttribute("midi_port_0");
            app_state->set_property("midi_port_0", port_name, true);
        }
        // A missing or invalid channel leaves port 0's channel alone: channel 0 would refuse
        // every send that names no channel of its own.
        int channel = port0 != nullptr ? port0->channel.load() : -1;
        if (instance->hasAttribute("midi_ch_0"))
        {
            const int restored = instance->getIntAttribute("midi_ch_0");
            if (is_valid_channel(restored))
            {
                channel = restored;
                if (app_state != nullptr)
                    app_state->set_property("midi_ch_0", restored, true);
                if (restored != -1 && port0 != nullptr)
                    port0->channel = restored;
            }
        }
        if (mp != nullptr)
        {
            mp->notify_settings_changed();
            mp->log_text("restore_plugin_state: per_instance: " +
                         juce::String(instance->getIntAttribute("plugin_instance", 0)) +
                         ", midi_port_0: " + port_name + ", midi_ch_0: " + juce::String(channel));
        }
    }

    if (auto* favourites = root.getChildByName("favourites"))
        read_favourites(*favourites);

    return pending_flag;
}

std::vector<juce::uint8> AudioApp_Base::apply_state_patch(const juce::XmlElement& current,
                                                          const juce::XmlElement* host_values)
{
    auto* mp = midi_processor.get();
    auto* sysex = mp != nullptr ? mp->get_sysex_processor() : nullptr;
    auto* preset = patch_store != nullptr ? patch_store->get_work_preset(0) : nullptr;
    std::vector<juce::uint8> image;
    if (preset == nullptr || sysex == nullptr || !sysex->has_patch_format())
        return image;

    if (current.hasAttribute("current_preset"))
        set_current_program(current.getIntAttribute("current_preset"));
    mp->current_kind = 1;
    mp->current_part = 0;

    preset->load_xml(current);
    const auto name = current.getStringAttribute("name");
    if (name.isNotEmpty())
        preset->set_name(name);
    mp->log_text("load_plugin_state: " + juce::String(get_current_program()) + ", " + preset->get_name());

    // The parameters take the restored values; the patch image is built from them (the device's
    // own encoding, oscillator waves included) and travels as one dump.
    qvr_midi::Preset::LoadOptions options;
    options.include_unpatched = true; // the saved state carries them too
    // Records beside the patch that the edit buffer loads (the FM amounts) take their saved
    // values with the rest rather than their defaults (the edit buffer does not save them).
    if (host_values != nullptr && parameters != nullptr)
    {
        std::vector<std::pair<qvr_midi::Parameter*, int>> values;
        {
            std::lock_guard<std::recursive_mutex> table_lock(ProcessWide::parameter_mutex());
            values = host_values_of(*host_values);
        }
        for (const auto& [p, value] : values)
            if (preset->loads_parameter(*p, options))
                preset->set_value(p->path, value, false);
    }
    preset->load_gui(options);
    restored_patch = true;
    {
        auto lock = sysex->lock_formats();
        const auto* format = sysex->find_format(1, 0);
        image.assign(format != nullptr ? (size_t)format->length : 0u, 0);
    }
    if (image.empty() || sysex->store_live_values(image.data(), 1, 0, false) < 0)
        image.clear();
    else
    {
        auto lock = preset->lock_values();
        auto& buffer = preset->get_sysex();
        if (buffer.data.size() == image.size())
            std::copy(image.begin(), image.end(), buffer.data.begin());
    }
    return image;
}

bool AudioApp_Base::load_plugin_state()
{
    auto* mp = midi_processor.get();
    auto* sysex = mp != nullptr ? mp->get_sysex_processor() : nullptr;
    auto* preset = patch_store != nullptr ? patch_store->get_work_preset(0) : nullptr;
    if (pending_flag || kept_state == nullptr || preset == nullptr || sysex == nullptr ||
        !sysex->has_patch_format())
        return pending_flag;

    const auto image = apply_state_patch(*kept_state, kept_host_values.get());
    if (kept_host_values != nullptr)
        apply_host_values(*kept_host_values);

    bool sent = false;
    auto* port0 = mp->get_port(0);
    if (port0 != nullptr && port0->holds_output())
    {
        mp->reset_sent_values(0);
        sent = !image.empty() && sysex->send_current(1, 0, image.data());
        if (!sent)
            mp->log_text("load_plugin_state: Error sending MIDI", true, true);
    }
    else
    {
        mp->log_text("load_plugin_state: Not sending MIDI as output port not open", true, true);
    }

    if (parameters != nullptr)
        parameters->send_all_to_host(false, -1);

    pending_text = preset->get_name();
    kept_state->setAttribute("name", pending_text);
    pending_flag = sent;
    return pending_flag;
}

bool AudioApp_Base::send_restored_patch()
{
    if (!std::exchange(restored_unsent, false))
        return false;
    auto* mp = midi_processor.get();
    auto* sysex = mp != nullptr ? mp->get_sysex_processor() : nullptr;
    auto* preset = patch_store != nullptr ? patch_store->get_work_preset(0) : nullptr;
    auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr;
    if (preset == nullptr || sysex == nullptr || !sysex->has_patch_format() || port0 == nullptr ||
        !port0->holds_output())
        return false;
    // The restored edit buffer is the live patch: the synthesizer takes it whole, as a patch
    // restored from a host's state is sent.
    const auto image = preset->rebuilt_sysex();
    if (image.empty())
        return false;
    mp->reset_sent_values(0);
    if (sysex->send_current(1, 0, image.data()))
    {
        // No patch of the synthesizer's comes back over the restored one at this start.
        if (auto_save != nullptr)
            auto_save->drop_restored_window_knobs();
        return true;
    }
    mp->log_text("Restored patch: Error sending MIDI", true, true);
    return false;
}

void AudioApp_Base::restored_knobs_into_fetch(qvr_midi::Preset* fetched)
{
    // The patch store's edit buffer only: the fetch of the patch the start asks the synthesizer for.
    if (auto_save != nullptr && fetched != nullptr && patch_store != nullptr &&
        fetched == patch_store->get_work_preset(0))
        auto_save->restored_knobs_into_fetch(*fetched);
}

} // namespace qvr_audio_app
