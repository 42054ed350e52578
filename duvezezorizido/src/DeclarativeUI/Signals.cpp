#include "duvezezorizido/src/DeclarativeUI/Signals.h"

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

bool Signals::CreateSignal(const std::string& /*name*/)
{
    return false;
}

bool Signals::GetSignal(const std::string& name, SignalSlotEntry& out)
{
    auto found = entries.find(name);
    if (found == entries.end()) {
        if (!CreateSignal(name)) {
            CLog::Log("internal", 3, CLOG_HERE, "this signal has not been created: ", name);
            return false;
        }
        found = entries.find(name);
        if (found == entries.end()) {
            CLog::Log("internal", 4, CLOG_HERE, "SHOULD NEVER HAPPEN - this signal is not registered: ", name);
            return false;
        }
    }
    out = found->second;
    return true;
}

bool Slots::CreateSlot(const std::string& /*name*/)
{
    return false;
}

void Slots::ReportSlotFailure(std::string_view slot, std::string_view what) const
{
    CLog::Log("gui", 4, "Slot ", slot, " failed: ", what);
}

bool Slots::GetSlot(const std::string& name, SignalSlotEntry& out)
{
    auto found = entries.find(name);
    if (found == entries.end()) {
        if (!CreateSlot(name)) {
            CLog::Log("internal", 3, CLOG_HERE, "this slot has not been created: ", name);
            return false;
        }
        found = entries.find(name);
        if (found == entries.end()) {
            CLog::Log("internal", 4, CLOG_HERE, "SHOULD NEVER HAPPEN - this slot is not registered: ", name);
            return false;
        }
    }
    out = found->second;
    return true;
}

void Slots::DisconnectAll()
{
    for (boost::signals2::connection& connection : incoming)
        connection.disconnect();
    incoming.clear();
}

void Slots::KeepIncoming(const boost::signals2::connection& connection)
{
    std::erase_if(incoming, [](const boost::signals2::connection& kept) { return !kept.connected(); });
    incoming.push_back(connection);
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
