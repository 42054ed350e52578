#include "duvezezorizido/src/actions/CopySelector.h"

#include "duvezezorizido/src/actions/BlockActionFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/CopyIcon.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Three copy icons I1 .. I3 over the parameters Sel (items none, 1, 2, 3),
// Lit1 .. Lit3 and the content flags Has1 .. Has3; the undo system counts
// its steps.
struct CopySelectorBuild : blockfakes::Build
{
    CopySelectorBuild()
        : Build(R"(<copyicon title="I1" index="1"/><copyicon title="I2" index="2"/><copyicon title="I3" index="3"/>)"
                R"(<smartcomponent title="NotIcon"/>)")
    {
        Param(1, "Sel", 0.0f, 4);
        for (int i = 1; i <= 3; ++i) {
            Param(1 + i, "Lit" + std::to_string(i));
            Param(4 + i, "Has" + std::to_string(i));
        }
        presets.undo = &undo;
        generator.presets = &presets;
        EXPECT_EQ(tree.Build(), "");
    }
    std::string Make(const std::string& attributes, const std::string& children = kIcons)
    {
        return Build::Make("copyselector", R"(<copyselector title="Act" nb-components="3" )" + attributes + ">"
                                               + kParams + children + "</copyselector>");
    }
    CopySelector& Selector() { return *As<CopySelector>(); }
    CopyIcon& Icon(int i) { return tree.As<CopyIcon>("I" + std::to_string(i)); }
    void Click(int i) { Selector().onSmartComponentClicked(&Icon(i), widgettest::EventOn(Icon(i))); }
    void Watch()
    {
        Selector().GetSignalAs<void()>("TrigCopy")->connect([this] { emitted.push_back("TrigCopy"); });
        Selector().GetSignalAs<void()>("TrigPaste")->connect([this] {
            emitted.push_back(std::string("TrigPaste") + (undo.open ? " in transaction" : ""));
        });
    }
    void PasteDone() { (*Selector().GetSlotAs<void()>("PasteDone"))(); }

    static constexpr const char* kParams =
        R"(<multiple_params param="Sel"/><multiple_params param="Lit1"/><multiple_params param="Lit2"/>)"
        R"(<multiple_params param="Lit3"/><multiple_params param="Has1"/><multiple_params param="Has2"/>)"
        R"(<multiple_params param="Has3"/>)";
    static constexpr const char* kIcons =
        R"(<component name="I1"/><component name="I2"/><component name="I3"/>)";

    blockfakes::CountingUndo undo;
    blockfakes::UndoPresets presets;
    std::vector<std::string> emitted;
};

} // namespace

TEST(CopySelector, ACopyThenAPasteRunInOneNamedTransaction)
{
    CopySelectorBuild build;
    ASSERT_EQ(build.Make(R"(show-on-copy="1" transaction_name="Copy to slot @")"), "");
    build.Watch();
    for (int i = 1; i <= 3; ++i)
        build.Icon(i).setVisible(false);

    build.Click(2);
    EXPECT_EQ(build.Journal(), (std::vector<std::string>{"1=0.666667", "2=0", "3=1", "4=0"}));
    EXPECT_EQ(build.emitted, std::vector<std::string>{"TrigCopy"});
    EXPECT_EQ(build.Selector().GetMode(), 1);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(build.Icon(i).isVisible()) << i;
    EXPECT_TRUE(build.Icon(2).pulsing);

    build.Journal().clear();
    build.Click(3);
    EXPECT_EQ(build.emitted, (std::vector<std::string>{"TrigCopy", "TrigPaste in transaction"}));
    EXPECT_EQ(build.undo.begun, std::vector<std::string>{"Copy to slot 3"});

    build.PasteDone();
    EXPECT_FALSE(build.undo.open);
    EXPECT_EQ(build.undo.ended, 1);
    EXPECT_TRUE(build.Icon(3).pulsing);
    EXPECT_FALSE(build.Icon(1).isVisible());
    EXPECT_FALSE(build.Icon(2).isVisible());
    EXPECT_TRUE(build.Icon(3).isVisible());
    EXPECT_EQ(build.Selector().GetMode(), 0);
    EXPECT_FLOAT_EQ(build.Value(1), 0.0f);
    EXPECT_EQ(build.Selector().GetSelectedIndex(), 0);
}

// A second target clicked before "PasteDone" once cleared the selector's
// transaction flag, so that "PasteDone" ended nothing and every later edit
// joined the paste's undo step. The paste stays one step, closed by "PasteDone".
TEST(CopySelector, ASecondPasteClickBeforeTheEndKeepsOneStepThatTheEndCloses)
{
    CopySelectorBuild build;
    ASSERT_EQ(build.Make(""), "");
    build.Watch();
    build.Click(1);
    build.Click(2);
    build.Click(3);
    EXPECT_EQ(build.emitted,
              (std::vector<std::string>{"TrigCopy", "TrigPaste in transaction", "TrigPaste in transaction"}));
    EXPECT_EQ(build.undo.begun, std::vector<std::string>{"Act"});
    build.PasteDone();
    EXPECT_FALSE(build.undo.IsTransactionOpen());
    EXPECT_FALSE(build.Selector().IsTransactionOpen());
    EXPECT_EQ(build.undo.ended, 1);
    // An edit after the paste is a step of its own.
    build.undo.MarkActivity();
    EXPECT_EQ(build.undo.steps, (std::vector<std::string>{"Act", "edit"}));
    build.undo.Undo();
    build.undo.Undo();
    EXPECT_FALSE(build.undo.CanUndo());
}

TEST(CopySelector, ATransactionOfAnotherOwnerIsNeitherOpenedNorClosed)
{
    CopySelectorBuild build;
    ASSERT_EQ(build.Make(""), "");
    build.undo.BeginTransaction("Other", false);
    build.Click(1);
    build.Click(2);
    build.PasteDone();
    EXPECT_EQ(build.undo.begun, std::vector<std::string>{"Other"});
    EXPECT_EQ(build.undo.ended, 0);
    EXPECT_TRUE(build.undo.open);
}

TEST(CopySelector, ContentFlagsLightTheFilledSlotsInPasteMode)
{
    CopySelectorBuild build;
    ASSERT_EQ(build.Make(R"(copy-text="C" copied-text="D" paste-text="P")"), "");
    build.generator.model.Set(5, 1.0f); // slot 1 holds content
    build.generator.model.Set(7, 1.0f); // slot 3 too
    EXPECT_TRUE(build.Selector().HasContent(0));
    EXPECT_FALSE(build.Selector().HasContent(1));
    EXPECT_TRUE(build.Selector().HasContent(2));
    EXPECT_EQ(build.Icon(1).GetText(), "C");
    build.Click(1);
    EXPECT_EQ(build.Icon(1).GetText(), "D");
    EXPECT_EQ(build.Icon(2).GetText(), "P");
    build.Journal().clear();
    build.Selector().SelectIndex(3);
    EXPECT_EQ(build.Journal(), (std::vector<std::string>{"1=1", "2=1", "3=0", "4=1"}));
    build.PasteDone();
    EXPECT_TRUE(build.Icon(1).pulsing);
    EXPECT_TRUE(build.Icon(3).pulsing);
    EXPECT_EQ(build.Icon(3).GetText(), "C");
}

TEST(CopySelector, TextsComeOnlyAsAFullSetAndNoSelectionReadsNoSlot)
{
    CopySelectorBuild build;
    ASSERT_EQ(build.Make(R"(copy-text="C" reset-to-first-index="false")"), "");
    EXPECT_TRUE(build.Selector().texts.copy.empty());
    EXPECT_EQ(build.Icon(1).GetText(), "");
    // "PasteDone" with nothing selected flashes nothing and finds no slot -1.
    build.PasteDone();
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(build.Icon(i).pulsing) << i;
    EXPECT_FALSE(build.Selector().HasContent(-1));
}

TEST(CopySelector, UnknownOrWrongComponentsFailTheBuild)
{
    CopySelectorBuild build;
    EXPECT_EQ(build.Make("", R"(<component name="Nobody"/>)"), "[Copy Selector] Component Nobody does not exist.");
    EXPECT_EQ(build.Make("", R"(<component name="NotIcon"/>)"), "[Copy Selector] Component NotIcon is not an CopyIcon.");
    EXPECT_EQ(build.Make("", R"(<component/>)"), "[Copy Selector] Component without name attribute in Act.");
}

TEST(CopySelector, ADeletedIconEmptiesTheRow)
{
    CopySelectorBuild build;
    ASSERT_EQ(build.Make(""), "");
    build.Selector().onSmartComponentDeleted(&build.Icon(2));
    EXPECT_TRUE(build.Selector().GetIcons().empty());
    build.Click(1);
    EXPECT_EQ(build.Selector().GetSelectedIndex(), 0);
}

} // namespace Vellmar::DuveZezorizIdo
