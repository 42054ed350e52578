#pragma once

// Adapter connections: a slot text "Name(arguments)" joins a signal and a slot
// of any two signatures through an AdapterCall, whose arguments are signal
// arguments by position ("$1" to "$3", of exactly the slot parameter's type)
// or literals of the slot parameter's type, read once at connection time.

#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

// ---- Invocation

// A function object of the signal's signature that calls its own copy of the
// slot's function. Slot parameter j takes signal argument argIndices[j] when
// that position exists in the signal and has exactly the parameter's type,
// otherwise literals[j]. Numbers are copied; strings are passed by reference
// (the signal's own string or the stored literal). Allocates nothing per call;
// an empty slot raises std::bad_function_call.
template <typename SignalSignature, typename SlotSignature>
struct AdapterCall;

template <typename... SignalArgs, typename... SlotArgs>
struct AdapterCall<void(SignalArgs...), void(SlotArgs...)>
{
    using Literals = std::tuple<std::decay_t<SlotArgs>...>;

    std::function<void(SlotArgs...)> slot;
    Literals literals;
    std::array<int32_t, sizeof...(SlotArgs)> argIndices{};

    void operator()(SignalArgs... args) const
    {
        Call(std::forward_as_tuple(args...), std::index_sequence_for<SlotArgs...>{});
    }

private:
    using SignalValues = std::tuple<std::decay_t<SignalArgs>...>;

    template <typename ArgsTuple, std::size_t... J>
    void Call(const ArgsTuple& signalArgs, std::index_sequence<J...>) const
    {
        slot(Pick<J, 0>(signalArgs)...);
    }

    // The argument of slot parameter J: the first signal position from K on of
    // the parameter's type that argIndices[J] names, else the literal.
    template <std::size_t J, std::size_t K, typename ArgsTuple>
    const std::tuple_element_t<J, Literals>& Pick(const ArgsTuple& signalArgs) const
    {
        if constexpr (K == sizeof...(SignalArgs)) {
            return std::get<J>(literals);
        } else if constexpr (std::is_same_v<std::tuple_element_t<K, SignalValues>, std::tuple_element_t<J, Literals>>) {
            if (argIndices[J] == static_cast<int32_t>(K + 1))
                return std::get<K>(signalArgs);
            return Pick<J, K + 1>(signalArgs);
        } else {
            return Pick<J, K + 1>(signalArgs);
        }
    }
};

// ---- Literal readers

// The type name in the readers' reports: "int", "float", "double", "string".
template <typename T>
constexpr std::string_view AdapterArgTypeName()
{
    if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else
        return "string";
}

// Literal of a slot parameter: a base-10 number (the rest of the token after
// the number is ignored) or a text between two single quotes or two back
// quotes, taken as it stands. The value is written only on success; a refusal
// is logged ("description", 4).
bool ReadAdapterLiteral(std::string_view token, int& value, uint64_t position, const std::string& slotName);
bool ReadAdapterLiteral(std::string_view token, float& value, uint64_t position, const std::string& slotName);
bool ReadAdapterLiteral(std::string_view token, double& value, uint64_t position, const std::string& slotName);
bool ReadAdapterLiteral(std::string_view token, std::string& value, uint64_t position, const std::string& slotName);

// Reads the token for slot parameter number position (from 1) of type T:
// exactly "$1", "$2" or "$3" takes that argument of a signal of
// SignalSignature, accepted only when it exists and has exactly the type T
// (signalArgIndex = n, value untouched); any other token is a literal
// (signalArgIndex = 0). A refusal answers false after one report
// ("description", 4); the names are for the reports only.
template <typename SignalSignature, typename T>
bool ReadAdapterArg(std::string_view token, T& value, int32_t& signalArgIndex, uint64_t position,
                    const std::string& signalName, const std::string& slotName)
{
    using Params = SignatureArgs<SignalSignature>;
    constexpr std::array<bool, 4> accepted = {false, Params::template IsOfType<T>(1), Params::template IsOfType<T>(2),
                                              Params::template IsOfType<T>(3)};
    signalArgIndex = 0;
    if (token.size() == 2 && token[0] == '$' && token[1] >= '1' && token[1] <= '3') {
        const auto n = static_cast<std::size_t>(token[1] - '0');
        if (n > Params::arity) {
            CLog::Log("description", 4, CLOG_HERE, "Can't connect argument ", token, " of signal ", signalName,
                      " to argument ", position, " of slot ", slotName, ": signal has ",
                      static_cast<uint64_t>(Params::arity), " arguments.");
            return false;
        }
        if (!accepted[n]) {
            CLog::Log("description", 4, CLOG_HERE, "Can't connect argument ", token, " of signal ", signalName,
                      " to argument ", position, " of slot ", slotName, ": not the same type");
            return false;
        }
        signalArgIndex = static_cast<int32_t>(n);
        return true;
    }
    return ReadAdapterLiteral(token, value, position, slotName);
}

// ---- Construction

// The adapter constructor of a slot signature, one member per signal
// signature: checks and reads the argument list, builds the AdapterCall and
// connects it through SignalConnector::ConnectTyped. Message thread.
template <typename SlotSignature>
class SignalAdapter;

template <typename... SlotArgs>
class SignalAdapter<void(SlotArgs...)>
{
public:
    using SlotSignature = void(SlotArgs...);
    using Literals = std::tuple<std::decay_t<SlotArgs>...>;
    using ArgIndices = std::array<int32_t, sizeof...(SlotArgs)>;

    // argumentText: the characters between the slot text's parentheses. True
    // when the adapter is connected; false after one report.
    template <typename SignalSignature>
    static bool ParseAdapterArgs(Signals* source, Slots* destination, const SignalSlotEntry& signal,
                                 const SignalSlotEntry& slot, std::string_view argumentText)
    {
        const std::string& slotName = slot.name;
        std::vector<std::string_view> tokens;
        std::string_view text = argumentText;
        if (!SignalConnector::TokenizeAdapterArgs(text, tokens, slotName))
            return false;
        std::function<SlotSignature> function;
        try {
            function = boost::any_cast<std::function<SlotSignature>>(slot.value);
        } catch (const boost::bad_any_cast& error) {
            SignalConnector::ReportBadEntry(signal, slot, error);
            return false;
        }
        // Refused here rather than at every emission of the signal.
        if (!function) {
            CLog::Log("internal", 4, "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ");
            return false;
        }
        Literals literals{};
        ArgIndices argIndices{};
        if (!ParseAdapterArgs<SignalSignature>(tokens, literals, argIndices, signal, slot))
            return false;
        AdapterCall<SignalSignature, SlotSignature> call{std::move(function), std::move(literals), argIndices};
        return SignalConnector::ConnectTyped<SignalSignature>(source, destination, signal, slot,
                                                              std::function<SignalSignature>(std::move(call)));
    }

    // One token per slot parameter, each read in order; the first refusal ends it.
    template <typename SignalSignature>
    static bool ParseAdapterArgs(const std::vector<std::string_view>& tokens, Literals& literals,
                                 ArgIndices& argIndices, const SignalSlotEntry& signal, const SignalSlotEntry& slot)
    {
        constexpr std::size_t expected = sizeof...(SlotArgs);
        if (tokens.size() != expected) {
            CLog::Log("description", 4, CLOG_HERE, "Bad number of arguments for slot ", slot.name, ". Expected ",
                      static_cast<uint64_t>(expected), ", got ", static_cast<uint64_t>(tokens.size()), ".");
            return false;
        }
        return ReadAll<SignalSignature>(tokens, literals, argIndices, signal, slot,
                                        std::index_sequence_for<SlotArgs...>{});
    }

private:
    template <typename SignalSignature, std::size_t... I>
    static bool ReadAll(const std::vector<std::string_view>& tokens, Literals& literals, ArgIndices& argIndices,
                        const SignalSlotEntry& signal, const SignalSlotEntry& slot, std::index_sequence<I...>)
    {
        return (ReadAdapterArg<SignalSignature, std::tuple_element_t<I, Literals>>(
                    tokens[I], std::get<I>(literals), argIndices[I], I + 1, signal.name, slot.name) &&
                ...);
    }
};

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
