#pragma once

#include "basictools/xml/xml_tools.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

inline constexpr size_t kMappingInstrumentCount = 105;

// The range part of a destination, as texts written in the description.
struct ParamMappingRange
{
    std::string min;
    std::string max;
    std::string envYMin;
    std::string envXMid;
    std::string envYMid;
    std::string envYMax;
    std::vector<std::string> envSteps; // at most 31

    bool operator==(const ParamMappingRange&) const = default;
};

// One condition of a destination; -1.0 marks a number that is not set.
struct ParamMappingCondition
{
    std::string ifParam;
    float value = -1.0f;
    float greaterThan = -1.0f;
    float lessThan = -1.0f;
    float discreteValue = -1.0f;
    float notDiscreteValue = -1.0f;
    bool sampleActive = false;
    std::string param;
    std::string displayName;
    std::string andIf;
    float andDiscreteValue = -1.0f;
    float andNotDiscreteValue = -1.0f;
    float andValue = -1.0f;
    float andNotValue = -1.0f;
    float andGreaterThan = -1.0f;
    float andLessThan = -1.0f;
    std::string and2If;
    float and2Value = -1.0f;
    float and2NotValue = -1.0f;
    float and2DiscreteValue = -1.0f;
    float and2NotDiscreteValue = -1.0f;
    std::string elseParam;
    std::string elseDisplayName;
    ParamMappingRange range;

    bool operator==(const ParamMappingCondition&) const = default;
};

struct ParamMappingDest
{
    std::string name;
    std::string displayName;
    std::string displayParamName;
    bool selectable = true;
    ParamMappingRange range;
    std::vector<ParamMappingCondition> conditions;
    std::vector<std::pair<std::string, std::string>> layouts; // (controller name, param)

    bool operator==(const ParamMappingDest&) const = default;
};

struct ParamMappingLink
{
    std::string name;
    std::string linkedParam;
    float linkedValue = 0.0f;
    float linkedIfValue = -1.0f;
    std::string linkedParam2;
    float linkedValue2 = 1.0f;
    float linkedIfValue2 = -1.0f;

    bool operator==(const ParamMappingLink&) const = default;
};

struct ParamMappingDisplay
{
    std::string param;
    std::string displayName;
    std::string condParam; // empty: always applies
    int32_t condDiscreteValue = -1;

    bool operator==(const ParamMappingDisplay&) const = default;
};

// What a mapping node says besides its destinations.
struct ParamMappingExtras
{
    std::vector<ParamMappingLink> links;
    std::vector<std::pair<std::string, std::string>> nameSources; // (name, display_param_name)
    std::vector<ParamMappingDisplay> displays;
    std::vector<std::string> bipolars;
};

struct DefaultMappingMacro
{
    std::vector<ParamMappingDest> dests;
    std::string name;
    std::string displayParamName;
    // This macro's own links, names, displays and bipolars.
    ParamMappingExtras extras;
};

using ParamMappingDestList = std::vector<ParamMappingDest>;
struct ParamMappingInstrumentData;
using DefaultMacrosByInstrument = std::array<std::vector<DefaultMappingMacro>, kMappingInstrumentCount>;
using InstrumentDataByInstrument = std::array<ParamMappingInstrumentData, kMappingInstrumentCount>;

// The reader of the mapping description and the record of what it says per
// instrument besides the destinations. Stateless readers; they throw
// CException, std::invalid_argument or std::out_of_range on malformed input
// and leave what they filled before the throw. Thread of the configuration read.
struct ParamMappingInstrumentData : ParamMappingExtras
{
    // Replaces the lists of dests and data; true when a dest was read.
    static bool LoadDefaultParams(const xml_tools::Node* node, ParamMappingDestList& dests, ParamMappingExtras& data);
    // The product's instrument table index (1..104) of the node's "name", an
    // identifier or a full name; 0, logged, for one the table does not know.
    static int ReadInstrumentIndex(const xml_tools::Node* instrumentNode);
    static bool LoadInstruments(const xml_tools::Node* node, std::vector<ParamMappingDestList>& destsByInstrument,
                                DefaultMacrosByInstrument& macrosByInstrument, InstrumentDataByInstrument& dataByInstrument);
    // Each macro keeps its own extras; they are also appended to the
    // instrument's record, so that no macro's links or displays are lost.
    static bool LoadDefaultMappingMacros(const xml_tools::Node* node, DefaultMacrosByInstrument& macrosByInstrument,
                                         InstrumentDataByInstrument& dataByInstrument, int instrumentIndex);
    static void ReadRange(const xml_tools::Node* element, ParamMappingRange& range);
    // True when the element holds a condition; loop and second index -1 for none.
    static bool ReadCondition(const xml_tools::Node* element, ParamMappingCondition& condition, int32_t loopIndex,
                              int32_t secondIndex);
    // The first display that applies to the named parameter in the slot; the
    // condition's parameter is read through the lookups given.
    struct DisplayLookup
    {
        virtual ~DisplayLookup() = default;
        // (kind, item count, normalized value) of the named parameter of the slot.
        struct Facts
        {
            int kind = 0; // 0 continuous
            size_t items = 0;
            float value = 0.0f;
        };
        virtual std::optional<Facts> GetParamFacts(const std::string& name, uint32_t slot) const = 0;
    };
    static const ParamMappingDisplay* FindDisplay(const std::vector<ParamMappingDisplay>& displays,
                                                  const std::string& parameterName, uint32_t slot,
                                                  const DisplayLookup& lookup);
};

// Every occurrence of "IDX" replaced by the decimal index, left to right.
std::string ReplaceIndexToken(const std::string& text, const std::string& token, int32_t index);
// Item index of a stepped parameter: 0 when n < 1, else max(0, min(int(n x v), n - 1)).
int32_t MappingItemIndex(size_t itemCount, float value);

} // namespace Vellmar::WrapperLib
