#pragma once

#include <string>

// Owner of one shared library loaded at run time. Not shared between
// threads without the caller's own lock.
class DynamicLibrary
{
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    // Loads the library (UTF-8 path; a name without "/" uses the system's
    // search). True when a handle is held. On failure GetLastError holds the
    // system's text, or the decimal error code when there is none. A library
    // already held is not released: callers release it first.
    bool Load(const char* path);
    bool Load(const std::string& path) { return Load(path.c_str()); }
    // Frees a held library and clears the handle.
    void Release();

    bool IsLoaded() const { return handle != nullptr; }
    void* GetHandle() const { return handle; }
    // The symbol's address, or null when no library is held or it lacks the symbol.
    void* GetSymbol(const char* name) const;
    const std::string& GetLastError() const { return lastError; }

private:
    void* handle = nullptr;
    std::string lastError;
};
