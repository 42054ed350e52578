// Host state: getState, setState, setComponentState, and the application of a
// restored state on the message thread.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/HostStateStream.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/PresetParamWrapper.h"
#include "wrapperlib/src/StateArchiveHeader.h"
#include "wrapperlib/src/StateMidiConfig.h"
#include "wrapperlib/src/Vst2ChunkReader.h"
#include "wrapperlib/src/VST3/ModuleMessageLoop.h"

#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/VST3/ReservedInternalPositions.h"

#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Vellmar::WrapperLib {

using namespace Steinberg;
namespace Dz = DuveZezorizIdo;

namespace {

constexpr const char* kModifiedKey = "__STATE__RESERVED__MODIFIED";
constexpr const char* kLikedKey = "__STATE__RESERVED__LIKED";
constexpr const char* kPlaylistKey = "__STATE__RESERVED__PL";
constexpr const char* kPlaylistUuidKey = "__STATE__RESERVED__PL__UUID";
constexpr const char* kStageViewKey = "__STATE__RESERVED__STAGE_VIEW";
constexpr const char* kMidiConfigKey = "__STATE__RESERVED__MIDICONFIG";


Dz::PresetData& Ensure(std::shared_ptr<Dz::PresetData>& preset)
{
    if (!preset)
        preset = std::make_shared<Dz::PresetData>();
    return *preset;
}

const Dz::PresetData& EmptyPreset()
{
    static const Dz::PresetData empty;
    return empty;
}

// The assertion form of a caught failure. A diagnostic configuration in which
// the assertion report throws is contained here.
void LogStateFailure(const char* file, int line, const char* reason)
{
    try
    {
        CLog::LogAssertion("state", "false", file, line, reason);
    }
    catch (...)
    {
    }
}

// Raises the flag for the scope's life and lowers it on every way out.
class ScopedFlag
{
public:
    explicit ScopedFlag(std::atomic<bool>& flag) : flag(flag) { flag.store(true); }
    ~ScopedFlag() { flag.store(false); }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    std::atomic<bool>& flag;
};

// Removes the entry and answers its text; nullopt when absent.
std::optional<std::string> TakeString(Dz::PresetData& preset, const char* key)
{
    auto found = preset.strings.find(key);
    if (found == preset.strings.end())
        return std::nullopt;
    std::string text = std::move(found->second);
    preset.strings.erase(found);
    return text;
}

std::string ParameterText(const ::ParamValue& value)
{
    if (!value.IsData() || value.GetData() == nullptr)
        return {};
    const auto* bytes = reinterpret_cast<const char*>(value.GetData());
    size_t length = 0;
    while (length < value.GetSize() && bytes[length] != '\0')
        ++length;
    return std::string(bytes, length);
}

} // namespace

// The host's thread waits in one of its calls for the message thread: the
// message thread holds what it would tell the host meanwhile, and the call
// tells the host before it returns.
class BaseController::HostWait
{
public:
    explicit HostWait(BaseController& controller) : controller(controller) { ++controller.mHostWaits; }
    // The call that waited tells the host itself (SendHostValuesOnHostSync).
    ~HostWait() { --controller.mHostWaits; }
    HostWait(const HostWait&) = delete;
    HostWait& operator=(const HostWait&) = delete;

private:
    BaseController& controller;
};

MidiConfigManager* BaseController::GetStateMidiConfigs() const
{
    // The controller is its own MIDI configuration manager (a base class).
    return dynamic_cast<MidiConfigManager*>(const_cast<BaseController*>(this));
}

Dz::PresetData BaseController::GetHostState() const
{
    const std::lock_guard<std::mutex> lock(mHostStateMutex);
    return mHostState ? *mHostState : EmptyPreset();
}

std::shared_ptr<Dz::PresetData> BaseController::HostStateSnapshot()
{
    const std::lock_guard<std::mutex> lock(mHostStateMutex);
    Ensure(mHostState);
    return mHostState;
}

void BaseController::StoreHostState(Dz::PresetData state)
{
    MergeComponentState(state);
    auto stored = std::make_shared<Dz::PresetData>(std::move(state));
    const std::lock_guard<std::mutex> lock(mHostStateMutex);
    mHostState = std::move(stored);
}

void BaseController::MergeComponentState(Dz::PresetData& state)
{
    const std::lock_guard<std::mutex> lock(mHostStateMutex);
    if (mComponentState && mComponentState->id.restoredFromHostState)
    {
        for (const auto& [name, value] : mComponentState->values)
            state.values[name] = value;
        mComponentState = std::make_shared<Dz::PresetData>();
    }
}

void BaseController::KeepConsumedHostState(const std::shared_ptr<Dz::PresetData>& applied, Dz::PresetData consumed)
{
    auto stored = std::make_shared<Dz::PresetData>(std::move(consumed));
    const std::lock_guard<std::mutex> lock(mHostStateMutex);
    // A newer state handed over meanwhile stays.
    if (mHostState == applied)
        mHostState = std::move(stored);
}

// ---- getState ----

tresult PLUGIN_API BaseController::getState(IBStream* stream)
{
    // Built from the parameters the message thread edits, there, after the
    // restores queued before it: the host reads back the state it gave.
    tresult result = kResultFalse;
    ModuleMessageLoop::RunHostCall("getState", [&] { result = GetStateOnMessageThread(stream); });
    SendHostValuesOnHostSync(false);
    return result;
}

tresult BaseController::GetStateOnMessageThread(IBStream* stream)
{
    try
    {
        CLOG_TRACE("state", 0);
        if (stream == nullptr || !mPresetManager)
        {
            CLOG_TRACE("state", 3, "No state to write: ", stream == nullptr ? "no stream" : "not initialised");
            return kResultFalse;
        }
        // A restore queued behind a call made on the message thread itself.
        ApplyQueuedStoredState();
        mPresetManager->CheckPresetParamWrapper();
        PresetParamWrapper& wrapper = mPresetManager->GetParamWrapper();
        // Only the parameters saved in state; the mode stays.
        wrapper.SetFilterMode(PresetParamWrapper::kStateFilterMode, wrapper.GetFilterSubMode());
        Dz::PresetData state;
        if (!wrapper.BuildPresetFromParameters(state, 0))
            throw std::runtime_error("the state could not be built from the parameters");

        // The built state starts as a copy of the current preset, so its
        // second list already is the current one; identity and parts are taken
        // again without copying the whole preset.
        state.id = mPresetManager->GetCurrentPresetId();
        if (state.id.name.empty() || state.id.bankName.empty())
        {
            state.id.name = "STATE";
            state.id.bankName = "STATE";
        }
        state.parts = mPresetManager->GetCurrentPartIds();
        AddReservedStateEntries(state);

        CLog::Log("state", 1, "[getState] Bank:", state.id.bankName, " Preset:", state.id.name);
        // A short write would leave the host a truncated project: it is a failure.
        if (!WriteStateToStream(stream, state))
            return kResultFalse;
        DumpPresetDataToDebugFile(state, "debug_getStateController.bin");
        return kResultOk;
    }
    catch (const std::exception& exception)
    {
        LogStateFailure(__FILE__, __LINE__, exception.what());
    }
    catch (...)
    {
        LogStateFailure(__FILE__, __LINE__, "false");
    }
    return kResultFalse;
}

void BaseController::AddReservedStateEntries(Dz::PresetData& state)
{
    if (!mPresetManager)
        return;
    state.SetString(kModifiedKey, mPresetManager->IsCurrentPresetModified() ? "1" : "0");

    // Without a browser (no GUI description) there is no browser context to save.
    if (Dz::PresetBrowserController* browser = mPresetManager->FindBrowserController())
    {
        if (browser->GetCurrentFilterCategory() == Dz::PresetBrowserController::kLikedPresetsCategory &&
            state.id.liked)
            state.SetString(kLikedKey, "1");
        if (Dz::IPlaylistController* playlists = browser->GetPlaylistController())
        {
            const std::string uuid = playlists->GetCurrentEntryUuid();
            if (!uuid.empty())
            {
                state.SetString(kPlaylistKey, playlists->GetCurrentPlaylistName());
                state.SetString(kPlaylistUuidKey, uuid);
            }
        }
        if (browser->IsStageViewShown())
            state.SetString(kStageViewKey, "1");
    }

    MidiConfigManager* midi = GetStateMidiConfigs();
    if (midi == nullptr || (IsStandaloneHost() && !midi->GetCurrentMidiConfig(false).modified))
        state.strings.erase(kMidiConfigKey);
    else
        state.SetString(kMidiConfigKey, midi->GetCurrentMidiConfigAsXml());
}

bool BaseController::WriteStateToStream(IBStream* stream, const Dz::PresetData& state)
{
    return stream != nullptr && WritePresetDataToStream(*stream, state);
}

// ---- setState ----

tresult PLUGIN_API BaseController::setState(IBStream* stream)
{
    try
    {
        CLOG_TRACE("state", 0);
        if (stream == nullptr)
        {
            CLOG_TRACE("state", 2, "Empty state");
            return kResultOk;
        }
        if (!mPresetManager || !mMessageListener)
        {
            CLOG_TRACE("state", 3, "State refused: not initialised");
            return kResultFalse;
        }
        const int32_t count = ++mSetStateCount;
        if (count <= kMaximumNumberedDebugDumps)
            DumpStreamToDebugFile(*stream, "debug_setStateControllerIBStream" + std::to_string(count) + ".bin");

        Dz::PresetData hostState;
        const tresult result = readState(stream, hostState);
        CLog::Log("state", 1, "[setState] Bank:", hostState.id.bankName, " Preset:", hostState.id.name);
        if (result != kResultOk)
            CLog::Log("state", 3, "setState error", static_cast<int32_t>(result));
        if (result == kInvalidArgument)
        {
            // Hosts hand empty chunks to fresh instances: success, nothing changes.
            CLOG_TRACE("state", 2, "Empty state, the current sound stays");
            return kResultOk;
        }
        if (result != kResultOk)
        {
            CLOG_TRACE("state", 3, "State refused, the current sound stays");
            return result;
        }

        mHostStateReceived = true;
        if (count <= kMaximumNumberedDebugDumps)
            DumpPresetDataToDebugFile(hostState, "debug_setStateController" + std::to_string(count) + ".bin");

        const bool onMessageThread = ModuleMessageLoop::IsMessageThread();
        if (!onMessageThread && !ModuleMessageLoop::UsesOwnThread())
        {
            // A program that runs JUCE's loop itself applies it there.
            StoreHostState(std::move(hostState));
            ++mQueuedStateRestores;
            mMessageListener->Post(BaseControllerMessageListener::kApplyStoredState, 2, 0, ::ParamValue(0.0f));
            return kResultOk;
        }
        // Applied before the answer, on the message thread while this thread
        // waits: a host reads the restored values as soon as the call returns.
        // The record read is applied itself (no other thread sees it before),
        // then kept as the host state. A refusal (the current sound stays) is
        // the answer.
        MergeComponentState(hostState);
        auto kept = std::make_shared<Dz::PresetData>(std::move(hostState));
        bool applied = false;
        {
            std::optional<HostWait> wait;
            if (!onMessageThread)
                wait.emplace(*this);
            ModuleMessageLoop::RunHostCall("setState", [&] {
                mQueuedStateRestores.store(0);
                // Consumed before the load, then never written: the loaded
                // record becomes the current preset itself.
                AsyncPresetLoader* loader = mPresetManager ? mPresetManager->GetAsyncLoader() : nullptr;
                if (loader != nullptr)
                    loader->ShareRecordOfNextLoad(kept);
                ApplyHostState(*kept);
                if (loader != nullptr)
                    loader->ShareRecordOfNextLoad(nullptr);
                applied = mLastStoredStateApplied;
            });
        }
        {
            const std::lock_guard<std::mutex> lock(mHostStateMutex);
            mHostState.swap(kept);
        }
        SendHostValuesOnHostSync(true);
        // The former record is released outside the lock (kept holds it).
        return applied ? kResultOk : kResultFalse;
    }
    catch (const std::exception& exception)
    {
        LogStateFailure(__FILE__, __LINE__, exception.what());
    }
    catch (...)
    {
        LogStateFailure(__FILE__, __LINE__, "false");
    }
    return kResultFalse;
}

tresult PLUGIN_API BaseController::setComponentState(IBStream* stream)
{
    try
    {
        // The host's copy of the values follows the controller's before the call returns.
        struct HostSync
        {
            BaseController& controller;
            ~HostSync() { controller.SendHostValuesOnHostSync(false); }
        } sync{*this};
        if (GetDetectedHostType() == HostType::FruityLoops && IsVST3AUWrapper())
        {
            auto state = std::make_shared<Dz::PresetData>();
            const tresult result = readState(stream, *state);
            if (result == kResultOk)
            {
                const std::lock_guard<std::mutex> lock(mHostStateMutex);
                mComponentState = std::move(state);
            }
            return result;
        }
        return kResultOk;
    }
    catch (...)
    {
        return kResultFalse;
    }
}

tresult BaseController::readState(IBStream* stream, Dz::PresetData& destination)
{
    try
    {
        CLOG_TRACE("state", 0);
        if (stream == nullptr)
        {
            CLOG_TRACE("state", 2, "Empty component state");
            return kInvalidArgument;
        }
        int64 start = 0;
        if (stream->tell(&start) != kResultOk)
            throw std::runtime_error("the state stream cannot tell its position");
        char firstByte = 0;
        int32 got = 0;
        stream->read(&firstByte, 1, &got);
        if (got <= 0)
        {
            CLOG_TRACE("state", 2, "Size null");
            return kInvalidArgument;
        }
        stream->seek(start, IBStream::kIBSeekSet, nullptr);

        // Read into a record of its own: the destination changes only when
        // the whole state was read.
        Dz::PresetData loaded;
        StreamStateByteReader reader(*stream);
        Vst2Chunk chunk;
        std::string reason;
        switch (ReadVst2Chunk(reader, chunk, std::nullopt, &reason))
        {
        case Vst2ChunkResult::kChunk:
        {
            if (chunk.data.empty())
                throw std::runtime_error("VST2 bank without data");
            std::istringstream text(std::move(chunk.data));
            loaded.ReadFromStream(text);
            break;
        }
        case Vst2ChunkResult::kDamaged:
            throw std::runtime_error("damaged VST2 bank: " + reason);
        case Vst2ChunkResult::kNotAChunk:
            stream->seek(start, IBStream::kIBSeekSet, nullptr);
            try
            {
                ReadPresetDataFromStream(loaded, *stream);
            }
            catch (const std::exception&)
            {
                // An archive damaged where it starts fails for good; other
                // bytes may hide one further on.
                stream->seek(start, IBStream::kIBSeekSet, nullptr);
                if (StreamStartsWithArchiveHeader(*stream) || !SeekToArchiveHeader(*stream))
                    throw;
                ReadPresetDataFromStream(loaded, *stream);
            }
            break;
        }

        Dz::PresetDataId previous;
        {
            const std::lock_guard<std::mutex> lock(mHostStateMutex);
            if (mHostState)
                previous = mHostState->id;
        }
        loaded.id.MarkRestoredFromHostState(previous);
        loaded.FixUpAfterLoad();
        destination = std::move(loaded);
        return kResultOk;
    }
    catch (const std::exception& exception)
    {
        LogStateFailure(__FILE__, __LINE__, exception.what());
    }
    catch (...)
    {
        LogStateFailure(__FILE__, __LINE__, "false");
    }
    return kResultFalse;
}

// ---- Application ----

bool BaseController::setStateFromPresetData(Dz::PresetData& preset, bool fromHostState)
{
    try
    {
        CLog::Log("state", 1, "In : ", CLOG_HERE);
        if (!mPresetManager)
            return false;
        const ScopedFlag restoring(mRestoringState);

        if (Dz::PresetBrowserController* browser = mPresetManager->FindBrowserController())
        {
            bool browserContext = false;
            if (TakeString(preset, kLikedKey))
            {
                browser->SetCurrentFilterCategory(Dz::PresetBrowserController::kLikedPresetsCategory, true);
                browserContext = true;
            }
            if (std::optional<std::string> playlist = TakeString(preset, kPlaylistKey))
            {
                std::optional<std::string> uuid = TakeString(preset, kPlaylistUuidKey);
                Dz::IPlaylistController* playlists = browser->GetPlaylistController();
                if (playlists != nullptr && playlists->PlaylistExists(*playlist))
                {
                    playlists->SetCurrentPlaylist(*playlist);
                    if (uuid && !playlists->SelectEntryByUuid(*uuid))
                        playlists->SelectSongPreset(0, 0, true);
                    browserContext = true;
                }
            }
            if (std::optional<std::string> stageView = TakeString(preset, kStageViewKey))
            {
                browser->SetStageViewShown(*stageView == "1");
                browserContext = true;
            }
            browser->SetContextFromHostState(browserContext);
        }

        bool restoreModified = false;
        if (fromHostState && mInitialized)
        {
            auto modified = preset.strings.find(kModifiedKey);
            if (modified != preset.strings.end() && modified->second == "1")
            {
                preset.strings.erase(modified);
                restoreModified = true;
            }
        }

        ResetPresetLoaderForRestore();
        const bool result = mPresetManager->LoadPresetFromData(preset, Dz::PresetLoadRequest{});

        // The load made a copy of the preset current; its parts are put
        // back only when the load changed them.
        if (result && mPresetManager->GetCurrentPartIds() != preset.parts)
        {
            Dz::PresetData current = mPresetManager->GetCurrentPresetData();
            current.parts = preset.parts;
            current.slotSettings = preset.slotSettings;
            mPresetManager->SetCurrentPreset(current, 0);
        }
        if (!result)
            CLOG_TRACE("state", 3, "The preset manager refused the state, the current sound stays");
        // The hardware shows the state's preset, loaded or not; its display
        // needs the browser controller to compare it with the loaded one.
        if (mOutputHWManager && mOutputHWManager->HasBrowserController())
            mOutputHWManager->DisplayPreset(preset, false, false);
        // A refused state leaves the current sound as it was: not modified.
        if (result && restoreModified)
        {
            mPresetManager->MarkPresetModified(-1, 0, -1);
            if (mPresetManager->mHasReference)
            {
                mPresetManager->mReferenceId = mPresetManager->GetCurrentPresetId();
                mPresetManager->mReferenceIndex1 = 0;
                mPresetManager->mReferenceIndex2 = -1;
                mPresetManager->NotifyListeners(Dz::IPresetManager::kPresetIdentityChanged);
            }
            if (mOutputHWManager)
                mOutputHWManager->EmitPresetModifiedChanged();
        }
        CLog::Log("state", 1, "Out : ", CLOG_HERE);
        return result;
    }
    catch (const std::exception& exception)
    {
        LogStateFailure(__FILE__, __LINE__, exception.what());
    }
    catch (...)
    {
        LogStateFailure(__FILE__, __LINE__, "false");
    }
    return false;
}

void BaseController::ResetPresetLoaderForRestore()
{
    // The flags are shared with the asynchronous loader: a load still marked
    // in progress would make the manager skip this one, and a request queued
    // before it would replace it once applied.
    mPresetManager->mPresetLoading.exchange(false);
    mPresetManager->mSlotLoading.exchange(false);
    if (AsyncPresetLoader* loader = mPresetManager->GetAsyncLoader())
        loader->DiscardRequests();
}

void BaseController::ApplyQueuedStoredState()
{
    if (mQueuedStateRestores.exchange(0) == 0)
        return;
    ApplyStoredState();
    // setState has returned: the host reads the restored values again.
    if (mLastStoredStateApplied)
        TellHostValuesChanged();
}

namespace {

// The mapping manager holds still while a state is applied, then recomputes
// slot 0's mappings once.
struct MappingHold
{
    ParamMappingMgr* manager;
    explicit MappingHold(ParamMappingMgr* m) : manager(m)
    {
        if (manager)
            manager->SetStateRestoreRunning(true);
    }
    ~MappingHold()
    {
        if (manager)
            manager->SetStateRestoreRunning(false);
    }
    MappingHold(const MappingHold&) = delete;
    MappingHold& operator=(const MappingHold&) = delete;
};

} // namespace

void BaseController::ApplyStoredState()
{
    // Applied from a copy, which the application consumes; a stored record
    // is never written into while another thread may read it.
    const std::shared_ptr<Dz::PresetData> snapshot = HostStateSnapshot();
    Dz::PresetData hostState = *snapshot;
    ApplyHostState(hostState);
    KeepConsumedHostState(snapshot, std::move(hostState));
}

void BaseController::ApplyHostState(Dz::PresetData& hostState)
{
    {
        const MappingHold hold(GetParamMappingMgr());
        try
        {
            const bool applied = setStateFromPresetData(hostState, true);
            mLastStoredStateApplied = applied;

            if (!IsStandaloneHost() && mParameterRegistry)
            {
                std::string controllerName;
                if (std::optional<uint32_t> id = mParameterRegistry->GetReservedInternalParamId(kMidiControllerNamePosition, 0))
                    if (InternalParam* parameter = mParameterRegistry->GetInternalParam(*id))
                        controllerName = ParameterText(parameter->GetValue());
                CLog::Log("state", 2, "Midi controller saved in state ", controllerName);
                controllerName = UpgradeMidiControllerName(controllerName);
                // An empty name too: the state had no controller.
                if (MidiConfigManager* midi = GetStateMidiConfigs())
                    midi->SelectMidiConfigForController(controllerName);
            }

            // The state's MIDI configuration stands apart from its preset: it is
            // applied whether or not the preset was.
            if (MidiConfigManager* midi = GetStateMidiConfigs())
            {
                if (const std::string* text = hostState.GetString(kMidiConfigKey))
                {
                    std::string error;
                    if (!ApplyProjectMidiConfig(*midi, *text, &error))
                        CLOG_TRACE("state", 3, "MIDI configuration of the state refused: ", error);
                }
                else if (!IsStandaloneHost() && !midi->GetDefaultConfigId().name.empty())
                {
                    midi->SetCurrentMidiConfigName(midi->GetDefaultConfigId());
                }
            }
        }
        catch (const std::exception& exception)
        {
            LogStateFailure(__FILE__, __LINE__, exception.what());
        }
        catch (...)
        {
            LogStateFailure(__FILE__, __LINE__, "false");
        }
    }
    if (ParamMappingMgr* manager = GetParamMappingMgr())
    {
        try
        {
            manager->OnPresetLoaded(0);
        }
        catch (const std::exception& exception)
        {
            LogStateFailure(__FILE__, __LINE__, exception.what());
        }
    }
}

} // namespace Vellmar::WrapperLib
