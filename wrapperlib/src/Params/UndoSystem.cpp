/*
 * Records edits as transactions and walks a position along them. AddChange decides whether a
 * change joins the last transaction or starts one; GoTo, which Undo and Redo call, sets a target,
 * lets SkipAcrossPresetLoad shorten the way and has Apply run the changes. A refused change leaves
 * the system busy and is retried through the message queue, while a lasting failure or an
 * exception empties the history. mPosition counts the applied transactions, so transaction i lies
 * between positions i and i + 1. Clear and a reset raise mGeneration, which tells queued or
 * running work that its history is gone.
 */
#include "wrapperlib/src/Params/UndoSystem.h"

#include "wrapperlib/src/Params/LambdaUndoableChange.h"
#include "wrapperlib/src/Params/UndoableChange.h"

#include "basictools/log/CLog.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>

namespace Vellmar::WrapperLib {

namespace {

// Time since then as the 32-bit float the windows are compared in.
float Elapsed(int64_t now, int64_t then)
{
    // Subtracts as 64-bit integers first, since a float of the raw clock readings would lose the
    // gap between them. Near 120 ms a float moves in steps of 8 ns, so 119,999,997 ns already
    // rounds to 120 ms and falls outside the window.
    return static_cast<float>(now - then);
}

} // namespace

UndoSystem::Environment UndoSystem::DefaultEnvironment()
{
    Environment environment;
    environment.now = [] {
        return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
    };
    environment.post = [](std::function<void()> task) { return juce::MessageManager::callAsync(std::move(task)); };
    environment.isMessageThread = [] { return juce::MessageManager::existsAndIsCurrentThread(); };
    return environment;
}

UndoSystem::UndoSystem() : UndoSystem(DefaultEnvironment()) {}

UndoSystem::UndoSystem(Environment environment) : mEnvironment(std::move(environment)) {}

// mAlive goes with the other members, so a task still queued finds its weak pointer expired and
// returns before it touches the system.
UndoSystem::~UndoSystem() = default;

// ---- IUndoSystem ----

void UndoSystem::AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name)
{
    AddChange(std::make_unique<LambdaUndoableChange>(std::move(redo), std::move(undo), name));
}

std::string UndoSystem::GetTransactionName(int32_t index) const
{
    if (index == 0)
        return "Initial State";
    // The index is a position, so name 1 belongs to transaction 0.
    const UndoTransaction* transaction = GetTransaction(index - 1);
    if (transaction == nullptr)
        return {};
    if (!transaction->name.empty())
        return transaction->name;
    if (transaction->changes.empty())
        return "<Empty Transaction>";
    std::string name;
    for (const auto& change : transaction->changes)
    {
        if (!name.empty())
            name += " | ";
        name += change->GetName();
    }
    return name;
}

void UndoSystem::Undo()
{
    if (CanUndo())
        GoTo(mPosition - 1);
}

void UndoSystem::Redo()
{
    if (CanRedo())
        GoTo(mPosition + 1);
}

void UndoSystem::Clear()
{
    mBusy = true;
    DropTransactions(0);
    mPosition = 0;
    mTarget = 0;
    mLastClearTime = mEnvironment.now();
    // A retry still queued, or a step that called Clear, must not touch
    // the new history.
    ++mGeneration;
    mFirstFailureTime.reset();
    mBusy = false;
    NotifyListeners();
}

void UndoSystem::GoTo(int32_t index)
{
    if (index < 0 || index > GetTransactionCount() || mBusy)
        return;
    mTarget = index;
    mBusy = true;
    mFirstFailureTime.reset();
    // Has to run before Apply, because it moves mPosition and the applied counts Apply starts
    // from. When index equals the current position nothing runs, and Apply just ends the busy
    // state and notifies.
    SkipAcrossPresetLoad();
    Apply();
}

void UndoSystem::BeginTransaction(const std::string& name, bool reverseOrder)
{
    mTransactionOpen = true;
    // The transaction itself is created by the next recorded change, so a begin and end without a
    // change add no empty step.
    mStartNew = true;
    mOpenTransactionOrder = reverseOrder;
    mPendingName = name;
    mPendingFlag.reset();
    // A description still pending would otherwise replace the name given here when the next change
    // is recorded.
    mDescriptionPending = false;
}

void UndoSystem::EndTransaction(bool keepMergeable)
{
    mTransactionOpen = false;
    mStartNew = !keepMergeable;
    mPendingName.clear();
}

void UndoSystem::SetPendingDescription(const std::string& name)
{
    if (mTransactionOpen)
        return;
    mPendingDescription = name;
    mDescriptionTime = mEnvironment.now();
    mDescriptionPending = true;
}

void UndoSystem::MarkActivity()
{
    const int64_t now = mEnvironment.now();
    std::lock_guard<std::mutex> lock(mGestureMutex);
    mLastChangeTime = now;
}

bool UndoSystem::HasFreshDescription() const
{
    return mDescriptionPending && Elapsed(mEnvironment.now(), mDescriptionTime) < kGroupingWindowNs;
}

bool UndoSystem::WouldStartNewTransaction() const
{
    const int64_t now = mEnvironment.now();
    if (IsIgnoringChangesAt(now))
        return false;
    std::lock_guard<std::mutex> lock(mGestureMutex);
    return !WouldMergeLocked(Elapsed(now, mLastChangeTime) < kGroupingWindowNs);
}

float UndoSystem::MarkTransaction(int32_t value)
{
    const int64_t now = mEnvironment.now();
    const float sinceReference = Elapsed(now, mLastClearTime);
    bool quiet = false;
    {
        std::lock_guard<std::mutex> lock(mGestureMutex);
        quiet = Elapsed(now, mLastChangeTime) >= kGroupingWindowNs;
    }
    if (mBusy || !mEnabled || !quiet || sinceReference < kClearWindowNs)
        return sinceReference;
    // mStartNew stays true from BeginTransaction to its first change, so the value waits for a
    // transaction that does not exist yet. Otherwise it goes to the last one in the list, even if
    // that one is undone.
    if (mTransactionOpen && mStartNew && !mPendingName.empty())
        mPendingFlag = value;
    else if (!mTransactions.empty())
        mTransactions.back()->flag = value;
    return sinceReference;
}

void UndoSystem::SetUndoOrder(bool reverseOrder)
{
    if (IsIgnoringChangesAt(mEnvironment.now()))
        return;
    if (mStartNew)
        mOpenTransactionOrder = reverseOrder;
    else if (!mTransactions.empty())
        mTransactions.back()->reverseOrder = reverseOrder;
}

// ---- Recording ----

void UndoSystem::AddChange(std::unique_ptr<UndoableChange> change)
{
    if (!change)
        return;
    const int64_t now = mEnvironment.now();
    if (IsIgnoringChangesAt(now))
        return;

    // A fresh description forces a new named transaction even where the change would have merged.
    // Ignored changes have returned above and do not use it up; a stale one is dropped here.
    if (mDescriptionPending && Elapsed(now, mDescriptionTime) < kGroupingWindowNs)
    {
        mStartNew = true;
        mPendingName = mPendingDescription;
    }
    mDescriptionPending = false;

    bool merge = false;
    {
        std::lock_guard<std::mutex> lock(mGestureMutex);
        // Read before mLastChangeTime is overwritten, or the gap would be zero and the change
        // would look quick.
        const bool quick = Elapsed(now, mLastChangeTime) < kGroupingWindowNs;
        mLastChangeTime = now;
        merge = WouldMergeLocked(quick);
        // Cleared after the decision: the gesture itself does not make its first change merge, but
        // it does so for those that follow.
        mGestureStarting = false;
    }

    if (merge)
    {
        mTransactions[static_cast<size_t>(mPosition - 1)]->AddChange(std::move(change));
    }
    else
    {
        // Cuts off what could be redone: at position 1 of 3, transactions 1 and 2 go and the new
        // one becomes number 1.
        DropTransactions(static_cast<size_t>(mPosition));
        auto transaction = std::make_unique<UndoTransaction>();
        transaction->name = std::move(mPendingName);
        mPendingName.clear();
        transaction->reverseOrder = mTransactionOpen ? mOpenTransactionOrder : true;
        transaction->flag = mPendingFlag.value_or(0);
        mPendingFlag.reset();
        transaction->AddChange(std::move(change));
        mTransactions.push_back(std::move(transaction));
        mPosition = GetTransactionCount();
        mStartNew = false;
    }
    // A change that brings a value back to its start can leave its transaction empty.
    PurgeEmptyTransactions();
    NotifyListeners();
}

void UndoSystem::PurgeEmptyTransactions()
{
    // Indices must hold still while a move is being applied.
    if (mBusy)
        return;
    {
        std::lock_guard<std::mutex> lock(mGestureMutex);
        if (!mEditsInProgress.empty())
            return;
    }
    bool removed = false;
    // Runs backwards so that an erase does not shift the entries still to be visited. An erased
    // entry below mPosition pulls it down by one: with transaction 0 of 3 empty, position 2
    // becomes 1.
    for (size_t index = mTransactions.size(); index-- > 0;)
    {
        if (!mTransactions[index]->changes.empty())
            continue;
        if (static_cast<int32_t>(index) < mPosition)
            --mPosition;
        mTransactions.erase(mTransactions.begin() + static_cast<std::ptrdiff_t>(index));
        removed = true;
    }
    if (removed)
        NotifyListeners();
}

void UndoSystem::NotifyListeners()
{
    // A listener may add or remove listeners while it is told.
    const std::set<Listener*> listeners = mListeners;
    // Walks the copy but asks the live set, so a listener removed by an earlier one is not called
    // and one just added waits for the next notification.
    for (Listener* listener : listeners)
        if (mListeners.count(listener) != 0)
            listener->UndoSystemChanged();
}

// ---- Gesture bookkeeping ----

void UndoSystem::BeginGesture(uint32_t id)
{
    std::lock_guard<std::mutex> lock(mGestureMutex);
    if (mEditsInProgress.empty())
        mGestureStarting = true;
    mEditsInProgress.insert(id);
}

void UndoSystem::EndGesture(uint32_t id)
{
    const int64_t now = mEnvironment.now();
    {
        std::lock_guard<std::mutex> lock(mGestureMutex);
        mEditsInProgress.erase(id);
        // A gesture that recorded a change restarts the 120 ms window at its end; one without a
        // change leaves the window alone.
        if (!mGestureStarting)
            mLastChangeTime = now;
    }
    if (mEnvironment.isMessageThread())
    {
        PurgeEmptyTransactions();
        return;
    }
    std::weak_ptr<int> alive = mAlive;
    mEnvironment.post([this, alive] {
        if (!alive.expired())
            PurgeEmptyTransactions();
    });
}

bool UndoSystem::IsGestureInProgress() const
{
    std::lock_guard<std::mutex> lock(mGestureMutex);
    return !mEditsInProgress.empty();
}

const UndoTransaction* UndoSystem::GetTransaction(int32_t index) const
{
    if (index < 0 || index >= GetTransactionCount())
        return nullptr;
    return mTransactions[static_cast<size_t>(index)].get();
}

// ---- Private ----

bool UndoSystem::IsIgnoringChangesAt(int64_t now) const
{
    return mBusy || Elapsed(now, mLastApplyTime) < kGroupingWindowNs || !mEnabled ||
           Elapsed(now, mLastClearTime) < kClearWindowNs;
}

bool UndoSystem::WouldMergeLocked(bool quick) const
{
    // Merging needs the transaction before mPosition to be the last, as growing one with redo
    // entries behind it would leave those entries resting on a changed state.
    return CanUndo() && !CanRedo() && !mStartNew &&
           (mTransactionOpen || quick || (!mEditsInProgress.empty() && !mGestureStarting));
}

void UndoSystem::SkipAcrossPresetLoad()
{
    if (mTarget < mPosition)
    {
        // Searches from the target upwards, so the earliest preset load on the way back is found
        // and the transactions after it need not be undone one by one.
        for (int32_t found = mTarget; found < mPosition; ++found)
        {
            UndoTransaction& transaction = *mTransactions[static_cast<size_t>(found)];
            const int32_t preset = transaction.FirstPresetChange();
            if (preset < 0)
                continue;
            const auto count = static_cast<int32_t>(transaction.changes.size());
            // Chosen so that Apply picks the preset change first. With 4 changes and the preset at
            // 1, reverse order gets 2 and runs 1, 0; forward order gets 3 and runs 1, 2, 3.
            transaction.applied = transaction.reverseOrder ? preset + 1 : count - preset;
            for (int32_t later = found + 1; later < mPosition; ++later)
                mTransactions[static_cast<size_t>(later)]->applied = 0;
            mPosition = found + 1;
            return;
        }
    }
    else if (mTarget > mPosition)
    {
        for (int32_t found = mTarget - 1; found >= mPosition; --found)
        {
            UndoTransaction& transaction = *mTransactions[static_cast<size_t>(found)];
            const int32_t preset = transaction.LastPresetChange();
            if (preset < 0)
                continue;
            // Redo takes the change at index applied, so it begins with the last preset load; what
            // lies before it counts as applied without being run.
            transaction.applied = preset;
            for (int32_t earlier = mPosition; earlier < found; ++earlier)
            {
                UndoTransaction& skipped = *mTransactions[static_cast<size_t>(earlier)];
                skipped.applied = static_cast<int32_t>(skipped.changes.size());
            }
            mPosition = found;
            return;
        }
    }
}

void UndoSystem::Apply()
{
    const uint64_t generation = mGeneration;
    try
    {
        while (mPosition != mTarget)
        {
            const bool undo = mTarget < mPosition;
            UndoTransaction& transaction = *mTransactions[static_cast<size_t>(undo ? mPosition - 1 : mPosition)];
            const auto count = static_cast<int32_t>(transaction.changes.size());
            bool complete = true;
            while (undo ? transaction.applied > 0 : transaction.applied < count)
            {
                int32_t index = transaction.applied;
                if (undo)
                    index = transaction.reverseOrder ? transaction.applied - 1 : count - transaction.applied;
                UndoableChange& change = *transaction.changes[static_cast<size_t>(index)];
                // While this is set, DropTransactions keeps the dropped transactions in mRetired.
                // Without it, a step that calls Clear would destroy the callable it is running in.
                mInApply = true;
                const bool done = undo ? change.Undo() : change.Redo();
                mInApply = false;
                // Neither transaction nor mPosition may be used from here on, as both belong to
                // the old history; whoever raised the generation has already ended the busy state.
                if (generation != mGeneration)
                {
                    // The step cleared the history: what it ran is retired.
                    mRetired.clear();
                    return;
                }
                if (!done)
                {
                    complete = false;
                    break;
                }
                // Counted only after success, so a retry resumes at the refused change and does
                // not repeat the ones before it.
                transaction.applied += undo ? -1 : 1;
                mFirstFailureTime.reset();
            }
            mLastApplyTime = mEnvironment.now();
            if (!complete)
            {
                ScheduleRetry();
                return;
            }
            mPosition += undo ? -1 : 1;
        }
    }
    // A step that throws (a preset step without a browser controller) would
    // leave the system busy for good, refusing every later undo and edit:
    // the history is reset instead.
    catch (const std::exception& error)
    {
        mInApply = false;
        mLastApplyTime = mEnvironment.now();
        ResetAfterFailure(error.what());
        // Holds something only if the step cleared the history before it threw.
        mRetired.clear();
        return;
    }
    catch (...)
    {
        mInApply = false;
        mLastApplyTime = mEnvironment.now();
        ResetAfterFailure("unknown error");
        mRetired.clear();
        return;
    }
    mBusy = false;
    NotifyListeners();
}

void UndoSystem::ScheduleRetry()
{
    const int64_t now = mEnvironment.now();
    if (!mFirstFailureTime)
        mFirstFailureTime = now;
    else if (now - *mFirstFailureTime >= kRetryLimitNs)
    {
        ResetAfterFailure("a change kept failing");
        return;
    }
    std::weak_ptr<int> alive = mAlive;
    const uint64_t generation = mGeneration;
    // Expiry is tested first, because the other two conditions read members. A changed generation
    // means Clear or a reset came in between.
    const bool posted = mEnvironment.post([this, alive, generation] {
        if (alive.expired() || generation != mGeneration || !mBusy)
            return;
        Apply();
    });
    if (!posted)
        ResetAfterFailure("the retry could not be queued");
}

void UndoSystem::ResetAfterFailure(const std::string& reason)
{
    // Logged before the position and target are zeroed, so that the message shows where the move
    // stopped.
    CLog::Log("internal", 4, "Undo history reset at step ", mPosition, " towards ", mTarget, ": ", reason);
    DropTransactions(0);
    mPosition = 0;
    mTarget = 0;
    ++mGeneration;
    mFirstFailureTime.reset();
    mBusy = false;
    NotifyListeners();
}

void UndoSystem::DropTransactions(size_t from)
{
    if (from >= mTransactions.size())
        return;
    auto first = mTransactions.begin() + static_cast<std::ptrdiff_t>(from);
    if (mInApply)
        std::move(first, mTransactions.end(), std::back_inserter(mRetired));
    // After a move to mRetired the slots hold null pointers, so the erase destroys no transaction.
    mTransactions.erase(first, mTransactions.end());
}

} // namespace Vellmar::WrapperLib
