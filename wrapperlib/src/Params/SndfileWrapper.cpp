#include "wrapperlib/src/Params/SndfileWrapper.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <stdexcept>

namespace Vellmar {

namespace {
constexpr const char* kSystemModuleName = "libsndfile-2";
constexpr const char* kDebianSoname = "libsndfile.so.1";

template <typename Signature>
void BindExport(const DynamicLibrary& library, const char* name, std::function<Signature>& member)
{
    if (void* address = library.GetSymbol(name))
        member = reinterpret_cast<Signature*>(address);
}
} // namespace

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
    BindExport(library, "sf_command", command);
    BindExport(library, "sf_readf_short", readfShort);
}

std::vector<std::string> SndfileFunctions::DefaultModulePaths()
{
    std::vector<std::string> paths;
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
    return mFunctions != nullptr ? *mFunctions : LoadFunctions();
}

SndfileWrapper::~SndfileWrapper()
{
    try {
        Close();
    } catch (...) {
    }
}

bool SndfileWrapper::Open(const std::string& path) { return open_impl(path); }

bool SndfileWrapper::open_impl(const std::string& path)
{
    const SndfileFunctions& functions = Functions();
    Close();
    if (path.empty())
        return true;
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

std::string SndfileWrapper::LastErrorText()
{
    const char* text = Functions().strerror(nullptr);
    return text != nullptr ? text : "";
}

} // namespace Vellmar
