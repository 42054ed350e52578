#pragma once

// An object with a signal "S<n>" and a recording slot "P<n>" of every
// signature n, and the log reports of one category, for the signal tests.

#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/testing/TestSupport.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI::signaltest {

// The value an emission gives signal argument position (from 1) of type T.
template <typename T>
T ArgValue(std::size_t position)
{
    if constexpr (std::is_same_v<T, int>)
        return 10 + static_cast<int>(position);
    else if constexpr (std::is_same_v<T, float>)
        return static_cast<float>(position) + 0.5f;
    else if constexpr (std::is_same_v<T, double>)
        return static_cast<double>(position) + 0.25;
    else
        return "s" + std::to_string(position);
}

template <typename T>
std::string Show(const T& value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// A slot function that journals "<name>(a1,a2,...)".
template <typename Signature>
struct Recorder;
template <typename... Args>
struct Recorder<void(Args...)>
{
    static std::function<void(Args...)> Make(std::string name, std::vector<std::string>& journal)
    {
        return [name, &journal](Args... args) {
            std::string text = name + "(";
            ((text += Show(args) + ","), ...);
            if (text.back() == ',')
                text.pop_back();
            journal.push_back(text + ")");
        };
    }
};

template <typename Signature>
struct Emitter;
template <typename... Args>
struct Emitter<void(Args...)>
{
    static void Emit(Signal<void(Args...)>& signal) { Emit(signal, std::index_sequence_for<Args...>{}); }
    template <std::size_t... K>
    static void Emit(Signal<void(Args...)>& signal, std::index_sequence<K...>)
    {
        signal(ArgValue<std::decay_t<Args>>(K + 1)...);
    }
};

// Signals "S0".."S12" and recording slots "P0".."P12", each of the signature
// of its number; names the creation hooks are asked for are counted.
class Board : public Signals, public Slots
{
public:
    Board()
    {
        for (int32_t type = 0; type < kSignatureCount; ++type)
            SignalConnector::CallWithSignature(type, [this, type](auto tag) {
                using Signature = typename decltype(tag)::type;
                auto signal = std::make_shared<Signal<Signature>>();
                RegisterSignal("S" + std::to_string(type), signal.get());
                RegisterSlot<Signature>("P" + std::to_string(type),
                                        Recorder<Signature>::Make("P" + std::to_string(type), journal));
                owned.push_back(signal);
                return true;
            });
    }

    template <typename Signature>
    Signal<Signature>& Get(int32_t type)
    {
        return *static_cast<Signal<Signature>*>(owned.at(static_cast<std::size_t>(type)).get());
    }
    // Raises "S<type>" with ArgValue arguments.
    void Emit(int32_t type)
    {
        SignalConnector::CallWithSignature(type, [this, type](auto tag) {
            using Signature = typename decltype(tag)::type;
            Emitter<Signature>::Emit(Get<Signature>(type));
            return true;
        });
    }

    bool CreateSignal(const std::string& name) override
    {
        askedSignals.push_back(name);
        return false;
    }
    bool CreateSlot(const std::string& name) override
    {
        askedSlots.push_back(name);
        return false;
    }

    std::vector<std::string> journal;
    std::vector<std::string> askedSignals;
    std::vector<std::string> askedSlots;

private:
    std::vector<std::shared_ptr<void>> owned;
};

// The log switched on for the signal categories; the messages of one category.
class Reports
{
public:
    Reports() : capture("description debug\ninternal debug\n") {}
    static bool Active() { return testsupport::LogCapture::Active("description", 4); }

    // The message parts of the lines of the category at the level, in order.
    std::vector<std::string> Of(const std::string& category, int level) const
    {
        std::vector<std::string> messages;
        for (const std::string& line : capture.Matching(level, " | " + category + " ")) {
            std::size_t at = 0;
            for (int field = 0; field < 4 && at != std::string::npos; ++field)
                at = line.find(" | ", at + 1);
            if (at == std::string::npos)
                continue;
            std::string message = line.substr(at + 3);
            if (!message.empty() && message.back() == '\n')
                message.pop_back();
            messages.push_back(message);
        }
        return messages;
    }
    // The description errors with their location prefix removed.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> messages = Of("description", 4);
        for (std::string& message : messages)
            message = WithoutLocation(message);
        return messages;
    }
    static std::string WithoutLocation(const std::string& message)
    {
        const std::size_t close = message.find("] ");
        const std::size_t open = message.find(" [");
        if (open == std::string::npos || close == std::string::npos || close < open || message.find(':') > open)
            return message;
        return message.substr(close + 2);
    }

private:
    testsupport::LogCapture capture;
};

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI::signaltest
