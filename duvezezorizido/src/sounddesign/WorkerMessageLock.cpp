#include "duvezezorizido/src/sounddesign/WorkerMessageLock.h"

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

WorkerMessageLock::Scoped WorkerMessageLock::Acquire()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->isThisTheMessageThread())
        return Scoped(nullptr, true);
    // tryEnter also returns false without an abort: the closed flag decides.
    while (!IsClosed())
        if (lock.tryEnter())
            return Scoped(&lock, true);
    return Scoped(nullptr, false);
}

void WorkerMessageLock::Close()
{
    closed.store(true, std::memory_order_release);
    // An abort before the worker's tryEnter makes that call return at once.
    lock.abort();
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
