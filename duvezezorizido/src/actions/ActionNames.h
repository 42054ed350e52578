#pragma once

// Tags, attributes, signals and slots of the editor's non-visual actions,
// defined once for the library.
namespace Vellmar::DuveZezorizIdo::ActionNames {

// Layout
inline constexpr const char kLayout[] = "layout";
inline constexpr const char kIgnoreIfHosted[] = "ignore-if-hosted";
inline constexpr const char kComponent[] = "component";
inline constexpr const char kTabbedGroupAttribute[] = "tabbed-group";
inline constexpr const char kHorizontal[] = "horizontal";
inline constexpr const char kListenComps[] = "listen-comps";
inline constexpr const char kFixedHeight[] = "fixed-height";
inline constexpr const char kFixedWidth[] = "fixed-width";
inline constexpr const char kFitToScreen[] = "fit-to-screen";
inline constexpr const char kSmartcomponent[] = "smartcomponent";
inline constexpr const char kGroup[] = "group";
inline constexpr const char kReplace[] = "replace";
inline constexpr const char kTitle[] = "title";
inline constexpr const char kFixedLength[] = "fixed-length";
inline constexpr const char kForceUpdate[] = "force-update";
inline constexpr const char kNeverResize[] = "never-resize";
inline constexpr const char kMinLength[] = "min-length";
inline constexpr const char kMaxLength[] = "max-length";
inline constexpr const char kMinWidth[] = "min-width";
inline constexpr const char kMinHeight[] = "min-height";
inline constexpr const char kKeepRatio[] = "keep-ratio";
inline constexpr const char kResizelayout[] = "resizelayout";
inline constexpr const char kResizeEnd[] = "resize-end";

// TabbedGroup
inline constexpr const char kTabbedGroup[] = "tabbed_group";
inline constexpr const char kSwitchVisible[] = "SwitchVisible";
inline constexpr const char kSwitchVisibleByClick[] = "SwitchVisibleByClick";
inline constexpr const char kChangeFinished[] = "ChangeFinished";
inline constexpr const char kChangeFinishedForComponent[] = "ChangeFinishedForComponent";
inline constexpr const char kDefault[] = "default";
inline constexpr const char kParam[] = "param";

// SlidingTabbedGroupControlled
inline constexpr const char kSlidingTabbedGroup[] = "sliding_tabbed_group";
inline constexpr const char kCircularOrder[] = "circular-order";
inline constexpr const char kHorizontalSliding[] = "horizontal-sliding";
inline constexpr const char kTimeMs[] = "time-ms";
inline constexpr const char kEasing[] = "easing";

// ResizableTabbedGroup, ResizableTabbedGroupControlled
inline constexpr const char kResizableTabbedGroup[] = "resizable_tabbed_group";
inline constexpr const char kBaseComponent[] = "base-component";
inline constexpr const char kBaseW[] = "base-w";
inline constexpr const char kBaseH[] = "base-h";
inline constexpr const char kResizeFlags[] = "resize-flags";

// MultipleStepComponentAnimator
inline constexpr const char kMsComponentAnimator[] = "ms-component-animator";
inline constexpr const char kMscompanimIsrunning[] = "mscompanim_isrunning";
inline constexpr const char kMscompanimEnded[] = "mscompanim_ended";
inline constexpr const char kMscompanimDirection[] = "mscompanim_direction";
inline constexpr const char kAnimate[] = "animate";
inline constexpr const char kAnimateVoid[] = "animateVoid";
inline constexpr const char kInteruptVoid[] = "interuptVoid";
inline constexpr const char kIsOneWay[] = "is-one-way";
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
