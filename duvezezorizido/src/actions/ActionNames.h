#pragma once

// The texts GUI files use for the non-visual actions: tags, attributes, child
// elements, keyword values, signals and slots. Defined once for the library.

namespace Vellmar::DuveZezorizIdo::ActionNames {

// SignalDispatcher
inline constexpr const char kSignalDispatcher[] = "signal_dispatcher";
inline constexpr const char kSlotTransfered[] = "slot_transfered";
inline constexpr const char kNbGeneratedSlots[] = "nb-generated-slots";
inline constexpr const char kArguments[] = "arguments";
inline constexpr const char kAlwaysEvaluateAndSignal[] = "always-evaluate-and-signal";
inline constexpr const char kTarget[] = "target";
inline constexpr const char kTransfertVoidToChildren[] = "TransfertVoidToChildren";
inline constexpr const char kTransfertIntToChildren[] = "TransfertIntToChildren";
inline constexpr const char kTransfertStringToChildren[] = "TransfertStringToChildren";
inline constexpr const char kVoidAddIdx[] = "Void_AddIdx";
inline constexpr const char kStringAddIdx[] = "String_AddIdx";
inline constexpr const char kDoubleAddIdx[] = "Double_AddIdx";
inline constexpr const char kSignalAllVoid[] = "SignalAllVoid";
inline constexpr const char kSignalAllInt[] = "SignalAllInt";
inline constexpr const char kSignalAllString[] = "SignalAllString";
inline constexpr const char kSignalAllStringInt[] = "SignalAllStringInt";
inline constexpr const char kSignalAllDouble[] = "SignalAllDouble";
inline constexpr const char kSignalAllDoubleDouble[] = "SignalAllDoubleDouble";
inline constexpr const char kAnd[] = "And";
inline constexpr const char kAndVoid[] = "AndVoid";
inline constexpr const char kOr[] = "Or";
inline constexpr const char kOrVoid[] = "OrVoid";
inline constexpr const char kReindexVoid[] = "ReindexVoid";
inline constexpr const char kReindexInt1[] = "ReindexInt1";
inline constexpr const char kReindexInt2[] = "ReindexInt2";
inline constexpr const char kReindexString[] = "ReindexString";
inline constexpr const char kDropInt[] = "DropInt";
inline constexpr const char kDropIntInt[] = "DropIntInt";
inline constexpr const char kDropString[] = "DropString";
inline constexpr const char kDropStringInt[] = "DropStringInt";
inline constexpr const char kReemit[] = "Reemit";
inline constexpr const char kEnable[] = "Enable";

// DataDispatcher
inline constexpr const char kDataDispatcher[] = "data_dispatcher";
inline constexpr const char kForwardTo[] = "forward_to";
inline constexpr const char kIfDestEquals[] = "if_dest_equals";
inline constexpr const char kDestOffset[] = "dest_offset";
inline constexpr const char kBuildDataWhenChildrenChanged[] = "build_data_when_children_changed";
inline constexpr const char kDataBlock[] = "data_block";
inline constexpr const char kSkip[] = "skip";
inline constexpr const char kBlockSize[] = "block_size";
inline constexpr const char kCheckValue[] = "check_value";

// GroupDispatcher
inline constexpr const char kGroupDispatcher[] = "group_dispatcher";
inline constexpr const char kNode[] = "node";
inline constexpr const char kComponent[] = "component";
inline constexpr const char kGroupChanged[] = "GroupChanged";
inline constexpr const char kSelectGroup[] = "SelectGroup";
inline constexpr const char kGroupIsEmpty[] = "GroupIsEmpty";
inline constexpr const char kGroupIsNonEmpty[] = "GroupIsNonEmpty";
inline constexpr const char kCurrentGroupNumberChanged[] = "CurrentGroupNumberChanged";
inline constexpr const char kClearGroup[] = "ClearGroup";
inline constexpr const char kClearGroupInt[] = "ClearGroupInt";
inline constexpr const char kEditModeChanged[] = "EditModeChanged";
inline constexpr const char kRefreshGroup[] = "RefreshGroup";
inline constexpr const char kRefreshEmptyness[] = "RefreshEmptyness";

// ViewLinkedGroup
inline constexpr const char kViewLinkedGroup[] = "view_linked_group";
inline constexpr const char kMode[] = "mode";
inline constexpr const char kSuspendLink[] = "suspend-link";
inline constexpr const char kAlt[] = "alt";
inline constexpr const char kCtrlCmd[] = "ctrlcmd";
inline constexpr const char kShift[] = "shift";
inline constexpr const char kCopy[] = "copy";
inline constexpr const char kOffset[] = "offset";
inline constexpr const char kChangeGroupValue[] = "ChangeGroupValue";
inline constexpr const char kSuspendLinks[] = "SuspendLinks";

// ViewLinked, ViewLinkedControlled
inline constexpr const char kViewLinked[] = "view_linked";
inline constexpr const char kViewLinkedControlled[] = "view_linked_controlled";
inline constexpr const char kStartAsUnlinked[] = "start-as-unlinked";
inline constexpr const char kLinkAffinity[] = "link-affinity";
inline constexpr const char kIgnoreUpdatesCondition[] = "ignore-updates-condition";
inline constexpr const char kRstOnUnlink[] = "rst-on-unlink";
inline constexpr const char kIdx[] = "idx";
inline constexpr const char kNotified[] = "notified";
inline constexpr const char kIncreasing[] = "increasing";
inline constexpr const char kDiscreteIncreasing[] = "discrete-increasing";
inline constexpr const char kMin[] = "min";
inline constexpr const char kMax[] = "max";
inline constexpr const char kReset[] = "reset";
inline constexpr const char kToggleLinkedViewActive[] = "ToggleLinkedViewActive";
inline constexpr const char kCheckLink[] = "CheckLink";
inline constexpr const char kParameterNotifyIdx[] = "Parameter_NotifyIdx";
inline constexpr const char kIsLinkedAlready[] = "IsLinkedAlready";

} // namespace Vellmar::DuveZezorizIdo::ActionNames
