#include "wrapperlib/src/Midi/ActionSenderTable.h"

#include "wrapperlib/src/Hardware/ControllerSysexActions.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Midi/RpnSender.h"

namespace Vellmar::WrapperLib {

namespace {
void SendRpnOrNrpn(bool isNrpn, IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                   OutputMidiManager& manager)
{
    RpnSendSettings settings;
    settings.rpnActionsSuppressed = manager.AreRpnActionsSuppressed();
    settings.rpnValueMode = manager.GetRpnValueMode();
    SendRpnAction(isNrpn, port, action.itemId, action.paramId, value,
                  [&manager](int32_t paramId) -> const ParamDescriptor& { return manager.GetParamDescriptor(paramId); },
                  settings);
}
void SendRpn(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value, OutputMidiManager& manager)
{
    SendRpnOrNrpn(false, port, action, value, manager);
}
void SendNrpn(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value, OutputMidiManager& manager)
{
    SendRpnOrNrpn(true, port, action, value, manager);
}
} // namespace

const ActionSenderRows& ActionSenderTable()
{
    using namespace ControllerSysex;
    static const ActionSenderRows table = {{
        /* set_value */ {SetValueV1, SetValueV2, nullptr},
        /* set_led */ {SetLedV1, SetLedV2, nullptr},
        /* set_led_color */ {nullptr, SetLedColor, nullptr},
        /* lcd */ {nullptr, DisplayString, DisplayText},
        /* send_current_values */ {nullptr, nullptr, nullptr},
        /* rpn */ {SendRpn, SendRpn, SendRpn},
        /* nrpn */ {SendNrpn, SendNrpn, SendNrpn},
        /* set_value_wide */ {nullptr, SetValueWide, nullptr},
        /* set_led_color_string */ {nullptr, SetLedColorStringV2, SetLedColorStringV3},
        /* connect */ {nullptr, nullptr, Connect},
        /* set_property */ {nullptr, nullptr, SetProperty},
        /* soft_connect */ {nullptr, nullptr, SoftConnect},
    }};
    return table;
}

bool HasActionSender(ControllerActionType type, uint32_t protocolVersion)
{
    if (protocolVersion < 1 || protocolVersion > 3 || type < 0 || type >= kControllerActionTypeCount)
        return false;
    return ActionSenderTable()[static_cast<size_t>(type)][protocolVersion - 1] != nullptr;
}

} // namespace Vellmar::WrapperLib
