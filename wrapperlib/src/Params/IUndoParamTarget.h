#pragma once

#include "basictools/ParamValue.h"

#include <cstdint>

namespace Vellmar::WrapperLib {

class ParamInterface;
struct ParamDescriptor;

// What a recorded parameter change needs of the controller: its parameter
// path with the undo system as edit source, its parameter objects and
// descriptors, and its preset manager's modified mark. Implemented by the
// controller; message thread.
class IUndoParamTarget
{
public:
    // Edit source and origin of the changes the undo system applies.
    static constexpr int32_t kUndoOrigin = 2;

    virtual ~IUndoParamTarget() = default;

    virtual void BeginEdit(int32_t source, uint32_t id) = 0;
    virtual bool PerformEdit(int32_t origin, uint32_t id, const ::ParamValue& value) = 0;
    virtual void EndEdit(int32_t source, uint32_t id) = 0;
    // The live parameter of the id; null when there is none.
    virtual ParamInterface* FindParamInterface(uint32_t id) = 0;
    // Never null: an unknown id gives a default descriptor with an empty name.
    virtual const ParamDescriptor& GetParamDescriptor(uint32_t id) = 0;
    // When the controller has a preset manager: marks its current preset
    // modified and notifies the preset manager's listeners. Else nothing.
    virtual void MarkCurrentPresetModified() = 0;
};

} // namespace Vellmar::WrapperLib
