/*
 * Turns a PNG film strip into an image whose frames are filled in on demand. read checks the file
 * once, joins its IDAT data, keeps the frame offsets from the frIX chunk and allocates the
 * full-size image. decode later inflates one frame's segment, undoes the row filters and writes
 * the pixels into that frame's band of the image, relying on the bounds that read has checked. The
 * working buffer and the decoded flags are members changed without a lock, so calls on one strip
 * must not overlap.
 */
#include "controls/skins/IndexedStrip.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace qvr_gui
{
namespace
{
constexpr juce::uint8 png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
/** The largest strip taken (a larger one is decoded whole, as any picture). */
constexpr juce::uint64 max_pixels = 1u << 26;

// Builds the value byte by byte, so neither alignment nor the host's byte order matters: 00 00 01
// 02 gives 258. Four bytes must be readable at p.
juce::uint32 big_endian(const juce::uint8* p)
{
    return ((juce::uint32)p[0] << 24) | ((juce::uint32)p[1] << 16) | ((juce::uint32)p[2] << 8) | p[3];
}

/** PNG's Paeth predictor. */
int paeth(int a, int b, int c)
{
    // Picks the neighbour (left a, above b, above-left c) nearest to a + b - c. For a = 10, b =
    // 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c wins. Ties must go to a,
    // then b, or the result would differ from the encoder's.
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

/** Undoes the filter of one row of `bytes` bytes in place; `prior` is the row above, already
    unfiltered (null for none: then only the filters that ignore it are valid). */
bool unfilter(int type, juce::uint8* row, const juce::uint8* prior, int bytes)
{
    // The left neighbour of a byte is the same channel one pixel back, hence four bytes. Sums wrap
    // at 256: 200 + 100 is stored as 44.
    constexpr int bpp = 4;
    switch (type)
    {
    case 0:
        return true;
    case 1:
        for (int i = bpp; i < bytes; ++i)
            row[i] = (juce::uint8)(row[i] + row[i - bpp]);
        return true;
    case 2:
        if (prior == nullptr)
            return false;
        for (int i = 0; i < bytes; ++i)
            row[i] = (juce::uint8)(row[i] + prior[i]);
        return true;
    case 3:
        if (prior == nullptr)
            return false;
        for (int i = 0; i < bytes; ++i)
            row[i] = (juce::uint8)(row[i] + (((i >= bpp ? row[i - bpp] : 0) + prior[i]) >> 1));
        return true;
    case 4:
        if (prior == nullptr)
            return false;
        for (int i = 0; i < bytes; ++i)
            row[i] = (juce::uint8)(
                row[i] + paeth(i >= bpp ? row[i - bpp] : 0, prior[i], i >= bpp ? prior[i - bpp] : 0));
        return true;
    default:
        return false;
    }
}
} // namespace

std::unique_ptr<Indexed_Strip> Indexed_Strip::read(const juce::MemoryBlock& file_bytes, int frames)
{
    const auto* bytes = static_cast<const juce::uint8*>(file_bytes.getData());
    const size_t size = file_bytes.getSize();
    if (frames < 1 || size < sizeof(png_signature) ||
        std::memcmp(bytes, png_signature, sizeof(png_signature)) != 0)
        return nullptr;

    std::unique_ptr<Indexed_Strip> strip(new Indexed_Strip());
    juce::uint32 height = 0;
    bool header = false, ended = false;
    size_t pos = sizeof(png_signature);
    // A chunk takes 12 bytes besides its data (length, type, CRC). Testing for them here keeps
    // size - pos - 12 from wrapping in the length check.
    while (!ended && pos + 12 <= size)
    {
        const juce::uint32 length = big_endian(bytes + pos);
        if (length > size - pos - 12)
            return nullptr;
        const auto* type = bytes + pos + 4;
        const auto* data = type + 4;
        // The CRC covers type and data but not the length field, hence length + 4 bytes from type.
        if (crc32(crc32(0, nullptr, 0), type, length + 4) != big_endian(data + length))
            return nullptr;
        const auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (!header)
        {
            // 8-bit RGBA, compression 0, filter method 0, not interlaced.
            if (!is("IHDR") || length != 13 || data[8] != 8 || data[9] != 6 || data[10] != 0 ||
                data[11] != 0 || data[12] != 0)
                return nullptr;
            strip->width = (int)big_endian(data);
            height = big_endian(data + 4);
            if (strip->width <= 0 || strip->width > 16384 || height == 0 ||
                height % (juce::uint32)frames != 0 || (juce::uint64)strip->width * height > max_pixels)
                return nullptr;
            header = true;
        }
        else if (is("frIX"))
        {
            // The count, one offset per frame and the end offset make frames + 2 numbers: 128
            // frames need 520 bytes.
            if (length != 4 * (juce::uint32)(frames + 2) || big_endian(data) != (juce::uint32)frames)
                return nullptr;
            strip->offsets.resize((size_t)frames + 1);
            for (int i = 0; i <= frames; ++i)
                strip->offsets[(size_t)i] = big_endian(data + 4 * (i + 1));
        }
        else if (is("IDAT"))
            strip->stream.append(data, length);
        else if (is("IEND"))
            ended = true;
        pos += 12 + (size_t)length;
    }
    if (!ended || strip->offsets.empty())
        return nullptr;

    // A zlib stream of deflate without a preset dictionary, its segments in order within it.
    const auto* stream = static_cast<const juce::uint8*>(strip->stream.getData());
    // The two header bytes, read as one big-endian number, must be a multiple of 31: 0x789c is
    // 30876 = 31 * 996.
    if (strip->stream.getSize() < 2 || (stream[0] & 0x0f) != 8 || (stream[1] & 0x20) != 0 ||
        ((stream[0] << 8) | stream[1]) % 31 != 0)
        return nullptr;
    const auto& offsets = strip->offsets;
    // Segments start after the two header bytes. With the strictly rising order checked next, this
    // keeps each segment non-empty and inside the stream, which decode does not check again.
    if (offsets.front() < 2 || offsets.back() > strip->stream.getSize())
        return nullptr;
    for (size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] <= offsets[i - 1])
            return nullptr;

    strip->rows_per_frame = (int)(height / (juce::uint32)frames);
    strip->decoded.assign((size_t)frames, false);
    // Not cleared: a frame's pixels are written when it is decoded, and pages never written
    // cost no memory.
    strip->image = juce::Image(juce::Image::ARGB, strip->width, (int)height, false);
    return strip;
}

bool Indexed_Strip::decode(int frame)
{
    if (frame < 0 || frame >= (int)decoded.size())
        return false;
    if (decoded[(size_t)frame])
        return true;

    const size_t row_bytes = (size_t)width * 4, stride = row_bytes + 1;
    const size_t expected = stride * (size_t)rows_per_frame;
    filtered.resize(expected + 1); // one spare byte: a segment that holds more fails below
    z_stream z{};
    // Negative window bits select raw deflate, since a segment has no zlib header of its own.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = static_cast<juce::uint8*>(stream.getData()) + offsets[(size_t)frame];
    z.avail_in = offsets[(size_t)frame + 1] - offsets[(size_t)frame];
    z.next_out = filtered.data();
    z.avail_out = (uInt)filtered.size();
    const int result = inflate(&z, Z_SYNC_FLUSH);
    // A segment cut by a flush ends with Z_OK, one holding the final block with Z_STREAM_END. All
    // input must be used up, so the last offset has to stop before the stream's checksum.
    const bool whole =
        (result == Z_OK || result == Z_STREAM_END) && z.avail_in == 0 && z.total_out == expected;
    inflateEnd(&z);
    if (!whole)
        return false;

    const juce::Image::BitmapData pixels(image, 0, frame * rows_per_frame, width, rows_per_frame,
                                         juce::Image::BitmapData::writeOnly);
    // The first row of a frame never refers to the frame above, or frames could not be decoded in
    // any order.
    const juce::uint8* prior = nullptr;
    for (int y = 0; y < rows_per_frame; ++y)
    {
        auto* row = filtered.data() + stride * (size_t)y;
        // Pixels are copied only after all rows are unfiltered, so a bad filter byte leaves the
        // image untouched and the frame unflagged.
        if (!unfilter(row[0], row + 1, prior, (int)row_bytes))
            return false;
        prior = row + 1;
    }
    // As JUCE's PNG reader converts each pixel.
    for (int y = 0; y < rows_per_frame; ++y)
    {
        const auto* source = filtered.data() + stride * (size_t)y + 1;
        auto* dest = pixels.getLinePointer(y);
        for (int x = 0; x < width; ++x, source += 4, dest += pixels.pixelStride)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*>(dest);
            pixel->setARGB(source[3], source[0], source[1], source[2]);
            pixel->premultiply();
        }
    }
    decoded[(size_t)frame] = true;
    return true;
}

} // namespace qvr_gui
