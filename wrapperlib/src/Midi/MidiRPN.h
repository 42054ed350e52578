#pragma once

#include <cstdint>

namespace Vellmar::WrapperLib {

// One incoming RPN or NRPN joined from its control changes.
struct RpnMessage
{
    uint16_t number = 0; // paramMsb * 128 + paramLsb
    uint16_t value = 0;  // dataMsb * 128 + dataLsb
    bool isNrpn = false;
    int32_t channel = 0;
    bool valid = false;
};

// The four bytes of an incoming RPN or NRPN, collected by the controller core
// from control changes 99/101 (paramMsb), 98/100 (paramLsb), 6 (dataMsb) and
// 38 (dataLsb); a byte of 128 or more is a part not received yet. Used from one
// thread at a time; allocates nothing.
class MidiRPN
{
public:
    static constexpr uint8_t kMissing = 0xFF;

    virtual ~MidiRPN() = default;

    // Invalid, and the record unchanged, while a part is missing. Otherwise the
    // message, and the four bytes return to missing (channel kept).
    RpnMessage BuildMessage();

    uint8_t paramMsb = kMissing;
    uint8_t paramLsb = kMissing;
    uint8_t dataMsb = kMissing;
    uint8_t dataLsb = kMissing;
    int32_t channel = 0;
    bool isNrpn = false;
};

} // namespace Vellmar::WrapperLib
