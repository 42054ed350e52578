#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IButton;

// What the editor's popups share: a title with its icon, a message, up to
// three buttons whose callbacks answer whether the popup closes, an optional
// checkbox whose action runs with some buttons, and a kind that resets all of
// it. FindComponents finds the parts below the popup by name (N = the popup's
// name): N + " Title", " Title Icon", " Message", " Separator", " Checkbox
// Container", " Checkbox", " Checkbox Text", " Buttons 1" to " Buttons 3".
// The state is kept here as well and shown on the parts that exist; without
// parts (a popup made by code) it is state only, and a responder (tests)
// answers an opened popup in place of the user.
// Message thread.
//
// The checkbox is the button's own state: a " Checkbox" part of another
// class than IButton is taken as absent.
class IMessagePopup
{
public:
    static constexpr int kButtonCount = 3;

    struct ButtonSlot
    {
        bool present = true;
        std::string text;
        bool visible = false;
        bool enabled = true; // a disabled button is shown greyed and cannot be clicked
        std::function<bool()> callback;
        bool closesPopup = true;
        SmartComponent* component = nullptr; // non-owning; null without parts
    };
    // Called by Open with the popup; it may click a button (OnButtonClicked).
    using Responder = std::function<void(IMessagePopup&)>;

    IMessagePopup();
    virtual ~IMessagePopup();

    virtual SmartComponent& GetPopupComponent() = 0;
    // Kinds: 0 "Save", 1 "Delete", 4 "Error", 5 "Warning", any other "Info";
    // each with its icon character. Empties and hides the message; button 1
    // becomes "Ok", the others empty, every callback answers true and closes;
    // only the first present button stays visible; the checkbox is off and
    // hidden, its action does nothing.
    virtual void Reset(int kind);
    // Throws when the popup's name does not contain the type name, or when the
    // title or the message part is missing; then Reset(6).
    virtual void FindComponents();
    virtual std::string GetTypeName() const = 0;

    void SetTitle(const std::string& text);
    const std::string& GetTitle() const { return mTitle; }
    const std::string& GetTitleIcon() const { return mTitleIcon; }
    // Replaces the kind's icon character (UTF-8).
    void SetTitleIcon(const std::string& icon);
    // The message is shown exactly when the text is not empty; the popup is
    // laid out for it again (ShowMessage).
    void SetMessage(const std::string& text);
    const std::string& GetMessage() const { return mMessage; }
    bool IsMessageVisible() const { return mMessageVisible; }
    // With auto-resize on and a message part: gives the message the height of
    // the text (plus 0.15 of the fixed height) and the popup that height plus
    // the fixed height, the buttons keeping their distance from the bottom.
    virtual void ShowMessage(const std::string& text);
    // Height of the text laid out in the message part's font, justification and width.
    float MeasureMessageHeight(const std::string& text) const;
    void SetAutoResize(bool on) { mAutoResize = on; }
    bool IsAutoResize() const { return mAutoResize; }
    int GetFixedHeight() const { return mFixedHeight; }
    bool IsResizing() const { return mResizing; }

    // index 0..2 (button slots 1 to 3); out of range: nothing. Reset enables
    // every button again.
    void SetButton(int index, const std::string& text, bool visible, std::function<bool()> callback,
                   bool enabled = true);
    const ButtonSlot& GetButton(int index) const { return mButtons.at(static_cast<size_t>(index)); }
    // Marks a button slot absent or present (FindComponents does it from the parts).
    void SetButtonPresent(int index, bool present);
    // Whether a true answer of the button's callback closes the popup.
    void SetButtonClosesPopup(int index, bool closes);
    // Keeps the cancel action (empty: none) and, when button 2 is present,
    // makes it "Cancel", shown, closing the popup after running the action.
    void SetOkCancelCallbacks(std::function<void()> cancelAction);
    // Put before the names of parts the popup finds by a fixed name; empty by default.
    void SetNamePrefix(const std::string& prefix) { mNamePrefix = prefix; }
    const std::string& GetNamePrefix() const { return mNamePrefix; }
    // Runs the button's callback; closes the popup when the slot closes it and
    // the callback answered true. With the checkbox enabled and on, a listed
    // button also runs the checkbox action. An absent, hidden or disabled
    // button does nothing.
    void OnButtonClicked(int index);
    // The click of a part: a component that is none of the buttons does nothing.
    void OnButtonClicked(SmartComponent* component);

    // buttons: the slot indices (0..2) that run the action while the checkbox is on.
    void SetCheckbox(bool enabled, std::function<bool()> action, std::vector<int> buttons);
    // Null without the part (or when it is no IButton).
    IButton* GetCheckbox() const { return mCheckbox; }
    bool IsCheckboxEnabled() const { return mCheckboxEnabled; }

    SmartComponent* GetTitleComponent() const { return mTitlePart; }
    SmartComponent* GetTitleIconComponent() const { return mTitleIconPart; }
    SmartComponent* GetMessageComponent() const { return mMessagePart; }
    SmartComponent* GetSeparatorComponent() const { return mSeparatorPart; }
    SmartComponent* GetCheckboxContainer() const { return mCheckboxContainer; }

    // Shows the popup, then lets the responder answer it.
    void Open();
    void Close();
    bool IsOpen() const;
    void SetResponder(Responder responder) { mResponder = std::move(responder); }

protected:
    // The listener that receives the buttons' clicks; none by default.
    virtual ISmartComponentListener* GetButtonListener() { return nullptr; }
    // How Open and Close show and hide the popup's component; visibility here.
    virtual void ShowPopupComponent(bool shown) { GetPopupComponent().SetShown(shown); }
    void SetFixedHeight(int height) { mFixedHeight = height; }

    std::function<void()> mCancelAction;

private:
    void ShowButton(ButtonSlot& button);

    std::string mTitle;
    std::string mTitleIcon;
    std::string mMessage;
    bool mMessageVisible = false;
    std::array<ButtonSlot, kButtonCount> mButtons;
    Responder mResponder;

    SmartComponent* mTitlePart = nullptr;
    SmartComponent* mTitleIconPart = nullptr;
    SmartComponent* mMessagePart = nullptr;
    SmartComponent* mSeparatorPart = nullptr;
    SmartComponent* mCheckboxContainer = nullptr;
    IButton* mCheckbox = nullptr;
    SmartComponent* mCheckboxText = nullptr;
    bool mCheckboxEnabled = false;
    std::function<bool()> mCheckboxAction;
    std::vector<int> mCheckboxButtons;
    bool mResizing = false;
    int mFixedHeight = 0;
    bool mAutoResize = true;
    std::string mNamePrefix;
};

} // namespace Vellmar::DuveZezorizIdo
