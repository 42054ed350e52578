// Units and program lists: a root unit, one unit with a program list per MIDI
// channel, and one unit per parameter group.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ProgramChangeList.h"

#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "pluginterfaces/base/ustring.h"

#include <algorithm>
#include <string>

namespace Vellmar::WrapperLib {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// 8-bit to UTF-16, character by character.
void ToString128(const std::string& text, String128 out)
{
    size_t length = std::min<size_t>(text.size(), 127);
    for (size_t index = 0; index < length; ++index)
        out[index] = static_cast<TChar>(static_cast<unsigned char>(text[index]));
    out[length] = 0;
}

} // namespace

ProgramChangeList::ProgramChangeList(const String128 listName, ProgramListID listId, UnitID unit)
    : ProgramList(listName, listId, unit), names(SharedNames())
{
    info.programCount = kPrograms;
}

tresult ProgramChangeList::getProgramName(int32 programIndex, String128 name)
{
    if (programIndex < 0 || programIndex >= kPrograms)
        return kResultFalse;
    const String128& stored = names[static_cast<size_t>(programIndex)];
    std::copy(std::begin(stored), std::end(stored), name);
    return kResultTrue;
}

tresult ProgramChangeList::setProgramName(int32 /*programIndex*/, const String128 /*name*/)
{
    return kResultFalse;
}

int32 ProgramChangeList::addProgram(const String128 /*name*/)
{
    return -1;
}

const ProgramChangeList::Names& ProgramChangeList::SharedNames()
{
    // Trivially destructible: nothing to tear down at unload.
    static const Names table = [] {
        Names built{};
        for (int32 program = 1; program <= kPrograms; ++program)
            ToString128("ProgramChange " + std::to_string(program), built[static_cast<size_t>(program - 1)]);
        return built;
    }();
    return table;
}

void BaseController::CreateUnitsAndProgramLists()
{
    String128 name;
    ToString128("Root", name);
    addUnit(new Unit(name, kRootUnitId, kNoParentUnitId, kNoProgramListId));

    const int32_t programChangeBase = GetProgramChangeParamBase();
    if (programChangeBase >= 0)
    {
        ParameterRegistry* registry = mParameterRegistry.get();
        for (int32_t channel = 0; channel < 16; ++channel)
        {
            ToString128("Program Ch" + std::to_string(channel + 1), name);
            addUnit(new Unit(name, channel + 1, kRootUnitId, channel));

            const int32_t position = programChangeBase + channel;
            if (registry != nullptr && position >= 0)
                if (VstParam* parameter = registry->HostParamAt(static_cast<size_t>(position)))
                    parameter->setUnitID(channel + 1);

            ToString128("ProgramList Ch" + std::to_string(channel + 1), name);
            addProgramList(new ProgramChangeList(name, channel, channel + 1));
        }
    }

    int32_t next = 17;
    for (const ParameterGroup& group : GetParameterGroups())
    {
        const int32_t groupUnit = next++;
        ToString128(group.name, name);
        addUnit(new Unit(name, groupUnit, kRootUnitId, kNoProgramListId));
        const bool ownUnits = group.subGroups.size() >= 2;
        for (const ParameterSubGroup& subGroup : group.subGroups)
        {
            int32_t unit = groupUnit;
            if (ownUnits)
            {
                unit = next++;
                ToString128(subGroup.name, name);
                addUnit(new Unit(name, unit, groupUnit, kNoProgramListId));
            }
            for (const auto& [position, parameterName] : subGroup.parameters)
            {
                (void)parameterName;
                if (mParameterRegistry && position >= 0)
                    if (VstParam* parameter = mParameterRegistry->HostParamAt(static_cast<size_t>(position)))
                        parameter->setUnitID(unit);
            }
        }
    }
}

tresult PLUGIN_API BaseController::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                                UnitID& unitId)
{
    if (type == kEvent && dir == kInput && busIndex == 0 && channel >= 0 && channel <= 15)
    {
        unitId = channel + 1;
        return kResultOk;
    }
    return kResultFalse;
}

tresult PLUGIN_API BaseController::setUnitProgramData(int32 /*listOrUnitId*/, int32 /*programIndex*/,
                                                      IBStream* /*data*/)
{
    return kResultFalse;
}

void BaseController::ClearUnitsAndProgramLists()
{
    units.clear();
    programLists.clear();
    programIndexMap.clear();
}

int32_t BaseController::GetProgramChangeParamBase() const
{
    // Reserved VST position 3: the first of "VST_ProgramChange_0" ...
    if (!mParameterRegistry)
        return -1;
    std::optional<uint32_t> id = mParameterRegistry->GetReservedVstParamId(3, 0);
    return id ? static_cast<int32_t>(*id) : -1;
}

std::vector<std::string> BaseController::GetFactoryProgramNames() const
{
    if (!mPresetBrowserModel || !mPresetManager)
        return {};
    // On a first run the catalogue is still being filled: the names wait for it.
    if (DuveZezorizIdo::PresetBrowserController* browser = mPresetManager->FindBrowserController())
        browser->StopPopulation();
    const DuveZezorizIdo::PresetDataId current = mPresetManager->GetCurrentPresetId();
    return mPresetBrowserModel->GetFactoryBankPresetNames(current.instrumentId,
                                                          current.factory ? current.bankName : "Factory");
}

DuveZezorizIdo::BankPresets BaseController::GetCurrentBankPresets() const
{
    DuveZezorizIdo::BankPresets bank;
    if (!mPresetBrowserModel || !mPresetManager)
        return bank;
    DuveZezorizIdo::PresetDataId current = mPresetManager->GetCurrentPresetId();
    if (current.instrumentId == 0)
        current.instrumentId = GetSlotInstrumentId(0);
    bank.paths = mPresetBrowserModel->GetBankPresetPaths(current.bankName, current.factory, current.instrumentId);
    bank.names = mPresetBrowserModel->GetBankPresetNames(current.bankName, current.factory, current.instrumentId);
    if (bank.names.size() != bank.paths.size())
        bank.names.assign(bank.paths.size(), std::string());
    const std::string path = mPresetBrowserModel->GetPresetPathByName(current, true);
    const auto found = std::find(bank.paths.begin(), bank.paths.end(), path);
    if (!path.empty() && found != bank.paths.end())
        bank.current = static_cast<int32_t>(found - bank.paths.begin());
    return bank;
}

std::vector<BaseController::ParameterGroup> BaseController::GetParameterGroups() const
{
    // Every host-visible parameter of slot 0, by its descriptor's parent group
    // (default "Master") and group (default "Main"); groups and sub-groups in
    // order of first appearance, "Master" first.
    // The program-change parameters belong to their channels' units, whose
    // program lists hosts read: no folder takes them.
    const int32_t programChanges = GetProgramChangeParamBase();
    std::vector<ParameterGroup> groups;
    auto findOrAdd = [](auto& list, const std::string& name) -> auto& {
        for (auto& entry : list)
            if (entry.name == name)
                return entry;
        list.emplace_back();
        list.back().name = name;
        return list.back();
    };
    const int32_t count = mParameterRegistry ? static_cast<int32_t>(mParameterRegistry->HostParamCount()) : 0;
    for (int32_t position = 0; position < count; ++position)
    {
        if (programChanges >= 0 && position >= programChanges && position < programChanges + 16)
            continue;
        const ParamDescriptor& descriptor = GetDescriptorForParam(static_cast<uint32_t>(position));
        if (descriptor.mName.empty())
            continue;
        const std::string& parent = descriptor.mParentGroupName.empty() ? std::string("Master")
                                                                         : descriptor.mParentGroupName;
        const std::string& group = descriptor.mGroupName.empty() ? std::string("Main") : descriptor.mGroupName;
        findOrAdd(findOrAdd(groups, parent).subGroups, group).parameters.emplace_back(position, descriptor.mName);
    }
    const auto master = std::find_if(groups.begin(), groups.end(), [](const ParameterGroup& g) { return g.name == "Master"; });
    if (master != groups.end())
        std::rotate(groups.begin(), master, master + 1);
    return groups;
}

} // namespace Vellmar::WrapperLib
