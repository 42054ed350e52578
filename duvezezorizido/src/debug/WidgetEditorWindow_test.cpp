// The widget editor window over a small GUI file in a temporary resources
// folder: its panels, the template catalogue, loading a component of the
// plug-in's GUI files with its styles, saving edits back, the preview, and
// the selection from the debug tool window.
#include "duvezezorizido/src/debug/WidgetEditorWindow.h"

#include "duvezezorizido/src/basics/BasicUIBuilder.h"
#include "duvezezorizido/src/debug/DebugController.h"
#include "duvezezorizido/src/debug/WidgetEditorCatalogPanel.h"
#include "duvezezorizido/src/debug/WidgetEditorPanel.h"
#include "duvezezorizido/src/debug/WidgetEditorTestSupport_test.h"
#include "duvezezorizido/src/debug/WidgetPreviewer.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/xml/xml_tools.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace Vellmar::DuveZezorizIdo::Debug {
namespace {

// A single left click at (5, 5) without dragging, with extra modifiers such as Alt added to the
// left button. The widget is both the event's component and its originator. The event is handed
// straight to a handler, so no real mouse input or visible window is needed.
juce::MouseEvent ClickOn(juce::Component& widget, juce::ModifierKeys::Flags mods = juce::ModifierKeys::noModifiers)
{
    const juce::Point<float> at(5.0f, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(mods | juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}

// Kept apart from the rest of the GUI so that a test can leave out the whole catalogue panel,
// which the editor requires.
const std::string kCatalogPanel = R"(<label title="catalog-panel" x="0" y="40" w="880" h="600">)"
                                  R"(<label title="catalog-templates" x="0" y="0" w="820" h="500"/>)"
                                  R"(<button title="catalog-templates-previous-button"/>)"
                                  R"(<button title="catalog-templates-next-button"/>)"
                                  R"(<button title="catalog-templates-back-button"/>)"
                                  "</label>";

// The editor's GUI in its smallest useful form. The two panels share one rectangle (0, 40, 880 x
// 600) because they replace each other, and the resolution of 900 x 640 matches the size the
// editor has while it is built. An empty argument gives a file whose build must fail.
std::string EditorGui(const std::string& catalogPanel = kCatalogPanel)
{
    return guitest::Placed(
        R"(<rootnode><resolutions><resolution name="100%" w="900" h="640"/></resolutions><components>)"
        R"(<button title="open-templates-panel-button"/><button title="open-advanced-editor-panel-button"/>)"
        R"(<label title="side-panel"/>)"
        + catalogPanel
        + R"(<label title="advanced-editor-panel" x="0" y="40" w="880" h="600">)"
          R"(<label title="widget-previewer" x="0" y="0" w="400" h="300"/>)"
          R"(<codebox title="component-editor"/><label title="component-editor-filename"/>)"
          R"(<button title="component-editor-save"/><codebox title="style-editor"/>)"
          R"(<label title="style-editor-button-notifications"/><label title="style-editor-filename"/>)"
          R"(<button title="style-editor-previous"/><button title="style-editor-next"/>)"
          R"(<button title="style-editor-save"/><button title="erase-all-button"/>)"
          "</label></components></rootnode>");
}

// "Panel" names style "A" and holds the include that leads to "inc_gui.xml". "Row" has no style of
// its own but three children with one style each, for the test of how many children are looked at.
constexpr const char* kPanel = R"(<component title="Panel" x="0" y="0" w="200" h="100" predefined-style="A">)"
                               R"(<xmlfile_component title="Inc" filename="inc_gui.xml" x="0" y="0" w="10" h="10"/>)"
                               R"(</component>)"
                               R"(<component title="Row"><component title="R1" predefined-style="B"/>)"
                               R"(<component title="R2" predefined-style="C"/><component title="R3" predefined-style="D"/>)"
                               R"(</component>)";
// No style is titled plain "A": it is declared as "A:B", which the tests expect to be found for
// "A" and to lead on to "B".
constexpr const char* kStyles = R"(<predefined-style title="B" w="40"/><predefined-style title="A:B" h="20"/>)"
                                R"(<predefined-style title="C" w="1"/><predefined-style title="D" w="2"/>)";

// Writes every file a window needs before a test can open one, since the window reads them in its
// constructor. A test that wants other files must change them before calling Open. The files are
// declared before the preset manager and so outlive it.
struct WidgetEditorWindowTest : testing::Test
{
    WidgetEditorWindowTest()
    {
        // The same version as the syntax_version="2" of the GUI files written below.
        presetManager.main.shared.SetSyntaxVersion(2);
        files.Write("gui_xml/gui-widget-editor-generated.xml", EditorGui());
        // One category with one template, so the catalogue has two entries: the overview tile
        // "Buttons" and the template itself, made of a component and one style.
        files.Write("gui_xml/widgetEditorTemplatesGenerated/Buttons/a.xml",
                    "<component title=\"TplA\" x=\"0\" y=\"0\" w=\"20\" h=\"10\"/>,\n"
                    "<predefined-style title=\"S\" w=\"5\"/>");
        files.WriteMainGui(kPanel, kStyles);
        // The titles exist only as "Key${i}" in the file. Finding "Key2" therefore means following
        // the include from "Panel" and running the loop to i = 2.
        files.Write("inc_gui.xml", R"(<rootnode syntax_version="2"><components>)"
                                   R"(<for src="i" from="1" to="3"><component title="Key${i}" x="0" y="0" w="10" h="10"/></for>)"
                                   R"(</components></rootnode>)");
    }

    // The whole build happens in this call, so a failed one shows afterwards as a hidden window
    // with the reason in the builder's lastError.
    std::unique_ptr<WidgetEditorWindow> Open(bool notAlwaysOnTop = true)
    {
        return std::make_unique<WidgetEditorWindow>(notAlwaysOnTop, &presetManager);
    }
    template <typename T = SmartComponent>
    static T& Find(WidgetEditorWindow& window, const std::string& name)
    {
        // The cast is to a reference, so a widget of another type than T ends the test with
        // std::bad_cast.
        return dynamic_cast<T&>(*window.GetBuilder()->FindNamedComponent(name));
    }
    static bool Shown(WidgetEditorWindow& window, const std::string& name)
    {
        // This is the widget's own flag, which does not take its parents into account: a button
        // can count as shown while the panel around it is hidden. Several tests rely on this to
        // check the advanced panel's buttons behind the catalogue.
        return Find(window, name).isVisible();
    }
    static void Click(WidgetEditorWindow& window, const std::string& name)
    {
        SmartComponent& widget = Find(window, name);
        // Runs over a copy of the listener set, so that a handler may add or remove listeners
        // without breaking the loop.
        for (ISmartComponentListener* listener : std::set<ISmartComponentListener*>(widget.GetListeners()))
            listener->onSmartComponentClicked(&widget, ClickOn(widget));
    }

    debugtest::WidgetEditorResources files;
    debugtest::PreviewPresetManager presetManager;
};

TEST_F(WidgetEditorWindowTest, TheWindowOpensOnTheCatalogueAndItsButtonsSwapThePanels)
{
    const auto window = Open();
    EXPECT_EQ(window->getName(), "Widget Editor");
    ASSERT_TRUE(window->isVisible()) << window->GetBuilder()->lastError;
    EXPECT_FALSE(window->isAlwaysOnTop());
    ASSERT_NE(window->GetEditor(), nullptr);
    EXPECT_EQ(window->getContentComponent(), window->GetEditor());
    EXPECT_TRUE(Shown(*window, "catalog-panel"));
    EXPECT_FALSE(Shown(*window, "advanced-editor-panel"));
    EXPECT_FALSE(Shown(*window, "side-panel"));

    // Clicked twice on purpose: the button selects its panel and does not toggle it.
    Click(*window, "open-advanced-editor-panel-button");
    Click(*window, "open-advanced-editor-panel-button");
    EXPECT_TRUE(Shown(*window, "advanced-editor-panel"));
    EXPECT_FALSE(Shown(*window, "catalog-panel"));
    Click(*window, "open-templates-panel-button");
    EXPECT_TRUE(Shown(*window, "catalog-panel"));
    EXPECT_FALSE(Shown(*window, "advanced-editor-panel"));

    // The constructor's flag means "not always on top", so false gives a window that stays above
    // the others.
    EXPECT_TRUE(Open(false)->isAlwaysOnTop());
}

TEST_F(WidgetEditorWindowTest, AttachingTheEditorLinksItsDrawingAttributesToItsNewAncestors)
{
    // Declared before the window, so the host outlives the window that becomes its child.
    SmartComponent host("Host");
    host.SetBackgroundColour(0xFF123456u);
    const auto window = Open();
    ASSERT_TRUE(window->isVisible()) << window->GetBuilder()->lastError;
    WidgetEditor& editor = *window->GetEditor();
    // Makes sure the editor does not have the host's colour already; otherwise the comparison at
    // the end would prove nothing.
    ASSERT_NE(editor.GetBackgroundColour(), 0xFF123456u);
    host.addChildComponent(window.get());
    // Adding the window to the host does not by itself have to update the editor's drawing parent.
    // Attaching again does, now that there is an ancestor to inherit from.
    window->AttachGUI();
    EXPECT_EQ(window->getContentComponent(), &editor);
    EXPECT_EQ(editor.GetParent(), static_cast<IDrawable*>(static_cast<ADrawable*>(&host)));
    EXPECT_EQ(editor.GetBackgroundColour(), 0xFF123456u) << "what the editor does not set comes from its ancestor";
    host.removeChildComponent(window.get());
}

TEST_F(WidgetEditorWindowTest, AMissingRequiredComponentLeavesTheWindowHiddenAndEmpty)
{
    // Replaces the valid file of the fixture. Without "catalog-panel" the root throws during its
    // initialisation and the build fails, so AttachGUI is not reached.
    files.Write("gui_xml/gui-widget-editor-generated.xml", EditorGui(""));
    const auto window = Open();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->getContentComponent(), nullptr);
}

TEST_F(WidgetEditorWindowTest, WithoutATemplateFolderTheWindowOpensOnAnEmptyCatalogue)
{
    // The fixture has already written the folder, so it is removed before the window opens. The
    // missing catalogue must not fail the build the way a missing widget does.
    std::filesystem::remove_all(files.Path("gui_xml/widgetEditorTemplatesGenerated"));
    const auto window = Open();
    EXPECT_TRUE(window->isVisible());
    const WidgetEditorCatalogPanel& catalog = *window->GetEditor()->GetCatalogPanel();
    EXPECT_TRUE(catalog.GetTiles().empty());
    EXPECT_EQ(catalog.GetPageCount(), 0u);
    EXPECT_FALSE(Shown(*window, "catalog-templates-previous-button"));
    EXPECT_FALSE(Shown(*window, "catalog-templates-back-button"));
    // With zero pages the next button stays visible, unlike on the last page of a filled category,
    // where it is hidden.
    EXPECT_TRUE(Shown(*window, "catalog-templates-next-button"));
}

TEST_F(WidgetEditorWindowTest, TheCloseButtonRunsTheOwnersCallback)
{
    auto window = Open();
    // Without a callback the close button does nothing, and the window is still there for the
    // second call.
    window->closeButtonPressed();
    int calls = 0;
    // The callback destroys the window and with it the closeCallback member that holds this
    // lambda. That works because closeButtonPressed runs a copy; called directly from the member,
    // the function would be deleted while running.
    window->closeCallback = [&] {
        ++calls;
        window.reset();
    };
    window->closeButtonPressed();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(window, nullptr);
}

TEST_F(WidgetEditorWindowTest, ATemplateTileOpensTheTemplateInTheAdvancedPanel)
{
    const auto window = Open();
    WidgetEditorCatalogPanel& catalog = *window->GetEditor()->GetCatalogPanel();
    // The tiles follow the catalogue's entries: index 0 is the overview tile of "Buttons", index 1
    // its template, hidden as long as the overview is open.
    ASSERT_EQ(catalog.GetTiles().size(), 2u);
    WidgetTemplateComponent& overview = *catalog.GetTiles()[0];
    EXPECT_TRUE(overview.isVisible());
    EXPECT_EQ(overview.GetTitle()->GetText(), "Buttons");
    EXPECT_FALSE(catalog.GetTiles()[1]->isVisible());

    // A click on an overview tile opens its category, while a click on a template tile further
    // down loads the template and switches to the advanced panel. The same handler serves both.
    catalog.onSmartComponentClicked(&overview, ClickOn(overview));
    EXPECT_EQ(catalog.GetCurrentCategory(), 1u);
    WidgetTemplateComponent& tile = *catalog.GetTiles()[1];
    EXPECT_TRUE(tile.isVisible());
    EXPECT_TRUE(Shown(*window, "catalog-templates-back-button"));
    EXPECT_NE(tile.GetPreview()->FindChildByName("TplA", true), nullptr);

    catalog.onSmartComponentClicked(&tile, ClickOn(tile));
    WidgetEditorAdvancedPanel& advanced = *window->GetEditor()->GetAdvancedPanel();
    EXPECT_TRUE(Shown(*window, "advanced-editor-panel"));
    EXPECT_FALSE(Shown(*window, "catalog-panel"));
    // The component and the style arrive in separate editors, and the ",\n" that parts them in the
    // template file is in neither.
    EXPECT_EQ(advanced.GetComponentEditor().GetText(), R"(<component title="TplA" x="0" y="0" w="20" h="10"/>)");
    EXPECT_EQ(advanced.GetStyleEditor().GetText(), R"(<predefined-style title="S" w="5"/>)");
    EXPECT_FALSE(Shown(*window, "style-editor-save"));
    EXPECT_NE(Find(*window, "widget-previewer").FindChildByName("TplA", true), nullptr);
    // A template's style has no GUI file to be saved in.
    EXPECT_FALSE(advanced.SaveText(true));
}

TEST_F(WidgetEditorWindowTest, AComponentIsFoundThroughAnIncludeAndALoopWithItsVariables)
{
    const auto window = Open();
    WidgetEditorAdvancedPanel& advanced = *window->GetEditor()->GetAdvancedPanel();
    // Loading finds the source and fills the texts and the loaded component's data. The editor
    // widgets are checked after RefreshEditors.
    advanced.LoadComponent("Key2");
    advanced.RefreshEditors();
    EXPECT_TRUE(advanced.GetLoadedComponent().found);
    EXPECT_EQ(advanced.GetLoadedComponent().fileName, "inc_gui.xml");
    // The source says "Key${i}", so the loop value that gave the match is kept with it. Without i
    // = 2 the text could not be built into "Key2" for the preview.
    EXPECT_EQ(advanced.GetLoadedComponent().variables, (std::map<std::string, std::string>{{"i", "2"}}));
    EXPECT_EQ(Find(*window, "component-editor-filename").GetText(), "inc_gui.xml");
    EXPECT_TRUE(Shown(*window, "component-editor-save"));
    // The badge shows the number of styles, and this component has none.
    EXPECT_FALSE(Shown(*window, "style-editor-button-notifications"));

    // Return builds the preview with the variables, by a new builder.
    const int builders = presetManager.createdBuilders;
    advanced.textEditorReturnKeyPressed(advanced.GetComponentEditor().GetEditor());
    EXPECT_EQ(presetManager.createdBuilders, builders + 1);
    EXPECT_NE(Find(*window, "widget-previewer").FindChildByName("Key2", true), nullptr);

    // A name found nowhere: no save target, the texts stay.
    advanced.Clear();
    advanced.LoadComponent("Nowhere");
    EXPECT_FALSE(advanced.GetLoadedComponent().found);
    EXPECT_EQ(advanced.componentText, "");
    EXPECT_EQ(Find(*window, "widget-previewer").GetText(), "No widget to show");
}

TEST_F(WidgetEditorWindowTest, TheStyleChainIsCollectedAndSteppedThrough)
{
    const auto window = Open();
    WidgetEditorAdvancedPanel& advanced = *window->GetEditor()->GetAdvancedPanel();
    advanced.LoadComponent("Panel");
    advanced.RefreshEditors();
    ASSERT_EQ(advanced.styleTexts.size(), 2u);
    // The chain of "Panel" starts at its style "A", declared as "A:B", and goes on to the base
    // "B", so the derived style has index 0 and its base index 1. The trailing line break comes
    // with a text taken from the GUI file.
    EXPECT_EQ(advanced.styleTexts[0], "<predefined-style title=\"A:B\" h=\"20\"/>\n");
    EXPECT_EQ(advanced.styleTexts[1], "<predefined-style title=\"B\" w=\"40\"/>\n");
    EXPECT_EQ(Find(*window, "style-editor-button-notifications").GetText(), "2");
    EXPECT_EQ(Find(*window, "style-editor-filename").GetText(), debugtest::WidgetEditorResources::MainGuiName());
    for (const char* shown : {"style-editor-previous", "style-editor-next", "style-editor-save", "erase-all-button"})
        EXPECT_TRUE(Shown(*window, shown)) << shown;

    // Stepping stops at both ends and does not wrap: previous at index 0 stays at 0, and two steps
    // forward go to 1 and stay there.
    Click(*window, "style-editor-previous");
    EXPECT_EQ(advanced.GetStyleIndex(), 0u);
    Click(*window, "style-editor-next");
    Click(*window, "style-editor-next");
    EXPECT_EQ(advanced.GetStyleIndex(), 1u);
    EXPECT_EQ(advanced.GetStyleEditor().GetText(), advanced.styleTexts[1]);

    // Return takes the edited second style.
    advanced.GetStyleEditor().SetCode(R"(<predefined-style title="B" w="41"/>)");
    // Setting the code changes the editor alone; the Return key stores it at the current index,
    // which is 1 after the steps above.
    advanced.textEditorReturnKeyPressed(advanced.GetStyleEditor().GetEditor());
    EXPECT_EQ(advanced.styleTexts[1], R"(<predefined-style title="B" w="41"/>)");

    Click(*window, "erase-all-button");
    EXPECT_EQ(advanced.GetComponentEditor().GetText(), "");
    EXPECT_EQ(advanced.GetStyleEditor().GetText(), "");
    EXPECT_EQ(Find(*window, "widget-previewer").GetText(), "No widget to show");
    for (const char* hidden : {"style-editor-previous", "style-editor-next", "style-editor-save", "erase-all-button",
                               "component-editor-save", "style-editor-button-notifications"})
        EXPECT_FALSE(Shown(*window, hidden)) << hidden;
    // Clearing does not leave the file name empty: it goes back to the main GUI file.
    EXPECT_EQ(advanced.GetLoadedComponent().fileName, debugtest::WidgetEditorResources::MainGuiName());
}

TEST_F(WidgetEditorWindowTest, TheStylesOfTheFirstTwoChildrenAreCollectedNotOfTheThird)
{
    const auto window = Open();
    WidgetEditorAdvancedPanel& advanced = *window->GetEditor()->GetAdvancedPanel();
    advanced.LoadComponent("Row");
    // "Row" has no style itself, so the two texts are those of R1 ("B") and R2 ("C"). "D" of the
    // third child is left out.
    ASSERT_EQ(advanced.styleTexts.size(), 2u);
    EXPECT_NE(advanced.styleTexts[0].find("title=\"B\""), std::string::npos);
    EXPECT_NE(advanced.styleTexts[1].find("title=\"C\""), std::string::npos);
}

TEST_F(WidgetEditorWindowTest, TheCataloguePagesItsTemplatesEightAtATime)
{
    // Ten templates are two more than a page holds. With two digits in every name, the byte order
    // of the names is also their number order.
    for (int i = 10; i <= 19; ++i)
        files.Write("gui_xml/widgetEditorTemplatesGenerated/Many/t" + std::to_string(i) + ".xml",
                    "<component title=\"T" + std::to_string(i) + "\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>");
    const auto window = Open();
    WidgetEditorCatalogPanel& catalog = *window->GetEditor()->GetCatalogPanel();
    const auto shownTiles = [&catalog] {
        int shown = 0;
        for (const auto& tile : catalog.GetTiles())
            shown += tile->isVisible() ? 1 : 0;
        return shown;
    };
    // The overview, "Buttons" and "Many". The overview then shows two tiles, one for each
    // category.
    ASSERT_EQ(catalog.GetCatalogue()->counts.size(), 3u);
    EXPECT_EQ(shownTiles(), 2);
    // The overview tile of the category of ten.
    WidgetTemplateComponent* many = nullptr;
    // Searched by title because the number of the category depends on the listing order. Category
    // index 0 limits the search to overview tiles.
    for (const auto& tile : catalog.GetTiles())
        if (tile->GetEntry()->categoryIndex == 0 && tile->GetEntry()->title == "Many")
            many = tile.get();
    ASSERT_NE(many, nullptr);
    catalog.onSmartComponentClicked(many, ClickOn(*many));
    // Ten templates at eight a page give two pages, the first with eight tiles and the second with
    // the remaining two.
    EXPECT_EQ(shownTiles(), 8);
    EXPECT_EQ(catalog.GetPageCount(), 2u);
    EXPECT_FALSE(Shown(*window, "catalog-templates-previous-button"));
    EXPECT_TRUE(Shown(*window, "catalog-templates-next-button"));
    Click(*window, "catalog-templates-next-button");
    EXPECT_EQ(shownTiles(), 2);
    EXPECT_TRUE(Shown(*window, "catalog-templates-previous-button"));
    EXPECT_FALSE(Shown(*window, "catalog-templates-next-button"));
    EXPECT_TRUE(Shown(*window, "catalog-templates-back-button"));
    Click(*window, "catalog-templates-back-button");
    EXPECT_EQ(catalog.GetCurrentCategory(), 0u);
    // Back was pressed on the second page, so it must reset the page as well as the category; page
    // 1 of the overview would be empty.
    EXPECT_EQ(catalog.GetCurrentPage(), 0u);
    EXPECT_EQ(shownTiles(), 2);
}

// The product's own widget editor GUI, skin, font and templates.
TEST(WidgetEditorShippedGui, TheProductsWidgetEditorGuiBuildsWithItsTemplates)
{
    namespace fs = std::filesystem;
    debugtest::WidgetEditorResources files;
    const fs::path shipped = fs::path(KESTROLYN_SOURCE_DIR) / "resources";
    files.Write("gui_xml/gui-widget-editor-generated.xml",
                xml_tools::ReadFileToString((shipped / "gui_xml/gui-widget-editor-generated.xml").string()));
    files.Write("gui_xml/skins/default.xml", xml_tools::ReadFileToString((shipped / "gui_xml/skins/default.xml").string()));
    // copy_file does not create missing folders, so "fonts" has to exist first. "gui_xml" is
    // already there through the writes above.
    fs::create_directories(files.Path("fonts"));
    fs::copy_file(shipped / "fonts/Inter-Regular.ttf", files.Path("fonts/Inter-Regular.ttf"));
    fs::copy(shipped / "gui_xml/widgetEditorTemplatesGenerated", files.Path("gui_xml/widgetEditorTemplatesGenerated"),
             fs::copy_options::recursive);
    debugtest::PreviewPresetManager presetManager;
    WidgetEditorWindow window(true, &presetManager);
    ASSERT_TRUE(window.isVisible()) << window.GetBuilder()->lastError;
    EXPECT_FALSE(window.GetEditor()->GetCatalogPanel()->GetTiles().empty());
}

TEST(WidgetTemplateComponent, HoverLightensTheTileColours)
{
    EXPECT_EQ(WidgetTemplateComponent::Lighten(WidgetTemplateComponent::kBackgroundColour), 0x5573727Au);
    EXPECT_EQ(WidgetTemplateComponent::Lighten(WidgetTemplateComponent::kBorderColour), 0x33DADADAu);
    EXPECT_EQ(WidgetTemplateComponent::Lighten(WidgetTemplateComponent::kGradientColour), 0x22FFFFFFu);
}

TEST_F(WidgetEditorWindowTest, EditsAreSavedByTemporaryFileAndRenameAndAStoppedRewriteKeepsTheFile)
{
    const auto window = Open();
    WidgetEditorAdvancedPanel& advanced = *window->GetEditor()->GetAdvancedPanel();
    advanced.LoadComponent("Panel");
    advanced.RefreshEditors();
    const std::string path = files.Path(debugtest::WidgetEditorResources::MainGuiName());
    // The file's exact text before any save, compared again after every refused one.
    const std::string before = xml_tools::ReadFileToString(path);

    advanced.GetComponentEditor().SetCode(R"(<component title="Panel" x="5" y="0" w="200" h="100"/>)");
    // The first argument selects the style (true) or the component (false). The callback can stop
    // the rewrite: returning false makes the save fail and must leave the old file as it was.
    EXPECT_FALSE(advanced.SaveText(false, [] { return false; }));
    EXPECT_EQ(xml_tools::ReadFileToString(path), before);

    // Two texts that must be refused although nothing stops the rewrite: first an element that is
    // not closed, then a well-formed one whose title is no longer that of the loaded "Panel".
    advanced.GetComponentEditor().SetCode(R"(<component title="Panel" x="5")");
    EXPECT_FALSE(advanced.SaveText(false));
    advanced.GetComponentEditor().SetCode(R"(<component title="Renamed"/>)");
    EXPECT_FALSE(advanced.SaveText(false));
    EXPECT_EQ(xml_tools::ReadFileToString(path), before);

    advanced.GetComponentEditor().SetCode(R"(<component title="Panel" x="5" y="0" w="200" h="100"/>)");
    EXPECT_TRUE(advanced.SaveText(false));
    // Steps from index 0 ("A:B") to index 1 ("B"), so the style saved below replaces the element
    // it belongs to.
    Click(*window, "style-editor-next");
    advanced.GetStyleEditor().SetCode(R"(<predefined-style title="B" w="41"/>)");
    EXPECT_TRUE(advanced.SaveText(true));
    const std::string after = xml_tools::ReadFileToString(path);
    EXPECT_NE(after.find(R"(<component title="Panel" x="5" y="0" w="200" h="100"/>)"), std::string::npos) << after;
    EXPECT_NE(after.find(R"(<predefined-style title="B" w="41"/>)"), std::string::npos) << after;
    // The include stood inside the old "Panel" element. The new element has no children, so the
    // include must be gone: the save replaces the whole element, not just its attributes.
    EXPECT_EQ(after.find("xmlfile_component"), std::string::npos);
    // A style that was not edited has to come through both saves unchanged.
    EXPECT_NE(after.find(R"(<predefined-style title="C" w="1"/>)"), std::string::npos);
    std::unique_ptr<xml_tools::XmlDocument> parsed;
    EXPECT_NO_THROW(parsed = xml_tools::CreateDocumentFromString(after, false));
}

TEST_F(WidgetEditorWindowTest, AltClickInTheEditorLoadsTheWidgetIntoAnOpenWidgetEditor)
{
    // A separate widget tree over the same preset manager. Its "Key2" is built from this text and
    // not from the GUI files, so what gets loaded shows where the editor looks.
    widgettest::Tree tree(R"(<component title="Key2" x="0" y="0" w="20" h="20"/><component title="Other"/>)",
                          &presetManager);
    // Build returns the error text, so an empty string means success.
    ASSERT_EQ(tree.Build(), "");
    tree.builder.OpenDebugToolWindow(true);
    auto* debugWindow = dynamic_cast<DebugWindow*>(tree.builder.GetDebugToolWindow());
    ASSERT_NE(debugWindow, nullptr);
    DebugController& controller = debugWindow->GetController();
    WidgetEditorWindow* window = controller.GetWidgetEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isUsingNativeTitleBar());
    WidgetEditorAdvancedPanel& advanced = *window->GetEditor()->GetAdvancedPanel();

    SmartComponent& key = tree.Widget("Key2");
    controller.onSmartComponentClicked(&key, ClickOn(key));
    // A plain click does not touch the widget editor; the same click with Alt loads the widget.
    EXPECT_EQ(advanced.componentText, "");
    controller.onSmartComponentClicked(&key, ClickOn(key, juce::ModifierKeys::altModifier));
    EXPECT_EQ(controller.GetSelectedComponent(), &key);
    // The clicked widget is looked up by name in the plug-in's GUI files, which leads to the loop
    // in the included file and not to the text the tree was built from.
    EXPECT_EQ(advanced.GetLoadedComponent().fileName, "inc_gui.xml");
    EXPECT_EQ(advanced.GetComponentEditor().GetText(), advanced.componentText);
    // The text keeps the variable as written, so an edit can be saved back into the loop. The
    // preview resolves it, which is why it holds a widget named "Key2".
    EXPECT_NE(advanced.componentText.find("Key${i}"), std::string::npos);
    EXPECT_NE(Find(*window, "widget-previewer").FindChildByName("Key2", true), nullptr);
    // The visible panel is not switched.
    EXPECT_TRUE(Shown(*window, "catalog-panel"));

    // The widget editor's close button deletes it; the button opens a new one.
    window->closeButtonPressed();
    // The window and its advanced panel are deleted at this point, so the local pointer and
    // reference to them must not be used below. The controller is asked again for the new window.
    EXPECT_EQ(controller.GetWidgetEditorWindow(), nullptr);
    controller.onSmartComponentClicked(&controller.GetWidgetEditorButton(), ClickOn(controller));
    EXPECT_NE(controller.GetWidgetEditorWindow(), nullptr);
    // Closes the tool window while the tree it belongs to still exists.
    tree.builder.CloseDebugToolWindow();
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::Debug
