/*
 * Feeds byte images built by MidiFixture to the MIDI parser and compares what comes back with
 * hand-computed values. An unmodified fixture parses as a valid two-track file, so each test edits
 * a fresh one and a changed result points at that edit. The accepting tests check messages, times
 * and tempo lookups through one shared helper, and two of them expect the same music. The
 * rejecting tests check the wording of the error and that the caller's sequence stays as it was.
 */
#include "tools/render/MidiFile.h"

#include "tools/render/testing/MidiFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Vellmar::RenderTool {
namespace {

using fixtures::MidiFixture;

struct ExpectedMessage
{
    double seconds;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

// The size check has to come first because the loop indexes both lists. ASSERT_EQ leaves only this
// helper, so a caller carries on with its own checks after a mismatch in size.
void ExpectMessages(const MidiSequence& sequence, const std::vector<ExpectedMessage>& expected)
{
    ASSERT_EQ(sequence.messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // Adds the message index to a failure, which would otherwise show two values without
        // saying where they differ.
        SCOPED_TRACE(i);
        const MidiMessage& message = sequence.messages[i];
        EXPECT_DOUBLE_EQ(message.seconds, expected[i].seconds);
        EXPECT_EQ(message.bytes[0], expected[i].status);
        EXPECT_EQ(message.bytes[1], expected[i].data1);
        EXPECT_EQ(message.bytes[2], expected[i].data2);
    }
}

// The fixture's music: 120 bpm for two quarters, then 60 bpm.
const std::vector<ExpectedMessage> kFixtureMessages = {
    {0.0, 0xC0, 0x05, 0x00},  // program change, one data byte
    {0.0, 0x90, 0x3C, 0x64},
    {0.5, 0x80, 0x3C, 0x00},  // running status note-on with velocity 0
    {1.0, 0xB0, 0x01, 0x40},
    {2.0, 0xE0, 0x00, 0x40},
};

// At 120 bpm two quarters take 1.0 s and from there a quarter lasts a full second, so the last
// message, at 2.0 s, stands on quarter 3.
TEST(MidiFileTest, MergesTracksOverTheTempoMap)
{
    MidiSequence sequence;
    std::string error;
    ASSERT_TRUE(ParseMidiFile(MidiFixture().Bytes(), sequence, error)) << error;
    EXPECT_EQ(sequence.format, 1);
    EXPECT_EQ(sequence.trackCount, 2);
    ExpectMessages(sequence, kFixtureMessages);
    EXPECT_DOUBLE_EQ(sequence.lengthSeconds, 2.0);

    struct Row
    {
        double seconds;
        double tempo;
        double quarterNotes;
    };
    // The row at 1.0 s sits exactly on the tempo change and expects the new tempo, so a change
    // counts from its own time on. At 1.5 s the position is 2 quarters plus 0.5 s at 60 bpm, which
    // gives 2.5.
    for (const Row& row : {Row{0.0, 120.0, 0.0}, Row{0.5, 120.0, 1.0}, Row{1.0, 60.0, 2.0}, Row{1.5, 60.0, 2.5}})
    {
        SCOPED_TRACE(row.seconds);
        EXPECT_DOUBLE_EQ(sequence.TempoAt(row.seconds), row.tempo);
        EXPECT_DOUBLE_EQ(sequence.QuarterNotesAt(row.seconds), row.quarterNotes);
    }
}

TEST(MidiFileTest, ToleratesWhatItNeedNotRead)
{
    MidiFixture fixture;
    // An unknown chunk before the second track, a text event, no end of track.
    fixture.chunksBeforeLastTrack = {'X', 'F', 'I', 'H', 0, 0, 0, 2, 0xAB, 0xCD};
    // Delta time 0, then a text event of length 2. With a zero delta the events behind it keep
    // their times, so the expected messages stay the same.
    fixture.tracks[1].insert(fixture.tracks[1].begin(), {0x00, 0xFF, 0x01, 0x02, 'h', 'i'});
    // Four bytes are a one-byte delta time and the three bytes FF 2F 00 of the end-of-track event.
    fixture.tracks[1].resize(fixture.tracks[1].size() - 4);
    // Three bytes are too few for a chunk header, which takes eight.
    fixture.trailing = {0x00, 0x00, 0x00};
    MidiSequence sequence;
    std::string error;
    ASSERT_TRUE(ParseMidiFile(fixture.Bytes(), sequence, error)) << error;
    ExpectMessages(sequence, kFixtureMessages);
}

TEST(MidiFileTest, FormatZeroAndSmpteTime)
{
    MidiFixture fixture;
    fixture.format = 0;
    // A format 0 file must hold one track, so format, count and track list change together.
    fixture.trackCount = 1;
    fixture.division = 0xE728;  // 25 frames per second, 40 ticks per frame: 1 ms per tick
    // The delta 0x83 0x74 is a variable-length number with seven bits per byte: 3 * 128 + 116 =
    // 500 ticks, or 0.5 s at 1 ms per tick.
    fixture.tracks = {{0x00, 0x90, 0x40, 0x50, 0x83, 0x74, 0x80, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00}};  // 500 ticks
    MidiSequence sequence;
    std::string error;
    ASSERT_TRUE(ParseMidiFile(fixture.Bytes(), sequence, error)) << error;
    ExpectMessages(sequence, {{0.0, 0x90, 0x40, 0x50}, {0.5, 0x80, 0x40, 0x00}});
    EXPECT_DOUBLE_EQ(sequence.TempoAt(0.25), 120.0);
    // The tempo stays at 120 bpm in SMPTE files, two quarters per second, so 0.25 s is half a
    // quarter.
    EXPECT_DOUBLE_EQ(sequence.QuarterNotesAt(0.25), 0.5);
}

TEST(MidiFileTest, BrokenFieldsAreNamed)
{
    struct Row
    {
        const char* what;
        std::function<void(MidiFixture&)> breakIt;
        const char* expected;
    };
    // The explicit return type is needed: without it the lambda would return a copy of the track
    // and the edits would be lost.
    auto lastTrack = [](MidiFixture& f) -> std::vector<uint8_t>& { return f.tracks.back(); };
    // Each expected text is a part of the message, not the whole. The SMPTE rows split the
    // division into a negative frame rate and a tick count: 0xF028 is -16 and 40, 0xE700 is -25
    // and 0.
    const Row rows[] = {
        {"magic", [](MidiFixture& f) { f.magic = "RIFF"; }, "no \"MThd\" header"},
        {"header length", [](MidiFixture& f) { f.headerLength = 5; }, "header chunk length 5 is below 6"},
        {"header past the end", [](MidiFixture& f) { f.headerLength = 4000; }, "runs past the end of the file"},
        {"format 2", [](MidiFixture& f) { f.format = 2; }, "format 2 (independent sequences) is not supported"},
        {"format 7", [](MidiFixture& f) { f.format = 7; }, "unknown format 7"},
        {"format 0 with two tracks", [](MidiFixture& f) { f.format = 0; }, "format 0 file must hold one track"},
        {"no tracks", [](MidiFixture& f) { f.trackCount = 0; }, "declares no tracks"},
        {"missing track", [](MidiFixture& f) { f.trackCount = 3; }, "declares 3 tracks but holds 2"},
        {"division 0", [](MidiFixture& f) { f.division = 0; }, "division of 0 ticks per quarter note"},
        {"SMPTE rate", [](MidiFixture& f) { f.division = 0xF028; }, "SMPTE division with 16 frames per second"},
        {"SMPTE ticks", [](MidiFixture& f) { f.division = 0xE700; }, "SMPTE division with 0 ticks per frame"},
        {"chunk length", [](MidiFixture& f) { f.lastTrackLengthDelta = 100; }, "runs past the end of the file"},
        {"running status first", [&](MidiFixture& f) { lastTrack(f) = {0x00, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}; },
         "track 2: data byte 0x3C without a preceding status byte"},
        {"data byte", [&](MidiFixture& f) { lastTrack(f)[6] = 0xE4; }, "data byte 0xE4 of status 0x90 is above 0x7F"},
        {"variable length", [&](MidiFixture& f) { lastTrack(f) = {0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x40}; },
         "longer than 4 bytes"},
        {"tempo length", [](MidiFixture& f) { f.tracks[0][3] = 0x02; }, "track 1: tempo event of length 2 instead of 3"},
        {"tempo 0", [](MidiFixture& f) { f.tracks[0] = {0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x00, 0xFF, 0x2F, 0x00}; },
         "tempo of 0 microseconds per quarter note"},
        {"system common", [&](MidiFixture& f) { lastTrack(f) = {0x00, 0xF4, 0x00, 0xFF, 0x2F, 0x00}; },
         "status byte 0xF4 is not allowed in a file"},
        {"meta past the chunk", [&](MidiFixture& f) { lastTrack(f) = {0x00, 0xFF, 0x01, 0x7F, 'a'}; },
         "meta event runs past the end of its chunk"},
        {"truncated event", [&](MidiFixture& f) { lastTrack(f) = {0x00, 0x90, 0x3C}; },
         "channel message runs past the end of its chunk"},
        {"system exclusive past the chunk", [&](MidiFixture& f) { lastTrack(f) = {0x00, 0xF0, 0x05, 0x01}; },
         "system exclusive event runs past the end of its chunk"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        MidiFixture fixture;
        row.breakIt(fixture);
        MidiSequence sequence;
        // A value no parse of this fixture would yield, so that any write to the sequence on the
        // failure path shows up.
        sequence.lengthSeconds = 42.0;  // must survive a failed parse
        std::string error;
        EXPECT_FALSE(ParseMidiFile(fixture.Bytes(), sequence, error));
        EXPECT_NE(error.find(row.expected), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the byte offset.
        EXPECT_EQ(error.rfind("byte 0x", 0), 0u) << error;
        EXPECT_EQ(sequence.lengthSeconds, 42.0);
        EXPECT_TRUE(sequence.messages.empty());
    }

    MidiSequence sequence;
    std::string error;
    // Empty input takes the same route as a wrong magic and must not be read.
    EXPECT_FALSE(ParseMidiFile({}, sequence, error));
    EXPECT_NE(error.find("MThd"), std::string::npos);
}

TEST(MidiFileTest, UnreadableFileIsNamed)
{
    MidiSequence sequence;
    std::string error;
    EXPECT_FALSE(LoadMidiFile("/nonexistent/song.mid", sequence, error));
    EXPECT_NE(error.find("cannot read \"/nonexistent/song.mid\""), std::string::npos) << error;
}

}  // namespace
}  // namespace Vellmar::RenderTool
