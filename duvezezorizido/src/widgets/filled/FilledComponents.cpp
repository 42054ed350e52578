/*
 * Keeps a list of item buttons in step with a SmartFilledController, which holds the items and the
 * selection. RebuildItems recreates one EditableButton per controller item, and
 * UpdateFromController copies the selection onto them. A click goes the other way: it changes the
 * controller, which then updates its views. SetFilterController registers and unregisters the
 * view, and the message and text-input popups are looked up in the surrounding component tree.
 * SmartFilledWithImage adds a picture to each item.
 */
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"

#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledController.h"

#include <filesystem>

namespace Vellmar::DuveZezorizIdo {
namespace {

class FilledComponentsAH : public juce::AccessibilityHandler
{
public:
    FilledComponentsAH(juce::Component& component, juce::AccessibilityRole role)
        : juce::AccessibilityHandler(component, role)
    {
    }
};

// Walks the whole parent chain, passing over plain JUCE components, and returns the outermost
// SmartComponent; without a smart parent that is the component itself.
SmartComponent* FilledComponentsTop(SmartComponent& component)
{
    SmartComponent* top = &component;
    for (juce::Component* parent = component.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (auto* smart = dynamic_cast<SmartComponent*>(parent))
            top = smart;
    return top;
}

// Depth-first search below root, which is not tested itself. Name and type must both match; a
// child with the right name but another type is still searched for matches among its own children.
// Null when nothing fits.
template <typename Popup>
Popup* FilledComponentsFind(juce::Component& root, const std::string& name)
{
    for (juce::Component* child : root.getChildren()) {
        if (auto* smart = dynamic_cast<SmartComponent*>(child); smart != nullptr && smart->GetComponentName() == name)
            if (auto* popup = dynamic_cast<Popup*>(smart))
                return popup;
        if (Popup* found = FilledComponentsFind<Popup>(*child, name))
            return found;
    }
    return nullptr;
}

} // namespace

SimpleFilledComponent::SimpleFilledComponent(const std::string& name) : SmartComponent(name) {}

// Unregisters the view, so that the controller keeps no pointer to a destroyed list.
SimpleFilledComponent::~SimpleFilledComponent() { SetFilterController(nullptr); }

void SimpleFilledComponent::SetFilterController(SmartFilledController* controller)
{
    // Setting the same controller again changes nothing, so the view is not registered twice.
    if (mFilterController == controller)
        return;
    if (mFilterController != nullptr)
        mFilterController->RemoveView(this);
    mFilterController = controller;
    if (mFilterController != nullptr)
        mFilterController->AddView(this);
}

void SimpleFilledComponent::InitAfterAllGUILoaded()
{
    // Starting at the top finds popups that are not below this list; either pointer is null when
    // its popup does not exist.
    SmartComponent* top = FilledComponentsTop(*this);
    SetPopups(FilledComponentsFind<MessagePopup>(*top, "MessagePopup"),
              FilledComponentsFind<TextInputPopup>(*top, "TextInputPopup"));
}

void SimpleFilledComponent::SetPopups(MessagePopup* messagePopup, TextInputPopup* textInputPopup)
{
    mMessagePopup = messagePopup;
    mTextInputPopup = textInputPopup;
}

// Buttons are replaced, not reused, so pointers to earlier item buttons must not be kept across
// this call. Without a controller the list ends up empty.
void SimpleFilledComponent::RebuildItems()
{
    for (EditableButton* button : mButtons) {
        // The listener goes first, while the button is certain to exist.
        SmartComponent::RemoveListener(button, this);
        RemoveSmartChildByName(button->GetComponentName(), false);
    }
    mButtons.clear();
    if (mFilterController == nullptr)
        return;
    for (const std::string& item : mFilterController->GetItems()) {
        // In a list named "Tags" the item "Bass" gives a button named "Tags Bass", the name used
        // to remove it later. The add item alone is editable.
        auto button = std::make_unique<EditableButton>(GetComponentName() + " " + item, item,
                                                       item == GetAddItemText());
        // The reference is taken before the move, which leaves the unique_ptr empty.
        EditableButton& added = *button;
        AddSmartChild(std::move(button));
        SmartComponent::AddListener(&added, this);
        mButtons.push_back(&added);
        ConfigureButton(added);
        added.SetAccessibilityTexts(item + mNavigationHint, {}, {}, false);
    }
    UpdateFromController();
}

void SimpleFilledComponent::UpdateFromController()
{
    // GetItem returns the whole caption, so items shown shortened still match; without a
    // controller every button is deselected.
    for (EditableButton* button : mButtons)
        button->SetSelected(mFilterController != nullptr && mFilterController->IsSelected(button->GetItem()));
    repaint();
}

// Returns the first match when captions repeat, null when there is none.
EditableButton* SimpleFilledComponent::FindItemButton(const std::string& item) const
{
    for (EditableButton* button : mButtons)
        if (button->GetItem() == item)
            return button;
    return nullptr;
}

void SimpleFilledComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    auto* button = dynamic_cast<EditableButton*>(component);
    // An editable button is left out because clicking it opens its editor instead of choosing a
    // filter.
    if (button == nullptr || mFilterController == nullptr || button->IsEditable())
        return;
    mFilterController->SetSelected(button->GetItem(), !mFilterController->IsSelected(button->GetItem()));
    mFilterController->UpdateViews();
}

std::unique_ptr<juce::AccessibilityHandler> SimpleFilledComponent::createAccessibilityHandler()
{
    return std::make_unique<FilledComponentsAH>(
        *this, mFocusable ? juce::AccessibilityRole::button : juce::AccessibilityRole::ignored);
}

SmartFilledWithImage::SmartFilledWithImage(const std::string& name) : SmartFilledComponent(name)
{
    mFocusable = false;
    // The text begins with a comma so that it reads on from an item's name, as in "Bass, use tab
    // to navigate through."
    SetNavigationHint(", use tab to navigate through.");
}

void SmartFilledWithImage::ConfigureItem(EditableButton& button)
{
    if (GetFilterController() == nullptr)
        return;
    auto picture = std::make_unique<SmartComponent>(GetComponentName() + " image " + button.GetItem());
    const std::string path = GetFilterController()->GetImagePath(button.GetItem());
    // With an error_code, exists returns false on a file system error instead of throwing.
    std::error_code ignored;
    // A missing picture leaves the child without image.
    if (!path.empty() && std::filesystem::exists(path, ignored))
        picture->SetImageAttribute("image", path, false);
    button.AddSmartChild(std::move(picture));
}

} // namespace Vellmar::DuveZezorizIdo
