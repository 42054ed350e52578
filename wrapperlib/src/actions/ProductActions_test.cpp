// The product's own actions file, loaded over the product's content description.

#include "wrapperlib/src/actions/ActionsXMLDispatcher.h"

#include "wrapperlib/src/actions/ActionsTestController_test.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/Params/ProductTables_test.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include "TestPaths.h"

namespace Vellmar::WrapperLib {
namespace {

using namespace ActionsTesting;

class ProductActions : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(LoadProductTablesAfresh(), 1); }
    void SetUp() override
    {
        const InstrumentParamDesc* table = FindInstrumentParamDesc(kProductInstrumentId);
        ASSERT_NE(table, nullptr);
        for (const auto& [name, localId] : table->mParamIndexByName)
            controller.AddDescribed(localId, table->GetDescriptor(localId));
    }
    uint32_t Id(const char* name) { return controller.FindParamIdByName(0, name); }
    void Load()
    {
        Resources::GetInstance().SetResourcesFolder(KESTROLYN_SOURCE_DIR "/resources");
        dispatcher.LoadFile(KESTROLYN_SOURCE_DIR "/resources/Kestrolyn One_actions.xml", 0, kProductInstrumentId);
    }
    // A destination selector's value for the engine's destination d (item 0 is "None").
    static float Destination(int d) { return static_cast<float>(d + 1) / 40.0f; }

    // Load points the process-wide resources folder at the repository's; the
    // next tests get back the folder they had.
    testsupport::ScopedResourcesFolder resourcesFolder;
    TestController controller;
    std::array<SlotActionSet, 3> slots;
    ActionsXMLDispatcher dispatcher{&controller, [this](uint32_t slot) -> SlotActionSet& { return slots.at(slot); }};
};

TEST_F(ProductActions, LoadsWithoutWarningAndActsOnItsParameters)
{
    {
        Resources::GetInstance().SetResourcesFolder(KESTROLYN_SOURCE_DIR "/resources");
        testsupport::LogCapture log("description warning\nparameters warning\ngui warning\ninternal warning\n");
        ASSERT_NO_THROW(dispatcher.LoadFile(KESTROLYN_SOURCE_DIR "/resources/Kestrolyn One_actions.xml", 0,
                                            kProductInstrumentId));
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }

    // The engine cache keeps one product engine ready, two at most, four in all.
    ASSERT_TRUE(slots[0].mEngineCache);
    const int32_t processor = ProcessorDescriptors::GetInstance().Find("KestrolynProcessor").mProcessorId;
    EXPECT_EQ(slots[0].mEngineCache->GetMaxCount(), 2u);
    EXPECT_EQ(slots[0].mEngineCache->GetCounts().at(processor).minimum, 1u);
    EXPECT_EQ(slots[0].mEngineCache->GetCounts().at(processor).maximum, 2u);

    // The limiter binds the unison parameters of the product's instrument.
    ASSERT_TRUE(slots[0].mPolyLimiter);
    slots[0].mPolyLimiter->SetInstrument(kProductInstrumentId, false);
    controller.Set(Id("UnisonOn"), 1.0f);
    controller.Set(Id("UnisonVoiceNb"), 1.0f);
    EXPECT_FLOAT_EQ(*slots[0].mPolyLimiter->GetEngineValue(Id("UnisonOn")), 1.0f);
    EXPECT_FLOAT_EQ(*slots[0].mPolyLimiter->GetEngineValue(Id("UnisonVoiceNb")), 1.0f); // 8 voices: within the budget

    // A polyphonic play mode leaves unison and its legato; leaving unison ends legato.
    controller.Set(Id("UnisonLegato"), 1.0f);
    controller.Set(Id("PlayMode"), 0.625f); // item 2 of 4
    EXPECT_FLOAT_EQ(controller.Value(Id("UnisonOn")), 0.0f);
    EXPECT_FLOAT_EQ(controller.Value(Id("UnisonLegato")), 0.0f);
    controller.Set(Id("UnisonOn"), 1.0f);
    controller.Set(Id("UnisonLegato"), 1.0f);
    controller.Set(Id("UnisonOn"), 0.0f);
    EXPECT_FLOAT_EQ(controller.Value(Id("UnisonLegato")), 0.0f);
    // A mono play mode keeps unison.
    controller.Set(Id("UnisonOn"), 1.0f);
    controller.Set(Id("PlayMode"), 0.375f);
    EXPECT_FLOAT_EQ(controller.Value(Id("UnisonOn")), 1.0f);
    EXPECT_EQ(slots[0].mLinkedParams.size(), 4u);
}

// The editor's matrix over the engine's amounts: each engine amount is the sum
// of the cells that address its pair, 0.5 at rest.
TEST_F(ProductActions, TheModulationMatrixDerivesTheEngineAmounts)
{
    ASSERT_NO_THROW(Load());
    const uint32_t pressureResonance = Id("Modulations_Dst13_Src1_Amount");
    const uint32_t brightnessResonance = Id("Modulations_Dst13_Src2_Amount");
    controller.Set(pressureResonance, 0.9f); // a stale value
    controller.PresetChanged();              // the rows start on Pressure and Brightness
    EXPECT_FLOAT_EQ(controller.Value(pressureResonance), 0.5f);

    controller.Set(Id("ModMatrix_Destination1"), Destination(12)); // "Resonance"
    controller.Set(Id("ModMatrix_Row1_Col1_Amount"), 0.75f);      // plain +0.5
    controller.Set(Id("ModMatrix_Row2_Col1_Amount"), 0.25f);      // plain -0.5
    EXPECT_FLOAT_EQ(controller.Value(pressureResonance), 0.75f);
    EXPECT_FLOAT_EQ(controller.Value(brightnessResonance), 0.25f);
    // A second column on the same destination adds its cells, clamped.
    controller.Set(Id("ModMatrix_Destination2"), Destination(12));
    controller.Set(Id("ModMatrix_Row1_Col2_Amount"), 1.0f); // +1: 0.5 + 1 gives 1.25, held at 1
    EXPECT_FLOAT_EQ(controller.Value(pressureResonance), 1.0f);
    // Column 1 leaves: column 2 alone drives the pair; then nothing does.
    controller.Set(Id("ModMatrix_Destination1"), 0.0f);
    EXPECT_FLOAT_EQ(controller.Value(pressureResonance), 1.0f);
    EXPECT_FLOAT_EQ(controller.Value(brightnessResonance), 0.5f);
    controller.Set(Id("ModMatrix_Destination2"), 0.0f);
    EXPECT_FLOAT_EQ(controller.Value(pressureResonance), 0.5f);

    // A row that leaves its source releases the pairs it addressed.
    const uint32_t pressureGlide = Id("Modulations_Dst31_Src1_Amount");
    controller.Set(Id("ModMatrix_Destination3"), Destination(30)); // "Glide Time"
    controller.Set(Id("ModMatrix_Row1_Col3_Amount"), 0.0f);         // plain -1
    EXPECT_FLOAT_EQ(controller.Value(pressureGlide), 0.0f);
    controller.Set(Id("ModMatrix_Source1"), 0.0f); // "None"
    EXPECT_FLOAT_EQ(controller.Value(pressureGlide), 0.5f);
    controller.Set(Id("ModMatrix_Source1"), 0.5f); // "Pressure" again
    EXPECT_FLOAT_EQ(controller.Value(pressureGlide), 0.0f);

    // The unipolar pressure-to-cutoff route (0..100 %) takes the sum in its own range.
    const uint32_t pressureCutoff = Id("Modulations_Dst12_Src1_Amount");
    controller.Set(Id("ModMatrix_Destination4"), Destination(11)); // "Cutoff"
    controller.Set(Id("ModMatrix_Row1_Col4_Amount"), 0.75f);       // plain +0.5: 50 %
    controller.Set(Id("ModMatrix_Row2_Col4_Amount"), 1.0f);
    EXPECT_FLOAT_EQ(controller.Value(pressureCutoff), 0.5f);
    EXPECT_FLOAT_EQ(controller.Value(Id("Modulations_Dst12_Src2_Amount")), 1.0f);

    // A new preset re-derives every amount from its cells.
    controller.Set(pressureGlide, 0.8f);
    controller.Set(pressureCutoff, 0.9f);
    controller.PresetChanged();
    EXPECT_FLOAT_EQ(controller.Value(pressureGlide), 0.0f);
    EXPECT_FLOAT_EQ(controller.Value(pressureResonance), 0.5f);
    EXPECT_FLOAT_EQ(controller.Value(pressureCutoff), 0.5f);
}

// Every cell, on either source, moves the engine amount of every destination its
// column offers, bipolar or unipolar; with no cell on it an amount rests at 0 %.
TEST_F(ProductActions, EveryMatrixCellActsOnEveryEngineAmount)
{
    ASSERT_NO_THROW(Load());
    auto name = [](const char* prefix, int n, const char* suffix) { return prefix + std::to_string(n) + suffix; };
    auto id = [&](const std::string& text) { return Id(text.c_str()); };
    auto plain = [&](uint32_t amount) {
        return controller.GetParamDescriptor(amount).mMapping.NormalizedToValue(controller.Value(amount));
    };
    auto engineAmount = [&](int d, int s) {
        return id(name("Modulations_Dst", d + 1, "_Src") + std::to_string(s + 1) + "_Amount");
    };
    for (int c = 1; c <= 8; ++c)
        controller.Set(id(name("ModMatrix_Destination", c, "")), 0.0f);
    controller.Set(Id("Modulations_Dst12_Src1_Amount"), 0.3f); // stale values
    controller.Set(Id("Modulations_Dst40_Src1_Amount"), 0.7f);
    controller.PresetChanged();
    for (int d = 0; d < 40; ++d)
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE("at rest: destination " + std::to_string(d + 1) + " source " + std::to_string(s + 1));
            EXPECT_NEAR(plain(engineAmount(d, s)), 0.0f, 1e-4f);
        }
    EXPECT_FLOAT_EQ(controller.Value(Id("Modulations_Dst12_Src1_Amount")), 0.0f);
    EXPECT_FLOAT_EQ(controller.Value(Id("Modulations_Dst40_Src1_Amount")), 0.0f);

    const float sourceValue[] = {0.5f, 1.0f}; // items "Pressure" and "Brightness" of three
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 8; ++c)
            for (int s = 0; s < 2; ++s) {
                const uint32_t cell = id(name("ModMatrix_Row", r, "_Col") + std::to_string(c) + "_Amount");
                const uint32_t column = id(name("ModMatrix_Destination", c, ""));
                controller.Set(id(name("ModMatrix_Source", r, "")), sourceValue[s]);
                controller.Set(id(name("ModMatrix_Source", 3 - r, "")), 0.0f);
                for (int d = 0; d < 40; ++d) {
                    SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c) + " source " +
                                 std::to_string(s + 1) + " destination " + std::to_string(d + 1));
                    controller.Set(column, Destination(d));
                    controller.Set(cell, 0.8f); // plain +0.6: 60 %
                    EXPECT_NEAR(plain(engineAmount(d, s)), 60.0f, 1e-3f);
                    controller.Set(cell, 0.5f);
                    EXPECT_NEAR(plain(engineAmount(d, s)), 0.0f, 1e-3f);
                    controller.Set(column, 0.0f);
                }
            }
}

// "Envelope Link" joins the stages of the two envelopes.
TEST_F(ProductActions, EnvelopeLinkMovesBothEnvelopesTogether)
{
    ASSERT_NO_THROW(Load());
    controller.Set(Id("FilterEnvs_Attack"), 0.2f);
    controller.Set(Id("AmpEnvs_Attack"), 0.6f);
    controller.Set(Id("FilterEnvs_Sustain"), 0.4f);
    EXPECT_FLOAT_EQ(controller.Value(Id("AmpEnvs_Attack")), 0.6f); // off: independent

    controller.Set(Id("EnvelopeLink"), 1.0f); // on: the amplifier envelope takes the filter's
    EXPECT_FLOAT_EQ(controller.Value(Id("AmpEnvs_Attack")), 0.2f);
    EXPECT_FLOAT_EQ(controller.Value(Id("AmpEnvs_Sustain")), 0.4f);
    controller.Set(Id("AmpEnvs_Release"), 0.7f, 11);
    EXPECT_FLOAT_EQ(controller.Value(Id("FilterEnvs_Release")), 0.7f);
    controller.Set(Id("FilterEnvs_Decay"), 0.15f);
    EXPECT_FLOAT_EQ(controller.Value(Id("AmpEnvs_Decay")), 0.15f);

    // During a preset load each envelope keeps the preset's values.
    controller.presetLoading = true;
    controller.Set(Id("FilterEnvs_Attack"), 0.05f, 4);
    controller.presetLoading = false;
    EXPECT_FLOAT_EQ(controller.Value(Id("AmpEnvs_Attack")), 0.2f);

    controller.Set(Id("EnvelopeLink"), 0.0f);
    controller.Set(Id("FilterEnvs_Attack"), 0.9f);
    EXPECT_FLOAT_EQ(controller.Value(Id("AmpEnvs_Attack")), 0.2f);
}

} // namespace
} // namespace Vellmar::WrapperLib
