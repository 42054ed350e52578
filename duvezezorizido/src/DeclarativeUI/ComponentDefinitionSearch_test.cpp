/*
 * Checks that a search by title reaches the right element, file and loop pass, and that collecting
 * by tag keeps document order. The first two tests write small XML files into a temporary folder
 * and run one search per table row, comparing the found element's title and the file name or loop
 * variables. The third works on a document parsed from a string. Each row gets its own document
 * holder, because the element found points into the document that the holder keeps.
 */
#include "duvezezorizido/src/DeclarativeUI/ComponentDefinitionSearch.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

// Reads the title as written, without expansion, so the row that searches for "BigPlay" expects
// "${PREFIX}Play" back. A null node gives "-", which is how the tables say that nothing was found.
std::string TitleOf(const xml_tools::Node* node)
{
    return node ? xml_tools::GetRequiredAttribute(node, "title") : "-";
}

TEST(ComponentDefinitionSearch, FindsTitlesInTheFileAndTheFilesItIncludes)
{
    testsupport::TempFolder folder;
    // "Q" names no file, and an include like that must not stop the search: the row for "Deep"
    // still goes from main.xml through panel.xml to deep.xml.
    folder.MakeFile("main.xml", R"(<rootnode>
        <predefined-styles><predefined-style title="Round:Base"/></predefined-styles>
        <components>
            <group title="G"><button title="${PREFIX}Play"/></group>
            <xmlfile_component title="P" filename="panel.xml"/>
            <xmlfile_component title="Q"/>
        </components>
    </rootnode>)");
    folder.MakeFile("panel.xml", R"(<rootnode><components>
        <label title="InPanel"/><xmlfile_component title="D" filename="deep.xml"/>
    </components></rootnode>)");
    folder.MakeFile("deep.xml", R"(<rootnode><components><label title="Deep"/></components></rootnode>)");
    folder.MakeFile("empty.xml", "");
    BasicShared context;
    context.SetSyntaxVersion(2);
    context.AddStringConstant("PREFIX", "Big", false);

    struct Row
    {
        const char* file;
        const char* title;
        const char* section;
        bool follow;
        const char* foundTitle;
        const char* foundFile;
    };
    // "Round" matches "Round:Base" because a title is cut at its first colon, but the section
    // counts too: the same title looked for under "components" finds nothing.
    const Row rows[] = {
        {"main.xml", "BigPlay", "components", false, "${PREFIX}Play", "main.xml"},
        {"main.xml", "Round", "predefined-styles", false, "Round:Base", "main.xml"},
        {"main.xml", "Round", "components", false, "-", ""},
        {"main.xml", "InPanel", "components", false, "-", ""},
        {"main.xml", "InPanel", "components", true, "InPanel", "panel.xml"},
        {"main.xml", "Deep", "components", true, "Deep", "deep.xml"},
        // Without the section, the whole root is searched.
        {"main.xml", "BigPlay", "nosuchsection", false, "${PREFIX}Play", "main.xml"},
        {"empty.xml", "Deep", "components", true, "-", ""},
        {"none.xml", "Deep", "components", true, "-", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " " + row.title + " in " + row.section);
        std::unique_ptr<xml_tools::XmlDocument> holder;
        const ComponentDefinitionLocation found = FindComponentDefinition(
            folder.path + "/", row.file, row.title, row.section, holder, context, false, row.follow);
        EXPECT_EQ(TitleOf(found.node), row.foundTitle);
        EXPECT_EQ(found.fileName, row.foundFile);
        EXPECT_TRUE(found.loopConstants.empty());
    }
}

// A title written with a loop variable is found at its iteration, with the
// values the loop's variables had there; elsewhere it matches nothing.
TEST(ComponentDefinitionSearch, FindsTitlesWrittenWithLoopVariables)
{
    testsupport::TempFolder folder;
    // Both variables step together: the second pass has i = 2 and c = b, so the title reads
    // "Key2b". The loop ends with i = 3, which leaves "Key4d" no pass to match.
    folder.MakeFile("main.xml", R"(<rootnode syntax_version="2"><components>
        <label title="Before"/>
        <for src="i" from="1" to="3" src2="c" from2="a" to2="c"><button title="Key${i}${c}"/></for>
    </components></rootnode>)");
    BasicShared context;
    context.SetSyntaxVersion(2);
    struct Row
    {
        const char* title;
        const char* foundTitle;
        std::map<std::string, std::string> constants;
    };
    const Row rows[] = {
        {"Key2b", "Key${i}${c}", {{"i", "2"}, {"c", "b"}}},
        {"Key3c", "Key${i}${c}", {{"i", "3"}, {"c", "c"}}},
        {"Before", "Before", {}},
        {"Key4d", "-", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        std::unique_ptr<xml_tools::XmlDocument> holder;
        const ComponentDefinitionLocation found =
            FindComponentDefinition(folder.path + "/", "main.xml", row.title, "components", holder, context, false, false);
        EXPECT_EQ(TitleOf(found.node), row.foundTitle);
        EXPECT_EQ(found.loopConstants, row.constants);
    }
    // The search leaves the caller's constants as they were.
    EXPECT_TRUE(context.constants.empty());
}

TEST(ComponentDefinitionSearch, CollectsByTagDepthFirst)
{
    // The root is itself a match and its children are still visited. "a" does not match, yet the
    // "for" inside it is collected before the later sibling, which gives 1, 3, 4.
    const auto document = xml_tools::CreateDocumentFromString(
        R"(<for title="1"><a title="2"><for title="3"/></a><for title="4"/></for>)", false);
    std::vector<std::string> titles;
    for (const xml_tools::Node* node : CollectNodesByTag(document->root, "for"))
        titles.push_back(TitleOf(node));
    EXPECT_EQ(titles, (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_TRUE(CollectNodesByTag(nullptr, "for").empty());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
