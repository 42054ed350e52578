// The file browser's legacy switch over a temporary folder tree.
#include "duvezezorizido/src/MultiColumnBrowser/MCBFileBrowser.h"
#include "duvezezorizido/src/dialogs/PopupsXml_test.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace fs = std::filesystem;

// Every parameter is continuous (no items) with the one shared value.
struct LegacySwitchController : DeclarativeUI::IParameterController
{
    // The value is held by reference, so a later write to the generator's value shows in
    // controllers made earlier. The referenced float must therefore outlive the controller.
    explicit LegacySwitchController(const float& valueIn) : value(valueIn) {}
    float GetValue() const override { return value; }
    bool SetValue(float, bool) override { return true; }
    const std::vector<std::string>& GetTextArray() const override { return items; }
    bool SetData(const void*, size_t, bool) override { return true; }
    const float& value;
    std::vector<std::string> items;
};

struct LegacySwitchGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        // Passing the member itself binds the controller to it. A local copy here would leave a
        // dangling reference.
        return std::make_unique<LegacySwitchController>(value);
    }
    float value = 0.0f;
};

TEST(MCBFileBrowserLegacy, AContinuousSwitchAboveOneHalfKeepsTheLegacyEntries)
{
    // Creates JUCE's message manager on the test's own thread before any widget exists.
    juce::MessageManager::getInstance();
    guitest::ResourcesFolder resources;
    resources.folder.MakeFile("Presets/Factory/Lead.preset", "x");
    resources.folder.MakeFile("Presets/Factory/Bass/Take.preset", "x");
    // Starts empty, because the line to write needs a node name that is known only after the first
    // load.
    const std::string reorder = resources.folder.MakeFile("reorder.txt", "");
    LegacySwitchGenerator generator;
    guitest::Tree tree(
        std::string(dialogtest::kPopupsXml) +
        R"(<MCBFileBrowser title="Browser" x="0" y="0" w="300" h="200" animation-duration-ms="0" )"
        R"(root-folder="Presets" extensions=".preset" reorder-file="reorder.txt" legacy-activated="14">)"
        R"(<MCBBrowsertextitem title="Item" x="0" y="0" w="90" h="20" list-names="C0;C1"/>)"
        R"(<mcbbrowserlistcontainer title="C0" x="0" y="0" w="100" h="200"/>)"
        R"(<mcbbrowserlistcontainer title="C1" x="100" y="0" w="100" h="200"/></MCBFileBrowser>)");
    // Set before Build, so that the widgets can get their controllers from it while they are made.
    tree.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(tree.Build(), "");
    auto& browser = tree.As<MCBFileBrowser>("Browser");
    browser.ReloadData();
    // Searches afresh on each call instead of keeping a node, since an update for parameter 14
    // builds the tree again and old node pointers would dangle.
    const auto lead = [&browser]() -> MCBTreeNode* {
        for (const auto& child : browser.GetRoot()->GetChildren())
            if (child && child->GetDisplayName() == "Lead")
                return child.get();
        return nullptr;
    };
    ASSERT_NE(lead(), nullptr);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next rebuild reads it.
    std::ofstream(reorder) << lead()->GetName() << ";##ROOT;##LEGACY\n";

    // The parameter has no items: its item index stays 0 at any value.
    struct Case
    {
        float value;
        bool kept;
    };
    // The expected result flips from each case to the next, so a switch that ignored the change
    // would fail. 0.5 itself counts as off: only values above it keep the entry.
    for (const Case& c : {Case{0.0f, false}, Case{0.75f, true}, Case{0.5f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.value);
        generator.value = c.value;
        browser.UpdateViewFromModel(14);
        ASSERT_NE(browser.GetRoot(), nullptr);
        EXPECT_EQ(lead() != nullptr, c.kept);
    }
    // Another parameter rebuilds nothing.
    const MCBTreeNode* root = browser.GetRoot();
    // The XML binds the switch to 14, so 15 must leave even the root node object in place.
    browser.UpdateViewFromModel(15);
    EXPECT_EQ(browser.GetRoot(), root);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
