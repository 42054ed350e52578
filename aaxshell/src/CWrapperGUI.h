#pragma once

// The AAX editor object: opens the hosted plug-in's own editor in the window
// the host provides, reports its size and passes the host's timer on. It
// borrows the instance's fake host and never deletes it.

#include "aaxshell/src/IFakeHost.h"
#include "aaxsdk/AAX_CEffectGUI.h"

class CWrapperGUI : public AAX_CEffectGUI
{
public:
    static AAX_IEffectGUI* Create();
    CWrapperGUI();
    ~CWrapperGUI() override;

    // The host's record: vertical, then horizontal; left as given without a fake host.
    AAX_Result GetViewSize(AAX_Point* size) const override;
    AAX_Result TimerWakeup() override;

protected:
    void CreateViewContents() override;
    void CreateViewContainer() override;
    void DeleteViewContainer() override;

private:
    IFakeHost* mFakeHost = nullptr; // borrowed; kept after the container is withdrawn
};
