#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/dialogs/IMessagePopup.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

class UIBuilder;

// The editor's plain message popup (tag "message-popup"), found by its
// component name (the shared one is "MessagePopup"); its parts are found once
// its children are built, and a details text N + "_Message_Details" is
// optional. XML: "auto-resize" (bool, on when absent). Message thread.
//
// It stands on SmartComponent until the editor's top-level panel class is
// part of this library, which then also brings its darkening, centring and
// opening; the buttons' clicks reach it as their listener.
class MessagePopup : public SmartComponent, public IMessagePopup, public ISmartComponentListener
{
public:
    explicit MessagePopup(std::string name = "MessagePopup");
    ~MessagePopup() override;

    SmartComponent& GetPopupComponent() override { return *this; }
    void FindComponents() override;
    // Also hides and empties the details text.
    void Reset(int kind) override;
    std::string GetTypeName() const override { return "MessagePopup"; }
    // The popup's opening and closing, also when asked as a widget.
    void Open() override { IMessagePopup::Open(); }
    void Close() override { IMessagePopup::Close(); }
    void UpdateAfterChildrenLoading() override;
    // Nothing while ShowMessage lays the popup out; afterwards measures the fixed height again.
    void UpdateChildrenBounds() override;
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&) override
    {
        OnButtonClicked(component);
    }

    const std::string& GetDetails() const { return mDetails; }
    bool IsDetailsVisible() const { return mDetailsVisible; }
    SmartComponent* GetDetailsComponent() const { return mDetailsPart; }

protected:
    ISmartComponentListener* GetButtonListener() override { return this; }

private:
    std::string mDetails;
    bool mDetailsVisible = false;
    SmartComponent* mDetailsPart = nullptr; // non-owning
};

// A base of widgets that show messages: finds the shared "MessagePopup" once
// (InitPopups) and shows a message in it in one call. The text-input and
// progress popups join it with their classes. Message thread.
class PopupsHelper
{
public:
    virtual ~PopupsHelper();
    // Takes the builder's shared "MessagePopup" when it is one; otherwise none.
    virtual void InitPopups(const UIBuilder& builder);
    // Kind 6, the title and message, button 1 "Ok" closing it, then opens it;
    // nothing without a popup.
    void ShowPopup(const std::string& title, const std::string& message);
    MessagePopup* GetMessagePopup() const { return messagePopup; }

protected:
    MessagePopup* messagePopup = nullptr; // non-owning
    std::string progressPopupPrefix;
};

} // namespace Vellmar::DuveZezorizIdo
