#pragma once

// The names of the actions' XML attributes, child elements, signals and slots,
// defined once for the whole library.

namespace Vellmar::DuveZezorizIdo::ActionNames {

// ParamBlockModifier
inline constexpr const char kBlockStartParam[] = "block-start-param";
inline constexpr const char kBlockSize[] = "block-size";
inline constexpr const char kMaxBlock[] = "max-block";
inline constexpr const char kStartValue[] = "start-value";
inline constexpr const char kUseAlphabeticalIndex[] = "use-alphabetical-index";
inline constexpr const char kCopyIgnore[] = "copy_ignore";
inline constexpr const char kSwapIgnore[] = "swap_ignore";
inline constexpr const char kBlockIdx[] = "BLOCK_IDX";
inline constexpr const char kBlockIdxReference[] = "${BLOCK_IDX}";
inline constexpr const char kBeforePaste[] = "BeforePaste";
inline constexpr const char kAfterPaste[] = "AfterPaste";
inline constexpr const char kBeforeSwap[] = "BeforeSwap";
inline constexpr const char kAfterSwap[] = "AfterSwap";
inline constexpr const char kResetBlock[] = "ResetBlock";
inline constexpr const char kCutPasteBlock[] = "CutPasteBlock";
inline constexpr const char kCopyPasteBlock[] = "CopyPasteBlock";
inline constexpr const char kSwapBlock[] = "SwapBlock";

// CopySelector
inline constexpr const char kNbComponents[] = "nb-components";
inline constexpr const char kCopyText[] = "copy-text";
inline constexpr const char kCopiedText[] = "copied-text";
inline constexpr const char kPasteText[] = "paste-text";
inline constexpr const char kShowOnCopy[] = "show-on-copy";
inline constexpr const char kTransactionName[] = "transaction_name";
inline constexpr const char kResetToFirstIndex[] = "reset-to-first-index";
inline constexpr const char kComponent[] = "component";
inline constexpr const char kPasteDone[] = "PasteDone";
inline constexpr const char kTrigCopy[] = "TrigCopy";
inline constexpr const char kTrigPaste[] = "TrigPaste";

// ParamCopier
inline constexpr const char kSelectorsCount[] = "selectors_count";
inline constexpr const char kIsData[] = "is_data";
inline constexpr const char kReset[] = "reset";
inline constexpr const char kPasteInSelected[] = "paste-in-selected";
inline constexpr const char kNotEmpty[] = "not-empty";
inline constexpr const char kJump[] = "jump";
inline constexpr const char kCopySignal[] = "CopySignal";
inline constexpr const char kPasteSignal[] = "PasteSignal";
inline constexpr const char kCopySignalVoid[] = "CopySignalVoid";
inline constexpr const char kPasteSignalVoid[] = "PasteSignalVoid";
inline constexpr const char kCopy[] = "Copy";
inline constexpr const char kPaste[] = "Paste";
inline constexpr const char kPasteFirst[] = "PasteFirst";
inline constexpr const char kPasteLast[] = "PasteLast";
inline constexpr const char kCopyAtIndex[] = "CopyAtIndex";
inline constexpr const char kPasteAtIndex[] = "PasteAtIndex";
inline constexpr const char kCopyAsReset[] = "CopyAsReset";
inline constexpr const char kCopyAtIndexAsReset[] = "CopyAtIndexAsReset";

// LinkedComponentParamDispatcher
inline constexpr const char kUpdateMode[] = "update-mode";
inline constexpr const char kParamPrefix[] = "param_prefix";
inline constexpr const char kParamSuffix[] = "param_suffix";
inline constexpr const char kParamsCount[] = "params_count";
inline constexpr const char kAbsoluteLink[] = "absolute_link";
inline constexpr const char kKeepDiff[] = "keep_diff";
inline constexpr const char kLinkedComponentParamDispatcherStatus[] = "LinkedComponentParamDispatcherStatus";
inline constexpr const char kLcpdParamChanged[] = "lcpdParamChanged";
inline constexpr const char kLcpdUpdateparam[] = "lcpd_updateparam";

// ExclusiveComboboxValue
inline constexpr const char kNonExclValues[] = "non-excl-values";

} // namespace Vellmar::DuveZezorizIdo::ActionNames
