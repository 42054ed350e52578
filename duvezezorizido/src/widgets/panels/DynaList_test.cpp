/*
 * Builds small widget trees from XML text and checks the lists that come out of them: names,
 * wiring, positions, limits and the kinds of the cloned components. Tree.Build returns the error
 * text, empty on success, so each test first asserts on it and only then takes the list by its
 * title. Most tests share the markup of DynaListXml, whose fixed sizes the expected numbers are
 * derived from.
 */
#include "duvezezorizido/src/widgets/panels/DynaList.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

// An event over the component, for driving the group callbacks directly.
juce::MouseEvent DynaListGroupEvent(juce::Component& component)
{
    // The component is both the receiver and the originator; the event is a single click count at
    // (1, 1) with no modifiers and no drag.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f}, juce::ModifierKeys(),
                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(),
                            {1.0f, 1.0f}, juce::Time::getCurrentTime(), 1, false);
}


using widgettest::Tree;

// The list is 100 wide and its template 40 × 20, two labels of height 10 on top of each other. The
// grid and height tests rely on these sizes. The attributes go into the opening tag, the signals
// before the template child.
std::string DynaListXml(const std::string& attributes, const std::string& signals = "")
{
    return R"(<dynalist title="List" x="0" y="0" w="100" h="100" template-comp="Row" )" + attributes + ">" + signals
           + R"(<label title="Row" x="0" y="0" w="40" h="20"><label title="Label" x="0" y="0" w="40" h="10"/>)"
             R"(<label title="Value" x="0" y="10" w="40" h="10"/></label></dynalist>)";
}

} // namespace

// Follows one list from its initial elements through wiring to removal, with padding 5 so that the
// height shows how many elements were counted.
TEST(DynaList, ElementsAreNamedByTheirIndexAndWiredInside)
{
    Tree tree(DynaListXml(R"(initial-nb-elem="3" padding="5")",
                          R"(<signals><connect src="Label" signal="TextChanged" dest="Value" slot="SetText"/></signals>)"));
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<DynaList>("List");
    EXPECT_FALSE(list.GetTemplate()->isVisible());
    ASSERT_EQ(list.GetElements().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SmartComponent& element = *list.GetElements()[static_cast<size_t>(i)];
        const std::string prefix = std::to_string(i);
        EXPECT_EQ(element.GetComponentName(), prefix + "Row");
        ASSERT_NE(element.FindChildByName(prefix + "Label", false), nullptr);
        EXPECT_EQ(element.getHeight(), 20);
    }
    // 5 + 3 × (20 + 5).
    EXPECT_EQ(list.getHeight(), 80);

    // Each element's label drives its own value only.
    list.GetElements()[1]->FindChildByName("1Label", false)->SetText("one");
    // The text set on 1Label has passed through the connection to 1Value; 0Value staying empty
    // shows that the names were resolved inside each element.
    EXPECT_EQ(list.GetElements()[1]->FindChildByName("1Value", false)->GetText(), "one");
    EXPECT_EQ(list.GetElements()[0]->FindChildByName("0Value", false)->GetText(), "");

    // Removal takes the last element, so 0Row and 1Row remain.
    list.DeleteBack();
    EXPECT_EQ(list.GetElements().size(), 2u);
    list.Resize(0);
    EXPECT_TRUE(list.GetElements().empty());
    // Without elements only the padding is left as height.
    EXPECT_EQ(list.getHeight(), 5);
}

// Attributes given to one new element reach its own components alone, by
// their template names; the slots' elements get none.
TEST(DynaList, ElementAttributesReachThatElementsComponents)
{
    Tree tree(DynaListXml(R"(initial-nb-elem="1")"));
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<DynaList>("List");
    // The four cases of addressing: an empty component is the element itself, Label is found as
    // 1Label, Row is the element again by its template name, and the unknown attribute on Value is
    // skipped without stopping the call.
    list.EmplaceBack({{"", "tooltip", AttributeValue("second row")},
                      {"Label", "text", AttributeValue("Cutoff")},
                      {"Row", "tooltip-delay-ms", AttributeValue(20)},
                      {"Value", "no-such-attribute", AttributeValue(1)}});
    ASSERT_EQ(list.GetElements().size(), 2u);
    SmartComponent& added = *list.GetElements()[1];
    EXPECT_EQ(added.tooltip, "second row");
    EXPECT_EQ(added.tooltipDelayMs, 20);
    EXPECT_EQ(added.FindChildByName("1Label", false)->GetText(), "Cutoff");
    // Neither the earlier element nor the template may change: a value written to the template
    // would turn up in later clones.
    SmartComponent& first = *list.GetElements()[0];
    EXPECT_EQ(first.tooltip, "");
    EXPECT_EQ(first.FindChildByName("0Label", false)->GetText(), "");
    EXPECT_EQ(list.GetTemplate()->FindChildByName("Label", false)->GetText(), "");

    // The missing component is noticed before the clone joins the list, so the count stays at 2.
    EXPECT_THROW(list.EmplaceBack({{"Nothing", "text", AttributeValue("x")}}), CException);
    EXPECT_EQ(list.GetElements().size(), 2u);
}

// The connect nodes may be written with the builder's loops.
TEST(DynaList, ConnectionsMayComeFromALoop)
{
    // The loop runs from 1 to 2 inclusive and IDX is replaced in the names, which gives two
    // connections: Label1 to Value1 and Label2 to Value2.
    Tree tree(R"(<dynalist title="List" x="0" y="0" w="100" h="100" template-comp="Row" initial-nb-elem="2">)"
              R"(<signals><for src="IDX" from="1" to="2">)"
              R"(<connect src="LabelIDX" signal="TextChanged" dest="ValueIDX" slot="SetText"/></for></signals>)"
              R"(<label title="Row" x="0" y="0" w="40" h="40">)"
              R"(<label title="Label1" x="0" y="0" w="40" h="10"/><label title="Value1" x="0" y="10" w="40" h="10"/>)"
              R"(<label title="Label2" x="0" y="20" w="40" h="10"/><label title="Value2" x="0" y="30" w="40" h="10"/>)"
              "</label></dynalist>");
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<DynaList>("List");
    ASSERT_EQ(list.connections.size(), 2u);
    EXPECT_EQ(list.connections[1].source, "Label2");
    EXPECT_EQ(list.connections[1].destination, "Value2");
    SmartComponent& second = *list.GetElements()[1];
    // The names carry the element's index in front and the loop's number behind, so 1Label2 is the
    // second label of the second element.
    second.FindChildByName("1Label2", false)->SetText("two");
    EXPECT_EQ(second.FindChildByName("1Value2", false)->GetText(), "two");
    // The first pair stays silent, so the loop's connections are not crossed.
    EXPECT_EQ(second.FindChildByName("1Value1", false)->GetText(), "");
}

TEST(DynaList, GridWrapsAtTheListsWidth)
{
    // The padding is left at its default of 0, so the positions are plain multiples of the
    // template's size.
    Tree tree(DynaListXml(R"(initial-nb-elem="3" display="grid")"));
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<DynaList>("List");
    ASSERT_EQ(list.GetElements().size(), 3u);
    // Two 40-pixel elements fit in a row of 100.
    EXPECT_EQ(list.GetElements()[1]->getPosition(), juce::Point<int>(40, 0));
    // The third element would start at 80 and end at 120, past the width of 100, so it opens a
    // second row under the first, at y 20. Two rows of 20 make the height of 40.
    EXPECT_EQ(list.GetElements()[2]->getPosition(), juce::Point<int>(0, 20));
    EXPECT_EQ(list.getHeight(), 40);
}

// The three errors come from successive stages: reading the attributes, looking up the template,
// and wiring an element.
TEST(DynaList, BuildErrors)
{
    Tree noTemplate(R"(<dynalist title="List" x="0" y="0" w="100" h="10"/>)");
    EXPECT_NE(noTemplate.Build().find("Attribute (template-comp) required not defined"), std::string::npos);
    Tree missing(R"(<dynalist title="List" x="0" y="0" w="100" h="10" template-comp="Row"/>)");
    EXPECT_EQ(missing.Build(), "List: can't find template_comp 'Row'. Must be a direct child of List.");
    // One initial element is needed here, because connection names are looked up only when an
    // element is made. The message shows the name with its index, 0Nothing.
    Tree badSignal(DynaListXml(R"(initial-nb-elem="1")",
                               R"(<signals><connect src="Nothing" signal="TextChanged" dest="Value" slot="SetText"/></signals>)"));
    EXPECT_EQ(badSignal.Build(), "List: can't find signal src 0Nothing");
}

TEST(DynaList, ACountAboveTheBoundIsRefusedBeforeAnyElementIsMade)
{
    // 4097 is the first count past the bound. A wrapped -1 is 2^64 - 1, and 10^30 is reported as
    // the largest signed 64-bit value, so neither can pass as a small count.
    const std::pair<const char*, const char*> cases[] = {
        {"4097", "attribute initial-nb-elem too big: 4097 (max 4096)"},
        {"2147483648", "attribute initial-nb-elem too big: 2147483648 (max 4096)"},
        // A negative count wraps.
        {"-1", "attribute initial-nb-elem too big: 18446744073709551615 (max 4096)"},
        {"10^30", "attribute initial-nb-elem too big: 9223372036854775807 (max 4096)"},
    };
    for (const auto& [count, error] : cases) {
        SCOPED_TRACE(count);
        Tree tree(DynaListXml(std::string(R"(initial-nb-elem=")") + count + R"(")"));
        EXPECT_EQ(tree.Build(), error);
    }
    Tree tree(DynaListXml(R"(initial-nb-elem="2")"));
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<DynaList>("List");
    // Caught by hand, since the test also checks the message. Only its beginning is compared,
    // because more text follows the opening parenthesis.
    try {
        list.Resize(INT_MAX);
        ADD_FAILURE() << "resized";
    } catch (const CException& error) {
        EXPECT_EQ(std::string(error.what()).rfind("List: can't resize to 2147483647 elements (max 4096)(", 0), 0u)
            << error.what();
    }
    (*list.GetSlotAs<void(int)>("Resize"))(INT_MAX);
    // The same count sent through the slot neither throws here nor changes the list, unlike the
    // direct call above.
    EXPECT_EQ(list.GetElements().size(), 2u);
}

// In the vertical display the sum is 4 × 2147483647 + 3 × 20 = 8589934648, far beyond int, and has
// to end as INT_MAX. In the grid the coordinates are held back by the element's size, so that y +
// 20 is still an int.
TEST(DynaList, APaddingNearTheIntLimitsLaysTheElementsOutWithinIntRange)
{
    for (const char* display : {"vertical", "grid"}) {
        SCOPED_TRACE(display);
        Tree tree(DynaListXml(std::string(R"(initial-nb-elem="3" padding="2147483647" display=")") + display
                              + R"(")"));
        ASSERT_EQ(tree.Build(), "");
        auto& list = tree.As<DynaList>("List");
        EXPECT_EQ(list.getHeight(), INT_MAX);
        // A bottom edge that had overflowed would be negative and so lie above the top.
        for (const SmartComponent* element : list.GetElements())
            EXPECT_GE(element->getBottom(), element->getY());
        list.Resize(0);
        // The empty list's height is the padding alone, which is INT_MAX already.
        EXPECT_EQ(list.getHeight(), INT_MAX);
    }
}

// The template is hidden and has a drawable of its own, so the test can tell what a clone takes
// over from it and what it must have for itself.
TEST(DynaList, AnElementIsAShownChildWithTheTemplatesGraphics)
{
    Tree tree(R"(<dynalist title="List" x="0" y="0" w="100" h="100" template-comp="Row" initial-nb-elem="1")"
              R"( display="grid"><smartcomponent title="Row" x="0" y="0" w="40" h="20">)"
              R"(<graphics><drawable title="Fill" bg-color="FF00FF00"/></graphics>)"
              R"(<smartcomponent title="Inner" x="0" y="0" w="10" h="10"/></smartcomponent></dynalist>)");
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<DynaList>("List");
    ASSERT_EQ(list.GetElements().size(), 1u);
    SmartComponent& element = *list.GetElements()[0];
    EXPECT_EQ(element.getParentComponent(), &list);
    EXPECT_TRUE(element.isVisible());
    EXPECT_EQ(element.FindChildByName("0Inner", false)->getParentComponent(), &element);
    ASSERT_EQ(element.GetGraphicsDrawables().size(), 1u);
    // The copied drawable must report to the element; bound to the template, its repaints would go
    // to a hidden component.
    EXPECT_EQ(element.GetGraphicsDrawables()[0]->GetOwnRepaintHandler(), &element);

    // The point 5, 5 inside the element lies within the 40 × 20 fill, so a green pixel shows that
    // the copied drawable is really painted.
    const juce::Image shot = list.createComponentSnapshot(list.getLocalBounds());
    EXPECT_EQ(shot.getPixelAt(element.getX() + 5, element.getY() + 5).getARGB(), 0xFF00FF00u);

    // Its own set repaints the element, not the template.
    int repaints = 0;
    // JUCE takes ownership of the cached image object, so it is not deleted here.
    element.setCachedComponentImage(new widgettest::RepaintCounter(repaints));
    element.SetBackgroundColour(0xFF0000FFu);
    EXPECT_GT(repaints, 0);
}

// The row is a mouse group with a toggle and a monostable button, so both the kind of each clone
// and the button's constructor argument are checked. The connection's src, Row, is the element
// itself and not one of its children.
TEST(DynaList, ButtonsAndMouseGroupsAreClonedAsTheirKinds)
{
    Tree tree(R"(<dynalist title="List" x="0" y="0" w="100" h="100" template-comp="Row" initial-nb-elem="2">)"
              R"(<signals><connect src="Row" signal="MouseIsOverGroup" dest="Toggle" slot="ChangeToggleState"/></signals>)"
              R"(<smartcomponentmousegroup title="Row" x="0" y="0" w="60" h="20">)"
              R"(<button title="Toggle" x="0" y="0" w="20" h="20"/>)"
              R"(<button title="Push" monostable="1" x="20" y="0" w="20" h="20"/>)"
              "</smartcomponentmousegroup></dynalist>");
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<DynaList>("List");
    ASSERT_EQ(list.GetElements().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const std::string prefix = std::to_string(i);
        SCOPED_TRACE(prefix);
        auto* group = dynamic_cast<SmartComponentMouseGroup*>(list.GetElements()[i]);
        // A row cloned as a plain component would fail this cast, and there would be no group to
        // hover over.
        ASSERT_NE(group, nullptr);
        auto* toggle = dynamic_cast<Button*>(group->FindChildByName(prefix + "Toggle", false));
        auto* push = dynamic_cast<Button*>(group->FindChildByName(prefix + "Push", false));
        ASSERT_TRUE(toggle && push);
        EXPECT_TRUE(toggle->IsToggle());
        EXPECT_FALSE(push->IsToggle());
    }
    // The group's hover drives its own element's button only.
    auto& hovered = dynamic_cast<SmartComponentMouseGroup&>(*list.GetElements()[1]);
    // Calls the group's callback directly, so no real mouse movement is needed; the signal then
    // switches 1Toggle on and leaves 0Toggle off.
    hovered.mouseEnterGroup(DynaListGroupEvent(hovered));
    EXPECT_TRUE(dynamic_cast<Button&>(*list.GetElements()[1]->FindChildByName("1Toggle", false)).GetState());
    EXPECT_FALSE(dynamic_cast<Button&>(*list.GetElements()[0]->FindChildByName("0Toggle", false)).GetState());
}

} // namespace Vellmar::DuveZezorizIdo
