#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/actions/minipreset/MiniPresetCodec.h"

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
class MessagePopup;

// A discrete parameter and the item names under which it holds.
struct SaveCondition
{
    int32_t paramId = -1;
    std::vector<std::string> values;
};

// One saved value: its key in the file, its parameter and the conditions of
// the enclosing "condition" elements, outermost first.
struct MiniPresetParam
{
    std::string key;
    int32_t paramId = -1;
    std::vector<SaveCondition> conditions;
};

// "mini_preset_manager": saves a subset of the parameters into a small XML
// file under keys of the GUI's choosing and applies such files back, from
// its slots or when its "load" data parameter changes. A load can be one
// undo step, and raises the "preset-loading" parameter while it runs.
// Message thread.
class MiniPresetManager : public IViewControlled,
                          public ISmartComponentListener,
                          public DeclarativeUI::Slots,
                          public DeclarativeUI::IRegisterSignalSlotListener
{
public:
    using Status = MiniPresetCodec::Status;
    // Where a slot's path is taken from.
    enum class Base
    {
        Unchanged,
        SamplesFolder,
        ResourcesFolder,
    };

    // Throws CException when the load parameter is not a data parameter.
    MiniPresetManager(const std::string& name, int32_t loadParamId, int32_t presetLoadingParamId,
                      std::vector<MiniPresetParam> params, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<int32_t>& paramIds, SmartComponent* rootComponent);
    ~MiniPresetManager() override;

    // Reads the element and its "param" and "condition" children. Throws CException.
    static std::unique_ptr<MiniPresetManager> Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t paramId) override;
    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent*, const std::string&) override { return false; }

    // Applies the file (one undo step when asked, recorded before the file is
    // read: also for a skipped or failed load); failures end in the error
    // popup. A folder-based path must stay inside its folder.
    void Load(const std::string& path, Base base);
    Status LoadFile(const std::string& path);
    Status ReadAndNotifyValue(const std::string& key, const std::string& valueText);
    std::string GetParamValueText(DeclarativeUI::IParameterController& controller) const;
    bool IsSaveConditionMet(const MiniPresetParam& entry);
    Status SaveInternal(const std::string& path);
    void ReportFileError(Status status, const std::string& path);

    void SetSamplesFolder(const std::string& folder) { samplesFolder = folder; }
    void SetResourcesFolder(const std::string& folder) { resourcesFolder = folder; }
    void SetDontReload(bool on) { dontReload = on; }
    void SetUndoRedoTransaction(bool on) { undoRedoTransaction = on; }
    void SetReversedUndo(bool on) { reversedUndo = on; }

    const std::vector<MiniPresetParam>& GetParams() const { return params; }
    const std::string& GetLastLoadedPath() const { return lastLoadedPath; }
    const std::string& GetSamplesFolder() const { return samplesFolder; }
    const std::string& GetResourcesFolder() const { return resourcesFolder; }
    bool GetDontReload() const { return dontReload; }
    bool GetUndoRedoTransaction() const { return undoRedoTransaction; }
    bool GetReversedUndo() const { return reversedUndo; }

private:
    void RunLoad(const std::string& filePath);
    bool RunRestore(const std::vector<std::pair<std::string, std::string>>& snapshot);
    void SetPresetLoading(float value);
    void ResetParams();

    int32_t loadParamId = -1;
    int32_t presetLoadingParamId = -1;
    std::vector<MiniPresetParam> params;
    std::string resourcesFolder;
    std::string samplesFolder;
    std::string lastLoadedPath;
    bool dontReload = false;
    bool undoRedoTransaction = false;
    bool reversedUndo = true;
    DeclarativeUI::IParameterControllerGenerator* controllerGenerator = nullptr;
    SmartComponent* root = nullptr; // not owned
    // The undo steps outlive the editor: they hold this token weakly and do
    // nothing once the manager is gone.
    std::shared_ptr<bool> liveness = std::make_shared<bool>(true);
    // Found on the first error; cleared by JUCE when the popup goes away.
    juce::Component::SafePointer<MessagePopup> messagePopup;
};

} // namespace Vellmar::DuveZezorizIdo
