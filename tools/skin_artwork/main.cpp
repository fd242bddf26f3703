// Draws the image skin's pictures and writes them as PNG files: the knob film strips (128
// frames stacked vertically, each 1.2 times taller than wide, unipolar and bipolar), the
// vertical and horizontal fader pieces and the VU scale. Run by the build:
//     tq_skin_artwork <output folder>
#include <juce_gui_basics/juce_gui_basics.h>

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace
{
// All of a strip's frames share this cell size, so a strip is 128 pixels wide and 154 x 128 =
// 19712 high.
constexpr int frame_width = 128;
constexpr int frame_height = 154; // 1.2 x the width, rounded up
// The drawing loop and the index writer both use this count. A strip's height must stay a whole
// multiple of it, or write_indexed_strip refuses the picture.
constexpr int frames = 128;
const juce::Colour accent(0xff9cdcf4);
// In radians, clockwise from the top as JUCE measures arc angles, so negative values lie on the
// left.
constexpr float sweep = 2.3561945f; // 135 degrees either side of straight up

/** The pointer angle of frame `i`: linear over the sweep, or for the bipolar strip with frame 64
    exactly at the top (64 frames to the left, 63 to the right). */
float frame_angle(int i, bool bipolar)
{
    // Frame 0 gives -135 degrees and frame 127 gives +135. With an even number of frames none
    // points straight up: frames 63 and 64 lie about 1.06 degrees either side of the top.
    if (!bipolar)
        return -sweep + 2.0f * sweep * (float)i / (float)(frames - 1);
    // The left half moves 135 / 64, about 2.11 degrees a frame, and reaches exactly 0 at frame 64.
    if (i <= 64)
        return -sweep * (float)(64 - i) / 64.0f;
    // The right half has one step fewer, so each is slightly larger, about 2.14 degrees, and frame
    // 127 still ends at +135.
    return sweep * (float)(i - 64) / 63.0f;
}

// Paints one frame from back to front, so the order of the blocks matters: the rim and face cover
// the shadow's upper part, and the pointer goes on last. Nearly all lengths are fractions of the
// frame's width.
void draw_knob_frame(juce::Graphics& g, juce::Rectangle<float> frame, int i, bool bipolar)
{
    const float size = frame.getWidth();
    // The knob is centred in the square at the top of the frame, 64 pixels down, not in the whole
    // 154-pixel height. The 26 rows below the square are left for the shadow.
    const auto centre = juce::Point<float>(frame.getCentreX(), frame.getY() + size / 2.0f);
    const float angle = frame_angle(i, bipolar);

    // Shadow below the knob, in the frame's extra height.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.45f), centre.x, centre.y + 0.42f * size,
                                           juce::Colours::transparentBlack, centre.x + 0.4f * size,
                                           centre.y + 0.42f * size, true));
    // At a width of 128 the ellipse is centred about 123 pixels down and is 38.4 high, so it ends
    // near 142, inside the 154-pixel frame.
    g.fillEllipse(juce::Rectangle<float>(0.8f * size, 0.3f * size).withCentre(centre.translated(0.0f, 0.46f * size)));

    // Track and value arcs.
    const float arc_radius = 0.44f * size;
    juce::Path track;
    track.addCentredArc(centre.x, centre.y, arc_radius, arc_radius, 0.0f, -sweep, sweep, true);
    g.setColour(juce::Colour(0xff1b1c1f));
    g.strokePath(track, juce::PathStrokeType(0.06f * size, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
    // The value arc grows from the top in the bipolar strip and from the left end of the track in
    // the other.
    const float from = bipolar ? 0.0f : -sweep;
    // Skips the arc where it has no length: unipolar frame 0 and bipolar frame 64. The nearest
    // other frames are about 0.037 radians away, far above the threshold.
    if (std::abs(angle - from) > 0.001f)
    {
        juce::Path value;
        value.addCentredArc(centre.x, centre.y, arc_radius, arc_radius, 0.0f, from, angle, true);
        g.setColour(accent);
        g.strokePath(value, juce::PathStrokeType(0.045f * size, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
    }
    if (bipolar)
    {
        g.setColour(juce::Colour(0xff6a6d72));
        g.fillEllipse(juce::Rectangle<float>(0.035f * size, 0.035f * size)
                          .withCentre({centre.x, centre.y - arc_radius - 0.055f * size}));
    }

    // Body: a dark rim, a brushed face lit from above, a thin highlight.
    const float body = 0.34f * size;
    // The rim is slightly larger than the face and sits lower, so at a width of 128 it shows about
    // 5.8 pixels below the face but only 0.6 above it.
    g.setColour(juce::Colour(0xff0b0b0c));
    g.fillEllipse(juce::Rectangle<float>(2.0f * body + 0.05f * size, 2.0f * body + 0.05f * size)
                      .withCentre(centre.translated(0.0f, 0.02f * size)));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff5c5f66), centre.x, centre.y - body,
                                           juce::Colour(0xff222326), centre.x, centre.y + body, false));
    g.fillEllipse(juce::Rectangle<float>(2.0f * body, 2.0f * body).withCentre(centre));
    // This gradient is radial, centred 0.3 body radii above the middle. Its radius of 1.1 is 0.3 +
    // 0.8, so the darkest colour falls exactly on the lower edge of the inner disc.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff45484e), centre.x, centre.y - 0.3f * body,
                                           juce::Colour(0xff2c2d31), centre.x, centre.y + 0.8f * body, true));
    g.fillEllipse(juce::Rectangle<float>(1.6f * body, 1.6f * body).withCentre(centre));
    // The outline's diameter is one pixel less than the face's, which keeps the one-pixel stroke,
    // centred on its path, within the face.
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.drawEllipse(juce::Rectangle<float>(2.0f * body - 1.0f, 2.0f * body - 1.0f).withCentre(centre), 1.0f);

    // Pointer.
    const auto point = [&](float distance)
    { return juce::Point<float>(centre.x + distance * std::sin(angle), centre.y - distance * std::cos(angle)); };
    // The point helper measures from straight up, with y growing downwards: angle 0 gives a point
    // directly above the centre, +135 degrees one to the lower right.
    juce::Path pointer;
    pointer.startNewSubPath(point(0.25f * body));
    pointer.lineTo(point(0.92f * body));
    g.setColour(juce::Colour(0xfff2f4f7));
    g.strokePath(pointer, juce::PathStrokeType(0.05f * size, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));
}

// Frame i starts at row i x 154, so the last one begins at row 19558. The image starts out
// transparent, and only the knob itself is painted.
juce::Image knob_strip(bool bipolar)
{
    juce::Image strip(juce::Image::ARGB, frame_width, frame_height * frames, true);
    juce::Graphics g(strip);
    for (int i = 0; i < frames; ++i)
        draw_knob_frame(g, juce::Rectangle<float>(0.0f, (float)(i * frame_height), (float)frame_width,
                                                  (float)frame_height), i, bipolar);
    return strip;
}

/** A vertical fader piece; the horizontal one is the same picture turned a quarter. */
juce::Image fader_piece(const juce::String& name, int w, int h)
{
    // The picture starts transparent, and a name that matches none of the branches below returns
    // it that way.
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, (float)w, (float)h);
    if (name == "back")
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff2b2d31), 0.0f, 0.0f, juce::Colour(0xff17181b),
                                               (float)w, 0.0f, false));
        g.fillRoundedRectangle(area, 0.3f * (float)w);
        g.setColour(juce::Colour(0xff0a0a0b));
        g.drawRoundedRectangle(area.reduced(0.5f), 0.3f * (float)w, 1.0f);
    }
    else if (name == "slot")
    {
        // For a width of 24 and a height of 256 the slot is 7.2 by 248.8. The corner radius of 3.6
        // is half its width, which makes the ends round.
        const auto slot = area.withSizeKeepingCentre(0.3f * (float)w, (float)h - 0.3f * (float)w);
        g.setColour(juce::Colour(0xff050506));
        g.fillRoundedRectangle(slot, 0.15f * (float)w);
        g.setColour(juce::Colours::white.withAlpha(0.08f));
        g.drawRoundedRectangle(slot.expanded(0.5f), 0.15f * (float)w, 1.0f);
    }
    else if (name == "fill")
    {
        // At 5.76 pixels for a width of 24, the bar is narrower than the 7.2-pixel slot, so a dark
        // edge stays visible on both sides when they are laid over each other.
        const auto bar = area.withSizeKeepingCentre(0.24f * (float)w, (float)h);
        g.setGradientFill(juce::ColourGradient(accent.brighter(0.3f), bar.getX(), 0.0f, accent.darker(0.35f),
                                               bar.getRight(), 0.0f, false));
        g.fillRoundedRectangle(bar, 0.1f * (float)w);
    }
    else if (name == "cap")
    {
        // The one-pixel margin leaves room for the shadow, which is the same shape moved down by
        // one pixel.
        const auto cap = area.reduced(1.0f);
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.fillRoundedRectangle(cap.translated(0.0f, 1.0f), 3.0f);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xffd9dce1), 0.0f, cap.getY(), juce::Colour(0xff6d7076),
                                               0.0f, cap.getBottom(), false));
        g.fillRoundedRectangle(cap, 3.0f);
        // Five grip lines around the middle, 3.64 pixels apart on a cap 26 pixels high.
        // Subtracting half of each line's thickness centres it on its position.
        for (int k = -2; k <= 2; ++k)
        {
            const float y = cap.getCentreY() + (float)k * 0.14f * cap.getHeight();
            g.setColour(k == 0 ? juce::Colour(0xff1a1b1e) : juce::Colours::black.withAlpha(0.25f));
            g.fillRect(cap.getX() + 3.0f, y - (k == 0 ? 1.0f : 0.5f), cap.getWidth() - 6.0f, k == 0 ? 2.0f : 1.0f);
        }
    }
    else if (name == "vu")
    {
        // Ticks on both sides of the travel; every fourth is longer and lit.
        const int ticks = 21;
        for (int k = 0; k < ticks; ++k)
        {
            // The first and last ticks keep two pixels from the edges. With a height of 256 they
            // run from 2 to 254 in steps of 12.6.
            const float y = 2.0f + (float)k * ((float)h - 4.0f) / (float)(ticks - 1);
            // Since 20 is a multiple of 4, the ticks at both ends are long ones.
            const bool major = k % 4 == 0;
            const float length = major ? 0.2f * (float)w : 0.12f * (float)w;
            g.setColour(major ? accent.withAlpha(0.9f) : juce::Colour(0xff7a7d83));
            g.fillRect(1.0f, y - 0.75f, length, 1.5f);
            g.fillRect((float)w - 1.0f - length, y - 0.75f, length, 1.5f);
        }
    }
    return image;
}

juce::Image turned(const juce::Image& vertical)
{
    juce::Image image(juce::Image::ARGB, vertical.getHeight(), vertical.getWidth(), true);
    juce::Graphics g(image);
    // The quarter turn is anticlockwise and takes (x, y) to (y, -x), above the image. Moving it
    // down by the old width gives (y, width - x), so the top of the vertical piece becomes the
    // left end.
    g.drawImageTransformed(vertical, juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi)
                                         .translated(0.0f, (float)vertical.getWidth()));
    return image;
}

bool write_png(const juce::File& folder, const juce::String& name, const juce::Image& image)
{
    const auto file = folder.getChildFile(name);
    // JUCE's FileOutputStream appends to an existing file, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream(image, out);
}
/** Writes a PNG chunk: length, type, data, CRC. */
void write_chunk(juce::OutputStream& out, const char* type, const void* data, size_t size)
{
    // The length counts the data alone, without the type or the CRC.
    out.writeIntBigEndian((int)size);
    out.write(type, 4);
    // The CRC covers the type and the data but not the length, so it starts here and is continued
    // over the data.
    auto crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // IEND passes a null pointer with size 0. For a null buffer crc32 returns its initial value,
    // which would discard the CRC of the type.
    if (size > 0)
    {
        out.write(data, size);
        crc = crc32(crc, static_cast<const Bytef*>(data), (uInt)size);
    }
    out.writeIntBigEndian((int)crc);
}

void append_big_endian(std::vector<juce::uint8>& bytes, juce::uint32 value)
{
    // PNG stores the most significant byte first: a height of 19712 (0x4D00) becomes 00 00 4D 00.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back((juce::uint8)(value >> shift));
}

/** Writes a knob strip as a PNG whose frames the skin can decode one at a time: 8-bit RGBA rows
    (unfiltered), each frame's rows compressed as a deflate segment of its own (ended by a full
    flush) and a chunk "frIX" before the image data listing the frame count, each segment's
    offset in the zlib stream and the end of the last. Every other PNG reader reads it as usual. */
bool write_indexed_strip(const juce::File& file, const juce::Image& strip)
{
    const int width = strip.getWidth(), height = strip.getHeight(), rows_per_frame = height / frames;
    if (rows_per_frame * frames != height)
        return false;
    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK)
        return false;
    // The buffer never grows, so it must hold the whole stream. A knob strip has 513 x 19712 =
    // 10,112,256 raw bytes, and the 16 bytes added per frame leave room for the flushes.
    std::vector<juce::uint8> stream(compressBound((uLong)((width * 4 + 1) * height)) + 16 * frames);
    z.next_out = stream.data();
    z.avail_out = (uInt)stream.size();
    // Ends up with one entry more than there are frames, so frame i occupies the bytes from entry
    // i up to entry i + 1.
    std::vector<juce::uint32> offsets;
    offsets.push_back(2); // after the zlib header
    std::vector<juce::uint8> row((size_t)width * 4 + 1);
    const juce::Image::BitmapData pixels(strip, juce::Image::BitmapData::readOnly);
    bool ok = true;
    for (int frame = 0; frame < frames && ok; ++frame)
        for (int y = frame * rows_per_frame; y < (frame + 1) * rows_per_frame && ok; ++y)
        {
            // As JUCE's PNG writer stores a pixel.
            row[0] = 0; // filter type "none"
            for (int x = 0; x < width; ++x)
            {
                // Reading the pixels this way requires an ARGB image, which knob_strip creates.
                // The pixel is a copy, so the strip itself stays unchanged.
                auto pixel = *reinterpret_cast<const juce::PixelARGB*>(pixels.getPixelPointer(x, y));
                // JUCE keeps colours multiplied by alpha while PNG wants them straight: a stored
                // red of 64 at alpha 128 becomes 127.
                pixel.unpremultiply();
                auto* out = row.data() + 1 + 4 * x;
                out[0] = pixel.getRed();
                out[1] = pixel.getGreen();
                out[2] = pixel.getBlue();
                out[3] = pixel.getAlpha();
            }
            const bool last_row = y == (frame + 1) * rows_per_frame - 1;
            // A full flush ends on a byte boundary and forgets the earlier data, so decoding can
            // start at the next frame. Flushing after every row would cost compression. The last
            // row finishes the stream instead.
            const int flush = !last_row ? Z_NO_FLUSH : frame == frames - 1 ? Z_FINISH : Z_FULL_FLUSH;
            z.next_in = row.data();
            z.avail_in = (uInt)row.size();
            const int result = deflate(&z, flush);
            ok = z.avail_in == 0 && (result == Z_OK || (flush == Z_FINISH && result == Z_STREAM_END));
            // After a flush, the total is where the next frame starts. Finishing also appends the
            // four-byte zlib checksum, which is subtracted so that the last entry marks the end of
            // the compressed data.
            if (ok && last_row)
                offsets.push_back(flush == Z_FINISH ? (juce::uint32)z.total_out - 4
                                                    : (juce::uint32)z.total_out);
        }
    const size_t stream_size = z.total_out;
    deflateEnd(&z);
    if (!ok)
        return false;

    // The old file is removed only once compression has succeeded, so a failure up to here leaves
    // it in place.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk())
        return false;
    const juce::uint8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.write(signature, sizeof(signature));
    std::vector<juce::uint8> header;
    append_big_endian(header, (juce::uint32)width);
    append_big_endian(header, (juce::uint32)height);
    for (juce::uint8 b : {8, 6, 0, 0, 0}) // 8 bits, RGBA, deflate, adaptive filters, not interlaced
        header.push_back(b);
    write_chunk(out, "IHDR", header.data(), header.size());
    std::vector<juce::uint8> index;
    append_big_endian(index, (juce::uint32)frames);
    for (auto offset : offsets)
        append_big_endian(index, offset);
    // The lower-case first letter marks the chunk as optional, which lets readers that do not know
    // it skip it. Its data is 4 + 129 x 4 = 520 bytes.
    write_chunk(out, "frIX", index.data(), index.size());
    // Readers join consecutive IDAT chunks, so the cuts every 262144 bytes may fall inside a
    // frame. The index offsets count within the joined stream, not within the file.
    constexpr size_t idat_size = 1 << 18;
    for (size_t at = 0; at < stream_size; at += idat_size)
        write_chunk(out, "IDAT", stream.data() + at, std::min(idat_size, stream_size - at));
    write_chunk(out, "IEND", nullptr, 0);
    // The single writes are not checked. Flushing first makes the status include errors from data
    // still held in the buffer.
    out.flush();
    return out.getStatus().wasOk();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: tq_skin_artwork <output folder>\n");
        return 2;
    }
    // A relative argument is resolved against the working directory, and an absolute path is used
    // as it is.
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (!folder.createDirectory())
        return 1;

    const juce::String back = "back", slot = "slot", fill = "fill", cap = "cap";
    struct Output
    {
        const char* name;
        juce::Image image;
    };
    // All pictures are drawn while this array is built, before the first file is written.
    const Output outputs[] = {
        {"knob_big.png", knob_strip(false)},
        {"knob_big_bipolar.png", knob_strip(true)},
        {"fader_back.png", fader_piece(back, 24, 256)},
        {"fader_slot.png", fader_piece(slot, 24, 256)},
        {"fader_fill.png", fader_piece(fill, 24, 256)},
        {"fader.png", fader_piece(cap, 48, 28)},
        {"vu_scale.png", fader_piece("vu", 48, 256)},
        {"fader_back_h.png", turned(fader_piece(back, 24, 256))},
        {"fader_slot_h.png", turned(fader_piece(slot, 24, 256))},
        {"fader_fill_h.png", turned(fader_piece(fill, 24, 256))},
        {"fader_h.png", turned(fader_piece(cap, 48, 28))},
    };
    // The name chooses the writer: a picture starting with "knob_" gets the frame index, so its
    // height must divide by the frame count. The first failure ends the run, leaving the files
    // already written.
    for (const auto& output : outputs)
        if (!(juce::String(output.name).startsWith("knob_")
                  ? write_indexed_strip(folder.getChildFile(output.name), output.image)
                  : write_png(folder, output.name, output.image)))
        {
            std::fprintf(stderr, "cannot write %s\n", output.name);
            return 1;
        }
    return 0;
}
