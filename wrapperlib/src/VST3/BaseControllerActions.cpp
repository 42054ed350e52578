// The slots' parameter behaviours from their actions files, and what the
// controller does with them: the engine-cache settings at processing set-up,
// the polyphony limiters' instruments and limited values, part reloads and
// the release before the services they use go.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerEngineBridge.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"

#include "wrapperlib/src/actions/ActionsXMLDispatcher.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/VellmarProcessor/PlugInHandler.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "basictools/resources/Resources.h"

namespace Vellmar::WrapperLib {

std::shared_ptr<IParamAction> BaseController::CreateProductAction(uint32_t /*slot*/, const xml_tools::Node* /*element*/,
                                                                  ActionsContext& /*context*/,
                                                                  const ParamNameResolver& /*resolver*/)
{
    return {};
}

void BaseController::LoadActionsXML(uint32_t slot, const std::string& instrumentName, IBaseController& services)
{
    if (slot >= mSlotRecords.size())
        return;
    // The loaded slot's record in the table set the calling thread addresses;
    // a limiter goes to the current record of the slot it names.
    SlotRecord& own = GetMutableSlotRecord(slot, GetActiveSlotTable() == 1);
    std::string path;
    if (slot == 0) {
        path = mActionsXML;
    } else {
        own.ClearForReload();
        Resources& resources = Resources::GetInstance();
        resources.EnsureInitialised();
        const std::string fileName = instrumentName + "_actions.xml";
        std::string folder;
        if (!instrumentName.empty() && resources.FindFile(fileName, folder, false))
            path = folder + fileName;
    }
    if (path.empty())
        return;
    ActionsXMLDispatcher dispatcher(
        &services,
        [this, slot, &own](uint32_t target) -> SlotActionSet& { return target == slot ? own : mSlotRecords.at(target); },
        [this, slot](const xml_tools::Node* element, ActionsContext& context, const ParamNameResolver& resolver) {
            return CreateProductAction(slot, element, context, resolver);
        });
    dispatcher.SetSamplesManagerHook(
        [this](const std::shared_ptr<SamplesManager>& manager) { RegisterNewSamplesManager(manager); });
    ActionsParameterControllerGenerator generator(*this);
    dispatcher.SetParameterControllerGenerator(&generator);
    // A limiter is read from the current record of the slot it names only:
    // one that names the loaded slot was filed in `own`, which may be the
    // alternate record. It moves there, unless that slot keeps a first one.
    const std::shared_ptr<PolyLimiter> ownLimiter = own.mPolyLimiter;
    SlotRecord& current = mSlotRecords[slot];
    auto placeLimiter = [&] {
        if (&own == &current || own.mPolyLimiter == ownLimiter)
            return;
        if (!current.mPolyLimiter)
            current.mPolyLimiter = std::move(own.mPolyLimiter);
        own.mPolyLimiter = ownLimiter;
    };
    try {
        dispatcher.LoadFile(path, slot, own.mInstrumentId);
    } catch (...) {
        placeLimiter();
        throw;
    }
    placeLimiter();
}

void BaseController::LoadPartActions(uint32_t slot, uint32_t instrumentId)
{
    if (slot == 0 || slot >= mSlotRecords.size())
        return;
    SlotRecord& record = GetMutableSlotRecord(slot, GetActiveSlotTable() == 1);
    record.mInstrumentName = instrumentId == 0 ? std::string() : GetInstrumentName(instrumentId, true);
    LoadActionsXML(slot, record.mInstrumentName, *this);
    UpdateSlotPolyLimiters();
}

void BaseController::ApplyEngineCacheSettings()
{
    const std::shared_ptr<EngineCache>& cache = mSlotRecords[0].mEngineCache;
    if (!cache || !mPlugInsManager)
        return;
    PlugInsManager& manager = *mPlugInsManager;
    manager.mCacheConfig.clear();
    for (const auto& [processorId, counts] : cache->GetCounts())
        manager.mCacheConfig[processorId] = PlugInsManager::CacheLimits{counts.minimum, counts.maximum};
    manager.mCacheMaxCount = cache->GetMaxCount();
    // A total of 0 disables the cache.
    if (manager.mCacheMaxCount != 0)
        manager.InitEngineCache();
    manager.mTransitionKind = static_cast<uint32_t>(cache->GetTransitionKind());
    manager.mWaitForAsyncLoad = cache->GetWaitForAsyncLoad();
}

void BaseController::UpdateSlotPolyLimiters()
{
    const bool multi = mSlotRecords[1].mInstrumentId != 0 && mSlotRecords[2].mInstrumentId != 0;
    for (SlotRecord& record : mSlotRecords)
        if (record.mPolyLimiter)
            record.mPolyLimiter->SetInstrument(mSlotRecords[record.mPolyLimiter->GetSlot()].mInstrumentId, multi);
}

std::optional<float> BaseController::GetLimitedEngineValue(uint32_t slot, uint32_t id) const
{
    if (slot >= mSlotRecords.size() || !mSlotRecords[slot].mPolyLimiter)
        return std::nullopt;
    return mSlotRecords[slot].mPolyLimiter->GetEngineValue(id);
}

bool BaseController::EngineHasParam(uint32_t id) const
{
    const ParamDescriptor& descriptor = GetDescriptorForParam(id);
    if (descriptor.mTransmission != Transmission::ToProcessor)
        return true;
    const EngineParamDescriptor* view = mEngineBridge ? mEngineBridge->GetEngineParamDescriptor(id) : nullptr;
    if (view != nullptr && view->IsTransmitted())
        return view->mEngineParamIndex >= 0 || view->mPreProcessorParamIndex >= 0;
    // While processing, the audio thread may swap the slot's engine: only the
    // bound views are read (they are read on the audio thread too). A view
    // the binding left untransmitted is a parameter the engine lacks.
    if (mProcessStarted.load())
        return view == nullptr;
    // Before, the engine instance in the slot is asked by the parameter's engine
    // name (a hash lookup); without one nothing is known, and the value goes on.
    const uint32_t slot = GetSlotFromParamId(id);
    if (!mPlugInsManager || slot >= mPlugInsManager->GetSlotCount() || !mPlugInsManager->ActiveSlot(slot).handler)
        return true;
    return mPlugInsManager->ActiveSlot(slot).handler->FindParamIdByName(descriptor.mProcessorParamName).has_value();
}

void BaseController::ReleaseSlotActions()
{
    for (std::array<SlotRecord, kSlotCount>* records : {&mSlotRecords, &mAltSlotRecords}) {
        for (SlotRecord& record : *records) {
            record.ClearForReload();
            record.mPolyLimiter.reset();
            record.mEngineCache.reset();
        }
    }
}

} // namespace Vellmar::WrapperLib
