#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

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

// Reads preset files, refuses what this instrument cannot load, converts
// between single presets and the parts of a multi, and applies the result
// through the manager, on the calling thread. The wrapper's asynchronous
// loader derives from it and runs InitPresetToLoad and ApplyPreset on its
// worker. One request at a time; the recorded request is guarded by its own
// mutex, the loading flag is atomic (the manager reads both from any thread).
class PresetLoader
{
public:
    // Instrument table entries of 105 and above have no name and version 0.
    static constexpr uint32_t kInstrumentTableSize = 105;

    explicit PresetLoader(IPresetManager& manager) : mManager(manager) {}
    virtual ~PresetLoader() = default;
    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    // Reads the request's file and applies it; an outcome code.
    virtual int Load(const PresetLoadRequest& request);
    // Records the request and prepares out for it: reads the file, refuses a
    // forbidden instrument or a preset newer than its instrument's table
    // version, turns a host-family playlist preset into its part 1 for a
    // product outside the family, normalises it, and converts it for the
    // slot (a part of the current multi for slots 1 and 2; part 1 of a family
    // preset for a single loaded by a family product). A missing file for a
    // part slot yields the current multi without that part. Outcome:
    // kPresetLoaded, kPresetFileNotFound (main slot only) or kPresetNotLoaded
    // (out then empty, or as read/converted where the refusal says so).
    // With saveUndoState the manager first records an undo step of the
    // current sound (synchronous loads; the asynchronous worker passes false).
    int InitPresetToLoad(const PresetLoadRequest& request, PresetData& out, bool saveUndoState);
    // Hands a prepared preset to the manager (IPresetManager::ApplyLoadedPreset)
    // and clears the loading flag; a preset without name or bank, or a
    // main-slot request without a path, is refused. A synchronous request
    // then tells the browser controller, when there is one. kPresetLoaded or
    // kPresetNotLoaded. A main-slot preset applied from its file leaves that
    // file with the manager (IPresetManager::SetCurrentPresetPath).
    int ApplyPreset(PresetData& preset, const PresetLoadRequest& request);
    // The same for a preset handed over as data, which has no file: a
    // main-slot request may leave its path empty (the last main path then
    // stays as it was).
    int ApplyPresetAsData(PresetData& preset, const PresetLoadRequest& request);
    // The application step: LoadPreset with the request's slot, the manager's
    // wrapper and mode. kPresetLoaded or kPresetNotLoaded.
    virtual int ApplyPresetData(PresetData& preset, const PresetLoadRequest& request);
    // Pushes the preset into the slot through the wrapper, timed. fullApply
    // first selects the wrapper's apply mode (true: every value, false:
    // unchanged "optimizeload" values skipped), even for a preset that is then
    // refused. False when the wrapper is missing or refused the preset.
    virtual bool LoadPreset(const PresetData& preset, uint32_t slot, IPresetParamWrapper* wrapper, bool fullApply,
                            bool async);
    // Ends pending work; the base has none.
    virtual void Stop() {}
    // True while a load is in progress.
    virtual bool IsBusy() const { return false; }

    // True from the recording of a request until its preset was applied or
    // its preparation failed. Any thread.
    bool IsLoading() const { return mLoading.load(); }
    // Cleared by the manager once a single/multi conversion is done.
    void ClearLoading() { mLoading.store(false); }
    // A copy of the request being (or last) prepared. Any thread.
    PresetLoadRequest GetCurrentRequest() const;
    // The path of the last main-slot request whose apply was attempted.
    std::filesystem::path GetLastMainPath() const;

    // Presets using any of these instruments are refused; empty at first.
    void SetForbiddenInstruments(std::set<uint32_t> instruments) { mForbiddenInstruments = std::move(instruments); }
    // True when an instrument of the preset (main identity, then each part)
    // is forbidden.
    bool ContainsForbiddenInstrument(const PresetData& preset) const;
    // The display names of the preset's instruments joined with ", ";
    // "No instrument" when it names none.
    static std::string DescribeInstruments(const PresetData& preset);

protected:
    IPresetManager& mManager;

private:
    // Steps of InitPresetToLoad; each returns an outcome, or -1 to go on.
    void RecordRequest(const PresetLoadRequest& request);
    int RemovePartForMissingFile(const PresetLoadRequest& request, PresetData& out);
    static int CheckInstrumentVersion(PresetData& out);
    static int ConvertPlaylistPreset(const PresetLoadRequest& request, PresetData& out);
    int ConvertForSlot(const PresetLoadRequest& request, PresetData& out);
    // A part loaded or removed: the current preset is modified in that part.
    void MarkPartChanged(uint32_t slot);
    int Fail(int outcome);

    mutable std::mutex mRequestMutex; // guards mCurrentRequest and mLastMainPath
    PresetLoadRequest mCurrentRequest{{}, 0, 0, 1, false, false};
    std::filesystem::path mLastMainPath;
    std::atomic<bool> mLoading{false};
    std::set<uint32_t> mForbiddenInstruments; // set before loads start
};

} // namespace Vellmar::DuveZezorizIdo
