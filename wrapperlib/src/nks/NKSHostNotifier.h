#pragma once

#include "wrapperlib/src/vst2/Vst2Interface.h"

#include <atomic>
#include <cstdint>

namespace Vellmar::WrapperLib::nks {
class INKSHost;
} // namespace Vellmar::WrapperLib::nks

namespace Vellmar {

// Both directions of the vendor-specific calls with a host of the
// hardware-integration standard: key states and colours, and one opcode, to
// the host; the host's fixed questions and its announcements to the plug-in.
// The plug-in object owns one and sets its connection once the host is known:
// the VST3 host's interface (the object holds the reference) or the VST2
// effect and its host callback.
//
// Threads: the connection is set on the message thread; sends come from the
// thread that reports a change, the host's calls on the host's threads. The
// members are atomics: no lock, no allocation.
class NKSHostNotifier
{
public:
    // Upper 16 bits of the call index of the plug-in's calls ("KI").
    static constexpr uint32_t kSendFamily = 0x4B490000u;
    // Upper 16 bits of the host's calls: it reads a value ("NI"), asks how
    // a value is passed ("Ni"), writes a value ("ni").
    static constexpr uint32_t kReadFamily = 0x4E490000u;
    static constexpr uint32_t kFormatFamily = 0x4E690000u;
    static constexpr uint32_t kWriteFamily = 0x6E690000u;
    // The VST2 host call of the vendor-specific calls.
    static constexpr int32_t kVst2VendorSpecificHostCall = 35;

    NKSHostNotifier() = default;
    virtual ~NKSHostNotifier() = default;
    NKSHostNotifier(const NKSHostNotifier&) = delete;
    NKSHostNotifier& operator=(const NKSHostNotifier&) = delete;

    // Send(20, {key, colour}, 2), Send(19, {key, state}, 2), Send(22, {value}, 1):
    // each byte the argument's low 8 bits.
    virtual bool SendKeyColor(int32_t key, int32_t colour);
    virtual bool SendKeyState(int32_t key, int32_t state);
    virtual bool SendOpcode22(int32_t value);
    // Call index opcode | "KI": to the VST3 host (true when it answers not 0),
    // else to a VST2 host that takes vendor calls (true when it answers 1);
    // false, nothing sent, without either.
    virtual bool Send(uint32_t opcode, const void* data, int64_t size);

    // A VST3 host interface, or a VST2 host that answers the capability
    // "NIMKPIVendorSpecificCallbacks" above 0.
    bool HostSupportsVendorCalls() const;

    // The host's call: its answer, 0 for a call not taken (which changes
    // nothing). A value is read or written only with a pointer and a size
    // (value) that holds it.
    int64_t OnHostVendorCall(uint32_t index, int64_t value, void* ptr);

    // Null disconnects. Message thread.
    void SetVst3Host(WrapperLib::nks::INKSHost* host) { mVst3Host.store(host); }
    void SetVst2Host(Vst2::AEffect* effect, Vst2::HostCallback callback);
    // The host announced the size of the view it embeds.
    bool IsViewModeReceived() const { return mViewModeReceived.load(); }

private:
    std::atomic<Vst2::AEffect*> mVst2Effect{nullptr};
    std::atomic<Vst2::HostCallback> mHostCallback{nullptr};
    std::atomic<bool> mViewModeReceived{false};
    std::atomic<WrapperLib::nks::INKSHost*> mVst3Host{nullptr};
};

} // namespace Vellmar
