// BaseController's hardware-controller output port, with the editor's popup
// when the port does not open, and the MIDI controller rows of the part slots.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Midi/ControllerDefinition.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "basictools/log/CLog.h"
#include "basictools/system/KnownFolders.h"

#include "pluginterfaces/base/smartpointer.h"

#include <juce_events/juce_events.h>

#include <filesystem>
#include <fstream>

namespace Vellmar::WrapperLib {

namespace {
constexpr const char* kMidiPreferenceFile = "plugin.prefmidi.xml";
// Host families whose port handling never shows the popup.
constexpr int32_t kProToolsFamily = 7;
constexpr int32_t kDigitalPerformerFamily = 11;
// Delay between "Retry" and the new selection.
constexpr int kRetryDelayMs = 200;

// The error_code overload keeps a missing or unreachable path from throwing; it just gives false.
// The type check comes first because opening a directory as a stream can succeed on some
// platforms. Opening the file then also rules out one that exists but may not be read.
bool CanOpenForReading(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    return file.good();
}

// Entry n (0: the plain name C, 1..16: "Channel<n>_C") of controller row
// position, for the part slot. Absent unless found.
std::optional<uint32_t> FillMidiControllerEntry(const std::string& name, uint32_t mainInstrumentId,
                                                const InstrumentParamDesc& part, uint32_t slot,
                                                MidiConfigManager& preferences)
{
    // The part's own parameter wins over any preference file. The id joins slot and index: with a
    // stride of 1000000, slot 1 and index 15 give 1000015.
    if (const std::optional<uint32_t> own = part.FindParamIndex(name))
        return slot * kSlotIdStride + *own;
    const InstrumentParamDesc* main = FindInstrumentParamDesc(mainInstrumentId);
    const std::optional<uint32_t> mainId = main ? main->FindParamIndex(name) : std::nullopt;
    if (!mainId)
        return std::nullopt;
    // A channel variant is never a plain-name parameter: only entry 0 goes on.
    int32_t controller = -1;
    // Goes backwards from the main instrument's parameter to the controller number that drives it.
    // If the mod wheel parameter has index 1 and is the first entry under controller 1, the result
    // is 1.
    for (const auto& [number, entries] : main->mMidiControllerParams)
        if (!entries.empty() && entries.front() == mainId) {
            controller = number;
            break;
        }
    // Still -1 when no row matched, as for a parameter that has no controller number registered.
    if (controller < 0 || !MidiConfigManager::IsValidSlot(controller, 0))
        return std::nullopt;
    const int32_t assigned = preferences.GetCurrentMidiConfig(false).GetParamForCC(controller, 0);
    if (assigned == -1)
        return std::nullopt;
    // The index comes from a file and may not fit this part: 40 is refused for a part with 15
    // parameters. A negative number other than -1 turns into a huge unsigned one and fails the
    // same test.
    const uint32_t index = static_cast<uint32_t>(assigned);
    if ((index & kInternalParamBit) != 0 || index >= part.GetVstParamCount()) {
        // The descriptor lookup logs the range error.
        (void)part.GetDescriptor(index);
        return std::nullopt;
    }
    return slot * kSlotIdStride + index;
}
} // namespace

// ---- Hardware-controller output port ----

void BaseController::SelectHardwareControllerOutput(const std::string& controllerName)
{
    if (!mOutputMidiManager)
        return;
    // Answers false off the message thread: that counts as a failure.
    if (mOutputMidiManager->SelectControllerByName(controllerName))
        return;
    // Looked up by the manager's current name, not by the requested one, so the flags tested here
    // are those of the controller the manager now stands on.
    const ControllerDefinition& current =
        mOutputMidiManager->FindController(mOutputMidiManager->GetCurrentControllerName());
    if ((current.flags & ControllerFlag::singleinstance_link) == 0 || mHostFamily == kProToolsFamily ||
        mHostFamily == kDigitalPerformerFamily)
        return;
    if (mSlotRecords[0].mUIBuilder) {
        ShowOutputPortFailure(controllerName);
        return;
    }
    // The name is copied because the caller's reference may be gone when the task runs. The
    // controller comes in as an argument from RunDeferredTasks, so the task holds no pointer to
    // it.
    mDeferredTasks.push_back(
        [name = controllerName](BaseController& controller) { controller.ShowOutputPortFailure(name); });
}

void BaseController::ShowOutputPortFailure(const std::string& controllerName)
{
    // Tested again because a deferred task can run while slot 0 has no builder. The message is
    // then dropped, not queued a second time.
    DuveZezorizIdo::UIBuilder* builder = mSlotRecords[0].mUIBuilder.get();
    if (builder == nullptr)
        return;
    // A component with the right name but another type gives null here and counts as no popup.
    auto* popup = dynamic_cast<DuveZezorizIdo::MessagePopup*>(builder->FindNamedComponent("MessagePopup"));
    if (popup == nullptr || !mOutputMidiManager)
        return;
    // Must precede the setters, since Reset puts back the default title and buttons and clears the
    // message. Kind 4 starts out titled "Error", which the next line replaces.
    popup->Reset(4);
    popup->SetTitle("Information");

    const ControllerDefinition& current =
        mOutputMidiManager->FindController(mOutputMidiManager->GetCurrentControllerName());
    const std::string device = current.outputNames.empty() ? std::string() : current.outputNames.front();
    IMidiOutputPortFactory* factory = mOutputMidiManager->GetConnection().portFactory.get();
    // The whole "or" is the condition, so the factory is dereferenced only when it is not null.
    const std::string message = IsStandaloneHost() || factory == nullptr ? "Couldn't open port " + device + "."
                                                                         : factory->GetPortBusyMessage(device);
    popup->SetMessage(message);

    // Answering true closes the popup; false would keep it open.
    popup->SetButton(1, "Cancel", true, [] { return true; });
    // The popup belongs to this controller's editor, so the button cannot
    // outlive the controller; the pending retry keeps its own reference.
    popup->SetButton(0, "Retry", true, [this, name = controllerName] {
        // The reference is taken at the click, not when the button is set up. Held in the button
        // it would form a cycle, the controller owning the popup and the popup the controller.
        Steinberg::IPtr<BaseController> self(this);
        // Runs on the message thread, which the selection needs. A further failure comes back to
        // this popup, so the retries go on until the port opens or the user cancels.
        juce::Timer::callAfterDelay(kRetryDelayMs, [self, name] { self->SelectHardwareControllerOutput(name); });
        return true;
    });
    popup->Open();
}

void BaseController::RunDeferredTasks()
{
    // Each task is moved out and popped before it runs, so it may append to the queue without
    // disturbing the loop; what it adds runs in this same call. Empty functions are skipped
    // because calling one throws.
    while (!mDeferredTasks.empty()) {
        std::function<void(BaseController&)> task = std::move(mDeferredTasks.front());
        mDeferredTasks.pop_front();
        if (task)
            task(*this);
    }
}

// ---- MIDI controller rows of the part slots ----

std::vector<std::string> BaseController::PartMidiPreferencePaths(const std::string& partFolderName)
{
    std::string dataRoot;
    if (!GetKnownFolderPath(KnownFolder::ProgramData, dataRoot))
        return {};
    const std::string maker = dataRoot + "/Vellmar/";
    const std::string host = DuveZezorizIdo::GetInstrumentName(DuveZezorizIdo::kMultiHostInstrumentId, false);
    // The order is the priority, and LoadPartMidiControllerParams takes position 0 for the user's
    // file and the others for factory files.
    return {maker + partFolderName + "/tmp/" + kMidiPreferenceFile,
            maker + partFolderName + "/resources/" + kMidiPreferenceFile,
            maker + host + "/resources/" + partFolderName + "/resources/" + kMidiPreferenceFile};
}

void BaseController::LoadPartMidiControllerParams(uint32_t mainInstrumentId, uint32_t partInstrumentId,
                                                  bool alternateTables, uint32_t slot,
                                                  const std::string& partFolderName)
{
    // Slot 0 is not a part slot, and a slot past the count would index outside the tables.
    if (slot == 0 || slot >= kControllerSlotCount || !mParameterRegistry)
        return;
    ParameterRegistry::IdTables& tables = mParameterRegistry->GetIdTables(alternateTables);

    // A manager of its own for this call: the controller's configurations stay untouched.
    MidiConfigManager preferences;
    const std::vector<std::string> paths = PartMidiPreferencePaths(partFolderName);
    for (size_t i = 0; i < paths.size(); ++i) {
        // The first readable file is the only one used; files are not merged.
        if (!CanOpenForReading(paths[i]))
            continue;
        const bool factory = i != 0;
        preferences.LoadMIDIConfigs(paths[i], factory);
        // The configuration the file designates: its default, else the one
        // it names for its MIDI controller, else its first.
        bool selected = false;
        if (!preferences.GetDefaultConfigId().name.empty()) {
            preferences.SetCurrentMidiConfigName(preferences.GetDefaultConfigId());
            selected = true;
        }
        const auto& perController = preferences.GetDefaultConfigPerController();
        // The row index is shared with ControllerNames, so both lists must keep the same order.
        for (size_t row = 0; row < perController.size() && !selected; ++row)
            if (!perController[row].empty()) {
                preferences.SelectMidiConfigForController(std::string(MidiConfigManager::ControllerNames()[row]));
                selected = true;
            }
        if (!selected && !preferences.GetMainConfigs().empty()) {
            const MidiAssignmentConfig& first = preferences.GetMainConfigs().front();
            preferences.SetCurrentMidiConfigName({std::string(first.GetName()), first.factory});
        }
        break;
    }

    const InstrumentParamDesc* part = FindInstrumentParamDesc(partInstrumentId);
    for (size_t position = 0; position < ParameterRegistry::kMidiControllerCount; ++position) {
        const std::string base = ParameterRegistry::MidiControllerNames()[position];
        // Seventeen entries for each row: entry 3 of "VST3_CtrlModWheel" is looked up as
        // "Channel3_VST3_CtrlModWheel".
        for (size_t entry = 0; entry <= 16; ++entry) {
            const std::string name = entry == 0 ? base : "Channel" + std::to_string(entry) + "_" + base;
            // Writes absent entries too, so nothing of a part loaded earlier stays in the slot; an
            // unknown part clears it.
            tables.midi[slot][position][entry] =
                part ? FillMidiControllerEntry(name, mainInstrumentId, *part, slot, preferences) : std::nullopt;
        }
    }
}

} // namespace Vellmar::WrapperLib
