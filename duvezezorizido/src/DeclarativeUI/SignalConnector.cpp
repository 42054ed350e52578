#include "duvezezorizido/src/DeclarativeUI/Signals.h"

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

namespace {

// A slot text in adapter form ends with ")"; its slot name stands before the first "(".
bool IsAdapterForm(const std::string& slotText)
{
    return !slotText.empty() && slotText.back() == ')';
}

} // namespace

bool SignalConnector::Connect(const std::string& signalName, const std::string& slotText)
{
    if (IsAdapterForm(slotText)) {
        const std::size_t open = slotText.find('(');
        if (open == std::string::npos) {
            CLog::Log("description", 4, " Bad slot name '", slotText, "' : Missing parenthesis.");
            return false;
        }
        const std::string_view argumentText = std::string_view(slotText).substr(open + 1, slotText.size() - open - 2);
        return ConnectWithAdapter(signalName, slotText.substr(0, open), argumentText);
    }
    SignalSlotEntry signal;
    SignalSlotEntry slot;
    if (!CheckConnection(signalName, slotText, signal, slot))
        return false;
    return CallWithSignature(signal.type, [&](auto tag) {
        return ConnectTyped<typename decltype(tag)::type>(signals, slots, signal, slot);
    });
}

void SignalConnector::ReportBadEntry(const SignalSlotEntry& signal, const SignalSlotEntry& slot,
                                     const boost::bad_any_cast& error)
{
    CLog::Log("internal", 4, CLOG_HERE, "the entry of signal ", signal.name, " or of slot ", slot.name,
              " does not hold the value of its signal type (", error.what(), ")");
}

bool SignalConnector::CheckConnection(const std::string& signalName, const std::string& slotName,
                                      SignalSlotEntry& signal, SignalSlotEntry& slot)
{
    if (!signals->GetSignal(signalName, signal)) {
        CLog::Log("description", 4, CLOG_HERE, "The signal ", signalName, " does not exist in this component");
        return false;
    }
    if (!slots->GetSlot(slotName, slot)) {
        CLog::Log("description", 4, CLOG_HERE, "The slot ", slotName, " does not exist in this component");
        return false;
    }
    if (signal.type == slot.type)
        return true;
    // A number outside the table is left to CallWithSignature to refuse.
    const auto nameOf = [](SignalType type) {
        return type >= 0 && type <= e_void_bytes ? SignalTypeNames[type] : std::string_view("?");
    };
    CLog::Log("description", 4, CLOG_HERE, "The signal type ", nameOf(signal.type),
              " is not compatible with the slot type ", nameOf(slot.type));
    return false;
}

bool SignalConnector::Disconnect(const std::string& signalName, const std::string& slotText)
{
    std::string slotName = slotText;
    if (IsAdapterForm(slotText))
        slotName = slotText.substr(0, slotText.find('('));
    // Both lookups report under the name of the inner function object they run in.
    const auto lookUp = [this, &signalName, &slotName](SignalSlotEntry& signal, SignalSlotEntry& slot) {
        if (!signals->GetSignal(signalName, signal)) {
            CLog::Log("description", 4, CLog::Location{__FILE__, __LINE__, "operator ()"}, "The signal ", signalName,
                      " does not exist in this component");
            return false;
        }
        if (!slots->GetSlot(slotName, slot)) {
            CLog::Log("description", 4, CLog::Location{__FILE__, __LINE__, "operator ()"}, "The slot ", slotName,
                      " does not exist in this component");
            return false;
        }
        return true;
    };
    SignalSlotEntry signal;
    SignalSlotEntry slot;
    if (!lookUp(signal, slot))
        return false;
    return Disconnect(signals, slots, signal, slot);
}

bool SignalConnector::Disconnect(Signals* source, Slots* destination, const SignalSlotEntry& signal,
                                 const SignalSlotEntry& slot)
{
    const auto found = source->connections.find(ConnectionKey{source, signal.name, destination, slot.name});
    if (found == source->connections.end()) {
        CLog::Log("internal", 4, "[SignalConnector::Disconnect] connection does not exist ", signal.name);
        return false;
    }
    if (found->second.connected())
        found->second.disconnect();
    source->connections.erase(found);
    return true;
}

bool SignalConnector::TokenizeAdapterArgs(std::string_view& text, std::vector<std::string_view>& tokens,
                                          std::string_view slotName)
{
    const std::size_t last = text.find_last_not_of(' ');
    if (last == std::string_view::npos)
        return true;
    text = text.substr(0, last + 1);
    const auto report = [&text, slotName](auto&&... ending) {
        CLog::Log("description", 4, CLog::Location{__FILE__, __LINE__, "TokenizeAdapterArgs"},
                  "Bad argument list: ", slotName, "(", text, ")", ending...);
        return false;
    };
    if (text.back() == ',')
        return report(": missing argument after last comma");

    std::size_t at = text.find_first_not_of(' ');
    for (;;) {
        const char first = text[at];
        std::string_view token;
        if (first == ',')
            return report(": missing argument before comma.");
        if (first == '\'' || first == '`') {
            const std::size_t close = text.find(first, at + 1);
            if (close == std::string_view::npos)
                return report(": mismatched ", first, " quote.");
            token = text.substr(at, close - at + 1);
        } else {
            const std::size_t end = text.find_first_of(" ,", at);
            token = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        }
        tokens.push_back(token);
        at += token.size();
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at == text.size())
            return true;
        if (text[at] != ',')
            return report(": missing comma after ", token);
        ++at; // a non-blank follows: the text does not end with a comma or a blank
        while (text[at] == ' ')
            ++at;
    }
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
