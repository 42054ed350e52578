/*
 * Turns a byte stream into a Vst2Chunk, checking the sizes and counts it relies on before using
 * them. ChunkInput wraps the caller's reader and gives exact-length reads, on which ReadData,
 * ReadProgram and ReadVst2Chunk are built. Control runs strictly forward: optional wrapper header,
 * bank header, then either one data block or a run of programs. Nothing can be read twice, so even
 * unwanted fields must be consumed to reach the next one. Failures leave through Fail, which pairs
 * the result with its reason.
 */
#include "wrapperlib/src/Vst2ChunkReader.h"

#include <algorithm>
#include <cstring>

namespace Vellmar::WrapperLib {

std::int32_t MemoryStateByteReader::Read(void* destination, std::int32_t byteCount)
{
    // A zero or negative request reads nothing; without this the cast below would turn -1 into a
    // huge count and read all that is left.
    if (byteCount <= 0)
        return 0;
    // position never passes the end, so the subtraction cannot wrap. With 10 bytes, position 8 and
    // a request for 4, count is 2; at the end it is 0, which ChunkInput takes as a failed read.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(byteCount), bytes.size() - position);
    std::memcpy(destination, bytes.data() + position, count);
    position += count;
    return static_cast<std::int32_t>(count);
}

namespace {

constexpr std::uint32_t kWrapperTag = FourCharCode("VstW");
constexpr std::uint32_t kChunkTag = FourCharCode("CcnK");
constexpr std::uint32_t kOpaqueBank = FourCharCode("FBCh");
constexpr std::uint32_t kProgramBank = FourCharCode("FxBk");
constexpr std::uint32_t kOpaqueProgram = FourCharCode("FPCh");
constexpr std::uint32_t kValueProgram = FourCharCode("FxCk");
// Wrapper header sizes above this are not ours.
constexpr std::int32_t kMaximumWrapperHeaderBytes = 1024;
constexpr std::int32_t kProgramNameBytes = 28;
constexpr std::int32_t kBankReservedBytes = 128;

// Reads big-endian items and remembers the first failure.
class ChunkInput
{
public:
    explicit ChunkInput(IStateByteReader& reader)
        : reader(reader)
    {
    }

    bool Bytes(void* destination, std::int32_t count)
    {
        // A failure is sticky: once a read falls short, later ones fail without touching the
        // reader. With a count of 0 and no earlier failure the loop is not entered and the call
        // succeeds.
        if (failed)
            return false;
        auto* bytes = static_cast<char*>(destination);
        std::int32_t done = 0;
        // Hosts' streams may hand out fewer bytes per call than asked.
        while (done < count)
        {
            const std::int32_t got = reader.Read(bytes + done, count - done);
            // Zero or a negative count ends the read, since retrying at the end of the stream
            // could loop forever.
            if (got <= 0)
            {
                failed = true;
                return false;
            }
            done += got;
        }
        consumed += count;
        return true;
    }
    // Reads into a scratch buffer because the reader has no seek. Skipping 1016 bytes takes steps
    // of 256, 256, 256 and 248.
    bool Skip(std::int32_t count)
    {
        char scratch[256];
        while (count > 0)
        {
            const std::int32_t step = std::min<std::int32_t>(count, sizeof scratch);
            if (!Bytes(scratch, step))
                return false;
            count -= step;
        }
        return true;
    }
    bool Int(std::int32_t& value)
    {
        std::uint8_t bytes[4];
        if (!Bytes(bytes, 4))
            return false;
        // Each byte is widened before its shift: a uint8_t would be promoted to signed int, where
        // a top byte of 0x80 or more does not fit after the shift by 24. Bytes 00 00 04 00 give
        // 1024.
        value = static_cast<std::int32_t>((std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
                                          (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]));
        return true;
    }
    bool Tag(std::uint32_t& value)
    {
        std::int32_t raw = 0;
        if (!Int(raw))
            return false;
        value = static_cast<std::uint32_t>(raw);
        return true;
    }

    std::int64_t consumed = 0;
    bool failed = false;

private:
    IStateByteReader& reader;
};

// Grows the data in steps, so that a size the stream cannot back fails on
// the missing bytes instead of allocating it up front.
bool ReadData(ChunkInput& input, std::int32_t size, std::string& data)
{
    // A size of 150000 is read as 65536, 65536 and 18928 bytes. A size of 0 skips the loop and
    // succeeds with empty data.
    constexpr std::int32_t kStepBytes = 1 << 16;
    data.clear();
    while (static_cast<std::int32_t>(data.size()) < size)
    {
        const std::int32_t step = std::min<std::int32_t>(kStepBytes, size - static_cast<std::int32_t>(data.size()));
        const std::size_t at = data.size();
        data.resize(at + static_cast<std::size_t>(step));
        if (!input.Bytes(data.data() + at, step))
        {
            data.clear();
            return false;
        }
    }
    return true;
}

Vst2ChunkResult Fail(Vst2ChunkResult result, std::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return result;
}

// One program of an 'FxBk' bank; keeps its opaque data when keep is set.
Vst2ChunkResult ReadProgram(ChunkInput& input, std::optional<std::int32_t> expectedId, bool keep, std::string& data,
                            std::string* error)
{
    std::uint32_t tag = 0, type = 0;
    std::int32_t byteSize = 0, version = 0, pluginId = 0, pluginVersion = 0, parameterCount = 0;
    // The whole fixed header is read before any check, so a truncated one is reported as a short
    // read. byteSize, version and pluginVersion are read only to move past them.
    if (!input.Tag(tag) || !input.Int(byteSize) || !input.Tag(type) || !input.Int(version) ||
        !input.Int(pluginId) || !input.Int(pluginVersion) || !input.Int(parameterCount) ||
        !input.Skip(kProgramNameBytes))
        return Fail(Vst2ChunkResult::kDamaged, error, "short read in a program");
    if (tag != kChunkTag || (type != kOpaqueProgram && type != kValueProgram))
        return Fail(Vst2ChunkResult::kDamaged, error, "program without its tags");
    if (expectedId && pluginId != *expectedId)
        return Fail(Vst2ChunkResult::kDamaged, error, "program of another plug-in");
    if (type == kValueProgram)
    {
        if (parameterCount < 0 || parameterCount > Vst2Chunk::kMaximumParameters)
            return Fail(Vst2ChunkResult::kDamaged, error, "parameter count out of range");
        // The cap of 65536 parameters keeps this product at 262144 bytes at most. data is left as
        // it was, so a bank whose kept program is of this type ends with empty data.
        if (!input.Skip(parameterCount * 4))
            return Fail(Vst2ChunkResult::kDamaged, error, "short read in program values");
        return Vst2ChunkResult::kChunk;
    }
    std::int32_t size = 0;
    if (!input.Int(size))
        return Fail(Vst2ChunkResult::kDamaged, error, "short read in a program");
    if (size < 0 || static_cast<std::uint32_t>(size) > Vst2Chunk::kMaximumDataBytes)
        return Fail(Vst2ChunkResult::kDamaged, error, "program data size out of range");
    // An unwanted program is still read through, because the next one begins right after its data.
    if (!keep)
        return input.Skip(size) ? Vst2ChunkResult::kChunk
                                : Fail(Vst2ChunkResult::kDamaged, error, "short read in program data");
    if (!ReadData(input, size, data))
        return Fail(Vst2ChunkResult::kDamaged, error, "short read in program data");
    return Vst2ChunkResult::kChunk;
}

} // namespace

Vst2ChunkResult ReadVst2Chunk(IStateByteReader& reader, Vst2Chunk& out, std::optional<std::int32_t> expectedPluginId,
                              std::string* error)
{
    ChunkInput input(reader);
    Vst2Chunk chunk;
    std::uint32_t tag = 0;
    if (!input.Tag(tag))
        return Fail(Vst2ChunkResult::kNotAChunk, error, "fewer than four bytes");
    if (tag == kWrapperTag)
    {
        std::int32_t headerBytes = 0;
        // headerBytes counts what follows the size field, so 8 is the least that holds version and
        // bypass. A header of 16 leaves 8 bytes to skip.
        if (!input.Int(headerBytes) || headerBytes < 8 || headerBytes > kMaximumWrapperHeaderBytes)
            return Fail(Vst2ChunkResult::kNotAChunk, error, "wrapper header size out of range");
        std::int32_t bypass = 0;
        if (!input.Int(chunk.wrapperVersion) || !input.Int(bypass) || !input.Skip(headerBytes - 8))
            return Fail(Vst2ChunkResult::kNotAChunk, error, "short read in the wrapper header");
        chunk.wrapperHeader = true;
        chunk.bypass = bypass != 0;
        if (!input.Tag(tag))
            return Fail(Vst2ChunkResult::kNotAChunk, error, "nothing after the wrapper header");
    }
    if (tag != kChunkTag)
        return Fail(Vst2ChunkResult::kNotAChunk, error, "no 'CcnK' tag");

    std::int32_t chunkBytes = 0;
    if (!input.Int(chunkBytes) || !input.Tag(chunk.type))
        return Fail(Vst2ChunkResult::kNotAChunk, error, "short read in the chunk header");
    // Past this check the bytes count as a bank, so later failures are kDamaged instead of
    // kNotAChunk.
    if (chunk.type != kOpaqueBank && chunk.type != kProgramBank)
        return Fail(Vst2ChunkResult::kNotAChunk, error, "chunk is not a bank");
    if (!input.Int(chunk.formatVersion) || !input.Int(chunk.pluginId) || !input.Int(chunk.pluginVersion) ||
        !input.Int(chunk.programCount))
        return Fail(Vst2ChunkResult::kDamaged, error, "short read in the bank header");
    // Both branches consume the same 128 bytes: version 2 and up takes the first 4 as the current
    // program and skips 124.
    if (chunk.formatVersion >= 2)
    {
        if (!input.Int(chunk.currentProgram) || !input.Skip(kBankReservedBytes - 4))
            return Fail(Vst2ChunkResult::kDamaged, error, "short read in the bank header");
    }
    else if (!input.Skip(kBankReservedBytes))
        return Fail(Vst2ChunkResult::kDamaged, error, "short read in the bank header");
    if (expectedPluginId && chunk.pluginId != *expectedPluginId)
        return Fail(Vst2ChunkResult::kDamaged, error, "bank of another plug-in");
    if (chunk.programCount < 0 || chunk.programCount > Vst2Chunk::kMaximumPrograms)
        return Fail(Vst2ChunkResult::kDamaged, error, "program count out of range");

    if (chunk.type == kOpaqueBank)
    {
        std::int32_t size = 0;
        if (!input.Int(size))
            return Fail(Vst2ChunkResult::kDamaged, error, "short read in the bank header");
        if (size < 0 || static_cast<std::uint32_t>(size) > Vst2Chunk::kMaximumDataBytes)
            return Fail(Vst2ChunkResult::kDamaged, error, "bank data size out of range");
        // The chunk's own size field is not checked: hosts fill it carelessly.
        if (!ReadData(input, size, chunk.data))
            return Fail(Vst2ChunkResult::kDamaged, error, "short read in the bank data");
    }
    else
    {
        // An out-of-range current program falls back to the first: with 8 programs, 12 keeps
        // program 0. chunk.currentProgram itself is not changed.
        const std::int32_t kept = chunk.currentProgram >= 0 && chunk.currentProgram < chunk.programCount
                                      ? chunk.currentProgram
                                      : 0;
        for (std::int32_t i = 0; i < chunk.programCount; ++i)
            if (const Vst2ChunkResult result = ReadProgram(input, expectedPluginId, i == kept, chunk.data, error);
                result != Vst2ChunkResult::kChunk)
                return result;
    }
    // out is written only here, so after a failure the caller's chunk is unchanged.
    out = std::move(chunk);
    return Vst2ChunkResult::kChunk;
}

} // namespace Vellmar::WrapperLib
