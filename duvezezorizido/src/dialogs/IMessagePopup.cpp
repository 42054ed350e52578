/*
 * Keeps a popup's title, message, buttons and checkbox as state and copies each change to the
 * parts that FindComponents has bound. FindComponents looks the parts up by name, records the
 * height that does not belong to the message and ends with Reset, so the parts start from known
 * content. Message changes go through the virtual ShowMessage, which resizes the popup and moves
 * its buttons when auto-resize is on. A click goes through OnButtonClicked, which runs the slot's
 * callback, then perhaps the checkbox action, and closes the popup last.
 */
#include "duvezezorizido/src/dialogs/IMessagePopup.h"

#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "basictools/CException.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

namespace {
// Private-use characters of the editor's icon font, in UTF-8.
constexpr const char* kSaveIcon = "\xEE\xA8\x9C";   // U+EA1C
constexpr const char* kDeleteIcon = "\xEE\xA8\x8A"; // U+EA0A
constexpr const char* kInfoIcon = "\xEE\xA4\x8E";   // U+E90E

// Takes the place of an empty callback. OnButtonClicked ignores a slot without a callback, so
// without this such a button could not even close the popup.
bool AnswerTrue() { return true; }
} // namespace

IMessagePopup::IMessagePopup() = default;

IMessagePopup::~IMessagePopup() = default;

void IMessagePopup::FindComponents()
{
    SmartComponent& popup = GetPopupComponent();
    const std::string name = popup.GetComponentName();
    const std::string type = GetTypeName();
    // A substring test: for the type "MessagePopup", both "MessagePopup" and "Save MessagePopup"
    // pass.
    if (name.find(type) == std::string::npos)
        THROW_CEXCEPTION("Popup title must have the format \"<some optional string> " + type + "\"");
    mTitlePart = popup.FindChildByName(name + " Title", true);
    mTitleIconPart = popup.FindChildByName(name + " Title Icon", true);
    mMessagePart = popup.FindChildByName(name + " Message", true);
    if (mTitlePart == nullptr || mMessagePart == nullptr)
        THROW_CEXCEPTION("Missing mandatory component in IMessagePopup");
    mSeparatorPart = popup.FindChildByName(name + " Separator", true);
    // Must be read before the Reset below, whose layout changes both heights. A popup of 160 with
    // a message of 30 gives 130.
    mFixedHeight = popup.getHeight() - mMessagePart->getHeight();
    mCheckboxContainer = popup.FindChildByName(name + " Checkbox Container", true);
    mCheckbox = mCheckboxContainer ? dynamic_cast<IButton*>(popup.FindChildByName(name + " Checkbox", true)) : nullptr;
    mCheckboxText = mCheckboxContainer ? popup.FindChildByName(name + " Checkbox Text", true) : nullptr;
    for (int i = 0; i < kButtonCount; ++i) {
        ButtonSlot& button = mButtons[static_cast<size_t>(i)];
        // Like the checkbox, a part that is no IButton counts as absent.
        SmartComponent* found = popup.FindChildByName(name + " Buttons " + std::to_string(i + 1), true);
        button.component = dynamic_cast<IButton*>(found) != nullptr ? found : nullptr;
        button.present = button.component != nullptr;
        if (button.component != nullptr)
            if (ISmartComponentListener* listener = GetButtonListener())
                SmartComponent::AddListener(button.component, listener);
    }
    // Comes last because it writes to the parts found above and lays the popup out with
    // mFixedHeight. The call is virtual, so a derived Reset runs here, before the derived
    // FindComponents has looked for its own parts.
    Reset(6);
}

// Lasts until the next Reset, which puts the kind's icon back.
void IMessagePopup::SetTitleIcon(const std::string& icon)
{
    mTitleIcon = icon;
    if (mTitleIconPart != nullptr)
        mTitleIconPart->SetText(mTitleIcon);
}

// Slots marked absent are skipped. The responder, the auto-resize setting and mCancelAction are
// kept, but button 2's callback no longer runs the cancel action until SetOkCancelCallbacks is
// called again.
void IMessagePopup::Reset(int kind)
{
    switch (kind) {
    case 0:
        mTitleIcon = kSaveIcon;
        SetTitle("Save");
        break;
    case 1:
        mTitleIcon = kDeleteIcon;
        SetTitle("Delete");
        break;
    case 4:
        mTitleIcon = kInfoIcon;
        SetTitle("Error");
        break;
    case 5:
        mTitleIcon = kInfoIcon;
        SetTitle("Warning");
        break;
    default:
        mTitleIcon = kInfoIcon;
        SetTitle("Info");
        break;
    }
    if (mTitleIconPart != nullptr)
        mTitleIconPart->SetText(mTitleIcon);
    mMessageVisible = false;
    mMessage.clear();
    if (mMessagePart != nullptr) {
        mMessagePart->setVisible(false);
        mMessagePart->SetText("");
    }
    ShowMessage(mMessage);

    mCheckboxEnabled = false;
    if (mCheckboxContainer != nullptr)
        mCheckboxContainer->setVisible(false);
    if (mCheckboxText != nullptr)
        mCheckboxText->SetText("");
    mCheckboxAction = AnswerTrue;
    mCheckboxButtons.clear();

    bool firstShown = false;
    for (size_t i = 0; i < mButtons.size(); ++i) {
        ButtonSlot& button = mButtons[i];
        if (!button.present)
            continue;
        // Only the first slot gets a text. If button 1 is absent and button 2 present, button 2 is
        // the one shown, with an empty caption until SetButton names it.
        button.text = i == 0 ? "Ok" : "";
        button.callback = AnswerTrue;
        button.closesPopup = true;
        button.enabled = true;
        button.visible = !firstShown;
        firstShown = true;
        ShowButton(button);
    }
}

void IMessagePopup::ShowButton(ButtonSlot& button)
{
    if (button.component == nullptr)
        return;
    button.component->SetText(button.text);
    button.component->setEnabled(button.enabled);
    if (button.visible)
        button.component->Open();
    else
        button.component->Close();
}

void IMessagePopup::SetTitle(const std::string& text)
{
    mTitle = text;
    if (mTitlePart != nullptr)
        mTitlePart->SetText(text);
}

void IMessagePopup::SetMessage(const std::string& text)
{
    mMessageVisible = !text.empty();
    mMessage = text;
    if (mMessagePart != nullptr) {
        mMessagePart->setVisible(mMessageVisible);
        mMessagePart->SetText(text);
    }
    ShowMessage(text);
}

float IMessagePopup::MeasureMessageHeight(const std::string& text) const
{
    if (mMessagePart == nullptr || text.empty())
        return 0.0f;
    const TextDrawable& drawable = mMessagePart->GetTextDrawable();
    juce::GlyphArrangement glyphs;
    // The text is wrapped at the part's current width, so the width has to be final before
    // measuring.
    glyphs.addJustifiedText(drawable.GetFont(), juce::String::fromUTF8(text.c_str()), 0.0f, 0.0f,
                            static_cast<float>(mMessagePart->getWidth()),
                            juce::Justification(drawable.GetJustification()));
    // From glyph 0 to the end (-1), whitespace included.
    return glyphs.getBoundingBox(0, -1, true).getHeight();
}

void IMessagePopup::ShowMessage(const std::string& text)
{
    if (!mAutoResize || mMessagePart == nullptr)
        return;
    SmartComponent& popup = GetPopupComponent();
    // Tells bounds handlers such as MessagePopup::UpdateChildrenBounds to ignore the size changes
    // below; otherwise they would derive a new fixed height from a half-finished layout.
    mResizing = true;
    // The fixed height adds some padding. With 130 fixed and a text 40 high this is 19.5 + 40, cut
    // to 59, and the popup becomes 189; an empty text gives 19 and 149.
    const int height = static_cast<int>(static_cast<float>(mFixedHeight) * 0.15f + MeasureMessageHeight(text));
    mMessagePart->SetHeight(height);
    mMessagePart->SetFont(mMessagePart->GetTextDrawable().GetFont(), true);

    // Measured before the popup's height changes. A button at y 120 in a popup of 160 is 40 from
    // the bottom, so it moves to y 149 when the popup becomes 189.
    std::array<int, kButtonCount> fromBottom{};
    for (size_t i = 0; i < mButtons.size(); ++i)
        if (SmartComponent* button = mButtons[i].component)
            fromBottom[i] = popup.getHeight() - button->getY();

    popup.SetHeight(height + mFixedHeight);
    if (auto* parent = dynamic_cast<SmartComponent*>(popup.getParentComponent()))
        parent->SetScaledRelativeBounds(&popup, static_cast<float>(popup.getX()), static_cast<float>(popup.getY()),
                                        static_cast<float>(popup.getWidth()), static_cast<float>(popup.getHeight()));
    popup.UpdateDrawableBounds();

    const auto record = [&popup](SmartComponent& part) {
        popup.SetScaledRelativeBounds(&part, static_cast<float>(part.getX()), static_cast<float>(part.getY()),
                                      static_cast<float>(part.getWidth()), static_cast<float>(part.getHeight()));
    };
    // No null check: FindComponents throws unless title and message both exist, so after a
    // successful call a message part implies a title part.
    record(*mTitlePart);
    if (mSeparatorPart != nullptr)
        record(*mSeparatorPart);
    record(*mMessagePart);
    // Hidden buttons are moved too, so they are in the right place when shown later.
    for (size_t i = 0; i < mButtons.size(); ++i)
        if (SmartComponent* button = mButtons[i].component) {
            button->setBounds(button->getX(), popup.getHeight() - fromBottom[i], button->getWidth(),
                              button->getHeight());
            record(*button);
        }
    mResizing = false;
    popup.repaint();
}

// Leaves the slot's present and closesPopup flags as they were.
void IMessagePopup::SetButton(int index, const std::string& text, bool visible, std::function<bool()> callback,
                              bool enabled)
{
    if (index < 0 || index >= kButtonCount)
        return;
    ButtonSlot& button = mButtons[static_cast<size_t>(index)];
    button.text = text;
    button.visible = visible;
    button.enabled = enabled;
    button.callback = callback ? std::move(callback) : std::function<bool()>(AnswerTrue);
    ShowButton(button);
}

// Changes only the flag: the component is not hidden, but clicks on the slot are ignored and Reset
// skips it.
void IMessagePopup::SetButtonPresent(int index, bool present)
{
    if (index >= 0 && index < kButtonCount)
        mButtons[static_cast<size_t>(index)].present = present;
}

void IMessagePopup::SetButtonClosesPopup(int index, bool closes)
{
    if (index >= 0 && index < kButtonCount)
        mButtons[static_cast<size_t>(index)].closesPopup = closes;
}

void IMessagePopup::SetOkCancelCallbacks(std::function<void()> cancelAction)
{
    // Stored before the check for button 2, so derived classes can use the action even without
    // that button.
    mCancelAction = std::move(cancelAction);
    if (!mButtons[1].present)
        return;
    std::function<bool()> callback = AnswerTrue;
    // Reads mCancelAction at click time, so a later change of the member takes effect. The
    // constant true answer lets Cancel close the popup whatever the action did.
    if (mCancelAction)
        callback = [this] {
            // A copy: the action may replace the popup's callbacks.
            const std::function<void()> action = mCancelAction;
            if (action)
                action();
            return true;
        };
    SetButton(1, "Cancel", true, std::move(callback));
    SetButtonClosesPopup(1, true);
}

void IMessagePopup::SetCheckbox(bool enabled, std::function<bool()> action, std::vector<int> buttons)
{
    mCheckboxEnabled = enabled;
    mCheckboxAction = action ? std::move(action) : std::function<bool()>(AnswerTrue);
    mCheckboxButtons = std::move(buttons);
    if (mCheckboxContainer != nullptr)
        mCheckboxContainer->setVisible(enabled);
}

void IMessagePopup::OnButtonClicked(int index)
{
    if (index < 0 || index >= kButtonCount)
        return;
    const ButtonSlot& button = mButtons[static_cast<size_t>(index)];
    if (!button.present || !button.visible || !button.enabled || !button.callback)
        return;
    // The callback may reset or reopen this popup: keep what decides the close.
    const bool closes = button.closesPopup;
    const std::function<bool()> callback = button.callback;
    const std::function<bool()> action = mCheckboxAction;
    // The callback stands first so that it runs even when the slot does not close the popup.
    const bool close = callback() && closes;
    // Reads the checkbox after the callback, so a callback that resets the popup also switches
    // this action off. The action does not depend on the answer: it runs even when the callback
    // returned false and the popup stays open.
    if (mCheckboxEnabled && mCheckbox != nullptr && mCheckbox->GetToggleState() &&
        std::find(mCheckboxButtons.begin(), mCheckboxButtons.end(), index) != mCheckboxButtons.end() && action)
        action();
    if (close)
        Close();
}

void IMessagePopup::OnButtonClicked(SmartComponent* component)
{
    // Slots without a part hold a null component, so a null argument would otherwise match the
    // first of them and click it.
    if (component == nullptr)
        return;
    for (int i = 0; i < kButtonCount; ++i)
        if (mButtons[static_cast<size_t>(i)].component == component) {
            OnButtonClicked(i);
            return;
        }
}

void IMessagePopup::Open()
{
    // Shown before the responder runs, so a responder that clicks a closing button leaves the
    // popup closed.
    ShowPopupComponent(true);
    if (mResponder) {
        // A copy, so the responder may replace itself through SetResponder while it is running.
        const Responder responder = mResponder;
        responder(*this);
    }
}

void IMessagePopup::Close() { ShowPopupComponent(false); }

// The cast is needed because GetPopupComponent is not const; the component is only queried here.
bool IMessagePopup::IsOpen() const { return const_cast<IMessagePopup*>(this)->GetPopupComponent().IsShown(); }

} // namespace Vellmar::DuveZezorizIdo
