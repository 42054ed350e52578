/*
 * Checks that a module finds the file its own code lies in: within the test executable both
 * functions give the same path, while a probe library loaded at run time reports its own.
 */
#include "basictools/system/ModuleLocation.h"

#include "basictools/system/DynamicLibrary.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>
#include "TestPaths.h"

namespace {

using testsupport::TempFolder;

TEST(ModuleLocation, ExecutableSeesItsOwnFile)
{
    const std::string executable = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(GetHostFullPath(), executable);
    EXPECT_EQ(GetDyLibFullPath(), executable);
}

TEST(ModuleLocation, SharedLibrarySeesItsOwnFileNotTheHost)
{
    TempFolder temp;
    // The space in the name must survive each way of finding the path.
    const std::string copy = temp.path + "/Some Module.so";
    std::filesystem::copy_file(KESTROLYN_RESOURCES_PROBE, copy);

    struct Case
    {
        const char* name;
        std::string loadPath;
    };
    // For the relative name the loader keeps "./Some Module.so", yet the absolute path is
    // expected.
    const Case cases[] = {{"absolute", copy}, {"relative", "./Some Module.so"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScopedWorkingDirectory cwd(temp.path);
        // Unloaded at the end of each round, so the relative load does not meet a module already
        // loaded under its absolute name.
        DynamicLibrary library;
        ASSERT_TRUE(library.Load(c.loadPath.c_str())) << library.GetLastError();
        const auto modulePath = reinterpret_cast<const char* (*)()>(library.GetSymbol("ProbeModulePath"));
        ASSERT_NE(modulePath, nullptr);
        EXPECT_EQ(std::string(modulePath()), copy);
    }
}

} // namespace
