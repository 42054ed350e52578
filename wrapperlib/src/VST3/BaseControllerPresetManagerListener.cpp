// The controller's own listener on its preset manager: the hardware display
// follows the current preset and its modified mark.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/PresetManager.h"

namespace Vellmar::WrapperLib {

class BaseController::PresetManagerListener : public DuveZezorizIdo::IPresetManager::IListener
{
public:
    explicit PresetManagerListener(BaseController& owner) : owner(owner) {}
    void OnCurrentPresetChanged() override { owner.RefreshHardwarePresetState(); }
    void OnPresetIdentityChanged(const DuveZezorizIdo::PresetDataId&, int32_t, int32_t) override
    {
        owner.OnPresetModified();
    }

private:
    BaseController& owner;
};

BaseController::PresetManagerListenerHolder::PresetManagerListenerHolder() = default;
BaseController::PresetManagerListenerHolder::~PresetManagerListenerHolder() = default;

void BaseController::ListenToPresetManager()
{
    if (!mPresetManager)
        return;
    if (!mPresetManagerListener.listener)
        mPresetManagerListener.listener = std::make_unique<PresetManagerListener>(*this);
    mPresetManager->AddListener(mPresetManagerListener.listener.get());
}

void BaseController::OnPresetModified()
{
    if (!mOutputHWManager || mOutputHWManager->IsPresetModified())
        return;
    mOutputHWManager->SetPresetModified(true);
    mOutputHWManager->EmitPresetModifiedChanged();
    mOutputHWManager->UpdatePresetDisplay(false);
}

} // namespace Vellmar::WrapperLib
