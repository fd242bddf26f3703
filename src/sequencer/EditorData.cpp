/*
 * Text and XML helpers for step data: rows of 0/1 switches, colon-separated numbers and lookup of
 * child elements by tag. The readers accept malformed text without failing and return exactly the
 * requested number of entries, so callers can index the result by step.
 */
#include "sequencer/SeqText.h"

#include <limits>
#include <string>

namespace qvr_midi::seq_text
{

// Skips leading whitespace, takes one optional sign and stops at the first non-digit: " -12x"
// gives -12, and text without digits gives 0.
int read_int(juce::StringRef text)
{
    auto p = text.text;
    while (!p.isEmpty() && p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    constexpr long long limit = std::numeric_limits<int>::max();
    long long value = 0;
    // Accumulation stops once the value passes the int limit, so it cannot overflow long long. The
    // result is then clamped, with the negative side reaching one further, to -2147483648.
    for (; !p.isEmpty() && p.isDigit(); ++p)
        if (value <= limit)
            value = value * 10 + (long long)(*p - '0');
    if (value > limit)
        value = negative ? limit + 1 : limit;
    return (int)(negative ? -value : value);
}

// Any character but '1' means off. "101" with a count of 5 gives on, off, on, off, off; surplus
// characters are ignored.
std::vector<bool> read_bits(const juce::String& text, size_t count)
{
    std::vector<bool> bits(count, false);
    auto p = text.getCharPointer();
    for (size_t i = 0; i < count && !p.isEmpty(); ++i, ++p)
        bits[i] = *p == '1';
    return bits;
}

juce::String bits_text(const std::vector<bool>& bits, size_t count)
{
    // The row's digits are made first and become one text: every state save writes these rows,
    // and appending a digit at a time measures and copies the text each time.
    std::string digits(count, '0');
    for (size_t i = 0; i < count && i < bits.size(); ++i)
        if (bits[i])
            digits[i] = '1';
    return juce::String(digits.data(), digits.size());
}

// Reads what append_value writes. An empty field counts as 0, so "5::7:" with a count of 4 gives
// 5, 0, 7, 0.
std::vector<int> read_values(const juce::String& text, size_t count)
{
    std::vector<int> values(count, 0);
    auto p = text.getCharPointer();
    for (size_t i = 0; i < count && !p.isEmpty(); ++i)
    {
        auto end = p;
        while (!end.isEmpty() && *end != ':')
            ++end;
        values[i] = read_int(juce::String(p, end));
        p = end;
        if (!p.isEmpty())
            ++p;
    }
    return values;
}

void append_value(juce::String& text, int value)
{
    text << juce::String(value) << ":";
}

// Looks at direct children only. The pointer belongs to `parent` and is valid only while that
// element lives.
const juce::XmlElement* child_tagged(const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName() == tag)
            return child;
    return nullptr;
}

std::vector<const juce::XmlElement*> children_tagged(const juce::XmlElement& parent, const juce::String& tag)
{
    std::vector<const juce::XmlElement*> found;
    for (auto* child : parent.getChildIterator())
        if (child->getTagName() == tag)
            found.push_back(child);
    return found;
}

} // namespace qvr_midi::seq_text
