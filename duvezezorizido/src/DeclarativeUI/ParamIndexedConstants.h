#pragma once

#include "basictools/xml/xml_tools.h"

#include <string>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

class SShared;

// A constant whose value follows a discrete parameter: the definition names
// the parameter ("param") and holds one child per item of it, each with its
// "val"; the value is the "val" of the child at the parameter's current item
// index. The parameter is read once, through a controller the build's
// generator makes for the call. Throws CException when a child has no "val",
// when the children do not match the items, or without a generator.
std::string GetParamIndexedString(const xml_tools::Node* element, const std::string& constantName, SShared& context);
// The same "val" evaluated over the numeric constants.
double GetParamIndexedDouble(const xml_tools::Node* element, const std::string& constantName, SShared& context);

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
