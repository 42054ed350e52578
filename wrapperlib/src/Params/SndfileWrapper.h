#pragma once

#include "basictools/system/DynamicLibrary.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vellmar {

// The few libsndfile types the binding passes through, declared from the
// library's public C interface (the library itself is bound at run time).
namespace Sndfile {
struct File; // the library's opaque file handle
// Passed through as the library defines them: a file's chunk walk, a chunk's
// description and the callbacks of a stream-backed file.
struct ChunkIterator;
struct ChunkInfo;
struct VirtualIo;
using Count = int64_t;
struct Info
{
    Count frames;
    int32_t sampleRate;
    int32_t channels;
    int32_t format;
    int32_t sections;
    int32_t seekable;
};
inline constexpr int kModeRead = 0x10;
inline constexpr int kModeWrite = 0x20;
} // namespace Sndfile

// The process's table of bound libsndfile functions. Each member is empty when
// the module lacks the export; calling an empty member throws
// std::bad_function_call. Read-only once bound; any thread.
struct SndfileFunctions
{
    std::function<Sndfile::File*(const char*, int, Sndfile::Info*)> open;        // "sf_open", UTF-8 path
    std::function<Sndfile::File*(const wchar_t*, int, Sndfile::Info*)> wcharOpen; // "sf_wchar_open" (absent on Linux)
    std::function<int(Sndfile::File*)> close;                                     // "sf_close"
    std::function<Sndfile::Count(Sndfile::File*, float*, Sndfile::Count)> readfFloat;        // "sf_readf_float"
    std::function<Sndfile::Count(Sndfile::File*, Sndfile::Count, int)> seek;                 // "sf_seek"
    std::function<const char*(Sndfile::File*)> strerror;                                     // "sf_strerror"
    std::function<Sndfile::Count(Sndfile::File*, const float*, Sndfile::Count)> writefFloat; // "sf_writef_float"
    std::function<void(Sndfile::File*)> writeSync;                                           // "sf_write_sync"
    std::function<Sndfile::ChunkIterator*(Sndfile::File*, const Sndfile::ChunkInfo*)> getChunkIterator; // "sf_get_chunk_iterator"
    std::function<int(const Sndfile::ChunkIterator*, Sndfile::ChunkInfo*)> getChunkSize;    // "sf_get_chunk_size"
    std::function<int(const Sndfile::ChunkIterator*, Sndfile::ChunkInfo*)> getChunkData;    // "sf_get_chunk_data"
    std::function<Sndfile::File*(Sndfile::VirtualIo*, int, Sndfile::Info*, void*)> openVirtual; // "sf_open_virtual"
    std::function<int(Sndfile::File*, int, void*, int)> command;                             // "sf_command"
    std::function<Sndfile::Count(Sndfile::File*, int16_t*, Sndfile::Count)> readfShort;      // "sf_readf_short"
    DynamicLibrary library;

    // Loads the first candidate module that loads and binds every export it
    // has. Throws std::runtime_error "ERROR : unable to load libsndfile at
    // <last candidate>: <loader's text>" when none loads. Allocates.
    void Bind(const std::vector<std::string>& modulePaths);
    // The system's own module "libsndfile-2.so" in the shared library folder
    // when that folder exists, then Debian's soname "libsndfile.so.1".
    static std::vector<std::string> DefaultModulePaths();
};

// One audio file opened for reading through libsndfile. Owned by its user, on
// its user's thread. Every operation binds the library first (once per
// process; a failed binding is tried again on the next operation and throws
// its std::runtime_error each time).
class SndfileWrapper
{
public:
    SndfileWrapper() = default;
    // Tests: a table of their own in place of the process's.
    explicit SndfileWrapper(const SndfileFunctions& functions) : mFunctions(&functions) {}
    // Closes the file; nothing escapes.
    ~SndfileWrapper();
    SndfileWrapper(const SndfileWrapper&) = delete;
    SndfileWrapper& operator=(const SndfileWrapper&) = delete;

    // Closes the current file, then opens the UTF-8 path for reading. An empty
    // path leaves no file open and gives true. False (logged with the library's
    // text) when the library cannot open the file.
    bool Open(const std::string& path);
    // Logs "libsndfile: error while closing sample file" when the library
    // reports a failure; the handle is cleared in every case.
    void Close();
    // Interleaved frames read into buffer (frames x channels floats).
    int64_t ReadFramesFloat(float* buffer, int64_t frames);
    // The open file from its current position, one list per channel, limited
    // to its first `milliseconds` (0: the whole file). Mono fills left only;
    // stereo fills both, the second sample of each frame written after the
    // first (the same list twice keeps the second channel). The lists are
    // sized to the frames wanted, unread ones left 0; true when all were read.
    // Other channel counts give false and leave the lists alone. Allocates.
    bool ReadChannels(std::vector<float>& left, std::vector<float>& right, uint64_t milliseconds);
    // The library's text for the latest error of any open attempt.
    std::string LastErrorText();

    bool IsOpen() const { return handle != nullptr; }

    // The process's table: bound on first use.
    static const SndfileFunctions& LoadFunctions();

    Sndfile::File* handle = nullptr;
    Sndfile::Info info{}; // zeroed before each open, filled by the library

private:
    const SndfileFunctions& Functions();
    bool open_impl(const std::string& path);

    const SndfileFunctions* mFunctions = nullptr; // null: the process's table
};

} // namespace Vellmar
