#pragma once

#include "wrapperlib/src/Params/UndoableChange.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// One step of the history: the changes applied together by one undo or redo.
// Owned by the undo system; message thread.
struct UndoTransaction
{
    // Offers the change to the held changes from the last to the first; the
    // first that absorbs it keeps it (and leaves when it became a no-op),
    // otherwise it is appended. Then every change counts as applied.
    void AddChange(std::unique_ptr<UndoableChange> change);
    // Index of the first or the last preset load among the changes; -1 when none.
    int32_t FirstPresetChange() const;
    int32_t LastPresetChange() const;

    std::vector<std::unique_ptr<UndoableChange>> changes; // in the order added
    int32_t applied = 0;       // how many changes are in effect
    std::string name;          // may be empty
    bool reverseOrder = true;  // undo from the last applied change back to the first
    int32_t flag = 0;          // set by MarkTransaction
};

} // namespace Vellmar::WrapperLib
