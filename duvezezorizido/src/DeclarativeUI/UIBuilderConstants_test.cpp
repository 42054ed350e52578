/*
 * Feeds small XML fragments to a UIBuilder and compares the constant tables, the skin state, the
 * saved GUI values or the message of the exception thrown. The Builder fixture keeps one preset
 * manager and one builder together, so several Read calls on one object add to the same tables,
 * while cases that must not influence each other make a new one. Tests of skins and included files
 * first write them into a temporary resources folder, which has to be filled before BuildSkins or
 * Read looks there.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/ParameterFakes_test.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using testsupport::ThrownMessage;

// A builder for slot 0 over a plain preset manager.
struct Builder
{
    // Slot 0 is the one that saves the skin and counts instruments; other slots stand for parts.
    // Syntax version 2 matches constant names as a whole, version 1 also inside words.
    explicit Builder(int slot = 0, int syntaxVersion = 1) : builder(&presets, nullptr, nullptr, slot)
    {
        builder.shared.SetSyntaxVersion(syntaxVersion);
    }

    // Reads "<constants>" + definitions + "</constants>" without macros.
    bool Read(const std::string& definitions)
    {
        // The parsed document is kept, as the nodes passed to the builder point into it.
        documents.push_back(xml_tools::CreateDocumentFromString("<constants>" + definitions + "</constants>", false));
        return builder.BuildConstantsAndMacrosNode(documents.back()->root, false);
    }

    // Declared before builder, which is given a pointer to it, so that it is constructed first and
    // destroyed after it.
    IPresetManager presets;
    UIBuilder builder;
    std::vector<std::unique_ptr<xml_tools::XmlDocument>> documents;
};

using guitest::ResourcesFolder;

// Five files that leave two skins for version 1: DarkSmall is hidden as Dark's sub-skin, Future
// has another version and notes.txt another extension. Light.XML checks that the extension's case
// does not matter and that the file name serves as display name when none is given.
const char* const kSkinFiles[][2] = {
    {"gui_xml/skins/Dark.xml",
     "<rootnode syntax_version=\"1\"><skin display-name=\"Dark Mode\"><subskin filename=\"DarkSmall\"/></skin></rootnode>"},
    {"gui_xml/skins/DarkSmall.xml", "<rootnode/>"},
    {"gui_xml/skins/Light.XML", "<rootnode><skin/></rootnode>"},
    {"gui_xml/skins/Future.xml", "<rootnode syntax_version=\"2\"/>"},
    {"gui_xml/skins/notes.txt", "not a skin"}};

void MakeSkins(const ResourcesFolder& resources)
{
    for (const auto& file : kSkinFiles)
        resources.folder.MakeFile(file[0], file[1]);
}

// A constant indexed by a discrete parameter takes the "val" of the child at
// the parameter's current item; the children must match the items.
TEST(UIBuilderConstants, AParameterIndexedConstantFollowsTheCurrentItem)
{
    guitest::FakeParameters parameters;
    parameters.params[7].items = {"Small", "Medium", "Large"};
    // 0.5 lies in the middle of the range, so the current item is the second of three, Medium.
    parameters.params[7].value = 0.5f;
    parameters.params[7].name = "Size";
    Builder b;
    b.builder.shared.parameterControllerGenerator = &parameters;
    b.builder.shared.numericConstants["PW"] = 100.0;
    // The second child is taken each time: PW * 2 with PW at 100 gives 200, and LABEL becomes m.
    EXPECT_TRUE(b.Read(R"(<double name="W" param="7"><v val="PW"/><v val="PW * 2"/><v val="PW * 3"/></double>)"
                       R"(<string name="LABEL" param="7"><v val="s"/><v val="m"/><v val="l"/></string>)"));
    EXPECT_EQ(b.builder.shared.numericConstants.at("W"), 200.0);
    EXPECT_EQ(b.builder.shared.constants.at("LABEL"), "m");

    // Three items need three children, so two are refused. In the second row the child without val
    // is the second, the very one that the current item picks.
    const struct
    {
        const char* definition;
        std::string error;
    } rows[] = {
        {R"(<double name="A" param="7"><v val="1"/><v val="2"/></double>)",
         "Number of values node of constant A doesn't match with nb of discrete values of param 7 : 2 vs 3 "},
        {R"(<string name="Q" param="7"><v val="1"/><v/><v val="3"/></string>)",
         "Attribute (val) required not defined"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.definition);
        EXPECT_EQ(ThrownMessage([&] { b.Read(row.definition); }), row.error);
    }
    // No parameter source is set here, so an indexed constant has no item to follow and must fail
    // with a message that names it.
    Builder unbound;
    EXPECT_EQ(ThrownMessage([&] { unbound.Read(R"(<double name="Z" param="7"><v val="1"/></double>)"); }),
              "Constant Z: values indexed by a parameter need the editor's parameters");
}

TEST(UIBuilderConstants, DefinitionKindsAndTheirTables)
{
    Builder b;
    b.builder.shared.numericConstants["PW"] = 300.0;
    // The order matters: COL precedes LABEL and BG precedes BG2, which use them.
    EXPECT_TRUE(b.Read("<string name=\"COL\" value=\"red\"/>"
                       "<double name=\"W2\" value=\"PW*2\"/>"
                       "<color name=\"BG\" value=\"FF102030\"/>"
                       "<color name=\"BG2\" value=\"${BG}\"/>"
                       "<string name=\"LABEL\" value=\"MYCOL\"/>"));
    EXPECT_EQ(b.builder.shared.constants.at("COL"), "red");
    // Version 1 replaces a name inside a longer word: MYCOL contains COL, whose value is red.
    EXPECT_EQ(b.builder.shared.constants.at("LABEL"), "MYred");
    EXPECT_EQ(b.builder.shared.numericConstants.at("W2"), 600.0);
    EXPECT_EQ(b.builder.shared.colourConstants.at("BG"), 0xFF102030u);
    EXPECT_EQ(b.builder.shared.colourConstants.at("BG2"), 0xFF102030u);
    EXPECT_EQ(DeclarativeUI::GetConstStringAlias(b.builder.shared, "COL"), "red");
    EXPECT_EQ(ThrownMessage([&] { DeclarativeUI::GetConstStringAlias(b.builder.shared, "NONE"); }),
              "String constant is missing : NONE");
}

TEST(UIBuilderConstants, RefusedDefinitions)
{
    // ignore-if-exists permits a repeated name but not a name that contains another, and only the
    // value 1 turns it on. MY_BLOCK_IDX and BLOCK cover both directions of containment in version
    // 1; in version 2 BLOCK_IDX itself is refused.
    const struct { int version; const char* definitions; const char* message; } rows[] = {
        {1, "<string name=\"COL\" value=\"a\"/><string name=\"BGCOL\" value=\"b\" ignore-if-exists=\"1\"/>",
         "Conflict in constant names (one is a substring of the other): BGCOL vs COL "},
        {1, "<string name=\"A\" value=\"a\"/><string name=\"A\" value=\"b\" ignore-if-exists=\"true\"/>",
         "String constant A already exists !"},
        {1, "<double name=\"D\" value=\"1\"/><double name=\"D\" value=\"2\"/>", "Double constant Dalready exists !"},
        {1, "<color name=\"C\" value=\"FF000001\"/><color name=\"C\" value=\"FF000002\"/>",
         "Color constant C already exists !"},
        {1, "<string name=\"9LIVES\" value=\"a\"/>", "Constants can't begin with a '-' or a number: 9LIVES"},
        {1, "<double name=\"-X\" value=\"1\"/>", "Constants can't begin with a '-' or a number: -X"},
        {1, "<string name=\"\" value=\"a\"/>", "Constants can't begin with a '-' or a number: "},
        {1, "<string value=\"a\"/>", "Attribute (name) required not defined"},
        {1, "<string name=\"S\"/>", "Attribute (value) required not defined"},
        {1, "<string name=\"MY_BLOCK_IDX\" value=\"a\"/>",
         "Constant MY_BLOCK_IDX conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."},
        {1, "<string name=\"BLOCK\" value=\"a\"/>",
         "Constant BLOCK conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."},
        {2, "<string name=\"BLOCK_IDX\" value=\"a\"/>", "Constant BLOCK_IDX is reserved by ParamBlockSelector."},
        {2, "<string name=\"S\" value=\"${NOPE}\"/>", "In string \"${NOPE}\", constant not found: NOPE"},
        {1, "<double name=\"D\" value=\"3)\"/>", "Unknown character or missing operator"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.definitions);
        // A new builder for each row, since names left by one row could clash with those of the
        // next.
        Builder b(0, row.version);
        const std::string message = ThrownMessage([&] { b.Read(row.definitions); });
        // Only the beginning is compared, so a message may go on after the expected text.
        EXPECT_EQ(message.substr(0, std::string(row.message).size()), row.message);
    }
}

TEST(UIBuilderConstants, AcceptedRedefinitions)
{
    // COL and BGCOL, which version 1 refuses because one contains the other, are separate names in
    // version 2.
    Builder v2(0, 2);
    EXPECT_TRUE(v2.Read("<string name=\"COL\" value=\"a\"/><string name=\"BGCOL\" value=\"b\"/>"
                        "<string name=\"MY_BLOCK_IDX\" value=\"c\"/>"));
    // All three definitions are strings, and no macro adds to the count because Read does not
    // define them.
    EXPECT_EQ(v2.builder.shared.constants.size(), 3u);

    Builder v1;
    EXPECT_TRUE(v1.Read("<string name=\"A\" value=\"first\"/><string name=\"A\" value=\"second\" ignore-if-exists=\"1\"/>"
                        "<double name=\"D\" value=\"1\"/><double name=\"D\" value=\"2\" ignore-if-exists=\"1\"/>"));
    EXPECT_EQ(v1.builder.shared.constants.at("A"), "first");
    EXPECT_EQ(v1.builder.shared.numericConstants.at("D"), 1.0);
}

TEST(UIBuilderConstants, UnknownKindIsLoggedAndTheRestStillCounts)
{
    testsupport::LogCapture log("gui debug\n");
    Builder b;
    // False because of the int, yet the definition after it is stored: an unknown kind does not
    // stop the reading.
    EXPECT_FALSE(b.Read("<int name=\"N\" value=\"1\"/><string name=\"AFTER\" value=\"x\"/>"));
    EXPECT_EQ(b.builder.shared.constants.at("AFTER"), "x");
    EXPECT_EQ(b.builder.shared.numericConstants.count("N"), 0u);
    // Checked only if this channel and level are being logged; otherwise there is no line to
    // match.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "[XML] Constants Node not existing int title = N").size(), 1u);
    }
}

// The size definition binds its parameter as a widget's attributes do, the
// "internal" flag included, and makes its controller at once.
TEST(UIBuilderConstants, SizeDefinitionBindsOnce)
{
    guitest::FakeParameters parameters;
    Builder b;
    b.builder.shared.parameterControllerGenerator = &parameters;
    // Two ids for the same text show whether the internal flag arrives: 4200 with it, 17 without.
    b.builder.shared.getParamId = [](const std::string&, const std::string& text, bool& internal) -> uint32_t {
        if (text != "X")
            return UINT32_MAX;
        return internal ? 4200u : 17u;
    };
    // The second definition is ignored although it would give another id, so no controller for 17
    // appears.
    EXPECT_TRUE(b.Read(R"(<string name="__SIZE__" param="X" internal="1"/><string name="__SIZE__" param="X"/>)"));
    EXPECT_EQ(b.builder.shared.sizeParamId, 4200);
    EXPECT_EQ(parameters.params.count(4200), 1u);
    EXPECT_EQ(parameters.params.count(17), 0u);
    EXPECT_EQ(b.builder.shared.constants.count("__SIZE__"), 0u);

    // With no getParamId set, the text itself is the id: "23" becomes 23.
    Builder plain;
    plain.builder.shared.parameterControllerGenerator = &parameters;
    EXPECT_TRUE(plain.Read(R"(<string name="__SIZE__" param="23"/>)"));
    EXPECT_EQ(plain.builder.shared.sizeParamId, 23);
    EXPECT_EQ(parameters.params.count(23), 1u);
}

TEST(UIBuilderConstants, MacrosKeepValuesAndResetLayout)
{
    Builder b;
    // Equal entries tell the two counts apart: INSTRUMENTS_NB is 2 + 1 = 3, whereas VARIATIONS_NB
    // counts 91 once.
    b.presets.instrumentList = std::vector<std::string>{"91", "91"};
    b.builder.shared.hosted = true;
    b.builder.shared.numericConstants["PW"] = 300.0;
    b.builder.shared.numericConstants["PXC"] = 12.0;
    // Defined beforehand to show that the macro of the same name does not overwrite it.
    b.builder.shared.AddNumericConstant("SOUND_DESIGN_MODE", 7.0, false);
    EXPECT_TRUE(b.builder.BuildConstantsAndMacrosNode(nullptr, true));
    const auto& numbers = b.builder.shared.numericConstants;
    EXPECT_EQ(numbers.at("INSTRUMENTS_NB"), 3.0);
    EXPECT_EQ(numbers.at("__HOSTED__"), 1.0);
    EXPECT_EQ(numbers.at("SOUND_DESIGN_MODE"), 7.0);
    EXPECT_EQ(numbers.at("PW"), 0.0);
    // PXC is not one of the names that the reset sets to zero.
    EXPECT_EQ(numbers.at("PXC"), 12.0);
    EXPECT_EQ(b.builder.shared.constants.at("PRODUCT_NAME"), "Kestrolyn One");
    EXPECT_EQ(numbers.at("VARIATIONS_NB"), 2.0); // 0 and 91, neither with variations

    // A part gets no instrument count although it has a list; __HOSTED__ does not depend on the
    // slot.
    Builder part(1);
    part.presets.instrumentList = std::vector<std::string>{"91"};
    part.builder.BuildConstantsAndMacrosNode(nullptr, true);
    EXPECT_EQ(part.builder.shared.numericConstants.count("INSTRUMENTS_NB"), 0u);
    EXPECT_EQ(part.builder.shared.numericConstants.at("__HOSTED__"), 0.0);
}

TEST(UIBuilderSkins, NoSkinsFolderIgnoresTheSkinDefinition)
{
    Builder b;
    // There is no skins folder here, so the list stays empty and the definition below is accepted
    // without being checked or stored.
    b.builder.BuildSkins();
    EXPECT_TRUE(b.builder.shared.skins.empty());
    EXPECT_TRUE(b.Read("<string name=\"__SKIN__\" value=\"Dark\"/>"));
    EXPECT_EQ(b.builder.shared.constants.count("__SKIN__"), 0u);
    EXPECT_TRUE(b.builder.shared.currentSkin.empty());
}

TEST(UIBuilderSkins, SkinsOfTheFolderAndTheDefault)
{
    ResourcesFolder resources;
    MakeSkins(resources);
    Builder b;
    b.builder.BuildSkins();
    const auto& skins = b.builder.shared.skins;
    ASSERT_EQ(skins.size(), 2u);
    // The list is sorted by name, so these positions hold whatever order the directory is read in.
    EXPECT_EQ(skins[0].name, "Dark");
    EXPECT_EQ(skins[0].displayName, "Dark Mode");
    EXPECT_EQ(skins[0].subSkin, "DarkSmall");
    EXPECT_EQ(skins[1].name, "Light");
    EXPECT_EQ(skins[1].displayName, "Light");

    // Without a saved choice the document's default is in force and saved.
    b.builder.shared.AddStringConstant("DEFAULT", "Light", false);
    EXPECT_TRUE(b.Read("<string name=\"__SKIN__\" value=\"DEFAULT\"/>"));
    EXPECT_EQ(b.builder.shared.currentSkin, "Light");
    EXPECT_EQ(b.builder.shared.constants.at("__SKIN__"), "Light");
    std::string saved;
    // The default is stored like a choice, so a later BuildSkins over the same presets would find
    // it.
    ASSERT_TRUE(b.presets.GetGUIValue("__SKIN__", saved, 0));
    EXPECT_EQ(saved, "Light");

    // This builder has its own presets without a saved skin, so the document's default is looked
    // at and found missing from the list.
    Builder wrong;
    wrong.builder.BuildSkins();
    EXPECT_EQ(ThrownMessage([&] { wrong.Read("<string name=\"__SKIN__\" value=\"Sepia\"/>"); }),
              "[UIBuilder] Default value for __SKIN__ macro is not a valid skin (Sepia)");
}

TEST(UIBuilderSkins, SavedChoiceWinsAndMayNameASubSkin)
{
    ResourcesFolder resources;
    MakeSkins(resources);
    Builder b;
    b.presets.SetGUIValue("__SKIN__", "DarkSmall", true, 0);
    b.builder.BuildSkins();
    EXPECT_EQ(b.builder.shared.currentSkin, "Dark");
    EXPECT_EQ(b.builder.shared.constants.at("__SKIN__"), "Dark");
    // Accepted but without effect, as a skin is already in force.
    EXPECT_TRUE(b.Read("<string name=\"__SKIN__\" value=\"Light\"/>"));
    EXPECT_EQ(b.builder.shared.currentSkin, "Dark");
    std::string saved;
    b.presets.GetGUIValue("__SKIN__", saved, 0);
    // The saved name is not rewritten to Dark, so the chosen sub-skin remains known.
    EXPECT_EQ(saved, "DarkSmall");
}

// Replaces the stated case "a saved __SKIN__ value that names no skin throws
// '[UIBuilder] Default value for __SKIN__ macro is not a valid skin (<value>)'
// for slot 0": that aborted every editor build once a chosen skin was removed.
// The stale value is logged and the document's default decides (and is saved).
TEST(UIBuilderSkins, StaleSavedChoiceFallsBackToTheDefault)
{
    ResourcesFolder resources;
    MakeSkins(resources);
    testsupport::LogCapture log("gui debug\n");
    Builder b;
    b.presets.SetGUIValue("__SKIN__", "Removed", true, 0);
    EXPECT_NO_THROW(b.builder.BuildSkins());
    EXPECT_TRUE(b.builder.shared.currentSkin.empty());
    // Undefined rather than empty, so that the definition read below can set it.
    EXPECT_EQ(b.builder.shared.constants.count("__SKIN__"), 0u);
    if (testsupport::LogCapture::Active("gui", 3)) {
        EXPECT_EQ(log.Matching(3, "Saved value for __SKIN__ is not a valid skin (Removed)").size(), 1u);
    }

    EXPECT_TRUE(b.Read("<string name=\"__SKIN__\" value=\"Light\"/>"));
    EXPECT_EQ(b.builder.shared.currentSkin, "Light");
    EXPECT_EQ(b.builder.shared.constants.at("__SKIN__"), "Light");
    std::string saved;
    b.presets.GetGUIValue("__SKIN__", saved, 0);
    EXPECT_EQ(saved, "Light");
}

TEST(UIBuilderSkins, StaleChoiceOfAPartTakesTheOnlySkin)
{
    ResourcesFolder resources;
    resources.folder.MakeFile("gui_xml/skins/Only.xml", "<rootnode/>");
    Builder part(2);
    // The stale value needs no definition to replace it in slot 2: with a single skin there is
    // nothing to choose.
    part.presets.SetGUIValue("__SKIN__", "Removed", true, 0);
    part.builder.BuildSkins();
    EXPECT_EQ(part.builder.shared.currentSkin, "Only");
    EXPECT_EQ(part.builder.shared.constants.at("__SKIN__"), "Only");
}

TEST(UIBuilderConstants, IncludedConstantsFile)
{
    ResourcesFolder resources;
    resources.folder.MakeFile("gui_xml/more.xml",
                              "<rootnode><constants><string name=\"MORE\" value=\"yes\"/></constants></rootnode>");
    resources.folder.MakeFile("gui_xml/newer.xml", "<rootnode syntax_version=\"2\"><constants/></rootnode>");
    // self.xml and again.xml include each other; last.xml is plain and is read after the failures.
    resources.folder.MakeFile("gui_xml/self.xml",
                              "<rootnode><constants><xmlfile filename=\"gui_xml/again.xml\"/></constants></rootnode>");
    resources.folder.MakeFile("gui_xml/again.xml",
                              "<rootnode><constants><xmlfile filename=\"gui_xml/self.xml\"/></constants></rootnode>");
    resources.folder.MakeFile("gui_xml/last.xml",
                              "<rootnode><constants><string name=\"LAST\" value=\"yes\"/></constants></rootnode>");
    Builder b;
    b.builder.shared.resourcesFolder = resources.folder.path + "/";
    // Supplies the name main.xml in the version message below; the file itself is not written.
    b.builder.guiFile = resources.folder.path + "/gui_xml/main.xml";
    EXPECT_TRUE(b.Read("<xmlfile filename=\"gui_xml/more.xml\"/>"));
    EXPECT_EQ(b.builder.shared.constants.at("MORE"), "yes");
    EXPECT_TRUE(b.builder.currentXmlPath.empty());
    // The builder has version 1. Unlike a skin file, which is skipped when its version differs, an
    // included file makes the read fail.
    EXPECT_EQ(ThrownMessage([&] { b.Read("<xmlfile filename=\"gui_xml/newer.xml\"/>"); }),
              "The file has an incompatible syntax version.\n  gui_xml/main.xml uses version 1.\n  gui_xml/newer.xml uses "
              "version 2.\n");
    EXPECT_EQ(ThrownMessage([&] { b.Read("<xmlfile filename=\"gui_xml/none.xml\"/>"); }),
              "template-xml-file: File gui_xml/none.xml not found");
    // A file that includes itself, here through another, fails instead of
    // being read without end, and the next inclusion reads as before.
    EXPECT_EQ(ThrownMessage([&] { b.Read("<xmlfile filename=\"gui_xml/self.xml\"/>"); }),
              "xmlfile: File gui_xml/self.xml includes itself");
    // Reads normally only if the record of files being loaded was unwound when the exception
    // passed.
    EXPECT_TRUE(b.Read("<xmlfile filename=\"gui_xml/last.xml\"/>"));
    EXPECT_EQ(b.builder.shared.constants.at("LAST"), "yes");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
