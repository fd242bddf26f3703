#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace qvr_gui
{

/** A TrueType face read from memory with FreeType, its glyphs loaded as they are first drawn.

    JUCE's own loader for a face in memory goes through its list of the system's fonts, whose first
    use scans every font folder of the machine (hundreds of files on a desktop); the editor draws
    all of its text with the one face it carries, so it reads that face alone. Outlines, advance
    widths, kerning and ascent are taken as JUCE's loader takes them (unhinted outlines in font
    units, scaled by the face's height), so text draws the same either way. */
class Embedded_Typeface : public juce::CustomTypeface
{
public:
    /** Reads the face in `data` (kept by the caller for the typeface's lifetime). is_open() tells
        whether FreeType could read it. */
    Embedded_Typeface(const void* data, size_t size);
    ~Embedded_Typeface() override;

    /** Whether the face was read; a typeface that is not open has no glyphs. */
    bool is_open() const noexcept;

    /** Loads the outline, advance and kerning of `character` when the face has it. */
    bool loadGlyphIfPossible(juce::juce_wchar character) override;

private:
    struct Face;
    std::unique_ptr<Face> face;

    JUCE_DECLARE_NON_COPYABLE(Embedded_Typeface)
};

} // namespace qvr_gui
