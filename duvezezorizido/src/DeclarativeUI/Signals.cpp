#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo {

bool Signals::CreateSignal(const std::string& /*name*/)
{
    return false;
}

void Signals::Register(const std::string& name, Entry entry)
{
    if (!mSignals.emplace(name, std::move(entry)).second)
        CLog::Log("internal", 3, "[RegisterSignal] signal is registered for the second time : ", name);
}

const Signals::Entry* Signals::GetSignal(const std::string& name)
{
    if (const auto found = mSignals.find(name); found != mSignals.end())
        return &found->second;
    if (!CreateSignal(name)) {
        CLog::Log("internal", 3, "this signal has not been created: ", name);
        return nullptr;
    }
    const auto created = mSignals.find(name);
    if (created == mSignals.end()) {
        CLog::Log("internal", 4, "SHOULD NEVER HAPPEN - this signal is not registered: ", name);
        return nullptr;
    }
    return &created->second;
}

bool Slots::CreateSlot(const std::string& /*name*/)
{
    return false;
}

void Slots::Register(const std::string& name, Entry entry)
{
    if (!mSlots.emplace(name, std::move(entry)).second)
        CLog::Log("internal", 3, "[RegisterSlot] slot is registered for the second time : ", name);
}

const Slots::Entry* Slots::FindSlot(const std::string& name) const
{
    const auto found = mSlots.find(name);
    return found == mSlots.end() ? nullptr : &found->second;
}

const Slots::Entry* Slots::GetSlot(const std::string& name)
{
    if (const Entry* found = FindSlot(name))
        return found;
    if (!CreateSlot(name)) {
        CLog::Log("internal", 3, "this slot has not been created: ", name);
        return nullptr;
    }
    const Entry* created = FindSlot(name);
    if (created == nullptr)
        CLog::Log("internal", 4, "SHOULD NEVER HAPPEN - this slot is not registered: ", name);
    return created;
}

} // namespace Vellmar::DuveZezorizIdo
