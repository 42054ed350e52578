#pragma once

#include "duvezezorizido/src/Preset/PresetData.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A preset read for a drag, with the file it came from.
struct DraggedPreset
{
    PresetData preset;
    std::string path; // UTF-8
};

// The base of every component presets can be dragged from (the result list,
// the playlist editor). A source may prepare its presets beforehand: a drop
// target that finds the list in use takes it over instead of asking for the
// presets again. Message thread.
class IPresetDragSource
{
public:
    virtual ~IPresetDragSource() = default;

    // The file of the first dragged preset; empty when none.
    virtual std::string GetFirstPresetPath() = 0;
    // The dragged presets read from their files; unreadable ones are skipped
    // and logged.
    virtual std::vector<DraggedPreset> GetDraggedPresets() = 0;
    virtual int GetDraggedPresetCount() = 0;

    // The prepared list.
    void SetPreparedPresets(std::vector<DraggedPreset> presets)
    {
        preparedPresets = std::move(presets);
        preparedInUse = true;
    }
    bool HasPreparedPresets() const { return preparedInUse; }
    const std::vector<DraggedPreset>& GetPreparedPresets() const { return preparedPresets; }
    // Moves the prepared list out, leaving it empty and not in use.
    std::vector<DraggedPreset> TakePreparedPresets()
    {
        std::vector<DraggedPreset> taken = std::move(preparedPresets);
        preparedPresets.clear();
        preparedInUse = false;
        return taken;
    }

    // Run once (posted to the message thread) when the drag ends; a drop
    // target may set it.
    std::function<void()> dragFinished;

private:
    std::vector<DraggedPreset> preparedPresets;
    bool preparedInUse = false;
};

} // namespace Vellmar::DuveZezorizIdo
