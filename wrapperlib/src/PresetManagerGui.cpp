/*
 * Connects the preset manager to the editor by passing each request on to its controller.
 */
#include "wrapperlib/src/PresetManager.h"

#include "wrapperlib/src/GUI/ZevevUIBuilder.h"
#include "wrapperlib/src/VST3/BaseController.h"

namespace Vellmar::WrapperLib {

DuveZezorizIdo::UIBuilder* PresetManager::GetMainUIBuilder() const
{
    // The slot record keeps ownership. The result is null while the record has no builder, and it
    // must not be used after the record drops its builder.
    return mController.GetSlotRecord(0, false).mUIBuilder.get();
}

std::unique_ptr<DuveZezorizIdo::UIBuilder> PresetManager::CreateUIBuilder(int slot, void* /*unused*/,
                                                                         DuveZezorizIdo::SmartComponent* root)
{
    return MakeZevevUIBuilder(mController, slot, root);
}

void PresetManager::OpenNks2Viewer()
{
    mController.DumpNksPages();
}

} // namespace Vellmar::WrapperLib
