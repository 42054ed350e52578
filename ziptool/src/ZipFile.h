#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A small in-memory ZIP archive: one disk, entries stored uncompressed
// (method 0), no data descriptors, no ZIP64 records, no archive comment.
// Every entry's data is held in memory. No lock: one thread at a time.
namespace zip {

// One central directory record, its fields in the file's order. Lengths of
// the name, extra field and comment are those of the three strings.
struct ZipDirectoryEntry
{
    uint16_t versionMadeBy = 0;
    uint16_t versionNeededToExtract = 0;
    uint16_t generalPurposeFlags = 0;
    uint16_t compressionMethod = 0;
    uint16_t lastModificationTime = 0; // MS-DOS time
    uint16_t lastModificationDate = 0; // MS-DOS date
    uint32_t crc32 = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t diskNumberStart = 0;
    uint16_t internalFileAttributes = 0;
    uint32_t externalFileAttributes = 0;
    uint32_t localHeaderOffset = 0; // from the start of the archive
    std::string fileName;
    std::string extraField;
    std::string fileComment;
};

class ZipFile
{
public:
    // The local time of an added entry; none when it cannot be obtained.
    using LocalTimeSource = std::function<std::optional<std::tm>()>;

    ZipFile();

    // Adds the whole content of the stream (read from its start) as the
    // entry named name; false, with a log, when the name is already present,
    // would leave the folder it is unpacked into ("..", an absolute path),
    // the archive is full (65535 entries, 4 GiB offsets and sizes) or the
    // local time cannot be obtained. The data map gains the entry only with
    // its directory record.
    bool AddFile(const std::string& name, std::istream& stream);

    // Reads an archive from the start of the stream and appends its entries.
    // Throws CException (logged first at level 4, "common") on a malformed
    // archive: a record past the stream's end, a bad signature, several
    // disks, a local header that disagrees with its directory record, a
    // stored entry whose CRC-32 is wrong, data descriptors, or an entry name
    // that would leave the folder it is unpacked into. What was read before
    // the fault stays. A stream that does not start with a local header reads
    // as empty.
    ZipFile& Read(std::istream& stream);

    // Writes the whole archive from position 0 of the stream. Throws
    // CException when a directory record has no data.
    std::ostream& Write(std::ostream& stream) const;

    // Callers read the data directly: entry name to data, in byte order of
    // the names; and the directory, in the order entries were added or read.
    std::map<std::string, std::string> data;
    std::vector<ZipDirectoryEntry> directory;

    // The clock AddFile stamps entries with; the local time by default.
    LocalTimeSource localTime;

    // True for a name that stays inside the folder it is unpacked into: not
    // empty, not absolute ("/..." or a drive "C:"), no ".." segment, no
    // backslash and no NUL.
    static bool IsSafeEntryName(const std::string& name);
    // The MS-DOS time and date fields of a local time.
    static uint16_t DosTime(const std::tm& time);
    static uint16_t DosDate(const std::tm& time);
};

} // namespace zip
