/*
 * Keeps an archive as two linked containers, the directory records and a map from entry name to
 * bytes, and converts both to and from the ZIP layout. Adding an entry appends to both; writing
 * walks the directory three ways, emitting local headers with data, then central records, then the
 * end record. Reading goes over the stream more than once: it scans for the start of the central
 * directory, parses the records there, then visits each local header to compare it and load the
 * data. Reads go through a length-checked reader, and malformed input ends in one function that
 * logs and throws.
 */
#include "ziptool/src/ZipFile.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <boost/crc.hpp>

#include <istream>
#include <ostream>

namespace zip {


namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr uint32_t kEndRecordSignature = 0x06054B50;
// The fixed part of a local header as Write emits it: 4 bytes of signature, 24 of shared fields
// and 2 of extra-field length. AddFile derives offsets from this, so the two must change together.
constexpr uint64_t kLocalHeaderSize = 30;
constexpr size_t kMaxEntries = 0xFFFF;
constexpr uint64_t kMaxOffset = 0xFFFFFFFFull;
// General purpose flag bit 3: sizes and CRC follow the data instead.
constexpr uint16_t kDataDescriptorFlag = 0x0008;

// Returns 0 for empty input and 0x3610A686 for "hello". AddFile uses it to stamp entries and Read
// to verify stored ones.
uint32_t Crc32(const std::string& bytes)
{
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return crc.checksum();
}

// Logs before throwing, so the message is recorded even if a caller swallows the exception.
// Callers rely on it not returning and have no code for the failed case after the call.
[[noreturn]] void FailRead(const std::string& message)
{
    CLog::Log("common", 4, message);
    THROW_CEXCEPTION(message);
}

// Little-endian reads bounded by the stream's length: a record that would
// run past the end fails the read instead of reading garbage.
class BoundedReader
{
public:
    explicit BoundedReader(std::istream& stream) : in(stream)
    {
        // A stream left in a failed or end-of-file state would refuse the seek, so the state is
        // reset first.
        in.clear();
        in.seekg(0, std::ios::end);
        const std::streamoff end = in.tellg();
        // tellg gives -1 on failure; that counts as length 0, and then no read of one byte or more
        // fits.
        length = end > 0 ? static_cast<uint64_t>(end) : 0;
        Seek(0);
    }

    uint64_t Length() const { return length; }
    uint64_t Position() const { return position; }
    // Compares with what remains instead of adding count to position, so a huge count cannot wrap
    // round. This needs position <= length, which Seek and Bytes maintain.
    bool Fits(uint64_t count) const { return count <= length - position; }

    // Seeking exactly to the end is allowed, since an empty remainder is valid; only an offset
    // beyond it fails.
    void Seek(uint64_t offset)
    {
        if (offset > length)
            FailPastEnd();
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        position = offset;
    }
    void Skip(uint64_t count)
    {
        if (!Fits(count))
            FailPastEnd();
        Seek(position + count);
    }
    std::string Bytes(uint64_t count)
    {
        // Checked before the string is allocated, so a header claiming 4 GiB in a small stream
        // fails here without reserving that memory.
        if (!Fits(count))
            FailPastEnd();
        std::string bytes(static_cast<size_t>(count), '\0');
        if (count != 0 && !in.read(bytes.data(), static_cast<std::streamsize>(count)))
            FailPastEnd();
        position += count;
        return bytes;
    }
    uint16_t U16()
    {
        const std::string b = Bytes(2);
        // The casts to uint8_t matter where char is signed: without them a byte such as 0x80 would
        // be sign-extended and spoil the upper bits.
        return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8));
    }
    uint32_t U32()
    {
        const std::string b = Bytes(4);
        uint32_t value = 0;
        // Starts at the last byte, the most significant one: 50 4B 03 04 becomes 0x04034B50.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<uint8_t>(b[static_cast<size_t>(i)]);
        return value;
    }

private:
    [[noreturn]] void FailPastEnd() const
    {
        FailRead("incorrect file format, a record goes past the end of the zip file of " + std::to_string(length)
                 + " bytes");
    }

    std::istream& in;
    uint64_t length = 0;
    uint64_t position = 0;
};

void PutU16(std::ostream& out, uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

void PutU32(std::ostream& out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
    out.write(bytes, 4);
}

// The fields both headers share, from "version needed to extract" to the
// file name's length.
void PutSharedFields(std::ostream& out, const ZipDirectoryEntry& record)
{
    PutU16(out, record.versionNeededToExtract);
    PutU16(out, record.generalPurposeFlags);
    PutU16(out, record.compressionMethod);
    PutU16(out, record.lastModificationTime);
    PutU16(out, record.lastModificationDate);
    PutU32(out, record.crc32);
    PutU32(out, record.compressedSize);
    PutU32(out, record.uncompressedSize);
    PutU16(out, static_cast<uint16_t>(record.fileName.size()));
}

std::optional<std::tm> CurrentLocalTime()
{
    // Uses localtime_r, which fills the caller's own tm, instead of a buffer shared by the whole
    // process.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
        return std::nullopt;
    return local;
}

// Puts the local header's value first and the directory's in brackets, for example 7[12].
std::string Pair(const std::string& local, const std::string& directory)
{
    return local + "[" + directory + "]";
}

std::string Pair(uint32_t local, uint32_t directory)
{
    return Pair(std::to_string(local), std::to_string(directory));
}

// The seven-line report of a local header that disagrees with its directory
// record: the first differing value, a title line, then every compared value.
[[noreturn]] void FailLocalHeader(const ZipDirectoryEntry& local, const ZipDirectoryEntry& record)
{
    const std::vector<std::string> values = {
        Pair(local.crc32, record.crc32),
        Pair(local.compressedSize, record.compressedSize),
        Pair(local.uncompressedSize, record.uncompressedSize),
        Pair(local.compressionMethod, record.compressionMethod),
        Pair(local.fileName, record.fileName),
    };
    // Must keep the same order as values above, because one index is used for both.
    const bool differs[] = {local.crc32 != record.crc32, local.compressedSize != record.compressedSize,
                            local.uncompressedSize != record.uncompressedSize,
                            local.compressionMethod != record.compressionMethod, local.fileName != record.fileName};
    size_t first = 0;
    // Stops at the last index even without testing it: if the first four values agree, the name
    // must be the one that differs, since the caller has already found a mismatch.
    while (first + 1 < values.size() && !differs[first])
        ++first;
    // The wording and the 284 spaces are part of the message, and a test compares the text
    // exactly.
    std::string message = "incorrect local header always " + values[first] + "\n" + std::string(284, ' ')
                          + "crc32, compressedsize, uncompressed, compressmethod, filename ";
    for (const std::string& value : values)
        message += "\n" + value;
    FailRead(message);
}

} // namespace

// The clock is a replaceable member, so a caller can give AddFile a fixed time.
ZipFile::ZipFile() : localTime(CurrentLocalTime) {}

bool ZipFile::IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos
        || name.find('\0') != std::string::npos)
        return false;
    // Refuses any second-character colon, whatever comes before it, so "1:x" is refused as well as
    // "C:evil".
    if (name.size() >= 2 && name[1] == ':')
        return false;
    size_t start = 0;
    // Compares whole segments between slashes, so "a/../b" is refused while "a..b" and "..." pass.
    // With <= the part after a final slash is looked at too; for "a/" that is an empty segment at
    // start 2, which is harmless to compare.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Packs the hour from bit 11, the minute from bit 5 and the seconds halved in the low bits, so an
// odd second is rounded down. 14:30:10 gives 28672 + 960 + 5 = 29637.
uint16_t ZipFile::DosTime(const std::tm& time)
{
    return static_cast<uint16_t>(time.tm_hour * 2048 + time.tm_min * 32 + time.tm_sec / 2);
}

// Packs the years since 1980 from bit 9, the month from bit 5 and the day below. tm counts months
// from 0, hence the + 1. 2024-03-05 gives 22528 + 96 + 5 = 22629. The seven bits for the year
// cover 1980 to 2107.
uint16_t ZipFile::DosDate(const std::tm& time)
{
    const int year = time.tm_year + 1900;
    return static_cast<uint16_t>((year - 1980) * 512 + (time.tm_mon + 1) * 32 + time.tm_mday);
}

// Every refusal comes before the first change to data or directory, so a false result leaves both
// as they were. The stream is still consumed when a later check refuses.
bool ZipFile::AddFile(const std::string& name, std::istream& stream)
{
    if (data.count(name) != 0) {
        CLog::Log("common", 3, "This file " + name + " is already in the ZipFile");
        return false;
    }
    if (!IsSafeEntryName(name)) {
        CLog::Log("common", 3, "This file name " + name + " would leave the folder the zip file is unpacked into");
        return false;
    }

    // The caller may have read the stream to its end already; clearing the state lets the seeks
    // work.
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    const uint64_t length = end > 0 ? static_cast<uint64_t>(end) : 0;
    stream.seekg(0);
    std::string content(static_cast<size_t>(length), '\0');
    if (length != 0 && !stream.read(content.data(), static_cast<std::streamsize>(length))) {
        CLog::Log("common", 3, "This file " + name + " could not be read");
        return false;
    }

    // An empty localTime function is treated like a clock that gives no time, instead of being
    // called, which would throw.
    const std::optional<std::tm> now = localTime ? localTime() : std::nullopt;
    if (!now) {
        CLog::Log("internal", 4, "error retrieving localtime ");
        return false;
    }

    // The new local header goes right after the existing entries, so its offset is the sum of
    // their headers, names and data. With "b/second.txt" holding 3 bytes, the next entry starts at
    // 30 + 12 + 3 = 45. The sum has to mirror what Write emits per entry.
    uint64_t offset = 0;
    for (const ZipDirectoryEntry& record : directory) {
        const auto found = data.find(record.fileName);
        if (found == data.end()) {
            CLog::Log("common", 3,
                      "This file " + record.fileName + " is in the directories entry but not in the data map");
            return false;
        }
        offset += kLocalHeaderSize + record.fileName.size() + found->second.size();
    }
    // These limits come from the field widths: 16 bits for the entry count and name length, 32
    // bits for sizes and offsets. The narrowing casts below depend on this check.
    if (directory.size() >= kMaxEntries || length > kMaxOffset || offset > kMaxOffset || name.size() > 0xFFFF) {
        CLog::Log("common", 3, "This file " + name + " does not fit in the ZipFile");
        return false;
    }

    // Fields not set here stay 0, and compression method 0 means stored, which is why both sizes
    // are the plain length.
    ZipDirectoryEntry record;
    record.lastModificationTime = DosTime(*now);
    record.lastModificationDate = DosDate(*now);
    record.crc32 = Crc32(content);
    record.compressedSize = static_cast<uint32_t>(length);
    record.uncompressedSize = static_cast<uint32_t>(length);
    record.localHeaderOffset = static_cast<uint32_t>(offset);
    record.fileName = name;
    // The entry joins the data map only with its record, so that a name found
    // there after a failed call always means "already present".
    data.emplace(name, std::move(content));
    directory.push_back(std::move(record));
    return true;
}

ZipFile& ZipFile::Read(std::istream& stream)
{
    BoundedReader in(stream);
    // Testing Fits first lets a stream shorter than four bytes take the logged "no data" path
    // instead of throwing. An archive without entries begins with its end record, so it takes this
    // path too.
    if (!in.Fits(4) || in.U32() != kLocalHeaderSignature) {
        CLog::Log("common", 3, "there is no data in this zip, or it is corrupted");
        return *this;
    }

    // Walk the local records to find where the central directory starts.
    uint32_t signature = kLocalHeaderSignature;
    while (signature == kLocalHeaderSignature) {
        // Passes over version, flags, method, time, date and CRC (five 2-byte fields and one of 4)
        // to reach the compressed size. The Skip(4) after it passes the uncompressed size.
        in.Skip(14);
        const uint32_t compressedSize = in.U32();
        in.Skip(4);
        const uint16_t nameLength = in.U16();
        const uint16_t extraLength = in.U16();
        // Summed in 64 bits, because a compressed size near 4 GiB plus the two lengths would wrap
        // in 32.
        in.Skip(uint64_t(nameLength) + extraLength + compressedSize);
        signature = in.U32();
    }
    // The signature that ended the loop has been consumed, so the directory begins four bytes
    // back.
    const uint64_t scannedStart = in.Position() - 4;

    while (signature == kCentralHeaderSignature) {
        // 24 bytes run from "version made by" through the uncompressed size. After the three
        // lengths, 12 more cover the disk number, both attribute fields and the local header
        // offset.
        in.Skip(24);
        const uint16_t nameLength = in.U16();
        const uint16_t extraLength = in.U16();
        const uint16_t commentLength = in.U16();
        in.Skip(12 + uint64_t(nameLength) + extraLength + commentLength);
        signature = in.U32();
    }
    if (signature != kEndRecordSignature)
        FailRead("incorrect file format, signature of end dir central in zip file is " + std::to_string(signature));

    const uint16_t disk = in.U16();
    const uint16_t directoryDisk = in.U16();
    if (disk != 0 || directoryDisk != 0)
        FailRead("We dont support more than one disk, this disk id is " + std::to_string(disk)
                 + "the central dir records start on disk " + std::to_string(directoryDisk));
    const uint16_t recordsOnDisk = in.U16();
    const uint16_t totalRecords = in.U16();
    if (recordsOnDisk != totalRecords)
        FailRead("We dont support more than one disk, this disk id is ");
    in.Skip(4); // the directory's size is not used
    const uint32_t directoryOffset = in.U32();
    // A wrong offset is only logged; parsing goes on from the scanned position.
    if (directoryOffset != scannedStart)
        CLog::Log("common", 4,
                  "the position of the central directory computed by parsing the file and the one using the end "
                  "central dir are different");

    in.Seek(scannedStart);
    // Entries present before this call belong to another stream, so the second loop must start
    // after them: their offsets mean nothing here.
    const size_t firstNew = directory.size();
    for (uint32_t i = 0; i < recordsOnDisk; ++i) {
        const uint32_t header = in.U32();
        if (header != kCentralHeaderSignature)
            FailRead("incorrect file format, signature of dir central in zip file is " + std::to_string(header));
        ZipDirectoryEntry record;
        record.versionMadeBy = in.U16();
        record.versionNeededToExtract = in.U16();
        record.generalPurposeFlags = in.U16();
        record.compressionMethod = in.U16();
        record.lastModificationTime = in.U16();
        record.lastModificationDate = in.U16();
        record.crc32 = in.U32();
        record.compressedSize = in.U32();
        record.uncompressedSize = in.U32();
        const uint16_t nameLength = in.U16();
        const uint16_t extraLength = in.U16();
        const uint16_t commentLength = in.U16();
        record.diskNumberStart = in.U16();
        record.internalFileAttributes = in.U16();
        record.externalFileAttributes = in.U32();
        record.localHeaderOffset = in.U32();
        record.fileName = in.Bytes(nameLength);
        record.extraField = in.Bytes(extraLength);
        record.fileComment = in.Bytes(commentLength);
        if (!IsSafeEntryName(record.fileName))
            FailRead("incorrect file format, the entry " + record.fileName
                     + " would leave the folder the zip file is unpacked into");
        if ((record.generalPurposeFlags & kDataDescriptorFlag) != 0)
            FailRead("incorrect file format, the entry " + record.fileName + " uses a data descriptor");
        directory.push_back(std::move(record));
    }

    // Runs only once all the records have parsed, so an unacceptable name or flag in any of them
    // throws before the first data is loaded.
    for (size_t i = firstNew; i < directory.size(); ++i) {
        const ZipDirectoryEntry& record = directory[i];
        in.Seek(record.localHeaderOffset);
        const uint32_t header = in.U32();
        if (header != kLocalHeaderSignature)
            FailRead("incorrect file format, signature of local header in zip file is " + std::to_string(header));
        ZipDirectoryEntry local;
        local.versionNeededToExtract = in.U16();
        local.generalPurposeFlags = in.U16();
        local.compressionMethod = in.U16();
        local.lastModificationTime = in.U16();
        local.lastModificationDate = in.U16();
        local.crc32 = in.U32();
        local.compressedSize = in.U32();
        local.uncompressedSize = in.U32();
        const uint16_t nameLength = in.U16();
        const uint16_t extraLength = in.U16();
        local.fileName = in.Bytes(nameLength);
        // Local and central extra fields may differ, so this one is not compared; reading it moves
        // the position to the first byte of data.
        local.extraField = in.Bytes(extraLength);
        if (local.crc32 != record.crc32 || local.compressedSize != record.compressedSize
            || local.uncompressedSize != record.uncompressedSize
            || local.compressionMethod != record.compressionMethod || local.fileName != record.fileName)
            FailLocalHeader(local, record);
        std::string bytes = in.Bytes(record.compressedSize);
        // Only stored data can be checked; other methods keep their bytes as stored.
        if (record.compressionMethod == 0) {
            const uint32_t crc = Crc32(bytes);
            if (crc != record.crc32)
                FailRead("incorrect file format, crc32 of " + record.fileName + " is " + std::to_string(crc)
                         + " but the zip file gives " + std::to_string(record.crc32));
        }
        data.emplace(record.fileName, std::move(bytes));
    }
    return *this;
}

// Throws if a record has no data, by which time the entries before it are already in the stream.
std::ostream& ZipFile::Write(std::ostream& stream) const
{
    stream.seekp(0);
    const auto failCorrupted = [] {
        const std::string message = "ZipFile is corrupted, a directory entry does not exist in datas";
        CLog::Log("common", 4, message);
        THROW_CEXCEPTION(message);
    };
    for (const ZipDirectoryEntry& record : directory) {
        const auto found = data.find(record.fileName);
        if (found == data.end())
            failCorrupted();
        PutU32(stream, kLocalHeaderSignature);
        PutSharedFields(stream, record);
        // No extra field is written locally, even if the record has one; it goes into the central
        // record only. This keeps the header at kLocalHeaderSize.
        PutU16(stream, 0);
        stream.write(record.fileName.data(), static_cast<std::streamsize>(record.fileName.size()));
        stream.write(found->second.data(), static_cast<std::streamsize>(found->second.size()));
    }

    // Writing began at position 0, so this stream position is also the directory's offset in the
    // archive.
    const std::streamoff start = stream.tellp();
    for (const ZipDirectoryEntry& record : directory) {
        PutU32(stream, kCentralHeaderSignature);
        PutU16(stream, record.versionMadeBy);
        PutSharedFields(stream, record);
        PutU16(stream, static_cast<uint16_t>(record.extraField.size()));
        PutU16(stream, static_cast<uint16_t>(record.fileComment.size()));
        PutU16(stream, record.diskNumberStart);
        PutU16(stream, record.internalFileAttributes);
        PutU32(stream, record.externalFileAttributes);
        PutU32(stream, record.localHeaderOffset);
        // The three texts follow the 46 fixed bytes in the same order as their lengths above; a
        // reader can only split them by that order.
        for (const std::string* text : {&record.fileName, &record.extraField, &record.fileComment})
            stream.write(text->data(), static_cast<std::streamsize>(text->size()));
    }
    const std::streamoff end = stream.tellp();

    PutU32(stream, kEndRecordSignature);
    // Both disk numbers are 0, and the two equal counts below say that all records are on this one
    // disk. Read refuses anything else.
    PutU16(stream, 0);
    PutU16(stream, 0);
    PutU16(stream, static_cast<uint16_t>(directory.size()));
    PutU16(stream, static_cast<uint16_t>(directory.size()));
    PutU32(stream, static_cast<uint32_t>(end - start));
    PutU32(stream, static_cast<uint32_t>(start));
    PutU16(stream, 0);
    return stream;
}

} // namespace zip
