#pragma once

#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "wrapperlib/src/ipc/IPCServer.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class PresetBrowserController;
class SmartComponent;
class UIBuilder;
}

namespace Vellmar::WrapperLib {

class BaseController;
struct ParamDescriptor;

// The text command console of an instance: a local client sends one command
// line per message on the socket named after the server name and gets the
// reply text. Every command runs on the JUCE message thread. Created by the
// controller core when a standalone application asks for it, never in a host.
class RemoteController : public DuveZezorizIdo::DeclarativeUI::Signals
{
public:
    // The words of one command line; Get past the end is the empty text.
    struct Tokens : std::vector<std::string>
    {
        using std::vector<std::string>::vector;
        const std::string& Get(size_t index) const;
    };

    struct Command
    {
        std::string usage;
        std::string help;
        std::string details;
        // Empty: not implemented.
        std::function<std::string(const Tokens&)> execute;
        // Candidates of the word at the index, separated by "\n"; may be empty.
        std::function<std::string(const Tokens&, unsigned)> complete;
    };

    // Byte order of the names (unsigned bytes; a prefix before its extensions).
    struct ByteOrder
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    struct CaseInsensitiveOrder
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using NameSet = std::set<std::string, CaseInsensitiveOrder>;

    // Message thread. Starts serving at once; a server that cannot listen
    // leaves the console without clients (logged).
    RemoteController(BaseController* controller, const std::string& serverName);
    // Message thread. Requests not yet run are dropped unanswered; waits for
    // the server thread.
    ~RemoteController() override;

    // Message thread: parses and runs one command line.
    std::string ExecuteCommand(const std::string& line);
    // Server thread: runs the message on the message thread and replies; a
    // message that cannot be posted there gets kNotPostedError.
    void HandleMessage(std::shared_ptr<IPC::IMessageServer::Session> session, const std::string& message,
                       bool replyExpected);
    // Message thread: the logged execution of one message.
    static void OnMessage(const std::string& message, std::string& result, RemoteController& console);

    // Throws std::out_of_range "Command <name> not found." for an unknown name.
    const Command& GetCommand(const std::string& name) const;
    std::string CompleteCommandName(const std::string& prefix) const;
    static std::string CompleteFromList(const std::string& prefix, const std::vector<std::string>& candidates,
                                        bool allWhenNoMatch);
    std::string GetHelp(const std::string& name) const;
    std::string Help(const Tokens& tokens);
    std::string CompleteHelp(const Tokens& tokens, unsigned index);

    bool CreateSignal(const std::string& key) override;

    // Parameter commands (RemoteControllerParams.cpp), message thread.
    std::string SetParameters(const Tokens& tokens);
    std::string SetParameterFromText(size_t slot, const std::string& name, const std::string& text);
    std::string GetParameters(const Tokens& tokens);
    std::string GetParameterText(size_t slot, const std::string& name);
    std::string CompleteSetWord(const Tokens& tokens, unsigned index);
    std::string CompleteGetWord(const Tokens& tokens, unsigned index);
    std::string CompleteParameterName(size_t slot, const std::string& prefix);
    std::string DescribeParameterValues(size_t slot, const std::string& name);
    // show_macro (RemoteControllerMacros.cpp), message thread.
    std::string ShowMacro(const Tokens& tokens);
    std::string CompleteShowMacro(const Tokens& tokens, unsigned index);
    void PrintMappingTree(std::string& text, uint32_t id, int depth, const std::string& prefix);
    std::vector<std::string> GetMacroParameterNames();
    // The name of an id; "_Slot<n>_<name>" outside the main slot.
    std::string GetParameterName(uint32_t id);
    // MIDI commands (RemoteControllerMidi.cpp), message thread. Without an
    // attached standalone host nothing is sent.
    std::string Cc(const Tokens& tokens);
    std::string SendControlChanges(const Tokens& tokens);
    std::string CompleteCc(const Tokens& tokens, unsigned index);
    std::string Note(const Tokens& tokens);
    std::string SendNotes(const Tokens& tokens);
    std::string CompleteNote(const Tokens& tokens, unsigned index);
    std::string Midi(const Tokens& tokens);
    std::string SendMidiHex(std::string text);
    // Hands the messages over one by one; stops at the first malformed one.
    std::string SendMidiBytes(const std::vector<uint8_t>& bytes);
    // 0..min(maximum, 127); std::logic_error when unreadable or out of range.
    static uint8_t ReadMidiNumber(const std::string& text, uint8_t maximum);
    // Preset commands (RemoteControllerPresets.cpp), message thread.
    std::string StepPreset(const Tokens& tokens);
    std::string Load(const Tokens& tokens);
    // slot: 0 main, 1 and 2 the parts; empty bank and instrument match any.
    std::string LoadPresetByName(size_t slot, const std::string& name, const std::string& bank,
                                 const std::string& instrument);
    // Words 1 to 3 of load: the presets, banks and instruments that fit the other words.
    std::string CompleteLoadWord(const Tokens& tokens, unsigned index);
    std::string CompletePresetName(const std::string& prefix, const std::string& bank, const std::string& instrument);
    std::string CompleteBankName(const std::string& name, const std::string& prefix, const std::string& instrument);
    std::string CompleteInstrumentName(const std::string& name, const std::string& bank, const std::string& prefix);
    std::string List(const Tokens& tokens);
    std::string ListPresets(const Tokens& tokens);
    // One line per preset: "name" "bank" "instrument". factoryFilter 0 factory
    // only, 1 user only, 2 all; instrument 0 takes each of the browser's.
    std::string ListPresetsText(int32_t factoryFilter, const std::string& bank, uint32_t instrument);
    std::string Import(const Tokens& tokens);
    // A playlist archive, a SysEx file or a preset or bank file, by extension.
    std::string ImportFile(const std::string& path);
    std::string Export(const Tokens& tokens);
    std::string ExportBank(const std::string& bank, const std::string& path);
    std::string Save(const Tokens& tokens);
    std::string SaveAs(const Tokens& tokens);
    std::string IsLoadingPreset(const Tokens& tokens);
    std::string SetSmoothPresetTransition(const Tokens& tokens);
    std::string GetPreset(const Tokens& tokens);
    std::string GetPresetText(size_t slot);
    std::string SaveTo(const Tokens& tokens);
    std::string DeleteBank(const Tokens& tokens);
    // logs and noteplayed (RemoteControllerMidi.cpp), message thread.
    std::string Logs(const Tokens& tokens);
    std::string NotePlayed(const Tokens& tokens);
    // perf (RemoteControllerPerf.cpp), message thread.
    std::string Perf(const Tokens& tokens);
    // Editor commands (RemoteControllerUI.cpp), message thread: they act on
    // the main editor's components by name, through their own handlers.
    std::string Signal(const Tokens& tokens);
    std::string SendSignal(const std::string& slotName, const std::string& componentName);
    // Connects the console's signal of the key to the slot, emits it once, disconnects.
    bool ConnectAndEmit(const std::string& key, const std::string& slotName,
                        DuveZezorizIdo::DeclarativeUI::Slots* destination);
    std::string Mouse(const Tokens& tokens);
    std::string Click(const Tokens& tokens);
    DuveZezorizIdo::SmartComponent* FindComponent(const std::string& name) const;
    // Null replies the missing-component error.
    std::string SimulateClick(DuveZezorizIdo::SmartComponent* component);
    std::string ClickSmartFilled(const std::string& name, const std::string& indexText);
    std::string ClickSmartFilledChild(const std::string& name, const std::string& indexText);
    std::string DebugRepaint(const Tokens& tokens);
    std::string CompleteDebugRepaint(const Tokens& tokens, unsigned index);

    // The edit source of the console's edits.
    static constexpr int32_t kConsoleEditSource = 2;
    static constexpr const char* kNotPostedError = "Error: Can't execute command: message manager stopped.";

    // Seam, set before a request arrives; empty: juce::MessageManager::callAsync.
    // Posts the call to the message thread; false when it was not posted.
    std::function<bool(std::function<void()>)> postToMessageThread;

    // Completion names of a slot (0 main, 1 and 2 the parts). The controller
    // core empties a slot's set when it replaces that slot's processor, also
    // on the preset loader's thread: every use holds the lock.
    void ClearParamNames(size_t slot);
    template <typename Function>
    auto WithParamNames(size_t slot, Function&& function)
    {
        std::lock_guard lock(paramNamesMutex);
        return function(paramNames.at(slot));
    }

    // The notes the engine reports sounding; any thread, lock-free.
    void SetNoteSounding(int note, bool sounding);
    bool IsNoteSounding(int note) const;

    // Requests the server thread is waiting on the message thread to run; any thread.
    int GetWaitingRequestCount() const { return waitingRequests.load(); }

    IPC::IPCServer& GetServer() { return server; }
    BaseController* GetController() const { return controller; }

private:
    // Shared with the requests posted to the message thread, which may
    // outlive the console: once stopping is set they neither run nor are waited for.
    struct RequestGate
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool stopping = false;
    };

    void RegisterCommands();
    bool HasStandaloneHost() const;
    // The main editor's builder; null while no editor is built.
    DuveZezorizIdo::UIBuilder* EditorBuilder() const;
    // Throws std::runtime_error while the preset manager has no browser.
    DuveZezorizIdo::PresetBrowserController& Browser() const;
    std::string UsageError(const Tokens& tokens) const;
    // Leading blanks, a sign and digits (the rest ignored); none without a
    // digit there or outside the 32-bit range.
    static std::optional<long> ParseLeadingInt(const std::string& word);
    uint32_t SlotInstrument(size_t slot) const;
    // The full id of a name in a slot (slot 0 also takes "_Slot<n>_" names).
    std::optional<uint32_t> ResolveParameter(size_t slot, const std::string& name) const;
    const ParamDescriptor& DescriptorOf(size_t slot, uint32_t id) const;

    std::unique_ptr<DuveZezorizIdo::DeclarativeUI::Signal<void()>> preActionSignal;
    std::map<std::string, Command, ByteOrder> commands;
    BaseController* const controller;
    std::shared_ptr<RequestGate> gate = std::make_shared<RequestGate>();
    std::atomic<int> waitingRequests{0};
    IPC::IPCServer server;
    std::mutex paramNamesMutex;
    std::array<NameSet, 3> paramNames;
    std::array<bool, 3> paramNamesFilled{}; // a slot's set is filled once, even when it stays empty
    std::unordered_map<std::string, int> noteNames;
    std::array<std::atomic<uint64_t>, 2> soundingNotes{};
};

} // namespace Vellmar::WrapperLib
