#pragma once

#include "duvezezorizido/src/MultiColumnBrowser/IMCBBrowser.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class Flex;

// One column of a multi-column browser ("mcbbrowserlistcontainer"): a
// vertically scrolled list of the items standing for the children of one
// node. Items are cloned from the browser's item template only for the rows
// around the visible area and for the rows the browser marks; separators are
// copied between them. Signals "SelectedItemText" and "PreSelectedItemText";
// slot "SetItemsBGActiveColor". Message thread.
class MCBBrowserListContainer : public ZoomableComponent
{
public:
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
    // SetItemCount: one row fewer than now.
    static constexpr std::uint64_t kOneRowFewer = ~std::uint64_t{2};

    // Throws CException for a "number-of-column" above 2147483647.
    static std::unique_ptr<MCBBrowserListContainer> Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared);
    MCBBrowserListContainer(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared);
    // A copy's constructor; the viewport comes from the copied widget settings.
    MCBBrowserListContainer(const std::string& name, DeclarativeUI::SShared& shared);
    ~MCBBrowserListContainer() override;

    // Caller owns. Throws CException when the copy has no "<name>_viewport" Flex.
    virtual MCBBrowserListContainer* Clone(const std::string& name) const;

    void mouseEnter(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void Close() override;
    void AutoScroll(int x, int y, int border, int speed) override;
    void VisibleAreaChanged(const juce::Rectangle<int>& area) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    void SetItemCount(std::uint64_t count);
    void CreateVisibleItems(std::uint64_t firstIndex);
    void SetSelectedIndex(std::uint64_t index, bool alsoPreSelect);
    void SetPreSelectedIndex(std::uint64_t index);
    void ScrollToPreSelected(bool centre, bool movedBack);
    void RepaintItems();
    int GetItemHeight() const;
    int GetItemWidth() const;
    int GetSeparatorHeight() const;
    int GetRowHeight() const { return GetItemHeight() + GetSeparatorHeight(); }
    void SetItemsBGActiveColor(const std::string& colourText);

    bool IsValid(std::uint64_t index) const { return index < mItems.size(); }
    IMCBBrowserItem* GetItem(std::uint64_t index) const { return IsValid(index) ? mItems[index] : nullptr; }
    std::uint64_t GetItemCount() const { return mItems.size(); }
    std::uint64_t GetSelectedIndex() const { return mSelectedIndex; }
    std::uint64_t GetPreSelectedIndex() const { return mPreSelectedIndex; }
    Flex* GetContent() const { return mViewport; }

    IMCBBrowser* mBrowser = nullptr;                        // non-owning
    DeclarativeUI::SShared* mShared;                        // non-owning
    IMCBBrowserItem* mItemTemplate = nullptr;               // non-owning
    MCBSeparator* mRowSeparatorTemplate = nullptr;          // non-owning
    MCBSeparator* mColumnSeparatorTemplate = nullptr;       // non-owning
    std::uint64_t mColumnCount = 1;
    std::uint64_t mColumnIndex = kNone;

private:
    void TakeViewport(bool required);
    void Empty();
    void CreateItem(std::uint64_t index, const MCBItemInfo& info);
    void AddSeparator(std::uint64_t index);
    // Gives the item at a valid index its state; creates it first when missing.
    IMCBBrowserItem* EnsureItem(std::uint64_t index);
    int RowsPerScreen() const;

    Flex* mViewport = nullptr; // owned as a smart child
    std::uint64_t mSelectedIndex = kNone;
    std::uint64_t mPreSelectedIndex = kNone;
    std::vector<IMCBBrowserItem*> mItems; // owned by mViewport
    std::unique_ptr<Signal<void(const std::string&)>> mPreSelectedItemTextSignal;
    std::unique_ptr<Signal<void(const std::string&)>> mSelectedItemTextSignal;
};

} // namespace Vellmar::DuveZezorizIdo
