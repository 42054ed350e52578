/*
 * Turns load-time changes of one parameter into on/off edits of another. Create resolves both
 * names to ids, the constructor registers the object for the first, and each notification must
 * pass several guards before it reaches PerformEdit. The last written state is kept, so repeated
 * changes on the same side of zero write only once.
 */
#include "product/plugin/SyncChoiceInit.h"

#include "product/plugin/KestrolynController.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/Params/EditSource.h"

namespace Vellmar {

namespace {
constexpr const char* kSource = "product/plugin/SyncChoiceInit";
} // namespace

std::unique_ptr<SyncChoiceInit> SyncChoiceInit::Create(const xml_tools::Node* element,
                                                       WrapperLib::ActionsContext& context,
                                                       const WrapperLib::ParamNameResolver& resolver,
                                                       Kestrolyn::KestrolynController* controller)
{
    using WrapperLib::ActionsXml::RequiredText;
    const uint32_t listenedId = resolver(RequiredText(element, "vst-param", context, {}, kSource));
    const uint32_t choiceId = resolver(RequiredText(element, "choice-param", context, {}, kSource));
    return std::make_unique<SyncChoiceInit>(listenedId, choiceId, controller);
}

SyncChoiceInit::SyncChoiceInit(uint32_t listenedId, uint32_t choiceId, Kestrolyn::KestrolynController* controller)
    : mListenedId(listenedId), mChoiceId(choiceId), mController(controller)
{
    if (mController)
        mController->RegisterParamListener(mListenedId, this);
}

// The listener's destructor removes the registration.
SyncChoiceInit::~SyncChoiceInit() = default;

void SyncChoiceInit::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin)
{
    if (!mController)
        return;
    // A silent origin qualifies even when neither loading check is true.
    const bool silent = WrapperLib::IsSilentOrigin(origin);
    if (!silent && !mController->IsAnyLoadInProgress() && !mController->IsPresetManagerLoading())
        return;
    if (id != mListenedId)
        return;
    // A value that is not a float counts as off. From the initial -1, the inputs 0.3, 0.7 and 0.0
    // write 1.0, nothing and 0.0.
    const float on = value.IsFloat() && value.GetFloat() > 0.0f ? 1.0f : 0.0f;
    if (on == mLastValue)
        return;
    // Stored before the edit, so a nested notification with the same state stops at the comparison
    // above.
    mLastValue = on;
    mController->PerformEdit(origin, mChoiceId, ::ParamValue(on));
}

} // namespace Vellmar
