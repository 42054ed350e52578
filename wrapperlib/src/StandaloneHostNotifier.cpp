/*
 * Passes numbered notifications to one attached receiver, or holds them until there is one. Most
 * senders turn their value into bytes and go through SendOrStore, which keeps one payload per
 * kind; texts 1 and 2, the buffer and the pointer follow narrower rules, and the two lists have
 * vectors of their own. AttachListener replays the kept map and the records, while the kept
 * numbers wait for a separate DeliverStoredNumbers. Detaching discards nothing; later sends are
 * simply held again.
 */
#include "wrapperlib/src/StandaloneHostNotifier.h"

#include <cstring>

namespace Vellmar::DuveZezorizIdo {

StandaloneHostNotifier::StandaloneHostNotifier()
{
    mStoredNotifications.max_load_factor(1.0f);
}

// Without a listener the bytes are copied, so callers may pass the address of a local. A second
// send of the same kind overwrites the first, and size 0 becomes an empty vector, which is
// replayed as a null payload.
void StandaloneHostNotifier::SendOrStore(int kind, const void* bytes, size_t size)
{
    if (mListener != nullptr)
    {
        mListener->receive(kind, size == 0 ? nullptr : bytes);
        return;
    }
    const auto* first = static_cast<const uint8_t*>(bytes);
    mStoredNotifications[kind] = size == 0 ? std::vector<uint8_t>() : std::vector<uint8_t>(first, first + size);
}

void StandaloneHostNotifier::Notify0()
{
    SendOrStore(0, nullptr, 0);
}

void StandaloneHostNotifier::SendText1(const char* text)
{
    if (mListener != nullptr)
    {
        mListener->receive(1, text);
        return;
    }
    // Only the empty form is kept.
    if (text == nullptr || text[0] == '\0')
        mStoredNotifications[1] = {};
}

void StandaloneHostNotifier::SendText2(const char* text)
{
    if (mListener != nullptr)
    {
        mListener->receive(2, text);
        return;
    }
    if (text == nullptr || text[0] == '\0')
        mStoredNotifications[2] = {};
}

void StandaloneHostNotifier::SendFlag4(bool flag)
{
    uint8_t byte = flag ? 1 : 0;
    SendOrStore(4, &byte, 1);
}

void StandaloneHostNotifier::SendText5(const std::string& text)
{
    SendTerminatedText(5, text);
}

void StandaloneHostNotifier::SendText6(const std::string& text)
{
    SendTerminatedText(6, text);
}

// An attached listener always gets the text, an empty one included; only a
// stored empty text stands for a notification without payload.
void StandaloneHostNotifier::SendTerminatedText(int kind, const std::string& text)
{
    if (mListener != nullptr)
    {
        mListener->receive(kind, text.c_str());
        return;
    }
    // The extra byte keeps the terminator, so the replayed payload is still a C string: "abc" is
    // stored as 4 bytes.
    SendOrStore(kind, text.c_str(), text.empty() ? 0 : text.size() + 1);
}

void StandaloneHostNotifier::Notify7()
{
    SendOrStore(7, nullptr, 0);
}

void StandaloneHostNotifier::SendPair8(uint8_t first, uint8_t second)
{
    uint8_t bytes[2] = {first, second};
    SendOrStore(8, bytes, 2);
}

void StandaloneHostNotifier::SendBuffer3(const void* data, uint64_t size)
{
    if (mListener == nullptr)
        return;
    // The struct lives in this stack frame and points at the caller's data, so a receiver must
    // copy what it wants to keep before it returns.
    Buffer buffer{data, size};
    mListener->receive(3, &buffer);
}

void StandaloneHostNotifier::SendFloat9(float value)
{
    SendOrStore(9, &value, sizeof(value));
}

void StandaloneHostNotifier::SendNumber10(int32_t value)
{
    SendOrStore(10, &value, sizeof(value));
}

void StandaloneHostNotifier::SendFlag12(bool flag)
{
    uint8_t byte = flag ? 1 : 0;
    SendOrStore(12, &byte, 1);
}

void StandaloneHostNotifier::SendPointer11(void* pointer)
{
    if (mListener != nullptr)
        mListener->receive(11, pointer);
}

void StandaloneHostNotifier::SendInputChannel14(uint8_t index)
{
    SendOrStore(14, &index, 1);
}

void StandaloneHostNotifier::SendRecords13(const std::vector<Record>& records)
{
    if (mListener != nullptr)
    {
        CountedList list{records.size(), records.data()};
        mListener->receive(13, &list);
        return;
    }
    mStoredRecords = records;
}

void StandaloneHostNotifier::SendNumbers16(const std::vector<uint32_t>& numbers)
{
    if (mListener != nullptr)
    {
        CountedList list{numbers.size(), numbers.data()};
        mListener->receive(16, &list);
        return;
    }
    mStoredNumbers = numbers;
}

void StandaloneHostNotifier::SendSampleRateRange(int32_t lowest, int32_t highest)
{
    SendOrStore(17, &lowest, sizeof(lowest));
    SendOrStore(18, &highest, sizeof(highest));
}

void StandaloneHostNotifier::DeliverStoredNumbers()
{
    if (mListener != nullptr && !mStoredNumbers.empty())
    {
        CountedList list{mStoredNumbers.size(), mStoredNumbers.data()};
        mListener->receive(16, &list);
    }
    mStoredNumbers.clear();
}

void StandaloneHostNotifier::AttachListener(IStandaloneHostReceiver* listener)
{
    mListener = listener;
    if (listener == nullptr)
        return;
    // The map is unordered, so kinds may arrive in another order than they were sent in.
    for (const auto& [kind, bytes] : mStoredNotifications)
        listener->receive(kind, bytes.empty() ? nullptr : bytes.data());
    mStoredNotifications.clear();
    // Empty records are not announced on attachment, whereas SendRecords13 passes even an empty
    // list to a listener already attached.
    if (!mStoredRecords.empty())
    {
        CountedList list{mStoredRecords.size(), mStoredRecords.data()};
        listener->receive(13, &list);
        mStoredRecords.clear();
    }
}

void StandaloneHostNotifier::DetachListener()
{
    mListener = nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
