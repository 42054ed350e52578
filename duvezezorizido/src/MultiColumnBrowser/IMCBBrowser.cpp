#include "duvezezorizido/src/MultiColumnBrowser/IMCBBrowser.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentRequiredChild.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBLineFiles.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBSeparator.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kBrowserSource = "duvezezorizido/src/MultiColumnBrowser/IMCBBrowser";
const std::vector<std::string> kBrowserParams = {"selected-item", "pre-selected-item", "selected-item-name",
                                                 "pre-selected-item-name", "legacy-activated"};

std::int64_t SteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::vector<std::string> BrowserRoles(const std::vector<std::string>& subclassParams)
{
    std::vector<std::string> roles = kBrowserParams;
    roles.insert(roles.end(), subclassParams.begin(), subclassParams.end());
    return roles;
}

// The bound ids of the roles whose attributes the node has, with the roles as titles.
std::pair<std::vector<int32_t>, std::vector<std::string>> BrowserParamIds(const xml_tools::Node* node,
                                                                          const std::string& name,
                                                                          DeclarativeUI::SShared& shared,
                                                                          const std::vector<std::string>& roles)
{
    std::pair<std::vector<int32_t>, std::vector<std::string>> bound;
    if (node == nullptr)
        return bound;
    const xml_tools::Node* style = shared.GetStyleNode(node);
    for (const std::string& role : roles) {
        const xml_tools::Attribute* attribute = GetNodeAttribute(role, node, style);
        if (attribute == nullptr)
            continue;
        bound.first.push_back(ReadParamAttribute(node, name, attribute, shared).paramId);
        bound.second.push_back(role);
    }
    return bound;
}

// Every column of the subtree, depth first in child order.
void CollectColumns(const SmartComponent& parent, std::vector<MCBBrowserListContainer*>& out)
{
    for (const SmartComponent::ChildEntry& entry : parent.GetSmartChildren()) {
        if (!entry.child)
            continue;
        if (auto* column = dynamic_cast<MCBBrowserListContainer*>(entry.child.get()))
            out.push_back(column);
        CollectColumns(*entry.child, out);
    }
}

// Index paths agree where both have a position.
bool IndexPathsAgree(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(common), b.begin());
}

std::vector<std::uint64_t> FullIndexPath(const MCBTreeNode* node)
{
    if (node == nullptr)
        return {};
    return node->GetIndexPath();
}

} // namespace

IMCBBrowser::IMCBBrowser(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                         const std::vector<std::string>& subclassParams)
    : SmartComponent(name),
      ISmartComponentListener(name),
      IViewControlledWithParamList(shared.parameterControllerGenerator, this, BrowserRoles(subclassParams),
                                   BrowserParamIds(node, name, shared, BrowserRoles(subclassParams)).first,
                                   BrowserParamIds(node, name, shared, BrowserRoles(subclassParams)).second),
      mShared(shared)
{
    if (node != nullptr) {
        const xml_tools::Node* style = shared.GetStyleNode(node);
        const auto flag = [&](const char* attribute, bool& member) {
            member = GetNodeAttributeAsBool(attribute, node, style, member, shared.numericConstants);
        };
        const auto text = [&](const char* attribute, std::string& member) {
            member = GetNodeAttributeAsString(attribute, node, style, member);
        };
        const auto constant = [&](const char* attribute, std::string& member) {
            member = shared.ExpandTextConstants(GetNodeAttributeAsString(attribute, node, style, member));
        };
        text("default-item", mDefaultItem);
        flag("use-browsing-rotation", mUseBrowsingRotation);
        flag("pre-selection", mPreSelection);
        flag("close-on-click", mCloseOnClick);
        flag("close-on-double-click", mCloseOnDoubleClick);
        flag("close-on-return", mCloseOnReturn);
        flag("close-on-escape", mCloseOnEscape);
        flag("uses-factory-user-path", mUsesFactoryUserPath);
        flag("notify-param-change", mNotifyParamChange);
        text("random-restriction-file", mRandomRestrictionFile);
        text("merge-similar-node-delimiter", mMergeSimilarNodeDelimiter);
        constant("reorder-file", mReorderFile);
        text("regroup-and-rename-file", mRegroupAndRenameFile);
        text("reorder-unlisted-content", mReorderUnlistedContent);
        if (!mReorderUnlistedContent.empty())
            text("unlisted-content-category", mUnlistedContentCategory);
        flag("select-on-click", mSelectOnClick);
        text("dummy-item", mDummyItem);
        constant("zoomable-component", mZoomableName);
        constant("list-container", mListContainerName);
        constant("list-template", mListTemplateName);
        constant("item-template", mItemTemplateName);
        constant("separator-template", mSeparatorTemplateName);
        if (const std::optional<double> duration = EvaluateNodeAttribute("animation-duration-ms", node, style)) {
            // A duration no unsigned integer holds (or not a number) is refused
            // before its cast.
            if (std::isnan(*duration) || *duration >= 4294967296.0)
                THROW_CEXCEPTION_AT(name + ": animation-duration-ms " + Vellmar::FormatFixedC(*duration)
                                        + " is not a number or out of the unsigned integer range.",
                                    kBrowserSource, __LINE__);
            mAnimationDurationMs = *duration > 0.0 ? static_cast<unsigned>(*duration) : 0u;
        }
        std::string easing = "InQuad";
        constant("easing", easing);
        mEasing = Easing::FromName(easing);
        constant("leaf-icon-text", mLeafIconText);
        constant("leaf-icon-text-active", mLeafIconTextActive);
        constant("node-icon-text", mNodeIconText);
        constant("node-icon-text-active", mNodeIconTextActive);
    } else {
        mEasing = Easing::FromName("InQuad");
    }
    const auto emitter = [](std::unique_ptr<Signal<void(const std::string&)>>& signal) {
        return [&signal](const std::string& value) {
            if (signal)
                (*signal)(value);
        };
    };
    mSignalsByName["ParentItemNameChanged"] = emitter(mParentItemNameChanged);
    mSignalsByName["FirstColumnItemNameChanged"] = emitter(mFirstColumnItemNameChanged);
    mSignalsByName["ItemNameChanged"] = emitter(mItemNameChanged);
    mSignalsByName["ItemPathChanged"] = emitter(mItemPathChanged);
    addMouseListener(&mClickWatcher, true);
}

IMCBBrowser::~IMCBBrowser()
{
    removeMouseListener(&mClickWatcher);
    stopTimer();
    // The columns' prototypes go before the columns that point at them.
    for (MCBBrowserListContainer* column : mColumns)
        column->mItemTemplate = nullptr;
}

// ---- Build

void IMCBBrowser::UpdateAfterChildrenLoading()
{
    if (!mZoomableName.empty())
        mZoomable = &GetRequiredChildAs<ZoomableComponent>(*this, mZoomableName);
    mListContainer = mListContainerName.empty() ? nullptr : FindChildByName(mListContainerName, true);

    const auto release = [this](const std::string& name, const char* kind) {
        std::unique_ptr<SmartComponent> released = RemoveSmartChildByName(name, true);
        if (!released)
            throw CException("The declared " + std::string(kind) + " template " + name + " could not be found !",
                             kBrowserSource, __LINE__);
        return released;
    };
    const auto hold = [](std::unique_ptr<SmartComponent> released, auto& target) {
        using Target = typename std::remove_reference_t<decltype(target)>::element_type;
        if (auto* typed = dynamic_cast<Target*>(released.get())) {
            released.release();
            target.reset(typed);
        }
    };
    if (!mItemTemplateName.empty())
        hold(release(mItemTemplateName, "item"), mItemTemplate);
    if (!mListTemplateName.empty())
        hold(release(mListTemplateName, "list"), mListTemplate);
    if (!mSeparatorTemplateName.empty())
        hold(release(mSeparatorTemplateName, "separator"), mSeparatorTemplate);

    mColumns.clear();
    CollectColumns(*this, mColumns);
    for (std::size_t i = 0; i < mColumns.size(); ++i) {
        mColumns[i]->mBrowser = this;
        mColumns[i]->mColumnIndex = i;
    }
    mCurrentColumn = mColumns.empty() ? 0 : mColumns.size() - 1;

    BuildDataTree();
    ApplyInitialSelection();

    const auto prototypeFrom = [this](MCBBrowserListContainer& column, const IMCBBrowserItem& source) {
        std::unique_ptr<IMCBBrowserItem> copy = source.Clone("Template_Item");
        copy->mIsFactory = false;
        copy->SetRenderContext(GetRenderContext());
        copy->CopyFrom(source, std::nullopt, {});
        column.mItemTemplate = copy.get();
        mItemPrototypes.push_back(std::move(copy));
    };
    std::vector<SmartComponent*> declared;
    for (const ChildEntry& entry : GetSmartChildren())
        if (entry.child)
            declared.push_back(entry.child.get());
    for (SmartComponent* child : declared) {
        auto* item = dynamic_cast<IMCBBrowserItem*>(child);
        if (item == nullptr)
            continue;
        for (const std::string& listName : item->mListNames)
            for (MCBBrowserListContainer* column : mColumns)
                if (column->GetComponentName() == listName)
                    prototypeFrom(*column, *item);
        removeChildComponent(item);
    }
    for (MCBBrowserListContainer* column : mColumns) {
        if (column->mItemTemplate != nullptr)
            continue;
        if (!mItemTemplate)
            throw CException("List " + column->GetComponentName()
                                 + " has no dedicated item template, and there is no default item template in browser",
                             kBrowserSource, __LINE__);
        prototypeFrom(*column, *mItemTemplate);
    }
    for (SmartComponent* child : declared) {
        auto* separator = dynamic_cast<MCBSeparator*>(child);
        if (separator == nullptr)
            continue;
        for (const std::string& listName : separator->mListNames)
            for (MCBBrowserListContainer* column : mColumns) {
                if (column->GetComponentName() != listName)
                    continue;
                std::unique_ptr<MCBSeparator> copy = separator->Clone();
                copy->CopyFrom(*separator, -1, 0.0f, 0.0f, -1);
                (copy->mIsVertical ? column->mColumnSeparatorTemplate : column->mRowSeparatorTemplate) = copy.get();
                mSeparatorCopies.push_back(std::move(copy));
            }
        removeChildComponent(separator);
    }
    for (MCBBrowserListContainer* column : mColumns)
        if (column->mItemTemplate == nullptr)
            throw CException("smartcomponent " + column->GetComponentName()
                                 + " has no specified IMCBBrowserItem defined.",
                             kBrowserSource, __LINE__);
}

void IMCBBrowser::InitAfterAllGUILoaded()
{
    mMessagePopup = &mShared.GetRequiredComponentAs<MessagePopup>("MessagePopup", GetComponentName(), "");
    if (mShared.rootComponent != nullptr)
        SmartComponent::AddListener(mShared.rootComponent, this);
}

void IMCBBrowser::BuildDataTree()
{
    ++mTreeGeneration;
    CreateDataTree();
    if (!mRoot)
        return;
    if (!mDummyItem.empty())
        AddDummyItem(*mRoot, mDummyItem);
    if (!mMergeSimilarNodeDelimiter.empty())
        mRoot->ForEach([this](MCBTreeNode* node) { MCBTreeNode::GroupLeavesByPrefix(mMergeSimilarNodeDelimiter, node); });
    // The resources folder ends with its "/" separator.
    const auto resourcePath = [](const std::string& name) { return Resources::GetInstance().GetResourcesFolder() + name; };
    if (!mReorderFile.empty())
        MCBTreeNode::ApplyMoveList(mRoot.get(), ReadReorderFile(resourcePath(mReorderFile), mLegacyActivated));
    if (!mReorderUnlistedContent.empty())
        MCBTreeNode::ApplyMoveList(mRoot.get(), ReadUnlistedContent(resourcePath(mReorderUnlistedContent), *mRoot,
                                                                    mUnlistedContentCategory));
    if (!mRegroupAndRenameFile.empty())
        mRoot->ApplyPrefixMoves(ReadRegroupFile(resourcePath(mRegroupAndRenameFile)));
    if (mNodeFilter)
        FilterDataTree(*mRoot, *mNodeFilter);
    FinalizeDataTree();
}

void IMCBBrowser::ApplyInitialSelection()
{
    mSelectedNode = FindInitialSelection();
    if (mPreSelection)
        mPreSelectedNode = mSelectedNode;
    if (mSelectedNode != nullptr)
        TrimColumns(mSelectedNode->GetDepth() + (mSelectedNode->IsLeaf() ? 1 : 2));
}

// ---- Columns and scrolling

MCBBrowserListContainer* IMCBBrowser::ColumnAt(std::uint64_t index) const
{
    return index < mColumns.size() ? mColumns[index] : nullptr;
}

void IMCBBrowser::RepaintColumns()
{
    for (MCBBrowserListContainer* column : mColumns)
        column->RepaintItems();
}

MCBBrowserListContainer* IMCBBrowser::GetOrCreateColumn(std::uint64_t index)
{
    if (index < mColumns.size())
        return mColumns[index];
    if (!mListTemplate)
        throw CException("New list for index " + std::to_string(index)
                             + " requested, but there is no list template (see attribute \"list-template\")",
                         kBrowserSource, __LINE__);
    if (!mItemTemplate)
        throw CException("New list for index " + std::to_string(index)
                             + " requested, but there is no item template (see attribute \"item-template\")",
                         kBrowserSource, __LINE__);
    if (mListContainer != nullptr)
        RemovePendingColumns();
    for (std::uint64_t k = mColumns.size(); k <= index; ++k) {
        std::unique_ptr<MCBBrowserListContainer> column(mListTemplate->Clone("List #" + std::to_string(k)));
        std::unique_ptr<IMCBBrowserItem> prototype = mItemTemplate->Clone("tmp");
        prototype->CopyAttributesFrom(*mItemTemplate);
        prototype->setBounds(mItemTemplate->getBounds());
        prototype->UpdateAfterChildrenLoading();
        column->mItemTemplate = prototype.get();
        mItemPrototypes.push_back(std::move(prototype));
        column->mRowSeparatorTemplate = mListTemplate->mRowSeparatorTemplate;
        column->mColumnSeparatorTemplate = mListTemplate->mColumnSeparatorTemplate;
        column->mBrowser = this;
        column->SetRenderContext(GetRenderContext());
        column->mColumnIndex = k;
        MCBBrowserListContainer* made = column.get();
        made->UpdateAfterChildrenLoading();
        made->SetItemCount(0);
        mColumns.push_back(made);
        if (mListContainer != nullptr) {
            mListContainer->addAndMakeVisible(made);
            mListContainer->AddSmartChild(std::move(column));
            mListContainer->UpdateAfterChildrenLoading();
            if (mZoomable != nullptr)
                mZoomable->UpdateAfterChildrenLoading();
        } else {
            // Without a container the browser keeps the column itself.
            addAndMakeVisible(made);
            AddSmartChild(std::move(column));
        }
    }
    return mColumns[index];
}

void IMCBBrowser::TrimColumns(std::uint64_t count)
{
    for (std::uint64_t i = count; i < mColumns.size(); ++i)
        if (std::find(mColumnsToRemove.begin(), mColumnsToRemove.end(), mColumns[i]) == mColumnsToRemove.end())
            mColumnsToRemove.push_back(mColumns[i]);
    if (count < mColumns.size() && mListTemplate) {
        mColumns.resize(count);
        ScrollToColumn(count == 0 ? 0 : count - 1);
    } else {
        ScrollToColumn(count);
    }
    // Declared columns stay; only their rows go.
    if (!mListTemplate) {
        for (MCBBrowserListContainer* column : mColumnsToRemove)
            if (column->GetItemCount() != 0)
                column->SetItemCount(0);
        mColumnsToRemove.clear();
    }
}

void IMCBBrowser::RemovePendingColumns()
{
    if (mListContainer == nullptr) {
        mColumnsToRemove.clear();
        return;
    }
    for (MCBBrowserListContainer* column : mColumnsToRemove) {
        if (std::find(mColumns.begin(), mColumns.end(), column) != mColumns.end())
            continue;
        const IMCBBrowserItem* prototype = column->mItemTemplate;
        mListContainer->removeChildComponent(column);
        mListContainer->RemoveAndDeleteSmartChild(column);
        // A column made again later gets a prototype of its own.
        std::erase_if(mItemPrototypes, [prototype](const std::unique_ptr<IMCBBrowserItem>& held) {
            return held.get() == prototype;
        });
    }
    mColumnsToRemove.clear();
    mListContainer->repaint();
}

int IMCBBrowser::GetViewX() const
{
    return mZoomable != nullptr ? mZoomable->GetViewport().getViewPositionX() : 0;
}

void IMCBBrowser::SetViewX(int x)
{
    if (mZoomable != nullptr)
        mZoomable->GetViewport().setViewPosition(x, mZoomable->GetViewport().getViewPositionY());
}

void IMCBBrowser::ScrollToColumn(std::uint64_t index)
{
    if (index == mColumns.size() && index > 0)
        index = mColumns.size() - 1;
    MCBBrowserListContainer* column = ColumnAt(index);
    if (column == nullptr || mZoomable == nullptr)
        return;
    const int x = column->getX();
    const int w = column->getWidth();
    const int viewWidth = mZoomable->getWidth();
    MCBBrowserListContainer* next = ColumnAt(index + 1);
    const int target = (next != nullptr && next->isVisible() && next->GetItemCount() > 0)
                           ? std::min(x, next->getX() + next->getWidth() - viewWidth)
                           : std::min(x, x + w - viewWidth);
    const int offset = std::max(0, target);
    if (mAnimationDurationMs == 0) {
        SetViewX(offset);
        return;
    }
    mScrollTarget = offset;
    if (!mAnimating) {
        mAnimStartNs = SteadyNowNs();
        mAnimEndNs = mAnimStartNs + static_cast<std::int64_t>(mAnimationDurationMs) * 1000000;
        mAnimating = true;
        mScrollStart = GetViewX();
        startTimer(20);
    }
}

void IMCBBrowser::timerCallback()
{
    const std::int64_t now = SteadyNowNs();
    if (now > mAnimEndNs) {
        SetViewX(mScrollTarget);
        mAnimating = false;
        stopTimer();
        if (mListContainer != nullptr)
            RemovePendingColumns();
        return;
    }
    if (now < mAnimStartNs)
        return;
    const float t = static_cast<float>(static_cast<double>(now - mAnimStartNs) / 1.0e6
                                       / static_cast<double>(mAnimationDurationMs));
    const float e = Easing::Apply(t, mEasing);
    SetViewX(static_cast<int>(std::floor(static_cast<float>(mScrollStart)
                                         + e * static_cast<float>(mScrollTarget - mScrollStart))));
}

// ---- Selection

MCBItemInfo IMCBBrowser::GetItemInfo(std::uint64_t column, std::uint64_t row)
{
    MCBTreeNode* node = FindNode(column, row);
    if (node == nullptr)
        return {};
    return {node->IsFactory(), node->IsLeaf(), true, std::string(node->GetDisplayName())};
}

MCBTreeNode* IMCBBrowser::FindNode(std::uint64_t column, std::uint64_t row) const
{
    MCBTreeNode* node = mRoot.get();
    if (node == nullptr)
        return nullptr;
    for (std::uint64_t i = 0; i < column; ++i) {
        MCBBrowserListContainer* list = ColumnAt(i);
        if (list == nullptr || node == nullptr || node->IsLeaf())
            return nullptr;
        const std::uint64_t chosen = mPreSelection ? list->GetPreSelectedIndex() : list->GetSelectedIndex();
        node = chosen < node->GetChildCount() ? node->GetChild(chosen) : nullptr;
    }
    if (node == nullptr || node->IsLeaf() || row >= node->GetChildCount())
        return nullptr;
    return node->GetChild(row);
}

void IMCBBrowser::RevealNode(MCBTreeNode* node, bool preSelect)
{
    if (node == nullptr || !node->GetIndexInParent())
        return;
    const std::uint64_t depth = node->GetDepth();
    const std::uint64_t row = *node->GetIndexInParent();
    MCBBrowserListContainer* column = GetOrCreateColumn(depth);
    if (mPreSelection || preSelect) {
        mPreSelectedNode = node;
        column->SetPreSelectedIndex(row);
    } else {
        mSelectedNode = node;
        column->SetSelectedIndex(row, true);
        column->RepaintItems();
    }
    std::vector<std::uint64_t> selected = FullIndexPath(mSelectedNode);
    const std::vector<std::uint64_t> target = FullIndexPath(node);
    MCBTreeNode* firstChild = node->IsLeaf() ? nullptr : node->GetChild(0);
    if (firstChild != nullptr) {
        MCBBrowserListContainer* next = GetOrCreateColumn(depth + 1);
        next->SetItemCount(node->GetChildCount());
        next->SetSelectedIndex(MCBBrowserListContainer::kNone, true);
        next->RepaintItems();
        if (IndexPathsAgree(selected, target) && selected.size() > depth + 1 && target.size() > depth
            && selected[depth] == target[depth])
            next->SetSelectedIndex(selected[depth + 1], true);
    }
    const MCBTreeNode* current = mPreSelection ? mPreSelectedNode : mSelectedNode;
    if (current != nullptr)
        mCurrentColumn = current->GetDepth();
    if (node->IsLeaf())
        TrimColumns(depth + 1);
    else if (firstChild == nullptr || firstChild->IsLeaf())
        TrimColumns(depth + 2);
}

void IMCBBrowser::SelectNode(MCBTreeNode* node, bool preSelect)
{
    if (node == nullptr)
        return;
    const std::uint64_t depth = node->GetDepth();
    GetOrCreateColumn(depth);
    RevealNode(node, preSelect);
    std::size_t pathIndex = kPreSelectedItem;
    std::size_t nameIndex = kPreSelectedItemName;
    const std::string path = node->GetFullPath(false);
    const std::string name(node->GetDisplayName());
    TrimColumns(depth + ((node->IsLeaf() || node->GetChildCount() == 0) ? 1 : 2));
    const std::optional<std::uint64_t> row = node->GetIndexInParent();
    MCBBrowserListContainer* column = ColumnAt(depth);
    if (preSelect) {
        if (row) {
            mPreSelectedNode = node;
            if (column != nullptr && column->IsValid(*row)) {
                column->SetPreSelectedIndex(*row);
                column->ScrollToPreSelected(false, false);
            }
        }
    } else {
        if (row) {
            mSelectedNode = node;
            if (column != nullptr)
                column->SetSelectedIndex(*row, true);
            if (node->IsLeaf()) {
                const MCBTreeNode* parent = node->GetParent();
                MCBTreeNode* first = node->GetTopLevelAncestor();
                EmitSignal("ParentItemNameChanged", parent != nullptr ? std::string(parent->GetDisplayName()) : "");
                EmitSignal("FirstColumnItemNameChanged", first != nullptr ? std::string(first->GetDisplayName()) : "");
                EmitSignal("ItemNameChanged", name);
                EmitSignal("ItemPathChanged", path);
            }
        }
        pathIndex = kSelectedItem;
        nameIndex = kSelectedItemName;
    }
    if (mNotifyParamChange && node->IsLeaf()) {
        const bool dummy = node->IsDefaultSelection();
        const int32_t pathId = GetParamIdFromIdx(pathIndex);
        const int32_t nameId = GetParamIdFromIdx(nameIndex);
        if (pathId != -1)
            SetParamDataById(pathId, dummy ? std::string() : path, true);
        if (nameId != -1)
            SetParamDataById(nameId, dummy ? std::string() : name, true);
    }
    if (!preSelect && depth > 0 && mSelectedNode != nullptr) {
        std::vector<std::uint64_t> indexes = mSelectedNode->GetIndexPath();
        for (std::size_t i = 0; i < indexes.size() && i < mColumns.size(); ++i)
            mColumns[i]->SetSelectedIndex(indexes[i], false);
    }
    RepaintColumns();
}

void IMCBBrowser::ReloadData()
{
    if (mReloading)
        return;
    const juce::ScopedValueSetter<bool> reloading(mReloading, true);
    mSelectedNode = nullptr;
    mPreSelectedNode = nullptr;
    ++mTreeGeneration;
    mRoot.reset();
    BuildDataTree();
    ApplyInitialSelection();
    if (mSelectedNode == nullptr) {
        RemovePendingColumns();
        return;
    }
    mCurrentColumn = mSelectedNode->GetDepth();
    UpdateColumns();
}

void IMCBBrowser::UpdateColumns()
{
    if (!isVisible() || !isShowing())
        return;
    if (!mRoot || mSelectedNode == nullptr) {
        TrimColumns(0);
        RepaintColumns();
        return;
    }
    const std::vector<std::uint64_t> path = mSelectedNode->GetIndexPath();
    MCBTreeNode* parent = mRoot.get();
    for (std::size_t i = 0; i < path.size(); ++i) {
        MCBBrowserListContainer* column = GetOrCreateColumn(i);
        MCBTreeNode* child = (parent != nullptr && !parent->IsLeaf() && path[i] < parent->GetChildCount())
                                 ? parent->GetChild(path[i])
                                 : nullptr;
        if (child == nullptr)
            break;
        column->SetItemCount(parent->GetChildCount());
        if (isVisible() && isShowing()) {
            column->SetSelectedIndex(path[i], true);
            column->ScrollToPreSelected(true, false);
            column->RepaintItems();
            column->SetPreSelectedIndex(path[i]);
        }
        parent = child;
    }
    RepaintColumns();
}

bool IMCBBrowser::Navigate(int step, bool preSelect, bool wrap, bool descend)
{
    MCBTreeNode* base = preSelect ? mPreSelectedNode : mSelectedNode;
    if (base == nullptr)
        return false;
    MCBTreeNode* target = MCBTreeNode::Step(base, static_cast<unsigned>(std::abs(step)), step >= 0 ? 1 : -1,
                                            mUseBrowsingRotation || wrap, descend);
    if (target == nullptr)
        return false;
    const std::vector<std::uint64_t> from = base->GetIndexPath();
    const std::vector<std::uint64_t> to = target->GetIndexPath();
    const auto movedBackAt = [&](std::size_t level) {
        const std::size_t common = std::min({from.size(), to.size()});
        if (common == 0)
            return false;
        const std::size_t at = std::min(level, common - 1);
        return to[at] < from[at];
    };
    const bool sameParent = from.size() == to.size()
                            && std::equal(from.begin(), from.end() - 1, to.begin());
    std::uint64_t shown = to.size();
    if (!sameParent) {
        const std::vector<std::uint64_t> selected = FullIndexPath(mSelectedNode);
        MCBTreeNode* folder = mRoot.get();
        for (std::size_t i = 0; i < to.size() && folder != nullptr; ++i) {
            MCBBrowserListContainer* column = GetOrCreateColumn(i);
            column->SetItemCount(folder->GetChildCount());
            MCBTreeNode* node = folder->GetChild(to[i]);
            RevealNode(node, false);
            column->ScrollToPreSelected(false, movedBackAt(i));
            column->RepaintItems();
            if (i < selected.size() && IndexPathsAgree(std::vector<std::uint64_t>(selected.begin(), selected.begin() + i),
                                                       std::vector<std::uint64_t>(to.begin(), to.begin() + i)))
                column->SetSelectedIndex(selected[i], !preSelect);
            folder = node;
        }
        TrimColumns(to.size());
    }
    mCurrentColumn = to.empty() ? 0 : to.size() - 1;
    SelectNode(target, preSelect);
    if (MCBBrowserListContainer* column = ColumnAt(mCurrentColumn))
        column->ScrollToPreSelected(false, movedBackAt(mCurrentColumn));
    MCBTreeNode* folder = target;
    std::uint64_t level = target->GetDepth() + 1;
    const std::vector<std::uint64_t> selected = FullIndexPath(mSelectedNode);
    while (folder != nullptr && !folder->IsLeaf() && folder->GetChildCount() > 0) {
        MCBBrowserListContainer* column = GetOrCreateColumn(level);
        column->SetItemCount(folder->GetChildCount());
        if (mSelectedNode != nullptr && mSelectedNode->GetParent() == folder && mSelectedNode->GetIndexInParent())
            column->SetSelectedIndex(*mSelectedNode->GetIndexInParent(), false);
        folder = folder->GetChild(0);
        ++level;
        shown = level;
    }
    (void)selected;
    TrimColumns(std::max<std::uint64_t>(shown, target->GetDepth() + 1));
    return true;
}

bool IMCBBrowser::NavigatePrevious() { return Navigate(-1, mPreSelection, false, false); }

bool IMCBBrowser::NavigateNext() { return Navigate(1, mPreSelection, false, false); }

bool IMCBBrowser::GoBack()
{
    MCBTreeNode* current = CurrentNode();
    if (current == nullptr || current->GetParent() == nullptr)
        return false;
    return GoToParentColumn(mPreSelection);
}

void IMCBBrowser::ToggleVisible()
{
    if (isVisible())
        Close();
    else
        Open();
}

void IMCBBrowser::ConfirmSelection()
{
    if (mPreSelection) {
        if (mPreSelectedNode != nullptr && mPreSelectedNode->IsLeaf()) {
            mSelectedNode = mPreSelectedNode;
            SelectNode(mSelectedNode, false);
        }
    } else if (mSelectedNode != nullptr && mSelectedNode->IsLeaf()) {
        SelectNode(mSelectedNode, false);
    }
}

void IMCBBrowser::Validate()
{
    if (mPreSelectedNode == nullptr || !mPreSelectedNode->IsLeaf())
        GoToChildColumn(true);
    else
        ConfirmSelection();
}

bool IMCBBrowser::OnItemClicked(std::uint64_t column, std::uint64_t row)
{
    MCBTreeNode* current = CurrentNode();
    if (current == nullptr || column >= mColumns.size() || !mRoot)
        return false;
    const std::vector<std::uint64_t> before = current->GetIndexPath();
    MCBTreeNode* node = mRoot.get();
    for (std::uint64_t i = 0; i < column && node != nullptr; ++i) {
        if (node->IsLeaf())
            node = nullptr;
        else
            node = i < before.size() ? node->GetChild(before[i]) : node->GetChild(0);
    }
    if (node == nullptr || node->IsLeaf() || row >= node->GetChildCount())
        return false;
    MCBTreeNode* clicked = node->GetChild(row);
    if (clicked == nullptr)
        return false;
    if (clicked->IsLeaf() && (mCloseOnClick || mSelectOnClick))
        SelectNode(clicked, false);
    else
        SelectNode(clicked, mPreSelection);
    if (mSelectOnClick)
        ConfirmSelection();
    MCBTreeNode* now = CurrentNode();
    if (mCloseOnClick && now != nullptr && now->IsLeaf())
        Close();
    return now == nullptr || now->GetIndexPath() != before;
}

void IMCBBrowser::OnItemDoubleClicked(bool closeAllowed)
{
    ConfirmSelection();
    if (closeAllowed && mCloseOnDoubleClick
        && (!mPreSelection || (mPreSelectedNode != nullptr && mPreSelectedNode->IsLeaf())))
        Close();
}

bool IMCBBrowser::GoToParentColumn(bool pre)
{
    MCBTreeNode* node = pre ? mPreSelectedNode : mSelectedNode;
    if (node == nullptr || node->GetParent() == nullptr || mCurrentColumn == 0 || !node->GetIndexInParent())
        return false;
    MCBBrowserListContainer* current = ColumnAt(mCurrentColumn);
    MCBBrowserListContainer* previous = ColumnAt(mCurrentColumn - 1);
    MCBTreeNode* parent = node->GetParent();
    if (current == nullptr || previous == nullptr || !parent->GetIndexInParent())
        return false;
    if (IMCBBrowserItem* item = current->GetItem(*node->GetIndexInParent()))
        item->SetItemState(*current->mItemTemplate, IMCBBrowserItem::kNone);
    current->setWantsKeyboardFocus(false);
    SelectNode(parent, pre);
    if (MCBBrowserListContainer* now = ColumnAt(mCurrentColumn)) {
        now->setWantsKeyboardFocus(true);
        if (!now->hasKeyboardFocus(false) && now->isShowing())
            now->grabKeyboardFocus();
    }
    return true;
}

bool IMCBBrowser::GoToChildColumn(bool pre)
{
    MCBTreeNode* node = pre ? mPreSelectedNode : mSelectedNode;
    if (node == nullptr || node->IsLeaf())
        return false;
    MCBBrowserListContainer* current = ColumnAt(mCurrentColumn);
    MCBBrowserListContainer* next = ColumnAt(mCurrentColumn + 1);
    if (current == nullptr || next == nullptr || ColumnAt(node->GetDepth()) == nullptr)
        return false;
    current->setWantsKeyboardFocus(false);
    SelectNode(node->GetChild(0), pre);
    if (MCBBrowserListContainer* now = ColumnAt(mCurrentColumn)) {
        now->setWantsKeyboardFocus(true);
        if (!now->hasKeyboardFocus(false) && now->isShowing())
            now->grabKeyboardFocus();
        now->ScrollToPreSelected(true, false);
        now->RepaintItems();
    }
    return true;
}

void IMCBBrowser::SelectRandom()
{
    MCBTreeNode* current = CurrentNode();
    if (current == nullptr || !mRoot)
        return;
    std::vector<MCBTreeNode*> candidates = mRandomRestrictionFile.empty()
                                               ? std::vector<MCBTreeNode*>{mRoot.get()}
                                               : CollectRandomCandidates(*mRoot, FullIndexPath(mSelectedNode),
                                                                         Resources::GetInstance().GetResourcesFolder()
                                                                             + mRandomRestrictionFile);
    const std::vector<MCBTreeNode*> leaves = CollectLeaves(candidates);
    if (leaves.empty())
        return;
    MCBTreeNode* leaf = leaves[static_cast<std::size_t>(std::rand()) % leaves.size()];
    RevealNode(leaf, false);
    if (mPreSelection && mPreSelectedNode != nullptr && mPreSelectedNode->IsLeaf())
        mSelectedNode = mPreSelectedNode;
    if (mSelectedNode != nullptr && mSelectedNode->IsLeaf())
        SelectNode(mSelectedNode, false);
}

// ---- Removal

void IMCBBrowser::RequestRemoveNode(MCBTreeNode* node)
{
    if (node == nullptr || mMessagePopup == nullptr)
        return;
    // A removal question: the "Delete" form, with its message shown.
    mMessagePopup->Reset(1);
    mMessagePopup->SetMessage("Are you sure you want to remove this file ?");
    mMessagePopup->SetButton(0, "Ok", true, [this, node, generation = mTreeGeneration] {
        if (generation == mTreeGeneration)
            RemoveNode(node);
        return true;
    });
    mMessagePopup->SetButton(1, "Cancel", true, [] { return true; });
    mMessagePopup->Open();
}

bool IMCBBrowser::RemoveNode(MCBTreeNode* node)
{
    if (node == nullptr)
        return false;
    for (const MCBTreeNode* at = mSelectedNode != nullptr ? mSelectedNode->GetParent() : nullptr; at != nullptr;
         at = at->GetParent())
        if (at == node) {
            mSelectedNode = nullptr;
            break;
        }
    if (!RemoveNodeData(node))
        return false;
    if (node == mSelectedNode) {
        if (MCBBrowserListContainer* column = ColumnAt(node->GetDepth())) {
            if (column->GetItemCount() > 1)
                Navigate(1, false, true, false);
            else
                Navigate(-1, false, false, false);
            if (mSelectedNode == node)
                mSelectedNode = nullptr;
        } else {
            mSelectedNode = nullptr;
        }
    }
    // Nothing may point into the removed subtree.
    for (const MCBTreeNode* at = mPreSelectedNode; at != nullptr; at = at->GetParent())
        if (at == node) {
            mPreSelectedNode = nullptr;
            break;
        }
    if (MCBTreeNode* parent = node->GetParent()) {
        node->ClearChildren();
        parent->RemoveChildAt(*node->GetIndexInParent());
    }
    mPreSelectedNode = mSelectedNode;
    UpdateColumns();
    return true;
}

// ---- Signals, slots, events

void IMCBBrowser::EmitSignal(const std::string& name, const std::string& text)
{
    const auto found = mSignalsByName.find(name);
    if (found == mSignalsByName.end()) {
        CLog::Log("gui", 4, "Signal not found for browser ", GetComponentName(), " : ", name);
        return;
    }
    found->second(text);
    if (mListener != nullptr)
        mListener->OnBrowserSignal(this, name, text);
}

bool IMCBBrowser::CreateSignal(const std::string& name)
{
    const auto make = [this, &name](std::unique_ptr<Signal<void(const std::string&)>>& member) {
        member = std::make_unique<Signal<void(const std::string&)>>();
        RegisterSignal(name, member.get());
        return true;
    };
    if (name == "ParentItemNameChanged")
        return make(mParentItemNameChanged);
    if (name == "FirstColumnItemNameChanged")
        return make(mFirstColumnItemNameChanged);
    if (name == "ItemNameChanged")
        return make(mItemNameChanged);
    if (name == "ItemPathChanged")
        return make(mItemPathChanged);
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return SmartComponent::CreateSignal(name); }, [&] { return IViewControlled::CreateSignal(name); });
}

bool IMCBBrowser::CreateSlot(const std::string& name)
{
    const auto slot = [this, &name](std::function<void()> body) {
        RegisterSlot<void()>(name, std::move(body));
        return true;
    };
    const auto steppingPre = [this] { return mPreSelection && isVisible() && isShowing() && !mSelectOnClick; };
    if (name == "OpenBrowser")
        return slot([this] { Open(); });
    if (name == "CloseBrowser")
        return slot([this] { Close(); });
    if (name == "ToggleVisibleBrowser")
        return slot([this] { ToggleVisible(); });
    if (name == "Previous")
        return slot([this, steppingPre] { Navigate(-1, steppingPre(), false, true); });
    if (name == "Next")
        return slot([this, steppingPre] { Navigate(1, steppingPre(), false, true); });
    if (name == "NavigateToPrevious")
        return slot([this] { NavigatePrevious(); });
    if (name == "NavigateToNext")
        return slot([this] { NavigateNext(); });
    if (name == "Validate")
        return slot([this] { Validate(); });
    if (name == "Back")
        return slot([this] { GoBack(); });
    if (name == "SelectRandom")
        return slot([this] { SelectRandom(); });
    if (name == "RefreshData")
        return slot([this] { ReloadData(); });
    if (name == "SetItemsBGActiveColor") {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) { SetItemsBGActiveColor(text); });
        return true;
    }
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return SmartComponent::CreateSlot(name); }, [&] { return IViewControlled::CreateSlot(name); });
}

void IMCBBrowser::SetItemsBGActiveColor(const std::string& text)
{
    // AARRGGBB; a text that is no such number gives transparent white.
    const uint32_t colour = ParseHexColour(text);
    if (mListTemplate)
        mListTemplate->SetItemsBGActiveColor(text);
    if (mItemTemplate)
        mItemTemplate->SetActiveBackground(colour);
    for (MCBBrowserListContainer* column : mColumns) {
        column->SetItemsBGActiveColor(text);
        column->RepaintItems();
    }
}

void IMCBBrowser::mouseEnter(const juce::MouseEvent& e)
{
    if (!hasKeyboardFocus(true) && isShowing()) {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
    SmartComponent::mouseEnter(e);
}

bool IMCBBrowser::keyPressed(const juce::KeyPress& key)
{
    if (!mKeyboardEnabled)
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey) {
        ConfirmSelection();
        if (mCloseOnReturn)
            Close();
        return true;
    }
    if (code == juce::KeyPress::escapeKey) {
        if (!mCloseOnEscape)
            return false;
        Close();
        return true;
    }
    if (code == juce::KeyPress::leftKey)
        return GoToParentColumn(mPreSelection);
    if (code == juce::KeyPress::rightKey)
        return GoToChildColumn(mPreSelection);
    if (code == juce::KeyPress::upKey)
        return Navigate(-1, mPreSelection, false, false);
    if (code == juce::KeyPress::downKey)
        return Navigate(1, mPreSelection, false, false);
    return false;
}

void IMCBBrowser::Open()
{
    setVisible(true);
    ReloadData();
    setWantsKeyboardFocus(true);
    if (!hasKeyboardFocus(true) && isShowing())
        grabKeyboardFocus();
}

void IMCBBrowser::Close()
{
    setWantsKeyboardFocus(false);
    if (mListener != nullptr) {
        mListener->OnBrowserCloseRequested(this);
        return;
    }
    setVisible(false);
}

void IMCBBrowser::onSmartComponentClicked(SmartComponent* /*component*/, const juce::MouseEvent& e)
{
    if (isShowing()) {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
    ReportClick(e);
}

void IMCBBrowser::ClickWatcher::mouseUp(const juce::MouseEvent& e)
{
    if (e.mouseWasClicked())
        mOwner.ReportClick(e);
}

void IMCBBrowser::ReportClick(const juce::MouseEvent& e)
{
    // The root view reports the clicks of the whole editor; a click beside
    // this browser is not one into it.
    if (mListener != nullptr && (e.eventComponent == this || isParentOf(e.eventComponent)))
        mListener->OnBrowserClicked(this);
}

void IMCBBrowser::UpdateViewFromModel(int32_t paramId)
{
    const int32_t legacy = GetParamIdFromIdx(static_cast<std::size_t>(kLegacyActivated));
    if (legacy == -1 || paramId != legacy || !mRoot)
        return;
    mLegacyActivated = GetParameterController(paramId).GetItemIndex() >= 1;
    ReloadData();
}

} // namespace Vellmar::DuveZezorizIdo
