/*
 * Runs the client against fake tuning libraries from the build directory. A FakeMaster and an
 * MtsEspLibrary load the same file, and the tests rely on both seeing one state: what the master
 * sets through the fake's controls must show in the client's answers. Other cases use an absent
 * file, files that lack some functions, and a fake synth that asks the client before starting
 * voices.
 */
#include "engine/voices/MtsEspClient.h"
#include "engine/voices/testing/FakeVoiceSynth.h"

#include "basictools/system/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include "TestPaths.h"

namespace Vellmar::engine {
namespace {

std::string FakePath(const char* file)
{
    return std::string(KESTROLYN_BINARY_DIR) + "/engine/voices/testdata/" + file;
}

// Plays the tuning master through the fake library's controls.
class FakeMaster
{
public:
    explicit FakeMaster(const std::string& path)
    {
        EXPECT_TRUE(module.Load(path)) << module.GetLastError();
        Bind("FakeMts_Reset", reset);
        Bind("FakeMts_SetMaster", setMaster);
        Bind("FakeMts_SetFrequency", setFrequency);
        Bind("FakeMts_SetFilter", setFilter);
        Bind("FakeMts_SetMultiChannel", setMultiChannel);
        Bind("FakeMts_GetClientCount", clientCount);
        // Runs before a test sets anything, so that no test builds on what an earlier one left in
        // the library.
        reset();
    }

    void (*reset)() = nullptr;
    void (*setMaster)(bool) = nullptr;
    // The tests pass channel -1 for the tuning shared by channels without their own, and a channel
    // number for a single channel's table. The filter control works the same way.
    void (*setFrequency)(int channel, int note, double hz) = nullptr;
    void (*setFilter)(int channel, int note, bool filtered) = nullptr;
    void (*setMultiChannel)(int channel, bool on) = nullptr;
    int (*clientCount)() = nullptr;

private:
    template <typename Fn>
    void Bind(const char* name, Fn& fn)
    {
        // The pointer goes back by reference because ASSERT_NE returns from the enclosing function
        // and so needs one that returns void.
        fn = reinterpret_cast<Fn>(module.GetSymbol(name));
        ASSERT_NE(fn, nullptr) << name;
    }

    DynamicLibrary module;
};

class TuningTest : public ::testing::Test
{
protected:
    // Declaration order matters: the fake is reset before the library fetches its table addresses,
    // and destruction runs in reverse, the library going first.
    FakeMaster master{FakePath("libMTS.so")};
    MtsEspLibrary library{FakePath("libMTS.so")};
};

TEST(TuningLibrary, WithoutTheLibraryThereIsNoMaster)
{
    // The failed load leaves hasMaster null, so the queries below stop at the master check, and
    // the client's constructor and destructor skip registration.
    MtsEspLibrary missing(FakePath("absent/libMTS.so"));
    EXPECT_FALSE(missing.IsLoaded());
    MtsEspClient client(missing);
    EXPECT_FALSE(client.HasMaster());
    EXPECT_FALSE(client.ShouldFilterNote(61, 0));
    EXPECT_EQ(client.GetRetuningSemitones(60, 0), 0.0f);
    EXPECT_STREQ(client.GetScaleName(), "");
}

TEST(TuningLibrary, DefaultPathAndItsOverride)
{
    const char* saved = std::getenv(MtsEspLibrary::kPathVariable);
    // Copied because setenv and unsetenv may invalidate the text that getenv returned. Afterwards
    // only the null test on the pointer is used, which tells a variable that was empty from one
    // that was not set.
    const std::string previous = saved != nullptr ? saved : "";
    unsetenv(MtsEspLibrary::kPathVariable);
    EXPECT_EQ(MtsEspLibrary::GetDefaultPath(), "/usr/local/lib/libMTS.so");
    setenv(MtsEspLibrary::kPathVariable, "/opt/tuning/libMTS.so", 1);
    EXPECT_EQ(MtsEspLibrary::GetDefaultPath(), "/opt/tuning/libMTS.so");
    if (saved != nullptr)
        setenv(MtsEspLibrary::kPathVariable, previous.c_str(), 1);
    else
        unsetenv(MtsEspLibrary::kPathVariable);
}

TEST_F(TuningTest, ClientRegistersForItsLifetime)
{
    ASSERT_TRUE(library.IsLoaded());
    {
        // The inner scope ends the client while the library is still loaded, so the count can be
        // seen to fall back to 0.
        MtsEspClient client(library);
        EXPECT_EQ(master.clientCount(), 1);
        EXPECT_FALSE(client.HasMaster());
        master.setMaster(true);
        EXPECT_TRUE(client.HasMaster());
        EXPECT_STREQ(client.GetScaleName(), "Fake scale");
    }
    EXPECT_EQ(master.clientCount(), 0);
}

TEST_F(TuningTest, RetuningIsTheMastersPitchMinusEqualTemperament)
{
    struct Case
    {
        int note;
        double hz;
        float semitones;
    };
    // Expected values are 12 * log2(hz / equal-tempered hz): 220 against 440 is one octave down,
    // -12, and the factor 1.00579 is 2^(0.1 / 12). The frequencies are rounded, hence the
    // tolerance in the comparison.
    const Case cases[] = {
        {69, 440.0, 0.0f},
        {60, 261.6255653, 0.0f},
        {69, 466.1637615, 1.0f},
        {69, 220.0, -12.0f},
        {64, 329.6275569 * 1.0057929410678534, 0.1f},  // 10 cents up
        {69, 0.0, 0.0f},                              // no usable frequency
    };
    MtsEspClient client(library);
    // An exact comparison works here because the early return gives a literal zero.
    EXPECT_EQ(client.GetRetuningSemitones(69, 0), 0.0f);  // no master yet
    master.setMaster(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.note << " at " << c.hz);
        master.setFrequency(-1, c.note, c.hz);
        EXPECT_NEAR(client.GetRetuningSemitones(static_cast<uint8_t>(c.note), 0), c.semitones, 1e-5);
    }
    master.setFrequency(-1, 69, 440.0);
    master.setMaster(false);
    // Read from the table, 220 Hz would give -12, so the zero below shows that the master check
    // comes before the table.
    master.setFrequency(-1, 69, 220.0);
    EXPECT_EQ(client.GetRetuningSemitones(69, 0), 0.0f);
}

TEST_F(TuningTest, MultiChannelTuningIsPerChannel)
{
    MtsEspClient client(library);
    master.setMaster(true);
    // The shared tuning and channel 2 get different pitches and different filtered notes, so each
    // answer shows its source: -12 and note 61 for the shared one, +1 and note 62 for channel 2.
    master.setFrequency(-1, 69, 220.0);
    master.setFrequency(2, 69, 466.1637615);
    master.setFilter(-1, 61, true);
    master.setFilter(2, 62, true);
    master.setMultiChannel(2, true);
    EXPECT_NEAR(client.GetRetuningSemitones(69, 2), 1.0f, 1e-5);
    EXPECT_NEAR(client.GetRetuningSemitones(69, 3), -12.0f, 1e-5);
    EXPECT_TRUE(client.ShouldFilterNote(62, 2));
    // Note 61 is filtered in the shared tuning only; channel 2's own filter replaces that one
    // instead of adding to it.
    EXPECT_FALSE(client.ShouldFilterNote(61, 2));
    EXPECT_TRUE(client.ShouldFilterNote(61, 3));
    EXPECT_FALSE(client.ShouldFilterNote(62, 3));
}

TEST(TuningLibrary, MissingFunctionsAreNeverCalled)
{
    {
        SCOPED_TRACE("without MTS_HasMaster");
        FakeMaster master(FakePath("libMTS_without_master.so"));
        MtsEspLibrary library(FakePath("libMTS_without_master.so"));
        ASSERT_TRUE(library.IsLoaded());
        EXPECT_EQ(library.hasMaster, nullptr);
        MtsEspClient client(library);
        // The fake has a master, a filter and a retuning set, so the false and zero answers below
        // come from the unbound function and not from an idle fake.
        master.setMaster(true);
        master.setFilter(-1, 61, true);
        master.setFrequency(-1, 69, 220.0);
        EXPECT_FALSE(client.HasMaster());
        EXPECT_FALSE(client.ShouldFilterNote(61, 0));
        EXPECT_EQ(client.GetRetuningSemitones(69, 0), 0.0f);
    }
    {
        SCOPED_TRACE("without the multi-channel functions");
        FakeMaster master(FakePath("libMTS_without_channels.so"));
        MtsEspLibrary library(FakePath("libMTS_without_channels.so"));
        ASSERT_TRUE(library.IsLoaded());
        EXPECT_EQ(library.channelTables[2], nullptr);
        MtsEspClient client(library);
        master.setMaster(true);
        master.setFrequency(-1, 69, 220.0);
        master.setFilter(-1, 61, true);
        // Channel 2 falls back to the global table, where 220 Hz against 440 Hz gives -12, and to
        // the global filter.
        EXPECT_NEAR(client.GetRetuningSemitones(69, 2), -12.0f, 1e-5);
        EXPECT_TRUE(client.ShouldFilterNote(61, 2));
    }
}

TEST_F(TuningTest, FilteredNotesStartNoVoice)
{
    MtsEspClient client(library);
    testing::FakeVoiceSynth synth;
    synth.tuning = &client;
    master.setFilter(-1, 61, true);
    synth.On(61);  // no master yet: plays
    EXPECT_EQ(synth.starts.size(), 1u);
    synth.Off(61);

    master.setMaster(true);
    // Forgets the start and release of the unfiltered note above, so the lists below hold only
    // what happens under the master.
    synth.ClearCalls();
    synth.On(61);
    EXPECT_TRUE(synth.starts.empty());
    EXPECT_EQ(synth.GetKeyDownCount(61), 0);
    EXPECT_TRUE(synth.GetHeldKeys().empty());
    // The key never counted as down, so its note-off must not release anything.
    synth.Off(61);
    EXPECT_TRUE(synth.releases.empty());
    // An unfiltered note still starts, which shows that the empty lists above are due to the
    // filter.
    synth.On(60);
    EXPECT_EQ(synth.starts.size(), 1u);
}

}  // namespace
}  // namespace Vellmar::engine
