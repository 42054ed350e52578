/*
 * Sends both channels through null-tolerant lookups into one copy call, so absent buffers need no
 * branch here; the third declared input is not looked up.
 */
#include "engine/fx/variant/BypassedModule.h"

#include "engine/fx/ChannelAccess.h"

#include <utility>
#include <vector>

namespace Vellmar::dsp {

BypassedModule::BypassedModule(std::string name)
    : UnitModule(std::move(name), 3, 2, std::vector<std::string>{"BypassUselessParam"})
{
}

bool BypassedModule::Process(const ProcessContext& context)
{
    for (uint32_t channel = 0; channel < 2; ++channel)
        CopyOrSilence(OutputOrNull(context, channel), InputOrNull(context, channel), context.sampleCount);
    return true;
}

}  // namespace Vellmar::dsp
