/*
 * Feeds small XML elements to ParametersAttributes and checks which parameter ids, titles and
 * error texts come out. The fixture supplies a shared build context with a name-to-id table, a
 * controller generator and one predefined style, and each test adjusts that context before
 * reading. Reads go through the fixture's helpers, which keep the parsed documents for the rest of
 * the test. The last test carries the attributes on into a view and checks its entries, macro
 * controller, tooltip and MIDI assignment.
 */
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Carries its parameter id in its name, so a test can tell which id a controller was created for:
// id 9 gives "P9".
struct NamedController : DeclarativeUI::IParameterController
{
    explicit NamedController(int32_t id) : name("P" + std::to_string(id)) {}
    float GetValue() const override { return 0.0f; }
    const std::vector<std::string>& GetTextArray() const override { return items; }
    const std::string& GetName() const override { return name; }
    bool SetValue(float, bool) override { return true; }
    std::vector<std::string> items;
    std::string name;
};

// Uses only the id and ignores the component and the view, so a controller's name depends on
// nothing else.
struct NamedGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        return std::make_unique<NamedController>(id);
    }
};

struct NamedView : IViewControlled
{
    NamedView(NamedGenerator& generator, int32_t id, SmartComponent* component) : IViewControlled(&generator, id, component) {}
    void UpdateViewFromModel(int32_t) override {}
};

// A build context whose parameter names are Cutoff 7, Res 8, Env 9, Osc 1 21,
// Osc 2 22; a style "Pair" declares the titled parameters a and b.
class ParametersAttributesTest : public ::testing::Test
{
protected:
    // The lookup reads ids through this at call time, so names a test adds later are found too. An
    // unknown name yields 0xFFFFFFFF, which reads as -1 once held in an int32_t.
    ParametersAttributesTest()
    {
        shared.parameterControllerGenerator = &generator;
        shared.getParamId = [this](const std::string&, const std::string& name, bool&) {
            const auto found = ids.find(name);
            return found == ids.end() ? 0xFFFFFFFFu : found->second;
        };
        style = xml_tools::CreateDocumentFromString(
            "<style title=\"Pair\" param-tooltip-name=\"Both\"><multiple_params param=\"Cutoff\" title=\"a\"/>"
            "<multiple_params param=\"Res\" title=\"b\"/></style>",
            false);
        shared.predefinedStyles["Pair"] = style->root;
    }
    // The document goes into documents before its root is used, so node pointers taken from it
    // stay valid until the fixture is destroyed.
    ParametersAttributes Read(const std::string& xml)
    {
        documents.push_back(xml_tools::CreateDocumentFromString(xml, false));
        return ParametersAttributes(documents.back()->root, "Knob", shared, "param");
    }
    // Gives an empty string when nothing is thrown, so a missing error shows up as a failed
    // comparison. Exceptions other than CException pass through to the test.
    std::string ErrorOf(const std::string& xml)
    {
        try {
            Read(xml);
        } catch (const CException& exception) {
            return testsupport::MessageOf(exception);
        }
        return {};
    }

    std::map<std::string, uint32_t> ids{{"Cutoff", 7}, {"Res", 8}, {"Env", 9}, {"Osc 1", 21}, {"Osc 2", 22}};
    // Declared before shared, which holds its address, and so destroyed after it.
    NamedGenerator generator;
    DeclarativeUI::SShared shared;
    std::unique_ptr<xml_tools::XmlDocument> style;
    std::vector<std::unique_ptr<xml_tools::XmlDocument>> documents;
};

TEST_F(ParametersAttributesTest, BindingsResolveTheirNames)
{
    // A multi-param row needs this string constant to exist beforehand; without it the read
    // throws, as MalformedBindingsThrowTheirTexts checks.
    shared.AddStringConstant("PARAM_IDX", "0", false);
    // node, main id, ids, titles
    struct Row
    {
        std::string xml;
        int32_t paramId;
        std::vector<int32_t> paramIds;
        std::vector<std::string> titles;
    };
    // The text "12" is in no table and is taken as the id itself, while "Nope" ends as -1 because
    // strict mode is off. With several bindings the main id is the first of the list. The style
    // gives a=7 and b=8, and the node's own b replaces the 8, hence {7, 9}. The multi-param row
    // puts 1 and then 2 in place of PARAM_IDX and uses the resulting names as titles.
    const Row rows[] = {
        {"<knob param=\"Cutoff\"/>", 7, {}, {}},
        {"<knob param=\"12\"/>", 12, {}, {}},
        {"<knob param=\"Nope\"/>", -1, {}, {}},
        {"<knob><multiple_params param=\"Env\"/><params><multiple_params param=\"Res\"/></params></knob>", 9, {9, 8}, {}},
        {"<knob predefined-style=\"Pair\"><multiple_params param=\"Env\" title=\"b\"/></knob>", 7, {7, 9}, {"a", "b"}},
        {"<knob multi-param=\"Osc PARAM_IDX\" param-idx-min=\"1\" param-idx-max=\"2\"/>", 21, {21, 22},
         {"Osc 1", "Osc 2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        const ParametersAttributes attributes = Read(row.xml);
        EXPECT_EQ(attributes.paramId, row.paramId);
        EXPECT_EQ(attributes.paramIds, row.paramIds);
        EXPECT_EQ(attributes.paramTitles, row.titles);
        EXPECT_EQ(attributes.generator, &generator);
    }
}

TEST_F(ParametersAttributesTest, ARangeEndingAtTheLargestIntEnds)
{
    shared.AddStringConstant("PARAM_IDX", "0", false);
    // In strict mode an unknown name throws, so an index outside the two names added below would
    // fail the read. The upper bound is the largest int32_t, where stepping an int index once more
    // would overflow.
    shared.strictParameters = true;
    ids["Osc 2147483646"] = 30;
    ids["Osc 2147483647"] = 31;
    const ParametersAttributes attributes =
        Read("<knob multi-param=\"Osc PARAM_IDX\" param-idx-min=\"2147483646\" param-idx-max=\"2147483647\"/>");
    EXPECT_EQ(attributes.paramIds, (std::vector<int32_t>{30, 31}));
    EXPECT_EQ(shared.constants["PARAM_IDX"], "2147483647");
}

// A bound no int holds is held at int's limit, and a range of more
// parameters than a widget shows is refused before any is bound.
TEST_F(ParametersAttributesTest, ARangeTooLargeIsRefused)
{
    shared.AddStringConstant("PARAM_IDX", "0", false);
    // The counts are max - min + 1 after the bounds are limited. In the first row -2147483649
    // becomes -2147483648, and 1144 + 2147483648 + 1 is 2147484793. In the second the maximum
    // becomes 2147483647, giving 2147483649. Neither count fits an int32_t.
    const std::pair<std::string, std::string> rows[] = {
        {"param-idx-min=\"-2147483649\" param-idx-max=\"1144\"",
         "multi-param range of 2147484793 parameters too big (max 65536)"},
        {"param-idx-min=\"-1\" param-idx-max=\"99999999999\"",
         "multi-param range of 2147483649 parameters too big (max 65536)"},
        {"param-idx-min=\"1\" param-idx-max=\"65537\"", "multi-param range of 65537 parameters too big (max 65536)"},
    };
    for (const auto& [bounds, error] : rows) {
        SCOPED_TRACE(bounds);
        EXPECT_EQ(ErrorOf("<knob multi-param=\"Osc PARAM_IDX\" " + bounds + "/>"), error);
    }
    // Exactly 65536 is still accepted. The parameter text is the bare index here, so each one
    // resolves as a number and needs no entry in ids.
    EXPECT_EQ(
        Read("<knob multi-param=\"PARAM_IDX\" param-idx-min=\"1\" param-idx-max=\"65536\"/>").paramIds.size(),
        65536u);
    EXPECT_EQ(shared.numericConstants["PARAM_MIN"], 1);
    // The minimum is limited to 2147483647 and so lies above the maximum of 0. Such a range does
    // not throw, and PARAM_MIN still receives the limited value.
    Read("<knob multi-param=\"PARAM_IDX\" param-idx-min=\"2147483648\" param-idx-max=\"0\"/>");
    EXPECT_EQ(shared.numericConstants["PARAM_MIN"], 2147483647);
}

TEST_F(ParametersAttributesTest, MalformedBindingsThrowTheirTexts)
{
    // Must run before the constant is added below, since shared keeps it for the rest of the test.
    EXPECT_EQ(ErrorOf("<knob multi-param=\"Osc PARAM_IDX\" param-idx-min=\"1\" param-idx-max=\"2\"/>"),
              "PARAM_IDX need to be defined as string when using multi-param");
    shared.AddStringConstant("PARAM_IDX", "0", false);
    // The title rules differ by place: a node may reuse a title of its style to replace that
    // binding, but two bindings on the node itself may not share one, and a titled binding may not
    // follow an untitled one.
    const std::pair<std::string, std::string> rows[] = {
        {"<knob multi-param=\"Osc PARAM_IDX\" param-idx-max=\"2\"/>", "Attribute (param-idx-min) required not defined"},
        {"<knob><multiple_params param=\"Env\"/><multiple_params param=\"Res\" title=\"a\"/></knob>",
         "Component Knob : You cannot add multiple_params with a title after multiple_params without title."},
        {"<knob predefined-style=\"Pair\"><multiple_params param=\"Env\" title=\"c\"/>"
         "<multiple_params param=\"Res\" title=\"c\"/></knob>",
         "Component Knob : There are multiple_params nodes sharing the same title, this seems to be a typo."},
        {"<knob><multiple_params title=\"a\"/></knob>", "Attribute (param) required not defined"},
    };
    for (const auto& [xml, message] : rows) {
        SCOPED_TRACE(xml);
        EXPECT_EQ(ErrorOf(xml), message);
    }
    // Turned on last, because the same unknown name gives -1 without it.
    shared.strictParameters = true;
    EXPECT_EQ(ErrorOf("<knob param=\"Nope\"/>"), "Param id not found Nope");
}

TEST_F(ParametersAttributesTest, ApplyingRebindsTheViewAndSetsItsTooltip)
{
    // Declared before the view that is given its address, so it is destroyed after the view.
    SmartComponent widget("Knob");
    NamedView view(generator, 7, &widget);
    // The node names no tooltip, so "Both" comes from the style, while the colour is read as
    // hexadecimal. Both "0" and "false" turn a flag off.
    documents.push_back(xml_tools::CreateDocumentFromString(
        "<knob predefined-style=\"Pair\" macro-param-id=\"Env\" param-tooltip-color=\"FF102030\" "
        "param-tooltip=\"0\" param-tooltip-popup=\"1\" param-tooltip-desc=\"false\"/>",
        false));
    const xml_tools::Node* node = documents.back()->root;
    const ParametersAttributes attributes(node, "Knob", shared, "param");
    EXPECT_FALSE(attributes.paramTooltip);
    EXPECT_EQ(attributes.paramTooltipPopup, 1);
    EXPECT_FALSE(attributes.paramTooltipDescription);
    // The view starts with the single id 7 and must end with the style's two bindings, 7 and 8.
    // Env resolves to 9, so the macro controller is "P9".
    ApplyParametersAttributes(node, "Knob", shared, attributes, view, true);
    ASSERT_EQ(view.GetEntries().size(), 2u);
    EXPECT_EQ(view.GetParamIdFromIdx(1), 8);
    ASSERT_NE(view.macroController, nullptr);
    EXPECT_EQ(view.macroController->GetName(), "P9");
    EXPECT_EQ(view.tooltipName, "Both");
    EXPECT_EQ(view.tooltipColour, 0xFF102030u);

    MidiAssignable::Init(view, nullptr, &widget);
    EXPECT_EQ(view.GetEntries()[1].midiAssignable.view, &widget);
    // Compares the whole what() text, including the source suffix, unlike the tests that use
    // ErrorOf. ADD_FAILURE keeps a call that does not throw from passing unnoticed.
    try {
        MidiAssignable::Init(view, nullptr, nullptr);
        ADD_FAILURE() << "no throw";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.what(), "Cannot have a parent null(Vellmar::DuveZezorizIdo::MidiAssignable::Init:25)");
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
