/*
 * Checks how ParameterNotifier delivers changes to its listeners and how it handles removal. One
 * test registers nine recorders on a public id and nine on its internal twin, removes some of the
 * public ones and compares the recorded tags with the expected order. The other counts log
 * messages while removing a listener from an open, a closed and a reopened notifier.
 */
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Vellmar::WrapperLib;

namespace {

// Keeps a reference to the caller's vector, so that vector must outlive the recorder. Several
// recorders share one vector, which is how the order of calls becomes visible.
struct ParameterNotifierRecorder : IParamListener
{
    ParameterNotifierRecorder(std::vector<int>& calls, int tag) : calls(calls), tag(tag) {}
    void ParamChangedNotification(uint32_t, const ::ParamValue&, int32_t) override { calls.push_back(tag); }
    std::vector<int>& calls;
    int tag;
};

} // namespace

// Many listeners of one id and of its internal twin: whichever goes, the others
// are called once each, in the order they registered, and the twins stay apart.
TEST(ParameterNotifierListeners, LeaveFromAnyPositionAndTheRestKeepTheirOrder)
{
    constexpr int kCount = 9;
    constexpr uint32_t kPublic = 5;
    constexpr uint32_t kInternal = kInternalParamBit | kPublic;
    // Covers the first, last and middle positions, a mix out of order, and no removal. For {0, 8,
    // 3, 5} the expected tags are 1, 2, 4, 6, 7.
    const std::vector<std::vector<int>> removals = {{0}, {kCount - 1}, {4}, {0, kCount - 1, 3, 5}, {}};
    for (const std::vector<int>& removed : removals) {
        SCOPED_TRACE(::testing::PrintToString(removed));
        ParameterNotifier notifier;
        std::vector<int> calls;
        std::vector<int> internalCalls;
        // Declared after the notifier and the call vectors, so the recorders are destroyed before
        // what they refer to.
        std::vector<std::unique_ptr<ParameterNotifierRecorder>> listeners;
        std::vector<std::unique_ptr<ParameterNotifierRecorder>> twins;
        for (int tag = 0; tag < kCount; ++tag) {
            listeners.push_back(std::make_unique<ParameterNotifierRecorder>(calls, tag));
            notifier.AddListener(kPublic, listeners.back().get(), false);
            twins.push_back(std::make_unique<ParameterNotifierRecorder>(internalCalls, tag));
            notifier.AddListener(kInternal, twins.back().get(), false);
        }
        std::vector<int> expected;
        for (int tag = 0; tag < kCount; ++tag)
            expected.push_back(tag);
        for (int tag : removed) {
            listeners[static_cast<size_t>(tag)]->StopListening(kPublic);
            std::erase(expected, tag);
        }
        notifier.NotifyParamChanged(kPublic, ::ParamValue(1.0f), 0);
        EXPECT_EQ(calls, expected);
        for (int tag : removed)
            EXPECT_FALSE(listeners[static_cast<size_t>(tag)]->IsRegistered(kPublic));
        // All nine twins must still answer, since the removals above named the public id alone.
        notifier.NotifyParamChanged(kInternal, ::ParamValue(1.0f), 0);
        EXPECT_EQ(internalCalls.size(), static_cast<size_t>(kCount));
    }
}

// An unknown pair is reported; once the notifier is closed nothing is, as
// listeners left after terminate unregister.
TEST(ParameterNotifierListeners, RemovingFromAClosedNotifierIsQuiet)
{
    testsupport::LogCapture log("internal debug\n");
    if (!testsupport::LogCapture::Active("internal", 3))
        GTEST_SKIP() << "this build's logger cannot be switched on";
    ParameterNotifier notifier;
    std::vector<int> calls;
    ParameterNotifierRecorder listener(calls, 1);
    notifier.RemoveListener(7, &listener);
    EXPECT_EQ(log.Matching(3, "Param 7:could not find listener to remove").size(), 1u);

    notifier.AddListener(7, &listener, false);
    notifier.Close();
    EXPECT_FALSE(listener.IsRegistered(7));
    notifier.RemoveListener(7, &listener);
    // Matching counts everything captured so far, so 1 here means the removal after Close added no
    // message.
    EXPECT_EQ(log.Matching(3, "could not find listener to remove").size(), 1u);

    notifier.Reopen();
    notifier.RemoveListener(7, &listener);
    EXPECT_EQ(log.Matching(3, "could not find listener to remove").size(), 2u);
}
