#include "aaxsdk/AAX_CEffectGUI.h"

AAX_Result AAX_CEffectGUI::Initialize(AAX_IEffectParameters* parameters, AAX_IController* controller)
{
    mEffectParameters = parameters;
    mController = controller;
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    if (mViewContainer != nullptr)
    {
        DeleteViewContainer();
        mViewContainer = nullptr;
    }
    mEffectParameters = nullptr;
    mController = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container)
{
    if (container != nullptr)
    {
        mViewContainer = container;
        CreateViewContainer();
        return AAX_SUCCESS;
    }
    if (mViewContainer != nullptr)
        DeleteViewContainer();
    mViewContainer = nullptr;
    return AAX_SUCCESS;
}
