#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The editor's view of the edit history: undo and redo buttons, the history
// list and named actions. Message thread, unless an implementation says
// otherwise.
class IUndoSystem
{
public:
    // Told after every change of the history or of the position in it.
    class Listener
    {
    public:
        virtual void UndoSystemChanged() = 0;
        virtual ~Listener() = default;
    };

    virtual ~IUndoSystem() = default;

    // Records an action given as two callables, each returning false when it
    // could not be applied now and must be tried again later. Allocates.
    virtual void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                                 const std::string& name) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Number of transactions in effect: history index 0 is "Initial State",
    // index i the state after transaction i.
    virtual int32_t GetCurrentIndex() const = 0;
    virtual int32_t GetTransactionCount() const = 0;
    // Name of history entry index (0 to the transaction count).
    virtual std::string GetTransactionName(int32_t index) const = 0;
    virtual void Undo() = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual bool CanRedo() const = 0;
    // An undo or redo is being applied; changes are ignored meanwhile.
    virtual bool IsBusy() const = 0;
    // Deletes the history; changes of the next 3 s (loading a state) are ignored.
    virtual void Clear() = 0;
    // Moves to history index; refused while busy or for an index outside the history.
    virtual void GoTo(int32_t index) = 0;
    // Every change until EndTransaction joins one transaction with this name.
    virtual void BeginTransaction(const std::string& name, bool reverseOrder) = 0;
    virtual void EndTransaction(bool keepMergeable) = 0;
    // Names the transaction that the next change (within 120 ms) opens.
    virtual void SetPendingDescription(const std::string& name) = 0;
    virtual void OpenTransaction() = 0;
    // Counts as a change for the 120 ms grouping.
    virtual void MarkActivity() = 0;
    virtual bool IsTransactionOpen() const = 0;
    virtual bool HasFreshDescription() const = 0;
    virtual bool WouldStartNewTransaction() const = 0;
    virtual void SetUndoOrder(bool reverseOrder) = 0;
    // Flags the transaction being named (begun, not yet recorded) or else the
    // last recorded one with value, when the history is recording, not busy,
    // quiet for 120 ms and 3 s past its reference instant. Returns the time
    // since that instant in ns. A history without flags keeps nothing.
    virtual float MarkTransaction(int32_t /*value*/) { return 0.0f; }

    // The listener set, in pointer order; no duplicates. Not owned.
    void AddListener(Listener* listener) { mListeners.insert(listener); }
    void RemoveListener(Listener* listener) { mListeners.erase(listener); }

protected:
    std::set<Listener*> mListeners;
};

} // namespace Vellmar::DuveZezorizIdo
