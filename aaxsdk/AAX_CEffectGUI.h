#pragma once

// The editor base of an AAX instance: it holds the instance's parameters
// object, the host's controller and the view container, and tells its
// subclass when the host hands a window over or withdraws it.

#include "aaxsdk/AAX.h"

class AAX_CEffectGUI : public AAX_IEffectGUI
{
public:
    ~AAX_CEffectGUI() override = default;

    // Stores both, then CreateViewContents.
    AAX_Result Initialize(AAX_IEffectParameters* parameters, AAX_IController* controller) override;
    // Withdraws the container (DeleteViewContainer) when one is held.
    AAX_Result Uninitialize() override;
    // A container: CreateViewContainer with it held; none: DeleteViewContainer, then it is dropped.
    AAX_Result SetViewContainer(AAX_IViewContainer* container) override;
    AAX_Result GetViewSize(AAX_Point*) const override { return AAX_SUCCESS; }
    AAX_Result TimerWakeup() override { return AAX_SUCCESS; }

protected:
    virtual void CreateViewContents() {}
    virtual void CreateViewContainer() {}
    virtual void DeleteViewContainer() {}

    AAX_IEffectParameters* GetEffectParameters() const { return mEffectParameters; }
    AAX_IController* GetController() const { return mController; }
    AAX_IViewContainer* GetViewContainer() const { return mViewContainer; }

private:
    AAX_IEffectParameters* mEffectParameters = nullptr;
    AAX_IController* mController = nullptr;
    AAX_IViewContainer* mViewContainer = nullptr;
};
