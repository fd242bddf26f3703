#include "midi/lfo/LFO.h"

#include <array>

namespace qvr_midi
{
namespace
{
using Table = std::array<int, LFO::table_size>;

/** Value of point i of each shape; the doubles are truncated toward zero as the tables require. */
int ramp_up(int i)
{
    return static_cast<int>(i / 1024.0 * 127.0);
}

int ramp_down(int i)
{
    return 127 - static_cast<int>(i / 1024.0 * 127.0);
}

int triangle(int i)
{
    return i < 512 ? static_cast<int>(i / 512.0 * 127.0)
                   : static_cast<int>(127.0 - (i - 512) / 512.0 * 127.0);
}

int square(int i)
{
    return i < 512 ? 127 : 0;
}

struct Tables
{
    std::array<Table, LFO::num_shapes> shapes{}; // shape 0 (flat) stays all zero

    Tables()
    {
        int (*const makers[])(int) = {nullptr, ramp_up, ramp_down, triangle, square};
        for (int s = 1; s < LFO::num_shapes; ++s)
            for (int i = 0; i < LFO::table_size; ++i)
                shapes[(size_t) s][(size_t) i] = makers[s](i);
    }
};

const Tables& tables()
{
    static const Tables built; // built once, by the first LFO of the process
    return built;
}
} // namespace

LFO::LFO(int lfo_index) : index(lfo_index), rate(lfo_index == 0 ? 1.0f : 3.0f)
{
    set_shape(shape);
}

void LFO::set_shape(int new_shape)
{
    shape = new_shape;
    table = get_waveform_table(new_shape);
}

const int* LFO::get_waveform_table(int shape_number) noexcept
{
    if (shape_number < 0 || shape_number >= num_shapes)
        return nullptr;
    return tables().shapes[(size_t) shape_number].data();
}

} // namespace qvr_midi
