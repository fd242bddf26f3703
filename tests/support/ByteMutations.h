#pragma once
// Random edits of a byte string, the steps the mutation fuzzers of the loaders build their edits
// from: seeded, so that a run can be repeated. Header only: the tuning fuzzer is built on its own
// by a script, without the test libraries.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tq_test
{

/** Seeded random edits of a byte string (a document or a dump). */
class Byte_Mutations
{
public:
    using Bytes = std::string;

    explicit Byte_Mutations(std::uint64_t seed) : rng(seed) {}

    /** A number below `n` (0 when `n` is 0). */
    size_t pick(size_t n) { return n == 0 ? 0 : (size_t)(rng() % n); }

    /** Flips one bit of one byte. */
    void flip_bit(Bytes& input)
    {
        if (!input.empty())
            input[pick(input.size())] ^= (char)(1u << pick(8));
    }

    /** Sets one byte to a random value. */
    void random_byte(Bytes& input)
    {
        if (!input.empty())
            input[pick(input.size())] = (char)pick(256);
    }

    /** Deletes up to `longest` bytes from a random place. */
    void delete_range(Bytes& input, size_t longest)
    {
        if (input.empty())
            return;
        const auto at = pick(input.size());
        input.erase(at, 1 + pick(std::min<size_t>(longest, input.size() - at)));
    }

    /** Copies up to `longest` bytes of the input to a random place, while it is shorter than
        `largest`. */
    void duplicate_range(Bytes& input, size_t longest, size_t largest)
    {
        if (input.empty() || input.size() >= largest)
            return;
        const auto at = pick(input.size());
        const auto length = 1 + pick(std::min<size_t>(longest, input.size() - at));
        input.insert(pick(input.size() + 1), input.substr(at, length));
    }

    /** Inserts a piece of another input of `corpus` at a random place. */
    void splice(Bytes& input, const std::vector<Bytes>& corpus)
    {
        const auto& other = corpus[pick(corpus.size())];
        if (other.empty())
            return;
        const auto at = pick(other.size());
        input.insert(pick(input.size() + 1), other.substr(at, 1 + pick(other.size() - at)));
    }

    /** Inserts one of `tokens` at a random place. */
    template <size_t N> void insert_token(Bytes& input, const char* const (&tokens)[N])
    {
        const auto* token = tokens[pick(N)];
        input.insert(pick(input.size() + 1), token);
    }

private:
    std::mt19937_64 rng;
};

} // namespace tq_test
