#pragma once

#include <boost/signals2/signal.hpp>

#include <any>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace Vellmar::DuveZezorizIdo {

// The thirteen signatures a signal or slot may have, by index.
template <typename Signature>
struct SignatureIndex;
template <> struct SignatureIndex<void()> : std::integral_constant<int, 0> {};
template <> struct SignatureIndex<void(int)> : std::integral_constant<int, 1> {};
template <> struct SignatureIndex<void(int, int)> : std::integral_constant<int, 2> {};
template <> struct SignatureIndex<void(int, int, int)> : std::integral_constant<int, 3> {};
template <> struct SignatureIndex<void(int, float)> : std::integral_constant<int, 4> {};
template <> struct SignatureIndex<void(const std::string&)> : std::integral_constant<int, 5> {};
template <> struct SignatureIndex<void(const std::string&, const std::string&)> : std::integral_constant<int, 6> {};
template <> struct SignatureIndex<void(const std::string&, int)> : std::integral_constant<int, 7> {};
template <> struct SignatureIndex<void(const std::string&, int, int)> : std::integral_constant<int, 8> {};
template <> struct SignatureIndex<void(double)> : std::integral_constant<int, 9> {};
template <> struct SignatureIndex<void(double, double)> : std::integral_constant<int, 10> {};
template <> struct SignatureIndex<void(double, int)> : std::integral_constant<int, 11> {};
template <> struct SignatureIndex<void(const std::string&, double)> : std::integral_constant<int, 12> {};

template <typename Signature>
using Signal = boost::signals2::signal<Signature>;

// The named signals of one owner: name to signature index and the signal
// object, which the registry does not own. A name not registered yet is
// offered to the owner's creation hook. Message thread.
class Signals
{
public:
    struct Entry
    {
        int signature = 0;
        std::any signal; // Signal<Signature>*
    };

    Signals() = default;
    virtual ~Signals() = default;
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;

    // The owner's creation hook: true when it created and registered a
    // signal of that name.
    virtual bool CreateSignal(const std::string& name);

    // A name registered already keeps its first entry (logged, "internal" 3).
    template <typename Signature>
    void RegisterSignal(const std::string& name, Signal<Signature>* signal)
    {
        Register(name, Entry{SignatureIndex<Signature>::value, signal});
    }
    // The entry, created through the hook when absent; null (logged) when
    // the hook creates nothing.
    const Entry* GetSignal(const std::string& name);
    // GetSignal of that signature; null for another signature.
    template <typename Signature>
    Signal<Signature>* GetSignalAs(const std::string& name)
    {
        const Entry* entry = GetSignal(name);
        if (entry == nullptr || entry->signature != SignatureIndex<Signature>::value)
            return nullptr;
        return std::any_cast<Signal<Signature>*>(entry->signal);
    }

private:
    void Register(const std::string& name, Entry entry);

    std::unordered_map<std::string, Entry> mSignals;
};

// The named slots of one owner: name to signature index and the function,
// owned by the registry. A name not registered yet is offered to the owner's
// creation hook. Message thread.
class Slots
{
public:
    struct Entry
    {
        int signature = 0;
        std::any function; // std::function<Signature>
    };

    Slots() = default;
    virtual ~Slots() = default;
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;

    virtual bool CreateSlot(const std::string& name);

    // A name registered already keeps its first function (logged, "internal" 3).
    template <typename Signature>
    void RegisterSlot(const std::string& name, std::function<Signature> function)
    {
        Register(name, Entry{SignatureIndex<Signature>::value, std::move(function)});
    }
    // The entry, created through the hook when absent; null (logged) when
    // the hook creates nothing.
    const Entry* GetSlot(const std::string& name);
    // The entry registered under exactly that name, without the hook.
    const Entry* FindSlot(const std::string& name) const;
    template <typename Signature>
    const std::function<Signature>* GetSlotAs(const std::string& name)
    {
        const Entry* entry = GetSlot(name);
        if (entry == nullptr || entry->signature != SignatureIndex<Signature>::value)
            return nullptr;
        return std::any_cast<std::function<Signature>>(&entry->function);
    }

private:
    void Register(const std::string& name, Entry entry);

    std::unordered_map<std::string, Entry> mSlots;
};

} // namespace Vellmar::DuveZezorizIdo
