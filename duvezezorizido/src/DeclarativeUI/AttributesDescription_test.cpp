#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A holder with a level (double), a label (text) and a count of the writes
// its setters made.
struct Gauge : AttributesHolder
{
    explicit Gauge(const AttributesDescription& table) : table(table) {}
    const AttributesDescription& DescribeAttributes() const override { return table; }

    // Held by reference: the table must outlive the gauge, so each test declares it first.
    const AttributesDescription& table;
    double level = 0.0;
    std::string label;
    int64_t steps = 0;
    // Only setters made by GaugeEntry raise this; a test that assigns a field directly leaves it
    // at 0.
    int writes = 0;
};

// Wraps two plain functions as the getter and setter of an entry. The lambdas passed in must
// capture nothing, since they convert to function pointers. The downcasts are unchecked, so an
// entry made here may only be used on a Gauge.
AttributeEntry GaugeEntry(int32_t kind, AttributeValue (*get)(const Gauge&), void (*set)(Gauge&, const AttributeValue&),
                          int32_t flags = 0)
{
    AttributeEntry entry;
    entry.kind = kind;
    entry.getter = [get](const AttributesHolder& holder) { return get(static_cast<const Gauge&>(holder)); };
    entry.setter = [set](AttributesHolder& holder, const AttributeValue& value) {
        Gauge& gauge = static_cast<Gauge&>(holder);
        ++gauge.writes;
        set(gauge, value);
    };
    entry.flags = flags;
    return entry;
}

// Tables from two calls differ only in their name and in the kind declared for "steps", which is
// what the copy tests vary. "name" is a second entry over the label field, flagged as not copied.
AttributesDescription GaugeTable(const char* name, int32_t stepsKind)
{
    AttributesDescription table(name);
    table.Add("level", GaugeEntry(
                           kAttributeDouble, [](const Gauge& g) { return AttributeValue(g.level); },
                           [](Gauge& g, const AttributeValue& v) { g.level = v; }));
    // The getter refers to the gauge's own string instead of holding a copy, so the value must not
    // be used after the gauge is gone.
    table.Add("label", GaugeEntry(
                           kAttributeString, [](const Gauge& g) { return AttributeValue::Referencing(g.label); },
                           [](Gauge& g, const AttributeValue& v) { g.label = static_cast<const std::string&>(v); }));
    table.Add("steps", GaugeEntry(
                           stepsKind, [](const Gauge& g) { return AttributeValue(g.steps); },
                           [](Gauge& g, const AttributeValue& v) { g.steps = v; }));
    table.Add("name", GaugeEntry(
                          kAttributeString, [](const Gauge& g) { return AttributeValue::Referencing(g.label); },
                          [](Gauge& g, const AttributeValue& v) { g.label = static_cast<const std::string&>(v); },
                          kAttributeNotCopied));
    return table;
}

TEST(AttributesDescription, ConstantEntriesAndLookup)
{
    // The entry refers to this string, as the address comparison below shows, so it has to outlive
    // the table.
    static const std::string typeName = "Knob-Bipolar";
    AttributesDescription table("slider");
    EXPECT_EQ(&table.SetAttribute("type", AttributeValue::Referencing(typeName)), &table);
    const AttributeEntry& entry = table.GetAttribute("type");
    EXPECT_EQ(entry.kind, kAttributeString);
    EXPECT_EQ(entry.flags, 3);
    EXPECT_FALSE(entry.extra);
    Gauge gauge(table);
    // Writing to a constant entry has no effect: the getter still returns the very same string
    // object.
    entry.setter(gauge, AttributeValue(std::string("other")));
    EXPECT_EQ(&static_cast<const std::string&>(entry.getter(gauge)), &typeName);

    // Setting an existing name again replaces its value and its kind, here from string to double.
    table.SetAttribute("type", 4.0);
    EXPECT_EQ(table.GetAttribute("type").kind, kAttributeDouble);
    // Caught by hand because the message is checked too; ADD_FAILURE covers the case where nothing
    // is thrown.
    try {
        table.GetAttribute("nope");
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "attribute nope not found.");
    }
}

TEST(AttributesDescription, ImageEntriesStoreOnTheWidget)
{
    AttributesDescription table("images");
    table.AddImageAttribute("bg-image");
    const AttributeEntry& entry = table.GetAttribute("bg-image");
    EXPECT_EQ(entry.kind, kAttributeString);
    EXPECT_EQ(entry.flags, 4);
    // The entry's own value stays empty; the image name is read from and written to the widget
    // passed in.
    EXPECT_EQ(static_cast<const std::string&>(entry.value), "");

    SmartComponent widget("Panel");
    EXPECT_EQ(static_cast<const std::string&>(entry.getter(widget)), "");
    entry.setter(widget, AttributeValue(std::string("NO_IMAGE")));
    EXPECT_EQ(static_cast<const std::string&>(entry.getter(widget)), "NO_IMAGE");
    // A name that no resource folder holds stores nothing.
    entry.setter(widget, AttributeValue(std::string("missing/never.png")));
    EXPECT_EQ(static_cast<const std::string&>(entry.getter(widget)), "NO_IMAGE");
    // An image is set by name, so a number is refused with an exception.
    EXPECT_THROW(entry.setter(widget, AttributeValue(3.0)), std::invalid_argument);
}

TEST(AttributesHolder, CopySameClassSetsOnlyWhatDiffers)
{
    // Both gauges return this one table object, so they count as the same class.
    const AttributesDescription table = GaugeTable("gauge", kAttributeInt);
    Gauge source(table);
    Gauge target(table);
    source.level = 0.5;
    source.label = "Drive";
    target.label = "Drive";
    source.steps = 4;
    target.steps = 4;
    target.CopyAttributesFrom(source);
    EXPECT_EQ(target.level, 0.5);
    EXPECT_EQ(target.writes, 1); // only "level" differed; "name" is never copied

    // Nothing differs after the first copy, so a second one calls no setter and the count stays at
    // 1.
    target.CopyAttributesFrom(source);
    EXPECT_EQ(target.writes, 1);
}

TEST(AttributesHolder, CopyOtherClassNeedsSameNameAndKind)
{
    const AttributesDescription ownTable = GaugeTable("gauge", kAttributeInt);
    // Same attribute names, but "steps" is declared unsigned here; level and label still match in
    // name and kind, which gives the two writes expected below.
    const AttributesDescription otherTable = GaugeTable("meter", kAttributeUnsigned);
    Gauge source(otherTable);
    Gauge target(ownTable);
    source.level = 0.25;
    source.label = "Tone";
    source.steps = 9;
    target.CopyAttributesFrom(source);
    EXPECT_EQ(target.level, 0.25);
    EXPECT_EQ(target.label, "Tone");
    EXPECT_EQ(target.steps, 0); // unsigned there, signed here
    EXPECT_EQ(target.writes, 2);
}

TEST(AttributesDescription, XmlStepsRunInDeclaredOrderByGroup)
{
    AttributesDescription table("gauge");
    std::string journal;
    // Makes a read step that only logs its text, so the journal shows which steps ran and in what
    // order. The gauge itself is not changed.
    const auto note = [&journal](const char* text) {
        return [&journal, text](AttributesHolder&, XmlAttributeReader&) { journal += text; };
    };
    table.Declare("level", GaugeEntry(
                               kAttributeDouble, [](const Gauge& g) { return AttributeValue(g.level); },
                               [](Gauge& g, const AttributeValue& v) { g.level = v; }),
                  XmlForm::kNumber, AttributeValue(0.5), note("level "));
    // A step without an entry: it runs in its declared place among the others, but FindAttribute
    // does not know its name.
    XmlStep layout;
    layout.name = "layout";
    layout.read = note("layout ");
    table.AddXmlStep(layout);
    table.Declare("steps", GaugeEntry(
                               kAttributeInt, [](const Gauge& g) { return AttributeValue(g.steps); },
                               [](Gauge& g, const AttributeValue& v) { g.steps = v; }),
                  XmlForm::kInteger, std::nullopt, note("steps "), 1);

    ASSERT_NE(table.FindAttribute("steps"), nullptr);
    EXPECT_EQ(table.FindAttribute("layout"), nullptr);
    ASSERT_EQ(table.xmlSteps.size(), 3u);
    EXPECT_EQ(table.xmlSteps[0].xmlDefault->Kind(), kAttributeDouble);
    EXPECT_FALSE(table.xmlSteps[2].xmlDefault);

    const auto document = xml_tools::CreateDocumentFromString("<gauge/>", false);
    DeclarativeUI::SShared shared;
    XmlAttributeReader reader(document->root, nullptr, shared);
    Gauge gauge(table);
    // Without a group argument, "steps" is left out, because it was declared in group 1.
    table.ReadXml(gauge, reader);
    EXPECT_EQ(journal, "level layout ");
    journal.clear();
    table.ReadXml(gauge, reader, 1);
    EXPECT_EQ(journal, "steps ");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
