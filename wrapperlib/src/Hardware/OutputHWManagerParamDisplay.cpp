// The temporary display of a parameter moved from the controller.
#include "wrapperlib/src/Hardware/OutputHWManager.h"

#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/ControllerPayloads.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/IMidiControllerParamListener.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"

#include "basictools/ItemList.h"
#include "basictools/math/mapping/MappingFunctions.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

namespace {
// Mod wheel, expression, the four pedals and pitch bend never show a display.
bool IsSilentControl(int32_t cc)
{
    return cc == 1 || cc == 11 || cc == 64 || cc == 66 || cc == 67 || cc == 68 || cc == 129;
}

uint8_t SevenBitsOf(float value)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::clamp(value, 0.0f, 1.0f) * 127.0f), 0, 127));
}

// SysEx data bytes stay below 0x80: every byte is masked to its low 7 bits.
std::string SevenBitText(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(static_cast<uint8_t>(c) & 0x7F);
    return text;
}

// A mappable parameter with one destination stands for what it is mapped to.
bool IsMappedProxy(const ParamDescriptor& description)
{
    return description.HasMappingFlag(Mappable) && description.mNbMapping == 1;
}

// Bounds a chain of proxies that map to one another.
constexpr int kMaxProxyHops = 8;

DuveZezorizIdo::ToolkitAccessibilityAnnouncer& ToolkitAnnouncer()
{
    static DuveZezorizIdo::ToolkitAccessibilityAnnouncer announcer;
    return announcer;
}
} // namespace

void OutputHWManager::SetAnnouncer(DuveZezorizIdo::IAccessibilityAnnouncer* newAnnouncer)
{
    announcer = newAnnouncer;
}

void OutputHWManager::DisplayParameter(uint32_t paramId, float value, int32_t ccNumber, bool isKnob, bool pickedUp)
{
    if (!isTimerRunning(kParamLock))
        startTimer(kParamLock, paramLockMs);
    else if (paramId != displayedParamId)
        return;
    paramCcNumber = ccNumber;
    paramIsKnob = isKnob;
    displayedParamId = paramId;
    if (!ResolveParameter(paramId, value))
        return;
    if (!pickedUp)
        paramValueText += "*";
    PrepareParamOutput(value);
    if (!isTimerRunning(kParamDisplaySend) && !isTimerRunning(kParamDisplayAgain)) {
        if (!IsSilentControl(ccNumber))
            SendParamDisplayEvent();
        startTimer(kParamDisplaySend, displayRateMs);
    }
    if (tooltipTextParamId != -1)
        startTimer(kParamTooltip, 300);
    startTimer(kParamDisplayEnd, 2000);
}

void OutputHWManager::SetShownParamName(const std::string& name)
{
    if (name == paramName)
        return;
    paramName = name;
    paramNameChanged = true;
}

// Name and value text of the parameter; false when it is not displayed.
bool OutputHWManager::ResolveParameter(uint32_t& id, float value)
{
    std::optional<std::string> proxyName;
    if (ParamMappingMgr* mappings = controller.GetParamMappingMgr()) {
        const PresetManager* presets = controller.GetPresetManager();
        const bool twoPart = presets != nullptr && presets->GetCurrentPresetId().IsTwoPartMulti();
        for (int hop = 0; hop < kMaxProxyHops && IsMappedProxy(controller.GetParamDescriptor(id)); ++hop) {
            proxyName = mappings->GetMappedDisplayName(static_cast<int32_t>(id), twoPart);
            int32_t target = -1;
            if (!mappings->FindMapping(static_cast<int32_t>(id), target) || target == -1) {
                SetShownParamName("Unassigned");
                paramValueText = std::to_string(static_cast<int>(value * 127.0f));
                return true;
            }
            id = static_cast<uint32_t>(target);
        }
    }
    const ParamDescriptor& description = controller.GetParamDescriptor(id);
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot == 0 && (description.mVstFlags & VstFlags::CanAutomate) == 0)
        return false;
    if (proxyName) {
        SetShownParamName(*proxyName);
    } else if (ParamInterface* parameter = controller.GetParameterRegistry()->FindParamInterface(id)) {
        std::string name = parameter->GetName();
        std::erase(name, '\0');
        SetShownParamName(name);
    }
    tooltipTextParamId = -1;
    std::string text;
    const ItemList& items = GetItemList(description);
    const uint32_t instrument = controller.GetSlotInstrumentId(static_cast<int>(slot));
    const std::optional<uint32_t> tooltipUpdate = InstrumentParamDesc::FindParamByName(instrument, "TOOLTIP_UPDATE");
    if (items.size() > 0) {
        const int n = static_cast<int>(items.size());
        text = items.names[static_cast<size_t>(std::clamp(static_cast<int>(static_cast<float>(n) * value), 0, n - 1))];
    } else if (tooltipUpdate && description.mEngineParamIndex != -1) {
        const uint32_t updateId = MakeFullParamId(slot, *tooltipUpdate);
        WriteFloat(updateId, static_cast<float>(description.mEngineParamIndex));
        if (const std::optional<uint32_t> tooltipText = InstrumentParamDesc::FindParamByName(instrument, "TOOLTIP_TEXT")) {
            tooltipTextParamId = static_cast<int32_t>(MakeFullParamId(slot, *tooltipText));
            tooltipUpdateParamId = updateId;
            tooltipEngineIndex = description.mEngineParamIndex;
        }
    } else {
        const std::string unit = IMidiControllerParamListener::ControllerShownUnit(description.mUnit);
        text = MappingTools::FloatToString(description.mMapping.NormalizedToValue(value), description.mMapping.precision);
        if (!unit.empty())
            text += " " + unit;
    }
    if (!text.empty())
        paramValueText = std::move(text);
    return true;
}

void OutputHWManager::PrepareParamOutput(float value)
{
    if (browser != nullptr)
        StoreParamDisplayEvent(value);
    else if (IsPendrelCompactMk3())
        BuildParamPayloadCompact(value);
    else
        BuildParamPayloadLines(value);
}

void OutputHWManager::BuildParamPayloadLines(float value)
{
    std::map<int32_t, std::string> fields = {{1, SevenBitText(paramName)}, {2, SevenBitText(paramValueText)}, {3, ""}};
    if (!paramValueText.empty())
        fields[4] = SevenBitText(std::string("c") + static_cast<char>(paramCcNumber)) +
                    static_cast<char>(SevenBitsOf(value)) + ";";
    paramPayload = BuildItemListPayload(fields);
}

void OutputHWManager::BuildParamPayloadCompact(float value)
{
    if (paramValueText.empty())
        return;
    const std::string name =
        paramName.size() < nameLengthLimit ? paramName : paramName.substr(0, nameLengthLimit - 1u) + "...";
    std::string payload(1, static_cast<char>(paramIsKnob ? 0x14 : 0x15));
    const auto field = [&payload](char key, const std::string& text) {
        payload += key;
        payload += text;
        payload += '\0';
    };
    field(1, SevenBitText(name));
    field(2, SevenBitText(paramValueText));
    field(3, std::string(1, static_cast<char>(SevenBitsOf(value))));
    payload += '\x01';
    paramPayload = std::move(payload);
}

void OutputHWManager::StoreParamDisplayEvent(float value)
{
    browserParamEvent = ControllerEvent{};
    browserParamEvent.kind = ControllerEvent::ParameterDisplay;
    browserParamEvent.absolute = !paramIsKnob;
    browserParamEvent.name = paramName;
    browserParamEvent.valueText = paramValueText;
    browserParamEvent.value7 = SevenBitsOf(value);
    browserParamEventValid = true;
}

void OutputHWManager::SendParamDisplayEvent()
{
    if (browser == nullptr)
        SendDisplayMessage(paramPayload, false);
    else if (browserParamEventValid)
        DispatchToBrowser(browserParamEvent);
}

void OutputHWManager::OnParamDisplayTimer(bool first)
{
    if (tooltipTextParamId != -1 && displayedParamId != kNoParamId) {
        WriteFloat(tooltipUpdateParamId, static_cast<float>(tooltipEngineIndex));
        if (const std::optional<std::string> answer = controller.GetParamData(static_cast<uint32_t>(tooltipTextParamId)))
            paramValueText = answer->substr(0, answer->find('\0'));
        PrepareParamOutput(static_cast<float>(controller.GetParameterRegistry()->GetParamNormalized(displayedParamId)));
        first = first || isTimerRunning(kParamTooltip);
    }
    if (!IsSilentControl(paramCcNumber))
        SendParamDisplayEvent();
    feedbackText = paramName + " " + paramValueText;
    controller.SetControllerFeedbackText(feedbackText);
    if (controller.GetPresetManager() != nullptr)
        AnnounceParameter();
    if (first)
        startTimer(kParamDisplayAgain, displayRateMs);
}

bool OutputHWManager::IsAccessibilityOn() const
{
    const std::optional<uint32_t> id = InternalParam("EnableAccessibility");
    ParamInterface* parameter = id ? controller.GetParameterRegistry()->FindParamInterface(*id) : nullptr;
    return parameter != nullptr && parameter->GetValue().IsFloat() && parameter->GetValue().GetFloat() > 0.5f;
}

void OutputHWManager::AnnounceParameter()
{
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = now - lastAnnouncementTime;
    lastAnnouncementTime = now;
    DuveZezorizIdo::IAccessibilityAnnouncer& speaker = announcer != nullptr ? *announcer : ToolkitAnnouncer();
    if (paramNameChanged || elapsed > std::chrono::milliseconds(2000)) {
        if (IsAccessibilityOn())
            speaker.Announce(paramName);
        paramNameChanged = false;
    } else if (elapsed > std::chrono::milliseconds(300) && !paramValueText.empty() && IsAccessibilityOn()) {
        speaker.Announce(paramValueText);
    }
}

void OutputHWManager::EndParamDisplay()
{
    if (browser != nullptr)
        browser->Display();
    else if (IsPendrelCompactMk3())
        SendQueuedScreenMessages();
    else
        SendDisplayMessage(lastDisplay, true);
    feedbackText.clear();
    controller.SetControllerFeedbackText(feedbackText);
}

} // namespace Vellmar::WrapperLib
