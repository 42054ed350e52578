#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::JsonData {

// The record of one tag file; its JSON keys are the field names.
struct Tag
{
    int32_t version = 1; // written as 1
    int32_t idx = 0;     // menu position
    std::string name;    // the key by which tags are matched
    std::string display_name;
    std::string color;   // six hexadecimal digits
    bool show_in_menu = true;
    std::vector<std::string> presets;
};

} // namespace Vellmar::DuveZezorizIdo::JsonData
