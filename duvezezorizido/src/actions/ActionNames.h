#pragma once

// The words of the actions XML and the names of the actions' signals and
// slots, shared by the actions and the GUI files that refer to them.

namespace Vellmar::DuveZezorizIdo::ActionNames {

// ComponentFlasher
inline constexpr const char kComponentFlasher[] = "component-flasher";
inline constexpr const char kRefreshRate[] = "refresh-rate";
inline constexpr const char kFadeIn[] = "fade-in";
inline constexpr const char kHold[] = "hold";
inline constexpr const char kFadeOut[] = "fade-out";
inline constexpr const char kFlashColor[] = "flash-color";
inline constexpr const char kRefreshCompColorOnFlash[] = "refresh-comp-color-on-flash";
inline constexpr const char kSmartcomponent[] = "smartcomponent";
inline constexpr const char kTitle[] = "title";
inline constexpr const char kFlashType[] = "flash-type";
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
inline constexpr const char kSwitchAB[] = "Switch A / B";
inline constexpr const char kDuplicateAB[] = "Duplicate A / B";

// EnvelopePanelManager, MsegPanelManager
inline constexpr const char kEnvelopepanelmanager[] = "envelopepanelmanager";
inline constexpr const char kMsegpanelmanager[] = "msegpanelmanager";
inline constexpr const char kNbEnv[] = "nb-env";
inline constexpr const char kNbEnvs[] = "nb-envs";
inline constexpr const char kPanel[] = "panel";
inline constexpr const char kPresets[] = "presets";
inline constexpr const char kName[] = "name";

// EnvelopeTabbedGroup
inline constexpr const char kEnvTabbedGroup[] = "env_tabbed_group";
inline constexpr const char kSyncedParam[] = "synced-param";
inline constexpr const char kEnvelope[] = "envelope";
inline constexpr const char kComponent[] = "component";

// UnisonPolyConstrainer
inline constexpr const char kUnisonpolyconstrainer[] = "unisonpolyconstrainer";
inline constexpr const char kInvertPolyMode[] = "invert-poly-mode";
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

} // namespace Vellmar::DuveZezorizIdo::ActionNames
