/*
 * Drives the matrix manager through a test controller: the tests set selector and cell parameters,
 * then read the engine amounts the manager writes in answer. The fixture registers the parameters
 * first, since Make resolves their names while it builds the manager from a short XML element. The
 * first two tests follow sums, clamping and release on bipolar and unipolar amounts; the last two
 * cover refused layouts, out of range indexes and the function named by the error.
 */
#include "wrapperlib/src/actions/ModMatrixManager.h"

#include "wrapperlib/src/actions/ActionsTestController_test.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vellmar::WrapperLib {
namespace {

using namespace ActionsTesting;

// Engine amounts 100.. (4 sources x 2 destinations), -100..100 but for the
// unipolar 0..100 of source 2 and destination 1 (106); row selectors 200..,
// column selectors 300.., cells 400.. (2 rows x 2 columns), plain -1..1.
class ModMatrixTest : public ::testing::Test
{
protected:
    static constexpr uint32_t kUnipolar = kInternalParamBit | 106;
    void SetUp() override
    {
        for (uint32_t i = 0; i < 8; ++i) {
            TestParam& amount = controller.Add(kInternalParamBit | (100 + i), "Amount" + std::to_string(i), 0.5f);
            // The manager's constructor throws for an amount that is saved in presets, so the flag
            // must be off before a test calls Make.
            amount.descriptor.SetFlag(SavedInPreset, false);
            amount.descriptor.mMapping.minValue = -100.0f;
            amount.descriptor.mMapping.maxValue = 100.0f;
        }
        // Must follow the loop, which gives every amount the minimum -100.
        controller.Param(kUnipolar).descriptor.mMapping.minValue = 0.0f;
        for (uint32_t r = 0; r < 2; ++r)
            controller.Add(kInternalParamBit | (200 + r), "Src" + std::to_string(r), 0.0f);
        for (uint32_t c = 0; c < 2; ++c)
            controller.Add(kInternalParamBit | (300 + c), "Dst" + std::to_string(c), 0.0f);
        // Cells start at normalized 0.5, which is plain 0 on -1..1, so selecting a source and a
        // destination adds nothing until a test moves a cell.
        for (uint32_t i = 0; i < 4; ++i) {
            TestParam& cell = controller.Add(kInternalParamBit | (400 + i), "Cell" + std::to_string(i), 0.5f);
            cell.descriptor.mMapping.minValue = -1.0f;
            cell.descriptor.mMapping.maxValue = 1.0f;
        }
    }
    // The default group covers the whole grid row by row: 400 and 401 are row 0, 402 and 403 row
    // 1. Tests of refused groups pass their own text instead.
    std::unique_ptr<ModMatrixManager> Make(const std::string& amounts = "<gui_amounts nb_amounts=\"4\" param=\"Cell0\"/>")
    {
        Element element("<modmatrixmanager nb-rows=\"2\" nb-cols=\"2\" engine-src=\"4\" engine-dest=\"2\">"
                        "<first_amount param=\"Amount0\"/><first_gui_src param=\"Src0\"/>"
                        "<first_gui_dest param=\"Dst0\"/>" + amounts + "</modmatrixmanager>");
        return ModMatrixManager::Create(element.get(), ResolverOf(controller), &controller, context);
    }
    float Amount(uint32_t source, uint32_t destination)
    {
        // Amounts are laid out by destination, then source: source 3 with destination 1 is 100 + 1
        // x 4 + 3 = 107.
        return controller.Value(kInternalParamBit | (100 + destination * 4 + source));
    }
    TestController controller;
    ActionsContext context;
};

TEST_F(ModMatrixTest, CellsAddressingOnePairAreSummed)
{
    auto manager = Make();
    EXPECT_EQ(manager->GetEngineAmountParamId(3, 1), kInternalParamBit | 107);
    controller.Set(kInternalParamBit | 300, 0.5f); // 3 x 0.5: destination 0
    controller.Set(kInternalParamBit | 200, 0.4f); // 5 x 0.4 = 2: source 1
    // Normalized 0.75 is plain 0.5, so the amount becomes 0.5 x 100 = 50, and 50 on -100..100 is
    // (50 + 100) / 200 = 0.75 normalized.
    controller.Set(kInternalParamBit | 400, 0.75f); // +0.5
    EXPECT_FLOAT_EQ(Amount(1, 0), 0.75f);
    controller.Set(kInternalParamBit | 201, 0.4f); // row 1 also source 1
    controller.Set(kInternalParamBit | 402, 1.0f); // +1.0: sum 1.5 clamps
    EXPECT_FLOAT_EQ(Amount(1, 0), 1.0f);
    // Rows leave source 1: the pair is released to 0.5.
    controller.Set(kInternalParamBit | 201, 0.0f);
    // Row 1 no longer counts, so the sum falls from 1.5 to row 0's 0.5 alone and the clamp no
    // longer shows.
    EXPECT_FLOAT_EQ(Amount(1, 0), 0.75f);
    // 5 x 1.0 is 5, one more than the four sources allow, yet the top of the range must still
    // select the last one. The move releases source 1 to its rest and carries the cell's 0.5 over
    // to source 3.
    controller.Set(kInternalParamBit | 200, 1.0f); // source 3
    EXPECT_FLOAT_EQ(Amount(1, 0), 0.5f);
    EXPECT_FLOAT_EQ(Amount(3, 0), 0.75f);
    // The refresh after a preset load is ignored; the preset notice rebuilds.
    controller.Set(kInternalParamBit | 400, 0.5f, 4);
    EXPECT_FLOAT_EQ(Amount(3, 0), 0.75f);
    controller.PresetChanged();
    EXPECT_FLOAT_EQ(Amount(3, 0), 0.5f);
}

// A unipolar amount takes the sum in its own range and rests at its 0, not at the middle.
TEST_F(ModMatrixTest, AUnipolarAmountTakesTheSumInItsOwnRange)
{
    auto manager = Make();
    // An amount is not among the parameters the manager registers for, so this value stays until
    // the preset notice rebuilds the matrix.
    controller.Set(kUnipolar, 0.4f); // a stale value
    controller.PresetChanged();      // selectors at none: every amount rests
    EXPECT_FLOAT_EQ(controller.Value(kUnipolar), 0.0f);
    // A bipolar amount also rests at plain 0, but on -100..100 that is normalized 0.5.
    EXPECT_FLOAT_EQ(Amount(0, 0), 0.5f);

    controller.Set(kInternalParamBit | 301, 1.0f); // column 1: destination 1
    controller.Set(kInternalParamBit | 200, 0.6f); // 5 x 0.6 = 3: source 2
    EXPECT_FLOAT_EQ(controller.Value(kUnipolar), 0.0f);
    // Cell 0.75 is plain 0.5, or 50 on 0..100, hence 0.5. Cell 0.25 is plain -0.5, which lies
    // below the amount's minimum and is held at 0.
    for (const auto& [cell, amount] : {std::pair{0.75f, 0.5f}, {1.0f, 1.0f}, {0.5f, 0.0f}, {0.25f, 0.0f}}) {
        SCOPED_TRACE(cell);
        controller.Set(kInternalParamBit | 401, cell); // plain 2 x cell - 1, held in 0..1
        EXPECT_FLOAT_EQ(controller.Value(kUnipolar), amount);
    }
    // The loop ended with the amount at 0, so a cell of plain 0.6 lifts it first; otherwise the
    // release below would change nothing and prove nothing.
    controller.Set(kInternalParamBit | 401, 0.8f);
    controller.Set(kInternalParamBit | 200, 0.0f); // the row leaves source 2: released to 0
    EXPECT_FLOAT_EQ(controller.Value(kUnipolar), 0.0f);
}

TEST_F(ModMatrixTest, Refusals)
{
    EXPECT_EQ(ErrorOf([&] { Make("<gui_amounts nb_amounts=\"1\" param=\"Cell0\" source_index=\"2\"/>"); }),
              "[ModMatrixManager] gui_amounts Cell0 starts outside the 2x2 grid");
    EXPECT_EQ(ErrorOf([&] { Make("<gui_amounts nb_amounts=\"5\" param=\"Cell0\"/>"); }),
              "[ModMatrixManager] gui_amounts Cell0 runs past the last row");
    EXPECT_EQ(ErrorOf([&] { Make(""); }), "[ModMatrixManager] must declare at least one gui_amounts node");
    // These would give a division by zero, a negative number and 2^32, one more than a uint32_t
    // holds.
    for (const char* bad : {"1/0", "0/0", "0-1", "4294967296"}) {
        SCOPED_TRACE(bad);
        for (const char* attribute : {"nb_amounts", "source_index", "dest_index"}) {
            const std::string group = std::string("<gui_amounts param=\"Cell0\" ")
                                      + (std::string(attribute) == "nb_amounts" ? "" : "nb_amounts=\"1\" ")
                                      + attribute + "=\"" + bad + "\"/>";
            EXPECT_EQ(ErrorOf([&] { Make(group); }),
                      std::string("Attribute (") + attribute + ") is not an unsigned integer: " + bad);
        }
    }
    controller.Param(kInternalParamBit | 103).descriptor.SetFlag(SavedInPreset, true);
    EXPECT_EQ(ErrorOf([&] { Make(); }),
              "[ModMatrixManager] engine amounts parameter must not be saved in preset. Use notsedmodified=1");
    // A constructor that throws never has its destructor run, so a listener registered before the
    // throw would stay behind as a dangling pointer.
    EXPECT_TRUE(controller.presetListeners.empty());
}

// Each refusal names the function that throws it.
TEST_F(ModMatrixTest, RefusalsNameTheirFunction)
{
    // Stays alive through the whole table, because the two index cases call it by reference.
    const std::unique_ptr<ModMatrixManager> manager = Make();
    struct Case
    {
        const char* name;
        std::function<void()> call;
        const char* message;
        const char* source;
    };
    const Case cases[] = {
        {"no gui_amounts", [&] { Make(""); }, "[ModMatrixManager] must declare at least one gui_amounts node",
         "Vellmar::WrapperLib::ModMatrixManager::Create"},
        {"source index", [&] { static_cast<void>(manager->GetEngineAmountParamId(4, 0)); },
         "[ModMatrixManager] out of range src index.", "Vellmar::WrapperLib::ModMatrixManager::GetEngineAmountParamId"},
        {"destination index", [&] { static_cast<void>(manager->GetEngineAmountParamId(0, 2)); },
         "[ModMatrixManager] out of range dest index.", "Vellmar::WrapperLib::ModMatrixManager::GetEngineAmountParamId"},
        // Last: the amount stays saved in presets.
        {"amount saved in presets",
         [&] {
             controller.Param(kInternalParamBit | 103).descriptor.SetFlag(SavedInPreset, true);
             Make();
         },
         "[ModMatrixManager] engine amounts parameter must not be saved in preset. Use notsedmodified=1",
         "Vellmar::WrapperLib::ModMatrixManager::ModMatrixManager"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const LocatedError error = LocatedErrorOf(row.call);
        EXPECT_EQ(error.message, row.message);
        EXPECT_EQ(error.source, row.source);
    }
}

} // namespace
} // namespace Vellmar::WrapperLib
