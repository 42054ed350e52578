#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/LoopCopies.h"

#include "basictools/testing/TestSupport.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using testsupport::ThrownMessage;

// A builder without root that reads style sections given as text.
struct Styles
{
    explicit Styles(int syntaxVersion = 1) : builder(nullptr, nullptr, nullptr, 0)
    {
        builder.shared.SetSyntaxVersion(syntaxVersion);
    }

    // Reads "<predefined-styles>" + definitions + "</predefined-styles>".
    void Read(const std::string& definitions)
    {
        documents.push_back(
            xml_tools::CreateDocumentFromString("<predefined-styles>" + definitions + "</predefined-styles>", false));
        builder.BuildPredefinedStylesNode(documents.back()->root);
    }
    // The style's attribute, "-" when it has none.
    std::string Value(const std::string& style, const char* name) const
    {
        const xml_tools::Node* element = builder.shared.predefinedStyles.at(style);
        const xml_tools::Attribute* attribute = xml_tools::FindAttribute(element, name);
        return attribute ? std::string(attribute->value(), attribute->value_size()) : "-";
    }
    bool Has(const std::string& style) const { return builder.shared.predefinedStyles.count(style) != 0; }

    UIBuilder builder;
    std::vector<std::unique_ptr<xml_tools::XmlDocument>> documents;
};

TEST(UIBuilderStyles, InheritanceFlattensChainsAtDefinition)
{
    Styles styles;
    styles.Read(R"(<predefined-style title="A" x="10" w="1"><look id="a"/></predefined-style>
                   <predefined-style title="B:A" y="5" w="2"><look id="b"/></predefined-style>
                   <predefined-style title="C:B" w="3" z="7"/>)");
    struct Row
    {
        const char* style;
        const char* attribute;
        const char* value;
    };
    const Row rows[] = {
        {"A", "x", "10"}, {"A", "y", "-"},  {"A", "title", "A"}, {"B", "x", "10"}, {"B", "y", "5"},
        {"B", "w", "2"},  {"B", "title", "-"}, {"C", "x", "10"}, {"C", "y", "5"}, {"C", "w", "3"},
        {"C", "z", "7"},  {"C", "title", "-"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.style) + "." + row.attribute);
        EXPECT_EQ(styles.Value(row.style, row.attribute), row.value);
    }
    // The base's children come first; the definition keeps no attribute.
    const xml_tools::Node* c = styles.builder.shared.predefinedStyles.at("C");
    std::vector<std::string> looks;
    for (const xml_tools::Node* look = c->first_node("look"); look; look = look->next_sibling("look"))
        looks.push_back(xml_tools::GetRequiredAttribute(look, "id"));
    EXPECT_EQ(looks, (std::vector<std::string>{"a", "b"}));
    const xml_tools::Node* definitionOfB = styles.documents[0]->root->first_node()->next_sibling();
    EXPECT_EQ(definitionOfB->first_attribute(), nullptr);
    // A node naming a style reads what it lacks from it.
    const auto node = xml_tools::CreateDocumentFromString(R"(<label predefined-style="C" x="1"/>)", false);
    const xml_tools::Node* style = styles.builder.shared.GetStyleNode(node->root);
    EXPECT_EQ(GetNodeAttributeAsString("x", node->root, style, ""), "1");
    EXPECT_EQ(GetNodeAttributeAsString("y", node->root, style, ""), "5");
}

TEST(UIBuilderStyles, DefinitionFailuresAndWhatStaysDefined)
{
    struct Row
    {
        const char* definitions;
        const char* error;
    };
    const Row rows[] = {
        {R"(<predefined-style title="B:A"/>)", "Style    A not found in predefined styles so B can't inherits from"},
        {R"(<predefined-style title="A"/><predefined-style title="A"/>)",
         "Style    A already found    in predefined styles"},
        {R"(<predefined-style title="A"/><predefined-style title="A:A"/>)",
         "Style    A already found    in predefined styles"},
        {R"(<predefined-style x="1"/>)", "Attribute (title) required not defined"},
        {R"(<style title="S"/>)", "predefined-styles    - Node not existing    style"},
        {R"(<if><predefined-style title="S"/></if>)", "if: Attribute (constant) required not defined"},
        {R"(<if constant="2"/>)", "<if>: constant must evaluate to 0 or 1."},
        {R"(<if constant="-1" positive_or_negative="1"/>)", "<if>: constant must evaluate to 0 or 1."},
        {R"(<predef-xml-file/>)", "Attribute (filename) required not defined"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.definitions);
        Styles styles;
        styles.Read(R"(<predefined-style title="Before"/>)");
        EXPECT_EQ(ThrownMessage([&] { styles.Read(row.definitions); }), row.error);
        EXPECT_TRUE(styles.Has("Before"));
    }
}

TEST(UIBuilderStyles, ConditionalDefinitions)
{
    struct Row
    {
        const char* condition;
        bool defined;
    };
    const Row rows[] = {
        {R"(constant="1")", true},
        {R"(constant="0")", false},
        {R"(constant="1.9")", true},
        {R"(constant="ON")", true},
        {R"(constant="ON - 1")", false},
        {R"(constant="2" positive_or_negative="0")", true},
        {R"(constant="${FLAG}")", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.condition);
        Styles styles(2);
        styles.builder.shared.numericConstants["ON"] = 1.0;
        styles.builder.shared.AddStringConstant("FLAG", "ON", false);
        styles.Read(std::string("<if ") + row.condition + R"(><predefined-style title="S"/></if>)");
        EXPECT_EQ(styles.Has("S"), row.defined);
    }
}

TEST(UIBuilderStyles, TitlesTakeTheDocumentsConstants)
{
    Styles braced(2);
    braced.builder.shared.AddStringConstant("NAME", "Knob", false);
    braced.Read(R"(<predefined-style title="${NAME}Base"/><predefined-style title="${NAME}:${NAME}Base"/>)");
    EXPECT_TRUE(braced.Has("KnobBase"));
    EXPECT_TRUE(braced.Has("Knob"));
    EXPECT_EQ(ThrownMessage([&] { braced.Read(R"(<predefined-style title="${MISSING}"/>)"); }),
              "In string \"${MISSING}\", constant not found: MISSING");

    Styles bare;
    bare.builder.shared.AddStringConstant("NAME", "Knob", false);
    bare.Read(R"(<predefined-style title="NAME"/>)");
    EXPECT_TRUE(bare.Has("Knob"));
    // Removing takes the title as written, not split at its colon.
    const auto removal = xml_tools::CreateDocumentFromString(R"(<predefined-style title="NAME"/>)", false);
    bare.builder.RemovePredefinedStyle(removal->root);
    EXPECT_FALSE(bare.Has("Knob"));
    EXPECT_NO_THROW(bare.builder.RemovePredefinedStyle(removal->root));
}

TEST(UIBuilderStyles, CopiesTakeTheConstantsIntoTheirValues)
{
    const auto source = xml_tools::CreateDocumentFromString(R"(<for i="${I}" j="${J}" k="I">)"
                                                            R"(<predefined-style title="S${I}" x="I">)"
                                                            R"(text<inner v="${I}${I}"/></predefined-style></for>)",
                                                            false);
    DeclarativeUI::BasicShared shared;
    shared.constants = {{"I", "3"}};
    shared.SetSyntaxVersion(2);
    xml_tools::Document pool;
    const xml_tools::Node* braced = DeclarativeUI::CopyNodeWithConstants(pool, source->root, shared);
    const auto expected = xml_tools::CreateDocumentFromString(
        R"(<for i="3" j="${J}" k="I"><predefined-style title="S3" x="I">)"
        R"(<inner v="33"/></predefined-style></for>)",
        false);
    EXPECT_EQ(xml_tools::NodeToString(braced), xml_tools::NodeToString(expected->root));
    EXPECT_EQ(braced->parent(), nullptr);
    shared.SetSyntaxVersion(1);
    const xml_tools::Node* bare = DeclarativeUI::CopyNodeWithConstants(pool, source->root, shared);
    EXPECT_EQ(xml_tools::GetRequiredAttribute(bare, "k"), "3");
    EXPECT_EQ(xml_tools::GetRequiredAttribute(bare->first_node()->first_node(), "v"), "${3}${3}");
}

// A GUI file "gui_xml/main.xml" in a resources folder of its own, built into
// a 400 x 300 root.
struct StyledGui
{
    explicit StyledGui(const std::string& document) : builder(nullptr, nullptr, &root, 0)
    {
        root.setBounds(0, 0, 400, 300);
        path = resources.folder.MakeFile("gui_xml/main.xml", document);
        builder.shared.resourcesFolder = resources.folder.path + "/";
    }
    bool Build() { return builder.BuildUI(path, "", "", false, nullptr); }
    std::string Error() const { return builder.lastError.substr(0, builder.lastError.rfind('(')); }
    juce::Rectangle<int> Bounds(const std::string& name) const
    {
        const SmartComponent* widget = builder.FindNamedComponent(name);
        return widget ? widget->getBounds() : juce::Rectangle<int>(-1, -1, -1, -1);
    }

    guitest::ResourcesFolder resources;
    std::string path;
    SmartComponent root{"Root"};
    UIBuilder builder;
};

TEST(UIBuilderStyles, WidgetsTakeWhatTheyLackFromTheirStyle)
{
    StyledGui gui(R"(<rootnode>
        <predefined-styles>
            <predefined-style title="Box" x="5" y="6" w="30" h="40"/>
            <predefined-style title="Wide:Box" w="100"/>
        </predefined-styles>
        <components x="0" y="0" w="PW" h="PH">
            <label title="Plain" predefined-style="Box"/>
            <label title="Wide" predefined-style="Wide"/>
            <label title="Own" predefined-style="Wide" h="7"/>
        </components>
    </rootnode>)");
    ASSERT_TRUE(gui.Build()) << gui.builder.lastError;
    EXPECT_EQ(gui.Bounds("Plain"), juce::Rectangle<int>(5, 6, 30, 40));
    EXPECT_EQ(gui.Bounds("Wide"), juce::Rectangle<int>(5, 6, 100, 40));
    EXPECT_EQ(gui.Bounds("Own"), juce::Rectangle<int>(5, 6, 100, 7));
    // The styles point into documents released with the build.
    EXPECT_TRUE(gui.builder.shared.predefinedStyles.empty());
}

TEST(UIBuilderStyles, LoopsDefineOneBatchOfStylesPerIteration)
{
    StyledGui gui(R"(<rootnode syntax_version="2">
        <predefined-styles>
            <for src="n" from="1" to="2"><predefined-style title="Row${n}" x="0" y="${n}0" w="10" h="10"/></for>
            <for src="a" from="1" to="2">
                <for src="b" from="1" to="2"><predefined-style title="Cell${a}${b}" x="${a}${b}" y="0" w="5" h="5"/></for>
            </for>
        </predefined-styles>
        <components x="0" y="0" w="PW" h="PH">
            <label title="Second" predefined-style="Row2"/>
            <label title="Last" predefined-style="Cell22"/>
        </components>
    </rootnode>)");
    ASSERT_TRUE(gui.Build()) << gui.builder.lastError;
    EXPECT_EQ(gui.Bounds("Second"), juce::Rectangle<int>(0, 20, 10, 10));
    EXPECT_EQ(gui.Bounds("Last"), juce::Rectangle<int>(22, 0, 5, 5));
}

TEST(UIBuilderStyles, StyleFilesBringConstantsAndStyles)
{
    StyledGui gui(R"(<rootnode>
        <predefined-styles><predef-xml-file filename="gui_xml/styles.xml"/></predefined-styles>
        <components x="0" y="0" w="PW" h="PH"><label title="L" predefined-style="Inner"/></components>
    </rootnode>)");
    gui.resources.folder.MakeFile("gui_xml/styles.xml", R"(<rootnode>
        <constants><double name="SIDE" value="12"/></constants>
        <predefined-styles>
            <predef-xml-file filename="gui_xml/base.xml"/>
            <predefined-style title="Inner:Outer" w="SIDE" h="SIDE"/>
        </predefined-styles>
    </rootnode>)");
    gui.resources.folder.MakeFile("gui_xml/base.xml", R"(<rootnode><predefined-styles>
        <predefined-style title="Outer" x="2" y="3"/>
    </predefined-styles></rootnode>)");
    ASSERT_TRUE(gui.Build()) << gui.builder.lastError;
    EXPECT_EQ(gui.Bounds("L"), juce::Rectangle<int>(2, 3, 12, 12));
    EXPECT_EQ(gui.builder.shared.numericConstants.at("SIDE"), 12.0);
    EXPECT_TRUE(gui.builder.includedDocuments.empty());
    EXPECT_EQ(gui.builder.currentXmlPath, "");
}

TEST(UIBuilderStyles, IncludedFileFailures)
{
    struct Row
    {
        const char* file;
        const char* content;
        std::string error;
    };
    const Row rows[] = {
        {"gui_xml/none.xml", nullptr, "template-xml-file: File gui_xml/none.xml not found"},
        {"gui_xml/empty.xml", "", "Failed to read file "},
        {"gui_xml/newer.xml", R"(<rootnode syntax_version="2"/>)",
         "The file has an incompatible syntax version.\n  gui_xml/main.xml uses version 1.\n  gui_xml/newer.xml uses "
         "version 2.\n"},
        {"gui_xml/unknown.xml", R"(<rootnode><predefined-styles><knob/></predefined-styles></rootnode>)",
         "predefined-styles    - Node not existing    knob"},
        // A file that includes itself fails instead of being read without end.
        {"gui_xml/self.xml",
         R"(<rootnode><predefined-styles><predef-xml-file filename="gui_xml/self.xml"/></predefined-styles></rootnode>)",
         "template-xml-file: File gui_xml/self.xml includes itself"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        StyledGui gui(std::string(R"(<rootnode><predefined-styles><predef-xml-file filename=")") + row.file
                      + R"("/></predefined-styles><components/></rootnode>)");
        std::string error = row.error;
        if (row.content) {
            const std::string path = gui.resources.folder.MakeFile(row.file, row.content);
            if (error == "Failed to read file ")
                error += path;
        }
        EXPECT_FALSE(gui.Build());
        const std::string prefix = "[XML] Error on parse file gui_xml/main.xml : ";
        EXPECT_EQ(gui.Error(), prefix + error);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
