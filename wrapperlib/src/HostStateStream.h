#pragma once

#include "wrapperlib/src/Vst2ChunkReader.h"

#include "pluginterfaces/base/ibstream.h"

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {
class PresetData;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::WrapperLib {

// The host stream operations of the state chunk (one preset text archive,
// possibly behind other bytes or inside a VST2 bank). They use only the
// stream's read, write, seek and tell; any thread; they allocate at most
// kMaximumStateBytes for one read.

// Larger states are refused before anything is allocated for them.
inline constexpr std::int64_t kMaximumStateBytes = 64 << 20;
// Debug dumps larger than this are not written.
inline constexpr std::int64_t kMaximumDebugDumpBytes = 4 << 20;
// Numbered debug dumps after this many are not written (per instance).
inline constexpr std::int32_t kMaximumNumberedDebugDumps = 16;

// The host stream as the VST2 bank reader reads it.
class StreamStateByteReader : public IStateByteReader
{
public:
    explicit StreamStateByteReader(Steinberg::IBStream& stream) : stream(stream) {}
    std::int32_t Read(void* destination, std::int32_t byteCount) override;

private:
    Steinberg::IBStream& stream;
};

// The bytes from the position to the end; the position is kept. -1 when the
// stream cannot tell or seek.
std::int64_t RemainingStreamBytes(Steinberg::IBStream& stream);

// Reads exactly byteCount bytes (in as many reads as the stream needs);
// false on a short read.
bool ReadStreamBytes(Steinberg::IBStream& stream, void* destination, std::int64_t byteCount);

// True only when more than 25 bytes remain and they are the archive header
// text. The position is kept.
bool StreamStartsWithArchiveHeader(Steinberg::IBStream& stream);

// Moves the position to the archive header among the remaining bytes (the
// second of several, see FindArchiveHeaderOffset). False, with the position
// kept, when no header is there, the rest is larger than kMaximumStateBytes
// or cannot be read.
bool SeekToArchiveHeader(Steinberg::IBStream& stream);

// Loads the destination from every remaining byte. Throws std::runtime_error
// for a rest larger than kMaximumStateBytes or a short read, and what
// PresetData::ReadFromStream throws for a text that does not parse; the
// destination is then unchanged.
void ReadPresetDataFromStream(DuveZezorizIdo::PresetData& destination, Steinberg::IBStream& stream);

// Writes the preset's text archive with one write; false (logged "error
// while writing in IBstream", category "preset", level 4) on a short write.
bool WritePresetDataToStream(Steinberg::IBStream& stream, const DuveZezorizIdo::PresetData& preset);

// Debug copies of the state traffic in the resources folder, written only
// when the log category "state" passes level 0 and at most
// kMaximumDebugDumpBytes long; a file that cannot be opened is skipped. The
// stream's position is kept. Never throw.
void DumpStreamToDebugFile(Steinberg::IBStream& stream, const std::string& fileName);
void DumpPresetDataToDebugFile(const DuveZezorizIdo::PresetData& preset, const std::string& fileName);

} // namespace Vellmar::WrapperLib
