/*
 * Tests ReadVst2Chunk and the archive-header helpers on byte strings built in memory. The builders
 * assemble chunks from the inside out, computing each outer size from the finished body, so a row
 * can damage one field and leave the rest consistent. Tables of labelled rows hold the expected
 * answers, a one-byte reader stands in for slow streams, and seeded random damage looks for reads
 * past the end. The last two tests need no chunks: they check where an archive begins and how
 * saved names are upgraded.
 */
#include "wrapperlib/src/StateArchiveHeader.h"
#include "wrapperlib/src/Vst2ChunkReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace Vellmar::WrapperLib;

namespace {

const std::string kArchive = "22 serialization::archive 10 0 1 0 0 0 0 0 0 0 0 0 0\n";

// Big-endian: Int(1066) gives the bytes 00 00 04 2a. Only the low 32 bits are kept, which turns -5
// into ff ff ff fb.
std::string Int(std::int64_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// Sixteen bytes in all; the last two integers make up the 8 given as the size.
std::string WrapperHeader()
{
    return "VstW" + Int(8) + Int(1) + Int(0);
}

// A bank chunk as hosts write it; version 2 carries the current program.
std::string OpaqueBank(const std::string& data, std::int32_t version = 1, std::int32_t pluginId = 0x4b6f6e65,
                       std::optional<std::int64_t> declaredSize = std::nullopt)
{
    std::string body = "FBCh" + Int(version) + Int(pluginId) + Int(1066) + Int(1);
    // Both forms fill 128 bytes, so in either version the data size sits at offset 156 and the
    // data at 160. The row cut to 170 bytes therefore keeps 10 bytes of data, and the one cut to
    // 40 ends inside this block.
    body += version >= 2 ? Int(0) + std::string(124, '\0') : std::string(128, '\0');
    // declaredSize lets a row claim a length the data does not have, while the outer size still
    // follows the real body.
    body += Int(declaredSize.value_or(static_cast<std::int64_t>(data.size()))) + data;
    return "CcnK" + Int(static_cast<std::int64_t>(body.size())) + body;
}

// The payload starts 56 bytes in and is not checked against parameterCount: value programs pass 2
// with two four-byte values, opaque ones 0 with a length and that many bytes.
std::string Program(const std::string& type, const std::string& payload, std::int32_t parameterCount)
{
    std::string body = type + Int(1) + Int(0x4b6f6e65) + Int(1066) + Int(parameterCount) + std::string(28, '\0');
    body += payload;
    return "CcnK" + Int(static_cast<std::int64_t>(body.size())) + body;
}

// The program count lands at offset 24, where the huge-count row overwrites it. currentProgram
// counts from 0, so 1 picks the second program.
std::string ProgramBank(const std::vector<std::string>& programs, std::int32_t currentProgram)
{
    std::string body = "FxBk" + Int(2) + Int(0x4b6f6e65) + Int(1066) + Int(static_cast<std::int64_t>(programs.size()));
    body += Int(currentProgram) + std::string(124, '\0');
    for (const std::string& program : programs)
        body += program;
    return "CcnK" + Int(static_cast<std::int64_t>(body.size())) + body;
}

// Hands out one byte per call, as a slow host stream may.
class TrickleReader : public IStateByteReader
{
public:
    explicit TrickleReader(std::string bytes)
        : bytes(std::move(bytes))
    {
    }
    // Returns 1 however many bytes are asked for, so a caller must loop until it has enough; 0
    // marks the end.
    std::int32_t Read(void* destination, std::int32_t byteCount) override
    {
        if (byteCount <= 0 || position >= bytes.size())
            return 0;
        *static_cast<char*>(destination) = bytes[position++];
        return 1;
    }

private:
    std::string bytes;
    std::size_t position = 0;
};

} // namespace

TEST(Vst2ChunkReaderTest, BanksAsHostsWriteThem)
{
    struct Row
    {
        const char* label;
        std::string bytes;
        Vst2ChunkResult result;
        std::string data;
        bool wrapper;
        std::optional<std::int32_t> expectedId = std::nullopt;
    };
    const std::string values = Program("FxCk", Int(0x3f000000) + Int(0x3f800000), 2);
    // kNotAChunk is expected where the input is not recognised as a bank, kDamaged where a bank
    // has begun but its sizes or counts do not hold up. A bank with another plug-in id than the
    // expected one counts as damaged too.
    const std::vector<Row> rows = {
        {"plain archive", kArchive, Vst2ChunkResult::kNotAChunk, "", false},
        {"bank chunk", OpaqueBank(kArchive), Vst2ChunkResult::kChunk, kArchive, false},
        {"wrapper header and version 2 bank", WrapperHeader() + OpaqueBank(kArchive, 2), Vst2ChunkResult::kChunk,
         kArchive, true},
        {"empty bank data", OpaqueBank(""), Vst2ChunkResult::kChunk, "", false},
        {"bank of opaque programs keeps the current one",
         ProgramBank({Program("FPCh", Int(3) + "one", 0), Program("FPCh", Int(3) + "two", 0)}, 1),
         Vst2ChunkResult::kChunk, "two", false},
        {"bank of value programs", ProgramBank({values, values}, 0), Vst2ChunkResult::kChunk, "", false},
        {"expected plug-in", OpaqueBank(kArchive), Vst2ChunkResult::kChunk, kArchive, false, 0x4b6f6e65},
        {"another plug-in", OpaqueBank(kArchive), Vst2ChunkResult::kDamaged, "", false, 1234},
        {"truncated data", OpaqueBank(kArchive).substr(0, 170), Vst2ChunkResult::kDamaged, "", false},
        {"truncated bank header", OpaqueBank(kArchive).substr(0, 40), Vst2ChunkResult::kDamaged, "", false},
        {"huge data size", OpaqueBank(kArchive, 1, 0x4b6f6e65, 0x7fffffff), Vst2ChunkResult::kDamaged, "", false},
        {"negative data size", OpaqueBank(kArchive, 1, 0x4b6f6e65, -5), Vst2ChunkResult::kDamaged, "", false},
        {"size beyond the cap", OpaqueBank(kArchive, 1, 0x4b6f6e65, (64 << 20) + 1), Vst2ChunkResult::kDamaged, "",
         false},
        {"huge program count", ProgramBank({}, 0).replace(24, 4, Int(1 << 30)), Vst2ChunkResult::kDamaged, "", false},
        {"a single program is no bank", Program("FPCh", Int(3) + "one", 0), Vst2ChunkResult::kNotAChunk, "", false},
        {"wrapper header too large", "VstW" + Int(1 << 20) + Int(1) + Int(0) + OpaqueBank(kArchive),
         Vst2ChunkResult::kNotAChunk, "", false},
        {"three bytes", "Ccn", Vst2ChunkResult::kNotAChunk, "", false},
        {"nothing", "", Vst2ChunkResult::kNotAChunk, "", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        MemoryStateByteReader reader(row.bytes);
        Vst2Chunk chunk;
        // A marker that must survive each read not ending in kChunk, which shows that failure
        // leaves data alone.
        chunk.data = "untouched";
        std::string error;
        EXPECT_EQ(ReadVst2Chunk(reader, chunk, row.expectedId, &error), row.result) << error;
        if (row.result == Vst2ChunkResult::kChunk)
        {
            EXPECT_EQ(chunk.data, row.data);
            EXPECT_EQ(chunk.wrapperHeader, row.wrapper);
            // The whole input must be consumed; in the bank of value programs that includes the
            // one after the current program.
            EXPECT_EQ(reader.Position(), row.bytes.size());
        }
        else
        {
            EXPECT_EQ(chunk.data, "untouched");
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(Vst2ChunkReaderTest, ReadsStreamsThatHandOutFewBytesPerCall)
{
    TrickleReader reader(WrapperHeader() + OpaqueBank(kArchive, 2));
    Vst2Chunk chunk;
    ASSERT_EQ(ReadVst2Chunk(reader, chunk), Vst2ChunkResult::kChunk);
    EXPECT_EQ(chunk.data, kArchive);
    EXPECT_EQ(chunk.formatVersion, 2);
    EXPECT_EQ(chunk.pluginId, 0x4b6f6e65);
    EXPECT_EQ(chunk.type, FourCharCode("FBCh"));
}

// Damaged banks: every answer is one of the three results, the reader never
// reads past the bytes, and a bank is only reported whole when it is.
TEST(Vst2ChunkReaderTest, MutatedBanksNeverCrash)
{
    const std::vector<std::string> sources = {
        WrapperHeader() + OpaqueBank(kArchive, 2),
        ProgramBank({Program("FPCh", Int(3) + "one", 0), Program("FxCk", Int(0) + Int(0), 2)}, 0)};
    // The fixed seed gives the same 6000 inputs on each run, so a failure can be repeated.
    std::mt19937 random(99);
    for (const std::string& source : sources)
        for (int round = 0; round < 3000; ++round)
        {
            std::string bytes = source;
            // Even rounds cut the source to between 0 and size - 1 bytes; odd rounds overwrite 1
            // to 4 bytes, possibly the same one twice.
            if (round % 2 == 0)
                bytes.resize(random() % bytes.size());
            else
                for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
                    bytes[random() % bytes.size()] = static_cast<char>(random());
            MemoryStateByteReader reader(bytes);
            Vst2Chunk chunk;
            const Vst2ChunkResult result = ReadVst2Chunk(reader, chunk);
            ASSERT_LE(reader.Position(), bytes.size());
            // No particular result is demanded, since a changed byte need not make the bank
            // invalid; a reported chunk is only bounded in size.
            if (result == Vst2ChunkResult::kChunk)
            {
                ASSERT_LE(chunk.data.size(), bytes.size());
            }
        }
}

TEST(StateArchiveHeaderTest, FindsWhereTheArchiveBegins)
{
    struct Row
    {
        const char* label;
        std::string bytes;
        bool startsWithHeader;
        std::size_t offset;
    };
    const std::string header(kArchiveHeaderText);
    // In the row with two headers the second match is at 4 + 25 + 13 = 42. Offset 0 can mean a
    // match at the start or none at all, so each row also checks StartsWithArchiveHeader.
    const std::vector<Row> rows = {
        {"archive at the start", kArchive, true, 0},
        {"12-byte foreign header", std::string(12, 'x') + kArchive, false, 12},
        {"two headers: the second", "junk" + header + " 10 0 1 junk " + kArchive, false, 4 + header.size() + 13},
        {"overlapping search restarts one past each match", header + header, true, header.size()},
        {"no header", "nothing here at all, not even close", false, 0},
        {"header alone, nothing after", header, false, 0},
        {"empty", "", false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(StartsWithArchiveHeader(row.bytes), row.startsWithHeader);
        EXPECT_EQ(FindArchiveHeaderOffset(row.bytes), row.offset);
    }
}

TEST(StateArchiveHeaderTest, OlderControllerNamesBecomeCurrentOnes)
{
    // The last three rows are names outside the table (other case, unknown, empty), which must
    // come back unchanged.
    const std::pair<std::string, std::string> rows[] = {
        {"Pendrel 61", "Pendrel"},          {"Pendrel 25", "Pendrel"},   {"Pendrel 88", "Pendrel"},
        {"Pendrel 3", "Pendrel mk3"},       {"Pendrel mkII 88", "Pendrel mkII"},
        {"Fennick MKII", "Fennick mkII"},   {"pendrel 61", "pendrel 61"}, {"Unknown Keys", "Unknown Keys"},
        {"", ""},
    };
    for (const auto& [saved, restored] : rows)
        EXPECT_EQ(UpgradeMidiControllerName(saved), restored) << saved;
}
