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

} // namespace Vellmar::DuveZezorizIdo::ActionNames
