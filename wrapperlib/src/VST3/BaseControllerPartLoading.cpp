// Part instruments: other instruments of the maker's range put into the part
// slots, each with its own parameter file, parameter tables, mappings,
// behaviours, preferences and engine.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Params/SamplesManager.h"

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/MultiThreadLoader.h"
#include "basictools/resources/Resources.h"
#include "basictools/system/KnownFolders.h"
#include "basictools/timing/CTiming.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace Vellmar::WrapperLib {

namespace {

// Parameter files and the resources folder switched while one is read are
// process-wide: one part load at a time reads and marks them. Recursive: the
// slot load holds it around the file's own load.
std::recursive_mutex& PartFileMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::string FolderOf(const std::string& path)
{
    const size_t separator = path.find_last_of('/');
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// The resources folder given back on every way out.
class ScopedResourcesFolder
{
public:
    ScopedResourcesFolder() : mPrevious(Resources::GetInstance().GetResourcesFolder()) {}
    ~ScopedResourcesFolder() { Resources::GetInstance().SetResourcesFolder(mPrevious); }
    ScopedResourcesFolder(const ScopedResourcesFolder&) = delete;
    ScopedResourcesFolder& operator=(const ScopedResourcesFolder&) = delete;

private:
    std::string mPrevious;
};

void ClearMidiAssignable(std::vector<ParamDescriptor>& descriptors)
{
    for (ParamDescriptor& descriptor : descriptors)
        descriptor.SetFlag(MidiAssignable, false);
}

} // namespace

// What one LoadInstrumentIntoSlot decided.
struct BaseController::PartLoad
{
    uint32_t slot = 0;
    uint32_t instrument = 0; // becomes 0 when its parameter file fails
    uint32_t previous = 0;   // the slot's instrument before the load
    bool alternate = false;  // the alternate table set is filled
    bool needed = false;
    bool forced = false;
    std::string name;
    int32_t processorId = -1;
    bool reloadEngine = false;
    bool reloadParams = false;
    std::string parameterFile; // the part's parsed file
};

BaseController::InstrumentParameterFile BaseController::LoadInstrumentParameterFile(uint32_t instrumentId)
{
    const std::string fileName = GetInstrumentName(instrumentId, true) + ".xml";
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    std::string folder;
    if (!resources.FindFile(fileName, folder, true))
        return {false, fileName};
    const std::string path = folder + fileName;

    std::lock_guard<std::recursive_mutex> lock(PartFileMutex());
    if (MultiThreadLoader::StatusOf(path) == MultiThreadLoader::Loaded)
        return {true, path};
    // Files the description includes are looked up beside it.
    ScopedResourcesFolder restore;
    resources.SetResourcesFolder(FolderOf(path));
    // A part's description declares its own processors, which its parameters name.
    const std::shared_ptr<ContentLoader> loader = CreateContentLoader(instrumentId, true, {});
    if (!loader || loader->Load(path, &mHostName) == MultiThreadLoader::Failed)
    {
        CLog::Log("param", 4, "The parameter file '", path, "' has not been parsed correctly");
        return {false, path};
    }
    // Part instruments are never MIDI-assignable.
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Find(instrumentId);
    ClearMidiAssignable(table.mVstParamDescriptors);
    ClearMidiAssignable(table.mInternalParamDescriptors);
    return {true, path};
}

void BaseController::LoadInstrumentIntoSlot(uint32_t slot, uint32_t instrumentId)
{
    if (slot >= static_cast<uint32_t>(kSlotCount))
        return;
    try
    {
        PartLoad load;
        load.slot = slot;
        load.instrument = instrumentId;
        load.alternate = GetActiveSlotTable() == 1;
        SlotRecord& tables = GetMutableSlotRecord(slot, load.alternate);
        load.previous = mSlotRecords[slot].mInstrumentId;
        load.forced = mPlugInsManager && mPlugInsManager->IsEngineCacheActive();
        load.needed = load.forced || instrumentId != load.previous;
        tables.instrumentChanged = load.needed;

        if (slot == 0)
        {
            if (load.forced)
                ReloadMainSlotInstrument(load);
            return;
        }

        load.name = instrumentId == 0 ? std::string() : GetInstrumentName(instrumentId, true);
        FindPartProcessor(load);
        const bool holdsProcessor = mPlugInsManager && slot < mPlugInsManager->GetSlotCount() &&
                                    mPlugInsManager->ActiveSlot(slot).HasEngine() &&
                                    mPlugInsManager->ActiveSlot(slot).processorId == load.processorId;
        load.reloadEngine = load.needed && !holdsProcessor;
        load.reloadParams = !load.name.empty() && (instrumentId != tables.mInstrumentId || load.alternate);

        if (instrumentId == 0)
            tables.ClearForReload();
        if (load.reloadEngine)
            PutSlotEngine(slot, -1, 0, false);
        {
            std::lock_guard<std::recursive_mutex> lock(PartFileMutex());
            ScopedResourcesFolder restore;
            if (instrumentId != tables.mInstrumentId || load.reloadParams)
                ReloadPartParameters(load);
            if (instrumentId != load.previous)
                InitializePartMappings(load);
            if (load.reloadParams)
                LoadPartActions(slot, load.instrument);
        }
        if (load.reloadEngine)
        {
            CTiming timing("Preload engine " + load.name, 2, "timing", true);
            PutSlotEngine(slot, load.instrument == 0 ? -1 : load.processorId, load.instrument, !load.alternate);
        }
        if (tables.instrumentChanged || load.reloadParams)
            ReloadSlotPreferences(slot, load.alternate);
    }
    catch (const std::exception& error)
    {
        CLog::Log("description", 4, "Instrument ", instrumentId, " could not be loaded into slot ", slot, ": ",
                  error.what());
    }
}

void BaseController::SwapPartTables(uint32_t slot)
{
    if (slot == 0 || slot >= static_cast<uint32_t>(kSlotCount))
        return;
    SlotRecord& current = mSlotRecords[slot];
    SlotRecord& alternate = mAltSlotRecords[slot];
    if (current.mInstrumentId != 0)
        SavePrefFileParams(static_cast<int>(slot));
    if (mPresetManager)
        mPresetManager->OnPartReplaced(slot);
    ClosePartSlotGui(slot);
    SamplesManager::ReleaseReplaced(std::move(current.mSamplesManager), alternate.mSamplesManager);
    current.ClearForReload();
    std::swap(current.mParamActions, alternate.mParamActions);
    std::swap(current.mPresetLocks, alternate.mPresetLocks);
    std::swap(current.mLinkedParams, alternate.mLinkedParams);
    std::swap(current.mSamplesManager, alternate.mSamplesManager);
    RegisterNewSamplesManager(current.mSamplesManager);
}

// Slot 0 while the engine cache is active: its parameters again, and a fresh
// engine of the main processor.
void BaseController::ReloadMainSlotInstrument(const PartLoad& load)
{
    if (mParameterRegistry)
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(load.instrument));
    if (load.alternate)
        ReloadSlotPreferences(0, true);
    const std::vector<EngineProcessorDescription>& descriptions = mPlugInsManager->GetProcessorDescriptions();
    if (descriptions.empty())
        return;
    const EngineProcessorDescription* main = &descriptions.front();
    bool found = false;
    for (const EngineProcessorDescription& description : descriptions)
        if (description.mIsMain)
        {
            main = &description;
            found = true;
            break;
        }
    if (!found)
        CLog::Log("description", 4, "ProcessorDescriptors: main processor not found.");
    PutSlotEngine(0, main->mProcessorId, load.instrument, !load.alternate);
}

// The processor whose library path names the instrument, else the first one.
void BaseController::FindPartProcessor(PartLoad& load) const
{
    load.processorId = -1;
    if (!mPlugInsManager || load.instrument == 0)
        return;
    const std::vector<EngineProcessorDescription>& descriptions = mPlugInsManager->GetProcessorDescriptions();
    for (const EngineProcessorDescription& description : descriptions)
        if (description.mLibPath.find(load.name) != std::string::npos)
        {
            load.processorId = description.mProcessorId;
            return;
        }
    CLog::Log("description", 4, "The processor fullname has not been found in any libpath xml tags for ", load.name);
    if (!descriptions.empty())
        load.processorId = descriptions.front().mProcessorId;
}

// An engine of the processor (-1: none) with the instrument into the slot's
// active entry, under the slot lock; with bind, the engine is then bound and
// hears the slot's current values (the current table set only).
void BaseController::PutSlotEngine(uint32_t slot, int32_t processorId, uint32_t instrumentId, bool bind)
{
    if (!mPlugInsManager || slot >= mPlugInsManager->GetSlotCount())
        return;
    bool put = false;
    {
        ScopedSlotLock lock(mPlugInsManager.get(), slot);
        put = mPlugInsManager->PutProcessorInstanceInSlot(mPlugInsManager->ActiveSlot(slot), processorId, instrumentId);
    }
    if (put)
        ForgetConsoleParamNames(slot);
    if (!put)
        CLog::Log("description", 4, "The engine of instrument ", instrumentId, " could not be put into slot ", slot);
    else if (bind && processorId >= 0)
        PushSlotParametersToEngines(slot, CompletionCallback{});
}

// The part's parameter file, tables, controller rows and preferences folder.
// A file that cannot be loaded leaves the part empty. Part-file lock held.
void BaseController::ReloadPartParameters(PartLoad& load)
{
    CTiming timing("Reload params " + load.name, 2, "timing", true);
    const uint32_t slot = load.slot;
    SlotRecord& tables = GetMutableSlotRecord(slot, load.alternate);
    if (!load.alternate)
        ClearSlotMappings(slot);
    if (load.instrument != 0)
    {
        const InstrumentParameterFile file = LoadInstrumentParameterFile(load.instrument);
        if (file.ok)
        {
            load.parameterFile = file.path;
            // The part's own files (its actions) are found beside its parameter file.
            Resources::GetInstance().SetResourcesFolder(FolderOf(file.path));
        }
        else
        {
            load.instrument = 0;
            load.name.clear();
            load.reloadParams = false;
            tables.ClearForReload();
        }
    }
    if (!load.alternate && load.instrument != tables.mInstrumentId)
    {
        SwapPartTables(slot);
        if (mPresetManager)
            mPresetManager->SetPartLoadedInstrument(slot, load.instrument != 0);
    }
    if (mParameterRegistry)
        mParameterRegistry->CreateVstParameters(slot, static_cast<int32_t>(load.instrument));
    tables.mInstrumentId = load.instrument;
    tables.mInstrumentName = load.name;
    if (!load.name.empty())
    {
        LoadPartMidiControllerParams(mSlotRecords[0].mInstrumentId, load.instrument, load.alternate, slot, load.name);
        SetPartPreferencesFolder(load);
    }
    DiscardSlotQueues(slot, false);
}

// "<data root>/Vellmar/<name>/tmp" when the instrument's data folder exists,
// otherwise the "tmp" folder beside the parameter file's folder (created).
void BaseController::SetPartPreferencesFolder(const PartLoad& load)
{
    SlotRecord& tables = GetMutableSlotRecord(load.slot, load.alternate);
    if (!tables.mPreferences)
        tables.mPreferences = std::make_shared<Preferences>();
    std::error_code error;
    std::string dataRoot;
    if (GetKnownFolderPath(KnownFolder::ProgramData, dataRoot))
    {
        const std::string instrumentFolder = dataRoot + "/Vellmar/" + load.name;
        if (std::filesystem::is_directory(instrumentFolder, error))
        {
            tables.mPreferences->SetFileFolder(instrumentFolder + "/tmp");
            return;
        }
    }
    std::filesystem::path fileFolder = std::filesystem::path(load.parameterFile).parent_path();
    const std::filesystem::path tmp = fileFolder.parent_path() / "tmp";
    if (!std::filesystem::is_directory(tmp, error) && !std::filesystem::create_directories(tmp, error))
        CLog::Log("param", 3, "The preferences folder ", tmp.string(), " could not be created");
    tables.mPreferences->SetFileFolder(tmp.string());
}

// The mapping manager's slot for the instrument the part now holds.
void BaseController::InitializePartMappings(const PartLoad& load)
{
    if (!mParamMappingMgr)
        return;
    const int slot = static_cast<int>(load.slot);
    if (const InstrumentParamDesc* table = FindInstrumentParamDesc(load.instrument))
        mParamMappingMgr->InitializeSlot(slot, load.instrument, *table);
    else
        mParamMappingMgr->ResetSlot(slot, false);
    mParamMappingMgr->SwapPendingSlot(slot);
}

void BaseController::ReloadSlotPreferences(uint32_t slot, bool alternate)
{
    SlotRecord& record = GetMutableSlotRecord(slot, alternate);
    // A missing file leaves no values of the previous instrument behind.
    if (record.mPreferences)
        record.mPreferences->Load();
    ApplyPrefFileParams(static_cast<int>(slot));
}

} // namespace Vellmar::WrapperLib
