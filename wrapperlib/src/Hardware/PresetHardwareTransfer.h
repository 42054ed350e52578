#pragma once

#include "wrapperlib/src/Params/SampleExportHelper.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Vellmar::WrapperLib {

// One instrument slot as the sample-export lookup sees it: its instrument
// number and, when it runs a samples manager, the filler of that manager's
// description (empty without one).
struct SampleExportSlot
{
    uint32_t instrumentId = 0;
    std::function<void(SampleExportDescription&)> describe;
};
using SampleExportSlots = std::array<SampleExportSlot, 3>;

// The sample-export description of an instrument number, into out (which is
// left as it is when the answer is false):
// - 91 (this product): the first slot's samples manager, whatever that slot
//   holds; false without one;
// - otherwise the first slot holding the number: its samples manager, or
//   false without one;
// - otherwise the samples-manager declaration of "<instrument name>_actions.xml"
//   found in the resource folders (SampleExportScan); false without file or
//   declaration. A file that cannot be read is logged
//   ("description", error) and gives false.
// Loading or message thread; reads files, allocates.
bool FindSampleExportDescription(int32_t instrumentNumber, const SampleExportSlots& slots,
                                 SampleExportDescription& out);

} // namespace Vellmar::WrapperLib
