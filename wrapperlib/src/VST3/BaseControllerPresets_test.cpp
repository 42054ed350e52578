// The channel-layout defaults of a controller whose three slots all hold an
// instrument with a "Variations" parameter, on a preset root of the test's own.
#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include "wrapperlib/src/DefaultPreset.h"

#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace EditTesting {
namespace {

constexpr uint32_t kVariationsInstrument = 9347;
constexpr uint32_t kVariations = kInternalParamBit | 0;

void FillVariationsInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kVariationsInstrument);
    if (table.GetVstParamCount() > 0)
        return;
    table.Reserve(1, 1);
    ParamDescriptor plain;
    plain.mName = plain.mDisplayName = "P0";
    plain.mDefaultValue = ParamValue(0.0f);
    table.AddParamDescriptor(true, plain, 0);
    ParamDescriptor variations;
    variations.mName = variations.mDisplayName = "Variations";
    variations.mDefaultValue = ParamValue(0.0f);
    table.AddParamDescriptor(false, variations, kVariations);
    InstrumentParamDescArray::GetInstance().SetInstrumentName(kVariationsInstrument, "Variations Test");
}

class VariationsController : public TestController
{
public:
    VariationsController()
    {
        FillVariationsInstrument();
        for (uint32_t slot = 0; slot < static_cast<uint32_t>(kSlotCount); ++slot)
        {
            mSlotRecords[slot].mInstrumentId = kVariationsInstrument;
            mParameterRegistry->CreateVstParameters(slot, static_cast<int32_t>(kVariationsInstrument));
        }
    }
    float SlotVariations(uint32_t slot) { return Value(MakeFullParamId(slot, kVariations)); }
};

struct Deleter
{
    void operator()(VariationsController* controller) const { controller->release(); }
};

class BaseControllerPresets : public ::testing::Test
{
protected:
    void WriteFeatured(const std::string& items)
    {
        folder.MakeFile(presetRoot.substr(folder.path.size() + 1) + "/Kestrolyn One/presets.featured.xml",
                        "<rootnode>" + items + "</rootnode>");
    }

    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    std::string presetRoot = Vellmar::DuveZezorizIdo::GetPresetRootPath();
    std::unique_ptr<VariationsController, Deleter> controller{new VariationsController()};
};

TEST_F(BaseControllerPresets, AChannelLayoutDefaultSetsTheVariationsOfEverySlot)
{
    ASSERT_EQ(presetRoot.rfind(folder.path, 0), 0u) << presetRoot;
    Vellmar::DuveZezorizIdo::PresetData mono;
    mono.id.name = "Init Mono";
    mono.id.bankName = "Mono";
    mono.id.instrumentId = kVariationsInstrument;
    ASSERT_TRUE(Vellmar::DuveZezorizIdo::PresetData::WritePresetFile(
        presetRoot + "/Kestrolyn One/Factory/Mono/Init Mono", mono));
    WriteFeatured("<item path=\"/Kestrolyn One/Factory/Factory/Init\"/>");

    controller->LoadMonoStereoDefaultPreset(::ParamValue(1.0f));
    EXPECT_EQ(controller->GetDefaultPreset().id.name, "Init Mono");
    for (uint32_t slot = 0; slot < 3; ++slot)
        EXPECT_FLOAT_EQ(controller->SlotVariations(slot), 1.0f) << slot;
}

// A featured item without its path fails each kind whose lookup reaches it;
// the next kind of the layout is tried, and whatever the last attempt gave
// (without any default, an unnamed one) is applied with the layout's
// variations.
TEST_F(BaseControllerPresets, ADamagedFeaturedItemFailsOnlyTheKindsThatReachIt)
{
    Vellmar::DuveZezorizIdo::PresetData init;
    init.id.name = "Init";
    init.id.bankName = "Factory";
    init.id.instrumentId = kVariationsInstrument;
    ASSERT_TRUE(Vellmar::DuveZezorizIdo::PresetData::WritePresetFile(
        presetRoot + "/Kestrolyn One/Factory/Factory/Init", init));

    struct Row
    {
        const char* items;
        size_t errors;     // one per kind whose lookup met the damaged item
        const char* name;  // the default preset afterwards
        float variations;  // of every slot afterwards
    };
    const Row rows[] = {
        // MonoToStereo, Stereo and Factory all meet it: no default.
        {"<item name=\"no path\"/>", 3, "", 0.5f},
        // Factory is chosen before the damaged item is reached.
        {"<item path=\"/Kestrolyn One/Factory/Factory/Init\"/><item name=\"no path\"/>", 2, "Init", 0.5f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.items);
        WriteFeatured(row.items);
        testsupport::LogCapture log("init debug\n");
        controller->LoadMonoStereoDefaultPreset(::ParamValue(0.5f));
        EXPECT_EQ(log.Matching(4, "No default preset: Attribute (path) required not defined").size(), row.errors);
        EXPECT_EQ(controller->GetDefaultPreset().id.name, row.name);
        for (uint32_t slot = 0; slot < 3; ++slot)
            EXPECT_FLOAT_EQ(controller->SlotVariations(slot), row.variations) << slot;
    }
}

} // namespace
} // namespace EditTesting
