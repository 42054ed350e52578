/*
 * Moves preset state between a host's IBStream and memory, and writes optional debug copies of it.
 * Loading measures the bytes from the current position to the end, refuses sizes above the limit,
 * reads the rest in a loop and hands the text to PresetData; saving writes one archive text in one
 * call. The stream position is what these functions share: SeekToArchiveHeader moves it to the
 * header so that a later ReadPresetDataFromStream starts there, and that load consumes the rest.
 */
#include "wrapperlib/src/HostStateStream.h"

#include "wrapperlib/src/StateArchiveHeader.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vellmar::WrapperLib {

using namespace Steinberg;

std::int32_t StreamStateByteReader::Read(void* destination, std::int32_t byteCount)
{
    if (byteCount <= 0)
        return 0;
    int32 got = 0;
    // The byte count outranks the result code: a read that reports an error but delivered 5 bytes
    // still answers 5.
    if (stream.read(destination, byteCount, &got) != kResultOk && got <= 0)
        return 0;
    return got < 0 ? 0 : got;
}

std::int64_t RemainingStreamBytes(IBStream& stream)
{
    int64 start = 0;
    int64 end = 0;
    // The size is measured by really moving the stream, so the position must be put back before
    // answering. Position 100 and end 300 give 200.
    if (stream.tell(&start) != kResultOk || stream.seek(0, IBStream::kIBSeekEnd, &end) != kResultOk)
        return -1;
    if (stream.seek(start, IBStream::kIBSeekSet, nullptr) != kResultOk)
        return -1;
    // A position beyond the end counts as nothing left, so it is not mistaken for the -1 of a
    // failure.
    return end >= start ? end - start : 0;
}

// A byteCount of 0 succeeds without touching the stream. After a short read the position stays
// where reading stopped, so a caller that needs the old one must restore it.
bool ReadStreamBytes(IBStream& stream, void* destination, std::int64_t byteCount)
{
    auto* bytes = static_cast<char*>(destination);
    std::int64_t done = 0;
    // Host streams may hand out fewer bytes per call than asked.
    while (done < byteCount)
    {
        // The stream takes an int32 count, so one step is capped at 1 << 30 and a larger request
        // goes round the loop again.
        const auto step = static_cast<int32>(std::min<std::int64_t>(byteCount - done, 1 << 30));
        int32 got = 0;
        stream.read(bytes + done, step, &got);
        // No progress has to end the loop, or a stream at its end would keep it spinning.
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

bool StreamStartsWithArchiveHeader(IBStream& stream)
{
    int64 start = 0;
    if (stream.tell(&start) != kResultOk)
        return false;
    bool matches = false;
    // The cast keeps the comparison signed: the -1 of a failed measurement is then below the
    // header size, while as an unsigned value it would pass.
    if (RemainingStreamBytes(stream) > static_cast<std::int64_t>(kArchiveHeaderText.size()))
    {
        char header[kArchiveHeaderText.size()] = {};
        matches = ReadStreamBytes(stream, header, sizeof header) &&
                  std::string_view(header, sizeof header) == kArchiveHeaderText;
    }
    stream.seek(start, IBStream::kIBSeekSet, nullptr);
    return matches;
}

bool SeekToArchiveHeader(IBStream& stream)
{
    int64 start = 0;
    if (stream.tell(&start) != kResultOk)
        return false;
    const std::int64_t remaining = RemainingStreamBytes(stream);
    // Checked before the buffer is made, since -1 cast to size_t would ask for an enormous string.
    if (remaining < 0 || remaining > kMaximumStateBytes)
    {
        CLog::Log("preset", 4, "State of ", remaining, " bytes refused");
        return false;
    }
    std::string bytes(static_cast<size_t>(remaining), '\0');
    if (!ReadStreamBytes(stream, bytes.data(), remaining))
    {
        CLog::Log("preset", 4, "error while reading in IBstream");
        stream.seek(start, IBStream::kIBSeekSet, nullptr);
        return false;
    }
    // One scan: FindArchiveHeaderOffset logs "No VST3 State found in IBstream"
    // when there is no header, and answers 0 then.
    const bool found = bytes.find(kArchiveHeaderText) != std::string::npos;
    const std::size_t offset = FindArchiveHeaderOffset(bytes);
    // The offset counts from where the read began, not from the front of the stream: start 100 and
    // offset 40 lead to 140. With no header the offset is 0, which restores the start.
    stream.seek(start + static_cast<int64>(offset), IBStream::kIBSeekSet, nullptr);
    return found;
}

void ReadPresetDataFromStream(DuveZezorizIdo::PresetData& destination, IBStream& stream)
{
    const std::int64_t remaining = RemainingStreamBytes(stream);
    if (remaining < 0)
        throw std::runtime_error("the state stream cannot seek");
    if (remaining > kMaximumStateBytes)
        throw std::runtime_error("state of " + std::to_string(remaining) + " bytes refused");
    std::string bytes(static_cast<size_t>(remaining), '\0');
    if (!ReadStreamBytes(stream, bytes.data(), remaining))
    {
        CLog::Log("preset", 4, "error while reading in IBstream");
        throw std::runtime_error("short read of the state stream");
    }
    std::istringstream text(std::move(bytes));
    // The destination is first touched here, with the full text in memory, so the throws above
    // leave it unchanged.
    destination.ReadFromStream(text);
}

bool WritePresetDataToStream(IBStream& stream, const DuveZezorizIdo::PresetData& preset)
{
    const std::string text = preset.ToArchiveText();
    int32 written = 0;
    // The size test must come first: it keeps the casts to int32 from overflowing, and an
    // oversized text is refused before any byte is written.
    if (text.size() > static_cast<size_t>(kMaximumStateBytes)
        || stream.write(const_cast<char*>(text.data()), static_cast<int32>(text.size()), &written) != kResultOk
        || written != static_cast<int32>(text.size()))
    {
        CLog::Log("preset", 4, "error while writing in IBstream");
        return false;
    }
    return true;
}

namespace {

bool DebugDumpsActive()
{
    return CLog::GetInstance().IsActive("state", 0);
}

std::string DebugFilePath(const std::string& fileName)
{
    std::string folder = Resources::GetInstance().GetResourcesFolder();
    // A folder given as /res/ or as /res leads to the same /res/name path.
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder + "/" + fileName;
}

void WriteDebugFile(const std::string& fileName, std::string_view bytes)
{
    // Binary mode keeps the bytes as they are on platforms that translate line ends; an earlier
    // dump of the same name is replaced.
    std::ofstream file(DebugFilePath(fileName), std::ios::binary | std::ios::trunc);
    if (file)
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

void DumpStreamToDebugFile(IBStream& stream, const std::string& fileName)
{
    try
    {
        // Tested first, so that with dumps off the host's stream is not touched at all.
        if (!DebugDumpsActive())
            return;
        int64 start = 0;
        int64 end = 0;
        if (stream.tell(&start) != kResultOk || stream.seek(0, IBStream::kIBSeekEnd, &end) != kResultOk)
            return;
        // Only a wholly empty stream is logged. A stream already standing at its end has size 0
        // and is skipped silently further down.
        if (end == 0)
        {
            CLog::Log("state", 4, "Error when writing file to stream");
            stream.seek(start, IBStream::kIBSeekSet, nullptr);
            return;
        }
        // Measuring left the stream at its end, so it has to go back before the bytes can be read.
        stream.seek(start, IBStream::kIBSeekSet, nullptr);
        const std::int64_t size = end - start;
        if (size > 0 && size <= kMaximumDebugDumpBytes)
        {
            std::string bytes(static_cast<size_t>(size), '\0');
            if (ReadStreamBytes(stream, bytes.data(), size))
                WriteDebugFile(fileName, bytes);
        }
        stream.seek(start, IBStream::kIBSeekSet, nullptr);
    }
    catch (...)
    {
    }
}

void DumpPresetDataToDebugFile(const DuveZezorizIdo::PresetData& preset, const std::string& fileName)
{
    try
    {
        if (!DebugDumpsActive())
            return;
        // The archive text is built before its size can be compared with the limit, so an
        // oversized preset still costs the full conversion.
        const std::string text = preset.ToArchiveText();
        if (static_cast<std::int64_t>(text.size()) <= kMaximumDebugDumpBytes)
            WriteDebugFile(fileName, text);
    }
    catch (...)
    {
    }
}

} // namespace Vellmar::WrapperLib
