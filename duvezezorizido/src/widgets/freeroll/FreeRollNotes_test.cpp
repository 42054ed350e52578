/*
 * Checks the note-list functions and the MIDI reader of the free roll through small tables of
 * input and expected result. A note list is built or read from raw bytes, passed through one
 * function, and then compared field by field. The stored image, scale snapping, overlaps, removal
 * and drag offsets come first, then MIDI bytes, files by path and octave shifts. The MIDI cases
 * start from byte vectors made by the support header, so their byte offsets depend on the layout
 * written there. Loops name the current row with SCOPED_TRACE, so a failure points at its row.
 */
#include "duvezezorizido/src/widgets/freeroll/FreeRollNotes.h"

#include "duvezezorizido/src/widgets/freeroll/FreeRollMidiFile.h"
#include "duvezezorizido/src/widgets/freeroll/FreeRollTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <vector>
#include <fstream>

namespace Vellmar::DuveZezorizIdo::freeroll {
namespace {

using freerolltest::MakeNote;
using freerolltest::MidiFileBytes;
using freerolltest::TwoNoteFile;

// The layout pinned here is a 4-byte count, then for each note start and length as floats and one
// byte each for pitch, velocity, channel and flags. Note 0 thus fills bytes 4 to 15. Saved data
// relies on these offsets.
TEST(FreeRollNotes, TheImageHoldsTheCountAndTwelveBytesPerNote)
{
    NoteList list;
    list.Append(MakeNote(1.5f, 2.0f, 64, 90, kSelected | kHovered));
    list[0].channel = 3;
    // Differs from the pitch of 64 on purpose: the entered pitch has no byte in the record, so
    // reading back must give 64 and not 63.
    list[0].enteredPitch = 63;
    Image image{};
    // A filler other than zero shows which bytes WriteImage leaves untouched.
    image.fill(0xAB);
    WriteImage(list, image);
    uint32_t count = 0;
    float start = 0.0f;
    float length = 0.0f;
    std::memcpy(&count, image.data(), 4);
    std::memcpy(&start, image.data() + 4, 4);
    std::memcpy(&length, image.data() + 8, 4);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(start, 1.5f);
    EXPECT_EQ(length, 2.0f);
    EXPECT_EQ(image[12], 64);
    EXPECT_EQ(image[13], 90);
    EXPECT_EQ(image[14], 3);
    EXPECT_EQ(image[15], kSelected | kHovered);
    // Records past the count keep their bytes.
    EXPECT_EQ(image[16], 0xAB);

    // Read back: entered pitch = pitch, selection cleared, the other flags kept.
    NoteList read;
    // ReadImage takes the list without any setup; the cleared selection means a stored selection
    // does not come back on load.
    ReadImage(image.data(), image.size(), read);
    ASSERT_EQ(read.count, 1u);
    EXPECT_EQ(read[0].enteredPitch, 64);
    EXPECT_EQ(read[0].flags, kHovered);
    EXPECT_EQ(read[0].channel, 3);
}

// Host or preset data is not trusted: counts and pitches stay in range.
TEST(FreeRollNotes, ReadingClampsTheCountToWhatTheBytesAndBuffersHold)
{
    struct Row
    {
        uint32_t stored;
        size_t size;
        uint32_t expected;
    };
    // The expected count is the smallest of the stored count, the whole records in the bytes and
    // the capacity of 1024. With 4 + 3 x 12 = 40 bytes a stored 10 becomes 3; 2 bytes cannot hold
    // the count itself and give 0; extra bytes past the image add nothing.
    const Row rows[] = {{5, kImageBytes, 5}, {1025, kImageBytes, 1024}, {0xFFFFFFFFu, kImageBytes, 1024},
                        {10, 4 + 3 * kRecordBytes, 3},   {10, 2, 0}, {7, kImageBytes + 120, 7},
                        {2000, kImageBytes + 1200, 1024}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        std::vector<uint8_t> bytes(row.size, 0);
        // The row of 2 bytes has no room for the count, so copying it would write past the vector.
        if (row.size >= 4)
            std::memcpy(bytes.data(), &row.stored, 4);
        // 16 bytes are the count plus one full record, and the pitch sits at 4 + 8 = 12. The value
        // 200 must come back as 127.
        if (row.size >= 16)
            bytes[12] = 200; // pitch of note 0
        NoteList list;
        ReadImage(bytes.data(), bytes.size(), list);
        EXPECT_EQ(list.count, row.expected);
        if (list.count > 0) {
            EXPECT_EQ(list[0].pitch, 127);
        }
    }
}

// Stored notes without a finite place are left out; velocities are read as
// stored, so writing the list back leaves the saved data as it was.
TEST(FreeRollNotes, ReadingDropsNotesWithoutAFinitePlaceAndKeepsVelocitiesAsStored)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        float start, length;
        uint8_t velocity;
        bool kept;
        uint8_t expectedVelocity;
    };
    // Either float being NaN or infinite drops the note. Velocities 0, 128 and 255 lie outside 1
    // to 127 but are kept, so rows 0, 5, 6 and 7 survive.
    const Row rows[] = {{1.0f, 2.0f, 100, true, 100}, {nan, 2.0f, 100, false, 0},  {1.0f, nan, 100, false, 0},
                        {inf, 2.0f, 100, false, 0},   {1.0f, -inf, 100, false, 0}, {3.0f, 1.0f, 0, true, 0},
                        {4.0f, 1.0f, 128, true, 128}, {5.0f, 1.0f, 255, true, 255}};
    std::vector<uint8_t> bytes(kImageBytes, 0);
    const auto count = static_cast<uint32_t>(std::size(rows));
    std::memcpy(bytes.data(), &count, 4);
    for (size_t i = 0; i < std::size(rows); ++i) {
        uint8_t* record = bytes.data() + 4 + i * kRecordBytes;
        std::memcpy(record, &rows[i].start, 4);
        std::memcpy(record + 4, &rows[i].length, 4);
        // The pitch carries the row number, so a kept note can be traced to its row after the
        // dropped ones close up.
        record[8] = static_cast<uint8_t>(60 + i);
        record[9] = rows[i].velocity;
    }
    NoteList list;
    ReadImage(bytes.data(), bytes.size(), list);
    // Index into the list read, which moves on for kept rows alone; it ends as the expected count.
    uint32_t next = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        if (!rows[i].kept)
            continue;
        ASSERT_LT(next, list.count);
        EXPECT_EQ(list[next].pitch, 60 + i);
        EXPECT_EQ(list[next].start, rows[i].start);
        EXPECT_EQ(list[next].velocity, rows[i].expectedVelocity);
        ++next;
    }
    EXPECT_EQ(list.count, next);
    // The kept notes are now records 0 to 3 without gaps, and the velocity is byte 9 of a 12-byte
    // record.
    Image written{};
    WriteImage(list, written);
    EXPECT_EQ(written[4 + 1 * kRecordBytes + 9], 0); // the sixth row, second kept
    EXPECT_EQ(written[4 + 3 * kRecordBytes + 9], 255);
}

TEST(FreeRollNotes, ScalesSnapEnteredPitchesByTheirMode)
{
    // Bit n of a mask stands for the note n semitones above C. 0xAB5 has bits 0, 2, 4, 5, 7, 9 and
    // 11 set, the major scale.
    EXPECT_EQ(ScaleMask(0), 0xFFF);
    EXPECT_EQ(ScaleMask(1), 0xAB5);
    EXPECT_EQ(ScaleMask(14), 0x18D);
    EXPECT_EQ(ScaleMask(17), 0x5B3);
    // Outside the table: clamped into it.
    EXPECT_EQ(ScaleMask(18), 0x5B3);
    EXPECT_EQ(ScaleMask(-3), 0xFFF);
    struct Row
    {
        uint8_t entered;
        int scale;
        int mode;
        uint8_t expected;
    };
    // Major: C D E F G A B. C#4 (61) lies between 60 and 62; D#4 (63) too.
    const Row rows[] = {
        {61, 1, 0, 60}, {61, 1, 1, 60}, {61, 1, 2, 62}, {61, 1, 3, 62}, {61, 1, 7, 60},
        {62, 1, 0, 62}, {62, 1, 3, 62},
        // Fifth (C, G): 64 is 4 above C and 3 below G.
        {64, 13, 1, 67}, {64, 13, 0, 60},
        // Searches stop at the ends of the MIDI range.
        {1, 13, 0, 0}, {127, 13, 3, 127}, {126, 13, 3, 127},
    };
    // By the rows, mode 0 goes down and mode 3 up to the next note of the scale. Modes 1 and 2
    // part on a tie: 61 goes to 60 in mode 1 and to 62 in mode 2. Mode 1 takes the nearer note, 64
    // to 67. A pitch already in the scale stays.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.entered) + " scale " + std::to_string(row.scale) + " mode "
                     + std::to_string(row.mode));
        EXPECT_EQ(SnapPitch(row.entered, ScaleMask(row.scale), row.mode), row.expected);
    }
}

TEST(FreeRollNotes, OverlapsAreResolvedAgainstNotesOfTheSamePitch)
{
    struct Row
    {
        const char* name;
        Note a;
        Note other;
        float aStart, aLength, otherStart, otherLength;
    };
    // Deletion is shown by a start one step past the 32-step track; the note stays in the list
    // until RemoveMarked takes it out.
    const float mark = 33.0f;
    // Times are in steps. In the second row the other note ends at 1 + 4 = 5, so a starts there
    // with its length kept. In the fourth the other is cut to 3 - 1 = 2.
    const Row rows[] = {
        {"a selected other cuts a before it", MakeNote(0, 4, 60), MakeNote(2, 4, 60, 100, kSelected), 0, 2, 2, 4},
        {"a selected other moves a's start to its end", MakeNote(3, 4, 60), MakeNote(1, 4, 60, 100, kSelected), 5, 2,
         1, 4},
        {"an unselected other started within 0.1 is deleted", MakeNote(2.95f, 2, 60), MakeNote(3, 2, 60), 2.95f, 2,
         mark, 2},
        {"an unselected other started earlier is cut", MakeNote(3, 2, 60), MakeNote(1, 4, 60), 3, 2, 1, 2},
        {"another pitch is left alone", MakeNote(0, 4, 60), MakeNote(1, 4, 61), 0, 4, 1, 4},
        {"touching notes do not overlap", MakeNote(0, 2, 60), MakeNote(2, 2, 60), 0, 2, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NoteList list;
        list.Append(row.a);
        list.Append(row.other);
        // Index 0 is the note being resolved, so row.a must be appended first.
        ResolveOverlaps(list, 0, 32.0f);
        EXPECT_FLOAT_EQ(list[0].start, row.aStart);
        EXPECT_FLOAT_EQ(list[0].length, row.aLength);
        EXPECT_FLOAT_EQ(list[1].start, row.otherStart);
        EXPECT_FLOAT_EQ(list[1].length, row.otherLength);
    }
}

TEST(FreeRollNotes, RemovingMarkedNotesSortsAndDropsWhatLiesBeyondTheTrack)
{
    NoteList list;
    // Unsorted on purpose: 33 is a deletion mark, and 32 starts exactly at the end of the track,
    // which is already outside it.
    for (float start : {5.0f, 33.0f, 1.0f, 32.0f, 3.0f})
        list.Append(MakeNote(start, 1, 60));
    RemoveMarked(list, 1, 32.0f);
    ASSERT_EQ(list.count, 3u);
    EXPECT_EQ(list[0].start, 1.0f);
    EXPECT_EQ(list[1].start, 3.0f);
    EXPECT_EQ(list[2].start, 5.0f);
}

TEST(FreeRollNotes, DragOffsetsSnapToTheNotesOwnFractionOrTheGridLine)
{
    struct Row
    {
        float dx, fraction, expected;
    };
    // The first note lies at x.5, so offsets in half steps lead to x.5 places or grid lines, and
    // the choice turns at quarters: 0.7 gives 0.5 while 0.8 gives 1.0. On the grid a tie goes up,
    // 0.5 to 1.0.
    const Row rows[] = {
        // A note at x.5: it lands on x.5 positions and on the grid lines between.
        {0.2f, 0.5f, 0.0f}, {0.3f, 0.5f, 0.5f}, {0.7f, 0.5f, 0.5f}, {0.8f, 0.5f, 1.0f}, {1.6f, 0.5f, 1.5f},
        {-0.3f, 0.5f, -0.5f}, {-0.1f, 0.5f, 0.0f},
        // A note on the grid: the nearest whole step.
        {0.49f, 0.0f, 0.0f}, {0.5f, 0.0f, 1.0f}, {-1.6f, 0.0f, -2.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dx);
        EXPECT_FLOAT_EQ(SnapOffset(row.dx, row.fraction), row.expected);
    }
}

TEST(FreeRollMidiFile, ReadsTheNotesOfATwoNoteFile)
{
    const std::vector<uint8_t> bytes = TwoNoteFile();
    NoteList notes;
    // One quarter note is one step: 96 ticks at division 96 give length 1.0. Channels count from
    // 1, so status 0x91 is channel 2.
    ASSERT_EQ(ReadMidiNotes(bytes.data(), bytes.size(), 32.0f, notes), MidiFileError::kNone);
    ASSERT_EQ(notes.count, 2u);
    EXPECT_FLOAT_EQ(notes[0].start, 0.0f);
    EXPECT_FLOAT_EQ(notes[0].length, 1.0f);
    EXPECT_EQ(notes[0].pitch, 60);
    EXPECT_EQ(notes[0].enteredPitch, 60);
    EXPECT_EQ(notes[0].velocity, 90);
    EXPECT_EQ(notes[0].channel, 1);
    EXPECT_EQ(notes[0].flags, 0);
    EXPECT_FLOAT_EQ(notes[1].start, 2.0f);
    EXPECT_FLOAT_EQ(notes[1].length, 0.5f);
    EXPECT_EQ(notes[1].pitch, 64);
    EXPECT_EQ(notes[1].velocity, 70);
    EXPECT_EQ(notes[1].channel, 2);
    // A note ending at or beyond the track is skipped.
    ASSERT_EQ(ReadMidiNotes(bytes.data(), bytes.size(), 2.5f, notes), MidiFileError::kNone);
    // The second note ends at 2.0 + 0.5 = 2.5, exactly the track length. The count of 1 also shows
    // that a read replaces the list and does not add to it.
    EXPECT_EQ(notes.count, 1u);
}

TEST(FreeRollMidiFile, SkipsSilentAndUnmatchedNotesAndReadsAnEmptyFile)
{
    // A note-on of velocity 0 ends the note before it; a note-on without
    // note-off gives nothing.
    const std::vector<uint8_t> events = {0x00, 0x90, 62, 0,  0x00, 0x90, 65, 50, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> bytes = MidiFileBytes(96, {events});
    NoteList notes;
    ASSERT_EQ(ReadMidiNotes(bytes.data(), bytes.size(), 32.0f, notes), MidiFileError::kNone);
    EXPECT_EQ(notes.count, 0u);
    // A header that announces zero tracks is a valid file without notes, not an error.
    const std::vector<uint8_t> empty = MidiFileBytes(96, {});
    ASSERT_EQ(ReadMidiNotes(empty.data(), empty.size(), 32.0f, notes), MidiFileError::kNone);
    EXPECT_EQ(notes.count, 0u);
}

// One field broken at a time: every one is "not a valid MIDI file".
TEST(FreeRollMidiFile, RefusesMalformedBytesBeforeTheReaderSeesThem)
{
    // Byte offsets used below: header length at 4 to 7, track count at 10 and 11, division at 12
    // and 13, chunk length at 18 to 21, first delta time at 22 and first status at 23. A change to
    // TwoNoteFile moves or alters what the rows break.
    const std::vector<uint8_t> valid = TwoNoteFile();
    ASSERT_TRUE(IsWellFormedMidiFile(valid.data(), valid.size()));
    struct Row
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Row> rows;
    // Each row starts from a fresh copy of the valid bytes, so faults do not add up.
    const auto broken = [&](const char* name, auto change) {
        std::vector<uint8_t> bytes = valid;
        change(bytes);
        rows.push_back({name, bytes});
    };
    broken("magic", [](auto& b) { b[0] = 'X'; });
    broken("header length past the end", [](auto& b) { b[7] = 200; });
    // A set top bit in the division selects SMPTE frames in place of ticks per quarter note.
    broken("an SMPTE division", [](auto& b) { b[12] = 0xE7; b[13] = 0x28; });
    broken("a zero division", [](auto& b) { b[12] = 0; b[13] = 0; });
    broken("more chunks than the file holds", [](auto& b) { b[11] = 2; });
    broken("a chunk length past the end", [](auto& b) { b[21] = static_cast<uint8_t>(b[21] + 1); });
    broken("trailing bytes", [](auto& b) { b.push_back(0); });
    broken("a truncated file", [](auto& b) { b.resize(b.size() - 3); });
    // 0x10 is below 0x80 and so a data byte; with no earlier status in the track there is no
    // running status to apply it to.
    broken("data without a status", [](auto& b) { b[23] = 0x10; });
    broken("a meta length past its chunk", [](auto& b) { b[b.size() - 1] = 9; });
    // Four bytes with the continuation bit set go before the delta time's 0x00. The chunk length
    // grows by 4 too, so the chunk still fits and the overlong delta time is the single fault.
    broken("a delta time of five bytes", [](auto& b) {
        b.insert(b.begin() + 22, {0xFF, 0xFF, 0xFF, 0xFF});
        b[21] = static_cast<uint8_t>(b[21] + 4);
    });
    rows.push_back({"shorter than a header", {'M', 'T', 'h', 'd', 0, 0}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(IsWellFormedMidiFile(row.bytes.data(), row.bytes.size()));
        NoteList notes;
        // A note already in the list proves that a failed read empties it.
        notes.Append(MakeNote(0, 1, 60));
        EXPECT_EQ(ReadMidiNotes(row.bytes.data(), row.bytes.size(), 32.0f, notes), MidiFileError::kInvalid);
        EXPECT_EQ(notes.count, 0u);
    }
}

TEST(FreeRollMidiFile, FilesAreReadByPathWithTheTextsOfEachFailure)
{
    testsupport::TempFolder folder;
    const std::string path = folder.path + "/two.mid";
    const std::vector<uint8_t> bytes = TwoNoteFile();
    // The stream is a temporary: it is destroyed at the end of the statement, which flushes and
    // closes the file before it is read.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    NoteList notes;
    EXPECT_EQ(ReadMidiFileNotes(path, 32.0f, notes), MidiFileError::kNone);
    EXPECT_EQ(notes.count, 2u);
    // A folder exists but cannot be read as a file, and it is reported as missing.
    EXPECT_EQ(ReadMidiFileNotes(folder.path, 32.0f, notes), MidiFileError::kMissing);
    EXPECT_EQ(ReadMidiFileNotes("", 32.0f, notes), MidiFileError::kMissing);
    EXPECT_EQ(ReadMidiFileNotes(folder.path + "/none.mid", 32.0f, notes), MidiFileError::kMissing);
    EXPECT_EQ(MidiFileErrorText(MidiFileError::kMissing, "/a.mid"),
              "An error occured when trying to open the file /a.mid. The file may be missing.");
    EXPECT_EQ(MidiFileErrorText(MidiFileError::kCorrupted, "/a.mid"),
              "An error occured when trying to open the file /a.mid. The file may be corrupted.");
    EXPECT_EQ(MidiFileErrorText(MidiFileError::kInvalid, "/a.mid"),
              "An error occured when trying to open the file /a.mid. The file is not a valid MIDI file.");
}

TEST(FreeRollMidiFile, OctaveShiftsBringTheNotesIntoTheRows)
{
    struct Row
    {
        int pmin, pmax, lo, hi, expected;
    };
    // hi is one past the top row, so rows 60 to 71 are written as 60, 72. A shift is a multiple of
    // 12 and must bring the whole range inside: 36..40 plus 24 gives 60..64. Where no octave does,
    // the result is 0. A lowest pitch above the highest, as in 128..0, means no notes.
    const Row rows[] = {
        {36, 40, 60, 72, 24},   // two octaves below: up by 24
        {36, 66, 60, 72, 0},    // the highest would leave the rows
        {70, 90, 60, 72, 0},    // down would put the lowest below
        {86, 90, 60, 96, 0},    // inside already
        {97, 99, 60, 96, -12},  // above: down by one octave
        {128, 0, 60, 72, 0},    // no notes
        {50, 58, 60, 72, 12},   // up while the highest fits
        {50, 60, 60, 72, 0},    // 72 would be past the top row
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.pmin) + ".." + std::to_string(row.pmax));
        EXPECT_EQ(OctaveShift(row.pmin, row.pmax, row.lo, row.hi), row.expected);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::freeroll
