// The native process procedure over several instances, with a fake host in
// place of the hosted plug-in.

#include "aaxshell/src/AAXShell_Describe.h"
#include "aaxshell/src/AAXShell_Parameters.h"
#include "aaxshell/src/AAXShell_Records.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Counts its blocks; throws a plain standard exception when asked.
class CountingFakeHost : public IFakeHost
{
public:
    // The base class is given a null pointer, so this host has no parameters object to call back
    // into.
    explicit CountingFakeHost(bool throws) : IFakeHost(nullptr), throws(throws) {}
    void Init() override {}
    void Setup() override {}
    void Quit() override {}
    std::string GetVendorString() override { return "Vellmar"; }
    std::string GetVendorVersion() override { return {}; }
    int32_t GetUniqueID() override { return 0; }
    int32_t GetParameterCount() override { return 0; }
    bool GetParameterInfo(int32_t, std::string&, float&, bool&) override { return false; }
    void Process(AAXShell_AlgorithmContext* context) override
    {
        // Counted before the throw, so a block that fails still counts as one.
        ++blocks;
        if (throws)
            throw std::runtime_error("not a CException");
        // Marks the buffer as played: FakeInstance fills it with 0.5, so a first sample of 1.0
        // means this ran and 0.5 means nothing wrote to it.
        context->mOutputPP[0][0] = 1.0f;
    }
    void SetParameter(int32_t, double) override {}
    void SetControllerParameter(int32_t, double) override {}
    void CloseGUI() override {}
    void CreateGUI(AAX_IViewContainer*) override {}
    void GetViewSize(float&, float&) override {}
    void GetState(int32_t& size, void*) override { size = 60; }
    void SetState(int32_t, const void*) override {}

    bool throws;
    int blocks = 0;
};

// An instance whose hosted plug-in is replaced by a counting fake host.
struct FakeInstance
{
    // The context points into this object's own members, so an instance must stay where it was
    // built; ProcessAll takes pointers for that reason.
    explicit FakeInstance(bool throws) : fakeHost(throws)
    {
        // The host that the parameters object made for itself is kept for the destructor to put
        // back.
        hosted = parameters.mFakeHost.exchange(&fakeHost);
        privateData.mParameters = &parameters;
        output.assign(256, 0.5f);
        outputs[0] = output.data();
        // No second channel: just the first output has a buffer.
        outputs[1] = nullptr;
        context.mBypassP = &bypass;
        context.mOutputPP = outputs;
        context.mBufferLengthP = &samples;
        context.mPrivateDataP = &privateData;
    }
    // Runs before any member is destroyed. The parameters object owns the host it holds, so it
    // must get its own one back and must not be left with fakeHost, which is a member here and not
    // a heap object.
    ~FakeInstance() { parameters.mFakeHost.exchange(hosted); }

    AAXShell_Parameters parameters;
    CountingFakeHost fakeHost;
    IFakeHost* hosted = nullptr;
    AAXShell_PrivateData privateData{nullptr};
    std::vector<float> output;
    float* outputs[2] = {};
    int32_t bypass = 0;
    int32_t samples = 256;
    AAXShell_AlgorithmContext context{};
};

// Hands all instances to one call, in the order given, with the end pointer one past the last
// context.
void ProcessAll(std::vector<FakeInstance*> instances)
{
    std::vector<void*> contexts;
    for (FakeInstance* instance : instances)
        contexts.push_back(&instance->context);
    AAXShell_NativeProcess(contexts.data(), contexts.data() + contexts.size());
}

TEST(AAXShellNativeProcess, AnExceptionOfAnyKindIsCaughtAndEndsTheCall)
{
    // The failing instance comes first, so a count of 0 on the second shows that the call ended
    // there. The second call shows that the skipped instance still plays afterwards.
    FakeInstance failing(true);
    FakeInstance after(false);
    EXPECT_NO_THROW(ProcessAll({&failing, &after}));
    EXPECT_EQ(failing.fakeHost.blocks, 1);
    EXPECT_EQ(after.fakeHost.blocks, 0);
    ProcessAll({&after});
    EXPECT_EQ(after.fakeHost.blocks, 1);
}

TEST(AAXShellNativeProcess, AnInstanceRestoringItsStateIsSkippedAndTheOthersPlay)
{
    FakeInstance restoring(false);
    FakeInstance playing(false);
    restoring.parameters.mSuspendProcessing = true;
    ProcessAll({&restoring, &playing});
    EXPECT_EQ(restoring.fakeHost.blocks, 0);
    EXPECT_EQ(restoring.output[0], 0.5f);
    EXPECT_EQ(playing.fakeHost.blocks, 1);
    EXPECT_EQ(playing.output[0], 1.0f);
}

// A negative sample count is no block: the instance is skipped, bypassed or
// not, and the others play.
TEST(AAXShellNativeProcess, ANegativeSampleCountSkipsTheInstance)
{
    for (const int32_t bypass : {1, 0}) {
        SCOPED_TRACE(bypass);
        FakeInstance negative(false);
        FakeInstance playing(false);
        negative.samples = -1;
        negative.bypass = bypass; // bypassed: the pass-through copies n samples from no input
        ProcessAll({&negative, &playing});
        EXPECT_EQ(negative.fakeHost.blocks, 0);
        // The context has no input, so a pass-through would have written zeros here; 0.5 shows
        // that neither path touched the buffer.
        EXPECT_EQ(negative.output[0], 0.5f);
        EXPECT_EQ(playing.fakeHost.blocks, 1);
    }
}

} // namespace
