/*
 * Checks the sample record and its archived form: names go in through the constructor and come
 * back through the path getters, and whole records pass through EncodeAudioSample and
 * DecodeAudioSample. One test fixes the encoded bytes themselves, since a round trip alone would
 * still pass if both directions changed together. The last two feed the decoder unusable input and
 * capture the log, to tell input quietly taken as empty from input that is reported.
 */
#include "wrapperlib/src/Params/ISamplesManager.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using Vellmar::DuveZezorizIdo::DecodeAudioSample;
using Vellmar::DuveZezorizIdo::EncodeAudioSample;
using Vellmar::DuveZezorizIdo::GetSamplesManagerErrorText;
using AudioSample = Vellmar::DuveZezorizIdo::ISamplesManager::AudioSample;

namespace {

// An integer is stored as a size byte followed by that many value bytes, so the text's length of
// 22 appears as 1 and 0x16.
const std::string kSignature = std::string("\x01\x16", 2) + "serialization::archive";

// Compares the whole path array, not just its first pathLength bytes, so leftovers behind the name
// count as a difference.
void ExpectSameRecord(const AudioSample& actual, const AudioSample& expected)
{
    EXPECT_EQ(std::memcmp(actual.path, expected.path, sizeof actual.path), 0);
    EXPECT_EQ(actual.pathLength, expected.pathLength);
    EXPECT_EQ(actual.state, expected.state);
    EXPECT_EQ(actual.folderIndex, expected.folderIndex);
}

} // namespace

TEST(SamplesManagerErrorText, EveryCodeHasItsText)
{
    const std::vector<std::pair<uint32_t, std::string>> rows = {
        {0, "Success"},
        {1, "Internal error"},
        {2, "Indexer not found"},
        {3, "Path not found in indexer"},
        {4, "Path doesn't exist on filesystem"},
        {5, "Invalid folder path format"},
        {6, "File not found on filesystem"},
        {7, "Invalid filename format"},
        {8, "Invalid node dependency"},
        {9, "Empty sample"},
        {10, "Path to sample file is too long"},
        {11, ""},
        {0xFFFFFFFFu, ""},
    };
    for (const auto& [code, text] : rows) {
        SCOPED_TRACE(code);
        EXPECT_EQ(GetSamplesManagerErrorText(code), text);
    }
}

// With 254 letters and the two-byte character, the cut at 255 meets the continuation byte 0xA9 and
// the length steps back to 254. With 253 letters the character ends exactly at 255 and stays
// whole; only the "b" is lost.
TEST(AudioSampleRecord, SetNameCutsAt255BytesOnAWholeCharacter)
{
    struct Row
    {
        std::string text;
        uint64_t expectedLength;
    };
    const std::string e = "\xC3\xA9"; // two bytes
    const std::vector<Row> rows = {
        {"", 0},
        {"kick.wav", 8},
        {std::string(255, 'a'), 255},
        {std::string(300, 'a'), 255},
        // 254 ASCII bytes and a two-byte character: the character would end at 256.
        {std::string(254, 'a') + e, 254},
        {std::string(253, 'a') + e + "b", 255},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.size());
        AudioSample sample(row.text, 0);
        EXPECT_EQ(sample.pathLength, row.expectedLength);
        EXPECT_EQ(sample.GetPathText(), row.text.substr(0, row.expectedLength));
        EXPECT_EQ(sample.GetZeroTerminatedPath(), sample.GetPathText());
        EXPECT_EQ(sample.folderIndex, -1);
        // The bytes behind the name must be zero: GetZeroTerminatedPath finds the end by them, and
        // the encoding stores the whole array.
        for (size_t i = row.expectedLength; i < sizeof sample.path; ++i)
            ASSERT_EQ(sample.path[i], '\0') << i;
    }
}

TEST(AudioSampleRecord, EncodingRoundTripsEveryField)
{
    std::vector<AudioSample> rows;
    rows.emplace_back(); // the empty record
    rows.emplace_back("Factory/Kit/snare.wav", 0);
    rows.back().folderIndex = 15;
    rows.emplace_back(std::string(255, 'x'), 0);
    rows.back().folderIndex = 0;
    rows.emplace_back("/home/user/samples/\xE2\x82\xAC.wav", -1);
    for (const AudioSample& record : rows) {
        SCOPED_TRACE(record.GetPathText());
        ExpectSameRecord(DecodeAudioSample(EncodeAudioSample(record)), record);
    }
}

TEST(AudioSampleRecord, EmptyRecordBytesFollowTheArchiveLayout)
{
    const std::string bytes = EncodeAudioSample(AudioSample());
    // Header: signature length and text, library version 10, flags byte.
    ASSERT_EQ(bytes.compare(0, kSignature.size(), kSignature), 0);
    std::string expected = kSignature + std::string("\x01\x0A", 2) + std::string(1, '\0');
    // Class preamble: tracking 0, version 0 (each the single size byte 0).
    expected += std::string("\x00\x00", 2);
    // The array is stored one byte per element with no count in front, so even an empty name takes
    // 256 bytes.
    expected += std::string(256, '\0');
    // pathLength 0, then state and folder index -1: size byte -1, magnitude 1.
    expected += std::string(1, '\0') + std::string("\xFF\x01\xFF\x01", 4);
    EXPECT_EQ(bytes, expected);
}

// Both inputs make the decoder return before it opens an archive, which is why nothing is logged.
// The explicit length 8 keeps the leading zero in the second one.
TEST(AudioSampleRecord, EmptyOrZeroLeadingBytesDecodeToTheEmptyRecordSilently)
{
    testsupport::LogCapture log("parameters debug\n");
    for (const std::string& bytes : {std::string(), std::string("\0garbage", 8)}) {
        SCOPED_TRACE(bytes.size());
        ExpectSameRecord(DecodeAudioSample(bytes), AudioSample());
    }
    EXPECT_TRUE(log.lines.empty());
}

// Decoding fills the record in place, so a failure keeps the fields already read and leaves the
// others at their defaults.
TEST(AudioSampleRecord, DamagedBytesAreLoggedAndKeepWhatWasRead)
{
    testsupport::LogCapture log("parameters debug\n");
    AudioSample record("abcdef.wav", 0);
    record.folderIndex = 3;
    const std::string bytes = EncodeAudioSample(record);

    // Tail: 256 path bytes, pathLength 10 (2 bytes), state 0 (1), folder index 3 (2).
    const size_t pathStart = bytes.size() - 256 - 5;
    // Ends inside the path array, after the first four path bytes.
    AudioSample cut = DecodeAudioSample(bytes.substr(0, pathStart + 4));
    EXPECT_EQ(std::string(cut.path), "abcd");
    EXPECT_EQ(cut.pathLength, 0u);
    EXPECT_EQ(cut.state, -1);
    EXPECT_EQ(log.Matching(4, "[AudioSample]: Unable to deserialize audio sample data, boost exception: ").size(), 1u);

    // A foreign text.
    ExpectSameRecord(DecodeAudioSample("not a record"), AudioSample());
    EXPECT_EQ(log.Matching(4, "[AudioSample]: Unable to deserialize audio sample data").size(), 2u);

    // The state stored with more bytes than its 4: an archive error.
    std::string wide = bytes;
    // The last three bytes are the state's single zero byte and the folder index as 1, 3. The
    // first of them becomes size 5 with five value bytes, more than an int32_t can hold.
    wide.replace(wide.size() - 3, 1, std::string("\x05\x01\x00\x00\x00\x00", 6));
    DecodeAudioSample(wide);
    // The foreign text failed the same way (its first byte read as a size of 110).
    EXPECT_EQ(log.Matching(4, "boost exception: integer cannot be represented").size(), 2u);
    EXPECT_EQ(log.Matching(4, "[AudioSample]: Unable to deserialize audio sample data").size(), 3u);
}
