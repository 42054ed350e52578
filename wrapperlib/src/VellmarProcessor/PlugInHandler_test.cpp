/*
 * Exercises the plug-in handler against a test tone engine loaded from a shared library, from
 * reading its tables to rendering, and against no engine at all for the failure and dump cases.
 * The usual path is library, factory, handler, then Init, SetUpProcessing and Process, in that
 * order, since the handler refuses set-up before Init. With 64-frame host calls and 44-frame
 * engine blocks the two sizes never line up, so the rendering tests also run the re-blocking. A
 * fault switch makes the engine misbehave on demand. Log lines from the rendering path wait in one
 * process-wide AudioThreadLog, which tests drain before reading their capture or on leaving.
 */
#include "wrapperlib/src/VellmarProcessor/PlugInHandler.h"

#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/TestEngines_test.h"

#include "basictools/CException.h"
#include "basictools/system/DynamicLibrary.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

using namespace Vellmar::WrapperLib;
using namespace Vellmar::Processor;

namespace {

struct LoadedEngine
{
    // A constructor cannot use the fatal ASSERT macros, which return from the calling function, so
    // a failed load is recorded with the library's own error text.
    explicit LoadedEngine(const std::string& path)
    {
        EXPECT_TRUE(library.Load(path)) << library.GetLastError();
        auto get = reinterpret_cast<GetProcessorFactoryFunction>(library.GetSymbol(kGetProcessorFactoryName));
        factory.reset(get());
    }
    // Declared before the factory because members are destroyed in reverse: the factory's
    // destructor is code inside the library and has to run while that is still loaded.
    DynamicLibrary library;
    std::unique_ptr<IProcessorFactory> factory;
};

// The tone's handler, set up for 44.1 kHz, with the library's fault switch.
struct PreparedTone
{
    // Init comes first because SetUpProcessing returns false on a handler that is not initialised.
    // At 44100 Hz the engine block becomes 44 samples.
    PreparedTone()
    {
        EXPECT_TRUE(faults.Loaded());
        EXPECT_TRUE(handler.Init(false));
        EXPECT_TRUE(handler.SetUpProcessing(44100.0f));
    }
    // Has to outlive the handler, which gets a raw pointer to this factory; standing first among
    // the members, it is destroyed last.
    LoadedEngine engine{testengines::Tone()};
    testengines::EngineFaults faults{testengines::Tone()};
    PlugInHandler handler{"TestTone", 91, engine.factory.get(), nullptr};
};

// 64 frames of the tone into two channels, with a note held from the first call.
struct ToneBlock
{
    // The note-on (0x90, note 60, velocity 100) has no matching note-off, so the tone goes on
    // sounding in later calls after the events are cleared. The output pointers refer to this
    // object's own vectors, so it must stay in place and the vectors must keep their storage.
    ToneBlock()
    {
        data.mData.mOutputs = outputs;
        data.mData.mOutputNumber = 2;
        data.mData.mSampleNumber = 64;
        data.mData.mTransport.mSampleRate = 44100.0f;
        data.PushMidiEvent({{0x90, 60, 100, 0}, 0, 3, 0});
    }
    bool AllFinite() const
    {
        for (const auto* channel : {&left, &right})
            for (float sample : *channel)
                if (!std::isfinite(sample))
                    return false;
        return true;
    }
    std::vector<float> left = std::vector<float>(64), right = std::vector<float>(64);
    float* outputs[2] = {left.data(), right.data()};
    ProcessDataWithBuffers data;
};

}  // namespace

// One handler takes all the rates in turn, so the order of the rows matters: the refused rate
// comes last, to show what a refusal leaves behind.
TEST(PlugInHandler, EngineBlockSizePerRateAndTheLimit)
{
    LoadedEngine engine(testengines::Tone());
    PlugInHandler handler("TestTone", 91, engine.factory.get(), nullptr);
    ASSERT_TRUE(handler.Init(false));
    EXPECT_EQ(handler.GetInfo().mInterfaceLevel, 9u);
    struct Row
    {
        float rate;
        bool accepted;
        uint32_t blockSize;
    };
    // The sizes fit 44 samples at 44100 Hz scaled with the rate: 48000 × 44 / 44100 = 47.9 gives
    // 48. The last rate is picked to land on 4096 (4105309 × 44 / 44100 = 4095.9999), the first
    // size refused, as the limit itself is excluded.
    const Row rows[] = {{44100.0f, true, 44}, {48000.0f, true, 48}, {96000.0f, true, 96},
                        {192000.0f, true, 192}, {4105309.0f, false, 4096}};
    testsupport::LogCapture log("process debug\n");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.rate);
        EXPECT_EQ(handler.SetUpProcessing(row.rate), row.accepted);
        // Checked for the refused rate too: the information record then already shows 4096,
        // although the rebufferizer has not followed.
        EXPECT_EQ(handler.GetInfo().mBlockSize, row.blockSize);
        if (row.accepted)
        {
            EXPECT_EQ(handler.GetRebufferizer().GetBlockSize(), row.blockSize);
        }
    }
    // The size of the last accepted rate, 192000 Hz, survives the refused call.
    EXPECT_EQ(handler.GetRebufferizer().GetBlockSize(), 192u);
    EXPECT_EQ(log.Matching(4, "New buffer size (4096) is bigger than max allowed (4096)").size(), 1u);
    EXPECT_EQ(log.Matching(2, "Changed rebufferized buffer size to 44 samples").size(), 1u);
}

TEST(PlugInHandler, InitReadsTablesAndUninitTwiceIsRefused)
{
    LoadedEngine engine(testengines::Tone());
    PlugInHandler handler("TestTone", 91, engine.factory.get(), nullptr);
    // Must stay ahead of Init, as it pins the refusal of a handler that has read no information
    // yet.
    EXPECT_FALSE(handler.SetUpProcessing(44100.0f));
    ASSERT_TRUE(handler.Init(false));
    EXPECT_EQ(handler.FindParamIdByName("Level"), 0u);
    EXPECT_EQ(handler.FindParamIdByName("Mode"), 1u);
    EXPECT_FALSE(handler.FindParamIdByName("Nothing").has_value());
    EXPECT_FALSE(handler.ValueCountsAbsent());
    testsupport::LogCapture log("process debug\n");
    EXPECT_TRUE(handler.Uninit());
    // The first Uninit clears the initialised state, so the second finds nothing to undo, returns
    // false and logs the error checked below.
    EXPECT_FALSE(handler.Uninit());
    EXPECT_EQ(log.Matching(4, "ERROR : Handler is not initialized, always call initialize first").size(), 1u);
}

TEST(PlugInHandler, HandlersOfOneEngineShareTheirParameterTables)
{
    LoadedEngine engine(testengines::Tone());
    PlugInHandler first("TestTone", 91, engine.factory.get(), nullptr);
    PlugInHandler second("TestTone", 91, engine.factory.get(), nullptr);
    ASSERT_TRUE(first.Init(false));
    ASSERT_TRUE(second.Init(false));
    const auto& table = first.GetParameterInfoMap(Transmission::ToProcessor);
    EXPECT_FALSE(table.empty());
    // Compares addresses, not contents: both handlers must hold the same table object, not two
    // equal copies.
    EXPECT_EQ(&second.GetParameterInfoMap(Transmission::ToProcessor), &table);
    // The other handler keeps the shared tables when one lets them go.
    EXPECT_TRUE(first.Uninit());
    EXPECT_TRUE(first.GetParameterInfoMap(Transmission::ToProcessor).empty());
    EXPECT_FALSE(first.FindParamIdByName("Level").has_value());
    EXPECT_EQ(second.FindParamIdByName("Level"), 0u);
    // The reference was obtained through the first handler, which has since let go of its tables.
    // It is still valid only because the second handler shares their ownership.
    EXPECT_EQ(second.GetParameterInfoMap(Transmission::ToProcessor).size(), table.size());
}

// Instances started at once on two threads: the handler of the later one
// takes the tables the other built, with the same flags.
TEST(PlugInHandlerThreaded, HandlersInitialisedAtOnceShareOneTableAndReadTheSameFlags)
{
    // Both handlers are built before the thread starts, so only the two Init calls can overlap.
    LoadedEngine engine(testengines::Tone());
    PlugInHandler first("TestTone", 91, engine.factory.get(), nullptr);
    PlugInHandler second("TestTone", 91, engine.factory.get(), nullptr);
    bool firstInit = false;
    std::thread other([&] { firstInit = first.Init(false); });
    const bool secondInit = second.Init(false);
    // The join orders the other thread's write to firstInit before the read below; without it the
    // plain bool would be a data race.
    other.join();
    ASSERT_TRUE(firstInit);
    ASSERT_TRUE(secondInit);
    EXPECT_EQ(&first.GetParameterInfoMap(Transmission::ToProcessor),
              &second.GetParameterInfoMap(Transmission::ToProcessor));
    // This flag lives in each handler, not in the shared tables, so a handler that adopts
    // ready-made tables must still arrive at the same value by itself.
    EXPECT_FALSE(first.ValueCountsAbsent());
    EXPECT_FALSE(second.ValueCountsAbsent());
    EXPECT_EQ(second.FindParamIdByName("Mode"), 1u);
    EXPECT_EQ(second.GetInfo().mInterfaceLevel, first.GetInfo().mInterfaceLevel);
    EXPECT_EQ(second.GetRebufferizer().GetBlockSize(), first.GetRebufferizer().GetBlockSize());
}

// With the legacy flag the same engine that otherwise reports level 9 ends up with level 0 and
// block size 0, while its output count is still read.
TEST(PlugInHandler, LegacyInfoTreatsTheEngineAsLevelOne)
{
    LoadedEngine engine(testengines::Tone());
    PlugInHandler handler("TestTone", 16, engine.factory.get(), nullptr);
    ASSERT_TRUE(handler.Init(true));
    EXPECT_EQ(handler.GetInfo().mInterfaceLevel, 0u);
    EXPECT_EQ(handler.GetInfo().mOutputNumber, 2u);
    EXPECT_EQ(handler.GetInfo().mBlockSize, 0u);
}

// With a null factory the constructor creates no processor, so construction succeeds and the
// failure shows only in Init, as false and a log line rather than an exception.
TEST(PlugInHandler, WithoutProcessorInitFails)
{
    testsupport::LogCapture log("process debug\n");
    PlugInHandler handler("none", 91, nullptr, nullptr);
    EXPECT_FALSE(handler.Init(false));
    EXPECT_EQ(log.Matching(4, "Processor has not been initialized").size(), 1u);
}

TEST(PlugInHandler, ADuplicateParameterNameFailsInitNamingTheOperation)
{
    LoadedEngine engine(testengines::Tone());
    testengines::EngineFaults faults(testengines::Tone());
    ASSERT_TRUE(faults.Loaded());
    PlugInHandler handler("TestTone", 91, engine.factory.get(), nullptr);
    testsupport::LogCapture log("process debug\n");
    // Set after the handler is built, so the fault acts on Init's reading of the parameters: index
    // 1 then carries the name "Level" as well.
    faults.Set(5);
    std::string message;
    std::string source;
    try
    {
        handler.Init(false);
        // Reached only when Init returns normally; without it a missing exception would surface
        // merely as an empty message below.
        ADD_FAILURE() << "no CException thrown";
    }
    catch (const Vellmar::CException& error)
    {
        message = testsupport::MessageOf(error);
        source = testsupport::SourceOf(error);
    }
    // The switch belongs to the library, not to this handler, so it is put back before any check.
    faults.Set(0);
    EXPECT_EQ(message, "[PluginHandler] Duplicate param name found in processor during initialisation");
    EXPECT_EQ(testsupport::SourceNameOf(source), "Vellmar::WrapperLib::PlugInHandler::Init");
    // The source ends in a number after the operation's name; a 0 there would mean that no real
    // position was recorded.
    EXPECT_NE(source, "(Vellmar::WrapperLib::PlugInHandler::Init:0)");
    EXPECT_EQ(log.Matching(4, "Duplicate param name: Level, idx: 1").size(), 1u);
    EXPECT_FALSE(handler.IsInitialized());
}

TEST(PlugInHandler, ProcessRendersTheToneThroughTheRebufferizerWithoutAllocating)
{
    LoadedEngine engine(testengines::Tone());
    PlugInHandler handler("TestTone", 91, engine.factory.get(), nullptr);
    ASSERT_TRUE(handler.Init(false));
    ASSERT_TRUE(handler.SetUpProcessing(44100.0f));
    std::vector<float> left(64), right(64);
    float* outputs[] = {left.data(), right.data()};
    ProcessDataWithBuffers data;
    data.mData.mOutputs = outputs;
    data.mData.mOutputNumber = 2;
    data.mData.mSampleNumber = 64;
    data.mData.mTransport.mSampleRate = 44100.0f;
    data.PushMidiEvent({{0x90, 60, 100, 0}, 0, 3, 0});
    data.PushParameterChange({0, 0, 0.75f});
    ASSERT_TRUE(handler.Process(data));  // warm-up
    // The second call carries no events, so what it sounds comes from the note and the level that
    // the engine kept from the first.
    data.ClearEvents();
    {
        // Counts only while in scope, so the warm-up call and the test's own vectors stay out of
        // the figure.
        testsupport::ScopedAllocationCheck allocations;
        ASSERT_TRUE(handler.Process(data));
        EXPECT_EQ(allocations.Count(), 0u);
    }
    // The first engine block sounded 0.75 and came out one engine block late: 64 + 44 = 108.
    EXPECT_FLOAT_EQ(left[0], 0.75f);
    EXPECT_FLOAT_EQ(right[63], 0.75f);
    // The first call renders one block of 44 and leaves 64 − 44 = 20 frames waiting; with 64 more
    // that makes 84, enough for one further block, and 40 remain.
    EXPECT_EQ(handler.GetSamplesInLastCall(), 44u);
    // Hands on the lines still queued in the shared log, so that they do not turn up in a later
    // test's capture.
    AudioThreadLog::GetInstance().Drain();
}

TEST(PlugInHandler, DiscreteScalingBothWays)
{
    const int32_t evenSteps[] = {0, 2, 4};
    EngineParamDescriptor automatic{"Mode", 1, Transmission::ToProcessor, true, 3, {}, true};
    EngineParamDescriptor explicitSteps{"Mode", 1, Transmission::ToProcessor, true, 3, evenSteps, false};
    struct Row
    {
        const EngineParamDescriptor* descriptor;
        uint32_t m;
        bool toEngine;
        float input;
        bool ok;
        float result;
    };
    const Row rows[] = {
        {&automatic, 0, true, 0.5f, true, 0.5f},     {&automatic, 0, true, 1.0f, true, 1.0f},
        {&explicitSteps, 5, true, 0.5f, true, 0.5f}, {&explicitSteps, 5, false, 0.5f, true, 0.5f},
        {&explicitSteps, 5, false, 0.3f, true, 0.0f}, {&explicitSteps, 2, true, 1.0f, false, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m << " " << row.input << " " << row.toEngine);
        if (row.toEngine)
        {

            // Starts at a value that no row expects, so the failing row also proves that the
            // output is written, with the unscaled input.
            float out = -1.0f;
            EXPECT_EQ(PlugInHandler::ScaleParamValueToIProcessor(*row.descriptor, row.input, row.m, out), row.ok);
            EXPECT_FLOAT_EQ(out, row.result);
        }
        else
        {
            // This direction has no success flag, so the row's ok column is not checked here.
            EXPECT_FLOAT_EQ(PlugInHandler::ScaleIProcessorValueToParam(*row.descriptor, row.input, row.m), row.result);
        }
    }
    EngineParamDescriptor continuous{"Level", 0, Transmission::ToProcessor, false, 0, {}, true};
    float out = 0.0f;
    EXPECT_TRUE(PlugInHandler::ScaleParamValueToIProcessor(continuous, 0.37f, 0, out));
    EXPECT_FLOAT_EQ(out, 0.37f);
    // A single value leaves no range to divide by (1 − 1 = 0), so every input maps to 0 and the
    // call still succeeds; a count of zero, below, is refused.
    EngineParamDescriptor single{"One", 1, Transmission::ToProcessor, true, 1, {}, true};
    EXPECT_TRUE(PlugInHandler::ScaleParamValueToIProcessor(single, 0.8f, 0, out));
    EXPECT_FLOAT_EQ(out, 0.0f);
    EngineParamDescriptor empty{"Empty", 1, Transmission::ToProcessor, true, 0, {}, true};
    EXPECT_FALSE(PlugInHandler::ScaleParamValueToIProcessor(empty, 0.8f, 0, out));
    AudioThreadLog::GetInstance().Drain();
}

TEST(PlugInHandler, APacketWhoseScalingFailsCarriesTheUnscaledValue)
{
    LoadedEngine engine(testengines::Tone());
    PlugInHandler handler("TestTone", 91, engine.factory.get(), nullptr);
    ParameterPacket packet;
    EngineParamDescriptor level{"Level", 0, Transmission::ToProcessor, false, 0, {}, true};
    // Before Init the parameter table is empty, so even a valid id is refused.
    EXPECT_FALSE(handler.CreateParameterPacket(level, 0.5f, packet));
    ASSERT_TRUE(handler.Init(false));
    EXPECT_TRUE(handler.CreateParameterPacket(level, 0.5f, packet));
    EXPECT_EQ(packet.mId, 0u);
    EXPECT_FLOAT_EQ(packet.mValue, 0.5f);
    // "Mode" has three engine steps; an explicit step 4 cannot be mapped: the
    // packet is made with the normalized input.
    const int32_t steps[] = {0, 2, 4};
    EngineParamDescriptor mode{"Mode", 1, Transmission::ToProcessor, true, 3, steps, false};
    EXPECT_TRUE(handler.CreateParameterPacket(mode, 1.0f, packet));
    EXPECT_EQ(packet.mId, 1u);
    EXPECT_FLOAT_EQ(packet.mValue, 1.0f);
    // A second unmappable input that is not an end value: 0.9 falls on the last step, 4, and comes
    // through as 0.9, which shows that the input is passed on and not clamped to 1.
    EXPECT_TRUE(handler.CreateParameterPacket(mode, 0.9f, packet));
    EXPECT_FLOAT_EQ(packet.mValue, 0.9f);
    EXPECT_TRUE(handler.CreateParameterPacket(mode, 0.5f, packet));
    // The mappable case: 0.5 picks step 2, the highest of the engine's three values, so 2 / (3 −
    // 1) = 1.0.
    EXPECT_FLOAT_EQ(packet.mValue, 1.0f);
    EngineParamDescriptor unknown{"Unknown", 77, Transmission::ToProcessor, false, 0, {}, true};
    EXPECT_FALSE(handler.CreateParameterPacket(unknown, 0.5f, packet));
    AudioThreadLog::GetInstance().Drain();
}

// The tone's handler over a table of its own: "Mode" (three engine steps) at
// index 1 and a parameter the engine left unnamed at index 9.
class OwnTableHandler : public PlugInHandler
{
public:
    using PlugInHandler::PlugInHandler;
    // Packet creation looks parameters up through this virtual call, so the override swaps the
    // table while Init still reads the real engine.
    const ParameterTable& GetParameterInfoMap(Transmission) const override { return table; }

    ParameterTable table = [] {
        ParameterTable t;
        ParameterInfo mode{};
        std::strcpy(mode.mName, "Mode");
        mode.mFlags = 3;
        t[1] = mode;
        // Present but without a name, so id 9 takes a different refusal path from an id that is
        // missing altogether.
        t[9] = ParameterInfo{};
        return t;
    }();
};

// A refused packet and a value the packet cannot map are logged after the
// source location and the operation's name.
TEST(PlugInHandler, PacketLogsBeginWithTheSourceLocationAndTheOperation)
{
    LoadedEngine engine(testengines::Tone());
    OwnTableHandler handler("TestTone", 91, engine.factory.get(), nullptr);
    ASSERT_TRUE(handler.Init(false));
    static const int32_t steps[] = {0, 2, 4};
    struct Row
    {
        const char* what;
        EngineParamDescriptor descriptor;
        float value;
        bool made;
        std::string message;
    };
    // The map size of 2 in the first message is the two entries of the handler's own table. The
    // last row logs an error and still makes its packet, since a failed mapping does not refuse
    // it.
    const Row rows[] = {
        {"absent", {"Unknown", 77, Transmission::ToProcessor, false, 0, {}, true}, 0.5f, false,
         "processor param id 77 (Unknown) not found on audio engine (map size is 2) 'TestTone'"},
        {"unnamed", {"Unnamed", 9, Transmission::ToProcessor, false, 0, {}, true}, 0.5f, false,
         "error paramid unknown"},
        {"unmappable", {"Mode", 1, Transmission::ToProcessor, true, 3, steps, false}, 1.0f, true, "couldnot map"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A fresh capture for each row, so the count of one line below is not mixed with earlier
        // rows.
        testsupport::LogCapture log("internal debug\nprocess debug\nparameters debug\n");
        ParameterPacket packet;
        EXPECT_EQ(handler.CreateParameterPacket(row.descriptor, row.value, packet), row.made);
        // The messages are queued when the packet is made; the capture sees them only after this
        // drain.
        AudioThreadLog::GetInstance().Drain();
        const std::vector<std::string> lines = log.Matching(4, row.message);
        ASSERT_EQ(lines.size(), 1u);
        const std::string& line = lines[0];
        const size_t message = line.find(" [CreateParameterPacket] " + row.message);
        ASSERT_NE(message, std::string::npos) << line;
        const std::string file = "PlugInHandler.cpp:";
        // Searches backwards from the operation's name for the nearest file name, so the text
        // between the two is just the line number: "PlugInHandler.cpp:120 [CreateParameterPacket]"
        // would yield "120".
        const size_t location = line.rfind(file, message);
        ASSERT_NE(location, std::string::npos) << line;
        const std::string number = line.substr(location + file.size(), message - location - file.size());
        EXPECT_FALSE(number.empty()) << line;
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << line;
        // The separator "| " is two characters long, hence the offset: nothing may stand between
        // it and the file name.
        EXPECT_EQ(line.find("| " + file), location - 2) << "the message begins with the location: " << line;
    }
}

TEST(PlugInHandler, ANonFiniteBlockIsSilencedAndTheEngineStartsAgainFromRest)
{
    PreparedTone tone;
    PlugInHandler& handler = tone.handler;
    ToneBlock block;
    ASSERT_TRUE(handler.Process(block.data));
    block.data.ClearEvents();
    // Taken as a baseline because the engine may already have been reset during set-up.
    const int resetsBefore = tone.faults.Resets();

    tone.faults.Set(1);
    ASSERT_TRUE(handler.Process(block.data));
    tone.faults.Set(0);
    EXPECT_TRUE(block.AllFinite());
    // Exactly one more, as this call completes a single engine block: 20 frames left over plus 64
    // make 84, less than two blocks of 44.
    EXPECT_EQ(tone.faults.Resets(), resetsBefore + 1);
    EXPECT_EQ(handler.GetNonFiniteResetCount(), 1u);

    // Two calls are needed to get clear of the silence. Output runs one block late, so the
    // silenced block covers frames 88 to 131 and its last four samples open the first of these
    // calls.
    ASSERT_TRUE(handler.Process(block.data));
    ASSERT_TRUE(handler.Process(block.data));
    EXPECT_TRUE(block.AllFinite());
    EXPECT_FLOAT_EQ(block.left[63], 0.5f);
    EXPECT_EQ(handler.GetNonFiniteResetCount(), 1u);
    AudioThreadLog::GetInstance().Drain();
}

#if defined(__SSE__)
// Each call of 64 frames completes at least one 44-frame engine block, so every mode really passes
// through the engine. All five values keep the floating-point exceptions masked, so none of them
// can trap.
TEST(PlugInHandler, TheCallersFloatingPointModeIsKeptAcrossAnEngineBlock)
{
    PreparedTone tone;
    PlugInHandler& handler = tone.handler;
    ToneBlock block;
    const unsigned int original = _mm_getcsr();
    // Default; flush-to-zero and denormals-are-zero; each alone; rounding toward zero.
    for (unsigned int mode : {0x1F80u, 0x9FC0u, 0x9F80u, 0x1FC0u, 0x7F80u})
    {
        SCOPED_TRACE(mode);
        _mm_setcsr(mode);
        const bool processed = handler.Process(block.data);
        // The low six bits are sticky flags that ordinary arithmetic sets, so they may differ
        // after the call without the mode having changed.
        const unsigned int after = _mm_getcsr() & ~0x3Fu;  // without the exception flags
        // Restored before the checks, so that neither the test framework nor later tests run with
        // the altered rounding or flushing.
        _mm_setcsr(original);
        EXPECT_TRUE(processed);
        EXPECT_EQ(after, mode);
    }
    AudioThreadLog::GetInstance().Drain();
}
#endif

namespace {

// "Sun Dec 20 07:05:09 2026" without its blanks, plus ".dumplog".
std::string DumpFileNameAt(std::time_t when)
{
    // Formats the time like the C library's date text, then drops every blank, including the
    // padding that %e puts before a one-digit day. The example above becomes
    // "SunDec2007:05:092026.dumplog".
    std::tm local{};
    localtime_r(&when, &local);
    char text[64] = {};
    std::strftime(text, sizeof(text), "%a %b %e %H:%M:%S %Y", &local);
    std::string name;
    for (const char* c = text; *c != '\0'; ++c)
        if (*c != ' ')
            name += *c;
    return name + ".dumplog";
}

}  // namespace

TEST(PlugInHandler, ADumpIsWrittenToTheCurrentFolderUnderItsTimeStamp)
{
    testsupport::TempFolder folder;
    testsupport::LogCapture log("external debug\n");
    PlugInHandler handler("none", 91, nullptr, nullptr);
    // Holds a zero byte, a 0xFF and a line feed, so a dump treated as text would differ. The
    // explicit length keeps all 14 bytes and drops only the literal's terminator; a plain string
    // conversion would stop after "dump".
    constexpr char kBytes[] = "dump\0\x01\xff\n bytes";
    const std::string bytes(kBytes, sizeof(kBytes) - 1);
    std::vector<std::string> written;
    std::string expectedBefore, expectedAfter;
    {
        testsupport::ScopedWorkingDirectory inFolder(folder.path);
        // The clock may pass a second during the dump, so the name is worked out before and after
        // it and either one is accepted.
        expectedBefore = DumpFileNameAt(std::time(nullptr));
        handler.DumpData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        expectedAfter = DumpFileNameAt(std::time(nullptr));
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            written.push_back(entry.path().filename().string());
    }
    // Fatal on purpose: with no file written, front() below would be called on an empty vector.
    ASSERT_EQ(written.size(), 1u);
    const std::string& name = written.front();
    EXPECT_TRUE(name == expectedBefore || name == expectedAfter) << name;
    EXPECT_EQ(testsupport::ReadFile(folder / name), bytes);
    EXPECT_EQ(log.Matching(2, "Dump data in file " + name).size(), 1u);
    std::filesystem::remove(folder / name);
}

TEST(PlugInHandler, ADumpThatCannotBeOpenedIsReportedAndWritesNothing)
{
    testsupport::TempFolder folder;
    const std::string gone = folder.MakeFolder("gone");
    testsupport::LogCapture log("external debug\n");
    PlugInHandler handler("none", 91, nullptr, nullptr);
    const uint8_t bytes[] = {1, 2, 3};
    {
        // A current folder that no longer exists refuses every new file.
        testsupport::ScopedWorkingDirectory inFolder(gone);
        // Done after entering the folder, as one that is gone could not be entered. POSIX systems
        // allow removing an empty current folder, and creating a file there then fails.
        std::filesystem::remove(gone);
        handler.DumpData(bytes, sizeof(bytes));
    }
    EXPECT_EQ(log.Matching(4, "File failed to open").size(), 1u);
    // Holds only because "gone" was itself removed; it also shows that the dump did not fall back
    // to the parent folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}
