#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A resources folder of its own, searched first while the fixture lives, and
// a builder for the GUI file "gui/main.xml" in it, built into a 400 x 300 root.
struct TemplatedGui
{
    explicit TemplatedGui(const std::string& document) : previous(Resources::GetInstance().GetResourcesFolder())
    {
        Resources::GetInstance().AddNewResourcesPath(folder.path);
        root.setBounds(0, 0, 400, 300);
        path = folder.MakeFile("gui/main.xml", document);
        builder.shared.resourcesFolder = folder.path + "/";
    }
    ~TemplatedGui() { Resources::GetInstance().SetResourcesFolder(previous); }

    bool Build() { return builder.BuildUI(path, "", "", false, nullptr); }
    std::string Error() const { return builder.lastError.substr(0, builder.lastError.rfind('(')); }

    std::string previous;
    testsupport::TempFolder folder;
    std::string path;
    SmartComponent root{"Root"};
    UIBuilder builder{nullptr, nullptr, &root, 0};
};

TEST(UIBuilderTemplates, TemplatesAndLoopsBuildWidgets)
{
    TemplatedGui gui(R"(<rootnode syntax_version="2">
        <templates>
          <template-xml-file filename="gui/rows.xml"/>
          <template id="cell"><attribute type="index" name="n"/><attribute type="string" name="kind" default="Cell"/>
            <label title="${kind} ${n}" x="n*20" y="0" w="10" h="10"/></template>
        </templates>
        <components x="0" y="0" w="PW" h="PH">
          <for src="i" from="1" to="2"><template:row n="i"/></for>
          <with src="k" string="Knob"><template:cell n="3" kind="${k}"/></with>
        </components>
      </rootnode>)");
    gui.folder.MakeFile("gui/rows.xml", R"(<rootnode syntax_version="2">
        <constants><double name="ROW_H" value="10"/></constants>
        <templates><template id="row"><attribute type="index" name="n"/>
          <label title="Row ${n}" x="0" y="n*ROW_H" w="10" h="ROW_H"/></template></templates>
      </rootnode>)");
    ASSERT_TRUE(gui.Build()) << gui.builder.lastError;
    const std::pair<const char*, juce::Rectangle<int>> widgets[] = {
        {"Row 1", {0, 10, 10, 10}}, {"Row 2", {0, 20, 10, 10}}, {"Knob 3", {60, 0, 10, 10}}};
    for (const auto& [name, bounds] : widgets) {
        SCOPED_TRACE(name);
        SmartComponent* widget = gui.builder.FindNamedComponent(name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->getBounds(), bounds);
    }
    // The definitions and their files go with the build.
    EXPECT_TRUE(gui.builder.shared.componentTemplates.empty());
    EXPECT_TRUE(gui.builder.templateDocuments.empty());
}

// A template file that includes itself (here through another file) fails the
// build with a message instead of reading files without end.
TEST(UIBuilderTemplates, TemplateFileIncludingItselfFails)
{
    TemplatedGui gui(R"(<rootnode><templates><template-xml-file filename="gui/a.xml"/></templates>)"
                     R"(<components x="0" y="0" w="PW" h="PH"/></rootnode>)");
    gui.folder.MakeFile("gui/a.xml", R"(<rootnode><templates><template-xml-file filename="gui/b.xml"/></templates></rootnode>)");
    gui.folder.MakeFile("gui/b.xml", R"(<rootnode><templates><template-xml-file filename="gui/a.xml"/></templates></rootnode>)");
    EXPECT_FALSE(gui.Build());
    EXPECT_EQ(gui.Error(), "[XML] Error on parse file gui/main.xml : template-xml-file: File gui/a.xml includes itself");

    TemplatedGui bare(R"(<rootnode><templates><template-xml-file filename="gui/c.xml"/></templates>)"
                      R"(<components x="0" y="0" w="PW" h="PH"/></rootnode>)");
    bare.folder.MakeFile("gui/c.xml", "<rootnode/>");
    EXPECT_FALSE(bare.Build());
    EXPECT_EQ(bare.Error(), "[XML] Error on parse file gui/main.xml : template-xml-file: No node templates found");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
