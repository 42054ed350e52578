/*
 * Checks the parameter layout for 2 destinations, 3 sources and 4 slots in both declared forms,
 * and the messages thrown for bad declarations. ModulationSlotsParams supplies a valid
 * declaration, which the tests use as it is or spoil in one place before building the controller
 * on fake parameters.
 */
#include "duvezezorizido/src/widgets/modulation/ModulationSlotsParamController.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The declared first-slot parameters of nD destinations; activation form with
// nS source activations at 10.., destination k's amount at 100 + 10k, source
// at 200 + 10k and activation at 300 + 10k.
struct ModulationSlotsDeclared
{
    std::vector<int32_t> ids;
    std::vector<std::string> titles;
};
// Ids are appended in the order the controller reads them, with titles equal to the names it
// expects. The step of 10 between destinations leaves room for the slot number: slots 0 to 3 of
// destination 0 take amounts 100 to 103 and those of destination 1 take 110 to 113, so no two
// slots share an id.
ModulationSlotsDeclared ModulationSlotsParams(uint32_t nbDest, uint32_t nbSrc, bool activation)
{
    ModulationSlotsDeclared declared;
    if (activation)
        for (uint32_t i = 0; i < nbSrc; ++i) {
            declared.ids.push_back(10 + static_cast<int32_t>(i));
            declared.titles.push_back("src" + std::to_string(i) + "-activated");
        }
    for (uint32_t k = 0; k < nbDest; ++k) {
        const std::string dest = "dest" + std::to_string(k) + "-";
        const auto at = static_cast<int32_t>(10 * k);
        declared.ids.push_back(100 + at);
        declared.titles.push_back(dest + "amount-first");
        declared.ids.push_back(200 + at);
        declared.titles.push_back(dest + "src-first");
        if (activation) {
            declared.ids.push_back(300 + at);
            declared.titles.push_back(dest + "activated-first");
        }
    }
    return declared;
}

TEST(ModulationSlotsParamController, ActivationFormPlacesEverySlot)
{
    widgettest::FakeGenerator parameters;
    SmartComponent editor("E");
    const ModulationSlotsDeclared declared = ModulationSlotsParams(2, 3, true);
    // 3 source activations and 3 ids for each of 2 destinations.
    ASSERT_EQ(declared.ids.size(), 9u);
    const ModulationSlotsParamController list(&parameters, &editor, declared.ids, declared.titles, 2, 3, 4);
    EXPECT_TRUE(list.HasActivation());
    ASSERT_EQ(list.paramList.size(), 27u) << "9 declared + 2 x 3 x 3 added";
    EXPECT_EQ(list.AmountPosition(1, 2), 18u);
    // Slot j of destination k: its first ids plus j, amount, source, activation.
    for (uint32_t k = 0; k < 2; ++k)
        for (uint32_t j = 0; j < 4; ++j) {
            SCOPED_TRACE(testing::Message() << "destination " << k << " slot " << j);
            const size_t at = list.AmountPosition(k, j);
            const auto shift = static_cast<int32_t>(10 * k + j);
            EXPECT_EQ(list.paramList[at], 100 + shift);
            EXPECT_EQ(list.paramList[at + 1], 200 + shift);
            EXPECT_EQ(list.paramList[at + 2], 300 + shift);
        }
    // 100 for an amount, 10 for destination 1 and 2 for slot 2.
    EXPECT_EQ(list.paramList[18], 112);
    // Source activations belong to no slot, so they stand once at the front with their ids
    // unshifted.
    EXPECT_EQ((std::vector<int32_t>(list.paramList.begin(), list.paramList.begin() + 3)),
              (std::vector<int32_t>{10, 11, 12}));
}

TEST(ModulationSlotsParamController, PlainFormAddsSlotsAfterTheDeclaredOnes)
{
    widgettest::FakeGenerator parameters;
    SmartComponent editor("E");
    ModulationSlotsDeclared declared = ModulationSlotsParams(2, 3, false);
    // An id outside the helper's pattern proves that added slots count up from the declared id:
    // slot 3 of destination 0 has to become 503.
    declared.ids[0] = 500;
    const ModulationSlotsParamController list(&parameters, &editor, declared.ids, declared.titles, 2, 3, 4);
    EXPECT_FALSE(list.HasActivation());
    // 4 declared, plus 3 further slots x 2 destinations x 2 kinds.
    ASSERT_EQ(list.paramList.size(), 16u);
    EXPECT_EQ(list.AmountPosition(0, 3), 12u);
    EXPECT_EQ(list.paramList[12], 503);
    EXPECT_EQ(list.paramList[13], 203);
    // Position 2 x (1 + 1 x 2) = 6, which holds 110 + 1.
    EXPECT_EQ(list.paramList[list.AmountPosition(1, 1)], 111);
}

TEST(ModulationSlotsParamController, DeclarationErrors)
{
    struct Row
    {
        std::vector<int32_t> ids;
        std::vector<std::string> titles;
        std::string error;
    };
    ModulationSlotsDeclared renamed = ModulationSlotsParams(2, 3, false);
    // Replaces dest1-src-first. The count stays 4, so the count check passes and the name itself
    // is what gets refused.
    renamed.titles[3] = "dest1-bypass-first";
    ModulationSlotsDeclared missing = ModulationSlotsParams(2, 3, false);
    // The id -1 stands for an absent parameter. Count and names are right, which leaves
    // RequireParam to throw.
    missing.ids[1] = -1;
    const Row rows[] = {
        {{1, 2, 3, 4, 5}, {"a", "b", "c", "d", "e"},
         "[ModulationSlotsParamController] Must declare 4 or  9 param ids"},
        {renamed.ids, renamed.titles, "E : unsupported parameter dest1-bypass-first"},
        {missing.ids, missing.titles, "E: Missing required parameter ."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        widgettest::FakeGenerator parameters;
        SmartComponent editor("E");
        try {
            ModulationSlotsParamController list(&parameters, &editor, row.ids, row.titles, 2, 3, 4);
            // Reached only when the constructor did not throw; a good row leaves through the
            // catch.
            ADD_FAILURE() << "built";
        } catch (const CException& failure) {
            EXPECT_EQ(testsupport::MessageOf(failure), row.error);
        }
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
