/*
 * Holds the texts by which GUI files refer to actions and to their attributes, child elements,
 * signals and slots, as compile-time character arrays grouped by action. Being inline, each array
 * is a single object in the whole program, however many sources include it. Two arrays compared
 * with == are compared by address, so contents have to be compared through a string type or
 * function. The texts mix hyphens, underscores and capitals, and some differ from another in one
 * character, so check the text and not just the constant's name. All groups share one namespace,
 * so a name can be defined under one heading only.
 */
#pragma once

#include "basictools/text/NameTables.h"

#include <array>

// Tags, attributes, child elements, keywords, signals and slots that GUI
// files and "connect" elements name by text. Defined once for the library.

namespace Vellmar::DuveZezorizIdo::ActionNames {

// Editor-wide texts
// The characters of user-given names (presets, banks, files, search texts).
inline constexpr const auto& kNameCharacterSet = NameCharacters;
// The punctuation a free text accepts besides kNameCharacterSet.
inline constexpr const auto& kPunctuationSet = TextExtraCharacters;
// How an attribute's assignment may be written in XML text: "=", then the
// opening quote, with or without a blank on either side of the sign.
inline constexpr std::array<const char*, 4> kAttributeAssignmentForms = {"=\"", "= \"", " =\"", " = \""};
// The same character that ends each form in kAttributeAssignmentForms. In title="a" the value lies
// between the end of such a form and the next kQuote.
inline constexpr const char kQuote[] = "\"";
// Key under which a bank's image is kept with the bank's entries.
inline constexpr const char kBankImageKey[] = "__Bank_Image";

// DiscreteSignalConverter, DiscreteParamConverter, DiscreteConstantConverter
inline constexpr const char kDiscreteSignalConverter[] = "discrete_signal_converter";
// The three converter tags differ only in their middle word; the type, value and signal texts that
// follow are defined once under the common heading.
inline constexpr const char kDiscreteParamConverter[] = "discrete_param_converter";
inline constexpr const char kDiscreteConstantConverter[] = "discrete_constant_converter";
// Nine type texts follow, and each has a signal text further down: take the words, capitalise them
// and add Changed, so "string_int" goes with "StringIntChanged". A type added here needs its
// signal text too if the pairing is to hold.
inline constexpr const char kType[] = "type";
// Holds the same text as kString. The types string, color, gradient, int and double each have such
// a twin without Type in its name, so the text alone does not tell a type from a value; the place
// where it stands does.
inline constexpr const char kTypeString[] = "string";
inline constexpr const char kTypeStringInt[] = "string_int";
inline constexpr const char kTypeColor[] = "color";
inline constexpr const char kTypeGradient[] = "gradient";
inline constexpr const char kTypeInt[] = "int";
// Compound types repeat the word once for each part. "int" is the beginning of both "int_int" and
// "int_int_int", so these have to be compared whole and not by prefix.
inline constexpr const char kTypeIntInt[] = "int_int";
inline constexpr const char kTypeIntIntInt[] = "int_int_int";
inline constexpr const char kTypeDouble[] = "double";
inline constexpr const char kTypeDoubleDouble[] = "double_double";
// The singular; "children" is a text of its own, kChildren, under ClickAndDragSelector.
inline constexpr const char kChild[] = "child";
inline constexpr const char kString[] = "string";
inline constexpr const char kColor[] = "color";
inline constexpr const char kGradient[] = "gradient";
inline constexpr const char kInt[] = "int";
// Numbering starts at 1 and goes as far as the three parts of "int_int_int"; kInt has no number
// and is a different text.
inline constexpr const char kInt1[] = "int1";
inline constexpr const char kInt2[] = "int2";
inline constexpr const char kInt3[] = "int3";
inline constexpr const char kDouble[] = "double";
// Numbered from 1 like the integers, up to the two parts of "double_double".
inline constexpr const char kDouble1[] = "double1";
inline constexpr const char kDouble2[] = "double2";
// The bare word. "copy_ignore" and "swap_ignore" under ParamBlockModifier are complete texts of
// their own and are not put together from it.
inline constexpr const char kIgnore[] = "ignore";
inline constexpr const char kConstant[] = "constant";
// Written in lower case with underscores, unlike the signal texts after it, although the
// constants' names all end in Changed.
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
// Not a shorter or longer spelling of "Convert" but a second text. The ending Void marks such a
// variant in other groups too, for example "AndVoid" and "CopySignalVoid".
inline constexpr const char kConvertVoid[] = "ConvertVoid";
inline constexpr const char kChangeChildValue[] = "ChangeChildValue";
// The opposite wordings stand elsewhere and are built differently: "Enable" under SignalDispatcher
// and "SetEnabled" under Animation.
inline constexpr const char kSetDisabled[] = "SetDisabled";
inline constexpr const char kConvertAndSignalParam[] = "ConvertAndSignalParam";
inline constexpr const char kSetParamValue[] = "SetParamValue";

// MiniPresetManager
inline constexpr const char kMiniPresetManager[] = "mini_preset_manager";
// Lower case and the bare word; the texts beginning with a capital Load, here and under
// LocalPresetManager, are different ones.
inline constexpr const char kLoad[] = "load";
// Hyphenated lower case. "LocalPresetLoading" under LocalPresetManager is a separate text in
// another style.
inline constexpr const char kPresetLoading[] = "preset-loading";
inline constexpr const char kDontReload[] = "dont-reload";
inline constexpr const char kUndoRedoTransaction[] = "undo-redo-transaction";
// One letter more than "reverse-undo", which is kReverseUndo under LocalPresetManager. The
// constants' names are as close as the texts, and taking the wrong one compiles without a word.
inline constexpr const char kReversedUndo[] = "reversed-undo";
inline constexpr const char kParam[] = "param";
inline constexpr const char kCondition[] = "condition";
// Key, name and value are general words without a trace of the action in them. They stand here
// once, and a later group that needs one of them has to use this constant, since defining it again
// would not compile.
inline constexpr const char kKey[] = "key";
inline constexpr const char kName[] = "name";
inline constexpr const char kValue[] = "value";
inline constexpr const char kNormalized[] = "normalized";
// One word without a separator; "node" alone is kNode under GroupDispatcher.
inline constexpr const char kRootNode[] = "rootnode";
inline constexpr const char kInstrumentVersion[] = "instrument_version";
// This text is the beginning of the next two. A comparison by prefix would take
// "LoadPresetFromSampleFolder" for "LoadPreset", so the whole text has to match.
inline constexpr const char kLoadPreset[] = "LoadPreset";
inline constexpr const char kLoadPresetFromSampleFolder[] = "LoadPresetFromSampleFolder";
inline constexpr const char kLoadPresetFromResourcesFolder[] = "LoadPresetFromResourcesFolder";
inline constexpr const char kSavePreset[] = "SavePreset";

// FunctionGenerator
inline constexpr const char kFunctionGenerator[] = "function-generator";
inline constexpr const char kFunctionType[] = "function-type";
inline constexpr const char kFunctionTime[] = "function-time";
inline constexpr const char kIncrementTime[] = "increment-time";
// The bare word, distinct from "reversed-undo" and "reverse-undo", which contain or begin with it.
inline constexpr const char kReverse[] = "reverse";
inline constexpr const char kMaxTime[] = "max-time";
// The limits here end in "-val"; the plain "min" and "max" are kMin and kMax under ViewLinked, and
// the two sets are not interchangeable.
inline constexpr const char kMinVal[] = "min-val";
inline constexpr const char kMaxVal[] = "max-val";

// KnobMover
inline constexpr const char kKnobMover[] = "knob-mover";
// Written out in full; the short form "comp" is a separate text, kComp under MultiEnvAutoZoom.
inline constexpr const char kComponent[] = "component";
inline constexpr const char kTimeMs[] = "time-ms";
inline constexpr const char kNbStep[] = "nb-step";
inline constexpr const char kKnob[] = "knob";
// All lower case, unlike the class name SmartComponent. XML names are case-sensitive, so the
// spelling has to be exactly this one, the same as that of the widget entries in accessibility
// layers.
inline constexpr const char kSmartcomponent[] = "smartcomponent";
inline constexpr const char kTitle[] = "title";
inline constexpr const char kStartAnimation[] = "StartAnimation";
inline constexpr const char kStopAnimation[] = "StopAnimation";
// "AnimationStarted", the natural partner of this text, is defined under Animation and not here.
inline constexpr const char kAnimationEnded[] = "AnimationEnded";
inline constexpr const char kAnimationLastStep[] = "AnimationLastStep";

// ParamBlockSelector
inline constexpr const char kParamBlockSelector[] = "param_block_selector";
inline constexpr const char kBlockStartParam[] = "block-start-param";
inline constexpr const char kMaxBlock[] = "max-block";
inline constexpr const char kStartValue[] = "start-value";
inline constexpr const char kParamFirstItemNone[] = "param-first-item-none";
inline constexpr const char kIgnoreParamsOutsideBlockRange[] = "ignore-params-outside-block-range";
// The bare name of the constant, without the reference marks.
inline constexpr const char kBlockIdx[] = "BLOCK_IDX";
// The same name between ${ and }, the form in which GUI texts refer to a constant, as ${TAB_MODE}
// refers to TAB_MODE. The two have to be changed together, or the reference would name a constant
// that nobody sets.
inline constexpr const char kBlockIdxReference[] = "${BLOCK_IDX}";
inline constexpr const char kBlock[] = "block";
inline constexpr const char kAction[] = "action";
inline constexpr const char kIncludeChildren[] = "include-children";
inline constexpr const char kExclude[] = "exclude";
// "BlockUpdated", "BlockUpdating" and "UpdatingParamBlock" are three separate texts; the first two
// differ only in their endings and are easily swapped.
inline constexpr const char kBlockUpdated[] = "BlockUpdated";
inline constexpr const char kBlockUpdating[] = "BlockUpdating";
inline constexpr const char kUpdatingParamBlock[] = "UpdatingParamBlock";

// SignalDispatcher
inline constexpr const char kSignalDispatcher[] = "signal_dispatcher";
// The spelling with a single r is part of the text. GUI files that use it carry the same letters,
// so it cannot be changed here alone; the same goes for "Transfert" in the names below.
inline constexpr const char kSlotTransfered[] = "slot_transfered";
inline constexpr const char kNbGeneratedSlots[] = "nb-generated-slots";
inline constexpr const char kArguments[] = "arguments";
inline constexpr const char kAlwaysEvaluateAndSignal[] = "always-evaluate-and-signal";
inline constexpr const char kTarget[] = "target";
inline constexpr const char kTransfertVoidToChildren[] = "TransfertVoidToChildren";
inline constexpr const char kTransfertIntToChildren[] = "TransfertIntToChildren";
inline constexpr const char kTransfertStringToChildren[] = "TransfertStringToChildren";
// In the AddIdx texts the type comes first and an underscore follows, while the SignalAll texts
// put the type last and have no underscore. One cannot be derived from the other by swapping a
// word.
inline constexpr const char kVoidAddIdx[] = "Void_AddIdx";
inline constexpr const char kStringAddIdx[] = "String_AddIdx";
inline constexpr const char kDoubleAddIdx[] = "Double_AddIdx";
// Six variants, one for each kind of argument: none, integer, string, string with integer, double,
// and two doubles. The plain text without an ending does not exist here.
inline constexpr const char kSignalAllVoid[] = "SignalAllVoid";
inline constexpr const char kSignalAllInt[] = "SignalAllInt";
inline constexpr const char kSignalAllString[] = "SignalAllString";
inline constexpr const char kSignalAllStringInt[] = "SignalAllStringInt";
inline constexpr const char kSignalAllDouble[] = "SignalAllDouble";
inline constexpr const char kSignalAllDoubleDouble[] = "SignalAllDoubleDouble";
// "And" and "Or" begin their Void variants, so the comparison has to cover the whole text.
inline constexpr const char kAnd[] = "And";
inline constexpr const char kAndVoid[] = "AndVoid";
inline constexpr const char kOr[] = "Or";
inline constexpr const char kOrVoid[] = "OrVoid";
inline constexpr const char kReindexVoid[] = "ReindexVoid";
// The digit belongs to the text; there is no "ReindexInt" without one in this list.
inline constexpr const char kReindexInt1[] = "ReindexInt1";
inline constexpr const char kReindexInt2[] = "ReindexInt2";
inline constexpr const char kReindexString[] = "ReindexString";
// "DropInt" begins "DropIntInt", and "DropString" begins "DropStringInt", so these pairs too are
// told apart only by a full comparison.
inline constexpr const char kDropInt[] = "DropInt";
inline constexpr const char kDropIntInt[] = "DropIntInt";
inline constexpr const char kDropString[] = "DropString";
inline constexpr const char kDropStringInt[] = "DropStringInt";
inline constexpr const char kReemit[] = "Reemit";
inline constexpr const char kEnable[] = "Enable";

// DataDispatcher
inline constexpr const char kDataDispatcher[] = "data_dispatcher";
// The texts of more than one word in this group are written with underscores throughout, unlike
// the hyphens of many other groups.
inline constexpr const char kForwardTo[] = "forward_to";
inline constexpr const char kIfDestEquals[] = "if_dest_equals";
inline constexpr const char kDestOffset[] = "dest_offset";
inline constexpr const char kBuildDataWhenChildrenChanged[] = "build_data_when_children_changed";
inline constexpr const char kDataBlock[] = "data_block";
inline constexpr const char kSkip[] = "skip";
// Underscore here, hyphen in "block-size", which is kBlockSize under ParamBlockModifier. The word
// Data in this constant's name keeps the two apart.
inline constexpr const char kDataBlockSize[] = "block_size";
inline constexpr const char kCheckValue[] = "check_value";

// GroupDispatcher
inline constexpr const char kGroupDispatcher[] = "group_dispatcher";
inline constexpr const char kNode[] = "node";
inline constexpr const char kGroupChanged[] = "GroupChanged";
inline constexpr const char kSelectGroup[] = "SelectGroup";
// Empty and NonEmpty are two texts and not one with a flag, so a connection to one of them says
// nothing about the other.
inline constexpr const char kGroupIsEmpty[] = "GroupIsEmpty";
inline constexpr const char kGroupIsNonEmpty[] = "GroupIsNonEmpty";
inline constexpr const char kCurrentGroupNumberChanged[] = "CurrentGroupNumberChanged";
// The beginning of "ClearGroupInt"; the ending Int marks the variant with a number, as in
// "FlashComponentsInt".
inline constexpr const char kClearGroup[] = "ClearGroup";
inline constexpr const char kClearGroupInt[] = "ClearGroupInt";
inline constexpr const char kEditModeChanged[] = "EditModeChanged";
inline constexpr const char kRefreshGroup[] = "RefreshGroup";
// The spelling "Emptyness" is part of the text that GUI files have to carry.
inline constexpr const char kRefreshEmptyness[] = "RefreshEmptyness";

// ViewLinkedGroup
inline constexpr const char kViewLinkedGroup[] = "view_linked_group";
inline constexpr const char kMode[] = "mode";
// Singular and hyphenated, whereas "SuspendLinks" at the end of the group is plural with capitals.
// The constants' names differ only in the final s.
inline constexpr const char kSuspendLink[] = "suspend-link";
// These modifier words are not the tokens of a shortcut text, which are written with capitals
// ("Ctrl+Shift+a"). Here a single word, "ctrlcmd", covers what shortcut texts may write as Ctrl,
// Cmd or Command.
inline constexpr const char kAlt[] = "alt";
inline constexpr const char kCtrlCmd[] = "ctrlcmd";
inline constexpr const char kShift[] = "shift";
// Lower case; kCopy under ParamCopier holds "Copy". The two differ in the case of one letter, so a
// comparison that ignores case would confuse them.
inline constexpr const char kModeCopy[] = "copy";
inline constexpr const char kOffset[] = "offset";
inline constexpr const char kChangeGroupValue[] = "ChangeGroupValue";
inline constexpr const char kSuspendLinks[] = "SuspendLinks";

// ViewLinked, ViewLinkedControlled
inline constexpr const char kViewLinked[] = "view_linked";
inline constexpr const char kViewLinkedControlled[] = "view_linked_controlled";
inline constexpr const char kStartAsUnlinked[] = "start-as-unlinked";
inline constexpr const char kLinkAffinity[] = "link-affinity";
inline constexpr const char kIgnoreUpdatesCondition[] = "ignore-updates-condition";
// Uses the short form "rst"; the full word "reset" is kReset, a few constants further down.
inline constexpr const char kRstOnUnlink[] = "rst-on-unlink";
inline constexpr const char kIdx[] = "idx";
inline constexpr const char kNotified[] = "notified";
// Contained in "discrete-increasing", so a search for the word inside a longer text would hit
// both.
inline constexpr const char kIncreasing[] = "increasing";
inline constexpr const char kDiscreteIncreasing[] = "discrete-increasing";
inline constexpr const char kMin[] = "min";
inline constexpr const char kMax[] = "max";
inline constexpr const char kReset[] = "reset";
inline constexpr const char kToggleLinkedViewActive[] = "ToggleLinkedViewActive";
inline constexpr const char kCheckLink[] = "CheckLink";
// Has an underscore among the capitals, unlike the other texts with capitals in this group.
inline constexpr const char kParameterNotifyIdx[] = "Parameter_NotifyIdx";
inline constexpr const char kIsLinkedAlready[] = "IsLinkedAlready";

// Layout
inline constexpr const char kLayout[] = "layout";
inline constexpr const char kIgnoreIfHosted[] = "ignore-if-hosted";
// With a hyphen. The tag kTabbedGroup is "tabbed_group" with an underscore, and the word Attribute
// in this name is there to keep the two constants apart.
inline constexpr const char kTabbedGroupAttribute[] = "tabbed-group";
// The bare word; "horizontal-sliding" under SlidingTabbedGroupControlled is a different text.
inline constexpr const char kHorizontal[] = "horizontal";
inline constexpr const char kListenComps[] = "listen-comps";
inline constexpr const char kFixedHeight[] = "fixed-height";
inline constexpr const char kFixedWidth[] = "fixed-width";
inline constexpr const char kFitToScreen[] = "fit-to-screen";
inline constexpr const char kGroup[] = "group";
inline constexpr const char kReplace[] = "replace";
// Sizes occur in two vocabularies here: length, and width with height. Fixed and minimum texts
// exist for both, a maximum only for length.
inline constexpr const char kFixedLength[] = "fixed-length";
inline constexpr const char kForceUpdate[] = "force-update";
inline constexpr const char kNeverResize[] = "never-resize";
inline constexpr const char kMinLength[] = "min-length";
inline constexpr const char kMaxLength[] = "max-length";
inline constexpr const char kMinWidth[] = "min-width";
inline constexpr const char kMinHeight[] = "min-height";
inline constexpr const char kKeepRatio[] = "keep-ratio";
// Written as one word, while "resize-end" beside it has a hyphen.
inline constexpr const char kResizelayout[] = "resizelayout";
inline constexpr const char kResizeEnd[] = "resize-end";

// TabbedGroup
inline constexpr const char kTabbedGroup[] = "tabbed_group";
// The beginning of "SwitchVisibleByClick", just as "ChangeFinished" is the beginning of
// "ChangeFinishedForComponent"; whole texts have to be compared in both pairs.
inline constexpr const char kSwitchVisible[] = "SwitchVisible";
inline constexpr const char kSwitchVisibleByClick[] = "SwitchVisibleByClick";
inline constexpr const char kChangeFinished[] = "ChangeFinished";
inline constexpr const char kChangeFinishedForComponent[] = "ChangeFinishedForComponent";
inline constexpr const char kDefault[] = "default";

// SlidingTabbedGroupControlled
inline constexpr const char kSlidingTabbedGroup[] = "sliding_tabbed_group";
inline constexpr const char kCircularOrder[] = "circular-order";
inline constexpr const char kHorizontalSliding[] = "horizontal-sliding";
inline constexpr const char kEasing[] = "easing";

// ResizableTabbedGroup, ResizableTabbedGroupControlled
inline constexpr const char kResizableTabbedGroup[] = "resizable_tabbed_group";
inline constexpr const char kBaseComponent[] = "base-component";
// Width and height are cut to one letter here; other groups write "width" and "height" in full.
inline constexpr const char kBaseW[] = "base-w";
inline constexpr const char kBaseH[] = "base-h";
inline constexpr const char kResizeFlags[] = "resize-flags";

// MultipleStepComponentAnimator
inline constexpr const char kMsComponentAnimator[] = "ms-component-animator";
// This and the next two texts share the prefix "mscompanim_", which is not the spelling of the
// tag, "ms-component-animator".
inline constexpr const char kMscompanimIsrunning[] = "mscompanim_isrunning";
inline constexpr const char kMscompanimEnded[] = "mscompanim_ended";
inline constexpr const char kMscompanimDirection[] = "mscompanim_direction";
// Starts with a small letter, as do "animateVoid" and "interuptVoid", whereas other texts ending
// in Void start with a capital.
inline constexpr const char kAnimate[] = "animate";
inline constexpr const char kAnimateVoid[] = "animateVoid";
inline constexpr const char kInteruptVoid[] = "interuptVoid";
inline constexpr const char kIsOneWay[] = "is-one-way";
inline constexpr const char kInitStep[] = "init-step";
inline constexpr const char kStep[] = "step";
// Four texts for the start and four for the end follow, each set in the order x, y, width, height.
// A set is the other one with "initial" replaced by "final".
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
// Also the ending of "ms-component-animator", so a search inside a tag would match both.
inline constexpr const char kComponentAnimator[] = "component-animator";

// Animation
inline constexpr const char kAnimation[] = "animation";
inline constexpr const char kAnimationStarted[] = "AnimationStarted";
// Shortened to "Trig", as are the attributes "trig-on-signal" and "trig-even-on-first-time" and,
// in CopySelector, "TrigCopy" and "TrigPaste".
inline constexpr const char kTrigAnimation[] = "TrigAnimation";
inline constexpr const char kSetImgPath[] = "SetImgPath";
inline constexpr const char kCancelAnimation[] = "CancelAnimation";
inline constexpr const char kResetAnimationCancelled[] = "ResetAnimationCancelled";
inline constexpr const char kSetRelativeSpeed[] = "SetRelativeSpeed";
inline constexpr const char kSetReversed[] = "SetReversed";
inline constexpr const char kSetEnabled[] = "SetEnabled";
inline constexpr const char kImgPath[] = "img-path";
inline constexpr const char kImgExt[] = "img-ext";
inline constexpr const char kAlphaFading[] = "alpha-fading";
// Begin and end of the alpha value are separate texts from the "alpha-fading" before them; "alpha"
// is only their common prefix.
inline constexpr const char kAlphaBegin[] = "alpha-begin";
inline constexpr const char kAlphaEnd[] = "alpha-end";
inline constexpr const char kTrigOnSignal[] = "trig-on-signal";
inline constexpr const char kTrigEvenOnFirstTime[] = "trig-even-on-first-time";
inline constexpr const char kLoop[] = "loop";
inline constexpr const char kRealTime[] = "real-time";
inline constexpr const char kResetStepAtEnd[] = "reset-step-at-end";
inline constexpr const char kPreloadImages[] = "preload-images";

// ComponentFlasher
inline constexpr const char kComponentFlasher[] = "component-flasher";
inline constexpr const char kRefreshRate[] = "refresh-rate";
inline constexpr const char kFadeIn[] = "fade-in";
inline constexpr const char kHold[] = "hold";
inline constexpr const char kFadeOut[] = "fade-out";
inline constexpr const char kFlashColor[] = "flash-color";
inline constexpr const char kRefreshCompColorOnFlash[] = "refresh-comp-color-on-flash";
inline constexpr const char kFlashType[] = "flash-type";
// The beginning of "FlashComponentsInt", so the shorter text must not be matched as a prefix.
inline constexpr const char kFlashComponents[] = "FlashComponents";
inline constexpr const char kFlashComponentsInt[] = "FlashComponentsInt";
inline constexpr const char kFinishFlash[] = "FinishFlash";

// ABComparison
inline constexpr const char kAbcomparison[] = "abcomparison";
inline constexpr const char kLastVSTParam[] = "LastVSTParam";
inline constexpr const char kLastInternalParam[] = "LastInternalParam";
inline constexpr const char kABView[] = "ABView";
inline constexpr const char kSwitchStates[] = "SwitchStates";
inline constexpr const char kDuplicateState[] = "DuplicateState";
inline constexpr const char kStartSwitchingStates[] = "StartSwitchingStates";
// This text and the next contain blanks and slashes, which XML does not allow in a tag or
// attribute name, so they can occur only as values or as text.
inline constexpr const char kSwitchAB[] = "Switch A / B";
inline constexpr const char kDuplicateAB[] = "Duplicate A / B";

// EnvelopePanelManager, MsegPanelManager
inline constexpr const char kEnvelopepanelmanager[] = "envelopepanelmanager";
// Written without any separator, as is "envelopepanelmanager".
inline constexpr const char kMsegpanelmanager[] = "msegpanelmanager";
// The next text differs from this one only in its final s, and so do the two constants.
inline constexpr const char kNbEnv[] = "nb-env";
inline constexpr const char kNbEnvs[] = "nb-envs";
inline constexpr const char kPanel[] = "panel";
inline constexpr const char kPresets[] = "presets";

// EnvelopeTabbedGroup
inline constexpr const char kEnvTabbedGroup[] = "env_tabbed_group";
inline constexpr const char kSyncedParam[] = "synced-param";
inline constexpr const char kEnvelope[] = "envelope";

// UnisonPolyConstrainer
inline constexpr const char kUnisonpolyconstrainer[] = "unisonpolyconstrainer";
inline constexpr const char kInvertPolyMode[] = "invert-poly-mode";
// Not the same as "nb-voices", which is kNbVoices under GroupVoiceManager.
inline constexpr const char kPolyVoices[] = "poly-voices";
inline constexpr const char kDisableItem[] = "DisableItem";

// MouseBoundsScroll
inline constexpr const char kMouseboundsscroll[] = "mouseboundsscroll";
inline constexpr const char kDraggedComp[] = "dragged-comp";
inline constexpr const char kTimeRuler[] = "time-ruler";

// MultiEnvAutoZoom
inline constexpr const char kMultienvautozoom[] = "multienvautozoom";
inline constexpr const char kComp[] = "comp";
inline constexpr const char kLastPtPositionAsked[] = "LastPtPositionAsked";
inline constexpr const char kSendLastPtPosition[] = "SendLastPtPosition";

// ParamBlockModifier
inline constexpr const char kBlockSize[] = "block-size";
inline constexpr const char kUseAlphabeticalIndex[] = "use-alphabetical-index";
// Underscores here and in "swap_ignore", while the other lower-case texts of the group use
// hyphens.
inline constexpr const char kCopyIgnore[] = "copy_ignore";
inline constexpr const char kSwapIgnore[] = "swap_ignore";
// Before and after texts exist for paste and for swap; there is no such pair for "ResetBlock".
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
// An underscore among hyphenated texts; "undo-redo-transaction" under MiniPresetManager is another
// text altogether.
inline constexpr const char kTransactionName[] = "transaction_name";
inline constexpr const char kResetToFirstIndex[] = "reset-to-first-index";
inline constexpr const char kPasteDone[] = "PasteDone";
inline constexpr const char kTrigCopy[] = "TrigCopy";
inline constexpr const char kTrigPaste[] = "TrigPaste";

// ParamCopier
inline constexpr const char kCopy[] = "Copy";
inline constexpr const char kSelectorsCount[] = "selectors_count";
inline constexpr const char kIsData[] = "is_data";
inline constexpr const char kPasteInSelected[] = "paste-in-selected";
inline constexpr const char kNotEmpty[] = "not-empty";
inline constexpr const char kJump[] = "jump";
// Copy and paste each have the bare word, a Signal text and a SignalVoid text, so three texts
// differ only in their endings.
inline constexpr const char kCopySignal[] = "CopySignal";
inline constexpr const char kPasteSignal[] = "PasteSignal";
inline constexpr const char kCopySignalVoid[] = "CopySignalVoid";
inline constexpr const char kPasteSignalVoid[] = "PasteSignalVoid";
inline constexpr const char kPaste[] = "Paste";
inline constexpr const char kPasteFirst[] = "PasteFirst";
inline constexpr const char kPasteLast[] = "PasteLast";
inline constexpr const char kCopyAtIndex[] = "CopyAtIndex";
inline constexpr const char kPasteAtIndex[] = "PasteAtIndex";
inline constexpr const char kCopyAsReset[] = "CopyAsReset";
// Both endings in this order, AtIndex and then AsReset. Paste has no counterpart with AsReset.
inline constexpr const char kCopyAtIndexAsReset[] = "CopyAtIndexAsReset";

// LinkedComponentParamDispatcher
inline constexpr const char kUpdateMode[] = "update-mode";
// Underscores from here to "keep_diff", although "update-mode" just above has a hyphen.
inline constexpr const char kParamPrefix[] = "param_prefix";
inline constexpr const char kParamSuffix[] = "param_suffix";
inline constexpr const char kParamsCount[] = "params_count";
inline constexpr const char kAbsoluteLink[] = "absolute_link";
inline constexpr const char kKeepDiff[] = "keep_diff";
inline constexpr const char kLinkedComponentParamDispatcherStatus[] = "LinkedComponentParamDispatcherStatus";
// Starts with the small prefix "lcpd" and goes on with capitals, while the next text has an
// underscore and small letters only.
inline constexpr const char kLcpdParamChanged[] = "lcpdParamChanged";
inline constexpr const char kLcpdUpdateparam[] = "lcpd_updateparam";

// ExclusiveComboboxValue
inline constexpr const char kNonExclValues[] = "non-excl-values";

// Positionner
inline constexpr const char kPositionner[] = "positionner";
inline constexpr const char kParent[] = "parent";
// Plural; "layout" is kLayout. The position of one letter decides which of them is meant.
inline constexpr const char kLayouts[] = "layouts";
inline constexpr const char kItem[] = "item";
inline constexpr const char kCenterX[] = "center-x";
inline constexpr const char kCenterY[] = "center-y";
inline constexpr const char kHide[] = "hide";
inline constexpr const char kUseLayout[] = "UseLayout";

// MouseDispatcher
inline constexpr const char kMouseDispatcher[] = "mouse_dispatcher";
// A hyphen here, underscores in "event_type" and "right_click", all within one action.
inline constexpr const char kMaskName[] = "mask-name";
inline constexpr const char kEventType[] = "event_type";
inline constexpr const char kRightClick[] = "right_click";

// MultiComponentListener
inline constexpr const char kMultiComponentListener[] = "multicomponentlistener";
// Three words run together without a separator, like the group's tag.
inline constexpr const char kSendFirstVisible[] = "sendfirstvisible";

// ClickAndDragSelector
inline constexpr const char kClickAndDragSelector[] = "click_and_drag_selector";
// Longer than "parent", which is kParent under Positionner; both texts exist side by side.
inline constexpr const char kParentName[] = "parent-name";
inline constexpr const char kChildren[] = "children";

// GroupVoiceManager
inline constexpr const char kGroupVoiceManager[] = "groupvoicemanager";
inline constexpr const char kNbVoices[] = "nb-voices";
inline constexpr const char kGroupPrefix[] = "group-prefix";
// Underscore in "group_component" and "edit_component", hyphen in "group-prefix" and "nb-voices".
inline constexpr const char kGroupComponent[] = "group_component";
inline constexpr const char kEditComponent[] = "edit_component";
inline constexpr const char kCurrentEditedGroupChanged[] = "CurrentEditedGroupChanged";
// The digit is part of the text, and no other number is defined beside it.
inline constexpr const char kEditGroup1[] = "EditGroup1";

// RelativePositionner
inline constexpr const char kRelativePositionner[] = "relative-positionner";
inline constexpr const char kDirection[] = "direction";
// Attributes and tags of this action mix styles: the tag has a hyphen, while "adapt_size",
// "adapt_visibility", "reference_comp" and "if_comp" have underscores.
inline constexpr const char kAdaptSize[] = "adapt_size";
inline constexpr const char kAdaptVisibility[] = "adapt_visibility";
inline constexpr const char kReferenceComp[] = "reference_comp";
inline constexpr const char kIfComp[] = "if_comp";
inline constexpr const char kReposition[] = "reposition";


// LocalPresetManager
inline constexpr const char kLocalPresetManager[] = "localpresetmanager";
// Not built from "controlled", which follows as a text of its own.
inline constexpr const char kControlledBlock[] = "controlled-block";
inline constexpr const char kControlled[] = "controlled";
inline constexpr const char kPresetNameParam[] = "preset-name-param";
inline constexpr const char kRecursive[] = "recursive";
inline constexpr const char kExtension[] = "extension";
inline constexpr const char kPath[] = "path";
// With an underscore and longer than "path", with which it begins; a prefix comparison would take
// one for the other.
inline constexpr const char kPathShared[] = "path_shared";
inline constexpr const char kShowSubfolders[] = "show-subfolders";
// Two separate texts for shown targets and all targets, not one text with two values.
inline constexpr const char kSaveOnlyShownTargets[] = "save-only-shown-targets";
inline constexpr const char kSaveAllTargets[] = "save-all-targets";
inline constexpr const char kHistoryDescription[] = "history-description";
// Without the d of "reversed-undo", which is kReversedUndo under MiniPresetManager.
inline constexpr const char kReverseUndo[] = "reverse-undo";
inline constexpr const char kVerboseSave[] = "verbose-save";
inline constexpr const char kHandler[] = "handler";
inline constexpr const char kPrioritaryParam[] = "prioritary-param";
inline constexpr const char kLocalPresetLoading[] = "LocalPresetLoading";
// These three begin with "Load" and a capital, so none of them equals kLoad, which is "load".
inline constexpr const char kLoadPrevious[] = "LoadPrevious";
inline constexpr const char kLoadNext[] = "LoadNext";
inline constexpr const char kLoadIdx[] = "LoadIdx";

} // namespace Vellmar::DuveZezorizIdo::ActionNames
