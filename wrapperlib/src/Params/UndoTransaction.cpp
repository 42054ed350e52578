#include "wrapperlib/src/Params/UndoTransaction.h"

#include "wrapperlib/src/Params/PresetUndoableChange.h"

namespace Vellmar::WrapperLib {

void UndoTransaction::AddChange(std::unique_ptr<UndoableChange> change)
{
    bool merged = false;
    for (size_t index = changes.size(); index-- > 0;)
    {
        if (!changes[index]->MergeWith(*change))
            continue;
        merged = true;
        if (changes[index]->IsNoOp())
            changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(index));
        break;
    }
    if (!merged)
        changes.push_back(std::move(change));
    applied = static_cast<int32_t>(changes.size());
}

namespace {

bool IsPresetChange(const UndoableChange& change)
{
    return dynamic_cast<const PresetUndoableChange*>(&change) != nullptr;
}

} // namespace

int32_t UndoTransaction::FirstPresetChange() const
{
    for (size_t index = 0; index < changes.size(); ++index)
        if (IsPresetChange(*changes[index]))
            return static_cast<int32_t>(index);
    return -1;
}

int32_t UndoTransaction::LastPresetChange() const
{
    for (size_t index = changes.size(); index-- > 0;)
        if (IsPresetChange(*changes[index]))
            return static_cast<int32_t>(index);
    return -1;
}

} // namespace Vellmar::WrapperLib
