// Received dumps into the stores: memory dumps into store entries, edit-buffer dumps into the
// format that the parameters read.
#include "device/VireStoreDumps.h"

#include "device/VireSysexProcessor.h"
#include "presets/Presets.h"
#include "shell/Interfaces.h"

namespace qvr_tq::Vire
{
namespace
{
// Copies a received image to the place its values are read from. A negative index overwrites the
// data of the kind's format; any other index picks a store by kind, fills that entry's buffer,
// decodes it and then tells the store about the name. Each copy is made under a lock and only
// after the destination's length has been compared with the image.
qvr_midi::Presets* store_of_kind(qvr_app::AudioApp_Interface* app, int kind)
{
    if (app == nullptr)
        return nullptr;
    if (kind == 2)
        return app->get_multis();
    auto* current = app->get_current_presets();
    if (current != nullptr && current->get_kind() == kind)
        return current;
    return app->get_presets();
}
} // namespace

bool store_received_dump(qvr_app::AudioApp_Interface* app, Sysex_Processor& sysex, int kind, int index,
                         const juce::uint8* image, int length)
{
    if (image == nullptr || length <= 0)
        return false;
    if (index < 0)
    {
        auto lock = sysex.lock_formats();
        auto* format = sysex.get_formats().get_sysex_format(kind, 0);
        if (format == nullptr || format->length != length || format->get_data() == nullptr)
            return false;
        std::copy(image, image + length, format->get_data());
        return true;
    }

    auto* store = store_of_kind(app, kind);
    if (store == nullptr || index >= store->size())
        return false;
    auto* preset = store->get_preset(index, false, true, false);
    if (preset == nullptr)
        return false;
    {
        auto lock = preset->lock_values();
        auto& buffer = preset->get_sysex();
        // The copy below writes exactly length bytes, so the buffer must have that size; otherwise
        // the entry keeps its old image and is not decoded.
        if (buffer.get_data() == nullptr || buffer.length != length)
            return false;
        std::copy(image, image + length, buffer.get_data());
    }
    preset->read_sysex(true, false, kind);
    store->names_changed(false);
    return true;
}

} // namespace qvr_tq::Vire
