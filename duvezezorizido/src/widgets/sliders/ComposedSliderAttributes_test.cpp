#include "duvezezorizido/src/widgets/sliders/Sliders.h"

#include "duvezezorizido/src/widgets/sliders/SliderTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Sliders built by the builder over fake parameters 1 to 3.
struct ComposedTableGui
{
    explicit ComposedTableGui(const std::string& components) : tree(components)
    {
        params[1];
        params[2];
        params[3];
        tree.builder.shared.parameterControllerGenerator = &generator;
    }
    std::string Build() { return tree.Build(); }
    ISlider& Slider(const std::string& name) { return tree.As<ISlider>(name); }

    slidertest::FakeParams params;
    slidertest::FakeGenerator generator{params};
    widgettest::Tree tree;
};

TEST(ComposedSliderAttributes, EachCompositionHasOneTableNamedAfterItsView)
{
    ComposedTableGui gui(R"(<softknob title="A" param="1" type="ghost"/>)"
                         R"(<softknob title="B" param="2" type="ghost"/>)"
                         R"(<softknob title="C" param="3" type="mouseupnotifier">)"
                         R"(<multiple_params param="2" title="secondary"/></softknob>)"
                         R"(<softknob title="D" param="3"/>)");
    ASSERT_EQ(gui.Build(), "");
    const AttributesDescription& ghost = gui.Slider("A").DescribeAttributes();
    const AttributesDescription& notifier = gui.Slider("C").DescribeAttributes();
    const AttributesDescription& plain = gui.Slider("D").DescribeAttributes();
    EXPECT_EQ(&ghost, &gui.Slider("B").DescribeAttributes());
    EXPECT_NE(&ghost, &notifier);
    for (const AttributesDescription* table : {&ghost, &notifier, &plain})
        EXPECT_EQ(table->className, "softknob");
    // A feature's name is found on its composition only; the view's names on all.
    EXPECT_NE(ghost.FindAttribute("ghost-color"), nullptr);
    EXPECT_EQ(notifier.FindAttribute("ghost-color"), nullptr);
    EXPECT_EQ(plain.FindAttribute("ghost-color"), nullptr);
    for (const AttributesDescription* table : {&ghost, &notifier, &plain})
        EXPECT_NE(table->FindAttribute("ring-thickness"), nullptr);
    // Without a describing feature: the view's entries and "type".
    EXPECT_EQ(notifier.attributes.size(), plain.attributes.size());
}

TEST(ComposedSliderAttributes, TypeIsAReadOnlyReferenceToTheTypeName)
{
    struct Row
    {
        const char* xml;
        const char* type;
    };
    const Row rows[] = {
        {R"(<slider title="S" param="1"/>)", ""},
        {R"(<softknob title="S" param="1" type="mouseupnotifier">)"
         R"(<multiple_params param="2" title="secondary"/></softknob>)",
         "mouseupnotifier"},
        {R"(<softbar title="S" param="1" type="ghost"/>)", "ghost"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        ComposedTableGui gui(row.xml);
        ASSERT_EQ(gui.Build(), "");
        ISlider& slider = gui.Slider("S");
        const AttributeEntry& type = slider.DescribeAttributes().GetAttribute("type");
        EXPECT_EQ(type.kind, kAttributeString);
        EXPECT_EQ(type.flags, kAttributeReadOnly | kAttributeNotCopied);
        EXPECT_EQ(type.value.Index(), 5u);
        const AttributeValue read = type.getter(slider);
        EXPECT_EQ(read.Index(), 5u);
        EXPECT_EQ(static_cast<const std::string&>(read), row.type);
        type.setter(slider, AttributeValue(std::string("other")));
        EXPECT_EQ(static_cast<const std::string&>(type.getter(slider)), row.type);
        EXPECT_EQ(slider.GetTypeName(), row.type);
    }
}

// The template copy leaves the destination's type.
TEST(ComposedSliderAttributes, CopyFromATemplateKeepsTheType)
{
    ComposedTableGui gui(R"(<softknob title="A" param="1" type="ghost" ring-thickness="0.25")"
                         R"( ghost-color="FF102030"/>)"
                         R"(<softknob title="B" param="2" type="ghost"/>)");
    ASSERT_EQ(gui.Build(), "");
    ISlider& source = gui.Slider("A");
    ISlider& destination = gui.Slider("B");
    const AttributesDescription& table = destination.DescribeAttributes();
    destination.CopyAttributesFrom(source);
    EXPECT_DOUBLE_EQ(static_cast<double>(table.GetAttribute("ring-thickness").getter(destination)), 0.25);
    EXPECT_EQ(static_cast<juce::Colour>(table.GetAttribute("ghost-color").getter(destination)),
              juce::Colour(0xFF102030u));
    EXPECT_EQ(static_cast<const std::string&>(table.GetAttribute("type").getter(destination)), "ghost");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
