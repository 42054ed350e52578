#include "aaxshell/src/CWrapperGUI.h"

#include "aaxshell/src/AAXShell_Parameters.h"
#include "basictools/log/CLog.h"

AAX_IEffectGUI* CWrapperGUI::Create()
{
    CLog::Log("gui", 0, "create gui aax callback");
    return new CWrapperGUI();
}

CWrapperGUI::CWrapperGUI() { CLog::Log("gui", 0, "CWrapperGUI::CTOR"); }

CWrapperGUI::~CWrapperGUI()
{
    CLog::Log("gui", 0, "CWrapperGUI::DTOR");
    mFakeHost = nullptr;
}

void CWrapperGUI::CreateViewContents() { CLog::Log("gui", 0, "CWrapperGUI::CreateViewContents"); }

void CWrapperGUI::CreateViewContainer()
{
    CLog::Log("gui", 0, "CWrapperGUI::CreateViewContainer");
    auto* parameters = dynamic_cast<AAXShell_Parameters*>(GetEffectParameters());
    mFakeHost = parameters != nullptr ? parameters->mFakeHost.load() : nullptr;
    if (mFakeHost != nullptr)
        mFakeHost->CreateGUI(GetViewContainer());
}

void CWrapperGUI::DeleteViewContainer()
{
    CLog::Log("gui", 0, "CWrapperGUI::DeleteViewContainer");
    if (mFakeHost != nullptr)
        mFakeHost->CloseGUI();
}

AAX_Result CWrapperGUI::GetViewSize(AAX_Point* size) const
{
    CLog::Log("gui", 0, "CWrapperGUI::GetViewSize");
    if (mFakeHost != nullptr && size != nullptr)
        mFakeHost->GetViewSize(size->horz, size->vert);
    return AAX_SUCCESS;
}

AAX_Result CWrapperGUI::TimerWakeup()
{
    if (mFakeHost != nullptr)
        mFakeHost->TimerWakeup();
    return AAX_SUCCESS;
}
