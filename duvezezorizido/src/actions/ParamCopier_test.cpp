/*
 * Exercises copying and pasting of parameter blocks against fake parameters, each row or test
 * building a fresh copier from an XML node. Tests set selector and target values straight in the
 * fake model, then call slots by name. Writes made by a paste land in the journal as "id=value"
 * and emitted signals in one list, so both content and order can be compared. Slots on the same
 * copier share its clipboard: a copy has to come before the paste that is meant to write
 * something.
 */
#include "duvezezorizido/src/actions/ParamCopier.h"

#include "duvezezorizido/src/actions/BlockActionFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Four selectors (ids 1 .. 4), four blocks of three at 100-102, 104-106,
// 108-110 and 112-114 (a jump of one), the target 5 with items none, 1 .. 4.
// Each block parameter's value is its id / 1000, its default 0.5.
struct ParamCopierBuild : blockfakes::Build
{
    // The parameters are declared here, before Make, because the node refers to them by name. The
    // resettable flag is off for 101 alone, which gives the middle of block 0 a value that a reset
    // copy must leave as it is.
    ParamCopierBuild()
    {
        for (int i = 1; i <= 4; ++i)
            Param(i, "S" + std::to_string(i));
        Param(5, "Target", 0.0f, 5);
        // The loop also declares 103, 107 and 111, the ids in the gaps between blocks. They are
        // bound to nothing, so a paste that ignored the jump would show up in the journal under
        // one of them.
        for (int32_t id = 100; id <= 114; ++id)
            Param(id, "B" + std::to_string(id), id / 1000.0f, 0, 0.5f, id != 101);
        // The copier reaches the undo system through the generator's presets, so both links are
        // needed for PasteFirst and PasteLast to arrive at the counting fake.
        presets.undo = &undo;
        generator.presets = &presets;
    }
    std::string Make(const std::string& attributes, const std::string& params = kParams)
    {
        // The attributes are put inside the still open tag, so a caller can add settings but
        // cannot replace the title, the four selectors or the jump of 1.
        return Build::Make("param_copier", R"(<param_copier title="Act" selectors_count="4" jump="1" )" + attributes
                                               + ">" + params + "</param_copier>");
    }
    ParamCopier& Copier() { return *As<ParamCopier>(); }
    void Watch()
    {
        // All four signals append to the same list, which makes their relative order part of what
        // a test compares: block signals first, the void one at the end. Signals emitted before
        // Watch is called are not recorded.
        Copier().GetSignalAs<void(int)>("CopySignal")->connect(
            [this](int block) { emitted.push_back("copy " + std::to_string(block)); });
        Copier().GetSignalAs<void(int)>("PasteSignal")->connect(
            [this](int block) { emitted.push_back("paste " + std::to_string(block)); });
        Copier().GetSignalAs<void()>("CopySignalVoid")->connect([this] { emitted.push_back("copy end"); });
        Copier().GetSignalAs<void()>("PasteSignalVoid")->connect([this] { emitted.push_back("paste end"); });
    }
    void Call(const std::string& slot) { (*Copier().GetSlotAs<void()>(slot))(); }
    // The slot is looked up by its signature as well as its name: the AtIndex slots take an int
    // and the others nothing. The result is dereferenced at once, so the name must be one the
    // copier offers with that signature.
    void Call(const std::string& slot, int block) { (*Copier().GetSlotAs<void(int)>(slot))(block); }
    // Item i of the target.
    void Target(int item) { generator.model.params[5].value = item / 4.0f; }

    // Seven names, S + 3 with S = 4: the selectors, the first and last parameter of block 0, and
    // the target. Only the ends of block 0 are given; 101 and the three later blocks are worked
    // out from them and the jump.
    static constexpr const char* kParams =
        R"(<multiple_params param="S1"/><multiple_params param="S2"/><multiple_params param="S3"/>)"
        R"(<multiple_params param="S4"/><multiple_params param="B100"/><multiple_params param="B102"/>)"
        R"(<multiple_params param="Target"/>)";

    blockfakes::CountingUndo undo;
    blockfakes::UndoPresets presets;
    std::vector<std::string> emitted;
};

} // namespace

TEST(ParamCopier, TheBlocksFollowEachOtherAfterTheJump)
{
    ParamCopierBuild build;
    ASSERT_EQ(build.Make(""), "");
    // Block size is 102 - 100 + 1 = 3 and a block starts 3 + 1 = 4 ids after the one before, so
    // block 2 starts at 100 + 2 x 4 = 108. The gap ids are absent and the target comes last.
    const std::vector<int32_t> expected = {1,   2,   3,   4,   100, 101, 102, 104, 105, 106,
                                           108, 109, 110, 112, 113, 114, 5};
    EXPECT_EQ(build.Copier().GetBoundIds(), expected);
    EXPECT_EQ(build.Copier().GetSettings().blockSize, 3);
}

TEST(ParamCopier, CopyTakesTheSelectedBlocksAndPasteWritesThemFromTheTarget)
{
    ParamCopierBuild build;
    ASSERT_EQ(build.Make(""), "");
    build.Watch();
    // A selector just below 1.0 must not select its block for Copy, which leaves blocks 2 and 3,
    // or 108-110 and 112-114. The clipboard count is in parameters, not blocks: 2 x 3 = 6.
    build.generator.model.params[2].value = 0.999f; // not selected
    build.generator.model.params[3].value = 1.0f;
    build.generator.model.params[4].value = 1.0f;
    build.Call("Copy");
    EXPECT_EQ(build.Copier().GetClipboardCount(), 6);
    EXPECT_EQ(build.emitted, (std::vector<std::string>{"copy 2", "copy 3", "copy end"}));

    build.emitted.clear();
    build.Target(2); // item 2: block 1
    build.Call("Paste");
    // The clipboard's first block, taken from 108-110, goes to block 1 and its second to block 2.
    // Copied blocks keep their sequence but not their distance from where they were taken.
    const std::vector<std::string> expected = {"104=0.108", "105=0.109", "106=0.11",
                                               "108=0.112", "109=0.113", "110=0.114"};
    EXPECT_EQ(build.Journal(), expected);
    EXPECT_EQ(build.emitted, (std::vector<std::string>{"paste 1", "paste 2", "paste end"}));
}

TEST(ParamCopier, NothingToPasteWritesNothing)
{
    struct Row
    {
        const char* attributes;
        int target;
        bool copyFirst;
        const char* slot;
        std::vector<std::string> emitted;
    };
    // An empty clipboard; a target on "none"; paste-in-selected with an empty
    // clipboard (which once wrote the clipboard's stale block into every
    // selected block).
    const Row rows[] = {
        {"", 1, false, "Paste", {}},
        {"", 0, true, "Paste", {"paste end"}},
        {R"(paste-in-selected="1")", 1, false, "PasteAtIndex", {"paste end"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.attributes) + " " + row.slot);
        ParamCopierBuild build;
        ASSERT_EQ(build.Make(row.attributes), "");
        // Block 0 is selected in every row, so that the paste-in-selected row has a block it could
        // wrongly write to.
        build.generator.model.params[1].value = 1.0f;
        // This copy runs before Watch, so its own signals stay out of the expected list.
        if (row.copyFirst)
            build.Call("CopyAtIndex", 0);
        build.Watch();
        build.Target(row.target);
        if (std::string(row.slot) == "Paste")
            build.Call("Paste");
        else
            build.Call(row.slot, 2);
        EXPECT_TRUE(build.Journal().empty());
        // Paste returns without a signal when the clipboard is empty. PasteAtIndex does not stop
        // there, and a target on "none" gets past that check with a filled clipboard, so both
        // still emit the closing void signal, without any block signal.
        EXPECT_EQ(build.emitted, row.emitted);
    }
}

TEST(ParamCopier, PasteInSelectedWritesTheFirstBlockIntoEverySelectedBlock)
{
    ParamCopierBuild build;
    ASSERT_EQ(build.Make(R"(paste-in-selected="1")"), "");
    build.generator.model.params[1].value = 1.0f;
    build.generator.model.params[2].value = 1.0f;
    build.Call("Copy"); // blocks 0 and 1
    build.generator.model.params[1].value = 0.0f;
    build.generator.model.params[2].value = 0.0f;
    // A selector of 0.3 would not be enough for Copy, yet block 2 is written here: pasting accepts
    // a lower value than copying does.
    build.generator.model.params[3].value = 0.3f;
    build.generator.model.params[4].value = 1.0f;
    build.Target(1);
    build.Call("Paste");
    // Both blocks get 0.1 to 0.102, the values of block 0. The second copied block is not used,
    // and the target, which designates block 0, has no say in this mode.
    const std::vector<std::string> expected = {"108=0.1", "109=0.101", "110=0.102",
                                               "112=0.1", "113=0.101", "114=0.102"};
    EXPECT_EQ(build.Journal(), expected);
}

TEST(ParamCopier, CopyAsResetTakesTheDefaultsOfResettableParameters)
{
    ParamCopierBuild build;
    ASSERT_EQ(build.Make(R"(not-empty="1")"), "");
    build.Call("CopyAtIndexAsReset", 0);
    EXPECT_EQ(build.Copier().GetClipboardValues()[0], 0.5f);
    EXPECT_EQ(build.Copier().GetClipboardValues()[1], 0.101f); // not resettable
    EXPECT_EQ(build.Copier().GetClipboardValues()[2], 0.5f);
}

TEST(ParamCopier, PasteFirstAndLastFrameOneNamedTransaction)
{
    ParamCopierBuild build;
    ASSERT_EQ(build.Make(R"(not-empty="1" transaction_name="Paste to @")"), "");
    build.Call("CopyAtIndex", 0);
    build.Target(2); // the third block
    build.Call("PasteFirst");
    // With not-empty, item 2 designates block 2, and the "@" of the name becomes its number
    // counted from one, hence 3.
    EXPECT_EQ(build.undo.begun, std::vector<std::string>{"Paste to 3"});
    EXPECT_TRUE(build.undo.open);
    build.Call("PasteLast");
    EXPECT_FALSE(build.undo.open);
    EXPECT_EQ(build.undo.ended, 1);

    ParamCopierBuild unnamed;
    ASSERT_EQ(unnamed.Make(""), "");
    unnamed.Call("PasteFirst");
    // Without a transaction name the node's title is used. The transaction is opened even though
    // nothing has been copied.
    EXPECT_EQ(unnamed.undo.begun, std::vector<std::string>{"Act"});
}

// A block copy that failed part-way once left its first values in the
// clipboard, so that a later paste wrote them shifted into the wrong
// parameters. The failed block is taken out again.
TEST(ParamCopier, AFailedBlockCopyLeavesTheClipboardAsItWas)
{
    ParamCopierBuild build;
    // 1280 characters is the longest data accepted and 1281 the shortest refused. Block 0
    // therefore copies whole, while block 1 fails at its second parameter, after "d" has already
    // been taken.
    build.generator.data[100] = std::string(1280, 'a');
    build.generator.data[101] = "b";
    build.generator.data[102] = "c";
    build.generator.data[104] = "d";
    build.generator.data[105] = std::string(1281, 'e');
    build.generator.data[106] = "f";
    ASSERT_EQ(build.Make(R"(is_data="1" not-empty="1")"), "");
    build.Watch();
    testsupport::LogCapture capture("parameters debug\n");
    build.generator.model.params[1].value = 1.0f;
    build.generator.model.params[2].value = 1.0f;
    build.Call("Copy");
    EXPECT_EQ(build.Copier().GetClipboardCount(), 3);
    // The failed block has no signal of its own, but the void signal still closes the Copy.
    EXPECT_EQ(build.emitted, (std::vector<std::string>{"copy 0", "copy end"}));
    if (testsupport::LogCapture::Active("parameters", 4)) {
        EXPECT_EQ(capture.Matching(4, "[Param Copier] : param data is bigger than max allowed : 1281").size(), 1u);
    }

    build.Target(3);
    build.Call("Paste");
    const std::vector<std::string> expected = {"112=[" + std::string(1280, 'a') + "]", "113=[b]", "114=[c]"};
    EXPECT_EQ(build.Journal(), expected);

    // A float parameter among data blocks stops the copy the same way.
    build.Journal().clear();
    build.Call("CopyAtIndex", 2);
    // Block 2 has no data entries. The count drops from 3 to 0 rather than staying at 3, because
    // the slot starts from an emptied clipboard, whereas the CopyAtIndex method appends.
    EXPECT_EQ(build.Copier().GetClipboardCount(), 0);
}

TEST(ParamCopier, ANodeWithoutSPlusThreeParametersIsRefused)
{
    ParamCopierBuild build;
    EXPECT_EQ(build.Make("", R"(<multiple_params param="S1"/><multiple_params param="S2"/>)"
                             R"(<multiple_params param="S3"/><multiple_params param="S4"/>)"
                             R"(<multiple_params param="B100"/><multiple_params param="B102"/>)"),
              "[ParamCopier] invalid number of parameters :6");
}

// Block ids that no parameter holds, that pass the integer range, or whose
// blocks span more than 4096 parameters, are refused before the clipboard is
// sized from them.
TEST(ParamCopier, UnknownOrOutOfRangeBlockIdsAreRefused)
{
    const auto params = [](const std::string& first, const std::string& last) {
        return R"(<multiple_params param="S1"/><multiple_params param="S2"/><multiple_params param="S3"/>)"
               R"(<multiple_params param="S4"/><multiple_params param=")" + first + R"("/>)"
               R"(<multiple_params param=")" + last + R"("/><multiple_params param="Target"/>)";
    };
    const std::string unknown = "[ParamCopier] a parameter of the first block is unknown in Act";
    const std::string range = "[ParamCopier] the blocks' parameter ids pass the integer range in Act";
    // A number as the param text is taken as the id itself. With a jump of 0, ids from 2147483640
    // end at 2147483640 + 4 x 3 - 1 = 2147483651, past the largest int, while a start at
    // 2147483636 ends exactly on 2147483647. Likewise 4 x 1024 = 4096 is the last accepted span.
    const struct
    {
        const char* what;
        std::string jump;
        std::string first;
        std::string last;
        std::string expected;
    } rows[] = {
        {"unknown first", "1", "Nope", "B102", unknown},
        {"unknown last", "1", "B100", "Nope", unknown},
        {"large jump", "1000000000", "B100", "B102", range},
        {"negative jump", "-1000000000", "B100", "B102", range},
        {"jump past the int range", "99999999999", "B100", "B102", range},
        {"ids near the largest", "0", "2147483640", "2147483642", range},
        {"ids up to the largest", "0", "2147483636", "2147483638", ""},
        {"four blocks of 1025", "0", "0", "1024",
         "[ParamCopier] the blocks span 4100 parameters, more than 4096, in Act"},
        {"four blocks of 1024", "0", "0", "1023", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ParamCopierBuild build;
        // The base Make is called directly because the one in ParamCopierBuild fixes the jump at
        // 1, which these rows vary.
        EXPECT_EQ(build.Build::Make("param_copier", R"(<param_copier title="Act" selectors_count="4" jump=")"
                                                        + row.jump + R"(">)" + params(row.first, row.last)
                                                        + "</param_copier>"),
                  row.expected);
    }
}

} // namespace Vellmar::DuveZezorizIdo
