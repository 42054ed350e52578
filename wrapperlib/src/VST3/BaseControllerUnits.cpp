// Units and program lists: a root unit, one unit with a program list per MIDI
// channel, and units of the parameter tree's sections and groups; the tree
// itself and the knob assignments of the controllers' performance page.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ProgramChangeList.h"

#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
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
// The sources after this one in a batch keep the value class as ParamValue.
using ::ParamValue;

namespace {

// 8-bit to UTF-16, character by character.
void ToString128(const std::string& text, String128 out)
{
    // Stops at 127 characters so that the terminator still fits into the 128 units; longer text is
    // cut.
    size_t length = std::min<size_t>(text.size(), 127);
    // Without the unsigned step a byte from 0x80 up could be sign-extended: 0xE9 must become
    // 0x00E9, not 0xFFE9.
    for (size_t index = 0; index < length; ++index)
        out[index] = static_cast<TChar>(static_cast<unsigned char>(text[index]));
    out[length] = 0;
}

} // namespace

ProgramChangeList::ProgramChangeList(const String128 listName, ProgramListID listId, UnitID unit)
    : ProgramList(listName, listId, unit), names(SharedNames())
{
    // The base class counts in addProgram, which adds nothing in this class, so the count is set
    // here.
    info.programCount = kPrograms;
}

tresult ProgramChangeList::getProgramName(int32 programIndex, String128 name)
{
    // Of 128 programs, 0 to 127 are answered; -1 and 128 fail and leave name untouched.
    if (programIndex < 0 || programIndex >= kPrograms)
        return kResultFalse;
    const String128& stored = names[static_cast<size_t>(programIndex)];
    std::copy(std::begin(stored), std::end(stored), name);
    return kResultTrue;
}

tresult ProgramChangeList::setProgramName(int32 /*programIndex*/, const String128 /*name*/)
{
    // The table is shared, so a new name would show up in every channel's list.
    return kResultFalse;
}

int32 ProgramChangeList::addProgram(const String128 /*name*/)
{
    return -1;
}

// The first call builds the table, once even if threads race for it; later calls return the same
// object.
const ProgramChangeList::Names& ProgramChangeList::SharedNames()
{
    // Trivially destructible: nothing to tear down at unload.
    static const Names table = [] {
        // The zeros also fill the units after each terminator, which getProgramName copies along.
        Names built{};
        for (int32 program = 1; program <= kPrograms; ++program)
            ToString128("ProgramChange " + std::to_string(program), built[static_cast<size_t>(program - 1)]);
        return built;
    }();
    return table;
}

// Ids are 0 for the root, 1 to 16 for the channels and 17 upwards for the tree. Units are
// appended, so a rebuild needs ClearUnitsAndProgramLists first, or they would be listed twice.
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
            // The unit id is one above the channel because 0 is the root, while list ids start at
            // 0: channel 9 has unit 10 and list 9.
            addUnit(new Unit(name, channel + 1, kRootUnitId, channel));

            const int32_t position = programChangeBase + channel;
            if (registry != nullptr && position >= 0)
                if (VstParam* parameter = registry->HostParamAt(static_cast<size_t>(position)))
                    parameter->setUnitID(channel + 1);

            ToString128("ProgramList Ch" + std::to_string(channel + 1), name);
            // Both ids repeat those of the unit above; a host gets from a unit to its list by the
            // list id.
            addProgramList(new ProgramChangeList(name, channel, channel + 1));
        }
    }

    // One unit per section; a section of two groups or more has one unit per
    // group under it. Parameters the tree leaves out stay in the root.
    int32_t next = 17;
    for (const ParameterTreeSection& section : BuildParameterTree())
    {
        const int32_t sectionUnit = next++;
        ToString128(section.name, name);
        addUnit(new Unit(name, sectionUnit, kRootUnitId, kNoProgramListId));
        const bool ownUnits = section.groups.size() >= 2;
        for (const ParameterTreeGroup& group : section.groups)
        {
            // The only group of a section has no unit of its own and hands its parameters to the
            // section's.
            int32_t unit = sectionUnit;
            if (ownUnits)
            {
                unit = next++;
                ToString128(group.name, name);
                addUnit(new Unit(name, unit, sectionUnit, kNoProgramListId));
            }
            for (const ParameterTreeEntry& entry : group.entries)
                if (mParameterRegistry)
                    if (VstParam* parameter = mParameterRegistry->HostParamAt(static_cast<size_t>(entry.index)))
                        parameter->setUnitID(unit);
        }
    }
}

tresult PLUGIN_API BaseController::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                                UnitID& unitId)
{
    if (type == kEvent && dir == kInput && busIndex == 0 && channel >= 0 && channel <= 15)
    {
        // Has to agree with the channel units made above: channel 9 answers 10.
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
    // Maps a list id to its place in programLists, so entries kept here would point into the
    // emptied vector.
    programIndexMap.clear();
}

int32_t BaseController::GetProgramChangeParamBase() const
{
    // Reserved VST position 3: the first of "VST_ProgramChange_0" ...
    if (!mParameterRegistry)
        return -1;
    std::optional<uint32_t> id = mParameterRegistry->GetReservedVstParamId(3, 0);
    // 0 is a valid id, so -1 tells that there is none.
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
    // The bank of a preset outside the factory content is no factory bank, so "Factory" is asked
    // for instead.
    return mPresetBrowserModel->GetFactoryBankPresetNames(current.instrumentId,
                                                          current.factory ? current.bankName : "Factory");
}

DuveZezorizIdo::BankPresets BaseController::GetCurrentBankPresets() const
{
    DuveZezorizIdo::BankPresets bank;
    if (!mPresetBrowserModel || !mPresetManager)
        return bank;
    DuveZezorizIdo::PresetDataId current = mPresetManager->GetCurrentPresetId();
    // An id of 0 gives way to the instrument of slot 0 before the lookups below, which all use it.
    if (current.instrumentId == 0)
        current.instrumentId = GetSlotInstrumentId(0);
    bank.paths = mPresetBrowserModel->GetBankPresetPaths(current.bankName, current.factory, current.instrumentId);
    bank.names = mPresetBrowserModel->GetBankPresetNames(current.bankName, current.factory, current.instrumentId);
    // Names and paths share one index. If their counts differ, all names become empty rather than
    // stand beside the wrong path.
    if (bank.names.size() != bank.paths.size())
        bank.names.assign(bank.paths.size(), std::string());
    const std::string path = mPresetBrowserModel->GetPresetPathByName(current, true);
    const auto found = std::find(bank.paths.begin(), bank.paths.end(), path);
    if (!path.empty() && found != bank.paths.end())
        bank.current = static_cast<int32_t>(found - bank.paths.begin());
    return bank;
}

// Matches byte for byte and asks for no word boundary: "FilterCutoff" without "Filter" is
// "Cutoff". Each early return leaves name as it was, white space included.
void BaseController::StripNamePrefix(std::string& name, const std::string& prefix)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return;
    constexpr const char* kSpace = " \t\n\v\f\r";
    const size_t first = name.find_first_not_of(kSpace, prefix.size());
    if (first == std::string::npos)
        return;
    // Needs no check for npos, as first has already found a character that is not white space.
    const size_t last = name.find_last_not_of(kSpace);
    // "Osc 2 Shape" without "Osc" would read "2 Shape", so it stays whole.
    if (name[first] >= '0' && name[first] <= '9')
        return;
    name = name.substr(first, last - first + 1);
}

BaseController::ParameterTree BaseController::BuildParameterTree(const std::vector<const ParamDescriptor*>& parameters)
{
    // A section or group found by name, made when absent: the default name
    // at the front, any other at the back.
    auto findOrAdd = [](auto& list, const std::string& name, const char* front) -> auto& {
        for (auto& entry : list)
            if (entry.name == name)
                return entry;
        auto made = list.emplace(name == front ? list.begin() : list.end());
        made->name = name;
        return *made;
    };
    ParameterTree tree;
    for (size_t index = 0; index < parameters.size(); ++index)
    {
        const ParamDescriptor* descriptor = parameters[index];
        // Skipped parameters still use up their index, so an entry's index is the position among
        // all the host parameters.
        if (descriptor == nullptr || !descriptor->IsShownToHosts())
            continue;
        const std::string section = descriptor->mParentGroupName.empty() ? "Master" : descriptor->mParentGroupName;
        std::string group = descriptor->mGroupName.empty() ? "Main" : descriptor->mGroupName;
        std::string name = descriptor->mName;
        // A section numbered in its name ("Env1 Amp") also names its
        // parameters by the words up to its first digit ("Env1 Attack").
        const size_t digit = section.find_first_of("0123456789");
        // Asks for text after the digit: "Env1 Amp" gives the prefix "Env1", while "FX 1" ends in
        // its digit and gives none, as that would be the section itself.
        const bool hasPrefix = digit != std::string::npos && digit + 1 < section.size();
        const std::string prefix = hasPrefix ? section.substr(0, digit + 1) : std::string();
        // Section and group are tried together first. In "FX 1 Reverb Decay" the group alone does
        // not match at the start, and the section alone, tried after it, would leave "Reverb
        // Decay"; both together leave "Decay". Each call works on what the one before left.
        StripNamePrefix(name, section + " " + group);
        if (hasPrefix)
            StripNamePrefix(name, prefix + " " + group);
        StripNamePrefix(name, group);
        StripNamePrefix(name, section);
        if (hasPrefix)
            StripNamePrefix(name, prefix);
        // Done after the names, which are matched against the uncut group. "Amp Env" in "Amp" is
        // filed as "Env", together with a group already called that.
        StripNamePrefix(group, section);
        findOrAdd(findOrAdd(tree, section, "Master").groups, group, "Main")
            .entries.push_back({static_cast<int32_t>(index), std::move(name)});
    }
    return tree;
}

BaseController::ParameterTree BaseController::BuildParameterTree() const
{
    const size_t count = mParameterRegistry ? mParameterRegistry->HostParamCount() : 0;
    std::vector<const ParamDescriptor*> parameters(count, nullptr);
    for (size_t position = 0; position < count; ++position)
        parameters[position] = &GetDescriptorForParam(static_cast<uint32_t>(position));
    return BuildParameterTree(parameters);
}

std::vector<BaseController::KnobAssignment> BaseController::GetKnobAssignments() const
{
    // The order of this table is the order of the result. A knob without an assignment leaves no
    // gap, so a place in the result is not a knob number.
    static constexpr int kKnobControllers[] = {74, 71, 76, 77, 93, 18, 19, 16};
    std::vector<KnobAssignment> knobs;
    const MidiConfigId id{"Fennick 3", true};
    if (!HasMidiConfig(id))
        return knobs;
    const MidiAssignmentConfig config = GetMidiConfig(id);
    for (const int controllerNumber : kKnobControllers)
    {
        // Only channel 0 counts; the same controller number on another channel is ignored.
        if (!config.HasCCAssignment(controllerNumber, 0))
            continue;
        const auto parameterId = static_cast<uint32_t>(config.GetParamForCC(controllerNumber, 0));
        const ParamDescriptor& descriptor = GetDescriptorForParam(parameterId);
        knobs.push_back({parameterId, descriptor.mShortDisplayName.empty() ? descriptor.mName
                                                                           : descriptor.mShortDisplayName});
    }
    return knobs;
}

} // namespace Vellmar::WrapperLib
