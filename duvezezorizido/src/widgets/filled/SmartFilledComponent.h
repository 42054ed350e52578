#pragma once

#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"

#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A filter list whose names and selection live in its filter controller;
// without a controller it behaves as SimpleFilledComponent.
class SmartFilledComponent : public SimpleFilledComponent
{
public:
    SmartFilledComponent(const std::string& name, const FilledComponentAttributes& attributes)
        : SimpleFilledComponent(name, attributes)
    {
    }
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared)
    {
        return CreateFilled<SmartFilledComponent>(node, name, shared);
    }
    explicit SmartFilledComponent(const std::string& name) : SimpleFilledComponent(name) {}

    std::vector<std::string> GetSelectedNames() const override;
    std::vector<std::string> GetAllNames() const override;
    bool IsNameAvailable(const std::string& name) const override;
    bool IsNameSelected(const std::string& name) const override;
    // With a controller the name joins its items, selection and matching
    // names; the views update refreshes the items.
    void AddName(const std::string& name) override;
    void OnElementToggled(bool selected, const std::string& name, bool commandHeld, bool notify) override;
    void SelectNames(const std::vector<std::string>& names, bool commandHeld, bool notify) override;
    void ClearSelection(bool refilter) override;
    // Selects "default-selected" (the whole text, one name) when set.
    void InitAfterAllGUILoaded() override;
    // With a controller: in "preview-panel" mode the item's information
    // bubble opens and the click selects nothing; otherwise the controller
    // hears the choice ("close-on-click") before the selection.
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    // The controller's focused item shows "item-hover-color" (or 40 % white).
    uint32_t GetElementFillColourAt(int index, bool selected) const override;

    // After a click the browser view's preset result list takes the focus
    // (with a controller whose browser has its view attached).
    bool focusResultsAfterClick = false;

    // Whether the item of that text opens the first or the last cell of its
    // row (so that its information bubble opens inside the grid).
    struct RowEdges
    {
        bool first = false;
        bool last = false;
    };
    RowEdges GetRowEdges(const std::string& text) const;

    // Called for each item when it gets its text; empty here.
    virtual void ConfigureItem(EditableButton& button) { (void)button; }

protected:
    void ConfigureButton(EditableButton& button) override { ConfigureItem(button); }
};

// Paddings and corner radius of the pictures of SmartFilledWithImage, in
// pixels before zoom.
struct SmartFilledImageLayout
{
    int32_t horizontalPadding = 15;
    int32_t topPadding = 15;
    int32_t corner = 0;
};

// The filter list whose items each carry the controller's picture of the name,
// a square above the caption; reached with Tab.
class SmartFilledWithImage : public SmartFilledComponent
{
public:
    using ImageLayout = SmartFilledImageLayout;

    // The filled attributes, then "image-horizontal-padding" (15),
    // "image-top-padding" (15) and "image-corner" (0).
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    static ImageLayout ReadImageLayout(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    SmartFilledWithImage(const std::string& name, const FilledComponentAttributes& attributes,
                         const ImageLayout& layout = ImageLayout());
    explicit SmartFilledWithImage(const std::string& name);

    const ImageLayout& GetImageLayout() const { return imageLayout; }
    // "<list name> image <name>".
    std::string PictureName(const std::string& name) const;

    // The caption moves below the picture; children of former texts go; the
    // picture child is created when the controller has a path for the name
    // and shown while the item is enabled.
    void OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool available) override;
    // The picture follows its item: a square inset by the horizontal padding.
    void PlaceElementTitle(int index) override;

private:
    juce::Rectangle<int> PictureBounds(const EditableButton& item) const;

    ImageLayout imageLayout;
};

// The filter list whose items show the image file their text names, at the
// image's aspect ratio.
class SmartFilledIcon : public SmartFilledComponent
{
public:
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared)
    {
        return CreateFilled<SmartFilledIcon>(node, name, shared);
    }
    using SmartFilledComponent::SmartFilledComponent;

    void UpdateAfterChildrenLoading() override { SmartFilledComponent::UpdateAfterChildrenLoading(); }
    // An existing path becomes the item's "bg-image" and sets its width; any
    // other text clears the image and keeps the width.
    void OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool available) override;
    // The aspect-ratio width again; no title.
    void PlaceElementTitle(int index) override;

private:
    static void FitToImage(EditableButton& item);
};

} // namespace Vellmar::DuveZezorizIdo
