/*
 * Checks how slider attributes are read from XML, and which texts are refused. Most tests hand one
 * element to a Reader, which parses it, fills a fresh ISliderAttribute through ReadFromXml and
 * lets the test compare fields. Failing elements take the same path, but the thrown message is
 * compared instead of the record. The parsers for snap texts and mouse modifiers are also called
 * directly, without any XML.
 */
#include "duvezezorizido/src/widgets/sliders/ISliderAttribute.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Keeps the parsed document and the widget tree as members, so a test can go on using
// document->root and the shared state after Read has returned. A further Read replaces the
// document, and nodes taken from the earlier one must not be used any more.
struct Reader
{
    // The record read from one element.
    ISliderAttribute Read(const std::string& element)
    {
        document = xml_tools::CreateDocumentFromString(element, false);
        ISliderAttribute record;
        ISliderAttribute::ReadFromXml(document->root, tree.builder.shared, record);
        return record;
    }
    // Runs the same Read and drops the record, so an error row goes through exactly the path of a
    // good element.
    std::string Error(const std::string& element)
    {
        return testsupport::ThrownMessage([&] { Read(element); });
    }

    widgettest::Tree tree{""};
    std::unique_ptr<xml_tools::XmlDocument> document;
};

// An empty element has to yield a usable record. The two sensitivities are tied: 0.004 / 16 =
// 0.00025. The value -1 stands for "not declared" in mappingPrecision and automaticResetMs, while
// the reset value uses an empty optional because every float could be a real one.
TEST(ISliderAttribute, DefaultsWhenNothingIsDeclared)
{
    Reader reader;
    const ISliderAttribute record = reader.Read(R"(<slider/>)");
    EXPECT_EQ(record.orientation, 0);
    EXPECT_FLOAT_EQ(record.sensitivity, 0.004f);
    EXPECT_FLOAT_EQ(record.fineSensitivity, 0.00025f);
    EXPECT_TRUE(record.fineTune);
    EXPECT_TRUE(record.unboundedDrag);
    EXPECT_TRUE(record.sliderTooltip);
    EXPECT_EQ(record.wheelItemsOffset, 1);
    EXPECT_FLOAT_EQ(record.discreteWheelStep, 0.1f);
    EXPECT_EQ(record.dragReleasePos, DragReleasePos::Click);
    EXPECT_EQ(record.snapToPrecision, SnapToPrecision::All);
    EXPECT_FALSE(record.customMappingDeclared);
    EXPECT_FALSE(record.precisionDeclared);
    EXPECT_FALSE(record.customResetValue.has_value());
    EXPECT_EQ(record.mappingPrecision, -1);
    EXPECT_EQ(record.automaticResetMs, -1);
}

// Booleans are accepted both as "true" and as a number. With mapping-min -12 and mapping-max 12
// and no mapping named, the midpoint 0.5 maps to -12 + 0.5 x 24 = 0.
TEST(ISliderAttribute, ReadsTheDeclaredValues)
{
    Reader reader;
    const ISliderAttribute record = reader.Read(
        R"(<slider horizontal="true" reverse="1" sensitivity="0.008" use-wheel="1" drag-release-pos="clip-to-bounds"
                   snap-to-precision="main" mapping-min="-12" mapping-max="12" custom-reset-value="0.25"
                   automatic-reset-ms="100" hover-animation="2" show-standard-tooltip="Gain @ dB"/>)");
    EXPECT_EQ(record.orientation, 1);
    EXPECT_TRUE(record.reverse);
    EXPECT_FLOAT_EQ(record.sensitivity, 0.008f);
    EXPECT_FLOAT_EQ(record.fineSensitivity, 0.0005f); // sensitivity / 16 when not declared
    EXPECT_TRUE(record.useWheel);
    EXPECT_EQ(record.dragReleasePos, DragReleasePos::ClipToBounds);
    EXPECT_EQ(record.snapToPrecision, SnapToPrecision::Main);
    EXPECT_TRUE(record.customMappingDeclared);
    EXPECT_FLOAT_EQ(record.mapping.minValue, -12.0f);
    EXPECT_FLOAT_EQ(record.mapping.maxValue, 12.0f);
    EXPECT_FLOAT_EQ(record.mapping.NormalizedToValue(0.5f), 0.0f); // linear
    ASSERT_TRUE(record.customResetValue.has_value());
    EXPECT_FLOAT_EQ(*record.customResetValue, 0.25f);
    EXPECT_EQ(record.automaticResetMs, 100);
    EXPECT_TRUE(record.hoverAnimation); // any non-zero value is on
    EXPECT_EQ(record.standardTooltipText, "Gain @ dB");
}

// A declared precision is not copied to the fine one, which keeps -1 so that later code can still
// tell that it was left out.
TEST(ISliderAttribute, PrecisionAloneLeavesTheFinePrecisionUnset)
{
    Reader reader;
    const ISliderAttribute record = reader.Read(R"(<slider mapping-precision="2"/>)");
    EXPECT_TRUE(record.precisionDeclared);
    EXPECT_EQ(record.mappingPrecision, 2);
    EXPECT_EQ(record.mappingFinePrecision, -1);
}

TEST(ISliderAttribute, SnapToPrecisionTexts)
{
    EXPECT_EQ(ParseSnapToPrecision("1"), SnapToPrecision::All);
    EXPECT_EQ(ParseSnapToPrecision("all"), SnapToPrecision::All);
    EXPECT_EQ(ParseSnapToPrecision("0"), SnapToPrecision::None);
    EXPECT_EQ(ParseSnapToPrecision("none"), SnapToPrecision::None);
    EXPECT_EQ(ParseSnapToPrecision("features"), SnapToPrecision::Features);
}

TEST(ISliderAttribute, MalformedDeclarationsThrowTheirTexts)
{
    struct Row
    {
        const char* element;
        const char* message;
    };
    // Minimum and maximum are required together, and naming a mapping requires them too. The x
    // delimiter of the second row is needed because its text contains a parenthesis followed by a
    // quote, which would end a plain raw string. Snap texts are case-sensitive, and the release
    // position message starts with the element's own name.
    const Row rows[] = {
        {R"(<slider mapping-max="1"/>)", "Attribute (mapping-min) required not defined"},
        {R"x(<slider mapping="Exp(3)"/>)x", "Attribute (mapping-min) required not defined"},
        {R"(<slider mapping-min="0"/>)", "Attribute (mapping-max) required not defined"},
        {R"(<slider snap-to-precision="ALL"/>)", "Unknown value for snap-to-precision: ALL"},
        {R"(<softknob drag-release-pos="centre"/>)", "softknob: unknown drag-release-pos : 'centre'"},
    };
    Reader reader;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        EXPECT_EQ(reader.Error(row.element), row.message);
    }
}

// The second read uses the same Reader, which shows that "middle" does not carry over: a missing
// attribute leaves the record's default, Click.
TEST(ISliderAttribute, StyleNodeGivesNothingForAnAbsentReleasePosition)
{
    Reader reader;
    EXPECT_EQ(reader.Read(R"(<slider drag-release-pos="middle"/>)").dragReleasePos, DragReleasePos::Middle);
    EXPECT_EQ(reader.Read(R"(<slider/>)").dragReleasePos, DragReleasePos::Click);
}

TEST(ISliderAttribute, MouseModifierTexts)
{
    struct Row
    {
        const char* text;
        int flags;
    };
    // Flags are joined by OR: ctrl 0x02 and left 0x10 give 0x12. "any" clears what stands before
    // it, so shift+any+alt keeps just 0x04, and "cmd" gives the same bit as "ctrl".
    const Row rows[] = {
        {"ctrl+left", 0x12}, {"shift+any+alt", 0x04}, {"cmd", 0x02}, {"right+middle", 0x60}, {"any", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseMouseModifiers(row.text), row.flags);
    }
    // A trailing plus leaves an empty last part, which is rejected like any unknown word. Case
    // matters here as well.
    EXPECT_EQ(testsupport::ThrownMessage([] { ParseMouseModifiers("ctrl+"); }), "unknown mouse modifier ''");
    EXPECT_EQ(testsupport::ThrownMessage([] { ParseMouseModifiers("Ctrl"); }), "unknown mouse modifier 'Ctrl'");
    EXPECT_EQ(testsupport::SourceNameOf(testsupport::ThrownSource([] { ParseMouseModifiers("Ctrl"); })),
              "duvezezorizido/src/widgets/sliders/ISlider");
}

TEST(ISliderAttribute, ModifierAttributeFallsBackToTheDefault)
{
    Reader reader;
    reader.Read(R"(<slider mod="alt+right" empty=""/>)");
    DeclarativeUI::SShared& shared = reader.tree.builder.shared;
    // alt 0x04 and right 0x20 make 0x24. An empty attribute counts as an absent one, so both give
    // back the default 7 rather than an error.
    EXPECT_EQ(ReadMouseModifiersAttribute("mod", reader.document->root, nullptr, 7, shared), 0x24);
    EXPECT_EQ(ReadMouseModifiersAttribute("empty", reader.document->root, nullptr, 7, shared), 7);
    EXPECT_EQ(ReadMouseModifiersAttribute("absent", reader.document->root, nullptr, 7, shared), 7);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
