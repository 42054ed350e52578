#pragma once

#include "basictools/log/CLog.h"

#include <boost/any.hpp>
#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class SmartComponent;
}

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

// ---- Signatures

// The number of one of the thirteen signatures a signal or slot may have. Every
// signature returns nothing; strings are passed as const std::string&.
// e_void_bytes names no signature: nothing is registered with it.
enum SignalType : int32_t
{
    e_void_void = 0,
    e_void_int = 1,
    e_void_int_int = 2,
    e_void_int_int_int = 3,
    e_void_int_float = 4,
    e_void_string = 5,
    e_void_string_string = 6,
    e_void_string_int = 7,
    e_void_string_int_int = 8,
    e_void_double = 9,
    e_void_double_double = 10,
    e_void_double_int = 11,
    e_void_string_double = 12,
    e_void_bytes = 13,
};

inline constexpr int32_t kSignatureCount = 13;

// Indexed by SignalType; 14 entries, the last one belonging to no signature.
inline constexpr std::string_view SignalTypeNames[14] = {
    "e_void_void",          "e_void_int",           "e_void_int_int",       "e_void_int_int_int",    "e_void_int_float",
    "e_void_string",        "e_void_string_string", "e_void_string_int",    "e_void_string_int_int", "e_void_double",
    "e_void_double_double", "e_void_double_int",    "e_void_string_double", "e_void_bytes",
};

template <SignalType Type>
struct SignatureOf;
// clang-format off
template <> struct SignatureOf<e_void_void> { using type = void(); };
template <> struct SignatureOf<e_void_int> { using type = void(int); };
template <> struct SignatureOf<e_void_int_int> { using type = void(int, int); };
template <> struct SignatureOf<e_void_int_int_int> { using type = void(int, int, int); };
template <> struct SignatureOf<e_void_int_float> { using type = void(int, float); };
template <> struct SignatureOf<e_void_string> { using type = void(const std::string&); };
template <> struct SignatureOf<e_void_string_string> { using type = void(const std::string&, const std::string&); };
template <> struct SignatureOf<e_void_string_int> { using type = void(const std::string&, int); };
template <> struct SignatureOf<e_void_string_int_int> { using type = void(const std::string&, int, int); };
template <> struct SignatureOf<e_void_double> { using type = void(double); };
template <> struct SignatureOf<e_void_double_double> { using type = void(double, double); };
template <> struct SignatureOf<e_void_double_int> { using type = void(double, int); };
template <> struct SignatureOf<e_void_string_double> { using type = void(const std::string&, double); };
// clang-format on

template <SignalType Type>
using SignatureOfT = typename SignatureOf<Type>::type;

// The SignalType of a signature (one of the thirteen only).
template <typename Signature>
struct SignalTypeOf;
template <typename... Args>
struct SignalTypeOf<void(Args...)>
{
private:
    template <int32_t Index>
    static constexpr SignalType Find()
    {
        if constexpr (Index == kSignatureCount) {
            static_assert(Index != kSignatureCount, "not one of the thirteen signatures");
            return e_void_bytes;
        } else if constexpr (std::is_same_v<SignatureOfT<static_cast<SignalType>(Index)>, void(Args...)>) {
            return static_cast<SignalType>(Index);
        } else {
            return Find<Index + 1>();
        }
    }

public:
    static constexpr SignalType value = Find<0>();
};

// The value types of a signature's parameters (std::string for const std::string&).
template <typename Signature>
struct SignatureArgs;
template <typename... Args>
struct SignatureArgs<void(Args...)>
{
    using Values = std::tuple<std::decay_t<Args>...>;
    static constexpr std::size_t arity = sizeof...(Args);
    template <std::size_t Position> // counted from 1
    using At = std::tuple_element_t<Position - 1, Values>;
    // Whether argument position (from 1) exists and has exactly the type T.
    template <typename T>
    static constexpr bool IsOfType(std::size_t position)
    {
        constexpr bool same[] = {false, std::is_same_v<std::decay_t<Args>, T>...};
        return position >= 1 && position <= arity && same[position];
    }
};

// Carries a signature as a value, for the generic operations of CallWithSignature.
template <typename Signature>
struct SignatureTag
{
    using type = Signature;
};

template <typename Signature>
using Signal = boost::signals2::signal<Signature>;

// ---- Registries

// One registered signal or slot. In a Signals registry `value` holds a
// Signal<Sig>*, in a Slots registry a std::function<Sig>, Sig being the
// signature `type` stands for.
struct SignalSlotEntry
{
    std::string name;
    SignalType type = e_void_void;
    boost::any value;
};

class Signals;
class Slots;

// One recorded connection: ordered by source, signal name, destination, slot name.
struct ConnectionKey
{
    const Signals* source = nullptr;
    std::string signalName;
    const Slots* destination = nullptr;
    std::string slotName;

    friend bool operator<(const ConnectionKey& a, const ConnectionKey& b)
    {
        const std::less<const void*> before;
        if (a.source != b.source)
            return before(a.source, b.source);
        if (const int order = a.signalName.compare(b.signalName); order != 0)
            return order < 0;
        if (a.destination != b.destination)
            return before(a.destination, b.destination);
        return a.slotName < b.slotName;
    }
};

namespace detail {
// 64-bit FNV-1a over the name's bytes; looks up by a borrowed text.
struct NameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept
    {
        uint64_t hash = 14695981039346656037ull;
        for (const char c : name) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        return static_cast<std::size_t>(hash);
    }
};
struct NameEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};
using EntryMap = std::unordered_map<std::string, SignalSlotEntry, NameHash, NameEqual>;
} // namespace detail

// Asked by a SmartComponent for the names its own hooks do not know. Each
// answers true when it has registered the name in the component's registry.
class IRegisterSignalSlotListener
{
public:
    virtual bool CreateSignalFor(SmartComponent* component, const std::string& name) = 0;
    virtual bool CreateSlotFor(SmartComponent* component, const std::string& name) = 0;

protected:
    ~IRegisterSignalSlotListener() = default;
};

// The named signals an object raises. The registry never owns a signal object;
// the owner keeps it as long as the name may be used. Names are exact and the
// first registration of a name wins; entries are never removed. Message thread.
class Signals
{
public:
    using ConnectionTable = std::map<ConnectionKey, boost::signals2::connection>;

    Signals() = default;
    // Drops the connection handles (disconnecting nothing), then the entries.
    virtual ~Signals() = default;
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;

    // Lazy creation hook, called by GetSignal for an unregistered name: an
    // override that knows the name registers exactly that name and answers
    // true. The base knows no name.
    virtual bool CreateSignal(const std::string& name);

    // A name registered already keeps its first signal (logged, "internal" 3).
    template <typename Signature>
    void RegisterSignal(std::string_view name, Signal<Signature>* signal)
    {
        if (entries.find(name) != entries.end()) {
            CLog::Log("internal", 3, "[RegisterSignal] signal is registered for the second time : ", name);
            return;
        }
        entries.emplace(std::string(name),
                        SignalSlotEntry{std::string(name), SignalTypeOf<Signature>::value, boost::any(signal)});
    }

    // Copies the entry into out, creating it through CreateSignal when absent;
    // false (logged, out untouched) when it is neither registered nor creatable.
    bool GetSignal(const std::string& name, SignalSlotEntry& out);

    // The signal of that name when it has exactly that signature, else null.
    template <typename Signature>
    Signal<Signature>* GetSignalAs(const std::string& name)
    {
        SignalSlotEntry entry;
        if (!GetSignal(name, entry) || entry.type != SignalTypeOf<Signature>::value)
            return nullptr;
        return boost::any_cast<Signal<Signature>*>(entry.value);
    }

    // The connections made from this object's signals by SignalConnector; a
    // handle may be dead (no longer connected).
    const ConnectionTable& GetConnections() const { return connections; }

private:
    friend class SignalConnector;

    detail::EntryMap entries;
    ConnectionTable connections; // written by SignalConnector only
};

// The named actions an object accepts; each entry owns its copy of the
// function. Names are exact and the first registration of a name wins;
// entries are never removed. Message thread.
class Slots
{
public:
    Slots() = default;
    // Disconnects every connection SignalConnector made to these slots, so no
    // signal calls a function of the destroyed object afterwards.
    virtual ~Slots() { DisconnectAll(); }
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;

    // Lazy creation hook, as Signals::CreateSignal.
    virtual bool CreateSlot(const std::string& name);

    // A name registered already keeps its first function (logged, "internal" 3).
    // The stored function reports what the body raises (ReportSlotFailure)
    // instead of letting it reach the emitter, often a JUCE or host callback.
    template <typename Signature>
    void RegisterSlot(std::string_view name, const std::function<Signature>& slot)
    {
        SignalSlotEntry entry{std::string(name), SignalTypeOf<Signature>::value,
                              boost::any(Guard(std::string(name), slot))};
        if (!entries.emplace(entry.name, std::move(entry)).second)
            CLog::Log("internal", 3, "[RegisterSlot] slot is registered for the second time : ", name);
    }

    // Logs ("gui", 4) that the slot failed with what.
    virtual void ReportSlotFailure(std::string_view slot, std::string_view what) const;

    // Copies the entry (and with it the function) into out, creating it
    // through CreateSlot when absent; false (logged, out untouched) otherwise.
    bool GetSlot(const std::string& name, SignalSlotEntry& out);

    // A copy of the slot of that name when it has exactly that signature, else none.
    template <typename Signature>
    std::optional<std::function<Signature>> GetSlotAs(const std::string& name)
    {
        SignalSlotEntry entry;
        if (!GetSlot(name, entry) || entry.type != SignalTypeOf<Signature>::value)
            return std::nullopt;
        return boost::any_cast<std::function<Signature>>(entry.value);
    }

    // Whether a slot of exactly that name is registered, without asking the
    // creation hook.
    bool HasRegisteredSlot(std::string_view name) const { return entries.find(name) != entries.end(); }

    // Disconnects every connection made to these slots (the sources' tables
    // keep their entries, now dead). An owner whose slot functions use its own
    // members calls it before those members go.
    void DisconnectAll();

private:
    void KeepIncoming(const boost::signals2::connection& connection);

    template <typename... Args>
    std::function<void(Args...)> Guard(std::string name, std::function<void(Args...)> body) const
    {
        if (!body)
            return body; // an empty function stays recognisable as one
        return [this, name = std::move(name), body = std::move(body)](Args... args) {
            try {
                body(args...);
            } catch (const std::exception& error) {
                ReportSlotFailure(name, error.what());
            } catch (...) {
                ReportSlotFailure(name, "unknown exception");
            }
        };
    }

    friend class SignalConnector;

    detail::EntryMap entries;
    // Handles of the connections made to these slots; dead ones are dropped
    // when the next one is added.
    std::vector<boost::signals2::connection> incoming;
};

// ---- Connector

// Connects a named signal of one object (the source's Signals) to a named slot
// of another (the destination's Slots), directly for a plain slot text or
// through an adapter for a slot text "Name(arguments)", records the connection
// in the source's table and removes it again. Owns nothing; both registries
// must outlive every call. Failures answer false after one report. Message
// thread.
class SignalConnector
{
public:
    SignalConnector(Signals* signals, Slots* slots) : signals(signals), slots(slots) {}
    virtual ~SignalConnector() = default;

    bool Connect(const std::string& signalName, const std::string& slotText);
    // Either form of slot text; an argument list is ignored.
    bool Disconnect(const std::string& signalName, const std::string& slotText);

    // Both ends found and of the same signature; fills both entries.
    bool CheckConnection(const std::string& signalName, const std::string& slotName, SignalSlotEntry& signal,
                         SignalSlotEntry& slot);
    // Both ends found; the adapter of their pair of signatures reads the
    // argument text (the characters between the parentheses) and connects.
    bool ConnectWithAdapter(const std::string& signalName, const std::string& slotName, std::string_view argumentText);

    // Runs operation(SignatureTag<Sig>{}) for the signature numbered type and
    // returns its result; any other number is logged and gives false.
    template <typename Operation>
    static bool CallWithSignature(int32_t type, Operation&& operation);

    // Connects the slot entry's own function (plain road).
    template <typename Signature>
    static bool ConnectTyped(Signals* source, Slots* destination, const SignalSlotEntry& signal,
                             const SignalSlotEntry& slot);
    // Connects function at the back of the signal's slots and records it under
    // (source, signal name, destination, slot name); refuses a pair whose
    // recorded connection is still connected.
    template <typename Signature>
    static bool ConnectTyped(Signals* source, Slots* destination, const SignalSlotEntry& signal,
                             const SignalSlotEntry& slot, std::function<Signature> function);
    // Removes one recorded connection, disconnecting it when it is still live.
    static bool Disconnect(Signals* source, Slots* destination, const SignalSlotEntry& signal,
                           const SignalSlotEntry& slot);

    // Splits an adapter argument list into tokens (views of text, quoted ones
    // with their quotes), appended to tokens; text loses its trailing blanks
    // when it holds anything else. slotName is for the reports only.
    static bool TokenizeAdapterArgs(std::string_view& text, std::vector<std::string_view>& tokens,
                                    std::string_view slotName);

    // An entry whose value does not hold what its type stands for ends the
    // request with this report ("internal", 4) instead of the cast's exception.
    static void ReportBadEntry(const SignalSlotEntry& signal, const SignalSlotEntry& slot,
                               const boost::bad_any_cast& error);

    Signals* signals; // source, not owned
    Slots* slots;     // destination, not owned
};

template <typename Operation>
bool SignalConnector::CallWithSignature(int32_t type, Operation&& operation)
{
    switch (type) {
    case e_void_void: return operation(SignatureTag<SignatureOfT<e_void_void>>{});
    case e_void_int: return operation(SignatureTag<SignatureOfT<e_void_int>>{});
    case e_void_int_int: return operation(SignatureTag<SignatureOfT<e_void_int_int>>{});
    case e_void_int_int_int: return operation(SignatureTag<SignatureOfT<e_void_int_int_int>>{});
    case e_void_int_float: return operation(SignatureTag<SignatureOfT<e_void_int_float>>{});
    case e_void_string: return operation(SignatureTag<SignatureOfT<e_void_string>>{});
    case e_void_string_string: return operation(SignatureTag<SignatureOfT<e_void_string_string>>{});
    case e_void_string_int: return operation(SignatureTag<SignatureOfT<e_void_string_int>>{});
    case e_void_string_int_int: return operation(SignatureTag<SignatureOfT<e_void_string_int_int>>{});
    case e_void_double: return operation(SignatureTag<SignatureOfT<e_void_double>>{});
    case e_void_double_double: return operation(SignatureTag<SignatureOfT<e_void_double_double>>{});
    case e_void_double_int: return operation(SignatureTag<SignatureOfT<e_void_double_int>>{});
    case e_void_string_double: return operation(SignatureTag<SignatureOfT<e_void_string_double>>{});
    default: break;
    }
    CLog::Log("description", 4, CLOG_HERE, "This signal type does not exist");
    return false;
}

template <typename Signature>
bool SignalConnector::ConnectTyped(Signals* source, Slots* destination, const SignalSlotEntry& signal,
                                   const SignalSlotEntry& slot)
{
    std::function<Signature> function;
    try {
        function = boost::any_cast<std::function<Signature>>(slot.value);
    } catch (const boost::bad_any_cast& error) {
        ReportBadEntry(signal, slot, error);
        return false;
    }
    if (!function) {
        CLog::Log("internal", 4, "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ");
        return false;
    }
    return ConnectTyped<Signature>(source, destination, signal, slot, std::move(function));
}

template <typename Signature>
bool SignalConnector::ConnectTyped(Signals* source, Slots* destination, const SignalSlotEntry& signal,
                                   const SignalSlotEntry& slot, std::function<Signature> function)
{
    Signal<Signature>* target = nullptr;
    try {
        target = boost::any_cast<Signal<Signature>*>(signal.value);
    } catch (const boost::bad_any_cast& error) {
        ReportBadEntry(signal, slot, error);
        return false;
    }
    if (target == nullptr) {
        CLog::Log("internal", 4, "[SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed ");
        return false;
    }
    boost::signals2::connection& handle =
        source->connections[ConnectionKey{source, signal.name, destination, slot.name}];
    if (handle.connected()) {
        CLog::Log("internal", 4, "[SignalConnector::Connect] connection already exists ", signal.name);
        return false;
    }
    handle = target->connect(typename Signal<Signature>::slot_type(std::move(function)), boost::signals2::at_back);
    destination->KeepIncoming(handle);
    return true;
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI

namespace Vellmar::DuveZezorizIdo {
// The widgets, one namespace up, name the registries by their short names.
using DeclarativeUI::Signal;
using DeclarativeUI::Signals;
using DeclarativeUI::Slots;
} // namespace Vellmar::DuveZezorizIdo
