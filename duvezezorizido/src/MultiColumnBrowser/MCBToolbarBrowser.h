#pragma once

#include "duvezezorizido/src/MultiColumnBrowser/IMCBBrowser.h"
#include "duvezezorizido/src/Preset/PresetDataId.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IPresetManager;
class PresetBrowserController;

// The preset toolbar's two-column browser: "All", "Filter" while the preset
// browser filters, then one folder per type (or subtype) of the current
// instrument's presets; a chosen preset becomes the browser model's current
// preset and the toolbar loads it. Everything comes from the preset manager's
// browser controller. Message thread.
class MCBToolbarBrowser : public IMCBBrowser
{
public:
    static constexpr const char* kAllCategory = "All";
    static constexpr const char* kFilterCategory = "Filter";

    // presetManager is never null.
    MCBToolbarBrowser(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                      IPresetManager* presetManager);
    ~MCBToolbarBrowser() override;

    // The widget factory's entry.
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    // No preset is removed from here.
    bool RemoveNodeData(MCBTreeNode* node) override;
    void SelectNode(MCBTreeNode* node, bool preSelect) override;
    void Save() override {}
    MCBTreeNode* FindInitialSelection() override;
    // Throws std::runtime_error without a browser controller (the new root
    // stays, empty).
    void CreateDataTree() override;

    int32_t GetInstrument() const { return mInstrument; }
    int32_t GetMode() const { return mMode; }
    const std::vector<std::string>& GetSubtypeTypes() const { return mSubtypeTypes; }
    const std::string& GetLastFolder() const { return mLastFolder; }

private:
    PresetBrowserController& Controller() const;
    // The identity whose instrument the browser lists: the current preset's,
    // or the edited part's when the current instrument holds parts.
    PresetDataId InstrumentPreset() const;
    // The filter is shown while the preset browser filters or browses a mode.
    bool IsFilterShown(PresetBrowserController& controller) const;
    // Refills the "Filter" folder from copies of the model's result rows.
    void FillFilterFolder(MCBTreeNode& folder, PresetBrowserController& controller);
    // The category names after the subtype replacement, first of a name kept.
    std::vector<std::string> CategoryNames(PresetBrowserController& controller) const;

    IPresetManager* mPresetManager;
    int32_t mInstrument = 0;
    int32_t mMode = 2;
    std::vector<std::string> mSubtypeTypes;
    std::string mLastFolder;
    std::vector<PresetDataId> mPresets;
    // Copies of the result rows the "Filter" leaves show: the model replaces
    // its rows on every list update, these stay until the folder is refilled.
    std::deque<PresetDataId> mFilterPresets;
    std::array<std::string, 2> mColumnNames{kAllCategory, kFilterCategory};
};

} // namespace Vellmar::DuveZezorizIdo
