/*
 * Connects the plug-in core's preset interface to one controller: it holds the loading and
 * modified state, passes loads on, and keeps editor values and usage events. A load enters through
 * LoadPresetFromData or ApplyLoadedPreset, which queue it for the loader's worker or run it on the
 * calling thread with the parameter wrapper. SetPresetLoading marks the start and end of a load
 * for the controller, the parameter and the listeners, in a fixed order. mPresetMutex guards the
 * modified mark, mEventsMutex the event list, and atomics carry the loading flags between threads.
 * The worker must be stopped before this object's members are destroyed.
 */
#include "wrapperlib/src/PresetManager.h"

#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/SoundDesignInstrumentHooks.h"
#include "wrapperlib/src/PresetParamWrapper.h"
#include "wrapperlib/src/PresetSampleSettings.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/UndoSystem.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"

#include "basictools/log/CLog.h"

#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>

namespace Vellmar::WrapperLib {

using DuveZezorizIdo::PresetData;
using DuveZezorizIdo::PresetLoadRequest;

// The wrapper and the loader both receive this manager while it is still under construction, so
// their constructors can rely on nothing set up further down in this body.
PresetManager::PresetManager(BaseController& controller)
    : mController(controller), mCurrentPresetSince(std::chrono::steady_clock::now())
{
    mPresetParamWrapper = std::make_unique<PresetParamWrapper>(*this, controller);
    mPresetLoader = std::make_unique<AsyncPresetLoader>(*this, controller);
    ReadModeMarkers();
    RegisterSoundDesignInstrumentHooks();
}

DuveZezorizIdo::IUndoSystem* PresetManager::GetUndoSystem() const
{
    return &mController.GetUndoSystem();
}

// Reads the slot's preferences alone, with no fallback. On a false return (slot out of range, no
// preferences, unknown name) value is left untouched, so the caller's default survives.
bool PresetManager::GetPreferenceValue(const std::string& name, float& value, uint32_t slot) const
{
    if (slot >= static_cast<uint32_t>(BaseController::kSlotCount))
        return false;
    const std::shared_ptr<Preferences>& preferences = mController.GetSlotRecord(slot, false).mPreferences;
    if (!preferences)
        return false;
    const auto found = preferences->GetEditorValues().find(name);
    if (found == preferences->GetEditorValues().end())
        return false;
    value = found->second;
    return true;
}

// Without preferences for the slot the value is dropped silently, unlike SetGUIValue, which still
// keeps its text in the base class.
void PresetManager::SetPreferenceValue(const std::string& name, float value, bool save, uint32_t slot)
{
    if (slot >= static_cast<uint32_t>(BaseController::kSlotCount))
        return;
    const std::shared_ptr<Preferences>& preferences = mController.GetMutableSlotRecord(slot, false).mPreferences;
    if (!preferences)
        return;
    preferences->SetEditorValue(name, value);
    if (save)
        preferences->Save(); // logs its failure
}

// A text this instance stored stays its answer when the editor reloads the
// preferences from the file (another instance may have saved in between) and
// an unsaved text is not in it.
bool PresetManager::GetGUIValue(const std::string& key, std::string& value, uint32_t slot) const
{
    if (slot >= static_cast<uint32_t>(BaseController::kSlotCount))
        return false;
    // The base class's store, which SetGUIValue fills, is asked first. The preferences answer just
    // for texts that this instance has not set.
    if (IPresetManager::GetGUIValue(key, value, slot))
        return true;
    const std::shared_ptr<Preferences>& preferences = mController.GetSlotRecord(slot, false).mPreferences;
    const std::string* text = preferences ? preferences->FindEditorText(key) : nullptr;
    if (text == nullptr)
        return false;
    value = *text;
    return true;
}

void PresetManager::SetGUIValue(const std::string& key, const std::string& value, bool save, uint32_t slot)
{
    if (slot >= static_cast<uint32_t>(BaseController::kSlotCount))
        return;
    // Stored in the base class before the preferences are looked up, so GetGUIValue can answer
    // with the text even when the slot has no preferences to save it in.
    IPresetManager::SetGUIValue(key, value, save, slot);
    const std::shared_ptr<Preferences>& preferences = mController.GetMutableSlotRecord(slot, false).mPreferences;
    if (!preferences)
        return;
    preferences->SetEditorText(key, value);
    if (save)
        preferences->Save(); // logs its failure
}

// The loader is held by the base class, which is destroyed after this class's own members. Without
// the explicit stop the worker could still touch mLoadState or the event list after they are gone.
// Stop may have run before, so the loader's Stop has to bear a second call.
PresetManager::~PresetManager()
{
    // The worker goes first: it uses the wrapper and this manager.
    if (mPresetLoader)
        mPresetLoader->Stop();
    DeleteTemporaryPreset();
}

void PresetManager::Stop()
{
    // Raised before the loader is stopped, so that LoadPresetFromData and ApplyLoadedPreset refuse
    // new loads while the worker winds down.
    mStopping.exchange(true);
    if (mPresetLoader)
        mPresetLoader->Stop();
    // Whole seconds, cut off rather than rounded: 59.9 s is recorded as 59.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - mCurrentPresetSince).count();
    nlohmann::json content{{"preset_name", GetCurrentPresetId().name}, {"seconds", seconds}};
    LogUsageEvent("Preset", "Elapsed", 1, content.dump());
}

// The base class holds the wrapper by a more general type; the cast is valid because the
// constructor creates a PresetParamWrapper. The pointer is not tested, so call this just while the
// wrapper exists.
PresetParamWrapper& PresetManager::GetParamWrapper() const
{
    return static_cast<PresetParamWrapper&>(*mPresetParamWrapper);
}

AsyncPresetLoader* PresetManager::GetAsyncLoader() const
{
    return static_cast<AsyncPresetLoader*>(mPresetLoader.get());
}

bool PresetManager::IsPresetLoading() const
{
    return mPresetLoading.load();
}

// While a load fills the alternate tables mLoadState is 1: the worker then gets 1 here, and the
// message thread asking at the same moment still gets 0 and stays on the tables in use.
int32_t PresetManager::GetActiveSlotTable() const
{
    return AsyncPresetLoader::IsWorkerThread() ? mLoadState.load() : 0;
}

// Call it in pairs around a load, true first. The controller hears of the start before the flag
// rises and of the end after all other steps, so its two notifications enclose the whole change.
void PresetManager::SetPresetLoading(bool loading, uint32_t slot)
{
    if (loading)
    {
        // The sound before the load is taken before any of it changes.
        mController.OnPresetLoadingChanged(true);
    }
    mPresetLoading.store(loading);
    // Other slots and state restores still change the flag, but send no parameter edit.
    if (slot == 0 && !mController.IsRestoringState())
    {
        CLog::Log("audio_engine", 2, "[Controller] set param PresetLoading to ", loading ? 1 : 0);
        if (ParameterRegistry* registry = mController.GetParameterRegistry())
            if (std::optional<uint32_t> id = registry->GetWellKnownParamId(4, 0))
                mController.PerformEdit(ToInt(EditSource::Controller), *id, ::ParamValue(loading ? 1.0f : 0.0f));
    }
    if (!loading)
    {
        // The flag is already down here, so a listener that starts the next load through
        // LoadPresetFromData is not refused because of the load that just ended.
        NotifyListeners(kAllLoadsDone);
        // A restart held back while the load ran goes out now, with the final values.
        if (mController.IsHostValuesRestartPending())
            mController.TellHostValuesChanged();
        mController.OnPresetLoadingChanged(false);
    }
}

// Turns the preset away while mPresetLoading is set. ApplyLoadedPreset does not make this test
// itself, so a caller going there directly has to know that no other load is in the way.
bool PresetManager::LoadPresetFromData(const PresetData& preset, const PresetLoadRequest& request)
{
    if (mStopping.load() || IsPresetLoading())
        return false;
    return ApplyLoadedPreset(preset, request);
}

bool PresetManager::ApplyLoadedPreset(const PresetData& preset, const PresetLoadRequest& request)
{
    AsyncPresetLoader* loader = GetAsyncLoader();
    if (loader == nullptr || mStopping.load())
        return false;
    // An asynchronous request from another thread is queued, and the result is then the queue's
    // answer, not that of the finished load. On the worker the same request falls through and
    // loads directly, since it has already been handed over.
    if (request.async && !AsyncPresetLoader::IsWorkerThread())
        return loader->QueuePresetData(preset, request);
    // The loader reads the preset where it is: a state's 2,600 values are not copied for the load.
    return loader->LoadPreset(preset, request.slot, mPresetParamWrapper.get(), GetLoadMode(request), request.async);
}

DuveZezorizIdo::BankPresets PresetManager::GetCurrentBankPresets() const
{
    return mController.GetCurrentBankPresets();
}

bool PresetManager::ConvertSingleToMulti(bool duplicateChild)
{
    CLog::Log("preset", 3, "[PresetManager] ConvertSingleToMulti(", duplicateChild ? 1 : 0,
              ") refused: this instrument has no multi presets");
    return false;
}

bool PresetManager::ConvertMultiToSingle()
{
    CLog::Log("preset", 3, "[PresetManager] ConvertMultiToSingle refused: this instrument has no multi presets");
    return false;
}

// The modified mark is set even when the current preset has no name; just the identity copy and
// the notification depend on one. A negative slot counts as slot 0.
void PresetManager::MarkPresetModified(int32_t /*paramId*/, int32_t slot, int32_t singleId)
{
    bool present = false;
    {
        std::lock_guard<std::mutex> lock(mPresetMutex);
        mCurrentPresetModified = 1;
        mModifiedPartIndex = slot < 0 ? 0 : slot;
        mModifiedItemIndex = singleId;
        present = !mCurrentPreset->id.name.empty();
        // Every edit lands here: the identity only, never the whole preset.
        if (present)
            mModifiedPresetData.id = mCurrentPreset->id;
    }
    // Sent after the lock is released: a listener may call GetCurrentInstrumentIndex or
    // GetCurrentPresetModifiedByte, which lock the same non-recursive mutex and would otherwise
    // deadlock.
    if (present)
        NotifyListeners(kPresetIdentityChanged);
}

uint8_t PresetManager::GetCurrentPresetModifiedByte() const
{
    std::lock_guard<std::mutex> lock(mPresetMutex);
    return mCurrentPresetModified;
}

uint32_t PresetManager::GetCurrentInstrumentIndex() const
{
    std::lock_guard<std::mutex> lock(mPresetMutex);
    return mCurrentPreset->id.instrumentId;
}

void PresetManager::LogUsageEvent(const std::string& category, const std::string& event, int32_t revision,
                                  const std::string& jsonContent)
{
    RecordEvent(category, event, jsonContent, revision);
}

// Empty content becomes an empty object. Content that is not valid JSON makes the parse throw
// before anything is appended, so the event is logged as an error and dropped, and the caller sees
// no exception.
void PresetManager::RecordEvent(const std::string& category, const std::string& event, const std::string& jsonContent,
                                int32_t revision)
{
    try
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        nlohmann::json record{{"Category", category},
                              {"Event", event},
                              {"rev", revision},
                              {"ts", std::chrono::duration_cast<std::chrono::seconds>(now).count()},
                              {"content", nlohmann::json::parse(jsonContent.empty() ? "{}" : jsonContent)}};
        // Taken after the record is built, so parsing the content does not hold up other threads
        // that add events.
        std::lock_guard<std::mutex> lock(mEventsMutex);
        mEvents.push_back(record.dump());
    }
    catch (const std::exception& error)
    {
        CLog::Log("stats", 3, "Error while adding stats ", event, " : ", error.what());
    }
}

std::string PresetManager::GetEventsJson() const
{
    nlohmann::json events = nlohmann::json::array();
    {
        std::lock_guard<std::mutex> lock(mEventsMutex);
        // Each text came from dump() in RecordEvent, so it parses again. It has to be parsed, as
        // adding the bare text would give a quoted string instead of an object.
        for (const std::string& text : mEvents)
            events.push_back(nlohmann::json::parse(text));
    }
    return nlohmann::json{{"Events", events}}.dump();
}

void PresetManager::GetFilesToExport(PresetData& preset, std::vector<DuveZezorizIdo::FileToExport>& files,
                                     bool inAppExport)
{
    ApplyPresetSampleSettings(mController, preset, files, inAppExport);
}

// On return files holds just the entries that were written to disk, so the caller can take the
// remaining list as the result.
void PresetManager::ImportPresetFiles(PresetData& preset, std::vector<DuveZezorizIdo::FileToImport>& files,
                                      bool /*flag*/)
{
    // The shared helper also serves the export and expects an export list; the import leaves it
    // unused.
    std::vector<DuveZezorizIdo::FileToExport> unused;
    const bool placed = WithPresetSampleSettings(
        mController, preset, unused, false,
        [&files](PresetData& target, std::vector<DuveZezorizIdo::FileToExport>&,
                 const SampleExportDescription& settings, const std::string& prefix, bool) {
            SampleExportHelper::PlaceImportedSamples(target, files, settings, prefix);
        });
    if (!placed)
    {
        // Without sample settings no target folder is known, so the empty list reports that
        // nothing was imported.
        files.clear();
        return;
    }
    // Placed files carry the absolute path they go to; the others are no
    // sample of this preset.
    std::erase_if(files, [](const DuveZezorizIdo::FileToImport& file) {
        if (!std::filesystem::path(file.path).is_absolute())
            return true;
        // The error code overload keeps a failure from throwing out of the erase. It is not
        // examined, because a missing folder makes the write below fail anyway.
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(file.path).parent_path(), error);
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
        // Pushes buffered bytes out before the stream is tested; otherwise a full disk might show
        // up only when the file closes, after the entry was accepted.
        out.flush();
        if (out)
            return false;
        CLog::Log("preset", 4, "[PresetManager::ImportPresetFiles] could not write ", file.path);
        return true;
    });
}

void PresetManager::ResetHardwareFilterDisplay(int32_t value)
{
    ParameterRegistry* registry = mController.GetParameterRegistry();
    if (registry == nullptr)
        return;
    if (const std::optional<uint32_t> id = registry->GetReservedInternalParamId(12, 0))
        SetListPosition(*id, value);
}

// Splits the tab's 0..1 value into thirds: 0.5 gives 1.5 and so part 1. The top value 1.0 gives 3,
// which the clamp brings back to 2. Without a registry or the parameter the answer is 0.
int32_t PresetManager::GetControlledPart() const
{
    constexpr size_t kMapControllerTab = 13; // well-known position
    ParameterRegistry* registry = mController.GetParameterRegistry();
    const std::optional<uint32_t> tab =
        registry != nullptr ? registry->GetWellKnownParamId(kMapControllerTab, 0) : std::nullopt;
    const float x = tab ? static_cast<float>(registry->GetParamNormalized(*tab)) : 0.0f;
    return std::clamp(static_cast<int32_t>(x * 3.0f), 0, 2);
}

// Spreads the items evenly over 0..1: position 3 of 5 items becomes 3/4 = 0.75, and position 9 is
// clamped to 4 and becomes 1.0.
void PresetManager::SetListPosition(uint32_t paramId, int32_t position)
{
    ParameterRegistry* registry = mController.GetParameterRegistry();
    const ParamInterface* parameter = registry != nullptr ? registry->FindParamInterface(paramId) : nullptr;
    const int32_t items = parameter != nullptr ? parameter->GetNbItems() : 0;
    float normalized = 0.0f;
    // Guards the division by items - 1. An unknown parameter counts as having 0 items, and its
    // edit still goes out with 0.0.
    if (items > 1)
        normalized = static_cast<float>(std::clamp(position, 0, items - 1)) / static_cast<float>(items - 1);
    mController.PerformEdit(ToInt(EditSource::Controller), paramId, ::ParamValue(normalized));
}

// ---- Playlists ----

void PresetManager::PrepareForPlaylistLoad(int32_t /*flag*/)
{
    // Replaces the whole record, so playlist and entry from an earlier call are cleared even when
    // no browser or playlist controller fills them in again.
    mBeforePlaylistLoad = {GetCurrentPresetData(), {}, {}};
    if (const DuveZezorizIdo::PresetBrowserController* browser = FindBrowserController())
        if (const DuveZezorizIdo::IPlaylistController* playlists = browser->GetPlaylistController()) {
            mBeforePlaylistLoad.playlist = playlists->GetCurrentPlaylistName();
            mBeforePlaylistLoad.entryUuid = playlists->GetCurrentEntryUuid();
        }
}

void PresetManager::SetPlaylistPosition(float row)
{
    // Looked up by name in slot 0 on each call; an instrument without the parameter is left alone.
    // The row loses its fraction, so 2.7 selects position 2.
    const uint32_t id = mController.FindParamIdByName(0, kPlaylistPositionParamName);
    if (id != kNoParamId)
        SetListPosition(id, static_cast<int32_t>(row));
}

DuveZezorizIdo::IOutputHWManager* PresetManager::GetOutputHWManager() const
{
    return mController.GetOutputHWManager();
}

} // namespace Vellmar::WrapperLib
