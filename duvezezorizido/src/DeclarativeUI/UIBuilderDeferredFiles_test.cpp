/*
 * Checks that an xmlfile_component marked build-when-shown leaves a sized but empty container
 * behind, and that its contents are built once the root is told that it shows. Each test writes a
 * main file and a page file into a resources folder, builds the main file, then mostly drives
 * showing through NotifyShowingChanged on the root. The outcome is read back from the builder's
 * component map, its count of pending files and lastError. Building the same page in place serves
 * as the reference for geometry.
 */
#include "duvezezorizido/src/DeclarativeUI/DeferredFileContainer.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/actions/AccessibilityLayer.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"
#include "duvezezorizido/src/graphics/IDrawable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A main file, a page file and a root of 400 x 300 on a render context, in a
// resources folder of their own.
struct DeferredFilesGui
{
    DeferredFilesGui() : builder(nullptr, nullptr, &root, 0)
    {
        root.SetRenderContext(&context);
        root.setBounds(0, 0, 400, 300);
        builder.shared.resourcesFolder = resources.folder.path + "/";
    }
    // The page is written to the fixed name gui_xml/page.xml, so the components text has to refer
    // to it by that name. The head text goes in front of the components node, which puts styles,
    // templates and layers ahead of the widgets that use them. A false result leaves its reason in
    // builder.lastError.
    bool Build(const std::string& page, const std::string& components, const std::string& head = "")
    {
        resources.folder.MakeFile("gui_xml/page.xml", R"(<rootnode syntax_version="2">)" + page + "</rootnode>");
        const std::string path = resources.folder.MakeFile(
            "gui_xml/main.xml", R"(<rootnode syntax_version="2">)" + head + R"(<components x="0" y="0" w="PW" h="PH">)"
                                    + components + "</components></rootnode>");
        return builder.BuildUI(path, "", "", false, nullptr);
    }
    // Looks in the builder's name map and not in the widget tree, so a test that deletes a widget
    // has to erase its name as well. An unregistered name gives nullptr.
    SmartComponent* Find(const std::string& name) const
    {
        const auto found = builder.shared.components.find(name);
        return found == builder.shared.components.end() ? nullptr : found->second;
    }
    // Adds up the offsets of the parents between the widget and the root. A missing widget gives
    // an empty rectangle, so a comparison with a real size fails as an expectation instead of
    // crashing.
    juce::Rectangle<int> InRoot(const std::string& name) const
    {
        const SmartComponent* widget = Find(name);
        return widget ? root.getLocalArea(widget, widget->getLocalBounds()) : juce::Rectangle<int>();
    }

    // The order of these members matters: the builder is given the address of root and root that
    // of context, so each must be constructed before, and destroyed after, the one that points to
    // it.
    guitest::ResourcesFolder resources;
    RenderContext context;
    SmartComponent root{"Root"};
    UIBuilder builder;
};

// A style and a template of the main file, used by the page.
const char* const kDeferredFilesHead = R"(
    <predefined-styles><predefined-style title="Small" w="30" h="20"/></predefined-styles>
    <templates><template id="cell"><attribute type="string" name="n"/>
        <label title="Cell${n}" x="5" y="6" predefined-style="Small"/>
    </template></templates>)";

// Nothing here stands alone: slot comes from the loop, and the cell template with its Small style
// from the head of the main file. The page can only build if all three are still at hand when it
// shows.
const char* const kDeferredFilesPage = R"(<components x="10" y="20" w="200" h="100">
    <template:cell n="${slot}"/>
    <label title="Plain${slot}" x="50" y="10" w="40" h="30"/>
</components>)";

// Both ends of the range count, so this makes Page1 and Page2 from the same file, with slot 1 and
// slot 2.
const char* const kDeferredFilesLoop = R"(<for src="slot" from="1" to="2">
    <xmlfile_component title="Page${slot}" filename="gui_xml/page.xml" build-when-shown="1"/>
</for>)";

TEST(UIBuilderDeferredFiles, APageInALoopIsBuiltTheFirstTimeItShowsWithTheLoopsConstantsAndTheMainFilesDefinitions)
{
    DeferredFilesGui gui;
    ASSERT_TRUE(gui.Build(kDeferredFilesPage, kDeferredFilesLoop, kDeferredFilesHead)) << gui.builder.lastError;
    // Both containers exist with their geometry; nothing inside them yet.
    for (const char* page : {"Page1", "Page2"}) {
        SCOPED_TRACE(page);
        const auto* container = dynamic_cast<const DeferredFileContainer*>(gui.Find(page));
        ASSERT_NE(container, nullptr);
        EXPECT_TRUE(container->IsPending());
        // The xmlfile_component gives no geometry of its own. These numbers are those of the
        // components node inside page.xml, so they are known before any of its widgets exist.
        EXPECT_EQ(container->getBounds(), juce::Rectangle<int>(10, 20, 200, 100));
        EXPECT_TRUE(container->GetSmartChildren().empty());
    }
    EXPECT_EQ(gui.builder.PendingDeferredFileCount(), 2u);
    EXPECT_EQ(gui.Find("Cell1"), nullptr);

    // The second page is hidden: showing the root builds the first only.
    gui.Find("Page2")->setVisible(false);
    gui.root.NotifyShowingChanged(true);
    // The page's offset plus the label's: 10 + 5 = 15 and 20 + 6 = 26, with 30 x 20 from the Small
    // style. Plain1 likewise lands at 10 + 50 = 60 and 20 + 10 = 30.
    EXPECT_EQ(gui.InRoot("Cell1"), juce::Rectangle<int>(15, 26, 30, 20));
    EXPECT_EQ(gui.InRoot("Plain1"), juce::Rectangle<int>(60, 30, 40, 30));
    EXPECT_EQ(gui.Find("Cell2"), nullptr);
    EXPECT_EQ(gui.builder.PendingDeferredFileCount(), 1u);
    // The main file's definitions may be in force only while the page builds. Left behind, they
    // would leak into whatever is built next.
    EXPECT_TRUE(gui.builder.shared.componentTemplates.empty()) << "the main file's templates stayed in force";
    EXPECT_TRUE(gui.builder.shared.predefinedStyles.empty()) << "the main file's styles stayed in force";

    // Shown again: nothing more is built.
    const size_t registered = gui.builder.shared.components.size();
    gui.root.NotifyShowingChanged(true);
    gui.Find("Page1")->setVisible(true);
    EXPECT_EQ(gui.builder.shared.components.size(), registered);
    // The two children are Cell1 and Plain1; a second build would have added to them or reported a
    // duplicate name.
    EXPECT_EQ(gui.Find("Page1")->GetSmartChildren().size(), 2u);

    // The page hidden so far builds with its own loop value when it shows.
    gui.Find("Page2")->setVisible(true);
    gui.root.NotifyShowingChanged(true);
    EXPECT_EQ(gui.InRoot("Cell2"), juce::Rectangle<int>(15, 26, 30, 20));
    EXPECT_EQ(gui.builder.PendingDeferredFileCount(), 0u);
}

TEST(UIBuilderDeferredFiles, WithoutTheAttributeThePageIsBuiltInPlace)
{
    // A missing attribute and an explicit 0 must behave alike. The second value starts with a
    // space because it is spliced into the tag right after the filename.
    for (const char* value : {"", R"( build-when-shown="0")"}) {
        SCOPED_TRACE(value);
        DeferredFilesGui gui;
        ASSERT_TRUE(gui.Build(kDeferredFilesPage,
                              std::string(R"(<for src="slot" from="1" to="1"><xmlfile_component title="Page${slot}" )")
                                  + R"(filename="gui_xml/page.xml")" + value + "/></for>",
                              kDeferredFilesHead))
            << gui.builder.lastError;
        // No notification has been sent at this point, so Cell1 can only come from the build
        // itself. It sits where the deferred build puts it.
        EXPECT_EQ(dynamic_cast<DeferredFileContainer*>(gui.Find("Page1")), nullptr);
        EXPECT_EQ(gui.InRoot("Cell1"), juce::Rectangle<int>(15, 26, 30, 20));
        EXPECT_EQ(gui.builder.PendingDeferredFileCount(), 0u);
    }
}

TEST(UIBuilderDeferredFiles, ADuplicateNameMetWhenThePageShowsIsReportedAndEndsItsBuild)
{
    DeferredFilesGui gui;
    // The main build succeeds although both files name a widget Clash, because the page's widgets
    // are not registered until it shows. By then the main file's Clash holds the name.
    ASSERT_TRUE(gui.Build(R"(<components x="0" y="0" w="100" h="100"><label title="Clash" x="0" y="0" w="5" h="5"/>
        <label title="After" x="0" y="0" w="5" h="5"/></components>)",
                          R"(<label title="Clash" x="0" y="0" w="5" h="5"/>
        <xmlfile_component title="Page" filename="gui_xml/page.xml" build-when-shown="1"/>)"))
        << gui.builder.lastError;
    EXPECT_EQ(gui.builder.lastError, "");
    gui.root.NotifyShowingChanged(true);
    EXPECT_NE(gui.builder.lastError.find("Component Clash already found."), std::string::npos)
        << gui.builder.lastError;
    // Clash is the first label of the page and ends its build, so the label behind it is never
    // made. The page also stops counting as pending, which is why the second notification below
    // reports nothing.
    EXPECT_EQ(gui.Find("After"), nullptr);
    EXPECT_EQ(gui.builder.PendingDeferredFileCount(), 0u);
    // Not tried again.
    gui.builder.lastError.clear();
    gui.root.NotifyShowingChanged(true);
    EXPECT_EQ(gui.builder.lastError, "");
}

// Builds the same page twice, once in place and once deferred, changes the scale of both and only
// then shows the deferred one. The three labels differ in how they follow a scale change, so a
// late build has to reproduce each of those ways.
TEST(UIBuilderDeferredFiles, APageFirstShownAfterAScaleChangeIsLaidOutAsOneBuiltInPlace)
{
    const std::string page = R"(<components x="10" y="20" w="200" h="100">
        <label title="Proportional" x="20" y="10" w="60" h="30"/>
        <label title="Scaled" x="100" y="40" w="50" h="20" using-scale="1"/>
        <label title="Fixed" x="150" y="5" w="20" h="10" is-resizing="0"/>
    </components>)";
    const std::vector<std::string> names = {"Page", "Proportional", "Scaled", "Fixed"};
    for (const float scale : {1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        DeferredFilesGui eager;
        DeferredFilesGui deferred;
        ASSERT_TRUE(eager.Build(page, R"(<xmlfile_component title="Page" filename="gui_xml/page.xml"/>)"));
        ASSERT_TRUE(deferred.Build(
            page, R"(<xmlfile_component title="Page" filename="gui_xml/page.xml" build-when-shown="1"/>)"));
        // Both GUIs go through the same steps: the context gets the new scale, the root its new
        // size, and the widgets are told last, when both values are in place.
        for (DeferredFilesGui* gui : {&eager, &deferred}) {
            gui->context.scale = scale;
            gui->root.setBounds(0, 0, static_cast<int>(400 * scale), static_cast<int>(300 * scale));
            gui->root.OnScaleChanged();
        }
        // Makes sure the page really is still unbuilt after the scale change; otherwise the
        // comparison would prove nothing about a late build.
        ASSERT_EQ(deferred.Find("Proportional"), nullptr);
        deferred.root.NotifyShowingChanged(true);
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            ASSERT_NE(deferred.Find(name), nullptr);
            EXPECT_EQ(deferred.InRoot(name), eager.InRoot(name));
        }
        // A fixed expectation beside the comparison, so that two equally wrong layouts don't pass.
        // Unscaled the label is at 10 + 20 = 30 and 20 + 10 = 30; at 1.5 that makes 45, 45, 90,
        // 45.
        EXPECT_EQ(eager.InRoot("Proportional"),
                  juce::Rectangle<int>(30, 30, 60, 30) * scale);
    }
}

TEST(UIBuilderDeferredFiles, APageThatGoesBeforeItShowsIsForgotten)
{
    DeferredFilesGui gui;
    ASSERT_TRUE(gui.Build(kDeferredFilesPage, kDeferredFilesLoop, kDeferredFilesHead));
    SmartComponent* page = gui.Find("Page1");
    ASSERT_NE(page, nullptr);
    // Erased while the page still exists, so that the map holds no pointer to a deleted widget.
    gui.builder.shared.components.erase("Page1");
    gui.root.RemoveAndDeleteSmartChild(page);
    // The count falls from 2 to 1 by the deletion alone, before anything shows. The notification
    // that follows must build Page2 without touching the page that is gone.
    EXPECT_EQ(gui.builder.PendingDeferredFileCount(), 1u);
    gui.root.NotifyShowingChanged(true);
    EXPECT_NE(gui.Find("Cell2"), nullptr);
    EXPECT_EQ(gui.Find("Cell1"), nullptr);
}

TEST(UIBuilderDeferredFiles, ThePagesControlsJoinTheFocusOrderAtTheirReadingPlaceWhenItIsBuilt)
{
    DeferredFilesGui gui;
    // Late is written before Early but lies to its right on the same line, at x 100 against 0, so
    // file order and reading order differ. With the page at y 40 both buttons are at y 70, between
    // Before at 0 and After at 200.
    const char* const page = R"(<components x="0" y="40" w="200" h="100">
        <label title="Caption" x="0" y="0" w="100" h="20"/>
        <ibutton title="Late" x="100" y="30" w="40" h="20"/>
        <ibutton title="Early" x="0" y="30" w="40" h="20"/>
    </components>)";
    const char* const components = R"(<label title="Area" x="0" y="0" w="400" h="300">
        <ibutton title="Before" x="0" y="0" w="40" h="20"/>
        <xmlfile_component title="Page" filename="gui_xml/page.xml" build-when-shown="1"/>
        <ibutton title="After" x="0" y="200" w="40" h="20"/>
    </label>)";
    // Only the main file's two buttons are listed; the page's buttons have to find their place in
    // the layer without being named here.
    const char* const layers = R"(<actions><accessibilitylayer title="Main Layer">
        <smartcomponent title="Before"/><smartcomponent title="After"/>
    </accessibilitylayer></actions>)";
    ASSERT_TRUE(gui.Build(page, components, layers)) << gui.builder.lastError;
    AccessibilityLayer* layer = gui.builder.accessibilityLayers->GetMainLayer();
    ASSERT_NE(layer, nullptr);
    // Reads the widgets afresh at each call, so the same lambda shows the order before the build,
    // after it and after a removal.
    const auto order = [layer] {
        std::vector<std::string> names;
        for (const SmartComponent* widget : layer->GetWidgets())
            names.push_back(widget->GetComponentName());
        return names;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"Before", "After"}));

    gui.root.NotifyShowingChanged(true);
    // Early and Late go in by position between the two listed controls. Caption, a plain label,
    // does not join.
    EXPECT_EQ(order(), (std::vector<std::string>{"Before", "Early", "Late", "After"}));
    EXPECT_TRUE(gui.Find("Late")->getWantsKeyboardFocus());
    EXPECT_EQ(gui.builder.accessibilityLayers->GetLayerOf(gui.Find("Early")), layer);

    // A control that goes leaves the order.
    SmartComponent* early = gui.Find("Early");
    gui.builder.shared.components.erase("Early");
    // The layer is not told directly: deleting the widget through its parent is enough to take it
    // out of the order.
    gui.Find("Page")->RemoveAndDeleteSmartChild(early);
    EXPECT_EQ(order(), (std::vector<std::string>{"Before", "Late", "After"}));
}

TEST(UIBuilderDeferredFiles, ThePagesControlsJoinTheFocusOrderNamedByTheirTextElseTheirTitleInWords)
{
    DeferredFilesGui gui;
    // The first button's text is a word and can serve as its name. The second's is the single
    // character < once the entity is decoded, so its name has to come from the title.
    const char* const page = R"(<components x="0" y="40" w="200" h="100">
        <ibutton title="FX1_Freeze" x="0" y="0" w="40" h="20" text="Freeze"/>
        <ibutton title="FX1_ReverbTapLeft" x="50" y="0" w="40" h="20" text="&lt;"/>
    </components>)";
    const char* const components = R"(<label title="Area" x="0" y="0" w="400" h="300">
        <ibutton title="Before" x="0" y="0" w="40" h="20"/>
        <xmlfile_component title="Page" filename="gui_xml/page.xml" build-when-shown="1"/>
    </label>)";
    const char* const layers = R"(<actions><accessibilitylayer title="Main Layer">
        <smartcomponent title="Before" name="Before control"/>
    </accessibilitylayer></actions>)";
    ASSERT_TRUE(gui.Build(page, components, layers)) << gui.builder.lastError;
    gui.root.NotifyShowingChanged(true);
    ASSERT_NE(gui.Find("FX1_Freeze"), nullptr);
    EXPECT_EQ(gui.Find("FX1_Freeze")->getTitle(), "Freeze");
    // The title is split into words at the underscore and at the capitals inside ReverbTapLeft,
    // while FX1 stays whole.
    EXPECT_EQ(gui.Find("FX1_ReverbTapLeft")->getTitle(), "FX1 Reverb Tap Left") << "a sign is no name";
    // The name given in the layer's entry wins over the widget's title.
    EXPECT_EQ(gui.Find("Before")->getTitle(), "Before control");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
