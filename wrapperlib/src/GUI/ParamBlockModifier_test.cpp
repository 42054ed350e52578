// The parameter block modifier over a real controller: blocks of different
// strides declared by name, and their copy, cut and swap reaching the
// controller's values through the editor's parameter controllers.
#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ParamBlockModifier.h"

#include <gtest/gtest.h>

namespace {

namespace Dz = Vellmar::DuveZezorizIdo;
using namespace GuiBindingTesting;

// "Global" (0), three envelopes of Attack, Decay and Sync (1 .. 9) and three
// LFOs of Rate and Depth (10 .. 15); every default is 0.5.
inline constexpr uint32_t kBlocksInstrument = 9318;

// Ids follow the order of the add calls: envelope n starts at 1 + 3(n - 1) and LFO n at 10 + 2(n -
// 1), so Env3 Attack is 7 and Lfo3 Rate is 14.
void FillBlocksInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kBlocksInstrument);
    // A repeated fill would append a second set of the same names under ids from 16 up.
    if (table.GetVstParamCount() > 0)
        return;
    auto add = [&](const std::string& name) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        // The test writes only 0.00 to 0.15, so a later 0.5 can only be a parameter put back to
        // its default.
        d.mDefaultValue = ParamValue(0.5f);
        d.mResetable = true;
        table.AddParamDescriptor(true, d, static_cast<uint32_t>(table.GetVstParamCount()));
    };
    // Takes id 0, which keeps one parameter outside the blocks to show that block actions leave it
    // alone.
    add("Global");
    for (int env = 1; env <= 3; ++env)
        for (const char* part : {"Attack", "Decay", "Sync"})
            add("Env" + std::to_string(env) + " " + part);
    for (int lfo = 1; lfo <= 3; ++lfo)
        for (const char* part : {"Rate", "Depth"})
            add("Lfo" + std::to_string(lfo) + " " + part);
}

class BlocksController : public BaseController
{
public:
    BlocksController()
    {
        // The descriptors must exist before the registry creates parameters from the instrument's
        // number.
        FillBlocksInstrument();
        mSlotRecords[0].mInstrumentId = kBlocksInstrument;
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(kBlocksInstrument));
        mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
        mInitialized = true;
        setComponentHandler(&handler);
    }
    // Detaches the handler member before it is destroyed ahead of the base class.
    ~BlocksController() override { setComponentHandler(nullptr); }

    EditTesting::RecordingHandler handler;
};

struct BlocksControllerDeleter
{
    void operator()(BlocksController* controller) const { controller->release(); }
};

TEST(ParamBlockModifierOnController, CopyCutAndSwapAcrossBlocksOfDifferentStrides)
{
    // Declared before the root and the builder, so it is destroyed after both; the builder is made
    // over the two of them.
    std::unique_ptr<BlocksController, BlocksControllerDeleter> controller(new BlocksController());
    Dz::SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    std::unique_ptr<ZevevUIBuilder> builder = MakeZevevUIBuilder(*controller, 0, &root);
    builder->shared.rootComponent = &root;
    builder->shared.SetSyntaxVersion(2);
    // One block index covers an envelope and an LFO together. The swap_ignore entry names Sync for
    // the envelope blocks only.
    const auto actions = xml_tools::CreateDocumentFromString(
        R"(<actions><param_block_modifier title="Blocks" max-block="3")"
        R"( block-start-param="Env${BLOCK_IDX} Attack,Lfo${BLOCK_IDX} Rate">)"
        R"(<swap_ignore block-start-param="Env${BLOCK_IDX} Attack"><multiple_params param="Env${BLOCK_IDX} Sync"/>)"
        R"(</swap_ignore></param_block_modifier></actions>)",
        false);
    builder->BuildActionsNode(actions->root);
    auto* modifier = dynamic_cast<Dz::ParamBlockModifier*>(builder->shared.actions.at("Blocks"));
    ASSERT_NE(modifier, nullptr);
    // Start and stride of each set for comparison: Env1 and Env2 Attack are ids 1 and 4, a stride
    // of 3; Lfo1 and Lfo2 Rate are 10 and 12, a stride of 2.
    const std::vector<std::pair<int32_t, int32_t>> blocks = {
        {modifier->GetBlockSets()[0][0].start, modifier->GetBlockSets()[0][0].stride},
        {modifier->GetBlockSets()[0][1].start, modifier->GetBlockSets()[0][1].stride}};
    EXPECT_EQ(blocks, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {10, 2}}));

    // Each value is its id over 100, so a value found elsewhere tells which parameter it came
    // from.
    for (uint32_t id = 0; id <= 15; ++id)
        ASSERT_EQ(controller->setParamNormalized(id, id / 100.0), Steinberg::kResultOk);
    const auto value = [&](uint32_t id) { return controller->getParamNormalized(id); };

    (*modifier->GetSlotAs<void(int, int)>("CopyPasteBlock"))(0, 2);
    // Block indices count from 0, so copying 0 to 2 takes ids 1 to 3 into 7 to 9 and 10 and 11
    // into 14 and 15. Sync is copied too: id 9 gets 0.03.
    EXPECT_NEAR(value(7), 0.01, 1e-6);
    EXPECT_NEAR(value(8), 0.02, 1e-6);
    EXPECT_NEAR(value(9), 0.03, 1e-6);
    EXPECT_NEAR(value(14), 0.10, 1e-6);
    EXPECT_NEAR(value(15), 0.11, 1e-6);

    (*modifier->GetSlotAs<void(int, int)>("CutPasteBlock"))(1, 0);
    // Cutting block 1 into block 0 moves ids 4 to 6 here, so id 1 reads 0.04.
    for (uint32_t id : {1u, 2u, 3u})
        EXPECT_NEAR(value(id), (id + 3) / 100.0, 1e-6) << id;
    EXPECT_NEAR(value(10), 0.12, 1e-6);
    EXPECT_NEAR(value(11), 0.13, 1e-6);
    // The cut's source, Env2 and Lfo2, returns to the default.
    for (uint32_t id : {4u, 5u, 6u, 12u, 13u})
        EXPECT_NEAR(value(id), 0.5, 1e-6) << id;

    (*modifier->GetSlotAs<void(int, int)>("SwapBlock"))(0, 2);
    // The swap starts from the results above: Env1 holds 0.04, 0.05, 0.06 and Env3 holds 0.01,
    // 0.02, 0.03. Attack changes places, while ids 3 and 9 keep their values.
    EXPECT_NEAR(value(1), 0.01, 1e-6);
    EXPECT_NEAR(value(7), 0.04, 1e-6);
    EXPECT_NEAR(value(3), 0.06, 1e-6); // Sync stays
    EXPECT_NEAR(value(9), 0.03, 1e-6);
    // The LFO set has no ignored parameter; its Rates, 0.12 in Lfo1 and 0.10 in Lfo3, change
    // places.
    EXPECT_NEAR(value(10), 0.10, 1e-6);
    EXPECT_NEAR(value(14), 0.12, 1e-6);
    EXPECT_NEAR(value(0), 0.0, 1e-6); // outside every block
}

} // namespace
