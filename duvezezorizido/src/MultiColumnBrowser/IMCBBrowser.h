#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBTreeNode.h"
#include "duvezezorizido/src/actions/Easing.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IMCBBrowser;
class MCBBrowserListContainer;
class MCBSeparator;
class MessagePopup;
class ZoomableComponent;

// What a column needs to build the item of one row.
struct MCBItemInfo
{
    bool isFactory = true;
    bool isLeaf = true;
    bool deletable = true;
    std::string name;
};

// A row of a multi-column browser's column: a toggle button whose on state
// marks the selected or pre-selected row, with optional sub-menu and delete
// icons. Declared items are templates; columns clone them per row. Message
// thread.
class IMCBBrowserItem : public Button, public ISmartComponentListener
{
public:
    // Row states of SetItemState.
    enum State : int
    {
        kNone = 0,
        kPreSelected = 1,
        kSelected = 2,
        kSelectedAndPreSelected = 3,
    };
    static constexpr std::uint64_t kNoRow = ~std::uint64_t{0};

    IMCBBrowserItem(const std::string& name, DeclarativeUI::SShared& shared, std::string itemText);
    ~IMCBBrowserItem() override;

    virtual void SetSelected(bool selected);
    // A new item of the concrete class with the construction text; named by CopyFrom.
    virtual std::unique_ptr<IMCBBrowserItem> Clone(const std::string& text) const = 0;
    // The row's look for a state, from the column's item template.
    virtual void SetItemState(const IMCBBrowserItem& prototype, int state);
    virtual void SetItemText(const std::string& text) = 0;
    virtual void CreateItemIcons(const IMCBBrowserItem& templ, bool isLeaf, bool deletable);
    // "list-names", the toggle, pre-selected colour, icon and switch attributes.
    virtual void ReadAttributes(const xml_tools::Node* node);

    // Lays out, names ("<template>" or "<template>_<row>") and takes the template's looks.
    void CopyFrom(const IMCBBrowserItem& templ, std::optional<std::uint64_t> row, juce::Point<int> spacing);
    using AttributesHolder::CopyAttributesFrom;
    void CopyAttributesFrom(const IMCBBrowserItem& templ);
    void LayoutInColumn(const IMCBBrowserItem& templ, juce::Point<int> spacing);
    // A plain child "<item name><suffix>" with the template child's bounds and drawables.
    SmartComponent* CloneChild(const std::string& suffix, const SmartComponent& templateChild);

    // The on-state background, also kept for later copies.
    void SetActiveBackground(std::uint32_t argb);

    const AttributesDescription& DescribeAttributes() const override;
    void UpdateAfterChildrenLoading() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    // ISmartComponentListener: the delete icon.
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& e) override;

    bool IsSelected() const { return mIsSelected; }
    const std::string& GetItemText() const { return mItemText; }
    SmartComponent* GetDeleteIcon() const { return mDeleteIcon; }
    SmartComponent* GetSubMenuIcon() const { return mSubMenuIcon; }
    bool HasPreSelectedColours() const { return mHasPreSelectedColours; }

    DeclarativeUI::SShared* mShared;
    std::uint64_t mRow = kNoRow;
    MCBBrowserListContainer* mColumn = nullptr; // non-owning
    bool mIsFactory = false;
    std::vector<std::string> mListNames;
    ButtonToggleAttributes mToggleAttributes;
    bool mHasPreSelectedColours = false;
    std::uint32_t mPreSelectedTextColour = kTransparentWhite;
    std::uint32_t mPreSelectedBgColour = kTransparentWhite;
    std::uint32_t mPreSelectedBorderColour = kTransparentWhite;

protected:
    // The sound-designer mode as the owning browser reports it.
    bool InSoundDesignMode() const;
    IMCBBrowser* Browser() const;

    bool mIsSelected = false;
    SmartComponent* mDeleteIconTemplate = nullptr;  // non-owning
    SmartComponent* mSubMenuIconTemplate = nullptr; // non-owning
    SmartComponent* mDeleteIcon = nullptr;          // owned as a smart child
    SmartComponent* mSubMenuIcon = nullptr;         // owned as a smart child
    std::string mItemText;
};

// The base of the XML-declared multi-column browsers: a tree of MCBTreeNode
// shown as a row of columns, column k listing the children of the node chosen
// in column k-1, with selection, pre-selection, keys, eased horizontal
// scrolling, five bound parameters, four signals and twelve slots. A subclass
// builds the tree and removes and saves what nodes stand for. Message thread.
class IMCBBrowser : public SmartComponent,
                    public ISmartComponentListener,
                    public IViewControlledWithParamList,
                    public juce::MessageListener,
                    public juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnBrowserSignal(IMCBBrowser* browser, const std::string& signal, const std::string& text) = 0;
        virtual void OnBrowserClicked(IMCBBrowser* browser) = 0;
        virtual void OnBrowserCloseRequested(IMCBBrowser* browser) = 0;
    };

    // Parameter indexes of the five parameters every browser binds.
    enum ParamIndex : std::size_t
    {
        kSelectedItem = 0,
        kPreSelectedItem,
        kSelectedItemName,
        kPreSelectedItemName,
        kLegacyActivated,
    };

    IMCBBrowser(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                const std::vector<std::string>& subclassParams);
    ~IMCBBrowser() override;

    // Build hooks.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;

    virtual MCBItemInfo GetItemInfo(std::uint64_t column, std::uint64_t row);
    virtual void RequestRemoveNode(MCBTreeNode* node);
    virtual bool RemoveNodeData(MCBTreeNode* node) = 0;
    virtual void SelectNode(MCBTreeNode* node, bool preSelect);
    virtual void Save() = 0;
    virtual void FinalizeDataTree() {}
    virtual MCBTreeNode* FindInitialSelection() = 0;
    virtual void CreateDataTree() = 0;
    // Whether factory rows may be removed; off unless a subclass knows the mode.
    virtual bool IsSoundDesignMode() const { return false; }

    // SmartComponent
    void mouseEnter(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void Open() override;
    void Close() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    // ISmartComponentListener: clicks the editor's root view reports; the
    // listener hears only those into this browser.
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    // IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;
    // juce::MessageListener
    void handleMessage(const juce::Message&) override {}
    // juce::Timer: the scroll animation.
    void timerCallback() override;

    void ReloadData();
    void UpdateColumns();
    MCBBrowserListContainer* GetOrCreateColumn(std::uint64_t index);
    MCBTreeNode* FindNode(std::uint64_t column, std::uint64_t row) const;
    bool OnItemClicked(std::uint64_t column, std::uint64_t row);
    void OnItemDoubleClicked(bool closeAllowed);
    bool RemoveNode(MCBTreeNode* node);
    void EmitSignal(const std::string& name, const std::string& text);
    bool Navigate(int step, bool preSelect, bool wrap, bool descend);
    bool NavigatePrevious();
    bool NavigateNext();
    bool GoBack();
    void ToggleVisible();
    void ConfirmSelection();
    void Validate();
    bool GoToParentColumn(bool pre);
    bool GoToChildColumn(bool pre);
    void SelectRandom();
    void SetItemsBGActiveColor(const std::string& text);

    MCBTreeNode* GetRoot() const { return mRoot.get(); }
    MCBTreeNode* GetSelectedNode() const { return mSelectedNode; }
    MCBTreeNode* GetPreSelectedNode() const { return mPreSelectedNode; }
    const std::vector<MCBBrowserListContainer*>& GetColumns() const { return mColumns; }
    std::uint64_t GetCurrentColumn() const { return mCurrentColumn; }
    bool IsKeyboardEnabled() const { return mKeyboardEnabled; }
    void SetKeyboardEnabled(bool enabled) { mKeyboardEnabled = enabled; }
    void SetListener(Listener* listener) { mListener = listener; }
    bool IsAnimating() const { return mAnimating; }

    // Attribute values.
    std::string mDefaultItem;
    bool mUseBrowsingRotation = false;
    bool mPreSelection = true;
    bool mCloseOnClick = true;
    bool mCloseOnDoubleClick = true;
    bool mCloseOnReturn = true;
    bool mCloseOnEscape = true;
    bool mUsesFactoryUserPath = true;
    bool mNotifyParamChange = true;
    std::string mRandomRestrictionFile;
    std::string mMergeSimilarNodeDelimiter;
    std::string mReorderFile;
    std::string mRegroupAndRenameFile;
    std::string mReorderUnlistedContent;
    std::string mUnlistedContentCategory;
    bool mSelectOnClick = true;
    std::string mDummyItem;
    std::string mZoomableName;
    std::string mListContainerName;
    std::string mListTemplateName;
    std::string mItemTemplateName;
    std::string mSeparatorTemplateName;
    unsigned mAnimationDurationMs = 250;
    EasingType mEasing = 0;
    std::string mLeafIconText;
    std::string mLeafIconTextActive;
    std::string mNodeIconText;
    std::string mNodeIconTextActive;

protected:
    void BuildDataTree();
    void ApplyInitialSelection();
    void TrimColumns(std::uint64_t count);
    void RemovePendingColumns();
    void ScrollToColumn(std::uint64_t index);
    void RevealNode(MCBTreeNode* node, bool preSelect);
    // The pre-selected node with "pre-selection", else the selected one.
    MCBTreeNode* CurrentNode() const { return mPreSelection ? mPreSelectedNode : mSelectedNode; }
    MCBBrowserListContainer* ColumnAt(std::uint64_t index) const;
    void RepaintColumns();
    void SetViewX(int x);
    int GetViewX() const;

    DeclarativeUI::SShared& mShared;
    std::unique_ptr<MCBTreeNode> mRoot;
    MCBTreeNode* mSelectedNode = nullptr;
    MCBTreeNode* mPreSelectedNode = nullptr;
    std::vector<MCBBrowserListContainer*> mColumns;
    std::vector<MCBBrowserListContainer*> mColumnsToRemove;
    std::uint64_t mCurrentColumn = 0;
    std::shared_ptr<MCBBrowserListContainer> mListTemplate;
    std::shared_ptr<IMCBBrowserItem> mItemTemplate;
    std::shared_ptr<MCBSeparator> mSeparatorTemplate;
    SmartComponent* mListContainer = nullptr; // non-owning
    ZoomableComponent* mZoomable = nullptr;   // non-owning
    MessagePopup* mMessagePopup = nullptr;    // non-owning
    Listener* mListener = nullptr;            // non-owning
    std::unordered_map<std::string, std::function<void(const std::string&)>> mSignalsByName;
    std::optional<MCBTreeNode::Predicate> mNodeFilter;
    bool mAnimating = false;
    int mScrollStart = 0;
    int mScrollTarget = 0;
    std::int64_t mAnimStartNs = 0;
    std::int64_t mAnimEndNs = 0;
    bool mKeyboardEnabled = true;
    bool mLegacyActivated = false;
    // Counts tree rebuilds, so that an answer to a removal question asked
    // about an earlier tree touches nothing.
    std::uint64_t mTreeGeneration = 0;

private:
    // Hears the clicks on the browser and everything in it.
    class ClickWatcher : public juce::MouseListener
    {
    public:
        explicit ClickWatcher(IMCBBrowser& owner) : mOwner(owner) {}
        void mouseUp(const juce::MouseEvent& e) override;

    private:
        IMCBBrowser& mOwner;
    };

    // Tells the listener of a click that landed in this browser.
    void ReportClick(const juce::MouseEvent& e);

    ClickWatcher mClickWatcher{*this};
    // Set while the tree is rebuilt: a listener that opens the browser from
    // FindInitialSelection must not replace the tree being built.
    bool mReloading = false;
    // Column prototypes are owned here; the columns keep plain pointers.
    std::vector<std::unique_ptr<IMCBBrowserItem>> mItemPrototypes;
    std::vector<std::unique_ptr<MCBSeparator>> mSeparatorCopies;
    std::unique_ptr<Signal<void(const std::string&)>> mParentItemNameChanged;
    std::unique_ptr<Signal<void(const std::string&)>> mFirstColumnItemNameChanged;
    std::unique_ptr<Signal<void(const std::string&)>> mItemNameChanged;
    std::unique_ptr<Signal<void(const std::string&)>> mItemPathChanged;
};

} // namespace Vellmar::DuveZezorizIdo
