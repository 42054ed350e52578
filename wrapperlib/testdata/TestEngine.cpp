// Small engine libraries for the engine-hosting tests, exported through the
// engine's own factory entry. TEST_ENGINE_ECHO builds the echo processor
// (the main slot: sums its four inputs and scales them by "Gain"); otherwise
// the tone processor (a part: a constant "Level" on both outputs while a note
// is held). Both render in the engine's blocks of
// max(4, 4 x round(rate x 11 / 44100)) samples. TEST_ENGINE_PRE adds to the
// tone a pre-processor factory ("Drive", "PresetLoading", "Shape") whose
// processors record every value and data call they receive. TestEngineSetFault
// makes every processor of a library misbehave: 1 renders NaN, 2 sends a
// 9,216-byte data packet for "Meter" after every block, 3 holds a block
// rendered on the thread named "Slot B" until the fault changes, 4 refuses
// every parameter value, 5 gives the second parameter the first one's name.
// TestEngineRecordTo names to the host, in order, each processor destroyed
// (by the rank of its making), each factory destroyed and the library's
// unloading.

#include "processorsdk/IProcessorFactory.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

using namespace Vellmar::Processor;

namespace {

struct ParamSpec
{
    const char* name;
    float value;
    uint32_t valueCount;
};

#ifdef TEST_ENGINE_ECHO
constexpr ParamSpec kParams[] = {{"Gain", 1.0f, 0}, {"Mode", 0.0f, 3}, {"Meter", 0.0f, 0}, {"Loading", 0.0f, 0}};
constexpr const char* kName = "TestEcho";
constexpr uint32_t kInputs = 4;
#else
constexpr ParamSpec kParams[] = {{"Level", 0.5f, 0}, {"Mode", 0.0f, 3}, {"Meter", 0.0f, 0}, {"Loading", 0.0f, 0}};
constexpr const char* kName = "TestTone";
constexpr uint32_t kInputs = 0;
#endif
constexpr uint32_t kParamCount = sizeof kParams / sizeof kParams[0];
constexpr ParamSpec kPreParams[] = {{"Drive", 0.0f, 0}, {"PresetLoading", 0.0f, 0}, {"Shape", 0.0f, 4}};
constexpr uint32_t kPreParamCount = sizeof kPreParams / sizeof kPreParams[0];

// Calls seen by the pre-processors: parameter index and value (data calls: the byte count).
struct PreCall
{
    int index;
    float value;
};
constexpr int kPreCallCapacity = 256;
PreCall gPreCalls[kPreCallCapacity];
std::atomic<int> gPreCallCount{0};
void RecordPreCall(uint32_t index, float value)
{
    const int at = gPreCallCount.fetch_add(1);
    if (at < kPreCallCapacity)
        gPreCalls[at] = {static_cast<int>(index), value};
}

std::atomic<int> gFault{0};
std::atomic<int> gMade{0};
// The host's recorder; called from destructors, the last time while the library unloads.
std::atomic<void (*)(const char*)> gRecord{nullptr};
void Record(const std::string& event)
{
    if (void (*record)(const char*) = gRecord.load())
        record(event.c_str());
}
std::atomic<int> gResets{0};
uint8_t gLargePacket[9216];

class TestProcessor final : public IProcessor_V9
{
public:
    explicit TestProcessor(bool preProcessor = false) : pre(preProcessor), rank(gMade.fetch_add(1) + 1)
    {
        mInfo->mInputNumber = kInputs;
        mInfo->mOutputNumber = 2;
        mInfo->mFeedbackNumber = 0;
        GetInfo_V6()->mMinSampleRate = 8000.0f;
        GetInfo_V6()->mMaxSampleRate = 8000000.0f;
        for (uint32_t i = 0; i < kParamCount; ++i)
            values[i] = kParams[i].value;
    }

    ~TestProcessor() override { Record("processor " + std::to_string(rank)); }

    uint32_t GetParameterCount() override { return pre ? kPreParamCount : kParamCount; }
    bool SetSampleRate(const float* rate) override
    {
        sampleRate = *rate;
        return true;
    }
    uint32_t GetBlockSize(float rate) override
    {
        const auto blocks = static_cast<uint32_t>(std::lround(rate * 11.0 / 44100.0));
        return std::max<uint32_t>(4, 4 * blocks);
    }
    bool GetParameterValue(uint32_t index, float* value) override
    {
        if (index >= kParamCount)
            return false;
        *value = values[index];
        return true;
    }
    bool SetParameterValue(uint32_t index, float value) override
    {
        if (index >= GetParameterCount() || gFault.load() == 4)
            return false;
        if (pre)
            RecordPreCall(index, value);
        values[index] = value;
        return true;
    }
    bool SetParameterData(uint32_t index, const void*, const uint32_t* size) override
    {
        if (!pre || index >= kPreParamCount)
            return false;
        RecordPreCall(index, static_cast<float>(*size));
        return true;
    }
    bool GetParameterInfo(uint32_t index, ParameterInfo* info) override
    {
        if (index >= GetParameterCount())
            return false;
        const ParamSpec& spec = pre ? kPreParams[index] : kParams[index];
        const char* name = gFault.load() == 5 && index == 1 ? (pre ? kPreParams[0] : kParams[0]).name : spec.name;
        std::strncpy(info->mName, name, sizeof info->mName - 1);
        info->mFlags = spec.valueCount;
        return true;
    }
    bool PushMidiEvent(const uint8_t* bytes) override
    {
        const uint8_t status = bytes[0] & 0xF0;
        if (status == 0x90 && bytes[2] != 0)
            ++held;
        else if ((status == 0x80 || status == 0x90) && held > 0)
            --held;
        return true;
    }
    bool IsLoading() override { return values[3] > 0.5f; }
    void Reserved32() override { cacheEvents.fetch_add(1); }
    void Reserved33() override { cacheEvents.fetch_add(100); }

    bool Process(VellmarProcessData* data) override
    {
        if (gFault.load() == 3)
        {
            char thread[16] = {};
            pthread_getname_np(pthread_self(), thread, sizeof thread);
            while (std::strcmp(thread, "Slot B") == 0 && gFault.load() == 3)
                std::this_thread::yield();
        }
        const uint32_t n = data->mSampleNumber;
        for (uint32_t c = 0; c < data->mOutputNumber && c < 2; ++c)
        {
            float* out = data->mOutputs[c];
#ifdef TEST_ENGINE_ECHO
            for (uint32_t i = 0; i < n; ++i)
            {
                float sum = 0.0f;
                for (uint32_t in = c; in < data->mInputNumber; in += 2)
                    sum += data->mInputs[in][i];
                out[i] = sum * values[0];
            }
#else
            const float level = held > 0 ? values[0] : 0.0f;
            for (uint32_t i = 0; i < n; ++i)
                out[i] = level;
#endif
            if (gFault.load() == 1 && n > 0)
                out[n / 2] = std::nanf("");
        }
        outputEvent = {2, values[0], 0};
        return true;
    }
    bool GetOutputParameterEvents(OutputParameterEvent** events, int32_t* count) override
    {
        *events = &outputEvent;
        *count = 1;
        return true;
    }
    bool GetOutputPackets(OutputPacket** packets, int32_t* count) override
    {
        largePacket = {2, sizeof gLargePacket, gLargePacket};
        *packets = &largePacket;
        *count = gFault.load() == 2 ? 1 : 0;
        return true;
    }
    bool ResetProcessing() override
    {
        gResets.fetch_add(1);
        return true;
    }
    bool Process_V6(VellmarProcessData* data) override { return Process(data); }
    // The host's silent block after a binding: counted, nothing rendered.
    bool Process_V1(VellmarProcessData* data) override
    {
        v1Calls.fetch_add(1);
        v1Offline.store(data->mTransportV1.mOffline);
        return true;
    }

    static std::atomic<int> cacheEvents;
    static std::atomic<int> v1Calls;
    static std::atomic<int> v1Offline;

private:
    bool pre = false;
    int rank;
    float values[kParamCount > kPreParamCount ? kParamCount : kPreParamCount] = {};
    float sampleRate = 44100.0f;
    int held = 0;
    OutputParameterEvent outputEvent;
    OutputPacket largePacket;
};

std::atomic<int> TestProcessor::cacheEvents{0};
std::atomic<int> TestProcessor::v1Calls{0};
std::atomic<int> TestProcessor::v1Offline{0};

class TestFactory final : public IProcessorFactory
{
public:
    explicit TestFactory(bool preProcessor = false) : pre(preProcessor)
    {
        std::strcpy(mVersionText, "1.0.0");
        std::strcpy(mVendorText, "Kestrolyn tests");
        std::strcpy(mProductNameText, kName);
    }
    ~TestFactory() override { Record("factory"); }
    int32_t GetInterfaceLevel() override { return kProcessorInterfaceLevel; }
    IProcessor* CreateProcessor() override { return new TestProcessor(pre); }

private:
    bool pre = false;
};

__attribute__((destructor)) void RecordUnloading() { Record("unloaded"); }

}  // namespace

extern "C" __attribute__((visibility("default"))) IProcessorFactory* GetProcessorFactory() { return new TestFactory; }

// Cache notifications seen by every processor of this library: +1 per entry
// into the cache, +100 per exit.
extern "C" __attribute__((visibility("default"))) int TestEngineCacheEvents() { return TestProcessor::cacheEvents.load(); }

// The level-1 process calls of every processor of this library, and the offline field of the last.
extern "C" __attribute__((visibility("default"))) int TestEngineV1Calls() { return TestProcessor::v1Calls.load(); }
extern "C" __attribute__((visibility("default"))) int TestEngineV1Offline() { return TestProcessor::v1Offline.load(); }

// The fault every processor of this library shows from now on (0: none), and
// the engine resets (ResetProcessing) of all its processors so far.
extern "C" __attribute__((visibility("default"))) void TestEngineSetFault(int fault) { gFault.store(fault); }
extern "C" __attribute__((visibility("default"))) int TestEngineResets() { return gResets.load(); }

#ifdef TEST_ENGINE_PRE
extern "C" __attribute__((visibility("default"))) IProcessorFactory* GetPreProcessorFactory()
{
    return new TestFactory(true);
}
#endif

// The pre-processors' calls: their number, and the index and value of call n (false beyond the record).
extern "C" __attribute__((visibility("default"))) int TestEnginePreCallCount() { return gPreCallCount.load(); }
extern "C" __attribute__((visibility("default"))) bool TestEnginePreCall(int n, int* index, float* value)
{
    if (n < 0 || n >= std::min(gPreCallCount.load(), kPreCallCapacity))
        return false;
    *index = gPreCalls[n].index;
    *value = gPreCalls[n].value;
    return true;
}

// Processors this library made so far (the rank of the last), and where it
// names its destructions and its unloading from now on (null: nowhere).
extern "C" __attribute__((visibility("default"))) int TestEngineProcessorsMade() { return gMade.load(); }
extern "C" __attribute__((visibility("default"))) void TestEngineRecordTo(void (*record)(const char*))
{
    gRecord.store(record);
}
