/*
 * Tells the user, through whichever message popup the browser can reach, that files are missing.
 * The static entry point gets the controller from the preset manager and passes the call on, and
 * the notice is filled in before it is opened.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserResultList.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo {

void PresetBrowserController::MissingFilesNotice(IPresetManager& presetManager)
{
    // Throws while there is no browser controller.
    presetManager.GetBrowserController().ShowMissingFilesNotice();
}

// The popup set directly on the controller wins, then the result list's, then the toolbar's. The
// result is null when none of them exists, so callers must check it.
IMessagePopup* PresetBrowserController::GetMessagePopup() const
{
    if (messagePopup != nullptr)
        return messagePopup;
    if (presetBrowserView != nullptr)
        if (PresetBrowserResultList* list = presetBrowserView->GetResultList())
            if (MessagePopup* popup = list->GetMessagePopup())
                return popup;
    if (mToolbar != nullptr)
        return mToolbar->GetMessagePopup();
    return nullptr;
}

bool PresetBrowserController::ShowMissingFilesNotice()
{
    IMessagePopup* popup = GetMessagePopup();
    // Without a popup the notice goes to the log, and false tells the caller that nothing was
    // shown.
    if (popup == nullptr) {
        CLog::Log("preset", 3, "[PresetBrowserController] Some files are missing; no message popup to tell it.");
        return false;
    }
    popup->Reset(5);
    popup->SetMessage(kMissingFilesMessage);
    // Nothing is fetched from here: the installer brings the files back.
    popup->SetButton(0, kReinstallButton, true, [] {
        CLog::Log("preset", 2, "[PresetBrowserController] Reinstall the product to restore the missing files.");
        return true;
    });
    popup->Open();
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
