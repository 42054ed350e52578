/*
 * Checks the dispatcher from its declaration to the calls its targets get. Each test builds a
 * small widget tree, creates the action through the builder and then calls the mask's mouse
 * methods directly, without real input. A recorder listening to the three target widgets writes
 * what they receive into one journal, so the order across widgets can be compared as well.
 * Declaration errors are caught while the fixture is built and kept as text.
 */
#include "duvezezorizido/src/actions/MouseDispatcher.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using MouseDispatcherJournal = std::vector<std::string>;

// Journals "<event> <widget>" for the presses, releases and drags its widgets get.
struct MouseDispatcherRecorder : ISmartComponentListener
{
    void onSmartComponentMouseDown(SmartComponent* widget, const juce::MouseEvent&) override
    {
        journal.push_back("down " + widget->GetComponentName());
    }
    void onSmartComponentMouseUp(SmartComponent* widget, const juce::MouseEvent&) override
    {
        journal.push_back("up " + widget->GetComponentName());
    }
    void onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent&) override
    {
        journal.push_back("drag " + widget->GetComponentName());
    }
    // One list for the three widgets, in the order of the calls.
    MouseDispatcherJournal journal;
};

// Both the event component and the originating one are the given widget. The modifiers decide
// which dispatch passes run, since the dispatcher reads the buttons from the event.
juce::MouseEvent MouseDispatcherEvent(juce::Component& widget, int modifiers)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {3.0f, 4.0f},
                            juce::ModifierKeys(modifiers), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &widget, &widget, now,
                            {3.0f, 4.0f}, now, 1, false);
}

// The mask "Mask" (clicking on mouse-up) over the targets "R1" and "R2"
// (right button) and "L1" (left), made by the action factory.
struct MouseDispatcherBuild
{
    explicit MouseDispatcherBuild(const std::string& element)
        : tree(R"(<component title="R1"/><component title="L1"/><component title="R2"/>)"
               R"(<component title="Mask"/>)")
    {
        // The widgets must exist before the action is created, because the declaration names them
        // and an unknown name is an error.
        built = tree.Build();
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            action = tree.builder.CreateAction(document->root, "mouse_dispatcher", "Dispatch");
        } catch (const CException& error) {
            failure = testsupport::MessageOf(error);
        }
        // The mask is left out, so the journal holds what was passed on and not the event that
        // started it.
        for (const char* name : {"R1", "R2", "L1"})
            SmartComponent::AddListener(&tree.Widget(name), &recorder);
    }
    // Tests that destroy a widget erase its name from the map first, so a name still present
    // stands for a widget that still has the recorder.
    ~MouseDispatcherBuild()
    {
        for (const char* name : {"R1", "R2", "L1"})
            if (tree.builder.shared.components.count(name) != 0)
                SmartComponent::RemoveListener(&tree.Widget(name), &recorder);
    }
    // JUCE counts children from the back, so a greater index lies further in front.
    int Depth(const char* name) { return tree.root.getIndexOfChildComponent(&tree.Widget(name)); }

    // Declared before the action and the recorder, so it is destroyed after them and the widgets
    // outlive their listeners.
    guitest::Tree tree;
    std::string built;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    std::string failure;
    MouseDispatcherRecorder recorder;
};

// L1 is declared first on purpose: a journal that starts with R1 shows that the button passes, and
// not the declaration order, decide between the two kinds.
const char kMouseDispatcherElement[] =
    R"(<mouse_dispatcher title="Dispatch" mask-name="Mask">)"
    R"(<smartcomponent title="L1" event_type="left"/><smartcomponent title="R1" event_type="right_click"/>)"
    R"(<smartcomponent title="R2" event_type="right_click"/></mouse_dispatcher>)";

} // namespace

TEST(MouseDispatcher, PassesTheRightButtonPassBeforeTheLeftOne)
{
    const int right = juce::ModifierKeys::rightButtonModifier;
    const int left = juce::ModifierKeys::leftButtonModifier;
    struct Row
    {
        int modifiers;
        MouseDispatcherJournal pressAndRelease;
    };
    // With both buttons the press goes through R1, R2 and then L1 before the release starts, and
    // with no button nothing is passed on.
    const Row rows[] = {
        {right, {"down R1", "down R2", "up R1", "up R2"}},
        {left, {"down L1", "up L1"}},
        {right | left, {"down R1", "down R2", "down L1", "up R1", "up R2", "up L1"}},
        {0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.modifiers);
        // Built anew for each row, so the journal starts empty.
        MouseDispatcherBuild build(kMouseDispatcherElement);
        ASSERT_NE(build.action, nullptr) << build.failure;
        SmartComponent& mask = build.tree.Widget("Mask");
        mask.mouseDown(MouseDispatcherEvent(mask, row.modifiers));
        mask.mouseUp(MouseDispatcherEvent(mask, row.modifiers));
        EXPECT_EQ(build.recorder.journal, row.pressAndRelease);
    }
}

TEST(MouseDispatcher, ADragLeavesTheMaskInFrontOfItsTargets)
{
    MouseDispatcherBuild build(kMouseDispatcherElement);
    ASSERT_NE(build.action, nullptr) << build.failure;
    SmartComponent& mask = build.tree.Widget("Mask");
    // Starting from the back, the mask can end up in front just by the dispatcher raising it.
    mask.toBack();
    mask.mouseDrag(MouseDispatcherEvent(mask, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(build.recorder.journal, (MouseDispatcherJournal{"drag R1", "drag R2"}));
    // R1 is raised, then the mask, then R2, then the mask again, which leaves the order L1, R1,
    // R2, Mask from back to front. L1 is not raised, as the left button is up.
    EXPECT_GT(build.Depth("Mask"), build.Depth("R1"));
    EXPECT_GT(build.Depth("Mask"), build.Depth("R2"));
    EXPECT_GT(build.Depth("R2"), build.Depth("R1"));
    EXPECT_LT(build.Depth("L1"), build.Depth("R1"));
}

TEST(MouseDispatcher, AnEventTypeOtherThanRightClickMakesALeftTarget)
{
    // Differs from the right-click value in case alone, which is enough to make it a left target.
    MouseDispatcherBuild build(R"(<mouse_dispatcher title="Dispatch" mask-name="Mask">)"
                               R"(<smartcomponent title="R1" event_type="Right_Click"/></mouse_dispatcher>)");
    ASSERT_NE(build.action, nullptr) << build.failure;
    auto& dispatcher = dynamic_cast<MouseDispatcher&>(*build.action);
    ASSERT_EQ(dispatcher.GetTargets().size(), 1u);
    EXPECT_EQ(dispatcher.GetTargets()[0].eventType, MouseDispatcher::kLeftClickTarget);
}

TEST(MouseDispatcher, ADestroyedMaskEmptiesTheTargetsAndADestroyedTargetLeavesThem)
{
    MouseDispatcherBuild build(kMouseDispatcherElement);
    ASSERT_NE(build.action, nullptr) << build.failure;
    auto& dispatcher = dynamic_cast<MouseDispatcher&>(*build.action);
    // The name leaves the map before the widget is destroyed, so that the fixture's destructor
    // does not look for it later.
    build.tree.builder.shared.components.erase("R2");
    build.tree.root.RemoveSmartChildByName("R2", false).reset();
    // R1 and L1 remain of the three targets.
    EXPECT_EQ(dispatcher.GetTargets().size(), 2u);
    SmartComponent& mask = build.tree.Widget("Mask");
    // One mouseUp yields both entries: the mask clicks on mouse-up, and the dispatcher passes that
    // click on as a press before it passes on the release.
    mask.mouseUp(MouseDispatcherEvent(mask, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(build.recorder.journal, (MouseDispatcherJournal{"down R1", "up R1"}));

    build.tree.builder.shared.components.erase("Mask");
    build.tree.root.RemoveSmartChildByName("Mask", false).reset();
    EXPECT_EQ(dispatcher.GetMask(), nullptr);
    EXPECT_TRUE(dispatcher.GetTargets().empty());
}

// Replaces passing a press on to a target that an earlier target's handling deleted.
TEST(MouseDispatcher, ATargetDeletedByAnEarlierOneGetsNothing)
{
    // R1 and R2 are in the same pass with R1 first, so R2 goes while the dispatcher is still
    // walking through its copied list. The press then finds a null pointer in R2's place, and the
    // release works from a target list that R2 has already left.
    MouseDispatcherBuild build(kMouseDispatcherElement);
    ASSERT_NE(build.action, nullptr) << build.failure;
    struct Remover : ISmartComponentListener
    {
        explicit Remover(guitest::Tree& owner) : tree(owner) {}
        void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) override
        {
            // The widget is removed just when its name was still in the map, so a second press
            // would do nothing.
            if (tree.builder.shared.components.erase("R2") != 0)
                tree.root.RemoveSmartChildByName("R2", false).reset();
        }
        guitest::Tree& tree;
    } remover(build.tree);
    SmartComponent::AddListener(&build.tree.Widget("R1"), &remover);
    SmartComponent& mask = build.tree.Widget("Mask");
    mask.mouseUp(MouseDispatcherEvent(mask, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(build.recorder.journal, (MouseDispatcherJournal{"down R1", "up R1"}));
    // The remover is destroyed before the build, so it is taken off R1 while both still exist.
    SmartComponent::RemoveListener(&build.tree.Widget("R1"), &remover);
}

TEST(MouseDispatcher, RefusesABadDeclarationWithItsText)
{
    struct Row
    {
        const char* element;
        const char* error;
    };
    // The rows follow the order of the checks: the mask's attribute, the mask itself, the child's
    // tag, its title, the widget of that title and last its event type. The row with the tag
    // "target" names the existing R1, so the tag alone causes its error.
    const Row rows[] = {
        {R"(<mouse_dispatcher title="Dispatch"/>)", "Attribute (mask-name) required not defined"},
        {R"(<mouse_dispatcher title="Dispatch" mask-name="Nobody"/>)",
         "Maskcomponent Nobody not found for MouseDispatcher Dispatch"},
        {R"(<mouse_dispatcher title="Dispatch" mask-name="Mask"><target title="R1" event_type="x"/>)"
         R"(</mouse_dispatcher>)",
         "[MOUSE DISPATCHER] Unknown node target"},
        {R"(<mouse_dispatcher title="Dispatch" mask-name="Mask"><smartcomponent event_type="x"/></mouse_dispatcher>)",
         "Attribute (title) required not defined"},
        {R"(<mouse_dispatcher title="Dispatch" mask-name="Mask"><smartcomponent title="Z" event_type="x"/>)"
         R"(</mouse_dispatcher>)",
         "The MouseDispatcher target component Z has not been found."},
        {R"(<mouse_dispatcher title="Dispatch" mask-name="Mask"><smartcomponent title="R1"/></mouse_dispatcher>)",
         "Attribute (event_type) required not defined"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        // The fixture catches the exception, so a refused declaration shows as a null action
        // together with the message.
        MouseDispatcherBuild build(row.element);
        EXPECT_EQ(build.action, nullptr);
        EXPECT_EQ(build.failure, row.error);
    }
}

} // namespace Vellmar::DuveZezorizIdo
