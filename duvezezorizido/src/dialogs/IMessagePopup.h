#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <functional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// What the editor's popups share: a title with its icon, a message, up to
// three buttons whose callbacks answer whether the popup closes, and a kind
// that resets all of it. The popup's parts in the component tree, its
// layout and its window come with the editor; until then a popup is opened
// as state only, and a responder (tests) answers it in place of the user.
// Message thread.
class IMessagePopup
{
public:
    static constexpr int kButtonCount = 3;

    struct ButtonSlot
    {
        bool present = true;
        std::string text;
        bool visible = false;
        std::function<bool()> callback;
        bool closesPopup = true;
    };
    // Called by Open with the popup; it may click a button (OnButtonClicked).
    using Responder = std::function<void(IMessagePopup&)>;

    IMessagePopup();
    virtual ~IMessagePopup();

    virtual SmartComponent& GetPopupComponent() = 0;
    // Kinds: 0 "Save", 1 "Delete", 4 "Error", 5 "Warning", any other "Info";
    // each with its icon character. Empties and hides the message; button 1
    // becomes "Ok", the others empty, every callback answers true and closes;
    // only the first present button stays visible.
    virtual void Reset(int kind);
    virtual std::string GetTypeName() const = 0;

    void SetTitle(const std::string& text) { mTitle = text; }
    const std::string& GetTitle() const { return mTitle; }
    const std::string& GetTitleIcon() const { return mTitleIcon; }
    // The message is shown exactly when the text is not empty; the popup is
    // laid out for it again (ShowMessage).
    void SetMessage(const std::string& text);
    const std::string& GetMessage() const { return mMessage; }
    bool IsMessageVisible() const { return mMessageVisible; }
    // Adapts the popup's height to the text: the editor's layout; nothing here.
    virtual void ShowMessage(const std::string& text);

    // index 0..2 (button slots 1 to 3); out of range: nothing.
    void SetButton(int index, const std::string& text, bool visible, std::function<bool()> callback);
    const ButtonSlot& GetButton(int index) const { return mButtons.at(static_cast<size_t>(index)); }
    // Marks a button slot absent or present (the GUI XML declares them).
    void SetButtonPresent(int index, bool present);
    // Runs the button's callback; closes the popup when the slot closes it and
    // the callback answered true. An absent or hidden button does nothing.
    void OnButtonClicked(int index);

    // Shows the popup, then lets the responder answer it.
    void Open();
    void Close();
    bool IsOpen() const;
    void SetResponder(Responder responder) { mResponder = std::move(responder); }

private:
    std::string mTitle;
    std::string mTitleIcon;
    std::string mMessage;
    bool mMessageVisible = false;
    std::array<ButtonSlot, kButtonCount> mButtons;
    Responder mResponder;
};

} // namespace Vellmar::DuveZezorizIdo
