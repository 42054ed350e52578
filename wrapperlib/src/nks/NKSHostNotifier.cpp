/*
 * Carries vendor-specific calls both ways between a plug-in and its host. Outgoing helpers pack
 * their arguments into bytes and pass them to Send, which prefers the VST3 interface and falls
 * back to the VST2 callback once the host has confirmed the capability. Incoming calls are split
 * into a family (upper 16 bits) and a query number (lower 16 bits), then answered from fixed
 * values or, for writes, read from the host's buffer. Send copies each connection pointer to a
 * local first, so the pointer it tested is the one it uses even if the connection changes
 * meanwhile.
 */
#include "wrapperlib/src/nks/NKSHostNotifier.h"

#include "wrapperlib/src/nks/NKSInterfaces.h"

#include "basictools/log/CLog.h"

#include <cstring>

namespace Vellmar {

namespace {

constexpr uint32_t kFamilyMask = 0xFFFF0000u;
constexpr uint32_t kKeyStateOpcode = 19;
constexpr uint32_t kKeyColourOpcode = 20;
constexpr uint32_t kOpcode22 = 22;
// What "Ni" writes: the value's size (int64) and, at offset 8, whether the host writes it.
constexpr int64_t kFormatAnswerSize = 9;

// The unsigned step keeps the cut well defined for negative input: -1 gives 255, and 0x13C gives
// 0x3C.
uint8_t LowByte(int32_t value)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu);
}

// Writes the value when the buffer holds it.
template <typename T>
bool WriteIfRoom(void* ptr, int64_t size, T value)
{
    // The comparison stays signed, so a negative size is refused; against a plain sizeof, -1 would
    // convert to a huge unsigned number and pass.
    if (ptr == nullptr || size < static_cast<int64_t>(sizeof(T)))
        return false;
    std::memcpy(ptr, &value, sizeof(T));
    return true;
}

int64_t AnswerRead(uint32_t query, int64_t size, void* ptr)
{
    switch (query) {
    case 12:
        return WriteIfRoom<int32_t>(ptr, size, 3) ? 1 : 0;
    case 13:
        return WriteIfRoom<int32_t>(ptr, size, 0) ? 1 : 0;
    case 28:
        return WriteIfRoom<uint8_t>(ptr, size, 1) ? 1 : 0;
    case 32:
        // Answered also when there is no room to write.
        WriteIfRoom<int64_t>(ptr, size, 2);
        return 1;
    default:
        return 0;
    }
}

// The sizes match the types AnswerRead writes, and the two queries with hostWrites set, 13 and 32,
// are those OnHostVendorCall takes in the write family. Keep the three in step when adding a
// query.
int64_t AnswerFormat(uint32_t query, int64_t size, void* ptr)
{
    int64_t valueSize = 0;
    uint8_t hostWrites = 0;
    switch (query) {
    case 12:
        valueSize = 4;
        break;
    case 13:
        valueSize = 4;
        hostWrites = 1;
        break;
    case 22:
    case 28:
        valueSize = 1;
        break;
    case 32:
        valueSize = 8;
        hostWrites = 1;
        break;
    default:
        return 0;
    }
    // All or nothing: 8 bytes would hold the size but not the flag at offset 8, so nothing is
    // written.
    if (ptr == nullptr || size < kFormatAnswerSize)
        return 0;
    std::memcpy(ptr, &valueSize, sizeof(valueSize));
    std::memcpy(static_cast<uint8_t*>(ptr) + 8, &hostWrites, 1);
    return 1;
}

} // namespace

bool NKSHostNotifier::SendKeyColor(int32_t key, int32_t colour)
{
    const uint8_t bytes[2] = {LowByte(key), LowByte(colour)};
    return Send(kKeyColourOpcode, bytes, 2);
}

bool NKSHostNotifier::SendKeyState(int32_t key, int32_t state)
{
    const uint8_t bytes[2] = {LowByte(key), LowByte(state)};
    return Send(kKeyStateOpcode, bytes, 2);
}

bool NKSHostNotifier::SendOpcode22(int32_t value)
{
    const uint8_t bytes[1] = {LowByte(value)};
    return Send(kOpcode22, bytes, 1);
}

bool NKSHostNotifier::Send(uint32_t opcode, const void* data, int64_t size)
{
    // Opcode 19 becomes 0x4B490013.
    const uint32_t index = opcode | kSendFamily;
    if (WrapperLib::nks::INKSHost* host = mVst3Host.load())
        return host->OnPluginVendorCall(index, size, const_cast<void*>(data), 0.0f) != 0;
    Vst2::AEffect* effect = mVst2Effect.load();
    const Vst2::HostCallback callback = mHostCallback.load();
    if (effect == nullptr || callback == nullptr || !HostSupportsVendorCalls())
        return false;
    return callback(effect, kVst2VendorSpecificHostCall, static_cast<int32_t>(index),
                    static_cast<intptr_t>(static_cast<int32_t>(size)), const_cast<void*>(data), 0.0f) == 1;
}

bool NKSHostNotifier::HostSupportsVendorCalls() const
{
    if (mVst3Host.load() != nullptr)
        return true;
    Vst2::AEffect* effect = mVst2Effect.load();
    const Vst2::HostCallback callback = mHostCallback.load();
    if (effect == nullptr || callback == nullptr)
        return false;
    // A local array, because the callback takes a non-const void* and a string literal would not
    // convert to it.
    char capability[] = "NIMKPIVendorSpecificCallbacks";
    // The answer is not cached, so each VST2 send asks the host again before the vendor call
    // itself.
    return callback(effect, Vst2::audioMasterCanDo, 0, 0, capability, 0.0f) > 0;
}

int64_t NKSHostNotifier::OnHostVendorCall(uint32_t index, int64_t value, void* ptr)
{
    const uint32_t query = index & ~kFamilyMask;
    switch (index & kFamilyMask) {
    case kReadFamily:
        return AnswerRead(query, value, ptr);
    case kFormatFamily:
        return AnswerFormat(query, value, ptr);
    case kWriteFamily:
        // Here value is the byte count and must match exactly, whereas reads also accept a larger
        // buffer.
        if (query == 13 && ptr != nullptr && value == 4) {
            int32_t mode = 0;
            std::memcpy(&mode, ptr, sizeof(mode));
            // Any mode other than 1 or 2 is logged as "not embedded" and still sets the flag.
            const char* view = mode == 2 ? "compact" : mode == 1 ? "big" : "not embedded";
            CLog::Log("nks", 2, "Set the plugin to ", view, " view");
            mViewModeReceived.store(true);
            return 1;
        }
        if (query == 32 && ptr != nullptr && value == 8) {
            int64_t version = 0;
            std::memcpy(&version, ptr, sizeof(version));
            CLog::Log("nks", 2, "Current host version is: ", version);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

void NKSHostNotifier::SetVst2Host(Vst2::AEffect* effect, Vst2::HostCallback callback)
{
    // The callback goes first because Send loads the effect first: on a first connection, a thread
    // that sees the effect also finds its callback.
    mHostCallback.store(callback);
    mVst2Effect.store(effect);
}

} // namespace Vellmar
