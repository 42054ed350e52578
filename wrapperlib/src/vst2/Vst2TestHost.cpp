/*
 * Plays the host's side of VST2 for tests: it loads a module, calls its entry and drives the
 * returned effect record. The static Callback has to find its host object, so Load keeps the host
 * in loadingHost while the entry runs and in the record's user field afterwards. Load comes first,
 * then Start, Process and Close. What the effect asks for is counted in public fields, while
 * vendor calls are kept under a mutex.
 */
#include "wrapperlib/src/vst2/Vst2TestHost.h"

#include <cstring>
#include <dlfcn.h>

namespace Vellmar::Vst2 {

namespace {
// The host being loaded: the callback meets the effect before its user field is set.
Vst2TestHost* loadingHost = nullptr;
} // namespace

Vst2TestHost::Vst2TestHost(int32_t reportedVersion) : reportedVersion(reportedVersion) {}

// Close returns at once when no effect is left, so closing by hand beforehand does no harm.
Vst2TestHost::~Vst2TestHost()
{
    Close();
}

intptr_t Vst2TestHost::Callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float /*opt*/)
{
    // Asked from the module's message thread, even while the effect is
    // created: answered without the host's state.
    if (opcode == audioMasterUpdateDisplay)
        return 1;
    // During the entry call the effect is null or its user field still empty, and loadingHost
    // steps in. With neither, the request gets 0.
    Vst2TestHost* host = effect != nullptr && effect->user != nullptr ? static_cast<Vst2TestHost*>(effect->user)
                                                                       : loadingHost;
    if (host == nullptr)
        return 0;
    switch (opcode)
    {
    case audioMasterVersion:
        ++host->versionQueries;
        return host->reportedVersion;
    case audioMasterAutomate:
        host->automatedIndices.push_back(index);
        return 0;
    case audioMasterGetTime:
        ++host->timeQueries;
        // Hands out the address of the host's own record, so a test can change timeInfo between
        // blocks; 0 tells the effect there is no transport.
        return host->answersTime ? reinterpret_cast<intptr_t>(&host->timeInfo) : 0;
    case audioMasterIOChanged:
        ++host->ioChanges;
        return 1;
    case audioMasterSizeWindow:
        ++host->sizeWindowRequests;
        return 1;
    case audioMasterCanDo:
        return ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), "NIMKPIVendorSpecificCallbacks") == 0 &&
                       host->takesVendorCalls.load()
                   ? 1
                   : 0;
    case audioMasterVendorSpecific: {
        if (!host->takesVendorCalls.load())
            return 0;
        VendorCall call{index, {}};
        // value is the payload's length in bytes. The bytes are copied because the caller's buffer
        // need not outlast the call.
        if (ptr != nullptr && value > 0)
            call.payload.assign(static_cast<const uint8_t*>(ptr), static_cast<const uint8_t*>(ptr) + value);
        std::lock_guard<std::mutex> lock(host->vendorMutex);
        host->vendorCalls.push_back(std::move(call));
        return 1;
    }
    default:
        return 0;
    }
}

std::vector<Vst2TestHost::VendorCall> Vst2TestHost::VendorCalls() const
{
    std::lock_guard<std::mutex> lock(vendorMutex);
    // A copy made under the lock, so a test can walk it while further calls arrive.
    return vendorCalls;
}

bool Vst2TestHost::Load(const std::string& modulePath, const char* entryName)
{
    // RTLD_NOW makes an unresolved symbol fail here rather than in a later call.
    module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return false;
    auto entry = reinterpret_cast<PluginMainProc>(dlsym(module, entryName));
    if (entry == nullptr)
        return false;
    // Set before the entry, which may already ask for the host version, and cleared right after.
    // Being one variable for the process, it allows one Load at a time.
    loadingHost = this;
    effect = entry(&Callback);
    loadingHost = nullptr;
    if (effect == nullptr || effect->magic != kEffectMagic)
    {
        effect = nullptr;
        return false;
    }
    effect->user = this;
    return true;
}

intptr_t Vst2TestHost::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    return effect != nullptr ? effect->dispatcher(effect, opcode, index, value, ptr, opt) : 0;
}

void Vst2TestHost::Start(float sampleRate, int32_t blockSize)
{
    // Rate and block size go out before the resume, so the effect is switched on with them. The
    // rate travels in opt, the block size in value.
    Dispatch(effOpen);
    Dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    Dispatch(effSetBlockSize, 0, blockSize);
    Dispatch(effMainsChanged, 0, 1);
    Dispatch(effStartProcess);
}

void Vst2TestHost::Close()
{
    if (effect == nullptr)
        return;
    // The reverse of Start. effClose may free the record, so the pointer is dropped right after
    // it.
    Dispatch(effStopProcess);
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
    effect = nullptr;
}

void Vst2TestHost::Process(const std::vector<Midi>& midi, int32_t frames, std::vector<float>& left,
                           std::vector<float>& right)
{
    if (effect == nullptr)
        return;
    if (!midi.empty())
    {
        // Sized at once, so the records do not move while the list points at them.
        std::vector<VstMidiEvent> records(midi.size());
        // VstEvents has room for two pointers and one more is added per message: three messages
        // get room for five.
        std::vector<char> storage(sizeof(VstEvents) + sizeof(VstEvent*) * midi.size());
        auto* list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = static_cast<int32_t>(midi.size());
        list->reserved = 0;
        for (size_t index = 0; index < midi.size(); ++index)
        {
            VstMidiEvent& record = records[index];
            std::memset(&record, 0, sizeof(record));
            record.type = kVstMidiType;
            record.byteSize = sizeof(VstMidiEvent);
            record.deltaFrames = midi[index].deltaFrames;
            record.midiData[0] = static_cast<char>(midi[index].status);
            record.midiData[1] = static_cast<char>(midi[index].data1);
            record.midiData[2] = static_cast<char>(midi[index].data2);
            list->events[index] = reinterpret_cast<VstEvent*>(&record);
        }
        // Records and list live until the end of this block, so the effect has to copy what it
        // needs during the call.
        Dispatch(effProcessEvents, 0, 0, list);
    }
    left.assign(static_cast<size_t>(frames), 0.0f);
    // Cleared first, so an effect that writes nothing renders silence.
    right.assign(static_cast<size_t>(frames), 0.0f);
    float* outputs[2] = {left.data(), right.data()};
    effect->processReplacing(effect, nullptr, outputs, frames);
}

std::string Vst2TestHost::ParamText(int32_t opcode, int32_t index)
{
    // Zeroed, so an opcode that writes no text yields an empty string.
    char text[256] = {};
    Dispatch(opcode, index, 0, text);
    return text;
}

std::string Vst2TestHost::Chunk()
{
    void* data = nullptr;
    intptr_t size = Dispatch(effGetChunk, 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    // The bytes belong to the effect, so they are copied before another call can change them.
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

bool Vst2TestHost::EditorRect(ERect& rect)
{
    ERect* given = nullptr;
    if (Dispatch(effEditGetRect, 0, 0, &given) == 0 || given == nullptr)
        return false;
    rect = *given;
    return true;
}

bool Vst2TestHost::SetChunk(const std::string& bytes)
{
    return Dispatch(effSetChunk, 0, static_cast<intptr_t>(bytes.size()), const_cast<char*>(bytes.data())) != 0;
}

} // namespace Vellmar::Vst2
