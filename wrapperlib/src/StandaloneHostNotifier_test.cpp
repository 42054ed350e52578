/*
 * Checks what reaches a receiver when notifications are sent before, during and after attachment.
 * Each test drives a real StandaloneHostNotifier and reads back the log of a Recorder, which turns
 * payload pointers into bytes it owns. The detached cases send first and attach afterwards, so the
 * log then shows just what was kept. A fresh Recorder per attachment separates replayed entries
 * from earlier ones.
 */
#include "wrapperlib/src/StandaloneHostNotifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Vellmar::DuveZezorizIdo::IStandaloneHostNotifier;
using Vellmar::DuveZezorizIdo::IStandaloneHostReceiver;
using Vellmar::DuveZezorizIdo::StandaloneHostNotifier;

// hasData tells a null payload from one that is present but copies to no bytes, such as an empty
// text.
struct Received
{
    int kind;
    bool hasData;
    std::vector<uint8_t> bytes;
};

// Copies inside receive because the pointers may be gone once it returns. How many bytes to read
// follows from the kind, since the interface passes no size; kinds without a branch, such as 3 and
// 11, leave bytes empty.
class Recorder : public IStandaloneHostReceiver
{
public:
    void receive(int kind, const void* data) override
    {
        Received entry{kind, data != nullptr, {}};
        if (data != nullptr && (kind == 9 || kind == 17 || kind == 18))
        {
            const auto* first = static_cast<const uint8_t*>(data);
            entry.bytes.assign(first, first + 4);
        }
        if (data != nullptr && kind == 16)
        {
            const auto& list = *static_cast<const IStandaloneHostNotifier::CountedList*>(data);
            // Each number is narrowed to one byte, so tests need values below 256 for a faithful
            // comparison.
            for (uint64_t i = 0; i < list.count; ++i)
                entry.bytes.push_back(static_cast<uint8_t>(static_cast<const uint32_t*>(list.elements)[i]));
        }
        if (data != nullptr && (kind == 5 || kind == 6))
        {
            const auto* text = static_cast<const char*>(data);
            // strlen relies on the terminator sent with kinds 5 and 6, and leaves it out of the
            // copy.
            entry.bytes.assign(text, text + std::strlen(text));
        }
        if (data != nullptr && kind == 13)
            entry.bytes.push_back(
                static_cast<uint8_t>(static_cast<const IStandaloneHostNotifier::CountedList*>(data)->count));
        received.push_back(entry);
    }
    std::vector<Received> received;
};

// The second float overwrites the first under kind 9, hence one entry holding 0.75.
TEST(StandaloneHostNotifier, LatestFloatWhileDetachedArrivesOnAttachment)
{
    StandaloneHostNotifier notifier;
    notifier.SendFloat9(0.25f);
    notifier.SendFloat9(0.75f);
    Recorder recorder;
    notifier.AttachListener(&recorder);
    ASSERT_EQ(recorder.received.size(), 1u);
    EXPECT_EQ(recorder.received[0].kind, 9);
    float value = 0;
    std::memcpy(&value, recorder.received[0].bytes.data(), sizeof(float));
    EXPECT_EQ(value, 0.75f);
}

TEST(StandaloneHostNotifier, TextOfKindOneIsKeptOnlyWhenEmpty)
{
    StandaloneHostNotifier notifier;
    notifier.SendText1("lost");
    Recorder first;
    notifier.AttachListener(&first);
    EXPECT_TRUE(first.received.empty());

    // Detaching first matters: with the first recorder still attached, the empty text would go to
    // it at once and nothing would be kept.
    notifier.DetachListener();
    notifier.SendText1("");
    Recorder second;
    notifier.AttachListener(&second);
    ASSERT_EQ(second.received.size(), 1u);
    EXPECT_EQ(second.received[0].kind, 1);
    EXPECT_FALSE(second.received[0].hasData);
}

TEST(StandaloneHostNotifier, AnAttachedListenerGetsEveryTextOfKindsFiveAndSix)
{
    StandaloneHostNotifier notifier;
    Recorder recorder;
    notifier.AttachListener(&recorder);
    notifier.SendText5("");
    notifier.SendText6("Pendrel mk3");
    ASSERT_EQ(recorder.received.size(), 2u);
    EXPECT_EQ(recorder.received[0].kind, 5);
    EXPECT_TRUE(recorder.received[0].hasData);
    EXPECT_TRUE(recorder.received[0].bytes.empty());
    EXPECT_EQ(recorder.received[1].kind, 6);
    EXPECT_EQ(std::string(recorder.received[1].bytes.begin(), recorder.received[1].bytes.end()), "Pendrel mk3");

    // Detached, an empty text is kept as a notification without payload.
    notifier.DetachListener();
    notifier.SendText5("");
    Recorder later;
    notifier.AttachListener(&later);
    ASSERT_EQ(later.received.size(), 1u);
    EXPECT_FALSE(later.received[0].hasData);
}

TEST(StandaloneHostNotifier, BufferAndPointerReachOnlyAnAttachedListener)
{
    StandaloneHostNotifier notifier;
    int payload = 3;
    notifier.SendBuffer3(&payload, sizeof(payload));
    notifier.SendPointer11(&payload);
    Recorder recorder;
    notifier.AttachListener(&recorder);
    EXPECT_TRUE(recorder.received.empty());
    // Sent in the reverse order of the dropped pair above, so the log (11, then 3) can only come
    // from these two calls.
    notifier.SendPointer11(&payload);
    notifier.SendBuffer3(&payload, sizeof(payload));
    ASSERT_EQ(recorder.received.size(), 2u);
    EXPECT_EQ(recorder.received[0].kind, 11);
    EXPECT_EQ(recorder.received[1].kind, 3);
}

// The first attachment uses up the two records, so the second recorder stays empty. The numbers
// survive both because attaching does not touch them.
TEST(StandaloneHostNotifier, RecordsArriveOnceAndNumbersStay)
{
    StandaloneHostNotifier notifier;
    notifier.SendRecords13(std::vector<IStandaloneHostNotifier::Record>(2));
    notifier.SendNumbers16({1, 2, 3});
    Recorder first;
    notifier.AttachListener(&first);
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0].kind, 13);
    EXPECT_EQ(first.received[0].bytes[0], 2);
    notifier.DetachListener();
    Recorder second;
    notifier.AttachListener(&second);
    EXPECT_TRUE(second.received.empty());
    EXPECT_EQ(notifier.GetStoredNumbers().size(), 3u);
}

// Yields 0 when the entry does not hold exactly four bytes; no expected rate is 0, so a missing
// payload fails the test.
int32_t NumberOf(const Received& entry)
{
    int32_t value = 0;
    if (entry.bytes.size() == sizeof(value))
        std::memcpy(&value, entry.bytes.data(), sizeof(value));
    return value;
}

TEST(StandaloneHostNotifier, SampleRateRangeIsKeptUntilAttachedThenSentAtOnce)
{
    StandaloneHostNotifier notifier;
    notifier.SendSampleRateRange(22050, 96000);
    notifier.SendSampleRateRange(44100, 192000);
    Recorder recorder;
    notifier.AttachListener(&recorder);
    ASSERT_EQ(recorder.received.size(), 2u);
    // Replay comes from an unordered map, so entries are matched by kind, not position. Once
    // attached, the order is fixed: 17 before 18.
    for (const Received& entry : recorder.received)
        EXPECT_EQ(NumberOf(entry), entry.kind == 17 ? 44100 : 192000) << entry.kind;

    notifier.SendSampleRateRange(48000, 384000);
    ASSERT_EQ(recorder.received.size(), 4u);
    EXPECT_EQ(recorder.received[2].kind, 17);
    EXPECT_EQ(NumberOf(recorder.received[2]), 48000);
    EXPECT_EQ(recorder.received[3].kind, 18);
    EXPECT_EQ(NumberOf(recorder.received[3]), 384000);
}

TEST(StandaloneHostNotifier, KeptNumbersAreDeliveredOnceOrDroppedWithoutListener)
{
    StandaloneHostNotifier notifier;
    notifier.SendNumbers16({7, 8});
    notifier.DeliverStoredNumbers();
    EXPECT_TRUE(notifier.GetStoredNumbers().empty()) << "dropped without a listener";

    notifier.SendNumbers16({4, 5, 6});
    Recorder recorder;
    notifier.AttachListener(&recorder);
    EXPECT_TRUE(recorder.received.empty()) << "attaching alone does not deliver them";
    notifier.DeliverStoredNumbers();
    // This second call finds the list already cleared, so the count stays at one.
    notifier.DeliverStoredNumbers();
    ASSERT_EQ(recorder.received.size(), 1u);
    EXPECT_EQ(recorder.received[0].kind, 16);
    EXPECT_EQ(recorder.received[0].bytes, (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_TRUE(notifier.GetStoredNumbers().empty());
}

} // namespace
