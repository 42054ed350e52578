/*
 * Tests the output ports and their factories, from logging and refusal without a device to a real
 * send through a virtual ALSA input. The fake port stands in where only the base class's logging
 * matters. Tests that need an active logger or a sequencer skip themselves when the machine has
 * none.
 */
#include "wrapperlib/src/Midi/JuceMidiOutputPortFactory.h"
#include "wrapperlib/src/Midi/MidiFakePorts_test.h"
#include "wrapperlib/src/Midi/SingleMidiOutputPortFactory.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace Vellmar::WrapperLib;

TEST(MidiOutputPorts, SendLoggedLogsTheBytesAsHexPairs)
{
    testsupport::LogCapture log("midi debug\n");
    if (!testsupport::LogCapture::Active("midi", 0))
        GTEST_SKIP() << "logger cannot be switched on";
    MidiTesting::RecordingPort port;
    // Each byte is logged as two hex digits and a space, the last one included, hence the trailing
    // space in the expected text.
    const uint8_t bytes[] = {0xF0, 0x7F, 0x42, 0xF7};
    EXPECT_TRUE(port.SendLogged(juce::MidiMessage(bytes, 4, 0.0)));
    EXPECT_EQ(log.Matching(0, "f0 7f 42 f7 ").size(), 1u);
    // One journal entry shows that the logged path also sent the message, and sent it once.
    EXPECT_EQ(port.journal->Messages().size(), 1u);
}

TEST(MidiOutputPorts, JucePortWithoutOutputRefusesSendsAndHasTheFixedAnswers)
{
    JuceMidiOutputPort port(nullptr);
    EXPECT_FALSE(port.SendMessageNow(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100)));
    EXPECT_FALSE(port.SendBlockOfMessagesNow(juce::MidiBuffer()));
    EXPECT_FALSE(port.LockPort());
    EXPECT_EQ(port.GetLockState(), 0);
    JuceMidiOutputPortFactory factory;
    EXPECT_EQ(factory.GetPortBusyMessage("Keys"), "Couldn't open port Keys.");
    // An index past the list and a negative one both give a null port and no exception.
    EXPECT_EQ(factory.CreatePortByIndex(100000), nullptr);
    EXPECT_EQ(factory.CreatePortByIndex(-1), nullptr);
}

TEST(MidiOutputPorts, ListingAndOpeningSystemOutputsPrintNothingOnTheHostsConsole)
{
    testsupport::StderrCapture stderrCapture;
    // A new factory in each round repeats whatever setup a plug-in instance brings.
    for (int instance = 0; instance < 3; ++instance) {
        JuceMidiOutputPortFactory factory;
        // The result is dropped at once, so the test holds with or without an output on the
        // machine.
        factory.CreatePortByIndex(0);
        factory.CreatePortByName("No Such Port");
        GetSystemMidiOutputs();
    }
    EXPECT_EQ(stderrCapture.Text().find("ALSA"), std::string::npos);
}

TEST(MidiOutputPorts, SinglePortFactoryWithoutItsLibraryThrows)
{
    try {
        SingleMidiOutputPortFactory factory([](int32_t) {}, "/nonexistent/singlemidiout.so");
        // Reached only if the constructor returns, which would otherwise let the test pass without
        // checking anything.
        ADD_FAILURE() << "constructed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot locate the SingleMidiOut shared lib");
    }
}

// A real virtual port through the ALSA sequencer, where the machine has one.
TEST(MidiOutputPorts, JucePortSendsToAVirtualAlsaInput)
{
    if (!std::filesystem::exists("/dev/snd/seq"))
        GTEST_SKIP() << "no ALSA sequencer on this machine";
    // The callback arrives on a thread other than the test's, so the mutex guards the list.
    struct Collector : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back(message.getNoteNumber());
        }
        std::mutex mutex;
        std::vector<int> received;
    } collector;
    // The input keeps a pointer to collector, which is declared first and so outlives it.
    std::unique_ptr<juce::MidiInput> input = juce::MidiInput::createNewDevice("Kestrolyn Test In", &collector);
    if (!input)
        GTEST_SKIP() << "no virtual ALSA port";
    input->start();
    const juce::Array<juce::MidiDeviceInfo> devices = juce::MidiOutput::getAvailableDevices();
    int index = -1;
    for (int i = 0; i < devices.size(); ++i)
        if (devices[i].name.contains("Kestrolyn Test In"))
            index = i;
    if (index < 0)
        GTEST_SKIP() << "virtual port not listed";
    JuceMidiOutputPortFactory factory;
    std::unique_ptr<IMidiOutputPort> port = factory.CreatePortByIndex(index);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->SendMessageNow(juce::MidiMessage::noteOn(1, 61, (juce::uint8)90)));
    // Polls for up to 100 * 10 ms, about one second. The inner scope releases the lock before the
    // sleep so that the callback can add its note.
    for (int i = 0; i < 100; ++i) {
        {
            std::lock_guard<std::mutex> lock(collector.mutex);
            if (!collector.received.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    input->stop();
    std::lock_guard<std::mutex> lock(collector.mutex);
    ASSERT_FALSE(collector.received.empty());
    EXPECT_EQ(collector.received.front(), 61);
}
