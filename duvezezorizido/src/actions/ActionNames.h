#pragma once

// Tags, attributes, signals and slots of the non-visual actions, defined once.
namespace Vellmar::DuveZezorizIdo::ActionNames {

// MultipleStepComponentAnimator
inline constexpr const char kMsComponentAnimator[] = "ms-component-animator";
inline constexpr const char kMscompanimIsrunning[] = "mscompanim_isrunning";
inline constexpr const char kMscompanimEnded[] = "mscompanim_ended";
inline constexpr const char kMscompanimDirection[] = "mscompanim_direction";
inline constexpr const char kAnimate[] = "animate";
inline constexpr const char kAnimateVoid[] = "animateVoid";
inline constexpr const char kInteruptVoid[] = "interuptVoid";
inline constexpr const char kComponent[] = "component";
inline constexpr const char kIsOneWay[] = "is-one-way";
inline constexpr const char kSmartcomponent[] = "smartcomponent";
inline constexpr const char kTitle[] = "title";
inline constexpr const char kInitStep[] = "init-step";
inline constexpr const char kStep[] = "step";
inline constexpr const char kInitialPosX[] = "initial-pos-x";
inline constexpr const char kInitialPosY[] = "initial-pos-y";
inline constexpr const char kInitialWidth[] = "initial-width";
inline constexpr const char kInitialHeight[] = "initial-height";
inline constexpr const char kFinalPosX[] = "final-pos-x";
inline constexpr const char kFinalPosY[] = "final-pos-y";
inline constexpr const char kFinalWidth[] = "final-width";
inline constexpr const char kFinalHeight[] = "final-height";
inline constexpr const char kTimeMs[] = "time-ms";
inline constexpr const char kEasing[] = "easing";
inline constexpr const char kDrawAsImage[] = "draw-as-image";
inline constexpr const char kToFront[] = "to-front";
inline constexpr const char kNoStart[] = "no-start";

// AnimatedLayout, ComponentAnimator
inline constexpr const char kAnimatedLayout[] = "animated-layout";
inline constexpr const char kComponentAnimator[] = "component-animator";
inline constexpr const char kNbStep[] = "nb-step";

// Animation
inline constexpr const char kAnimation[] = "animation";
inline constexpr const char kAnimationStarted[] = "AnimationStarted";
inline constexpr const char kAnimationEnded[] = "AnimationEnded";
inline constexpr const char kAnimationLastStep[] = "AnimationLastStep";
inline constexpr const char kTrigAnimation[] = "TrigAnimation";
inline constexpr const char kSetImgPath[] = "SetImgPath";
inline constexpr const char kCancelAnimation[] = "CancelAnimation";
inline constexpr const char kResetAnimationCancelled[] = "ResetAnimationCancelled";
inline constexpr const char kSetRelativeSpeed[] = "SetRelativeSpeed";
inline constexpr const char kSetReversed[] = "SetReversed";
inline constexpr const char kSetEnabled[] = "SetEnabled";
inline constexpr const char kType[] = "type";
inline constexpr const char kImgPath[] = "img-path";
inline constexpr const char kImgExt[] = "img-ext";
inline constexpr const char kReverse[] = "reverse";
inline constexpr const char kAlphaFading[] = "alpha-fading";
inline constexpr const char kAlphaBegin[] = "alpha-begin";
inline constexpr const char kAlphaEnd[] = "alpha-end";
inline constexpr const char kTrigOnSignal[] = "trig-on-signal";
inline constexpr const char kTrigEvenOnFirstTime[] = "trig-even-on-first-time";
inline constexpr const char kLoop[] = "loop";
inline constexpr const char kRealTime[] = "real-time";
inline constexpr const char kResetStepAtEnd[] = "reset-step-at-end";
inline constexpr const char kPreloadImages[] = "preload-images";

} // namespace Vellmar::DuveZezorizIdo::ActionNames
