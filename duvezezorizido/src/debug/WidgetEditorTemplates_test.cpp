// The widget template catalogue read from its folder: cutting a template file
// into its pieces, grouping and ordering the entries, and the missing folder.
#include "duvezezorizido/src/debug/WidgetEditorTemplates.h"

#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::Debug {
namespace {

// One row of the cutting test: the raw file text, the component element expected from it, and the
// style elements expected after it in file order.
struct TemplateCutCase
{
    std::string text;
    std::string templateText;
    std::vector<std::string> styleTexts;
};

TEST(WidgetEditorTemplates, ReadTemplateFileCutsComponentAndStyles)
{
    // The rows cover the edges of the cut. White space around the separator belongs to no piece,
    // so "<a/>, \n <s1/>,<s2 v=\"1\"/>" gives "<a/>" and two clean styles. A separator at the end
    // adds no empty style, and text after it that is no element ("trailing") is dropped. Inner
    // elements such as "<a><b/></a>" do not split the component.
    const std::vector<TemplateCutCase> cases = {
        {"", "", {}},
        {"<a title=\"x\"/>", "<a title=\"x\"/>", {}},
        {"<a/>,<s1/>", "<a/>", {"<s1/>"}},
        {"<a/>, \n <s1/>,<s2 v=\"1\"/>", "<a/>", {"<s1/>", "<s2 v=\"1\"/>"}},
        {"<a><b/></a>,\n<s1/>,\n", "<a><b/></a>", {"<s1/>"}},
        {"<a/>,trailing", "<a/>", {}},
    };
    testsupport::TempFolder folder;
    for (const TemplateCutCase& c : cases) {
        // The rows share one file name, so a result can come from the current row's text alone if
        // the file is rewritten and read again every time. The row's text is the failure message,
        // as the loop gives no other hint of which row failed.
        const WidgetTemplateText read = ReadTemplateFile(folder.MakeFile("t.xml", c.text));
        EXPECT_EQ(read.templateText, c.templateText) << c.text;
        EXPECT_EQ(read.styleTexts, c.styleTexts) << c.text;
    }
    // A path without a file must read like an empty file, not throw.
    EXPECT_TRUE(ReadTemplateFile(folder / "absent.xml").templateText.empty());
}

TEST(WidgetEditorTemplates, ReadFolderGroupsOverviewThenCategoriesInNameOrder)
{
    testsupport::TempFolder folder;
    // The files are made from 10 down to 1, the reverse of the number order, so the expected order
    // cannot come from the order of creation.
    for (int i = 10; i >= 1; --i)
        folder.MakeFile("Knobs/knob" + std::to_string(i) + ".xml", "<knob i=\"" + std::to_string(i) + "\"/>");
    // Three files that must not become entries: a wrong extension, an "xml" file one folder too
    // deep, and one outside a category. Taking in any of them would change the counts {1, 10}
    // checked below.
    folder.MakeFile("Knobs/notes.txt", "<ignored/>");
    folder.MakeFile("Knobs/deeper/inner.xml", "<ignored/>");
    folder.MakeFile("loose.xml", "<ignored/>");

    const auto catalogue = WidgetTemplateCatalogue::ReadFolder(folder.path + "/");
    // One overview entry for the single category, then its ten templates: the counts add up to the
    // 11 entries. These are ASSERTs because the fixed indexes below would otherwise run past the
    // end.
    ASSERT_EQ(catalogue->counts, (std::vector<uint32_t>{1, 10}));
    ASSERT_EQ(catalogue->entries.size(), 11u);
    const WidgetTemplateEntry& overview = catalogue->entries[0];
    EXPECT_EQ(overview.categoryIndex, 0u);
    EXPECT_EQ(overview.title, "Knobs");
    // The category number is 1-based because group 0 is the overview, so the same number indexes
    // the counts and is the argument of GroupStart.
    EXPECT_EQ(overview.categoryToOpen, 1);
    // Byte order: "knob1", "knob10", "knob2", ...
    EXPECT_EQ(overview.templateText, "<knob i=\"1\"/>");
    EXPECT_EQ(catalogue->entries[1].title, "knob1");
    EXPECT_EQ(catalogue->entries[2].title, "knob10");
    EXPECT_EQ(catalogue->entries[3].title, "knob2");
    for (size_t i = 1; i < catalogue->entries.size(); ++i)
        EXPECT_EQ(catalogue->entries[i].categoryIndex, 1u);
    // Group 1 starts after the overview's single entry, hence at index 1.
    EXPECT_EQ(catalogue->GroupStart(1), 1u);
}

TEST(WidgetEditorTemplates, CategoryWithoutUsableTemplateHasNoOverviewEntry)
{
    testsupport::TempFolder folder;
    // An empty file yields an empty component text and is not usable, so category A ends up with
    // no templates at all.
    folder.MakeFile("A/empty.xml", "");
    folder.MakeFile("B/one.xml", "<b/>,<style title=\"s\"/>");
    folder.MakeFile("B/two.xml", "<b2/>");

    const auto catalogue = WidgetTemplateCatalogue::ReadFolder(folder.path + "/");
    // A keeps its group although it has no overview entry: overview, A and B make three counts.
    // The counts are {1, 0, 2} or {1, 2, 0} depending on the listing order, so the check is on
    // their sum. In both cases B's templates start at index 1.
    ASSERT_EQ(catalogue->counts.size(), 3u);
    EXPECT_EQ(catalogue->counts[0], 1u);
    EXPECT_EQ(catalogue->counts[1] + catalogue->counts[2], 2u);
    const WidgetTemplateEntry& overview = catalogue->entries[0];
    EXPECT_EQ(overview.title, "B");
    // The overview opens B's category, whichever number the listing gave it.
    ASSERT_GT(overview.categoryToOpen, 0);
    EXPECT_EQ(catalogue->counts[static_cast<size_t>(overview.categoryToOpen)], 2u);
    // The overview entry takes the styles of the category's first template along with its
    // component; "one" comes before "two" by name.
    EXPECT_EQ(overview.styleTexts, (std::vector<std::string>{"<style title=\"s\"/>"}));
    EXPECT_EQ(catalogue->entries[catalogue->GroupStart(static_cast<size_t>(overview.categoryToOpen))].title, "one");
}

// Replaces the case where a missing folder made the window's build fail.
TEST(WidgetEditorTemplates, MissingFolderIsLoggedEmptyCatalogue)
{
    testsupport::TempFolder folder;
    // The capture must exist before the folder is read, or the log line would be missed.
    testsupport::LogCapture log("gui error\n");
    const auto catalogue = WidgetTemplateCatalogue::ReadFolder(folder / "widgetEditorTemplatesGenerated/");
    ASSERT_NE(catalogue, nullptr);
    EXPECT_TRUE(catalogue->entries.empty());
    // Group 0 is present with a count of zero even here, so code may read counts[0] without
    // checking for an empty vector.
    EXPECT_EQ(catalogue->counts, (std::vector<uint32_t>{0}));
    // The message is checked only while this log channel and level are active; otherwise there
    // would be no line to find and the test would fail for the wrong reason.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "Widget templates folder not readable ").size(), 1u);
    }
}

TEST(WidgetEditorTemplates, FolderWithoutCategoriesIsEmptyCatalogue)
{
    testsupport::TempFolder folder;
    folder.MakeFile("loose.xml", "<a/>");
    const auto catalogue = WidgetTemplateCatalogue::ReadFolder(folder.path + "/");
    EXPECT_TRUE(catalogue->entries.empty());
    EXPECT_EQ(catalogue->counts, (std::vector<uint32_t>{0}));
}

TEST(WidgetEditorTemplates, GeneratedCatalogueListsEveryCategoryAndTemplate)
{
    // This reads the real template folder of the source tree, so adding or removing a template or
    // category means updating the numbers below: two overview entries plus five templates make
    // seven.
    const auto catalogue = WidgetTemplateCatalogue::ReadFolder(
        std::string(KESTROLYN_SOURCE_DIR) + "/resources/gui_xml/widgetEditorTemplatesGenerated/");
    std::set<std::string> overview;
    for (size_t i = 0; i < catalogue->counts[0]; ++i)
        overview.insert(catalogue->entries[i].title);
    EXPECT_EQ(overview, (std::set<std::string>{"Buttons", "Labels"}));
    ASSERT_EQ(catalogue->entries.size(), 7u);
    // Looked up by title, since its index depends on the order in which the categories are listed.
    const auto accent = std::find_if(catalogue->entries.begin(), catalogue->entries.end(),
                                     [](const WidgetTemplateEntry& e) { return e.title == "Accent Button"; });
    ASSERT_NE(accent, catalogue->entries.end());
    EXPECT_NE(accent->categoryIndex, 0u);
    EXPECT_EQ(accent->styleTexts.size(), 2u);
    // Every piece is an element of its own.
    for (const WidgetTemplateEntry& entry : catalogue->entries) {
        // Parsing the pieces one by one shows that the cuts fall between elements: a cut inside an
        // element would leave it unclosed and the parser would throw.
        EXPECT_NO_THROW(xml_tools::CreateDocumentFromString(entry.templateText, true)) << entry.title;
        for (const std::string& style : entry.styleTexts)
            EXPECT_NO_THROW(xml_tools::CreateDocumentFromString(style, true)) << style;
    }
}

TEST(WidgetEditorTemplates, GeneratedEditorFileDeclaresEveryComponentTheEditorLooksUp)
{
    xml_tools::Document document;
    std::string text;
    ASSERT_TRUE(xml_tools::ParseXMLFile(
        std::string(KESTROLYN_SOURCE_DIR) + "/resources/gui_xml/gui-widget-editor-generated.xml", document, text));
    std::set<std::string> titles;
    // A depth-first walk with its own stack. The order of the visits does not matter because the
    // titles end up in a set.
    std::vector<const xml_tools::Node*> open = {document.first_node("rootnode")};
    while (!open.empty()) {
        const xml_tools::Node* node = open.back();
        open.pop_back();
        if (const auto* title = node->first_attribute("title"))
            titles.insert(xml_tools::ValueOf(title));
        for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling())
            open.push_back(child);
    }
    // The count in a set is 0 or 1, so this proves that a name is present, not that it is unique.
    // Without either tab button, "advanced-editor-panel" or "catalog-panel" the window's build
    // fails, so a renamed title must change here, in the GUI file and in the lookups together.
    for (const char* name :
         {"open-templates-panel-button", "open-advanced-editor-panel-button", "advanced-editor-panel", "catalog-panel",
          "side-panel", "catalog-templates", "catalog-templates-previous-button", "catalog-templates-next-button",
          "catalog-templates-back-button", "widget-previewer", "component-editor", "component-editor-filename",
          "component-editor-save", "style-editor", "style-editor-button-notifications", "style-editor-filename",
          "style-editor-previous", "style-editor-next", "style-editor-save", "erase-all-button"})
        EXPECT_EQ(titles.count(name), 1u) << name;
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::Debug
