#pragma once

#include <string>

namespace Vellmar::DuveZezorizIdo {

// One entry of the tag menu.
struct TagMenuEntry
{
    std::string name;
    std::string displayName;
    std::string colour; // six hexadecimal digits
};

} // namespace Vellmar::DuveZezorizIdo
