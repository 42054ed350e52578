/*
 * Puts one parameter back to its default value whenever the current preset changes as part of a
 * preset load. Create resolves the parameter, the constructor adds the object to the controller's
 * preset listeners, and OnCurrentPresetChanged makes the edit.
 */
#include "wrapperlib/src/actions/ParamReseterOnLoad.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/actions/ParamBehaviourVocabulary.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamIds.h"

namespace Vellmar::WrapperLib {

using namespace ActionsXml;
namespace ParamReseterOnLoadXml = BehaviourVocabulary::ParamReseterOnLoad;

namespace {
constexpr const char* kParamReseterOnLoadSource = "wrapperlib/src/actions/ParamReseterOnLoad";
} // namespace

std::unique_ptr<ParamReseterOnLoad> ParamReseterOnLoad::Create(const xml_tools::Node* element,
                                                               const std::string& /*elementName*/,
                                                               const ParamNameResolver& resolver,
                                                               IBaseController* controller, ActionsContext& context)
{
    const std::string name =
        RequiredText(element, ParamReseterOnLoadXml::kParam, context, {}, kParamReseterOnLoadSource);
    const uint32_t id = resolver(name);
    // Refused here because OnCurrentPresetChanged uses the id without testing it.
    if (id == kNoParamId)
        ACTIONS_THROW(kParamReseterOnLoadSource, "[ParamReseterOnLoad] param not found: " + name);
    return std::make_unique<ParamReseterOnLoad>(id, controller);
}

ParamReseterOnLoad::ParamReseterOnLoad(uint32_t id, IBaseController* controller) : mId(id), mController(controller)
{
    if (mController && mController->HasPresetManager())
        mController->AddPresetListener(this);
}

ParamReseterOnLoad::~ParamReseterOnLoad()
{
    // Undoes the constructor's registration under the same conditions, since the controller holds
    // a plain pointer to this object.
    if (mController && mController->HasPresetManager())
        mController->RemovePresetListener(this);
}

void ParamReseterOnLoad::OnCurrentPresetChanged()
{
    // A change outside a load, or one made while state is being restored, leaves the parameter's
    // value alone.
    if (!mController || !mController->IsPresetLoading() || mController->IsRestoringState())
        return;
    // The default is read from the descriptor at each load; one that is not a float counts as 0.
    mController->PerformEdit(ToInt(EditSource::Controller), mId,
                             ::ParamValue(mController->GetParamDescriptor(mId).mDefaultValue.IsFloat()
                                              ? mController->GetParamDescriptor(mId).mDefaultValue.GetFloat()
                                              : 0.0f));
}

} // namespace Vellmar::WrapperLib
