/*
 * Connects a signal to a slot through an argument list and converts the literals in that list.
 * ConnectWithAdapter looks up both names, turns the two signature numbers into compile-time types
 * and hands over to SignalAdapter, which reads the arguments through the ReadAdapterLiteral
 * overloads. A refusal is logged and answered with false, so bad connection text does not surface
 * as an exception from the number conversions.
 */
#include "duvezezorizido/src/DeclarativeUI/SignalAdapter.h"

#include "basictools/text/CNumberText.h"

#include <stdexcept>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

// ---- Adapter road

bool SignalConnector::ConnectWithAdapter(const std::string& signalName, const std::string& slotName,
                                         std::string_view argumentText)
{
    SignalSlotEntry signal;
    // The signal is looked up first, so when both names are wrong the report is about the signal.
    if (!signals->GetSignal(signalName, signal)) {
        CLog::Log("description", 4, CLOG_HERE, "The signal ", signalName, " does not exist in this component");
        return false;
    }
    SignalSlotEntry slot;
    if (!slots->GetSlot(slotName, slot)) {
        CLog::Log("description", 4, CLOG_HERE, "The slot ", slotName, " does not exist in this component");
        return false;
    }
    // Any pair of signatures: the adapter of the pair decides argument by argument.
    return CallWithSignature(signal.type, [&](auto signalTag) {
        using SignalSignature = typename decltype(signalTag)::type;
        // The inner call runs inside the outer lambda because both types must be known together to
        // instantiate the parser for the pair.
        return CallWithSignature(slot.type, [&](auto slotTag) {
            using SlotSignature = typename decltype(slotTag)::type;
            return SignalAdapter<SlotSignature>::template ParseAdapterArgs<SignalSignature>(signals, slots, signal,
                                                                                            slot, argumentText);
        });
    });
}

// ---- Literal readers

namespace {

// The conversion's failure texts are this reader's own, "invalid <name>
// argument" and "<name> argument out of range", whatever the library's
// exception says. The number stops at the first character that cannot
// continue it ("12abc" is 12, "1e3" is 1); the rest is ignored.
template <typename T, typename Convert>
bool ReadNumber(std::string_view token, T& value, uint64_t position, const std::string& slotName,
                std::string_view conversionName, Convert convert)
{
    std::string failure;
    try {
        // When convert throws, the assignment does not happen, so the caller's value stays as it
        // was.
        value = convert(std::string(token));
        return true;
    } catch (const std::invalid_argument&) {
        failure = "invalid " + std::string(conversionName) + " argument";
    } catch (const std::out_of_range&) {
        failure = std::string(conversionName) + " argument out of range";
    }
    // The location is spelled out with ReadAdapterArg as the function name, so number and string
    // refusals carry the same name in the log.
    CLog::Log("description", 4, CLog::Location{__FILE__, __LINE__, "ReadAdapterArg"}, "Bad value '", token,
              "' for argument ", position, " of slot ", slotName, ". Expected a ", AdapterArgTypeName<T>(),
              ".\n(exception: ", failure, ")");
    return false;
}

} // namespace

bool ReadAdapterLiteral(std::string_view token, int& value, uint64_t position, const std::string& slotName)
{
    return ReadNumber(token, value, position, slotName, "stoi",
                      [](const std::string& text) { return std::stoi(text); });
}

bool ReadAdapterLiteral(std::string_view token, float& value, uint64_t position, const std::string& slotName)
{
    return ReadNumber(token, value, position, slotName, "stof",
                      [](const std::string& text) { return StdStofC(text); });
}

bool ReadAdapterLiteral(std::string_view token, double& value, uint64_t position, const std::string& slotName)
{
    return ReadNumber(token, value, position, slotName, "stod",
                      [](const std::string& text) { return StdStodC(text); });
}

bool ReadAdapterLiteral(std::string_view token, std::string& value, uint64_t position, const std::string& slotName)
{
    // The length test guards front() and back() against an empty token and keeps a lone ' from
    // counting as its own closing quote.
    const bool quoted =
        token.size() >= 2 && (token.front() == '\'' || token.front() == '`') && token.back() == token.front();
    if (!quoted) {
        CLog::Log("description", 4, CLog::Location{__FILE__, __LINE__, "ReadAdapterArg"}, "Bad value ", token,
                  " for argument ", position, " of slot ", slotName,
                  ": Strings need to be between single quotes ' or back quotes `.");
        return false;
    }
    // Cuts one character at each end and leaves inner quotes alone: 'a`b'c' becomes a`b'c.
    value.assign(token.substr(1, token.size() - 2));
    return true;
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
