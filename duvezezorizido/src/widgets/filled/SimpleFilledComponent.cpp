/*
 * Shows a list of names as a pool of buttons that take their look from the list's attributes. Fill
 * is the main path: SetNbElements grows the pool or hides the surplus, SetElementText writes each
 * name, and UpdateElement settles selection, availability and decoration. The pool does not shrink
 * there, so elementCount says how many items are in use, and loops over items also meet hidden
 * ones with former texts. Names can come from a SmartFilledController, and choices leave through
 * signals that exist once CreateSignal has made them. Decorations must be collected by
 * UpdateAfterChildrenLoading before the items meant to carry them are created.
 */
#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/actions/AccessibilityLayer.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/graphics/DrawableLine.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledController.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kSimpleFilledIndexError = "SmartFilledComponent: index out of range";

// Counterpart of SplitNames: {"A", "B"} becomes "A,B". The comma is a pure separator, so a name
// must not contain one if it is to come back whole.
std::string SimpleFilledJoin(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty())
            joined += ",";
        joined += name;
    }
    return joined;
}

// Four base-10 integers "x,y,w,h"; anything else is no bounds.
bool SimpleFilledSplitBounds(const std::string& text, int (&out)[4])
{
    // Cuts at every comma and keeps empty parts, so that "1,2,3," counts as four parts and an
    // empty text as one. The count is checked before any number is read.
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        out[i] = std::stoi(parts[static_cast<size_t>(i)]);
    return true;
}

// The owned child of that name, without logging its absence.
SmartComponent* SimpleFilledChild(const SmartComponent& owner, const std::string& name)
{
    // Returns the first match as a plain pointer. The owner keeps the child, so the pointer ends
    // with RemoveAndDeleteSmartChild.
    for (const SmartComponent::ChildEntry& entry : owner.GetSmartChildren())
        if (entry.name == name)
            return entry.child.get();
    return nullptr;
}

} // namespace

// No item is created here; the buttons come with the first Fill or SetNbElements. Both bounds
// texts are parsed once, and the two flags tell later whether the numbers may be used.
SimpleFilledComponent::SimpleFilledComponent(const std::string& name, const FilledComponentAttributes& attributes)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), attributes(attributes)
{
    hasTitleBounds = SimpleFilledSplitBounds(attributes.titleBounds, titleBounds);
    hasElementBounds = SimpleFilledSplitBounds(attributes.elementBounds, elementBounds);
    // A row limit starts the list folded at its first item. Without a limit the ShowAll slot does
    // nothing.
    if (attributes.maxRows > 0) {
        firstVisible = 0;
        showAll = false;
    }
    // One unzoomed row is the starting height.
    setBounds(getX(), getY(), getWidth(), attributes.itemH);
}

SimpleFilledComponent::SimpleFilledComponent(const std::string& name)
    : SimpleFilledComponent(name, FilledComponentAttributes())
{
}

SimpleFilledComponent::~SimpleFilledComponent()
{
    // A group view (a subtype list) leaves its controller's groups too.
    if (filterController != nullptr)
        filterController->DetachGroupView(this);
    // Leaves the controller's views, so it does not keep a pointer to a destroyed list.
    SetFilterController(nullptr);
    // The base class owns the items and destroys them after this body, so they must stop reporting
    // to the list while it is still whole.
    for (EditableButton* item : items)
        SmartComponent::RemoveListener(item, this);
}

// Setting the same controller again returns early and so does not register the list twice. The old
// controller is left before the new one is joined, and null just detaches.
void SimpleFilledComponent::SetFilterController(SmartFilledController* controller)
{
    if (filterController == controller)
        return;
    if (filterController != nullptr)
        filterController->RemoveView(this);
    filterController = controller;
    if (filterController != nullptr)
        filterController->AddView(this);
}

// Refreshes the items in use but keeps their texts; RebuildItems is the one that takes new names
// from the controller.
void SimpleFilledComponent::UpdateFromController()
{
    for (int i = 0; i < elementCount; ++i)
        UpdateElement(i);
    repaint();
}

void SimpleFilledComponent::RebuildItems()
{
    // Without a controller the list is filled with no names, which leaves the last element if
    // there is one. Pending changes are dropped.
    Fill(filterController != nullptr ? filterController->GetItems() : std::vector<std::string>(), false, true);
}

// The popups are not owned, and the text input one may be null, as InitAfterAllGUILoaded shows.
void SimpleFilledComponent::SetPopups(MessagePopup* message, TextInputPopup* textInput)
{
    messagePopup = message;
    textInputPopup = textInput;
}

// Searches the whole pool in order: with duplicate texts the first item wins, and a hidden item
// can be the answer.
EditableButton* SimpleFilledComponent::FindItemButton(const std::string& text) const
{
    for (EditableButton* item : items)
        if (item->GetItem() == text)
            return item;
    return nullptr;
}

int SimpleFilledComponent::IndexOfItem(const SmartComponent* component) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == component)
            return static_cast<int>(i);
    return -1;
}

// ---- Names and selection

std::vector<std::string> SimpleFilledComponent::GetSelectedNames() const
{
    // The set sorts the names and drops duplicates; Fill relies on that order for its
    // intersection. The additional and the last element are entries to click, not names, and are
    // left out.
    std::set<std::string> names;
    for (const EditableButton* item : items)
        if (item->IsSelected() && item->GetItem() != GetAdditionalElementName()
            && item->GetItem() != attributes.lastElementName)
            names.insert(item->GetItem());
    return {names.begin(), names.end()};
}

// Unlike GetSelectedNames, this keeps the item order, duplicates and the last element.
std::vector<std::string> SimpleFilledComponent::GetAllNames() const
{
    std::vector<std::string> names;
    for (const EditableButton* item : items)
        names.push_back(item->GetItem());
    return names;
}

// By default every name is available, so UpdateElement neither hides nor dims an item for want of
// a match.
bool SimpleFilledComponent::IsNameAvailable(const std::string&) const { return true; }

// Asks the items themselves, through GetSelectedNames. The additional and the last element thus
// count as unselected, whatever their buttons say.
bool SimpleFilledComponent::IsNameSelected(const std::string& name) const
{
    const std::vector<std::string> selected = GetSelectedNames();
    return std::find(selected.begin(), selected.end(), name) != selected.end();
}

// An unknown name is not disabled. A known one is when its button is disabled or when a component
// above it is hidden; the button's own visibility does not count.
bool SimpleFilledComponent::IsNameDisabled(const std::string& name) const
{
    const EditableButton* item = FindItemButton(name);
    if (item == nullptr)
        return false;
    if (!item->isEnabled())
        return true;
    for (const juce::Component* parent = item->getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (!parent->isVisible())
            return true;
    return false;
}

// Replaces the selection: items whose text is not in the names are deselected, and names without
// an item are ignored. With notify the joined selection goes out, but no AddOrRemoveNames.
void SimpleFilledComponent::SetSelectedNames(const std::vector<std::string>& names, bool notify)
{
    for (EditableButton* item : items) {
        item->SetSelected(std::find(names.begin(), names.end(), item->GetItem()) != names.end());
        item->repaint();
    }
    if (notify)
        EmitSelectedNames();
}

void SimpleFilledComponent::EmitSelectedNames()
{
    // The signal is null until CreateSignal is asked for it, and the names are then not even
    // joined.
    if (selectedNames)
        (*selectedNames)(SimpleFilledJoin(GetSelectedNames()));
}

// Counts the last element like any other: a list showing nothing but " + " has one element and
// sends 0.
void SimpleFilledComponent::EmitEmptiness()
{
    if (isEmpty)
        (*isEmpty)(elementCount == 0 ? 1 : 0);
}

void SimpleFilledComponent::EmitEmptinessBesidesLastElement()
{
    // With a last element a count of 1 still sends 1 and a count of 2 sends 0; without one, only a
    // count of 0 sends 1.
    if (isEmpty)
        (*isEmpty)(elementCount <= (attributes.lastElement ? 1 : 0) ? 1 : 0);
}

void SimpleFilledComponent::EmitAddOrRemove(const std::string& name, bool selected)
{
    if (addOrRemoveNames)
        (*addOrRemoveNames)(name, selected ? 1 : 0);
}

void SimpleFilledComponent::RecordChange(const std::string& name, bool selected)
{
    // Changes are collected only after a Fill that asked for tracking.
    if (trackingChanges)
        pendingChanges.emplace_back(name, selected);
}

// Reports a toggle but does not set the button's flag, so the names sent at the end are those the
// items hold at that moment. The notify flag governs AddOrRemoveNames alone; SelectedNames goes
// out either way.
void SimpleFilledComponent::OnElementToggled(bool selected, const std::string& name, bool, bool notify)
{
    if (name.empty() || name == GetAdditionalElementName())
        return;
    if (trackingChanges)
        pendingChanges.emplace_back(name, selected);
    if (notify && addOrRemoveNames)
        (*addOrRemoveNames)(name, selected ? 1 : 0);
    EmitSelectedNames();
}

void SimpleFilledComponent::SelectNames(const std::vector<std::string>& names, bool commandHeld, bool notify)
{
    // Each name is handled as a toggle of its own, so SelectedNames is emitted once per name.
    for (const std::string& name : names)
        OnElementToggled(true, name, commandHeld, notify);
}

// Clears the flags first and then updates the items, because UpdateElement reads the selection
// back from those flags to choose colours and visibility. SelectedNames is not emitted.
void SimpleFilledComponent::ClearSelection(bool)
{
    SetSelectedNames({}, false);
    for (int i = 0; i < elementCount; ++i)
        UpdateElement(i);
}

// Called with a name that an item already shows, usually the one just typed into the additional
// element. With items A, B and a typed C, the texts become A, B, C and a fresh additional element.
// If A was typed again, the texts are A, B, A, and the last one is turned back into the additional
// element, so no duplicate stays.
void SimpleFilledComponent::AddName(const std::string& name)
{
    std::vector<std::string> texts;
    for (EditableButton* item : items) {
        texts.push_back(item->GetItem());
        if (item->GetItem() == name)
            item->SetSelected(true);
    }
    if (texts.empty() || texts.back() != GetAdditionalElementName()) {
        // The search stops before the last text, so the typed entry does not match itself.
        if (!texts.empty() && std::find(texts.begin(), texts.end() - 1, name) != texts.end() - 1)
            texts.back() = GetAdditionalElementName();
        else
            texts.push_back(GetAdditionalElementName());
    }
    // The refill happens before the signal, so whoever listens already finds the new items in
    // place.
    Fill(texts, false, true);
    if (addOrRemoveNames)
        (*addOrRemoveNames)(name, 1);
}

// Goes by each button's own visible flag, so a hidden parent makes no difference. Sorted and
// without duplicates, like GetSelectedNames.
std::vector<std::string> SimpleFilledComponent::GetVisibleNames() const
{
    std::set<std::string> names;
    for (const EditableButton* item : items)
        if (item->isVisible() && item->GetItem() != GetAdditionalElementName()
            && item->GetItem() != attributes.lastElementName)
            names.insert(item->GetItem());
    return {names.begin(), names.end()};
}

// ---- Filling

void SimpleFilledComponent::Fill(const std::vector<std::string>& names, bool trackChanges, bool clearChanges)
{
    // Tracking and clearing are separate choices, so a refill can keep the changes collected so
    // far.
    trackingChanges = trackChanges;
    if (clearChanges)
        pendingChanges.clear();
    std::vector<std::string> shown = names;
    if (attributes.lastElement)
        shown.push_back(attributes.lastElementName);
    // The buttons have to exist before the texts are written, since SetElementText throws for an
    // index outside the pool.
    SetNbElements(static_cast<int>(shown.size()));
    for (size_t i = 0; i < shown.size(); ++i)
        SetElementText(static_cast<int>(i), shown[i]);
    UpdateListenersColor();
    UpdateChildrenBounds();
    if (componentChanged) {
        // Only names both selected and visible are sent. std::set_intersection needs both ranges
        // sorted, which the two getters guarantee.
        const std::vector<std::string> selected = GetSelectedNames();
        const std::vector<std::string> visible = GetVisibleNames();
        std::vector<std::string> both;
        std::set_intersection(selected.begin(), selected.end(), visible.begin(), visible.end(),
                              std::back_inserter(both));
        (*componentChanged)(SimpleFilledJoin(both));
    }
    // The pointer is null before InitAfterAllGUILoaded has found a zoomable parent. One that is
    // not on screen is not laid out again from here.
    if (auto* zoomable = dynamic_cast<ZoomableComponent*>(zoomableParent.getComponent());
        zoomable != nullptr && zoomable->isVisible() && zoomable->isShowing())
        zoomable->UpdateChildrenBounds();
}

void SimpleFilledComponent::HideItem(EditableButton& item)
{
    item.setVisible(false);
    for (juce::Component* child : item.getChildren())
        if (dynamic_cast<SmartComponent*>(child) != nullptr)
            child->setVisible(false);
}

namespace {

// Tab on an item of a list in arrow-key mode is the list's (it takes the
// focus back): heard on the item itself, before any key handling of the
// item or of the list's listeners, which could move the focus past the list.
class ItemTabKeys : public juce::KeyListener
{
public:
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override
    {
        // Returning false lets JUCE go on with its usual key handling. The cast works because the
        // items are direct children of the list.
        if (key.getKeyCode() != juce::KeyPress::tabKey || origin == nullptr)
            return false;
        auto* list = dynamic_cast<SimpleFilledComponent*>(origin->getParentComponent());
        return list != nullptr && list->IsFocusable() && list->keyPressed(key);
    }
};

// One stateless listener serves the items of all lists. The items do not remove it, so it has
// static storage in order to outlive them.
juce::KeyListener& SharedItemTabKeys()
{
    static ItemTabKeys keys;
    return keys;
}

} // namespace

// Going from 5 elements to 3 hides the last two, and going back to 5 shows the same buttons again.
// Only a count above the pool size creates new ones.
void SimpleFilledComponent::SetNbElements(int count)
{
    count = std::max(count, 0);
    while (static_cast<int>(items.size()) < count) {
        // The pool size serves as the number, so the first button ends in 0. As the pool only
        // grows here, no number is used twice for an item.
        const std::string itemName = GetComponentName() + " filters button " + std::to_string(items.size());
        auto created = std::make_unique<EditableButton>(itemName, std::string(), false);
        // The reference is taken before ownership moves to the children; it stays valid because
        // the button itself does not move.
        EditableButton& item = *created;
        AddSmartChild(std::move(created));
        addAndMakeVisible(item);
        items.push_back(&item);
        item.addKeyListener(&SharedItemTabKeys());
        InitElementButton(item);
        item.setVisible(true);
    }
    if (attributes.separator && attributes.elemByRow > 0) {
        // One line per full row: 5 items in rows of 2 need 2 lines. Like the items, existing lines
        // are kept when the count falls.
        while (static_cast<int>(separators.size()) < count / attributes.elemByRow) {
            auto line = std::make_unique<SmartComponent>(GetComponentName() + " filters button "
                                                         + std::to_string(separators.size()));
            SmartComponent& added = *line;
            added.SetParent(static_cast<ADrawable*>(this));
            added.SetBackgroundColour(attributes.separatorColor);
            // At least one pixel, since a zoom of 0.25 would otherwise give 0.
            added.setBounds(0, 0, getWidth(), std::max(static_cast<int>(zoom * 2.0f), 1));
            AddSmartChild(std::move(line));
            // Added without being shown, unlike the items.
            addChildComponent(added);
            separators.push_back(&added);
        }
    }
    for (int i = elementCount; i < count; ++i)
        items[static_cast<size_t>(i)]->setVisible(true);
    // Must come before the items are hidden and before elementCount changes, because the search
    // for the focused item runs over the old count.
    if (count == 0)
        PassFocusOnFromItems();
    for (int i = count; i < elementCount; ++i)
        HideItem(*items[static_cast<size_t>(i)]);
    // Set after both loops above, which need the former count to know which items to show or hide.
    elementCount = count;
    EmitEmptiness();
    // Tells whether one row holds everything: with 3 per row, 3 elements give 1 and 4 give 0.
    // DisableNext and HideSeeAll receive the same value.
    const int allFit = attributes.elemByRow >= count ? 1 : 0;
    if (disableNext)
        (*disableNext)(allFit);
    if (hideSeeAll)
        (*hideSeeAll)(allFit);
}

// Sets up a new button once. What depends on its text or state comes later, in SetElementText and
// UpdateElement.
void SimpleFilledComponent::InitElementButton(EditableButton& item)
{
    item.SetParent(static_cast<ADrawable*>(this));
    // Items start as squares of the zoomed item height; the layout widens them later.
    const int height = SaturatedInt(static_cast<double>(attributes.itemH) * zoom);
    item.setSize(height, height);
    item.GetTextDrawable().SetFont(GetTextDrawable().GetFont());
    // "icon-fontsize" is read in pixels; the items keep it as a fraction of
    // their width (equal to their height here), as their icon layout expects.
    ButtonIconAttributes icon = attributes.icon;
    // The width check keeps a zero zoom or item height from causing a division by zero.
    if (icon.fontSize > 0.0f && item.getWidth() > 0)
        icon.fontSize /= static_cast<float>(item.getWidth());
    // The icon font is loaded only for lists whose items carry an icon text.
    if (!icon.iconText.empty())
        item.SetIconAttributes(icon);
    else
        item.icon = icon;
    if (attributes.previewPanel)
        item.toggle = false;
    ButtonToggleAttributes states;
    states.onImage = attributes.itemBgImgOn;
    states.offImage = attributes.itemBgImgOff;
    // A missing hover picture falls back to the normal one of the same state, so the item does not
    // lose its picture under the pointer.
    states.hoverOnImage = attributes.itemBgImgOnHover.empty() ? attributes.itemBgImgOn : attributes.itemBgImgOnHover;
    states.hoverOffImage =
        attributes.itemBgImgOffHover.empty() ? attributes.itemBgImgOff : attributes.itemBgImgOffHover;
    states.disabledImage = attributes.itemBgImgDisable;
    states.toggle = !attributes.previewPanel;
    states.textColourOn = attributes.textColorActive;
    states.textHoverColour = attributes.textColorHover;
    states.backgroundColourOn = attributes.itemActiveColor;
    states.borderColourOn = attributes.borderColorActive;
    states.borderHoverColour = attributes.borderHoverColor;
    states.hoverColourOn = attributes.hoverActiveColor;
    item.SetToggleAttributes(states);
    ApplyElementColours(item);
    item.maxLength = editMaxLength;
    item.allowedCharacters = editAllowedCharacters;
    item.captionLimit = attributes.nbCharBeforeEllipsize;
    item.GetTextDrawable().SetFontSize(GetTextDrawable().GetFontSize());
    const int justification = GetTextDrawable().GetJustification();
    // A justification of 0 counts as not set and becomes 36, here as in SetElementText.
    item.GetTextDrawable().SetJustification(justification != 0 ? justification : 36);
    // Has to follow ApplyElementColours, which writes the border attributes into the button as
    // they are; this block then replaces unset ones with derived colours.
    if (GetBorder().GetThickness() > 0.0f) {
        item.SetBorderEnabled(true);
        // Keeps the colour and replaces its alpha: a highlight of 0.5 gives 127, so 0xFF336699
        // becomes 0x7F336699. The clamp keeps the shifted value within one byte.
        const auto withAlpha = [this](uint32_t argb) {
            const float alpha = std::clamp(attributes.highlightAlpha, 0.0f, 1.0f) * 255.0f;
            return (argb & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
        };
        // Without an active border colour the active text colour is used for the border, and a
        // translucent form of it under the pointer.
        if (attributes.borderColorActive == FilledComponentAttributes::kFilledUnsetColour) {
            item.borderColourOn = attributes.textColorActive;
            item.borderHoverColour = withAlpha(attributes.textColorActive);
        } else {
            item.borderColourOn = attributes.borderColorActive;
            if (attributes.borderHoverColor == FilledComponentAttributes::kFilledUnsetColour)
                item.borderHoverColour = withAlpha(attributes.borderColorActive);
        }
        item.ApplyBorderColours(item.GetState());
    }
    item.noAlphaHitTest = false;
    SmartComponent::AddListener(&item, this);
    // Each item gets its own copies, made from the list's decorations as they are at this moment.
    for (const auto& decoration : itemDecorations)
        item.AddDecoration(CopyDrawable(decoration.get()));
    item.UpdateChildrenBounds();
}

// Shared by the items and by title buttons, so both look alike. Colours not set in the attributes
// get a fallback here: black for the text, the item background for hovering.
void SimpleFilledComponent::ApplyElementColours(Button& item)
{
    const uint32_t unset = FilledComponentAttributes::kFilledUnsetColour;
    const uint32_t ownText = GetTextDrawable().GetTextColour();
    item.textColourOff = ownText != unset ? ownText : 0xFF000000u;
    item.GetTextDrawable().SetTextColour(item.textColourOff);
    item.backgroundColourOn = attributes.itemActiveColor;
    item.backgroundColourOff = attributes.itemBgColor;
    // A button that is switched on keeps its present background, as this is the colour of the off
    // state.
    if (!item.GetState())
        item.SetBackgroundColour(attributes.itemBgColor);
    item.disabledOverlayColour = attributes.itemDisableColor;
    item.borderColourOff = GetBorder().GetColour();
    item.SetBorderColour(item.borderColourOff);
    item.borderColourOn = attributes.borderColorActive;
    item.borderHoverColour = attributes.borderHoverColor;
    item.GetBorder().SetThickness(static_cast<float>(attributes.itemBorderThickness) * zoom);
    item.SetHoverColour(attributes.itemHoverColor != unset ? attributes.itemHoverColor : attributes.itemBgColor);
    item.hoverColourOn = attributes.hoverActiveColor;
    item.textColourOn = attributes.textColorActive;
    item.textHoverColour = attributes.textColorHover;
    item.SetBorderEnabled(GetBorderEnabled());
    item.SetRoundedCorners(GetRoundedCorners());
    item.SetTextDisplay(GetTextDisplay());
    item.SetRoundedCornersSize(static_cast<float>(attributes.itemRoundedCornersSize) * zoom);
    item.GetDisabledSet().GetBorder().SetColour(attributes.itemBorderDisableColor);
    item.GetDisabledSet().GetTextDrawable().SetTextColour(GetDisabledSet().GetTextColour());
    item.GetDisabledSet().SetBackgroundColour(attributes.itemBgDisableColor);
    item.textColoursSet = true;
    item.borderColoursSet = true;
    item.backgroundColoursSet = true;
}

// Reuses the button at this index for another name, so everything tied to the former text is set
// again. The check is against the pool and not elementCount, so a hidden item may be written too.
void SimpleFilledComponent::SetElementText(int index, const std::string& text)
{
    if (index < 0 || index >= static_cast<int>(items.size()))
        throw std::out_of_range(kSimpleFilledIndexError);
    EditableButton& item = *items[static_cast<size_t>(index)];
    item.SetText(text);
    ConfigureButton(item);
    item.SetAccessibilityTexts(text + accessibilitySuffix, {}, {}, false);
    // The additional element is where a new name is typed; every other item
    // ends an edit in progress.
    item.SetEditing(text == GetAdditionalElementName());
    item.maxLength = editMaxLength;
    item.allowedCharacters = editAllowedCharacters;
    item.captionLimit = attributes.nbCharBeforeEllipsize;
    // The icon text does not outlive the former name; the layout is recomputed afterwards because
    // it depends on the icon.
    item.icon.iconText.clear();
    item.UpdateIconLayout();
    const int justification = GetTextDrawable().GetJustification();
    item.GetTextDrawable().SetJustification(justification != 0 ? justification : 36);
    // Comes last, because it reads the new text back from the button and looks up its selection
    // and availability.
    UpdateElement(index);
}

void SimpleFilledComponent::UpdateElement(int index)
{
    if (index < 0 || index >= static_cast<int>(items.size()))
        throw std::out_of_range(kSimpleFilledIndexError);
    // The flag is up while the item is being changed. The setter restores its former value on
    // every way out, exceptions included, so nested updates work.
    const juce::ScopedValueSetter<bool> updating(updatingElement, true);
    EditableButton& item = *items[static_cast<size_t>(index)];
    const std::string text = item.GetItem();
    bool selected = IsNameSelected(text);
    const bool available = IsNameAvailable(text);
    const uint32_t textColour = GetTextDrawable().GetTextColour();
    switch (attributes.notMatching) {
    // Availability plays no part in this mode: every item in use is shown and enabled.
    case FilledComponentAttributes::kShow:
        item.setVisible(index < elementCount);
        item.SetSelected(selected);
        item.setEnabled(true);
        item.GetTextDrawable().SetTextColour(textColour);
        item.SetBackgroundColour(GetElementFillColourAt(index, selected));
        break;
    case FilledComponentAttributes::kHide:
        item.setVisible(available && index < elementCount);
        // A name that is not available loses its selection as it is hidden, so GetSelectedNames no
        // longer returns it.
        if (!available)
            selected = false;
        item.SetSelected(selected);
        item.setEnabled(true);
        break;
    // A name that is neither available nor selected is dimmed and disabled: black 0xFF000000
    // becomes 0x66000000. A selected one stays enabled and undimmed even when it is not available,
    // so it can still be deselected.
    default: { // obscure
        // Kept as the off-state text colour, so that a later state change
        // still shows the dimming.
        const uint32_t offText = !available && !selected ? (textColour & 0x00FFFFFFu) | 0x66000000u : textColour;
        item.textColourOff = offText;
        item.SetSelected(selected);
        item.GetTextDrawable().SetTextColour(offText);
        item.setEnabled(available || selected);
        item.SetBackgroundColour(GetElementFillColourAt(index, selected));
        item.setVisible(index < elementCount);
        break;
    }
    }
    // Showing only the selected items works in the hide and obscure modes; the show mode ignores
    // it.
    if (attributes.notMatching != FilledComponentAttributes::kShow && showOnlySelected && !selected)
        item.setVisible(false);
    // Runs after the state is settled, because the title copies the item's enabled state and takes
    // the final selection.
    DecorateElement(item, text, selected);
    OnElementUpdated(item, text, selected, available);
    item.repaint();
    InsertIntoAccessibilityLayer(item);
}

void SimpleFilledComponent::PassFocusOnFromItems()
{
    // Applies to lists that take part in an accessibility layer; in arrow-key mode the items are
    // not focus stops of their own.
    if (arrowKeyMode || accessibilityLayers == nullptr || accessibilityLayers->GetLayerOf(this) == nullptr)
        return;
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        return;
    // What a Tab press on the focused item does: the focus moves on along the
    // layers instead of vanishing with the hidden item.
    for (int i = 0; i < elementCount; ++i) {
        // The focus may also sit in a child of the item, such as its text field, hence the second
        // test.
        EditableButton* item = items[static_cast<size_t>(i)];
        if (focused == item || item->isParentOf(focused)) {
            accessibilityLayers->MoveFocus(item, true, item);
            return;
        }
    }
}

// Makes the item a focus stop next to its list. UpdateElement calls this on every refresh, so an
// item already in the list's layer is left where it is.
void SimpleFilledComponent::InsertIntoAccessibilityLayer(EditableButton& item)
{
    if (arrowKeyMode || accessibilityLayers == nullptr)
        return;
    AccessibilityLayer* layer = accessibilityLayers->GetLayerOf(this);
    if (layer == nullptr || accessibilityLayers->GetLayerOf(&item) == layer)
        return;
    const std::vector<SmartComponent*>& order = layer->GetWidgets();
    const auto own = std::find(order.begin(), order.end(), this);
    if (own == order.end())
        return;
    // The place is counted from the list's own position plus the items inserted before, and the
    // counter moves only when the layer accepts the item.
    const int32_t at = static_cast<int32_t>(own - order.begin()) + insertedIntoLayer;
    if (layer->AddComponent(&item, at))
        ++insertedIntoLayer;
}

// Hook for lists that add something of their own to an item; UpdateElement calls it once state and
// decoration are in place.
void SimpleFilledComponent::OnElementUpdated(EditableButton&, const std::string&, bool, bool) {}

// The name is also the key by which a title is found again: list "L" and text "Bass" give "L title
// Bass". A new text thus leads to a new title.
std::string SimpleFilledComponent::TitleName(const std::string& text) const
{
    return GetComponentName() + " title " + text;
}

// Gives the item its picture and, where the attributes ask for it, a title shown outside its box.
// An existing title with the right name is refreshed, not rebuilt.
void SimpleFilledComponent::DecorateElement(EditableButton& item, const std::string& text, bool selected)
{
    if (attributes.elementResize) {
        item.checkBounds = false;
        if (hasElementBounds)
            item.setBounds(item.getX() + static_cast<int>(static_cast<float>(elementBounds[0]) * zoom),
                           item.getY() + static_cast<int>(static_cast<float>(elementBounds[1]) * zoom),
                           static_cast<int>(static_cast<float>(elementBounds[2]) * zoom),
                           static_cast<int>(static_cast<float>(elementBounds[3]) * zoom));
        const std::string image = GetElementImagePath(text, false, true);
        // The button may still carry the picture of a former name, so both picture attributes are
        // removed when the new one cannot be set.
        if (image.empty() || !item.SetImageAttribute("bg-image", image, false)) {
            item.RemoveImageAttribute("bg-image");
            item.RemoveImageAttribute("bg-image-hover");
        }
    }
    if (!attributes.displayTitleOutOfElement)
        return;
    // Titles and nested filters of former texts go.
    const std::string title = TitleName(text);
    const std::string nested = GetComponentName() + " subtypes filter zoomable " + text;
    // The children are gathered first and removed afterwards, because removing them while walking
    // through the item's children would change the container under the loop.
    std::vector<SmartComponent*> former;
    for (const ChildEntry& entry : item.GetSmartChildren())
        if (entry.name != title && entry.name != nested)
            former.push_back(entry.child.get());
    for (SmartComponent* child : former) {
        // The list stops listening before the child is deleted, so no listener link to a dead
        // component remains.
        SmartComponent::RemoveListener(child, this);
        // A nested filter list leaves its controller before it is deleted.
        for (const ChildEntry& nested : child->GetSmartChildren())
            if (auto* list = dynamic_cast<SimpleFilledComponent*>(nested.child.get())) {
                SmartComponent::RemoveListener(list, this);
                if (SmartFilledController* controller = list->GetFilterController())
                    controller->DetachGroupView(list);
                list->SetFilterController(nullptr);
            }
        item.RemoveAndDeleteSmartChild(child);
    }
    SmartComponent* titleChild = SimpleFilledChild(item, title);
    // Built on the first visit for this text; later visits go straight to the refresh below.
    if (titleChild == nullptr) {
        std::unique_ptr<SmartComponent> created;
        if (attributes.isTitleButton)
            created = std::make_unique<Button>(title, true);
        else
            created = std::make_unique<SmartComponent>(title);
        created->setInterceptsMouseClicks(attributes.isTitleButton, false);
        created->checkBounds = false;
        // The title belongs to the item but has the list as its drawable parent, and below it is
        // also added to the list as a visible child.
        created->SetParent(static_cast<ADrawable*>(this));
        if (auto* button = dynamic_cast<Button*>(created.get()))
            ApplyElementColours(*button);
        created->GetTextDrawable().SetJustification(attributes.titleJustification);
        created->GetTextDrawable().SetFont(GetTextDrawable().GetFont());
        created->GetTextDrawable().SetFontSize(GetTextDrawable().GetFontSize() * attributes.titleFontsizeRatio);
        if (auto* button = dynamic_cast<Button*>(created.get())) {
            // Outlined in the active border colour, at 60 % under the pointer.
            button->borderColourOn = attributes.borderColorActive;
            button->borderHoverColour = (attributes.borderColorActive & 0x00FFFFFFu) | (153u << 24);
            button->GetBorder().SetThickness(OwnBorderThickness());
            button->SetBorderEnabled(true);
        }
        if (hasTitleBounds) {
            // A title button fits its text with 20 pixels to spare, while a plain title uses the
            // zoomed width. With bounds 5,80,90,20, a zoom of 1 and an item at 155,0, the title
            // lands at 160,80.
            const int width = attributes.isTitleButton ? TextWidth(item) + 20
                                                       : static_cast<int>(static_cast<float>(titleBounds[2]) * zoom);
            created->setBounds(static_cast<int>(static_cast<float>(titleBounds[0]) * zoom) + item.getX(),
                               static_cast<int>(static_cast<float>(titleBounds[1]) * zoom) + item.getY(), width,
                               static_cast<int>(static_cast<float>(titleBounds[3]) * zoom));
        }
        // The plain pointer is taken before ownership moves into the item.
        titleChild = created.get();
        item.AddSmartChild(std::move(created));
        addAndMakeVisible(titleChild);
        if (attributes.isTitleButton)
            SmartComponent::AddListener(titleChild, this);
    }
    // From here on new and existing titles are treated alike, so a change of selection or
    // availability also reaches a title made earlier.
    titleChild->SetText(text);
    titleChild->GetTextDrawable().SetTextColour(selected ? attributes.textColorActive
                                                         : GetTextDrawable().GetTextColour());
    if (auto* button = dynamic_cast<Button*>(titleChild))
        button->SetState(selected);
    titleChild->setEnabled(item.isEnabled());
    titleChild->setVisible(IsNameAvailable(text));
}

// Adds the title's offsets to the item's current position, so the item must have been placed by
// the layout first. An index outside the pool makes at() throw.
void SimpleFilledComponent::PlaceElementTitle(int index)
{
    EditableButton& item = *items.at(static_cast<size_t>(index));
    if (attributes.elementResize) {
        if (hasElementBounds)
            item.setBounds(item.getX() + static_cast<int>(static_cast<float>(elementBounds[0]) * zoom),
                           item.getY() + static_cast<int>(static_cast<float>(elementBounds[1]) * zoom),
                           static_cast<int>(static_cast<float>(elementBounds[2]) * zoom),
                           static_cast<int>(static_cast<float>(elementBounds[3]) * zoom));
        // Fully rounded, outlined and lettered as the list.
        item.SetRoundedCornersSize(200.0f * zoom);
        item.GetBorder().SetThickness(OwnBorderThickness());
        item.GetTextDrawable().SetFontSize(GetTextDrawable().GetFontSize());
    }
    if (!attributes.displayTitleOutOfElement || !hasTitleBounds)
        return;
    // No title exists under this name until DecorateElement has run for the item's present text.
    SmartComponent* title = SimpleFilledChild(item, TitleName(item.GetItem()));
    if (title == nullptr)
        return;
    // Owned by the item, shown as a child of the list: list coordinates.
    const int width = attributes.isTitleButton ? TextWidth(item) + 20
                                               : static_cast<int>(static_cast<float>(titleBounds[2]) * zoom);
    title->setBounds(static_cast<int>(static_cast<float>(titleBounds[0]) * zoom) + item.getX(),
                     static_cast<int>(static_cast<float>(titleBounds[1]) * zoom) + item.getY(), width,
                     static_cast<int>(static_cast<float>(titleBounds[3]) * zoom));
}

// A disabled border counts as 0, while an enabled one is at least 0.1 thick, so an outline does
// not vanish when its thickness is 0.
float SimpleFilledComponent::OwnBorderThickness() const
{
    if (!GetBorderEnabled())
        return 0.0f;
    return std::max(GetBorder().GetThickness(), 0.1f);
}

uint32_t SimpleFilledComponent::GetElementFillColour(bool selected) const
{
    // Only the obscure mode marks a selected item by its fill; the other modes get the normal
    // background from here.
    if (attributes.notMatching == FilledComponentAttributes::kObscure && selected)
        return attributes.itemActiveColor;
    return attributes.itemBgColor;
}

void SimpleFilledComponent::SetTextColorActive(const std::string& colourText)
{
    // Text that cannot be parsed as a colour becomes black. The result is also stored as the
    // selected title colour, which UpdateListenersColor sends out below.
    const uint32_t colour = AColour::ParseHexColour(colourText).value_or(juce::Colours::black).getARGB();
    attributes.textColorActive = colour;
    attributes.titleTextSelectedColor = colour;
    const bool bordered = GetBorder().GetThickness() > 0.0f;
    // A border colour set in the attributes wins; otherwise the border follows the new text
    // colour.
    const uint32_t borderOn =
        attributes.borderColorActive != FilledComponentAttributes::kFilledUnsetColour ? attributes.borderColorActive
                                                                                      : colour;
    const float alpha = std::clamp(attributes.highlightAlpha, 0.0f, 1.0f) * 255.0f;
    for (EditableButton* item : items) {
        item->textColourOn = colour;
        if (bordered) {
            item->borderColourOn = borderOn;
            item->borderHoverColour = (borderOn & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
        }
        // The fields above only describe the states, so the present state is applied again to make
        // the change visible.
        item->ApplyStateColours();
    }
    UpdateListenersColor();
    repaint();
}

void SimpleFilledComponent::SetShowOnlySelected(bool only)
{
    showOnlySelected = only;
    // Visibility is settled first, so that Reorganize works with the items that remain.
    for (int i = 0; i < elementCount; ++i)
        UpdateElement(i);
    Reorganize();
    repaint();
}

void SimpleFilledComponent::SetEditRestrictions(const std::string& allowedCharacters)
{
    // The limits are kept in the list as well, since InitElementButton and SetElementText copy
    // them into items created or refilled later.
    editMaxLength = 16;
    editAllowedCharacters = allowedCharacters;
    for (EditableButton* item : items) {
        item->maxLength = editMaxLength;
        item->allowedCharacters = editAllowedCharacters;
    }
}

// Sends the colour a title outside the list should take. With nothing selected it is the title
// colour or else the list's text colour; with a selection it is the selected title colour or else
// the active text colour.
void SimpleFilledComponent::UpdateListenersColor()
{
    const uint32_t textColour = GetTextDrawable().GetTextColour();
    uint32_t colour = 0;
    if (GetSelectedNames().empty())
        colour = attributes.titleTextColor == FilledComponentAttributes::kFilledUnsetColour ? textColour
                                                                                            : attributes.titleTextColor;
    else
        colour = attributes.titleTextSelectedColor == FilledComponentAttributes::kFilledUnsetColour
                     ? attributes.textColorActive
                     : attributes.titleTextSelectedColor;
    // Always eight upper-case digits: 0x00FF0000 is written as "ff0000", padded to "00ff0000" and
    // sent as "00FF0000". The wider signed type keeps colours with a high alpha positive.
    if (updateListenersColor)
        (*updateListenersColor)(juce::String::toHexString(static_cast<juce::int64>(colour))
                                    .paddedLeft('0', 8)
                                    .toUpperCase()
                                    .toStdString());
}

std::string SimpleFilledComponent::GetElementImagePath(const std::string& name, bool hover, bool useDefault)
{
    // Normal and hover pictures of one name are cached under separate keys.
    const std::string key = hover ? name + "_hover" : name;
    if (const auto cached = imagePathCache.find(key); cached != imagePathCache.end())
        return cached->second;
    if (name.empty())
        return {};
    // With the image path "packs/", the name "Mine" and the type "png", this looks for
    // "packs/Mine.png", or "packs/hover/Mine.png" for hovering. The default picture is sought in
    // the same folder.
    const std::string folder = attributes.imagePath + (hover ? "hover/" : "");
    std::string resolved;
    VellmarImageManager& images = VellmarImageManager::GetInstance();
    if (!images.ResolveImagePath(folder + name + "." + attributes.imageType, resolved, false, false)) {
        resolved.clear();
        if (!useDefault
            || !images.ResolveImagePath(folder + "default." + attributes.imageType, resolved, false, false))
            resolved.clear();
    }
    // A failed search is not remembered, so a picture that appears later is still found.
    if (!resolved.empty())
        imagePathCache[key] = resolved;
    return resolved;
}

// Empty pieces are skipped: "A,,B," gives A and B, and an empty text gives no names.
std::vector<std::string> SimpleFilledComponent::SplitNames(const std::string& text) const
{
    std::vector<std::string> names;
    std::string::size_type start = 0;
    while (start <= text.size()) {
        const std::string::size_type comma = text.find(',', start);
        const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!piece.empty())
            names.push_back(piece);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}

// ---- Signals and slots

bool SimpleFilledComponent::CreateSignal(const std::string& name)
{
    // The signal type is taken from the member, which owns the new signal; only a plain pointer is
    // registered, so the list must keep the member alive. Returning true lets each case below end
    // in one statement.
    const auto make = [this, &name](auto& member) {
        using SignalType = typename std::remove_reference_t<decltype(member)>::element_type;
        member = std::make_unique<SignalType>();
        RegisterSignal(name, member.get());
        return true;
    };
    if (name == "AddOrRemoveNames")
        return make(addOrRemoveNames);
    if (name == "SelectedNames")
        return make(selectedNames);
    if (name == "ElementClicked")
        return make(elementClicked);
    if (name == "ElementClickedString")
        return make(elementClickedString);
    if (name == "LastAdditionalElementClicked")
        return make(lastAdditionalElementClicked);
    if (name == "UpdateListenersColor")
        return make(updateListenersColor);
    if (name == "IsEmpty")
        return make(isEmpty);
    if (name == "Reorganized")
        return make(reorganized);
    if (name == "DisablePrevious")
        return make(disablePrevious);
    if (name == "DisableNext")
        return make(disableNext);
    if (name == "HideSeeAll")
        return make(hideSeeAll);
    // Names not known here are left to the base class, which also decides the result.
    return SmartComponent::CreateSignal(name);
}

bool SimpleFilledComponent::CreateSlot(const std::string& name)
{
    // These helpers differ only in the slot's signature, which has to match the signal connected
    // to it.
    const auto plain = [this, &name](std::function<void()> body) {
        RegisterSlot<void()>(name, body);
        return true;
    };
    const auto text = [this, &name](std::function<void(const std::string&)> body) {
        RegisterSlot<void(const std::string&)>(name, body);
        return true;
    };
    const auto number = [this, &name](std::function<void(int)> body) {
        RegisterSlot<void(int)>(name, body);
        return true;
    };
    if (name == "FillWithNames")
        return text([this](const std::string& names) {
            const std::vector<std::string> pieces = SplitNames(names);
            // Filling comes first, because a selection can only be set on items that already show
            // the names. All the names filled in are then selected without emitting anything.
            Fill(pieces, false, true);
            SetSelectedNames(pieces, false);
        });
    if (name == "SelectedNames")
        return text([this](const std::string& names) { SetSelectedNames(SplitNames(names), false); });
    if (name == "ClearSelection")
        return plain([this] { ClearSelection(false); });
    if (name == "ClearSelectionAndRefilter")
        return plain([this] { ClearSelection(true); });
    if (name == "SetTextColorActive")
        return text([this](const std::string& colour) { SetTextColorActive(colour); });
    if (name == "ScrollPrevious")
        return plain([this] {
            // Scrolling moves the first visible row, and Reorganize then lays the items out from
            // there.
            ScrollByRow(false);
            Reorganize();
        });
    if (name == "ScrollNext")
        return plain([this] {
            ScrollByRow(true);
            Reorganize();
        });
    if (name == "ShowAll")
        return number([this](int all) {
            if (attributes.maxRows <= 0)
                return;
            // Only the value 1 unfolds the list; any other folds it. An unchanged state skips the
            // new layout.
            const bool wanted = all == 1;
            if (wanted != showAll) {
                showAll = wanted;
                Reorganize();
            }
        });
    // The number is ignored; it is there so that a signal carrying an int can be connected.
    if (name == "FocusFirstButton")
        return number([this](int) { FocusFirstOrLastItem(true); });
    if (name == "GrabKeyboardFocus")
        return number([this](int) { grabKeyboardFocus(); });
    return SmartComponent::CreateSlot(name);
}

// ---- Lifecycle

void SimpleFilledComponent::UpdateAfterChildrenLoading()
{
    // The element's graphics decorate every item instead of the list: the
    // list keeps copies for its items and draws the declared ones nowhere.
    const int columns = attributes.elemByRow;
    // The gaps between the columns are taken off before dividing: at a zoom of 1, two columns with
    // a padding of 10 in 300 pixels give (300 - 10) / 2 = 145. Without columns a cell is as wide
    // as the list.
    const float cellWidth =
        columns > 0 ? (static_cast<float>(getWidth())
                       - static_cast<float>(columns - 1) * static_cast<float>(attributes.padding) * zoom)
                          / static_cast<float>(columns)
                    : static_cast<float>(getWidth());
    for (const auto& declared : GetGraphicsDrawables()) {
        // The copy has to be made before the declared drawable is emptied below. For the same
        // reason this method must run once: a second run would append copies of the emptied
        // drawables.
        std::unique_ptr<IDrawable> decoration = CopyDrawable(declared.get());
        decoration->SetParent(static_cast<ADrawable*>(this));
        if (columns > 0)
            decoration->SetBounds({0.0f, 0.0f, cellWidth, static_cast<float>(attributes.itemH)});
        itemDecorations.push_back(std::move(decoration));
        // A line is defined by its end points, so it is emptied through them and not through its
        // bounds.
        if (auto* line = dynamic_cast<DrawableLine*>(declared.get()))
            line->SetLine(0.0f, 0.0f, 0.0f, 0.0f);
        else
            declared->SetSubBounds({});
    }
}

void SimpleFilledComponent::InitAfterAllGUILoaded()
{
    // The editor's popups are its shared components; a list made in code
    // keeps the ones it was given.
    if (DeclarativeUI::SShared* shared = attributes.buildContext) {
        MessagePopup& message = shared->GetRequiredComponentAs<MessagePopup>("MessagePopup", GetComponentName(), "");
        // The message popup is requested as required, while the text input popup may be missing
        // and is then passed as null.
        const auto textInput = shared->components.find("TextInputPopup");
        SetPopups(&message, textInput != shared->components.end()
                                ? dynamic_cast<TextInputPopup*>(textInput->second)
                                : nullptr);
    }
    ScrollByRow(false);
    ready = true;
    // The nearest zoomable parent is kept, so that Fill can have it lay out its children when the
    // list changes.
    for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* zoomable = dynamic_cast<ZoomableComponent*>(parent)) {
            zoomableParent = zoomable;
            break;
        }
    // Layers already given to the list are kept. Otherwise the nearest top-level parent that has
    // layers supplies them; without any, the items join no layer.
    if (accessibilityLayers == nullptr)
        for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (auto* top = dynamic_cast<ATopLevelComponent*>(parent); top != nullptr && top->accessibilityLayers) {
                accessibilityLayers = top->accessibilityLayers;
                break;
            }
}

// JUCE creates the handler when it is first needed and then keeps it, so a later change of
// arrowKeyMode takes effect only after the handler has been invalidated.
std::unique_ptr<juce::AccessibilityHandler> SimpleFilledComponent::createAccessibilityHandler()
{
    if (arrowKeyMode)
        return std::make_unique<SimpleFilledComponentDefaultAH>(*this);
    return std::make_unique<SimpleFilledComponentIgnoredAH>(*this);
}

} // namespace Vellmar::DuveZezorizIdo
