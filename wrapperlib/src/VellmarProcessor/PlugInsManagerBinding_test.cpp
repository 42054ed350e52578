#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "wrapperlib/src/VellmarProcessor/TestEngines_test.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace Vellmar::WrapperLib;

namespace {

constexpr uint32_t kTestInstrument = 77771;  // no other test uses it

struct Modifier : IParametersModifier
{
    bool ShouldReadBackUnsavedParameters(uint32_t) const override { return false; }
    std::optional<float> GetParameterValue(uint32_t id) const override
    {
        if (id == 0)
            return 0.3f;
        return std::nullopt;
    }
};

ParamDescriptor Describe(const char* name, const char* engineName, float value)
{
    ParamDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mProcessorParamName = engineName;
    descriptor.mProcessorInstanceId = 0;
    descriptor.mDefaultValue = ParamValue(value);
    return descriptor;
}

}  // namespace

TEST(PlugInsManagerBinding, BindsByNameSendsValuesAndReportsUnknownNames)
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kTestInstrument);
    if (table.GetVstParamCount() == 0)
    {
        table.AddParamDescriptor(true, Describe("Level", "Level", 0.5f), 0);
        table.AddParamDescriptor(true, Describe("Meter", "Meter", 0.9f), 1);
        ParamDescriptor ignored = Describe("Mode", "Mode", 1.0f);
        ignored.mFlags |= 1u << IgnoreOnLoad;
        table.AddParamDescriptor(true, ignored, 2);
        table.AddParamDescriptor(true, Describe("Loader", "PresetLoading", 0.0f), 3);
        table.AddParamDescriptor(true, Describe("Unknown", "NoSuchName", 0.0f), 4);
        table.AddParamDescriptor(true, Describe("Unnamed", "", 0.0f), 5);
    }
    Modifier modifier;
    PlugInsManager manager;
    manager.SetLibraryFolder(testengines::Folder());
    manager.SetProcessorDescriptions(testengines::OneProcessor());
    ASSERT_TRUE(manager.Init(&modifier, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    SlotEntry& entry = manager.mActiveSlots[0];
    ParamEngineBinding binding(kTestInstrument);
    PlugInsManager::SlotParamContext context{table, 0, binding};

    testsupport::LogCapture log("parameters debug\ninternal debug\n");
    EXPECT_FALSE(manager.BindSlotParameters(entry, context));  // "NoSuchName" fails the pass
    EXPECT_EQ(log.Matching(4, "param `NoSuchName` not found in the engine `TestTone`. Meaning VST not recognized").size(),
              1u);
    EXPECT_EQ(log.Matching(4, "the parameter Unnamed did not provide processor_paramname informations").size(), 1u);
    EXPECT_EQ(binding.GetEngineParamIndex(0), 0);
    EXPECT_EQ(binding.GetEngineParamIndex(1), 2);
    EXPECT_EQ(binding.GetTransmission(3), Transmission::NotTransmitted);
    float value = 0.0f;
    ASSERT_TRUE(entry.handler->GetParameterValue(0, value));
    EXPECT_FLOAT_EQ(value, 0.3f);  // the controller's value
    ASSERT_TRUE(entry.handler->GetParameterValue(2, value));
    EXPECT_FLOAT_EQ(value, 0.9f);  // the descriptor's default
    ASSERT_TRUE(entry.handler->GetParameterValue(1, value));
    EXPECT_FLOAT_EQ(value, 0.0f);  // IgnoreOnLoad: bound, nothing sent
    EXPECT_EQ(binding.GetEngineParamIndex(2), 1);
    // Bound once per engine.
    EXPECT_TRUE(manager.BindSlotParameters(entry, context));
}
