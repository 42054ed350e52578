/*
 * Tests the tabbed group by building it from XML over four labels and comparing which of them are
 * visible after the fake page and sync parameters change. The synced and unsynced forms are
 * covered separately, since they need different numbers of ids and components and treat page item
 * 3 differently. A last test pins the error texts.
 */
#include "duvezezorizido/src/actions/EnvelopeTabbedGroup.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/actions/ActionFactoryTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Envelopes E0..E3 under the root; page parameter 20 (four items), sync 21.
struct EnvelopeTabbedGroupBuild
{
    EnvelopeTabbedGroupBuild()
        : tree(R"(<label title="E0"/><label title="E1"/><label title="E2"/><label title="E3"/>)")
    {
        tree.builder.shared.parameterControllerGenerator = &generator;
        tree.builder.shared.SetSyntaxVersion(2);
        // Lets an element write ${ENV}0 for E0, which the unsynced test uses to check that
        // component names have constants replaced.
        tree.builder.shared.constants["ENV"] = "E";
        generator.model.params[20].items = 4;
        built = tree.Build().empty();
    }
    std::string Make(const std::string& element)
    {
        std::string error = made.Make(tree, element, "env_tabbed_group", "Envelopes");
        // The pointer is taken only on success, so it stays null when an error text is returned.
        if (error.empty())
            group = made.As<EnvelopeTabbedGroup>();
        return error;
    }
    std::string Shown() { return actiontest::VisibleWidgets(tree, {"E0", "E1", "E2", "E3"}); }

    // Outlives the tree and the action, as members are destroyed in reverse order and the shared
    // state points here.
    widgettest::FakeGenerator generator;
    guitest::Tree tree;
    bool built = false;
    actiontest::FactoryAction made;
    EnvelopeTabbedGroup* group = nullptr;
};

// Four components are what a synced group requires: two plain pages, then the unsynced and the
// synced variant.
constexpr const char kEnvelopeTabbedGroupFour[] =
    R"(<envelope component="E0"/><envelope component="E1"/><envelope component="E2"/><envelope component="E3"/>)";

} // namespace

TEST(EnvelopeTabbedGroup, TheSyncParameterChoosesTheVariantOfTheThirdPage)
{
    EnvelopeTabbedGroupBuild build;
    ASSERT_TRUE(build.built);
    ASSERT_EQ(build.Make(std::string(R"(<env_tabbed_group title="Envelopes" param="20">)")
                         + R"(<multiple_params param="21"/>)" + kEnvelopeTabbedGroupFour + "</env_tabbed_group>"),
              "");
    ASSERT_NE(build.group, nullptr);
    EXPECT_TRUE(build.group->HasSyncParam());
    // Loading reads the sync parameter first, then the page.
    build.generator.model.params[20].value = 0.5f; // page 2
    build.generator.model.params[21].value = 0.7f;
    // Page value 0.5 of four items is item 2, and 0.7 counts as synced, so the group shows E3 and
    // reports component index 3 as the current page.
    build.group->onAllGUILoaded();
    EXPECT_EQ(build.Shown(), "E3");
    EXPECT_EQ(build.group->GetCurrentPage(), 3);
    // 0.2 is below the 0.5 threshold. The third page is open, so the variant changes without any
    // move of the page.
    build.generator.model.Set(21, 0.2f);
    EXPECT_EQ(build.Shown(), "E2");
    build.generator.model.Set(20, 0.0f);
    EXPECT_EQ(build.Shown(), "E0");
    // On page 0 the sync parameter changes nothing visible.
    build.generator.model.Set(21, 0.9f);
    EXPECT_EQ(build.Shown(), "E0");
    EXPECT_TRUE(build.group->IsSynced());
    build.generator.model.Set(20, 0.3f); // page 1
    EXPECT_EQ(build.Shown(), "E1");
    // Item 3 does not exist for a synced group, since the synced variant is reached through item
    // 2. E1 therefore stays.
    build.generator.model.Set(20, 0.9f); // page 3: nothing
    EXPECT_EQ(build.Shown(), "E1");
}

TEST(EnvelopeTabbedGroup, UnsyncedThePageItemShowsItsComponent)
{
    EnvelopeTabbedGroupBuild build;
    ASSERT_EQ(build.Make(R"(<env_tabbed_group title="Envelopes" param="20" synced-param="false">)"
                         R"(<envelope component="${ENV}0"/><envelope component="E1"/><envelope component="E2"/>)"
                         R"(</env_tabbed_group>)"),
              "");
    // E3 is not part of the group.
    const std::pair<float, const char*> rows[] = {{0.3f, "E1 E3"}, {0.6f, "E2 E3"}, {0.0f, "E0 E3"}, {0.9f, "E3"}};
    for (const auto& [value, shown] : rows) {
        SCOPED_TRACE(value);
        build.generator.model.Set(20, value);
        EXPECT_EQ(build.Shown(), shown);
    }
    EXPECT_EQ(build.group->GetCurrentPage(), 3);
}

TEST(EnvelopeTabbedGroup, BuildErrorsNameTheirCause)
{
    // Component errors arise while the children are being collected, before the constructor counts
    // anything. That is why the row with X reports the unknown name although it also has too few
    // envelopes.
    const struct
    {
        const char* element;
        const char* error;
    } rows[] = {
        // Without "synced-param" the group is synced.
        {R"(<env_tabbed_group title="Envelopes" param="20">)",
         "[Envelope tabbed group] Wrong number of parameters, expected : 2, actual : 1"},
        {R"(<env_tabbed_group title="Envelopes" param="20" synced-param="0"><multiple_params param="21"/>)",
         "[Envelope tabbed group] Wrong number of parameters, expected : 1, actual : 2"},
        {R"(<env_tabbed_group title="Envelopes" param="20" synced-param="0"><envelope component="X"/>)",
         "[EnvTabbedGroup] Component X does not exist."},
        {R"(<env_tabbed_group title="Envelopes" param="20" synced-param="0"><envelope/>)",
         "Attribute (component) required not defined"},
        {R"(<env_tabbed_group title="Envelopes" param="20" synced-param="0"><envelope component="E0"/>)",
         "[Envelope tabbed group] Wrong number of envelopes, expected : 3, actual : 1"},
        {R"(<env_tabbed_group title="Envelopes" param="20"><multiple_params param="21"/><envelope component="E0"/>)"
         R"(<envelope component="E1"/><envelope component="E2"/>)",
         "[Envelope tabbed group] Wrong number of envelopes, expected : 4, actual : 3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        EnvelopeTabbedGroupBuild build;
        // The rows leave the element open, and the closing tag is added here.
        EXPECT_EQ(build.Make(std::string(row.element) + "</env_tabbed_group>"), row.error);
    }
    EnvelopeTabbedGroupBuild build;
    // Kept out of the table because the element closes itself and only part of the message is
    // compared: a value that is not a boolean must be reported under the name of its attribute.
    const std::string error = build.Make(R"(<env_tabbed_group title="Envelopes" param="20" synced-param="yes"/>)");
    EXPECT_NE(error.find("synced-param"), std::string::npos) << error;
}

} // namespace Vellmar::DuveZezorizIdo
