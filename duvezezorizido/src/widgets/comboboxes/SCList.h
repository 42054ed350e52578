#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A selectable list ("sclist") of the children named N + "_Item_1",
// N + "_Item_2", ... (N the list's name): click, ctrl-click and shift-click
// selection, up, down, page up and page down, the "active-color" on selected
// items, and a clean button per item (its child named item name + "_Clean").
// Signals "SCList_LastActive" (list name, active index) and
// "SCList_CleanItem" (list name, item index); slot "SCList_UpdateLastActive"
// (index). Message thread.
class SCList : public SmartComponent, public ISmartComponentListener
{
public:
    struct Item
    {
        bool counted = true;
        SmartComponent* component = nullptr; // non-owning unless owned
        bool owned = false;
    };

    explicit SCList(const std::string& name);
    ~SCList() override;

    // Throws CException for a boolean other than 0, false, 1 or true.
    static std::unique_ptr<SCList> Create(const xml_tools::Node* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    // "sclist": the component's table plus the list's own entries.
    const AttributesDescription& DescribeAttributes() const override;
    // Registers the items and their clean buttons.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    bool keyStateChanged(bool isKeyDown) override;

    virtual void SetSelected(int32_t index, bool notify);
    virtual void ClearSelection();
    void ToggleSelected(int32_t index);
    // Stacks the counted visible items from start on and fits the height.
    void ReorganizeToFit(int32_t start);
    // The navigation key held (juce key code); false for another key.
    bool NavigateWithKey(int keyCode);

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    bool onSmartComponentVisibilityChanged(SmartComponent* component, bool visible) override;
    void onSmartComponentResized(SmartComponent* component) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    int32_t GetLastActive() const { return mLastActive; }
    const std::vector<int32_t>& GetSelected() const { return mSelected; }
    const std::vector<Item>& GetItems() const { return mItems; }
    uint64_t GetVisibleCount() const { return mVisibleCount; }

    bool fitOnChildResize = false;
    uint32_t activeColour = 0;
    bool hasActiveColour = false;
    bool allowEmptySelection = true;
    bool allowMultipleSelection = true;
    int32_t keepOrderOff = 1;

protected:
    // "SCList_LastActive" with the last active item.
    void EmitLastActive();

private:
    void Highlight(int32_t index);
    void Restore(int32_t index);
    bool InRange(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < mItems.size(); }

    int32_t mLastActive = -1;
    std::vector<int32_t> mSelected;
    uint32_t mSavedColour = 0;
    uint64_t mVisibleCount = 0;
    bool mReorganizing = false;
    std::vector<Item> mItems;
    Signal<void(const std::string&, int)> mLastActiveSignal;
    Signal<void(const std::string&, int)> mCleanItemSignal;
};

} // namespace Vellmar::DuveZezorizIdo
