#include "basictools/system/ModuleLocation.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <link.h>
#include <unistd.h>

namespace {
// Any object of this module: its address identifies the module to dladdr.
const char moduleAnchor = 0;

// The file mapped at the address, as the kernel names it (absolute).
std::string MappedFile(const void* address)
{
    const auto target = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        uintptr_t start = 0;
        uintptr_t end = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &start, &end) != 2 || target < start || target >= end)
            continue;
        const auto slash = line.find('/');
        return slash == std::string::npos ? std::string() : line.substr(slash);
    }
    return {};
}

// The executable's path; empty with errno set on failure.
std::string ReadExecutablePath()
{
    char buffer[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0 || length >= PATH_MAX) {
        if (length > 0)
            errno = ENAMETOOLONG;
        return {};
    }
    return std::string(buffer, static_cast<size_t>(length));
}
} // namespace

std::string GetDyLibFullPath()
{
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(&moduleAnchor, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr) {
        std::fprintf(stderr, "GetModuleHandle returned %d\n", 0);
        map = nullptr;
    }
    // The main program's link map has an empty name.
    if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0') {
        std::string host = ReadExecutablePath();
        if (host.empty())
            std::fprintf(stderr, "GetModuleFileNameA returned %d\n", errno);
        return host;
    }
    std::string path = map->l_name;
    // A library opened by a relative name keeps that name; the working
    // directory may have changed since, so ask the kernel.
    if (path.front() != '/') {
        std::string mapped = MappedFile(&moduleAnchor);
        if (!mapped.empty())
            return mapped;
        std::error_code error;
        const auto absolute = std::filesystem::absolute(path, error);
        if (!error)
            path = absolute.lexically_normal().string();
    }
    return path;
}

std::string GetHostFullPath()
{
    std::string path = ReadExecutablePath();
    if (path.empty())
        std::fprintf(stderr, "GetHostFullPath failed\n");
    return path;
}
