// The edited part of the current preset.
#include "wrapperlib/src/PresetManager.h"

#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"

namespace Vellmar::WrapperLib {

// An index outside 0 to kSlotCount - 1 leaves the edited part as it was. The part stored here is
// the one CopyChildParameters reads and writes.
void PresetManager::SelectPartToEdit(int32_t part)
{
    if (part < 0 || part >= BaseController::kSlotCount)
        return;
    mPartMode = part;
    if (part != 0)
        mController.OnPartInstrumentChanged(part);
    if (ParamMappingMgr* mappings = mController.GetParamMappingMgr()) {
        mappings->SetEditedSlot(part);
        // Going back to the main part ends mapping mode unless tab 0 is current. Choosing another
        // part leaves the mode alone.
        if (part == 0 && mappings->GetCurrentTab() != 0)
            mappings->SetMappingMode(false);
    }
}

namespace {

// The macros the preset manager repairs, in order: for each of the first four
// macros, both parts' when the main instrument is the multi-instrument host,
// then the main slot's. visit(slot, macro) answers whether it changed one.
template <typename Visit>
bool ForEachRepairedMacro(const BaseController& controller, Visit visit)
{
    const bool parts = controller.GetInstrumentIdOfSlot(0) == DuveZezorizIdo::kMultiHostInstrumentId;
    bool changed = false;
    for (int macro = 0; macro < PresetManager::kRepairedMacroCount; ++macro) {
        if (parts) {
            // visit stands to the left of || so that it runs for each macro even after one has
            // changed. The other way round, the first change would end the repair.
            changed = visit(1, macro) || changed;
            changed = visit(2, macro) || changed;
        }
        changed = visit(0, macro) || changed;
    }
    return changed;
}

} // namespace

bool PresetManager::FixMacroMappings()
{
    ParamMappingMgr* mappings = mController.GetParamMappingMgr();
    if (mappings == nullptr)
        return false;
    // Every visited macro is handed to the fix without asking first whether it is broken, unlike
    // in RepairMacrosAfterLoad. With the multi-instrument host that makes three calls per macro,
    // otherwise one.
    return ForEachRepairedMacro(mController,
                                [&](int slot, int macro) { return mappings->FixMacroMappings(slot, macro); });
}

bool PresetManager::RepairMacrosAfterLoad()
{
    ParamMappingMgr* mappings = mController.GetParamMappingMgr();
    if (mappings == nullptr || !mappings->IsPresetReactionActive())
        return false;
    // The repair selects the macro it edits: only a broken one is visited.
    return ForEachRepairedMacro(mController, [&](int slot, int macro) {
        return mappings->NeedsMacroRepair(slot, macro) && mappings->FixMacroMappings(slot, macro);
    });
}

bool PresetManager::MacrosRepairedOnLoad() const
{
    const ParamMappingMgr* mappings = mController.GetParamMappingMgr();
    if (mappings == nullptr)
        return false;
    // Uses the same walk as the repair, so the question covers exactly the macros a repair could
    // have touched, but this visitor changes nothing.
    return ForEachRepairedMacro(mController,
                                [&](int slot, int macro) { return mappings->WasMacroRepairedSinceLoad(slot, macro); });
}

// The copy takes a detour through a preset: the part's parameters are gathered into one, the
// source child's entries are turned into the destination's, and the result is loaded back into the
// same part. A step that fails returns false.
bool PresetManager::CopyChildParameters(int32_t sourceChild, int32_t destinationChild)
{
    // This throws when there is no wrapper, so it has to come before the loading state is raised.
    CheckPresetParamWrapper();
    DuveZezorizIdo::IPresetParamWrapper* wrapper = GetPresetParamWrapper();
    const auto part = static_cast<uint32_t>(mPartMode);
    SetPresetLoading(true, part);
    // The loading state ends on every way out, a throwing load included.
    struct LoadingScope
    {
        PresetManager& manager;
        uint32_t part;
        ~LoadingScope() { manager.SetPresetLoading(false, part); }
    } loading{*this, part};

    DuveZezorizIdo::PresetData preset;
    if (!wrapper->BuildPresetFromParameters(preset, part))
        return false;
    if (!preset.ConvertPresetChildXToChildY(sourceChild, destinationChild))
        return false;
    DuveZezorizIdo::PresetLoader* loader = GetPresetLoader();
    if (loader == nullptr || !loader->LoadPreset(preset, part, wrapper, false, false))
        return false;
    // Reached only after a successful load, so a refused copy leaves the modified mark alone.
    MarkPresetModified(-1, static_cast<int32_t>(part), -1);
    return true;
}

void PresetManager::OnPartReplaced(uint32_t slot)
{
    // Slot 0 is the main slot and has no part state, so it is ignored just like an index past the
    // end.
    if (slot == 0 || slot >= kPartSlotCount)
        return;
    // The loaded flag falls before the replaced flag rises, so a reader between the two stores
    // does not see a replaced part still reported as loaded.
    mPartSlots[slot].loadedInstrument.store(false);
    mPartSlots[slot].replaced.store(true);
}

void PresetManager::SetPartLoadedInstrument(uint32_t slot, bool loaded)
{
    if (slot == 0 || slot >= kPartSlotCount)
        return;
    mPartSlots[slot].loadedInstrument.store(loaded);
    // Either answer ends the replaced state: with loaded false, both flags are clear afterwards.
    mPartSlots[slot].replaced.store(false);
}

bool PresetManager::IsPartReplaced(uint32_t slot) const
{
    // The range tests come first in the chain, so the array is not indexed with a slot beyond its
    // end.
    return slot != 0 && slot < kPartSlotCount && mPartSlots[slot].replaced.load();
}

bool PresetManager::IsPartLoadedInstrument(uint32_t slot) const
{
    return slot != 0 && slot < kPartSlotCount && mPartSlots[slot].loadedInstrument.load();
}

} // namespace Vellmar::WrapperLib
