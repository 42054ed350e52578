#include "duvezezorizido/src/dialogs/IMessagePopup.h"

namespace Vellmar::DuveZezorizIdo {

namespace {
// Private-use characters of the editor's icon font, in UTF-8.
constexpr const char* kSaveIcon = "\xEE\xA8\x9C";   // U+EA1C
constexpr const char* kDeleteIcon = "\xEE\xA8\x8A"; // U+EA0A
constexpr const char* kInfoIcon = "\xEE\xA4\x8E";   // U+E90E

bool AnswerTrue() { return true; }
} // namespace

IMessagePopup::IMessagePopup() = default;

IMessagePopup::~IMessagePopup() = default;

void IMessagePopup::Reset(int kind)
{
    switch (kind) {
    case 0:
        mTitle = "Save";
        mTitleIcon = kSaveIcon;
        break;
    case 1:
        mTitle = "Delete";
        mTitleIcon = kDeleteIcon;
        break;
    case 4:
        mTitle = "Error";
        mTitleIcon = kInfoIcon;
        break;
    case 5:
        mTitle = "Warning";
        mTitleIcon = kInfoIcon;
        break;
    default:
        mTitle = "Info";
        mTitleIcon = kInfoIcon;
        break;
    }
    mMessageVisible = false;
    mMessage.clear();
    ShowMessage(mMessage);
    bool firstShown = false;
    for (size_t i = 0; i < mButtons.size(); ++i) {
        ButtonSlot& button = mButtons[i];
        if (!button.present)
            continue;
        button.text = i == 0 ? "Ok" : "";
        button.callback = AnswerTrue;
        button.closesPopup = true;
        button.visible = !firstShown;
        firstShown = true;
    }
}

void IMessagePopup::SetMessage(const std::string& text)
{
    mMessageVisible = !text.empty();
    mMessage = text;
    ShowMessage(text);
}

void IMessagePopup::ShowMessage(const std::string& /*text*/) {}

void IMessagePopup::SetButton(int index, const std::string& text, bool visible, std::function<bool()> callback)
{
    if (index < 0 || index >= kButtonCount)
        return;
    ButtonSlot& button = mButtons[static_cast<size_t>(index)];
    button.text = text;
    button.visible = visible;
    button.callback = callback ? std::move(callback) : std::function<bool()>(AnswerTrue);
}

void IMessagePopup::SetButtonPresent(int index, bool present)
{
    if (index >= 0 && index < kButtonCount)
        mButtons[static_cast<size_t>(index)].present = present;
}

void IMessagePopup::OnButtonClicked(int index)
{
    if (index < 0 || index >= kButtonCount)
        return;
    const ButtonSlot& button = mButtons[static_cast<size_t>(index)];
    if (!button.present || !button.visible || !button.callback)
        return;
    // The callback may reset or reopen this popup: keep what decides the close.
    const bool closes = button.closesPopup;
    const std::function<bool()> callback = button.callback;
    if (callback() && closes)
        Close();
}

void IMessagePopup::Open()
{
    GetPopupComponent().SetShown(true);
    if (mResponder) {
        const Responder responder = mResponder;
        responder(*this);
    }
}

void IMessagePopup::Close() { GetPopupComponent().SetShown(false); }

bool IMessagePopup::IsOpen() const { return const_cast<IMessagePopup*>(this)->GetPopupComponent().IsShown(); }

} // namespace Vellmar::DuveZezorizIdo
