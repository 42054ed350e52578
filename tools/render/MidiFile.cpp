/*
 * Reads a Standard MIDI File into one list of channel messages ordered by time, with each time
 * given in seconds. LoadMidiFile fetches the bytes and ParseMidiFile checks the header, walks the
 * chunks and passes each track to ParseTrack. Since a tempo change in one track affects all of
 * them, ticks are turned into seconds only after the tracks are merged. Errors travel as thrown
 * ParseError values up to ParseMidiFile, which turns them into a message and false. The sequence's
 * query methods later search the tempo map built here.
 */
#include "tools/render/MidiFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace Vellmar::RenderTool {

namespace {

constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter: 120 bpm
// 256 MiB, or 268435456 bytes.
constexpr uintmax_t kMaxFileBytes = 256u << 20;

std::string Hex(uint64_t value)
{
    // Room enough for "0x", the 16 digits of the largest value and the terminating zero.
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// A failure with the byte offset where it was found.
struct ParseError
{
    // Counted from the start of the file, also for errors inside a track.
    size_t offset;
    std::string message;
};

// Big-endian reads within [position, end); every read checks the bounds.
class Reader
{
public:
    // Takes the whole file plus a range, not a cut-out piece, so that positions remain file
    // offsets for error messages.
    Reader(std::span<const uint8_t> data, size_t begin, size_t end) : data(data), position(begin), end(end) {}

    bool AtEnd() const { return position >= end; }
    size_t Position() const { return position; }
    // Cannot wrap below zero while reading, because position only moves after Need has approved
    // the step.
    size_t Remaining() const { return end - position; }

    uint8_t Peek(const char* what) const
    {
        Need(1, what);
        return data[position];
    }
    uint8_t U8(const char* what)
    {
        Need(1, what);
        return data[position++];
    }
    uint32_t U16(const char* what)
    {
        Need(2, what);
        const uint32_t value = (uint32_t{data[position]} << 8) | data[position + 1];
        position += 2;
        return value;
    }
    uint32_t U32(const char* what)
    {
        Need(4, what);
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | data[position + i];
        position += 4;
        return value;
    }
    // At most four bytes, as the file format allows.
    uint32_t VariableLength(const char* what)
    {
        // Kept so that an overlong number is reported at its first byte, not its fourth.
        const size_t start = position;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
        {
            const uint8_t byte = U8(what);
            // Seven bits come from each byte, highest first, and a set top bit means another byte
            // follows: 0x81 0x48 gives 1 * 128 + 72 = 200. Four bytes give at most 28 bits, so
            // value cannot overflow.
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0)
                return value;
        }
        throw ParseError{start, std::string(what) + " is a variable-length number longer than 4 bytes"};
    }
    void Skip(uint64_t count, const char* what)
    {
        Need(count, what);
        position += count;
    }

private:
    void Need(uint64_t count, const char* what) const
    {
        // Compares with what is left instead of adding count to position, a sum that could
        // overflow for a huge count.
        if (count > Remaining())
            throw ParseError{position, std::string(what) + " runs past the end of its chunk"};
    }

    std::span<const uint8_t> data;
    size_t position;
    size_t end;
};

// A tempo change known only by its tick; its time in seconds depends on the changes before it,
// possibly from other tracks.
struct RawTempo
{
    uint64_t tick;
    uint32_t microsecondsPerQuarter;
};

struct TrackResult
{
    std::vector<MidiMessage> messages;
    std::vector<RawTempo> tempos;
    uint64_t lastTick = 0;
};

// Takes its reader by value, so the caller's position does not move. Any malformed event throws
// and the whole track is given up.
TrackResult ParseTrack(Reader reader)
{
    TrackResult track;
    uint64_t tick = 0;
    uint8_t runningStatus = 0;
    while (!reader.AtEnd())
    {
        // Event times are stored as distances from the previous event, so they are added up.
        tick += reader.VariableLength("event time");
        // Set for every event, including the end-of-track mark, so silence after the last note
        // counts towards the length.
        track.lastTick = tick;
        const size_t eventStart = reader.Position();
        // Only looks at the byte, because with running status it is already the first data byte
        // and must stay for the loop below. After 90 3C 64, an event starting with 40 is another
        // note-on, for note 0x40.
        uint8_t status = reader.Peek("event");
        if ((status & 0x80) != 0)
            reader.U8("event");
        else if (runningStatus == 0)
            throw ParseError{eventStart, "data byte " + Hex(status) + " without a preceding status byte"};
        else
            status = runningStatus;

        if (status < 0xF0)
        {
            // Keeps the status as it was read. The rewrite of a zero-velocity note-on below
            // changes only the message, so following events without a status byte are still read
            // as note-ons.
            runningStatus = status;
            const uint8_t kind = status & 0xF0;
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
            // channel messages two.
            const int dataCount = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            MidiMessage message;
            message.tick = tick;
            message.bytes[0] = status;
            for (int i = 0; i < dataCount; ++i)
            {
                const size_t at = reader.Position();
                const uint8_t byte = reader.U8("channel message");
                if ((byte & 0x80) != 0)
                    throw ParseError{at, "data byte " + Hex(byte) + " of status " + Hex(status) + " is above 0x7F"};
                message.bytes[1 + i] = byte;
            }
            // A note-on with velocity 0 means note-off in MIDI. It is stored as one with the
            // channel kept, for example 0x93 becomes 0x83, so users of the list need to handle a
            // single form.
            if (kind == 0x90 && message.bytes[2] == 0)
                message.bytes[0] = static_cast<uint8_t>(0x80 | (status & 0x0F));
            track.messages.push_back(message);
            continue;
        }

        // Meta and system exclusive events cancel running status.
        runningStatus = 0;
        if (status == 0xFF)
        {
            const uint8_t type = reader.U8("meta event");
            const uint32_t length = reader.VariableLength("meta event length");
            // The rest of the chunk need not be consumed here, because the caller moves on by the
            // chunk's length.
            if (type == 0x2F)
                return track;  // end of track; anything after it is ignored
            if (type == 0x51)
            {
                if (length != 3)
                    throw ParseError{eventStart, "tempo event of length " + std::to_string(length) + " instead of 3"};
                uint32_t tempo = 0;
                // The three bytes 07 A1 20 give 500000 microseconds, which is 120 bpm.
                for (int i = 0; i < 3; ++i)
                    tempo = (tempo << 8) | reader.U8("tempo");
                // A zero would later be a divisor in TempoAt and QuarterNotesAt.
                if (tempo == 0)
                    throw ParseError{eventStart, "tempo of 0 microseconds per quarter note"};
                track.tempos.push_back({tick, tempo});
                continue;
            }
            reader.Skip(length, "meta event");
            continue;
        }
        if (status == 0xF0 || status == 0xF7)
        {
            // Both forms carry a length and are passed over; their contents do not reach the
            // message list.
            reader.Skip(reader.VariableLength("system exclusive length"), "system exclusive event");
            continue;
        }
        // Reached by 0xF1 to 0xF6 and 0xF8 to 0xFE.
        throw ParseError{eventStart, "status byte " + Hex(status) + " is not allowed in a file"};
    }
    return track;  // tolerated: a track that ends without its end-of-track event
}

double SmpteFramesPerSecond(int frames)
{
    // The value 29 in the header stands for the 29.97 drop-frame rate; the others are exact.
    return frames == 29 ? 29.97 : static_cast<double>(frames);
}

}  // namespace

namespace {

// The tempo change in force at a time; the default tempo before any.
TempoChange SegmentAt(const std::vector<TempoChange>& tempoMap, double seconds)
{
    // Finds the first change strictly later than the given time, so a change at exactly that time
    // is already in force.
    auto next = std::upper_bound(tempoMap.begin(), tempoMap.end(), seconds,
                                 [](double s, const TempoChange& change) { return s < change.seconds; });
    return next == tempoMap.begin() ? TempoChange{} : *std::prev(next);
}

}  // namespace

double MidiSequence::TempoAt(double seconds) const
{
    // 60 million microseconds per minute: 500000 per quarter gives 120 bpm. Files with SMPTE
    // timing have a single map entry, so the result is 120 throughout.
    return 60e6 / SegmentAt(tempoMap, seconds).microsecondsPerQuarter;
}

double MidiSequence::QuarterNotesAt(double seconds) const
{
    const TempoChange segment = SegmentAt(tempoMap, seconds);
    // If a segment starts at 2 s and quarter 4 with 500000 microseconds per quarter, then 3 s is
    // quarter 4 + 1e6 / 500000 = 6.
    return segment.quarterNotes + (seconds - segment.seconds) * 1e6 / segment.microsecondsPerQuarter;
}

bool ParseMidiFile(std::span<const uint8_t> data, MidiSequence& sequence, std::string& error)
{
    // Everything is built in a local object and moved out at the end, so the caller's sequence is
    // untouched on failure.
    MidiSequence result;
    try
    {
        if (data.size() < 4 || !std::equal(data.begin(), data.begin() + 4, "MThd"))
            throw ParseError{0, "not a Standard MIDI File: no \"MThd\" header"};
        Reader file(data, 0, data.size());
        file.Skip(4, "header chunk");
        const uint32_t headerLength = file.U32("header chunk");
        // Longer headers are accepted; only the first 6 bytes are used and the rest is skipped.
        if (headerLength < 6)
            throw ParseError{4, "header chunk length " + std::to_string(headerLength) + " is below 6"};
        if (headerLength > file.Remaining())
            throw ParseError{4, "header chunk length " + std::to_string(headerLength) + " runs past the end of the file"};
        Reader header(data, file.Position(), file.Position() + headerLength);
        file.Skip(headerLength, "header chunk");
        result.format = static_cast<uint16_t>(header.U16("format"));
        result.trackCount = static_cast<uint16_t>(header.U16("track count"));
        result.division = static_cast<uint16_t>(header.U16("division"));
        // The offsets 8, 10 and 12 in these errors are where format, track count and division lie,
        // after the 4-byte tag and 4-byte length.
        if (result.format == 2)
            throw ParseError{8, "format 2 (independent sequences) is not supported"};
        if (result.format > 2)
            throw ParseError{8, "unknown format " + std::to_string(result.format)};
        if (result.trackCount == 0)
            throw ParseError{10, "the file declares no tracks"};
        if (result.format == 0 && result.trackCount != 1)
            throw ParseError{10, "a format 0 file must hold one track, this one declares " +
                                     std::to_string(result.trackCount)};
        const bool smpte = (result.division & 0x8000) != 0;
        int smpteFrames = 0;
        int ticksPerFrame = 0;
        if (smpte)
        {
            // The high byte holds the frame rate as a negative number. A division of 0xE728 has
            // 0xE7 = -25, so 25 frames per second, and 0x28 = 40 ticks per frame, which makes 1000
            // ticks per second.
            smpteFrames = -static_cast<int8_t>(result.division >> 8);
            ticksPerFrame = result.division & 0xFF;
            if (smpteFrames != 24 && smpteFrames != 25 && smpteFrames != 29 && smpteFrames != 30)
                throw ParseError{12, "SMPTE division with " + std::to_string(smpteFrames) + " frames per second"};
            if (ticksPerFrame == 0)
                throw ParseError{12, "SMPTE division with 0 ticks per frame"};
        }
        else if (result.division == 0)
        {
            throw ParseError{12, "division of 0 ticks per quarter note"};
        }

        std::vector<MidiMessage> messages;
        std::vector<RawTempo> tempos;
        uint64_t lastTick = 0;
        uint32_t tracksFound = 0;
        // A chunk needs 8 bytes for its tag and length, which also keeps the tag comparison below
        // within the data. Data after the last declared track is not looked at.
        while (tracksFound < result.trackCount && file.Remaining() >= 8)
        {
            const size_t chunkStart = file.Position();
            const bool isTrack = std::equal(data.begin() + chunkStart, data.begin() + chunkStart + 4, "MTrk");
            file.Skip(4, "chunk");
            const uint32_t length = file.U32("chunk");
            if (length > file.Remaining())
                throw ParseError{chunkStart, "chunk length " + std::to_string(length) +
                                                 " runs past the end of the file (" +
                                                 std::to_string(file.Remaining()) + " bytes left)"};
            if (isTrack)
            {
                try
                {
                    // The reader ends with the chunk, so a damaged event cannot read on into the
                    // next track.
                    TrackResult track = ParseTrack(Reader(data, file.Position(), file.Position() + length));
                    messages.insert(messages.end(), track.messages.begin(), track.messages.end());
                    tempos.insert(tempos.end(), track.tempos.begin(), track.tempos.end());
                    lastTick = std::max(lastTick, track.lastTick);
                }
                catch (ParseError& failure)
                {
                    // The exception is caught by reference and thrown on as the same object, so
                    // the added track number, counted from 1, survives.
                    failure.message = "track " + std::to_string(tracksFound + 1) + ": " + failure.message;
                    throw;
                }
                ++tracksFound;
            }
            // The file reader still stands at the start of the chunk's contents, wherever the
            // track's events ended.
            file.Skip(length, "chunk");  // chunks of other kinds are skipped
        }
        if (tracksFound < result.trackCount)
            throw ParseError{file.Position(), "the file declares " + std::to_string(result.trackCount) +
                                                  " tracks but holds " + std::to_string(tracksFound)};

        // Time: a tempo map over quarter-note ticks, or absolute SMPTE ticks.
        std::stable_sort(messages.begin(), messages.end(),
                         [](const MidiMessage& a, const MidiMessage& b) { return a.tick < b.tick; });
        // Both sorts must be stable: events of the same tick keep their order within a track, and
        // earlier tracks come first. The rule for two tempos on one tick relies on this.
        std::stable_sort(tempos.begin(), tempos.end(),
                         [](const RawTempo& a, const RawTempo& b) { return a.tick < b.tick; });
        // An entry at tick 0 means that any tick has a segment, so stepping back from the search
        // result below is valid. It also serves as the default until the first tempo event.
        result.tempoMap.push_back({0, 0.0, kDefaultTempo, 0.0});
        double ticksPerSecondSmpte = 0.0;
        // With SMPTE timing a tick has a fixed length, so the tempo events have no influence on
        // the times.
        if (smpte)
        {
            ticksPerSecondSmpte = SmpteFramesPerSecond(smpteFrames) * ticksPerFrame;
        }
        else
        {
            const double ticksPerQuarter = result.division;
            for (const RawTempo& tempo : tempos)
            {
                TempoChange& last = result.tempoMap.back();
                if (tempo.tick == last.tick)
                {
                    last.microsecondsPerQuarter = tempo.microsecondsPerQuarter;  // the later one of a tick wins
                    continue;
                }
                // With 480 ticks per quarter and the default tempo, a change at tick 960 lies 2
                // quarters on, so it starts at 2 * 500000 * 1e-6 = 1 second.
                const double quarters = (tempo.tick - last.tick) / ticksPerQuarter;
                result.tempoMap.push_back({tempo.tick, last.seconds + quarters * last.microsecondsPerQuarter * 1e-6,
                                           tempo.microsecondsPerQuarter, tempo.tick / ticksPerQuarter});
            }
        }
        auto secondsAt = [&](uint64_t tick) {
            if (smpte)
                return tick / ticksPerSecondSmpte;
            // Same rule as SegmentAt, but by tick. If the tempo becomes 250000 at tick 960 (1 s,
            // 480 ticks per quarter), tick 1440 is 1 + 480 / 480 * 0.25 = 1.25 s.
            auto next = std::upper_bound(result.tempoMap.begin(), result.tempoMap.end(), tick,
                                         [](uint64_t t, const TempoChange& change) { return t < change.tick; });
            const TempoChange& segment = *std::prev(next);
            return segment.seconds +
                   (tick - segment.tick) / static_cast<double>(result.division) * segment.microsecondsPerQuarter * 1e-6;
        };
        for (MidiMessage& message : messages)
            message.seconds = secondsAt(message.tick);
        result.messages = std::move(messages);
        // Taken from the latest event of any kind in any track, so it can lie beyond the last
        // message.
        result.lengthSeconds = secondsAt(lastTick);
    }
    catch (const ParseError& failure)
    {
        error = "byte " + Hex(failure.offset) + ": " + failure.message;
        return false;
    }
    sequence = std::move(result);
    return true;
}

bool LoadMidiFile(const std::filesystem::path& path, MidiSequence& sequence, std::string& error)
{
    std::error_code code;
    // This overload reports failure through code instead of throwing.
    const uintmax_t size = std::filesystem::file_size(path, code);
    if (code)
    {
        error = "cannot read \"" + path.string() + "\": " + code.message();
        return false;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxFileBytes)
    {
        error = "\"" + path.string() + "\" is too large for a MIDI file (" + std::to_string(size) + " bytes)";
        return false;
    }
    std::ifstream stream(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // read fails if it gets fewer bytes than asked, for instance when the file has shrunk since
    // its size was taken. An empty file passes here and is refused by ParseMidiFile for its
    // missing header.
    if (!stream || !stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    {
        error = "cannot read \"" + path.string() + "\"";
        return false;
    }
    std::string parseError;
    if (!ParseMidiFile(bytes, sequence, parseError))
    {
        error = "\"" + path.string() + "\": " + parseError;
        return false;
    }
    return true;
}

}  // namespace Vellmar::RenderTool
