// The standalone application's side of the plug-in object: its numbered
// messages to the instance (a MIDI input port opened or closed, tempo, the
// first-start popup's focus) and what the instance tells the receiver it
// attaches, reached through the built bundle's standalone link.
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include "basictools/testing/TestSupport.h"
#include "wrapperlib/src/StandaloneHostLink.h"
#include "wrapperlib/src/ipc/SocketClient_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using Vellmar::DuveZezorizIdo::IStandaloneHostListener;
using Vellmar::DuveZezorizIdo::IStandaloneHostNotifier;
using Vellmar::DuveZezorizIdo::IStandaloneHostReceiver;

constexpr const char* kStandaloneConsoleName = "Kestrolyn One.control";
// "MIDI Controller" as the console gives it: the first of its six items
// when the instance starts, the third for "Generic 9 Knobs".
constexpr const char* kFirstMidiController = "MIDI Controller: 0.000000(0.000000)\n";
constexpr const char* kNineKnobsMidiController = "MIDI Controller: 2.000000(0.400000)\n";

// What the application heard: each message as "<kind>" or "<kind> <payload>",
// the payload in the form its kind gives it, and the threads it came on.
class RecordingStandaloneApp : public IStandaloneHostReceiver
{
public:
    void receive(int kind, const void* data) override
    {
        std::string entry = std::to_string(kind);
        if (data != nullptr)
            entry += " " + Payload(kind, data);
        std::lock_guard lock(mutex);
        messages.push_back(entry);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> Take()
    {
        std::lock_guard lock(mutex);
        std::vector<std::string> taken;
        taken.swap(messages);
        return taken;
    }
    std::vector<std::thread::id> Threads()
    {
        std::lock_guard lock(mutex);
        return threads;
    }

private:
    static std::string Payload(int kind, const void* data)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        switch (kind)
        {
        case 1:
        case 2:
        case 5:
        case 6:
            return static_cast<const char*>(data);
        case 4:
        case 12:
        case 14:
            return std::to_string(bytes[0]);
        case 8:
            return std::to_string(bytes[0]) + "," + std::to_string(bytes[1]);
        case 10:
        case 17:
        case 18:
        {
            int32_t number = 0;
            std::memcpy(&number, data, sizeof(number));
            return std::to_string(number);
        }
        default:
            return "...";
        }
    }

    std::mutex mutex;
    std::vector<std::string> messages;
    std::vector<std::thread::id> threads;
};

// The plug-ins initialised while it lives hear the standalone application's name.
class StandaloneAppName
{
public:
    StandaloneAppName() { PlainHostContext::SetName(u"Standalone Vellmar"); }
    ~StandaloneAppName() { PlainHostContext::SetName(u"Kestrolyn Plain Host"); }
    StandaloneAppName(const StandaloneAppName&) = delete;
    StandaloneAppName& operator=(const StandaloneAppName&) = delete;
};

// One initialised instance of the bundle and its standalone link, in the
// application's runtime folder (where the console's socket appears).
class StandaloneApplication : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(module.Error(), "");
        instance = PlainInstance::Create(module);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(instance->Initialize());
        void* object = nullptr;
        ASSERT_EQ(instance->Component()->queryInterface(Vellmar::WrapperLib::IStandaloneHostLink_iid, &object),
                  Steinberg::kResultOk);
        link = static_cast<Vellmar::WrapperLib::IStandaloneHostLink*>(object);
        ASSERT_NE(link, nullptr);
    }
    void TearDown() override
    {
        console.reset();
        if (link != nullptr)
        {
            Notifier().DetachListener();
            link->release();
        }
        if (instance)
            instance->Shut();
    }

    IStandaloneHostListener& Listener() { return *link->GetHostListener(); }
    IStandaloneHostNotifier& Notifier() { return *link->GetHostNotifier(); }

    // The console's answer to "get" for the parameter, through the console
    // the application opens with request 2.
    std::string ConsoleValue(const std::string& name)
    {
        if (!console)
        {
            Listener().OnStandaloneHostMessage(2, nullptr, 0);
            console = std::make_unique<ipctest::Client>(runtime / kStandaloneConsoleName);
        }
        if (!console->IsConnected())
            return "no console";
        return console->Ask("get \"" + name + "\"", kStandaloneConsoleName).value_or("no answer");
    }

    testsupport::TempFolder runtime;
    const testsupport::ScopedEnvironment runtimeDir{"XDG_RUNTIME_DIR", runtime.path};
    const StandaloneAppName name;
    PlainModule module;
    std::unique_ptr<PlainInstance> instance;
    Vellmar::WrapperLib::IStandaloneHostLink* link = nullptr;
    std::unique_ptr<ipctest::Client> console;
};

// A port name in a buffer of exactly its size, with or without its terminator.
std::vector<char> PortBuffer(const std::string& port, bool terminated)
{
    std::vector<char> bytes(port.begin(), port.end());
    if (terminated)
        bytes.push_back('\0');
    return bytes;
}

std::vector<char> TempoBuffer(float tempo, uint8_t sync)
{
    std::vector<char> bytes(5);
    std::memcpy(bytes.data(), &tempo, sizeof(tempo));
    bytes[4] = static_cast<char>(sync);
    return bytes;
}

} // namespace

// The bundle's controllers file opens every input ("openallinputs"): the
// flags, no port names, then the sample-rate range, on every attachment.
TEST_F(StandaloneApplication, AttachingAnnouncesTheOpenAllFlagsThenTheSampleRateRange)
{
    RecordingStandaloneApp app;
    Notifier().AttachListener(&app);
    const std::vector<std::string> first = app.Take();
    ASSERT_GE(first.size(), 3u);
    // Kept payloads come first; the announcements end the sequence, in order.
    EXPECT_EQ(std::vector<std::string>(first.end() - 3, first.end()),
              (std::vector<std::string>{"8 1,0", "17 44100", "18 384000"}));
    for (const std::string& message : first)
        EXPECT_FALSE(message.starts_with("1 ") || message == "1") << "no input port is named: " << message;

    Notifier().DetachListener();
    RecordingStandaloneApp again;
    Notifier().AttachListener(&again);
    EXPECT_EQ(again.Take(), (std::vector<std::string>{"8 1,0", "17 44100", "18 384000"}));
}

// Attaching null keeps what goes through the ordinary send for the next
// receiver, which hears it once, then its own announcements.
TEST_F(StandaloneApplication, AnnouncementsMadeWithoutAReceiverAreKeptForTheNextOne)
{
    Notifier().AttachListener(nullptr);
    RecordingStandaloneApp app;
    Notifier().AttachListener(&app);
    const std::vector<std::string> heard = app.Take();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "8 1,0"), 2) << ::testing::PrintToString(heard);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "17 44100"), 2) << ::testing::PrintToString(heard);
    EXPECT_EQ(std::vector<std::string>(heard.end() - 3, heard.end()),
              (std::vector<std::string>{"8 1,0", "17 44100", "18 384000"}));
}

// An opened port that a controller of the bundle's file names selects that
// controller as the instance's "MIDI Controller"; one that none names, a
// name read past its buffer, no payload, or a closed port change nothing.
TEST_F(StandaloneApplication, AnOpenedControllerPortSelectsThatMidiController)
{
    const std::string before = ConsoleValue("MIDI Controller");
    ASSERT_EQ(before, kFirstMidiController);

    struct Row
    {
        const char* what;
        int32_t type;
        std::optional<std::vector<char>> payload; // none: a null pointer
        uint64_t size;
    };
    const std::vector<char> unterminated = PortBuffer("Generic 9 Knobs", false);
    const Row refused[] = {
        {"a port no controller names", 0, PortBuffer("Some Keyboard", true), 14},
        {"no terminator within the size", 0, unterminated, unterminated.size()},
        {"the size short of the terminator", 0, PortBuffer("Generic 9 Knobs", true), 15},
        {"no payload with a size", 0, std::nullopt, 16},
        {"an empty payload", 0, PortBuffer("", true), 1},
        {"the port closed", 1, PortBuffer("Generic 9 Knobs", true), 16},
        {"a closed port without terminator", 1, unterminated, unterminated.size()},
        {"a closed port without payload", 1, std::nullopt, 16},
        {"an unknown type", 9, PortBuffer("Generic 9 Knobs", true), 16},
    };
    for (const Row& row : refused)
    {
        SCOPED_TRACE(row.what);
        Listener().OnStandaloneHostMessage(row.type, row.payload ? row.payload->data() : nullptr, row.size);
        EXPECT_EQ(ConsoleValue("MIDI Controller"), before);
    }

    const std::vector<char> port = PortBuffer("Generic 9 Knobs", true);
    Listener().OnStandaloneHostMessage(0, port.data(), port.size());
    EXPECT_EQ(ConsoleValue("MIDI Controller"), kNineKnobsMidiController);
}

// The bundle declares no tempo parameters: whole, short or missing tempo
// payloads leave every value the host holds as it was.
TEST_F(StandaloneApplication, TempoMessagesOfAnySizeLeaveTheHostsValues)
{
    instance->Host().MirrorValues(instance->Controller());
    const std::map<Steinberg::Vst::ParamID, double> before = instance->Host().HostValues();
    ASSERT_FALSE(before.empty());
    const std::vector<char> whole = TempoBuffer(133.0f, 1);
    const std::vector<char> shortOfSync(whole.begin(), whole.begin() + 4);
    Listener().OnStandaloneHostMessage(3, whole.data(), whole.size());
    Listener().OnStandaloneHostMessage(3, shortOfSync.data(), shortOfSync.size());
    Listener().OnStandaloneHostMessage(3, nullptr, 5);
    Listener().OnStandaloneHostMessage(3, whole.data(), 0);
    EXPECT_EQ(ConsoleValue("MIDI Controller").rfind("MIDI Controller: ", 0), 0u) << "the instance still answers";
    EXPECT_EQ(instance->Host().HostValues(), before);
}

// Without an editor there is no popup to focus.
TEST_F(StandaloneApplication, FocusRequestWithoutAnEditorDoesNothing)
{
    RecordingStandaloneApp app;
    Notifier().AttachListener(&app);
    app.Take();
    Listener().OnStandaloneHostMessage(4, nullptr, 0);
    const char stray[] = "x";
    Listener().OnStandaloneHostMessage(4, stray, sizeof(stray));
    EXPECT_TRUE(app.Take().empty());
    EXPECT_EQ(ConsoleValue("MIDI Controller").rfind("MIDI Controller: ", 0), 0u);
}

// The application's own thread attaches, sends its messages and detaches:
// the receiver hears everything on the module's message thread, never on
// the application's, and the instance's state is only touched there.
TEST_F(StandaloneApplication, ThreadedApplicationMessagesAreHandledOnTheMessageThread)
{
    RecordingStandaloneApp app;
    std::thread::id applicationThread;
    std::thread application([&] {
        applicationThread = std::this_thread::get_id();
        for (int round = 0; round < 3; ++round)
        {
            Notifier().AttachListener(&app);
            const std::vector<char> port = PortBuffer(round == 2 ? "Generic 9 Knobs" : "Generic MIDI Controller", true);
            Listener().OnStandaloneHostMessage(0, port.data(), port.size());
            Listener().OnStandaloneHostMessage(1, port.data(), port.size());
            const std::vector<char> tempo = TempoBuffer(90.0f + static_cast<float>(round), 0);
            Listener().OnStandaloneHostMessage(3, tempo.data(), tempo.size());
            Listener().OnStandaloneHostMessage(4, nullptr, 0);
            Notifier().DetachListener();
        }
        Notifier().AttachListener(&app);
    });
    application.join();

    const std::vector<std::string> heard = app.Take();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "18 384000"), 4) << ::testing::PrintToString(heard);
    const std::vector<std::thread::id> threads = app.Threads();
    ASSERT_FALSE(threads.empty());
    for (const std::thread::id& thread : threads)
    {
        EXPECT_NE(thread, applicationThread);
        EXPECT_EQ(thread, threads.front()) << "one thread delivers them all";
    }
    EXPECT_EQ(ConsoleValue("MIDI Controller"), kNineKnobsMidiController) << "the last port opened";
}
