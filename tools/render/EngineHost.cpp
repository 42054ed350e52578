/*
 * Drives one audio processor from a shared library opened at run time. Load builds a chain in
 * which each link depends on the one before: library, factory, processor, and the processor's info
 * record. Prepare then settles sample rate, block size and feedback buffers, ProcessBlock renders
 * one block at a time, and Finish ends the render. Release takes the chain down in reverse, both
 * at the end and whenever Load fails halfway. Two free functions turn parameter names into the
 * indices that ProcessBlock passes to the processor.
 */
#include "tools/render/EngineHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Vellmar::RenderTool {

namespace {

using namespace Vellmar::Processor;

// Flush-to-zero and denormals-are-zero for the duration of one block, as a
// host sets them around the engine's processing.
class DenormalGuard
{
public:
#if defined(__SSE__)
    // Sets bit 15 (flush-to-zero) and bit 6 (denormals-are-zero) of the MXCSR register and leaves
    // its other bits, such as the rounding mode, alone. The register belongs to the calling
    // thread. Without SSE the class is empty and changes nothing.
    DenormalGuard() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040); }
    ~DenormalGuard() { _mm_setcsr(saved); }

private:
    unsigned saved;
#endif
};

}  // namespace

// Compares from the start, so the lowest index wins if a name occurs twice.
std::optional<uint32_t> FindParameter(std::span<const std::string> names, std::string_view name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<uint32_t>(i);
    return std::nullopt;
}

// For "osc" and "gain" it first looks for "osc_gain". If that is absent and both "osc1_gain" and
// "osc1_gain_fine" exist, it returns the first, being the shorter.
std::optional<uint32_t> SearchParameter(std::span<const std::string> names, std::span<const std::string_view> fragments)
{
    std::string joined;
    for (std::string_view fragment : fragments)
    {
        if (fragment.empty())
            continue;
        if (!joined.empty())
            joined += '_';
        joined += fragment;
    }
    if (std::optional<uint32_t> exact = FindParameter(names, joined))
        return exact;
    std::optional<uint32_t> best;
    for (size_t i = 0; i < names.size(); ++i)
    {
        // Empty fragments need no filter here, because find reports an empty string in any name.
        const bool matches = std::all_of(fragments.begin(), fragments.end(), [&](std::string_view fragment) {
            return names[i].find(fragment) != std::string::npos;
        });
        if (matches && (!best || names[i].size() < names[*best].size()))
            best = static_cast<uint32_t>(i);
    }
    return best;
}

void EngineHost::LogHandler::Log(const char* text, int32_t type)
{
    // Any type other than error or warning is logged as info.
    const char* kind = type == kLogTypeError ? "error" : (type == kLogTypeWarning ? "warning" : "info");
    log << "engine " << kind << ": " << (text != nullptr ? text : "") << '\n';
}

EngineHost::EngineHost(std::ostream& log) : handler(log) {}

EngineHost::~EngineHost()
{
    // Must come before Release, because it still calls into the processor.
    Finish();
    Release();
}

// Works on a partly built chain, since deleting a null pointer does nothing and the library is
// tested. Everything is set back to null, so a second call has no effect.
void EngineHost::Release()
{
    // Deletes through the interface type that CreateProcessor returned, undoing the cast made in
    // Load.
    delete static_cast<IProcessor*>(processor);
    processor = nullptr;
    info = nullptr;
    delete factory;
    factory = nullptr;
    // The library goes last: the destructors of the processor and the factory are code inside it.
    if (library != nullptr)
        dlclose(library);
    library = nullptr;
}

// Can be called again on the same host; the previous engine is finished and released first. After
// a failure the host holds no engine, and Prepare and ProcessBlock refuse to run.
bool EngineHost::Load(const std::filesystem::path& libraryPath, std::string& error)
{
    Finish();
    Release();
    const std::string where = "\"" + libraryPath.string() + "\"";
    // RTLD_NOW resolves all symbols here, so a missing one fails the load instead of a later call.
    // RTLD_LOCAL keeps the engine's symbols from being used to resolve other libraries.
    library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        // Read once into a variable, because dlerror clears its message when called.
        const char* reason = dlerror();
        error = "cannot load the engine " + where + ": " + (reason != nullptr ? reason : "unknown reason");
        return false;
    }
    auto getFactory = reinterpret_cast<GetProcessorFactoryFunction>(dlsym(library, kGetProcessorFactoryName));
    if (getFactory == nullptr)
    {
        error = "the engine " + where + " exports no " + kGetProcessorFactoryName;
        Release();
        return false;
    }
    factory = getFactory();
    if (factory == nullptr)
    {
        error = "the engine " + where + " gave no processor factory";
        Release();
        return false;
    }
    // Must be checked before the processor is cast to IProcessor_V9 below, as static_cast does not
    // verify the type. Higher levels are accepted.
    const int32_t level = factory->GetInterfaceLevel();
    if (level < kProcessorInterfaceLevel)
    {
        error = "the engine " + where + " offers interface level " + std::to_string(level) + ", level " +
                std::to_string(kProcessorInterfaceLevel) + " is needed";
        Release();
        return false;
    }
    IProcessor* created = factory->CreateProcessor();
    if (created == nullptr)
    {
        error = "the engine " + where + " created no processor";
        Release();
        return false;
    }
    processor = static_cast<IProcessor_V9*>(created);
    // The processor receives the address of a member, which is one reason the host must not be
    // copied or moved.
    if (!processor->Init(&handler, nullptr, 0))
    {
        error = "the engine's processor refused Init";
        Release();
        return false;
    }
    info = processor->GetInfo_V6();
    if (info == nullptr || info->mOutputNumber == 0)
    {
        error = "the engine's processor has no audio outputs";
        Release();
        return false;
    }

    const uint32_t count = *processor->GetInfo();
    // Each parameter has a slot up front, so an index still matches the engine's numbering when a
    // description cannot be read; that slot keeps an empty name.
    names.assign(count, std::string());
    for (uint32_t index = 0; index < count; ++index)
    {
        ParameterInfo description;
        uint32_t id = 0;
        // strnlen stops at the end of the array, so a name that fills it without a terminating
        // zero is still read within bounds.
        if (processor->GetParameterInfoChecked(index, &id, &description))
            names[index].assign(description.mName, strnlen(description.mName, sizeof description.mName));
    }
    finished = false;
    return true;
}

float EngineHost::GetMinSampleRate() const { return info != nullptr ? info->mMinSampleRate : 0.0f; }

float EngineHost::GetMaxSampleRate() const { return info != nullptr ? info->mMaxSampleRate : 0.0f; }

uint32_t EngineHost::GetOutputCount() const { return info != nullptr ? info->mOutputNumber : 0; }

bool EngineHost::Prepare(float sampleRate, std::string& error)
{
    if (processor == nullptr)
    {
        error = "no engine is loaded";
        return false;
    }
    // Written as a negated range test so that NaN is refused too: both comparisons are false for
    // it.
    if (!(sampleRate >= info->mMinSampleRate && sampleRate <= info->mMaxSampleRate))
    {
        error = "the engine renders at " + std::to_string(std::lround(info->mMinSampleRate)) + " to " +
                std::to_string(std::lround(info->mMaxSampleRate)) + " Hz, not at " +
                std::to_string(std::lround(sampleRate)) + " Hz";
        return false;
    }
    const uint32_t size = processor->GetBlockSize(sampleRate);
    // A size of 0 would keep a caller that advances by GetBlockSize, as RenderPreset does, from
    // ever reaching its end.
    if (size == 0 || size > kMaxHostBlockSize)
    {
        error = "the engine asks for a block of " + std::to_string(size) + " samples";
        return false;
    }
    // Goes into the processor's own record before SetSampleRate is called, so the block size is
    // already there during that call.
    info->mBlockSize = size;
    blockSize = size;
    if (!processor->SetSampleRate(&sampleRate))
    {
        error = "the engine refused the sample rate";
        return false;
    }
    // Starts the feedback buffers silent. The pointers are collected afterwards, since assign may
    // move the storage.
    feedbackBuffers.assign(info->mFeedbackNumber, std::vector<float>(size, 0.0f));
    feedbackPointers.clear();
    for (std::vector<float>& buffer : feedbackBuffers)
        feedbackPointers.push_back(buffer.data());
    return true;
}

bool EngineHost::ProcessBlock(std::span<const ParameterChange> changes, std::span<const MidiEvent> midi,
                              const Transport& transport, float* const* outputs)
{
    if (processor == nullptr || blockSize == 0)
        return false;
    DenormalGuard guard;
    processor->ClearEventQueues();
    for (const ParameterChange& change : changes)
        processor->SetParameterValue(change.mId, change.mValue);
    processor->BeginEvents();
    // Events beyond kMaxMidiEvents are dropped without a message. The minimum is needed because
    // first() must not be asked for more than the span holds. Only the bytes are passed on, not
    // the event's other fields.
    for (const MidiEvent& event : midi.first(std::min<size_t>(midi.size(), kMaxMidiEvents)))
        processor->PushMidiEvent(event.mBytes);

    // Starts from a fresh record so that no field carries over from the previous block.
    record = VellmarProcessData();
    record.mOutputs = const_cast<float**>(outputs);
    record.mOutputNumber = info->mOutputNumber;
    record.mInputNumber = 0;
    record.mSampleNumber = blockSize;
    record.mFeedbacks = feedbackPointers.empty() ? nullptr : feedbackPointers.data();
    record.mFeedbackNumber = static_cast<uint32_t>(feedbackPointers.size());
    record.mTransport = transport;
    // The same transport in the shorter form, which has no song position.
    record.mTransportV1 = {transport.mOffline, transport.mSampleRate, transport.mTempo, transport.mPlaying};
    const bool processed = processor->Process(&record);

    // The events are fetched after each block, even if Process failed, and then ignored.
    OutputParameterEvent* events = nullptr;
    int32_t eventCount = 0;
    processor->GetOutputParameterEvents(&events, &eventCount);
    return processed;
}

void EngineHost::Finish()
{
    // RenderPreset calls Finish itself, and a later Load or the destructor calls it again; the
    // flag makes the repeat do nothing. Only Load clears it.
    if (processor == nullptr || finished)
        return;
    OutputPacket* packets = nullptr;
    int32_t packetCount = 0;
    processor->GetOutputPackets(&packets, &packetCount);
    processor->Reset();
    finished = true;
}

}  // namespace Vellmar::RenderTool
