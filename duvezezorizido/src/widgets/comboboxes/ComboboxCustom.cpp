/*
 * Lets a combobox open a separately defined panel instead of a menu, with named buttons in that
 * panel standing for the parameter's items. Create looks the panel up by name, and the box keeps
 * raw pointers to it and listens to it, its close button and its item buttons. A press opens the
 * panel after refreshing the buttons; a click then comes back through the listener callbacks,
 * which turn the button into an item index and write the parameter. The open flag is what makes a
 * click count, so a panel used by more than one box is answered only by those that hold it open.
 */
#include "duvezezorizido/src/widgets/comboboxes/ComboboxCustom.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kComboboxCustomSource = "duvezezorizido/src/widgets/ComboboxCustom";

} // namespace

// Builds the box from its node and throws CException when the panel attribute is absent, the root
// has no children yet, or the panel is unknown. The panel must therefore be loaded before this
// node is read.
std::unique_ptr<ComboboxCustom> ComboboxCustom::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    if (GetNodeAttribute("custom-comp", node, style) == nullptr)
        throw CException(std::string("Attribute (") + "custom-comp" + ") required not defined", kComboboxCustomSource,
                         __LINE__);
    const std::string panelName = shared.GetAttributeWithConstants("custom-comp", node, style, {});
    if (shared.rootComponent == nullptr || shared.rootComponent->GetSmartChildren().empty())
        throw CException("The RootComponent has not yet loaded its children so the custom component " + panelName
                             + " cannot be found. \nPlease move the custom component definition outside of this "
                               "component",
                         kComboboxCustomSource, __LINE__);
    const auto found = shared.components.find(panelName);
    if (found == shared.components.end() || found->second == nullptr)
        throw CException("The custom component " + panelName + " has not been found.", kComboboxCustomSource, __LINE__);
    auto box = std::make_unique<ComboboxCustom>(name, parameters.generator, parameters.paramId);
    // Must precede the container handling below, because it registers the box itself as the
    // position reference, which listed containers then replace.
    box->InitCustomComponent(found->second);
    box->SetComboboxAttributes(node, shared, parameters);

    const std::vector<std::string> containers = shared.GetAttributeList("rf-container-ref", node, style, ";");
    if (!containers.empty()) {
        box->position.references.clear();
        box->position.referenceNames = containers;
        for (const std::string& container : containers) {
            const auto reference = shared.components.find(container);
            if (reference != shared.components.end() && reference->second != nullptr)
                box->position.references[name] = reference->second;
        }
        box->position.currentReference = name;
    }
    box->position.InitFromXML(node, style, name, shared);
    const auto& constants = shared.numericConstants;
    // Read as a number, so 0 or less turns it off. The panel's close button works either way.
    box->closeOnClick = XMLUtils::GetAttributeWithMax<int32_t>("close-on-click", node, style, 1, constants, INT_MAX) > 0;
    box->setItemText = GetNodeAttributeAsBool("set-item-text", node, style, false, constants);
    box->customComponentText = shared.GetAttributeWithConstants("custom-comp-text", node, style, {});
    box->closeOnDoubleClick =
        XMLUtils::GetAttributeWithMax<int32_t>("close-on-double-click", node, style, 0, constants, INT_MAX) > 0;
    // Decides the names GetItemButtonName looks for, so it has to be set before
    // UpdateAfterChildrenLoading collects the buttons.
    box->itemUsesTextArray = GetNodeAttributeAsBool("item-use-text-array", node, style, false, constants);
    return box;
}

ComboboxCustom::ComboboxCustom(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               int32_t paramId)
    : Combobox(name, generator, std::vector<int32_t>{paramId}), ISmartComponentListener(name + "_Listener")
{
}

// Only the widgets still alive are listened to: a destroyed one leaves the set.
ComboboxCustom::~ComboboxCustom()
{
    // A copy, because RemoveListener may change the listened set while the loop runs.
    const auto widgets = GetListenedWidgets();
    for (SmartComponent* widget : widgets)
        SmartComponent::RemoveListener(widget, this);
}

// Takes a panel it does not own and throws CException if it is null or not a
// ReferencePositionHandler. customHandler and customComponent are two views of the same object and
// are set and cleared together, which is why later code tests only customComponent. The close
// button is optional: for a panel named "Menu" it is "Menu_Close".
void ComboboxCustom::InitCustomComponent(SmartComponent* panel)
{
    if (panel == nullptr)
        throw CException("The window associated to ComboboxCustom " + GetComponentName()
                             + " has not been found. It needs to be defined in the root XML",
                         kComboboxCustomSource, __LINE__);
    customHandler = dynamic_cast<ReferencePositionHandler*>(panel);
    if (customHandler == nullptr)
        throw CException("The window associated to ComboboxCustom " + GetComponentName()
                             + " needs to be a ReferencePositionHandler.",
                         kComboboxCustomSource, __LINE__);
    customComponent = panel;
    SmartComponent::AddListener(customComponent, this);
    position.references[GetComponentName()] = this;
    position.currentReference = GetComponentName();
    closeButton = dynamic_cast<ButtonBase*>(panel->FindChildByName(panel->GetComponentName() + "_Close", true));
    if (closeButton)
        SmartComponent::AddListener(closeButton, this);
}

// Gives the child name searched for an item. For panel "Menu" and index 0 the result is
// "Menu_Item1", since names count from 1, or "Menu_Low" when text names are used and the first
// text is "Low". Dereferences customComponent, so callers check it first.
std::string ComboboxCustom::GetItemButtonName(int32_t index)
{
    const std::string& panel = customComponent->GetComponentName();
    if (!itemUsesTextArray)
        return panel + "_Item" + std::to_string(index + 1);
    const std::vector<std::string>& texts = GetParameterController(GetMainParamId()).GetTextArray();
    return panel + "_" + (static_cast<size_t>(index) < texts.size() ? texts[static_cast<size_t>(index)] : std::string());
}

// The count test covers a button found for two items: the first pass removes it from the listened
// set and the second skips it. The close button and the panel stay listened to even if they also
// serve as items, since their clicks are still needed.
void ComboboxCustom::StopListeningToButtons()
{
    for (ButtonBase* button : itemButtons)
        if (button && GetListenedWidgets().count(button) != 0 && button != closeButton && button != customComponent)
            SmartComponent::RemoveListener(button, this);
    itemButtons.clear();
}

void ComboboxCustom::CollectItemButtons()
{
    StopListeningToButtons();
    if (!customComponent)
        return;
    const int32_t n = ItemCount();
    for (int32_t i = 0; i < n; ++i) {
        auto* button = dynamic_cast<ButtonBase*>(customComponent->FindChildByName(GetItemButtonName(i), true));
        if (button)
            SmartComponent::AddListener(button, this);
        // A missing button is stored as null so that the position in itemButtons stays the
        // parameter item index. With three items and no second button the list is [b0, null, b2],
        // and b2 still selects item 2. The size also equals the item count, which
        // OpenCustomComponent relies on.
        itemButtons.push_back(button);
    }
}

void ComboboxCustom::RefreshItemButtons()
{
    if (customComponent && !customComponentText.empty())
        customComponent->SetText(customComponentText);
    // Is -1 when the display value has no item; every button is then switched off.
    const int32_t active = GetParamIdxDisplayed();
    const std::vector<std::string>& texts = GetParameterController(GetMainParamId()).GetTextArray();
    for (size_t i = 0; i < itemButtons.size(); ++i) {
        ButtonBase* button = itemButtons[i];
        if (!button)
            continue;
        const auto index = static_cast<int32_t>(i);
        button->SetToggleState(index == active);
        button->setEnabled(i >= static_cast<size_t>(ItemCount()) || !IsItemDisabled(index));
        // An item whose display position is -1 is not in the display order, so its button is
        // hidden.
        button->setVisible(i >= GetParamToDisplay().size() || GetParamToDisplay()[i] != -1);
        if (setItemText && i < texts.size())
            button->SetText(texts[i]);
    }
    // Set again after the loop so that the active button is the last one written.
    if (active != -1 && static_cast<size_t>(active) < itemButtons.size() && itemButtons[static_cast<size_t>(active)])
        itemButtons[static_cast<size_t>(active)]->SetToggleState(true);
}

void ComboboxCustom::OpenCustomComponent()
{
    open = true;
    // A different size means the item count changed since the buttons were collected. The clamp to
    // 0 keeps a negative count from becoming a huge unsigned value.
    if (itemButtons.size() != static_cast<size_t>(std::max(ItemCount(), 0)))
        CollectItemButtons();
    RefreshItemButtons();
    if (!customComponent)
        return;
    // The panel takes this box's placement at each opening, so another box that used it before
    // leaves no placement behind.
    customHandler->position = position;
    customComponent->Open();
}

void ComboboxCustom::CloseCustomComponent()
{
    if (customComponent)
        customComponent->Close();
    open = false;
}

void ComboboxCustom::UpdateViewFromModel(int32_t paramId)
{
    Combobox::UpdateViewFromModel(paramId);
    // A hidden panel is skipped, because OpenCustomComponent refreshes the buttons anyway.
    if (!itemButtons.empty() && customComponent && customComponent->isVisible())
        RefreshItemButtons();
}

void ComboboxCustom::mouseDown(const juce::MouseEvent& e)
{
    // Without a bound controller the press is only logged.
    DeclarativeUI::IParameterController* controller =
        HasController() ? &GetParameterController(GetMainParamId()) : nullptr;
    // The controller sees the press first; when it returns true, the panel does not open.
    if (controller && controller->HandleMouseDown(e.mods.isRightButtonDown(), 0))
        return;
    const bool accepts = !IsDisabledForEvents() || reactToMouseWhenDisabled;
    if (accepts && controller && !controller->GetTextArray().empty()) {
        // Calls SmartComponent directly, so Combobox::mouseDown does not run for this press.
        SmartComponent::mouseDown(e);
        OpenCustomComponent();
        return;
    }
    CLog::Log("parameters", 4, "\n[LOG] ## ", "isMouseEnabled()", " = ", accepts, "\n[LOG] ## ",
              "GetParameterController().IsValid()", " = ", HasController());
}

void ComboboxCustom::UpdateAfterChildrenLoading()
{
    CollectItemButtons();
    Combobox::UpdateAfterChildrenLoading();
    if (customComponent && customComponent->getParentComponent())
        position.InitRefPosition(*customComponent);
}

void ComboboxCustom::UpdateChildrenBounds()
{
    Combobox::UpdateChildrenBounds();
    // A panel placed by alignment has no x and y fractions (-1): it stays where its alignment put it.
    if (!open || !position.changePosition || !customComponent || !customComponent->getParentComponent()
        || position.x < 0.0f || position.y < 0.0f)
        return;
    const juce::Component& parent = *customComponent->getParentComponent();
    // x and y are fractions of the parent's size: 0.25 and 0.5 in an 800 by 600 parent give 200,
    // 300. The casts drop any remainder.
    customComponent->setTopLeftPosition(static_cast<int>(static_cast<float>(parent.getWidth()) * position.x),
                                        static_cast<int>(static_cast<float>(parent.getHeight()) * position.y));
}

bool ComboboxCustom::CreateSlot(const std::string& name)
{
    if (name == "OpenCustomComp") {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string&) { OpenCustomComponent(); });
        return true;
    }
    if (name == "OpenCustomCompVoid") {
        RegisterSlot<void()>(name, [this] { OpenCustomComponent(); });
        return true;
    }
    if (name == "CloseCustomComp") {
        RegisterSlot<void()>(name, [this] {
            if (customComponent)
                customComponent->Close();
        });
        return true;
    }
    return Combobox::CreateSlot(name);
}

// Maps a clicked widget to its parameter item index, or -1 for one that is no item button. If a
// button stands for two items, the lower index wins.
int32_t ComboboxCustom::ItemOfButton(const SmartComponent* widget) const
{
    for (size_t i = 0; i < itemButtons.size(); ++i)
        if (itemButtons[i] != nullptr && itemButtons[i] == widget)
            return static_cast<int32_t>(i);
    return -1;
}

void ComboboxCustom::ChooseItem(int32_t index, bool close)
{
    // The parameter is written first, so the refresh and the clickOnItem receivers come after the
    // new value. The index sent is the parameter item index, not the display position.
    SetParamIdx(index);
    if (close)
        CloseCustomComponent();
    else
        RefreshItemButtons();
    if (clickOnItem)
        (*clickOnItem)(index);
}

void ComboboxCustom::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (!open)
        return;
    if ((widget == customComponent && closeOnClick) || (closeButton != nullptr && widget == closeButton)) {
        CloseCustomComponent();
        return;
    }
    const int32_t index = ItemOfButton(widget);
    // With closeOnDoubleClick set, a single click selects the item and leaves the panel open; the
    // double click selects and closes.
    if (index != -1)
        ChooseItem(index, !closeOnDoubleClick);
}

void ComboboxCustom::onSmartComponentDoubleClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (!open || !closeOnDoubleClick)
        return;
    const int32_t index = ItemOfButton(widget);
    if (index != -1)
        ChooseItem(index, true);
}

// Hidden by other means; a panel outside the desktop is never showing, so
// its visibility decides.
void ComboboxCustom::onSmartComponentShowingChanged(SmartComponent* widget, bool)
{
    // Covers a panel hidden without CloseCustomComponent, which is what otherwise clears the flag.
    // Left set, it would keep the box answering clicks and repositioning the panel.
    if (widget == customComponent && open && !customComponent->isVisible())
        open = false;
}

// Drops pointers to a widget being destroyed. An item button is nulled rather than erased, so
// those after it keep their indices. Losing the panel clears everything tied to it, and later
// calls to open, close or collect then find customComponent null and leave it alone.
void ComboboxCustom::onSmartComponentDeleted(SmartComponent* widget)
{
    // Compared as components: the widget is no longer a button here.
    for (ButtonBase*& button : itemButtons)
        if (button != nullptr && static_cast<SmartComponent*>(button) == widget)
            button = nullptr;
    if (closeButton != nullptr && static_cast<SmartComponent*>(closeButton) == widget)
        closeButton = nullptr;
    if (widget != customComponent)
        return;
    customComponent = nullptr;
    customHandler = nullptr;
    closeButton = nullptr;
    itemButtons.clear();
}

} // namespace Vellmar::DuveZezorizIdo
