#include "wrapperlib/src/SoundDesignInstrumentHooks.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/sounddesign/SoundDesignerWindow.h"

#include "basictools/text/CNumberText.h"

#include <algorithm>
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

// The item of a discrete parameter, else the value with six decimals.
std::string ValueText(const ParamDescriptor* descriptor, float value)
{
    if (descriptor != nullptr)
        if (const size_t count = descriptor->GetNbItems(); count > 0)
        {
            const int32_t last = static_cast<int32_t>(count) - 1;
            const int32_t index = std::clamp(static_cast<int32_t>(static_cast<float>(count) * value), 0, last);
            return descriptor->GetItems().names[static_cast<size_t>(index)];
        }
    return FormatFixedC(static_cast<double>(value));
}

} // namespace

SoundDesignInstrumentHooks MakeSoundDesignInstrumentHooks(BaseController& controller)
{
    SoundDesignInstrumentHooks hooks;
    hooks.parameterDisplay = [](uint32_t instrumentKey, const std::string& name, float value,
                                const Vellmar::Version& /*version*/) {
        const ParamDescriptor* descriptor = FindDescriptor(instrumentKey, name);
        return std::make_pair(DisplayName(descriptor, name), ValueText(descriptor, value));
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
