#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::WrapperLib {

// The twelve action types of a controller description, by "type" name.
enum ControllerActionType : int32_t
{
    set_value = 0,
    set_led = 1,
    set_led_color = 2,
    lcd = 3,
    send_current_values = 4,
    rpn = 5,
    nrpn = 6,
    set_value_wide = 7,
    set_led_color_string = 8,
    connect = 9,
    set_property = 10,
    soft_connect = 11,
};
inline constexpr int kControllerActionTypeCount = 12;
inline constexpr std::array<std::string_view, kControllerActionTypeCount> kControllerActionTypeNames = {
    "set_value",  "set_led",  "set_led_color", "lcd",         "send_current_values", "rpn",
    "nrpn",       "set_value_wide", "set_led_color_string", "connect", "set_property", "soft_connect"};

// One bit per boolean attribute of a "flags" element.
using ControllerFlags = uint32_t;
namespace ControllerFlag {
inline constexpr ControllerFlags display_values = 0x001;
inline constexpr ControllerFlags can_select_filtering_mode = 0x002;
inline constexpr ControllerFlags fix_browsing_params = 0x004;
inline constexpr ControllerFlags lock_in_category = 0x008;
inline constexpr ControllerFlags add_back_button_in_category = 0x010;
inline constexpr ControllerFlags select_first_preset_on_category_change = 0x020;
inline constexpr ControllerFlags dont_display_like_animation = 0x040;
inline constexpr ControllerFlags include_all_type_subtype = 0x080;
inline constexpr ControllerFlags include_all_type_subtype_only_on_controller = 0x100;
inline constexpr ControllerFlags singleinstance_link = 0x200;
} // namespace ControllerFlag
inline constexpr std::array<std::pair<std::string_view, ControllerFlags>, 10> kControllerFlagNames = {{
    {"display_values", ControllerFlag::display_values},
    {"can_select_filtering_mode", ControllerFlag::can_select_filtering_mode},
    {"fix_browsing_params", ControllerFlag::fix_browsing_params},
    {"lock_in_category", ControllerFlag::lock_in_category},
    {"add_back_button_in_category", ControllerFlag::add_back_button_in_category},
    {"select_first_preset_on_category_change", ControllerFlag::select_first_preset_on_category_change},
    {"dont_display_like_animation", ControllerFlag::dont_display_like_animation},
    {"include_all_type_subtype", ControllerFlag::include_all_type_subtype},
    {"include_all_type_subtype_only_on_controller", ControllerFlag::include_all_type_subtype_only_on_controller},
    {"singleinstance_link", ControllerFlag::singleinstance_link},
}};

// One message a controller description asks to send: at init, at close, on a
// parameter change or for a control number bound at run time.
struct ControllerAction
{
    ControllerActionType actionType = set_value;
    uint32_t protocolVersion = 1; // 1..3
    int32_t paramId = -1;
    int32_t controlNumber = -1;
    int32_t subcommandId = -1;
    int32_t itemId = -1;
    std::vector<uint32_t> items; // 0: all items off
    std::vector<std::string> values; // byte strings
    int32_t onValue = -1;            // 0..127, -1 none
    uint32_t discreteItemCount = 0;
    bool transmitFromCc = false;
    bool transmitFromRpn = false;
    bool transmitFromOther = true;
    bool onlyIfChanged = false;
    bool isAsync = false;
    uint8_t groupIndex = 0;
    bool multipleItems = false;
    // Monotonic nanoseconds of the last change from an incoming control change
    // that this action did not transmit; 0 at first. Message thread.
    int64_t lastExternalChangeTime = 0;
};

// One hardware controller of the controllers description file.
struct ControllerDefinition
{
    std::string controllerName;
    std::vector<std::string> outputNames;
    std::vector<std::string> inputNames; // same length as outputNames
    std::map<int32_t, ControllerAction> paramActions;   // by parameter id
    std::map<int32_t, ControllerAction> controlActions; // by control number
    std::vector<ControllerAction> initActions;
    std::vector<ControllerAction> closeActions;
    bool openOutput = true;
    bool isSynth = false;
    uint32_t midiForward = 0; // 0 none, 1 all, 2 per part
    bool matchSubstring = false;
    int32_t patchIdSetValues = 0;
    int32_t patchIdGlobal = 0;
    ControllerFlags flags = 0;
    bool sleepBetweenMessages = true;
};

// Port settings for the maker's standalone host, read from "standalone".
struct StandalonePortSettings
{
    bool openAllInputs = false;
    bool openAllOutputs = false;
    bool midiOutputEnabled = false;
    std::vector<std::string> inputsToOpen;
    std::vector<std::string> outputsToOpen;
    std::vector<std::string> excludedInputs;
    std::vector<std::string> excludedOutputs;
};

} // namespace Vellmar::WrapperLib
