#include "wrapperlib/src/Hardware/OutputHWManager.h"

#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

OutputHWManager::OutputHWManager(BaseController& controller) : controller(controller)
{
    (void)this->controller;
}

OutputHWManager::~OutputHWManager() = default;

void OutputHWManager::RefreshBrowserDisplay(bool /*force*/) {}

void OutputHWManager::SendSoftConnect(bool /*connected*/) {}

void OutputHWManager::UpdatePresetDisplay(bool /*force*/) {}

void OutputHWManager::RefreshPartDisplay()
{
    ++partDisplayRefreshes;
    if (IsDeviceConnected())
        SendCommand("parts", false);
}

void OutputHWManager::StartSplitPointSetting()
{
    if (ParamMappingMgr* mappings = controller.GetParamMappingMgr())
        mappings->SetSplitPointMode(true);
    SetDisplayText("Split point setting", true);
}

bool OutputHWManager::SendCommand(const std::string& /*command*/, bool /*immediately*/)
{
    if (!IsDeviceConnected())
        return false;
    ++sentCommands;
    return true;
}

void OutputHWManager::SetDisplayText(const std::string& text, bool remember)
{
    // Position of "Hardware Display" in the reserved internal table.
    constexpr size_t kHardwareDisplayPosition = 9;
    ParameterRegistry* registry = controller.GetParameterRegistry();
    const std::optional<uint32_t> id = registry ? registry->GetReservedInternalParamId(kHardwareDisplayPosition, 0)
                                                : std::nullopt;
    InternalParam* parameter = id ? registry->GetInternalParam(*id) : nullptr;
    if (parameter == nullptr || !parameter->GetValue().IsData())
        return;
    const size_t size = std::min(text.size(), parameter->GetValue().GetSize());
    controller.PerformEdit(ToInt(EditSource::Controller), *id, ::ParamValue(text.data(), size));
    if (remember)
        lastDisplayText = text;
}

} // namespace Vellmar::WrapperLib
