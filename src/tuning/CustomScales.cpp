/*
 * Holds one process-wide list of user scales and mirrors it into a property store as text, one
 * numbered key per scale. The first state to attach creates and loads the list and later ones
 * share it; when the state behind the store detaches, the pointer moves to the first one left.
 * Both add and remove end in save, which rewrites the keys from 0 upward without gaps, as load
 * needs.
 */
#include "tuning/CustomScales.h"

#include "core/AppState.h"

#include <algorithm>
#include <vector>

namespace qvr_audio_app
{
namespace
{
std::unique_ptr<CustomScales>& instance()
{
    static std::unique_ptr<CustomScales> scales;
    return scales;
}

/** The application states using the store. */
std::vector<qvr_app::AppState*>& users()
{
    static std::vector<qvr_app::AppState*> states;
    return states;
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
        // The constructor is private, so std::make_unique couldn't call it.
        scales.reset(new CustomScales(state));
        scales->load();
    }
    return scales.get();
}

bool CustomScales::has_instance() noexcept
{
    return instance() != nullptr;
}

void CustomScales::attach(qvr_app::AppState* state)
{
    auto& states = users();
    // A state attaching twice is listed once, so a single detach removes it.
    if (state != nullptr && std::find(states.begin(), states.end(), state) == states.end())
        states.push_back(state);
    auto* scales = get_instance(state);
    // An instance created over null adopts this store without loading from it; its current scales
    // are written at the next save.
    if (scales->store == nullptr)
        scales->store = state;
}

void CustomScales::detach(qvr_app::AppState* state)
{
    auto& states = users();
    states.erase(std::remove(states.begin(), states.end(), state), states.end());
    auto& scales = instance();
    if (scales == nullptr)
        return;
    if (states.empty())
        scales.reset();
    else if (scales->store == state)
        scales->store = states.front();
}

void CustomScales::delete_instance()
{
    instance().reset();
    users().clear();
}

juce::String CustomScales::storable_name(const juce::String& name)
{
    return name.replaceCharacter(':', '-');
}

int CustomScales::add(const Scale& scale)
{
    if (is_full())
        return -1;
    scales.add({storable_name(scale.name), scale.intervals});
    save();
    return scales.size() - 1;
}

void CustomScales::remove(int index)
{
    if (index < 0 || index >= scales.size())
        return;
    const int old_count = scales.size();
    // With 3 scales and index 0 removed, save rewrites keys 0 and 1; key 2 must be deleted here or
    // load would bring the last scale back twice.
    scales.remove(index);
    if (store != nullptr)
    {
        store->remove_property(scale_key(old_count - 1));
        store->save(true);
    }
    save();
}

CustomScales::CustomScales(qvr_app::AppState* state) : store(state) {}

CustomScales::~CustomScales() = default;

juce::String CustomScales::to_text(const Scale& scale)
{
    juce::String text = storable_name(scale.name) + ":";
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
    // The text ends in ":", so the last piece is empty and left out: "A:0:7:" gives the name "A"
    // and the intervals 0 and 7.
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
            // The first missing key ends the list, even if higher keys exist.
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
