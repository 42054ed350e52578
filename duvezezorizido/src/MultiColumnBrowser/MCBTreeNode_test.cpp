/*
 * Tests the browser tree through small trees written as path strings. MakeTree builds a tree, a
 * test changes it with one of the tree operations, and Describe turns the result back into text
 * that is compared with the expected shape. NameOf names single nodes in the same path form, so
 * failures read as paths. ExpectConsistent then checks that parent links, indices, depths and the
 * name lookup still agree after the change. The later tests cover searching, display names, path
 * joining and preset leaves.
 */
#include "duvezezorizido/src/MultiColumnBrowser/MCBTreeNode.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/PresetDataId.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Folders are file browser nodes that pass their name as the second argument too, while Leaf makes
// a plain node. The name lookup and path walks therefore run over mixed node types.
std::unique_ptr<MCBTreeNode> Folder(const std::string& name)
{
    return std::make_unique<MCBFileBrowserTreeNode>(name, name, false);
}

std::unique_ptr<MCBTreeNode> Leaf(const std::string& name)
{
    return std::make_unique<MCBTreeNode>(name, true);
}

// Adds "folder/leaf" entries below the root; a trailing '/' makes an empty folder.
std::unique_ptr<MCBTreeNode> MakeTree(const std::vector<std::string>& entries)
{
    // The root has an empty name and is not a leaf, so it can take children.
    auto root = std::make_unique<MCBTreeNode>("", false);
    // The root's children are expected at depth 0, so this value plus one has to come out as 0.
    // ExpectConsistent relies on that when it compares a child with its parent's depth plus one.
    root->SetDepth(MCBTreeNode::kRootDepth);
    for (const std::string& entry : entries) {
        // Splitting at the last slash makes everything before it the folder path. For "a/b/leaf"
        // the folder is "a/b" and the leaf "leaf"; "E/" leaves nothing after the slash, so just
        // the folder is made. Without a slash the whole entry is a leaf directly below the root.
        const std::size_t slash = entry.rfind('/');
        MCBTreeNode* folder = slash == std::string::npos ? root.get()
                                                         : MCBTreeNode::FindOrCreatePath(root.get(), entry.substr(0, slash));
        // The second test spells out the case without a slash, where slash + 1 wraps to 0 and
        // cannot say on its own what is meant.
        if (slash + 1 < entry.size() || slash == std::string::npos)
            folder->AddChild(Leaf(entry.substr(slash == std::string::npos ? 0 : slash + 1)));
    }
    return root;
}

// "Folder{a,b}" form of a subtree, names in list order.
std::string Describe(const MCBTreeNode* node)
{
    // Recurses depth first. A folder is written with braces even when it has no children, as in
    // "X{Y{}}", which tells an empty folder from a leaf. The node passed in is not named itself.
    std::string text;
    for (const auto& child : node->GetChildren()) {
        // Empty slots are skipped here and in ExpectConsistent, so neither helper needs the child
        // list to be free of null entries.
        if (!child)
            continue;
        if (!text.empty())
            text += ',';
        text += std::string(child->GetName());
        if (!child->IsLeaf())
            text += '{' + Describe(child.get()) + '}';
    }
    return text;
}

// Walks up and puts each parent's name in front, stopping before the topmost node, so the root's
// empty name never yields a leading slash. Null gives "null", which lets a missing neighbour be
// compared as text.
std::string NameOf(const MCBTreeNode* node)
{
    if (node == nullptr)
        return "null";
    std::string name(node->GetName());
    for (const MCBTreeNode* parent = node->GetParent(); parent && parent->GetParent(); parent = parent->GetParent())
        name = std::string(parent->GetName()) + '/' + name;
    return name;
}

// Every child's parent and index match its slot, and the name index names
// the last child of each name.
void ExpectConsistent(const MCBTreeNode* node)
{
    for (std::size_t i = 0; i < node->GetChildCount(); ++i) {
        const MCBTreeNode* child = node->GetChild(i);
        if (!child)
            continue;
        EXPECT_EQ(child->GetParent(), node);
        EXPECT_EQ(child->GetIndexInParent(), i);
        EXPECT_EQ(child->GetDepth(), node->GetDepth() + 1) << NameOf(child);
        // When a name occurs twice, the later slot must win the lookup. For "same,other,same" the
        // expected answer is slot 2, for both children called "same".
        const MCBTreeNode* last = nullptr;
        for (std::size_t j = 0; j < node->GetChildCount(); ++j)
            if (node->GetChild(j) && node->GetChild(j)->GetName() == child->GetName())
                last = node->GetChild(j);
        EXPECT_EQ(node->GetChildByName(child->GetName()), last) << NameOf(child);
        // The recursion checks the whole subtree, so calling this on the root covers grandchildren
        // whose depth had to follow a moved folder.
        ExpectConsistent(child);
    }
}

TEST(MCBTreeNode, PathWalksTreatRunsOfSlashesAsOneSeparator)
{
    auto root = MakeTree({"a/b/leaf"});
    MCBTreeNode* b = MCBTreeNode::FindByPath(root.get(), "a/b");
    ASSERT_NE(b, nullptr);
    // Empty parts of a path are ignored, so "", "/" and "//" all mean the start node. Names are
    // compared with case, which is why "A/b" finds nothing, and a walk may end at a leaf.
    const std::vector<std::pair<std::string, MCBTreeNode*>> cases = {
        {"", root.get()},      {"/", root.get()},        {"//", root.get()},  {"a//b/", b},
        {"/a/b", b},           {"a/b/leaf", b->GetChild(0)}, {"A/b", nullptr}, {"a/c", nullptr},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(MCBTreeNode::FindByPath(root.get(), path), expected);
    }
    // Creation has to follow the same slash rule as the search, or "//a//b/" would make a second
    // "b" instead of returning the existing one.
    EXPECT_EQ(MCBTreeNode::FindOrCreatePath(root.get(), "//a//b/"), b);
    MCBTreeNode* created = MCBTreeNode::FindOrCreatePath(root.get(), "a/x/y");
    EXPECT_EQ(NameOf(created), "a/x/y");
    EXPECT_FALSE(created->IsLeaf());
    // Folders made on the way are file browser nodes, the same type that Folder makes.
    EXPECT_NE(dynamic_cast<MCBFileBrowserTreeNode*>(created), nullptr);
    ExpectConsistent(root.get());
}

TEST(MCBTreeNode, SecondChildOfANameIsFoundAndBothStay)
{
    auto root = MakeTree({"same", "other", "same"});
    EXPECT_EQ(Describe(root.get()), "same,other,same");
    EXPECT_EQ(root->GetChildByName("same"), root->GetChild(2));
    // Removing the later duplicate must bring the earlier one back into the lookup, rather than
    // leave the name unknown.
    root->RemoveChildAt(2);
    EXPECT_EQ(root->GetChildByName("same"), root->GetChild(0));
    ExpectConsistent(root.get());
}

TEST(MCBTreeNode, AddingGivesParentIndexAndShiftsDepthOfTheSubtree)
{
    auto root = MakeTree({});
    auto folder = Folder("f");
    // A depth of 7 is deliberately wrong for a child of the root. After the add, the folder must
    // be at 0 and the leaf that came with it at 1, so the whole subtree is renumbered.
    folder->SetDepth(7);
    folder->AddChild(Leaf("x"));
    root->AddChild(std::move(folder));
    EXPECT_EQ(root->GetChild(0)->GetDepth(), 0u);
    EXPECT_EQ(root->GetChild(0)->GetChild(0)->GetDepth(), 1u);
    // The index path lists the slots from the root's child down to the node, here slot 0 and then
    // slot 0. The root itself has an empty one and no top-level ancestor.
    EXPECT_EQ(root->GetChild(0)->GetChild(0)->GetIndexPath(), (std::vector<std::uint64_t>{0, 0}));
    EXPECT_EQ(root->GetChild(0)->GetChild(0)->GetTopLevelAncestor(), root->GetChild(0));
    EXPECT_TRUE(root->GetIndexPath().empty());
    EXPECT_EQ(root->GetTopLevelAncestor(), nullptr);
}

TEST(MCBTreeNode, ChildOfALeafIsAssertedAndRefused)
{
    testsupport::LogCapture capture("gui error\n");
    if (!testsupport::LogCapture::Active("gui", 5))
        GTEST_SKIP() << "logging cannot be switched on in this build";
    auto leaf = Leaf("leaf");
    // The refusal is a thrown std::logic_error, and the leaf must be left without a child, so the
    // check has to come before the list is changed. The failure is also expected exactly once in
    // the log.
    EXPECT_THROW(leaf->AddChild(Leaf("child")), std::logic_error);
    EXPECT_EQ(leaf->GetChildCount(), 0u);
    EXPECT_EQ(capture.Matching(4, "assert fail  => !IsLeaf()").size(), 1u);
}

TEST(MCBTreeNode, ChildOfALeafIsKeptWhileAssertionsAreOff)
{
    // With this capture setting the same call as in the previous test goes through and the child
    // is kept.
    testsupport::LogCapture capture("gui assert\n");
    auto leaf = Leaf("leaf");
    leaf->AddChild(Leaf("child"));
    EXPECT_EQ(leaf->GetChildCount(), 1u);
}

TEST(MCBTreeNode, NeighboursCrossFoldersAndSkipEmptyOnes)
{
    // The empty folders E and F sit between filled ones, so stepping from A to B or from B to C
    // has to pass over them in both directions.
    auto root = MakeTree({"A/a1", "A/a2", "E/", "B/b1", "B/b2", "F/", "C/c1"});
    const auto at = [&root](const std::string& path) { return MCBTreeNode::FindByPath(root.get(), path); };
    struct Case
    {
        std::string from;
        bool forward;
        bool wrap;
        std::string expected;
    };
    // Without wrap a step leaves the folder at its end and goes round the whole tree: C/c1 is
    // followed by A/a1. With wrap it stays among its siblings, so A/a2 is followed by A/a1.
    // Folders step to folders, from A to B past the empty E.
    const std::vector<Case> cases = {
        {"A/a1", true, false, "A/a2"},  {"A/a2", true, false, "B/b1"}, {"B/b2", true, false, "C/c1"},
        {"C/c1", true, false, "A/a1"},  {"A/a2", true, true, "A/a1"},  {"A/a1", false, false, "C/c1"},
        {"B/b1", false, false, "A/a2"}, {"A/a1", false, true, "A/a2"}, {"C", true, false, "A"},
        {"C", true, true, "A"},         {"A", false, false, "C"},      {"A", true, false, "B"},
        // With wrap a sole child is its own neighbour.
        {"C/c1", true, true, "C/c1"},   {"C/c1", false, true, "C/c1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + (c.forward ? " next" : " previous") + (c.wrap ? " wrap" : ""));
        MCBTreeNode* node = at(c.from);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(NameOf(c.forward ? MCBTreeNode::GetNext(node, c.wrap) : MCBTreeNode::GetPrevious(node, c.wrap)),
                  c.expected);
    }
    // The root has no siblings and no parent, so it has no neighbour.
    EXPECT_EQ(MCBTreeNode::GetNext(root.get(), false), nullptr);
}

TEST(MCBTreeNode, StepCountsStepsAndDescendsWhenAsked)
{
    auto root = MakeTree({"A/a1", "A/a2", "B/b1", "B/b2"});
    MCBTreeNode* a = MCBTreeNode::FindByPath(root.get(), "A");
    MCBTreeNode* a1 = MCBTreeNode::FindByPath(root.get(), "A/a1");
    // The arguments are start node, number of steps, direction, wrap and descend. Zero steps
    // without descending answers the start node itself.
    EXPECT_EQ(MCBTreeNode::Step(a1, 0, 1, false, false), a1);
    EXPECT_EQ(NameOf(MCBTreeNode::Step(a, 0, 1, false, true)), "A/a1");
    EXPECT_EQ(NameOf(MCBTreeNode::Step(a, 1, 1, false, true)), "B/b1");
    // The direction also decides which leaf is entered: one step back from A reaches B, and
    // descending then takes B's last leaf, not its first.
    EXPECT_EQ(NameOf(MCBTreeNode::Step(a, 1, -1, false, true)), "B/b2");
    // Three steps pass a2 and b1 and end at b2. In the next check wrap keeps the walk inside A, so
    // two steps back lead from a1 to a2 and back to a1.
    EXPECT_EQ(NameOf(MCBTreeNode::Step(a1, 3, 1, false, false)), "B/b2");
    EXPECT_EQ(NameOf(MCBTreeNode::Step(a1, 2, -1, true, false)), "A/a1");
}

TEST(MCBTreeNode, PruneDropsEmptyFoldersAndRenumbers)
{
    auto root = MakeTree({"A/", "B/", "leaf", "C/c"});
    MCBTreeNode* a = MCBTreeNode::FindByPath(root.get(), "A");
    a->AddChild(Folder("inner"));
    // Pruning goes from the inside out: A must lose "inner" first to be empty itself when the root
    // is pruned. Leaves have no children either but stay.
    a->PruneChildren();
    EXPECT_EQ(a->GetChildCount(), 0u);
    root->PruneChildren();
    EXPECT_EQ(Describe(root.get()), "leaf,C{c}");
    // A second run finds nothing to drop and must change nothing.
    root->PruneChildren();
    EXPECT_EQ(Describe(root.get()), "leaf,C{c}");
    EXPECT_EQ(root->GetChildByName("A"), nullptr);
    ExpectConsistent(root.get());
}

TEST(MCBTreeNode, MoveToLegacyRemovesAndMissingChildStillCreatesTarget)
{
    auto root = MakeTree({});
    root->AddChild(Folder("Pads"));
    MCBTreeNode* pads = root->GetChild(0);
    pads->AddChild(Leaf("Old"));
    pads->AddChild(Leaf("New"));
    // The target "##LEGACY" means removal: the child disappears, the answer is null, and no folder
    // of that name appears in the tree.
    EXPECT_EQ(MCBTreeNode::MoveChild(root.get(), pads, "##LEGACY", "Old"), nullptr);
    EXPECT_EQ(Describe(root.get()), "Pads{New}");
    // The target path is created before the child is looked up, so a missing child still leaves
    // the empty folders X and Y behind. The two prunes below clear them, inner level first.
    EXPECT_EQ(MCBTreeNode::MoveChild(root.get(), pads, "X/Y", "Missing"), nullptr);
    EXPECT_EQ(Describe(root.get()), "Pads{New},X{Y{}}");
    MCBTreeNode::FindByPath(root.get(), "X")->PruneChildren();
    root->PruneChildren();
    EXPECT_EQ(Describe(root.get()), "Pads{New}");

    MCBTreeNode* moved = MCBTreeNode::MoveChild(root.get(), pads, "Keep", "New");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(NameOf(moved), "Keep/New");
    EXPECT_TRUE(moved->HasCompletePath());
    // The moved leaf keeps the path it had before the move, although its place in the tree is now
    // Keep/New.
    EXPECT_EQ(moved->GetPathText(), "Pads/New");
    EXPECT_EQ(pads->GetChildByName("New"), nullptr);
    root->PruneChildren();
    EXPECT_EQ(Describe(root.get()), "Keep{New}");
    ExpectConsistent(root.get());
}

TEST(MCBTreeNode, FolderIsNotMovedBelowItself)
{
    auto root = MakeTree({"A/B/leaf"});
    // Creating the target puts C inside A, the folder to be moved, so the move would make A its
    // own descendant. It must be refused with A still in place; the new C stays.
    EXPECT_EQ(MCBTreeNode::MoveChild(root.get(), root.get(), "A/B/C", "A"), nullptr);
    EXPECT_EQ(Describe(root.get()), "A{B{leaf,C{}}}");
    ExpectConsistent(root.get());
}

TEST(MCBTreeNode, MoveListMovesAWholeFolderAndPrunesIt)
{
    auto root = MakeTree({"Drums/Kick", "Drums/Snare", "Bass/Sub", "Lead"});
    MCBTreeNode::ApplyMoveList(root.get(), {
                                               {"##ROOT", {{"Drums/*", "Perc"}, {"Lead", "Synth/Leads"}}},
                                               {"Bass", {{"Sub", "##LEGACY"}}},
                                               {"Absent", {{"x", "y"}}},
                                           });
    EXPECT_EQ(Describe(root.get()), "Perc{Kick,Snare},Synth{Leads{Lead}}");
    // Here the moved leaf answers just its own name as path text, yet the path counts as complete.
    EXPECT_EQ(MCBTreeNode::FindByPath(root.get(), "Perc/Kick")->GetPathText(), "Kick");
    EXPECT_TRUE(MCBTreeNode::FindByPath(root.get(), "Perc/Kick")->HasCompletePath());
    ExpectConsistent(root.get());
}

TEST(MCBTreeNode, PrefixMovesRenameWithoutPrefixAndSeparator)
{
    auto root = MakeTree({"All/BS Deep", "All/BS Wide", "All/Pad", "All/BS"});
    // "BS Deep" loses the prefix and the separator and becomes "Deep". "BS" alone would have no
    // name left, so it moves to Bass unchanged. "Pad" does not match and stays.
    root->ApplyPrefixMoves({{"All", {{"BS", "Bass"}}}});
    EXPECT_EQ(Describe(root.get()), "All{Pad},Bass{Deep,Wide,BS}");
    MCBTreeNode* bass = MCBTreeNode::FindByPath(root.get(), "Bass");
    // The lookup must know the leaf by its new name and no longer by the old one.
    EXPECT_EQ(NameOf(bass->GetChildByName("Wide")), "Bass/Wide");
    EXPECT_EQ(bass->GetChildByName("BS Wide"), nullptr);
    ExpectConsistent(root.get());
}

TEST(MCBTreeNode, LeavesGroupByPrefixIgnoringCase)
{
    auto root = MakeTree({"Bass - Sub", "Lead", "bass - Acid", "Pad - Warm - Soft", "Keys/x", "Keys - Rhodes",
                          "Solo", "Solo - Gone"});
    root->ForEach([](MCBTreeNode* node) { MCBTreeNode::GroupLeavesByPrefix(" - ", node); });
    // "bass - Acid" joins the folder spelled as in the first match, and "Keys - Rhodes" joins the
    // existing Keys folder. New folders come after the remaining entries. "Pad - Warm - Soft" is
    // split twice, giving depths 0, 1 and 2. "Solo" is already a leaf, so "Solo - Gone" has no
    // folder to go to and is absent.
    EXPECT_EQ(Describe(root.get()), "Lead,Keys{x,Rhodes},Solo,Bass{Sub,Acid},Pad{Warm{Soft}}");
    EXPECT_EQ(MCBTreeNode::FindByPath(root.get(), "Pad/Warm/Soft")->GetDepth(), 2u);
    ExpectConsistent(root.get());
}

TEST(MCBTreeNode, SearchesLookAtDescendantsOnly)
{
    auto root = MakeTree({"A/x.wav", "B/y", "z"});
    MCBTreeNode::FindByPath(root.get(), "A")->GetChild(0)->SetLeaf(true);
    auto fileLeaf = std::make_unique<MCBFileBrowserTreeNode>("dir/Bass.wav", "Bass.wav", true);
    MCBTreeNode::FindByPath(root.get(), "B")->AddChild(std::move(fileLeaf));
    // The search uses the display name, "Bass", while NameOf prints the stored name
    // "dir/Bass.wav", slash included. "B" finds nothing because it is a folder.
    EXPECT_EQ(NameOf(root->FindLeafByDisplayName("Bass")), "B/dir/Bass.wav");
    EXPECT_EQ(root->FindLeafByDisplayName("B"), nullptr);
    EXPECT_EQ(NameOf(root->GetFirstLeaf()), "A/x.wav");
    std::list<MCBTreeNode*> leaves;
    root->FindAll(leaves, [](MCBTreeNode* node) { return node->IsLeaf(); });
    EXPECT_EQ(leaves.size(), 4u);
    // The predicate accepts everything, so false shows that the start node itself, a leaf without
    // children, is not tested.
    EXPECT_FALSE(MCBTreeNode::AnyDescendant(root->GetChild(2), [](MCBTreeNode*) { return true; }));
    std::vector<MCBTreeNode*> collected;
    root->CollectLeaves(collected);
    // The free function differs from the member searches: a start node that is a leaf is collected
    // itself. Results follow the order of the nodes passed in, z before A's leaf.
    EXPECT_EQ(CollectLeaves({root->GetChild(2), root->GetChild(0)}),
              (std::vector<MCBTreeNode*>{root->GetChild(2), root->GetChild(0)->GetChild(0)}));
}

TEST(MCBTreeNode, FileNodesShowStemAndJoinPaths)
{
    // The text after the last slash or backslash is kept, then cut at its last dot. "a.b.c" shows
    // as "a.b", and ".hidden" has nothing before its dot and shows as empty.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Bass.wav", "Bass"}, {"a.b.c", "a.b"}, {".hidden", ""}, {"Kits.Old", "Kits"}, {"x/y\\Pad", "Pad"}};
    for (const auto& [name, shown] : names)
        EXPECT_EQ(MCBFileBrowserTreeNode(name, name, true).GetDisplayName(), shown) << name;

    auto top = std::make_unique<MCBFileBrowserTreeNode>("Factory", "/data/Factory", false);
    auto bank = std::make_unique<MCBFileBrowserTreeNode>("Bank", "Bank", false);
    bank->AddChild(std::make_unique<MCBFileBrowserTreeNode>("Pad.preset", "Pad.preset", true));
    top->AddChild(std::move(bank));
    const MCBTreeNode* pad = top->GetChild(0)->GetChild(0);
    // Paths are joined from the second constructor argument of each node on the way up. With true
    // the node's own part is left out and the slash kept, so the top node, which has no parent,
    // gives an empty string.
    EXPECT_EQ(pad->GetFullPath(false), "/data/Factory/Bank/Pad.preset");
    EXPECT_EQ(pad->GetFullPath(true), "/data/Factory/Bank/");
    EXPECT_EQ(top->GetFullPath(true), "");
}

TEST(MCBTreeNode, PresetLeafPointsAtItsRecord)
{
    PresetDataId preset;
    preset.name = "Warm Pad";
    MCBPresetTreeNode node(preset);
    EXPECT_TRUE(node.IsLeaf());
    EXPECT_EQ(node.GetName(), "Warm Pad");
    EXPECT_EQ(node.GetDepth(), 1u);
    // The node hands back the address of the caller's record, not of a copy. The record is
    // declared before the node here and so outlives it.
    EXPECT_EQ(node.GetPresetId(), &preset);
}

}  // namespace
}  // namespace Vellmar::DuveZezorizIdo
