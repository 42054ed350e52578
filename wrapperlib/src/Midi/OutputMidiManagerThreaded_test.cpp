#include "wrapperlib/src/Midi/MidiOutputTestCore_test.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::MidiTesting;

// An audio thread feeds notes and wakes the sender while the message thread
// replaces the port over and over: every forwarded note lands on a live port,
// and each note is sent or dropped with the count, never both.
TEST(OutputMidiManagerThreaded, SenderAndPortSwapsNeverMeet)
{
    juce::MessageManager::getInstance();
    auto journal = std::make_shared<PortJournal>();
    TestCoreState core;
    OutputMidiManager manager(std::make_unique<TestCore>(core), std::make_unique<FakePortFactory>(journal));
    juce::StringArray devices("Pad A", "Pad B");
    manager.SetOutputDeviceLister([devices] { return devices; });
    ControllerDefinition pad;
    pad.controllerName = "Pad";
    pad.outputNames = {"Pad A", "Pad B"};
    pad.inputNames = pad.outputNames;

    constexpr int kNotes = 4000;
    std::atomic<bool> audioDone{false};
    std::thread audio([&] {
        for (int i = 0; i < kNotes; ++i) {
            manager.AddMidiNoteOnAudioMidiOutputQueue(i % 128, 100, true, 0, 0);
            if (i % 16 == 0)
                manager.WakeSender();
            if (i % 64 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        manager.WakeSender();
        audioDone = true;
    });
    int swaps = 0;
    while (!audioDone) {
        manager.SetCurrentController(pad, devices, {}, swaps % 2 == 0 ? "Pad A" : "Pad B");
        ++swaps;
    }
    audio.join();
    for (int i = 0; i < 400 && manager.HasQueuedData(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    const size_t sent = journal->Messages().size();
    EXPECT_GT(swaps, 1);
    EXPECT_LE(sent + manager.GetDroppedCount(), static_cast<size_t>(kNotes));
    EXPECT_EQ(journal->opened, swaps);
}

// The sender sleeps until woken, with no periodic check to fall back on: an
// audio thread queues notes, wakes it once and waits for them on the port,
// round after round; a lost wake leaves a round unsent.
TEST(OutputMidiManagerThreaded, EachWakeFromTheAudioThreadSendsWhatItQueued)
{
    juce::MessageManager::getInstance();
    auto journal = std::make_shared<PortJournal>();
    TestCoreState core;
    OutputMidiManager manager(std::make_unique<TestCore>(core), std::make_unique<FakePortFactory>(journal));
    const juce::StringArray devices("Pad");
    manager.SetOutputDeviceLister([devices] { return devices; });
    ControllerDefinition pad;
    pad.controllerName = "Pad";
    pad.outputNames = {"Pad"};
    pad.inputNames = pad.outputNames;
    ASSERT_EQ(manager.SetCurrentController(pad, devices, {}, {}), 1);

    constexpr int kRounds = 300;
    std::atomic<int> unsentRound{-1};
    std::thread audio([&] {
        size_t queued = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (int note = 0; note <= round % 3; ++note, ++queued)
                manager.AddMidiNoteOnAudioMidiOutputQueue(static_cast<int>(queued % 128), 100, true, 0, 0);
            manager.WakeSender();
            // A bound for a broken sender, far beyond any pass.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (journal->Messages().size() < queued && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (journal->Messages().size() < queued) {
                unsentRound = round;
                return;
            }
        }
    });
    audio.join();
    EXPECT_EQ(unsentRound.load(), -1);
    const std::vector<std::vector<uint8_t>> sent = journal->Messages();
    ASSERT_EQ(sent.size(), static_cast<size_t>(kRounds / 3 * 6));
    for (size_t i = 0; i < sent.size(); ++i)
        ASSERT_EQ(sent[i], (std::vector<uint8_t>{0x90, static_cast<uint8_t>(i % 128), 100})) << i;
    EXPECT_EQ(manager.GetDroppedCount(), 0u);
}
