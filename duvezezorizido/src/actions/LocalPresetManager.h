#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class IPresetManager;

// "localpresetmanager": small presets of chosen parameter groups (targets),
// kept as files in a "Factory" and a "User" folder apart from the main
// presets. Loads a file into one target, saves a target into a new user
// file, deletes user files, and keeps each target's current preset name,
// optionally in a text data parameter that travels with the host state.
// Slots "LoadPrevious", "LoadNext", "LoadIdx"; signal "LocalPresetLoading"
// (1 when a load starts, 0 when it ends). Message thread.
class LocalPresetManager : public IViewControlled,
                           public ISmartComponentListener,
                           public DeclarativeUI::Slots,
                           public DeclarativeUI::Signals
{
public:
    // A widget that shows the presets of a manager. The manager and its
    // handlers forget each other when either goes.
    class GuiHandler
    {
    public:
        virtual ~GuiHandler();
        // The current preset of the manager's target changed.
        virtual void CurrentPresetChanged(uint64_t /*targetIndex*/, const std::string& /*presetName*/) {}

        LocalPresetManager* manager = nullptr; // not owned
    };

    // Error codes of the last operation; GetErrorText gives their texts.
    enum Error : int32_t
    {
        kNoError = 0,
        kCannotLoadSave = 1,
        kFileNotFound = 2,
        kCannotOpen = 3,
        kCorrupted = 4,
        kCannotRead = 5,
        kAlreadyExisting = 6,
        kCannotCreate = 7,
        kInvalidName = 8,
        kCannotWrite = 9,
        kFactoryProtected = 10,
    };

    // A parameter group entry: a view (id -1) or a bare parameter (no view).
    using TargetEntry = std::pair<IViewControlled*, int32_t>;
    using Target = std::vector<TargetEntry>;

    // The targets and their preset-name parameters (-1 for none), and the
    // ids bound, in the order the XML declared them.
    LocalPresetManager(const std::string& name, IPresetManager* presetManager,
                       DeclarativeUI::IParameterControllerGenerator* generator, std::vector<Target> targets,
                       std::vector<int32_t> presetNameParams, const std::vector<int32_t>& paramIds);
    ~LocalPresetManager() override;

    // Throws CException for a bad declaration (see the class's XML).
    static std::unique_ptr<LocalPresetManager> Create(const xml_tools::Node* node, const std::string& name,
                                                      IPresetManager* presetManager, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t paramId) override;

    // Folder: shared data folder / instrument / path when shared, else the
    // resources folder's parent / "resources" / path; "Factory" and "User"
    // are made inside it. Throws on an empty path.
    void SetPresetPath(const std::string& baseFolder, const std::string& path, bool shared,
                       const std::string& instrumentName);
    void RefreshPresetList();

    // Combined index: factory names first, then user names.
    std::string GetPresetPathFromIdx(uint64_t index);
    std::string GetPresetNameFromIdx(uint64_t index);
    // The "rootnode" of the file, parsed into document from text; null for
    // an empty path, an unreadable or malformed file, or no "rootnode".
    const xml_tools::Node* OpenPreset(const std::string& path, xml_tools::Document& document, std::string& text);
    bool IsPresetValid(const xml_tools::Node* root, int32_t& count);
    bool IsFactory(const xml_tools::Node* root);
    bool InitParamIdsFromTarget(uint64_t target);

    bool LoadPreset(uint64_t index, uint64_t target);
    // Refuses an empty name, a name with a separator, ':' or "..", and with
    // refuseExisting a name already used.
    bool SavePreset(const std::string& presetName, uint64_t target, bool refuseExisting);
    bool DeletePreset(uint64_t index);
    std::string GetErrorText() const;
    void SetPresetNameForTarget(uint64_t target, const std::string& presetName);

    // The three slots.
    void LoadPrevious();
    void LoadNext();
    void LoadIdx(int index);

    // Settings read from the XML after the folder.
    void SetShowSubfolders(bool on) { showSubfolders = on; }
    void SetSaveOnlyShownTargets(bool on) { saveOnlyShownTargets = on; }
    void SetSaveAllTargets(bool on) { saveAllTargets = on; }
    void SetReverseUndo(bool on) { reverseUndo = on; }
    void SetVerboseSave(bool on) { verboseSave = on; }
    void SetHistoryDescription(const std::string& text) { historyDescription = text; }
    void SetPrioritaryIndex(int32_t index) { prioritaryIndex = index; }
    void SetExtension(const std::string& text) { extension = text; }
    void SetSamplesRoot(const std::string& folder) { samplesRoot = folder; }
    // A handler serves one manager: it leaves its former one's list.
    void AddHandler(GuiHandler* handler);
    void RemoveHandler(GuiHandler* handler);

    // Read by the browsers.
    const std::vector<std::string>& GetFactoryNames() const { return factoryNames; }
    const std::vector<std::string>& GetUserNames() const { return userNames; }
    uint64_t GetPresetCount() const { return factoryNames.size() + userNames.size(); }
    const std::string& GetCurrentName(uint64_t target) const;
    uint64_t GetCurrentTarget() const { return currentTarget; }
    uint64_t GetCurrentIndex() const { return currentIndex; }
    int32_t GetLastError() const { return lastError; }
    bool IsLoading() const { return loading; }
    const std::string& GetFolder() const { return folder; }
    const std::vector<Target>& GetTargets() const { return targets; }
    const std::vector<std::pair<int32_t, bool>>& GetWorkList() const { return workList; }
    const std::vector<GuiHandler*>& GetHandlers() const { return handlers; }

private:
    void ScanFolder(const std::string& subfolder, std::vector<std::string>& names, bool defaultFirst);
    // Steps 5-8 of a load, once the work list, file and count are known, and
    // the target's preset name, written inside the load's undo transaction.
    bool ApplyPreset(const xml_tools::Node* root, size_t count, const std::string& path, uint64_t index,
                     uint64_t target);
    bool FinishLoad(bool success);
    void Log(const std::string& text) const;
    // The manager's own controller of the id, or null.
    DeclarativeUI::IParameterController* OwnController(int32_t paramId);

    IPresetManager* presetManager = nullptr; // not owned
    std::vector<Target> targets;
    std::vector<int32_t> presetNameParams;
    std::vector<std::string> currentNames;
    std::string extension;
    std::string folder;
    bool showSubfolders = false;
    bool saveOnlyShownTargets = false;
    bool saveAllTargets = false;
    bool reverseUndo = false;
    bool verboseSave = false;
    std::string historyDescription;
    int32_t prioritaryIndex = -1;
    std::vector<std::string> factoryNames;
    std::vector<std::string> userNames;
    std::vector<std::pair<int32_t, bool>> workList;
    int32_t lastError = kNoError;
    std::vector<GuiHandler*> handlers;
    uint64_t currentTarget = 0;
    uint64_t currentIndex = 0;
    std::string samplesRoot;
    bool loading = false;
    DeclarativeUI::Signal<void(int)> localPresetLoading;
};

} // namespace Vellmar::DuveZezorizIdo
