#pragma once

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <string>
#include <vector>

// The small XML file of a local preset: a "rootnode" with "protection",
// "size" and one "param" element per saved parameter. Pure functions; any
// thread; they allocate only their results.
namespace Vellmar::DuveZezorizIdo::LocalPresetFile {

// One saved parameter, as written.
struct Param
{
    int32_t position = 0;      // "id": the parameter's place in the work list
    std::string value;         // "value", already encoded
    std::string displayName;   // "param-name", written with verbose
    std::string mappedValue;   // "mapped-value", written with verbose when not empty
    bool hasMappedValue = false;
};

// One "param" element read back: its work-list index and value text.
struct ReadParam
{
    size_t index = 0;
    std::string value;
};

// The printed document (declaration, one element a line, tab indentation)
// with protection flag "User".
std::string Write(const std::vector<Param>& params, bool verbose);

// Why a "rootnode" cannot be loaded; empty when it can, with its count.
std::string Validate(const xml_tools::Node* root, int32_t& count);

// True only for protection flag "Factory"; unknown is true when the flag is
// neither "Factory" nor "User" (taken as "User").
bool IsFactory(const xml_tools::Node* root, bool& unknown);

// The "param" elements in document order, at most count of them: an "id"
// gives the index, else the number read so far. False when an element lacks
// "value" (missingValue set) or there are more than count (tooMany set).
bool ReadParams(const xml_tools::Node* root, size_t count, std::vector<ReadParam>& out, bool& missingValue,
                bool& tooMany);

// The "value" of a numeric parameter: the normalized value with six decimals.
std::string NumberText(double value);
// The "value" of a sample path: the path without the samples root in front,
// empty when it lies elsewhere or the root is empty.
std::string RelativeSamplePath(const std::string& path, const std::string& samplesRoot);

} // namespace Vellmar::DuveZezorizIdo::LocalPresetFile
