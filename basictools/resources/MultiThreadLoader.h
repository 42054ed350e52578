#pragma once

#include <string>

namespace Vellmar {

// Runs a subclass's load once per file and process. The first caller for a
// path runs ReadContent, concurrent callers for that path wait for it, later
// callers get the stored status. Loads of different paths run in parallel.
class MultiThreadLoader
{
public:
    enum Status : int
    {
        NotLoaded = 0,
        Loaded = 1,
        Failed = 2,
    };

    virtual ~MultiThreadLoader();

    // The file's stored status; ReadContent runs only while it is NotLoaded.
    // An exception from ReadContent is logged and stored as Failed. Paths are
    // compared exactly. ReadContent must not Load its own path.
    int Load(const std::string& filePath, void* context);

    // Forgets a file's stored status, so that its next Load reads it again.
    // Waits for a load of that file in progress. Only tests that rebuild the
    // process-wide tables call it; everywhere else a stored status stays for
    // the whole process, so a file is read at most once.
    static void Forget(const std::string& filePath);

    // The file's stored status (NotLoaded for a file never loaded), without
    // loading it. Waits for a load of that file in progress. Any thread. A part
    // load asks it first, so that a file already loaded costs no switch of the
    // resources folder.
    static int StatusOf(const std::string& filePath);

protected:
    // Loads the file named by path; returns the status to remember.
    virtual int ReadContent(void* context) = 0;

    // The file being loaded, set just before ReadContent runs.
    std::string path;
};

} // namespace Vellmar
