/*
 * Runs DynamicLibrary against a real probe library and against paths that cannot be loaded,
 * checking symbol lookup, error texts and ownership. The last test asks the loader itself whether
 * the probe is resident, so it needs a process in which nothing else keeps that library loaded.
 */
#include "basictools/system/DynamicLibrary.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include "TestPaths.h"

namespace {

TEST(DynamicLibrary, LoadsLibraryAndFindsSymbols)
{
    DynamicLibrary library;
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetSymbol("ProbeModulePath"), nullptr);

    ASSERT_TRUE(library.Load(KESTROLYN_RESOURCES_PROBE)) << library.GetLastError();
    EXPECT_NE(library.GetHandle(), nullptr);
    EXPECT_NE(library.GetSymbol("ProbeModulePath"), nullptr);
    EXPECT_EQ(library.GetSymbol("NoSuchSymbol"), nullptr);
}

TEST(DynamicLibrary, MissingLibraryGivesReadableError)
{
    testsupport::TempFolder temp;
    const std::string missing = temp.path + "/missing.so";
    // This file exists but is no shared library, so dlopen fails for another reason than with the
    // missing one; both texts must name the path.
    const std::string notALibrary = temp.MakeFile("text.so", "not a library");
    for (const std::string& path : {missing, notALibrary}) {
        SCOPED_TRACE(path);
        DynamicLibrary library;
        EXPECT_FALSE(library.Load(path.c_str()));
        EXPECT_FALSE(library.IsLoaded());
        EXPECT_NE(library.GetLastError().find(path), std::string::npos) << library.GetLastError();
    }
    DynamicLibrary library;
    library.Load(missing.c_str());
    EXPECT_NE(library.GetLastError().find("No such file or directory"), std::string::npos);

    // Null is refused before dlopen is called, so the handle stays null.
    EXPECT_FALSE(library.Load(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(library.IsLoaded());
}

TEST(DynamicLibrary, ReleaseAndDestructionUnloadAndMoveTransfersOwnership)
{
    // RTLD_NOLOAD gives a handle only when the library is already in the process. That handle adds
    // a reference, which is dropped at once, or the probe itself would keep the library loaded.
    const auto isResident = [] {
        void* handle = dlopen(KESTROLYN_RESOURCES_PROBE, RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr)
            dlclose(handle);
        return handle != nullptr;
    };
    ASSERT_FALSE(isResident());
    {
        DynamicLibrary first;
        ASSERT_TRUE(first.Load(KESTROLYN_RESOURCES_PROBE));
        DynamicLibrary second(std::move(first));
        EXPECT_FALSE(first.IsLoaded());
        EXPECT_TRUE(second.IsLoaded());
        EXPECT_TRUE(isResident());
        // The move left one owner, so this single release must unload the library.
        second.Release();
        EXPECT_FALSE(second.IsLoaded());
        EXPECT_FALSE(isResident());
        // Loaded again so that the end of the scope shows the destructor unloading it, while the
        // emptied first has nothing to close.
        ASSERT_TRUE(second.Load(KESTROLYN_RESOURCES_PROBE));
    }
    EXPECT_FALSE(isResident());
}

} // namespace
