/*
 * Checks how note events are classified and what gives way when a note-off meets a full queue.
 * Fill builds full queues from short patterns, and the table-driven test compares the numbers of
 * the stored events before and after one push.
 */
#include "engine/voices/NoteEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::engine {
namespace {

dsp::EngineEvent Midi(uint8_t status, uint8_t data1, uint8_t data2)
{
    dsp::EngineEvent event;
    event.type = 1;
    event.status = status;
    event.data1 = data1;
    event.data2 = data2;
    return event;
}

// Fills the queue from a pattern repeated to 256 events: 'n' note-on, 'f'
// note-off, 'c' controller; data1 numbers the events.
void Fill(dsp::EventQueue& queue, const std::string& pattern)
{
    queue.Clear();
    for (uint32_t i = 0; i < dsp::EventQueue::kCapacity; ++i) {
        const char kind = pattern[i % pattern.size()];
        const uint8_t status = kind == 'n' ? 0x90 : kind == 'f' ? 0x80 : 0xB0;
        // The numbers wrap at 128 to stay valid MIDI data, so events 0 and 128 share one. The
        // fixed value 100 keeps each 0x90 a note-on, since 0 would make it a note-off.
        ASSERT_TRUE(queue.Push(Midi(status, static_cast<uint8_t>(i % 128), 100)));
    }
}

TEST(NoteEvents, NoteOnAndNoteOff)
{
    // The low four bits hold the channel and must not affect the result.
    EXPECT_TRUE(IsNoteOn(Midi(0x93, 60, 1)));
    EXPECT_FALSE(IsNoteOn(Midi(0x93, 60, 0)));
    EXPECT_TRUE(IsNoteOff(Midi(0x93, 60, 0)));
    EXPECT_TRUE(IsNoteOff(Midi(0x8F, 60, 64)));
    EXPECT_FALSE(IsNoteOff(Midi(0xA0, 60, 0)));
    dsp::EngineEvent unwritten = Midi(0x80, 60, 0);
    // Type 0 is not a MIDI event, so its note-off status must not count.
    unwritten.type = 0;
    EXPECT_FALSE(IsNoteOff(unwritten));
}

TEST(NoteEvents, AFullQueueStillTakesNoteOffs)
{
    struct Case
    {
        const char* pattern;
        bool pushedIsNoteOff;
        bool stored;
        int removedIndex;  // -1: nothing removed
    };
    // In "ccfn" the note-on at index 3 goes although controllers at 0 and 1 are older. In "fc"
    // index 0 is a note-off and is passed over, so index 1 goes.
    const Case cases[] = {
        {"n", true, true, 0},     // the oldest note-on makes room
        {"ccfn", true, true, 3},  // a note-on before anything else
        {"fc", true, true, 1},    // no note-on: the oldest other event
        {"f", true, false, -1},   // only note-offs: nothing to give way
        {"n", false, false, -1},  // other events find the queue closed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        dsp::EventQueue queue;
        Fill(queue, c.pattern);
        // The push changes the queue, so the expected contents are worked out from this copy.
        const dsp::EventQueue before = queue;
        const dsp::EngineEvent pushed = c.pushedIsNoteOff ? Midi(0x80, 127, 0) : Midi(0x90, 127, 90);
        EXPECT_EQ(PushKeepingNoteOffs(queue, pushed), c.stored);
        ASSERT_EQ(queue.count, dsp::EventQueue::kCapacity);
        if (c.removedIndex < 0) {
            for (uint32_t i = 0; i < queue.count; ++i)
                EXPECT_EQ(queue.events[i].data1, before.events[i].data1);
            continue;
        }
        // For the first case this becomes the numbers of events 1 to 255 followed by 127, the
        // number of the pushed event.
        std::vector<uint8_t> expected;
        for (uint32_t i = 0; i < before.count; ++i) {
            if (static_cast<int>(i) != c.removedIndex)
                expected.push_back(before.events[i].data1);
        }
        expected.push_back(127);
        std::vector<uint8_t> actual;
        for (uint32_t i = 0; i < queue.count; ++i)
            actual.push_back(queue.events[i].data1);
        EXPECT_EQ(actual, expected);
        // Event 255 is also numbered 127, so the number alone would not prove that the last entry
        // is the pushed note-off.
        EXPECT_TRUE(IsNoteOff(queue.events[queue.count - 1]));
    }
}

TEST(NoteEvents, AQueueWithRoomAppends)
{
    dsp::EventQueue queue;
    EXPECT_TRUE(PushKeepingNoteOffs(queue, Midi(0x90, 60, 100)));
    // With room left, the earlier note-on must stay, even though a full queue would give it up.
    EXPECT_TRUE(PushKeepingNoteOffs(queue, Midi(0x80, 60, 0)));
    ASSERT_EQ(queue.count, 2u);
    EXPECT_TRUE(IsNoteOn(queue.events[0]));
    EXPECT_TRUE(IsNoteOff(queue.events[1]));
}

}  // namespace
}  // namespace Vellmar::engine
