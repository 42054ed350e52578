#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/filled/EditableButton.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class MessagePopup;
class SmartFilledController;
class TextInputPopup;

// A filled component: one item button per item of its filter controller,
// clicks select or deselect the items. Message thread.
class SimpleFilledComponent : public SmartComponent, public ISmartComponentListener
{
public:
    explicit SimpleFilledComponent(const std::string& name);
    ~SimpleFilledComponent() override;

    // Registers the component as a view of the controller (null detaches).
    void SetFilterController(SmartFilledController* controller);
    SmartFilledController* GetFilterController() const { return mFilterController; }

    // Finds "MessagePopup" and "TextInputPopup" under the top component.
    void InitAfterAllGUILoaded() override;
    void SetPopups(MessagePopup* messagePopup, TextInputPopup* textInputPopup);
    MessagePopup* GetMessagePopup() const { return mMessagePopup; }
    TextInputPopup* GetTextInputPopup() const { return mTextInputPopup; }

    // The text of the add-item entry.
    virtual std::string GetAddItemText() const { return " + "; }

    // Rebuilds the item buttons from the controller's items.
    virtual void RebuildItems();
    // Takes the controller's selection; repaints.
    virtual void UpdateFromController();
    const std::vector<EditableButton*>& GetItemButtons() const { return mButtons; }
    EditableButton* FindItemButton(const std::string& item) const;

    const std::string& GetNavigationHint() const { return mNavigationHint; }
    void SetNavigationHint(const std::string& hint) { mNavigationHint = hint; }
    std::unordered_map<std::string, juce::Image>& GetItemImageCache() { return mItemImages; }

    // A click on an item button toggles its selection.
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    bool IsFocusable() const { return mFocusable; }

protected:
    virtual void ConfigureButton(EditableButton& button) { (void)button; }

    bool mFocusable = true;

private:
    SmartFilledController* mFilterController = nullptr;
    MessagePopup* mMessagePopup = nullptr;     // non-owning, the editor's
    TextInputPopup* mTextInputPopup = nullptr; // non-owning, the editor's
    std::unordered_map<std::string, juce::Image> mItemImages;
    std::string mNavigationHint = ", use arrow keys to navigate through.";
    std::vector<EditableButton*> mButtons; // children, owned by the component
};

// The filled component whose items each get a set-up hook.
class SmartFilledComponent : public SimpleFilledComponent
{
public:
    explicit SmartFilledComponent(const std::string& name) : SimpleFilledComponent(name) {}

    // Called for each item button when the buttons are built; empty here.
    virtual void ConfigureItem(EditableButton& button) { (void)button; }

protected:
    void ConfigureButton(EditableButton& button) override { ConfigureItem(button); }
};

// The filled component that shows each item with its picture.
class SmartFilledWithImage : public SmartFilledComponent
{
public:
    explicit SmartFilledWithImage(const std::string& name);

    // Adds the picture child "<container name> image <item>" with the
    // controller's image path for the item.
    void ConfigureItem(EditableButton& button) override;
};

} // namespace Vellmar::DuveZezorizIdo
