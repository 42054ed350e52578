/*
 * Checks the panel manager from the outside: each test builds an element from XML over a small
 * tree of labels, changes fake parameters and compares the names of the labels still visible. A
 * write through model.Set reaches the manager without a further call, while tests that prepare a
 * value first assign the field. Labels that an element does not mention stay visible throughout,
 * which is why they appear in the expected strings.
 */
#include "duvezezorizido/src/actions/EnvelopePanelManager.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/actions/ActionFactoryTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Panels P0..P2 and preset panels R0, R1 under the root; selector 10 (items
// 0..4), envelope modes 11, 12, 13 (three items each).
struct EnvelopePanelManagerBuild
{
    // The item counts decide how a value maps to an item. The values used below agree with value
    // times count, rounded down: with five items 0.2, 0.4 and 0.9 give items 1, 2 and 4, and with
    // three items 0.5 and 0.7 give 1 and 2.
    EnvelopePanelManagerBuild()
        : tree(R"(<label title="P0"/><label title="P1"/><label title="P2"/><label title="R0"/><label title="R1"/>)")
    {
        tree.builder.shared.parameterControllerGenerator = &generator;
        generator.model.params[10].items = 5;
        for (int32_t id : {11, 12, 13})
            generator.model.params[id].items = 3;
        // Kept as a flag because the ASSERT macros return from the enclosing function and cannot
        // be used in a constructor.
        built = tree.Build().empty();
    }
    std::string Make(const std::string& tag, const std::string& element)
    {
        // An empty string means success. After a failure manager stays null, so a test must check
        // the error before using it.
        std::string error = made.Make(tree, element, tag, "Panels");
        if (error.empty())
            manager = made.As<EnvelopePanelManager>();
        return error;
    }
    // Lists the visible names in the order given here, so expected strings must keep P before R.
    std::string Shown() { return actiontest::VisibleWidgets(tree, {"P0", "P1", "P2", "R0", "R1"}); }

    // Declared first so that it is destroyed last: the shared state in the tree holds its address,
    // and the action in made goes before both.
    widgettest::FakeGenerator generator;
    guitest::Tree tree;
    bool built = false;
    actiontest::FactoryAction made;
    EnvelopePanelManager* manager = nullptr;
};

// Starts inside the open tag and closes it, so further attributes must come before this text. It
// carries four ids, which makes 3 the only envelope count the constructor accepts.
constexpr const char kEnvelopePanelManagerParams[] =
    R"(param="10"><multiple_params param="11"/><multiple_params param="12"/><multiple_params param="13"/>)";

std::string EnvelopePanelManagerElement(const std::string& tag, const std::string& count, const std::string& children)
{
    return "<" + tag + R"( title="Panels" )" + count + " " + kEnvelopePanelManagerParams + children + "</" + tag + ">";
}

} // namespace

TEST(EnvelopePanelManager, ShowsThePanelOfTheSelectedEnvelopesMode)
{
    EnvelopePanelManagerBuild build;
    ASSERT_TRUE(build.built);
    ASSERT_EQ(build.Make("envelopepanelmanager",
                         EnvelopePanelManagerElement("envelopepanelmanager", R"(nb-env="3")",
                                                     R"(<panel name="P0"/><panel name="P1"/><panel name="P2"/>)")),
              "");
    ASSERT_NE(build.manager, nullptr);
    build.generator.model.params[12].value = 0.7f;
    // The mode was stored beforehand as 0.7, item 2 of three, so this single selector change has
    // to read it to arrive at P2.
    build.generator.model.Set(10, 0.4f); // item 2: the second envelope, in mode 2
    EXPECT_EQ(build.manager->GetSelectedEnv(), 1);
    EXPECT_EQ(build.Shown(), "P2 R0 R1");
    // The first envelope is not the selected one.
    build.generator.model.Set(11, 0.5f);
    // Parameter 11 sits at position 1, while the selected envelope answers only to position 2.
    EXPECT_EQ(build.Shown(), "P2 R0 R1");
    build.generator.model.Set(12, 0.5f); // mode 1
    EXPECT_EQ(build.Shown(), "P1 R0 R1");
    EXPECT_EQ(build.manager->GetShownPanel(), 1);
    // Loading the GUI follows the selector.
    build.generator.model.params[12].value = 0.0f;
    // The selector is still on item 2, so replaying it reads the new mode 0 and P0 takes the place
    // of P1.
    build.manager->onAllGUILoaded();
    EXPECT_EQ(build.Shown(), "P0 R0 R1");
}

TEST(EnvelopePanelManager, ASelectorAboveTheEnvelopesChangesNothing)
{
    EnvelopePanelManagerBuild build;
    ASSERT_EQ(build.Make("envelopepanelmanager",
                         EnvelopePanelManagerElement("envelopepanelmanager", R"(nb-env="3")",
                                                     R"(<panel name="P0"/><panel name="P1"/><panel name="P2"/>)")),
              "");
    build.generator.model.Set(10, 0.2f); // item 1
    EXPECT_EQ(build.Shown(), "P0 R0 R1");
    // Gives envelope 1 mode 2, so a selector that wrongly reread it would show P2. P0 staying
    // visible proves that the early return was taken.
    build.generator.model.params[11].value = 0.9f;
    build.generator.model.Set(10, 0.9f); // item 4, above the 3 envelopes
    EXPECT_EQ(build.manager->GetSelectedEnv(), 0);
    EXPECT_EQ(build.Shown(), "P0 R0 R1");
}

// Item 0 is the selector's own value: no envelope is selected and panel 0 shows.
TEST(EnvelopePanelManager, ASelectorOnItemZeroSelectsNoEnvelope)
{
    EnvelopePanelManagerBuild build;
    ASSERT_EQ(build.Make("envelopepanelmanager",
                         EnvelopePanelManagerElement("envelopepanelmanager", R"(nb-env="3")",
                                                     R"(<panel name="P0"/><panel name="P1"/><panel name="P2"/>)")),
              "");
    // A mode other than 0 makes the two steps distinguishable: P2 comes from the envelope, and the
    // later P0 can come only from the selector's own item 0.
    build.generator.model.params[11].value = 0.9f;
    build.generator.model.Set(10, 0.2f); // item 1, its envelope in mode 2
    EXPECT_EQ(build.Shown(), "P2 R0 R1");
    build.generator.model.Set(10, 0.0f);
    EXPECT_EQ(build.manager->GetSelectedEnv(), -1);
    EXPECT_EQ(build.Shown(), "P0 R0 R1");
    // No envelope follows now.
    build.generator.model.Set(11, 0.5f);
    // The selection is -1, so position 1 is compared with 0 and the change is dropped.
    EXPECT_EQ(build.Shown(), "P0 R0 R1");
}

TEST(EnvelopePanelManager, OnlyTheFullSetOfPanelsIsSwitched)
{
    const struct
    {
        const char* tag;
        const char* count;
        const char* children;
    } rows[] = {
        {"envelopepanelmanager", R"(nb-env="3")", R"(<panel name="P0"/><panel name="P1"/>)"},
        {"msegpanelmanager", R"(nb-envs="3")", R"(<panel name="P0"/><presets name="R0"/>)"},
    };
    // Each row is one panel short of its form, two of three and one of two. The mode then moves up
    // and back to 0, so switching in either direction would hide something; all five labels must
    // remain.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        EnvelopePanelManagerBuild build;
        ASSERT_EQ(build.Make(row.tag, EnvelopePanelManagerElement(row.tag, row.count, row.children)), "");
        build.generator.model.Set(10, 0.2f);
        build.generator.model.Set(11, 0.5f);
        build.generator.model.Set(11, 0.0f);
        EXPECT_EQ(build.Shown(), "P0 P1 P2 R0 R1");
    }
}

TEST(EnvelopePanelManager, TheTwoPanelFormShowsItsSecondPanelsForAPositiveMode)
{
    EnvelopePanelManagerBuild build;
    // The count is text after a number on purpose: the two-panel form takes the leading digits,
    // here 3.
    ASSERT_EQ(build.Make("msegpanelmanager",
                         EnvelopePanelManagerElement("msegpanelmanager", R"(nb-envs="3 envelopes")",
                                                     R"(<panel name="P0"/><panel name="P1"/>)"
                                                     R"(<presets name="R0"/><presets name="R1"/>)")),
              "");
    ASSERT_NE(dynamic_cast<MsegPanelManager*>(build.manager), nullptr);
    EXPECT_EQ(build.manager->GetNbEnv(), 3);
    // P2 fills no slot in this element and therefore stays visible in every expectation below.
    build.generator.model.Set(10, 0.4f); // envelope 2, mode value 0
    EXPECT_EQ(build.Shown(), "P0 P2 R0");
    build.generator.model.Set(13, 0.1f); // not the selected envelope
    EXPECT_EQ(build.Shown(), "P0 P2 R0");
    // As one of three items 0.01 would still be item 0; the second panels appear because this form
    // tests the value against 0.
    build.generator.model.Set(12, 0.01f);
    EXPECT_EQ(build.Shown(), "P1 P2 R1");
    build.generator.model.Set(12, 0.0f);
    EXPECT_EQ(build.Shown(), "P0 P2 R0");
}

TEST(EnvelopePanelManager, BuildErrorsNameTheirCause)
{
    // The element always carries four ids. The first three rows therefore fail in the constructor,
    // before a child is looked at: a count of 2 expects 3 ids, and a missing count is 0 and
    // expects 1. The remaining rows use 3 to get as far as the children.
    const struct
    {
        const char* tag;
        const char* count;
        const char* children;
        const char* error;
    } rows[] = {
        {"envelopepanelmanager", R"(nb-env="2")", "",
         "[Envelope Panel Manager] Wrong number of parameters, expected : 3, actual : 4"},
        {"msegpanelmanager", "", "", "[Envelope Panel Manager] Wrong number of parameters, expected : 1, actual : 4"},
        // Past int's range: the largest int.
        {"msegpanelmanager", R"(nb-envs="99999999999")", "",
         "[Envelope Panel Manager] Wrong number of parameters, expected : 2147483648, actual : 4"},
        {"envelopepanelmanager", R"(nb-env="3")", R"(<panel name="Nobody"/>)",
         "[Env Panel Manager] Component Nobody does not exist."},
        {"msegpanelmanager", R"(nb-envs="3")", R"(<presets name="Nobody"/>)",
         "[Mseg Panel Manager] Component Nobody does not exist."},
        {"envelopepanelmanager", R"(nb-env="3")",
         R"(<panel name="P0"/><panel name="P1"/><panel name="P2"/><panel name="R0"/>)",
         "[Envelope Panel Manager] Trying to have more than 3 panels."},
        {"msegpanelmanager", R"(nb-envs="3")", R"(<panel name="P0"/><panel name="P1"/><panel name="P2"/>)",
         "[Envelope Panel Manager] Trying to have more than 2 panels."},
        {"msegpanelmanager", R"(nb-envs="3")", R"(<presets name="P0"/><presets name="P1"/><presets name="P2"/>)",
         "[Envelope Panel Manager] Trying to have more than 2 presets."},
        {"envelopepanelmanager", R"(nb-env="3")", R"(<panel/>)",
         "[Env Panel Manager] Child panel without attribute name in Panels."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        // Built anew for each row, so that no row starts from panels or listeners left by the one
        // before.
        EnvelopePanelManagerBuild build;
        EXPECT_EQ(build.Make(row.tag, EnvelopePanelManagerElement(row.tag, row.count, row.children)), row.error);
    }
}

} // namespace Vellmar::DuveZezorizIdo
