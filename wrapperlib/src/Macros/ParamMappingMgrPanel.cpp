// What the editor's macro panel asks of the mapping manager.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Params/EditSource.h"

namespace Vellmar::WrapperLib {

// Returns 1 once the target is set, or 0 with nothing written when no parameter is reserved for
// it.
int32_t ParamMappingMgr::SetFocusedDestination(int32_t id)
{
    auto target = ReservedId(MappingReserved::CurrentMapAssignTargetParamId);
    if (!target)
        return 0;
    SetMapAssignTarget(id);
    return 1;
}

int32_t ParamMappingMgr::GetFocusedDestination() const
{
    auto target = ReservedId(MappingReserved::CurrentMapAssignTargetParamId);
    if (!target)
        return -1;
    auto value = host.GetParamValue(static_cast<uint32_t>(*target));
    // The id is kept as a float, and -1 is exact in that type, so direct comparison is reliable.
    if (!value || !value->IsFloat() || value->GetFloat() == -1.0f)
        return -1;
    return static_cast<int32_t>(value->GetFloat());
}

// Writes destination only on success; a row that reports -1 counts as unmapped and leaves the
// caller's value alone.
bool ParamMappingMgr::FindMacroDestination(int32_t slotParamId, int32_t& destination, size_t row) const
{
    int32_t found = -1;
    if (!GetMappedParam(slotParamId, found, static_cast<int64_t>(row)) || found == -1)
        return false;
    destination = found;
    return true;
}

// Without a reserved parameter the answer is off.
bool ParamMappingMgr::IsMidiAssignOn() const
{
    auto id = ReservedInternalId(MappingReservedInternal::MidiAssign);
    return id && ValueOf(*id) > 0.0f;
}

bool ParamMappingMgr::ArePartsActive() const
{
    // No preset side or no current preset reads as inactive parts.
    const IMappingPresetView* preset = presetSide ? presetSide->GetCurrentPreset() : nullptr;
    return preset != nullptr && preset->IsMultiPreset();
}

void ParamMappingMgr::MarkPresetModified()
{
    if (presetSide)
        presetSide->NotifyParamModified(-1, 0, -1);
}

void ParamMappingMgr::BeginEditGesture(int32_t origin, int32_t id)
{
    // Cast to unsigned, -1 would become 4294967295, so it is dropped first.
    if (id != -1)
        host.BeginEdit(origin, static_cast<uint32_t>(id));
}

void ParamMappingMgr::EndEditGesture(int32_t origin, int32_t id)
{
    // Same test as at the start, so a skipped begin has no stray end.
    if (id != -1)
        host.EndEdit(origin, static_cast<uint32_t>(id));
}

} // namespace Vellmar::WrapperLib
