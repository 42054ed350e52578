#pragma once

// The element and attribute names, keys and prefixes through which the
// parameter behaviours of an actions file and their dispatcher know their
// XML. Compared whole and case-sensitively. Constant for the module's life.
namespace Vellmar::WrapperLib::BehaviourVocabulary {

// "param_info_modifier": a parameter takes the name, unit, mapping and default of the selector's item.
namespace ParamInfoModifier {
inline constexpr const char* kTag = "param_info_modifier";
inline constexpr const char* kSrc = "src";
inline constexpr const char* kDest = "dest";
inline constexpr const char* kChild = "child";
inline constexpr const char* kName = "name";
inline constexpr const char* kUnit = "unit";
inline constexpr const char* kDefaultValNorm = "defaultvalnorm";
inline constexpr const char* kDefaultValMapped = "defaultvalmapped";
inline constexpr const char* kResetOnChange = "reset_on_change";
} // namespace ParamInfoModifier

// "param_reseter": resets the parameters listed for the master's new item.
namespace ParamReseter {
inline constexpr const char* kTag = "param_reseter";
inline constexpr const char* kSrc = "src";
inline constexpr const char* kBypassParam = "bypass-param";
inline constexpr const char* kBypassOnUndoRedo = "bypass-on-undo-redo";
inline constexpr const char* kChild = "child";
inline constexpr const char* kAll = "all";
inline constexpr const char* kName = "name";
inline constexpr const char* kParam = "param";
inline constexpr const char* kFirst = "first";
inline constexpr const char* kNb = "nb";
inline constexpr const char* kDefaultValNorm = "defaultvalnorm";
inline constexpr const char* kDefaultValMapped = "defaultvalmapped";
inline constexpr const char* kDefaultItem = "default_item";
inline constexpr const char* kDataInitVal = "datainitval";
inline constexpr const char* kDataInitType = "datainitype";
inline constexpr const char* kDataTypeFloat = "float";
inline constexpr const char* kDataTypeByte = "byte";
inline constexpr const char* kDataTypeBytes = "bytes";
} // namespace ParamReseter

// "param_reseter_onload": a parameter set back to its default when a preset loads.
namespace ParamReseterOnLoad {
inline constexpr const char* kTag = "param_reseter_onload";
inline constexpr const char* kParam = "param";
} // namespace ParamReseterOnLoad

// "param_linked": parameters that move together.
namespace ParamLinked {
inline constexpr const char* kTag = "param_linked";
inline constexpr const char* kMorvelt = "morvelt";
inline constexpr const char* kLink = "link";
inline constexpr const char* kUnidirectional = "unidirectional";
inline constexpr const char* kParam = "param";
inline constexpr const char* kName = "name";
inline constexpr const char* kReverse = "reverse";
inline constexpr const char* kMaster = "master";
} // namespace ParamLinked

// The samples manager, "xml_data_loader" and "preset_parameters_lock".
namespace SamplesManager {
inline constexpr const char* kTag = "samplesmanager";
} // namespace SamplesManager
namespace XMLDataLoader {
inline constexpr const char* kTag = "xml_data_loader";
inline constexpr const char* kSrc = "src";
inline constexpr const char* kDest = "dest";
inline constexpr const char* kChild = "child";
inline constexpr const char* kPath = "path";
} // namespace XMLDataLoader
namespace PresetParametersLock {
inline constexpr const char* kTag = "preset_parameters_lock";
inline constexpr const char* kLock = "lock";
inline constexpr const char* kParam = "param";
inline constexpr const char* kName = "name";
} // namespace PresetParametersLock

// The prefix of the internal signals through which a slot is fired from outside the GUI description.
inline constexpr const char* kInternalPreActionPrefix = "__Internal_PreAction";

// "customablepresetparam", the selected MIDI-output controller's key and the liked-preset prefix.
namespace CustomablePresetParam {
inline constexpr const char* kTag = "customablepresetparam";
inline constexpr const char* kNoRecall = "no-recall";
inline constexpr const char* kClearRecallValuesOnPresetLoading = "clear-recall-values-on-preset-loading";
inline constexpr const char* kPresetParam = "preset_param";
inline constexpr const char* kParam = "param";
inline constexpr const char* kLockParam = "lock_param";
inline constexpr const char* kPreset = "preset";
inline constexpr const char* kValues = "values";
inline constexpr const char* kValue = "value";
inline constexpr const char* kName = "name";
inline constexpr const char* kMissingPresetParam = "[CustomablePresetParam] should declare one preset_param node";
} // namespace CustomablePresetParam
inline constexpr const char* kMidiControllerKey = "MidiController";
inline constexpr const char* kLikedPresetPrefix = "F ";

} // namespace Vellmar::WrapperLib::BehaviourVocabulary
