/*
 * Checks the pair arithmetic and the preset-loading hook on a list of 2 destinations and 4
 * sources, backed by fake parameters.
 */
#include "duvezezorizido/src/widgets/modulation/ModulationMatrixParamController.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Records each hook call, so both the number of calls and their values can be compared.
struct ModulationMatrixWithHook : ModulationMatrixParamController
{
    using ModulationMatrixParamController::ModulationMatrixParamController;
    void OnPresetLoading(bool loading) override { calls.push_back(loading); }
    std::vector<bool> calls;
};

TEST(ModulationMatrixParamController, PairIdsAndPresetLoading)
{
    widgettest::FakeGenerator parameters;
    parameters.model.params[7].value = 0.7f;
    parameters.model.params[1000].value = 0.7f;
    SmartComponent editor("E");
    ModulationMatrixWithHook list(&parameters, &editor, {1000, 7}, {"first-amount", "preset-loading"}, 2, 4);
    // Two titles were given, yet the list has an entry for each of the nine roles.
    ASSERT_EQ(list.paramList.size(), 9u);
    EXPECT_EQ(list.paramList[ModulationMatrixParamController::kPresetLoading], 7);
    // 1000 + 4 x 1 + 3 = 1007.
    EXPECT_EQ(list.GetParamIndex(1000, 3, 1), 1007);
    EXPECT_EQ(list.GetParamIndex(-1, 0, 0), -1);
    {
        testsupport::LogCapture log("param error\n");
        // Source 4 and, below, destination 2 equal their counts, so each is the first value out of
        // range.
        EXPECT_EQ(list.GetParamIndex(1000, 4, 0), -1);
        EXPECT_EQ(list.GetParamIndex(1000, 0, 2), -1);
        if (testsupport::LogCapture::Active("param", 4)) {
            EXPECT_EQ(log.Matching(4, "ModulationMatrixParamController: out of range src index.").size(), 1u);
            EXPECT_EQ(log.Matching(4, "ModulationMatrixParamController: out of range dest index.").size(), 1u);
        }
    }
    // Parameter 1000 holds 0.7 as well, so it is ignored because of its id and not its value.
    list.UpdateViewFromModel(1000);
    EXPECT_EQ(list.calls, std::vector<bool>{});
    list.UpdateViewFromModel(7);
    // Exactly on the threshold, which must read as false.
    parameters.model.params[7].value = 0.5f;
    list.UpdateViewFromModel(7);
    EXPECT_EQ(list.calls, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
