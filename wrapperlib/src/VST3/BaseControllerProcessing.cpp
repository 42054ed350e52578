// Processing entry: buses, the engine hosting objects, the host's set-up,
// activation and process calls. A block goes on to the slot mixer
// (VellmarProcessor/PlugInsMixer.cpp).
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/ControllerEngineBridge.h"
#include "duvezezorizido/src/Performance/IPerformanceManager.h"

#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/Params/ParamEngineBinding.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VellmarProcessor/SoftClip.h"

#include "basictools/log/CLog.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

namespace Vellmar::WrapperLib {

using namespace Steinberg;
using namespace Steinberg::Vst;
// The sources after this one in a batch keep the value class as ParamValue.
using ::ParamValue;

namespace {

// Position of "CPU" in the reserved internal table.
constexpr size_t kReservedCpu = 6;

void SoftClipOutputs(Steinberg::Vst::ProcessData& data)
{
    for (int32 bus = 0; bus < data.numOutputs; ++bus)
        for (int32 c = 0; c < data.outputs[bus].numChannels; ++c)
            if (data.outputs[bus].channelBuffers32 != nullptr && data.outputs[bus].channelBuffers32[c] != nullptr)
                SoftClip(data.outputs[bus].channelBuffers32[c], data.numSamples);
}

// A failed block's report in the log's assertion form (expression "false",
// this file and the line), posted through the audio-thread ring: the audio
// thread never writes the log itself, and the "except" level's exception is
// not raised here, where it would leave process.
template <typename... Values>
void PostBlockAssertion(int line, const Values&... message)
{
    AudioThreadLog::Log("internal", 4, "assert fail  => false\nat file : ", CLog::SourceFileName(__FILE__), ":", line,
                        "\n", message...);
}

}  // namespace

bool BaseController::InitProcessing()
{
    removeAllBusses();
    addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
    addEventInput(STR16("Midi In"), 16);
    std::vector<EngineProcessorDescription> descriptions;
    const ProcessorDescriptors& table = ProcessorDescriptors::GetInstance();
    for (const ProcessorDescriptor& d : table.GetDescriptors())
        descriptions.push_back({d.GetModuleFilePath(), d.mProcessorInstanceName, d.mProcessorId, d.mIsMain});
    CLog::Log("description", 1, table.Dump());
    return CreateEngineHosting(std::move(descriptions), {});
}

std::shared_ptr<ProcessDataManager> BaseController::CreateProcessDataManager()
{
    return std::make_shared<ProcessDataManager>();
}

bool BaseController::CreateEngineHosting(std::vector<EngineProcessorDescription> descriptions,
                                         const std::string& libraryFolder)
{
    mPlugInsMixer.reset();
    mPlugInsManager = std::make_shared<PlugInsManager>();
    if (!libraryFolder.empty())
        mPlugInsManager->SetLibraryFolder(libraryFolder);
    mProcessDataManager = CreateProcessDataManager();
    mPlugInsMixer = std::make_shared<PlugInsMixer>(*mProcessDataManager, *mPlugInsManager);
    mPlugInsMixer->SetPerformanceManager(mPerformanceManager.get());
    mEngineBridge = std::make_shared<ControllerEngineBridge>(*this);
    mPlugInsManager->SetProcessorDescriptions(std::move(descriptions));
    // The main slot's limiter for the product's own instrument, playing alone.
    UpdateSlotPolyLimiters();

    bool result = true;
    if (!mPlugInsManager->Init(mEngineBridge.get(), mPerformanceManager.get()))
    {
        CLog::Log("init", 4, "mPlugInsManager->Init(this) failed: ", "BaseControllerProcessing.cpp:", __LINE__,
                  " [ InitProcessing ] ");
        result = false;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!mPlugInsManager->LoadPlugInsFactories())
    {
        CLog::Log("init", 4, "mPlugInsManager->LoadPlugInsFactories() failed: ", "BaseControllerProcessing.cpp:",
                  __LINE__, " [ InitProcessing ] ");
        result = false;
    }
    // Timed whether or not every library loaded: a failed load's time is the one to look at.
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    CLog::Log("timing", 2, "Audio Engine Creation ", elapsedMs, " ms");
    if (mPerformanceManager)
        mPerformanceManager->SetNamedDataPoint("Audio Engine Creation", "ms", static_cast<float>(elapsedMs));
    ApplyEngineCacheSettings();
    mProcessDataManager->SetUp(mEngineBridge.get(), mPlugInsManager.get());
    // The load reports reach the main slot's "CPU"; without it the lookup throws std::out_of_range.
    mPlugInsMixer->SetLoadParamId(mParameterRegistry->GetReservedInternalParamInterface(kReservedCpu, 0).GetId());
    mProcessDataManager->SetHardwareOutput(mEngineBridge.get());
    BindValueCacheMappings();

    {
        const ScopedSlotLock lock(mPlugInsManager.get(), 0);
        mEngineBridge->Rebuild(*mPlugInsManager);
        for (uint32_t slot = 0; slot < mPlugInsManager->GetSlotCount(); ++slot)
            mProcessDataManager->InitSlot(slot);
        mProcessDataManager->RefreshKeyboardNoteBases();
        SlotEntry* main = mPlugInsManager->GetSlotCount() == 0 ? nullptr : &mPlugInsManager->ActiveSlot(0);
        if (main != nullptr && main->HasEngine())
        {
            const auto& info = main->handler->GetInfo();
            mProcessDataManager->SetFeedbackStreamCount(0, info.mFeedbackNumber, 0.0f);
            mMinSampleRate = info.mMinSampleRate;
            mMaxSampleRate = info.mMaxSampleRate;
            // An application attached later hears them in its attach sequence.
            if (GetAttachedListener() != nullptr)
                SendSampleRateRange(static_cast<int32_t>(mMinSampleRate), static_cast<int32_t>(mMaxSampleRate));
            if (info.mInputNumber != 0)
                addAudioInput(STR16("Stereo In"), SpeakerArr::kStereo);
            if (info.mSidechainNumber != 0)
            {
                // The VST2 wrapper and the maker's own application, for an
                // engine without audio input, route only main buses.
                const bool main = IsVST2Wrapper() || (IsStandaloneHost() && info.mInputNumber == 0);
                addAudioInput(STR16("Sidechain"), IsAAXHost() ? SpeakerArr::kMono : SpeakerArr::kStereo,
                              main ? kMain : kAux);
            }
            if (info.mMidiOutputInProcessData)
                addEventOutput(STR16("Midi Out"), 0);
        }
    }
    return result;
}

SlotTransitionState* BaseController::GetBlockContext()
{
    return mEngineBridge ? &mEngineBridge->blockContext : nullptr;
}

tresult PLUGIN_API BaseController::setActive(TBool state)
{
    EndHostParamListing();
    if (state != 0)
        KeepHelperValuesForFirstBlock();
    if (mPlugInsMixer)
    {
        mPlugInsMixer->SetWorkerThreadEnabled(state != 0);
        if (state == 0 && mEngineBridge)
        {
            SlotTransitionState& context = mEngineBridge->blockContext;
            context.slotState = {};
            context.fadeKind = {};
            for (SlotRecord& record : mSlotRecords)
            {
                record.fadeRequest.store(ToInt(FadeRequest::Idle));
                record.swapRequest.store(ToInt(SwapRequest::Finished));
            }
        }
    }
    // No block reports a loading slot any more.
    if (state == 0 && mPresetManager)
        mPresetManager->SetSlotLoading(false);
    // Under the AAX module every activation starts from silenced voices.
    if (state != 0 && IsAAXHost() && mPanicParamId != -1)
    {
        const auto panic = static_cast<uint32_t>(mPanicParamId);
        PerformEdit(ToInt(EditSource::Controller), panic, ParamValue(1.0f));
        PerformEdit(ToInt(EditSource::Controller), panic, ParamValue(0.0f));
    }
    return kResultOk;
}

tresult PLUGIN_API BaseController::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                      SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns > 0 && SpeakerArr::getChannelCount(inputs[0]) != 2)
        return kResultFalse;
    if (numOuts > 0 && SpeakerArr::getChannelCount(outputs[0]) != 2)
        return kResultFalse;
    return kResultTrue;
}

uint32 PLUGIN_API BaseController::getLatencySamples()
{
    if (!mPlugInsManager || mPlugInsManager->GetSlotCount() == 0 || !mPlugInsManager->ActiveSlot(0).HasEngine())
        return 0;
    PlugInHandler& handler = *mPlugInsManager->ActiveSlot(0).handler;
    if (handler.GetInfo().mInterfaceLevel >= 4 && handler.GetInfo().mInterfaceLevel <= 9 && handler.GetProcessor())
        return static_cast<uint32>(static_cast<Vellmar::Processor::IProcessor_V5*>(handler.GetProcessor())->GetTotalLatency());
    return handler.GetInfo().mBlockSize;
}

tresult PLUGIN_API BaseController::setupProcessing(ProcessSetup& setup)
{
    CLog::Log("init", 2, "BaseControllerProcessing.cpp:", __LINE__, " [setupProcessing]");
    EndHostParamListing();
    tresult result = kResultOk;
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
    {
        CLog::Log("init", 4, "AudioEffect::setupProcessing failed ");
        result = kResultFalse;
    }
    else
        SingleComponentEffect::setupProcessing(setup);
    const auto rate = static_cast<float>(setup.sampleRate);
    if (rate >= mMinSampleRate && rate <= mMaxSampleRate)
    {
        mSampleRateSupported = true;
        // The editor's warning closes on the message thread.
        if (mEngineBridge)
            mEngineBridge->supportedRate.store(true);
    }
    else if (mSampleRateSupported)
    {
        mSampleRateSupported = false;
        if (mEngineBridge)
            mEngineBridge->unsupportedRate.store(true);
    }
    // A rate that is no number runs the engines at their lowest rate, as -inf does.
    const float clamped = std::isnan(rate) ? mMinSampleRate : std::clamp(rate, mMinSampleRate, mMaxSampleRate);
    if (mPlugInsMixer)
    {
        std::optional<uint32_t> fixed;
        if (IsStandaloneHost() && setup.maxSamplesPerBlock >= 1 && setup.maxSamplesPerBlock <= 4095)
            fixed = static_cast<uint32_t>(setup.maxSamplesPerBlock);
        mPlugInsMixer->SetSampleRate(clamped, fixed);
    }
    else
        CLog::Log("init", 4, "No plugin mixer at this stage ");
    if (mProcessDataManager)
        mProcessDataManager->SetFeedbackSampleRate(clamped);
    const size_t copies = static_cast<size_t>(std::clamp<int32>(setup.maxSamplesPerBlock, 0, 4096));
    for (auto& copy : mInputCopies)
        copy.assign(copies, 0.0f);
    if (mEngineBridge)
    {
        mEngineBridge->blockContext.fastStep = 200.0f / clamped;
        mEngineBridge->blockContext.slowStep = 0.5f / clamped;
    }
    for (uint32_t slot = 0; slot < static_cast<uint32_t>(kSlotCount); ++slot)
        if (mSlotRecords[slot].mInstrumentId != 0)
            try
            {
                BindEngineStreams(mSlotRecords[slot].mInstrumentId, slot);
            }
            catch (const std::exception& error)
            {
                CLog::Log("init", 4, "setupProcessing: ", error.what());
                result = kResultFalse;
            }
    return result;
}

tresult PLUGIN_API BaseController::setProcessing(TBool /*state*/)
{
    return kResultOk;
}

void BaseController::ProcessBlockWithMixer(Steinberg::Vst::ProcessData& data)
{
    if (!mPlugInsMixer || !mPlugInsManager || !mEngineBridge)
        return;
    mInProcessBlock = true;
    bool rendered = false;
    if (!mRestoringState)
    {
        SlotTransitionState& context = mEngineBridge->blockContext;
        context.useWorker = mCommandState.multiCoreEnabled.load(std::memory_order_relaxed);
        context.hostKind = static_cast<uint32_t>(mHostFamily);
        context.waitForLoading = mPlugInsManager->mWaitForAsyncLoad;
        const uint32_t kind = mPlugInsManager->mTransitionKind;
        if (kind == 0)
            context.mode = 0;
        else
            HandleSwapRequests(context, kind);
        HandleFadeRequests(context);
        rendered = mPlugInsMixer->Process(data, context);
        // The console and the preset paths read the slots' loading reports of this block there.
        if (mPresetManager)
            mPresetManager->SetSlotLoading(context.AnySlotLoading(mPlugInsManager->GetSlotCount()));
        AdvanceFades(context, static_cast<uint32_t>(data.numSamples));
        mTransitionActive = context.slotState[0] != 0 || context.slotState[1] != 0 || context.slotState[2] != 0;
    }
    if (!rendered || !mInitialized || !mSampleRateSupported)
        for (int32 bus = 0; bus < data.numOutputs; ++bus)
            for (int32 c = 0; c < data.outputs[bus].numChannels; ++c)
            {
                float* out = data.outputs[bus].channelBuffers32 != nullptr ? data.outputs[bus].channelBuffers32[c] : nullptr;
                if (out == nullptr)
                    continue;
                const float* in = nullptr;
                if (IsEffectProduct() && bus == 0 && data.numInputs > 0 && c < data.inputs[0].numChannels &&
                    data.inputs[0].channelBuffers32 != nullptr)
                    in = data.inputs[0].channelBuffers32[c];
                if (in != nullptr)
                    std::memmove(out, in, sizeof(float) * static_cast<size_t>(data.numSamples));
                else
                    std::memset(out, 0, sizeof(float) * static_cast<size_t>(data.numSamples));
            }
    mInProcessBlock = false;
}

tresult PLUGIN_API BaseController::process(Steinberg::Vst::ProcessData& data)
{
    mProcessStarted.exchange(true);
    // In-place inputs are copied first; a block beyond the announced maximum
    // (or before any set-up) is clamped to the copies' size.
    float** hostInputs = nullptr;
    if (data.numInputs >= 1 && data.inputs[0].numChannels <= 2 && data.numOutputs >= 1 &&
        data.inputs[0].channelBuffers32 != nullptr && data.outputs[0].channelBuffers32 != nullptr)
    {
        bool copied = false;
        const int32 channels = std::min(data.inputs[0].numChannels, data.outputs[0].numChannels);
        const size_t frames = std::min<size_t>(static_cast<size_t>(std::max(data.numSamples, 0)), mInputCopies[0].size());
        for (int32 j = 0; j < channels; ++j)
        {
            float* in = data.inputs[0].channelBuffers32[j];
            if (in != nullptr && in == data.outputs[0].channelBuffers32[j])
            {
                std::memcpy(mInputCopies[static_cast<size_t>(j)].data(), in, frames * sizeof(float));
                std::fill(mInputCopies[static_cast<size_t>(j)].begin() + static_cast<std::ptrdiff_t>(frames),
                          mInputCopies[static_cast<size_t>(j)].end(), 0.0f);
                mInputCopyChannels[static_cast<size_t>(j)] = mInputCopies[static_cast<size_t>(j)].data();
                copied = true;
            }
            else
                mInputCopyChannels[static_cast<size_t>(j)] = in;
        }
        if (copied)
        {
            if (static_cast<size_t>(std::max(data.numSamples, 0)) > mInputCopies[0].size())
                data.numSamples = static_cast<int32>(mInputCopies[0].size());
            hostInputs = data.inputs[0].channelBuffers32;
            data.inputs[0].channelBuffers32 = mInputCopyChannels.data();
        }
    }
    auto restore = [&] {
        if (hostInputs != nullptr)
            data.inputs[0].channelBuffers32 = hostInputs;
        mInputCopyChannels = {nullptr, nullptr};
    };
    try
    {
        if (data.numSamples > 0 && data.numOutputs > 0)
            ProcessBlockWithMixer(data);
        else if (data.inputParameterChanges != nullptr && mPlugInsMixer && mPlugInsManager && mEngineBridge)
        {
            SlotTransitionState& context = mEngineBridge->blockContext;
            for (uint32_t slot = 0; slot < mPlugInsManager->GetSlotCount(); ++slot)
            {
                const SlotTryLock lock(*mPlugInsManager, slot);
                if (!lock)
                    continue;
                SlotEntry& entry = lock.Entry();
                if (entry.HasInitialisedEngine())
                    mPlugInsMixer->FlushParameterChanges(data.inputParameterChanges, slot, *entry.handler, context);
            }
        }
    }
    catch (const std::exception& error)
    {
        PostBlockAssertion(__LINE__, "Error in BaseController process : ", error.what());
        SoftClipOutputs(data);
        restore();
        return kResultFalse;
    }
    catch (...)
    {
        PostBlockAssertion(__LINE__, "Unknown error in BaseController process");
        SoftClipOutputs(data);
        restore();
        return kResultFalse;
    }
    // The "MidiEvent" pulse is a flag the message thread's timer turns into the edit.
    if (data.inputEvents != nullptr && mEngineBridge)
    {
        Event event{};
        for (int32 i = 0; i < data.inputEvents->getEventCount(); ++i)
            if (data.inputEvents->getEvent(i, event) == kResultOk &&
                (event.type == Event::kNoteOnEvent || event.type == Event::kNoteOffEvent))
            {
                mEngineBridge->midiEventPulse.store(true);
                break;
            }
    }
    if (mProcessDataManager)
        mProcessDataManager->EndProcessCall();
    SoftClipOutputs(data);
    restore();
    return kResultOk;
}

// What the host reads now from each MIDI CC helper, for the processor to know
// an echo of it in the first block.
void BaseController::KeepHelperValuesForFirstBlock()
{
    if (!mProcessDataManager)
        return;
    std::array<float, kMidiHelperCount> values{};
    const uint32_t first = GetInstrumentFirstMIDICCHelperIndex(mSlotRecords[0].mInstrumentId);
    if (first != kNoParamId)
        for (uint32_t index = 0; index < kMidiHelperCount; ++index)
            if (const VstParam* helper = GetHostParameter(first + index))
                values[index] = static_cast<float>(helper->getNormalized());
    mProcessDataManager->KeepHelperValuesAtActivation(values);
}

uint32 PLUGIN_API BaseController::getTailSamples()
{
    return 0;
}

bool BaseController::SetEngineValueBeforeProcessing(uint32_t id, const ::ParamValue& value)
{
    if (!mPlugInsManager || !mEngineBridge || mPlugInsManager->GetSlotCount() == 0 ||
        !mPlugInsManager->ActiveSlot(0).HasEngine() || GetSlotFromParamId(id) != 0)
        return false;
    const EngineParamDescriptor* view = mEngineBridge->GetEngineParamDescriptor(id);
    if (view == nullptr || view->mEngineParamIndex < 0)
        return false;
    PlugInHandler& handler = *mPlugInsManager->ActiveSlot(0).handler;
    if (value.IsFloat())
    {
        // Scaled as the binding scales it (list parameters to the engine's steps).
        ParameterPacket packet;
        return handler.CreateParameterPacket(*view, value.GetFloat(), packet) &&
               handler.SetParameter(*view, packet.mValue);
    }
    auto size = static_cast<uint32_t>(value.GetSize());
    return handler.SetParameterData(static_cast<uint32_t>(view->mEngineParamIndex), value.GetData(), size);
}

} // namespace Vellmar::WrapperLib
