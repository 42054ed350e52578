#pragma once

#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "wrapperlib/src/Params/UndoTransaction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

class UndoableChange;

// The history of the user's edits as a list of transactions, and the moves
// back and forth along it. Changes less than 120 ms apart, inside an edit
// gesture or inside an open transaction share one transaction; an undo or
// redo step loads the old preset instead of replaying what a preset load
// replaced.
//
// Threads: everything runs on the message thread except BeginGesture and
// EndGesture, which the controller's BeginEdit and EndEdit call on whatever
// thread they arrive; the gesture state (edits in progress, gesture
// starting, last change time) is therefore kept under a small lock, and an
// EndGesture off the message thread posts its purge to it. The lock is never
// held while a change, a listener or a posted task runs. Nothing here runs on
// the audio thread.
class UndoSystem : public DuveZezorizIdo::IUndoSystem
{
public:
    // What the system takes from its surroundings, replaceable in tests.
    struct Environment
    {
        // Steady-clock time in nanoseconds.
        std::function<int64_t()> now;
        // Queues a task for the message thread; false when it cannot.
        std::function<bool(std::function<void()>)> post;
        // True on the message thread.
        std::function<bool()> isMessageThread;
    };
    // The steady clock and the JUCE message manager.
    static Environment DefaultEnvironment();

    // Grouping and echo window after a change or an undo step, in ns.
    static constexpr float kGroupingWindowNs = 120000000.0f;
    // Changes this long after Clear belong to loading a state, in ns.
    static constexpr float kClearWindowNs = 3000000000.0f;
    // An undo or redo step still failing this long after its first failure
    // gives up: the history is reset. In ns.
    static constexpr int64_t kRetryLimitNs = 3000000000;

    UndoSystem();
    explicit UndoSystem(Environment environment);
    ~UndoSystem() override;
    UndoSystem(const UndoSystem&) = delete;
    UndoSystem& operator=(const UndoSystem&) = delete;

    // ---- IUndoSystem ----
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override;
    bool IsEnabled() const override { return mEnabled; }
    void SetEnabled(bool enabled) override { mEnabled = enabled; }
    int32_t GetCurrentIndex() const override { return mPosition; }
    int32_t GetTransactionCount() const override { return static_cast<int32_t>(mTransactions.size()); }
    // 0: "Initial State"; else the transaction's name, or its changes' names
    // joined with " | ", or "<Empty Transaction>"; empty outside the history.
    std::string GetTransactionName(int32_t index) const override;
    void Undo() override;
    bool CanUndo() const override { return mPosition > 0; }
    void Redo() override;
    bool CanRedo() const override { return mPosition < GetTransactionCount(); }
    bool IsBusy() const override { return mBusy; }
    void Clear() override;
    // Index 0 to the transaction count; anything else, or a call while
    // busy, does nothing.
    void GoTo(int32_t index) override;
    void BeginTransaction(const std::string& name, bool reverseOrder) override;
    void EndTransaction(bool keepMergeable) override;
    void SetPendingDescription(const std::string& name) override;
    void OpenTransaction() override { mTransactionOpen = true; }
    void MarkActivity() override;
    bool IsTransactionOpen() const override { return mTransactionOpen; }
    bool HasFreshDescription() const override;
    bool WouldStartNewTransaction() const override;
    void SetUndoOrder(bool reverseOrder) override;
    // The reference instant is the last Clear.
    float MarkTransaction(int32_t value) override;

    // ---- Recording (message thread) ----
    // Takes the change; ignored while busy, within 120 ms of an undo step,
    // while disabled and within 3 s of Clear. The history has no limit: every
    // transaction stays until Clear or a new edit after an undo. Allocates.
    void AddChange(std::unique_ptr<UndoableChange> change);
    // Deletes the empty transactions unless a gesture is under way or an
    // undo or redo is being applied; notifies when any went.
    void PurgeEmptyTransactions();
    void NotifyListeners();

    // ---- Gesture bookkeeping of the controller's undoable BeginEdit and
    // EndEdit (any thread; the set allocates) ----
    void BeginGesture(uint32_t id);
    void EndGesture(uint32_t id);
    bool IsGestureInProgress() const;

    // Transaction index (0 to count - 1), null outside. Message thread.
    const UndoTransaction* GetTransaction(int32_t index) const;

private:
    bool IsIgnoringChangesAt(int64_t now) const;
    // AddChange's merge condition; caller holds mGestureMutex.
    bool WouldMergeLocked(bool quick) const;
    // The preset-load shortcut of a move: steps before the first (undo) or
    // last (redo) preset-holding transaction are marked without running.
    void SkipAcrossPresetLoad();
    // Runs steps until the target; on a refused change posts itself again.
    void Apply();
    void ScheduleRetry();
    // The history is given up: transactions deleted, position 0, not busy.
    void ResetAfterFailure(const std::string& reason);
    // Deletes every transaction, or keeps them alive until the running
    // step returns when a change is being applied.
    void DropTransactions(size_t from);

    Environment mEnvironment;
    int32_t mPosition = 0;
    int32_t mTarget = 0;
    std::vector<std::unique_ptr<UndoTransaction>> mTransactions;
    bool mBusy = false;
    bool mTransactionOpen = false;
    bool mOpenTransactionOrder = true;
    bool mStartNew = false;
    bool mEnabled = true;
    std::string mPendingName;
    std::optional<int32_t> mPendingFlag; // for the transaction BeginTransaction names

    // Gesture state: written by BeginGesture/EndGesture on any thread.
    mutable std::mutex mGestureMutex;
    std::set<uint32_t> mEditsInProgress;
    bool mGestureStarting = false;
    int64_t mLastChangeTime = 0;

    int64_t mLastApplyTime = 0;
    std::string mPendingDescription;
    bool mDescriptionPending = false;
    int64_t mDescriptionTime = 0;
    int64_t mLastClearTime = 0;

    // Retry and re-entry bookkeeping (message thread).
    std::optional<int64_t> mFirstFailureTime; // of the step now being retried
    uint64_t mGeneration = 0;                 // bumped when pending retries are void
    bool mInApply = false;                    // a change's Redo or Undo is running
    std::vector<std::unique_ptr<UndoTransaction>> mRetired; // dropped during a step
    std::shared_ptr<int> mAlive = std::make_shared<int>(0); // posted tasks hold it weakly
};

} // namespace Vellmar::WrapperLib
