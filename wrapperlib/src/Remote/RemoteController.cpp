/*
 * Takes a text line from a server session, carries it to the JUCE message thread, runs or
 * completes the command it names and sends the resulting text back. HandleMessage does the
 * crossing, OnMessage logs and turns exceptions into error texts, and ExecuteCommand splits the
 * line into words and looks the first one up in the command table. While a posted job runs, the
 * server thread sleeps on a gate that the job and the destructor both signal. The table is filled
 * before the server starts, because a message can arrive from then on.
 */
#include "wrapperlib/src/Remote/RemoteController.h"

#include "basictools/log/CLog.h"
#include "basictools/system/Containers.h"
#include "wrapperlib/src/actions/ParamBehaviourVocabulary.h"

#include <juce_events/juce_events.h>

#include <boost/tokenizer.hpp>

#include <cctype>
#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace Vellmar::WrapperLib {

namespace {
constexpr std::string_view kConsoleLogCategory = "remote";
const std::string kAutocompletionError = "Error: internal autocompletion error.";

std::string NotFoundReply(const std::string& name)
{
    return "Error: command '" + name + "' not found. Type 'help' for a list of commands.";
}

// Only the space counts; a line of spaces only stays as it is.
std::string TrimSpaces(const std::string& line)
{
    // Outer spaces have to go before the split, since the tokenizer makes an empty word of each
    // extra separator: " get" would give "" and "get", and the command name would be empty.
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos)
        return line;
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

} // namespace

const std::string& RemoteController::Tokens::Get(size_t index) const
{
    // Static, so the returned reference stays valid; a reference to a real word lasts only as long
    // as the token list is unchanged.
    static const std::string kNoWord;
    return index < size() ? (*this)[index] : kNoWord;
}

bool RemoteController::ByteOrder::operator()(const std::string& a, const std::string& b) const
{
    // Compared as unsigned, a UTF-8 byte such as 0xC3 sorts after 'z' (0x7A) even where char is
    // signed.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

bool RemoteController::CaseInsensitiveOrder::operator()(const std::string& a, const std::string& b) const
{
    // Names that differ only in case count as equal, so a NameSet keeps the first of "Cutoff" and
    // "cutoff". The cast matters: std::tolower is undefined for negative values other than EOF.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

RemoteController::RemoteController(BaseController* owner, const std::string& serverName)
    : controller(owner), server(serverName)
{
    RegisterCommands();
    server.SetThreadName("Remote console");
    server.Start([this](std::shared_ptr<IPC::IMessageServer::Session> session, const std::string& message,
                        bool replyExpected) { HandleMessage(std::move(session), message, replyExpected); });
}

RemoteController::~RemoteController()
{
    {
        std::lock_guard lock(paramNamesMutex);
        for (NameSet& names : paramNames)
            names.clear();
    }
    noteNames.clear();
    // A server thread waiting for the message thread (this one) gives up
    // before the server is stopped and waited for.
    {
        std::lock_guard lock(gate->mutex);
        // Set under the mutex, so a waiter that has just found the flag false is already asleep
        // when the notification comes and cannot miss it.
        gate->stopping = true;
    }
    gate->changed.notify_all();
    server.Stop();
}

// ---- Messages

void RemoteController::HandleMessage(std::shared_ptr<IPC::IMessageServer::Session> session,
                                     const std::string& message, bool replyExpected)
{
    if (controller == nullptr)
        return;
    // Creating the manager here would make the server thread JUCE's message thread.
    juce::MessageManager* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
    {
        if (replyExpected)
            session->Reply("Error: Can't execute command: message manager not created.");
        return;
    }

    std::string result;
    // Posting from the message thread and then waiting would block the very thread that has to run
    // the job.
    if (messageManager->isThisTheMessageThread())
        OnMessage(message, result, *this);
    else
    {
        struct Request
        {
            std::string result;
            bool done = false;
        };
        // Shared by the job and the waiter, because a stop can end the wait while the job is still
        // queued.
        auto request = std::make_shared<Request>();
        // The job holds its own reference to the gate: it may run after the console is destroyed,
        // and must read the stop flag before it touches this.
        std::shared_ptr<RequestGate> requestGate = gate;
        std::function<void()> job = [this, request, requestGate, message] {
            {
                std::lock_guard lock(requestGate->mutex);
                if (requestGate->stopping)
                    return; // the console is going or gone
            }
            // The console is destroyed on this thread only, so it lives while this runs.
            std::string text;
            OnMessage(message, text, *this);
            {
                std::lock_guard lock(requestGate->mutex);
                // Text and flag change under one lock, so a waiter that sees done also sees the
                // whole text.
                request->result = std::move(text);
                request->done = true;
            }
            requestGate->changed.notify_all();
        };
        // A message manager that is quitting takes no more calls: nothing
        // would end the wait for this one.
        const bool posted = postToMessageThread ? postToMessageThread(std::move(job))
                                                : juce::MessageManager::callAsync(std::move(job));
        if (!posted)
        {
            CLog::Log(kConsoleLogCategory, 4, "The command could not be posted to the message thread:\n", message);
            if (replyExpected)
                session->Reply(kNotPostedError);
            return;
        }
        std::unique_lock lock(requestGate->mutex);
        ++waitingRequests;
        // The predicate is tested before sleeping, so a job that finished before this line is not
        // missed. If the request is done and the console is stopping as well, the reply still goes
        // out.
        requestGate->changed.wait(lock, [&] { return request->done || requestGate->stopping; });
        --waitingRequests;
        if (!request->done)
            return; // dropped by the stop, unanswered
        result = std::move(request->result);
    }
    if (replyExpected)
        session->Reply(result);
}

void RemoteController::OnMessage(const std::string& message, std::string& result, RemoteController& console)
{
    CLog::Log(kConsoleLogCategory, 1, "Received:\n", message);
    try
    {
        // An exception that escaped here would leave the posted job before it sets done, and the
        // server thread would keep waiting.
        result = console.ExecuteCommand(message);
    }
    catch (const std::exception& exception)
    {
        result = std::string("Error: ") + exception.what();
    }
    CLog::Log(kConsoleLogCategory, 0, "Replied:\n", result);
}

// ---- Dispatch

std::string RemoteController::ExecuteCommand(const std::string& line)
{
    const std::string trimmed = TrimSpaces(line);
    Tokens tokens;
    try
    {
        using Separator = boost::escaped_list_separator<char>;
        // Backslash escapes, space separates, double quotes group. A backslash may precede only n,
        // a quote, a space or another backslash; others throw, so a path's backslashes must be
        // doubled.
        const boost::tokenizer<Separator> words(trimmed, Separator('\\', ' ', '"'));
        for (const std::string& word : words)
            tokens.push_back(word);
    }
    catch (const boost::escaped_list_error& error)
    {
        return std::string("Error: can't parse command: ") + error.what();
    }
    if (tokens.empty())
        return "Error: empty command";

    // Completion example: "get Cut --complete 1" becomes the words "get" and "Cut" with index 1,
    // which asks for candidates for "Cut".
    std::optional<unsigned> completeIndex;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        if (tokens[i] != "--complete")
            continue;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
        if (i >= tokens.size())
            return kAutocompletionError;
        // The bound counts the index word itself.
        const std::optional<long> index = ParseLeadingInt(tokens[i]);
        // An index one past the last word is allowed and means a new, empty word: "get --complete
        // 1" leaves one word and completes word 1. With two words counted here, 2 still passes and
        // 3 is an error.
        if (!index || *index < 0 || static_cast<size_t>(*index) > tokens.size())
            return kAutocompletionError;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
        completeIndex = static_cast<unsigned>(*index);
        break;
    }

    // Command names need no controller, and "--complete 0" alone leaves no words, so Get supplies
    // an empty prefix that matches every name.
    if (completeIndex && *completeIndex == 0)
        return CompleteCommandName(tokens.Get(0));
    // From here on a failed completion replies with empty text, since the client would read an
    // error message as a candidate.
    if (controller == nullptr)
        return completeIndex ? std::string() : "Error: no access to controller.";
    const std::string& name = tokens.Get(0);
    // The lookup is case-sensitive although completion is not: "GET" completes to "get" but does
    // not run it.
    const auto found = commands.find(name);
    if (found == commands.end())
        return completeIndex ? std::string() : NotFoundReply(name);
    const Command& command = found->second;
    if (completeIndex)
        return command.complete ? command.complete(tokens, *completeIndex) : std::string();
    if (!command.execute)
        return "Error: Command '" + name + "' not implemented.";
    return command.execute(tokens);
}

const RemoteController::Command& RemoteController::GetCommand(const std::string& name) const
{
    const auto found = commands.find(name);
    if (found == commands.end())
        throw std::out_of_range("Command " + name + " not found.");
    return found->second;
}

// ---- Completion and help

std::string RemoteController::CompleteCommandName(const std::string& prefix) const
{
    std::vector<std::string> names;
    names.reserve(commands.size());
    for (const auto& entry : commands)
        names.push_back(entry.first);
    return CompleteFromList(prefix, names, false);
}

std::string RemoteController::CompleteFromList(const std::string& prefix, const std::vector<std::string>& candidates,
                                               bool allWhenNoMatch)
{
    std::vector<std::string> kept;
    for (const std::string& candidate : candidates)
    {
        // Skipping shorter candidates keeps candidate[i] in range below. An empty prefix keeps
        // every candidate.
        if (candidate.size() < prefix.size())
            continue;
        bool matches = true;
        for (size_t i = 0; i < prefix.size() && matches; ++i)
            matches = std::tolower(static_cast<unsigned char>(candidate[i]))
                      == std::tolower(static_cast<unsigned char>(prefix[i]));
        if (matches)
            kept.push_back(candidate);
    }
    if (kept.empty() && allWhenNoMatch)
        kept = candidates;
    return stlutils::join("\n", kept.begin(), kept.end());
}

std::string RemoteController::CompleteHelp(const Tokens& tokens, unsigned index)
{
    if (index == 1 && !tokens.Get(0).empty())
        return CompleteCommandName(tokens.Get(1));
    return {};
}

std::string RemoteController::Help(const Tokens& tokens)
{
    return GetHelp(tokens.Get(1));
}

std::string RemoteController::GetHelp(const std::string& name) const
{
    if (name.empty())
    {
        std::string text = "Available commands: (type 'help <command>' for more info)\n    ";
        bool first = true;
        for (const auto& [commandName, command] : commands)
        {
            text += (first ? "" : "\n    ") + command.usage + "\n        " + command.help;
            first = false;
        }
        return text;
    }
    const auto found = commands.find(name);
    if (found == commands.end())
        return NotFoundReply(name);
    // Details are appended unchanged, so their indentation and final line break come from the
    // command table.
    return found->second.usage + "\n    " + found->second.help + "\n" + found->second.details;
}

// ---- Signals, shared state

bool RemoteController::CreateSignal(const std::string& key)
{
    // One key is served, the signal without arguments; other keys are refused.
    if (key != std::string(BehaviourVocabulary::kInternalPreActionPrefix) + "void")
        return false;
    // The registry keeps the first signal of a name: a replaced one would dangle there.
    if (preActionSignal)
        return true;
    preActionSignal = std::make_unique<DuveZezorizIdo::DeclarativeUI::Signal<void()>>();
    RegisterSignal(key, preActionSignal.get());
    return true;
}

void RemoteController::ClearParamNames(size_t slot)
{
    std::lock_guard lock(paramNamesMutex);
    paramNames.at(slot).clear();
    // Reset together with the names under one lock; otherwise the emptied set would still count as
    // filled.
    paramNamesFilled.at(slot) = false;
}

void RemoteController::SetNoteSounding(int note, bool sounding)
{
    if (note < 0 || note > 127)
        return;
    // Two 64-bit words cover the 128 notes: note 60 is bit 60 of word 0, note 100 is bit 36 of
    // word 1. The 64-bit one is needed because shifting an int that far is undefined.
    const uint64_t bit = uint64_t{1} << (note % 64);
    std::atomic<uint64_t>& word = soundingNotes[static_cast<size_t>(note / 64)];
    if (sounding)
        word.fetch_or(bit, std::memory_order_relaxed);
    else
        word.fetch_and(~bit, std::memory_order_relaxed);
}

bool RemoteController::IsNoteSounding(int note) const
{
    if (note < 0 || note > 127)
        return false;
    return (soundingNotes[static_cast<size_t>(note / 64)].load(std::memory_order_relaxed) >> (note % 64)) & 1u;
}

} // namespace Vellmar::WrapperLib
