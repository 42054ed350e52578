#pragma once

#include "duvezezorizido/src/dialogs/IMessagePopup.h"
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

class UIBuilder;
class TextInputPopup;
class ProgressBarPopup;

// The editor's plain message popup (tag "message-popup"), found by its
// component name (the shared one is "MessagePopup"); its parts are found once
// its children are built, and a details text N + "_Message_Details" is
// optional. A top-level panel that darkens its parent and centres itself on
// opening; made by code and never placed, it only shows and hides. Clicks of
// its buttons reach it as their listener; a click on the transparent panel
// does nothing. Message thread.
class MessagePopup : public ATopLevelComponent, public IMessagePopup
{
public:
    static constexpr uint8_t kInitialFlags = kDarkenParent | kCentreOnOpening;

    // The "message-popup" widget: the initial flags, scaled bounds, then the
    // top-level attributes and "auto-resize" (bool, on when absent).
    static std::unique_ptr<MessagePopup> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    explicit MessagePopup(std::string name = "MessagePopup");
    ~MessagePopup() override;

    void SetAttributesFromXML(const xml_tools::Node* node, const std::string& name,
                              DeclarativeUI::SShared& shared) override;

    SmartComponent& GetPopupComponent() override { return *this; }
    void FindComponents() override;
    // Also hides and empties the details text.
    void Reset(int kind) override;
    std::string GetTypeName() const override { return "MessagePopup"; }
    // The popup's opening and closing, also when asked as a widget.
    void Open() override { IMessagePopup::Open(); }
    void Close() override { IMessagePopup::Close(); }
    // The top-level panel's (which throws without a SmartComponent parent),
    // then FindComponents.
    void UpdateAfterChildrenLoading() override;
    // Nothing while ShowMessage lays the popup out; afterwards measures the fixed height again.
    void UpdateChildrenBounds() override;
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&) override
    {
        OnButtonClicked(component);
    }

    // The details text under the message (a list of failed items, a trace),
    // shown exactly when not empty; Reset empties it. The popup is laid out
    // again for the message and the details.
    void SetDetails(const std::string& text);
    // The base's layout, then, with shown details and auto-resize, the details
    // right under the message and the popup taller by their height.
    void ShowMessage(const std::string& text) override;
    const std::string& GetDetails() const { return mDetails; }
    bool IsDetailsVisible() const { return mDetailsVisible; }
    SmartComponent* GetDetailsComponent() const { return mDetailsPart; }

protected:
    ISmartComponentListener* GetButtonListener() override { return this; }
    // Opens or closes the top-level panel once it is placed under a parent;
    // the callbacks and actions stay until a caller replaces them.
    void ShowPopupComponent(bool shown) override;

private:
    std::string mDetails;
    bool mDetailsVisible = false;
    bool mPlacingDetails = false;
    SmartComponent* mDetailsPart = nullptr; // non-owning
};

// A base of widgets that show popups: finds the builder's popups once
// (InitPopups, from the owner's InitAfterAllGUILoaded) and shows a message in
// one call. Message thread.
class PopupsHelper
{
public:
    virtual ~PopupsHelper();
    // Takes the builder's "MessagePopup", "TextInputPopup" and
    // progressPopupPrefix + "ProgressBarPopup", each when it is of its class;
    // otherwise that one is none.
    virtual void InitPopups(const UIBuilder& builder);
    // Kind 6, the title and message, button 1 "Ok" closing it, then opens it;
    // nothing without a popup.
    void ShowPopup(const std::string& title, const std::string& message);
    MessagePopup* GetMessagePopup() const { return messagePopup; }
    TextInputPopup* GetTextInputPopup() const { return textInputPopup; }
    ProgressBarPopup* GetProgressPopup() const { return progressPopup; }

protected:
    MessagePopup* messagePopup = nullptr;     // non-owning
    TextInputPopup* textInputPopup = nullptr; // non-owning
    ProgressBarPopup* progressPopup = nullptr; // non-owning
    std::string progressPopupPrefix;
};

} // namespace Vellmar::DuveZezorizIdo
