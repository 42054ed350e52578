#pragma once

// Tags, attribute names, child element names, signal and slot names of the
// non-visual actions: GUI files and "connect" elements refer to them by text.

namespace Vellmar::DuveZezorizIdo::ActionNames {

// FunctionGenerator
inline constexpr const char kFunctionGenerator[] = "function-generator";
inline constexpr const char kParam[] = "param";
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
inline constexpr const char kType[] = "type";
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
