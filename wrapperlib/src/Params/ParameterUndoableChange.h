#pragma once

#include "wrapperlib/src/Params/UndoableChange.h"

#include "basictools/ParamValue.h"

#include <cstdint>
#include <string>

namespace Vellmar::WrapperLib {

class IUndoParamTarget;

// One parameter edit: the value before and after. Applying it edits the
// parameter through the controller with the undo source (2). Message thread;
// building the name allocates.
class ParameterUndoableChange : public UndoableChange
{
public:
    // Names itself from the controller's parameter object and descriptor.
    ParameterUndoableChange(uint32_t id, const ::ParamValue& oldValue, const ::ParamValue& newValue,
                            IUndoParamTarget& controller);

    bool Redo() override { return Apply(mNewValue); }
    bool Undo() override { return Apply(mOldValue); }
    // Takes the new value of a later change of the same parameter.
    bool MergeWith(const UndoableChange& other) override;
    bool IsNoOp() const override { return mOldValue == mNewValue; }

    uint32_t GetParamId() const { return mParamId; }
    const ::ParamValue& GetOldValue() const { return mOldValue; }
    const ::ParamValue& GetNewValue() const { return mNewValue; }

    // "<name> : <old> > <new>" for floats, "<name> modified" for data.
    std::string BuildName() const;
    // The text of a float value: the item of a discrete parameter; three
    // decimals for an internal parameter; else the host parameter's text and unit.
    std::string ValueText(float value) const;

private:
    bool Apply(const ::ParamValue& value);

    uint32_t mParamId;
    ::ParamValue mOldValue;
    ::ParamValue mNewValue;
    IUndoParamTarget* mController; // not owned; outlives the history
};

} // namespace Vellmar::WrapperLib
