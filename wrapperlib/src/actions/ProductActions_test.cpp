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
    EXPECT_EQ(slots[0].mParamActions.size(), 2u);
}

} // namespace
} // namespace Vellmar::WrapperLib
