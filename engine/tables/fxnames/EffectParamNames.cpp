/*
 * Copies a list of name views into owned strings, keeping their order.
 */
#include "engine/tables/fxnames/EffectParamNames.h"

namespace Vellmar::dsp {

std::vector<std::string> ParameterNameList(std::span<const std::string_view> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}

}  // namespace Vellmar::dsp
