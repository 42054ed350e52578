#pragma once

#include "duvezezorizido/src/MultiColumnBrowser/MCBTreeNode.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The ";"-separated line files a multi-column browser completes its tree with
// after building it. Paths are full paths (the browser joins its resource
// folder and the attribute). Files are only read; a missing file is logged
// ("gui", "warning") and reads as empty, an ill-formed line is logged and
// skipped. Message thread; nothing is cached.

// Every line up to each line feed, the last one also without it. A carriage
// return before the line feed is not part of the line.
void ReadLines(const std::string& path, const std::function<void(std::string_view)>& handler);

// "F1;F2;F3[;...]": entry (F1, F3) in the group keyed F2. Lines whose F3 is
// "##LEGACY" are skipped while the legacy entries are activated.
std::vector<MCBNodeGroup> ReadReorderFile(const std::string& path, bool legacyActivated);

// One name a line; every first-column node named by no line goes to
// `category`. One group with an empty key (the root), even without entries.
std::vector<MCBNodeGroup> ReadUnlistedContent(const std::string& path, const MCBTreeNode& root,
                                              const std::string& category);

// Exactly "K;P;T": entry (P, T) in the group keyed K.
std::vector<MCBNodeGroup> ReadRegroupFile(const std::string& path);

// Walks or creates the '/'-separated path below the root, its last name a
// leaf, and marks the node reached as the default selection. Null for a path
// without names.
MCBTreeNode* AddDummyItem(MCBTreeNode& root, std::string_view itemPath);

// Depth first, deletes every descendant the filter refuses (a refused folder
// with all it holds).
void FilterDataTree(MCBTreeNode& node, const MCBTreeNode::Predicate& filter);

// The nodes whose leaves a random pick draws from: the first-column nodes on
// the restriction file's lines that name the first-column node of `current`
// (its index path), or the root when there is no file, no current node or no
// such line.
std::vector<MCBTreeNode*> CollectRandomCandidates(MCBTreeNode& root, const std::vector<std::uint64_t>& current,
                                                  const std::string& restrictionPath);

}  // namespace Vellmar::DuveZezorizIdo
