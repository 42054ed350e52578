/*
 * Reads small text files into groups of name pairs by which a browser's tree is rearranged, and
 * extends, prunes or searches that tree directly. ReadLines does the file access; the readers and
 * CollectRandomCandidates hand it a handler that runs once for each line. Nothing is kept between
 * calls, so calling again reads the file again. SplitViews yields no field for an empty stretch,
 * so "a;;b" counts as two fields here and "Bass//Init/" as two names.
 */
#include "duvezezorizido/src/MultiColumnBrowser/MCBLineFiles.h"

#include "basictools/log/CLog.h"
#include "basictools/text/stlutils.h"

#include <algorithm>
#include <fstream>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr std::string_view kLegacyField = "##LEGACY";

void LogIllFormed(const std::string& path, std::string_view line)
{
    CLog::Log("gui", 3, "File ", path, " has an ill-formed line: ", line);
}

// Groups in the order their keys are first met.
void AppendEntry(std::vector<MCBNodeGroup>& groups, std::string_view key, std::string first, std::string second)
{
    auto group = std::find_if(groups.begin(), groups.end(), [key](const MCBNodeGroup& g) { return g.key == key; });
    // The key is copied because the view points into a line that is gone after the handler
    // returns. insert may move the vector's storage, so the iterator it returns is used from here
    // on.
    if (group == groups.end())
        group = groups.insert(groups.end(), MCBNodeGroup{std::string(key), {}});
    group->entries.emplace_back(std::move(first), std::move(second));
}

}  // namespace

void ReadLines(const std::string& path, const std::function<void(std::string_view)>& handler)
{
    std::ifstream file(path);
    if (!file.is_open()) {
        CLog::Log("gui", 3, "Unable to open file: ", path);
        return;
    }
    std::string line;
    while (std::getline(file, line)) {
        // A line ended by CR LF loses its CR too, as a text-mode read does.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The view points into `line`, which the next getline overwrites, so a handler must copy
        // what it keeps. Empty lines are passed on too.
        handler(line);
    }
}

std::vector<MCBNodeGroup> ReadReorderFile(const std::string& path, bool legacyActivated)
{
    std::vector<MCBNodeGroup> groups;
    ReadLines(path, [&](std::string_view line) {
        const std::vector<std::string_view> fields = stlutils::SplitViews(line, ";");
        // Fields after the third are ignored; a blank line has too few and is logged like other
        // short ones.
        if (fields.size() < 3) {
            LogIllFormed(path, line);
            return;
        }
        // Compares equal after a CR LF ending only because ReadLines has cut the CR. While not
        // activated, "Old;##ROOT;##LEGACY" goes on as entry (Old, ##LEGACY) in group ##ROOT.
        if (legacyActivated && fields[2] == kLegacyField)
            return;
        AppendEntry(groups, fields[1], std::string(fields[0]), std::string(fields[2]));
    });
    return groups;
}

std::vector<MCBNodeGroup> ReadUnlistedContent(const std::string& path, const MCBTreeNode& root,
                                              const std::string& category)
{
    std::vector<std::string> listed;
    // For a missing or empty file the list stays empty, and the loop below then sends all the
    // root's children to the category.
    ReadLines(path, [&listed](std::string_view line) { listed.emplace_back(line); });
    MCBNodeGroup group;
    for (const auto& child : root.GetChildren())
        if (child && std::find(listed.begin(), listed.end(), child->GetName()) == listed.end())
            group.entries.emplace_back(std::string(child->GetName()), category);
    return {std::move(group)};
}

std::vector<MCBNodeGroup> ReadRegroupFile(const std::string& path)
{
    std::vector<MCBNodeGroup> groups;
    ReadLines(path, [&](std::string_view line) {
        const std::vector<std::string_view> fields = stlutils::SplitViews(line, ";");
        // Stricter than the reorder file: a fourth field makes the line ill-formed instead of
        // being ignored.
        if (fields.size() != 3) {
            LogIllFormed(path, line);
            return;
        }
        AppendEntry(groups, fields[0], std::string(fields[1]), std::string(fields[2]));
    });
    return groups;
}

MCBTreeNode* AddDummyItem(MCBTreeNode& root, std::string_view itemPath)
{
    const std::vector<std::string_view> names = stlutils::SplitViews(itemPath, "/");
    MCBTreeNode* node = &root;
    for (std::size_t i = 0; i < names.size(); ++i) {
        MCBTreeNode* next = node->GetChildByName(names[i]);
        if (next == nullptr) {
            // Only the last name creates a leaf: "Bass/Init" makes Bass a folder and Init a leaf.
            // A name that already exists is reused as it is, whichever kind it is.
            auto created = std::make_unique<MCBTreeNode>(std::string(names[i]), std::string(), i + 1 == names.size());
            created->SetDepth(node->GetDepth() + 1);
            next = created.get();
            node->AddChild(std::move(created));
        }
        node = next;
    }
    // Without names `node` is still the root, which must not become the default selection.
    if (names.empty())
        return nullptr;
    node->SetDefaultSelection(true);
    return node;
}

void FilterDataTree(MCBTreeNode& node, const MCBTreeNode::Predicate& filter)
{
    for (std::size_t i = 0; i < node.GetChildCount();) {
        MCBTreeNode* child = node.GetChild(i);
        if (child == nullptr) {
            ++i;
            continue;
        }
        // Children go first, so the filter sees a folder after its own content has been filtered.
        // The node passed in by the caller is itself never tested.
        FilterDataTree(*child, filter);
        // After a removal the next sibling slides into slot i, so i advances only past a child
        // that stays; advancing in both cases would skip that sibling.
        if (filter(child))
            ++i;
        else
            node.RemoveChildAt(*child->GetIndexInParent());
    }
}

std::vector<MCBTreeNode*> CollectRandomCandidates(MCBTreeNode& root, const std::vector<std::uint64_t>& current,
                                                  const std::string& restrictionPath)
{
    std::vector<MCBTreeNode*> candidates;
    // Only the first index of the path counts: {1, 0} and {1} both stand for the root's child 1.
    const MCBTreeNode* first = current.empty() ? nullptr : root.GetChild(static_cast<std::size_t>(current[0]));
    if (!restrictionPath.empty() && first != nullptr) {
        const std::string_view name = first->GetName();
        ReadLines(restrictionPath, [&](std::string_view line) {
            const std::vector<std::string_view> fields = stlutils::SplitViews(line, ";");
            if (std::find(fields.begin(), fields.end(), name) == fields.end())
                return;
            // The current node's own name is on the line, so it is a candidate too. Names unknown
            // to the root are passed over, and a node named on two matching lines is added twice.
            for (std::string_view field : fields)
                if (MCBTreeNode* node = root.GetChildByName(field))
                    candidates.push_back(node);
        });
    }
    if (candidates.empty())
        candidates.push_back(&root);
    return candidates;
}

}  // namespace Vellmar::DuveZezorizIdo
