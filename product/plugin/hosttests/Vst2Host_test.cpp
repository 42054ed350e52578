// The bundle's VST2 entry driven by our VST2 test host.
#include "product/plugin/hosttests/HostTestSupport.h"

#include "wrapperlib/src/vst2/Vst2TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Vellmar::Vst2;

bool Finite(const std::vector<float>& samples)
{
    for (float sample : samples)
        if (!std::isfinite(sample))
            return false;
    return true;
}

TEST(Vst2Host, HostReportingVersionZeroGetsNoEffect)
{
    Vst2TestHost host(0);
    EXPECT_FALSE(host.Load(KestrolynHostTests::ModulePath()));
    EXPECT_EQ(host.versionQueries, 1);
}

TEST(Vst2Host, BothEntriesGiveTheInstrument)
{
    for (const char* entry : {"VSTPluginMain", "MAIN"})
    {
        SCOPED_TRACE(entry);
        Vst2TestHost host;
        ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath(), entry));
        Vellmar::Vst2::AEffect* effect = host.Effect();
        EXPECT_EQ(effect->uniqueID, FourCC('K', 'S', 'T', 'L'));
        EXPECT_EQ(effect->version, (1 << 16) + (0 << 8) + 6);
        EXPECT_EQ(effect->numOutputs, 2);
        EXPECT_EQ(effect->numInputs, 0);
        EXPECT_NE(effect->flags & effFlagsIsSynth, 0);
        EXPECT_NE(effect->flags & effFlagsCanReplacing, 0);
        EXPECT_NE(effect->flags & effFlagsProgramChunks, 0);
        EXPECT_EQ(host.Dispatch(effGetPlugCategory), kPlugCategSynth);
        char name[64] = {};
        host.Dispatch(effGetEffectName, 0, 0, name);
        EXPECT_STREQ(name, "Kestrolyn One");
        host.Dispatch(effGetVendorString, 0, 0, name);
        EXPECT_STREQ(name, "Vellmar");
        EXPECT_EQ(host.Dispatch(effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), 1);
        host.Close();
    }
}

TEST(Vst2Host, OpensProcessesNotesAndCloses)
{
    Vst2TestHost host;
    ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath()));
    host.Start(48000.0f, 512);
    std::vector<float> left;
    std::vector<float> right;
    host.Process({{0, 0x90, 60, 100}, {0, 0x90, 64, 100}, {0, 0x90, 67, 100}}, 512, left, right);
    EXPECT_TRUE(Finite(left));
    EXPECT_TRUE(Finite(right));
    for (int block = 0; block < 20; ++block)
        host.Process({}, 512, left, right);
    host.Process({{10, 0x80, 60, 0}}, 512, left, right);
    EXPECT_TRUE(Finite(left));
    host.Close();
}

TEST(Vst2Host, ChunkIsAWrappedOpaqueBank)
{
    Vst2TestHost host;
    ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath()));
    host.Start(44100.0f, 256);
    const std::string chunk = host.Chunk();
    ASSERT_GE(chunk.size(), 16u + 28u + 128u + 4u);
    EXPECT_EQ(chunk.substr(0, 4), "VstW");
    EXPECT_EQ(chunk.substr(16, 4), "CcnK");
    EXPECT_EQ(chunk.substr(24, 4), "FBCh");
    EXPECT_EQ(chunk.substr(32, 4), "KSTL");
    host.Close();
}

} // namespace
