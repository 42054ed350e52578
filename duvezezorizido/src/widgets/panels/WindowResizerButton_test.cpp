/*
 * Drives resizer buttons made by the builder from XML against a 400 x 300 root view, and reads the
 * root's width and requestedHeight after each step. A typical test builds the tree, checks that
 * error is empty, calls Init to start the listening, then switches the button through SetState or
 * its parameter. The last test makes a lone button instead, to reach the timer path.
 */
#include "duvezezorizido/src/widgets/panels/WindowResizerButton.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A resizer built from XML into a 400 x 300 root view at a GUI scale.
struct WindowResizerTree
{
    WindowResizerTree(const std::string& xml, float scale)
        : document(xml_tools::CreateDocumentFromString(guitest::Placed("<components>" + xml + "</components>"),
                                                       false)),
          builder(nullptr, nullptr, &root, 0)
    {
        // Set before building, so the widgets find scale, size, root and generator in place.
        root.GetOwnRenderContext().scale = scale;
        root.SetSize(400, 300);
        builder.shared.rootComponent = &root;
        builder.shared.parameterControllerGenerator = &generator;
        try {
            builder.BuildChildComponents(document->root, root, 0);
        } catch (const CException& thrown) {
            // Kept as text since a constructor cannot return it; tests assert that it is empty.
            error = testsupport::MessageOf(thrown);
        }
    }
    void Init()
    {
        // Plays the step after loading for each component; null entries are skipped.
        for (const auto& [name, widget] : builder.shared.components)
            if (widget)
                widget->InitAfterAllGUILoaded();
    }
    Button& Resizer() { return dynamic_cast<Button&>(*builder.shared.components.at("R")); }

    widgettest::FakeGenerator generator;
    // Declared before builder, which takes its address, and so also destroyed after it.
    ViewComp root{"Root"};
    std::unique_ptr<xml_tools::XmlDocument> document;
    UIBuilder builder;
    std::string error;
};

} // namespace

TEST(WindowResizerButton, SwitchingOnAndOffAddsAndRemovesTheScaledAmounts)
{
    // 300 x 1.5 = 450; 301 x 0.5 = 150.5, floored to 150; a negative amount shrinks the window
    // while on.
    const struct
    {
        const char* amounts;
        float scale;
        int dw;
        int dh;
    } cases[] = {
        {R"(width-resize="300" height-resize="0")", 1.5f, 450, 0},
        {R"(width-resize="301")", 0.5f, 150, 0},
        {R"(width-resize="-40" height-resize="101")", 1.0f, -40, 101},
        {"", 1.0f, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.amounts);
        WindowResizerTree tree(std::string(R"(<windowresizerbutton title="R" )") + row.amounts + "/>", row.scale);
        ASSERT_EQ(tree.error, "");
        tree.Init();
        EXPECT_EQ(tree.root.getWidth(), 400);
        tree.Resizer().SetState(true);
        EXPECT_EQ(tree.root.getWidth(), 400 + row.dw);
        EXPECT_EQ(tree.root.requestedHeight, 300 + row.dh);
        // Switching off must land on the start size exactly, in the rounded case too.
        tree.Resizer().SetState(false);
        EXPECT_EQ(tree.root.getWidth(), 400);
        EXPECT_EQ(tree.root.requestedHeight, 300);
    }
}

TEST(WindowResizerButton, AButtonOnWhenTheGuiIsBuiltEnlargesTheWindowOnce)
{
    WindowResizerTree tree(R"(<windowresizerbutton title="R" width-resize="100"/>)", 1.0f);
    ASSERT_EQ(tree.error, "");
    // Before the GUI is complete a change resizes nothing.
    tree.Resizer().SetState(true);
    EXPECT_EQ(tree.root.getWidth(), 400);
    // Init finds the button on and adds 100; the second call must leave 500 rather than make 600.
    tree.Init();
    EXPECT_EQ(tree.root.getWidth(), 500);
    tree.Init();
    EXPECT_EQ(tree.root.getWidth(), 500);
}

// Each switch takes the amounts at the GUI scale of that moment; an off that
// follows an off shrinks again, as the state notifications never send one.
TEST(WindowResizerButton, EachSwitchTakesTheAmountsAtTheScaleOfTheMoment)
{
    WindowResizerTree tree(R"(<windowresizerbutton title="R" width-resize="300" height-resize="50"/>)", 1.5f);
    ASSERT_EQ(tree.error, "");
    tree.Init();
    auto& resizer = dynamic_cast<WindowResizer&>(tree.Resizer());
    tree.Resizer().SetState(true);
    // 400 + 300 x 1.5 = 850 and 300 + 50 x 1.5 = 375.
    EXPECT_EQ(tree.root.getWidth(), 850);
    EXPECT_EQ(tree.root.requestedHeight, 375);
    EXPECT_EQ(resizer.GetExtraWidth(), 450);
    tree.root.GetOwnRenderContext().scale = 1.0f;
    tree.Resizer().SetState(false);
    // Off at scale 1 removes only 300 and 50, so 550 and 325 remain rather than the start size.
    EXPECT_EQ(tree.root.getWidth(), 550);
    EXPECT_EQ(tree.root.requestedHeight, 325);
    EXPECT_EQ(resizer.GetExtraWidth(), 0);
    // Called directly, without a state change: 550 - 300 = 250 and 325 - 50 = 275.
    resizer.Resize(false);
    EXPECT_EQ(tree.root.getWidth(), 250);
    // Amounts of 0 change nothing but still set the size.
    resizer.widthResize = 0;
    resizer.heightResize = 0;
    resizer.Resize(true);
    EXPECT_EQ(tree.root.getWidth(), 250);
    EXPECT_EQ(tree.root.requestedHeight, 275);
}

// A resolution change sets the root to the resolution's size: a button that is
// on adds its amount again at the new scale, once.
TEST(WindowResizerButton, AfterAResolutionChangeAButtonThatIsOnAddsItsAmountAtTheNewScale)
{
    WindowResizerTree tree(R"(<windowresizerbutton title="R" width-resize="100"/>)", 1.0f);
    ASSERT_EQ(tree.error, "");
    tree.Init();
    auto& resizer = dynamic_cast<WindowResizer&>(tree.Resizer());
    tree.Resizer().SetState(true);
    EXPECT_EQ(resizer.GetExtraWidth(), 100);
    tree.root.GetOwnRenderContext().scale = 2.0f;
    // Plays the resolution change: the new size carries no addition, and the button then adds 100
    // x 2 to 800.
    tree.root.SetSize(800, 600);
    resizer.OnResolutionChanged();
    EXPECT_EQ(tree.root.getWidth(), 1000);
    EXPECT_TRUE(resizer.IsResizerOn());
    EXPECT_EQ(resizer.GetExtraWidth(), 200);
    tree.Resizer().SetState(false);
    EXPECT_EQ(tree.root.getWidth(), 800);
    EXPECT_EQ(tree.root.requestedHeight, 600);
    EXPECT_EQ(resizer.GetExtraWidth(), 0);
    // Off at the new resolution: telling the change adds nothing.
    tree.root.SetSize(400, 300);
    resizer.OnResolutionChanged();
    EXPECT_EQ(tree.root.getWidth(), 400);
}

TEST(WindowResizerButton, TheBuilderKeepsEveryResizerItMakesToTellOfResolutionChanges)
{
    WindowResizerTree tree(R"(<windowresizerbutton title="R"/><windowresizerbuttoncontrolled title="C" param="3"/>)",
                           1.0f);
    ASSERT_EQ(tree.error, "");
    const std::vector<IWindowResizer*> expected{
        dynamic_cast<IWindowResizer*>(tree.builder.shared.components.at("R")),
        dynamic_cast<IWindowResizer*>(tree.builder.shared.components.at("C"))};
    EXPECT_EQ(tree.builder.windowResizers, expected);
    // Two failed casts would also equal a list of null pointers, so the entries are checked
    // themselves.
    EXPECT_NE(expected[0], nullptr);
    EXPECT_NE(expected[1], nullptr);
}

TEST(WindowResizerButton, TheControlledButtonFollowsItsParameter)
{
    WindowResizerTree tree(R"(<windowresizerbuttoncontrolled title="R" param="3" height-resize="60"/>)", 1.0f);
    ASSERT_EQ(tree.error, "");
    tree.Init();
    EXPECT_EQ(tree.root.requestedHeight, 300);
    // Only the parameter is moved; the button and the window follow, 300 + 60 = 360.
    tree.generator.model.Set(3, 1.0f);
    EXPECT_TRUE(tree.Resizer().GetState());
    EXPECT_EQ(tree.root.requestedHeight, 360);
    tree.generator.model.Set(3, 0.0f);
    EXPECT_EQ(tree.root.requestedHeight, 300);
}

TEST(WindowResizerButton, WithoutARootViewTheResizeWaitsForTheTimer)
{
    WindowResizerButton button("R", true);
    button.widthResize = 20;
    // Writes the field directly, so only the Resize call below acts.
    button.state = true;
    button.Resize(true);
    EXPECT_TRUE(button.pending);
    EXPECT_TRUE(button.isTimerRunning());
    ViewComp root("Root");
    root.SetSize(400, 300);
    root.addChildComponent(button);
    // Called by hand instead of waiting 50 ms; with root as parent the retry finds it and adds 20
    // to 400.
    button.timerCallback();
    EXPECT_FALSE(button.pending);
    EXPECT_FALSE(button.isTimerRunning());
    EXPECT_EQ(root.getWidth(), 420);
    // root was declared later and is destroyed first, so the button is detached before that.
    root.removeChildComponent(&button);
}

} // namespace Vellmar::DuveZezorizIdo
