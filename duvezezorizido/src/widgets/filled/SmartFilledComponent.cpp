#include "duvezezorizido/src/widgets/filled/SmartFilledComponent.h"

#include "duvezezorizido/src/widgets/filled/FilledComponents.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

std::vector<std::string> SmartFilledComponent::GetSelectedNames() const
{
    if (SmartFilledController* controller = GetFilterController())
        return controller->GetSelectedItems();
    return SimpleFilledComponent::GetSelectedNames();
}

std::vector<std::string> SmartFilledComponent::GetAllNames() const
{
    if (SmartFilledController* controller = GetFilterController())
        return controller->GetItems();
    return SimpleFilledComponent::GetAllNames();
}

bool SmartFilledComponent::IsNameAvailable(const std::string& name) const
{
    if (SmartFilledController* controller = GetFilterController())
        return controller->IsMatching(name);
    return true;
}

bool SmartFilledComponent::IsNameSelected(const std::string& name) const
{
    if (SmartFilledController* controller = GetFilterController())
        return controller->IsSelected(name);
    return SimpleFilledComponent::IsNameSelected(name);
}

void SmartFilledComponent::AddName(const std::string& name)
{
    SmartFilledController* controller = GetFilterController();
    if (controller == nullptr) {
        SimpleFilledComponent::AddName(name);
        return;
    }
    controller->AddUserItem(name);
    EmitAddOrRemove(name, true);
}

void SmartFilledComponent::OnElementToggled(bool selected, const std::string& name, bool commandHeld, bool notify)
{
    if (name.empty() || name == GetAdditionalElementName())
        return;
    if (SmartFilledController* controller = GetFilterController())
        controller->ToggleItem(name, commandHeld, true);
    SimpleFilledComponent::OnElementToggled(selected, name, commandHeld, notify);
}

void SmartFilledComponent::SelectNames(const std::vector<std::string>& names, bool commandHeld, bool notify)
{
    if (SmartFilledController* controller = GetFilterController())
        controller->ToggleItem({}, commandHeld, false);
    for (const std::string& name : names)
        OnElementToggled(true, name, commandHeld, notify);
}

void SmartFilledComponent::ClearSelection(bool refilter)
{
    if (SmartFilledController* controller = GetFilterController())
        controller->ClearSelection(refilter);
    SimpleFilledComponent::ClearSelection(refilter);
}

void SmartFilledComponent::InitAfterAllGUILoaded()
{
    SimpleFilledComponent::InitAfterAllGUILoaded();
    const std::string& preset = GetAttributes().defaultSelected;
    if (!preset.empty()) {
        if (SmartFilledController* controller = GetFilterController())
            controller->SetSelectedItems({preset}, true);
        EmitSelectedNames();
    }
    UpdateChildrenBounds();
    EmitEmptiness();
}

void SmartFilledComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    if (SmartFilledController* controller = GetFilterController()) {
        if (GetAttributes().previewPanel) {
            // The bubble opens inside the grid; the click selects nothing.
            const RowEdges edges = GetRowEdges(component != nullptr ? component->GetText() : std::string());
            const float size = GetAttributes().elementResize ? 100.0f : 10.0f * GetZoom();
            controller->ShowItemInfo(component, size, edges.first, edges.last);
            return;
        }
        controller->OnItemChosen(GetAttributes().closeOnClick);
    }
    SimpleFilledComponent::onSmartComponentClicked(component, e);
    if (focusResultsAfterClick && resultsFocus)
        resultsFocus();
}

uint32_t SmartFilledComponent::GetElementFillColourAt(int index, bool selected) const
{
    SmartFilledController* controller = GetFilterController();
    if (controller != nullptr && index == controller->GetFocusIndex()) {
        const uint32_t hover = GetAttributes().itemHoverColor;
        return hover != FilledComponentAttributes::kFilledUnsetColour ? hover : 0x66FFFFFFu;
    }
    return SimpleFilledComponent::GetElementFillColourAt(index, selected);
}

SmartFilledComponent::RowEdges SmartFilledComponent::GetRowEdges(const std::string& text) const
{
    int index = -1;
    for (size_t i = 0; i < GetItemButtons().size(); ++i)
        if (GetItemButtons()[i]->GetItem() == text) {
            index = static_cast<int>(i);
            break;
        }
    const int columns = GetAttributes().elemByRow;
    RowEdges edges;
    if (columns == 0 || index < 0)
        return edges;
    const int first = GetFirstVisible();
    if (first == -1 || IsShowingAll()) {
        edges.first = index == 0 || index % columns == 0;
        edges.last = (index + 1) % columns == 0;
    } else {
        edges.first = index == first;
        edges.last = index + 1 == columns + first;
    }
    return edges;
}

SmartFilledWithImage::SmartFilledWithImage(const std::string& name, const FilledComponentAttributes& attributes)
    : SmartFilledComponent(name, attributes)
{
    arrowKeyMode = false;
    focusResultsAfterClick = true;
    SetNavigationHint(kTabSuffix);
}

SmartFilledWithImage::SmartFilledWithImage(const std::string& name)
    : SmartFilledWithImage(name, FilledComponentAttributes())
{
}

void SmartFilledWithImage::ConfigureItem(EditableButton& button)
{
    const std::string prefix = GetComponentName() + " image ";
    std::vector<std::string> former;
    for (juce::Component* child : button.getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child);
            smart != nullptr && smart->GetComponentName().rfind(prefix, 0) == 0)
            former.push_back(smart->GetComponentName());
    for (const std::string& name : former)
        button.RemoveSmartChildByName(name, false);
    if (GetFilterController() == nullptr || button.GetItem().empty())
        return;
    auto picture = std::make_unique<SmartComponent>(prefix + button.GetItem());
    const std::string path = GetFilterController()->GetImagePath(button.GetItem());
    std::error_code ignored;
    // A missing picture leaves the child without image.
    if (!path.empty() && std::filesystem::exists(path, ignored))
        picture->SetImageAttribute("image", path, false);
    button.AddSmartChild(std::move(picture));
}

namespace {

bool SmartFilledIconPathExists(const std::string& path)
{
    std::error_code ignored;
    return !path.empty() && std::filesystem::exists(path, ignored);
}

} // namespace

void SmartFilledIcon::FitToImage(EditableButton& item)
{
    int width = 0;
    int height = 0;
    if (!item.GetImageAttributeSize("bg-image", width, height) || height <= 0)
        return;
    const int itemWidth = static_cast<int>(std::lround(static_cast<double>(item.getHeight()) * width / height));
    item.setBounds(item.getX(), item.getY(), std::max(itemWidth, 0), item.getHeight());
}

void SmartFilledIcon::OnElementUpdated(EditableButton& item, const std::string& name, bool, bool)
{
    if (item.HasImageAttribute("bg-image") && item.GetImageAttributeName("bg-image") == name)
        return;
    if (SmartFilledIconPathExists(name) && item.SetImageAttribute("bg-image", name, false))
        FitToImage(item);
    else
        item.RemoveImageAttribute("bg-image");
}

void SmartFilledIcon::PlaceElementTitle(int index)
{
    EditableButton& item = *GetItemButtons().at(static_cast<size_t>(index));
    if (SmartFilledIconPathExists(item.GetImageAttributeName("bg-image")))
        FitToImage(item);
}

} // namespace Vellmar::DuveZezorizIdo
