#pragma once

// Our writer of the hardware-integration standard's parameter metadata,
// version 1: the host's pages of parameters and how some parameters are
// shown, checked and encoded as MessagePack.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib::nks::metadata::v1 {

// The id of no parameter: a place left empty in a section.
constexpr uint32_t kNoParameter = 0xFFFFFFFFu;

struct Attributes
{
    uint8_t type = 0;  // 0..4
    uint8_t style = 0; // 0..7
    uint32_t valueCount = 0;
    std::vector<std::string> displayValues;
};

// Attributes by parameter id, in ascending id order.
using ParameterDescriptiveInfo = std::map<uint32_t, Attributes>;

struct Parameter
{
    uint32_t id = kNoParameter;
    std::string name;
};

struct Section
{
    std::string name;
    std::vector<Parameter> parameters;
};

struct Group
{
    std::string name;
    std::vector<Section> sections;
};

struct ParameterNavigation
{
    std::vector<Section> performanceMode;
    std::vector<Group> groups;
};

// code 0: success. 2 to 7: an attribute breaks a rule (the first rule any
// attribute breaks, for the lowest id); 8: encoding failed; 9: no
// performance section; 10: a group without name; 11: a section without
// name; 12: a section without any parameter.
struct Result
{
    int32_t code = 0;
    std::string message;
};

// Checks, then encodes into bytes (replaced; empty unless the code is 0).
Result Write(const ParameterDescriptiveInfo& info, const ParameterNavigation& navigation, std::vector<uint8_t>& bytes);

} // namespace Vellmar::WrapperLib::nks::metadata::v1
