// Undo recording: the switch, the rule deciding which edits become steps,
// the steps part instruments name themselves, the values they undo to,
// forced steps, and a preset load recorded as one step.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterUndoableChange.h"
#include "wrapperlib/src/Params/PresetUndoableChange.h"
#include "wrapperlib/src/Params/UndoSystem.h"

#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vellmar::WrapperLib {

namespace {

// The browser's current entry: the selected row's name, empty without one.
std::string CurrentEntryName(const PresetManager& manager)
{
    const DuveZezorizIdo::PresetBrowserController* browser = manager.FindBrowserController();
    if (browser == nullptr)
        throw std::runtime_error(PresetUndoableChange::kNoBrowserError);
    return browser->GetSelectedPresetId().name;
}

// The sound as the parameters hold it now, on the caller's thread.
std::shared_ptr<const DuveZezorizIdo::PresetData> TakeSoundSnapshot(PresetManager& manager)
{
    manager.CheckPresetParamWrapper();
    auto sound = std::make_shared<DuveZezorizIdo::PresetData>();
    if (!manager.GetPresetParamWrapper()->BuildPresetFromParameters(*sound, 0))
        *sound = manager.GetCurrentPresetData();
    return sound;
}

bool IsMessageThreadOrNone()
{
    const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager == nullptr || manager->isThisTheMessageThread();
}

// Part instruments whose edits name their own steps.
constexpr uint32_t kSynthesisConversionInstrument = 26;
constexpr uint32_t kStepSequencerInstrument = 22;
// The conversion instrument's voices are numbered 1 to 10.
constexpr int kConvertibleVoiceCount = 10;

constexpr std::string_view kSequencerPrefix = "ArpSeq_";

struct SequencerStepName
{
    std::string_view parameter;
    std::string_view stepName;
};
constexpr SequencerStepName kSequencerStepNames[] = {
    {"ArpSeq_GeneratePitch", "Pitch Random Generation"},
    {"ArpSeq_GenerateOnOff", "OnOff Random Generation"},
    {"ArpSeq_GenerateOctave", "Octave Random Generation"},
    {"ArpSeq_GenerateVelocity", "Velocity Random Generation"},
    {"ArpSeq_GenerateGateLength", "Gate Length Random Generation"},
    {"ArpSeq_GenerateSlide", "Slide Random Generation"},
    {"ArpSeq_ClearPitch", "Sequencer Reset Pitch"},
};

// Each sequencer step's parameters: the prefix followed by the step.
constexpr std::string_view kSequencerStepPrefixes[] = {
    "ArpSeq_Pitch", "ArpSeq_Octave",     "ArpSeq_Velocity", "ArpSeq_TrigProba",
    "ArpSeq_OnOff", "ArpSeq_GateLength", "ArpSeq_Slide",
};

bool IsSequencerStepParameter(std::string_view name)
{
    for (std::string_view prefix : kSequencerStepPrefixes)
        if (name.size() > prefix.size() && name.starts_with(prefix))
            return true;
    return false;
}

bool IsFloatAbove(const ::ParamValue& value, float threshold)
{
    return value.IsFloat() && value.GetFloat() > threshold;
}

} // namespace

// ---- The rule ----

bool BaseController::IsUndoRecordingSuspended() const
{
    // The instance's own writes: start-up, the mapping refresh, the editor's build.
    return !mInitialized || mRefreshingMappings || mGuiLoadingDepth > 0;
}

bool BaseController::IsRecordingUndo() const
{
    if (!mUndoEnabled || !mUndoSystem || mUndoSystem->IsBusy() || !mUndoSystem->IsEnabled() || mRestoringState)
        return false;
    return !IsUndoRecordingSuspended();
}

bool BaseController::ShouldRecordUndo(int32_t origin, uint32_t id)
{
    if (!IsRecordingUndo())
        return false;
    const ParamDescriptor& descriptor = GetDescriptorForParam(id);
    // Only the sound: what a preset keeps, or a sample's path.
    if (descriptor.HasFlag(ExcludedFromUndo) ||
        !(descriptor.HasFlag(SavedInPreset) || descriptor.HasFlag(IsAudioSamplePath)))
        return false;
    if (origin == ToInt(EditSource::Engine))
        return !descriptor.HasFlag(HistoryIgnoreFromProcessor);
    if (origin >= ToInt(EditSource::BehaviourGesture))
        return !descriptor.HasFlag(HistoryIgnoreFromUI);
    return origin == ToInt(EditSource::MidiController) || origin == ToInt(EditSource::MappingEdit) ||
           origin == ToInt(EditSource::OwnGesture);
}

void BaseController::RecordParameterEdit(int32_t source, uint32_t id, const ::ParamValue& value, bool forced)
{
    // While suspended neither the echoes awaited nor the remembered values move.
    if (IsUndoRecordingSuspended() || !mUndoSystem || !mUndoEnabled || source == ToInt(EditSource::MidiPosition))
        return;
    const ParamDescriptor& descriptor = GetDescriptorForParam(id);
    const BaseParameter* parameter = GetParamObject(id);
    if (descriptor.mName.empty() || parameter == nullptr)
        return;
    const bool echo = TakeMappedEcho(source, id);
    // An echo names no step: it is no step itself.
    const bool named = !echo && NameUndoStep(source, id, value);
    ::ParamValue oldValue = parameter->GetValue();
    // A dropped echo still moves the remembered value: the next edit of the
    // parameter undoes to what the mapping set.
    if (descriptor.HasFlag(SavedInPreset))
        ExchangeRememberedValue(id, oldValue, value);
    if (!named)
        return;
    // A forced step skips the rule; the history itself drops a change made
    // while it applies a step or is disabled.
    if ((forced || ShouldRecordUndo(source, id)) && !(oldValue == value))
        mUndoSystem->AddChange(std::make_unique<ParameterUndoableChange>(id, oldValue, value, *this));
}

bool BaseController::TakeMappedEcho(int32_t origin, uint32_t id)
{
    const int32_t param = static_cast<int32_t>(id);
    if (origin == ToInt(EditSource::Host) && mParamMappingMgr && mParamMappingMgr->IsMappedParam(param)) {
        int32_t other = -1;
        if (mParamMappingMgr->FindMapping(param, other))
            mPendingMappedIds.insert(other);
        return false;
    }
    return mPendingMappedIds.erase(param) > 0;
}

bool BaseController::NameUndoStep(int32_t origin, uint32_t id, const ::ParamValue& newValue)
{
    const uint32_t slot = GetSlotFromParamId(id);
    if (!mUndoEnabled || !mUndoSystem || slot >= kControllerSlotCount)
        return true;
    const uint32_t instrument = mSlotRecords[slot].mInstrumentId;
    const std::string& name = GetDescriptorForParam(id).mName;

    if (instrument == kSynthesisConversionInstrument) {
        // Everything the analysis sets, up to the voice's new wavetable, is one step.
        if (!name.starts_with("Voice"))
            return true;
        for (int voice = 1; voice <= kConvertibleVoiceCount; ++voice) {
            const std::string prefix = "Voice" + std::to_string(voice);
            if (name == prefix + "_Glimmerax_Voice_Analyse" && newValue.IsFloat() && newValue.GetFloat() == 1.0f) {
                mUndoSystem->BeginTransaction("Track " + std::to_string(voice) + " Convert To Synthesis", false);
                mConversionStep = true;
                break;
            }
            if (mConversionStep && name == prefix + "_WavetableVoicePath") {
                mUndoSystem->EndTransaction(true);
                mConversionStep = false;
                break;
            }
        }
        return true;
    }

    if (instrument != kStepSequencerInstrument || !name.starts_with(kSequencerPrefix))
        return true;
    if (name == "ArpSeq_Randomize" && IsFloatAbove(newValue, 0.5f)) {
        mUndoSystem->SetPendingDescription("Sequencer Regen");
        return true;
    }
    if (name == "ArpSeq_Apply" && IsFloatAbove(newValue, 0.5f)) {
        mUndoSystem->SetPendingDescription("Sequencer Apply Random Values");
        return true;
    }
    for (const SequencerStepName& entry : kSequencerStepNames) {
        if (name == entry.parameter) {
            mUndoSystem->SetPendingDescription(std::string(entry.stepName));
            return true;
        }
    }
    // The engine reports the steps a generator changed: recorded within the
    // step being built or under a fresh step name, never as a step of their own.
    // WouldStartNewTransaction is the history's idle query.
    return !(origin == ToInt(EditSource::Engine) && IsSequencerStepParameter(name) &&
             !mUndoSystem->HasFreshDescription() && mUndoSystem->WouldStartNewTransaction());
}

bool BaseController::ExchangeRememberedValue(uint32_t id, ::ParamValue& oldValue, const ::ParamValue& newValue)
{
    if (!mUndoReferencePreset)
        mUndoReferencePreset = std::make_shared<DuveZezorizIdo::PresetData>();
    // A part's values carry its slot's prefix, as in a multi preset.
    const uint32_t slot = GetSlotFromParamId(id);
    const std::string& name = GetDescriptorForParam(id).mName;
    const std::string key =
        slot == 0 ? name : DuveZezorizIdo::PresetData::GetSlotPrefix(static_cast<int>(slot)) + name;
    if (newValue.IsFloat()) {
        auto [remembered, added] = mUndoReferencePreset->values.try_emplace(key, newValue.GetFloat());
        if (added)
            return false;
        oldValue = ::ParamValue(remembered->second);
        remembered->second = newValue.GetFloat();
        return true;
    }
    const std::string bytes(reinterpret_cast<const char*>(newValue.GetData()), newValue.GetSize());
    auto [remembered, added] = mUndoReferencePreset->strings.try_emplace(key, bytes);
    if (added)
        return false;
    oldValue = ::ParamValue(remembered->second.data(), remembered->second.size());
    remembered->second = bytes;
    return true;
}

void BaseController::KeepUndoReference()
{
    if (!mPresetManager)
        return;
    std::shared_ptr<const DuveZezorizIdo::PresetData> current = mPresetManager->GetCurrentPresetShared();
    if (!current || current == mUndoReferenceSource)
        return;
    mUndoReferencePreset = std::make_shared<DuveZezorizIdo::PresetData>(*current);
    mUndoReferenceSource = std::move(current);
}

// ---- The switch and forced steps ----

void BaseController::SetUndoRecording(bool on, bool clearHistory)
{
    mUndoEnabled = on;
    if (!on && clearHistory && mUndoSystem)
        mUndoSystem->Clear();
}

bool BaseController::PerformRecordedEdit(int32_t origin, uint32_t id, const ::ParamValue& value)
{
    struct Forced
    {
        int32_t& depth;
        explicit Forced(int32_t& d) : depth(d) { ++depth; }
        ~Forced() { --depth; }
    } forced(mForcedUndoDepth);
    return PerformEdit(origin, id, value);
}

// ---- A preset load as one step ----

void BaseController::BeginPresetChangeUndo(int32_t kind)
{
    OpenPresetChangeUndo(kind, nullptr, nullptr);
}

void BaseController::OpenPresetChangeUndo(int32_t kind, std::shared_ptr<const DuveZezorizIdo::PresetData> before,
                                          std::shared_ptr<const DuveZezorizIdo::PresetData> record)
{
    if (mPresetChangeOpen || !mUndoSystem || mUndoSystem->IsBusy() || mRestoringState || !mInitialized ||
        !mUndoEnabled || !mPresetManager)
        return;
    // Checked before the history is touched: a refused begin leaves it recording.
    const std::string entryBefore = CurrentEntryName(*mPresetManager);
    if (!before)
        before = TakeSoundSnapshot(*mPresetManager);
    mSavedUndoEnabled = mUndoSystem->IsEnabled();
    // The load's own parameter changes are no steps.
    mUndoSystem->SetEnabled(false);
    mPresetChangeKind = kind;
    mPresetChangeBefore = std::move(before);
    mPresetChangeRecord = record ? std::move(record) : mPresetManager->GetCurrentPresetShared();
    mSavedPresetModified = mPresetManager->IsCurrentPresetModified();
    mPresetChangeOpen = true;
    mEntryNameBefore = entryBefore;
}

void BaseController::EndPresetChangeUndo()
{
    if (!mUndoEnabled || !mUndoSystem)
        return;
    // Whatever applied the preset (a recorded load, a restored state, the
    // history's own step), later edits undo to its values, not to those of
    // the load recorded before it. A load that failed replaced no preset and
    // keeps the remembered values.
    KeepUndoReference();
    // A state restored or the content set up: the history before is void. An
    // empty one is left alone: a clear would also ignore the musician's
    // first edits for a while (UndoSystem::kClearWindowNs).
    if (mRestoringState || !mInitialized) {
        if (mUndoSystem->GetTransactionCount() > 0)
            mUndoSystem->Clear();
        return;
    }
    if (!mPresetChangeOpen || mUndoSystem->IsBusy() || !mPresetManager)
        return;
    const std::shared_ptr<const DuveZezorizIdo::PresetData> before = std::move(mPresetChangeBefore);
    const int32_t kind = mPresetChangeKind;
    mPresetChangeKind = 0;
    mPresetChangeOpen = false;
    mUndoSystem->SetEnabled(mSavedUndoEnabled);
    // A load that failed left the preset current before it: nothing to undo.
    const std::shared_ptr<const DuveZezorizIdo::PresetData> record = std::move(mPresetChangeRecord);
    if (mPresetManager->GetCurrentPresetShared() == record)
        return;
    const DuveZezorizIdo::PresetData after = mPresetManager->GetCurrentPresetData();
    const std::string entryAfter = CurrentEntryName(*mPresetManager);
    mUndoSystem->AddChange(std::make_unique<PresetUndoableChange>(*mPresetManager, mSavedPresetModified, *before,
                                                                  after, kind, mEntryNameBefore, entryAfter, "",
                                                                  false));
}

void BaseController::OnPresetLoadingChanged(bool loading)
{
    // The history lives on the message thread; a load on another thread
    // (the asynchronous loader's worker) hands the changes over in order,
    // and a change on the message thread queues behind those not yet run.
    if (IsMessageThreadOrNone() && mPostedPresetLoadingChanges.load() == 0) {
        try {
            if (loading)
                BeginPresetChangeUndo(0);
            else
                EndPresetChangeUndo();
        } catch (const std::exception& error) {
            CLog::Log("preset", 4, "The preset load is no undo step: ", error.what());
        }
        return;
    }
    // The sound and the preset before the load are taken now, before the load changes them.
    std::shared_ptr<const DuveZezorizIdo::PresetData> before;
    std::shared_ptr<const DuveZezorizIdo::PresetData> record;
    if (loading && mPresetManager && mUndoEnabled && !mRestoringState) {
        try {
            before = TakeSoundSnapshot(*mPresetManager);
            record = mPresetManager->GetCurrentPresetShared();
        } catch (const std::exception& error) {
            CLog::Log("preset", 4, "The preset load is no undo step: ", error.what());
            return;
        }
    }
    // Applying the history is a message-thread state: read there only.
    const bool fromHistory = IsMessageThreadOrNone() && mUndoSystem && mUndoSystem->IsBusy();
    ++mPostedPresetLoadingChanges;
    // The count is lowered first, so that a manager gone by then (the host
    // ended the controller) leaves no change counted as waiting.
    BaseController* self = this;
    std::weak_ptr<PresetManager> manager = mPresetManager;
    PostWhileAlive([self, manager, loading, before, record, fromHistory] {
        --self->mPostedPresetLoadingChanges;
        if (manager.expired())
            return;
        if (fromHistory) {
            if (!loading && self->mUndoEnabled)
                self->KeepUndoReference();
            return;
        }
        try {
            if (!loading) {
                self->EndPresetChangeUndo();
                return;
            }
            self->OpenPresetChangeUndo(0, before, record);
        } catch (const std::exception& error) {
            CLog::Log("preset", 4, "The preset load is no undo step: ", error.what());
        }
    });
}

} // namespace Vellmar::WrapperLib
