// Values from the host: automation, generic editors, host program changes and,
// through the MIDI CC helper parameters, the MIDI controllers (whose values
// follow Midi/ControllerValueRule.cpp). Every change of the parameter model
// goes on to PerformEdit (BaseControllerEdits.cpp).
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/widgets/popups/MessageManager.h"
#include "duvezezorizido/src/widgets/popups/TooltipManager.h"
#include "duvezezorizido/src/widgets/text/AutoScrollLabel.h"
#include "wrapperlib/src/PresetManager.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Midi/ControllerValueRule.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ModuleMessageLoop.h"

#include "basictools/log/CLog.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace Vellmar::WrapperLib {

using namespace Steinberg;

namespace {

// Reserved VST positions of the browse encoders.
constexpr size_t kReservedBrowsePreset = 5;
constexpr size_t kReservedBrowseFilter = 7;

bool IsRpnController(uint32_t controller)
{
    // In the MIDI standard 98 and 99 select an NRPN (LSB, MSB), 100 and 101 an RPN (LSB, MSB), and
    // 6 and 38 carry the data entry MSB and LSB.
    return (controller >= 98 && controller <= 101) || controller == 6 || controller == 38;
}

// x rounded to the nearest integer, ties away from zero.
int32_t RoundHalfAway(double x)
{
    // Rounding matters for 7-bit values: n / 127 multiplied by 127 may land just below n, and
    // truncation would then give n - 1.
    return static_cast<int32_t>(std::lround(x));
}

// The selected hardware controller's definition has "display_values".
bool CurrentControllerDisplaysValues(const OutputMidiManager* output)
{
    return output != nullptr &&
           (output->FindController(output->GetCurrentControllerName()).flags & ControllerFlag::display_values) != 0;
}

bool OnMessageThread()
{
    // Asks without creating a message manager, since creating one here could bind it to the host's
    // calling thread. Where none exists the answer is false, and the display methods below post
    // their work.
    const juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages != nullptr && messages->isThisTheMessageThread();
}

} // namespace

// Looks a parameter up by id and gives null without a registry. The interface methods below test
// for null and then answer neutrally instead of failing.
VstParam* BaseController::GetHostParameter(Vst::ParamID id) const
{
    return mParameterRegistry ? mParameterRegistry->HostParam(id) : nullptr;
}

int32 PLUGIN_API BaseController::getParameterCount()
{
    return mParameterRegistry ? static_cast<int32>(mParameterRegistry->HostParamCount()) : 0;
}

tresult PLUGIN_API BaseController::getParameterInfo(int32 index, Vst::ParameterInfo& info)
{
    // index is a position in the host's list, not a parameter id. The sign is tested before the
    // cast, because -1 as size_t would become a huge position.
    const VstParam* parameter =
        mParameterRegistry && index >= 0 ? mParameterRegistry->HostParamAt(static_cast<size_t>(index)) : nullptr;
    if (parameter == nullptr)
        return kResultFalse;
    info = parameter->HostInfo();
    return kResultTrue;
}

tresult PLUGIN_API BaseController::getParamStringByValue(Vst::ParamID id, Vst::ParamValue normalized, Vst::String128 text)
{
    const VstParam* parameter = GetHostParameter(id);
    if (parameter == nullptr)
        return kResultFalse;
    parameter->toString(normalized, text);
    return kResultTrue;
}

tresult PLUGIN_API BaseController::getParamValueByString(Vst::ParamID id, Vst::TChar* text, Vst::ParamValue& normalized)
{
    const VstParam* parameter = GetHostParameter(id);
    return parameter != nullptr && parameter->fromString(text, normalized) ? kResultTrue : kResultFalse;
}

Vst::ParamValue PLUGIN_API BaseController::normalizedParamToPlain(Vst::ParamID id, Vst::ParamValue normalized)
{
    const VstParam* parameter = GetHostParameter(id);
    // For an unknown id the value comes back unconverted; plainParamToNormalized does the same.
    return parameter != nullptr ? parameter->toPlain(normalized) : normalized;
}

Vst::ParamValue PLUGIN_API BaseController::plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plain)
{
    const VstParam* parameter = GetHostParameter(id);
    return parameter != nullptr ? parameter->toNormalized(plain) : plain;
}

Vst::ParamValue PLUGIN_API BaseController::getParamNormalized(Vst::ParamID id)
{
    const VstParam* parameter = GetHostParameter(id);
    return parameter != nullptr ? parameter->getNormalized() : 0.0;
}

tresult PLUGIN_API BaseController::setParamNormalized(Vst::ParamID id, Vst::ParamValue value)
{
    // The parameter model lives on the message thread: a host's value from
    // another thread is applied there while the host waits, so that what the
    // host reads next is what it set, and no older edit still queued there
    // takes the host parameter back.
    if (ModuleMessageLoop::UsesOwnThread() && !ModuleMessageLoop::IsMessageThread()) {
        // This is the answer if the call ends without the lambda having run. The lambda refers to
        // this frame's variables, which relies on RunHostCall waiting for it.
        tresult result = kResultFalse;
        ModuleMessageLoop::RunHostCall("setParamNormalized", [&] { result = ApplyHostValue(id, value); });
        return result;
    }
    return ApplyHostValue(id, value);
}

// Checks the value and sends it down one of two paths: MIDI helper ids to SetMidiControllerValue,
// the others to SetPlainParamValue. Exceptions from either path are logged and become
// kResultFalse, so none reaches the host.
tresult BaseController::ApplyHostValue(Vst::ParamID id, Vst::ParamValue value)
{
    try {
        // A load that runs now ends before the value is checked and applied.
        const auto hold = HoldPresetLoads();
        // A value that arrives while a preset loads is lost, not queued.
        if (HasPresetManager() && IsPresetManagerLoading()) {
            CLog::Log("parameters", 1, "Preset is loading : do not process host event.");
            return kResultFalse;
        }
        CLog::Log("parameters", 1, "Controller::setParamNormalized(cc:", static_cast<uint32_t>(id), ") ", value);
        // Exactly -1 is accepted and ignored; any other negative value is refused.
        if (value < 0.0)
            return value == -1.0 ? kResultOk : kResultFalse;
        // NaN compares false with everything, so it passes the test above and would pass the next
        // one too. It has to be caught here, before it is rounded or stored.
        if (std::isnan(value))
            return kResultOk;
        if (value > 1.0)
            return kResultFalse;
        // The helper parameters form one block per instrument; the block of the main slot's
        // instrument decides whether id is a MIDI controller.
        const uint32_t first = GetInstrumentFirstMIDICCHelperIndex(mSlotRecords[0].mInstrumentId);
        if (IsMIDICCHelperIndex(first, id))
            return SetMidiControllerValue(id, first, value);
        return SetPlainParamValue(id, first, value);
    } catch (const std::exception& exception) {
        try {
            // Logging may throw as well, hence the inner try: an exception leaving a handler would
            // go straight to the host.
            CLog::LogAssertion("internal", "false", "BaseController", 2687, exception.what());
        } catch (...) {
        }
        return kResultFalse;
    } catch (...) {
        try {
            CLog::LogAssertion("internal", "false", "BaseController", 2693, "");
        } catch (...) {
        }
        return kResultFalse;
    }
}

// Writes both the host-side value and the parameter value of a helper, with the Silent source and
// without PerformEdit. The value is read back from getNormalized, so that both sides hold what the
// parameter accepted.
void BaseController::StoreHelperValue(uint32_t id, double value)
{
    VstParam* helper = mParameterRegistry ? mParameterRegistry->GetVstParam(id) : nullptr;
    if (!helper)
        return;
    helper->setNormalized(value);
    helper->SetValue(ParamValue(static_cast<float>(helper->getNormalized())), ToInt(EditSource::Silent), 0);
}

// Handles one controller message in a fixed order: store it in the helper, join RPN data, bank
// select, MIDI learn, and last the assigned parameter. A stage that consumes the message returns.
// kResultOk therefore also covers messages that changed no parameter, such as an unassigned
// controller.
tresult BaseController::SetMidiControllerValue(uint32_t id, uint32_t first, double value)
{
    // The block holds kMidiHelperControllers ids per channel. An offset of 2 *
    // kMidiHelperControllers + 7 is controller 7 on channel 2, with channels counted from 0.
    const uint32_t channel = (id - first) / kMidiHelperControllers;
    const uint32_t controller = (id - first) % kMidiHelperControllers;
    const auto v = static_cast<float>(value);

    // Without a preset browser controller there is no one to tell.
    if (HasPresetManager() && HasPresetBrowserController())
        NotifyBrowserControllerInput();
    StoreHelperValue(id, value);

    bool rpn = false;
    if (IsRpnController(controller)) {
        rpn = true;
        CLog::Log("midi", 0, "setParamNormalized: midi cc ", controller, " chan ", channel, " val ", v);
        const auto b = static_cast<uint8_t>(RoundHalfAway(value * 127.0));
        // Data bytes of different channels must not be joined, so a new channel drops them. The
        // selected parameter number is kept.
        if (static_cast<int32_t>(channel) != mMidiRPN.channel) {
            mMidiRPN.dataMsb = mMidiRPN.dataLsb = MidiRPN::kMissing;
            mMidiRPN.channel = static_cast<int32_t>(channel);
        }
        if (controller >= 98) {
            if (controller == 98 || controller == 100)
                mMidiRPN.paramLsb = b;
            else
                mMidiRPN.paramMsb = b;
            // Only 98 to 101 get here, so 98 and 99 mean NRPN and 100 and 101 mean RPN.
            mMidiRPN.isNrpn = controller <= 99;
            // A new parameter number drops data already received, which would otherwise be paired
            // with the wrong number.
            mMidiRPN.dataMsb = mMidiRPN.dataLsb = MidiRPN::kMissing;
        } else {
            if (controller == 6)
                mMidiRPN.dataMsb = b;
            else
                mMidiRPN.dataLsb = b;
            // With parameter bytes 1 and 2 and data bytes 3 and 4 the message has number 1 * 128 +
            // 2 = 130 and value 3 * 128 + 4 = 388. Until it is complete, the data byte continues
            // below to learn and assignment.
            const RpnMessage message = mMidiRPN.BuildMessage();
            if (message.valid) {
                int32_t target = -1;
                ParamValue targetValue;
                // A complete message is finished here either way. If it converts to no parameter
                // it is refused, and does not fall back to an ordinary controller.
                if (ConvertRpnMessage(target, targetValue, message) && target >= 0) {
                    PerformEdit(ToInt(EditSource::Rpn), static_cast<uint32_t>(target), targetValue);
                    TellHostValuesChanged();
                    return kResultOk;
                }
                return kResultFalse;
            }
            // An incomplete data entry goes on as an ordinary controller.
            CLog::Log("midi", 1, "setParamNormalized: midi cc ", controller, " chan ", channel, " val ", v);
        }
    } else {
        CLog::Log("midi", 1, "setParamNormalized: midi cc ", controller, " chan ", channel, " val ", v);
    }

    // Bank select: playlist (MSB) or song (LSB).
    if (!rpn && (controller == 0 || controller == 32)) {
        const bool playlist = controller == 0;
        CLog::Log("midi", 2, playlist ? "Midi message catch to select a playlist " : "Midi message catch to select a song ",
                  controller, " chan ", channel, " val ", v);
        // mPresetSelectChannel counts from 1 and 0 accepts every channel, so 5 matches channel 4
        // here. A message on another channel still returns, which keeps controllers 0 and 32 away
        // from MIDI learn and assignment.
        if (mPresetSelectChannel != 0 && mPresetSelectChannel != static_cast<int32_t>(channel) + 1)
            return kResultOk;
        // Playlists and songs live in the preset browser; without it (or
        // without a preset manager) bank select selects nothing.
        if (!HasPresetManager() || !HasPresetBrowserController()) {
            CLog::Log("midi", 2, "No preset browser: bank select ", controller, " ignored");
            return kResultOk;
        }
        const int32_t n = RoundHalfAway(static_cast<double>(v * 127.0f));
        LogPresetUsageEvent("Preset", playlist ? "CC MSB" : "CC LSB", 1);
        if (playlist)
            SelectPlaylistFromMidi(n);
        else
            SelectSongFromMidi(n);
        return kResultOk;
    }

    // MIDI learn.
    OnMidiControllerForLearn(static_cast<int32_t>(controller), static_cast<int32_t>(channel));
    // The learn hook has already been told about the controller. While learn is active the message
    // ends here, so that moving a knob to assign it does not also change a parameter.
    IMidiAssignmentManager* manager = GetMidiAssignmentManager();
    if (manager && manager->IsMidiLearnActive())
        return kResultOk;

    // Assignment.
    CCAssignmentInfo assignment;
    if (manager)
        assignment = manager->GetCCAssignmentInfo(static_cast<int>(controller), static_cast<int>(channel), true);
    if (!assignment.found) {
        // RPN controllers stay out of this log line, since incomplete data entries regularly pass
        // through here.
        if (!IsRpnController(controller))
            CLog::Log("midi", 1, " Param midi ", id, " not assigned");
        return kResultOk;
    }
    const auto assigned = static_cast<uint32_t>(assignment.paramId);

    // A browse encoder's helper rests at the centre.
    if (mParameterRegistry) {
        std::optional<uint32_t> browse = mParameterRegistry->GetReservedVstParamId(kReservedBrowsePreset, 0);
        if (!browse)
            browse = mParameterRegistry->GetReservedVstParamId(kReservedBrowseFilter, 0);
        // Overwrites the received value that was stored at the top of this method.
        if (browse && *browse == assigned)
            StoreHelperValue(id, 0.5);
    }

    const int controllerNumber = static_cast<int>(controller);
    const int channelNumber = static_cast<int>(channel);
    // The exception is caught in ApplyHostValue, where it becomes a log entry and kResultFalse.
    if (!mParameterRegistry)
        throw std::out_of_range("ParamInterface " + std::to_string(assigned) + " not found");
    const ParamValue& currentValue = mParameterRegistry->GetParamInterface(assigned).GetValue();
    if (!currentValue.IsFloat())
        return kResultFalse;
    // The rule turns the controller value and the current parameter value into up to two edits, a
    // position and a value, each with its own flag. With a range of 25/127 to 76/127, an absolute
    // controller at 0.5 gives about 0.398.
    const ControllerValueResult rule =
        ApplyControllerValueRule(*manager, controllerNumber, channelNumber, assignment, v, currentValue.GetFloat(),
                                 ControllerValuePath::ControllerThread());
    if (rule.sendPosition)
        PerformEdit(ToInt(EditSource::MidiPosition), assigned, ParamValue(rule.position));
    if (rule.sendValue) {
        PerformEdit(ToInt(EditSource::MidiController), assigned, ParamValue(rule.value));
        // The host sent the controller, not this parameter: it re-reads the
        // values (no gesture, which it would record as automation).
        TellHostValuesChanged();
    }

    // A controller that shows the value on its own display takes it off the
    // editors' tooltips.
    if (CurrentControllerDisplaysValues(mOutputMidiManager.get())) {
        ClearEditorHoveredParameters();
        // The value is shown even when the rule did not apply it; rule.applied tells the display
        // which case it is.
        ShowControllerValueOnHardware(assigned, rule.value, controllerNumber, assignment.takeover == knob,
                                      rule.applied);
    }
    return kResultOk;
}

// Handles a parameter that is not a MIDI helper. Program changes come first, then controllers are
// detached, and only then is the value compared and applied.
tresult BaseController::SetPlainParamValue(uint32_t id, uint32_t first, double value)
{
    const auto v = static_cast<float>(value);
    if (HandleProgramChangeParam(static_cast<int32_t>(id), v, mPresetSelectChannel))
        return kResultOk;

    // A host value detaches the MIDI controllers assigned to the parameter.
    if (IMidiAssignmentManager* manager = GetMidiAssignmentManager()) {
        // Detaching precedes the comparison below, so even a host value that changes nothing
        // detaches the controllers. The helper receives -1, which lies outside 0 to 1 and so
        // cannot be mistaken for a controller position.
        for (const auto& [controller, channel] : manager->GetAssignmentsForParam(static_cast<int32_t>(id), false, false)) {
            CLog::Log("midi", 1, "Vellmar::WrapperLib::BaseController::setParamNormalized", "[", 2653,
                      "] Unassigned param id ", id, " cc ", controller, " chan ", channel);
            PerformEdit(ToInt(EditSource::Host),
                        GetMidiCCHelperVstIndex(first, static_cast<uint32_t>(channel), static_cast<uint32_t>(controller)),
                        ParamValue(-1.0f));
        }
    }

    const float current = GetParamValue(id);
    // The comparison is exact, in double. A host value of 0.1 differs from a stored float 0.1 and
    // is applied again, while 0.25 is equal in both types and is ignored.
    if (value == static_cast<double>(current)) {
        CLog::Log("parameters", 1, " setParamNormalized ", id, "] IGNORED (equal value) ", value);
        return kResultOk;
    }
    // While a gesture is open on this parameter the gesture wins, and the host is told kResultOk
    // although its value is dropped.
    if (static_cast<int32_t>(id) == mParamIdUnderGesture) {
        CLog::Log("parameters", 1, " setParamNormalized ", id, "] IGNORED (param under edition) ", value);
        return kResultOk;
    }
    VstParam* parameter = GetHostParameter(id);
    if (!parameter)
        return kResultFalse;
    // The host-side parameter takes the value first, so it already agrees with the host when
    // PerformEdit passes the change on.
    parameter->setNormalized(value);
    PerformEdit(ToInt(EditSource::Host), id, ParamValue(v));
    return kResultOk;
}

// ---- Preset browser and hardware display, as the host path reaches them ----

void BaseController::NotifyBrowserControllerInput()
{
    if (mPresetManager)
        if (DuveZezorizIdo::PresetBrowserController* browser = mPresetManager->FindBrowserController())
            browser->NotifyControllerInput();
}

void BaseController::SelectPlaylistFromMidi(int32_t playlist)
{
    DuveZezorizIdo::PresetBrowserController* browser = mPresetManager ? mPresetManager->FindBrowserController() : nullptr;
    // Bank select tests for a browser before it calls this, so the exception only meets callers
    // that skip that test. SelectSongFromMidi keeps the same rule.
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    browser->SelectPlaylist(playlist);
}

void BaseController::SelectSongFromMidi(int32_t song)
{
    DuveZezorizIdo::PresetBrowserController* browser = mPresetManager ? mPresetManager->FindBrowserController() : nullptr;
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    browser->SelectSong(song);
}

void BaseController::ShowControllerValueOnHardware(uint32_t id, float value, int32_t controller, bool knob, bool apply)
{
    if (!CurrentControllerDisplaysValues(mOutputMidiManager.get()))
        return;
    // The display lives on the message thread; a host's controller thread posts it there.
    if (!OnMessageThread()) {
        // The controller number and both flags travel in one integer: bits 0 to 7 hold the
        // controller, 0x100 is knob and 0x200 is apply. Controller 20 with both flags is 0x314.
        // The receiver of the task has to unpack it the same way. Without a listener the update is
        // dropped.
        if (mMessageListener)
            mMessageListener->Post(BaseControllerMessageListener::Task::kHardwareValueDisplay, static_cast<int32_t>(id),
                                   (controller & 0xFF) | (knob ? 0x100 : 0) | (apply ? 0x200 : 0), ParamValue(value));
        return;
    }
    if (mOutputHWManager)
        mOutputHWManager->DisplayParameter(id, value, controller, knob, apply);
}

void BaseController::ClearEditorHoveredParameters()
{
    // The tooltips are touched on the message thread only; a call from another thread turns into a
    // posted task without arguments.
    if (!OnMessageThread()) {
        if (mMessageListener)
            mMessageListener->Post(BaseControllerMessageListener::Task::kClearHoveredParameters, 0, 0, ParamValue());
        return;
    }
    // The GUIs kept while no editor is open are left as they are.
    if (mEditorView == nullptr)
        return;
    for (const SlotRecord& record : mSlotRecords) {
        const DuveZezorizIdo::UIBuilder* builder = record.mUIBuilder.get();
        if (builder == nullptr || builder->shared.paramTooltipManager == nullptr)
            continue;
        DuveZezorizIdo::ParamTooltipManager& tooltips = *builder->shared.paramTooltipManager;
        tooltips.HideTooltip(0);
        // Each editor's own message manager: a part editor's forwards its
        // tooltips to the main editor's, which the main slot clears.
        if (auto* controlled = dynamic_cast<DuveZezorizIdo::MessageManagerControlled*>(tooltips.GetTarget()))
            controlled->SetHoveredView(nullptr);
    }
}

void BaseController::SetControllerFeedbackText(const std::string& text)
{
    // The text is kept even when no editor is open. The previous text is needed below to recognise
    // the controller's own line.
    const std::string previous = std::exchange(mControllerFeedbackText, text);
    const DuveZezorizIdo::UIBuilder* builder = mSlotRecords[0].mUIBuilder.get();
    if (mEditorView == nullptr || builder == nullptr)
        return;
    auto* messages = dynamic_cast<DuveZezorizIdo::MessageManager*>(builder->shared.tooltipDisplay);
    if (messages == nullptr)
        return;
    if (!text.empty()) {
        messages->ShowNotification(text);
        return;
    }
    const DuveZezorizIdo::AutoScrollLabel* line = messages->GetDescriptionLabel();
    // Clearing removes the description only if it still shows the controller's previous text, so a
    // message that has replaced it stays on screen.
    if (line != nullptr && !previous.empty() && line->GetText() == previous)
        messages->SetDescription({});
}

} // namespace Vellmar::WrapperLib
