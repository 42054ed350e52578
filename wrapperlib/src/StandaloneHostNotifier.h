#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// What a standalone host application attaches to receive notifications: a
// kind and a payload pointer (null for none; for kinds 13 and 16 a
// CountedList).
class IStandaloneHostReceiver
{
public:
    virtual ~IStandaloneHostReceiver() = default;
    virtual void receive(int kind, const void* data) = 0;
};

// Messages from a standalone host application to the instance: a type and
// its payload bytes (null and 0 for none).
class IStandaloneHostListener
{
public:
    virtual ~IStandaloneHostListener() = default;
    virtual void OnStandaloneHostMessage(int32_t type, const char* payload, uint64_t size) = 0;
};

// The notifications an instance sends towards a standalone host.
class IStandaloneHostNotifier
{
public:
    struct CountedList
    {
        uint64_t count;
        const void* elements;
    };
    struct Buffer
    {
        const void* data;
        uint64_t size;
    };
    using Record = std::array<uint8_t, 512>;

    virtual ~IStandaloneHostNotifier() = default;
    virtual void Notify0() = 0;
    virtual void SendText1(const char* text) = 0;
    virtual void SendText2(const char* text) = 0;
    virtual void SendFlag4(bool flag) = 0;
    virtual void SendText5(const std::string& text) = 0;
    virtual void SendText6(const std::string& text) = 0;
    virtual void Notify7() = 0;
    virtual void SendPair8(uint8_t first, uint8_t second) = 0;
    virtual void SendBuffer3(const void* data, uint64_t size) = 0;
    virtual void SendFloat9(float value) = 0;
    virtual void SendNumber10(int32_t value) = 0;
    virtual void SendFlag12(bool flag) = 0;
    virtual void SendPointer11(void* pointer) = 0;
    // Message 14: the global input MIDI channel's item index, one byte.
    virtual void SendInputChannel14(uint8_t index) = 0;
    virtual void SendRecords13(const std::vector<Record>& records) = 0;
    virtual void SendNumbers16(const std::vector<uint32_t>& numbers) = 0;
    virtual void AttachListener(IStandaloneHostReceiver* listener) = 0;
    virtual void DetachListener() = 0;
};

// Sends to the attached listener at once; with none attached, keeps the
// latest payload of most kinds and hands them over on attachment. No lock:
// used on the hardware-controller code's and the standalone host's thread.
class StandaloneHostNotifier : public IStandaloneHostNotifier
{
public:
    StandaloneHostNotifier();
    ~StandaloneHostNotifier() override = default;

    void Notify0() override;
    void SendText1(const char* text) override;
    void SendText2(const char* text) override;
    void SendFlag4(bool flag) override;
    void SendText5(const std::string& text) override;
    void SendText6(const std::string& text) override;
    void Notify7() override;
    void SendPair8(uint8_t first, uint8_t second) override;
    void SendBuffer3(const void* data, uint64_t size) override;
    void SendFloat9(float value) override;
    void SendNumber10(int32_t value) override;
    void SendFlag12(bool flag) override;
    void SendPointer11(void* pointer) override;
    void SendInputChannel14(uint8_t index) override;
    void SendRecords13(const std::vector<Record>& records) override;
    void SendNumbers16(const std::vector<uint32_t>& numbers) override;
    void AttachListener(IStandaloneHostReceiver* listener) override;
    void DetachListener() override;

    // Messages 17 and 18: the lowest and the highest sample rate, delivered or kept.
    void SendSampleRateRange(int32_t lowest, int32_t highest);
    // Message 16 with the kept numbers, when a listener is attached and some
    // are kept; the kept numbers are dropped either way.
    void DeliverStoredNumbers();

    IStandaloneHostReceiver* GetAttachedListener() const { return mListener; }
    const std::vector<uint32_t>& GetStoredNumbers() const { return mStoredNumbers; }

private:
    // Stored (replacing the kind's payload) without a listener, sent at once with one.
    void SendOrStore(int kind, const void* bytes, size_t size);
    void SendTerminatedText(int kind, const std::string& text);

    std::unordered_map<int32_t, std::vector<uint8_t>> mStoredNotifications;
    std::vector<Record> mStoredRecords;
    std::vector<uint32_t> mStoredNumbers;
    IStandaloneHostReceiver* mListener = nullptr;
};

} // namespace Vellmar::DuveZezorizIdo
