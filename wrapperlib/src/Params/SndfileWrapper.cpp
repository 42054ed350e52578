/*
 * Binds libsndfile at run time and reads one audio file at a time through the bound functions.
 * Open fills info from the file's header; ReadChannels sizes its lists from info, then pulls
 * interleaved frames through ReadFramesFloat. Library calls go through the table Functions()
 * gives: the one passed at construction, or the process's own, bound on first use. A file must be
 * open before a read, because info alone does not show it: Close clears handle but leaves info as
 * it was.
 */
#include "wrapperlib/src/Params/SndfileWrapper.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace Vellmar {

namespace {
constexpr const char* kSystemModuleName = "libsndfile-2";
constexpr const char* kDebianSoname = "libsndfile.so.1";

// The cast takes Signature on trust, so it must match the library's C prototype. A missing export
// leaves member untouched.
template <typename Signature>
void BindExport(const DynamicLibrary& library, const char* name, std::function<Signature>& member)
{
    if (void* address = library.GetSymbol(name))
        member = reinterpret_cast<Signature*>(address);
}
} // namespace

// Starts from an empty table, so an export the new module lacks cannot keep a pointer from an
// earlier binding.
void SndfileFunctions::Bind(const std::vector<std::string>& modulePaths)
{
    *this = SndfileFunctions();
    std::string lastPath;
    for (const std::string& path : modulePaths) {
        lastPath = path;
        if (library.Load(path))
            break;
    }
    if (!library.IsLoaded())
        throw std::runtime_error("ERROR : unable to load libsndfile at " + lastPath + ": " + library.GetLastError());

    BindExport(library, "sf_open", open);
    BindExport(library, "sf_wchar_open", wcharOpen);
    BindExport(library, "sf_close", close);
    BindExport(library, "sf_readf_float", readfFloat);
    BindExport(library, "sf_seek", seek);
    BindExport(library, "sf_strerror", strerror);
    BindExport(library, "sf_writef_float", writefFloat);
    BindExport(library, "sf_write_sync", writeSync);
    BindExport(library, "sf_get_chunk_iterator", getChunkIterator);
    BindExport(library, "sf_get_chunk_size", getChunkSize);
    BindExport(library, "sf_get_chunk_data", getChunkData);
    BindExport(library, "sf_open_virtual", openVirtual);
    BindExport(library, "sf_command", command);
    BindExport(library, "sf_readf_short", readfShort);
}

std::vector<std::string> SndfileFunctions::DefaultModulePaths()
{
    std::vector<std::string> paths;
    // Only the folder lookup may fail here; the soname is added outside the try, so the list is
    // never empty.
    try {
        paths.push_back(Resources::GetInstance().GetLibraryFilePath(kSystemModuleName));
    } catch (const std::exception&) {
        // No shared library folder: only the system's own copy.
    }
    paths.push_back(kDebianSoname);
    return paths;
}

const SndfileFunctions& SndfileWrapper::LoadFunctions()
{
    // A throwing initialiser leaves the object uninitialised, so the next call
    // binds again; concurrent first calls bind once.
    struct ProcessTable
    {
        ProcessTable() { functions.Bind(SndfileFunctions::DefaultModulePaths()); }
        SndfileFunctions functions;
    };
    static ProcessTable table;
    return table.functions;
}

const SndfileFunctions& SndfileWrapper::Functions()
{
    // A table passed in is borrowed and must outlive the wrapper, whose destructor still closes
    // through it.
    return mFunctions != nullptr ? *mFunctions : LoadFunctions();
}

SndfileWrapper::~SndfileWrapper()
{
    // Close can throw when the binding fails or the close function is empty, and an exception
    // leaving a destructor ends the process.
    try {
        Close();
    } catch (...) {
    }
}

bool SndfileWrapper::Open(const std::string& path) { return open_impl(path); }

bool SndfileWrapper::open_impl(const std::string& path)
{
    // Bound before the close, so a binding that throws leaves the current file open. An empty path
    // needs the library too.
    const SndfileFunctions& functions = Functions();
    Close();
    if (path.empty())
        return true;
    // libsndfile wants format zeroed before it opens a file for reading.
    info = Sndfile::Info{};
    handle = functions.open(path.c_str(), Sndfile::kModeRead, &info);
    if (handle == nullptr) {
        CLOG_TRACE("audio_engine", 4, "libsndfile error: ", LastErrorText());
        return false;
    }
    CLog::Log("audio_engine", 2, "libsndfile: Opened sample file ", path);
    return true;
}

void SndfileWrapper::Close()
{
    // Nothing open: nothing to bind.
    if (handle == nullptr)
        return;
    const SndfileFunctions& functions = Functions();
    // The handle is cleared before the call, so a close that throws or fails is not repeated by
    // the destructor.
    Sndfile::File* closing = handle;
    handle = nullptr;
    if (functions.close(closing) != 0)
        CLog::Log("audio_engine", 4, "libsndfile: error while closing sample file");
}

int64_t SndfileWrapper::ReadFramesFloat(float* buffer, int64_t frames)
{
    const SndfileFunctions& functions = Functions();
    return handle != nullptr ? functions.readfFloat(handle, buffer, frames) : 0;
}

bool SndfileWrapper::ReadChannels(std::vector<float>& left, std::vector<float>& right, uint64_t milliseconds)
{
    if (info.channels != 1 && info.channels != 2)
        return false;
    // The counts come from the file's header: a negative one reads nothing,
    // a product beyond 64 bits is the whole file, and a count no list can
    // hold, or no memory can take, is refused with the lists left as they were.
    const int64_t frames = std::max<int64_t>(info.frames, 0);
    int64_t wanted = frames;
    if (milliseconds != 0) {
        const auto rate = static_cast<uint64_t>(std::max(info.sampleRate, 0));
        // 500 ms at 48000 Hz gives 500 * 48000 / 1000 = 24000 frames. A product that would wrap
        // becomes the largest count, which the next step cuts to the file's length. A rate of 0 or
        // less gives 0 frames.
        const uint64_t limited = rate != 0 && milliseconds > std::numeric_limits<uint64_t>::max() / rate
                                     ? std::numeric_limits<uint64_t>::max()
                                     : milliseconds * rate / 1000;
        wanted = static_cast<int64_t>(std::min<uint64_t>(limited, static_cast<uint64_t>(frames)));
    }
    // 2^34 frames (64 GiB of samples a channel, days of audio) is more than any
    // file read into memory: a larger count is refused before it is asked of
    // the allocator, which a sanitizer reports instead of failing.
    constexpr uint64_t kMostFrames = uint64_t{1} << 34;
    if (static_cast<uint64_t>(wanted) > std::min<uint64_t>(left.max_size(), kMostFrames))
        return false;
    // Both lists are reserved before either is resized, so running out of memory on the second
    // leaves the contents of both unchanged.
    try {
        left.reserve(static_cast<size_t>(wanted));
        if (info.channels == 2)
            right.reserve(static_cast<size_t>(wanted));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    if (info.channels == 1) {
        left.resize(static_cast<size_t>(wanted));
        return ReadFramesFloat(left.data(), static_cast<int64_t>(left.size())) == static_cast<int64_t>(left.size());
    }
    left.resize(static_cast<size_t>(wanted));
    right.resize(static_cast<size_t>(wanted));
    constexpr int64_t kBlockFrames = 512;
    float block[kBlockFrames * 2];
    int64_t done = 0;
    while (true) {
        // The last block is cut to what remains: for 100000 frames, 195 blocks of 512 reach 99840
        // and the next asks for 160.
        const int64_t request = std::min(done + kBlockFrames, wanted) - done;
        // Capped at the request, so a larger returned count cannot run past the block or the
        // lists.
        const int64_t read = request > 0 ? std::min(ReadFramesFloat(block, request), request) : 0;
        // A short block does not end the loop; only a read of nothing does.
        if (read <= 0)
            break;
        for (int64_t k = 0; k < read; ++k) {
            left[static_cast<size_t>(done + k)] = block[2 * k];
            right[static_cast<size_t>(done + k)] = block[2 * k + 1];
        }
        done += read;
    }
    return done == static_cast<int64_t>(left.size());
}

std::string SndfileWrapper::LastErrorText()
{
    const char* text = Functions().strerror(nullptr);
    // Building a std::string from a null pointer is undefined, so no text becomes an empty string.
    return text != nullptr ? text : "";
}

} // namespace Vellmar
