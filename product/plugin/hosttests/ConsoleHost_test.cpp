// A plug-in host never gets the text console: the module opens no socket,
// whatever the host does with the instance. A standalone application asks
// for it through the plug-in object's standalone link and drives the
// instance over the socket.
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include "basictools/testing/TestSupport.h"
#include "wrapperlib/src/StandaloneHostLink.h"
#include "wrapperlib/src/ipc/SocketClient_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

constexpr const char* kConsoleName = "Kestrolyn One.control";

// The standalone application's receiver: the MIDI messages (kind 3) the
// instance hands it, as upper-case hex. Called on the module's message thread.
class StubStandaloneHost : public Vellmar::DuveZezorizIdo::IStandaloneHostReceiver
{
public:
    void receive(int kind, const void* data) override
    {
        if (kind != 3 || data == nullptr)
            return;
        const auto& buffer = *static_cast<const Vellmar::DuveZezorizIdo::IStandaloneHostNotifier::Buffer*>(data);
        std::string text;
        for (uint64_t i = 0; i < buffer.size; ++i)
        {
            char byte[4];
            std::snprintf(byte, sizeof(byte), "%s%02X", i == 0 ? "" : " ", static_cast<const uint8_t*>(buffer.data)[i]);
            text += byte;
        }
        std::lock_guard lock(mutex);
        midi.push_back(text);
    }
    std::vector<std::string> Midi()
    {
        std::lock_guard lock(mutex);
        return midi;
    }

private:
    std::mutex mutex;
    std::vector<std::string> midi;
};

// The plug-ins initialised while it lives hear the standalone application's name.
class StandaloneApplicationName
{
public:
    StandaloneApplicationName() { PlainHostContext::SetName(u"Standalone Vellmar"); }
    ~StandaloneApplicationName() { PlainHostContext::SetName(u"Kestrolyn Plain Host"); }
    StandaloneApplicationName(const StandaloneApplicationName&) = delete;
    StandaloneApplicationName& operator=(const StandaloneApplicationName&) = delete;
};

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

TEST(ConsoleInAStandaloneApplication, RequestTwoOpensTheConsoleThatSetsGetsAndPlaysNotes)
{
    testsupport::TempFolder runtime;
    const testsupport::ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.path);
    const StandaloneApplicationName name;
    PlainModule module;
    ASSERT_EQ(module.Error(), "");
    std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Initialize());

    void* object = nullptr;
    ASSERT_EQ(instance->Component()->queryInterface(Vellmar::WrapperLib::IStandaloneHostLink_iid, &object),
              Steinberg::kResultOk);
    ASSERT_NE(object, nullptr);
    auto* link = static_cast<Vellmar::WrapperLib::IStandaloneHostLink*>(object);
    StubStandaloneHost stub;
    link->GetHostNotifier()->AttachListener(&stub);
    EXPECT_FALSE(std::filesystem::exists(runtime / kConsoleName)) << "no console before the request";
    link->GetHostListener()->OnStandaloneHostMessage(2, nullptr, 0);

    {
        ipctest::Client client(runtime / kConsoleName);
        ASSERT_TRUE(client.IsConnected());
        EXPECT_EQ(client.Ask("set AmpEnvs_Attack 0.25n", kConsoleName), "\"AmpEnvs_Attack\" -> 0.250000n");
        const std::optional<std::string> got = client.Ask("get AmpEnvs_Attack", kConsoleName);
        ASSERT_TRUE(got);
        EXPECT_TRUE(got->starts_with("AmpEnvs_Attack: ") && got->find("(0.250000)") != std::string::npos) << *got;
        // The host hears the console's edit and holds the value.
        const Steinberg::Vst::ParamID attack = instance->FindParameter(u"Amp Attack");
        ASSERT_NE(attack, Steinberg::Vst::kNoParamId);
        EXPECT_TRUE(instance->Host().WaitForEdit(attack, [](double value) { return std::abs(value - 0.25) < 1e-6; },
                                                 5000ms));
        EXPECT_NEAR(instance->Controller()->getParamNormalized(attack), 0.25, 1e-6);

        EXPECT_EQ(client.Ask("note on 0 C3 100 E3 90", kConsoleName), "");
        EXPECT_EQ(client.Ask("note off 0 all", kConsoleName), "");
        EXPECT_EQ(stub.Midi(), (std::vector<std::string>{"90 3C 64", "90 40 5A", "B0 7B 00"}));
    }
    link->GetHostNotifier()->DetachListener();
    link->release();
    instance->Shut();
}

// While the instance plays, the mixer's load reaches the main slot's "CPU"
// twice per second of audio: the console reads it above 0.
TEST(ConsoleInAStandaloneApplication, TheCpuValueRisesAboveZeroWhilePlaying)
{
    testsupport::TempFolder runtime;
    const testsupport::ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.path);
    const StandaloneApplicationName name;
    PlainModule module;
    ASSERT_EQ(module.Error(), "");
    std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Initialize());
    void* object = nullptr;
    ASSERT_EQ(instance->Component()->queryInterface(Vellmar::WrapperLib::IStandaloneHostLink_iid, &object),
              Steinberg::kResultOk);
    auto* link = static_cast<Vellmar::WrapperLib::IStandaloneHostLink*>(object);
    link->GetHostListener()->OnStandaloneHostMessage(2, nullptr, 0);
    {
        ipctest::Client client(runtime / kConsoleName);
        ASSERT_TRUE(client.IsConnected());
        // The normalised value between the parentheses of "CPU: <value>(<normalised>)".
        auto cpu = [&]() -> double {
            const std::optional<std::string> reply = client.Ask("get CPU", kConsoleName);
            if (!reply || !reply->starts_with("CPU: "))
                return -1.0;
            const size_t open = reply->rfind('(');
            return open == std::string::npos ? -1.0 : std::atof(reply->c_str() + open + 1);
        };
        EXPECT_EQ(cpu(), 0.0) << "nothing played yet";
        ASSERT_TRUE(instance->Activate(48000.0, 256));
        double value = 0.0;
        // Each pass plays more than half a second; the timer hands the report over on the message thread.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (value <= 0.0 && std::chrono::steady_clock::now() < deadline)
        {
            ASSERT_TRUE(instance->Play(600ms));
            value = cpu();
        }
        EXPECT_GT(value, 0.0);
    }
    link->release();
    instance->Shut();
}
