/*
 * Checks both directions of RPN and NRPN traffic: received bytes are joined into one message, and
 * a parameter value is split into four control changes. The conversion tests call
 * ConvertParamToRpnValue directly. The sending tests go through SendRpnAction with a recording
 * port and a lookup that returns a local descriptor, so the exact bytes can be compared. Most
 * sending tests switch suppression off in their own settings, because default settings send
 * nothing.
 */
#include "wrapperlib/src/Midi/MidiFakePorts_test.h"
#include "wrapperlib/src/Midi/MidiRPN.h"
#include "wrapperlib/src/Midi/RpnSender.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Vellmar::WrapperLib;

namespace {
// Records each block's control changes as {status, controller, value, time}.
struct ControlChangePort : MidiTesting::RecordingPort
{
    // Flattens the block into integers, so a whole transmission can be compared in one
    // expectation. It returns true so that the sender sees a port that accepts everything.
    bool SendBlockOfMessagesNow(const juce::MidiBuffer& buffer) override
    {
        ++blocks;
        for (const juce::MidiMessageMetadata event : buffer) {
            const juce::uint8* data = event.data;
            bytes.push_back({data[0], data[1], data[2], event.samplePosition});
        }
        return true;
    }
    // Counts calls rather than events: one action must arrive as a single block of four messages.
    int blocks = 0;
    std::vector<std::array<int, 4>> bytes; // status, controller, value, time
};

// The defaults leave the scale neutral and give a name without a special rule, so a test sets only
// what it is about.
ParamDescriptor MakeDescriptor(float min, float max, float scale = 1.0f, const char* name = "Cutoff")
{
    ParamDescriptor descriptor;
    descriptor.mMapping.minValue = min;
    descriptor.mMapping.maxValue = max;
    descriptor.mRpnScaleFactor = scale;
    descriptor.mName = name;
    return descriptor;
}
} // namespace

// Seven bits come from each byte: number 0 * 128 + 5 = 5, value 64 * 128 + 0 = 8192. A successful
// build resets the four bytes to 0xFF and clears isNrpn, while the channel stays, so the next
// sequence has to bring all its bytes again.
TEST(MidiRPN, BuildMessageJoinsTheFourBytes)
{
    MidiRPN rpn;
    rpn.paramMsb = 0;
    rpn.paramLsb = 5;
    rpn.dataMsb = 64;
    rpn.dataLsb = 0;
    rpn.channel = 3;
    rpn.isNrpn = true;
    const RpnMessage message = rpn.BuildMessage();
    EXPECT_TRUE(message.valid);
    EXPECT_EQ(message.number, 5);
    EXPECT_EQ(message.value, 8192);
    EXPECT_TRUE(message.isNrpn);
    EXPECT_EQ(message.channel, 3);
    EXPECT_EQ(rpn.paramMsb, 0xFF);
    EXPECT_EQ(rpn.paramLsb, 0xFF);
    EXPECT_EQ(rpn.dataMsb, 0xFF);
    EXPECT_EQ(rpn.dataLsb, 0xFF);
    EXPECT_FALSE(rpn.isNrpn);
    EXPECT_EQ(rpn.channel, 3);

    // The top of the range: 127 * 128 + 127 = 16383, so dividing by 16383 gives exactly full
    // scale.
    rpn.paramMsb = 127;
    rpn.paramLsb = 127;
    rpn.dataMsb = 127;
    rpn.dataLsb = 127;
    const RpnMessage highest = rpn.BuildMessage();
    EXPECT_EQ(highest.number, 16383);
    EXPECT_EQ(highest.value, 16383);
    EXPECT_FLOAT_EQ(highest.value / 16383.0f, 1.0f);
}

// Each of the four bytes is made invalid in turn. A failed build must leave the state as it was,
// so that a sequence still being received can be completed.
TEST(MidiRPN, IncompleteSequencesAreInvalidAndKept)
{
    for (int missing = 0; missing < 4; ++missing) {
        SCOPED_TRACE(missing);
        MidiRPN rpn;
        uint8_t* bytes[] = {&rpn.paramMsb, &rpn.paramLsb, &rpn.dataMsb, &rpn.dataLsb};
        // 128 is the first value beyond seven bits and differs from the reset value 0xFF, so this
        // covers the range limit too. The other bytes get distinct values, which would reveal a
        // mix-up.
        for (int i = 0; i < 4; ++i)
            *bytes[i] = i == missing ? 128 : static_cast<uint8_t>(i + 1);
        rpn.isNrpn = true;
        EXPECT_FALSE(rpn.BuildMessage().valid);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(*bytes[i], i == missing ? 128 : i + 1);
        EXPECT_TRUE(rpn.isNrpn);
    }
}

TEST(RpnSender, ConvertsThroughTheMapping)
{
    struct Case
    {
        float value;
        float min;
        float max;
        float scale;
        bool valid;
        uint16_t code;
    };
    // Each row's d is the mapped value times the scale. For 0.25 on -1 to 1, d is -1 + 0.25 * 2 =
    // -0.5, and the negative code wraps to 16384 - 4096 = 12288. The last row does not fit 14
    // bits: the call fails, yet the code still holds 24576.
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 1.0f, true, 8191},   // d 1.0
        {0.5f, 0.0f, 1.0f, 1.0f, true, 4095},   // d 0.5
        {0.25f, -1.0f, 1.0f, 1.0f, true, 12288}, // d -0.5
        {0.0f, -1.0f, 1.0f, 1.0f, true, 8192},  // d -1: 16384 - 8192
        {0.0f, 0.0f, 1.0f, 1.0f, true, 0},
        {1.0f, 0.0f, 1.0f, 2.0f, true, 16383}, // 16384 becomes 16383
        {1.0f, 0.0f, 1.0f, 3.0f, false, 24576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ParamDescriptor descriptor = MakeDescriptor(c.min, c.max, c.scale);
        // Starts at 1 so that the row expecting 0 proves the code was really written.
        uint16_t code = 1;
        EXPECT_EQ(ConvertParamToRpnValue(c.value, descriptor, code, {}), c.valid);
        EXPECT_EQ(code, c.code);
    }
}

TEST(RpnSender, OutOfMappingValuesAreRefused)
{
    testsupport::LogCapture capture("parameters warning\n");
    const ParamDescriptor descriptor = MakeDescriptor(0.0f, 1.0f);
    for (float value : {-0.1f, 1.5f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        // 77 is a marker that must survive, since a refused value may not touch the output.
        uint16_t code = 77;
        capture.lines.clear();
        EXPECT_FALSE(ConvertParamToRpnValue(value, descriptor, code, {}));
        EXPECT_EQ(code, 77);
        // The warning is checked only while the log level is active; the refusal itself is checked
        // in either case.
        if (testsupport::LogCapture::Active("parameters", 3)) {
            EXPECT_EQ(capture.Matching(3, "Converting param to RPN or NRPN failed due to out of mapping range. "
                                          "Value : ").size(),
                      1u);
        }
    }
}

// The reversed mapping separates the two paths. With version 1.0.5 the value 1.0 is used directly
// and gives 8191; with 1.0.7 it passes the mapping, becomes 0.0 and gives 0.
TEST(RpnSender, LfoPolarityTakesTheValueItselfForTwoVersions)
{
    ParamDescriptor descriptor = MakeDescriptor(0.0f, 1.0f, 1.0f, "Lfo2_Polarity_B");
    descriptor.mMapping.isReversed = true; // the mapping would give 0.0 for 1.0
    uint16_t code = 0;
    ASSERT_TRUE(ConvertParamToRpnValue(1.0f, descriptor, code, "1.0.5"));
    EXPECT_EQ(code, 8191);
    ASSERT_TRUE(ConvertParamToRpnValue(1.0f, descriptor, code, "1.0.7"));
    EXPECT_EQ(code, 0);
}

TEST(RpnSender, SendsFourControlChangesOnChannelOne)
{
    struct Case
    {
        bool isNrpn;
        float value;
        int code;
    };
    const ParamDescriptor descriptor = MakeDescriptor(0.0f, 1.0f);
    const ParamDescriptorLookup lookup = [&](int32_t) -> const ParamDescriptor& { return descriptor; };
    // Value mode 1 skips the mapped conversion and spreads 0 to 1 over the full 14 bits: 0.5 *
    // 16383 is 8191.5, cut to 8191. Values beyond the ends are clamped instead of refused, and
    // not-a-number becomes 0.
    for (const Case c : {Case{false, 0.5f, 8191}, Case{true, 0.5f, 8191}, Case{false, 1.2f, 16383},
                         Case{true, -0.1f, 0}, Case{false, std::numeric_limits<float>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.value);
        ControlChangePort port;
        // Number 0x0201 is 513, which splits into 513 >> 7 = 4 and 513 & 127 = 1. It was picked so
        // that the two halves differ.
        SendRpnAction(c.isNrpn, port, 0x0201, 4, ParamValue(c.value), lookup,
                      RpnSendSettings{false, 1});
        EXPECT_EQ(port.blocks, 1);
        const int lsbController = c.isNrpn ? 0x62 : 0x64;
        const int msbController = c.isNrpn ? 0x63 : 0x65;
        // The order matters here: the number goes out first, low half before high half, then the
        // value, also low half first. Code 8191 leaves as 127 and 63.
        EXPECT_EQ(port.bytes, (std::vector<std::array<int, 4>>{{0xB0, lsbController, 0x01, 0},
                                                               {0xB0, msbController, 0x04, 0},
                                                               {0xB0, 0x26, c.code & 0x7F, 0},
                                                               {0xB0, 0x06, c.code >> 7, 0}}));
    }
}

TEST(RpnSender, SuppressedActionsSendAndLogNothing)
{
    testsupport::LogCapture capture("midi debug\nparameters debug\n");
    const ParamDescriptor descriptor = MakeDescriptor(0.0f, 1.0f);
    // Shows that suppression is decided before the descriptor is looked up, not just before
    // sending.
    int lookups = 0;
    const ParamDescriptorLookup lookup = [&](int32_t) -> const ParamDescriptor& {
        ++lookups;
        return descriptor;
    };
    ControlChangePort port;
    capture.lines.clear();
    SendRpnAction(false, port, 5, 4, ParamValue(0.5f), lookup, RpnSendSettings{});
    SendRpnAction(true, port, 5, 4, ParamValue(0.5f), lookup, RpnSendSettings{});
    EXPECT_EQ(port.blocks, 0);
    EXPECT_EQ(lookups, 0);
    EXPECT_TRUE(capture.lines.empty());
}

// Mode 0 uses the mapped conversion, so 1.5 is refused and no block leaves, where mode 1 would
// clamp it. For 0.5 the code is 4095, sent as 127 and 31.
TEST(RpnSender, MappedModeSendsNothingOutsideTheRange)
{
    const ParamDescriptor descriptor = MakeDescriptor(0.0f, 1.0f);
    const ParamDescriptorLookup lookup = [&](int32_t) -> const ParamDescriptor& { return descriptor; };
    ControlChangePort port;
    SendRpnAction(false, port, 5, 4, ParamValue(1.5f), lookup, RpnSendSettings{false, 0});
    EXPECT_EQ(port.blocks, 0);
    SendRpnAction(false, port, 5, 4, ParamValue(0.5f), lookup, RpnSendSettings{false, 0});
    ASSERT_EQ(port.bytes.size(), 4u);
    EXPECT_EQ(port.bytes[2][2] + 128 * port.bytes[3][2], 4095);
    ControlChangePort other;
    // A mode other than 0 and 1 still sends the four messages, with a value of 0.
    SendRpnAction(false, other, 5, 4, ParamValue(0.5f), lookup, RpnSendSettings{false, 7});
    ASSERT_EQ(other.bytes.size(), 4u);
    EXPECT_EQ(other.bytes[2][2] + other.bytes[3][2], 0);
}
