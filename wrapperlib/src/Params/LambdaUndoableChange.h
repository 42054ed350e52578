#pragma once

#include "wrapperlib/src/Params/UndoableChange.h"

#include <functional>

namespace Vellmar::WrapperLib {

// An action given as two callables. An empty callable throws
// std::bad_function_call when it is called.
class LambdaUndoableChange : public UndoableChange
{
public:
    LambdaUndoableChange(std::function<bool()> redo, std::function<bool()> undo, std::string name);

    bool Redo() override { return mRedo(); }
    bool Undo() override { return mUndo(); }
    bool MergeWith(const UndoableChange&) override { return false; }
    bool IsNoOp() const override { return false; }

private:
    std::function<bool()> mRedo;
    std::function<bool()> mUndo;
};

} // namespace Vellmar::WrapperLib
