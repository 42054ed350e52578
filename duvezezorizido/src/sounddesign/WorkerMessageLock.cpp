#include "duvezezorizido/src/sounddesign/WorkerMessageLock.h"

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

WorkerMessageLock::Scoped WorkerMessageLock::Acquire()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    // The message thread, or a thread holding the lock already (a nested
    // Acquire, whose release must not end the outer one).
    if (messages == nullptr || messages->currentThreadHasLockedMessageManager())
        return Scoped(nullptr, true);
    // A refused try is followed by a pause that Close cuts short; the closed
    // flag, not tryEnter's answer, decides whether to go on.
    while (!IsClosed())
    {
        if (TryEnter())
            return Scoped(&lock, true);
        std::unique_lock wait(retryMutex);
        retryWake.wait_for(wait, retryInterval, [this] { return IsClosed(); });
    }
    return Scoped(nullptr, false);
}

void WorkerMessageLock::Close()
{
    {
        const std::lock_guard wake(retryMutex);
        closed.store(true, std::memory_order_release);
    }
    retryWake.notify_all();
    // An abort before the worker's tryEnter makes that call return at once.
    lock.abort();
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
