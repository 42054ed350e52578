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

// FunctionGenerator
inline constexpr const char kFunctionGenerator[] = "function-generator";
inline constexpr const char kFunctionType[] = "function-type";
inline constexpr const char kFunctionTime[] = "function-time";
inline constexpr const char kIncrementTime[] = "increment-time";
inline constexpr const char kReverse[] = "reverse";
inline constexpr const char kMaxTime[] = "max-time";
inline constexpr const char kMinVal[] = "min-val";
inline constexpr const char kMaxVal[] = "max-val";

// KnobMover
inline constexpr const char kKnobMover[] = "knob-mover";
inline constexpr const char kComponent[] = "component";
inline constexpr const char kTimeMs[] = "time-ms";
inline constexpr const char kNbStep[] = "nb-step";
inline constexpr const char kKnob[] = "knob";
inline constexpr const char kSmartcomponent[] = "smartcomponent";
inline constexpr const char kTitle[] = "title";
inline constexpr const char kStartAnimation[] = "StartAnimation";
inline constexpr const char kStopAnimation[] = "StopAnimation";
inline constexpr const char kAnimationEnded[] = "AnimationEnded";
inline constexpr const char kAnimationLastStep[] = "AnimationLastStep";

// ParamBlockSelector
inline constexpr const char kParamBlockSelector[] = "param_block_selector";
inline constexpr const char kBlockStartParam[] = "block-start-param";
inline constexpr const char kMaxBlock[] = "max-block";
inline constexpr const char kStartValue[] = "start-value";
inline constexpr const char kParamFirstItemNone[] = "param-first-item-none";
inline constexpr const char kIgnoreParamsOutsideBlockRange[] = "ignore-params-outside-block-range";
inline constexpr const char kBlockIdx[] = "BLOCK_IDX";
inline constexpr const char kBlockIdxReference[] = "${BLOCK_IDX}";
inline constexpr const char kBlock[] = "block";
inline constexpr const char kAction[] = "action";
inline constexpr const char kIncludeChildren[] = "include-children";
inline constexpr const char kExclude[] = "exclude";
inline constexpr const char kBlockUpdated[] = "BlockUpdated";
inline constexpr const char kBlockUpdating[] = "BlockUpdating";
inline constexpr const char kUpdatingParamBlock[] = "UpdatingParamBlock";

} // namespace Vellmar::DuveZezorizIdo::ActionNames
