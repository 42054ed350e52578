// Writing an edited element back into its GUI file: which range is replaced,
// and the rewrite by temporary file and rename.
#include "duvezezorizido/src/debug/WidgetEditorGuiFile.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::Debug {
namespace {

struct ReplaceCase
{
    std::string text;
    std::string title;
    std::optional<std::string> expected;
};

TEST(WidgetEditorGuiFile, ReplacesExactlyTheTitledElement)
{
    const std::vector<ReplaceCase> cases = {
        {"<r><a title=\"k\" x=\"1\"/><b/></r>", "k", "<r><NEW/><b/></r>"},
        {"<r><a title=\"k\"><c/><d><e/></d></a><b/></r>", "k", "<r><NEW/><b/></r>"},
        // A ">" in a value and a comment holding tags do not end the element early.
        {"<r><a title=\"k\" t=\"a>b\"><!-- <x> --><c/></a>tail</r>", "k", "<r><NEW/>tail</r>"},
        // The first occurrence wins; a title that is only a prefix does not match.
        {"<r><a title=\"kk\"/><a title=\"k\"/><a title=\"k\"/></r>", "k", "<r><a title=\"kk\"/><NEW/><a title=\"k\"/></r>"},
        {"<r><a title=\"z\"/></r>", "k", std::nullopt},
        // An element that never closes is not replaced.
        {"<r><a title=\"k\"><c/>", "k", std::nullopt},
    };
    for (const ReplaceCase& c : cases)
        EXPECT_EQ(ReplaceTitledElement(c.text, c.title, "<NEW/>"), c.expected) << c.text;
}

class WidgetEditorGuiFileRewrite : public ::testing::Test
{
protected:
    const std::string original = "<rootnode>\n\t<components>\n\t\t<button title=\"play\" x=\"1\"/>\n"
                                 "\t\t<label title=\"name\"/>\n\t</components>\n</rootnode>\n";
    testsupport::TempFolder folder;
    std::string path = folder.MakeFile("Product_gui.xml", original);
    std::unique_ptr<xml_tools::XmlDocument> edited =
        xml_tools::CreateDocumentFromString("<button title=\"play\" x=\"7\"/>", true);

    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(WidgetEditorGuiFileRewrite, SavedElementReplacesTheOldOne)
{
    ASSERT_TRUE(ReplaceNodeInGuiFile(path, *edited->document.first_node()));
    const std::string text = testsupport::ReadFile(path);
    EXPECT_EQ(text.find("x=\"1\""), std::string::npos);
    EXPECT_NE(text.find("<button title=\"play\" x=\"7\"/>"), std::string::npos);
    EXPECT_NE(text.find("<label title=\"name\"/>"), std::string::npos);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Product_gui.xml"}));
}

TEST_F(WidgetEditorGuiFileRewrite, RewriteStoppedBeforeItsRenameKeepsTheOldFile)
{
    bool written = false;
    EXPECT_FALSE(ReplaceNodeInGuiFile(path, *edited->document.first_node(), [&] {
        // The new text is complete beside the file, and the file is still the old one.
        for (const std::string& name : FolderEntries())
            if (name != "Product_gui.xml")
                written = testsupport::ReadFile(folder / name).find("x=\"7\"") != std::string::npos;
        EXPECT_EQ(testsupport::ReadFile(path), original);
        return false;
    }));
    EXPECT_TRUE(written);
    EXPECT_EQ(testsupport::ReadFile(path), original);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Product_gui.xml"}));
}

TEST_F(WidgetEditorGuiFileRewrite, UnmatchedTitleOrEmptyFileWritesNothing)
{
    const auto renamed = xml_tools::CreateDocumentFromString("<button title=\"stop\"/>", true);
    EXPECT_FALSE(ReplaceNodeInGuiFile(path, *renamed->document.first_node()));
    EXPECT_EQ(testsupport::ReadFile(path), original);
    const std::string empty = folder.MakeFile("empty.xml");
    EXPECT_FALSE(ReplaceNodeInGuiFile(empty, *edited->document.first_node()));
    EXPECT_EQ(testsupport::ReadFile(empty), "");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::Debug
