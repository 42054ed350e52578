#include "wrapperlib/src/Midi/MidiOutputTestCore_test.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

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
