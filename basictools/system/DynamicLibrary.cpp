/*
 * Holds one dlopen handle and hands it on by moves, which null the source so that two objects do
 * not close the same handle. Load sets the handle or the error text, GetSymbol looks names up in
 * it, and Release, also run by the destructor and by move assignment, closes it.
 */
#include "basictools/system/DynamicLibrary.h"

#include <cerrno>
#include <dlfcn.h>
#include <utility>

DynamicLibrary::~DynamicLibrary() { Release(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle(std::exchange(other.handle, nullptr))
    , lastError(std::move(other.lastError))
{
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept
{
    // Without this check a self-move would close the library and leave a null handle.
    if (this != &other) {
        Release();
        handle = std::exchange(other.handle, nullptr);
        lastError = std::move(other.lastError);
    }
    return *this;
}

bool DynamicLibrary::Load(const char* path)
{
    // dlopen(nullptr) would hand out the main program.
    if (path == nullptr) {
        lastError = std::to_string(EINVAL);
        return false;
    }
    errno = 0;
    // Drops any older error text, so that the text read after a failure belongs to this dlopen.
    dlerror();
    handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Saved first, as the calls that follow may change errno.
        const int code = errno;
        const char* text = dlerror();
        lastError = text != nullptr ? std::string(text) : std::to_string(code);
    }
    return handle != nullptr;
}

void DynamicLibrary::Release()
{
    if (handle != nullptr) {
        dlclose(handle);
        handle = nullptr;
    }
}

void* DynamicLibrary::GetSymbol(const char* name) const
{
    // On glibc a null handle means RTLD_DEFAULT, which would search the whole process.
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}
