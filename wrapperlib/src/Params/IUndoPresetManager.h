#pragma once

#include <string>

namespace Vellmar::DuveZezorizIdo {
class PresetData;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::WrapperLib {

class IUndoPresetBrowser;

// What a recorded preset load needs of the preset manager. Implemented by the
// preset manager; message thread.
class IUndoPresetManager
{
public:
    virtual ~IUndoPresetManager() = default;

    // Writes the preset to the temporary preset file and returns its path.
    virtual std::string WriteTemporaryPreset(const DuveZezorizIdo::PresetData& preset) = 0;
    // Deletes the temporary preset file; true when it existed.
    virtual bool DeleteTemporaryPreset() = 0;
    // Marks the loads made by undo and redo (set around such a load).
    virtual void SetLoadingFromHistory(bool fromHistory) = 0;
    // Null until the preset manager has created its browser controller.
    virtual IUndoPresetBrowser* GetUndoPresetBrowser() = 0;
    // Sets the modified flag and, with a current preset, refreshes its
    // identity and notifies the listeners (event 0).
    virtual void MarkCurrentPresetModified() = 0;
};

} // namespace Vellmar::WrapperLib
