#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class PresetDataId;

// One move record of the browsers' reorder, unlisted-content and
// regroup-and-rename files: the folder `key` ('/'-separated, or "##ROOT") and
// its ordered (first, second) entries, read as each move operation says.
struct MCBNodeGroup
{
    std::string key;
    std::vector<std::pair<std::string, std::string>> entries;
};

// The hierarchy a multi-column browser shows: column 0 lists the children of
// the invisible root, each further column the children of the node chosen
// before it. Nodes live on the heap, owned by their parent (the root by its
// browser). Message thread only; no locking.
class MCBTreeNode
{
public:
    using Predicate = std::function<bool(MCBTreeNode*)>;
    // Depth of a root whose children sit at depth 0.
    static constexpr std::uint64_t kRootDepth = ~std::uint64_t{0};

    // The path segment is the name.
    MCBTreeNode(std::string name, bool isLeaf);
    MCBTreeNode(std::string name, const std::string& path, bool isLeaf);
    virtual ~MCBTreeNode();

    MCBTreeNode(const MCBTreeNode&) = delete;
    MCBTreeNode& operator=(const MCBTreeNode&) = delete;

    virtual std::string_view GetName() const;
    virtual std::string_view GetDisplayName() const;
    // The parents' paths followed directly by this node's path segment.
    virtual std::string GetFullPath(bool folderOnly) const;

    // Takes ownership. A leaf takes no child: the assertion logs, and throws
    // when "except" is active for "gui" (the child is then deleted).
    void AddChild(std::unique_ptr<MCBTreeNode> child);

    bool IsLeaf() const { return mIsLeaf; }
    MCBTreeNode* GetParent() const { return mParent; }
    std::uint64_t GetDepth() const { return mDepth; }
    const std::vector<std::unique_ptr<MCBTreeNode>>& GetChildren() const { return mChildren; }
    std::size_t GetChildCount() const { return mChildren.size(); }
    std::optional<std::uint64_t> GetIndexInParent() const { return mIndexInParent; }
    const std::filesystem::path& GetPath() const { return mPath; }
    std::string GetPathText() const { return mPath.string(); }
    bool HasCompletePath() const { return mHasCompletePath; }
    bool IsFactory() const { return mIsFactory; }
    bool IsDefaultSelection() const { return mIsDefaultSelection; }

    // The child whose slot is at the index; null for an emptied slot or out of range.
    MCBTreeNode* GetChild(std::size_t index) const;
    // The child entered last under the name (exact), or null.
    MCBTreeNode* GetChildByName(std::string_view name) const;

    void SetLeaf(bool isLeaf) { mIsLeaf = isLeaf; }
    void SetHasCompletePath(bool complete) { mHasCompletePath = complete; }
    void SetFactory(bool isFactory) { mIsFactory = isFactory; }
    void SetDefaultSelection(bool isDefault) { mIsDefaultSelection = isDefault; }
    void SetDepth(std::uint64_t depth) { mDepth = depth; }
    void SetPath(const std::string& path) { mPath = std::filesystem::path(path); }
    // Re-keys the node in its parent's name index.
    void SetName(std::string name);

    // This node, then every descendant, pre-order. The callback may restructure
    // the children of the node it is given.
    void ForEach(const std::function<void(MCBTreeNode*)>& callback);
    void ClearChildren();

    // The ancestor whose parent is the root (the node itself at top level);
    // null for a node without parent.
    MCBTreeNode* GetTopLevelAncestor();
    // Indices from the top level down; empty for a root or a node never added.
    std::vector<std::uint64_t> GetIndexPath() const;
    void CollectLeaves(std::vector<MCBTreeNode*>& out);

    // '/'-separated; runs of '/' count as one, leading and trailing ones are
    // ignored, so "" and "/" give start itself. Case-sensitive.
    static MCBTreeNode* FindByPath(MCBTreeNode* start, std::string_view path);
    // As FindByPath, creating missing folders; never null.
    static MCBTreeNode* FindOrCreatePath(MCBTreeNode* start, std::string_view path);

    // The searches look at descendants only, depth first, children in order.
    void FindAll(std::list<MCBTreeNode*>& out, const Predicate& predicate);
    MCBTreeNode* FindFirst(const Predicate& predicate);
    static bool AnyDescendant(MCBTreeNode* node, const Predicate& predicate);
    MCBTreeNode* FindLeafByDisplayName(std::string_view name);
    MCBTreeNode* GetFirstLeaf();

    // The neighbour at the same depth across parents, skipping empty folders;
    // with wrap, the siblings of one parent cycle.
    static MCBTreeNode* GetNext(MCBTreeNode* node, bool wrap);
    static MCBTreeNode* GetPrevious(MCBTreeNode* node, bool wrap);
    // `count` steps (direction 1 next, else previous), then down to a leaf when asked.
    static MCBTreeNode* Step(MCBTreeNode* node, unsigned count, int direction, bool wrap, bool descend);

    void RemoveChildAt(std::uint64_t index);
    // Drops emptied slots and childless folders, then renumbers 0..n-1.
    void PruneChildren();
    // Stable sort of the children (emptied slots dropped), renumbered 0..n-1.
    void SortChildren(const std::function<bool(const MCBTreeNode&, const MCBTreeNode&)>& goesFirst);

    // Moves the child `childName` of `source` to `targetPath` below `root`
    // (created first), or removes it for "##LEGACY" (null then). Leaves the
    // source slot empty until PruneChildren. Null when nothing moved.
    static MCBTreeNode* MoveChild(MCBTreeNode* root, MCBTreeNode* source, const std::string& targetPath,
                                  const std::string& childName);
    static void ApplyMoveList(MCBTreeNode* root, const std::vector<MCBNodeGroup>& groups);
    // On the root: (first = name prefix, second = target path) per entry.
    void ApplyPrefixMoves(const std::vector<MCBNodeGroup>& groups);
    // Leaves "<key><separator><rest>" of `node` go into folder <key> as <rest>;
    // keys differing only in ASCII case share the folder met first.
    static void GroupLeavesByPrefix(std::string_view separator, MCBTreeNode* node);

private:
    // A folder whose slots are all empty counts as empty.
    bool IsEmptyFolder() const;
    static MCBTreeNode* Neighbour(MCBTreeNode* node, bool wrap, bool forward);
    static MCBTreeNode* SkipEmptyFolders(MCBTreeNode* candidate, bool wrap, bool forward);
    void ShiftDepth(std::uint64_t delta);
    // Takes the child out of its slot (left empty) and out of the name index.
    std::unique_ptr<MCBTreeNode> TakeChild(MCBTreeNode* child);
    // Removes the name entry of a child leaving the index, re-entering the last
    // remaining child of the same name.
    void DropNameEntry(const MCBTreeNode* child);
    void RenumberChildren();

    std::vector<std::unique_ptr<MCBTreeNode>> mChildren;
    std::unordered_map<std::string_view, MCBTreeNode*> mChildrenByName;  // keys view the children's mName
    std::optional<std::uint64_t> mIndexInParent;
    bool mHasCompletePath = false;
    std::string mName;
    std::filesystem::path mPath;
    MCBTreeNode* mParent = nullptr;
    std::uint64_t mDepth = 0;
    bool mIsLeaf;
    bool mIsFactory = true;
    bool mIsDefaultSelection = false;
};

// For each node in order: itself when a leaf, else the leaves below it.
std::vector<MCBTreeNode*> CollectLeaves(const std::vector<MCBTreeNode*>& nodes);

// A preset leaf of the toolbar browser. The record is not owned: it lives in
// the browser's preset list or the browser model's rows, which outlive the tree.
class MCBPresetTreeNode : public MCBTreeNode
{
public:
    explicit MCBPresetTreeNode(const PresetDataId& preset);

    const PresetDataId* GetPresetId() const { return mPresetId; }

private:
    const PresetDataId* mPresetId;
};

// A node of the file browser, and every folder the tree creates itself.
class MCBFileBrowserTreeNode : public MCBTreeNode
{
public:
    MCBFileBrowserTreeNode(std::string name, const std::string& path, bool isLeaf);

    // The name after its last '/' or '\', up to its last '.'.
    std::string_view GetDisplayName() const override;
    // '/'-joined, starting at a node with a complete path or without parent.
    std::string GetFullPath(bool folderOnly) const override;

    bool IsUserFolder() const { return mIsUserFolder; }
    void SetUserFolder(bool isUserFolder) { mIsUserFolder = isUserFolder; }

private:
    bool mIsUserFolder = false;
};

}  // namespace Vellmar::DuveZezorizIdo
