/*
 * Feeds small XML documents to the SysEx UI builder and checks its answer, its log line and the
 * component tree it leaves behind. A text goes from Document through BuildFixture::Build into the
 * builder, which fills the fixture's context; Find and the root then show what was built. Failing
 * documents are checked by return value and log text, valid ones by their components, attributes
 * and connections. Titles must be unique within a context, so each document gets a fixture of its
 * own.
 */
#include "wrapperlib/src/Hardware/Sysex/SysexUIBuilder.h"

#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"
#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"
#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::HardwareTesting;

namespace {
// A fresh context over a root, as the output manager makes one per build.
struct BuildFixture
{
    // Members are initialised in declaration order, so controller and root must stay declared
    // ahead of shared, which receives pointers to both. Destruction runs the other way and ends
    // shared first.
    BuildFixture() : controller(MakeHardwareController()), root("root"), shared(controller->Hardware(), controller.get(), &root) {}
    bool Build(const std::string& text) { return SysexUIBuilder::BuildSysexBrowserFromXML(shared, text, "keys-generated.xml"); }
    SysexComponent* Find(const std::string& name) const
    {
        // Looks in the context's name map rather than walking the tree, so nesting depth does not
        // matter; a title that was not built gives nullptr.
        const auto found = shared.GetComponents().find(name);
        return found == shared.GetComponents().end() ? nullptr : found->second;
    }
    HardwareControllerPtr controller;
    SysexComponent root;
    SysexShared shared;
};

// The arguments are pasted in as raw XML, so they must be well formed in a row that is meant to
// fail later than the parser. An empty argument still leaves its section element in place.
std::string Document(const std::string& constants, const std::string& components, const std::string& actions = "")
{
    return "<rootnode><constants>" + constants + "</constants><syxcomponents>" + components + "</syxcomponents><actions>"
           + actions + "</actions></rootnode>";
}
} // namespace

TEST(SysexUIBuilder, ABadDescriptionIsLoggedByItsTextAndAnswersFalse)
{
    struct Case
    {
        const char* label;
        std::string text;
        // Several rows stop at an opening parenthesis or a trailing blank, so they pin only the
        // fixed start of the message.
        std::string logged;
    };
    const std::string parseFailure = ": [SYXML] Error on parse file keys-generated.xml : ";
    // An empty text is reported by the opening error, without the parse prefix the other rows
    // share. The IS_MORVELT row relies on that constant being present before the document adds its
    // own. The connection rows declare valid components first, so that the error comes from the
    // actions section.
    const Case cases[] = {
        {"empty file", "", " Error on opening XML document keys-generated.xml"},
        {"unparsable", "<rootnode><syxcomponents>", parseFailure + "Failed to parse file: keys-generated.xml\n"},
        {"no components", "<rootnode/>", parseFailure + "Node (syxcomponents) required not defined ("},
        {"same title twice", Document("", "<syxcomponent title='a'><syxcomponent title='a'/></syxcomponent>"),
         parseFailure + "[SYXML] Component a already found.("},
        {"unknown tag", Document("", "<slider title='s'/>"),
         parseFailure + "[SYXML] Cannot create component with tag slider: tag not recognized("},
        {"no title", Document("", "<syxcomponent/>"), parseFailure + "Attribute (title) required not defined"},
        {"IS_MORVELT redefined", Document("<double name='IS_MORVELT' value='1'/>", ""),
         parseFailure + "Double constant IS_MORVELTalready exists !"},
        {"substring names", Document("<string name='A' value='1'/><string name='AB' value='2'/>", ""),
         parseFailure + "Conflict in constant names (one is a substring of the other): AB vs A "},
        {"xmlfile", Document("<xmlfile name='x'/>", ""), parseFailure + "[SYXML] No support for xmlfile in constants node."},
        {"hide of value 2", Document("<double name='TWO' value='2'/>", "<syxcomponent title='a' hide='${TWO}'/>"),
         parseFailure + "Invalid argument for attribute "},
        {"unsupported action", Document("", "", "<link title='x'/>"), parseFailure + "[SYXML] Unsupported action link title = x("},
        {"signal without src", Document("", "<syxcomponent title='a'/>", "<connect signal='Shown' dest='a' slot='ResetColor'/>"),
         parseFailure + "connect: can't have attribute signal without attribute src."},
        {"slot without dest", Document("", "<syxcomponent title='a'/>", "<connect signal='Shown' src='a' slot='ResetColor'/>"),
         parseFailure + "connect: can't have attribute slot without attribute dest."},
        {"unknown source", Document("", "<syxcomponent title='a'/>", "<connect signal='Shown' src='b' dest='a' slot='ResetColor'/>"),
         parseFailure + "[SYXML] 'b' not found in components and actions."},
        {"refused connection", Document("", "<syxcomponent title='a'/><syxcomponent title='b'/>",
                                        "<connect signal='Shown' src='a' dest='b' slot='SetText'/>"),
         parseFailure + "[SYXML] Cannot connect signal Shown from component  (a) to slot SetText for component (b)("},
        {"multi_connect without dest", Document("", "<syxcomponent title='a'/>",
                                                "<multi_connect signal='Shown' slot='ResetColor'><src name='a'/></multi_connect>"),
         parseFailure + "[SYXML][multi_connect] Missing sources or destinations"},
        {"multi_connect bad child", Document("", "<syxcomponent title='a'/>",
                                             "<multi_connect signal='Shown' slot='ResetColor'><to name='a'/></multi_connect>"),
         parseFailure + "[SYXML][multi_connect] Unknown node to, or missing name attribute"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        // The capture has to exist before the build runs, because the log line is looked up in it
        // afterwards.
        testsupport::LogCapture log("controllers error\n");
        BuildFixture fixture;
        EXPECT_FALSE(fixture.Build(row.text));
        // The text is compared only if the category passes level 4 in this run; the false answer
        // is checked either way. Exactly one match also rules out the same failure being logged
        // twice.
        if (testsupport::LogCapture::Active("controllers", 4)) {
            EXPECT_EQ(log.Matching(4, row.logged).size(), 1u);
        }
    }
}

TEST(SysexUIBuilder, ConditionsFollowTheTruncatedValueOfTheirExpression)
{
    struct Case
    {
        const char* condition;
        bool built;
    };
    // Without positive_or_negative, 1.9 builds and 3 does not: 1.9 is cut to 1, whereas rounding
    // would give 2. With it the sign decides, so 3 builds and -2 does not. The first two rows need
    // IS_MORVELT to count as 0 in this fixture, so that adding 1 makes the condition hold.
    const Case cases[] = {
        {"constant='IS_MORVELT'", false},
        {"constant='IS_MORVELT + 1'", true},
        {"constant='3'", false},
        {"constant='3' positive_or_negative='true'", true},
        {"constant='-2' positive_or_negative='1'", false},
        {"constant='1.9'", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.condition);
        BuildFixture fixture;
        // A condition that does not hold is no error: the build must still succeed, with the
        // component merely absent.
        ASSERT_TRUE(fixture.Build(Document("", std::string("<if ") + row.condition + "><syxcomponent title='a'/></if>")));
        EXPECT_EQ(fixture.Find("a") != nullptr, row.built);
    }
}

TEST(SysexUIBuilder, TheTreeIsBuiltWithItsAttributesLoopsAndConnections)
{
    BuildFixture fixture;
    // LABEL and RED are replaced as bare names, ON through the ${} form, and IDX inside a longer
    // title, so the loop gives button 1 to button 3 with both bounds included. The nested actions
    // element must be walked like the outer one, or the connection of screen would be missing.
    ASSERT_TRUE(fixture.Build(Document(
        "<string name='LABEL' value='Browse'/><double name='ON' value='1'/><color name='RED' value='FF0000'/>",
        "<syxcomponent title='screen' text='LABEL' color='RED'>"
        "<for src='IDX' from='1' to='3'><syxcomponent title='button IDX' hide='${ON}'/></for>"
        "</syxcomponent>",
        "<multi_connect signal='VisibilityChanged' slot='HideComponent'>"
        "<src name='button 1'/><src name='button 2'/><dest name='button 2'/><dest name='button 3'/></multi_connect>"
        "<actions><connect signal='Shown' src='screen' slot='ResetColor' dest='screen'/></actions>")));
    SysexComponent* screen = fixture.Find("screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetText(), "Browse");
    // The six digits FF0000 carry no alpha; the expected colour has FF as its top byte, hence
    // 0xFFFF0000.
    EXPECT_EQ(screen->GetColour(), 0xFFFF0000u);
    EXPECT_TRUE(screen->IsBuilt());
    // The root comes from the caller, and the build leaves it unmarked although its child is
    // marked as built.
    EXPECT_FALSE(fixture.root.IsBuilt());
    ASSERT_EQ(fixture.root.GetChildren().size(), 1u);
    std::vector<std::string> buttons;
    for (const std::unique_ptr<SysexComponent>& child : screen->GetChildren()) {
        buttons.push_back(child->GetName());
        // ON is 1, so hide='${ON}' makes each button start out invisible.
        EXPECT_FALSE(child->IsVisible());
    }
    EXPECT_EQ(buttons, (std::vector<std::string>{"button 1", "button 2", "button 3"}));

    // Sources 1, 2 to destinations 2, 3: every pair but 2 to itself.
    std::vector<std::string> connected;
    // button 3 is queried as a source too, so a stray connection starting from it would show up in
    // the comparison.
    for (const char* source : {"button 1", "button 2", "button 3"})
        for (const auto& [key, connection] : fixture.Find(source)->GetConnections())
            connected.push_back(std::string(source) + ">" + static_cast<const SysexComponent*>(key.destination)->GetName());
    // Sorting frees the comparison from the order in which the connections are stored.
    std::sort(connected.begin(), connected.end());
    EXPECT_EQ(connected, (std::vector<std::string>{"button 1>button 2", "button 1>button 3", "button 2>button 3"}));
    // A plain connect may join a component to itself: screen to screen is kept, unlike the pair of
    // button 2 with itself in multi_connect.
    EXPECT_EQ(screen->GetConnections().size(), 1u);
}

TEST(SysexUIBuilder, AFileThatCannotBeReadIsLoggedAndAnswersFalse)
{
    testsupport::LogCapture log("controllers error\n");
    BuildFixture fixture;
    // The test rests on nothing of this name existing in the temporary folder.
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "kestrolyn-no-such-sysex-ui.xml";
    EXPECT_FALSE(SysexUIBuilder::BuildSysexBrowserFromFile(fixture.shared, missing.string()));
    if (testsupport::LogCapture::Active("controllers", 4)) {
        EXPECT_EQ(log.Matching(4, ": [SYXML] File error: ").size(), 1u);
    }
}
