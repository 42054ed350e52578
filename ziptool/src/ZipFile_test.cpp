/*
 * Tests the archive class from two sides. One group adds entries under a fixed clock and checks
 * the written bytes or reads them back; the other feeds it archives assembled byte by byte by a
 * separate small writer, whose optional fields let a test make one header lie. The writer and the
 * integer readers here repeat the format on their own instead of calling the class, so an error in
 * its layout cannot cancel itself out. Refusals are checked by their log lines or exception texts
 * and by what the containers hold afterwards.
 */
#include "ziptool/src/ZipFile.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using zip::ZipDirectoryEntry;
using zip::ZipFile;

// 2024-03-05 14:30:10.
std::tm ZipFileTestTime()
{
    std::tm time{};
    // tm counts years from 1900 and months from 0, so month 2 is March.
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 14;
    time.tm_min = 30;
    time.tm_sec = 10;
    return time;
}

// The fixed clock makes the written time and date fields predictable; a test that compares them
// must start from this archive.
ZipFile ZipFileAtTestTime()
{
    ZipFile archive;
    archive.localTime = [] { return std::optional<std::tm>(ZipFileTestTime()); };
    return archive;
}

bool ZipFileAdd(ZipFile& archive, const std::string& name, const std::string& content)
{
    std::istringstream stream(content);
    return archive.AddFile(name, stream);
}

std::string ZipFileBytes(const ZipFile& archive)
{
    std::ostringstream out;
    archive.Write(out);
    return out.str();
}

// Does no range check: at + 4 must not exceed the size, so the field-by-field test asserts the
// total size before using it.
uint32_t ZipFileU32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

uint16_t ZipFileU16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

// An archive written byte by byte, so that each test can break one field.
struct ZipFileRawEntry
{
    std::string name;
    std::string data;
    // Goes into both headers unless localCrc replaces it in the local one.
    uint32_t crc = 0;
    uint16_t method = 0;
    uint16_t flags = 0;
    // Written in the local header only; the central record always gets an extra length of 0.
    std::string localExtra;
    // What the local header says where it differs from the directory.
    std::optional<uint32_t> localCrc;
    // Replaces the time in the local header only. Unset, both headers carry 1.
    std::optional<uint16_t> localTime;
    // Replaces the compressed and uncompressed size in both headers while the data stays as it is,
    // so the headers agree with each other but not with the bytes.
    std::optional<uint32_t> sizeInBoth;
};

// Serialises its entries without checking them. The defaults give a well-formed archive, provided
// each entry's crc matches its data.
struct ZipFileRawArchive
{
    std::vector<ZipFileRawEntry> entries;
    uint16_t disk = 0;
    // What the end record claims as the directory's start; unset, it is the true position.
    std::optional<uint32_t> directoryOffset;
    uint32_t endSignature = 0x06054B50;

    // Appends the low byte first; the comma joins two appends in one statement.
    static void U16(std::string& out, uint16_t v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8); }
    static void U32(std::string& out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }

    // Lays out local headers with data, then the central records, then the end record. Optional
    // values are resolved while writing, so a test can change the fields up to the moment it calls
    // this.
    std::string Bytes() const
    {
        std::string out;
        std::vector<uint32_t> offsets;
        for (const ZipFileRawEntry& e : entries) {
            // Taken before the header is appended, so it is the position of the signature, which
            // the central record must point to.
            offsets.push_back(static_cast<uint32_t>(out.size()));
            const uint32_t size = e.sizeInBoth.value_or(static_cast<uint32_t>(e.data.size()));
            U32(out, 0x04034B50);
            U16(out, 20), U16(out, e.flags), U16(out, e.method), U16(out, e.localTime.value_or(1)), U16(out, 2);
            U32(out, e.localCrc.value_or(e.crc)), U32(out, size), U32(out, size);
            U16(out, static_cast<uint16_t>(e.name.size())), U16(out, static_cast<uint16_t>(e.localExtra.size()));
            out += e.name + e.localExtra + e.data;
        }
        const uint32_t start = static_cast<uint32_t>(out.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const ZipFileRawEntry& e = entries[i];
            const uint32_t size = e.sizeInBoth.value_or(static_cast<uint32_t>(e.data.size()));
            U32(out, 0x02014B50);
            U16(out, 20), U16(out, 20), U16(out, e.flags), U16(out, e.method), U16(out, 1), U16(out, 2);
            U32(out, e.crc), U32(out, size), U32(out, size);
            U16(out, static_cast<uint16_t>(e.name.size())), U16(out, 0), U16(out, 0);
            U16(out, 0), U16(out, 0), U32(out, 0), U32(out, offsets[i]);
            out += e.name;
        }
        const uint32_t end = static_cast<uint32_t>(out.size());
        U32(out, endSignature);
        U16(out, disk), U16(out, 0);
        U16(out, static_cast<uint16_t>(entries.size())), U16(out, static_cast<uint16_t>(entries.size()));
        // The directory size is computed from the true start even when directoryOffset is
        // overridden, so only the offset is false.
        U32(out, end - start), U32(out, directoryOffset.value_or(start)), U16(out, 0);
        return out;
    }
};

// Gets the CRC from the class's own AddFile. That is sound because the first test pins the CRC of
// "hello" to a literal value.
uint32_t ZipFileCrcOf(const std::string& text)
{
    ZipFile archive = ZipFileAtTestTime();
    ZipFileAdd(archive, "x", text);
    return archive.directory.front().crc32;
}

// Leaves every override unset, so the entry reads back without error until a test alters it.
ZipFileRawEntry ZipFileGoodEntry(const std::string& name, const std::string& data)
{
    ZipFileRawEntry entry;
    entry.name = name;
    entry.data = data;
    entry.crc = ZipFileCrcOf(data);
    return entry;
}

} // namespace

TEST(ZipFile, WritesTheFormatsRecordsFieldByField)
{
    ZipFile archive = ZipFileAtTestTime();
    ASSERT_TRUE(ZipFileAdd(archive, "a.txt", "hello"));
    const std::string bytes = ZipFileBytes(archive);
    // Local header, name and data take 40 bytes, the central record with its name 51 and the end
    // record 22, 113 in all. The offsets 40 and 91 used below follow from these sums.
    ASSERT_EQ(bytes.size(), 30u + 5 + 5 + 46 + 5 + 22);

    // Local header.
    EXPECT_EQ(ZipFileU32(bytes, 0), 0x04034B50u);
    // Offset 8 is past the signature, version and flags: 4 + 2 + 2.
    EXPECT_EQ(ZipFileU16(bytes, 8), 0);                          // stored
    EXPECT_EQ(ZipFileU16(bytes, 10), 14 * 2048 + 30 * 32 + 5);  // 14:30:10
    EXPECT_EQ(ZipFileU16(bytes, 12), 44 * 512 + 3 * 32 + 5);    // 2024-03-05
    EXPECT_EQ(ZipFileU32(bytes, 14), 0x3610A686u);               // CRC-32 of "hello"
    EXPECT_EQ(ZipFileU32(bytes, 18), 5u);
    EXPECT_EQ(ZipFileU32(bytes, 22), 5u);
    EXPECT_EQ(ZipFileU16(bytes, 26), 5);
    EXPECT_EQ(ZipFileU16(bytes, 28), 0);
    // With an extra length of 0 the data follows the name directly.
    EXPECT_EQ(bytes.substr(30, 10), "a.txthello");
    // Central directory header.
    EXPECT_EQ(ZipFileU32(bytes, 40), 0x02014B50u);
    // The central record has one more 2-byte field before the CRC than the local header, so the
    // CRC is at 16 instead of 14.
    EXPECT_EQ(ZipFileU32(bytes, 40 + 16), 0x3610A686u);
    EXPECT_EQ(ZipFileU16(bytes, 40 + 28), 5);
    EXPECT_EQ(ZipFileU32(bytes, 40 + 42), 0u);
    // The name follows the 46 fixed bytes: 40 + 46 = 86.
    EXPECT_EQ(bytes.substr(86, 5), "a.txt");
    // End record: one record, 51 bytes of directory at offset 40.
    EXPECT_EQ(ZipFileU32(bytes, 91), 0x06054B50u);
    EXPECT_EQ(ZipFileU16(bytes, 91 + 8), 1);
    EXPECT_EQ(ZipFileU16(bytes, 91 + 10), 1);
    EXPECT_EQ(ZipFileU32(bytes, 91 + 12), 51u);
    EXPECT_EQ(ZipFileU32(bytes, 91 + 16), 40u);
}

TEST(ZipFile, RoundTripKeepsTheDirectoryOrderAndListsTheDataByName)
{
    ZipFile archive = ZipFileAtTestTime();
    // The names are added out of alphabetical order, so that the directory's order and the map's
    // sorted order can be told apart.
    ASSERT_TRUE(ZipFileAdd(archive, "b/second.txt", "bee"));
    // The explicit length is needed because the content begins with a NUL, which would otherwise
    // end the string at once.
    ASSERT_TRUE(ZipFileAdd(archive, "a.bin", std::string("\0\x01\x02", 3)));
    ASSERT_TRUE(ZipFileAdd(archive, "empty", ""));
    // Each local header follows the previous entry's header, name and data.
    EXPECT_EQ(archive.directory[1].localHeaderOffset, 30u + 12 + 3);
    // The previous entry starts at 45, so this one starts at 45 + 30 + 5 + 3 = 83.
    EXPECT_EQ(archive.directory[2].localHeaderOffset, archive.directory[1].localHeaderOffset + 30 + 5 + 3);
    EXPECT_EQ(archive.directory[2].crc32, 0u);
    EXPECT_EQ(archive.directory[2].compressedSize, 0u);

    std::istringstream in(ZipFileBytes(archive));
    in.seekg(7); // reading starts at the stream's start wherever it stands
    ZipFile back;
    back.Read(in);
    ASSERT_EQ(back.directory.size(), 3u);
    EXPECT_EQ(back.directory[0].fileName, "b/second.txt");
    EXPECT_EQ(back.directory[1].fileName, "a.bin");
    std::vector<std::string> names;
    for (const auto& [name, data] : back.data)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"a.bin", "b/second.txt", "empty"}));
    EXPECT_EQ(back.data, archive.data);
    EXPECT_EQ(back.directory[1].localHeaderOffset, archive.directory[1].localHeaderOffset);
    EXPECT_EQ(back.directory[1].lastModificationDate, archive.directory[1].lastModificationDate);
}

TEST(ZipFile, AddFileRefusesWithItsLogAndLeavesTheArchiveAsItWas)
{
    // Both log components are named because AddFile reports a duplicate under "common" and a
    // missing clock under "internal".
    testsupport::LogCapture log("common debug\ninternal debug\n");
    ZipFile archive = ZipFileAtTestTime();
    ASSERT_TRUE(ZipFileAdd(archive, "p.txt", "one"));
    EXPECT_FALSE(ZipFileAdd(archive, "p.txt", "two"));
    // The second call must not replace the content, so the first value is checked as well as the
    // count.
    EXPECT_EQ(archive.data.at("p.txt"), "one");
    EXPECT_EQ(archive.directory.size(), 1u);
        EXPECT_EQ(log.Matching(3, "This file p.txt is already in the ZipFile").size(), 1u);

    // The names reach different rules: a leading ".." segment, one further in, a leading slash, a
    // drive colon, backslashes and the empty name.
    for (const char* name : {"../up.txt", "a/../../up.txt", "/etc/passwd", "C:evil", "a\\..\\b", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ZipFileAdd(archive, name, "x"));
        EXPECT_EQ(archive.data.count(name), 0u);
    }

    // Without a local time nothing is added, so the name is not taken for present.
    archive.localTime = [] { return std::optional<std::tm>(); };
    EXPECT_FALSE(ZipFileAdd(archive, "late.txt", "x"));
    EXPECT_EQ(archive.data.count("late.txt"), 0u);
    EXPECT_EQ(archive.directory.size(), 1u);
        EXPECT_EQ(log.Matching(4, "error retrieving localtime ").size(), 1u);
}

TEST(ZipFile, AnEmptyArchiveIsOnlyItsEndRecordAndReadsBackEmpty)
{
    testsupport::LogCapture log("common debug\n");
    const std::string bytes = ZipFileBytes(ZipFile());
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(ZipFileU32(bytes, 0), 0x06054B50u);
    // Everything after the signature is zero: no disks, no records, and a directory of size 0 at
    // offset 0.
    EXPECT_EQ(bytes.substr(4), std::string(18, '\0'));

    std::istringstream in(bytes);
    ZipFile back;
    // The first signature found is the end record's, so Read logs and returns instead of throwing.
    back.Read(in);
    EXPECT_TRUE(back.data.empty());
    EXPECT_TRUE(back.directory.empty());
        EXPECT_EQ(log.Matching(3, "there is no data in this zip, or it is corrupted").size(), 1u);
}

TEST(ZipFile, WriteRefusesADirectoryRecordWithoutData)
{
    ZipFile archive = ZipFileAtTestTime();
    ASSERT_TRUE(ZipFileAdd(archive, "a", "x"));
    // The containers are public, so a caller can break the link between them; here the record for
    // "a" stays and its bytes go.
    archive.data.clear();
    std::ostringstream out;
    try {
        archive.Write(out);
        FAIL() << "no exception";
    } catch (const Vellmar::CException& error) {
        EXPECT_EQ(testsupport::MessageOf(error), "ZipFile is corrupted, a directory entry does not exist in datas");
    }
}

TEST(ZipFile, ReadsWhatOtherWritersLegitimatelyDo)
{
    testsupport::LogCapture log("common debug\n");
    ZipFileRawArchive raw;
    raw.entries.push_back(ZipFileGoodEntry("first.txt", "first"));
    // The literal is split because "abcd" are hex digits and would otherwise be taken into the
    // last \x escape. The length 8 keeps the NULs.
    raw.entries.back().localExtra = std::string("\x01\x00\x04\x00" "abcd", 8); // walked past
    raw.entries.back().localTime = 777;                                       // not compared
    ZipFileRawEntry deflated = ZipFileGoodEntry("packed.bin", "\x4b\x4c\x04\x00");
    // With a method other than 0, Read skips the CRC check on the bytes. Both headers still carry
    // the same CRC, so the header comparison passes.
    deflated.method = 8;
    deflated.crc = 0x12345678; // of the inflated data: not checked, bytes kept as stored
    raw.entries.push_back(deflated);
    raw.directoryOffset = 3; // disagrees with the scan, which wins

    std::istringstream in(raw.Bytes());
    ZipFile back;
    back.Read(in);
    ASSERT_EQ(back.data.size(), 2u);
    EXPECT_EQ(back.data.at("first.txt"), "first");
    EXPECT_EQ(back.data.at("packed.bin"), "\x4b\x4c\x04\x00");
    EXPECT_EQ(back.directory[1].compressionMethod, 8);
        EXPECT_EQ(log.Matching(4, "the position of the central directory computed by parsing the file and the one "
                                  "using the end central dir are different")
                      .size(),
                  1u);
}

// Each case alters one thing in an archive that would otherwise read back, so the expected message
// can only come from that change.
TEST(ZipFile, ACorruptOrHostileArchiveIsRefusedWithNothingExtracted)
{
    struct Case
    {
        const char* what;
        std::function<void(ZipFileRawArchive&)> change;
        std::string message; // the start of the error's text
    };
    const std::vector<Case> cases = {
        {"entry leaving the folder", [](ZipFileRawArchive& a) { a.entries[0] = ZipFileGoodEntry("../up.txt", "x"); },
         "incorrect file format, the entry ../up.txt would leave the folder the zip file is unpacked into"},
        {"absolute entry", [](ZipFileRawArchive& a) { a.entries[0] = ZipFileGoodEntry("/tmp/x", "x"); },
         "incorrect file format, the entry /tmp/x would leave the folder"},
        {"wrong CRC in both headers", [](ZipFileRawArchive& a) { a.entries[0].crc ^= 1; },
         "incorrect file format, crc32 of one.txt is "},
        {"local CRC differs from the directory", [](ZipFileRawArchive& a) { a.entries[0].localCrc = 7; },
         "incorrect local header always 7["},
        {"size past the end", [](ZipFileRawArchive& a) { a.entries[0].sizeInBoth = 1000000; },
         "incorrect file format, a record goes past the end of the zip file"},
        {"end record signature", [](ZipFileRawArchive& a) { a.endSignature = 0x06054B51; },
         "incorrect file format, signature of end dir central in zip file is 101010257"},
        {"second disk", [](ZipFileRawArchive& a) { a.disk = 1; },
         "We dont support more than one disk, this disk id is 1the central dir records start on disk 0"},
        {"data descriptor", [](ZipFileRawArchive& a) { a.entries[0].flags = 8; },
         "incorrect file format, the entry one.txt uses a data descriptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipFileRawArchive raw;
        raw.entries.push_back(ZipFileGoodEntry("one.txt", "payload"));
        // Applied before Bytes is called, since the fields are turned into bytes there.
        c.change(raw);
        std::istringstream in(raw.Bytes());
        ZipFile back;
        try {
            back.Read(in);
            ADD_FAILURE() << "no exception";
        } catch (const Vellmar::CException& error) {
            // rfind with position 0 can match only at the start, so this is a prefix test; the
            // rest of a message may hold computed numbers.
            EXPECT_EQ(testsupport::MessageOf(error).rfind(c.message, 0), 0u) << error.what();
        }
        // Only the data map is checked. In the cases that fail on a CRC, the directory has already
        // gained the record, because records are parsed before data is loaded.
        EXPECT_TRUE(back.data.empty());
    }

    // A truncated central directory.
    ZipFileRawArchive raw;
    raw.entries.push_back(ZipFileGoodEntry("one.txt", "payload"));
    const std::string bytes = raw.Bytes();
    // Removes the 22-byte end record and the last 8 bytes of the 53-byte central record. The scan
    // then needs 19 more bytes where 11 are left, and fails.
    std::istringstream in(bytes.substr(0, bytes.size() - 30));
    ZipFile back;
    EXPECT_THROW(back.Read(in), Vellmar::CException);
    EXPECT_TRUE(back.data.empty());
}

TEST(ZipFile, ALocalHeaderThatDisagreesIsReportedOnSevenLines)
{
    ZipFileRawArchive raw;
    raw.entries.push_back(ZipFileGoodEntry("one.txt", "data"));
    // Only the local header changes; raw.entries[0].crc stays as the directory's value and is the
    // one expected in brackets.
    raw.entries[0].localCrc = 7;
    std::istringstream in(raw.Bytes());
    ZipFile back;
    try {
        back.Read(in);
        FAIL() << "no exception";
    } catch (const Vellmar::CException& error) {
        const std::string crc = std::to_string(raw.entries[0].crc);
        // The CRC pair appears twice: on the first line as the first value that differs, and again
        // in the full list. The matching sizes, method and name are listed too.
        EXPECT_EQ(testsupport::MessageOf(error),
                  "incorrect local header always 7[" + crc + "]\n" + std::string(284, ' ')
                      + "crc32, compressedsize, uncompressed, compressmethod, filename \n7[" + crc
                      + "]\n4[4]\n4[4]\n0[0]\none.txt[one.txt]");
    }
}
