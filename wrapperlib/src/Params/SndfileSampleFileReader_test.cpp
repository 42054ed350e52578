#include "wrapperlib/src/Params/SndfileSampleFileReader.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>
// Format constants only: the library itself is reached through the binding.
#include <sndfile.h>

namespace Vellmar::WrapperLib {

// The editor's reader tells the sample widgets a file's frames, rate and
// channels, and why a file that is no audio does not open.
TEST(SndfileSampleFileReader, TellsTheFactsOfAFileOrWhyItDoesNotOpen)
{
    const SndfileFunctions& functions = SndfileWrapper::LoadFunctions();
    testsupport::TempFolder folder;
    const std::string path = folder / "kick.wav";
    Sndfile::Info info{};
    info.sampleRate = 10000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    Sndfile::File* written = functions.open(path.c_str(), Sndfile::kModeWrite, &info);
    ASSERT_NE(written, nullptr);
    const std::vector<float> frames(2 * 4000, 0.25f);
    ASSERT_EQ(functions.writefFloat(written, frames.data(), 4000), 4000);
    ASSERT_EQ(functions.close(written), 0);

    auto reader = SndfileSampleFileReader::Factory()();
    DuveZezorizIdo::SampleFileFacts facts;
    ASSERT_TRUE(reader->Open(path, facts));
    EXPECT_EQ(facts.frames, 4000);
    EXPECT_EQ(facts.sampleRate, 10000);
    EXPECT_EQ(facts.channels, 2);
    std::vector<float> left;
    std::vector<float> right;
    EXPECT_TRUE(reader->ReadChannels(left, right));
    ASSERT_EQ(left.size(), 4000u);
    EXPECT_NEAR(right[10], 0.25f, 1.0f / 32768);
    // Only the first milliseconds are decoded.
    struct Row
    {
        uint64_t milliseconds;
        size_t frames;
    };
    for (const Row row : {Row{100, 1000}, Row{1, 10}, Row{60000, 4000}, Row{0, 4000}}) {
        SCOPED_TRACE(row.milliseconds);
        ASSERT_TRUE(reader->Open(path, facts));
        EXPECT_TRUE(reader->ReadChannels(left, right, row.milliseconds));
        EXPECT_EQ(left.size(), row.frames);
        EXPECT_EQ(right.size(), row.frames);
    }
    reader->Close();

    const std::string text = folder.MakeFile("notes.wav", "not audio");
    EXPECT_FALSE(reader->Open(text, facts));
    EXPECT_FALSE(reader->LastErrorText().empty());
    EXPECT_FALSE(reader->Open("", facts));
}

} // namespace Vellmar::WrapperLib
