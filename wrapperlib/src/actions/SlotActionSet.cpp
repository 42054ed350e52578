/*
 * Empties a slot's behaviours ahead of a reload; an object that someone else still shares outlives
 * its list, and the samples manager is handed over for release.
 */
#include "wrapperlib/src/actions/SlotActionSet.h"

#include "wrapperlib/src/Params/SamplesManager.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"

namespace Vellmar::WrapperLib {

void SlotActionSet::ClearForReload()
{
    mParamActions.clear();
    mPresetLocks.clear();
    mLinkedParams.clear();
    SamplesManager::ReleaseReplaced(std::move(mSamplesManager), nullptr);
}

} // namespace Vellmar::WrapperLib
