#pragma once

// The names the GUI XML and the "connect" elements use for the actions:
// element tags, attributes, child elements, keyword values, signals and
// slots. Each text is defined once for the whole library.
namespace Vellmar::DuveZezorizIdo::ActionNames {

// Positionner
inline constexpr const char kPositionner[] = "positionner";
inline constexpr const char kParent[] = "parent";
inline constexpr const char kLayout[] = "layout";
inline constexpr const char kLayouts[] = "layouts";
inline constexpr const char kItem[] = "item";
inline constexpr const char kComponent[] = "component";
inline constexpr const char kCenterX[] = "center-x";
inline constexpr const char kCenterY[] = "center-y";
inline constexpr const char kHide[] = "hide";
inline constexpr const char kUseLayout[] = "UseLayout";

// MouseDispatcher
inline constexpr const char kMouseDispatcher[] = "mouse_dispatcher";
inline constexpr const char kMaskName[] = "mask-name";
inline constexpr const char kEventType[] = "event_type";
inline constexpr const char kRightClick[] = "right_click";
inline constexpr const char kSmartcomponent[] = "smartcomponent";

// MultiComponentListener
inline constexpr const char kMultiComponentListener[] = "multicomponentlistener";
inline constexpr const char kSendFirstVisible[] = "sendfirstvisible";

// ClickAndDragSelector
inline constexpr const char kClickAndDragSelector[] = "click_and_drag_selector";
inline constexpr const char kParentName[] = "parent-name";
inline constexpr const char kChildren[] = "children";

// GroupVoiceManager
inline constexpr const char kGroupVoiceManager[] = "groupvoicemanager";
inline constexpr const char kNbVoices[] = "nb-voices";
inline constexpr const char kGroupPrefix[] = "group-prefix";
inline constexpr const char kGroupComponent[] = "group_component";
inline constexpr const char kEditComponent[] = "edit_component";
inline constexpr const char kCurrentEditedGroupChanged[] = "CurrentEditedGroupChanged";
inline constexpr const char kEditGroup1[] = "EditGroup1";

// RelativePositionner
inline constexpr const char kRelativePositionner[] = "relative-positionner";
inline constexpr const char kComp[] = "comp";
inline constexpr const char kCondition[] = "condition";
inline constexpr const char kDirection[] = "direction";
inline constexpr const char kOffset[] = "offset";
inline constexpr const char kAdaptSize[] = "adapt_size";
inline constexpr const char kAdaptVisibility[] = "adapt_visibility";
inline constexpr const char kReferenceComp[] = "reference_comp";
inline constexpr const char kIfComp[] = "if_comp";
inline constexpr const char kReposition[] = "reposition";

} // namespace Vellmar::DuveZezorizIdo::ActionNames
