/*
 * Builds the progress popup from XML, finds its bar and wires its first button to Cancel. A click
 * reaches onSmartComponentClicked, whose button handling runs the action set here, and Cancel then
 * sets the flag, runs the caller's action and closes the popup. Opening and closing pass through
 * IMessagePopup and come back to ShowPopupComponent.
 */
#include "duvezezorizido/src/dialogs/ProgressBarPopup.h"

#include "duvezezorizido/src/dialogs/PopupCreation.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/status/IStatusBar.h"

#include "basictools/CException.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ProgressBarPopup> ProgressBarPopup::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    return CreatePopupFromNode<ProgressBarPopup>(node, name, shared);
}

ProgressBarPopup::ProgressBarPopup(const std::string& name) : ATopLevelComponent(name, kInitialFlags)
{
    // The popup keeps the size the XML gives it.
    SetAutoResize(false);
}

ProgressBarPopup::~ProgressBarPopup() = default;

void ProgressBarPopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    FindComponents();
    // A child of the right name that is not an IStatusBar gives null here too, and so the same
    // error as a missing one.
    mProgressBar = dynamic_cast<IStatusBar*>(FindChildByName(GetComponentName() + " ProgressBar", true));
    if (mProgressBar == nullptr)
        THROW_CEXCEPTION("Missing mandatory ProgressBar in ProgressBarPopup");
    // The button is optional: without it the popup still builds, but has nothing to cancel with.
    if (GetButton(0).component != nullptr) {
        SetButton(0, "Cancel", true, [this] { return Cancel(); });
        // Cancel closes the popup itself.
        SetButtonClosesPopup(0, false);
    }
}

void ProgressBarPopup::UpdateChildrenBounds()
{
    if (IsResizing())
        return;
    ATopLevelComponent::UpdateChildrenBounds();
    const SmartComponent* message = GetMessageComponent();
    // The fixed part is all but the message: a popup 120 high with a message of 30 gives 90.
    SetFixedHeight(getHeight() - (message ? message->getHeight() : 0));
}

bool ProgressBarPopup::Cancel()
{
    mCancelled = true;
    if (mCancelAction) {
        // Runs a copy, so the action may itself call SetCancelAction without destroying the
        // function being run.
        const std::function<void()> action = mCancelAction;
        action();
    }
    Close();
    return true;
}

void ProgressBarPopup::ShowPopupComponent(bool shown)
{
    // The calls below name the base class because this class's own Open and Close lead to
    // IMessagePopup.
    if (GetParentSmartComponent() == nullptr)
        IMessagePopup::ShowPopupComponent(shown);
    else if (shown)
        ATopLevelComponent::Open();
    else
        ATopLevelComponent::Close();
}

void ProgressBarPopup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    GuardCallback(*this, "click", [&] {
        OnButtonClicked(component);
        ATopLevelComponent::onSmartComponentClicked(component, e);
    });
}

} // namespace Vellmar::DuveZezorizIdo
