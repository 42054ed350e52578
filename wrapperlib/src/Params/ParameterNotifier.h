#pragma once

#include "basictools/ParamValue.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <tsl/robin_map.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Vellmar::WrapperLib {

class IParamListener;

// The listener tables of one controller: for each of the three slots a current
// and an alternate table from parameter id to its listeners. Message thread
// (and the preset loader's worker for the alternate tables); not locked.
class ParameterNotifier
{
public:
    ParameterNotifier() = default;
    ~ParameterNotifier();
    ParameterNotifier(const ParameterNotifier&) = delete;
    ParameterNotifier& operator=(const ParameterNotifier&) = delete;

    // Null listeners are ignored; a pair already registered is kept once.
    void AddListener(uint32_t id, IParamListener* listener, bool alternate);
    // From the current, else the alternate table; logs (category "internal",
    // level 3) when neither holds it. Nothing while the notifier is closed or
    // destroyed.
    void RemoveListener(uint32_t id, IParamListener* listener);
    // Empties one table and tells its listeners to forget this notifier.
    void ClearSlot(uint32_t slot, bool alternate);
    void MergeAlternateListeners(uint32_t slot);
    // Empties both tables of every slot (their listeners forget this notifier)
    // and marks the tables closed; Reopen clears the mark.
    void Close();
    void Reopen() { mClosed = false; }
    bool IsClosed() const { return mClosed; }
    // Calls every listener of the id in the current table of its slot.
    void NotifyParamChanged(uint32_t id, const ::ParamValue& value, int32_t origin);

private:
    using Table = tsl::robin_map<uint32_t, std::vector<IParamListener*>, ParamIdHash>;
    Table* TableOf(uint32_t id, bool alternate);

    std::array<Table, 3> mCurrent;
    std::array<Table, 3> mAlternate;
    bool mDestroying = false;
    bool mClosed = false;
};

// A receiver of parameter changes. Registrations are recorded on both sides,
// so destroying either end leaves no dangling entry.
class IParamListener
{
public:
    virtual ~IParamListener();
    virtual void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) = 0;
    // A notifier clearing a slot: drops every registration that refers to it.
    void ForgetNotifier(ParameterNotifier* notifier);
    bool IsRegistered(uint32_t id) const { return mRegistrations.find(id) != mRegistrations.end(); }
    // The ids this listener is registered for, in no particular order (allocates).
    std::vector<uint32_t> GetWatchedIds() const
    {
        std::vector<uint32_t> ids;
        ids.reserve(mRegistrations.size());
        for (const auto& registration : mRegistrations)
            ids.push_back(registration.first);
        return ids;
    }
    // Removes this listener from the notifier of the id; nothing when not registered for it.
    void StopListening(uint32_t id);

private:
    friend class ParameterNotifier;
    tsl::robin_map<uint32_t, ParameterNotifier*, ParamIdHash> mRegistrations;
    bool mDestroying = false;
};

} // namespace Vellmar::WrapperLib
