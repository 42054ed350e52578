/*
 * Builds the selector through the builder's shared-component path against a temporary desktop,
 * then checks the file it writes, the signal it emits and how long it lives. Each test makes its
 * own ColorSelectorBuild; Build loads the one-element document and File reads back what was
 * written. The builder decides when a selector is deleted, so two of the tests follow it through a
 * SafePointer.
 */
#include "duvezezorizido/src/widgets/panels/ColorSelector.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The builder's shared component, with a desktop of its own.
struct ColorSelectorBuild
{
    ColorSelectorBuild()
        : dataRoot("KESTROLYN_DATA_ROOT", folder.path),
          document(xml_tools::CreateDocumentFromString("<color_selector/>", false)), tree("")
    {
        // WriteColourFile skips a file it cannot open, so without this folder File would return an
        // empty text and not an error.
        std::filesystem::create_directories(std::filesystem::path(folder.path) / "Desktop");
    }
    ColorSelector* Build()
    {
        tree.builder.BuildSharedComponent(document->root);
        return tree.builder.GetColorSelector();
    }
    // The file once the picker's asynchronous change message has arrived.
    std::string File()
    {
        // Without this run of the message loop the file would be read before the pending change is
        // handled.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        std::ifstream file(ColorSelector::ColourFilePath());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The order of these members matters: dataRoot is initialised from folder.path. Destruction
    // runs in reverse, so the tree goes before the folder.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot;
    std::unique_ptr<xml_tools::XmlDocument> document;
    widgettest::Tree tree;
};

} // namespace

TEST(ColorSelector, WritesItsColoursToTheDesktopFile)
{
    ColorSelectorBuild built;
    ColorSelector* selector = built.Build();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(ColorSelector::ColourFilePath(), built.folder.path + "/Desktop/color.txt");
    EXPECT_TRUE(selector->isVisible());
    EXPECT_EQ(selector->getName(), "Color Selector : MyColor");
    int changes = 0;
    // Connected before the first dispatch, so the change still pending from the initial
    // ShowCurrentColour is counted.
    selector->GetSignalAs<void()>("ColorChanged")->connect([&changes] { ++changes; });
    // Showing the first entry changed the picker's colour.
    EXPECT_EQ(built.File(), "MyColor : ffff0000\n");
    EXPECT_EQ(changes, 1);

    // Only the alpha differs from ffff0000, which shows that alpha reaches both file and entry.
    selector->GetPicker().setCurrentColour(juce::Colour(0x80FF0000u));
    EXPECT_EQ(built.File(), "MyColor : 80ff0000\n");
    EXPECT_EQ(selector->entries.front().colour, 0x80FF0000u);

    // Closing hides it; it lives on with the builder.
    selector->closeButtonPressed();
    EXPECT_FALSE(selector->isVisible());
    EXPECT_EQ(built.tree.builder.GetColorSelector(), selector);
}

TEST(ColorSelector, ASecondOneReplacesTheFirst)
{
    ColorSelectorBuild built;
    juce::Component::SafePointer<ColorSelector> first(built.Build());
    ColorSelector* second = built.Build();
    EXPECT_EQ(first.getComponent(), nullptr);
    EXPECT_NE(second, nullptr);
}

TEST(ColorSelector, TheNextSharedComponentsSectionDeletesIt)
{
    ColorSelectorBuild built;
    juce::Component::SafePointer<ColorSelector> selector(built.Build());
    ASSERT_NE(selector.getComponent(), nullptr);
    // A null node, meaning no section at all, still clears the previous component.
    EXPECT_TRUE(built.tree.builder.BuildSharedComponentsNode(nullptr));
    EXPECT_EQ(selector.getComponent(), nullptr);
    EXPECT_EQ(built.tree.builder.GetColorSelector(), nullptr);
}

} // namespace Vellmar::DuveZezorizIdo
