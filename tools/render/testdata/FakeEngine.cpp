// Engine libraries for the render tool's tests, one per FAKE_ENGINE_VARIANT:
// 0 a working processor, 1 a factory that creates no processor, 2 a library
// without the factory export. The working processor writes its "Gain" value
// to the left output and 0.1 per held note to the right one, and logs every
// parameter change through the handler ("set <index> <value>").

#include "processorsdk/IProcessor.h"
#include "processorsdk/IProcessorFactory.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using namespace Vellmar::Processor;

// A name's position is its parameter index; Process reads index 0, so "Gain" must stay first.
constexpr const char* kNames[] = {"Gain", "VST3_PitchBend", "VST3_CtrlModWheel", "Arp_OffOn", "FX1_ModuleType",
                                  "PlayMode"};
constexpr uint32_t kCount = sizeof kNames / sizeof kNames[0];

// Output follows the state left by earlier calls: SetSampleRate unlocks sound, SetParameterValue
// sets the left level, PushMidiEvent the right one. Process applies that state to the whole block,
// so a change is heard from the next call on.
class FakeProcessor : public IProcessor_V9
{
public:
    FakeProcessor() : IProcessor_V9(new Info_V6) {}

    bool SetSampleRate(const float*) override
    {
        prepared = true;
        return true;
    }
    bool Reset() override { return true; }
    bool GetParameterValue(uint32_t index, float* value) override
    {
        if (index >= kCount)
            return false;
        *value = values[index];
        return true;
    }
    bool SetParameterValue(uint32_t index, float value) override
    {
        if (index >= kCount)
            return false;
        values[index] = value;
        char text[64];
        // For example index 0 at 0.5 gives "set 0 0.500000"; a refused index logs nothing.
        std::snprintf(text, sizeof text, "set %u %.6f", index, value);
        if (mHandler != nullptr)
            mHandler->Log(text, 0);
        return true;
    }
    bool GetParameterInfo(uint32_t index, ParameterInfo* info) override
    {
        if (index >= kCount)
            return false;
        std::memcpy(info->mName, kNames[index], std::strlen(kNames[index]));
        return true;
    }
    uint32_t GetParameterCount() override { return kCount; }
    uint32_t GetBlockSize(float rate) override
    {
        // A multiple of 4 near 44 samples per 44100 Hz: 48000 gives lround(11.97) = 12, so 48.
        // Tiny rates still give 4.
        const long n = std::lround(rate * 11.0f / 44100.0f);
        return static_cast<uint32_t>(n < 1 ? 4 : 4 * n);
    }
    bool PushMidiEvent(const uint8_t* event) override
    {
        // Masks off the channel, so notes of all channels share one count.
        const uint8_t kind = event[0] & 0xF0;
        // A note-on of velocity 0 counts as a note-off. Pitches are not compared, and the count
        // stops at 0, so a stray note-off cannot make it negative.
        if (kind == 0x90 && event[2] > 0)
            ++heldNotes;
        else if ((kind == 0x80 || kind == 0x90) && heldNotes > 0)
            --heldNotes;
        return true;
    }
    bool Process_V6(VellmarProcessData*) override { return false; }
    bool Process(VellmarProcessData* data) override
    {
        for (uint32_t i = 0; i < data->mSampleNumber; ++i)
        {
            // With three notes held the right channel gets 0.3.
            data->mOutputs[0][i] = prepared ? values[0] : 0.0f;
            data->mOutputs[1][i] = prepared ? 0.1f * static_cast<float>(heldNotes) : 0.0f;
        }
        return true;
    }

private:
    float values[kCount] = {};
    int heldNotes = 0;
    bool prepared = false;
};

class FakeFactory : public IProcessorFactory
{
public:
    int32_t GetInterfaceLevel() override { return kProcessorInterfaceLevel; }
    IProcessor* CreateProcessor() override
    {
#if FAKE_ENGINE_VARIANT == 1
        return nullptr;
#else
        return new FakeProcessor;
#endif
    }
};

}  // namespace

#if FAKE_ENGINE_VARIANT == 2
// A lookup of GetProcessorFactory finds nothing in this library. extern "C" keeps the symbol name
// plain, and default visibility keeps it exported even in a build that hides symbols.
extern "C" __attribute__((visibility("default"))) IProcessorFactory* GetSomethingElse()
#else
extern "C" __attribute__((visibility("default"))) IProcessorFactory* GetProcessorFactory()
#endif
{
    return new FakeFactory;
}
