#pragma once

#include "wrapperlib/src/vst2/Vst2Interface.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Vellmar::Vst2 {

// A small VST2 host for tests: loads a module, calls its VST2 entry with its
// own host callback and drives the effect record. One effect at a time per
// host object; the module stays loaded for the process. Not thread-safe.
class Vst2TestHost
{
public:
    // reportedVersion is what the callback answers to audioMasterVersion.
    explicit Vst2TestHost(int32_t reportedVersion = kVstVersion);
    ~Vst2TestHost();

    // Loads the module and calls the named entry ("VSTPluginMain" or "MAIN");
    // false when the module, the entry or the effect is missing.
    bool Load(const std::string& modulePath, const char* entryName = "VSTPluginMain");
    AEffect* Effect() const { return effect; }

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    // Open, sample rate, block size, resume.
    void Start(float sampleRate, int32_t blockSize);
    // Suspend and close (the effect is gone afterwards).
    void Close();
    // Sends the MIDI bytes at the frame offsets, then renders the frames.
    struct Midi
    {
        int32_t deltaFrames;
        uint8_t status;
        uint8_t data1;
        uint8_t data2;
    };
    void Process(const std::vector<Midi>& midi, int32_t frames, std::vector<float>& left, std::vector<float>& right);
    std::string ParamText(int32_t opcode, int32_t index);
    float Parameter(int32_t index) { return effect != nullptr ? effect->getParameter(effect, index) : 0.0f; }
    std::string Chunk();
    bool SetChunk(const std::string& bytes);
    // The rectangle effEditGetRect hands out; false when it gives none.
    bool EditorRect(ERect& rect);

    // The transport audioMasterGetTime answers with; none while answersTime is false.
    VstTimeInfo timeInfo{};
    bool answersTime = false;

    // What the effect asked of the host.
    int versionQueries = 0;
    int timeQueries = 0;
    int ioChanges = 0;
    std::vector<int32_t> automatedIndices;
    // audioMasterSizeWindow may come from the module's message thread.
    std::atomic<int> sizeWindowRequests{0};

    // Whether the host says it takes the hardware-integration standard's
    // vendor calls, and those it received (index, payload bytes).
    std::atomic<bool> takesVendorCalls{false};
    struct VendorCall
    {
        int32_t index;
        std::vector<uint8_t> payload;
    };
    std::vector<VendorCall> VendorCalls() const;

private:
    static intptr_t Callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    mutable std::mutex vendorMutex;
    std::vector<VendorCall> vendorCalls;
    int32_t reportedVersion;
    void* module = nullptr;
    AEffect* effect = nullptr;
};

} // namespace Vellmar::Vst2
