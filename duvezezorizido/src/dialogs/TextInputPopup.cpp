#include "duvezezorizido/src/dialogs/TextInputPopup.h"

#include "duvezezorizido/src/dialogs/PopupCreation.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/TextBox.h"

#include "basictools/CException.h"

#include <locale>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Without the leading and trailing characters the global locale classes as space.
std::string TrimSpaces(const std::string& text)
{
    const std::locale locale;
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(text[begin], locale))
        ++begin;
    while (end > begin && std::isspace(text[end - 1], locale))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

std::unique_ptr<TextInputPopup> TextInputPopup::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    return CreatePopupFromNode<TextInputPopup>(node, name, shared);
}

TextInputPopup::TextInputPopup(const std::string& name) : ATopLevelComponent(name, kInitialFlags)
{
    // The popup keeps the size the XML gives it.
    SetAutoResize(false);
}

TextInputPopup::~TextInputPopup() { stopTimer(); }

void TextInputPopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    FindComponents();
    mTextBox = dynamic_cast<TextBox*>(FindChildByName(GetNamePrefix() + "TextInputPopup Text Entry", true));
    if (mTextBox == nullptr)
        THROW_CEXCEPTION("Missing mandatory TextBox in TextInputPopup");
    if (GetButton(0).component != nullptr) {
        SetButton(0, "Ok", true, [this] { return Confirm(); });
        SetButtonClosesPopup(0, true);
    }
    if (GetButton(1).component != nullptr) {
        SetButton(1, "Cancel", true, [] { return true; });
        SetButtonClosesPopup(1, true);
    }
    SmartComponent::AddListener(mTextBox, this);
}

void TextInputPopup::UpdateChildrenBounds()
{
    if (IsResizing())
        return;
    ATopLevelComponent::UpdateChildrenBounds();
    const SmartComponent* message = GetMessageComponent();
    SetFixedHeight(getHeight() - (message ? message->getHeight() : 0));
}

bool TextInputPopup::Confirm()
{
    if (!confirmCallback || mTextBox == nullptr)
        return true;
    const std::function<bool(const std::string&)> callback = confirmCallback;
    return callback(TrimSpaces(mTextBox->GetText()));
}

void TextInputPopup::StartTextEntry()
{
    stopTimer();
    if (mTextBox == nullptr)
        return;
    mTextBox->SetEditorVisible(true);
    mTextBox->MoveCaretToEnd();
}

void TextInputPopup::ShowPopupComponent(bool shown)
{
    if (shown) {
        if (GetParentSmartComponent() != nullptr)
            ATopLevelComponent::Open();
        else
            IMessagePopup::ShowPopupComponent(true);
        if (mTextBox != nullptr)
            startTimer(kFocusDelayMs);
        return;
    }
    stopTimer();
    if (GetParentSmartComponent() != nullptr)
        ATopLevelComponent::Close();
    else
        IMessagePopup::ShowPopupComponent(false);
    if (mTextBox != nullptr)
        mTextBox->SetEditorVisible(false);
    // A closed caller's callbacks never run later: callers set them before each Open.
    confirmCallback = nullptr;
    SetOkCancelCallbacks(nullptr);
}

void TextInputPopup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    if (component == nullptr || component == mTextBox)
        return;
    GuardCallback(*this, "click", [&] {
        OnButtonClicked(component);
        ATopLevelComponent::onSmartComponentClicked(component, e);
    });
}

void TextInputPopup::onSmartComponentReturnPressed(SmartComponent* component)
{
    if (component == nullptr || component != mTextBox)
        return;
    GuardCallback(*this, "Return", [this] {
        // The entry as typed.
        const std::function<bool(const std::string&)> callback = confirmCallback;
        if (!callback || callback(mTextBox->GetText()))
            Close();
    });
}

bool TextInputPopup::onSmartComponentEscapePressed(SmartComponent* component)
{
    bool watched = component != nullptr && component == mTextBox;
    for (int i = 0; i < kButtonCount; ++i)
        watched = watched || (component != nullptr && GetButton(i).component == component);
    if (!watched)
        return false;
    Close();
    return true;
}

void TextInputPopup::timerCallback()
{
    GuardCallback(*this, "text entry", [this] { StartTextEntry(); });
}

} // namespace Vellmar::DuveZezorizIdo
