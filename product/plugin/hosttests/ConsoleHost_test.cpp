// A plug-in host never gets the text console: the module opens no socket,
// whatever the host does with the instance.
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

} // namespace

TEST(ConsoleInAHost, TheModuleOpensNoSocketInAPlugInHost)
{
    testsupport::TempFolder runtime;
    const testsupport::ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.path);
    PlainModule module;
    ASSERT_EQ(module.Error(), "");
    std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Initialize());
    ASSERT_TRUE(instance->Activate(48000.0, 256));
    ASSERT_TRUE(instance->Play(200ms));
    // Other libraries of the process may keep their own folders there.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime.path))
        EXPECT_FALSE(entry.is_socket()) << "a socket appeared: " << entry.path();
    EXPECT_FALSE(std::filesystem::exists(runtime / "Kestrolyn One.control"));
}
