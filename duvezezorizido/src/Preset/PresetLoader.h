#pragma once

#include <cstdint>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

class IPresetManager;
class IPresetParamWrapper;
class PresetData;

// One load asked of the preset loader: a file (or, with an empty path, a
// preset handed over as data) for a slot.
struct PresetLoadRequest
{
    std::filesystem::path path;
    uint32_t slot = 0;          // 0 main, 1 and 2 the parts
    uint32_t instrumentId = 0;  // 0: the preset's own
    unsigned readFlags = 3;     // PresetData::ReadPresetFile flags
    bool markModified = false;  // the loaded preset counts as modified
    bool async = false;         // loaded on the asynchronous loader's worker
};

// Outcome codes of one request, as the browser's toolbar shows them.
enum PresetLoadOutcome : int
{
    kPresetLoaded = 0,
    kPresetFileNotFound = 1,
    kPresetNotLoaded = 2, // unreadable, refused, failed or replaced by a newer request
};

// Reads preset files and applies them to the instrument through the
// manager's parameter wrapper, on the calling thread. The wrapper's
// asynchronous loader derives from it. Not locked: one caller at a time.
class PresetLoader
{
public:
    explicit PresetLoader(IPresetManager& manager) : mManager(manager) {}
    virtual ~PresetLoader() = default;
    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    // Reads the request's file and applies it; an outcome code.
    virtual int Load(const PresetLoadRequest& request);
    // Reads the request's file into out (out unchanged on failure): 0, or 1
    // for a missing file, 2 for an unreadable one. saveUndoState records the
    // current sound for undo first.
    int InitPresetToLoad(const PresetLoadRequest& request, PresetData& out, bool saveUndoState);
    // Hands a read preset to the manager (IPresetManager::ApplyLoadedPreset);
    // kPresetLoaded or kPresetNotLoaded.
    int ApplyPreset(PresetData& preset, const PresetLoadRequest& request);
    // The application step: LoadPreset with the request's slot, the manager's
    // wrapper and mode. kPresetLoaded or kPresetNotLoaded.
    virtual int ApplyPresetData(PresetData& preset, const PresetLoadRequest& request);
    // Pushes the preset into the slot through the wrapper; mode 0 synchronous
    // (the current table set), 1 asynchronous (the alternate set). False when
    // the wrapper is missing or refused the preset.
    virtual bool LoadPreset(const PresetData& preset, uint32_t slot, IPresetParamWrapper* wrapper, int32_t mode,
                            bool async);
    // Ends pending work; the base has none.
    virtual void Stop() {}
    // True while a load is in progress.
    virtual bool IsBusy() const { return false; }

protected:
    IPresetManager& mManager;
};

} // namespace Vellmar::DuveZezorizIdo
