#pragma once

#include "wrapperlib/src/Params/UndoableChange.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include <cstdint>
#include <string>

namespace Vellmar::WrapperLib {

class IUndoPresetManager;

// One preset load: the presets before and after. Applying it loads the other
// preset through the temporary preset file and the preset browser controller.
// Message thread; holds two presets (allocates).
class PresetUndoableChange : public UndoableChange
{
public:
    static constexpr const char* kNoBrowserError = "The preset Browser Controller hasn't been created yet";

    // An empty name gives "Preset Load : <name after>", or for part index
    // p > 0 "Preset Load (Part p) : <name of part p after>".
    PresetUndoableChange(IUndoPresetManager& presetManager, bool markModifiedOnUndo,
                         const DuveZezorizIdo::PresetData& presetBefore, const DuveZezorizIdo::PresetData& presetAfter,
                         int32_t partIndex, std::string infoBefore, std::string infoAfter, const std::string& name,
                         bool markModifiedOnRedo);

    // Throw std::runtime_error(kNoBrowserError) without a browser controller;
    // the temporary file is deleted and the history mark cleared in every case.
    bool Redo() override { return Apply(mPresetAfter, mMarkModifiedOnRedo); }
    bool Undo() override { return Apply(mPresetBefore, mMarkModifiedOnUndo); }
    bool MergeWith(const UndoableChange&) override { return false; }
    bool IsNoOp() const override { return false; }

    const DuveZezorizIdo::PresetData& GetPresetBefore() const { return mPresetBefore; }
    const DuveZezorizIdo::PresetData& GetPresetAfter() const { return mPresetAfter; }
    int32_t GetPartIndex() const { return mPartIndex; }
    const std::string& GetInfoBefore() const { return mInfoBefore; }
    const std::string& GetInfoAfter() const { return mInfoAfter; }

private:
    bool Apply(const DuveZezorizIdo::PresetData& preset, bool markModified);

    IUndoPresetManager* mPresetManager; // not owned; outlives the history
    DuveZezorizIdo::PresetData mPresetBefore;
    DuveZezorizIdo::PresetData mPresetAfter;
    bool mMarkModifiedOnUndo;
    bool mMarkModifiedOnRedo;
    int32_t mPartIndex;
    std::string mInfoBefore;
    std::string mInfoAfter;
};

} // namespace Vellmar::WrapperLib
