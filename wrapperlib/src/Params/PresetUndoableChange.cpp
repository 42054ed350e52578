/*
 * Undoes or redoes a preset load by loading the stored preset again through the browser. Apply
 * does the work for both directions: it has the manager write the preset to a temporary file, sets
 * the history mark and hands the file's path to the browser. A scope guard undoes both steps
 * before the preset may be marked modified.
 */
#include "wrapperlib/src/Params/PresetUndoableChange.h"

#include "wrapperlib/src/Params/IUndoPresetBrowser.h"
#include "wrapperlib/src/Params/IUndoPresetManager.h"

#include <stdexcept>

namespace Vellmar::WrapperLib {

namespace {

std::string DefaultName(const DuveZezorizIdo::PresetData& after, int32_t partIndex)
{
    // Part indices count from 1, with 0 or less meaning the whole preset. Index 2 reads parts[1];
    // if the preset has one part, the title ends after "(Part 2) : ".
    if (partIndex > 0)
    {
        const auto part = static_cast<size_t>(partIndex - 1);
        const std::string partName = part < after.parts.size() ? after.parts[part].name : std::string();
        return "Preset Load (Part " + std::to_string(partIndex) + ") : " + partName;
    }
    return "Preset Load : " + after.id.name;
}

// Deletes the temporary preset file and clears the history mark when the
// load ends, also when it throws.
class TemporaryPresetLoad
{
public:
    explicit TemporaryPresetLoad(IUndoPresetManager& manager) : mManager(manager) {}
    ~TemporaryPresetLoad()
    {
        mManager.DeleteTemporaryPreset();
        mManager.SetLoadingFromHistory(false);
    }
    TemporaryPresetLoad(const TemporaryPresetLoad&) = delete;
    TemporaryPresetLoad& operator=(const TemporaryPresetLoad&) = delete;

private:
    IUndoPresetManager& mManager;
};

} // namespace

PresetUndoableChange::PresetUndoableChange(IUndoPresetManager& presetManager, bool markModifiedOnUndo,
                                           const DuveZezorizIdo::PresetData& presetBefore,
                                           const DuveZezorizIdo::PresetData& presetAfter, int32_t partIndex,
                                           std::string infoBefore, std::string infoAfter, const std::string& name,
                                           bool markModifiedOnRedo)
    : UndoableChange(name.empty() ? DefaultName(presetAfter, partIndex) : name),
      mPresetManager(&presetManager),
      mPresetBefore(presetBefore),
      mPresetAfter(presetAfter),
      mMarkModifiedOnUndo(markModifiedOnUndo),
      mMarkModifiedOnRedo(markModifiedOnRedo),
      mPartIndex(partIndex),
      mInfoBefore(std::move(infoBefore)),
      mInfoAfter(std::move(infoAfter))
{
}

bool PresetUndoableChange::Apply(const DuveZezorizIdo::PresetData& preset, bool markModified)
{
    {
        // Created before the file is written, so a throw from any later step in this block still
        // runs the cleanup.
        TemporaryPresetLoad load(*mPresetManager);
        const std::string path = mPresetManager->WriteTemporaryPreset(preset);
        mPresetManager->SetLoadingFromHistory(true);
        IUndoPresetBrowser* browser = mPresetManager->GetUndoPresetBrowser();
        if (browser == nullptr)
            throw std::runtime_error(kNoBrowserError);
        browser->LoadPresetFromPath(0, 0, path, 3, true);
    }
    // Runs after the block has closed, when the file is deleted and the history mark is cleared. A
    // failed load throws past it and marks nothing.
    if (markModified)
        mPresetManager->MarkCurrentPresetModified();
    return true;
}

} // namespace Vellmar::WrapperLib
