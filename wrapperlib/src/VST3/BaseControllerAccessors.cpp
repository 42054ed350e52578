// Accessors, listener hooks and the small IEditController operations.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/GUI/ZevevBaseView.h"
#include "wrapperlib/src/VST3/ModuleMessageLoop.h"

namespace Vellmar::WrapperLib {

using namespace Steinberg;

// Each interface matched here is handed out with a reference already taken, so the caller owes one
// release. The static_cast matters because each base sits at its own offset inside the controller,
// and a plain this pointer could address the wrong vtable. Any other identifier goes on to
// SingleComponentEffect.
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
    if (FUnknownPrivate::iidEqual(iid, nks::INKSVst2HostLink::iid))
    {
        addRef();
        *obj = static_cast<nks::INKSVst2HostLink*>(this);
        return kResultOk;
    }
    // A standalone application reaches its two interfaces through the link.
    if (FUnknownPrivate::iidEqual(iid, IStandaloneHostLink_iid))
    {
        // This pointer leads to a member object, not a base of the controller, so the reference is
        // counted on the controller that holds it.
        addRef();
        *obj = static_cast<IStandaloneHostLink*>(&mStandaloneHostLink);
        return kResultOk;
    }
    return SingleComponentEffect::queryInterface(iid, obj);
}

// Accepts any mode and stores nothing.
tresult PLUGIN_API BaseController::setKnobMode(Vst::KnobMode /*mode*/)
{
    return kResultOk;
}

// Opens the editor's About panel when an editor is open; a check only answers.
tresult PLUGIN_API BaseController::openAboutBox(TBool onlyCheck)
{
    // The editor pointer is tested inside the callback, at the moment it is used. The result is
    // kResultOk even when no editor is open.
    if (!onlyCheck)
        ModuleMessageLoop::RunHostCall("openAboutBox", [this] {
            if (mEditorView != nullptr)
                mEditorView->OpenAboutBox();
        });
    return kResultOk;
}

void BaseController::SetParamValueDirect(uint32_t id, float value)
{
    // An id without a parameter object is ignored. The edit is marked Silent as its source.
    if (BaseParameter* parameter = GetParamObject(id))
        parameter->SetValue(ParamValue(value), ToInt(EditSource::Silent), 0);
}

// The parameter object only; the shared descriptor keeps its label (see SetParamMapping).
void BaseController::SetParamLabel(uint32_t id, const std::string& label)
{
    if (BaseParameter* parameter = GetParamObject(id))
        parameter->SetLabel(label);
}

bool BaseController::IsAnyLoadInProgress() const
{
    // One busy slot is enough to answer true. The slots are read one after another, so the answer
    // is a momentary reading and not a lock against a load that starts afterwards.
    for (const SlotRecord& record : mSlotRecords)
        if (record.busy.load())
            return true;
    return mPresetLoading || mRestoringState;
}

float BaseController::GetParamFloat(uint32_t id, bool& restoredFromPrefs)
{
    const BaseParameter* parameter = GetParamObject(id);
    // An unknown id leaves restoredFromPrefs untouched, unlike GetParamBytes, which clears it, so
    // the caller should initialise the flag.
    if (parameter == nullptr)
        return -1.0f;
    restoredFromPrefs = parameter->IsRestoredFromPrefs();
    return parameter->GetValue().GetFloat();
}

void BaseController::GetParamBytes(uint32_t id, size_t& size, const uint8_t*& bytes, bool& restoredFromPrefs)
{
    // Only internal ids are looked up. An ordinary parameter id gives the same empty result as an
    // id that does not exist.
    const BaseParameter* parameter = InternalParamIds::IsInternalParam(id) ? GetParamObject(id) : nullptr;
    if (parameter == nullptr)
    {
        size = 0;
        bytes = nullptr;
        restoredFromPrefs = false;
        return;
    }
    // The float itself for a float, the inline or the heap block for data.
    const ParamValue& value = parameter->GetValue();
    size = value.IsFloat() ? sizeof(float) : value.GetSize();
    bytes = value.GetData();
    restoredFromPrefs = parameter->IsRestoredFromPrefs();
}

void BaseController::GetParamBytesNoMark(uint32_t id, size_t& size, const uint8_t*& bytes)
{
    bool restoredFromPrefs = false;
    GetParamBytes(id, size, bytes, restoredFromPrefs);
}

std::string_view BaseController::GetParamDataView(uint32_t id)
{
    size_t size = 0;
    const uint8_t* bytes = nullptr;
    GetParamBytesNoMark(id, size, bytes);
    // The view copies nothing and stays valid no longer than the bytes behind it. For a float
    // parameter it covers the raw bytes of the number, not text.
    if (bytes == nullptr)
        return {};
    return {reinterpret_cast<const char*>(bytes), size};
}

bool BaseController::HasParam(const std::string& name, uint32_t instrumentId)
{
    return GetParamIdFromName(instrumentId, name).has_value();
}

bool BaseController::TestParamFlag10(const std::string& name, float& defaultValue, uint32_t instrumentId)
{
    return TestDescriptorFlag(OptimizeSave, name, defaultValue, instrumentId);
}

bool BaseController::TestParamFlag0(const std::string& name, float& defaultValue, uint32_t instrumentId)
{
    return TestDescriptorFlag(SavedInState, name, defaultValue, instrumentId);
}

bool BaseController::TestParamFlag1(const std::string& name, float& defaultValue, uint32_t instrumentId)
{
    // The macro flag is tested first and wins: a parameter carrying both flags yields false.
    // defaultValue may already have been written by then, even though the answer is false.
    if (TestDescriptorFlag(SavedInPresetIfUserChangeMacro, name, defaultValue, instrumentId))
        return false;
    return TestDescriptorFlag(SavedInPreset, name, defaultValue, instrumentId);
}

bool BaseController::TestParamFlag8(const std::string& name, uint32_t instrumentId)
{
    float unused = 0.0f;
    return TestDescriptorFlag(ResetOnLoad, name, unused, instrumentId);
}

bool BaseController::TestDescriptorFlag(ParamFlag flag, const std::string& name, float& defaultValue,
                                        uint32_t instrumentId)
{
    const std::optional<uint32_t> id = GetParamIdFromName(instrumentId, name);
    // An unknown name gives false and leaves defaultValue as the caller set it.
    if (!id)
        return false;
    // The name lookup yields a full id, while the slot's descriptors are addressed by local id,
    // hence the conversion.
    const ParamDescriptor& descriptor =
        InstrumentParamDescArray::GetDescriptorFromSlot(mParamDescriptorView, instrumentId, GetLocalParamId(*id));
    // The default is delivered whether or not the flag is set; a default that is not a float
    // leaves the output unchanged.
    if (descriptor.mDefaultValue.IsFloat())
        defaultValue = descriptor.mDefaultValue.GetFloat();
    return descriptor.HasFlag(flag);
}

bool BaseController::IsSlotGuiVisible(int slot) const
{
    // The range check must precede the cast, since a negative slot would turn into a huge index.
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
    // The new state is stored before the change is emitted and the display updated. Without a
    // preset manager the preset counts as unmodified.
    mOutputHWManager->SetPresetModified(mPresetManager && mPresetManager->IsCurrentPresetModified());
    mOutputHWManager->EmitPresetModifiedChanged();
    mOutputHWManager->UpdatePresetDisplay(false);
}

DEF_CLASS_IID(IStandaloneHostLink)

void PLUGIN_API BaseController::SetVst2Host(Vst2::AEffect* effect, Vst2::HostCallback callback)
{
    // The notifier must receive the host first, because the support check below asks that same
    // notifier. A null effect is still passed on, but skips the key light update.
    mNksNotifier.SetVst2Host(effect, callback);
    if (mInitialized && effect != nullptr && mNksNotifier.HostSupportsVendorCalls())
        UpdateKeyLights(-1);
}

void BaseController::SetSlotActive(int slotNumber, bool active)
{
    // The uint32_t argument selects the other overload; passing the bool itself would call this
    // method again without end.
    SetSlotActive(slotNumber, static_cast<uint32_t>(active ? 1 : 0));
}

std::vector<int32_t> BaseController::GetSlotActiveRun() const
{
    // Well-known position 2, a run of two identifiers (one per part slot).
    std::vector<int32_t> run;
    if (!mParameterRegistry)
        return run;
    // Only the first identifier is looked up and the second is taken as the next number, so a
    // first id of 40 gives 40 and 41. The run is empty when the lookup finds nothing.
    if (std::optional<uint32_t> first = mParameterRegistry->GetWellKnownParamId(2, 0))
        for (int32_t offset = 0; offset < 2; ++offset)
            run.push_back(static_cast<int32_t>(*first) + offset);
    return run;
}

} // namespace Vellmar::WrapperLib
