#include "duvezezorizido/src/actions/ExclusiveComboboxValue.h"

#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"
#include "duvezezorizido/src/actions/BlockActionFakes_test.h"
#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Parameters A (1) and B (2) of 8 items, C (3) of 4; comboboxes "c1" and "c2"
// over A and B, and a plain component "plain".
struct ExclusiveComboboxValueBuild : blockfakes::Build
{
    ExclusiveComboboxValueBuild()
        : Build(R"(<combobox title="c1" param="A"/><combobox title="c2" param="B"/><smartcomponent title="plain"/>)")
    {
        Param(1, "A", 0.0f, 8);
        Param(2, "B", 0.0f, 8);
        Param(3, "C", 0.0f, 4);
        EXPECT_EQ(tree.Build(), "");
    }
    std::string Make(const std::string& attributes, const std::string& children)
    {
        return Build::Make("exclusive_combobox", R"(<exclusive_combobox title="Act" )" + attributes + ">" + children
                                                     + "</exclusive_combobox>");
    }
    std::string MakeAB(const std::string& attributes = "")
    {
        return Make(attributes, R"(<multiple_params param="A"/><multiple_params param="B"/>)"
                                R"(<combobox title="c1"/><combobox title="c2"/><combobox title="plain"/>)");
    }
    Combobox& Box(const std::string& name) { return tree.As<Combobox>(name); }
    // The disabled items of the combobox, as text.
    std::string Disabled(const std::string& name)
    {
        std::string items;
        for (int i = 0; i < 8; ++i)
            if (Box(name).IsItemDisabled(i))
                items += std::to_string(i);
        return items;
    }
    void Move(int32_t id, int item) { generator.model.Set(id, (item + 0.5f) / 8.0f); }

    laftest::FontResources fonts;
};

} // namespace

TEST(ExclusiveComboboxValue, HeldItemsAreDisabledInEveryTarget)
{
    struct Step
    {
        int32_t param;
        int item;
        const char* disabled;
    };
    // A and B each hold an item; A moves; B joins A and leaves again. Item 0
    // is non-exclusive. An item still held by the other parameter stays
    // disabled when one of them leaves it (it was once enabled again).
    const Step steps[] = {
        {1, 2, "2"},  {2, 5, "25"}, {1, 3, "35"}, {2, 3, "3"},
        {2, 6, "36"}, {1, 0, "6"},  {2, 0, ""},   {1, 4, "4"},
    };
    ExclusiveComboboxValueBuild build;
    ASSERT_EQ(build.MakeAB(R"(non-excl-values="0,9")"), "");
    EXPECT_EQ(build.As<ExclusiveComboboxValue>()->GetTargets().size(), 2u);
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.param) + " to " + std::to_string(step.item));
        build.Move(step.param, step.item);
        EXPECT_EQ(build.Disabled("c1"), step.disabled);
        EXPECT_EQ(build.Disabled("c2"), step.disabled);
        EXPECT_EQ(build.As<ExclusiveComboboxValue>()->GetCurrentIndex(step.param), step.item);
    }
}

TEST(ExclusiveComboboxValue, ADeletedComboboxIsDropped)
{
    ExclusiveComboboxValueBuild build;
    ASSERT_EQ(build.MakeAB(), "");
    auto& action = *build.As<ExclusiveComboboxValue>();
    action.onSmartComponentDeleted(&build.Box("c2"));
    build.Move(1, 4);
    EXPECT_EQ(build.Disabled("c1"), "4");
    EXPECT_EQ(build.Disabled("c2"), "");
    EXPECT_EQ(action.GetTargets()[1], nullptr);
}

TEST(ExclusiveComboboxValue, DeclarationErrorsFailTheBuild)
{
    struct Row
    {
        const char* children;
        const char* error;
    };
    const Row rows[] = {
        {R"(<multiple_params param="A"/><multiple_params param="C"/>)",
         "[ExclusiveComboboxValue] Not all the parameters have the same number of items"},
        {R"(<multiple_params param="A"/><combobox/>)", "Attribute (title) required not defined"},
        {R"(<multiple_params param="A"/><combobox title="nobody"/>)",
         "The ExclusiveComboboxValue target component nobody has not been found."},
        {R"(<multiple_params param="A"/><target title="c1"/>)", "[ExclusiveComboboxValue] Unknown node target"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.children);
        ExclusiveComboboxValueBuild build;
        EXPECT_EQ(build.Make("", row.children), row.error);
    }
}

} // namespace Vellmar::DuveZezorizIdo
