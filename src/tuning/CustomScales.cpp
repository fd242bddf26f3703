#include "tuning/CustomScales.h"

#include "core/AppState.h"

namespace qvr_audio_app
{
namespace
{
std::unique_ptr<CustomScales>& instance()
{
    static std::unique_ptr<CustomScales> scales;
    return scales;
}

juce::String scale_key(int index)
{
    return "custom_scale_" + juce::String(index);
}

CustomScales::Scale default_scale()
{
    return {"Custom 1", {0, 2, 4, 5, 7, 9, 11}};
}
} // namespace

CustomScales* CustomScales::get_instance(qvr_app::AppState* state)
{
    auto& scales = instance();
    if (scales == nullptr)
    {
        scales.reset(new CustomScales(state));
        scales->load();
    }
    return scales.get();
}

bool CustomScales::has_instance() noexcept
{
    return instance() != nullptr;
}

void CustomScales::delete_instance()
{
    instance().reset();
}

CustomScales::CustomScales(qvr_app::AppState* state) : store(state) {}

CustomScales::~CustomScales() = default;

juce::String CustomScales::to_text(const Scale& scale)
{
    juce::String text = scale.name + ":";
    for (int interval : scale.intervals)
        text << interval << ":";
    return text;
}

CustomScales::Scale CustomScales::from_text(const juce::String& text)
{
    juce::StringArray pieces;
    pieces.addTokens(text, ":", {});
    Scale scale;
    if (pieces.size() < 2)
        return scale;
    scale.name = pieces[0];
    for (int i = 1; i < pieces.size() - 1; ++i)
        scale.intervals.add(pieces[i].getIntValue());
    return scale;
}

void CustomScales::load()
{
    scales.clear();
    if (store != nullptr)
    {
        for (int i = 0; i < max_scales; ++i)
        {
            if (!store->has_property(scale_key(i)))
                break;
            scales.add(from_text(store->get_property(scale_key(i)).toString()));
        }
    }
    if (scales.isEmpty())
        scales.add(default_scale());
}

void CustomScales::save()
{
    if (store == nullptr)
        return;
    for (int i = 0; i < scales.size(); ++i)
        store->set_property(scale_key(i), to_text(scales.getReference(i)));
    store->save(true);
}

CustomScales::Scale CustomScales::get_entry(int index) const
{
    if (index < 0 || index >= scales.size())
        return {};
    return scales[index];
}

} // namespace qvr_audio_app
