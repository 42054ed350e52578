/*
 * Checks separators as the UI builder makes them from XML, then clones them the way a column does.
 * SeparatorTree builds a document at a chosen scale and keeps a thrown message in `error`, so
 * tests look at that text before they use a separator. The copy tests follow the order a caller
 * needs: Clone, set mIndex, then CopyFrom.
 */
#include "duvezezorizido/src/MultiColumnBrowser/MCBSeparator.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Separators built from XML into a 400 x 300 root view at a GUI scale.
struct SeparatorTree
{
    SeparatorTree(const std::string& xml, float scale)
        : document(xml_tools::CreateDocumentFromString("<components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + xml +
                                                           "</components>",
                                                       false)),
          builder(nullptr, nullptr, &root, 0)
    {
        // Scale, size and generator are in place before the build, so the components are created
        // against them.
        root.GetOwnRenderContext().scale = scale;
        root.SetSize(400, 300);
        builder.shared.rootComponent = &root;
        builder.shared.parameterControllerGenerator = &generator;
        // A refused attribute ends the build with a CException; keeping its message lets one test
        // expect the failure and the others rule it out.
        try {
            builder.BuildChildComponents(document->root, root, 0);
        } catch (const CException& thrown) {
            error = testsupport::MessageOf(thrown);
        }
    }
    MCBSeparator& Separator(const std::string& name)
    {
        // An unknown name throws from at() and another component type from the cast, so a wrong
        // lookup ends the test instead of giving a null.
        return dynamic_cast<MCBSeparator&>(*builder.shared.components.at(name));
    }

    // Members are destroyed in reverse order, so the builder goes before the root and the
    // generator it points to.
    widgettest::FakeGenerator generator;
    ViewComp root{"Root"};
    std::unique_ptr<xml_tools::XmlDocument> document;
    UIBuilder builder;
    std::string error;
};

} // namespace

TEST(MCBSeparator, ReadsItsColumnNamesAndOrientation)
{
    SeparatorTree tree(R"(<mcbseparator title="Sep" list-names="Types;;Presets;" is-vertical="true")"
                       R"( x="0" y="0" w="100" h="1"/>)"
                       R"(<mcbseparator title="Row" list-names="Presets" x="0" y="0" w="100" h="1"/>)",
                       1.0f);
    ASSERT_EQ(tree.error, "");
    // The empty stretch between the semicolons and the one after the last add no names.
    EXPECT_EQ(tree.Separator("Sep").mListNames, (std::vector<std::string>{"Types", "Presets"}));
    EXPECT_TRUE(tree.Separator("Sep").mIsVertical);
    // Without the attribute the orientation falls back to false.
    EXPECT_FALSE(tree.Separator("Row").mIsVertical);
}

TEST(MCBSeparator, WithoutColumnNamesIsAcceptedAndLogged)
{
    // The message is written while the tree is built, so the capture has to exist first.
    testsupport::LogCapture capture("GUI debug\n");
    SeparatorTree tree(R"(<mcbseparator title="Lone" x="0" y="0" w="100" h="1"/>)", 1.0f);
    ASSERT_EQ(tree.error, "");
    EXPECT_TRUE(tree.Separator("Lone").mListNames.empty());
    if (testsupport::LogCapture::Active("GUI", 0)) {
        const std::vector<std::string> lines =
            capture.Matching(0, "Mandatory attribute list-names not found or is empty for component : Lone");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("GUI"), std::string::npos) << lines[0];
    }
}

TEST(MCBSeparator, RefusesAnOrientationThatIsNoBool)
{
    SeparatorTree tree(R"(<mcbseparator title="Sep" list-names="A" is-vertical="yes" x="0" y="0" w="9" h="1"/>)",
                       1.0f);
    // "yes" is not one of the accepted words, so reading it throws and the tree keeps the message.
    EXPECT_NE(tree.error, "");
}

TEST(MCBSeparator, CopiesStackAfterEachRowUnderTheTemplatesNames)
{
    // A template 1 high at scale 2 (2 after scaling) after items 40 high.
    SeparatorTree tree(R"(<mcbseparator title="Sep" list-names="A" bg-color="FF102030")"
                       R"( x="3" y="200" w="100" h="1"/>)",
                       2.0f);
    ASSERT_EQ(tree.error, "");
    const MCBSeparator& declared = tree.Separator("Sep");
    // The browser's column template: the template's name and scaled bounds.
    std::unique_ptr<MCBSeparator> columnTemplate = declared.Clone();
    EXPECT_EQ(columnTemplate->GetComponentName(), "tmp");
    EXPECT_TRUE(columnTemplate->mListNames.empty());
    // With -1 items per row the item sizes are not used, and index -1 leaves the name without a
    // suffix.
    columnTemplate->CopyFrom(declared, -1, 0.0f, 0.0f, -1);
    EXPECT_EQ(columnTemplate->GetComponentName(), "Sep");

    const std::vector<int> expectedY = {40, 82, 124};
    for (std::uint64_t row = 0; row < expectedY.size(); ++row) {
        SCOPED_TRACE(row);
        std::unique_ptr<MCBSeparator> copy = declared.Clone();
        // Set before CopyFrom, which places the copy by mIndex; the index argument alone would
        // leave all three at row 0.
        copy->mIndex = row;
        copy->CopyFrom(declared, static_cast<std::int64_t>(row), 40.0f, 200.0f, 1);
        // The template is 1 high and 2 after scaling, so the rows end at 40, 80 + 2 and 120 + 4.
        EXPECT_EQ(copy->getY(), expectedY[row]);
        EXPECT_EQ(copy->getHeight(), 2);
        EXPECT_EQ(copy->GetComponentName(), "Sep_" + std::to_string(row));
        EXPECT_EQ(copy->GetCurrentDrawables().GetBackgroundColour(), 0xFF102030u);
    }
    std::unique_ptr<MCBSeparator> seventh = declared.Clone();
    // Row 7 needs no rows before it: the place and name follow from the index alone.
    seventh->mIndex = 7;
    seventh->CopyFrom(declared, 7, 40.0f, 200.0f, 1);
    EXPECT_EQ(seventh->GetComponentName(), "Sep_7");
}

TEST(MCBSeparator, ACopyTakesTheTemplatesOrientation)
{
    SeparatorTree tree(R"(<mcbseparator title="V" list-names="A" is-vertical="1" x="0" y="0" w="2" h="30"/>)"
                       R"(<mcbseparator title="H" list-names="A" x="0" y="0" w="90" h="2"/>)",
                       1.0f);
    ASSERT_EQ(tree.error, "");
    MCBSeparator& vertical = tree.Separator("V");
    MCBSeparator& horizontal = tree.Separator("H");
    // Here a declared separator is the target, showing that CopyFrom replaces an orientation
    // already set. mIndex stays 0 while the name takes the 3.
    horizontal.CopyFrom(vertical, 3, 30.0f, 50.0f, 2);
    EXPECT_TRUE(horizontal.mIsVertical);
    EXPECT_EQ(horizontal.GetComponentName(), "V_3");
    // A clone of the changed separator carries the orientation it took over, not the one its XML
    // gave.
    std::unique_ptr<MCBSeparator> copy = horizontal.Clone();
    EXPECT_TRUE(copy->mIsVertical);
}

} // namespace Vellmar::DuveZezorizIdo
