/*
 * Keeps a list of owned buttons in step with its child components, its listeners, the selection
 * and the "IsEmpty" signal. ReadAttributes fills the colours and sizes, which ApplyItemStyle
 * copies into each button as AddItem takes it, so later changes to those fields do not reach rows
 * already added. InitAfterAllGUILoaded uses the stored builder once and drops it. ClearItems asks
 * for the mouse state first, so that a button still being pressed is hidden and kept alive rather
 * than deleted during its own click.
 */
#include "duvezezorizido/src/UserPresets/UserPresetsViewBase.h"

#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/graphics/TextDrawable.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The items' text colour under a list that resolves none.
constexpr uint32_t kDefaultItemTextColour = 0xFFFFFFFFu;

UserPresetsViewBase::MouseState UserPresetsViewBaseDesktopMouse()
{
    const juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    return {source.isDragging() || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(),
            source.getComponentUnderMouse()};
}

// Leaves colour as it is when neither the node nor its style has the attribute, so the field's
// current value is the default.
void UserPresetsViewBaseReadColour(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                                   const DeclarativeUI::SShared& shared, uint32_t& colour)
{
    if (const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, style))
        colour = AColour::ReadColourAttribute(attribute, shared).getARGB();
}

} // namespace

UserPresetsViewBase::UserPresetsViewBase(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mouseState(UserPresetsViewBaseDesktopMouse),
      draggingLine(std::make_unique<SmartComponent>(name + "_DraggingLine"))
{
    RegisterSignal("IsEmpty", &isEmpty);
    draggingLine->setVisible(false);
    // The line is raised above the rows when shown, so it must let the mouse through to them.
    draggingLine->setInterceptsMouseClicks(false, false);
    addChildComponent(*draggingLine);
}

UserPresetsViewBase::~UserPresetsViewBase()
{
    for (auto* item : {heldItem.get()})
        if (item != nullptr)
            SmartComponent::RemoveListener(item, this);
    for (const auto& item : items)
        SmartComponent::RemoveListener(item.get(), this);
    // The buttons are deleted here, while the list is still a whole component, because a JUCE
    // component takes itself out of its parent when destroyed. That covers the held button too,
    // which is still a child.
    heldItem.reset();
    items.clear();
    removeChildComponent(draggingLine.get());
}

void UserPresetsViewBase::ReadAttributes(const xml_tools::Node* node, UIBuilder& owner)
{
    builder = &owner;
    const DeclarativeUI::SShared& shared = owner.shared;
    const xml_tools::Node* style = shared.GetStyleNode(node);
    if (const xml_tools::Attribute* attribute = GetNodeAttribute("minimum-height-component", node, style))
        minimumHeightComponentName =
            shared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
    UserPresetsViewBaseReadColour("item-hover-color", node, style, shared, itemHoverColour);
    UserPresetsViewBaseReadColour("item-active-color", node, style, shared, itemActiveColour);
    UserPresetsViewBaseReadColour("text-color-hover", node, style, shared, textHoverColour);
    UserPresetsViewBaseReadColour("text-color-active", node, style, shared, textActiveColour);
    UserPresetsViewBaseReadColour("text-color-grey", node, style, shared, textGreyColour);
    UserPresetsViewBaseReadColour("separator-color", node, style, shared, separatorColour);
    itemHeight = XMLUtils::GetAttributeWithMax<int32_t>("item-h", node, style, itemHeight, shared.numericConstants,
                                                        INT_MAX);
    if (const xml_tools::Attribute* attribute = GetNodeAttribute("dragging-line-color", node, style))
        draggingLine->SetBackgroundColour(AColour::ReadColourAttribute(attribute, shared).getARGB());
    itemCornerSize = XMLUtils::GetAttributeWithMax<float>("item-rounded-corners-size", node, style, itemCornerSize,
                                                          shared.numericConstants, FLT_MAX);
    itemSpacing =
        XMLUtils::GetAttributeWithMax<float>("item-spacing", node, style, itemSpacing, shared.numericConstants, FLT_MAX);
}

void UserPresetsViewBase::InitAfterAllGUILoaded()
{
    // There is no builder before ReadAttributes or on a second call; both cases do nothing.
    if (builder == nullptr)
        return;
    // Reset first, so a name that matches no component leaves null for the users of this pointer
    // to handle.
    minimumHeightComponent = nullptr;
    if (!minimumHeightComponentName.empty()) {
        const auto found = builder->shared.components.find(minimumHeightComponentName);
        if (found != builder->shared.components.end())
            minimumHeightComponent = found->second;
    }
    InitPopups(*builder);
    builder = nullptr;
}

void UserPresetsViewBase::ApplyItemStyle(Button& item)
{
    const TextDrawable& listText = GetTextDrawable();
    // The list's justification and text colour, own or inherited (centred
    // and the default colour when neither).
    item.GetTextDrawable().SetJustification(listText.GetJustification());
    item.SetBackgroundColourActive(itemActiveColour);
    // A list colour of exactly 0 counts as none and gives opaque white.
    const uint32_t textColour = listText.GetTextColour() != 0 ? listText.GetTextColour() : kDefaultItemTextColour;
    item.GetTextDrawable().SetTextColour(textColour);
    item.GetHoverSet().GetTextDrawable().SetTextColour(textColour);
    // Transparent white: no hover background.
    if (itemHoverColour != kTransparentWhite)
        item.SetHoverColour(itemHoverColour);
    // The text by state: the list's colour, then the active and hover ones;
    // a list without "text-color-active" keeps its colour on, one without
    // "text-color-hover" changes nothing under the mouse.
    const auto given = [](uint32_t argb) { return (argb >> 24) != 0; };
    item.textColoursSet = true;
    item.textColourOff = textColour;
    // With list text 0xFFE0E0E0 and an active colour of 0, whose alpha is 0, a selected row keeps
    // 0xFFE0E0E0.
    item.textColourOn = given(textActiveColour) ? textActiveColour : textColour;
    item.textHoverColour = given(textHoverColour) ? textHoverColour : kTransparentWhite;
    item.ApplyStateColours();
    if (itemCornerSize > 0.0f) {
        item.SetRoundedCorners(kSidesAll);
        // The attribute is in unscaled pixels: a size of 4 at scale 1.5 gives corners of 6.
        item.SetRoundedCornersSize(itemCornerSize * GetScale());
    }
    // The text sits across the row where the list's own text sits.
    const juce::Rectangle<float> listArea = listText.GetScaledBounds();
    const juce::Rectangle<float> own = item.GetTextDrawable().GetScaledBounds();
    // Only x and width come from the list; y and height stay the row's own. List text at x 12, 70
    // wide, in a 20 pixel high row gives 12, 0, 70, 20. The x is not converted between the two
    // components, so the texts line up for rows that start at the list's left edge.
    item.GetTextDrawable().SetSubBounds({listArea.getX(), own.getY(), listArea.getWidth(), own.getHeight()});
    item.setVisible(true);
}

void UserPresetsViewBase::AddItem(std::unique_ptr<Button> item)
{
    // A null item is dropped without a signal.
    if (!item)
        return;
    item->SetParent(this);
    // A row takes clicks over its whole area: its background is often
    // transparent, which would let them through to the list.
    item->noAlphaHitTest = true;
    ApplyItemStyle(*item);
    addAndMakeVisible(*item);
    SmartComponent::AddListener(item.get(), this);
    item->setWantsKeyboardFocus(true);
    // The pointer moves into the vector last, since the steps above still use it. The new row's
    // index is the old item count.
    items.push_back(std::move(item));
    // Sent on each add, not only on the change from empty.
    isEmpty(0);
}

void UserPresetsViewBase::ClearItems()
{
    const MouseState mouse = mouseState ? mouseState() : MouseState{};
    // With no button pressed, an item held from an earlier clear rejoins the vector and is deleted
    // with the others below. With a button pressed and nothing held, the item under the mouse is
    // taken out. With a button pressed and an item already held, that one stays and all current
    // items go.
    if (!mouse.pressed && heldItem) {
        items.push_back(std::move(heldItem));
    } else if (mouse.pressed && !heldItem) {
        const int index = IndexOfItem(mouse.under);
        if (index >= 0) {
            heldItem = std::move(items[static_cast<size_t>(index)]);
            items.erase(items.begin() + index);
            // The held button stays a hidden child of the list, and with its listener gone the
            // rest of its click no longer reaches the list.
            heldItem->setVisible(false);
            SmartComponent::RemoveListener(heldItem.get(), this);
        }
    }
    for (const auto& item : items) {
        SmartComponent::RemoveListener(item.get(), this);
        removeChildComponent(item.get());
    }
    items.clear();
    selection.clear();
    currentIndex = -1;
    repaint();
    // Sent last, so a receiver that looks at the list finds no items, no selection and index -1.
    isEmpty(1);
}

void UserPresetsViewBase::UpdateItemStates()
{
    // Goes through the virtual IsItemSelected, so a subclass can define selection without touching
    // this loop.
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->SetState(IsItemSelected(static_cast<int>(i)));
}

bool UserPresetsViewBase::IsItemSelected(int index) const
{
    return selection.count(index) != 0;
}

int UserPresetsViewBase::IndexOfItem(const juce::Component* component) const
{
    if (component == nullptr)
        return -1;
    // isParentOf looks through all levels, so a component nested inside a row gives that row's
    // index.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == component || items[i]->isParentOf(component))
            return static_cast<int>(i);
    return -1;
}

void UserPresetsViewBase::ShowDraggingLine(int y)
{
    // In a list 60 high, y 30 gives top 29, y 500 gives 57 and y -10 gives 0. The second clamp
    // below matters for a list under 3 pixels high, where getHeight() - 3 is negative.
    const int top = std::min(getHeight() - 3, std::max(0, y - 1));
    draggingLine->setBounds(0, std::max(0, top), getWidth(), 3);
    draggingLine->setVisible(true);
    // Rows added after the constructor lie above the line, so it is raised each time; false leaves
    // the keyboard focus where it is.
    draggingLine->toFront(false);
}

void UserPresetsViewBase::HideDraggingLine()
{
    draggingLine->setVisible(false);
}

void UserPresetsViewBase::PaintSeparators(juce::Graphics& g)
{
    if (!separators)
        return;
    // Whole pixels, at least one: scale 2.7 gives 2 and scale 0.5 gives 1. The strip lies inside
    // the item, so a bottom of 20 with thickness 1 paints y 19.
    const int thickness = std::max(1, static_cast<int>(std::floor(GetScale())));
    g.setColour(juce::Colour(separatorColour));
    for (const auto& item : items)
        if (item->isVisible())
            g.fillRect(0, item->getBottom() - thickness, getWidth(), thickness);
}

} // namespace Vellmar::DuveZezorizIdo
