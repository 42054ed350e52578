/*
 * Routes a parameter change to the listeners filed under its id, in the tables of the slot that
 * the id names. Each registration exists twice, as a pointer in a table here and as an
 * id-to-notifier entry in the listener, and removal has to clear both or one side keeps a dangling
 * pointer. Listeners in the alternate tables hear nothing until MergeAlternateListeners moves them
 * to the current ones.
 */
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include "wrapperlib/src/Params/ParamIds.h"
#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

namespace {

// The listener's position, searched from both ends at once: a reserved id holds
// one listener per bound widget, and the ones removed are mostly the newest (a
// controller made and dropped at once) or the oldest (a closed editor's widgets,
// destroyed in creation order).
std::vector<IParamListener*>::iterator ParameterNotifierFindListener(std::vector<IParamListener*>& listeners,
                                                                      const IParamListener* listener)
{
    auto front = listeners.begin();
    auto back = listeners.end();
    while (front != back) {
        if (*front == listener)
            return front;
        --back;
        if (*back == listener)
            return back;
        // With an odd count both ends meet on one element here; stepping front once more would
        // carry it past back, and the loop condition would never see them equal. For A, B, C the
        // order tested is A, C, B, B.
        if (front == back)
            break;
        ++front;
    }
    return listeners.end();
}

} // namespace

ParameterNotifier::~ParameterNotifier()
{
    // Entries are erased directly from the listeners, so one destroyed later no longer calls into
    // this object.
    mDestroying = true;
    for (auto* tables : {&mCurrent, &mAlternate})
        for (Table& table : *tables)
            for (auto& [id, listeners] : table)
                for (IParamListener* listener : listeners)
                    listener->mRegistrations.erase(id);
}

ParameterNotifier::Table* ParameterNotifier::TableOf(uint32_t id, bool alternate)
{
    // Id 1000005 gives slot 1. An id such as kNoParamId gives a slot far beyond the tables, hence
    // the null result.
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot >= mCurrent.size())
        return nullptr;
    return alternate ? &mAlternate[slot] : &mCurrent[slot];
}

void ParameterNotifier::AddListener(uint32_t id, IParamListener* listener, bool alternate)
{
    if (!listener)
        return;
    Table* table = TableOf(id, alternate);
    if (!table)
        return;
    // The listener's record is keyed by id alone, so for one id it sits in a single table of a
    // single notifier; a second registration, even for the other table, is refused.
    if (!listener->mRegistrations.emplace(id, this).second)
        return;
    (*table)[id].push_back(listener);
}

void ParameterNotifier::RemoveListener(uint32_t id, IParamListener* listener)
{
    // A closed notifier holds nobody: widgets that outlive terminate leave quietly.
    if (mDestroying || mClosed)
        return;
    for (bool alternate : {false, true}) {
        Table* table = TableOf(id, alternate);
        if (!table)
            break;
        auto found = table->find(id);
        if (found == table->end())
            continue;
        // The map's iterator gives read-only access through its arrow; value() is what allows the
        // vector to be changed in place.
        auto& listeners = found.value();
        const auto position = ParameterNotifierFindListener(listeners, listener);
        if (position == listeners.end())
            continue;
        // Erasing in place keeps the remaining listeners in registration order, which is also the
        // order of notification.
        listeners.erase(position);
        listener->mRegistrations.erase(id);
        return;
    }
    CLog::Log("internal", 3, "Param ", id, ":could not find listener to remove ", CLOG_HERE);
}

void ParameterNotifier::ClearSlot(uint32_t slot, bool alternate)
{
    if (slot >= mCurrent.size())
        return;
    Table& table = alternate ? mAlternate[slot] : mCurrent[slot];
    Table cleared;
    // The table is already empty before the first listener is touched; the walk runs over the
    // local copy.
    cleared.swap(table);
    for (auto& [id, listeners] : cleared)
        for (IParamListener* listener : listeners)
            listener->mRegistrations.erase(id);
}

void ParameterNotifier::Close()
{
    for (uint32_t slot = 0; slot < mCurrent.size(); ++slot) {
        ClearSlot(slot, false);
        ClearSlot(slot, true);
    }
    // Set after the clearing, when no listener refers to this notifier through these tables any
    // more.
    mClosed = true;
}

void ParameterNotifier::MergeAlternateListeners(uint32_t slot)
{
    if (slot >= mCurrent.size())
        return;
    // Registrations need no update, since they name the notifier and not the table. Merged
    // listeners are called after those already current.
    for (auto& [id, listeners] : mAlternate[slot]) {
        auto& current = mCurrent[slot][id];
        for (IParamListener* listener : listeners)
            if (std::find(current.begin(), current.end(), listener) == current.end())
                current.push_back(listener);
    }
    mAlternate[slot].clear();
}

void ParameterNotifier::NotifyParamChanged(uint32_t id, const ::ParamValue& value, int32_t origin)
{
    Table* table = TableOf(id, false);
    if (!table)
        return;
    const auto found = table->find(id);
    if (found == table->end())
        return;
    // A listener may unregister itself while notified: walk a copy.
    const std::vector<IParamListener*> listeners = found->second;
    // A listener added during this walk is first called at the next change.
    for (IParamListener* listener : listeners)
        listener->ParamChangedNotification(id, value, origin);
}

IParamListener::~IParamListener()
{
    mDestroying = true;
    // RemoveListener erases from mRegistrations as it goes, which would invalidate an iterator
    // over the original.
    const auto registrations = mRegistrations;
    for (const auto& [id, notifier] : registrations)
        notifier->RemoveListener(id, this);
    mRegistrations.clear();
}

void IParamListener::StopListening(uint32_t id)
{
    const auto found = mRegistrations.find(id);
    if (found == mRegistrations.end())
        return;
    // Read out first, because RemoveListener may erase the entry that found points to.
    ParameterNotifier* notifier = found->second;
    notifier->RemoveListener(id, this);
    // Needed when the notifier is closed and RemoveListener returns early; otherwise the entry is
    // already gone and this does nothing.
    mRegistrations.erase(id);
}

void IParamListener::ForgetNotifier(ParameterNotifier* notifier)
{
    if (mDestroying)
        return;
    for (auto it = mRegistrations.begin(); it != mRegistrations.end();) {
        // erase returns the next position to look at, so only the other branch advances.
        if (it->second == notifier)
            it = mRegistrations.erase(it);
        else
            ++it;
    }
}

} // namespace Vellmar::WrapperLib
