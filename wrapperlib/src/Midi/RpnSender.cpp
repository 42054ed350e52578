/*
 * Turns a parameter change into RPN or NRPN messages and sends them on a MIDI port. SendRpnAction
 * chooses how the 14-bit code is made: through the descriptor's mapping, straight from the 0 to 1
 * value, or as plain 0. BuildRpnMessages then wraps the code for channel 1. A failed conversion
 * sends nothing.
 */
#include "wrapperlib/src/Midi/RpnSender.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vellmar::WrapperLib {

namespace {
constexpr std::array<std::string_view, 6> kLfoPolarityNames = {"Lfo1_Polarity_A", "Lfo1_Polarity_B",
                                                               "Lfo2_Polarity_A", "Lfo2_Polarity_B",
                                                               "Lfo3_Polarity_A", "Lfo3_Polarity_B"};
} // namespace

bool ConvertParamToRpnValue(float value, const ParamDescriptor& descriptor, uint16_t& code,
                            std::string_view versionText)
{
    const auto& mapping = descriptor.mMapping;
    // Not-a-number needs its own test, since both range comparisons are false for it.
    if (std::isnan(value) || value < mapping.minValue || value > mapping.maxValue) {
        CLog::Log("parameters", 3,
                  "Converting param to RPN or NRPN failed due to out of mapping range. Value : ", value,
                  " / Mapping Min : ", mapping.minValue, " / Mapping Max : ", mapping.maxValue);
        return false;
    }
    float d = mapping.NormalizedToValue(value);
    const float scale = descriptor.mRpnScaleFactor;
    // For these two versions the polarity parameters skip the mapping.
    if ((versionText == "1.0.5" || versionText == "1.0.6") &&
        std::find(kLfoPolarityNames.begin(), kLfoPolarityNames.end(), descriptor.mName) != kLfoPolarityNames.end())
        d = value;
    const float scaled = std::fabs(d) * 8192.0f * scale;
    // Truncated toward zero and kept in 16 bits; not-a-number counts as 0.
    const double bounded = std::isnan(scaled) ? 0.0 : std::min(static_cast<double>(scaled), 1.0e9);
    uint16_t g = static_cast<uint16_t>(static_cast<int64_t>(bounded) & 0xFFFF);
    // With scale 1, 0.5 gives 4096, lowered to 4095, and 1.0 gives 8191.
    if (d >= 0.0f) {
        if (g == 8192)
            g = 8191;
        else if (g == 4096)
            g = 4095;
    } else {
        // Negative values wrap in 14 bits: -0.5 becomes 16384 - 4096 = 12288.
        g = static_cast<uint16_t>(16384 - g);
    }
    code = g;
    // A tiny negative value truncates to 0 and lands here, so it is sent as 16383.
    if (g == 16384) {
        code = 16383;
        return true;
    }
    return g < 16384;
}

juce::MidiBuffer BuildRpnMessages(bool isNrpn, int number, uint16_t code)
{
    return juce::MidiRPNGenerator::generate(1, number, code, isNrpn, true);
}

void SendRpnAction(bool isNrpn, IMidiOutputPort& port, int number, int32_t paramId, const ParamValue& value,
                   const ParamDescriptorLookup& descriptorOf, const RpnSendSettings& settings)
{
    if (settings.rpnActionsSuppressed)
        return;
    const ParamDescriptor& descriptor = descriptorOf(paramId);
    uint16_t code = 0;
    switch (settings.rpnValueMode) {
    case 0:
        if (!ConvertParamToRpnValue(value.GetFloat(), descriptor, code, {}))
            return;
        break;
    case 1: {
        float x = value.GetFloat();
        x = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
        // Truncates: 0.5 gives 8191 and 1.0 gives 16383.
        code = static_cast<uint16_t>(x * 16383.0f);
        break;
    }
    default:
        code = 0;
        break;
    }
    CLog::Log("midi", 2, "==> MSB : ", (code / 128) & 127, " LSB : ", code & 127, " / Param : ", number,
              " / ValueNorm : ", value.GetFloat(), " / Data Sent : ", code);
    port.SendBlockOfMessagesNow(BuildRpnMessages(isNrpn, number, code));
}

} // namespace Vellmar::WrapperLib
