/*
 * Exercises the notifier through fake VST3 and VST2 hosts that record what reaches them and answer
 * as each test sets them up. Outgoing calls are checked by call index, size and bytes, and
 * incoming ones by return value and by what was left in the buffer. One test runs sends and host
 * calls on several threads while the connection is toggled. The last one uses a whole controller,
 * from initialize through played keys to terminate, to check that it connects and disconnects its
 * notifier.
 */
#include "wrapperlib/src/nks/NKSHostNotifier.h"

#include "wrapperlib/src/PresetTestController_test.h"

#include "wrapperlib/src/nks/NKSInterfaces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Vellmar::NKSHostNotifier;

// A VST3 host of the standard: records the plug-in's calls, answers as told.
class FakeNksHost : public Vellmar::WrapperLib::nks::INKSHost
{
public:
    struct Call
    {
        uint32_t index;
        int64_t size;
        std::vector<uint8_t> bytes;
    };
    Steinberg::int64 PLUGIN_API OnPluginVendorCall(Steinberg::uint32 index, Steinberg::int64 value, void* ptr,
                                                   float) override
    {
        // The threaded test calls this from three threads at once, and push_back on a shared
        // vector needs the lock.
        std::lock_guard<std::mutex> lock(mutex);
        const auto* data = static_cast<const uint8_t*>(ptr);
        // The value argument is the byte count of the payload, so the bytes are copied out here;
        // the sender's array is a local that is gone once its call returns.
        calls.push_back({index, value, data ? std::vector<uint8_t>(data, data + value) : std::vector<uint8_t>()});
        ++count;
        return answer;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override
    {
        return Steinberg::kNoInterface;
    }
    // Constant counts: the tests keep this host on the stack, so releasing it must never delete
    // it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::mutex mutex;
    std::vector<Call> calls;
    std::atomic<int> count{0};
    // A plain member, unlike count: tests change it only while no other thread is sending.
    Steinberg::int64 answer = 1;
};

// A VST2 host: its capability answer and the vendor calls it received.
struct FakeVst2Host
{
    intptr_t canDoAnswer = 0;
    std::vector<std::pair<int32_t, intptr_t>> vendorCalls; // index, value
    std::vector<int32_t> opcodes;
};
// The callback signature has no slot for user data, so the host under test is reached through this
// global. It must be set before the notifier makes any VST2 call.
FakeVst2Host* gVst2Host = nullptr;

intptr_t FakeVst2Callback(Vellmar::Vst2::AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float)
{
    gVst2Host->opcodes.push_back(opcode);
    // The capability name arrives in ptr; any other name gets 0, so a misspelt query would look
    // like a host without support.
    if (opcode == Vellmar::Vst2::audioMasterCanDo)
        return std::strcmp(static_cast<const char*>(ptr), "NIMKPIVendorSpecificCallbacks") == 0 ? gVst2Host->canDoAnswer
                                                                                                : 0;
    if (opcode == NKSHostNotifier::kVst2VendorSpecificHostCall) {
        // Recorded apart from opcodes, so capability queries do not count as vendor calls.
        gVst2Host->vendorCalls.emplace_back(index, value);
        return 1;
    }
    return 0;
}

} // namespace

TEST(NKSHostNotifier, SendsReachTheVst3HostAsCallIndexSizeAndBytes)
{
    NKSHostNotifier notifier;
    EXPECT_FALSE(notifier.HostSupportsVendorCalls());
    EXPECT_FALSE(notifier.SendKeyState(60, 1)) << "no host: nothing is sent";

    FakeNksHost host;
    notifier.SetVst3Host(&host);
    EXPECT_TRUE(notifier.HostSupportsVendorCalls());
    EXPECT_TRUE(notifier.SendKeyState(60, 1));
    // 0x13C is 316; its low byte is 0x3C, or 60, which is the key expected in the second call.
    EXPECT_TRUE(notifier.SendKeyColor(0x13C, 16)); // the low 8 bits of each argument
    EXPECT_TRUE(notifier.SendOpcode22(7));
    ASSERT_EQ(host.calls.size(), 3u);
    // The low half of the index is the opcode in hex: 19 is 0x13, 20 is 0x14 and 22 is 0x16.
    EXPECT_EQ(host.calls[0].index, 0x4B490013u);
    EXPECT_EQ(host.calls[0].bytes, (std::vector<uint8_t>{60, 1}));
    EXPECT_EQ(host.calls[1].index, 0x4B490014u);
    EXPECT_EQ(host.calls[1].bytes, (std::vector<uint8_t>{0x3C, 16}));
    EXPECT_EQ(host.calls[2].index, 0x4B490016u);
    EXPECT_EQ(host.calls[2].bytes, (std::vector<uint8_t>{7}));
    // The call still reaches the host and is recorded; only the result turns false.
    host.answer = 0;
    EXPECT_FALSE(notifier.SendKeyState(61, 0)) << "a host answering 0 took nothing";
    notifier.SetVst3Host(nullptr);
    EXPECT_FALSE(notifier.SendKeyState(62, 1));
    // Three accepted calls plus the one answered with 0. The sends made before connecting and
    // after disconnecting left no record.
    EXPECT_EQ(host.calls.size(), 4u);
}

TEST(NKSHostNotifier, AVst2HostGetsVendorCallsOnlyWhenItSaysItTakesThem)
{
    // Both answers run through the same steps, with a new host and notifier each time so that no
    // record carries over.
    for (const intptr_t canDo : {intptr_t{0}, intptr_t{1}}) {
        SCOPED_TRACE(canDo);
        FakeVst2Host host;
        host.canDoAnswer = canDo;
        gVst2Host = &host;
        Vellmar::Vst2::AEffect* effect = reinterpret_cast<Vellmar::Vst2::AEffect*>(&host);
        NKSHostNotifier notifier;
        notifier.SetVst2Host(effect, FakeVst2Callback);
        EXPECT_EQ(notifier.HostSupportsVendorCalls(), canDo > 0);
        EXPECT_EQ(notifier.SendKeyState(60, 1), canDo > 0);
        if (canDo > 0) {
            ASSERT_EQ(host.vendorCalls.size(), 1u);
            // The index travels through the callback as int32_t and is cast back to compare it as
            // the unsigned value that was sent.
            EXPECT_EQ(static_cast<uint32_t>(host.vendorCalls[0].first), 0x4B490013u);
            // For VST2 the value argument carries the payload size, two bytes for key and state.
            EXPECT_EQ(host.vendorCalls[0].second, 2);
        } else {
            EXPECT_TRUE(host.vendorCalls.empty());
        }
        // The host goes out of scope at the end of this pass, so the global must not keep pointing
        // at it.
        gVst2Host = nullptr;
    }
}

// The host's questions as a table. A value is read or written only with a
// pointer and a size that holds it (replaces writing into any non-null
// pointer whatever the host said its size was).
TEST(NKSHostNotifier, HostCallsAreAnsweredOnlyIntoBuffersThatHoldTheAnswer)
{
    // One call and its expected outcome. The size is what the host claims, independent of the real
    // buffer, which always has 16 bytes.
    struct Row
    {
        const char* name;
        uint32_t index;
        int64_t size;
        bool withBuffer;
        int64_t answer;
        std::vector<uint8_t> written; // the buffer's first bytes after the call
    };
    // Expected bytes are in little-endian order, so an int32 of 3 reads {3, 0, 0, 0}. A 0xAA is
    // filler that must survive: "NI 32, 4 bytes" returns 1 yet leaves the buffer alone, and "NI
    // 28, 1 byte" must not touch the second byte.
    const Row rows[] = {
        {"NI 12, 4 bytes", 0x4E49000C, 4, true, 1, {3, 0, 0, 0}},
        {"NI 12, null", 0x4E49000C, 4, false, 0, {}},
        {"NI 12, 2 bytes", 0x4E49000C, 2, true, 0, {0xAA, 0xAA, 0xAA, 0xAA}},
        {"NI 13", 0x4E49000D, 4, true, 1, {0, 0, 0, 0}},
        {"NI 28, 1 byte", 0x4E49001C, 1, true, 1, {1, 0xAA}},
        {"NI 28, 0 bytes", 0x4E49001C, 0, true, 0, {0xAA}},
        {"NI 32", 0x4E490020, 8, true, 1, {2, 0, 0, 0, 0, 0, 0, 0}},
        {"NI 32, null", 0x4E490020, 8, false, 1, {}},
        {"NI 32, 4 bytes", 0x4E490020, 4, true, 1, {0xAA, 0xAA, 0xAA, 0xAA}},
        {"NI 14", 0x4E49000E, 8, true, 0, {0xAA}},
        {"Ni 12", 0x4E69000C, 9, true, 1, {4, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Ni 13", 0x4E69000D, 9, true, 1, {4, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"Ni 22", 0x4E690016, 9, true, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Ni 28", 0x4E69001C, 9, true, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Ni 32", 0x4E690020, 9, true, 1, {8, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"Ni 32, 8 bytes", 0x4E690020, 8, true, 0, {0xAA}},
        {"another family", 0x4B49000C, 4, true, 0, {0xAA}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NKSHostNotifier notifier;
        std::vector<uint8_t> buffer(16, 0xAA);
        EXPECT_EQ(notifier.OnHostVendorCall(row.index, row.size, row.withBuffer ? buffer.data() : nullptr),
                  row.answer);
        if (row.withBuffer) {
            // Only as many bytes as the row lists are compared, so a row with {0xAA} checks just
            // the first byte.
            EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<long>(row.written.size())),
                      row.written);
        }
    }
}

// The host's announcements reach the log, never the process's standard output.
TEST(NKSHostNotifier, TheHostsViewAndVersionAreTakenWithTheirSizesOnly)
{
    NKSHostNotifier notifier;
    int32_t compact = 2;
    int64_t version = 0x0102;
    // Capture has to begin before the first call that logs, or output from it would escape the
    // check at the end.
    testing::internal::CaptureStdout();
    // Four bytes too many are refused before anything is read, and the flag checked next must stay
    // false: a refused call changes no state.
    EXPECT_EQ(notifier.OnHostVendorCall(0x6E69000D, 8, &compact), 0);
    EXPECT_FALSE(notifier.IsViewModeReceived());
    EXPECT_EQ(notifier.OnHostVendorCall(0x6E69000D, 4, nullptr), 0);
    EXPECT_EQ(notifier.OnHostVendorCall(0x6E69000D, 4, &compact), 1);
    EXPECT_TRUE(notifier.IsViewModeReceived());
    // The mirror case, a size too small for the int64 version. Reading eight bytes on the strength
    // of a claimed four would run past the host's buffer.
    EXPECT_EQ(notifier.OnHostVendorCall(0x6E690020, 4, &version), 0);
    EXPECT_EQ(notifier.OnHostVendorCall(0x6E690020, 8, &version), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Key states sent from several threads while the host answers its own
// questions and the message thread connects and disconnects the host.
TEST(NKSHostNotifierThreaded, SendsAndHostCallsRunWhileTheHostConnects)
{
    // The notifier, host and counters are declared before the threads and outlive them, since the
    // lambdas hold them by reference and are joined before the test ends.
    NKSHostNotifier notifier;
    FakeNksHost host;
    std::atomic<bool> stop{false};
    std::atomic<int> sentTrue{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            // Each thread takes one turn at least, however late it starts.
            for (int i = 0; i < 2000 && (i == 0 || !stop.load()); ++i) {
                // Thread t uses keys t * 10 to t * 10 + 9, so thread 2 sends 20 to 29, with the
                // state alternating between 0 and 1.
                if (notifier.SendKeyState(t * 10 + i % 10, i % 2))
                    ++sentTrue;
                // The buffers are locals of each turn, so the only data shared between threads is
                // the notifier, the host and the counters.
                int32_t mode = 1;
                notifier.OnHostVendorCall(0x6E69000D, 4, &mode);
                int32_t answer = 0;
                notifier.OnHostVendorCall(0x4E49000C, 4, &answer);
            }
        });
    for (int i = 0; i < 200; ++i) {
        // Even turns connect and odd ones disconnect, so the last turn, 199, leaves no host.
        notifier.SetVst3Host(i % 2 == 0 ? &host : nullptr);
        std::this_thread::yield();
    }
    // Connecting before stop is set means a thread that starts late still takes its one guaranteed
    // turn with a host present.
    notifier.SetVst3Host(&host);
    stop.store(true);
    for (std::thread& thread : threads)
        thread.join();
    // Valid only after the joins. The host counts each call and always answers 1, so a lost or
    // doubled result would make the two numbers differ.
    EXPECT_EQ(host.count.load(), sentTrue.load()) << "a send is true exactly when the host took it";
    EXPECT_TRUE(notifier.IsViewModeReceived());
}

namespace nkshosttest {

using namespace presettest;

// A host context that also offers the standard's host interface.
class NksHostContext : public TestHostApplication, public nks::INKSHost
{
public:
    Steinberg::int64 PLUGIN_API OnPluginVendorCall(Steinberg::uint32 index, Steinberg::int64 size, void* ptr,
                                                   float) override
    {
        // indices and payloads grow together: entry n of both belongs to the same call.
        indices.push_back(index);
        const auto* bytes = static_cast<const uint8_t*>(ptr);
        payloads.emplace_back(bytes, bytes + size);
        return 1;
    }
    std::vector<std::vector<uint8_t>> payloads;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, nks::INKSHost::iid)) {
            // A successful query hands the caller a reference of its own, which the caller must
            // release.
            addRef();
            *obj = static_cast<nks::INKSHost*>(this);
            return Steinberg::kResultOk;
        }
        // Other interfaces are left to the base, so the context still works as an ordinary host
        // application.
        return TestHostApplication::queryInterface(iid, obj);
    }
    // Counts without ever deleting, because the context lives on the test's stack. It starts at 1
    // for the test's own hold.
    Steinberg::uint32 PLUGIN_API addRef() override { return static_cast<Steinberg::uint32>(++references); }
    Steinberg::uint32 PLUGIN_API release() override { return static_cast<Steinberg::uint32>(--references); }

    std::vector<uint32_t> indices;
    std::atomic<int> references{1};
};

} // namespace nkshosttest

// The plug-in object's notifier: the host's interface found in its context at
// initialize, the host's questions answered through the object's own interface.
TEST(NKSHostNotifier, TheControllersNotifierUsesTheHostInItsContextAndAnswersThroughTheController)
{
    using namespace nkshosttest;
    LoadProductDescription();
    NksHostContext context;
    std::unique_ptr<TestController, ControllerDeleter> controller(new TestController());
    // The context inherits from two interfaces that share a root, so the cast names the path by
    // which it is passed.
    ASSERT_EQ(controller->initialize(static_cast<Steinberg::Vst::IHostApplication*>(&context)), Steinberg::kResultOk);
    EXPECT_TRUE(controller->GetNksNotifier().HostSupportsVendorCalls());
    // The product has no key zones: at the start every key is lit with colour 16.
    ASSERT_EQ(context.indices.size(), 128u);
    // Entry n must be key n, so this checks the ascending order as well as the colour.
    for (uint32_t key = 0; key < 128; ++key) {
        EXPECT_EQ(context.indices[key], 0x4B490014u);
        EXPECT_EQ(context.payloads[key], (std::vector<uint8_t>{static_cast<uint8_t>(key), 16}));
    }
    // A played key, pressed and released through the keyboard-note parameter, is lit and put out.
    context.indices.clear();
    // Drops the start-up colours so that the exact comparison below sees the played key alone.
    context.payloads.clear();
    controller->PlayKeyboardNote(60, true, false);
    controller->PlayKeyboardNote(60, false, false);
    controller->PlayKeyboardNote(60, false, false);
    // Three notes but two calls: opcode 19 for the press and the first release, while the second
    // release finds the key already up and sends nothing.
    EXPECT_EQ(context.indices, (std::vector<uint32_t>{0x4B490013u, 0x4B490013u}));
    EXPECT_EQ(context.payloads, (std::vector<std::vector<uint8_t>>{{60, 1}, {60, 0}}))
        << "a key already up is released once";
    context.indices.clear();
    context.payloads.clear();

    void* object = nullptr;
    ASSERT_EQ(controller->queryInterface(nks::INKS1Plugin::iid, &object), Steinberg::kResultOk);
    // A cast from void* does not adjust the pointer, so it must name the very interface that was
    // queried.
    auto* plugin = static_cast<nks::INKS1Plugin*>(object);
    int32_t answer = 0;
    EXPECT_EQ(plugin->OnHostVendorCall(0x4E49000C, 4, &answer), 1);
    EXPECT_EQ(answer, 3);
    // The 0x55 marks the buffer: a refused four-byte answer must leave these two bytes unchanged.
    int16_t shortBuffer = 0x55;
    EXPECT_EQ(plugin->OnHostVendorCall(0x4E49000C, 2, &shortBuffer), 0);
    EXPECT_EQ(shortBuffer, 0x55);
    EXPECT_EQ(plugin->OnHostVendorCall(0x4E49000C, 4, nullptr), 0);
    // Gives back the reference obtained from queryInterface before the controller is shut down.
    plugin->release();

    // The controller object outlives terminate, so its notifier can still be asked and must now
    // report no host.
    controller->terminate();
    EXPECT_FALSE(controller->GetNksNotifier().HostSupportsVendorCalls());
    EXPECT_FALSE(controller->GetNksNotifier().SendKeyState(61, 1));
    // The lists were emptied before the queries, so this also shows that terminate itself sent
    // nothing.
    EXPECT_TRUE(context.indices.empty()) << "nothing reaches a host let go";
}
