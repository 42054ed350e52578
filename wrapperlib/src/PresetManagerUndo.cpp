// The preset manager's side of a recorded preset load: the temporary file an
// undo or redo step loads, and the browser controller that loads it.
#include "wrapperlib/src/PresetManager.h"

#include "wrapperlib/src/Params/IUndoPresetBrowser.h"

#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"

#include <atomic>
#include <system_error>

#include <unistd.h>

namespace Vellmar::WrapperLib {

namespace {

// The browser controller the manager holds at the time of each load.
class HistoryBrowserLoads : public IUndoPresetBrowser
{
public:
    explicit HistoryBrowserLoads(DuveZezorizIdo::IPresetManager& manager) : mManager(manager) {}

    bool LoadPresetFromPath(int32_t asyncFlag, int32_t slot, const std::string& path, int32_t readFlags,
                            bool /*flag*/) override
    {
        DuveZezorizIdo::PresetBrowserController* browser = mManager.FindBrowserController();
        if (browser == nullptr)
            return false;
        return browser->LoadPresetFromPath(asyncFlag != 0, static_cast<uint32_t>(slot), path,
                                           static_cast<unsigned>(readFlags)) == DuveZezorizIdo::kPresetLoaded;
    }

private:
    DuveZezorizIdo::IPresetManager& mManager;
};

// A folder of the system's temporary folder for this manager's history file.
std::filesystem::path UniqueHistoryFolder()
{
    static std::atomic<uint32_t> next{0};
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = "/tmp";
    return folder / ("kestrolyn-history-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
}

// A file name of a preset's name or bank: the loader names the preset after
// its file and the bank after its folder.
std::string HistoryFileName(const std::string& name, const char* fallback)
{
    std::string out = name;
    for (char& c : out)
        if (c == '/' || c == '\0')
            c = '_';
    if (out.empty() || out == "." || out == "..")
        out = fallback;
    return out;
}

} // namespace

void PresetManager::SaveUndoStateBeforeLoad(uint32_t /*slot*/) {}

std::string PresetManager::WriteTemporaryPreset(const DuveZezorizIdo::PresetData& preset)
{
    DeleteTemporaryPreset();
    if (mTemporaryPresetFolder.empty())
        mTemporaryPresetFolder = UniqueHistoryFolder();
    mTemporaryPresetPath = mTemporaryPresetFolder / HistoryFileName(preset.id.bankName, "History") /
                           HistoryFileName(preset.id.name, "Preset");
    if (!DuveZezorizIdo::PresetData::WritePresetFile(mTemporaryPresetPath, preset))
        CLog::Log("preset", 4, "Could not write the history's preset file ", mTemporaryPresetPath.string());
    return mTemporaryPresetPath.string();
}

bool PresetManager::DeleteTemporaryPreset()
{
    if (mTemporaryPresetFolder.empty())
        return false;
    std::error_code error;
    const bool existed = !mTemporaryPresetPath.empty() && std::filesystem::exists(mTemporaryPresetPath, error);
    std::filesystem::remove_all(mTemporaryPresetFolder, error);
    mTemporaryPresetPath.clear();
    return existed;
}

IUndoPresetBrowser* PresetManager::GetUndoPresetBrowser()
{
    if (FindBrowserController() == nullptr)
        return nullptr;
    if (!mUndoBrowser)
        mUndoBrowser = std::make_shared<HistoryBrowserLoads>(*this);
    return mUndoBrowser.get();
}

void PresetManager::MarkCurrentPresetModified()
{
    MarkPresetModified(-1, 0, -1);
}

} // namespace Vellmar::WrapperLib
