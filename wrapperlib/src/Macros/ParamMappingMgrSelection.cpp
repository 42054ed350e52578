// What the parameter selector widget asks of the manager: selecting a
// parameter by name for assignment, and the menu of selectable destinations.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

// Both exits return -1; the outcome is left in selectedParam and the assign target instead. An
// unknown name returns before the mapping mode is touched.
int32_t ParamMappingMgr::SelectParamByName(const std::string& name)
{
    const std::optional<int32_t> id = FindParamInSlot(0, name);
    if (!id)
        return -1;
    SetMappingMode(true);
    int32_t target = SelectMappingTarget(*id);
    int32_t destination = -1;
    // For a parameter mapped onto a macro, the selection that SelectMappingTarget may have made is
    // dropped, and target goes back to -1 so that the MIDI CC write below is skipped.
    if (IsMappedToMacro(*id)) {
        selectedParam = -1;
        target = -1;
    } else if (HasPlainDestination(*id) && MappedParamIn(*FreshSnapshot().structure, *id, destination, 0)) {
        // Here the parameter itself is the selection, while both assign targets take the
        // destination of its mapping 0.
        selectedParam = *id;
        target = destination;
        SetMapAssignTarget(destination);
    }
    if (target != -1)
        if (auto learn = ReservedInternalId(MappingReservedInternal::CurrentParamIdSelectedForMidiCCAssignment))
            WriteFloat(kOriginOwn, *learn, static_cast<float>(target));
    PublishIfChanged();
    return -1;
}

// The source name is looked up in slot 0 whichever slot is current. A current slot out of range,
// an unknown name, a parameter without a mapping group or a missing page gives an empty list.
std::vector<ParamMappingMgr::SelectableDest> ParamMappingMgr::GetSelectableDestinations(const std::string& sourceName,
                                                                                        bool withPrefix)
{
    std::vector<SelectableDest> result;
    if (currentSlot < 0 || currentSlot >= 3)
        return result;
    const std::optional<int32_t> id = FindParamInSlot(0, sourceName);
    if (!id)
        return result;
    const MappableParam* source = FindSource(*id);
    if (!source || !source->group)
        return result;
    const MappingFamilyDesc& group = *source->group;
    const uint32_t page = GetCurrentMappingPage(group.kind);
    if (page >= group.pages.size())
        return result;
    // This is a copy, because the unlisted names collected by LoadMappedDefault are appended for
    // this call only and must not enter the shared description.
    ParamMappingDestList dests = group.pages[page];
    const MappingFamily& family = live[static_cast<size_t>(currentSlot)].families[group.name];
    for (const std::string& unlisted : family.unlistedNames) {
        ParamMappingDest extra;
        extra.name = unlisted;
        dests.push_back(std::move(extra));
    }
    // A negative destSlot falls back to the slot of the source, then to the current slot. The
    // result must end up in 0..2, since it indexes slotPrefixes and live below.
    int32_t destinationSlot = group.destSlot;
    if (destinationSlot < 0)
        destinationSlot = source->slot >= 0 ? source->slot : currentSlot;
    if (destinationSlot > 2)
        return result;
    for (const ParamMappingDest& dest : dests) {
        if (!dest.selectable || dest.name == "-")
            continue;
        const std::optional<int32_t> destination = FindParamInSlot(static_cast<uint32_t>(destinationSlot), dest.name);
        if (!destination)
            continue;
        std::string label = (withPrefix ? group.slotPrefixes[static_cast<size_t>(destinationSlot)] : std::string())
                            + GetMappedDisplayName(*destination, withPrefix);
        if (label.empty())
            continue;
        const ParamDescriptor* descriptor = DescriptorOf(*destination);
        const bool mappable = descriptor && descriptor->HasMappingFlag(Mappable);
        // A mappable destination is left out if it is one of the macros of its slot or is itself
        // mapped onto a macro.
        if (mappable) {
            const auto& macros = live[static_cast<size_t>(destinationSlot)].macros;
            if (std::find(macros.begin(), macros.end(), *destination) != macros.end())
                continue;
            int32_t next = -1;
            int32_t number = 0;
            if (FindMapping(*destination, next) && GetMacroNumber(next, number))
                continue;
        }
        result.push_back({mappable ? descriptor->mMappedSlot : 0, dest.name, std::move(label)});
    }
    return result;
}

bool ParamMappingMgr::IsMappingModeOn() const
{
    const std::optional<int32_t> id = ReservedId(MappingReserved::MapAssignModeOn);
    // If the reserved parameter does not exist, the mode counts as off.
    return id && ValueOf(*id) > 0.0f;
}

bool ParamMappingMgr::IsMultiMappingSource(int32_t id) const
{
    const MappableParam* source = FindSource(id);
    return source != nullptr && source->mappingCount > 1;
}

// The checks run from the clicked parameter to the target: an unsuitable id is refused whatever
// the target is, and only a target that exists, has at most one mapping and is not shared can be
// taken over.
ParamMappingMgr::AssignClick ParamMappingMgr::ClassifyAssignClick(int32_t id, int32_t target)
{
    // The sign is tested first because the cast would turn -1 into a large unsigned id.
    if (id < 0 || InternalParamIds::IsInternalParam(static_cast<uint32_t>(id)))
        return AssignClick::Refused;
    const ParamDescriptor* descriptor = DescriptorOf(id);
    if (descriptor == nullptr || !descriptor->IsAutomatable() || descriptor->mNbMapping > 1)
        return AssignClick::Refused;
    if (target < 0)
        return AssignClick::JoinsMacro;
    const ParamDescriptor* targetDescriptor = DescriptorOf(target);
    if (targetDescriptor == nullptr || targetDescriptor->mNbMapping > 1 || IsSharedTarget(target))
        return AssignClick::JoinsMacro;
    return AssignClick::TakesOver;
}

// Shared means that the source found for the target has several mappings, as a macro does; a
// target without a source is not shared.
bool ParamMappingMgr::IsSharedTarget(int32_t target)
{
    int32_t source = -1;
    if (!FindMappingSource(target, source))
        return false;
    const ParamDescriptor* descriptor = DescriptorOf(source);
    return descriptor != nullptr && descriptor->mNbMapping > 1;
}

bool ParamMappingMgr::AssignClicked(int32_t id)
{
    const int32_t target = GetFocusedDestination();
    switch (ClassifyAssignClick(id, target)) {
    case AssignClick::Refused:
        return false;
    case AssignClick::JoinsMacro:
        AssignToEditedMacro(id);
        return true;
    case AssignClick::TakesOver:
        break;
    }
    // Read before the mappings move, so that the base value written at the end is the one the
    // parameter had when it was clicked.
    const float value = ValueOf(id);
    std::vector<int32_t> sources = GetMappableParamsTargeting(target);
    // std::unique drops only neighbouring duplicates, hence the sort; each source is then remapped
    // once.
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    // Sources with several mappings keep them; the others have their mapping 0 moved to the
    // clicked parameter.
    for (const int32_t source : sources)
        if (!IsMultiMappingSource(source))
            AssignMapping(source, id, 0);
    SetMapAssignTarget(id);
    SetBaseValue(kOriginGesture, id, ::ParamValue(value));
    SetMappingMode(false);
    PublishIfChanged();
    return true;
}

} // namespace Vellmar::WrapperLib
