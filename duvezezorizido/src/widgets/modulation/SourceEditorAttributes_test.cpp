/*
 * Parses a one-element XML string into SourceEditorAttributes and compares the resulting fields,
 * or the message of the thrown CException, with fixed values. A fixture takes the attribute text
 * and keeps the document and the builder whose shared state resolves named constants. Each test
 * then reads the attributes for three sources, through Read when parsing must succeed and through
 * Error when it must fail.
 */
#include "duvezezorizido/src/widgets/modulation/SourceEditorAttributes.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Members are built in declaration order, so root exists before builder receives its address. Keep
// root and document above builder.
struct SourceEditorAttributesFixture
{
    // The text is pasted into the tag as it is, so it must bring its own quotes and the spaces
    // between attributes.
    explicit SourceEditorAttributesFixture(const std::string& attributes)
        : document(xml_tools::CreateDocumentFromString("<e " + attributes + "/>", false)),
          builder(nullptr, nullptr, &root, 0)
    {
        // Lets the list attributes use a name inside an expression, as in "TWO - 1", which gives
        // 1.
        builder.shared.numericConstants["TWO"] = 2.0;
    }
    SourceEditorAttributes Read(uint32_t nbSources)
    {
        return SourceEditorAttributes(document->root, "E", builder.shared, nbSources);
    }
    // The CException's message without its source (kept in thrownSource); empty when none.
    std::string Error(uint32_t nbSources)
    {
        // The result of Read is dropped because only the exception matters here. An exception of
        // another type is not caught and fails the test.
        try {
            Read(nbSources);
        } catch (const CException& error) {
            thrownSource = testsupport::SourceOf(error);
            return testsupport::MessageOf(error);
        }
        return {};
    }
    SmartComponent root{"Root"};
    std::unique_ptr<xml_tools::XmlDocument> document;
    UIBuilder builder;
    std::string thrownSource;
};

// The second colour has alpha 0x80, so the tests can tell a kept alpha from one forced to opaque.
constexpr const char* kThreeColours = R"(src-colors="0xFF102030,0x80405060,FF708090")";

TEST(SourceEditorAttributesTest, DefaultsForThreeSources)
{
    SourceEditorAttributesFixture fixture(kThreeColours);
    const SourceEditorAttributes a = fixture.Read(3);
    EXPECT_EQ(a.knobSize, 60);
    EXPECT_EQ(a.sidechainKnobSize, 30);
    EXPECT_EQ(a.spaceBetweenKnobs, 0);
    EXPECT_EQ(a.maxKnobPerRow, 4);
    EXPECT_EQ(a.bgMargin, 15);
    EXPECT_EQ(a.margin, 10);
    ASSERT_EQ(a.srcColors.size(), 3u);
    EXPECT_EQ(a.srcColors[1].getARGB(), 0x80405060u);
    EXPECT_EQ(a.srcColors[2].getARGB(), 0xFF708090u);
    EXPECT_TRUE(a.srcTooltips.empty());
    // Without src-displayed, every source is shown in index order.
    EXPECT_EQ(a.srcDisplayed, (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(a.srcBipolar, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(a.sidechainZoneBgColor.getARGB(), 0xFF2B2B2Bu);
}

TEST(SourceEditorAttributesTest, ListsAreExpressionsKeptInTheirLowByte)
{
    // TWO gives 2, 1.9 is cut to 1, and 258 is 256 + 2, so its low 8 bits leave 2. Repeated
    // entries stay in the list.
    SourceEditorAttributesFixture fixture(std::string(kThreeColours) +
                                          R"( src-displayed="TWO,0,1.9,258" src-bipolar="TWO - 1,TWO")"
                                          R"( src-tooltips="A,B,C" max-knob-per-row="255")");
    const SourceEditorAttributes a = fixture.Read(3);
    // 258 keeps 2; the matrix model skips entries at or above nS.
    EXPECT_EQ(a.srcDisplayed, (std::vector<uint8_t>{2, 0, 1, 2}));
    EXPECT_EQ(a.srcBipolar, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(a.IsBipolar(0));
    EXPECT_TRUE(a.IsBipolar(2));
    // Index 3 equals the size of srcBipolar; the bounds check in IsBipolar answers false before
    // the vector is read.
    EXPECT_FALSE(a.IsBipolar(3));
    EXPECT_EQ(a.srcTooltips, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(a.maxKnobPerRow, 255);
}

TEST(SourceEditorAttributesTest, RefusesWhatTheLayoutCannotServe)
{
    struct Case
    {
        std::string attributes;
        std::string error;
    };
    // Cases about other attributes include the three valid colours, since a missing colour list
    // raises its own error. The messages for "1/0" and "0 - 10^30" quote the expression as
    // written, not a computed value.
    const std::vector<Case> cases = {
        {R"(src-colors="0xFF102030,0xFF405060")",
         "[SourceEditorBase] must define a color for each source through the attribute src-colors"},
        {"", "[SourceEditorBase] must define a color for each source through the attribute src-colors"},
        {std::string(kThreeColours) + R"( src-tooltips="A,B")",
         "[SourceEditorBase] if defined, src-tooltips must declare a tooltip text for each source"},
        {std::string(kThreeColours) + R"( src-bipolar="0,3")", "[SourceEditorBase] source index 3 out of range"},
        {std::string(kThreeColours) + R"( src-bipolar="0,1/0")", "[SourceEditorBase] source index 1/0 is no integer"},
        {std::string(kThreeColours) + R"( src-displayed="0 - 10^30")",
         "[SourceEditorBase] source index 0 - 10^30 is no integer"},
        // Replaces the unhandled value 0, which divided by zero in the layout.
        {std::string(kThreeColours) + R"( max-knob-per-row="0")",
         "[SourceEditorBase] E: max-knob-per-row must be at least 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // A new fixture for each case keeps thrownSource from carrying over: it stays empty if
        // nothing is thrown, and the source check below then fails.
        SourceEditorAttributesFixture fixture(c.attributes);
        EXPECT_EQ(fixture.Error(3), c.error);
        EXPECT_EQ(testsupport::SourceNameOf(fixture.thrownSource),
                  "Vellmar::DuveZezorizIdo::SourceEditorAttributes::SourceEditorAttributes");
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
