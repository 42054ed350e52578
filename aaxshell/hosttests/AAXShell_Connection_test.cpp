// The connection of a plug-in's component and controller as the AAX module's
// parameters object starts and ends it, over a plug-in whose component and
// controller are one object.

#include "aaxshell/src/AAXShell_Parameters.h"
#include "aaxshell/src/FakeAAXHost_test.h"
#include "aaxshell/src/vst3/CFakeHostVST3.h"
#include "aaxshell/src/vst3/CVST3Loader.h"
#include "aaxshell/src/vst3/FakeVst3Plugin_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One object is its own peer from the host's start to its end: connected
// once, a message it sends reaches it once, and it is disconnected before
// its one terminate, so nothing holds it afterwards.
TEST(AAXShellOneObject, IsItsOwnPeerUntilTheHostQuits)
{
    FakeVst3::ResetOneObjectCalls();
    const FakeVst3::OneObjectCalls& calls = FakeVst3::TheOneObjectCalls();
    {
        AAXShell_Parameters parameters;
        FakeAAX::Controller controller;
        // The instance hosts what it finds; the one-object plug-in takes its place.
        auto* fake = new CFakeHostVST3(&parameters, "");
        fake->mVst3Loader =
            new CVST3Loader(FakeVst3::NewOneObjectFactory(), FakeVst3::kOneObjectClass, &parameters);
        if (IFakeHost* found = parameters.mFakeHost.exchange(fake))
        {
            found->Quit();
            delete found;
        }
        ASSERT_EQ(parameters.Initialize(&controller), AAX_SUCCESS);
        EXPECT_EQ(calls.initialize, 1);
        EXPECT_EQ(calls.connects, 1);
        EXPECT_EQ(calls.connectsToItself, 1);

        EXPECT_EQ(FakeVst3::SendTextFromOneObject("to the peer"), Steinberg::kResultOk);
        EXPECT_EQ(calls.messages, 1);
        EXPECT_EQ(calls.texts, std::vector<std::string>{"to the peer"});
        EXPECT_EQ(calls.disconnects, 0);
    }
    EXPECT_EQ(calls.disconnects, 1);
    EXPECT_FALSE(calls.peerAtTerminate);
    EXPECT_EQ(calls.terminate, 1);
    EXPECT_EQ(calls.destroyed, 1);
    FakeVst3::ResetOneObjectCalls();
}

} // namespace
