#pragma once

#include <memory>
#include <vector>

namespace Vellmar::WrapperLib {

class EngineCache;
class IParamAction;
class ParamLinked;
class PolyLimiter;
class PresetParametersLock;
class SamplesManager;

// Where the behaviours created from one processor slot's actions file live.
// Owns them: emptying a list destroys its objects, whose destructors
// unregister them from their parameters. Message thread, and the preset
// loader's worker for a slot load.
struct SlotActionSet
{
    std::vector<std::shared_ptr<IParamAction>> mParamActions;
    std::vector<std::shared_ptr<PresetParametersLock>> mPresetLocks;
    std::vector<std::shared_ptr<ParamLinked>> mLinkedParams;
    std::shared_ptr<SamplesManager> mSamplesManager;
    // The first limiter stored for a slot stays; a new cache replaces the old one.
    std::shared_ptr<PolyLimiter> mPolyLimiter;
    std::shared_ptr<EngineCache> mEngineCache;

    // Empties the lists and the samples manager (a part's instrument changes);
    // the limiter and the cache stay. The manager is released on the message
    // thread, where its listeners live (SamplesManager::ReleaseReplaced).
    void ClearForReload();
};

} // namespace Vellmar::WrapperLib
