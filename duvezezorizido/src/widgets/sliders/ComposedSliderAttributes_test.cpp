/*
 * Builds sliders from XML over fake parameters and inspects the attribute table that each one
 * returns from DescribeAttributes. The table belongs to a composition, that is a view together
 * with its type, and its entries carry a getter and a setter that take the slider to work on. The
 * tests check that tables are shared, which names they hold, how the type entry behaves, that
 * written attributes read back, and what a copy between sliders carries over. A slider can be
 * looked up only after Build has returned an empty string.
 */
#include "duvezezorizido/src/widgets/sliders/Sliders.h"

#include "duvezezorizido/src/widgets/sliders/SliderTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Sliders built by the builder over fake parameters 1 to 3.
struct ComposedTableGui
{
    explicit ComposedTableGui(const std::string& components) : tree(components)
    {
        // The subscripts are evaluated only for their effect on params, before any slider is
        // built; a test that needs a further id does the same ahead of Build.
        params[1];
        params[2];
        params[3];
        tree.builder.shared.parameterControllerGenerator = &generator;
    }
    std::string Build() { return tree.Build(); }
    ISlider& Slider(const std::string& name) { return tree.As<ISlider>(name); }

    // The order of these members matters. The generator is constructed from params, so params
    // comes first, and the tree, whose builder keeps a pointer to the generator, is last and is
    // therefore destroyed before it.
    slidertest::FakeParams params;
    slidertest::FakeGenerator generator{params};
    widgettest::Tree tree;
};

TEST(ComposedSliderAttributes, EachCompositionHasOneTableNamedAfterItsView)
{
    // A and B share a composition, C has another one with the second parameter it is given, and D
    // has no type.
    ComposedTableGui gui(R"(<softknob title="A" param="1" type="ghost"/>)"
                         R"(<softknob title="B" param="2" type="ghost"/>)"
                         R"(<softknob title="C" param="3" type="mouseupnotifier">)"
                         R"(<multiple_params param="2" title="secondary"/></softknob>)"
                         R"(<softknob title="D" param="3"/>)");
    ASSERT_EQ(gui.Build(), "");
    const AttributesDescription& ghost = gui.Slider("A").DescribeAttributes();
    const AttributesDescription& notifier = gui.Slider("C").DescribeAttributes();
    const AttributesDescription& plain = gui.Slider("D").DescribeAttributes();
    // Addresses are compared, not contents: two sliders of one composition must return the very
    // same table.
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
    // A slider without a type attribute has an empty type name; the entry is still in its table.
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
        // The index tells which alternative the value holds. The stored value and the one from the
        // getter must agree on it, since both are read as a string reference.
        EXPECT_EQ(type.value.Index(), 5u);
        EXPECT_EQ(static_cast<const std::string&>(type.value), row.type);
        const AttributeValue read = type.getter(slider);
        EXPECT_EQ(read.Index(), 5u);
        EXPECT_EQ(static_cast<const std::string&>(read), row.type);
        // The setter can be called although the entry is read-only; the write must leave both the
        // getter's result and the slider's own type name as they were.
        type.setter(slider, AttributeValue(std::string("other")));
        EXPECT_EQ(static_cast<const std::string&>(type.getter(slider)), row.type);
        EXPECT_EQ(slider.GetTypeName(), row.type);
    }
}

// The random faders are built on the fader but describe none of its attributes.
TEST(ComposedSliderAttributes, RandomFadersDescribeNoFaderAttributes)
{
    const std::string children = R"(<multiple_params param="1" title="main"/>)"
                                 R"(<multiple_params param="2" title="rand-amount"/>)"
                                 R"(<multiple_params param="3" title="deviation"/>)"
                                 R"(<multiple_params param="4" title="rand-lock"/>)";
    for (const char* type : {"fader", "randomfader", "radomfaderandtooltip"}) {
        SCOPED_TRACE(type);
        // All three types are given fader-size and must build with it, so the difference lies in
        // the table alone.
        ComposedTableGui gui(std::string(R"(<softbar title="S" param="1" fader-size="10" type=")") + type + "\">"
                             + children + "</softbar>");
        // The rand-lock child binds to parameter 4, which the constructor did not touch.
        gui.params[4];
        ASSERT_EQ(gui.Build(), "");
        const AttributesDescription& table = gui.Slider("S").DescribeAttributes();
        // True on both sides for the plain fader, false on both for the other two. The type is
        // wrapped in a string so that text is compared and not pointers.
        EXPECT_EQ(table.FindAttribute("fader-size") != nullptr, std::string(type) == "fader");
        EXPECT_NE(table.FindAttribute("type"), nullptr);
    }
}

// The text that writes, in the step's form, a value other than current, and
// that value; none for a kind these rows do not write.
std::optional<std::pair<std::string, AttributeValue>> OtherFeatureValue(const AttributeEntry& entry,
                                                                        const AttributeValue& current)
{
    // In each case the text and the value must mean the same thing, as the caller writes the first
    // into XML and compares the second with what the getter returns.
    switch (entry.kind) {
    case kAttributeBool:
        return static_cast<bool>(current) ? std::pair{std::string("0"), AttributeValue(false)}
                                          : std::pair{std::string("1"), AttributeValue(true)};
    case kAttributeInt: {
        const int other = static_cast<int>(current) + 3;
        return std::pair{std::to_string(other), AttributeValue(other)};
    }
    case kAttributeDouble: {
        // 0.75 and 0.625 are exact in binary and need no more than the six decimals that to_string
        // prints, so the parsed text equals the value without a tolerance.
        const double other = static_cast<double>(current) == 0.75 ? 0.625 : 0.75;
        return std::pair{std::to_string(other), AttributeValue(other)};
    }
    case kAttributeColour: {
        // The display string includes the alpha, giving for example #FF102030; of two fixed
        // colours, the one that differs from the current is taken.
        const juce::Colour other(static_cast<juce::Colour>(current) == juce::Colour(0xFF102030u) ? 0xFF203040u
                                                                                              : 0xFF102030u);
        return std::pair{"#" + other.toDisplayString(true).toStdString(), AttributeValue(other)};
    }
    case kAttributeUnsigned: {
        // A multiple of 4: a byte count of float samples.
        const uint64_t other = static_cast<uint64_t>(current) + 4;
        return std::pair{std::to_string(other), AttributeValue(other)};
    }
    case kAttributeString: {
        // Two fixed texts are enough to be sure of a change from any current one.
        const std::string other = static_cast<const std::string&>(current) == "read" ? "read again" : "read";
        return std::pair{other, AttributeValue(other)};
    }
    default:
        // The caller passes over attributes that come back without a value.
        return std::nullopt;
    }
}

// Each feature's attribute written alone on its composition reads back through
// the composition's table; an absent one reads the step's default.
TEST(ComposedSliderAttributes, FeatureAttributesReadBackThroughTheTable)
{
    struct Row
    {
        const char* type;
        const char* children;
        // Attributes the composition needs, not written as rows.
        std::vector<std::pair<std::string, std::string>> needs = {};
        // Attributes a later step of the composition replaces once read.
        std::vector<std::string> replaced = {};
    };
    // Used by two rows below: the fader itself and the autofold type, which needs the same
    // attributes.
    const std::vector<std::pair<std::string, std::string>> fader{{"fader-size", "10"},
                                                                 {"fader-display-arrows", "1"}};
    // The children bind to parameter 2 only, which the constructor has already touched.
    const Row rows[] = {
        {"ghost", ""},
        {"hiddenandvarying", ""},
        {"customreset", ""},
        {"discretized", ""},
        {"mapped_sensitivity", ""},
        {"constrained", R"(<multiple_params param="2" title="constrain-upper"/>)"},
        {"double", R"(<multiple_params param="2" title="secondary"/>)"},
        {"fader", "", fader},
        {"autofold", "", fader, {"fader-padding-width", "fader-padding-height"}},
        {"feedback", ""},
        {"modulation", R"(<multiple_params param="2" title="mod-amount"/>)"},
        {"switch", R"(<multiple_params param="2" title="Switch"/>)"},
        {"autofade", ""},
    };
    // Counts the attributes that were really written and read. With so many reasons to skip a
    // step, the loop could otherwise pass without testing anything.
    int rowsRead = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        std::string needed;
        for (const auto& [name, value] : row.needs)
            needed += " " + name + "=\"" + value + "\"";
        // Puts together one slider with the row's type, the attributes it needs and at most one
        // more. With an empty argument it gives the slider on which the defaults are read.
        const auto xml = [&](const std::string& attribute) {
            return std::string(R"(<softbar title="S" param="1" type=")") + row.type + "\"" + needed + " "
                   + attribute + ">" + row.children + "</softbar>";
        };
        // Has to live through the whole inner loop: the table and its entries are taken from this
        // slider, and its getters serve the other sliders too.
        ComposedTableGui bare(xml(""));
        ASSERT_EQ(bare.Build(), "");
        const AttributesDescription& table = bare.Slider("S").DescribeAttributes();
        for (const XmlStep& step : table.xmlSteps) {
            const AttributeEntry* entry = table.FindAttribute(step.name);
            const auto needs = [&](const std::pair<std::string, std::string>& need) { return need.first == step.name; };
            // Leaves out steps that are not the feature's own, those of the form kStep, those with
            // no entry in the table, and names that the row lists as needed or as replaced later.
            if (step.group != kFeatureOwnSteps || step.form == XmlForm::kStep || entry == nullptr
                || std::any_of(row.needs.begin(), row.needs.end(), needs)
                || std::find(row.replaced.begin(), row.replaced.end(), step.name) != row.replaced.end())
                continue;
            SCOPED_TRACE(step.name);
            // What the getter returns when the attribute is not written; it is both compared with
            // the step's default and used to choose a different value.
            const AttributeValue absent = entry->getter(bare.Slider("S"));
            if (step.xmlDefault) {
                EXPECT_TRUE(absent == *step.xmlDefault);
            }
            // A word of the step's own, else modifier words: "ctrl" reads back as its flag.
            std::optional<std::pair<std::string, AttributeValue>> other;
            if (step.form == XmlForm::kKeyword) {
                // Takes the first word whose code differs from the current value. If there is
                // none, other stays empty and the step is skipped below.
                for (const auto& [word, code] : *step.keywords)
                    if (!other && code != static_cast<int>(absent))
                        other = std::pair{word, AttributeValue(code)};
            } else if (entry->parser) {
                other = std::pair{std::string("ctrl"), AttributeValue(2)};
            } else {
                other = OtherFeatureValue(*entry, absent);
            }
            if (!other)
                continue;
            // A fresh gui for each attribute, so that no earlier write can affect the result.
            ComposedTableGui written(xml(step.name + "=\"" + other->first + "\""));
            ASSERT_EQ(written.Build(), "");
            // The entry comes from the bare slider's table and reads the written slider; this
            // works because both have the same composition and hence the same table.
            EXPECT_TRUE(entry->getter(written.Slider("S")) == other->second) << other->first;
            ++rowsRead;
        }
    }
    // A lower bound, so new attributes may be added freely, while a change that makes most steps
    // skip is caught.
    EXPECT_GE(rowsRead, 60);
}

// The template copy leaves the destination's type.
TEST(ComposedSliderAttributes, CopyFromATemplateKeepsTheType)
{
    // Only the source writes the two attributes: ring-thickness, which comes from the view, and
    // ghost-color, which comes from the feature. The copy has to carry over both kinds.
    ComposedTableGui gui(R"(<softknob title="A" param="1" type="ghost" ring-thickness="0.25")"
                         R"( ghost-color="FF102030"/>)"
                         R"(<softknob title="B" param="2" type="ghost"/>)");
    ASSERT_EQ(gui.Build(), "");
    ISlider& source = gui.Slider("A");
    ISlider& destination = gui.Slider("B");
    // Both sliders are ghost softknobs, so this one table describes the source as well as the
    // destination.
    const AttributesDescription& table = destination.DescribeAttributes();
    destination.CopyAttributesFrom(source);
    // 0.25 is exact in binary, so it passes from text through the copy unchanged.
    EXPECT_DOUBLE_EQ(static_cast<double>(table.GetAttribute("ring-thickness").getter(destination)), 0.25);
    EXPECT_EQ(static_cast<juce::Colour>(table.GetAttribute("ghost-color").getter(destination)),
              juce::Colour(0xFF102030u));
    EXPECT_EQ(static_cast<const std::string&>(table.GetAttribute("type").getter(destination)), "ghost");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
