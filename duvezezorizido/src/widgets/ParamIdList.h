#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The parameter list of a widget in order: the comma-separated names of its
// "param" attribute (constants expanded, each resolved as a parameter name),
// else the ids of its "multi-param" range and "multiple_params" children,
// else its single "param". Throws what the parameter readers throw.
std::vector<int32_t> ReadParamIdList(const xml_tools::Node* node, const std::string& componentName,
                                     DeclarativeUI::SShared& shared);

} // namespace Vellmar::DuveZezorizIdo
