#pragma once

#include "duvezezorizido/src/Preset/IUndoSystem.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Vellmar::DuveZezorizIdo::undofakes {

// An edit history that records nothing and is always enabled and idle; test
// histories override what they observe.
struct NullUndoSystem : IUndoSystem
{
    void AddLambdaChange(std::function<bool()>, std::function<bool()>, const std::string&) override {}
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    int32_t GetCurrentIndex() const override { return 0; }
    int32_t GetTransactionCount() const override { return 0; }
    std::string GetTransactionName(int32_t) const override { return {}; }
    void Undo() override {}
    bool CanUndo() const override { return false; }
    void Redo() override {}
    bool CanRedo() const override { return false; }
    bool IsBusy() const override { return false; }
    void Clear() override {}
    void GoTo(int32_t) override {}
    void BeginTransaction(const std::string&, bool) override {}
    void EndTransaction(bool) override {}
    void SetPendingDescription(const std::string&) override {}
    void OpenTransaction() override {}
    void MarkActivity() override {}
    bool IsTransactionOpen() const override { return false; }
    bool HasFreshDescription() const override { return false; }
    bool WouldStartNewTransaction() const override { return false; }
    void SetUndoOrder(bool) override {}
};

// A history that is switched on and off like the real one.
struct SwitchableUndoSystem : NullUndoSystem
{
    bool IsEnabled() const override { return enabled; }
    void SetEnabled(bool on) override { enabled = on; }
    bool enabled = true;
};

} // namespace Vellmar::DuveZezorizIdo::undofakes
