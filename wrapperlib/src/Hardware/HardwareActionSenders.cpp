#include "wrapperlib/src/Hardware/HardwareActionSenders.h"

#include "wrapperlib/src/Midi/ControllerPayloads.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::WrapperLib::HardwareSenders {

namespace {
float NormalizedOf(const ::ParamValue& value)
{
    if (!value.IsFloat())
        return 0.0f;
    const float x = value.GetFloat();
    return std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
}

std::string TextOf(const ::ParamValue& value)
{
    if (value.IsData())
        return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
    return std::to_string(static_cast<int>(std::lround(NormalizedOf(value) * 100.0f)));
}

uint8_t ItemByte(const ControllerAction& action)
{
    if (action.itemId >= 0)
        return static_cast<uint8_t>(action.itemId & 0x7F);
    return action.items.empty() ? 0 : static_cast<uint8_t>(action.items.front() & 0x7F);
}

void SendSysex(IMidiOutputPort& port, const ControllerAction& action, int32_t patchId, const std::string& payload)
{
    const int32_t command = action.subcommandId >= 0 ? action.subcommandId : static_cast<int32_t>(action.actionType);
    std::vector<uint8_t> bytes = BuildSysexHeader(0, patchId, command);
    for (const char c : payload)
        bytes.push_back(static_cast<uint8_t>(c) & 0x7F);
    bytes.push_back(0xF7);
    port.SendLogged(juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()), 0.0));
}

void SendControlChange(IMidiOutputPort& port, const ControllerAction& action, int value)
{
    port.SendLogged(juce::MidiMessage::controllerEvent(1, ItemByte(action), std::clamp(value, 0, 127)));
}

std::string ItemAndValue(const ControllerAction& action, int value)
{
    return {static_cast<char>(ItemByte(action)), static_cast<char>(std::clamp(value, 0, 127))};
}
} // namespace

int SevenBitValue(const ControllerAction& action, const ::ParamValue& value)
{
    const float x = NormalizedOf(value);
    if (action.onValue >= 0)
        return x >= 0.5f ? action.onValue : 0;
    if (action.discreteItemCount > 1)
        return static_cast<int>(std::lround(x * static_cast<float>(action.discreteItemCount - 1)));
    return static_cast<int>(std::lround(x * 127.0f));
}

void BuildSetValueSysex(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                        OutputMidiManager&)
{
    SendControlChange(port, action, SevenBitValue(action, value));
}

void BuildSetValueSysexV2(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                          OutputMidiManager& manager)
{
    SendSysex(port, action, manager.GetPatchIdSetValues(), ItemAndValue(action, SevenBitValue(action, value)));
}

void SetLed(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value, OutputMidiManager&)
{
    SendControlChange(port, action, NormalizedOf(value) >= 0.5f ? (action.onValue >= 0 ? action.onValue : 127) : 0);
}

void SetLedV2(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
              OutputMidiManager& manager)
{
    const int on = NormalizedOf(value) >= 0.5f ? (action.onValue >= 0 ? action.onValue : 127) : 0;
    SendSysex(port, action, manager.GetPatchIdGlobal(), ItemAndValue(action, on));
}

void SetLedColor(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                 OutputMidiManager& manager)
{
    const int level = SevenBitValue(action, value);
    std::string payload = {static_cast<char>(ItemByte(action)), static_cast<char>(level), static_cast<char>(level),
                           static_cast<char>(level)};
    SendSysex(port, action, manager.GetPatchIdGlobal(), payload);
}

void DisplayString(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                   OutputMidiManager& manager)
{
    SendSysex(port, action, manager.GetPatchIdGlobal(), BuildTextFieldPayload(0, CentreText(TextOf(value), 16)));
}

void DisplayStringV3(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                     OutputMidiManager& manager)
{
    std::map<int32_t, std::string> entries = {{1, TextOf(value)}};
    SendSysex(port, action, manager.GetPatchIdGlobal(), BuildItemListPayload(entries));
}

void SetValueWide(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                  OutputMidiManager& manager)
{
    const int code = static_cast<int>(NormalizedOf(value) * 16383.0f);
    std::string payload = {static_cast<char>(ItemByte(action)), static_cast<char>(code >> 7),
                           static_cast<char>(code & 0x7F)};
    SendSysex(port, action, manager.GetPatchIdSetValues(), payload);
}

namespace {
// The colour text of the value: the entry of the action's values at the item
// index of a discrete parameter, else the first one, else the value's own text.
std::string ColourText(const ControllerAction& action, const ::ParamValue& value)
{
    if (value.IsData())
        return TextOf(value);
    if (action.values.empty())
        return "000000";
    std::size_t index = 0;
    if (action.values.size() > 1)
        index = static_cast<std::size_t>(std::lround(NormalizedOf(value) * static_cast<float>(action.values.size() - 1)));
    return action.values[index];
}
} // namespace

void SetLedColorString(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                       OutputMidiManager& manager)
{
    port.SendLogged(BuildLedColorStringMessage(ColourText(action, value), ItemByte(action),
                                               static_cast<uint8_t>(manager.GetPatchIdSetValues() & 0x7F)));
}

void SetLedColorStringV3(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                         OutputMidiManager& manager)
{
    port.SendLogged(BuildLedColorStringMessage(ColourText(action, value), ItemByte(action),
                                               static_cast<uint8_t>(manager.GetPatchIdGlobal() & 0x7F)));
}

void Connect(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
             OutputMidiManager& manager)
{
    SendSysex(port, action, manager.GetPatchIdGlobal(), ItemAndValue(action, NormalizedOf(value) >= 0.5f ? 1 : 0));
}

void SetProperty(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                 OutputMidiManager& manager)
{
    std::string payload = ItemAndValue(action, SevenBitValue(action, value));
    payload.insert(payload.begin(), static_cast<char>(action.groupIndex & 0x7F));
    SendSysex(port, action, manager.GetPatchIdGlobal(), payload);
}

void SoftConnect(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                 OutputMidiManager& manager)
{
    SendSysex(port, action, manager.GetPatchIdGlobal(), {static_cast<char>(NormalizedOf(value) >= 0.5f ? 1 : 0)});
}

} // namespace Vellmar::WrapperLib::HardwareSenders
