/*
 * Gives each type whose title is drawn outside its element a second list with that type's
 * subtypes. OnElementUpdated builds a frame and an inner list once per type and afterwards just
 * shows or hides them; PlaceElementTitle sizes them once the base class has placed the title.
 * Neither piece is kept in a field: both are found again by child names composed from the
 * component name and the type, so those strings must stay identical wherever they are built. Focus
 * changes record the current type, which the Tab and arrow handling in keyPressed reads.
 */
#include "duvezezorizido/src/widgets/filled/SmartFilledTypes.h"

#include "duvezezorizido/src/PresetBrowser/FilterCategoryControllers.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/widgets/filled/EditableButton.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledController.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

SmartComponent* SmartFilledTypesChild(const SmartComponent& owner, const std::string& name)
{
    for (const SmartComponent::ChildEntry& entry : owner.GetSmartChildren())
        if (entry.name == name)
            return entry.child.get();
    return nullptr;
}

} // namespace

// Keeps its own copy of the attributes because the subtype lists are built later, in
// OnElementUpdated, from the same settings with just the item height replaced.
SmartFilledTypes::SmartFilledTypes(const std::string& name, const FilledComponentAttributes& attributes)
    : SmartFilledComponent(name, attributes), subtypeAttributes(attributes)
{
    arrowKeyMode = false;
    tabConsumed = false;
    focusResultsAfterClick = true;
    SetNavigationHint(kTypesSuffix);
}

SmartComponent* SmartFilledTypes::FindFrame(const EditableButton& item, const std::string& type) const
{
    return SmartFilledTypesChild(item, GetComponentName() + " subtypes filter zoomable " + type);
}

SmartFilledComponent* SmartFilledTypes::FindSubtypeList(const std::string& type) const
{
    const EditableButton* item = FindItemButton(type);
    SmartComponent* frame = item != nullptr ? FindFrame(*item, type) : nullptr;
    if (frame == nullptr)
        return nullptr;
    return dynamic_cast<SmartFilledComponent*>(
        SmartFilledTypesChild(*frame, GetComponentName() + " subtypes filter " + type));
}

// Can run many times for one type: the presence of the frame decides whether anything is built, so
// a later call goes straight to the visibility at the end.
void SmartFilledTypes::OnElementUpdated(EditableButton& item, const std::string& type, bool, bool enabled)
{
    // Without an outside title there is nothing to anchor the frame to, since PlaceElementTitle
    // takes its x position and height from the title.
    if (SmartFilledTypesChild(item, GetComponentName() + " title " + type) == nullptr)
        return;
    SmartComponent* frame = FindFrame(item, type);
    SmartFilledComponent* subtypes = FindSubtypeList(type);
    if (frame == nullptr) {
        const std::string listName = GetComponentName() + " subtypes filter " + type;
        FilledComponentAttributes listAttributes = subtypeAttributes;
        listAttributes.itemH = kSubtypeItemHeight;
        auto list = std::make_unique<SmartFilledComponent>(listName, listAttributes);
        list->SetParent(static_cast<ADrawable*>(this));
        list->GetTextDrawable().SetTextColour(GetTextDrawable().GetTextColour());
        list->GetTextDrawable().SetFont(GetTextDrawable().GetFont());
        list->GetTextDrawable().SetFontSize(29.0f * GetScaleFactor());
        list->SetRoundedCorners(15);
        list->GetTextDrawable().SetJustification(36);
        list->setBounds(0, 0, 200, 100);
        list->SetBorderEnabled(true);
        // A thickness of zero stays zero, while a small positive one is raised to 0.1: 0.05
        // becomes 0.1 and 2.0 stays 2.0.
        list->GetBorder().SetThickness(GetBorder().GetThickness() > 0.0f
                                           ? std::max(GetBorder().GetThickness(), 0.1f)
                                           : 0.0f);
        list->SetNavigationHint(kSubtypesSuffix);
        list->SetTabConsumed(false);
        list->focusResultsAfterClick = true;
        subtypes = list.get();

        auto zoomable = std::make_unique<ZoomableComponent>(GetComponentName() + " subtypes filter zoomable " + type,
                                                            listName, false, false, false, false);
        ZoomableComponent& added = *zoomable;
        added.AddSmartChild(std::move(list));
        added.addAndMakeVisible(subtypes);
        added.setBounds(item.getX(), item.getBottom(), 200, 100);
        // The button owns the frame as a smart child, but the JUCE parent set next is this list.
        // That is why the frame's bounds start from item.getX() and item.getBottom() rather than
        // from zero.
        item.AddSmartChild(std::move(zoomable));
        addAndMakeVisible(added);
        added.UpdateAfterChildrenLoading();
        frame = &added;
        // Binding happens while the frame is built and is not repeated. The filter controller and
        // its browser must therefore be set before a type's first update, or its list gets no
        // group controller here.
        if (SmartFilledController* types = GetFilterController())
            if (PresetBrowserController* browser = types->GetPresetBrowserController()) {
                FilterSubtypesController& subtypesController = browser->GetSubtypesController();
                subtypes->SetGroupController(&subtypesController);
                subtypesController.RegisterGroupView(type, subtypes);
            }
    }
    frame->setVisible(enabled);
    if (subtypes != nullptr)
        subtypes->setVisible(enabled);
}

void SmartFilledTypes::PlaceElementTitle(int index)
{
    // Must run first, so that the title's x and height read below are the updated ones.
    SmartFilledComponent::PlaceElementTitle(index);
    EditableButton& item = *GetItemButtons().at(static_cast<size_t>(index));
    const std::string type = item.GetItem();
    SmartComponent* title = SmartFilledTypesChild(item, GetComponentName() + " title " + type);
    SmartComponent* frame = FindFrame(item, type);
    if (title == nullptr || frame == nullptr)
        return;
    const float zoom = GetZoom();
    const float scale = GetScaleFactor();
    if (SmartFilledComponent* subtypes = FindSubtypeList(type)) {
        // Leaves out the title's height twice: with a scale of 1, an itemH of 100 and a title 20
        // pixels high, the frame gets 60 pixels. A tall title can make this negative, hence the
        // limit of 0 below.
        const int height = static_cast<int>(scale * static_cast<float>(GetAttributes().itemH)) - 2 * title->getHeight();
        frame->setBounds(title->getX(), item.getY() + item.getHeight() / 2,
                         static_cast<int>(static_cast<float>(kSubtypeListWidth) * zoom), std::max(height, 0));
        subtypes->setBounds(0, 0, std::max(frame->getWidth() - 15, 0), frame->getHeight());
        subtypes->UpdateChildrenBounds();
        subtypes->GetBorder().SetThickness(2.0f * scale);
        subtypes->SetRoundedCornersSize(10.0f * scale);
        frame->UpdateChildrenBounds();
    } else {
        frame->setBounds(title->getX(), item.getY() + item.getHeight() / 2, std::max(getWidth() - 80, 0),
                         4 * item.getHeight());
    }
}

int SmartFilledTypes::HighlightElement(int index, float position)
{
    const int result = SmartFilledComponent::HighlightElement(index, position);
    if (index < 0 || index >= static_cast<int>(GetItemButtons().size()))
        return result;
    const auto mark = [this](int at, bool on) {
        EditableButton& item = *GetItemButtons()[static_cast<size_t>(at)];
        if (SmartComponent* title = SmartFilledTypesChild(item, GetComponentName() + " title " + item.GetItem())) {
            title->highlighted = on;
            title->forcedHover = on;
            title->repaint();
        }
        if (SmartFilledComponent* subtypes = FindSubtypeList(item.GetItem()))
            subtypes->ClearHighlight();
    };
    mark(index, true);
    // Skipping an unchanged index keeps the title just marked from being unmarked again, and the
    // size test covers a remembered index that no longer has a button.
    if (highlightedType >= 0 && highlightedType != index
        && highlightedType < static_cast<int>(GetItemButtons().size()))
        mark(highlightedType, false);
    highlightedType = index;
    return result;
}

bool SmartFilledTypes::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::tabKey) {
        // The step counts if the neighbouring button or one of its children already holds the
        // keyboard focus. From typeIndex 2, Tab makes 3 current when button 3 has the focus;
        // otherwise button 2 grabs it back.
        const int candidate = typeIndex + (mods.isShiftDown() ? -1 : 1);
        if (candidate >= 0 && candidate < GetElementCount()
            && GetItemButtons()[static_cast<size_t>(candidate)]->hasKeyboardFocus(true))
            typeIndex = candidate;
        if (typeIndex >= 0 && typeIndex < static_cast<int>(GetItemButtons().size()))
            GetItemButtons()[static_cast<size_t>(typeIndex)]->grabKeyboardFocus();
        return true;
    }
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    const bool forward = code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey;
    const bool backward = code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey;
    if (plain && (forward || backward)) {
        SmartFilledController* types = GetFilterController();
        PresetBrowserController* browser = types != nullptr ? types->GetPresetBrowserController() : nullptr;
        if (browser != nullptr) {
            const auto& groups = browser->GetSubtypesController().GetGroupViews();
            // Group views are picked by position with the same typeIndex as the buttons, so both
            // must be in the same order. With no view at that position the key is still consumed.
            if (typeIndex >= 0 && typeIndex < static_cast<int>(groups.size()) && groups[static_cast<size_t>(typeIndex)].second)
                groups[static_cast<size_t>(typeIndex)].second->FocusFirstOrLastItem(forward);
        }
        return true;
    }
    return SmartFilledComponent::keyPressed(key);
}

void SmartFilledTypes::onSmartComponentFocusGained(SmartComponent* component)
{
    SmartFilledComponent::onSmartComponentFocusGained(component);
    // A component that is no item of this list gives a negative index, and the last focused type
    // then stays current for the Tab and arrow keys.
    const int index = IndexOfItem(component);
    if (index >= 0) {
        typeIndex = index;
        focusIndex = index;
    }
}

} // namespace Vellmar::DuveZezorizIdo
