/*
 * Ties one control of the editor to one parameter of the controller. Reads go to the parameter's
 * live value and its descriptor, edits go to the controller under this object's origin token, and
 * the view is then told to read the model again. On construction the object registers for its
 * parameter and, depending on the descriptor's flags, listens to the reserved parameters that
 * broadcast MIDI learn, mapping and macro states. Those broadcasts arrive through
 * ParamChangedNotification and are folded into the learn record, whose view is repainted when
 * something drawn has changed. The destructor takes back each registration, so the controller
 * keeps no pointer to a dead object.
 */
#include "wrapperlib/src/GUI/ZevevGuiParamController.h"

#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"

#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <tuple>

namespace Vellmar::WrapperLib {

using DuveZezorizIdo::DeclarativeUI::IParameterController;

namespace {

// Positions in the controller's reserved tables of slot 0.
constexpr size_t kMidiAssignPosition = 2;
constexpr size_t kSelectedForLearnPosition = 3;
constexpr size_t kAssignmentChangedPosition = 4;
// From here on the positions index the well-known table; the three above belong to the reserved
// internal one. Subscribe uses a different lookup for each group, so a number means nothing
// without its table.
constexpr size_t kMapAssignModeOnPosition = 12;
constexpr size_t kBridgeKeyboardNotePosition = 0; // "KeyboardNote1", one parameter per note
constexpr size_t kCurrentMapTargetPosition = 15;
constexpr size_t kMacroAssignedPosition = 16;
constexpr size_t kTransferModeOnPosition = 43;

// Payload sizes of the two assignment notifications, in bytes.
constexpr size_t kAssignmentPayloadSize = 24;
// Read as two 32-bit integers, target and on or off. The 24 bytes of the other payload have room
// for six, of which the target, the controller and the channel are read.
constexpr size_t kMacroPayloadSize = 8;

constexpr int32_t kOriginController = ToInt(EditSource::Controller);
constexpr int32_t kOriginMidiController = ToInt(EditSource::MidiController);
constexpr int32_t kOriginMidiPosition = ToInt(EditSource::MidiPosition);

// Rounds to the given number of decimals and keeps trailing zeros: 0.5 with precision 2 gives
// "0.50", 250 with precision 0 gives "250".
std::string Fixed(double value, int precision)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(precision) << value;
    return text.str();
}

// The single digit at the position, else the fallback.
int DigitAt(const std::string& unit, size_t position, int fallback)
{
    // A position past the end counts as missing, so a shortened unit keeps the caller's default.
    // One character is read, which limits a precision to 0 to 9.
    if (position >= unit.size() || unit[position] < '0' || unit[position] > '9')
        return fallback;
    return unit[position] - '0';
}

// The precisions written as "<prefix>-prec-<a>-<b>": prec at position
// precAt, a at first, b at second (b needs a "-" before it).
void ReadPrecisions(const std::string& unit, size_t precAt, size_t first, size_t minimumSize, int& a, int& b)
{
    // The size check comes first because compare throws when its start lies past the end of the
    // string. Any unit without the suffix leaves both precisions as the caller set them.
    if (unit.size() < minimumSize || unit.compare(precAt, 5, "prec-") != 0)
        return;
    a = DigitAt(unit, first, a);
    // The second digit is optional: in "s-ms-prec-3" a becomes 3 and b keeps its default.
    if (unit.size() > first + 2 && unit[first + 1] == '-')
        b = DigitAt(unit, first + 2, b);
}

// The formatter's text (a plain value) joined with the unit: the "s-ms",
// "ms-s" and "Hz-kHz" units switch between their two scales.
std::string FormatWithUnit(const std::string& text, const std::string& unit)
{
    const double value = ParseDoubleC(text.c_str());
    // rfind with start 0 is a prefix test, so units with a precision suffix match as well.
    if (unit.rfind("s-ms", 0) == 0 || unit.rfind("ms-s", 0) == 0) {
        // The first digit is for seconds and the second for milliseconds with both units,
        // whichever scale the unit names first. In "s-ms-prec-2-0" "prec-" starts at position 5
        // and the digits stand at 10 and 12.
        int secondsPrecision = 2;
        int millisecondsPrecision = 0;
        ReadPrecisions(unit, 5, 10, 11, secondsPrecision, millisecondsPrecision);
        // Each scale is computed once from the value as given, so a
        // millisecond value is shown without a round trip through seconds.
        const bool inSeconds = unit[0] == 's';
        // The limit is one second in either scale. With "s-ms" 0.25 becomes "250 ms"; with "ms-s"
        // 1500 becomes "1.50 s".
        if (inSeconds ? value >= 1.0 : value >= 1000.0)
            return Fixed(inSeconds ? value : value * 0.001, secondsPrecision) + " s";
        return Fixed(inSeconds ? value * 1000.0 : value, millisecondsPrecision) + " ms";
    }
    if (unit.rfind("Hz-kHz", 0) == 0) {
        int hzPrecision = 1;
        int khzPrecision = 2;
        // The longer prefix moves everything by two: "prec-" starts at 7 and the digits stand at
        // 12 and 14.
        ReadPrecisions(unit, 7, 12, 13, hzPrecision, khzPrecision);
        // By default 440 is shown as "440.0 Hz" and 2500 as "2.50 kHz"; exactly 1000 already
        // counts as kHz.
        if (value >= 1000.0)
            return Fixed(value * 0.001, khzPrecision) + " kHz";
        return Fixed(value, hzPrecision) + " Hz";
    }
    // Other units are appended to the formatter's text unchanged, so the number parsed above plays
    // no part in them.
    return unit.empty() ? text : text + " " + unit;
}

} // namespace

// The descriptor is kept as a pointer into the controller's data, so the controller must outlive
// this object. Subscribe comes last because it decides by the descriptor's flags. The view and the
// mapping manager may be null, and the methods check for that.
ZevevGuiParamController::ZevevGuiParamController(BaseController& controller, uint32_t paramId, void* userData,
                                                 DuveZezorizIdo::IViewControlled* view, ParamMappingMgr* mappingManager)
    : GuiParamController(controller, paramId, userData), mController(controller), mView(view),
      mDescriptor(&controller.GetParamDescriptor(paramId)), mMappingManager(mappingManager)
{
    RegisterWithManager();
    Subscribe();
}

ZevevGuiParamController::~ZevevGuiParamController()
{
    // mListened holds exactly the ids that Listen registered, so nothing is taken back that was
    // never asked for.
    for (const uint32_t id : mListened)
        StopListening(id);
    mController.UnregisterController(mParamId, this);
}

// Looks up all the reserved ids, also those not listened to, because IsMapAssignModeOn and
// SelectForAssignment read some of them directly. Without a registry they stay empty and the
// object follows no broadcasts.
void ZevevGuiParamController::Subscribe()
{
    ParameterRegistry* registry = mController.GetParameterRegistry();
    if (!registry)
        return;
    mReserved.midiAssign = registry->GetReservedInternalParamId(kMidiAssignPosition, 0);
    mReserved.selectedForLearn = registry->GetReservedInternalParamId(kSelectedForLearnPosition, 0);
    mReserved.assignmentChanged = registry->GetReservedInternalParamId(kAssignmentChangedPosition, 0);
    mReserved.mapAssignModeOn = registry->GetWellKnownParamId(kMapAssignModeOnPosition, 0);
    mReserved.currentMapTarget = registry->GetWellKnownParamId(kCurrentMapTargetPosition, 0);
    mReserved.macroAssigned = registry->GetWellKnownParamId(kMacroAssignedPosition, 0);
    mReserved.transferModeOn = registry->GetWellKnownParamId(kTransferModeOnPosition, 0);

    const bool midiAssignable = IsMidiAssignable();
    const bool mappable = IsMappable() || IsAutomatableSingleMapping();
    // Both groups need the selection, so it is requested once under the joint condition; asking in
    // each branch would register this object twice.
    if (midiAssignable || mappable)
        Listen(mReserved.selectedForLearn);
    if (midiAssignable) {
        Listen(mReserved.assignmentChanged);
        Listen(mReserved.midiAssign);
    }
    if (mappable) {
        Listen(mReserved.mapAssignModeOn);
        Listen(mReserved.currentMapTarget);
        Listen(mReserved.macroAssigned);
    }
    if (IsTransferTarget())
        Listen(mReserved.transferModeOn);
}

// An id the registry does not know is passed over. The others are remembered, for the destructor
// and for the replay in ShowCurrentState.
void ZevevGuiParamController::Listen(const std::optional<uint32_t>& id)
{
    if (!id)
        return;
    mController.RegisterParamListener(*id, this);
    mListened.push_back(*id);
}

// Moves the object to another parameter, view or both. View and descriptor are refreshed even when
// the id stays the same, because the control may have been rebuilt around it.
void ZevevGuiParamController::Rebind(uint32_t paramId, DuveZezorizIdo::IViewControlled* view)
{
    mView = view;
    mDescriptor = &mController.GetParamDescriptor(paramId);
    if (paramId == mParamId)
        return;
    // The registry needs the old id to find the registration, so mParamId changes after this call.
    if (ParameterRegistry* registry = mController.GetParameterRegistry())
        registry->ChangeRegisteredController(this, mParamId, paramId);
    mParamId = paramId;
}

// ---- Value ----

float ZevevGuiParamController::GetValue() const
{
    // A data parameter has no number to show and reads as 0.
    const ::ParamValue& value = mController.GetParamInterface(mParamId).GetValue();
    return value.IsFloat() ? value.GetFloat() : 0.0f;
}

const char* ZevevGuiParamController::GetData(size_t& size) const
{
    // Passes on the value's own pointer and size without making a copy here, so a caller that
    // needs the bytes later has to copy them.
    const ::ParamValue& value = mController.GetParamInterface(mParamId).GetValue();
    size = value.GetSize();
    return reinterpret_cast<const char*>(value.GetData());
}

// ---- Description ----

bool ZevevGuiParamController::HasName() const { return !mDescriptor->mName.empty(); }
bool ZevevGuiParamController::IsDiscrete() const { return mDescriptor->mHasItems; }
int32_t ZevevGuiParamController::GetNbValues() const { return static_cast<int32_t>(mDescriptor->GetNbItems()); }
int32_t ZevevGuiParamController::GetItemIndex() const { return ItemIndexOf(GetValue(), GetNbValues()); }

// For a list of items the plain value is the item's index; the mapping is used just for continuous
// parameters.
double ZevevGuiParamController::GetPlainValue() const
{
    if (IsDiscrete())
        return GetItemIndex();
    return mDescriptor->mMapping.NormalizedToValue(GetValue());
}

bool ZevevGuiParamController::IsResetable() const { return mDescriptor->mResetable; }
// Data defaults have no number either and give 0.
float ZevevGuiParamController::GetDefaultValue() const
{
    return mDescriptor->mDefaultValue.IsFloat() ? mDescriptor->mDefaultValue.GetFloat() : 0.0f;
}
const std::string& ZevevGuiParamController::GetName() const { return mDescriptor->mName; }
std::string ZevevGuiParamController::GetDisplayName() const { return mDescriptor->mDisplayName; }
std::string ZevevGuiParamController::GetInterfaceName() const { return mController.GetParamInterface(mParamId).GetName(); }
std::string ZevevGuiParamController::GetMidiPrefixName() const { return mDescriptor->mMidiPrefixName; }
std::string ZevevGuiParamController::GetDescription() const { return mDescriptor->mTextDesc; }
std::string ZevevGuiParamController::GetUnit() const { return mDescriptor->mUnit; }
const std::vector<std::string>& ZevevGuiParamController::GetTextArray() const { return mDescriptor->GetItems().names; }
// Points into the current descriptor, so a pointer fetched before Rebind may describe the previous
// parameter.
const MappingTools::RangedPotardMapping* ZevevGuiParamController::GetMapping() const { return &mDescriptor->mMapping; }
// The instance's own binding: the shared descriptors keep the loaded index only.
int32_t ZevevGuiParamController::GetPlugInsBinding() const
{
    // A negative index means this instance has no binding of its own, and the loaded one from the
    // descriptor is used.
    const int32_t bound = mController.GetBoundEngineParamIndex(mParamId);
    return bound >= 0 ? bound : mDescriptor->mEngineParamIndex;
}
bool ZevevGuiParamController::IsMidiAssignable() const { return mDescriptor->HasFlag(ParamFlag::MidiAssignable); }
bool ZevevGuiParamController::IsMappable() const { return mDescriptor->HasMappingFlag(MappingFlag::Mappable); }
bool ZevevGuiParamController::IsAutomatableSingleMapping() const
{
    // A parameter with no mapping or one mapping qualifies; from two on it does not.
    return mDescriptor->IsAutomatable() && mDescriptor->mNbMapping < 2;
}
bool ZevevGuiParamController::IsTransferTarget() const { return mDescriptor->HasFlag(ParamFlag::ParamTransferTarget); }

bool ZevevGuiParamController::IsModifiedOnChange() const { return IsPartOfState(); }

namespace {

// One of the flags set, and neither SavedInState nor SavedInPreset.
bool ZevevGuiParamControllerSavedNowhere(uint32_t flags, uint32_t kept)
{
    // The flags are bit positions, hence the shifts. A parameter with none of the kept flags gives
    // false and so counts as part of the state; one that has such a flag but is also saved in the
    // state or a preset gives false as well.
    const uint32_t saved = (1u << ParamFlag::SavedInState) | (1u << ParamFlag::SavedInPreset);
    return (flags & kept) != 0 && (flags & saved) == 0;
}

} // namespace

// "notsetmodified" without SavedInState and SavedInPreset: kept out of the state.
bool ZevevGuiParamController::IsPartOfState() const
{
    return !ZevevGuiParamControllerSavedNowhere(mDescriptor->mFlags, 1u << ParamFlag::NotSetModified);
}

// A preference ("savedinpreffile") is kept out of presets as well.
bool ZevevGuiParamController::IsPartOfPresets() const
{
    // A parameter flagged just as a preference is therefore left out of presets here, while
    // IsPartOfState still includes it.
    return !ZevevGuiParamControllerSavedNowhere(mDescriptor->mFlags,
                                                (1u << ParamFlag::NotSetModified) | (1u << ParamFlag::SavedInPrefFile));
}

bool ZevevGuiParamController::IsBypass() const { return (mDescriptor->mVstFlags & 0x10000u) != 0; }
// The type of the default value decides this, not the current value, so the answer does not change
// with edits.
bool ZevevGuiParamController::IsDataParameter() const { return !mDescriptor->mDefaultValue.IsFloat(); }
bool ZevevGuiParamController::IsStreamData() const { return IsDataParameter() && mDescriptor->IsStreamData(); }
// The parameter model marks one kind of text data: the sample path.
bool ZevevGuiParamController::IsTextData() const
{
    return IsDataParameter() && mDescriptor->HasFlag(ParamFlag::IsAudioSamplePath);
}
// This is the size of the default, which can differ from the size GetData reports for the current
// value.
int32_t ZevevGuiParamController::GetDataSize() const { return static_cast<int32_t>(mDescriptor->mDefaultValue.GetSize()); }
bool ZevevGuiParamController::IsAudioSamplePath() const { return mDescriptor->HasFlag(ParamFlag::IsAudioSamplePath); }
bool ZevevGuiParamController::IsAudioSampleObject() const { return mDescriptor->HasFlag(ParamFlag::IsAudioSampleObject); }

// Items are shown by name and need no view. A continuous value is formatted by the view and then
// joined with the unit, so without a view the text is empty.
std::string ZevevGuiParamController::GetValueText() const
{
    const size_t count = mDescriptor->GetNbItems();
    const std::string& unit = mDescriptor->mUnit;
    if (count > 0) {
        // With at least one item there is a valid index to look up; the empty list was ruled out
        // by the check on count.
        const int32_t index = ItemIndexOf(GetValue(), static_cast<int32_t>(count));
        const std::string& item = mDescriptor->GetItems().names[static_cast<size_t>(index)];
        return unit.empty() ? item : item + " " + unit;
    }
    if (!mView)
        return {};
    return FormatWithUnit(mView->GetValueText(static_cast<int32_t>(mParamId)), unit);
}

// ---- Edits ----

std::optional<int32_t> ZevevGuiParamController::KeyboardNote() const
{
    // The note parameters have 128 consecutive ids. If the first were 1000, id 1060 would be note
    // 60 and id 1128 no note at all. Without a registry no parameter counts as a key.
    ParameterRegistry* registry = mController.GetParameterRegistry();
    const std::optional<uint32_t> first =
        registry ? registry->GetWellKnownParamId(kBridgeKeyboardNotePosition, 0) : std::nullopt;
    if (!first || mParamId < *first || mParamId >= *first + 128)
        return std::nullopt;
    return static_cast<int32_t>(mParamId - *first);
}

bool ZevevGuiParamController::BeginEdit()
{
    // A key's play is a gesture of its own (SetValue).
    if (!KeyboardNote())
        mController.BeginEdit(mOriginToken, mParamId);
    // Listeners hear of the gesture for keys too; just the controller's edit is left out.
    mController.NotifyEditBegin(mParamId, mUserData);
    return true;
}

bool ZevevGuiParamController::EndEdit()
{
    // Must use the same test as BeginEdit, or the controller would see a gesture opened and not
    // closed, or the reverse.
    if (!KeyboardNote())
        mController.EndEdit(mOriginToken, mParamId);
    mController.NotifyEditEnd(mParamId, mUserData);
    return true;
}

// Reads the mode from the live parameter, so it is right even before a broadcast has arrived. An
// unknown id, a missing parameter or a data value counts as off.
bool ZevevGuiParamController::IsMapAssignModeOn() const
{
    if (!mReserved.mapAssignModeOn)
        return false;
    const ParamInterface* mode = mController.FindParamInterface(*mReserved.mapAssignModeOn);
    return mode && mode->GetValue().IsFloat() && mode->GetValue().GetFloat() > 0.0f;
}

// Makes this parameter, or the main parameter of its view, the last selected one. In map-assign
// mode a view with a main parameter is turned away first, so the selection stays as it was.
bool ZevevGuiParamController::SelectForAssignment(bool release, bool force)
{
    const int32_t mainParam = mView ? mView->GetMainParamId() : -1;
    const bool mapAssignMode = IsMapAssignModeOn();
    if (mapAssignMode && mainParam != -1)
        return false;
    mController.SetLastSelectedParameterId(mainParam != -1 ? static_cast<uint32_t>(mainParam) : mParamId, release,
                                           force);
    // During MIDI learn the result is true, except for the parameter that switches learning
    // itself. Otherwise it takes both map-assign mode and an automatable parameter with at most
    // one mapping.
    if (mController.IsMidiLearnActive())
        return !(mReserved.midiAssign && *mReserved.midiAssign == mParamId);
    return IsAutomatableSingleMapping() && mapAssignMode;
}

bool ZevevGuiParamController::HandleMouseDown(bool /*rightButton*/, int32_t flag)
{
    // The mouse button plays no part; a non-zero flag forces the selection.
    return SelectForAssignment(false, flag != 0);
}

bool ZevevGuiParamController::SetValue(float value, bool update)
{
    CLog::Log("gui", 1, "Gui change to ", value, " - update value for parameter ", mDescriptor->mName, " id:", mParamId);
    // An on-screen key plays as every other keyboard does: its velocity / 127, 0 released.
    if (const std::optional<int32_t> note = KeyboardNote()) {
        // Notes bypass PerformEdit, matching BeginEdit and EndEdit, which open no edit for them. A
        // velocity of 100 arrives as about 0.787.
        mController.SetKeyboardNote(*note, value, true);
        NotifyChanged(update);
        return true;
    }
    const bool done = mController.PerformEdit(mOriginToken, mParamId, ::ParamValue(value));
    // Runs whatever PerformEdit returned, so the control ends up showing what the model really
    // holds.
    NotifyChanged(update);
    return done;
}

bool ZevevGuiParamController::SetData(const void* data, size_t size, bool update)
{
    const bool done = mController.PerformEdit(mOriginToken, mParamId, ::ParamValue(data, size));
    NotifyChanged(update);
    return done;
}

void ZevevGuiParamController::NotifyChanged(bool update)
{
    // With update off neither the listeners nor the view hear of the change, so the caller has to
    // refresh the view itself.
    if (!update)
        return;
    mController.NotifyEditChange(mParamId, mUserData);
    if (mView)
        mView->UpdateViewFromModel(static_cast<int32_t>(mParamId));
}

bool ZevevGuiParamController::IsSelectedForMidiLearn() const
{
    // Both conditions are needed, because a selection can exist while learning is off.
    return mController.IsMidiLearnActive() && mController.GetParamSelectedForLearn() == static_cast<int32_t>(mParamId);
}

void ZevevGuiParamController::ClearMidiLearnSelection() { mController.ClearLastSelectedParameterId(); }

bool ZevevGuiParamController::IsLoading() const
{
    return mController.IsLoadingContent() || mController.IsGuiLoading();
}

bool ZevevGuiParamController::IsBusy() const { return GetPresetManagerState() != 0; }

int32_t ZevevGuiParamController::GetPresetManagerState() const
{
    const PresetManager* presetManager = mController.GetPresetManager();
    // Without a preset manager the state is 0, which IsBusy takes as idle.
    return presetManager ? presetManager->GetLoadState() : 0;
}

// ---- Notifications ----

void ZevevGuiParamController::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin)
{
    // The record exists just for controls that take part in learning. Position messages of a MIDI
    // controller are left out, as they carry no learn state.
    if (mRecord && origin != kOriginMidiPosition)
        UpdateLearnRecord(id, value);
    const int32_t mainParam = mView ? mView->GetMainParamId() : -1;
    // A MIDI move of the main parameter is passed on with the same value to the view's other
    // entries that ask for it. The main parameter is skipped, and the edits carry another origin,
    // so their notifications do not enter this branch again.
    if (origin == kOriginMidiController && mainParam != -1 && id == static_cast<uint32_t>(mainParam)) {
        for (const DuveZezorizIdo::IViewControlled::ParamEntry& entry : mView->GetEntries())
            if (entry.notify && entry.paramId != -1 && entry.paramId != mainParam)
                // Undone with the controller's move that drives them.
                mController.PerformRecordedEdit(kOriginController, static_cast<uint32_t>(entry.paramId), value);
    }
    // The base class gets each notification, also those that updated the record above.
    GuiParamController::ParamChangedNotification(id, value, origin);
}

// Brings a new editor up to date by replaying the present values of the listened parameters, since
// it missed the broadcasts sent before it opened.
void ZevevGuiParamController::ShowCurrentState()
{
    if (mRecord)
        for (const uint32_t id : mListened) {
            // This payload tells of a single assignment, which may concern another parameter, so
            // it is not replayed as a state.
            if (id == mReserved.assignmentChanged)
                continue;
            const BaseParameter* parameter = mController.GetParamObject(id);
            if (!parameter)
                continue;
            const ::ParamValue& value = parameter->GetValue();
            // The macro highlight is a payload; before the first one there is none to show.
            if (value.IsFloat() || (id == mReserved.macroAssigned && value.IsData()))
                UpdateLearnRecord(id, value);
        }
    // The control's own value comes last; OnParamChanged ignores the value passed and makes the
    // view read the model.
    if (const BaseParameter* own = mController.GetParamObject(mParamId))
        OnParamChanged(own->GetValue(), ToInt(NotificationType::NewEditor));
}

void ZevevGuiParamController::OnParamChanged(const ::ParamValue& /*value*/, int32_t /*origin*/)
{
    if (mView)
        mView->UpdateViewFromModel(static_cast<int32_t>(mParamId));
}

// Unlike OnParamChanged this hands the number itself to the view. Data values are dropped, having
// no number to pass.
void ZevevGuiParamController::OnParamChangedFromOrigin6(const ::ParamValue& value, int32_t /*origin*/)
{
    if (mView && value.IsFloat())
        mView->OnParamValueNotified(static_cast<int32_t>(mParamId), value.GetFloat());
}

// Reads the integer at the given place, counted in integers: index 1 starts at byte 4 and needs at
// least 8 bytes. A float value or a payload that is too short gives no result, which the callers
// use as their check.
std::optional<int32_t> ZevevGuiParamController::PayloadInt(const ::ParamValue& value, size_t index)
{
    const size_t offset = index * sizeof(int32_t);
    if (!value.IsData() || value.GetSize() < offset + sizeof(int32_t))
        return std::nullopt;
    int32_t number = 0;
    // Copied byte by byte because the payload need not be aligned for an integer.
    std::memcpy(&number, value.GetData() + offset, sizeof number);
    return number;
}

namespace {

// What the learn overlay of a record draws from.
auto LearnState(const DuveZezorizIdo::MidiAssignable& record)
{
    // The values are copied into the tuple, so a snapshot taken before an update stays unchanged.
    // A field that the overlay draws but that is missing here would change without a repaint.
    return std::make_tuple(record.midiLearnOn, record.selectedForLearn, record.controller, record.channel,
                           record.macroAssigned, record.macroSelected, record.mappingLearnOn, record.macroLearnOn,
                           record.secondMappingLearnOn, record.secondMappingSelected);
}

} // namespace

// Both callers check mRecord first, as it is used here without a test. The ids compared are
// optional, and an empty one equals no id, so an unknown reserved parameter matches no branch.
void ZevevGuiParamController::UpdateLearnRecord(uint32_t id, const ::ParamValue& value)
{
    DuveZezorizIdo::MidiAssignable& record = *mRecord;
    // Every learn broadcast reaches every controller: only a record it
    // changed repaints its view.
    const auto before = LearnState(record);
    const float number = value.IsFloat() ? value.GetFloat() : 0.0f;
    const int32_t self = static_cast<int32_t>(mParamId);
    const int32_t mainParam = mView ? mView->GetMainParamId() : -1;
    if (id == mReserved.midiAssign) {
        if (record.assignable)
            record.midiLearnOn = number > 0.0f;
    } else if (id == mReserved.selectedForLearn) {
        // In map-assign mode the source of this parameter's mapping is compared with the
        // selection. The test against -1 keeps "no source" from matching "nothing selected", and
        // it also ensures that a mapping manager exists before it is asked.
        const int32_t selected = static_cast<int32_t>(number);
        if (record.assignable || record.mappingAssignable)
            // In map-assign mode the destinations of the selected source show
            // where a click on them is the mapping manager's.
            record.selectedForLearn = IsMapAssignModeOn() ? MappingSource() == selected && selected != -1
                                                                && mMappingManager->AllowsMapAssign(self)
                                                          : selected == self;
    } else if (id == mReserved.assignmentChanged) {
        // A wrong size is logged but does not end the branch; PayloadInt checks the length for
        // each integer it reads.
        if (value.GetSize() != kAssignmentPayloadSize || value.IsFloat())
            CLog::Log("gui", 4, "ParamIdMidiAssignmentChanged data value size is wrong for param :", id, ", is ",
                      value.GetSize(), " should be :", kAssignmentPayloadSize);
        // A target of -1 addresses every control. Otherwise the message applies to this parameter,
        // to the main parameter of its view, or to the source mapped onto it.
        const std::optional<int32_t> target = PayloadInt(value, 0);
        if (target && (*target == -1 || *target == self || (mainParam != -1 && *target == mainParam)
                       || (*target != -1 && *target == MappingSource()))) {
            // Integers missing from a short payload become -1 for both controller and channel.
            record.controller = PayloadInt(value, 1).value_or(-1);
            record.channel = PayloadInt(value, 2).value_or(-1);
            RepaintLearnView();
            if (mView)
                mView->OnParamValueNotified(self, -1.0f);
            // The repaint is already done, so the comparison at the end is skipped.
            return;
        }
    } else if (id == mReserved.macroAssigned) {
        if (value.GetSize() != kMacroPayloadSize || value.IsFloat())
            CLog::Log("gui", 4, "MacroAssignedParamIdChanged data value size is wrong for param :", id, ", is ",
                      value.GetSize(), " should be :", kMacroPayloadSize);
        // The payload {self, 1} sets the mark, {self, 0} clears it and a target of -1 clears it on
        // every control; a message for another parameter leaves it alone.
        const std::optional<int32_t> target = PayloadInt(value, 0);
        if (target && record.macroAssignable) {
            if (*target == self)
                record.macroAssigned = PayloadInt(value, 1).value_or(0) != 0;
            else if (*target == -1)
                record.macroAssigned = false;
        }
    } else if (id == mReserved.currentMapTarget) {
        if (record.macroAssignable)
            record.macroSelected = static_cast<int32_t>(number) == self;
    } else if (id == mReserved.mapAssignModeOn) {
        // The overlay stays off for a parameter that has a source but is excluded by the manager.
        // A source other than -1 implies that the manager is there, so the order of the two tests
        // matters.
        if (record.mappingAssignable || record.macroAssignable)
            record.mappingLearnOn =
                number > 0.0f && !(MappingSource() != -1 && mMappingManager->ExcludesFromMapAssign(self));
        if (record.macroAssignable)
            record.macroLearnOn = number > 0.0f;
    } else if (id == mReserved.transferModeOn) {
        // Whether this control is the transfer target is asked of the manager, not read from the
        // broadcast; without a manager nothing is marked.
        if (record.secondMappingAssignable) {
            record.secondMappingLearnOn = number > 0.0f;
            record.secondMappingSelected = mMappingManager != nullptr && mMappingManager->GetTransferTarget() == self;
        }
    }
    if (LearnState(record) != before)
        RepaintLearnView();
}

// Gives -1 when the parameter is not mappable, there is no manager, or it finds no mapping. Any
// other result proves that mMappingManager is set, which UpdateLearnRecord depends on.
int32_t ZevevGuiParamController::MappingSource() const
{
    int32_t source = -1;
    if (!IsMappable() || mMappingManager == nullptr
        || !mMappingManager->FindMappingSource(static_cast<int32_t>(mParamId), source))
        return -1;
    return source;
}

void ZevevGuiParamController::RepaintLearnView() const
{
    // A record can exist without a view, in which case the new state waits in it until it is
    // drawn.
    if (mRecord && mRecord->view)
        mRecord->view->repaint();
}

} // namespace Vellmar::WrapperLib
