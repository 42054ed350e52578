/*
 * Lists of filter names that put their filter controller between the user and the base list.
 * Names, selection and matching are read from the controller when there is one, otherwise from the
 * base class, and toggles and clears go to both. The controller is looked up on each call because
 * a controller being destroyed detaches itself from its lists. The two picture variants hook into
 * item updates: OnElementUpdated attaches or drops the image, and PlaceElementTitle fits it again
 * once the item has been sized.
 */
#include "duvezezorizido/src/widgets/filled/SmartFilledComponent.h"

#include "duvezezorizido/src/widgets/filled/FilledComponents.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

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
    // Returning here keeps the base list from adding the name itself when a controller is there to
    // do it.
    if (controller == nullptr) {
        SimpleFilledComponent::AddName(name);
        return;
    }
    // The controller's views update refreshes the list; a controller-driven
    // list announces no toggle for a name it adds.
    controller->AddUserItem(name);
}

void SmartFilledComponent::OnElementToggled(bool selected, const std::string& name, bool commandHeld, bool notify)
{
    // The blank name and the additional element are not filter values, so neither may reach the
    // controller's selection.
    if (name.empty() || name == GetAdditionalElementName())
        return;
    if (SmartFilledController* controller = GetFilterController())
        controller->ToggleItem(name, commandHeld, true);
    SimpleFilledComponent::OnElementToggled(selected, name, commandHeld, notify);
}

// Each name passes through OnElementToggled, so a controller toggles it rather than setting it. In
// an exclusive list without the command key, {"A", "B"} therefore ends with "B" alone, since each
// toggle replaces the one before.
void SmartFilledComponent::SelectNames(const std::vector<std::string>& names, bool commandHeld, bool notify)
{
    // The empty name goes straight to the controller, past the guard in OnElementToggled. In an
    // exclusive list it displaces the former selection, so a name that was already selected is
    // switched on by the loop instead of off. It is silent because the names that follow do the
    // notifying.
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

// The base class initialises first, so the preset is applied to a list that is already set up. The
// preset replaces the controller's selection and notifies the browser; the names are emitted even
// without a controller.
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
    EmitEmptinessBesidesLastElement();
}

void SmartFilledComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    if (SmartFilledController* controller = GetFilterController()) {
        if (GetAttributes().previewPanel) {
            // The bubble opens inside the grid; the click selects nothing.
            const RowEdges edges = GetRowEdges(component != nullptr ? component->GetText() : std::string());
            // Resizing items use a fixed 100; otherwise the value follows the zoom, so a zoom of
            // 1.5 gives 15.
            const float size = GetAttributes().elementResize ? 100.0f : 10.0f * GetZoom();
            controller->ShowItemInfo(component, size, edges.first, edges.last);
            return;
        }
        controller->OnItemChosen(GetAttributes().closeOnClick);
    }
    SimpleFilledComponent::onSmartComponentClicked(component, e);
    // Focus moves only after the base class has handled the click, and each link from controller
    // to view is checked because any of them may be absent.
    if (!focusResultsAfterClick)
        return;
    if (SmartFilledController* controller = GetFilterController())
        if (PresetBrowserController* browser = controller->GetPresetBrowserController())
            if (browser->presetBrowserView != nullptr)
                browser->presetBrowserView->FocusResultList();
}

uint32_t SmartFilledComponent::GetElementFillColourAt(int index, bool selected) const
{
    SmartFilledController* controller = GetFilterController();
    // The focused item's colour takes precedence over the selected one. The fallback's alpha 0x66
    // is 102 of 255, hence the 40 %.
    if (controller != nullptr && index == controller->GetFocusIndex()) {
        const uint32_t hover = GetAttributes().itemHoverColor;
        return hover != FilledComponentAttributes::kFilledUnsetColour ? hover : 0x66FFFFFFu;
    }
    return SimpleFilledComponent::GetElementFillColourAt(index, selected);
}

// Finds the item by its text, the first one winning when texts repeat, then works out its column.
// An unknown text leaves both edges false.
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
    // A column count of zero must leave here, before the remainders below divide by it.
    if (columns == 0 || index < 0)
        return edges;
    const int first = GetFirstVisible();
    if (first == -1 || IsShowingAll()) {
        // With the whole list in place, columns are counted from index 0. For 4 columns, index 4
        // is first (4 % 4 = 0) and index 7 is last (8 % 4 = 0).
        edges.first = index == 0 || index % columns == 0;
        edges.last = (index + 1) % columns == 0;
    } else {
        // Otherwise only the row beginning at the first visible item has edges. With 4 columns and
        // first visible 5, index 5 is first and index 8 is last (8 + 1 = 4 + 5).
        edges.first = index == first;
        edges.last = index + 1 == columns + first;
    }
    return edges;
}

std::unique_ptr<SmartComponent> SmartFilledWithImage::Create(const xml_tools::Node* node, const std::string& name,
                                                            DeclarativeUI::SShared& shared)
{
    FilledComponentAttributes attributes;
    GetFilledAttribute(attributes, node, shared);
    return std::make_unique<SmartFilledWithImage>(name, attributes, ReadImageLayout(node, shared));
}

SmartFilledWithImage::ImageLayout SmartFilledWithImage::ReadImageLayout(const xml_tools::Node* node,
                                                                        DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto read = [&](const char* attribute, int32_t fallback) {
        return XMLUtils::GetAttributeWithMax<int32_t>(attribute, node, style, fallback, shared.numericConstants,
                                                      INT32_MAX);
    };
    ImageLayout layout;
    layout.horizontalPadding = read("image-horizontal-padding", 15);
    layout.topPadding = read("image-top-padding", 15);
    layout.corner = read("image-corner", 0);
    return layout;
}

SmartFilledWithImage::SmartFilledWithImage(const std::string& name, const FilledComponentAttributes& attributes,
                                           const ImageLayout& layout)
    : SmartFilledComponent(name, attributes), imageLayout(layout)
{
    arrowKeyMode = false;
    focusResultsAfterClick = true;
    SetNavigationHint(kTabSuffix);
}

SmartFilledWithImage::SmartFilledWithImage(const std::string& name)
    : SmartFilledWithImage(name, FilledComponentAttributes())
{
}

// OnElementUpdated uses this name to tell the current picture from those of former texts, and
// PlaceElementTitle uses it to find the picture again, so both must build it here.
std::string SmartFilledWithImage::PictureName(const std::string& name) const
{
    return GetComponentName() + " image " + name;
}

// The result is in list coordinates because the picture is shown as a child of the list. An item
// at (100, 40), 200 wide, with paddings of 15 at zoom 1.5 truncates 22.5 to 22 and gives a square
// of 200 - 44 = 156 at (122, 62). An item narrower than its two paddings gives side 0, not a
// negative size.
juce::Rectangle<int> SmartFilledWithImage::PictureBounds(const EditableButton& item) const
{
    const float z = GetZoom();
    const int padding = static_cast<int>(static_cast<float>(imageLayout.horizontalPadding) * z);
    const int side = std::max(item.getWidth() - 2 * padding, 0);
    return {item.getX() + padding, item.getY() + static_cast<int>(static_cast<float>(imageLayout.topPadding) * z),
            side, side};
}

namespace {

// The caption starts at 0.375 of the item's height, below the picture.
void SmartFilledWithImagePlaceCaption(EditableButton& item)
{
    TextDrawable& caption = item.GetTextDrawable();
    caption.SetBounds(caption.GetBounds().withY(0.375f * static_cast<float>(item.getHeight())));
}

} // namespace

void SmartFilledWithImage::OnElementUpdated(EditableButton& item, const std::string& name, bool, bool enabled)
{
    SmartFilledWithImagePlaceCaption(item);
    if (!item.GetTextDrawable().GetEllipsize())
        item.GetTextDrawable().SetEllipsize(true);

    const std::string pictureName = PictureName(name);
    // Outdated children are gathered first and removed afterwards, because removing them inside
    // the first loop would change the container being walked.
    std::vector<SmartComponent*> former;
    for (const ChildEntry& entry : item.GetSmartChildren())
        if (entry.name != pictureName)
            former.push_back(entry.child.get());
    for (SmartComponent* child : former) {
        // The list stops listening before the child is deleted.
        SmartComponent::RemoveListener(child, this);
        item.RemoveAndDeleteSmartChild(child);
    }

    const std::string path = GetFilterController() != nullptr ? GetFilterController()->GetItemImagePath(name) : "";
    if (path.empty())
        return;
    SmartComponent* picture = item.FindChildByName(pictureName, false);
    // The picture is built once per name; later updates reuse it and only refresh its image and
    // visibility.
    if (picture == nullptr) {
        auto created = std::make_unique<SmartComponent>(pictureName);
        // Clicks fall through the picture to the item beneath it.
        created->setInterceptsMouseClicks(false, false);
        created->checkBounds = false;
        created->SetParent(static_cast<ADrawable*>(this));
        created->setAlpha(item.getAlpha());
        created->setVisible(item.isVisible());
        created->setBounds(PictureBounds(item));
        if (imageLayout.corner > 0) {
            // All four corners; the drawable applies the scale when it draws.
            created->SetRoundedCorners(15);
            created->SetRoundedCornersSize(static_cast<float>(imageLayout.corner));
        }
        // The raw pointer is taken before the move, because the item owns the picture afterwards
        // and the lines below still need it.
        picture = created.get();
        item.AddSmartChild(std::move(created));
        // Owned by the item, shown as a child of the list: list coordinates.
        addChildComponent(picture);
    }
    // A path the image manager cannot read leaves the picture without image.
    if (!picture->SetImageAttribute("bg-image", path, false))
        picture->RemoveImageAttribute("bg-image");
    picture->setVisible(enabled);
    picture->repaint();
}

// The index must be that of an existing item, since at() throws otherwise. Items without a picture
// only have their caption placed.
void SmartFilledWithImage::PlaceElementTitle(int index)
{
    EditableButton& item = *GetItemButtons().at(static_cast<size_t>(index));
    // Sizing the item placed its caption again.
    SmartFilledWithImagePlaceCaption(item);
    if (SmartComponent* picture = item.FindChildByName(PictureName(item.GetItem()), false))
        picture->setBounds(PictureBounds(item));
}

namespace {

bool SmartFilledIconPathExists(const std::string& path)
{
    // With an error code, a path that cannot be examined counts as missing instead of throwing.
    std::error_code ignored;
    return !path.empty() && std::filesystem::exists(path, ignored);
}

} // namespace

// Keeps position and height and derives the width from the image: an item 40 high with a 120 x 80
// image becomes 40 * 120 / 80 = 60 wide. An image of unknown size or zero height leaves the item
// as it is, which also avoids dividing by zero.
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
    // An item already showing this path is left alone, so repeated updates do not load the file
    // again.
    if (item.HasImageAttribute("bg-image") && item.GetImageAttributeName("bg-image") == name)
        return;
    // The file check comes first, so text that is no path never reaches the image loader.
    if (SmartFilledIconPathExists(name) && item.SetImageAttribute("bg-image", name, false))
        FitToImage(item);
    else
        item.RemoveImageAttribute("bg-image");
}

void SmartFilledIcon::PlaceElementTitle(int index)
{
    EditableButton& item = *GetItemButtons().at(static_cast<size_t>(index));
    // The width is derived again only while the image file still exists; otherwise the item keeps
    // the size it was given.
    if (SmartFilledIconPathExists(item.GetImageAttributeName("bg-image")))
        FitToImage(item);
}

} // namespace Vellmar::DuveZezorizIdo
