/*
 * Runs param_block_modifier elements against a fixture of fake parameters and checks what they
 * declare, refuse and write. A test registers parameters, passes an element to Make, which answers
 * with the error text or an empty string, then calls slots by name through Call. Parameter writes
 * land in the journal in the order they happen: "13=0.5" is a notified write of 0.5 to id 13,
 * "19~0.1" a write without notification. The journal and the emitted list both accumulate over a
 * fixture's life, so a test that checks two edits clears them in between.
 */
#include "duvezezorizido/src/actions/ParamBlockModifier.h"

#include "duvezezorizido/src/actions/BlockActionFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Four envelopes of three parameters (Env1 Attack = 10 .. Env4 Sync = 21), two
// LFOs of two (Lfo1 Rate = 30 .. Lfo4 Depth = 37) and a global before them.
// Every parameter's value is its id / 100, its default 0.5; Env Sync is not
// resettable.
struct ParamBlockModifierBuild : blockfakes::Build
{
    ParamBlockModifierBuild()
    {
        // Id 9 lies directly below Env1 Attack, so a block starting at 10 has to be accepted with
        // an unrelated neighbour in front of it.
        Param(9, "Global", 0.09f, 0, 0.5f);
        const char* envParts[] = {"Attack", "Decay", "Sync"};
        for (int env = 0; env < 4; ++env)
            for (int part = 0; part < 3; ++part) {
                // Env3 Decay, for example, is 10 + 2 * 3 + 1 = 17 with value 0.17, so a journal
                // entry's value tells which parameter it was copied from.
                const int32_t id = 10 + env * 3 + part;
                Param(id, "Env" + std::to_string(env + 1) + " " + envParts[part], id / 100.0f, 0, 0.5f, part != 2);
            }
        const char* lfoParts[] = {"Rate", "Depth"};
        for (int lfo = 0; lfo < 4; ++lfo)
            for (int part = 0; part < 2; ++part) {
                const int32_t id = 30 + lfo * 2 + part;
                Param(id, "Lfo" + std::to_string(lfo + 1) + " " + lfoParts[part], id / 100.0f, 0, 0.5f);
            }
    }
    // Supplies the element name for the base class's Make. The answer is the build error, or an
    // empty string on success.
    std::string Make(const std::string& element) { return Build::Make("param_block_modifier", element); }
    // Meaningful only after a Make that succeeded, hence the ASSERT on the empty error text before
    // each use.
    ParamBlockModifier& Modifier() { return *As<ParamBlockModifier>(); }
    template <typename... Args>
    void Call(const std::string& slot, Args... args)
    {
        // The slot is looked up by its exact signature, so callers spell out the argument types,
        // as in Call<int, int>, to match the declared one.
        auto function = Modifier().GetSlotAs<void(Args...)>(slot);
        // A failed ASSERT returns from this helper only; it keeps the empty optional from being
        // dereferenced, and the calling test carries on.
        ASSERT_TRUE(function.has_value()) << slot;
        (*function)(args...);
    }
    // Counts the emissions of each requested signal, in order.
    void Watch(const std::string& signal)
    {
        // Asking for the signal is what brings it into existence, so Watch has to run before the
        // edit whose emissions are expected. The lambda keeps a pointer to this fixture.
        Modifier().GetSignalAs<void()>(signal)->connect([this, signal] { emitted.push_back(signal); });
    }
    std::vector<std::string> emitted;
};

// Reduces a set to (start, stride) pairs in declaration order, so that it can be compared in one
// expectation. The ignore lists are left out.
std::vector<std::pair<int32_t, int32_t>> ParamBlockModifierStarts(const ParamBlockModifier::BlockSet& set)
{
    std::vector<std::pair<int32_t, int32_t>> starts;
    for (const ParamBlockModifier::Block& block : set)
        starts.emplace_back(block.start, block.stride);
    return starts;
}

} // namespace

TEST(ParamBlockModifier, AttributesAndBlockChildrenDeclareTheBlocksInOrder)
{
    ParamBlockModifierBuild build;
    ASSERT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="2")"
                         R"( block-start-param="Env${BLOCK_IDX} Attack,Lfo${BLOCK_IDX} Rate")"
                         R"( block-start-param="Lfo${BLOCK_IDX} Rate">)"
                         R"(<block block-start-param="Env${BLOCK_IDX} Attack"/></param_block_modifier>)"),
              "");
    ASSERT_EQ(build.Modifier().GetBlockSets().size(), 1u);
    // The stride is the distance between the first two instances: Env 13 - 10 = 3, Lfo 32 - 30 =
    // 2. Blocks from the attributes come first, comma lists read left to right, then the block
    // children; a start named twice stays in the set twice.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{10, 3}, {30, 2}, {30, 2}, {10, 3}};
    EXPECT_EQ(ParamBlockModifierStarts(build.Modifier().GetBlockSets()[0]), expected);
    // Two blocks are numbered 0 and 1, so the highest index is max-block - 1.
    EXPECT_EQ(build.Modifier().GetMaxIndex(), 1);
    EXPECT_FALSE(build.Modifier().IsMultiSet());
}

TEST(ParamBlockModifier, StartValuesNumberOrLetterTheInstances)
{
    struct Row
    {
        const char* attributes;
        const char* first;
        const char* second;
        int32_t stride;
    };
    const Row rows[] = {
        {R"(start-value="0")", "Osc0 Level", "Osc1 Level", 2},
        {R"(start-value="8")", "Osc8 Level", "Osc9 Level", 2},
        {R"(use-alphabetical-index="1")", "OscA Level", "OscB Level", 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        // A fresh fixture for each row, since the rows reuse id 100 and the ids after it.
        ParamBlockModifierBuild build;
        build.Param(100, row.first);
        build.Param(100 + row.stride, row.second);
        // Takes the last id before the second instance: 101 for stride 2, 103 for stride 4. The
        // stride must come from the two named starts, not from the next parameter found.
        build.Param(100 + row.stride - 1, std::string(row.first) + " Fine");
        ASSERT_EQ(build.Make(std::string(R"(<param_block_modifier title="Act" max-block="2" )") + row.attributes
                             + R"( block-start-param="Osc${BLOCK_IDX} Level"/>)"),
                  "");
        EXPECT_EQ(ParamBlockModifierStarts(build.Modifier().GetBlockSets()[0]),
                  (std::vector<std::pair<int32_t, int32_t>>{{100, row.stride}}));
    }
}

TEST(ParamBlockModifier, DeclarationErrorsFailTheBuildWithTheirText)
{
    struct Row
    {
        const char* attributes;
        const char* error;
    };
    // The "only once" row repeats the bare name without ${}, and that already counts as a second
    // use. In the last row a block size of 4 exceeds the envelope stride of 3.
    const Row rows[] = {
        {R"(start-value="-1" block-start-param="Env${BLOCK_IDX} Attack")", "Act: invalid start value."},
        {R"(start-value="9" block-start-param="Env${BLOCK_IDX} Attack")",
         "Act: can't have a start value greater than 8 (the code needs to be changed)."},
        {R"(block-start-param="Env1 Attack")",
         "Act: block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to compute the block "
         "size."},
        {R"(block-start-param="Env${BLOCK_IDX} BLOCK_IDX")",
         "Act: block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE."},
        {R"(block-start-param="Env${BLOCK_IDX} Decay")",
         "Act: block-start-param 'Env${BLOCK_IDX} Decay' is not the first param of the block. There's at least one "
         "parameter before: 'Env1 Attack'"},
        {"", "Act: param_block_modifier needs at least one block-start-param attribute."},
        {R"(block-start-param="Env${BLOCK_IDX} Attack" block-size="4")",
         "Act: param_block_modifier block-size is greater than the size of the block"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        ParamBlockModifierBuild build;
        EXPECT_EQ(build.Make(std::string(R"(<param_block_modifier title="Act" max-block="4" )") + row.attributes
                             + "/>"),
                  row.error);
    }
    // The counts that the bound parameters grow with: the blocks, the
    // parameters they span, one block's.
    const Row counts[] = {
        {R"(max-block="4097")", "Act: max-block 4097 is more than 4096 blocks"},
        {R"(max-block="1/0")", "Act: max-block 2147483647 is more than 4096 blocks"},
        {R"(max-block="1366")", "Act: the blocks span 4098 parameters, more than 4096"},
        {R"(max-block="1365")", ""},
        {R"(max-block="1" block-start-param="Big${BLOCK_IDX}")",
         "Act: block-start-param 'Big${BLOCK_IDX}' gives a block of 5000 parameters, more than 4096"},
    };
    // With stride 3, 1366 blocks span 4098 parameters and fail, while 1365 span 4095 and pass,
    // even though the fixture has only four envelopes. The division by zero arrives as the largest
    // int32_t and meets the same limit as 4097.
    for (const Row& row : counts) {
        SCOPED_TRACE(row.attributes);
        ParamBlockModifierBuild build;
        build.Param(0, "Big1");
        // Puts the second instance 5000 ids after the first. The stride is measured from it even
        // with max-block 1, so the size of a single block is limited too.
        build.Param(5000, "Big2");
        // Rows without a start parameter of their own get the envelope one; the last row brings
        // its own.
        const std::string blocks =
            std::string(row.attributes).find("block-start-param") == std::string::npos
                ? R"( block-start-param="Env${BLOCK_IDX} Attack")"
                : "";
        EXPECT_EQ(build.Make(std::string(R"(<param_block_modifier title="Act" )") + row.attributes + blocks + "/>"),
                  row.error);
    }
    ParamBlockModifierBuild build;
    // The instances are registered in reverse, 40 for Env2 and 41 for Env1, which would give a
    // stride of -1.
    build.Param(40, "Env2 Extra");
    build.Param(41, "Env1 Extra");
    EXPECT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="2" block-start-param="Env${BLOCK_IDX} Extra"/>)"),
              "Act: bad parameter. 'Env1 Extra' is greater than 'Env2 Extra'");
    // A macro of that name defined outside makes the build refuse rather than overwrite it.
    build.tree.builder.shared.constants["BLOCK_IDX"] = "1";
    EXPECT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="2" block-start-param="Env${BLOCK_IDX} Attack"/>)"),
              "Act: macro BLOCK_IDX is already defined. Can't use param_block_modifier :(");
    // Has to go before the next builds, which would otherwise stop at the same message.
    build.tree.builder.shared.constants.erase("BLOCK_IDX");
    EXPECT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="2"><block/></param_block_modifier>)"),
              "Act: Attribute (block-start-param) required not defined");
    // The ignore list names an Lfo block, but this modifier declares only the envelope one.
    EXPECT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="2" block-start-param="Env${BLOCK_IDX} Attack">)"
                         R"(<copy_ignore block-start-param="Lfo${BLOCK_IDX} Rate"/></param_block_modifier>)"),
              "Lfo${BLOCK_IDX} Rate is not a valid param name");
    EXPECT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="2" block-start-param="Env${BLOCK_IDX} Attack">)"
                         R"(<copy_ignore block-start-param="Env${BLOCK_IDX} Attack"/></param_block_modifier>)"),
              "No parameters found to add to the list of parameters to ignore");
    EXPECT_EQ(build.Make(R"(<param_block_modifier title="Act" block-start-param="Env${BLOCK_IDX} Attack"/>)"),
              "Attribute (max-block) required not defined");
    // The macro is gone again after a failed build.
    EXPECT_EQ(build.tree.builder.shared.constants.count("BLOCK_IDX"), 0u);
}

TEST(ParamBlockModifier, ABlockSizeBelowTheStrideLimitsEveryEdit)
{
    ParamBlockModifierBuild build;
    ASSERT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="4" block-size="2")"
                         R"( block-start-param="Env${BLOCK_IDX} Attack"/>)"),
              "");
    // Instance 1 starts at 10 + 1 * 3 = 13 and covers two ids, 13 and 14. Id 15 lies within the
    // stride but outside the block.
    build.Call<int>("ResetBlock", 1);
    const std::vector<std::string> expected = {"13=0.5", "14=0.5"};
    EXPECT_EQ(build.Journal(), expected);
    EXPECT_FLOAT_EQ(build.Value(15), 0.15f);
}

TEST(ParamBlockModifier, RefusedIndicesLogAndChangeNothing)
{
    testsupport::LogCapture capture("gui debug\n");
    ParamBlockModifierBuild build;
    ASSERT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="4" block-start-param="Env${BLOCK_IDX} Attack"/>)"),
              "");
    build.Watch("BeforePaste");
    build.Watch("AfterPaste");
    build.Call<int, int>("CopyPasteBlock", 1, 1);
    // Four blocks end at index 3, so 5 is out of range.
    build.Call<int, int>("CopyPasteBlock", 1, 5);
    build.Call<int, int>("SwapBlock", 2, 2);
    build.Call<int>("ResetBlock", -1);
    EXPECT_TRUE(build.Journal().empty());
    // Refusal comes before the first signal, so a listener sees no BeforePaste without a paste.
    EXPECT_TRUE(build.emitted.empty());
    // The texts can be checked only when this log level is active. The range message says "reset"
    // for the refused paste as well, because both edits share it.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(capture.Matching(4, "inSrcIdx: 1must be different than inDestIdx:1").size(), 1u);
        EXPECT_EQ(capture.Matching(4, "Trying to reset slot: 5 whereas mMaxIndex=3").size(), 1u);
        EXPECT_EQ(capture.Matching(4, "inLIdx: 2must be different than inRIdx:2").size(), 1u);
        EXPECT_EQ(capture.Matching(4, "Trying to reset slot: -1 whereas mMaxIndex=3").size(), 1u);
    }
}

TEST(ParamBlockModifier, CopyAndCutAcrossBlocksOfDifferentStrides)
{
    ParamBlockModifierBuild build;
    ASSERT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="4")"
                         R"( block-start-param="Env${BLOCK_IDX} Attack,Lfo${BLOCK_IDX} Rate">)"
                         R"(<copy_ignore block-start-param="Env${BLOCK_IDX} Attack">)"
                         R"(<multiple_params param="Env${BLOCK_IDX} Decay"/></copy_ignore>)"
                         R"(</param_block_modifier>)"),
              "");
    build.Watch("BeforePaste");
    build.Watch("AfterPaste");
    // Env1 (10 to 12) goes to Env3 (16 to 18) without offset 1, the Decay. The Sync is copied
    // although it can't be reset.
    build.Call<int, int>("CopyPasteBlock", 0, 2);
    // Env3 takes Env1 but its Decay; Lfo3 takes Lfo1.
    std::vector<std::string> expected = {"16=0.1", "18=0.12", "34=0.3", "35=0.31"};
    EXPECT_EQ(build.Journal(), expected);
    EXPECT_EQ(build.emitted, (std::vector<std::string>{"BeforePaste", "AfterPaste"}));

    // Leaves only the cut's writes and signals for the checks below.
    build.Journal().clear();
    build.emitted.clear();
    build.Call<int, int>("CutPasteBlock", 3, 1);
    // Each source parameter resets after its copy, the ignored Decay too; the
    // Sync is not resettable and keeps its value.
    expected = {"13=0.19", "19=0.5", "20=0.5", "15=0.21", "32=0.36", "36=0.5", "33=0.37", "37=0.5"};
    EXPECT_EQ(build.Journal(), expected);
    EXPECT_TRUE(build.emitted.empty());
    EXPECT_FLOAT_EQ(build.Value(21), 0.21f);
}

TEST(ParamBlockModifier, SwapKeepsTheSwapIgnoredParametersAndWritesSilently)
{
    ParamBlockModifierBuild build;
    ASSERT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="4" block-start-param="Env${BLOCK_IDX} Attack">)"
                         R"(<swap_ignore block-start-param="Env${BLOCK_IDX} Attack">)"
                         R"(<multiple_params param="Env${BLOCK_IDX} Sync"/></swap_ignore>)"
                         R"(</param_block_modifier>)"),
              "");
    build.Watch("BeforeSwap");
    build.Watch("AfterSwap");
    // Pairs 10 with 19 and 11 with 20, the right instance being written first. Each side receives
    // the other's old value, so both must be read before either is written.
    build.Call<int, int>("SwapBlock", 0, 3);
    const std::vector<std::string> expected = {"19~0.1", "10~0.19", "20~0.11", "11~0.2"};
    EXPECT_EQ(build.Journal(), expected);
    EXPECT_FLOAT_EQ(build.Value(12), 0.12f);
    EXPECT_FLOAT_EQ(build.Value(21), 0.21f);
    EXPECT_EQ(build.emitted, (std::vector<std::string>{"BeforeSwap", "AfterSwap"}));
}

TEST(ParamBlockModifier, DataParametersAreCopiedResetAndSwappedAsBytes)
{
    ParamBlockModifierBuild build;
    build.generator.data[10] = "one";
    build.generator.data[13] = "two";
    // A block size of 1 narrows each instance to its Attack, the two parameters given data above.
    ASSERT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="2" block-size="1")"
                         R"( block-start-param="Env${BLOCK_IDX} Attack"/>)"),
              "");
    // The three edits build on each other: the swap leaves "two" in 10 and "one" in 13, the copy
    // brings "one" back to 10, and the reset empties 13.
    build.Call<int, int>("SwapBlock", 0, 1);
    build.Call<int, int>("CopyPasteBlock", 1, 0);
    build.Call<int>("ResetBlock", 1);
    const std::vector<std::string> expected = {"13~[one]", "10~[two]", "10=[one]", "13=[]"};
    EXPECT_EQ(build.Journal(), expected);
}

TEST(ParamBlockModifier, GroupsMakeOneSetPerSlot)
{
    ParamBlockModifierBuild build;
    ASSERT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="2" block-size="2")"
                         R"( block-start-param="Env${BLOCK_IDX} Attack,Lfo${BLOCK_IDX} Rate">)"
                         R"(<group first-param-block-1="Env1 Attack" first-param-block-2="Lfo1 Rate"/>)"
                         R"(<group first-param-block-1="Env4 Attack" first-param-block-2="Lfo3 Rate"/>)"
                         R"(</param_block_modifier>)"),
              "");
    ASSERT_TRUE(build.Modifier().IsMultiSet());
    // With groups an index picks a set, not a distance: slot 0 starts at 10 and 30, slot 1 at 19
    // and 34. By stride, index 1 would have meant Env2 at 13. The block size of 2 holds for both
    // blocks, so the Sync stays behind.
    build.Call<int, int>("CopyPasteBlock", 0, 1);
    const std::vector<std::string> expected = {"19=0.1", "20=0.11", "34=0.3", "35=0.31"};
    EXPECT_EQ(build.Journal(), expected);

    // A group that names fewer or more first parameters than there are
    // blocks, and more slots than groups, are refused.
    EXPECT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="2" block-start-param="Env${BLOCK_IDX} Attack">)"
                         R"(<group first-param-block-1="Env1 Attack" first-param-block-2="Lfo1 Rate"/>)"
                         R"(</param_block_modifier>)"),
              "Act: a group names more first parameters than there are blocks (1)");
    EXPECT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="2")"
                         R"( block-start-param="Env${BLOCK_IDX} Attack,Lfo${BLOCK_IDX} Rate">)"
                         R"(<group first-param-block-1="Env1 Attack"/></param_block_modifier>)"),
              "Act: a group must name one first parameter per block (2), not 1");
    EXPECT_EQ(build.Make(R"(<param_block_modifier title="Act" max-block="3" block-start-param="Env${BLOCK_IDX} Attack">)"
                         R"(<group first-param-block-1="Env1 Attack"/><group first-param-block-1="Env3 Attack"/>)"
                         R"(</param_block_modifier>)"),
              "Act: max-block 3 names more slots than the 2 groups");
}

} // namespace Vellmar::DuveZezorizIdo
