#include "controls/EmbeddedTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace qvr_gui
{

struct Embedded_Typeface::Face
{
    Face(const void* data, size_t size)
    {
        if (FT_Init_FreeType(&library) != 0)
        {
            library = nullptr;
            return;
        }
        if (FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data), (FT_Long)size, 0, &face) != 0)
            face = nullptr;
    }

    ~Face()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }

    /** Font units per unit of the typeface's height. */
    float height() const { return (float)(face->ascender - face->descender); }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

namespace
{
/** The outline's contours as a path, each point scaled by `scale` (y turned downwards). A point
    "on" the curve ends a line; a conic point is the control of a quadratic to the next on-point,
    or to the midpoint with the next conic point (TrueType's implied on-points); two cubic points
    and an on-point make a cubic. False for a cubic run that does not end on an on-point. */
bool outline_to_path(const FT_Outline& outline, float scale, juce::Path& path)
{
    const auto px = [&](int i) { return scale * (float)outline.points[i].x; };
    const auto py = [&](int i) { return -scale * (float)outline.points[i].y; };
    const auto tag = [&](int i) { return FT_CURVE_TAG(outline.tags[i]); };

    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c)
    {
        const int last = outline.contours[c];
        for (int p = first; p <= last; ++p)
        {
            const float x = px(p), y = py(p);
            if (p == first)
            {
                if (tag(p) == FT_CURVE_TAG_CONIC)
                {
                    // A contour that starts off the curve starts at its last point, or midway to
                    // it when that one is off the curve too.
                    float sx = px(last), sy = py(last);
                    if (tag(last) != FT_CURVE_TAG_ON)
                    {
                        sx = (x + sx) * 0.5f;
                        sy = (y + sy) * 0.5f;
                    }
                    path.startNewSubPath(sx, sy);
                }
                else
                {
                    path.startNewSubPath(x, y);
                }
            }

            if (tag(p) == FT_CURVE_TAG_ON)
            {
                if (p != first)
                    path.lineTo(x, y);
            }
            else if (tag(p) == FT_CURVE_TAG_CONIC)
            {
                const int next = p == last ? first : p + 1;
                float ex = px(next), ey = py(next);
                if (tag(next) == FT_CURVE_TAG_CONIC)
                {
                    ex = (x + ex) * 0.5f;
                    ey = (y + ey) * 0.5f;
                }
                else
                {
                    ++p; // the on-point ends this curve
                }
                path.quadraticTo(x, y, ex, ey);
            }
            else if (tag(p) == FT_CURVE_TAG_CUBIC)
            {
                const int second = p + 1;
                const int end = p == last - 1 ? first : p + 2;
                if (p >= last || tag(second) != FT_CURVE_TAG_CUBIC || tag(end) != FT_CURVE_TAG_ON)
                    return false;
                path.cubicTo(x, y, px(second), py(second), px(end), py(end));
                p += 2;
            }
        }
        path.closeSubPath();
        first = last + 1;
    }
    return true;
}
} // namespace

Embedded_Typeface::Embedded_Typeface(const void* data, size_t size) : face(std::make_unique<Face>(data, size))
{
    if (!is_open())
        return;
    const auto* f = face->face;
    setCharacteristics(juce::String(juce::CharPointer_UTF8(f->family_name)),
                       juce::String(juce::CharPointer_UTF8(f->style_name)), (float)f->ascender / face->height(), L' ');
}

Embedded_Typeface::~Embedded_Typeface() = default;

bool Embedded_Typeface::is_open() const noexcept
{
    return face != nullptr && face->face != nullptr;
}

bool Embedded_Typeface::loadGlyphIfPossible(juce::juce_wchar character)
{
    if (!is_open())
        return false;
    auto* f = face->face;
    const auto index = FT_Get_Char_Index(f, (FT_ULong)character);
    constexpr auto flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING;
    if (FT_Load_Glyph(f, index, flags) != 0 || f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    const float height = face->height();
    const float scale = 1.0f / height;
    juce::Path shape;
    if (!outline_to_path(f->glyph->outline, scale, shape))
        return false;
    addGlyph(character, shape, (float)f->glyph->metrics.horiAdvance * scale);

    // The pairs this glyph starts, with every character of the face.
    if (FT_HAS_KERNING(f))
    {
        FT_UInt right_index = 0;
        for (auto right = FT_Get_First_Char(f, &right_index); right_index != 0;
             right = FT_Get_Next_Char(f, right, &right_index))
        {
            FT_Vector kerning;
            if (FT_Get_Kerning(f, index, right_index, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
                addKerningPair(character, (juce::juce_wchar)right, (float)kerning.x / height);
        }
    }
    return true;
}

} // namespace qvr_gui
