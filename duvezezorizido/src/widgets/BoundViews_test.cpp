/*
 * Checks that collecting the bound views of a small component tree gives records in tree order
 * with root coordinates, and that their XML form reads back as written. The fixture builds a root
 * holding a panel with a knob in it and, beside the panel, a tab button; its tests alter that tree
 * or use it as it is. The last test takes a hand-made record instead. The tree is not put on the
 * desktop, so visibility has to come from the components' own flags.
 */
#include "duvezezorizido/src/widgets/BoundViews.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::FakeGenerator;

// A widget bound to parameters without any drawing of its own.
struct BoundWidget : SmartComponent, IViewControlled
{
    BoundWidget(const std::string& name, FakeGenerator& generator, const std::vector<int32_t>& ids)
        : SmartComponent(name), IViewControlled(&generator, ids, this)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
};

struct BoundViewsTree : ::testing::Test
{
    // The members are built before this body runs, so the knob is bound to its ids before the
    // parameters have names; the names expected below must therefore be read after binding.
    BoundViewsTree()
    {
        generator.model.params[7].name = "Cutoff";
        generator.model.params[9].name = "Resonance";
        root.setBounds(0, 0, 400, 300);
        root.setVisible(true);
        panel.setBounds(100, 50, 200, 200);
        panel.setVisible(true);
        root.addChildComponent(panel);
        knob.setBounds(10, 20, 40, 30);
        knob.setVisible(true);
        panel.addChildComponent(knob);
        tab.setBounds(0, 0, 60, 20);
        tab.setVisible(true);
        root.addChildComponent(tab);
    }

    // Declared before the knob, which keeps its address: members are destroyed in reverse order,
    // so the generator outlives the widget bound to it.
    FakeGenerator generator;
    SmartComponent root{"Root"};
    SmartComponent panel{"Panel"};
    BoundWidget knob{"Knob", generator, {7, -1, 9}};
    IButton tab{"PageTab"};
};

TEST_F(BoundViewsTree, RecordsBoundViewsAndButtonsWithRootBoundsAndParameterNames)
{
    // Two records come from three widgets, as the panel is neither bound nor a button. For the
    // same reason the knob has no recorded ancestor and its parent is -1. Its bounds add up the
    // offsets: 100 + 10 = 110 and 50 + 20 = 70.
    const std::vector<BoundViewRecord> views = CollectBoundViews(root);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].componentName, "Knob");
    EXPECT_EQ(views[0].paramIds, (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(views[0].paramNames, (std::vector<std::string>{"Cutoff", "Resonance"}));
    EXPECT_EQ(views[0].bounds, juce::Rectangle<int>(110, 70, 40, 30));
    EXPECT_TRUE(views[0].showing);
    EXPECT_EQ(views[0].parent, -1);
    EXPECT_EQ(views[1].componentName, "PageTab");
    EXPECT_TRUE(views[1].paramIds.empty());
}

TEST_F(BoundViewsTree, AViewInsideABoundViewNamesItsParent)
{
    BoundWidget inner{"Inner", generator, {9}};
    inner.setBounds(1, 1, 5, 5);
    inner.setVisible(true);
    knob.addChildComponent(inner);
    const std::vector<BoundViewRecord> views = CollectBoundViews(root);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[1].componentName, "Inner");
    EXPECT_EQ(views[1].parent, 0);
    // One level deeper the offsets go on adding: 110 + 1 and 70 + 1.
    EXPECT_EQ(views[1].bounds, juce::Rectangle<int>(111, 71, 5, 5));
    knob.removeChildComponent(&inner);
}

TEST_F(BoundViewsTree, AViewUnderAHiddenParentIsNotShowing)
{
    // The knob keeps its own visible flag; just its parent is hidden. The tab hangs directly under
    // the root and stays showing.
    panel.setVisible(false);
    const std::vector<BoundViewRecord> views = CollectBoundViews(root);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_FALSE(views[0].showing);
    EXPECT_TRUE(views[1].showing);
}

TEST_F(BoundViewsTree, TheXmlFormHoldsTheEditorSizeAndEveryParameter)
{
    const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(BoundViewsToXml(root, CollectBoundViews(root)));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getIntAttribute("width"), 400);
    const juce::XmlElement* knobView = xml->getChildByAttribute("name", "Knob");
    ASSERT_NE(knobView, nullptr);
    EXPECT_EQ(knobView->getIntAttribute("x"), 110);
    EXPECT_EQ(knobView->getIntAttribute("showing"), 1);
    ASSERT_EQ(knobView->getNumChildElements(), 2);
    EXPECT_EQ(knobView->getChildElement(1)->getStringAttribute("name"), "Resonance");
    // Child 1 is id 9, not -1, since the unbound middle entry of {7, -1, 9} leaves no param
    // element.
    EXPECT_EQ(knobView->getChildElement(1)->getIntAttribute("id"), 9);
}

TEST(BoundViewsXml, NamesWithMarkupAndUtf8ReadBackAsWrittenAndAnEmptyTreeIsADocument)
{
    SmartComponent root{"Root"};
    root.setBounds(0, 0, 20, 10);
    BoundViewRecord record;
    // The last two bytes are one UTF-8 character, so the comparison fails if the text is written
    // in another encoding or markup is left unescaped.
    record.componentName = "A<\"&'>\xc3\xa9";
    record.paramIds = {3};
    record.paramNames = {"x & y"};
    const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(BoundViewsToXml(root, {record}));
    ASSERT_NE(xml, nullptr);
    ASSERT_EQ(xml->getNumChildElements(), 1);
    EXPECT_EQ(xml->getChildElement(0)->getStringAttribute("name").toStdString(), record.componentName);
    EXPECT_EQ(xml->getChildElement(0)->getChildElement(0)->getStringAttribute("name"), "x & y");

    const std::unique_ptr<juce::XmlElement> empty = juce::parseXML(BoundViewsToXml(root, {}));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getIntAttribute("height"), 10);
    EXPECT_EQ(empty->getNumChildElements(), 0);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
