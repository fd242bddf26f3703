#include "SkinTestSupport.h"

#include "controls/skins/Classic_Skin.h"
#include "controls/skins/Image_Skin.h"
#include "controls/skins/IndexedStrip.h"

#include <zlib.h>

#include <set>

using namespace tq_skin_test;

namespace
{
constexpr int fw = 10, fh = 12; // fixture frames: 1.2 times taller than wide

/** A strip whose frame i is one colour that names it: red = i, and green (unipolar) or blue
    (bipolar) = 255 - i. */
juce::Image coded_strip(bool bipolar, int frames = 128)
{
    juce::Image strip(juce::Image::ARGB, fw, fh * frames, true);
    juce::Graphics g(strip);
    for (int i = 0; i < frames; ++i)
    {
        g.setColour(juce::Colour((juce::uint8)i, (juce::uint8)(bipolar ? 0 : 255 - i),
                                 (juce::uint8)(bipolar ? 255 - i : 0)));
        g.fillRect(0, i * fh, fw, fh);
    }
    return strip;
}

juce::Image solid(int w, int h, juce::uint32 colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), juce::Colour(colour));
    return image;
}

void write(const juce::File& folder, const juce::String& name, const juce::Image& image)
{
    folder.getChildFile("Veravorad").createDirectory();
    const auto file = folder.getChildFile("Veravorad").getChildFile(name);
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat().writeImageToStream(image, out);
}

/** A fixture asset root: coded knob strips and flat-coloured fader pieces (no slot picture). */
struct Fixture
{
    explicit Fixture(bool with_bipolar = true, int frames = 128)
    {
        write(temp.folder, "knob_big.png", coded_strip(false, frames));
        if (with_bipolar)
            write(temp.folder, "knob_big_bipolar.png", coded_strip(true, frames));
        write(temp.folder, "fader_back.png", solid(8, 64, 0xff303030));
        write(temp.folder, "fader_fill.png", solid(8, 64, 0xffff0000));
        write(temp.folder, "fader.png", solid(16, 8, 0xff0000ff));
        write(temp.folder, "vu_scale.png", solid(16, 64, 0xffffff00));
        write(temp.folder, "fader_back_h.png", solid(64, 8, 0xff303030));
        write(temp.folder, "fader_fill_h.png", solid(64, 8, 0xffff0000));
        write(temp.folder, "fader_h.png", solid(8, 16, 0xff0000ff));
        juce::ImageCache::releaseUnusedImages();
        skin = make_skin(temp.folder);
    }

    static std::shared_ptr<qvr_gui::Image_Skin> make_skin(const juce::File& root, bool plugin = false)
    {
        auto made = std::make_shared<qvr_gui::Image_Skin>(plugin, "Veravorad/", root);
        made->get_images()->add_knob("knob_big.png", "knob_big_bipolar.png", 1.2f);
        made->get_images()->add_faders("fader_back.png", "fader_slot.png", "fader_fill.png", "fader.png",
                                       "vu_scale.png", "fader_back_h.png", "fader_slot_h.png", "fader_fill_h.png",
                                       "fader_h.png");
        return made;
    }

    Temp_Folder temp;
    std::shared_ptr<qvr_gui::Image_Skin> skin;
};

/** Paints a knob of `size` px through the look-and-feel with `skin` current. */
juce::Image knob(std::shared_ptr<qvr_app::Skin_Renderer> skin, Test_Slider& slider, int size)
{
    Current_Skin current(std::move(skin), 4);
    // Tall enough for the frame's extra 0.2 below the (vertically centred) knob square.
    const int height = 2 * size;
    auto image = paint(slider, size, height);
    return image;
}

/** The pixel at the middle of a painted knob of `size` px. */
juce::Colour centre_pixel(const juce::Image& image, int size)
{
    return image.getPixelAt(size / 2, (image.getHeight() - size) / 2 + size / 2);
}

/** The frame number coded in the red channel at the middle of a painted knob. */
int frame_at_centre(const juce::Image& image, int size)
{
    return (int)centre_pixel(image, size).getRed();
}
} // namespace

TEST(ImageSkin, DrawsTheFrameOfTheValueAtEverySize)
{
    Fixture fixture;
    struct Case
    {
        double minimum, maximum, value;
        bool bipolar;
        int frame;
    };
    const Case cases[] = {
        {-64, 63, 0, true, 64}, // bipolar zero
        {-64, 63, 63, true, 127},
        {-64, 63, -64, true, 0},
        {0, 127, 127, false, 127},
        {0, 127, 0, false, 0},
        {0, 127, 64, false, 64},
        {0, 100, 50, false, 63}, // integer part of 0.5 x 127
    };
    for (int size : {40, 95, 96, 120})
        for (const auto& c : cases)
        {
            Test_Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, c.minimum, c.maximum, c.value, c.bipolar);
            const auto image = knob(fixture.skin, slider, size);
            const int top = (image.getHeight() - size) / 2; // the knob square is centred
            const auto pixel = image.getPixelAt(size / 2, top + size / 2);
            EXPECT_EQ(pixel.getRed(), c.frame) << size << " px, value " << c.value;
            EXPECT_EQ(c.bipolar ? pixel.getBlue() : pixel.getGreen(), 255 - c.frame) << "from the right strip";
            EXPECT_EQ(pixel.getAlpha(), 255);
            // The frame is drawn 1.2 times taller than wide.
            EXPECT_GT(image.getPixelAt(size / 2, top + (int)(size * 1.15f)).getAlpha(), 0);
            EXPECT_EQ(image.getPixelAt(size / 2, top + (int)(size * 1.2f) + 1).getAlpha(), 0);
        }
}

TEST(ImageSkin, StripsDecodedAheadOfTheFirstPaintAreTheStripsItDraws)
{
    // An opening editor starts decoding the strips before it builds its window; the first knob
    // paint takes them, logged as a load from the file.
    Fixture fixture;
    Log_Capture log;
    fixture.skin->get_images()->start_loading_knob_images();
    for (const bool bipolar : {false, true})
    {
        Test_Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, bipolar ? -64 : 0, bipolar ? 63 : 127,
                           bipolar ? 63 : 64, bipolar);
        const auto pixel = centre_pixel(knob(fixture.skin, slider, 40), 40);
        EXPECT_EQ(pixel.getRed(), bipolar ? 127 : 64);
        EXPECT_EQ(bipolar ? pixel.getBlue() : pixel.getGreen(), 255 - pixel.getRed()) << "from the right strip";
    }
    ASSERT_EQ(log.lines().size(), 2);
    for (const auto& line : log.lines())
        EXPECT_TRUE(line.startsWith("Loading asset: " + fixture.temp.folder.getFullPathName())) << line;
    fixture.skin->get_images()->start_loading_knob_images(); // loaded: nothing more to decode

    // Strips that cannot be decoded are looked for on the first paint as before, and logged.
    Temp_Folder empty;
    auto missing = Fixture::make_skin(empty.folder.getChildFile("nowhere"), true);
    log.clear();
    missing->get_images()->start_loading_knob_images();
    Test_Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, 0, 127, 90);
    knob(missing, slider, 60);
    ASSERT_EQ(log.lines().size(), 2);
    for (const auto& line : log.lines())
        EXPECT_TRUE(line.startsWith("*** Cannot load asset: ")) << line;
}

TEST(ImageSkin, SmallKnobsAreResampledOncePerSizeAndFrame)
{
    Fixture fixture;
    Test_Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, 0, 127, 100);
    knob(fixture.skin, slider, 95);
    EXPECT_EQ(fixture.skin->get_cached_keys(false), std::vector<int>{95 * 128 + 100});
    knob(fixture.skin, slider, 95);
    knob(fixture.skin, slider, 96);
    EXPECT_EQ(fixture.skin->get_cached_keys(false), std::vector<int>{95 * 128 + 100})
        << "a repeated paint adds nothing and 96 px is drawn from the strip";
    Test_Slider bipolar(juce::Slider::RotaryHorizontalVerticalDrag, -64, 63, 0, true);
    knob(fixture.skin, bipolar, 30);
    EXPECT_EQ(fixture.skin->get_cached_keys(true), std::vector<int>{30 * 128 + 64});

    // On a 2x display the frame is resampled to the device pixels it covers.
    {
        Current_Skin current(fixture.skin, 4);
        Test_Slider doubled(juce::Slider::RotaryHorizontalVerticalDrag, -64, 63, 0, true);
        const auto image = paint(doubled, 40, 80, 2.0f);
        EXPECT_EQ(image.getPixelAt(40, 80).getRed(), 64);
    }
    EXPECT_EQ(fixture.skin->get_cached_keys(true), (std::vector<int>{30 * 128 + 64, 80 * 128 + 64}));

    // The cache keeps a bounded number of sizes, dropping the least recently painted.
    for (int size = 10; size < 12 + qvr_gui::Image_Skin::max_cached_sizes; ++size)
        knob(fixture.skin, slider, size);
    std::set<int> sizes;
    for (int key : fixture.skin->get_cached_keys(false))
        sizes.insert(key / 128);
    EXPECT_EQ((int)sizes.size(), qvr_gui::Image_Skin::max_cached_sizes);
    EXPECT_EQ(sizes.count(95), 0u);
    EXPECT_EQ(sizes.count(11 + qvr_gui::Image_Skin::max_cached_sizes), 1u);
}

TEST(ImageSkin, DisabledMappedAndPlainKnobOpacity)
{
    Fixture fixture;
    Test_Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, 0, 127, 10);
    slider.setEnabled(false);
    EXPECT_NEAR(centre_pixel(knob(fixture.skin, slider, 40), 40).getAlpha(), 191, 1) << "small: alpha x 0.75";
    EXPECT_NEAR(centre_pixel(knob(fixture.skin, slider, 120), 120).getAlpha(), 153, 1) << "large: opacity 0.6";
    slider.setEnabled(true);
    slider.mapping = juce::Colour(0x80a0a0ff);
    EXPECT_NEAR(centre_pixel(knob(fixture.skin, slider, 40), 40).getAlpha(), 128, 1) << "mapped: its alpha";
    slider.mapping.reset();

    // An unmapped knob is opaque whatever colour the context was left with.
    juce::Image image(juce::Image::ARGB, 40, 50, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white.withAlpha(0.2f));
    slider.setBounds(0, 0, 40, 50);
    ASSERT_TRUE(fixture.skin->draw_rotary_slider(g, 0, 0, 40, 40, 0.0f, 0.0f, 1.0f, slider));
    EXPECT_EQ(image.getPixelAt(20, 20).getAlpha(), 255);
}

TEST(ImageSkin, BipolarKnobWithoutItsStripShowsTheUnipolarStrip)
{
    Fixture fixture(false);
    Test_Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, -64, 63, 0, true);
    const auto image = knob(fixture.skin, slider, 40);
    EXPECT_EQ(frame_at_centre(image, 40), 64);
    EXPECT_EQ(centre_pixel(image, 40).getGreen(), 255 - 64);
}

TEST(ImageSkin, ShortStripIsLeftToTheFallback)
{
    Fixture fixture(true, 100); // 1200 px: fewer rows than frames would cut outside
    Test_Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, 0, 127, 127);
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(image);
    EXPECT_TRUE(fixture.skin->draw_rotary_slider(g, 0, 0, 40, 40, 1.0f, 0.0f, 1.0f, slider))
        << "12 px frames of a 100-frame strip still give 9 px per frame";
    Fixture tiny(true, 10); // 120 px: less than one row per frame
    EXPECT_FALSE(tiny.skin->draw_rotary_slider(g, 0, 0, 40, 40, 1.0f, 0.0f, 1.0f, slider));
}

TEST(ImageSkin, VerticalFaderFillVuScaleAndCap)
{
    Fixture fixture;
    auto& laf = look_and_feel();
    auto fader = [&](bool vu, double value)
    {
        Test_Slider slider(juce::Slider::LinearVertical, 0, 127, value);
        slider.vu = vu;
        slider.setBounds(0, 0, 40, 200);
        juce::Image image(juce::Image::ARGB, 40, 200, true);
        juce::Graphics g(image);
        EXPECT_TRUE(fixture.skin->draw_linear_slider_background(laf, g, 0, 0, 40, 200, 100.0f, 0.0f, 0.0f,
                                                                juce::Slider::LinearVertical, slider));
        EXPECT_TRUE(fixture.skin->draw_linear_slider_thumb(laf, g, 0, 0, 40, 200, 100.0f, 0.0f, 0.0f,
                                                           juce::Slider::LinearVertical, slider));
        return image;
    };
    // Travel: m = 40, top = 10, length = 190; track x 16.5 .. 23.5 (l = 7).
    const auto plain = fader(false, 127);
    EXPECT_TRUE(near(argb(plain, 20, 197), 0xffff0000, 0)) << "the fill reaches the bottom";
    EXPECT_EQ(plain.getPixelAt(8, 100).getAlpha(), 0) << "no VU scale";
    const auto with_vu = fader(true, 127);
    EXPECT_TRUE(near(argb(with_vu, 20, 190), 0xffff0000, 0));
    EXPECT_TRUE(near(argb(with_vu, 20, 195), 0xff303030, 0)) << "the fill stops 8 px higher";
    EXPECT_TRUE(near(argb(with_vu, 8, 100), 0xffffff00, 0)) << "VU scale beside the track";

    // The cap sits where the value is: at 64 of 0..127 about half-way down the travel
    // (y = 63 / 127 x 175 = 86.8, height 40), not at one end.
    const auto half = fader(false, 64);
    EXPECT_TRUE(near(argb(half, 20, 105), 0xff0000ff, 0));
    EXPECT_FALSE(near(argb(half, 20, 30), 0xff0000ff, 0));
    EXPECT_FALSE(near(argb(half, 20, 150), 0xff0000ff, 0));
}

TEST(ImageSkin, MissingFolderLogsEveryAssetAndFallsBack)
{
    Temp_Folder empty;
    Log_Capture log;
    auto skin = Fixture::make_skin(empty.folder.getChildFile("nowhere"), true);
    EXPECT_EQ(log.lines().size(), 0) << "nothing is read before something is drawn";
    Test_Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, 0, 127, 90);
    const auto by_image_skin = knob(skin, slider, 60);
    ASSERT_EQ(log.lines().size(), 2) << "the two strips on the first knob paint";
    knob(skin, slider, 60);
    EXPECT_EQ(log.lines().size(), 2) << "strips are looked for once";

    const auto by_orig = knob(std::make_shared<qvr_gui::Orig_Skin>(), slider, 60);
    for (int y = 0; y < by_orig.getHeight(); ++y)
        for (int x = 0; x < by_orig.getWidth(); ++x)
            ASSERT_EQ(by_orig.getPixelAt(x, y), by_image_skin.getPixelAt(x, y)) << "drawn by the fallback";

    juce::Image image(juce::Image::ARGB, 40, 200, true);
    juce::Graphics g(image);
    Test_Slider fader(juce::Slider::LinearVertical, 0, 127, 64);
    EXPECT_FALSE(skin->draw_linear_slider_background(look_and_feel(), g, 0, 0, 40, 200, 100.0f, 0.0f, 0.0f,
                                                     juce::Slider::LinearVertical, fader));
    ASSERT_EQ(log.lines().size(), 11) << "the nine fader pieces on the first fader paint";
    EXPECT_FALSE(skin->draw_linear_slider_thumb(look_and_feel(), g, 0, 0, 40, 200, 100.0f, 0.0f, 0.0f,
                                                juce::Slider::LinearVertical, fader));
    EXPECT_EQ(log.lines().size(), 11) << "fader pieces are looked for once";
    for (const auto& line : log.lines())
    {
        EXPECT_TRUE(line.startsWith("*** Cannot load asset: ")) << line;
        EXPECT_TRUE(line.endsWith(", plugin: 1")) << line;
        EXPECT_TRUE(line.contains(", Veravorad/, ")) << line;
    }
    EXPECT_TRUE(log.logger_lines.isEmpty()) << "the host's output gets nothing: " << log.logger_lines[0];
}

TEST(ImageSkin, GeneratedArtworkHasTheFixedLayoutAndIsDrawn)
{
    const auto folder = juce::File(TQ_SKIN_ASSET_ROOT).getChildFile("Veravorad");
    for (auto* name : {"knob_big.png", "knob_big_bipolar.png"})
    {
        const auto strip = juce::ImageFileFormat::loadFrom(folder.getChildFile(name));
        ASSERT_TRUE(strip.isValid()) << name;
        EXPECT_EQ(strip.getHeight() % 128, 0);
        const int frame_height = strip.getHeight() / 128;
        EXPECT_NEAR((double)frame_height / strip.getWidth(), 1.2, 0.01) << name;
    }
    Log_Capture log;
    auto skin = Fixture::make_skin(juce::File(TQ_SKIN_ASSET_ROOT));
    Test_Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, -64, 63, 20, true);
    juce::Image image(juce::Image::ARGB, 48, 60, true);
    juce::Graphics g(image);
    ASSERT_TRUE(skin->draw_rotary_slider(g, 0, 0, 48, 48, 0.6f, 0.0f, 1.0f, slider));
    EXPECT_EQ(log.lines().size(), 2) << "the strips; the fader pieces wait for a fader";
    for (const auto& line : log.lines())
        EXPECT_TRUE(line.startsWith("Loading asset: ")) << line;
    EXPECT_EQ(image.getPixelAt(24, 24).getAlpha(), 255) << "the knob body";
}

namespace
{
const char* const strip_names[] = {"knob_big.png", "knob_big_bipolar.png"};

juce::File generated_strip(const char* name)
{
    return juce::File(TQ_SKIN_ASSET_ROOT).getChildFile("Veravorad").getChildFile(name);
}

/** Where the frame index chunk "frIX" of a PNG file starts (0 when it has none). */
size_t index_chunk(const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const juce::uint8*>(bytes.getData());
    for (size_t at = 8; at + 12 <= bytes.getSize(); at += 12 + juce::ByteOrder::bigEndianInt(data + at))
        if (std::memcmp(data + at + 4, "frIX", 4) == 0)
            return at;
    return 0;
}

/** An asset root holding the generated knob strips as they are, and one holding the same files
    without their frame index (the same image data, decoded whole as any PNG). */
struct Indexed_And_Plain
{
    Indexed_And_Plain()
    {
        for (auto* name : strip_names)
        {
            juce::MemoryBlock bytes;
            EXPECT_TRUE(generated_strip(name).loadFileAsData(bytes)) << name;
            for (auto* root : {&indexed, &plain})
                root->folder.getChildFile("Veravorad").createDirectory();
            EXPECT_TRUE(indexed.folder.getChildFile("Veravorad")
                            .getChildFile(name)
                            .replaceWithData(bytes.getData(), bytes.getSize()));
            const auto chunk = index_chunk(bytes);
            EXPECT_NE(chunk, 0u) << name << " has no frame index";
            if (chunk != 0)
                bytes.removeSection(chunk, 12 + juce::ByteOrder::bigEndianInt(
                                                    static_cast<juce::uint8*>(bytes.getData()) + chunk));
            EXPECT_TRUE(plain.folder.getChildFile("Veravorad")
                            .getChildFile(name)
                            .replaceWithData(bytes.getData(), bytes.getSize()));
        }
        juce::ImageCache::releaseUnusedImages();
    }

    Temp_Folder indexed, plain;
};

/** The pixels of two images that differ (the first few), or an empty text. */
std::string differences(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return "sizes differ";
    std::string found;
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y) && count++ < 3)
                found += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return found;
}

/** Paints every frame of both strips at `sizes` with both skins and expects the same pixels. */
void expect_same_knobs(std::shared_ptr<qvr_gui::Image_Skin> skin,
                       std::shared_ptr<qvr_gui::Image_Skin> reference, std::initializer_list<int> frames,
                       std::initializer_list<int> sizes)
{
    for (const bool bipolar : {false, true})
        for (int size : sizes)
            for (int frame : frames)
            {
                // 0..127 (bipolar -64..63, its zero drawn as frame 64) gives frame = value - minimum.
                const double minimum = bipolar ? -64 : 0;
                Test_Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, minimum, minimum + 127,
                                   minimum + frame, bipolar);
                const auto drawn = knob(skin, slider, size);
                const auto expected = knob(reference, slider, size);
                EXPECT_EQ(differences(drawn, expected), "")
                    << (bipolar ? "bipolar" : "unipolar") << " frame " << frame << " at " << size << " px";
            }
}
} // namespace

TEST(ImageSkin, TheBuiltStripsAreDrawnFrameByFrameWithThePixelsOfTheWholePicture)
{
    // The installed strips carry a frame index, so that a page decodes only the frames it shows.
    for (auto* name : strip_names)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE(generated_strip(name).loadFileAsData(bytes)) << name;
        EXPECT_NE(qvr_gui::Indexed_Strip::read(bytes, 128), nullptr) << name << " has no frame index";
    }
    Indexed_And_Plain roots;
    Log_Capture log;
    auto by_frames = Fixture::make_skin(roots.indexed.folder);
    auto whole = Fixture::make_skin(roots.plain.folder);
    std::initializer_list<int> frames = {0,  1,  2,  7,  8,  31, 32,  33,  62,  63,
                                         64, 65, 66, 95, 96, 97, 120, 125, 126, 127};
    // Drawn straight from the strip (120 px), and resampled to a small knob (40 px).
    expect_same_knobs(by_frames, whole, frames, {120, 40});
    for (const auto& line : log.lines())
        EXPECT_FALSE(line.startsWith("***")) << line;
}

TEST(ImageSkin, AStripFrameThatCannotBeDecodedIsDrawnFromTheWholePicture)
{
    // The index of the unipolar strip is damaged (its chunk's check sum made to fit): frame 10's
    // data would start a byte late.
    Indexed_And_Plain roots;
    const auto file = roots.indexed.folder.getChildFile("Veravorad").getChildFile("knob_big.png");
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    auto* data = static_cast<juce::uint8*>(bytes.getData());
    const size_t chunk = index_chunk(bytes);
    ASSERT_NE(chunk, 0u) << "the strip has its index";
    const auto length = juce::ByteOrder::bigEndianInt(data + chunk);
    auto* offset = data + chunk + 8 + 4 * (1 + 10); // after the frame count
    const juce::uint32 moved = juce::ByteOrder::bigEndianInt(offset) + 1;
    for (int k = 0; k < 4; ++k)
        offset[k] = (juce::uint8)(moved >> (24 - 8 * k));
    const auto crc = (juce::uint32)crc32(0, data + chunk + 4, length + 4);
    for (int k = 0; k < 4; ++k)
        data[chunk + 8 + length + (size_t)k] = (juce::uint8)(crc >> (24 - 8 * k));
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));

    Log_Capture log;
    auto damaged = Fixture::make_skin(roots.indexed.folder);
    expect_same_knobs(damaged, Fixture::make_skin(roots.plain.folder), {9, 10, 11, 127}, {40, 120});
    EXPECT_TRUE(log.lines().contains("*** Cannot decode frame 10 of knob_big.png, decoding the whole strip"))
        << log.lines().joinIntoString("\n");
}

TEST(ImageSkin, AKnobPaintedAfterAScaleChangeIsThePictureOfItsNewScale)
{
    // One skin paints the knob at one scale after another (a window moved between displays, the
    // user's zoom, editors side by side); each picture must be the one a skin that never painted
    // before gives at that scale, not a frame kept for another scale and stretched.
    Indexed_And_Plain roots;
    auto skin = Fixture::make_skin(roots.indexed.folder);
    Test_Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, 0, 127, 100);
    for (float scale : {1.0f, 2.0f, 1.25f, 2.0f, 1.0f, 1.5f, 2.0f})
    {
        juce::Image drawn, fresh;
        {
            Current_Skin current(skin, 4);
            drawn = paint(slider, 40, 80, scale);
        }
        {
            Current_Skin current(Fixture::make_skin(roots.indexed.folder), 4);
            fresh = paint(slider, 40, 80, scale);
        }
        EXPECT_EQ(differences(drawn, fresh), "") << "at scale " << scale;
    }
}

TEST(ImageSkin, AssetRootIsInsideTheBundleOrBesideTheBinary)
{
    Temp_Folder temp;
    const auto bundle = temp.folder.getChildFile("Tonquill-Vire.vst3/Contents");
    const auto library = bundle.getChildFile("x86_64-linux/Tonquill-Vire.so");
    bundle.getChildFile("Resources/assets").createDirectory();
    EXPECT_EQ(qvr_gui::Image_Skin::asset_root_for_binary(library), bundle.getChildFile("Resources/assets"));
    const auto program = temp.folder.getChildFile("Standalone/Tonquill-Vire");
    EXPECT_EQ(qvr_gui::Image_Skin::asset_root_for_binary(program), temp.folder.getChildFile("Standalone/assets"));

    // An injected root wins until it is cleared.
    qvr_gui::Image_Skin::set_asset_root(temp.folder);
    EXPECT_EQ(qvr_gui::Image_Skin::default_asset_root(), temp.folder);
    qvr_gui::Image_Skin::set_asset_root({});
    EXPECT_NE(qvr_gui::Image_Skin::default_asset_root(), temp.folder);
}
