/*
 * Runs UIBuilder over whole XML documents written to a test resources folder, then checks the
 * component tree, the shared maps and the exact error text. A test creates a Gui, writes the
 * included files with File, and calls Build last, since the build reads those files. Widgets end
 * up under the Gui's root; when a build fails, Build returns false and the text is read back from
 * the builder's lastError. Table-driven tests make a new Gui for each row, so styles, names and
 * errors cannot leak from one case to the next.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Refuses shared component tags it does not know when asked to.
class StrictBuilder : public UIBuilder
{
public:
    StrictBuilder(SmartComponent* root, int slot) : UIBuilder(nullptr, nullptr, root, slot) {}
    // Asked about tags the builder does not recognise; a test that wants them refused has to clear
    // the flag before Build.
    bool AcceptUnknownSharedComponent(const xml_tools::Node* /*element*/) override { return acceptUnknown; }
    bool acceptUnknown = true;
};

// "gui_xml/main.xml" and the files it pulls in, in a resources folder of
// their own; built into a 400 x 300 root.
struct Gui
{
    explicit Gui(int slot = 0) : builder(&root, slot)
    {
        root.setBounds(0, 0, 400, 300);
        // The folder path carries no trailing separator, so it is added here.
        builder.shared.resourcesFolder = resources.folder.path + "/";
    }
    // The name is relative to the resources folder and must match the filename attribute that the
    // XML uses, such as "gui_xml/panel.xml".
    void File(const std::string& name, const std::string& content) { resources.folder.MakeFile(name, content); }
    bool Build(const std::string& main)
    {
        // The build gets the path MakeFile returns, while the expected messages name the document
        // relative to the resources folder, as gui_xml/main.xml.
        const std::string path = resources.folder.MakeFile("gui_xml/main.xml", main);
        return builder.BuildUI(path, "", "", false, nullptr);
    }
    // Cuts at the last parenthesis, not the first, because messages can hold their own: "Attribute
    // (title) required not defined" must survive whole. Without any parenthesis rfind gives npos
    // and the full text is returned.
    std::string Error() const { return builder.lastError.substr(0, builder.lastError.rfind('(')); }
    // The "(<source>:<line>)" that ends the error; empty without one.
    std::string Source() const
    {
        const size_t at = builder.lastError.rfind('(');
        return at == std::string::npos ? std::string() : builder.lastError.substr(at);
    }
    const SmartComponent* Child(const SmartComponent& parent, const std::string& name) const
    {
        return parent.FindChildByName(name, false);
    }

    // Declaration order matters: the builder is given the address of root, so root has to be
    // constructed before it and destroyed after it.
    guitest::ResourcesFolder resources;
    SmartComponent root{"Root"};
    StrictBuilder builder;
};

// The styles form a chain that must be defined base first, because a base is looked up at the
// moment the inheriting style is read. Local gives 4, 5, 10, 10; Derived replaces the width with
// PANEL_W, 120; Conditional replaces the height with 20, and exists only because its "if" constant
// evaluates to 1.
const char* const kPanelFile = R"(<rootnode>
    <constants><double name="PANEL_W" value="120"/></constants>
    <predefined-styles>
        <predef-xml-file filename="gui_xml/kept.xml"/>
        <predefined-style title="Local" x="4" y="5" w="10" h="10"/>
        <predefined-style title="Derived:Local" w="PANEL_W"/>
        <if constant="1"><predefined-style title="Conditional:Derived" h="20"/></if>
    </predefined-styles>
    <components x="10" y="20" w="200" h="100">
        <label title="Inside" predefined-style="Conditional"/>
        <label title="FromKept" predefined-style="Kept"/>
    </components>
    <actions/>
</rootnode>)";

const char* const kKeptFile = R"(<rootnode><predefined-styles>
    <predefined-style title="Kept" x="1" y="2" w="3" h="4"/>
</predefined-styles></rootnode>)";

// The text is inserted verbatim, so it must be well-formed XML. Top-level widgets given here
// become direct children of the Gui's root.
std::string MainWith(const std::string& components)
{
    return R"(<rootnode><components x="0" y="0" w="PW" h="PH">)" + components + "</components></rootnode>";
}

TEST(UIBuilderXmlFileComponents, BuildsTheFilesComponentsUnderItsTitle)
{
    Gui gui;
    gui.File("gui_xml/panel.xml", kPanelFile);
    gui.File("gui_xml/kept.xml", kKeptFile);
    ASSERT_TRUE(gui.Build(MainWith(R"(<xmlfile_component title="Panel" filename="gui_xml/panel.xml"/>)")))
        << gui.builder.lastError;
    const SmartComponent* panel = gui.builder.FindNamedComponent("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParentComponent(), &gui.root);
    // These are the bounds on the file's own components element, not on the element that includes
    // it.
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(10, 20, 200, 100));
    const SmartComponent* inside = gui.Child(*panel, "Inside");
    ASSERT_NE(inside, nullptr);
    // Position from Local, width from Derived and height from Conditional, so this one check
    // covers the whole inheritance chain.
    EXPECT_EQ(inside->getBounds(), juce::Rectangle<int>(4, 5, 120, 20));
    // Unlike its styles, the file's constants remain in the shared map after the file is done.
    EXPECT_EQ(gui.builder.shared.numericConstants.at("PANEL_W"), 120.0);
    EXPECT_EQ(gui.builder.currentXmlPath, "");
}

// The styles a file defines, inheriting ones included, are gone after its
// components; those of the style files it includes stay. (Removing by the
// definitions themselves failed on the first inheriting style, whose
// definition had handed its title over, so such a file did not build.)
TEST(UIBuilderXmlFileComponents, TheFilesOwnStylesAreRemovedAfterIt)
{
    struct Row
    {
        const char* style;
        const char* error;
    };
    const Row rows[] = {
        {"Local", "[XML] Error on parse file gui_xml/main.xml : Style Local not existing"},
        {"Derived", "[XML] Error on parse file gui_xml/main.xml : Style Derived not existing"},
        {"Conditional", "[XML] Error on parse file gui_xml/main.xml : Style Conditional not existing"},
        {"Kept", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        Gui gui;
        gui.File("gui_xml/panel.xml", kPanelFile);
        gui.File("gui_xml/kept.xml", kKeptFile);
        // Stops inside the predefined-style attribute; the row's style name and the closing quote
        // are appended at the call. The label comes after the panel, so it sees only the styles
        // that outlive the file.
        const std::string components = R"(<xmlfile_component title="Panel" filename="gui_xml/panel.xml"/>
            <label title="After" predefined-style=")";
        const bool built = gui.Build(MainWith(components + row.style + R"("/>)"));
        // A row without error text expects the build to succeed.
        EXPECT_EQ(built, row.error[0] == '\0');
        EXPECT_EQ(gui.Error(), row.error);
    }
}

// The component templates a file declares serve its own components only; one
// of the main document stays.
TEST(UIBuilderXmlFileComponents, TheFilesOwnTemplatesAreRemovedAfterIt)
{
    const char* const panel = R"(<rootnode>
        <templates><template id="cell"><label title="Cell" x="0" y="0" w="5" h="5"/></template></templates>
        <components x="0" y="0" w="50" h="50"><template:cell/></components>
    </rootnode>)";
    // Left open after the panel so that each half of the test can append a template use that is
    // read once the panel file has been finished.
    const char* const mainStart = R"(<rootnode>
        <templates><template id="row"><label title="Row" x="0" y="0" w="5" h="5"/></template></templates>
        <components x="0" y="0" w="PW" h="PH"><xmlfile_component title="Panel" filename="gui_xml/panel.xml"/>)";
    Gui kept;
    kept.File("gui_xml/panel.xml", panel);
    ASSERT_TRUE(kept.Build(std::string(mainStart) + "<template:row/></components></rootnode>"))
        << kept.builder.lastError;
    const SmartComponent* built = kept.builder.FindNamedComponent("Panel");
    ASSERT_NE(built, nullptr);
    // The panel can use its own template while it is being built; the second half shows that the
    // same template is unknown afterwards.
    EXPECT_NE(kept.Child(*built, "Cell"), nullptr);
    EXPECT_NE(kept.builder.FindNamedComponent("Row"), nullptr);

    Gui gone;
    gone.File("gui_xml/panel.xml", panel);
    EXPECT_FALSE(gone.Build(std::string(mainStart) + "<template:cell/></components></rootnode>"));
    EXPECT_NE(gone.Error().find("'cell' not found in the component template map"), std::string::npos) << gone.Error();
}

TEST(UIBuilderXmlFileComponents, ComponentsWithoutAttributesGoStraightIntoTheParent)
{
    Gui gui;
    gui.File("gui_xml/flat.xml", R"(<rootnode><components>
        <label title="Flat" x="1" y="1" w="5" h="5"/>
    </components></rootnode>)");
    ASSERT_TRUE(gui.Build(MainWith(R"(<xmlfile_component title="Group" filename="gui_xml/flat.xml"/>)")))
        << gui.builder.lastError;
    // With no attributes on the file's components element no container is made, so the including
    // title names nothing.
    EXPECT_EQ(gui.builder.FindNamedComponent("Group"), nullptr);
    const SmartComponent* flat = gui.builder.FindNamedComponent("Flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->getParentComponent(), &gui.root);

    // A second use of the same file repeats its widget names.
    Gui twice;
    twice.File("gui_xml/flat.xml", testsupport::ReadFile(gui.resources.folder.path + "/gui_xml/flat.xml"));
    // The titles G1 and G2 differ, so the clash comes from Flat inside the file: both uses would
    // register that one name.
    EXPECT_FALSE(twice.Build(MainWith(R"(<xmlfile_component title="G1" filename="gui_xml/flat.xml"/>
        <xmlfile_component title="G2" filename="gui_xml/flat.xml"/>)")));
    EXPECT_EQ(twice.Error(), "[XML] Error on parse file gui_xml/main.xml : Component Flat already found.");
}

TEST(UIBuilderXmlFileComponents, ElementFailures)
{
    struct Row
    {
        const char* element;
        const char* error;
        const char* source; // null: not checked
    };
    const Row rows[] = {
        {R"(<xmlfile_component title="P" filename="gui_xml/flat.xml"><label title="X"/></xmlfile_component>)",
         "XML File component P Should not have children",
         "Vellmar::DuveZezorizIdo::UIBuilder::BuildXMLFileComponentNode"},
        {R"(<xmlfile_component filename="gui_xml/flat.xml"/>)", "Attribute (title) required not defined", nullptr},
        {R"(<xmlfile_component title="P"/>)", "Attribute (filename) required not defined", nullptr},
        {R"(<xmlfile_component title="P" filename="gui_xml/none.xml"/>)",
         "template-xml-file: File gui_xml/none.xml not found", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        Gui gui;
        // The file exists in every row, so the rows that name it fail for the fault in their
        // element and not for a missing file.
        gui.File("gui_xml/flat.xml", "<rootnode><components/></rootnode>");
        EXPECT_FALSE(gui.Build(MainWith(row.element)));
        EXPECT_EQ(gui.Error(), std::string("[XML] Error on parse file gui_xml/main.xml : ") + row.error);
        if (row.source) {
            EXPECT_EQ(testsupport::SourceNameOf(gui.Source()), row.source);
            // The source must also carry a real line number, not 0.
            EXPECT_NE(gui.Source(), std::string("(") + row.source + ":0)");
        }
    }
}

// Instrument views of other slots leave some files out, or their actions,
// with an unregistered empty widget in their place.
TEST(UIBuilderXmlFileComponents, OtherSlotsTakePlaceholders)
{
    struct Row
    {
        const char* file;
        int slot;
        bool placeholder;
        bool widgetsBuilt;
    };
    // With slot 1 both files get the placeholder, but only the macro file loses its widgets; the
    // toolbar file still builds W. With slot 0 both build normally and no placeholder appears.
    const Row rows[] = {
        {"gui_xml/gui-macro-generated.xml", 1, true, false},
        {"gui_xml/gui-macro-generated.xml", 0, false, true},
        {"gui_xml/gui-toolbar-generated.xml", 1, true, true},
        {"gui_xml/gui-toolbar-generated.xml", 0, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " slot " + std::to_string(row.slot));
        Gui gui(row.slot);
        gui.File(row.file, R"(<rootnode><components>
            <label title="W" x="0" y="0" w="1" h="1"/>
        </components></rootnode>)");
        const std::string element = std::string(R"(<xmlfile_component title="P" filename=")") + row.file + R"("/>)";
        ASSERT_TRUE(gui.Build(MainWith(element))) << gui.builder.lastError;
        EXPECT_EQ(gui.Child(gui.root, "P") != nullptr, row.placeholder);
        // Holds in every row: the placeholder is not registered, and in the other rows a
        // components element without attributes makes no container. The check before it therefore
        // searches the root's children instead of the builder's names.
        EXPECT_EQ(gui.builder.FindNamedComponent("P"), nullptr);
        EXPECT_EQ(gui.builder.FindNamedComponent("W") != nullptr, row.widgetsBuilt);
    }
}

TEST(UIBuilderSharedComponents, StylesAndFilesAmongTheSharedComponents)
{
    Gui gui;
    gui.File("gui_xml/kept.xml", kKeptFile);
    gui.File("gui_xml/templates.xml",
             R"(<rootnode><constants><string name="FROM" value="t"/></constants><templates/></rootnode>)");
    // Entries are read in order, so kept.xml has to come before the style inheriting from Kept.
    // The unknown last tag passes because acceptUnknown defaults to true.
    ASSERT_TRUE(gui.Build(R"(<rootnode>
        <sharedcomponents>
            <predef-xml-file filename="gui_xml/kept.xml"/>
            <predefined-style title="Shared:Kept" w="50"/>
            <template-xml-file filename="gui_xml/templates.xml"/>
            <dialog_midi_assign/>
            <something_else/>
        </sharedcomponents>
        <components x="0" y="0" w="PW" h="PH"><label title="L" predefined-style="Shared"/></components>
    </rootnode>)")) << gui.builder.lastError;
    // Kept supplies 1, 2, 3, 4 and Shared overrides only the width, giving 1, 2, 50, 4.
    EXPECT_EQ(gui.builder.FindNamedComponent("L")->getBounds(), juce::Rectangle<int>(1, 2, 50, 4));
    EXPECT_EQ(gui.builder.shared.constants.at("FROM"), "t");
    // An empty templates element is accepted, while a file lacking the element is an error, as the
    // Failures test shows.
    EXPECT_TRUE(gui.builder.templateDocuments.empty());
}

TEST(UIBuilderSharedComponents, Failures)
{
    struct Row
    {
        const char* element;
        bool acceptUnknown;
        const char* error;
    };
    // Only the first row refuses unknown tags; the others accept them, so their errors come from
    // the named check itself.
    const Row rows[] = {
        {"<something_else/>", false, "sharedcomponent - Node not existing something_else"},
        {"<text_tooltip/><messagemanager/>", true, "Can't have both \"text_tooltip\" and \"messagemanager\"."},
        {R"(<template-xml-file filename="gui_xml/notemplates.xml"/>)", true,
         "template-xml-file: No node templates found"},
        {R"(<predefined-style title="A:Missing"/>)", true,
         "Style    Missing not found in predefined styles so A can't inherits from"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        Gui gui;
        gui.builder.acceptUnknown = row.acceptUnknown;
        gui.File("gui_xml/notemplates.xml", "<rootnode/>");
        EXPECT_FALSE(gui.Build(std::string("<rootnode><sharedcomponents>") + row.element
                               + "</sharedcomponents><components/></rootnode>"));
        EXPECT_EQ(gui.Error(), std::string("[XML] Error on parse file gui_xml/main.xml : ") + row.error);
    }
}

TEST(UIBuilderSharedComponents, TheMessageManagerJoinsItsParentAtTheEndOfTheBuild)
{
    // The attribute text begins with a space because it is spliced directly after the tag name.
    // Without a parent attribute the manager goes to the root.
    const struct
    {
        const char* attributes;
        const char* parent;
    } rows[] = {{"", "Root"}, {R"( parent="Panel")", "Panel"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.parent);
        Gui gui;
        // The manager is declared before the components, so Panel does not exist yet when its
        // element is read; the parent can only be found by name once the components are built.
        ASSERT_TRUE(gui.Build(std::string("<rootnode><sharedcomponents><messagemanager") + row.attributes
                              + R"(/></sharedcomponents><components x="0" y="0" w="400" h="300">)"
                                R"(<label title="Panel" x="0" y="0" w="100" h="20"/>)"
                                "</components></rootnode>"))
            << gui.builder.lastError;
        SmartComponent* manager = gui.builder.shared.tooltipDisplay;
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->GetComponentName(), "Message Manager");
        // The tooltip display and the entry in the component map must be one and the same object.
        EXPECT_EQ(gui.builder.shared.components.at("Message Manager"), manager);
        ASSERT_NE(manager->getParentComponent(), nullptr);
        EXPECT_EQ(manager->getParentComponent()->getName(), row.parent);
        EXPECT_TRUE(manager->isVisible());
    }
    Gui missing;
    EXPECT_FALSE(missing.Build(R"(<rootnode><sharedcomponents><messagemanager parent="Nowhere"/></sharedcomponents>)"
                               R"(<components x="0" y="0" w="400" h="300"/></rootnode>)"));
    // The message itself ends in a parenthesis, which Error keeps because it removes only the last
    // one, the source.
    EXPECT_EQ(missing.Error(), "[XML] Error on parse file gui_xml/main.xml : Couldn't find component Nowhere (parent of "
                               "messagemanager)");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
