#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace qvr_gui
{

/** A film strip PNG whose frames are decoded one at a time, when first drawn. A knob strip is
    the skin's largest picture and a page shows a few of its frames: decoding the whole strip
    made the first paint of an opening editor wait for it.

    The artwork tool writes such strips: 8-bit RGBA, not interlaced, the image data's zlib stream
    cut by full flushes into one deflate segment per frame (so that each can be inflated on its
    own), and before the image data a private chunk "frIX" that lists the frames: the frame count,
    then for each frame the byte offset of its segment in the zlib stream, then the offset where
    the last segment ends (4-byte big-endian numbers each). The file stays a plain PNG for every
    other reader. A picture without a valid index is not taken (read gives null): it is decoded
    whole as any other picture. The pixels are those JUCE's PNG reader gives for the same file. */
class Indexed_Strip
{
public:
    /** The strip held in `file_bytes` (a whole PNG file) when the file is well-formed (every chunk's
        CRC, the header, an index of `frames` frames within the image data), else null. Nothing is
        decoded yet. */
    static std::unique_ptr<Indexed_Strip> read(const juce::MemoryBlock& file_bytes, int frames);

    /** The strip at its full size (ARGB, premultiplied); only decoded frames hold their pixels. */
    const juce::Image& get_image() const { return image; }

    /** Decodes frame `frame` into the image unless it is decoded already; false when the frame
        is out of range or its data is damaged (its pixels are then not to be drawn). */
    bool decode(int frame);

private:
    Indexed_Strip() = default;

    juce::MemoryBlock stream;          ///< the image data's zlib stream (the IDAT chunks joined)
    std::vector<juce::uint32> offsets; ///< each frame's segment, then the end of the last
    std::vector<bool> decoded;         ///< by frame
    std::vector<juce::uint8> filtered; ///< one frame's rows as stored (filter byte + RGBA)
    juce::Image image;
    int width = 0, rows_per_frame = 0;
};

} // namespace qvr_gui
