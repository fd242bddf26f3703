/*
 * Loads the pictures of an image skin from its asset folder and holds them for painting. Knobs and
 * fader sets are first registered by name only; the load functions fill in the images later, and a
 * `loaded` flag lets each entry try once. Knob strips can be read ahead on worker threads, whose
 * results wait in `knob_decoding` until load_strip collects them. A strip with a frame index keeps
 * a decoder and decodes frames as knob_strip asks for them, while other pictures come through
 * load_asset and JUCE's image cache.
 */
#include "controls/skins/Skin_Images.h"

#include "core/LogFile.h"

namespace qvr_gui
{

juce::Image multiply_alpha(const juce::Image& source, float factor)
{
    if (!source.isValid())
        return {};
    // juce::Image objects share their pixels when copied, and the source may also sit in the image
    // cache. Scaling a real copy keeps the enabled picture unchanged: with factor 0.6 an alpha of
    // 200 becomes 120 in the copy only.
    auto copy = source.createCopy();
    copy.multiplyAllAlphas(factor);
    return copy;
}

Skin_Images::Skin_Images(bool plugin, juce::String folder_name, juce::File root)
    : is_plugin(plugin), folder(std::move(folder_name)), asset_root(std::move(root))
{
}

void Skin_Images::add_knob(const juce::String& name, const juce::String& bipolar_name, float scale)
{
    KnobImages knob;
    knob.normal_name = name;
    knob.bipolar_name = bipolar_name.isEmpty() ? name : bipolar_name;
    knob.scale = scale;
    knobs.add(knob);
}

void Skin_Images::add_faders(const juce::String& back_name, const juce::String& slot_name,
                             const juce::String& fill_name, const juce::String& cap_name,
                             const juce::String& vu_name, const juce::String& back_h_name,
                             const juce::String& slot_h_name, const juce::String& fill_h_name,
                             const juce::String& cap_h_name)
{
    FaderImages set;
    auto& n = set.names;
    n[back] = back_name;
    n[slot] = slot_name;
    n[fill] = fill_name;
    n[cap] = cap_name;
    n[vu] = vu_name;
    n[back_h] = back_h_name;
    n[slot_h] = slot_h_name;
    n[fill_h] = fill_h_name;
    n[cap_h] = cap_h_name;
    faders.add(set);
}

void Skin_Images::load_fader_images()
{
    for (auto& set : faders)
    {
        if (set.loaded)
            continue;
        // Set before the files are read, so a set with a missing file is not read and logged again
        // at every paint.
        set.loaded = true;
        auto& i = set.images;
        const auto& n = set.names;
        i[back] = load_asset(n[back]);
        i[slot] = load_asset(n[slot]);
        i[fill] = load_asset(n[fill]);
        // Made from the image loaded just above, so it must come after it. If that load failed,
        // the copy is empty too.
        i[fill_disabled] = multiply_alpha(i[fill], 0.6f);
        i[cap] = load_asset(n[cap]);
        i[cap_disabled] = multiply_alpha(i[cap], 0.8f);
        i[vu] = load_asset(n[vu]);
        i[back_h] = load_asset(n[back_h]);
        i[slot_h] = load_asset(n[slot_h]);
        i[fill_h] = load_asset(n[fill_h]);
        i[fill_h_disabled] = multiply_alpha(i[fill_h], 0.6f);
        i[cap_h] = load_asset(n[cap_h]);
        i[cap_h_disabled] = multiply_alpha(i[cap_h], 0.8f);
    }
}

Skin_Images::Read_Strip Skin_Images::read_strip(const juce::File& file)
{
    Read_Strip read;
    if (!file.existsAsFile())
        return read; // left to load_asset, which logs it
    juce::MemoryBlock bytes;
    if (file.loadFileAsData(bytes))
        read.frames = Indexed_Strip::read(bytes, knob_frames);
    // Any other picture is decoded whole, through the image cache as load_asset loads (the cache
    // locks).
    if (read.frames == nullptr)
        read.whole = juce::ImageCache::getFromFile(file);
    return read;
}

void Skin_Images::load_strip(const juce::String& name, std::future<Read_Strip>& reading, juce::Image& image,
                             std::shared_ptr<Indexed_Strip>& frames)
{
    // A valid future is waited for here, and get() leaves it invalid, so a worker's result is used
    // once. Without one, the strip is read now on the calling thread.
    const auto file = asset_file(name);
    // A strip decoded whole ahead is in the image cache: load_asset finds it there (and logs and
    // falls back as always). It is held here until then.
    const auto read = reading.valid() ? reading.get() : read_strip(file);
    // An indexed strip never passes through load_asset, so the log line is written here. The image
    // comes from the decoder, and both are kept because knob_strip needs the decoder to fill in
    // frames.
    if (read.frames != nullptr)
    {
        qvr_app::LogFile::write("Loading asset: " + file.getFullPathName());
        frames = read.frames;
        image = frames->get_image();
        return;
    }
    image = load_asset(name);
}

void Skin_Images::load_knob_images()
{
    if (knobs.isEmpty())
        return;
    auto& knob = knobs.getReference(0);
    if (knob.loaded)
        return;
    knob.loaded = true;
    load_strip(knob.normal_name, knob_decoding[0], knob.normal, knob.normal_frames);
    load_strip(knob.bipolar_name, knob_decoding[1], knob.bipolar, knob.bipolar_frames);
}

// The reference points into the first knob entry, so it must not be kept across changes to
// `knobs`. With no knobs it refers to a static empty image, which outlives the call.
const juce::Image& Skin_Images::knob_strip(bool bipolar, int frame)
{
    static const juce::Image none;
    if (knobs.isEmpty())
        return none;
    auto& knob = knobs.getReference(0);
    auto& image = bipolar ? knob.bipolar : knob.normal;
    auto& frames = bipolar ? knob.bipolar_frames : knob.normal_frames;
    // Decoding happens on demand, before the image is handed out. A null decoder means the image
    // is already whole, or failed to load, and is returned as it is.
    if (frames != nullptr && !frames->decode(frame))
    {
        // A damaged frame: the strip is read as any other picture (which may fail as well).
        const auto& name = bipolar ? knob.bipolar_name : knob.normal_name;
        qvr_app::LogFile::write("*** Cannot decode frame " + juce::String(frame) + " of " + name +
                                ", decoding the whole strip");
        // Dropping the decoder makes the switch permanent: later calls skip decoding and return
        // the image assigned below, so the failure is logged once per strip.
        frames = nullptr;
        image = load_asset(name);
    }
    return image;
}

void Skin_Images::start_loading_knob_images()
{
    // The future test covers reads in progress, and `loaded` covers those already collected, whose
    // futures are invalid again. Assigning over a running async future would block until its
    // worker ended.
    if (knobs.isEmpty() || knobs.getReference(0).loaded || knob_decoding[0].valid())
        return;
    const auto& knob = knobs.getReference(0);
    // The path is built on this thread and copied into the worker, and read_strip is static, so
    // the workers touch no member of this object. The async policy starts them now instead of
    // deferring the work to get().
    knob_decoding[0] = std::async(std::launch::async, read_strip, asset_file(knob.normal_name));
    knob_decoding[1] = std::async(std::launch::async, read_strip, asset_file(knob.bipolar_name));
}

juce::File Skin_Images::asset_file(const juce::String& name) const
{
    if (asset_root == juce::File())
        return {};
    return asset_root.getChildFile(folder).getChildFile(name);
}

juce::Image Skin_Images::load_asset(const juce::String& name)
{
    // An unnamed piece is one the skin does not have: it gives an empty image with no log line,
    // unlike a named file that is missing.
    if (name.isEmpty())
        return {};
    const auto file = asset_file(name);
    const auto path = file.getFullPathName();
    if (path.isNotEmpty() && file.existsAsFile())
    {
        qvr_app::LogFile::write("Loading asset: " + path);
        auto image = juce::ImageCache::getFromFile(file);
        if (!image.isValid())
            qvr_app::LogFile::write("*** Cannot load asset: " + name + ", " + folder + ", " + path);
        return image;
    }
    qvr_app::LogFile::write("*** Cannot load asset: " + name + ", " + folder + ", " + path +
                            ", plugin: " + (is_plugin ? "1" : "0"));
    return {};
}

} // namespace qvr_gui
