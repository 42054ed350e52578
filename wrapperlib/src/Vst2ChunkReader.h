#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vellmar::WrapperLib {

// The bytes of a host state, read front to back (the host stream's read).
class IStateByteReader
{
public:
    virtual ~IStateByteReader() = default;
    // Reads up to byteCount bytes into destination; returns how many were read.
    virtual std::int32_t Read(void* destination, std::int32_t byteCount) = 0;
};

// A reader over bytes in memory (tests, chunks already read).
class MemoryStateByteReader : public IStateByteReader
{
public:
    explicit MemoryStateByteReader(std::string_view bytes)
        : bytes(bytes)
    {
    }
    std::int32_t Read(void* destination, std::int32_t byteCount) override;
    std::size_t Position() const { return position; }

private:
    std::string_view bytes;
    std::size_t position = 0;
};

// A VST2 preset bank as hosts store it for the VST2 form of the instrument:
// an optional wrapper header ('VstW', big-endian size, version, bypass), then
// a 'CcnK' chunk of type 'FBCh' (opaque bank data) or 'FxBk' (a bank of
// programs, whose 'FPCh' programs carry opaque data). Integers are
// big-endian 32-bit.
struct Vst2Chunk
{
    static constexpr std::uint32_t kMaximumDataBytes = 64u << 20; // larger chunks are refused
    static constexpr std::int32_t kMaximumPrograms = 1024;
    static constexpr std::int32_t kMaximumParameters = 1 << 16;

    bool wrapperHeader = false;  // a 'VstW' header came first
    std::int32_t wrapperVersion = 0;
    bool bypass = false;
    std::uint32_t type = 0;      // 'FBCh' or 'FxBk'
    std::int32_t formatVersion = 0;
    std::int32_t pluginId = 0;
    std::int32_t pluginVersion = 0;
    std::int32_t programCount = 0;
    std::int32_t currentProgram = 0; // version 2 banks only, else 0
    // The opaque data: of the bank ('FBCh'), or of the current program of
    // an 'FxBk' bank ('FPCh' programs); empty for a bank of plain values.
    std::string data;
};

enum class Vst2ChunkResult
{
    kNotAChunk, // the bytes do not begin with a bank (the reader has consumed some)
    kChunk,     // a whole bank was read; its data may be empty
    kDamaged,   // a bank header was read but the bank is short, too large or
                // inconsistent, or belongs to another plug-in
};

// Reads one bank from the reader's position. With expectedPluginId, a bank of
// another plug-in is damaged. error (when given) receives the reason of any
// result other than kChunk. Never throws; allocates at most the data size
// that the bank declares, and only after checking it against the cap.
Vst2ChunkResult ReadVst2Chunk(IStateByteReader& reader, Vst2Chunk& out,
                              std::optional<std::int32_t> expectedPluginId = std::nullopt,
                              std::string* error = nullptr);

// The four-character code as a big-endian number ('CcnK' and so on).
constexpr std::uint32_t FourCharCode(const char (&code)[5])
{
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

} // namespace Vellmar::WrapperLib
