#pragma once

#include <cstdint>
#include <string_view>

namespace Vellmar::dsp {

class Module;

// Bounded text builder owned by the caller; names of engine parameters are
// appended into it without allocating. Every append writes the terminating
// zero and adds the piece's full length to `wanted`, so a caller detects
// truncation by comparing `wanted` with `length` (or the capacity).
struct ParameterNameBuffer
{
    // capacity counts the terminating zero; text[0] is set to zero.
    ParameterNameBuffer(char* text, uint32_t capacity, uint32_t initialWanted = 0);

    void Append(std::string_view piece);
    void AppendSeparator() { Append("_"); }

    uint32_t capacity = 0;
    char* text = nullptr;
    uint32_t length = 0;
    uint32_t wanted = 0;

    std::string_view View() const { return {text, length}; }
};

using ParamNameBuffer = ParameterNameBuffer;

// Prefix, "_" and name; an empty prefix adds neither.
void AppendParameterName(std::string_view prefix, std::string_view name, ParameterNameBuffer& buffer);
// The prefix part as above, then the child's own name for its local index.
void AppendChildParameterName(std::string_view prefix, Module& child, uint32_t localIndex, ParameterNameBuffer& buffer);
void AppendParameterSeparator(ParameterNameBuffer& buffer);
// Decimal digits of the number.
void AppendParameterNumber(uint32_t number, ParameterNameBuffer& buffer);

}  // namespace Vellmar::dsp
