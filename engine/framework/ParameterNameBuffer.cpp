/*
 * Builds parameter names in a caller's fixed buffer, truncating what does not fit while still
 * counting the full length. The free functions compose names from prefix, separator, name and
 * number, and every piece goes through Append.
 */
#include "engine/framework/ParameterNameBuffer.h"

#include "engine/framework/Module.h"

#include <algorithm>
#include <cstring>

namespace Vellmar::dsp {

// A null text is treated as capacity 0, so appends only count.
ParameterNameBuffer::ParameterNameBuffer(char* text_, uint32_t capacity_, uint32_t initialWanted)
    : capacity(text_ != nullptr ? capacity_ : 0), text(text_), wanted(initialWanted)
{
    if (capacity > 0)
        text[0] = '\0';
}

void ParameterNameBuffer::Append(std::string_view piece)
{
    wanted += static_cast<uint32_t>(piece.size());
    if (capacity == 0 || length >= capacity)
        return;
    // One byte stays reserved for the terminating zero: with capacity 4, "Gain" is stored as "Gai"
    // and `wanted` grows by 4.
    const size_t room = capacity - length - 1;
    const size_t copied = std::min(room, piece.size());
    std::memcpy(text + length, piece.data(), copied);
    length += static_cast<uint32_t>(copied);
    text[length] = '\0';
}

void AppendParameterName(std::string_view prefix, std::string_view name, ParameterNameBuffer& buffer)
{
    if (!prefix.empty())
    {
        buffer.Append(prefix);
        AppendParameterSeparator(buffer);
    }
    buffer.Append(name);
}

void AppendChildParameterName(std::string_view prefix, Module& child, uint32_t localIndex, ParameterNameBuffer& buffer)
{
    if (!prefix.empty())
    {
        buffer.Append(prefix);
        AppendParameterSeparator(buffer);
    }
    child.GetParameterName(localIndex, buffer);
}

void AppendParameterSeparator(ParameterNameBuffer& buffer) { buffer.AppendSeparator(); }

void AppendParameterNumber(uint32_t number, ParameterNameBuffer& buffer)
{
    // Ten digits hold the largest uint32_t, 4294967295.
    char digits[10];
    size_t count = 0;
    // Fills from the end, lowest digit first; testing afterwards makes 0 yield one digit.
    do
    {
        digits[sizeof(digits) - 1 - count] = static_cast<char>('0' + number % 10);
        number /= 10;
        ++count;
    } while (number != 0);
    buffer.Append(std::string_view(digits + sizeof(digits) - count, count));
}

}  // namespace Vellmar::dsp
