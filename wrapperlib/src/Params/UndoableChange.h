#pragma once

#include <string>

namespace Vellmar::WrapperLib {

// One undoable change of a transaction. Redo applies the new state, Undo the
// old one; false means the change was not applied now and is to be tried
// again later. Message thread.
class UndoableChange
{
public:
    explicit UndoableChange(std::string name) : mName(std::move(name)) {}
    virtual ~UndoableChange() = default;
    virtual bool Redo() = 0;
    virtual bool Undo() = 0;
    // Absorbs a later change; true when it did (the caller then drops other).
    virtual bool MergeWith(const UndoableChange& other) = 0;
    // The change leaves everything as it was.
    virtual bool IsNoOp() const = 0;

    // Shown in the history.
    const std::string& GetName() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }

private:
    std::string mName; // UTF-8
};

} // namespace Vellmar::WrapperLib
