#pragma once
// The documents tq_write_child writes, shared with the test that kills it: the test knows each
// file's exact bytes from the generation their first line names.

#include <juce_core/juce_core.h>

#include <array>
#include <string>

namespace tq_test
{

/** File `n` of the child's folder. */
inline juce::File write_child_file(const juce::File& folder, int n)
{
    return folder.getChildFile("file_" + juce::String(n) + ".txt");
}

/** The first line of the document of file `n` in generation `generation`: 40 bytes. */
inline std::string write_child_header(int n, long long generation)
{
    auto padded = [](long long value, size_t width)
    {
        auto digits = std::to_string(value);
        return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
    };
    return "tq-write " + padded(n, 4) + " " + padded(generation, 25) + "\n";
}

/** Which of the eight bodies the document of file `n` in generation `generation` holds. */
inline size_t write_child_body(int n, long long generation)
{
    return (size_t)((n * 3 + generation) % 8);
}

/** The document of file `n` in generation `generation`: a first line naming both, one of eight
    bodies of lines of letters (256 KiB to 1 MiB, made once, so that the child spends its time
    writing), then "end". */
inline std::string write_child_document(int n, long long generation)
{
    static const auto bodies = []
    {
        std::array<std::string, 8> made;
        juce::Random random(4711);
        for (auto& body : made)
        {
            const int lines = 4096 + random.nextInt(12288);
            body.reserve((size_t)lines * 64);
            for (int i = 0; i < lines; ++i)
            {
                const int first = random.nextInt(26);
                for (int c = 0; c < 63; ++c)
                    body += (char)('a' + (first + c) % 26);
                body += '\n';
            }
        }
        return made;
    }();
    return write_child_header(n, generation) + bodies[write_child_body(n, generation)] + "end\n";
}

/** The generation the first line of a document of file `n` names, or -1 when it names another
    file or none. */
inline long long write_child_generation(const std::string& text, int n)
{
    const auto first = juce::String(text.substr(0, text.find('\n')));
    juce::StringArray words;
    words.addTokens(first, " ", "");
    if (words.size() != 3 || words[0] != "tq-write" || words[1].getIntValue() != n ||
        !words[2].containsOnly("0123456789") || words[2].isEmpty())
        return -1;
    return words[2].getLargeIntValue();
}

} // namespace tq_test
