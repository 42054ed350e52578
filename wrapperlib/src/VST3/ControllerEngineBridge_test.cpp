// Instances of one instrument bound to the same engine read the same views of
// its parameters: one table in the process, not one per instance.
#include "wrapperlib/src/PresetTestController_test.h"

#include "wrapperlib/src/VST3/ControllerEngineBridge.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace presettest;

const EngineParamDescriptor* ViewOf(Fixture& f, uint32_t id)
{
    return f.controller->mEngineBridge->GetEngineParamDescriptor(id);
}

TEST(ControllerEngineBridge, InstancesOfAnInstrumentShareTheirEngineParameterViews)
{
    auto first = std::make_unique<Fixture>();
    auto second = std::make_unique<Fixture>();
    ASSERT_EQ(first->initializeResult, Steinberg::kResultOk);
    ASSERT_EQ(second->initializeResult, Steinberg::kResultOk);
    const uint32_t plain = PlainPresetParams(1).at(0);
    const uint32_t internal = kInternalParamBit | 0u;
    for (const uint32_t id : {plain, internal})
    {
        SCOPED_TRACE(id);
        const EngineParamDescriptor* view = ViewOf(*first, id);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(ViewOf(*second, id), view);
    }
    const EngineParamDescriptor before = *ViewOf(*second, plain);

    // The views outlive the first instance for the second, unchanged.
    first.reset();
    const EngineParamDescriptor* kept = ViewOf(*second, plain);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->mName, before.mName);
    EXPECT_EQ(kept->mEngineParamIndex, before.mEngineParamIndex);
    EXPECT_EQ(kept->mTransmission, before.mTransmission);

    // A third instance shares them with the second.
    Fixture third;
    ASSERT_EQ(third.initializeResult, Steinberg::kResultOk);
    EXPECT_EQ(ViewOf(third, plain), kept);
}

} // namespace
