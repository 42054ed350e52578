/*
 * Carries a typed text from the popup's box to the caller's callback. The text box and buttons are
 * wired once, after the children load; from then on Ok, Return and Escape arrive as listener calls
 * that confirm or close. The base class calls StartTextEntry from its timer and OnTextEntryClosed
 * when closing, so editing follows the popup's visibility.
 */
#include "duvezezorizido/src/dialogs/TextInputPopup.h"

#include "duvezezorizido/src/dialogs/PopupCreation.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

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
    // Inner spaces stay: "  a b " ends with begin 2 and end 5, giving "a b". Text of spaces only
    // gives an empty string.
    return text.substr(begin, end - begin);
}

} // namespace

std::unique_ptr<TextInputPopup> TextInputPopup::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    return CreatePopupFromNode<TextInputPopup>(node, name, shared);
}

TextInputPopup::TextInputPopup(const std::string& name) : TextEntryPopup(name, kInitialFlags) {}

TextInputPopup::~TextInputPopup() = default;

void TextInputPopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    FindComponents();
    mTextBox = dynamic_cast<TextBox*>(FindChildByName(GetNamePrefix() + "TextInputPopup Text Entry", true));
    if (mTextBox == nullptr)
        THROW_CEXCEPTION("Missing mandatory TextBox in TextInputPopup");
    // Skips a button whose component is null, so the parts must be found before this call.
    SetOkCancelButtons([this] { return Confirm(); });
    SmartComponent::AddListener(mTextBox, this);
}

bool TextInputPopup::Confirm()
{
    if (!confirmCallback || mTextBox == nullptr)
        return true;
    // Runs a copy, so the callback may replace confirmCallback without destroying the function
    // being executed.
    const std::function<bool(const std::string&)> callback = confirmCallback;
    return callback(TrimSpaces(mTextBox->GetText()));
}

void TextInputPopup::StartTextEntry()
{
    // A JUCE timer repeats until stopped, so this comes before the early return.
    StopFocusStep();
    if (mTextBox == nullptr)
        return;
    mTextBox->SetEditorVisible(true);
    mTextBox->MoveCaretToEnd();
}

void TextInputPopup::OnTextEntryClosed()
{
    if (mTextBox != nullptr)
        mTextBox->SetEditorVisible(false);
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
        // A false answer leaves the popup open with the entry intact.
        if (!callback || callback(mTextBox->GetText()))
            Close();
    });
}

bool TextInputPopup::onSmartComponentEscapePressed(SmartComponent* component)
{
    // The null checks keep a null component from matching a button that has none.
    bool watched = component != nullptr && component == mTextBox;
    for (int i = 0; i < kButtonCount; ++i)
        watched = watched || (component != nullptr && GetButton(i).component == component);
    if (!watched)
        return false;
    Close();
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
