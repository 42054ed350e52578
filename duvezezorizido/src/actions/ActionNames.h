#pragma once

// Tags, attributes, child elements, keywords, signals and slots that GUI
// files and "connect" elements name by text. Defined once for the library.

namespace Vellmar::DuveZezorizIdo::ActionNames {

// DiscreteSignalConverter, DiscreteParamConverter, DiscreteConstantConverter
inline constexpr const char kDiscreteSignalConverter[] = "discrete_signal_converter";
inline constexpr const char kDiscreteParamConverter[] = "discrete_param_converter";
inline constexpr const char kDiscreteConstantConverter[] = "discrete_constant_converter";
inline constexpr const char kType[] = "type";
inline constexpr const char kTypeString[] = "string";
inline constexpr const char kTypeStringInt[] = "string_int";
inline constexpr const char kTypeColor[] = "color";
inline constexpr const char kTypeGradient[] = "gradient";
inline constexpr const char kTypeInt[] = "int";
inline constexpr const char kTypeIntInt[] = "int_int";
inline constexpr const char kTypeIntIntInt[] = "int_int_int";
inline constexpr const char kTypeDouble[] = "double";
inline constexpr const char kTypeDoubleDouble[] = "double_double";
inline constexpr const char kChild[] = "child";
inline constexpr const char kString[] = "string";
inline constexpr const char kColor[] = "color";
inline constexpr const char kGradient[] = "gradient";
inline constexpr const char kInt[] = "int";
inline constexpr const char kInt1[] = "int1";
inline constexpr const char kInt2[] = "int2";
inline constexpr const char kInt3[] = "int3";
inline constexpr const char kDouble[] = "double";
inline constexpr const char kDouble1[] = "double1";
inline constexpr const char kDouble2[] = "double2";
inline constexpr const char kIgnore[] = "ignore";
inline constexpr const char kConstant[] = "constant";
inline constexpr const char kSignalOnParamChanged[] = "signal_on_param_changed";
inline constexpr const char kStringChanged[] = "StringChanged";
inline constexpr const char kStringIntChanged[] = "StringIntChanged";
inline constexpr const char kColorChanged[] = "ColorChanged";
inline constexpr const char kGradientChanged[] = "GradientChanged";
inline constexpr const char kIntChanged[] = "IntChanged";
inline constexpr const char kIntIntChanged[] = "IntIntChanged";
inline constexpr const char kIntIntIntChanged[] = "IntIntIntChanged";
inline constexpr const char kDoubleChanged[] = "DoubleChanged";
inline constexpr const char kDoubleDoubleChanged[] = "DoubleDoubleChanged";
inline constexpr const char kConvert[] = "Convert";
inline constexpr const char kConvertVoid[] = "ConvertVoid";
inline constexpr const char kChangeChildValue[] = "ChangeChildValue";
inline constexpr const char kSetDisabled[] = "SetDisabled";
inline constexpr const char kConvertAndSignalParam[] = "ConvertAndSignalParam";
inline constexpr const char kSetParamValue[] = "SetParamValue";

// MiniPresetManager
inline constexpr const char kMiniPresetManager[] = "mini_preset_manager";
inline constexpr const char kLoad[] = "load";
inline constexpr const char kPresetLoading[] = "preset-loading";
inline constexpr const char kDontReload[] = "dont-reload";
inline constexpr const char kUndoRedoTransaction[] = "undo-redo-transaction";
inline constexpr const char kReversedUndo[] = "reversed-undo";
inline constexpr const char kParam[] = "param";
inline constexpr const char kCondition[] = "condition";
inline constexpr const char kKey[] = "key";
inline constexpr const char kName[] = "name";
inline constexpr const char kValue[] = "value";
inline constexpr const char kNormalized[] = "normalized";
inline constexpr const char kRootNode[] = "rootnode";
inline constexpr const char kInstrumentVersion[] = "instrument_version";
inline constexpr const char kLoadPreset[] = "LoadPreset";
inline constexpr const char kLoadPresetFromSampleFolder[] = "LoadPresetFromSampleFolder";
inline constexpr const char kLoadPresetFromResourcesFolder[] = "LoadPresetFromResourcesFolder";
inline constexpr const char kSavePreset[] = "SavePreset";

} // namespace Vellmar::DuveZezorizIdo::ActionNames
