/*
 * Checks the exact message text of the source-locating log calls and what they return, throw or
 * leave unformatted. Most tests build a LogCapture from one category line, skip themselves when
 * that category cannot be made active, make the calls and compare the captured lines. MessageOf
 * cuts the leading columns off first, so the expected texts are free of times and thread ids.
 * Expected locations are computed from __LINE__ close to the calls, so the distance between those
 * statements is part of the tests.
 */
#include "basictools/log/CLog.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testsupport::LogCapture;

// The message field of a plain line: what follows the level column, without
// the end of line.
std::string MessageOf(const std::string& line)
{
    std::size_t at = 0;
    // Each step passes one " | ", which ends the time, thread, category and level columns in turn;
    // the bar that opens the line has no blank before it and is not counted. A " | " inside the
    // message itself is kept.
    for (int field = 0; field < 4; ++field)
        at = line.find(" | ", at) + 3;
    return line.substr(at, line.size() - at - 1);
}

std::vector<std::string> Messages(const LogCapture& capture)
{
    std::vector<std::string> messages;
    for (const std::string& line : capture.lines)
        messages.push_back(MessageOf(line));
    return messages;
}

// Destroying the logger on both sides gives each test default settings and leaves none behind for
// the next.
class CLogForms : public ::testing::Test
{
protected:
    void SetUp() override { CLog::DestroyInstance(); }
    void TearDown() override { CLog::DestroyInstance(); }
};

struct Host
{
    void Initialise()
    {
        // The three log calls have to stay on the three lines right after this one: the test
        // expects them at firstLine, firstLine + 1 and firstLine + 2.
        firstLine = __LINE__ + 1;
        CLOG_IN("init");
        CLOG_TRACE("init", 2, "slots", CLOG_VALUE(slotCount));
        CLOG_OUT("init", "done");
    }
    int firstLine = 0;
    // The member's name is part of the expected output, because CLOG_VALUE prints the text of its
    // expression.
    int slotCount = 3;
};

TEST_F(CLogForms, NamesOfFilesAndFunctions)
{
    // With mixed separators the last one of either kind decides, so "a/b\\c.cpp" gives "c.cpp".
    const struct
    {
        const char* path;
        const char* expected;
    } files[] = {{"/src/basictools/log/CLog.cpp", "CLog.cpp"}, {"C:\\src\\BaseController.cpp", "BaseController.cpp"},
                 {"a/b\\c.cpp", "c.cpp"}, {"plain.cpp", "plain.cpp"}, {"folder/", ""}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.path);
        EXPECT_EQ(CLog::SourceFileName(f.path), f.expected);
    }
    EXPECT_EQ(CLog::FunctionName("Vellmar::WrapperLib::BaseController::initialize"), "initialize");
    EXPECT_EQ(CLog::FunctionName("initialize"), "initialize");
}

TEST_F(CLogForms, EntryExitAndTraceCarryTheLocation)
{
    // The category has to pass level 0, the level at which CLOG_IN and CLOG_OUT log.
    LogCapture capture("init debug\n");
    if (!LogCapture::Active("init", 0))
        GTEST_SKIP() << "logging cannot be switched on";
    Host host;
    host.Initialise();
    // Read after Initialise has run; until then firstLine is 0.
    const int line = host.firstLine;
    const std::string file = "CLogForms_test.cpp:";
    EXPECT_EQ(Messages(capture), (std::vector<std::string>{
                                     "In : " + file + std::to_string(line) + " [Initialise] ",
                                     file + std::to_string(line + 1) + " [Initialise] slots\n[LOG] ## slotCount = 3",
                                     "Out : " + file + std::to_string(line + 2) + " [Initialise] done",
                                 }));
    // The message texts do not show the level, so it is checked here: 0 for the entry form and the
    // given 2 for the trace.
    EXPECT_EQ(capture.Matching(0, "In : ").size(), 1u);
    EXPECT_EQ(capture.Matching(2, "slots").size(), 1u);
}

TEST_F(CLogForms, FailedConditionLogsAndGoesOn)
{
    LogCapture capture("description warning\n");
    if (!LogCapture::Active("description", 4))
        GTEST_SKIP() << "logging cannot be switched on";
    const std::string filename = "product.xml";
    // An empty value still prints its name, so the expected message ends in "mParamXML = ".
    const std::string mParamXML;
    const bool fileStatus = false;
    // "product.xml" has 11 characters, so the condition holds and no line may be written.
    EXPECT_TRUE(CLOG_CHECK(filename.size() == 11, "description", "never written"));
    EXPECT_FALSE(CLOG_CHECK(fileStatus, "description", "[XML] File not found, unlock and exit.",
                            CLOG_VALUE(filename), CLOG_VALUE(mParamXML)));
    const int line = __LINE__ - 2;
    // Called without the macro to pass a path of its own: both the "in file" part and the Location
    // must be cut to the bare file name. Pieces get no separator, so the blank after "initialized"
    // comes from the message itself.
    CLog::LogConditionFailed("description", "mFirstMIDIHelper != 0xFFFFFFFF", "src/Params/InstrumentParamDesc.cpp",
                             212, "First midi helper index is not initialized ",
                             CLog::Location{"src/Params/InstrumentParamDesc.cpp", 212, "GetFirstMIDICCHelperVstIndex"});
    // Two lines for three checks, since the true one stayed silent. ASSERT stops the test here
    // rather than let the indexing below run past the end.
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(MessageOf(capture.lines[0]), "Condition failed  => fileStatus\nin file : CLogForms_test.cpp:" +
                                               std::to_string(line) +
                                               "\n[XML] File not found, unlock and exit.\n[LOG] ## filename = "
                                               "product.xml\n[LOG] ## mParamXML = ");
    EXPECT_EQ(MessageOf(capture.lines[1]), "Condition failed  => mFirstMIDIHelper != 0xFFFFFFFF\nin file : "
                                           "InstrumentParamDesc.cpp:212\nFirst midi helper index is not initialized "
                                           "InstrumentParamDesc.cpp:212 [GetFirstMIDICCHelperVstIndex] ");
    EXPECT_EQ(capture.Matching(4, "Condition failed").size(), 2u);
}

// The report is written when the category passes level 4; a category that
// passes level 5 escalates to an exception; one configured to "assert" only
// answers true.
TEST_F(CLogForms, AssertionReportAndItsEscalation)
{
    // A level passes when it is at least the configured one. With "error" (4) the report at 4 is
    // written and 5 throws; with "except" (5) the report is filtered out but 5 still throws; with
    // "assert" (6) neither happens and the answer for 6 is true.
    const struct
    {
        const char* level;
        bool written;
        bool throws;
        bool answer;
    } cases[] = {
        {"debug", true, true, false},
        {"error", true, true, false},
        {"except", false, true, false},
        {"assert", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        LogCapture capture(std::string("internal ") + c.level + "\n");
        // Level 6 passes in all four configurations, so a skip means that logging is off and not
        // that the category filtered the call.
        if (!LogCapture::Active("internal", 6))
            GTEST_SKIP() << "logging cannot be switched on";
        // Keeps its false when the call throws, which is the answer the throwing rows expect.
        bool answer = false;
        std::string thrown;
        try {
            answer = CLog::LogAssertion("internal", "false", "/src/VellmarProcessor/BaseController.cpp", 733,
                                        "bad lexical cast");
        } catch (const std::logic_error& e) {
            thrown = e.what();
        }
        // "false" is here the text of the asserted expression, carried by the exception, and not a
        // truth value.
        EXPECT_EQ(thrown, c.throws ? "false" : "");
        EXPECT_EQ(answer, c.answer);
        const std::vector<std::string> expected =
            c.written ? std::vector<std::string>{"assert fail  => false\nat file : BaseController.cpp:733\nbad lexical cast"}
                      : std::vector<std::string>{};
        EXPECT_EQ(Messages(capture), expected);
        EXPECT_EQ(capture.Matching(4, "assert fail").size(), expected.size());
    }
}

TEST_F(CLogForms, AssertMacroReportsOnlyAFailure)
{
    LogCapture capture("internal error\n");
    if (!LogCapture::Active("internal", 4))
        GTEST_SKIP() << "logging cannot be switched on";
    const int slots = 3;
    EXPECT_TRUE(CLOG_ASSERT(slots == 3, "internal", "unused"));
    // The offset points at the CLOG_ASSERT below, so the lines between the two must not grow or
    // shrink.
    const int line = __LINE__ + 2;
    try {
        CLOG_ASSERT(slots > 8, "internal", "slots: ", slots);
        ADD_FAILURE() << "no escalation";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "slots > 8");
    }
    // The report is written before the exception is thrown, so it is captured although the call
    // did not return.
    EXPECT_EQ(Messages(capture), (std::vector<std::string>{"assert fail  => slots > 8\nat file : CLogForms_test.cpp:" +
                                                           std::to_string(line) + "\nslots: 3"}));
}

// Off, nothing is formatted: a value whose insertion would fail the test is never inserted.
struct MustNotFormat
{
};
// Found through the argument's namespace when a log form inserts its values, so an insertion by
// mistake marks the test as failed.
std::ostream& operator<<(std::ostream& stream, const MustNotFormat&)
{
    ADD_FAILURE() << "formatted while logging is off";
    return stream;
}

TEST_F(CLogForms, NothingIsFormattedWhileOff)
{
    // No configuration is loaded, so the logger is in its switched-off default state.
    const MustNotFormat value;
    CLOG_IN("init", value);
    // The macros still give the value of the condition; only the report is left out. The value
    // wrapped by CLOG_VALUE must stay unformatted too.
    EXPECT_FALSE(CLOG_CHECK(false, "description", value, CLOG_VALUE(value)));
    EXPECT_FALSE(CLOG_ASSERT(false, "internal", value));
}

} // namespace
