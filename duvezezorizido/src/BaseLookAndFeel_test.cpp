/*
 * Runs BaseLookAndFeel and the shared ALookAndFeel through XML snippets and compares the resulting
 * constants, colours, fonts and error texts. Tests that read XML wrap their nodes in a
 * LookAndFeelNode and pass its tree and build context to InitFromXML; a failure is read back as
 * text through ThrownMessage. The named colours live in the AColour singleton, which the default
 * look-and-feel writes to and a per-component one leaves alone. Since that state is shared, the
 * fixture resets ALookAndFeel around each test and supplies fresh font resources.
 */
#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/BaseLookAndFeel.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace Vellmar::DuveZezorizIdo {
namespace {

using testsupport::ThrownMessage;

// A "lookandfeel" node parsed from text, with the build context it is read in.
struct LookAndFeelNode
{
    // The children are placed as siblings under one root, so a single string can hold several
    // nodes and they are read in the order written.
    explicit LookAndFeelNode(const std::string& children)
        : document(xml_tools::CreateDocumentFromString("<lookandfeel>" + children + "</lookandfeel>", false))
    {
    }
    // The pointer belongs to document and is valid only while this object lives, so keep the
    // LookAndFeelNode in a named variable across the InitFromXML call.
    const xml_tools::Node* node() const { return document->root; }

    std::unique_ptr<xml_tools::XmlDocument> document;
    // A new context per node keeps colour constants, text constants and syntax version set by one
    // case out of the next.
    DeclarativeUI::SShared context;
};

// Fonts, colour table and default look-and-feel fresh for each test.
class LookAndFeelTest : public testing::Test
{
protected:
    // Members are built before this body runs and destroyed after the destructor body, so
    // resources exists during both DestroyInstance calls. Dropping the instance at both ends keeps
    // colours set on the default look-and-feel from reaching another test.
    LookAndFeelTest() { ALookAndFeel::DestroyInstance(); }
    ~LookAndFeelTest() override { ALookAndFeel::DestroyInstance(); }

    laftest::FontResources resources;
};

TEST_F(LookAndFeelTest, ConstantsNodesChangeOnlyExistingConstants)
{
    // The two values below are constructor defaults; they are the baseline for the changes that
    // follow.
    BaseLookAndFeel lookAndFeel("panel");
    EXPECT_EQ(lookAndFeel.GetNumericConstant("combo-roundedcorner"), 5.0f);
    EXPECT_EQ(lookAndFeel.GetNumericConstant("popupmenu-item-height"), 32.0f);

    // A value that is not a number is accepted and reads as 0: "abc" gives 0.0f, with no
    // exception.
    LookAndFeelNode changed(R"(<constants name="combo-roundedcorner" value="8"/>)"
                            R"(<constants name="scrollbar-thumbindent" value="abc"/>)");
    EXPECT_TRUE(lookAndFeel.InitFromXML(changed.node(), changed.context));
    EXPECT_EQ(lookAndFeel.GetNumericConstant("combo-roundedcorner"), 8.0f);
    EXPECT_EQ(lookAndFeel.GetNumericConstant("scrollbar-thumbindent"), 0.0f);

    // A constant must exist already and be of the kind the node names. combo-roundedcorner is
    // numeric, so a string node does not find it, and that message differs from the one for an
    // unknown numeric name. The next three rows each lack a required attribute, and the last uses
    // a node name that is not recognised.
    const struct
    {
        const char* children;
        const char* message;
    } failures[] = {
        {R"(<constants name="combo-corner" value="8"/>)", "Attribute combo-corner not initialized on lookandfeel CTOR"},
        {R"(<string name="combo-roundedcorner" value="x"/>)",
         "Attribute combo-roundedcorner not initialized on lookandfeel <string>"},
        {R"(<constants value="8"/>)", "Attribute (name) required not defined"},
        {R"(<string name="popupmenu-tick-icon"/>)", "Attribute (value) required not defined"},
        {R"(<xmlfile/>)", "Attribute (filename) required not defined"},
        {R"(<colours name="popupmenu-bg" value="FF000000"/>)", "[XML] Invalid Node in LookAndFeel: colours"},
    };
    // The same look-and-feel serves all rows, so a failed read must leave it usable for the next
    // one.
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.children);
        LookAndFeelNode node(failure.children);
        EXPECT_EQ(ThrownMessage([&] { lookAndFeel.InitFromXML(node.node(), node.context); }), failure.message);
    }
}

TEST_F(LookAndFeelTest, NodesBeforeAFailingOneHaveTakenEffect)
{
    BaseLookAndFeel lookAndFeel("panel");
    // The failing node sits between two valid ones. Nodes are applied in document order without
    // rollback: the string before it stays "T", while the constant after it is never reached and
    // keeps its default 5 instead of 9.
    LookAndFeelNode node(R"(<string name="popupmenu-tick-icon" value="T"/><bad/>)"
                         R"(<constants name="combo-roundedcorner" value="9"/>)");
    EXPECT_FALSE(ThrownMessage([&] { lookAndFeel.InitFromXML(node.node(), node.context); }).empty());
    EXPECT_EQ(lookAndFeel.GetTextConstant("popupmenu-tick-icon"), "T");
    EXPECT_EQ(lookAndFeel.GetNumericConstant("combo-roundedcorner"), 5.0f);
}

TEST_F(LookAndFeelTest, DefaultLookAndFeelColoursGoThroughTheNamedTable)
{
    ALookAndFeel& defaultLookAndFeel = ALookAndFeel::GetInstance();
    // The names cover three cases: spark-blue is checked in the table alone, popupmenu-bg in the
    // table and as one JUCE colour id, and combobox-text as a name that feeds several ids.
    LookAndFeelNode node(R"(<colour name="spark-blue" value="FF112233"/>)"
                         R"(<colour name="popupmenu-bg" value="FF445566"/>)"
                         R"(<colour name="combobox-text" value="FF778899"/>)");
    defaultLookAndFeel.InitFromXML(node.node(), node.context);
    EXPECT_EQ(AColour::GetInstance().GetColour("spark-blue"), juce::Colour(0xFF112233u));
    EXPECT_EQ(AColour::GetInstance().GetColour("popupmenu-bg"), juce::Colour(0xFF445566u));
    EXPECT_EQ(defaultLookAndFeel.findColour(juce::PopupMenu::backgroundColourId), juce::Colour(0xFF445566u));
    // One table name drives three ids, so changing combobox-text recolours the text, the button
    // and the arrow together.
    for (const int colourId :
         {juce::ComboBox::textColourId, juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId})
        EXPECT_EQ(defaultLookAndFeel.findColour(colourId), juce::Colour(0xFF778899u));

    LookAndFeelNode unknown(R"(<colour name="no-such-colour" value="FF000000"/>)");
    EXPECT_EQ(ThrownMessage([&] { defaultLookAndFeel.InitFromXML(unknown.node(), unknown.context); }),
              "Colour no-such-colour not defined.");
}

TEST_F(LookAndFeelTest, AnAbsentNodeStillPushesTheTableColours)
{
    ALookAndFeel& defaultLookAndFeel = ALookAndFeel::GetInstance();
    // Setting the table entry is not enough by itself to make this test's point: InitFromXML is
    // what carries the table into the look-and-feel's colour ids, even when it is given no node.
    AColour::GetInstance().SetColour("scrollbar-thumb", juce::Colour(0xFF010203u));
    DeclarativeUI::SShared context;
    defaultLookAndFeel.InitFromXML(nullptr, context);
    EXPECT_EQ(defaultLookAndFeel.findColour(juce::ScrollBar::thumbColourId), juce::Colour(0xFF010203u));
    // This colour was not set by the test, so it shows that untouched table entries are pushed as
    // well.
    EXPECT_EQ(defaultLookAndFeel.findColour(juce::ComboBox::backgroundColourId), juce::Colour(0xFF050505u));
}

TEST_F(LookAndFeelTest, PerComponentColoursAreLimitedToTheCustomisableOnes)
{
    // A named look-and-feel, unlike the default one, takes the colour for itself: popupmenu-text
    // becomes FF123456 here while the table still holds FFF0F0F0.
    BaseLookAndFeel lookAndFeel("panel");
    LookAndFeelNode node(R"(<colour name="popupmenu-text" value="FF123456"/>)");
    lookAndFeel.InitFromXML(node.node(), node.context);
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::textColourId), juce::Colour(0xFF123456u));
    // The table is untouched.
    EXPECT_EQ(AColour::GetInstance().GetColour("popupmenu-text"), juce::Colour(0xFFF0F0F0u));

    // spark-blue is a valid table name, as the default look-and-feel accepts it, but it is not
    // open to per-component change. The message therefore differs from the one for an undefined
    // colour.
    LookAndFeelNode spark(R"(<colour name="spark-blue" value="FF000000"/>)");
    EXPECT_EQ(ThrownMessage([&] { lookAndFeel.InitFromXML(spark.node(), spark.context); }),
              "Colour spark-blue is not a part of the colors available for look'n'feel customization.");
}

TEST_F(LookAndFeelTest, ColourValuesUseTheColourConstantsOfTheGui)
{
    BaseLookAndFeel lookAndFeel("panel");
    LookAndFeelNode node(R"(<colour name="scrollbar-bg" value="accent"/>)");
    // The value "accent" is a key rather than hex digits. It must be in the context before
    // InitFromXML runs, which then resolves it to FF008FF7.
    node.context.colourConstants["accent"] = 0xFF008FF7u;
    lookAndFeel.InitFromXML(node.node(), node.context);
    EXPECT_EQ(lookAndFeel.findColour(juce::ScrollBar::backgroundColourId), juce::Colour(0xFF008FF7u));
}

TEST_F(LookAndFeelTest, CopiesStartFromTheParentsColoursAndSettings)
{
    BaseLookAndFeel parent("parent");
    LookAndFeelNode node(R"(<user_togglebutton/><constants name="combo-two-triangles" value="1"/>)"
                         R"(<colour name="popupmenu-separator-color" value="FF0000FF"/>)"
                         R"(<colour name="combobox-bg" value="FF00FF00"/>)");
    parent.InitFromXML(node.node(), node.context);
    // Label text is set through the JUCE call instead of XML, so the copy is shown to include
    // colours of either origin.
    parent.setColour(juce::Label::textColourId, juce::Colour(0xFFABCDEFu));
    parent.SetPopupMenuFont(juce::Font(23.0f));
    EXPECT_FALSE(parent.UsesDefaultToggleDrawing());

    // The second argument supplies the starting state, but the name is the child's own. Colours,
    // toggle drawing, numeric constants and the popup menu font are carried over.
    BaseLookAndFeel child("child", parent);
    EXPECT_EQ(child.GetName(), "child");
    EXPECT_EQ(child.findColour(juce::Label::textColourId), juce::Colour(0xFFABCDEFu));
    EXPECT_EQ(child.findColour(juce::ComboBox::backgroundColourId), juce::Colour(0xFF00FF00u));
    // The separator colour is not copied: it comes from the named table.
    EXPECT_EQ(child.findColour(BaseLookAndFeel::kPopupMenuSeparatorColourId), juce::Colour(0xFFF0F0F0u));
    EXPECT_FALSE(child.UsesDefaultToggleDrawing());
    EXPECT_EQ(child.GetNumericConstant("combo-two-triangles"), 1.0f);
    EXPECT_EQ(child.getPopupMenuFont().getHeight(), 23.0f);

    // From a library look-and-feel only the colours are copied; unset ones read black.
    juce::LookAndFeel_V2 library;
    // A plain JUCE look-and-feel has no toggle setting or constants to pass on, so the new object
    // keeps its default toggle drawing.
    library.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF202020u));
    BaseLookAndFeel fromLibrary("other", library);
    EXPECT_EQ(fromLibrary.findColour(juce::TextButton::buttonColourId), juce::Colour(0xFF202020u));
    EXPECT_TRUE(fromLibrary.UsesDefaultToggleDrawing());
}

TEST_F(LookAndFeelTest, IncludedFilesAreReadAndMayNest)
{
    // An included file needs a rootnode holding a lookandfeel node. Here outer.xml pulls in
    // inner.xml and then sets a string of its own, so both results prove that reading continues
    // after the nested include returns.
    resources.folder.MakeFile("inner.xml", R"(<rootnode><lookandfeel>)"
                                           R"(<constants name="combo-txt-padding" value="4"/>)"
                                           R"(</lookandfeel></rootnode>)");
    resources.folder.MakeFile("outer.xml", R"(<rootnode><lookandfeel><xmlfile filename="inner.xml"/>)"
                                           R"(<string name="popupmenu-submenu-icon" value="S"/>)"
                                           R"(</lookandfeel></rootnode>)");
    resources.folder.MakeFile("noroot.xml", R"(<other/>)");
    resources.folder.MakeFile("nolookandfeel.xml", R"(<rootnode/>)");

    BaseLookAndFeel lookAndFeel("panel");
    // A missing file and a file without a lookandfeel node are passed over without an exception,
    // and the include after them is still read. A file whose root is not rootnode does throw, as
    // checked below.
    LookAndFeelNode node(R"(<xmlfile filename="missing.xml"/><xmlfile filename="nolookandfeel.xml"/>)"
                         R"(<xmlfile filename="outer.xml"/>)");
    lookAndFeel.InitFromXML(node.node(), node.context);
    EXPECT_EQ(lookAndFeel.GetNumericConstant("combo-txt-padding"), 4.0f);
    EXPECT_EQ(lookAndFeel.GetTextConstant("popupmenu-submenu-icon"), "S");

    LookAndFeelNode bad(R"(<xmlfile filename="noroot.xml"/>)");
    const std::string message = ThrownMessage([&] { lookAndFeel.InitFromXML(bad.node(), bad.context); });
    // Position 0 as the start of rfind makes this a prefix test. The file's path in the middle of
    // the message varies with the temporary folder, so only the text around it is compared.
    EXPECT_EQ(message.rfind("Node (rootnode in file ", 0), 0u) << message;
    EXPECT_NE(message.find("noroot.xml) required not defined "), std::string::npos) << message;
}

// Two files that include each other fail; one file included twice side by
// side is read twice.
TEST_F(LookAndFeelTest, AnIncludeCycleIsRefused)
{
    // Reading goes from la.xml to lb.xml and back to la.xml, where it stops: the message names the
    // file met for the second time while its first reading is still open.
    resources.folder.MakeFile("la.xml", R"(<rootnode><lookandfeel><xmlfile filename="lb.xml"/></lookandfeel></rootnode>)");
    resources.folder.MakeFile("lb.xml", R"(<rootnode><lookandfeel><xmlfile filename="la.xml"/></lookandfeel></rootnode>)");
    resources.folder.MakeFile("once.xml", R"(<rootnode><lookandfeel><string name="popupmenu-submenu-icon" value="S"/>)"
                                          R"(</lookandfeel></rootnode>)");
    BaseLookAndFeel lookAndFeel("panel");
    LookAndFeelNode cycle(R"(<xmlfile filename="la.xml"/>)");
    EXPECT_EQ(ThrownMessage([&] { lookAndFeel.InitFromXML(cycle.node(), cycle.context); }),
              "xmlfile: File la.xml includes itself");
    // The first include of once.xml has finished when the second begins, so this repetition is not
    // a cycle.
    LookAndFeelNode twice(R"(<xmlfile filename="once.xml"/><xmlfile filename="once.xml"/>)");
    EXPECT_NO_THROW(lookAndFeel.InitFromXML(twice.node(), twice.context));
    EXPECT_EQ(lookAndFeel.GetTextConstant("popupmenu-submenu-icon"), "S");
}

TEST_F(LookAndFeelTest, IncludeNamesTakeTheGuiConstants)
{
    resources.folder.MakeFile("skin.xml", R"(<rootnode><lookandfeel>)"
                                          R"(<constants name="combo-roundedcorner" value="2"/>)"
                                          R"(</lookandfeel></rootnode>)");
    BaseLookAndFeel lookAndFeel("panel");
    // The placeholder is replaced before the file is looked up: with SKIN set to "skin" the name
    // becomes skin.xml, and its value 2 replaces the default 5.
    LookAndFeelNode node(R"(<xmlfile filename="${SKIN}.xml"/>)");
    node.context.SetSyntaxVersion(2);
    node.context.constants["SKIN"] = "skin";
    lookAndFeel.InitFromXML(node.node(), node.context);
    EXPECT_EQ(lookAndFeel.GetNumericConstant("combo-roundedcorner"), 2.0f);
}

TEST_F(LookAndFeelTest, FontsComeFromTheFontManagerAndFollowTheScale)
{
    BaseLookAndFeel lookAndFeel("panel");
    EXPECT_EQ(lookAndFeel.GetTextFont().getTypefaceName(), "Vellmar");
    EXPECT_EQ(lookAndFeel.GetTextFont().getHeight(), 32.0f);
    EXPECT_EQ(lookAndFeel.GetSymbolFont().getTypefaceName(), "Vellmar");
    // The popup menu font follows the scale: 32 * 0.5 = 16.
    lookAndFeel.SetScale(0.5f);
    EXPECT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), 16.0f);

    // Without the files the icon and text fonts fall back; the symbol font throws.
    std::filesystem::remove_all(resources.folder / "fonts");
    // The font manager is dropped so that the next font request creates one that meets the missing
    // folder instead of using fonts already loaded.
    AFont::DestroyInstance();
    EXPECT_EQ(lookAndFeel.GetIconFont().getHeight(), 15.0f);
    // The scale is still 0.5 here, yet the height is 32: GetTextFont returns the unscaled size,
    // and the fallback changes the typeface but not the height.
    EXPECT_EQ(lookAndFeel.GetTextFont().getHeight(), 32.0f);
    EXPECT_EQ(lookAndFeel.GetTextFont().getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_EQ(ThrownMessage([&] { lookAndFeel.GetSymbolFont(); }), "Font Vellmar.ttf not existing on folder fonts/");
}

TEST_F(LookAndFeelTest, CloseButtonImagesAreTheSymbolGlyphInThreeShades)
{
    BaseLookAndFeel lookAndFeel("panel");
    // The shades are opaque and run from white to darker greys, in index order 0 to 2.
    const juce::uint32 expected[] = {0xFFFFFFFFu, 0xFFC4C4C4u, 0xFF9F9F9Fu};
    for (int index = 0; index < 3; ++index) {
        const juce::DrawableText& image = lookAndFeel.GetCloseButtonImage(index);
        EXPECT_EQ(image.getColour().getARGB(), expected[index]);
        // 0xE905 lies in Unicode's private use area, so the character has a meaning only in the
        // font that defines it. That is why the typeface is checked along with the text.
        EXPECT_EQ(image.getText(), juce::String::charToString(static_cast<juce::juce_wchar>(0xE905)));
        EXPECT_EQ(image.getFont().getTypefaceName(), "Vellmar");
    }
    // JUCE hands the new button to the caller as a raw pointer, so the unique_ptr takes ownership
    // and deletes it.
    std::unique_ptr<juce::Button> button(lookAndFeel.createDocumentWindowButton(juce::DocumentWindow::closeButton));
    auto* drawableButton = dynamic_cast<juce::DrawableButton*>(button.get());
    // ASSERT ends the test on a null cast result; EXPECT would carry on and dereference it below.
    ASSERT_NE(drawableButton, nullptr);
    EXPECT_EQ(drawableButton->getName(), "Close");
    EXPECT_EQ(drawableButton->getStyle(), juce::DrawableButton::ImageOnButtonBackground);
}

TEST_F(LookAndFeelTest, ConstructionSetsTheFixedColours)
{
    BaseLookAndFeel lookAndFeel("panel");
    // The top byte is alpha, so 0x002FBFF0 is a fully transparent outline, while the two colours
    // below start with FF and are opaque.
    EXPECT_EQ(lookAndFeel.findColour(juce::ComboBox::outlineColourId).getARGB(), 0x002FBFF0u);
    EXPECT_EQ(lookAndFeel.findColour(juce::TooltipWindow::backgroundColourId).getARGB(), 0xFF103D6Au);
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xFF1B1C1Fu);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
