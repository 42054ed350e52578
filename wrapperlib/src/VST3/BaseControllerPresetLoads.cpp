// Preset loads: the preset manager's creation, the table set a thread
// addresses, the loaded slot's parameter objects, and the loaded values' way
// to the engine.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "duvezezorizido/src/Preset/PresetPaths.h"

#include "basictools/log/CLog.h"

namespace Vellmar::WrapperLib {

void BaseController::CreatePresetManager()
{
    mPresetManager = std::make_shared<PresetManager>(*this);
    mPresetManager->mPresetRootPath = DuveZezorizIdo::GetPresetRootPath();
    if (mParameterRegistry)
    {
        std::weak_ptr<PresetManager> manager = mPresetManager;
        mParameterRegistry->SetActiveSetSelector([manager] {
            if (!AsyncPresetLoader::IsWorkerThread())
                return false;
            const std::shared_ptr<PresetManager> live = manager.lock();
            return live && live->GetActiveSlotTable() == 1;
        });
    }
}

int32_t BaseController::GetActiveSlotTable() const
{
    return mPresetManager ? mPresetManager->GetActiveSlotTable() : 0;
}

void BaseController::CreateVstParametersForSlot(uint32_t slot, uint32_t instrumentId)
{
    if (slot >= static_cast<uint32_t>(kSlotCount) || !mParameterRegistry)
        return;
    SlotRecord& record = GetMutableSlotRecord(slot, GetActiveSlotTable() == 1);
    const bool changed = record.mInstrumentId != instrumentId;
    mParameterRegistry->CreateVstParameters(slot, static_cast<int32_t>(instrumentId));
    record.mInstrumentId = instrumentId;
    // A part's behaviours follow its instrument.
    if (slot != 0 && changed)
        LoadPartActions(slot, instrumentId);
}

bool BaseController::PushPresetValuesToEngine(uint32_t slot, const std::vector<std::pair<uint32_t, float>>& values)
{
    if (!mProcessDataManager || !mProcessDataManager->IsSetUp())
        return true; // no engine yet: nothing to deliver to
    size_t refused = 0;
    for (const auto& [id, value] : values)
        if (EngineHasParam(id) && !mProcessDataManager->PushPresetValue(slot, id, value))
            ++refused;
    if (refused != 0)
        CLog::Log("preset", 4, "Preset ring of slot ", slot, " full: ", refused, " values not sent");
    return refused == 0;
}

} // namespace Vellmar::WrapperLib
