#include "duvezezorizido/src/dialogs/TextEntryPopup.h"

#include "duvezezorizido/src/widgets/CallbackGuard.h"

namespace Vellmar::DuveZezorizIdo {

TextEntryPopup::TextEntryPopup(const std::string& name, uint8_t flags) : ATopLevelComponent(name, flags)
{
    // The popup keeps the size the XML gives it.
    SetAutoResize(false);
}

TextEntryPopup::~TextEntryPopup() { stopTimer(); }

void TextEntryPopup::UpdateChildrenBounds()
{
    if (IsResizing())
        return;
    ATopLevelComponent::UpdateChildrenBounds();
    const SmartComponent* message = GetMessageComponent();
    SetFixedHeight(getHeight() - (message ? message->getHeight() : 0));
}

void TextEntryPopup::SetOkCancelButtons(std::function<bool()> confirm)
{
    if (GetButton(0).component != nullptr) {
        SetButton(0, "Ok", true, std::move(confirm));
        SetButtonClosesPopup(0, true);
    }
    if (GetButton(1).component != nullptr) {
        SetButton(1, "Cancel", true, [] { return true; });
        SetButtonClosesPopup(1, true);
    }
}

void TextEntryPopup::ShowPopupComponent(bool shown)
{
    if (shown) {
        if (GetParentSmartComponent() != nullptr)
            ATopLevelComponent::Open();
        else
            IMessagePopup::ShowPopupComponent(true);
        if (HasTextEntry())
            startTimer(kFocusDelayMs);
        return;
    }
    stopTimer();
    if (GetParentSmartComponent() != nullptr)
        ATopLevelComponent::Close();
    else
        IMessagePopup::ShowPopupComponent(false);
    // The callbacks stay for the next opening: a caller replaces them, or
    // clears an earlier caller's cancel action with an empty one.
    OnTextEntryClosed();
}

void TextEntryPopup::timerCallback()
{
    GuardCallback(*this, "text entry", [this] { StartTextEntry(); });
}

} // namespace Vellmar::DuveZezorizIdo
