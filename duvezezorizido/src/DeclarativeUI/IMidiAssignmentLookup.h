#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// What the editor's learn records read of the MIDI assignment model: the
// controllers a parameter is learned to. Implemented by the plug-in core's
// assignment manager; message thread.
class IMidiAssignmentLookup
{
public:
    virtual ~IMidiAssignmentLookup() = default;
    // The (controller 0..129, channel 0..15) pairs assigned to the parameter
    // on a side (false: main); with nonExclusiveOnly, only the non-exclusive
    // ones. Empty when none.
    virtual std::vector<std::pair<int, int>> GetAssignmentsForParam(int32_t paramId, bool side,
                                                                    bool nonExclusiveOnly) const = 0;
    // True when the host side's per-controller parameters cover exactly this
    // many channels and controllers per channel.
    virtual bool CheckAssignmentTableSize(int channels, int controllers) const = 0;
};

} // namespace Vellmar::DuveZezorizIdo
