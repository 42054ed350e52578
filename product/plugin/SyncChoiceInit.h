#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>

namespace Vellmar {

namespace Kestrolyn {
class KestrolynController;
}

// "sync_choice_init": while content is being loaded (a preset load, a host
// state restore, a slot rebuilding, or a silent edit of origin 1 or 4) a
// two-state choice parameter follows a listened parameter: on (1.0) when the
// listened value is above 0, otherwise off (0.0). User edits of the listened
// parameter leave the choice alone. Message thread.
class SyncChoiceInit : public WrapperLib::IParamAction
{
public:
    // Reads "vst-param" (listened) and "choice-param" (written), constants
    // expanded; a missing attribute throws CException. A name the resolver
    // does not know gives its no-parameter id, and the behaviour is still made.
    static std::unique_ptr<SyncChoiceInit> Create(const xml_tools::Node* element,
                                                  WrapperLib::ActionsContext& context,
                                                  const WrapperLib::ParamNameResolver& resolver,
                                                  Kestrolyn::KestrolynController* controller);

    // Registers as a listener of the listened parameter when a controller is given.
    SyncChoiceInit(uint32_t listenedId, uint32_t choiceId, Kestrolyn::KestrolynController* controller);
    ~SyncChoiceInit() override;

    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

private:
    uint32_t mListenedId;
    uint32_t mChoiceId;
    float mLastValue = -1.0f; // the last value written; -1 so that the first qualifying change writes
    Kestrolyn::KestrolynController* mController; // not owned
};

} // namespace Vellmar
