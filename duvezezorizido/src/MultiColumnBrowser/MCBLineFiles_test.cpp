/*
 * Checks the line-file readers and tree helpers against temporary files and small trees built in
 * memory. Root makes a tree of folders with two leaves each, and Names flattens a node list into
 * text so that order and duplicates show in one comparison. Groups from the readers are compared
 * directly or passed to MCBTreeNode::ApplyMoveList to see their effect on a tree. Log checks run
 * only where the channel is active at that level, since a silent channel would have nothing to
 * match.
 */
#include "duvezezorizido/src/MultiColumnBrowser/MCBLineFiles.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

std::unique_ptr<MCBTreeNode> Root(const std::vector<std::string>& topLevel)
{
    // The root's name is empty, which Names shows as empty text. Its depth plus one is 0, so
    // first-column nodes added below it by AddDummyItem get depth 0.
    auto root = std::make_unique<MCBTreeNode>("", false);
    root->SetDepth(MCBTreeNode::kRootDepth);
    for (const std::string& name : topLevel) {
        auto folder = std::make_unique<MCBTreeNode>(name, false);
        folder->AddChild(std::make_unique<MCBTreeNode>(name + " 1", true));
        folder->AddChild(std::make_unique<MCBTreeNode>(name + " 2", true));
        root->AddChild(std::move(folder));
    }
    return root;
}

std::string Names(const std::vector<MCBTreeNode*>& nodes)
{
    std::string text;
    // The comma is left out while the text is empty, so a list holding just the root gives "", as
    // an empty list does.
    for (const MCBTreeNode* node : nodes)
        text += (text.empty() ? "" : ",") + std::string(node->GetName());
    return text;
}

TEST(MCBLineFiles, ReorderLinesNeedThreeFieldsAndLegacyOnesAreSwitchable)
{
    testsupport::TempFolder folder;
    // The second line splits into two fields and the third into one, so both are refused. The
    // fourth ends in CR LF, the fifth has a field to spare, and the last has no line feed.
    const std::string path = folder.MakeFile("reorder.txt", "Kick;Drums;Perc\n"
                                                            "a;;b\n"
                                                            ";;Lone;\n"
                                                            "Old;##ROOT;##LEGACY\r\n"
                                                            "Snare;Drums;Perc/Snares;ignored\n"
                                                            "Pad;##ROOT;Synth");
    // Set up before the read, so that the messages written during it are captured.
    testsupport::LogCapture capture("gui warning\n");
    const std::vector<MCBNodeGroup> groups = ReadReorderFile(path, false);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].key, "Drums");
    // Snare joins the group Kick opened although a ##ROOT line stands between them; groups keep
    // the order of their first line, entries the order of the file.
    EXPECT_EQ(groups[0].entries, (Entries{{"Kick", "Perc"}, {"Snare", "Perc/Snares"}}));
    EXPECT_EQ(groups[1].key, "##ROOT");
    EXPECT_EQ(groups[1].entries, (Entries{{"Old", "##LEGACY"}, {"Pad", "Synth"}}));
    if (testsupport::LogCapture::Active("gui", 3)) {
        EXPECT_EQ(capture.Matching(3, "File " + path + " has an ill-formed line: a;;b").size(), 1u);
        EXPECT_EQ(capture.Matching(3, "has an ill-formed line: ;;Lone;").size(), 1u);
    }

    const std::vector<MCBNodeGroup> activated = ReadReorderFile(path, true);
    // Group ##ROOT still exists because Pad opens it; the skipped legacy line leaves no entry
    // behind.
    ASSERT_EQ(activated.size(), 2u);
    EXPECT_EQ(activated[1].entries, (Entries{{"Pad", "Synth"}}));
}

TEST(MCBLineFiles, LegacyReorderEntryRemovesOnlyWhileNotActivated)
{
    testsupport::TempFolder folder;
    const std::string path = folder.MakeFile("reorder.txt", "Old;##ROOT;##LEGACY\n");
    for (const bool activated : {false, true}) {
        SCOPED_TRACE(activated);
        auto root = Root({"Old", "New"});
        // Not activated, the entry reaches ApplyMoveList with ##LEGACY as its target and Old is
        // removed. Activated, the line is skipped, the list is empty and Old stays.
        MCBTreeNode::ApplyMoveList(root.get(), ReadReorderFile(path, activated));
        EXPECT_EQ(root->GetChildByName("Old") != nullptr, activated);
        EXPECT_NE(root->GetChildByName("New"), nullptr);
    }
}

TEST(MCBLineFiles, RegroupLinesNeedExactlyThreeFields)
{
    testsupport::TempFolder folder;
    const std::string path =
        folder.MakeFile("regroup.txt", "All;BS;Bass\nAll;PD;Pads;Extra\nAll;;Lead\nOther;X;Y\nAll;LD;Lead\n");
    testsupport::LogCapture capture("gui warning\n");
    // Two of the five lines are refused: one has four fields, the other only two once its empty
    // middle is dropped. BS and LD therefore share group All, and Other follows as the second
    // group.
    const std::vector<MCBNodeGroup> groups = ReadRegroupFile(path);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].key, "All");
    EXPECT_EQ(groups[0].entries, (Entries{{"BS", "Bass"}, {"LD", "Lead"}}));
    EXPECT_EQ(groups[1].entries, (Entries{{"X", "Y"}}));
    if (testsupport::LogCapture::Active("gui", 3)) {
        EXPECT_EQ(capture.Matching(3, "has an ill-formed line: All;PD;Pads;Extra").size(), 1u);
        EXPECT_EQ(capture.Matching(3, "has an ill-formed line: All;;Lead").size(), 1u);
    }
}

TEST(MCBLineFiles, UnlistedEntriesGoToTheCategory)
{
    testsupport::TempFolder folder;
    auto root = Root({"Bass", "Lead", "Pad"});
    const std::string listing = folder.MakeFile("listed.txt", "Lead\nPad\n");
    // Lead and Pad are listed, so Bass is the one entry left, in the single group whose empty key
    // stands for the root.
    const std::vector<MCBNodeGroup> groups = ReadUnlistedContent(listing, *root, "Misc");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].key, "");
    EXPECT_EQ(groups[0].entries, (Entries{{"Bass", "Misc"}}));

    const std::string empty = folder.MakeFile("empty.txt");
    // An empty listing names nobody, so all three folders move into Misc, which becomes the root's
    // only child.
    MCBTreeNode::ApplyMoveList(root.get(), ReadUnlistedContent(empty, *root, "Misc"));
    ASSERT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(root->GetChild(0)->GetName(), "Misc");
    EXPECT_EQ(root->GetChild(0)->GetChildCount(), 3u);
}

TEST(MCBLineFiles, MissingFileIsLoggedAndReadsEmpty)
{
    testsupport::TempFolder folder;
    const std::string path = folder.path + "/absent.txt";
    testsupport::LogCapture capture("gui warning\n");
    EXPECT_TRUE(ReadReorderFile(path, false).empty());
    EXPECT_TRUE(ReadRegroupFile(path).empty());
    if (testsupport::LogCapture::Active("gui", 3)) {
        // Two reads, two messages: each reader opens the file anew and reports the failure itself.
        EXPECT_EQ(capture.Matching(3, "Unable to open file: " + path).size(), 2u);
    }
}

TEST(MCBLineFiles, DummyItemReusesFoldersAndEndsInADefaultLeaf)
{
    auto root = Root({"Bass"});
    // A single name is first and last at once, so the new node is a leaf directly below the root.
    MCBTreeNode* single = AddDummyItem(*root, "None");
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->IsLeaf());
    EXPECT_TRUE(single->IsDefaultSelection());
    EXPECT_EQ(single->GetParent(), root.get());
    EXPECT_EQ(single->GetDepth(), 0u);

    // The doubled and trailing slashes add no names: the path is Bass, then Init. Bass is found
    // and reused, so the root keeps two children, Bass and None, and only the node at the end is
    // marked.
    MCBTreeNode* nested = AddDummyItem(*root, "Bass//Init/");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetParent(), root->GetChildByName("Bass"));
    EXPECT_EQ(root->GetChildCount(), 2u);
    EXPECT_TRUE(nested->IsLeaf());
    EXPECT_FALSE(root->GetChildByName("Bass")->IsDefaultSelection());
    EXPECT_EQ(AddDummyItem(*root, "//"), nullptr);
}

TEST(MCBLineFiles, FilterDeletesRefusedNodesDepthFirst)
{
    auto root = Root({"Bass", "Lead"});
    // Refuses a leaf in the first folder and the whole second folder, covering removal at both
    // levels.
    FilterDataTree(*root, [](MCBTreeNode* node) { return node->GetName() != "Bass 1" && node->GetName() != "Lead"; });
    ASSERT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(root->GetChild(0)->GetIndexInParent(), 0u);
    // Bass 2 has moved into the slot of the deleted Bass 1, so it is still reached and kept.
    EXPECT_EQ(Names({root->GetChild(0)->GetChild(0)}), "Bass 2");
    EXPECT_EQ(root->GetChildByName("Lead"), nullptr);
}

TEST(MCBLineFiles, RestrictionLinesNamingTheCurrentColumnPickTheCandidates)
{
    testsupport::TempFolder folder;
    auto root = Root({"Bass", "Lead", "Pad", "Keys"});
    const std::string path = folder.MakeFile("random.txt", "Lead;Pad;Absent\nKeys;Bass\nPad;Keys\n");
    struct Case
    {
        std::vector<std::uint64_t> current;
        std::string file;
        std::string expected;
    };
    // Index 1 is Lead, found on the first line, where Absent matches no node. Index 2 is Pad,
    // found on lines one and three, hence Pad twice. Index 0 is Bass, found on the second line.
    // Without a file or a current node the result is the root, whose name is empty.
    const std::vector<Case> cases = {
        {{1, 0}, path, "Lead,Pad"},  {{2}, path, "Lead,Pad,Pad,Keys"}, {{0, 1}, path, "Keys,Bass"},
        {{1, 0}, "", ""},            {{}, path, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Names(CollectRandomCandidates(*root, c.current, c.file)), c.expected);
    }
    const std::string unmatched = folder.MakeFile("unmatched.txt", "Keys;Pad\n");
    // Index 0 is Bass, which the line "Keys;Pad" does not name, so the pool falls back to the
    // root. Names could not tell this from an empty list, so the pointers are compared.
    const std::vector<MCBTreeNode*> pool = CollectRandomCandidates(*root, {0}, unmatched);
    EXPECT_EQ(pool, std::vector<MCBTreeNode*>{root.get()});
    // Four folders with two leaves each.
    EXPECT_EQ(CollectLeaves(pool).size(), 8u);
}

}  // namespace
}  // namespace Vellmar::DuveZezorizIdo
