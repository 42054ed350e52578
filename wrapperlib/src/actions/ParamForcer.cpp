/*
 * Builds a forcer from its XML element, registers it for the listed parameters and answers a
 * change to one of them by writing the fixed value back under the forcer's own origin token.
 */
#include "wrapperlib/src/actions/ParamForcer.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/VST3/IBaseController.h"

#include <cmath>

namespace Vellmar::WrapperLib {

using namespace ActionsXml;

namespace {
constexpr const char* kForcerSource = "wrapperlib/src/actions/ParamForcer";

} // namespace

std::unique_ptr<ParamForcer> ParamForcer::Create(const xml_tools::Node* element, const ParamNameResolver& resolver,
                                                 IBaseController* controller, ActionsContext& context)
{
    // Names are resolved before val is looked at, so an unknown parameter is reported even when
    // val is missing too.
    std::vector<uint32_t> ids = ReadMultipleParams(element, resolver, context, kForcerSource, "ParamForcer");
    const std::optional<std::string> text = Raw(element, "val");
    if (!text)
        ACTIONS_THROW(kForcerSource, "ParamForcer: you must specify a val ");
    const float value = static_cast<float>(Decimal(*text));
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(value >= 0.0f && value <= 1.0f))
        ACTIONS_THROW(kForcerSource, "ParamForcer: val attribute's value must be 0 <= x <= 1, but is " + *text);
    return std::make_unique<ParamForcer>(value, std::move(ids), controller);
}

ParamForcer::ParamForcer(float value, std::vector<uint32_t> ids, IBaseController* controller)
    : mValue(value), mIds(std::move(ids)), mController(controller)
{
    if (!mController)
        return;
    for (uint32_t id : mIds)
        mController->RegisterParamListener(id, this);
    mOriginId = mController->TakeOriginToken();
}

void ParamForcer::ParamChangedNotification(uint32_t id, const ::ParamValue& /*value*/, int32_t origin)
{
    // The write-back notifies this listener again; skipping its own origin ends the loop after one
    // edit.
    if (mController && origin != mOriginId)
        mController->PerformEdit(mOriginId, id, ::ParamValue(mValue));
}

} // namespace Vellmar::WrapperLib
