// A tabbed group bound through the editor's parameter controllers to a real
// controller: host automation switches the page, a tab click is one host
// gesture writing the tab's item.
#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include <gtest/gtest.h>

namespace {

namespace Dz = Vellmar::DuveZezorizIdo;
using namespace GuiBindingTesting;

// Page visibility is driven from both sides: first by a host change of Mode, then by a click that
// has to travel through the parameter to reach the pages.
TEST(TabbedGroupBinding, HostAutomationSwitchesThePageAndATabClickIsOneGesture)
{
    GuiControllerPtr controller = MakeGuiController();
    Dz::SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    std::unique_ptr<ZevevUIBuilder> builder = MakeZevevUIBuilder(*controller, 0, &root);
    builder->shared.rootComponent = &root;

    // One page per item of "Mode"; the last one has a tab.
    std::string components = "<components>";
    std::string actions = R"(<actions><tabbed_group title="ModePages">)";
    // Both documents are written in one loop so that the component titles and the names the group
    // refers to stay equal. Pass 0 gives a controller for "Page0" alone; pass 4 gives one for
    // "Page4" that also names "Tab4" as its control.
    for (int i = 0; i < 5; ++i) {
        const std::string page = "Page" + std::to_string(i);
        components += R"(<label title=")" + page + R"(" x="0" y="0" w="10" h="10"/>)";
        actions += R"(<controller component=")" + page + (i == 4 ? R"(" control="Tab4"/>)" : R"("/>)");
    }
    components += R"(<ibutton title="Tab4" x="0" y="20" w="10" h="10"/></components>)";
    actions += R"(<default param="Mode"/></tabbed_group></actions>)";
    const auto componentsDocument = xml_tools::CreateDocumentFromString(components, false);
    const auto actionsDocument = xml_tools::CreateDocumentFromString(actions, false);
    builder->SetBuildFlags(2u);
    // The components are built first because the group's controllers refer to them by title.
    builder->BuildChildComponents(componentsDocument->root, root, 0);
    builder->BuildActionsNode(actionsDocument->root);
    for (const auto& [name, action] : builder->shared.actions)
        action->onAllGUILoaded();

    // Collects the pages whose own visible flag is set. Returning the full list means a previous
    // page left visible fails the comparison too.
    const auto shownPages = [&] {
        std::vector<std::string> shown;
        for (int i = 0; i < 5; ++i)
            if (builder->FindNamedComponent("Page" + std::to_string(i))->isVisible())
                shown.push_back("Page" + std::to_string(i));
        return shown;
    };
    // Mode starts at item 0, and the group applies it without any change of the parameter.
    EXPECT_EQ(shownPages(), std::vector<std::string>{"Page0"});

    // With items 0 to 4, the normalized 0.5 is item 0.5 * 4 = 2.
    ASSERT_EQ(controller->setParamNormalized(kMode, 0.5), Steinberg::kResultOk);
    EXPECT_EQ(shownPages(), std::vector<std::string>{"Page2"});

    // The host's change is over; what is recorded from here on belongs to the click.
    controller->handler.calls.clear();
    auto& tab = dynamic_cast<Dz::IButton&>(*builder->FindNamedComponent("Tab4"));
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
                                 juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &tab, &tab,
                                 juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(), 1, false);
    tab.mouseDown(click);
    tab.mouseUp(click);
    // Mode has id 0, and the tab's page is item 4 of 0 to 4, so the value written is 4 / 4 = 1.
    const std::vector<std::string> expected = {"begin 0", "perform 0 1.000000", "end 0"};
    EXPECT_EQ(controller->handler.calls, expected);
    EXPECT_EQ(shownPages(), std::vector<std::string>{"Page4"});
}

} // namespace
