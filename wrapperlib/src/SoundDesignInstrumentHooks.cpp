#include "wrapperlib/src/SoundDesignInstrumentHooks.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/PresetStoredValue.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/sounddesign/SoundDesignerWindow.h"

#include "basictools/text/CNumberText.h"
#include "basictools/text/Version.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

namespace Vellmar::WrapperLib {

namespace {

using DuveZezorizIdo::SoundDesignManager::SoundDesignInstrumentHooks;

// The descriptor of a parameter named in a preset ("_Slot<n>_" prefixes
// resolved); none for an unknown instrument or name.
const ParamDescriptor* FindDescriptor(uint32_t instrumentKey, const std::string& name)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentKey);
    if (table == nullptr)
        return nullptr;
    const std::optional<uint32_t> id = GetParamIdFromName(instrumentKey, name);
    if (!id)
        return nullptr;
    return &table->GetDescriptor(*id % 1000000u);
}

std::string DisplayName(const ParamDescriptor* descriptor, const std::string& name)
{
    if (descriptor == nullptr)
        return name;
    return descriptor->mDisplayName.empty() ? descriptor->mName : descriptor->mDisplayName;
}

// The item list a preset of the version was saved with: that of the
// greatest listed version not above it, else the first listed, else the
// current one.
const ItemList* ItemsOfVersion(const ParamDescriptor& descriptor, const Vellmar::Version& version)
{
    const ItemList* items = nullptr;
    for (const VersionedMapping& entry : descriptor.mVersionedItemLists)
        if (entry.itemList != nullptr && (items == nullptr || IsVersionLessOrEqual(entry.version, version)))
            items = entry.itemList;
    return items != nullptr ? items : descriptor.mItemList;
}

// Without a description the value with six decimals; with one, the item of a
// stepped parameter, else the mapped value in the stream's default form.
std::string ValueText(const ParamDescriptor* descriptor, float value, const Vellmar::Version& version)
{
    if (descriptor == nullptr)
        return FormatFixedC(static_cast<double>(value));
    if (const ItemList* items = ItemsOfVersion(*descriptor, version); items != nullptr && !items->names.empty())
    {
        const auto last = static_cast<int32_t>(items->names.size()) - 1;
        const int32_t index =
            std::clamp(static_cast<int32_t>(static_cast<float>(items->names.size()) * value), 0, last);
        return items->names[static_cast<size_t>(index)];
    }
    char text[32] = {};
    SnprintfC(text, sizeof text, "%g", static_cast<double>(descriptor->mMapping.NormalizedToValue(value)));
    return text;
}

// Every descriptor of the table, sent parameters then internal ones.
template <typename Visit>
void ForEachParamDescriptor(const InstrumentParamDesc& table, Visit visit)
{
    for (const ParamDescriptor& descriptor : table.mVstParamDescriptors)
        visit(descriptor);
    for (const ParamDescriptor& descriptor : table.mInternalParamDescriptors)
        visit(descriptor);
}

// For a name made of a repaired macro's mapping family name ("Macro<n>_Mapped",
// as the mapping manager names it) and an entry number, that macro's page
// (0 to kRepairedMacroCount - 1); none for any other name.
std::optional<size_t> RepairedMacroPage(const std::string& name)
{
    for (int page = 0; page < PresetManager::kRepairedMacroCount; ++page) {
        const std::string family = ParamMappingMgr::MacroFamilyName(page);
        if (name.size() > family.size() && name.starts_with(family) &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(family.size()), name.end(),
                        [](unsigned char c) { return std::isdigit(c) != 0; }))
            return static_cast<size_t>(page);
    }
    return std::nullopt;
}

// The value the load gives the parameter from the preset (ResolveStoredPresetValue).
::ParamValue LoadedValue(const DuveZezorizIdo::PresetData& preset, const std::string& prefix,
                         const ParamDescriptor& descriptor)
{
    ::ParamValue value;
    ResolveStoredPresetValue(preset, std::nullopt, prefix + descriptor.mName, descriptor, value);
    return value;
}

// Whether the entry's mapping parameter names a destination once loaded: a
// mapping the preset lacks loads as the parameter's default, unmapped (-1).
bool MappedOnLoad(const DuveZezorizIdo::PresetData& preset, const std::string& prefix, const ParamDescriptor& mapped)
{
    const ::ParamValue value = LoadedValue(preset, prefix, mapped);
    int32_t destination = -1;
    if (!value.IsData() || value.GetSize() < sizeof destination)
        return false;
    std::memcpy(&destination, value.GetData(), sizeof destination);
    return destination != -1;
}

// A range bound as the mapping manager judges it after the load: the value
// the preset stores when that is outside 0..1 (not a number included), else
// the value the load gives the parameter.
float LoadedRangeBound(const DuveZezorizIdo::PresetData& preset, const std::string& prefix,
                       const ParamDescriptor& bound)
{
    if (const std::optional<float> stored = preset.GetValue(prefix + bound.mName);
        stored && !(*stored >= 0.0f && *stored <= 1.0f))
        return *stored;
    const ::ParamValue value = LoadedValue(preset, prefix, bound);
    return value.IsFloat() ? value.GetFloat() : 0.0f;
}

// Whether the preset holds, for one of the macros the load's repair covers
// (the first kRepairedMacroCount pages of the instrument in the slot of
// prefix), an entry that the mapping manager's repair re-seats: mapped once
// loaded, with a range minimum not at least 0 or a maximum above 1.
bool HasInvalidMacroRangeInSlot(const DuveZezorizIdo::PresetData& preset, uint32_t instrument, const std::string& prefix)
{
    const InstrumentParamDesc* table = instrument != 0 ? FindInstrumentParamDesc(instrument) : nullptr;
    if (table == nullptr)
        return false;
    // Per page, the entries as the mapping manager pairs them: the family's
    // mapping parameters, minimums and maximums, each in descriptor order.
    struct PageEntries
    {
        std::vector<const ParamDescriptor*> mapped, minimums, maximums;
    };
    std::array<PageEntries, PresetManager::kRepairedMacroCount> pages;
    std::map<std::string, size_t> pageOfMacro; // macro parameter name -> page
    ForEachParamDescriptor(*table, [&](const ParamDescriptor& descriptor) {
        if (descriptor.HasMappingFlag(Mappable) && descriptor.mNbMapping > 1)
            if (const std::optional<size_t> page = RepairedMacroPage(descriptor.mMappingParam))
                pageOfMacro[descriptor.mName] = *page;
    });
    ForEachParamDescriptor(*table, [&](const ParamDescriptor& descriptor) {
        if (descriptor.HasMappingFlag(IsMappingParam)) {
            if (const std::optional<size_t> page = RepairedMacroPage(descriptor.mName))
                pages[*page].mapped.push_back(&descriptor);
            return;
        }
        const bool minimum = descriptor.HasMappingFlag(IsMappingMinValueParam);
        const auto macro = pageOfMacro.find(descriptor.mMappableParam);
        if (!(minimum || descriptor.HasMappingFlag(IsMappingMaxValueParam)) || macro == pageOfMacro.end())
            return;
        (minimum ? pages[macro->second].minimums : pages[macro->second].maximums).push_back(&descriptor);
    });
    for (const PageEntries& page : pages)
        for (size_t i = 0; i < page.mapped.size(); ++i) {
            if (!MappedOnLoad(preset, prefix, *page.mapped[i]))
                continue;
            if (i < page.minimums.size() && !(LoadedRangeBound(preset, prefix, *page.minimums[i]) >= 0.0f))
                return true;
            if (i < page.maximums.size() && LoadedRangeBound(preset, prefix, *page.maximums[i]) > 1.0f)
                return true;
        }
    return false;
}

// The plain value the instrument plays for the preset's parameter: the
// stored normalized value, else the parameter's default; none without the
// parameter.
std::optional<float> PlayedPlainValue(const DuveZezorizIdo::PresetData& preset, uint32_t instrument,
                                      const std::string& name)
{
    const ParamDescriptor* descriptor = FindDescriptor(instrument, name);
    if (descriptor == nullptr)
        return std::nullopt;
    const std::optional<float> stored = preset.GetValue(name);
    const float normalized =
        stored ? *stored : (descriptor->mDefaultValue.IsFloat() ? descriptor->mDefaultValue.GetFloat() : 0.0f);
    const float clamped = std::clamp(normalized, 0.0f, 1.0f);
    // A parameter of items plays the item at value x count, as its text shows it.
    if (const size_t count = descriptor->GetNbItems(); count > 0)
        return static_cast<float>(std::min(static_cast<size_t>(clamped * static_cast<float>(count)), count - 1));
    return static_cast<float>(descriptor->mMapping.NormalizedToValue(clamped));
}

} // namespace

bool ModWheelAssigned(const DuveZezorizIdo::PresetData& preset)
{
    const uint32_t instrument = preset.id.instrumentId;
    const std::optional<float> destination = PlayedPlainValue(preset, instrument, "ModulationDest");
    if (!destination || !FindDescriptor(instrument, "VST3_CtrlModWheel"))
        return true; // no wheel routing to judge
    switch (static_cast<int>(*destination)) {
    case 0: // the wheel scales the four LFO amounts
        for (const char* amount : {"AmtLfoPWMet", "AmtLfoPitch", "AmtLfoCutoff", "AmtLfoAmp"})
            if (const std::optional<float> plain = PlayedPlainValue(preset, instrument, amount); plain && *plain != 0.0f)
                return true;
        return false;
    case 1: // vibrato, by "ModAmount"
    case 2: // cutoff, by "ModAmount"
    {
        const std::optional<float> depth = PlayedPlainValue(preset, instrument, "ModAmount");
        return depth && *depth > 0.0f;
    }
    default: return false;
    }
}

bool HasInvalidMacroRange(const DuveZezorizIdo::PresetData& preset)
{
    if (HasInvalidMacroRangeInSlot(preset, preset.id.instrumentId, std::string()))
        return true;
    for (size_t part = 0; part < preset.parts.size() && part < 2; ++part)
        if (HasInvalidMacroRangeInSlot(preset, preset.parts[part].instrumentId,
                                       DuveZezorizIdo::PresetData::GetSlotPrefix(static_cast<int>(part) + 1)))
            return true;
    return false;
}

SoundDesignInstrumentHooks MakeSoundDesignInstrumentHooks(BaseController& controller)
{
    SoundDesignInstrumentHooks hooks;
    hooks.parameterDisplay = [](uint32_t instrumentKey, const std::string& name, float value,
                                const Vellmar::Version& version) {
        const ParamDescriptor* descriptor = FindDescriptor(instrumentKey, name);
        return std::make_pair(DisplayName(descriptor, name), ValueText(descriptor, value, version));
    };
    hooks.dataParameterDisplayName = [](uint32_t instrumentKey, const std::string& name) {
        return DisplayName(FindDescriptor(instrumentKey, name), name);
    };
    hooks.parameterNameById = [&controller](uint32_t parameterId) {
        return controller.GetParamName(static_cast<int32_t>(parameterId));
    };
    hooks.loadInstrumentDescription = [&controller](uint32_t instrumentKey) {
        return instrumentKey != 0 && controller.LoadInstrumentParameterFile(instrumentKey).ok;
    };
    hooks.generateMacros = [&controller](int slot, std::optional<int> macroIndex) {
        return controller.ApplyMacroOperation(slot, macroIndex);
    };
    hooks.loadDefaultMacroMappings = [&controller](int slot, std::optional<int> macroIndex) {
        return controller.LoadMacroMapping(slot, macroIndex);
    };
    // The controller's own way of setting its state from a preset, on a copy:
    // it takes the entries the state reserves for itself out of the preset.
    hooks.applyPresetData = [&controller](const DuveZezorizIdo::PresetData& preset) {
        DuveZezorizIdo::PresetData applied = preset;
        return controller.setStateFromPresetData(applied, false);
    };
    hooks.hasInvalidMacroRange = [](const DuveZezorizIdo::PresetData& preset) { return HasInvalidMacroRange(preset); };
    hooks.modWheelAssigned = [](const DuveZezorizIdo::PresetData& preset) { return ModWheelAssigned(preset); };
    return hooks;
}

void RegisterSoundDesignInstrumentHooks()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        DuveZezorizIdo::SoundDesignManager::SetInstrumentHooksSource([](DuveZezorizIdo::IPresetManager* manager) {
            auto* own = dynamic_cast<PresetManager*>(manager);
            return own != nullptr ? MakeSoundDesignInstrumentHooks(own->GetController()) : SoundDesignInstrumentHooks{};
        });
    });
}

} // namespace Vellmar::WrapperLib
