/*
 * Builds the log text for a name index past a container's parameters, counting the own parameters
 * it would need: index 30 after 25 child parameters needs 6.
 */
#include "engine/framework/ModuleContainer.h"

#include <sstream>

namespace Vellmar::dsp {

std::string DescribeContainerNameOutOfBounds(uint32_t index, uint32_t childParameterTotal, uint32_t ownParameterCount)
{
    std::ostringstream text;
    text << "ModuleContainer::GetParameterName: paramId " << index << " out of bounds. " << "Accessing "
         << (index - childParameterTotal + 1) << " additional parameters but only " << ownParameterCount
         << " ModuleParam are initialized";
    return text.str();
}

}  // namespace Vellmar::dsp
