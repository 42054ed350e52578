#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class Button;
class UIBuilder;

// The common base of the browser's vertical lists of user items (tags,
// playlists, a playlist's songs): a column of owned buttons styled from its
// attributes, a selection set and current index, separators under the items,
// a dragging line marking a drop position, and the "IsEmpty" signal (1 when
// it has no items). Subclasses decide layout, selection, menus and drops.
// Message thread.
class UserPresetsViewBase : public SmartComponent,
                            public PopupsHelper,
                            public ISmartComponentListener,
                            public juce::DragAndDropTarget
{
public:
    // Whether a mouse button is pressed and the component under it.
    struct MouseState
    {
        bool pressed = false;
        juce::Component* under = nullptr;
    };

    explicit UserPresetsViewBase(const std::string& name);
    ~UserPresetsViewBase() override;

    // The common list attributes, from the element and then its predefined
    // style; called by each subclass's factory right after construction. A
    // bad "item-h" expression throws CException. The builder is kept until
    // InitAfterAllGUILoaded, which looks up the popups with it.
    void ReadAttributes(const xml_tools::Node* node, UIBuilder& builder);

    // Takes ownership and appends: style, child, listener, focus; "IsEmpty" 0.
    void AddItem(std::unique_ptr<Button> item);
    // Removes and deletes every item (one pressed under the mouse is held
    // back, hidden, until the next call without a pressed button); clears
    // the selection and current index; "IsEmpty" 1.
    virtual void ClearItems();
    // SetState of every item from IsItemSelected.
    virtual void UpdateItemStates();
    virtual bool IsItemSelected(int index) const;
    virtual void SelectItem(int index) { (void)index; }
    virtual void ShowItemMenu(Button* item) { (void)item; }

    // Shows the 3-pixel dragging line at y, kept inside the list.
    void ShowDraggingLine(int y);
    void HideDraggingLine();
    SmartComponent& GetDraggingLine() { return *draggingLine; }

    // The popups and the minimum height component.
    void InitAfterAllGUILoaded() override;
    // The separators instead of the highlight overlay.
    void PaintHighlightOverlay(juce::Graphics& g) override { PaintSeparators(g); }
    void PaintSeparators(juce::Graphics& g);

    // juce::DragAndDropTarget: enter, move and exit do nothing here.
    void itemDragEnter(const SourceDetails&) override {}
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override { return true; }

    const std::vector<std::unique_ptr<Button>>& GetItems() const { return items; }
    // The item's index, -1 when it is none of the items.
    int IndexOfItem(const juce::Component* component) const;
    const Button* GetHeldItem() const { return heldItem.get(); }

    bool separators = true;
    // The playlist editor's drop-target row and its drag-over and drop flags.
    int editorIndex = -1;
    bool editorDragOver = false;
    bool editorDropping = false;
    std::set<int> selection;
    int currentIndex = -1;

    uint32_t itemHoverColour = 0;
    uint32_t itemActiveColour = 0;
    uint32_t textHoverColour = 0;
    uint32_t textActiveColour = 0;
    uint32_t textGreyColour = 0;
    uint32_t separatorColour = 0;
    int itemHeight = 85;         // unscaled pixels
    float itemCornerSize = 0.0f; // unscaled pixels
    float itemSpacing = 0.0f;    // unscaled pixels
    std::string minimumHeightComponentName;
    SmartComponent* minimumHeightComponent = nullptr; // not owned

protected:
    void ApplyItemStyle(Button& item);
    void EmitIsEmpty(int empty) { isEmpty(empty); }

    // The desktop's main mouse; tests replace it.
    std::function<MouseState()> mouseState;

private:
    std::vector<std::unique_ptr<Button>> items;
    std::unique_ptr<Button> heldItem;
    std::unique_ptr<SmartComponent> draggingLine;
    UIBuilder* builder = nullptr; // from ReadAttributes until InitAfterAllGUILoaded
    Signal<void(int)> isEmpty;
};

} // namespace Vellmar::DuveZezorizIdo
