/*
 * Checks the functions that carry a preset between its archive text and a Steinberg IBStream:
 * finding the header, reading, writing, debug dumps and the bank reader. SamplePreset supplies the
 * preset, ToArchiveText its bytes, and FakeStream serves them while playing an awkward host. A
 * test sets the stream's public fields before the call and reads back position, bytes and reads
 * afterwards, so each case makes its own stream.
 */
#include "wrapperlib/src/HostStateStream.h"

#include "wrapperlib/src/StateArchiveHeader.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Vellmar::WrapperLib;
using Vellmar::DuveZezorizIdo::PresetData;
using namespace Steinberg;

namespace {

PresetData SamplePreset()
{
    PresetData preset;
    preset.id.name = "Round Sub Bass";
    preset.id.bankName = "Factory";
    preset.id.instrumentId = 91;
    preset.values["Cutoff"] = 0.25f;
    preset.values["Resonance"] = 0.75f;
    preset.strings["__STATE__RESERVED__MODIFIED"] = "0";
    return preset;
}

// A host stream over bytes that can hand out fewer bytes than it holds, claim
// a larger size than it has, refuse writes after a count, or count reads.
class FakeStream : public IBStream
{
public:
    explicit FakeStream(std::string bytes) : bytes(std::move(bytes)) {}

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        ++reads;
        // Past the end this goes negative, and the clamp below turns it into a count of 0.
        const int64 available = std::min<int64>(static_cast<int64>(bytes.size()) - position, numBytes);
        int64 count = std::max<int64>(0, std::min<int64>(available, maxPerRead));
        // A read that would cross shortAt is cut there: in a 100-byte stream with shortAt 97,
        // asking for 100 bytes from offset 0 gives 97 and the next read gives 0.
        if (position + count > shortAt)
            count = std::max<int64>(0, shortAt - position);
        if (count > 0)
            std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(count));
        position += count;
        if (numBytesRead)
            *numBytesRead = static_cast<int32>(count);
        // A short or empty read still reports success, so a caller learns of missing bytes from
        // numBytesRead alone.
        return kResultOk;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        // The limit holds for each call, not for the total, and bytes are appended whatever
        // position is.
        const int32 count = std::min<int32>(numBytes, writeLimit);
        bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
        if (numBytesWritten)
            *numBytesWritten = count;
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
    {
        // claimedSize only shifts seeks from the end. read still goes by the real bytes, which
        // lets a test announce more than it can deliver.
        const int64 size = claimedSize >= 0 ? claimedSize : static_cast<int64>(bytes.size());
        int64 target = mode == kIBSeekSet ? pos : mode == kIBSeekCur ? position + pos : size + pos;
        if (target < 0)
            return kResultFalse;
        position = target;
        if (result)
            *result = position;
        return kResultOk;
    }
    tresult PLUGIN_API tell(int64* pos) override
    {
        if (pos)
            *pos = position;
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // The tests own their streams as local objects, so release must not destroy one.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::string bytes;
    int64 position = 0;
    int64 claimedSize = -1;                      // the size seek(end) reports, -1: the real one
    int64 maxPerRead = std::numeric_limits<int32>::max();
    int64 shortAt = std::numeric_limits<int64>::max(); // no byte at or after this offset is handed out
    int32 writeLimit = std::numeric_limits<int32>::max();
    int reads = 0;
};

TEST(HostStateStream, FindsTheArchiveWhereverItStarts)
{
    const std::string archive = SamplePreset().ToArchiveText();
    const std::string header(kArchiveHeaderText);
    struct Row
    {
        const char* label;
        std::string bytes;
        int64 start;
        bool startsWithHeader;
        bool found;
        int64 position; // after SeekToArchiveHeader
    };
    // Positions are absolute offsets, also for the row that starts at 3. In the two-header row 13
    // is the length of " 10 0 broken ", so the expected hit is the second header, the one with an
    // archive behind it. A bare header counts for SeekToArchiveHeader but not for
    // StreamStartsWithArchiveHeader.
    const Row rows[] = {
        {"archive at the start", archive, 0, true, true, 0},
        {"archive behind a 12-byte foreign header", std::string(12, '\x7f') + archive, 0, false, true, 12},
        {"read from a position", "abc" + archive, 3, true, true, 3},
        {"two headers: from the second", "xx" + header + " 10 0 broken " + archive, 0, false, true,
         static_cast<int64>(2 + header.size() + 13)},
        {"no header", "foreign bytes, nothing of ours", 0, false, false, 0},
        {"header with nothing after", header, 0, false, true, 0},
        {"empty", "", 0, false, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        FakeStream stream(row.bytes);
        stream.position = row.start;
        EXPECT_EQ(StreamStartsWithArchiveHeader(stream), row.startsWithHeader);
        // The first check must put the position back, or the search after it would begin
        // elsewhere.
        EXPECT_EQ(stream.position, row.start);
        EXPECT_EQ(SeekToArchiveHeader(stream), row.found);
        EXPECT_EQ(stream.position, row.found ? row.position : row.start);
    }
}

TEST(HostStateStream, ReadsAWholeArchiveAndRefusesBrokenOnes)
{
    const PresetData preset = SamplePreset();
    const std::string archive = preset.ToArchiveText();
    {
        FakeStream stream(archive);
        stream.maxPerRead = 7; // a host stream that hands out a few bytes per call
        PresetData loaded;
        ReadPresetDataFromStream(loaded, stream);
        EXPECT_EQ(loaded, preset);
    }
    struct Row
    {
        const char* label;
        std::string bytes;
        int64 claimedSize;
        int64 shortAt;
    };
    // A claimedSize of -1 keeps the real size. The short read reports the full length on a seek to
    // the end but withholds the last 3 bytes; the last row promises 1000 bytes that never come.
    const Row rows[] = {
        {"truncated text", archive.substr(0, archive.size() / 2), -1, std::numeric_limits<int64>::max()},
        {"foreign bytes", "not a preset at all", -1, std::numeric_limits<int64>::max()},
        {"short read", archive, -1, static_cast<int64>(archive.size() - 3)},
        {"size beyond the cap", archive, kMaximumStateBytes + 1, std::numeric_limits<int64>::max()},
        {"a size the stream cannot back", archive, static_cast<int64>(archive.size()) + 1000,
         std::numeric_limits<int64>::max()},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        FakeStream stream(row.bytes);
        stream.claimedSize = row.claimedSize;
        stream.shortAt = row.shortAt;
        PresetData target = preset;
        // The archive holds another name, so a load that reached the target before throwing would
        // show in the comparison.
        target.id.name = "untouched";
        const PresetData before = target;
        EXPECT_THROW(ReadPresetDataFromStream(target, stream), std::exception);
        EXPECT_EQ(target, before);
        // A refused size is refused before anything is read.
        if (row.claimedSize > kMaximumStateBytes)
        {
            EXPECT_EQ(stream.reads, 0);
        }
    }
}

TEST(HostStateStream, WritesTheArchiveInOneWriteAndReportsShortWrites)
{
    const PresetData preset = SamplePreset();
    FakeStream stream("");
    ASSERT_TRUE(WritePresetDataToStream(stream, preset));
    EXPECT_EQ(stream.bytes, preset.ToArchiveText());
    EXPECT_TRUE(stream.bytes.starts_with(kArchiveHeaderText));

    FakeStream full("");
    // The stream takes 10 bytes and still returns kResultOk, so the false has to come from the
    // written count.
    full.writeLimit = 10;
    EXPECT_FALSE(WritePresetDataToStream(full, preset));
}

TEST(HostStateStream, DebugDumpsAreOffWhileStateLoggingIsOff)
{
    // Logging is off in the test program: nothing is read for a dump.
    FakeStream stream(SamplePreset().ToArchiveText());
    // A start other than 0 would also reveal a dump that rewinds the stream.
    stream.position = 5;
    DumpStreamToDebugFile(stream, "debug_setStateControllerIBStream1.bin");
    EXPECT_EQ(stream.reads, 0);
    EXPECT_EQ(stream.position, 5);
    DumpPresetDataToDebugFile(SamplePreset(), "debug_getStateController.bin");
}

TEST(HostStateStream, TheBankReaderReadsTheHostStream)
{
    const std::string archive = SamplePreset().ToArchiveText();
    // Big-endian, highest byte first: be(1) gives the bytes 0, 0, 0, 1.
    auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    // Five four-byte fields, 128 zero bytes and the length field make 152 bytes ahead of the
    // archive, so the size written after CcnK is 152 plus the archive's length.
    std::string body = "FBCh" + be(1) + be(FourCharCode("KSTL")) + be(1) + be(1) + std::string(128, '\0') +
                       be(static_cast<uint32_t>(archive.size())) + archive;
    FakeStream stream("CcnK" + be(static_cast<uint32_t>(body.size())) + body);
    // With at most three bytes per read, a four-byte field cannot arrive in one piece.
    stream.maxPerRead = 3;
    StreamStateByteReader reader(stream);
    Vst2Chunk chunk;
    ASSERT_EQ(ReadVst2Chunk(reader, chunk), Vst2ChunkResult::kChunk);
    EXPECT_EQ(chunk.data, archive);
}

} // namespace
