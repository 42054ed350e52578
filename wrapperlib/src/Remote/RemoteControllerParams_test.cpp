// The parameter commands on the product's controller: set, get and their
// completion, read back from the controller's own values.

#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/ConsoleTestSupport_test.h"
#include "wrapperlib/src/ipc/SocketClient_test.h"

#include "basictools/text/CNumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using Vellmar::WrapperLib::RemoteController;

namespace {

struct ParamConsoleFixture : consoletest::ProductConsoleFixture
{
    std::string Run(const std::string& line) { return Console().ExecuteCommand(line); }

    // The first product parameter that satisfies the condition.
    template <typename Condition>
    const Vellmar::WrapperLib::ParamDescriptor* FindParam(Condition&& condition)
    {
        for (const auto& descriptor : presettest::ProductTable().mVstParamDescriptors)
            if (condition(descriptor))
                return &descriptor;
        return nullptr;
    }
    float HostValue(const std::string& name)
    {
        return static_cast<float>(product.controller->getParamNormalized(presettest::ProductParamId(name)));
    }
};

} // namespace

TEST_F(ParamConsoleFixture, SetAndGetFloatParametersAsTheTableSays)
{
    const auto* discrete = FindParam([](const auto& d) {
        return d.mDefaultValue.IsFloat() && d.GetNbItems() == 4 && d.mName.find(' ') == std::string::npos;
    });
    ASSERT_NE(discrete, nullptr) << "the product has a four-item parameter";
    const std::string items = discrete->mName;

    struct Row
    {
        std::string line;
        std::string reply;
    };
    const std::vector<Row> rows = {
        {"set Cutoff 0.5n", "\"Cutoff\" -> 0.500000n"},
        {"set Cutoff 1.5n", "Error: bad normalized value for param Cutoff: 1.5n\n"},
        {"set Cutoff 20000", "\"Cutoff\" -> 20000.000000 (1.000000n)\n"},
        {"set Cutoff 20001", "Error: bad mapped value for param Cutoff: 20001.\nShould be between 20.000000 and "
                             "20000.000000.\n"},
        {"set Cutoff abc", "Error: incorrect value for param Cutoff: abc\n"},
        {"set Cutoff inf", "Error: incorrect value for param Cutoff: inf\n"},
        {"set cutoff 0.5n", "Error: invalid parameter name: cutoff\n"},
        {"set \"\" 1", "Error: empty argument.\n"},
        {"set Cutoff", "Error: incorrect number of arguments in command 'set'.\nusage: set param value [param value ...] :"},
        {"get", "Error: incorrect number of arguments in command 'get'.\nusage: get param [param ...] :"},
        {"set " + items + " 4", "Error: bad discrete value for param " + items + ": 4.\nParam has 4 values.\n"},
        {"set " + items + " -inf", "Error: bad discrete value for param " + items + ": -inf.\nParam has 4 values.\n"},
        {"set " + items + " 1e30", "Error: bad discrete value for param " + items + ": 1e30.\nParam has 4 values.\n"},
        {"set " + items + " nan", "Error: incorrect value for param " + items + ": nan\n"},
        {"set " + items + " 2.7", "\"" + items + "\" -> 2.700000 (0.666667n)\n"},
        {"get " + items, items + ": 2.000000(0.666667)\n"},
        {"set Cutoff 0.25n cutoff 1 Cutoff 0.5n",
         "\"Cutoff\" -> 0.250000nError: invalid parameter name: cutoff\n\"Cutoff\" -> 0.500000n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Run(row.line), row.reply);
    }
    // The mapped value follows the curve; the form and the normalized part are the console's.
    const auto& cutoff = presettest::ProductTable().mVstParamDescriptors[presettest::ProductParamId("Cutoff")];
    EXPECT_EQ(Run("get Cutoff cutoff"),
              "Cutoff: " + Vellmar::FormatFixedC(cutoff.mMapping.NormalizedToValue(0.5f))
                  + "(0.500000)\nError: invalid parameter name: cutoff\n");
    // What the host reads is what the console set.
    EXPECT_FLOAT_EQ(HostValue("Cutoff"), 0.5f);
    EXPECT_NEAR(HostValue(items), 2.0f / 3.0f, 1e-6);
}

TEST_F(ParamConsoleFixture, SetDataParametersPadsRefusesOverlongTextAndStreamData)
{
    // An eight-byte data parameter of fixed size, and the output scope's stream data.
    const std::string name = "MacroAssignedParamIdChanged";
    EXPECT_EQ(Run("set " + name + " abc"), "\"" + name + "\" -> \"abc\"\n");
    EXPECT_EQ(Run("get " + name), name + ": " + std::string("abc\0\0\0\0\0", 8) + "\n");
    EXPECT_EQ(Run("set " + name + " abcdefghi"), "Error: data is too big for this parameter. Expected Data Size: 8\n");
    EXPECT_EQ(Run("set OutputScope abc"), "Error: param OutputScope holds engine data and cannot be set.\n");
}

TEST_F(ParamConsoleFixture, AnEditTheControllerRefusesIsReportedAsAnError)
{
    // Part 1 holds no instrument: its parameters, reached by their slot name,
    // have no object to edit. The refusal was once answered as a success
    // ("_Slot1_Cutoff" -> 0.500000n).
    const std::string reply = Run("set _Slot1_Cutoff 0.5n");
    EXPECT_EQ(reply, "Error: the value of param _Slot1_Cutoff could not be set.\n");
}

TEST_F(ParamConsoleFixture, CompletesParameterNamesAndDescribesValues)
{
    const std::string cut = Run("set Cut --complete 1");
    EXPECT_NE(cut.find("Cutoff"), std::string::npos) << cut;
    EXPECT_EQ(Run("get cUT --complete 1"), cut) << "matching ignores case";
    EXPECT_EQ(Run("set Zzzzqq --complete 1"), "");
    Run("set Cutoff 20000");
    EXPECT_EQ(Run("set Cutoff --complete 2"), "Range:20.000000...20000.000000\nCurrent:20000.000000");
    EXPECT_EQ(Run("set Nosuch --complete 2"), "");
    EXPECT_EQ(Run("set Cutoff 1 Cut --complete 3"), cut);
}

TEST_F(ParamConsoleFixture, CompletingANameOfAnEmptyPartSlotGivesNothing)
{
    // Part 1 holds no instrument, whose descriptor table did not exist.
    ASSERT_EQ(product.controller->GetSlotInstrumentId(1), 0u);
    testing::internal::CaptureStdout();
    for (const std::string line : {"get1 --complete 1 A", "set1 --complete 1 A", "get1 --complete 1"})
    {
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(line), "");
    }
    // Its empty set is made once.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Creating param names set.");
}

TEST_F(ParamConsoleFixture, ShowMacroPrintsMappingTreesToTheirDepth)
{
    Run("set Cutoff 0.5n");
    struct Row
    {
        std::string line;
        std::string reply;
    };
    const std::vector<Row> rows = {
        {"show_macro X abc", "Error: bad 'depth' argument in command 'show_macro'. Integer expected."},
        {"show_macro _Slot3_Cutoff", ""},
        {"show_macro Nosuch", "Nosuch [param not found]\n"},
        {"show_macro Cutoff 0", "Cutoff (0.500000n)\n"},
        {"show_macro Cutoff", "Cutoff (0.500000n) -> empty\n"},
        {"show_macro Cutoff 2x", "Cutoff (0.500000n) -> empty\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Run(row.line), row.reply);
    }

    // Every id the default preset's mappings list, in byte order: the macros
    // with their destinations under them, and each destination on its own.
    const std::string all = Run("show_macro");
    EXPECT_NE(all.find("\n__Macro1 ("), std::string::npos) << all;
    EXPECT_NE(all.find("\n  |-> Cutoff (0.500000n)\n"), std::string::npos) << all;
    EXPECT_NE(all.find("\n__Macro8 ("), std::string::npos) << all;
    EXPECT_NE(all.find("\nCutoff (0.500000n) -> empty\n"), std::string::npos) << all;
    // The completion offers the same names, in no set order.
    std::vector<std::string> shown;
    std::vector<std::string> offered;
    std::istringstream shownLines(all);
    for (std::string line; std::getline(shownLines, line);)
        if (!line.empty() && line[0] != ' ')
            shown.push_back(line.substr(0, line.find(" (")));
    std::istringstream offeredLines(Run("show_macro --complete 1"));
    for (std::string line; std::getline(offeredLines, line);)
        offered.push_back(line);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, shown);
    EXPECT_EQ(Run("show_macro Cutoff --complete 2"), "");
}
