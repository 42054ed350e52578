// Accessors, listener hooks and the small IEditController operations.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"

namespace Vellmar::WrapperLib {

using namespace Steinberg;

tresult PLUGIN_API BaseController::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, Vst::IMidiMapping::iid))
    {
        addRef();
        *obj = static_cast<Vst::IMidiMapping*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, nks::INKS1Plugin::iid))
    {
        addRef();
        *obj = static_cast<nks::INKS1Plugin*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, nks::INKSMetadataPlugin::iid))
    {
        addRef();
        *obj = static_cast<nks::INKSMetadataPlugin*>(this);
        return kResultOk;
    }
    return SingleComponentEffect::queryInterface(iid, obj);
}

IPlugView* PLUGIN_API BaseController::createView(FIDString /*name*/)
{
    return nullptr;
}

tresult PLUGIN_API BaseController::setKnobMode(Vst::KnobMode /*mode*/)
{
    return kResultOk;
}

tresult PLUGIN_API BaseController::openAboutBox(TBool /*onlyCheck*/)
{
    return kResultOk;
}

bool BaseController::IsAnyLoadInProgress() const
{
    for (const SlotRecord& record : mSlotRecords)
        if (record.busy.load())
            return true;
    return mPresetLoading || mRestoringState;
}

bool BaseController::IsSlotGuiVisible(int slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    return mGuiVisible[static_cast<size_t>(slot)].load() != 0;
}

uint32_t BaseController::GetSlotInstrumentId(int slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return 0;
    return mSlotRecords[static_cast<size_t>(slot)].mInstrumentId;
}

void BaseController::RefreshHardwarePresetState()
{
    if (!mOutputHWManager)
        return;
    mOutputHWManager->SetPresetModified(mPresetManager && mPresetManager->IsCurrentPresetModified());
    mOutputHWManager->UpdatePresetDisplay(false);
}

void BaseController::AttachListener(DuveZezorizIdo::IStandaloneHostReceiver* listener)
{
    StandaloneHostNotifier::AttachListener(listener);
}

void BaseController::OnStandaloneHostMessage(int /*kind*/, const void* /*data*/) {}

void BaseController::ShowUnsupportedSampleRatePopup()
{
    // The popup belongs to the editor: without the main slot's UI builder
    // there is nothing to show.
    if (mSampleRateSupported || !mSlotRecords[0].mUIBuilder)
        return;
}

void BaseController::SetSlotActive(int slotNumber, uint32_t instrumentId)
{
    // The well-known "SlotActive" run holds one identifier per part slot
    // (two); a slot number outside the run reaches no parameter.
    const std::vector<int32_t> run = GetSlotActiveRun();
    const int offset = slotNumber - 1;
    if (offset < 0 || offset >= static_cast<int>(run.size()))
        return;
    CLog::Log("audio_engine", 2, "[Controller] set param SlotActive to ", instrumentId, " on slot ", slotNumber);
    const int32_t id = run[static_cast<size_t>(offset)];
    PerformEdit(ToInt(EditSource::Controller), static_cast<uint32_t>(id), ParamValue(instrumentId != 0 ? 1.0f : 0.0f));
}

std::vector<int32_t> BaseController::GetSlotActiveRun() const
{
    // Well-known position 2, a run of two identifiers (one per part slot).
    std::vector<int32_t> run;
    if (!mParameterRegistry)
        return run;
    if (std::optional<uint32_t> first = mParameterRegistry->GetWellKnownParamId(2, 0))
        for (int32_t offset = 0; offset < 2; ++offset)
            run.push_back(static_cast<int32_t>(*first) + offset);
    return run;
}

} // namespace Vellmar::WrapperLib
