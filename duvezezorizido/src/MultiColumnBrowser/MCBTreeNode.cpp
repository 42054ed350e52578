/*
 * Builds, searches, walks and rearranges a tree of named nodes in which a parent owns its children
 * through unique_ptr slots. Three records must agree for a child: its slot in mChildren, its entry
 * in the parent's name index and its own mIndexInParent and mDepth; AddChild sets them together.
 * Moves first empty a slot, which keeps the other positions valid, and a later PruneChildren
 * closes the gaps and renumbers. The bulk operations (move lists, prefix moves, grouping) are
 * built from path lookup, TakeChild, AddChild and that final prune. Code that reads slots in
 * between has to expect null ones.
 */
#include "duvezezorizido/src/MultiColumnBrowser/MCBTreeNode.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/Preset/PresetDataId.h"

#include <algorithm>
#include <map>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The line the assertion's log text has always named; log readers match it.
constexpr int kAddChildAssertionLine = 53;

// As a move target this text deletes the child instead of moving it; kRootKey below is compared
// with a group's key and selects the root itself.
constexpr std::string_view kLegacyTarget = "##LEGACY";
constexpr std::string_view kRootKey = "##ROOT";

// Byte order after ASCII lower-casing; a prefix orders first.
struct AsciiCaseLess
{
    // "Bass" and "bass" compare equal under this order, so a map using it files both under one
    // key, spelled as first inserted.
    bool operator()(const std::string& a, const std::string& b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            const auto lower = [](char c) {
                // The cast to unsigned char puts bytes from 0x80 up after ASCII, even where plain
                // char is signed.
                return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            };
            return lower(x) < lower(y);
        });
    }
};

// Splits at '/' and drops empty names: "a//b/" gives "a" and "b". The results are views into the
// given path, so its text must outlive them.
std::vector<std::string_view> SplitTreePath(std::string_view path)
{
    std::vector<std::string_view> names;
    std::size_t begin = 0;
    while (begin < path.size()) {
        // Without a further '/', find returns npos, which min cuts to the path's length so the
        // last name is still taken.
        const std::size_t end = std::min(path.find('/', begin), path.size());
        if (end > begin)
            names.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

// Joins with "/", the separator of every path here; a base ending in a
// separator or a drive colon, or a rooted segment, takes none.
std::string JoinMovedPath(const std::string& base, const std::string& segment)
{
    // Besides avoiding a leading separator, this return keeps back() below from being called on an
    // empty string.
    if (base.empty())
        return segment;
    const char last = base.back();
    if (last == '/' || last == '\\' || last == ':' || (!segment.empty() && (segment[0] == '/' || segment[0] == '\\')))
        return base + segment;
    return base + '/' + segment;
}

// Tests the slots rather than the vector's size, because TakeChild leaves null slots behind until
// the next prune.
bool HasAnyChild(const MCBTreeNode* node)
{
    return std::any_of(node->GetChildren().begin(), node->GetChildren().end(), [](const auto& c) { return c != nullptr; });
}

// Climbs the parent links and counts a node as within itself, so MoveChild also refuses to put a
// folder directly into itself.
bool IsWithin(const MCBTreeNode* node, const MCBTreeNode* ancestor)
{
    for (; node != nullptr; node = node->GetParent())
        if (node == ancestor)
            return true;
    return false;
}

}  // namespace

// mPath is built from mName, not from the parameter, which has been moved from by then. This
// relies on mName being declared before mPath in the class.
MCBTreeNode::MCBTreeNode(std::string name, bool isLeaf) : mName(std::move(name)), mPath(mName), mIsLeaf(isLeaf) {}

MCBTreeNode::MCBTreeNode(std::string name, const std::string& path, bool isLeaf)
    : mName(std::move(name)), mPath(path), mIsLeaf(isLeaf)
{
}

MCBTreeNode::~MCBTreeNode() = default;

std::string_view MCBTreeNode::GetName() const { return mName; }

std::string_view MCBTreeNode::GetDisplayName() const { return mName; }

std::string MCBTreeNode::GetFullPath(bool /*folderOnly*/) const
{
    // A node without a parent ends the recursion with its own path. No separator is inserted
    // between segments here; MCBFileBrowserTreeNode overrides this to add one.
    if (mParent == nullptr)
        return mPath.string();
    return mParent->GetFullPath(false) + mPath.string();
}

void MCBTreeNode::AddChild(std::unique_ptr<MCBTreeNode> child)
{
    if (IsLeaf())
        CLog::LogAssertion("gui", "!IsLeaf()", __FILE__, kAddChildAssertionLine,
                           "MCBTreeNode::AddChild: node cannot be a leaf (dangles the unique_ptr)");
    child->mParent = this;
    // The size before the push is the slot the child is about to get; emptied slots count, so
    // index and position agree.
    child->mIndexInParent = mChildren.size();
    // Depths are unsigned and meant to wrap. Under a root at kRootDepth, mDepth + 1 is 0; a folder
    // at depth 2 then gets a delta of 0 - 2, which takes it to 0 and its children from 3 to 1.
    if (child->mDepth != mDepth + 1)
        child->ShiftDepth(mDepth + 1 - child->mDepth);
    mChildrenByName[child->mName] = child.get();
    mChildren.push_back(std::move(child));
}

bool MCBTreeNode::IsEmptyFolder() const { return !mIsLeaf && !HasAnyChild(this); }

MCBTreeNode* MCBTreeNode::GetChild(std::size_t index) const
{
    return index < mChildren.size() ? mChildren[index].get() : nullptr;
}

MCBTreeNode* MCBTreeNode::GetChildByName(std::string_view name) const
{
    const auto found = mChildrenByName.find(name);
    return found == mChildrenByName.end() ? nullptr : found->second;
}

void MCBTreeNode::SetName(std::string name)
{
    // A node taken out of its slot is not in the index and stays out of it.
    const bool inParent = mParent != nullptr && mIndexInParent && mParent->GetChild(*mIndexInParent) == this;
    // The index key is a view of mName, so the old entry has to go before the string changes;
    // otherwise the map would hold a key whose text changed under it.
    if (inParent)
        mParent->DropNameEntry(this);
    mName = std::move(name);
    if (inParent)
        mParent->mChildrenByName[mName] = this;
}

void MCBTreeNode::ForEach(const std::function<void(MCBTreeNode*)>& callback)
{
    callback(this);
    // The callback may regroup the children: read the list afresh each step.
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        if (MCBTreeNode* child = mChildren[i].get())
            child->ForEach(callback);
}

void MCBTreeNode::ClearChildren()
{
    // The index goes first because its keys view names owned by the children destroyed on the next
    // line.
    mChildrenByName.clear();
    mChildren.clear();
}

MCBTreeNode* MCBTreeNode::GetTopLevelAncestor()
{
    if (mParent == nullptr)
        return nullptr;
    MCBTreeNode* node = this;
    // The check above guarantees a parent, and the loop moves up just while a grandparent exists,
    // so mParent stays non-null throughout.
    while (node->mParent->mParent != nullptr)
        node = node->mParent;
    return node;
}

std::vector<std::uint64_t> MCBTreeNode::GetIndexPath() const
{
    if (mParent == nullptr || !mIndexInParent)
        return {};
    // The parent's path comes first, then this node's own index: the third child of the second
    // top-level node gives {1, 2}.
    std::vector<std::uint64_t> path = mParent->GetIndexPath();
    path.push_back(*mIndexInParent);
    return path;
}

void MCBTreeNode::CollectLeaves(std::vector<MCBTreeNode*>& out)
{
    if (mIsLeaf) {
        out.push_back(this);
        return;
    }
    for (const auto& child : mChildren)
        if (child)
            child->CollectLeaves(out);
}

// Listing both a folder and a leaf below it yields that leaf twice. The pointers must not be null.
std::vector<MCBTreeNode*> CollectLeaves(const std::vector<MCBTreeNode*>& nodes)
{
    std::vector<MCBTreeNode*> leaves;
    for (MCBTreeNode* node : nodes)
        node->CollectLeaves(leaves);
    return leaves;
}

// A path without names returns start unchanged; one missing name ends the search with null.
MCBTreeNode* MCBTreeNode::FindByPath(MCBTreeNode* start, std::string_view path)
{
    MCBTreeNode* node = start;
    for (std::string_view name : SplitTreePath(path)) {
        node = node->GetChildByName(name);
        if (node == nullptr)
            return nullptr;
    }
    return node;
}

MCBTreeNode* MCBTreeNode::FindOrCreatePath(MCBTreeNode* start, std::string_view path)
{
    MCBTreeNode* node = start;
    for (std::string_view name : SplitTreePath(path)) {
        MCBTreeNode* next = node->GetChildByName(name);
        if (next == nullptr) {
            // The new folder gets an empty path segment, and its raw pointer is kept before
            // ownership passes to AddChild.
            auto folder = std::make_unique<MCBFileBrowserTreeNode>(std::string(name), std::string(), false);
            next = folder.get();
            node->AddChild(std::move(folder));
        }
        node = next;
    }
    return node;
}

void MCBTreeNode::FindAll(std::list<MCBTreeNode*>& out, const Predicate& predicate)
{
    for (const auto& child : mChildren) {
        if (!child)
            continue;
        if (predicate(child.get()))
            out.push_back(child.get());
        // A match does not end the descent: matches below a matching folder are collected as well,
        // after the folder itself.
        child->FindAll(out, predicate);
    }
}

MCBTreeNode* MCBTreeNode::FindFirst(const Predicate& predicate)
{
    for (const auto& child : mChildren) {
        if (!child)
            continue;
        // A child is tested before its own descendants, and those before its next sibling, so the
        // result is the first match in pre-order.
        if (predicate(child.get()))
            return child.get();
        if (MCBTreeNode* found = child->FindFirst(predicate))
            return found;
    }
    return nullptr;
}

bool MCBTreeNode::AnyDescendant(MCBTreeNode* node, const Predicate& predicate)
{
    return node->FindFirst(predicate) != nullptr;
}

// Compares the virtual display name, so a file node named "Kick.wav" is found as "Kick". With
// duplicates the first in pre-order wins.
MCBTreeNode* MCBTreeNode::FindLeafByDisplayName(std::string_view name)
{
    return FindFirst([name](MCBTreeNode* node) { return node->IsLeaf() && node->GetDisplayName() == name; });
}

MCBTreeNode* MCBTreeNode::GetFirstLeaf()
{
    // FindFirst looks below the node alone, so a leaf has to answer for itself here.
    if (mIsLeaf)
        return this;
    return FindFirst([](MCBTreeNode* node) { return node->IsLeaf(); });
}

// Moves on from an empty folder through Neighbour until something else turns up. The budget is the
// candidate's sibling count; when it is used up the result is null. A null candidate passes
// straight through.
MCBTreeNode* MCBTreeNode::SkipEmptyFolders(MCBTreeNode* candidate, bool wrap, bool forward)
{
    // Bounded: with wrap and only empty folders around, the chain would cycle.
    std::size_t remaining = candidate != nullptr && candidate->mParent ? candidate->mParent->GetChildCount() : 0;
    while (candidate != nullptr && candidate->IsEmptyFolder()) {
        if (remaining-- == 0)
            return nullptr;
        candidate = Neighbour(candidate, wrap, forward);
    }
    return candidate;
}

// Tries the siblings first, then the neighbours of each ancestor, and finally starts over from the
// parent. The recursion ends at the root, which has no parent and so gives null.
MCBTreeNode* MCBTreeNode::Neighbour(MCBTreeNode* node, bool wrap, bool forward)
{
    if (node == nullptr || node->mParent == nullptr)
        return nullptr;
    // Down through first (or last) children, a folder at the node's depth ending it.
    MCBTreeNode* parent = node->mParent;
    // Goes down towards the starting node's depth, by first children going forward and last
    // children going backward. Adding 1 to both depths makes a root at kRootDepth wrap to 0 and so
    // count as shallower than depth 0. A leaf or childless folder on the way ends the descent
    // early, so the result can lie higher than the starting node.
    const auto descend = [node, forward](MCBTreeNode* from, bool throughRoot) {
        while (from != nullptr && !from->IsLeaf() && HasAnyChild(from) &&
               (from->mDepth + 1 < node->mDepth + 1 || (throughRoot && from->mParent == nullptr)))
            from = forward ? from->GetChild(0) : from->GetChild(from->mChildren.size() - 1);
        return from;
    };

    if (node->mIndexInParent) {
        const std::size_t count = parent->GetChildCount();
        std::size_t index = static_cast<std::size_t>(*node->mIndexInParent);
        // With wrap the last try comes back to the node: a sole child is its own neighbour.
        const std::size_t tries = wrap ? count : count - 1;
        // Null slots and empty folders use up a try but are passed over; without wrap the search
        // stops at the first or last slot.
        for (std::size_t tried = 0; tried < tries; ++tried) {
            if (forward) {
                if (index + 1 < count)
                    ++index;
                else if (wrap)
                    index = 0;
                else
                    break;
            } else {
                if (index > 0)
                    --index;
                else if (wrap)
                    index = count - 1;
                else
                    break;
            }
            MCBTreeNode* sibling = parent->GetChild(index);
            if (sibling != nullptr && !sibling->IsEmptyFolder())
                return sibling;
        }
    }

    // With folders A and B under the root and no wrap, going forward from B's last child asks for
    // B's neighbour. B has no later sibling, so that inner call falls back to the root and
    // descends to A; the descent here then gives A's first child. Running off the end thus comes
    // round to the start.
    for (MCBTreeNode* ancestor = parent; ancestor != nullptr; ancestor = ancestor->mParent) {
        if (MCBTreeNode* next = SkipEmptyFolders(Neighbour(ancestor, wrap, forward), wrap, forward))
            return descend(next, false);
    }
    return descend(parent, true);
}

MCBTreeNode* MCBTreeNode::GetNext(MCBTreeNode* node, bool wrap) { return Neighbour(node, wrap, true); }

MCBTreeNode* MCBTreeNode::GetPrevious(MCBTreeNode* node, bool wrap) { return Neighbour(node, wrap, false); }

MCBTreeNode* MCBTreeNode::Step(MCBTreeNode* node, unsigned count, int direction, bool wrap, bool descend)
{
    // Any direction other than 1 means backward.
    const bool forward = direction == 1;
    for (unsigned i = 0; i < count && node != nullptr; ++i) {
        MCBTreeNode* next = Neighbour(node, wrap, forward);
        // Running out of neighbours keeps the last node reached instead of returning null.
        if (next == nullptr)
            break;
        node = next;
    }
    if (descend && node != nullptr && !node->IsLeaf()) {
        // A node at kRootDepth is returned as it is, not descended into. Going backward, the
        // descent takes the last child at each level.
        while (node != nullptr && !node->IsLeaf() && HasAnyChild(node) && node->mDepth != kRootDepth)
            node = forward ? node->GetChild(0) : node->GetChild(node->mChildren.size() - 1);
    }
    return node;
}

void MCBTreeNode::RemoveChildAt(std::uint64_t index)
{
    if (index >= mChildren.size())
        return;
    // Matches the stored index rather than the slot position; an emptied slot has no child to
    // match and so removes nothing.
    const auto found = std::find_if(mChildren.begin(), mChildren.end(),
                                    [index](const auto& child) { return child && child->mIndexInParent == index; });
    if (found == mChildren.end())
        return;
    // The local pointer keeps the node alive until DropNameEntry has read its name, which the
    // index key may view.
    std::unique_ptr<MCBTreeNode> removed = std::move(*found);
    mChildren.erase(found);
    DropNameEntry(removed.get());
    // Later siblings move down by one to follow the erase: removing index 1 of 0, 1, 2 leaves 0
    // and 1.
    for (const auto& child : mChildren)
        if (child && child->mIndexInParent && *child->mIndexInParent >= index)
            --*child->mIndexInParent;
}

void MCBTreeNode::PruneChildren()
{
    // Pruned folders are held here so their names stay valid while the index entries are dropped.
    // The slots are erased before that, so a pruned folder cannot be picked as the replacement for
    // its own name.
    std::vector<std::unique_ptr<MCBTreeNode>> removed;
    // The test looks one level down: a folder holding just an empty folder still has a child and
    // stays.
    for (auto& child : mChildren)
        if (child && child->IsEmptyFolder())
            removed.push_back(std::move(child));
    std::erase_if(mChildren, [](const auto& child) { return !child; });
    for (const auto& child : removed)
        DropNameEntry(child.get());
    RenumberChildren();
}

void MCBTreeNode::SortChildren(const std::function<bool(const MCBTreeNode&, const MCBTreeNode&)>& goesFirst)
{
    // Null slots must go before the sort, since the comparison dereferences both sides.
    std::erase_if(mChildren, [](const auto& child) { return !child; });
    std::stable_sort(mChildren.begin(), mChildren.end(),
                     [&goesFirst](const auto& a, const auto& b) { return goesFirst(*a, *b); });
    RenumberChildren();
}

void MCBTreeNode::RenumberChildren()
{
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        if (mChildren[i])
            mChildren[i]->mIndexInParent = i;
}

// Applies to the whole subtree, so depth differences inside it are kept. A move upwards passes a
// delta that wraps round.
void MCBTreeNode::ShiftDepth(std::uint64_t delta)
{
    ForEach([delta](MCBTreeNode* node) { node->mDepth += delta; });
}

std::unique_ptr<MCBTreeNode> MCBTreeNode::TakeChild(MCBTreeNode* child)
{
    // Empties the slot without erasing it, so a caller looping by index can carry on. The taken
    // node keeps its old parent and index until AddChild sets new ones.
    const auto found = std::find_if(mChildren.begin(), mChildren.end(),
                                    [child](const auto& slot) { return slot.get() == child; });
    if (found == mChildren.end())
        return nullptr;
    std::unique_ptr<MCBTreeNode> taken = std::move(*found);
    DropNameEntry(child);
    return taken;
}

void MCBTreeNode::DropNameEntry(const MCBTreeNode* child)
{
    // The entry may belong to another child of the same name; then it is left alone.
    const auto entry = mChildrenByName.find(child->mName);
    if (entry == mChildrenByName.end() || entry->second != child)
        return;
    // Erasing before re-entering matters: the new entry must take its key from the surviving
    // child's name, not from the one leaving. The backward scan picks the last remaining child of
    // that name.
    mChildrenByName.erase(entry);
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it)
        if (*it && it->get() != child && (*it)->mName == child->mName) {
            mChildrenByName[(*it)->mName] = it->get();
            break;
        }
}

MCBTreeNode* MCBTreeNode::MoveChild(MCBTreeNode* root, MCBTreeNode* source, const std::string& targetPath,
                                    const std::string& childName)
{
    if (targetPath == kLegacyTarget) {
        if (MCBTreeNode* child = source->GetChildByName(childName); child && child->mIndexInParent)
            source->RemoveChildAt(*child->mIndexInParent);
        return nullptr;
    }
    // The target folders are created before the child is looked up, so they can appear even when
    // nothing is moved.
    MCBTreeNode* target = FindOrCreatePath(root, targetPath);
    if (source->GetChildByName(childName) == nullptr)
        return nullptr;
    // Among children sharing a name this takes the first in slot order, while the name index
    // refers to the one entered last.
    const auto first = std::find_if(source->mChildren.begin(), source->mChildren.end(),
                                    [&childName](const auto& child) { return child && child->GetName() == childName; });
    if (first == source->mChildren.end())
        return nullptr;
    // A folder moved below itself would own its own ancestor.
    if (IsWithin(target, first->get()))
        return nullptr;
    std::unique_ptr<MCBTreeNode> node = source->TakeChild(first->get());

    // The source's own path segment goes in front of the child's: "Sub" taken from a folder with
    // path "Bass" becomes "Bass/Sub". The complete-path flag then makes
    // MCBFileBrowserTreeNode::GetFullPath return that text without adding the new parents.
    const std::string base = childName.empty() || source->mParent == nullptr ? std::string() : source->mPath.string();
    node->mPath = std::filesystem::path(JoinMovedPath(base, node->mPath.string()));
    node->mHasCompletePath = true;
    MCBTreeNode* moved = node.get();
    target->AddChild(std::move(node));
    return moved;
}

// Groups and entries run in order, each on the tree the earlier ones left, so a group may name a
// folder that an earlier move created. An entry ending in '*' moves the children of the folder it
// names to a target below the group's folder; a plain entry moves one child of the group's folder
// to a target below the root.
void MCBTreeNode::ApplyMoveList(MCBTreeNode* root, const std::vector<MCBNodeGroup>& groups)
{
    if (root->IsLeaf())
        return;
    for (const MCBNodeGroup& group : groups) {
        MCBTreeNode* folder = group.key == kRootKey ? root : FindByPath(root, group.key);
        if (folder == nullptr)
            continue;
        for (const auto& [first, second] : group.entries) {
            if (!first.empty() && first.back() == '*') {
                const std::string sourcePath = first.size() < 2 ? first : first.substr(0, first.size() - 2);
                if (MCBTreeNode* source = FindByPath(root, sourcePath)) {
                    // Names first: the moves append to the target, which may be the source.
                    std::vector<std::string> names;
                    for (const auto& child : source->mChildren)
                        if (child)
                            names.push_back(child->mPath.string());
                    for (const std::string& name : names)
                        MoveChild(folder, source, second, name);
                    source->PruneChildren();
                }
            } else {
                MoveChild(root, folder, second, first);
            }
        }
        folder->PruneChildren();
    }
    // Catches top-level folders that the moves above left without children.
    root->PruneChildren();
}

void MCBTreeNode::ApplyPrefixMoves(const std::vector<MCBNodeGroup>& groups)
{
    if (IsLeaf())
        return;
    for (const MCBNodeGroup& group : groups) {
        // The key goes straight to path lookup, so an empty key selects this node itself.
        MCBTreeNode* folder = FindByPath(this, group.key);
        if (folder == nullptr)
            continue;
        for (const auto& [prefix, target] : group.entries) {
            // Names are copied up front because the moves below empty slots and may append to this
            // same list.
            std::vector<std::string> names;
            for (const auto& child : folder->mChildren)
                if (child && child->GetName().starts_with(prefix))
                    names.emplace_back(child->GetName());
            // The rename follows the move, since MoveChild finds the child by its old name. One
            // character after the prefix is dropped too: with prefix "Bass", "Bass Deep" becomes
            // "Deep".
            for (const std::string& name : names) {
                MCBTreeNode* moved = MoveChild(this, folder, target, name);
                // A name that is the prefix alone keeps its name.
                if (moved != nullptr && name.size() > prefix.size())
                    moved->SetName(name.substr(prefix.size() + 1));
            }
            folder->PruneChildren();
        }
    }
}

void MCBTreeNode::GroupLeavesByPrefix(std::string_view separator, MCBTreeNode* node)
{
    // An empty separator would match at position 0 of each name and give an empty key.
    if (separator.empty())
        return;
    // Leaves are collected first and the folders added afterwards, so the loop below does not run
    // into folders it made itself.
    std::map<std::string, std::vector<std::unique_ptr<MCBTreeNode>>, AsciiCaseLess> groups;
    for (std::size_t i = 0; i < node->mChildren.size(); ++i) {
        MCBTreeNode* child = node->mChildren[i].get();
        if (child == nullptr || !child->IsLeaf())
            continue;
        // The first separator decides: with " - ", "A - B - C" splits into key "A" and rest "B -
        // C".
        const std::size_t at = child->mName.find(separator);
        if (at == std::string::npos)
            continue;
        std::string key = child->mName.substr(0, at);
        std::string rest = child->mName.substr(at + separator.size());
        // Key and rest are copied out before this call, and mName changes after it, once the index
        // no longer views the old name. The leaf's mPath is left as it was, so the rename affects
        // the name alone.
        std::unique_ptr<MCBTreeNode> leaf = node->TakeChild(child);
        leaf->mName = std::move(rest);
        // Two levels below the node, because a folder at depth + 1 comes between; with a new
        // folder AddChild then finds the depth already right.
        leaf->mDepth = node->mDepth + 2;
        groups[std::move(key)].push_back(std::move(leaf));
    }
    // Closes the slots just emptied. Empty folders go as well, so one already bearing a key's name
    // is dropped here and made afresh below.
    node->PruneChildren();

    for (auto& [key, leaves] : groups) {
        // This lookup is case-sensitive, unlike the map: a folder "bass" is not reused for the key
        // "Bass".
        MCBTreeNode* existing = node->GetChildByName(key);
        if (existing == nullptr) {
            auto folder = std::make_unique<MCBFileBrowserTreeNode>(key, std::string(), false);
            folder->mDepth = node->mDepth + 1;
            for (auto& leaf : leaves)
                folder->AddChild(std::move(leaf));
            node->AddChild(std::move(folder));
        } else if (!existing->IsLeaf()) {
            // The arriving leaves keep paths that do not include this folder's segment. The
            // folder's path is therefore pushed down into its present children and cleared: with
            // folder path "Bass", a child's "a.wav" becomes "Bass/a.wav".
            const std::string folderPath = existing->mPath.string();
            if (!folderPath.empty()) {
                for (const auto& child : existing->mChildren)
                    if (child)
                        child->mPath = std::filesystem::path(folderPath + '/' + child->mPath.string());
                existing->mPath.clear();
            }
            for (auto& leaf : leaves)
                existing->AddChild(std::move(leaf));
        }
        // A leaf of the key's name takes no children: the group's leaves go.
    }
}

MCBPresetTreeNode::MCBPresetTreeNode(const PresetDataId& preset)
    : MCBTreeNode(preset.name, true), mPresetId(&preset)
{
    // A starting value; AddChild shifts it to the parent's depth plus one.
    SetDepth(1);
}

MCBFileBrowserTreeNode::MCBFileBrowserTreeNode(std::string name, const std::string& path, bool isLeaf)
    : MCBTreeNode(std::move(name), path, isLeaf)
{
}

std::string_view MCBFileBrowserTreeNode::GetDisplayName() const
{
    std::string_view name = GetName();
    // The folder part is cut before the dot is sought, so "a.b/Kick" gives "Kick" and
    // "Drums/Kick.v2.wav" gives "Kick.v2". A name whose only dot comes first gives an empty
    // result. The view points into the node's name and does not survive SetName.
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

std::string MCBFileBrowserTreeNode::GetFullPath(bool folderOnly) const
{
    // Nothing is put in front of a complete path or a parentless node, so the folder part alone is
    // empty.
    if (HasCompletePath() || GetParent() == nullptr)
        return folderOnly ? std::string() : GetPathText();
    // The parent is asked for its whole path even when just the folder is wanted. With parentless
    // "Root", folder "Bass" and leaf "a.wav" the result is "Root/Bass/a.wav", or "Root/Bass/" for
    // the folder alone.
    const std::string parent = GetParent()->GetFullPath(false);
    return folderOnly ? parent + '/' : parent + '/' + GetPathText();
}

}  // namespace Vellmar::DuveZezorizIdo
