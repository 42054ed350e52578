// The process data manager's value caches follow the mapping manager's
// mappings through a reader of its published snapshot.
#include "wrapperlib/src/BaseController.h"

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/ValueCacheMappingReader.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

namespace Vellmar::WrapperLib {

void BaseController::BindValueCacheMappings()
{
    if (!mProcessDataManager || !mParamMappingMgr)
        return;
    if (!mValueCacheMappings)
        mValueCacheMappings = std::make_shared<ValueCacheMappingReader>(*mParamMappingMgr);
    mProcessDataManager->SetValueCacheMappings(mValueCacheMappings.get());
}

void BaseController::UnbindValueCacheMappings()
{
    if (mProcessDataManager)
        mProcessDataManager->SetValueCacheMappings(nullptr);
    mValueCacheMappings.reset();
}

IValueCacheMappings* BaseController::GetValueCacheMappings() const
{
    return mProcessDataManager ? mProcessDataManager->GetValueCacheMappings() : nullptr;
}

} // namespace Vellmar::WrapperLib
