/*
 * Drives setParamNormalized the way a host does and checks the result code, the stored values, the
 * edits heard and the log lines. Tests make their own controller, the table-driven ones a new one
 * for each row, so parameter values and RPN state do not leak between cases. The fixture's
 * switches, such as presetLoading, rpnTarget and browser, stand in for the surroundings.
 * RecordedWith picks the edits of one source number, which shows the path a value took. Controller
 * messages go through Helper and Send, which turn channel, controller and a 0 to 127 value into a
 * helper id and a normalized value.
 */
#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace EditTesting {
using namespace Steinberg;

namespace {

// The helper of a channel (0..15) and controller (0..129).
uint32_t Helper(uint32_t channel, uint32_t controller)
{
    return GetMidiCCHelperVstIndex(kFirstHelper, channel, controller);
}

tresult Send(TestController& controller, uint32_t channel, uint32_t cc, int value127)
{
    // Dividing by 127.0 gives the normalized form a host sends; the controller code rounds it back
    // to the same integer.
    return controller.setParamNormalized(Helper(channel, cc), value127 / 127.0);
}

} // namespace

// The refused values, -1 and NaN all have to leave parameter 1 at its start value 0. The last rows
// show that both ends of the range are valid.
TEST(BaseControllerHostParams, NormalizedRangeIsCheckedFirst)
{
    struct Row
    {
        double value;
        tresult result;
        float stored;
    };
    // 1.0001 checks that the upper limit has no tolerance, and the NaN row that it is ignored with
    // kResultOk, not refused.
    const Row rows[] = {
        {-1.0, kResultOk, 0.0f},   {-0.5, kResultFalse, 0.0f}, {1.0001, kResultFalse, 0.0f},
        {std::numeric_limits<double>::quiet_NaN(), kResultOk, 0.0f},
        {0.0, kResultOk, 0.0f},    {1.0, kResultOk, 1.0f},     {0.25, kResultOk, 0.25f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        TestControllerPtr controller = MakeTestController();
        EXPECT_EQ(controller->setParamNormalized(1, row.value), row.result);
        EXPECT_FLOAT_EQ(controller->Value(1), row.stored);
        // A host value is never sent back to the host.
        EXPECT_TRUE(controller->handler.calls.empty());
    }
}

// Covers a plain parameter, a controller and the special value -1, which must all be stopped by
// the same check.
TEST(BaseControllerHostParams, NothingIsTakenWhileAPresetLoads)
{
    TestControllerPtr controller = MakeTestController();
    controller->presetManager = true;
    controller->presetLoading = true;
    testsupport::LogCapture log("parameters debug\nmidi debug\n");
    EXPECT_EQ(controller->setParamNormalized(1, 0.5), kResultFalse);
    EXPECT_EQ(Send(*controller, 0, 7, 10), kResultFalse);
    // Outside a load -1 gives kResultOk, so kResultFalse here proves that the loading check comes
    // before the range check.
    EXPECT_EQ(controller->setParamNormalized(1, -1.0), kResultFalse);
    EXPECT_FLOAT_EQ(controller->Value(1), 0.0f);
    EXPECT_EQ(controller->browserInputs, 0);
    // Exactly three lines: the line that logs each received value comes after the loading check
    // and must not appear.
    ASSERT_EQ(log.lines.size(), 3u);
    for (const std::string& line : log.lines)
        EXPECT_NE(line.find("Preset is loading : do not process host event."), std::string::npos);
}

TEST(BaseControllerHostParams, EqualValuesAndOpenGesturesAreIgnored)
{
    TestControllerPtr controller = MakeTestController();
    controller->Assign(7, 2, 1, 0.0f, 1.0f);
    // The helper starts at 0.3, so the later -1 can only come from the detach.
    controller->GetParamObject(Helper(2, 7))->SetValue(ParamValue(0.3f), 1, 0);
    testsupport::LogCapture log("parameters debug\nmidi debug\n");
    // Parameter 1 already is 0, so the value itself is ignored and only the detach remains
    // visible.
    EXPECT_EQ(controller->setParamNormalized(1, 0.0), kResultOk);
    EXPECT_EQ(log.Matching(1, " setParamNormalized 1] IGNORED (equal value) 0").size(), 1u);
    // The assigned controller's helper was detached first.
    EXPECT_FLOAT_EQ(controller->Value(Helper(2, 7)), -1.0f);
    EXPECT_EQ(log.Matching(1, "] Unassigned param id 1 cc 7 chan 2").size(), 1u);

    // Opens a gesture as an editor would. The host's 0.5 is ignored until EndEdit, and the same
    // value is then applied.
    controller->BeginEdit(ToInt(EditSource::FirstRegistered), 1);
    EXPECT_EQ(controller->setParamNormalized(1, 0.5), kResultOk);
    EXPECT_EQ(log.Matching(1, " setParamNormalized 1] IGNORED (param under edition) 0.5").size(), 1u);
    EXPECT_FLOAT_EQ(controller->Value(1), 0.0f);
    controller->EndEdit(ToInt(EditSource::FirstRegistered), 1);
    EXPECT_EQ(controller->setParamNormalized(1, 0.5), kResultOk);
    EXPECT_FLOAT_EQ(controller->Value(1), 0.5f);
    // Each of the three host values detached the helper first; the last one was applied.
    const std::vector<Heard> hostEdits = controller->RecordedWith(0);
    // Three detach edits and one applied value make four, and the applied one is last because
    // detaching comes first.
    ASSERT_EQ(hostEdits.size(), 4u);
    EXPECT_EQ(hostEdits[3].id, 1u);
}

TEST(BaseControllerHostParams, UnknownParameterIsRefused)
{
    TestControllerPtr controller = MakeTestController();
    // The id belongs to no parameter and to no MIDI helper. The host gets a refusal, and no
    // exception leaves the call.
    EXPECT_EQ(controller->setParamNormalized(900000, 0.5), kResultFalse);
}

// Follows the decoder through a complete message, its reset, a change of channel and a message
// without a target.
TEST(BaseControllerHostParams, NrpnAndRpnMessagesAreJoined)
{
    TestControllerPtr controller = MakeTestController();
    controller->rpnTarget = 2;
    // NRPN 1 * 128 + 2, value 3 * 128 + 4.
    EXPECT_EQ(Send(*controller, 0, 99, 1), kResultOk);
    EXPECT_EQ(Send(*controller, 0, 98, 2), kResultOk);
    EXPECT_EQ(Send(*controller, 0, 6, 3), kResultOk);
    // The data MSB alone completes nothing; the message appears with the LSB that follows.
    EXPECT_TRUE(controller->rpnMessages.empty());
    EXPECT_EQ(Send(*controller, 0, 38, 4), kResultOk);
    ASSERT_EQ(controller->rpnMessages.size(), 1u);
    EXPECT_EQ(controller->rpnMessages[0].number, 130);
    EXPECT_EQ(controller->rpnMessages[0].value, 388);
    EXPECT_TRUE(controller->rpnMessages[0].isNrpn);
    // Source 12 is the RPN edit, and it is heard once for the four controllers sent.
    ASSERT_EQ(controller->RecordedWith(12).size(), 1u);
    EXPECT_FLOAT_EQ(controller->Value(2), 0.25f);

    // The decoder forgot the parameter number.
    Send(*controller, 0, 6, 3);
    Send(*controller, 0, 38, 4);
    EXPECT_EQ(controller->rpnMessages.size(), 1u);

    // RPN 101/100; a change of channel drops the data received so far.
    Send(*controller, 0, 101, 0);
    Send(*controller, 0, 100, 5);
    Send(*controller, 0, 6, 1);
    // The LSB on channel 1 drops the MSB 1 received on channel 0, while RPN number 5 stays
    // selected.
    Send(*controller, 1, 38, 1);
    EXPECT_EQ(controller->rpnMessages.size(), 1u);
    // The data bytes may come in either order: this MSB joins the LSB 1 sent before it, giving 2 *
    // 128 + 1 = 257 on channel 1.
    Send(*controller, 1, 6, 2);
    ASSERT_EQ(controller->rpnMessages.size(), 2u);
    EXPECT_EQ(controller->rpnMessages[1].number, 5);
    EXPECT_EQ(controller->rpnMessages[1].value, 2 * 128 + 1);
    EXPECT_FALSE(controller->rpnMessages[1].isNrpn);
    EXPECT_EQ(controller->rpnMessages[1].channel, 1);

    // A message that converts to no parameter is refused.
    controller->rpnTarget = kNoParamId;
    Send(*controller, 1, 99, 0);
    Send(*controller, 1, 98, 0);
    Send(*controller, 1, 6, 0);
    // A zero is a received byte like any other, not a missing one, so this message is complete and
    // is refused only for its target.
    EXPECT_EQ(Send(*controller, 1, 38, 0), kResultFalse);
}

TEST(BaseControllerHostParams, BankSelectChoosesPlaylistsAndSongs)
{
    struct Row
    {
        uint32_t cc;
        uint32_t channel;
        int32_t presetSelectChannel;
        int value127;
        std::vector<int32_t> playlists;
        std::vector<int32_t> songs;
    };
    // The rows check controllers 0 and 32 with the channel filter off, missing and matching. The
    // filter counts from 1 and the sent channel from 0: filter 5 accepts channel 4, and filter 1
    // accepts channel 0.
    const Row rows[] = {
        {0, 1, 0, 3, {3}, {}},  {0, 1, 5, 3, {}, {}},   {0, 4, 5, 3, {3}, {}},
        {32, 1, 0, 9, {}, {9}}, {32, 1, 3, 9, {}, {}},  {32, 0, 1, 127, {}, {127}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.cc) + " " + std::to_string(row.channel) + " " +
                     std::to_string(row.presetSelectChannel));
        TestControllerPtr controller = MakeTestController();
        controller->presetManager = true;
        controller->browser = true;
        controller->mPresetSelectChannel = row.presetSelectChannel;
        EXPECT_EQ(Send(*controller, row.channel, row.cc, row.value127), kResultOk);
        EXPECT_EQ(controller->playlists, row.playlists);
        EXPECT_EQ(controller->songs, row.songs);
        // The browser hears of the input in every row, also where the channel filter then stops
        // the selection.
        EXPECT_EQ(controller->browserInputs, 1);
    }
}

TEST(BaseControllerHostParams, AssignedControllersMapIntoTheirRange)
{
    // The assignment keeps its range in 1/127 steps: 0.2..0.6 reads back as 25/127..76/127.
    const float lo = 25.0f / 127.0f;
    const float hi = 76.0f / 127.0f;
    const float middle = lo + (hi - lo) * 0.5f;
    struct Row
    {
        const char* what;
        float current;
        bool relative;
        double value;
        float applied;   // the source-5 edit
        float position;  // the source-6 edit; -1: none
    };
    // A relative controller rests at 64. 65 is one step, (hi - lo) / 127 or about 0.0032. 127 is
    // 63 steps, which from 0.59 would pass hi, about 0.598, and is clamped there.
    const Row rows[] = {
        {"absolute into the range", 0.0f, false, 0.5, middle, middle},
        {"absolute at the current value", middle, false, 0.5, middle, -1.0f},
        {"relative at rest", 0.3f, true, 64 / 127.0, 0.3f, -1.0f},
        {"relative one step", 0.3f, true, 65 / 127.0, 0.3f + (hi - lo) / 127.0f, -1.0f},
        {"relative clamped", 0.59f, true, 1.0, hi, -1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TestControllerPtr controller = MakeTestController();
        controller->Assign(20, 0, 3, 0.2f, 0.6f, row.relative);
        // The start value is set directly on the parameter, so it does not count as one of the
        // controller edits examined below.
        controller->GetParamObject(3)->SetValue(ParamValue(row.current), 1, 0);
        EXPECT_EQ(controller->setParamNormalized(Helper(0, 20), row.value), kResultOk);
        const std::vector<Heard> applied = controller->RecordedWith(5);
        ASSERT_EQ(applied.size(), 1u);
        EXPECT_NEAR(applied[0].value, row.applied, 1e-6);
        EXPECT_NEAR(controller->Value(3), row.applied, 1e-6);
        const std::vector<Heard> position = controller->RecordedWith(6);
        // The position edit is expected only where an absolute controller moves the parameter away
        // from its current value.
        ASSERT_EQ(position.size(), row.position < 0 ? 0u : 1u);
        if (row.position >= 0) {
            EXPECT_NEAR(position[0].value, row.position, 1e-6);
        }
        // The helper keeps the received value.
        EXPECT_NEAR(controller->Value(Helper(0, 20)), row.value, 1e-6);
    }
}

TEST(BaseControllerHostParams, UnassignedLearnAndBrowseControllers)
{
    TestControllerPtr controller = MakeTestController();
    testsupport::LogCapture log("midi debug\n");
    EXPECT_EQ(Send(*controller, 0, 21, 10), kResultOk);
    EXPECT_EQ(log.Matching(1, " Param midi " + std::to_string(Helper(0, 21)) + " not assigned").size(), 1u);
    EXPECT_EQ(Send(*controller, 0, 100, 10), kResultOk);
    // Controller 100 takes part in RPN messages, so it goes unassigned without the log line that
    // controller 21 produces.
    EXPECT_EQ(log.Matching(1, " Param midi " + std::to_string(Helper(0, 100)) + " not assigned").size(), 0u);

    // In learn mode nothing is applied.
    controller->Assign(22, 0, 1, 0.0f, 1.0f);
    controller->midi.learnActive = true;
    EXPECT_EQ(Send(*controller, 0, 22, 100), kResultOk);
    // The controller is assigned to parameter 1, so only the active learn mode can have kept the
    // value at 0.
    EXPECT_FLOAT_EQ(controller->Value(1), 0.0f);
    controller->midi.learnActive = false;

    // A browse encoder's helper rests at 0.5 after every message.
    controller->Assign(23, 0, kBrowsePreset, 0.0f, 1.0f, true);
    // Stored as received, the helper would hold 65/127, about 0.512; the 0.5 below shows that it
    // was put back.
    EXPECT_EQ(Send(*controller, 0, 23, 65), kResultOk);
    EXPECT_FLOAT_EQ(controller->Value(Helper(0, 23)), 0.5f);
}

TEST(BaseControllerHostParams, WithoutABrowserControllerControllersStillApply)
{
    // The real hooks: no browser controller to notify or to select in.
    struct NoBrowser : TestController
    {
        // The overrides restore the base class hooks in place of the fixture's recording ones, so
        // the code paths for a missing browser really run.
        void NotifyBrowserControllerInput() override { BaseController::NotifyBrowserControllerInput(); }
        void SelectPlaylistFromMidi(int32_t playlist) override { BaseController::SelectPlaylistFromMidi(playlist); }
        void SelectSongFromMidi(int32_t song) override { BaseController::SelectSongFromMidi(song); }
    };
    // The deleter calls release, because the controller is reference-counted and must not be
    // deleted directly.
    std::unique_ptr<NoBrowser, void (*)(NoBrowser*)> controller(new NoBrowser, [](NoBrowser* c) { c->release(); });
    controller->presetManager = true;
    controller->Assign(20, 0, 3, 0.0f, 1.0f);
    testsupport::LogCapture log("midi debug\ninternal warning\n");
    EXPECT_EQ(controller->setParamNormalized(Helper(0, 20), 0.9), kResultOk);
    EXPECT_NEAR(controller->Value(3), 0.9f, 1e-6);
    // Bank select answers and selects nothing, with a line saying so.
    EXPECT_EQ(Send(*controller, 0, 0, 3), kResultOk);
    EXPECT_EQ(Send(*controller, 0, 32, 3), kResultOk);
    EXPECT_EQ(log.Matching(2, "No preset browser: bank select 0 ignored").size(), 1u);
    EXPECT_EQ(log.Matching(2, "No preset browser: bank select 32 ignored").size(), 1u);
    // This is the text of the exception thrown by the select methods. Its absence shows that bank
    // select returned before calling them.
    EXPECT_TRUE(log.Matching(4, "The preset Browser Controller hasn't been created yet").empty());
    EXPECT_EQ(controller->browserInputs, 0);
}

} // namespace EditTesting
