/*
 * Finds out how an instrument's samples are described and uses that to gather the sample files
 * that go with a preset sent to hardware. The controller first turns its slots into plain records,
 * so the lookup itself needs no controller. The lookup asks a matching slot and falls back to the
 * instrument's actions file when no slot holds the number. Sending optionally converts the preset,
 * looks up the description and then collects the files.
 */
#include "wrapperlib/src/Hardware/PresetHardwareTransfer.h"

#include "wrapperlib/src/Params/SamplesManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/actions/SampleExportScan.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <exception>
#include <optional>

namespace Vellmar::WrapperLib {

namespace {
bool DescribeFromSlot(const SampleExportSlot& slot, SampleExportDescription& out)
{
    if (!slot.describe)
        return false;
    // Filled as a fresh local, so the caller's old contents can't mix with the slot's answer.
    SampleExportDescription description;
    slot.describe(description);
    out = std::move(description);
    return true;
}

bool DescribeFromActionsFile(uint32_t instrumentId, SampleExportDescription& out)
{
    const std::string name = DuveZezorizIdo::GetInstrumentName(instrumentId, true);
    if (name.empty())
        return false;
    const std::string fileName = name + "_actions.xml";
    std::string folder;
    if (!Resources::GetInstance().FindFile(fileName, folder, false))
        return false;
    // Joined without a separator, so the folder returned by the search has to end with one.
    const std::string path = folder + fileName;
    std::optional<SampleExportDescription> found;
    try {
        found = SampleExportScan::ScanActionsFile(path, name);
    } catch (const std::exception& error) {
        CLog::Log("description", 4, "[XML] Error on parse file ", path, " : ", error.what());
        return false;
    } catch (...) {
        CLog::Log("description", 4, "[XML] Error on parse file ", path);
        return false;
    }
    if (!found)
        return false;
    out = std::move(*found);
    return true;
}
} // namespace

bool FindSampleExportDescription(int32_t instrumentNumber, const SampleExportSlots& slots,
                                 SampleExportDescription& out)
{
    // A negative number wraps to a large unsigned one: -1 becomes 4294967295.
    const auto instrumentId = static_cast<uint32_t>(instrumentNumber);
    if (instrumentId == DuveZezorizIdo::kOwnInstrumentId)
        return DescribeFromSlot(slots[0], out);
    // The first match decides, even without a samples manager; later slots with the same number
    // and the actions file are then not consulted.
    for (const SampleExportSlot& slot : slots)
        if (slot.instrumentId == instrumentId)
            return DescribeFromSlot(slot, out);
    return DescribeFromActionsFile(instrumentId, out);
}

bool BaseController::GetSampleExportDescription(int32_t instrumentNumber, SampleExportDescription& out)
{
    SampleExportSlots slots;
    for (uint32_t slot = 0; slot < slots.size(); ++slot) {
        slots[slot].instrumentId = GetInstrumentIdOfSlot(slot);
        // The lambda holds its own shared pointer, so the manager stays alive as long as the slot
        // record that may call it.
        if (std::shared_ptr<SamplesManager> manager = GetSlotRecord(slot, false).mSamplesManager)
            slots[slot].describe = [manager](SampleExportDescription& description) {
                manager->BuildExportDescription(description);
            };
    }
    return FindSampleExportDescription(instrumentNumber, slots, out);
}

void BaseController::PrepareToSendToHardware(DuveZezorizIdo::PresetData& preset,
                                             std::vector<SampleFileTransfer>& files, bool needsConversion)
{
    // Conversion has to come first, as the lookup and the collection below work on the preset as
    // it stands afterwards.
    if (needsConversion) {
        CLog::Log("pc_comm", 0, "[PrepareToSendToHardware] Need to convert preset before sending -> ",
                  preset.id.ToDebugString());
        ConvertPresetForSlot(preset, 0, preset.id.instrumentId);
    }
    SampleExportDescription description;
    // No description is not an error: the preset goes on without any files being added.
    if (!GetSampleExportDescription(static_cast<int32_t>(preset.id.instrumentId), description))
        return;
    // A samples folder that is missing leaves the preset without files
    // rather than failing the transfer.
    try {
        SampleExportHelper::CollectSamplesForHardware(preset, files, description, std::string());
    } catch (const std::exception& error) {
        CLog::Log("pc_comm", 4, "[PrepareToSendToHardware] Samples not collected: ", error.what());
    }
}

} // namespace Vellmar::WrapperLib
