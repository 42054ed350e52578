#pragma once

#include "wrapperlib/src/Midi/IMidiOutputPortFactory.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib::MidiTesting {

// What the fake ports of one factory were asked to do.
struct PortJournal
{
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> messages; // every message sent, in order
    int blocks = 0;
    int opened = 0;
    int closed = 0;
    int unlocks = 0;
    int locks = 0; // lock requests of a LockablePort
    std::vector<int32_t> openedIndexes;

    std::vector<std::vector<uint8_t>> Messages()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return messages;
    }
};

// Message thread. The messages sent since the last take, once the MIDI side's
// timer has had 20 ms to run.
inline std::vector<std::vector<uint8_t>> TakeSentAfterTimer(PortJournal& journal)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    std::lock_guard<std::mutex> lock(journal.mutex);
    std::vector<std::vector<uint8_t>> sent;
    sent.swap(journal.messages);
    return sent;
}

// A port that records what is sent to it. No lock of its own is needed by the
// code under test; the journal's mutex only keeps the test's reads apart.
class RecordingPort : public IMidiOutputPort
{
public:
    explicit RecordingPort(std::shared_ptr<PortJournal> journal = std::make_shared<PortJournal>())
        : journal(std::move(journal))
    {
    }
    ~RecordingPort() override
    {
        std::lock_guard<std::mutex> lock(journal->mutex);
        ++journal->closed;
    }
    bool LockPort() override { return true; }
    bool UnlockPort() override
    {
        std::lock_guard<std::mutex> lock(journal->mutex);
        ++journal->unlocks;
        return true;
    }
    bool SendMessageNow(const juce::MidiMessage& message) override
    {
        std::lock_guard<std::mutex> lock(journal->mutex);
        journal->messages.emplace_back(message.getRawData(), message.getRawData() + message.getRawDataSize());
        return true;
    }
    bool SendBlockOfMessagesNow(const juce::MidiBuffer& buffer) override
    {
        {
            std::lock_guard<std::mutex> lock(journal->mutex);
            ++journal->blocks;
        }
        for (const juce::MidiMessageMetadata event : buffer)
            SendMessageNow(event.getMessage());
        return true;
    }
    bool SendSoftDisconnect() override { return true; }
    bool CanSpeak() override { return true; }
    int32_t GetLockState() override { return 0; }

    std::shared_ptr<PortJournal> journal;
};

// Opens recording ports, or refuses every open (refuse = true) as a port held
// by another program would.
class FakePortFactory : public IMidiOutputPortFactory
{
public:
    explicit FakePortFactory(std::shared_ptr<PortJournal> journal, bool refuse = false)
        : journal(std::move(journal)), refuse(refuse)
    {
    }
    std::unique_ptr<IMidiOutputPort> CreatePortByName(const std::string&) override { return nullptr; }
    std::unique_ptr<IMidiOutputPort> CreatePortByIndex(int32_t index) override
    {
        if (refuse || index < 0)
            return nullptr;
        std::lock_guard<std::mutex> lock(journal->mutex);
        ++journal->opened;
        journal->openedIndexes.push_back(index);
        return std::make_unique<RecordingPort>(journal);
    }
    std::string GetPortBusyMessage(const std::string& portName) override { return "busy " + portName; }

    std::shared_ptr<PortJournal> journal;
    bool refuse = false;
};

// A recording port that one client at a time can hold, as the single-client
// output library's port is: LockPort takes it (lock state 2) unless refused,
// UnlockPort gives it back (0). The lock state reads 1 while another client
// holds the port.
class LockablePort : public RecordingPort
{
public:
    explicit LockablePort(std::shared_ptr<PortJournal> journal, bool refuseLock = false)
        : RecordingPort(std::move(journal)), refuseLock(refuseLock)
    {
    }
    bool LockPort() override
    {
        {
            std::lock_guard<std::mutex> lock(journal->mutex);
            ++journal->locks;
        }
        if (refuseLock) {
            lockState = 1;
            return false;
        }
        lockState = 2;
        return true;
    }
    bool UnlockPort() override
    {
        lockState = 0;
        return RecordingPort::UnlockPort();
    }
    int32_t GetLockState() override { return lockState; }

    bool refuseLock = false;
    std::atomic<int32_t> lockState{0};
};

// Opens lockable ports; lastPort is the latest one (owned by its user).
class LockablePortFactory : public FakePortFactory
{
public:
    explicit LockablePortFactory(std::shared_ptr<PortJournal> journal, bool refuseLock = false)
        : FakePortFactory(std::move(journal)), refuseLock(refuseLock)
    {
    }
    std::unique_ptr<IMidiOutputPort> CreatePortByIndex(int32_t index) override
    {
        if (index < 0)
            return nullptr;
        {
            std::lock_guard<std::mutex> lock(journal->mutex);
            ++journal->opened;
            journal->openedIndexes.push_back(index);
        }
        auto port = std::make_unique<LockablePort>(journal, refuseLock);
        lastPort = port.get();
        return port;
    }

    bool refuseLock = false;
    LockablePort* lastPort = nullptr;
};

} // namespace Vellmar::WrapperLib::MidiTesting
