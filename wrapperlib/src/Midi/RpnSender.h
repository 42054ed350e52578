#pragma once

#include "basictools/ParamValue.h"
#include "wrapperlib/src/Midi/IMidiOutputPort.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace Vellmar::WrapperLib {

// The output manager's RPN settings: the suppression switch (on from
// construction, nothing turns it off) and the value mode (always 1).
struct RpnSendSettings
{
    bool rpnActionsSuppressed = true;
    int rpnValueMode = 1;
};

// A normalized value through the parameter's mapping into a signed 14-bit code
// (two's complement for negative values). False, with code untouched, when the
// value is outside the mapping's range or not a number; false also when the
// scaled code does not fit 14 bits (code then holds it).
bool ConvertParamToRpnValue(float value, const ParamDescriptor& descriptor, uint16_t& code,
                            std::string_view versionText);

// The four control changes of one RPN (100, 101, 38, 6) or NRPN (98, 99, 38, 6)
// on MIDI channel 1 at time 0. Allocates.
juce::MidiBuffer BuildRpnMessages(bool isNrpn, int number, uint16_t code);

// The controller core's descriptor of a parameter id (its default one outside the processor slots).
using ParamDescriptorLookup = std::function<const ParamDescriptor&(int32_t paramId)>;

// The rpn and nrpn senders: number is the action's item id (the RPN or NRPN
// number), paramId its parameter. Sends nothing while the settings suppress
// RPN actions. Runs with the manager's port lock held; allocates.
void SendRpnAction(bool isNrpn, IMidiOutputPort& port, int number, int32_t paramId, const ParamValue& value,
                   const ParamDescriptorLookup& descriptorOf, const RpnSendSettings& settings);

} // namespace Vellmar::WrapperLib
